// The fast SuperFX core against the portable one on real programs: every
// SuperFX test program and cartridge of our own runs in the machine once on
// each core, from its load, so that what the main CPU writes into the window
// reaches each core its own way. At the n-th STOP of each run the registers,
// flags, banks, COLR, POR, the cache state and all of GSU RAM must agree, and
// so must what the main CPU read from the window since the STOP before, with
// repeated polls of one register collapsed to their last read (the cores run
// different amounts per line), apart from the named places where the two
// cores differ on purpose. The IRQ bit that reads of 3031 show is each
// core's own: every such read is checked against that core's acknowledge
// rule. Ends that differ are replayed instruction by instruction from the
// fast core's start of the job, to the first instruction where the cores
// part; when that start runs alike on both, the difference came through the
// window. A job the frames leave unfinished is compared in lockstep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cpuexec.h"
#include "frame_harness.h"
#include "portable/fxinternal.h"
#include "superfx.h"

namespace {

// Frames each program runs: every test program has stopped all its jobs by
// then (the counts are the same after 300 and 600 frames); the job of ours
// that never stops is compared once.
constexpr int FRAMES = 120;

constexpr uint32 RAM_SIZE = 0x10000 * SUPERFX_RAM_BANKS;
// A job the frames leave unfinished is compared after this many steps, in
// lockstep.
constexpr uint64 ENDLESS_STEPS = 20'000;
// Aligned steps between two comparisons of the whole RAM while a job is
// replayed to find where the cores part.
constexpr uint64 RAM_CHECK_EVERY = 4096;

// ---------------------------------------------------------------------------
// The comparable state of a core

struct CoreState {
    uint16 R[16] = {};
    uint16 Sfr = 0;
    uint8 Pbr = 0, Rombr = 0, Rambr = 0, Colr = 0, Por = 0, Pipe = 0;
    uint16 Cbr = 0;
    uint8 CacheFlag = 0, Sreg = 0, Dreg = 0;
    uint32 CacheLines = 0;
};

struct Field {
    const char *Name;
    uint32 Fast, Portable;
};

std::vector<Field> FieldDifferences(const CoreState &f, const CoreState &p)
{
    static const char *const NAMES[16] = {"R0", "R1", "R2",  "R3",  "R4",  "R5",  "R6",  "R7",
                                          "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15"};
    std::vector<Field> out;
    auto add = [&](const char *name, uint32 a, uint32 b) {
        if (a != b)
            out.push_back({name, a, b});
    };
    for (uint32 n = 0; n < 16; n++)
        add(NAMES[n], f.R[n], p.R[n]);
    add("SFR flags", f.Sfr & 0xFF, p.Sfr & 0xFF);
    add("SFR high byte", (f.Sfr >> 8) & 0x7F, (p.Sfr >> 8) & 0x7F);
    add("SFR IRQ", f.Sfr >> 15, p.Sfr >> 15);
    add("PBR", f.Pbr, p.Pbr);
    add("ROMBR", f.Rombr, p.Rombr);
    add("RAMBR", f.Rambr, p.Rambr);
    add("COLR", f.Colr, p.Colr);
    add("POR", f.Por, p.Por);
    add("pipe", f.Pipe, p.Pipe);
    add("CBR", f.Cbr, p.Cbr);
    add("cache flag", f.CacheFlag, p.CacheFlag);
    add("cache lines", f.CacheLines, p.CacheLines);
    add("Sreg", f.Sreg, p.Sreg);
    add("Dreg", f.Dreg, p.Dreg);
    return out;
}

// The fast core's state as a read gives it; the SFR word is left as it was,
// so that looking changes nothing in the machine.
CoreState FastState()
{
    SuperFXFastState &s = SuperFXFast;
    CoreState c;
    // The low byte as a read of 3030 composes it, the high byte as a read of
    // 3031 gives it (the word as it stands).
    const uint32 sfr = s.Sfr;
    c.Sfr = (uint16)((SuperFXComposedSfr() & 0xFF) | (sfr & 0xFF00));
    s.Sfr = sfr;
    for (uint32 n = 0; n < 16; n++)
        c.R[n] = (uint16)s.R[n];
    c.Pbr = (uint8)s.Pbr;
    c.Rombr = (uint8)s.Rombr;
    c.Rambr = (uint8)s.Rambr;
    c.Colr = (uint8)s.Colr;
    c.Por = (uint8)(s.Por & 0x1F);
    c.Pipe = (uint8)s.PipeByte;
    c.Cbr = (uint16)s.Cbr;
    c.CacheFlag = s.CacheFlag ? 1 : 0;
    c.CacheLines = SuperFXLive.CacheLines;
    c.Sreg = (uint8)s.SourceReg;
    c.Dreg = (uint8)s.DestReg;
    return c;
}

CoreState PortableState()
{
    FxVisibleState v{};
    fx_get_visible_state(&v);
    CoreState c;
    std::memcpy(c.R, v.R, sizeof c.R);
    c.Sfr = v.Sfr;
    c.Pbr = v.Pbr;
    c.Rombr = v.Rombr;
    c.Rambr = v.Rambr;
    c.Colr = v.Colr;
    c.Por = v.Por;
    c.Pipe = v.Pipe;
    c.Cbr = v.Cbr;
    c.CacheFlag = v.CacheActive ? 1 : 0;
    c.CacheLines = Fx.CacheLineFlags;
    c.Sreg = v.Sreg;
    c.Dreg = v.Dreg;
    return c;
}

// ---------------------------------------------------------------------------
// Where the cores differ on purpose (the cases of
// FastAgainstPortable.EachCoreKeepsItsOwnFormWhereTheyDiffer and
// EachCoreKeepsItsOwnFormInItsModes). A field exclusion masks one field of the compared state, at
// STOP or while running as it says; an instruction exclusion names the
// instruction where the cores part.

struct FieldExclusion {
    const char *Name;
    const char *Field;
    bool (*Applies)(bool stopped, const SuperFXFastState &start, const struct Field &d);
    const char *Reason;
};

bool AtStop(bool stopped, const SuperFXFastState &, const Field &) { return stopped; }
// The fast core's acknowledge rule: IRQ, set by the write that started the
// job (or left by a STOP before it), stays set until reads of 3031 clear it,
// and nothing reads 3031 while a job runs; the portable core clears IRQ at
// every run start. So only IRQ set on the fast core and clear on the
// portable one, with IRQ set at the job's start, while the job runs or at a
// STOP that leaves IRQ as it was (CFGR bit 7 set). Any other IRQ difference
// is reported.
bool FastAcknowledgeRule(bool stopped, const SuperFXFastState &start, const Field &d)
{
    return d.Fast == 1 && d.Portable == 0 && (start.Sfr & 0x8000) && (!stopped || (start.Cfgr & 0x80));
}

const FieldExclusion FIELD_EXCLUSIONS[] = {
    {"STOP's pipe byte", "pipe", AtStop, "the fast core keeps the byte after STOP in the pipe, the portable one a NOP"},
    {"STOP's POR", "POR", AtStop, "the fast core leaves POR at STOP, the portable one clears it"},
    {"the fast core's acknowledge rule", "SFR IRQ", FastAcknowledgeRule,
     "the fast core keeps IRQ until reads of 3031 acknowledge it; the portable one clears it at every run start"},
};

// What an instruction exclusion sees: the instruction where the cores part,
// the portable core just before it and the fast core before the handler
// that ran it (a prefix or a branch changes nothing an exclusion reads).
struct Parting {
    uint32 Page = 0;
    uint8 Opcode = 0;
    uint8 Dreg = 0;
    uint32 Pc = 0;            // R15: the address after the opcode
    uint32 Source = 0;        // the value of Sreg
    uint32 Colr = 0, Por = 0, Scmr = 0, Cbr = 0;
    uint32 ScreenBase = 0;
    bool CacheActive = false;
    const SuperFXFastState *Fast = nullptr;
    const SuperFXLiveValues *Live = nullptr;
};

// The portable core's values an exclusion reads, before its next instruction.
Parting PortableParting(const uint8 *registers)
{
    Parting p;
    p.Page = (Fx.Sfr >> 8) & 3;
    p.Opcode = Fx.Pipe;
    p.Dreg = Fx.Dreg;
    p.Pc = Fx.R[15] & 0xFFFF;
    p.Source = Fx.R[Fx.Sreg & 15] & 0xFFFF;
    p.Colr = Fx.Colr & 0xFF;
    p.Por = Fx.Por;
    p.Scmr = registers[FX_REG_SCMR];
    p.Cbr = Fx.Cbr;
    p.ScreenBase = Fx.ScreenBase;
    p.CacheActive = Fx.CacheActive != 0;
    return p;
}

struct InstructionExclusion {
    const char *Name;
    bool (*Matches)(const Parting &);
    bool Resumable;   // it changes registers, flags or the cache state only
    const char *Reason;
};

bool IsPlot(const Parting &p) { return p.Opcode == 0x4C && (p.Page == 0 || p.Page == 2); }
bool IsRpix(const Parting &p) { return p.Opcode == 0x4C && p.Page == 1; }

bool PageThreeForm(const Parting &p)
{
    const uint8 op = p.Opcode;
    return p.Page == 3 && ((op >= 0x30 && op <= 0x3B) || (op >= 0x40 && op <= 0x4C) || op == 0x4E || op == 0x96 ||
                           (op >= 0x98 && op <= 0x9D) || op == 0x9F || (op >= 0xA0 && op <= 0xAF) || op >= 0xF0);
}
bool SbkAfterRamb(const Parting &p)
{
    return p.Opcode == 0x90 && p.Live->RamAddressBank != (p.Fast->Rambr & 3);
}
bool BranchAfterMerge(const Parting &p)
{
    return (p.Opcode == 0x06 || p.Opcode == 0x07) && (p.Fast->Result & 0x80000);
}
// CACHE, and LJMP, which clears the flag and then takes CACHE's rule.
bool CacheRule(const Parting &p)
{
    if (p.Opcode == 0x02)
        return p.CacheActive ? (p.Pc & 0xFFF0) != p.Cbr : (p.Pc & 0xFFF0) == p.Cbr;
    return p.Page == 1 && p.Opcode >= 0x98 && p.Opcode <= 0x9D && (p.Source & 0xFFF0) == p.Cbr;
}
bool RpixBelowTheScreen(const Parting &p)
{
    const uint32 x = p.Fast->R[1] & 0xFF, y = p.Fast->R[2] & 0xFF;
    return IsRpix(p) && p.Live->TileTable[x << 8 | y] < 0;
}
bool RpixAtEightBits(const Parting &p) { return IsRpix(p) && (p.Scmr & 3) == 3; }
// The two cores' colour-0 tests give different answers for this pixel.
bool ColourZeroTest(const Parting &p)
{
    if (!IsPlot(p) || (p.Por & 0x01))
        return false;
    const uint32 depth = (p.Scmr & 3) == 0 ? 2 : (p.Scmr & 3) == 3 ? 8 : 4;
    const uint32 colr = p.Colr;
    const bool fastDraws = depth == 2 ? (colr & 0x03) != 0
                           : depth == 4 ? (colr & 0x0F) != 0
                                        : ((p.Por & 0x08) ? (colr & 0x0F) != 0 : colr != 0);
    const uint32 x = p.Fast->R[1] & 0xFF, y = p.Fast->R[2] & 0xFF;
    const uint32 c = depth != 8 && (p.Por & 0x02) && ((x ^ y) & 1) ? (colr >> 4) & 0x0F : colr;
    const bool portableDraws = depth == 8 && (p.Por & 0x10) ? c != 0 : (c & 0x0F) != 0;
    return fastDraws != portableDraws;
}
bool ColourModeTwo(const Parting &p) { return (IsPlot(p) || IsRpix(p)) && (p.Scmr & 3) == 2; }
bool ScreenBaseMoved(const Parting &p)
{
    return (IsPlot(p) || IsRpix(p)) && p.ScreenBase != (p.Fast->Scbr & 0xFF) * 1024;
}
bool RomBankPastTheImage(const Parting &p)
{
    const bool romRead = p.Opcode == 0xEF || (p.Opcode == 0xDF && (p.Page == 0 || p.Page == 1));
    const uint32 bank = p.Live->RomBufferBank & 0xFF;
    return romRead && p.Live->BankTable[bank] != Fx.BankTable[bank];
}

const InstructionExclusion INSTRUCTION_EXCLUSIONS[] = {
    {"ALT3 forms", PageThreeForm, false,
     "on ALT3 the fast core runs STW, LDW, PLOT, COLOR, ASR, JMP, FMULT, IBT and IWT"},
    {"SBK after RAMB", SbkAfterRamb, false, "the fast core's SBK writes the bank of the last RAM access"},
    {"BGE/BLT after MERGE", BranchAfterMerge, false,
     "the fast core keeps MERGE's sign in bit 19, which BGE and BLT do not see"},
    {"CACHE's base rule", CacheRule, true,
     "the fast core moves CBR only to another line while its flag is clear, the portable one sets the flag too"},
    {"RPIX below the screen", RpixBelowTheScreen, true, "the fast core reads FF there, the portable one leaves Dreg"},
    {"RPIX at 8 bits", RpixAtEightBits, true, "the portable core sets Z from the colour, the fast one keeps the flags"},
    {"PLOT's colour-0 test", ColourZeroTest, false, "the fast core tests COLR before the dither, by POR bit 3 at 8 bits"},
    {"colour mode 2", ColourModeTwo, false,
     "the fast core plots mode 2 as 4 bits in 32-byte tiles, the portable one in 64"},
    {"screen base moved", ScreenBaseMoved, false, "the portable core moves a bitmap that would pass the RAM's end down"},
    {"ROM bank past the image", RomBankPastTheImage, true, "the fast core reads its buffer, the portable one wraps"},
};

// ---------------------------------------------------------------------------
// One job, taken at its start

struct JobStart {
    SuperFXFastState Fast{};
    SuperFXLiveValues Live{};
    std::vector<uint8> Ram;
    uint8 CacheRam[0x200] = {};
    uint32 LineBudget = 0;   // the portable core's instructions per line
};

uint8 *MachineRam() { return FxSaveRam; }

JobStart TakeJob()
{
    JobStart j;
    j.Fast = SuperFXFast;
    j.Live = SuperFXLive;
    j.Ram.assign(MachineRam(), MachineRam() + RAM_SIZE);
    std::memcpy(j.CacheRam, FxRegisterMirror + 0x3100, sizeof j.CacheRam);
    j.LineBudget = SuperFXLineBudget * ((SuperFXFast.Clsr & 1) ? 2 : 1);
    if (j.LineBudget == 0)
        j.LineBudget = 1;
    return j;
}

// The fast core put back as at the job's start (the machine's RAM too).
void PutFast(const JobStart &j)
{
    SuperFXFast = j.Fast;
    SuperFXLive = j.Live;
    std::memcpy(MachineRam(), j.Ram.data(), RAM_SIZE);
    SuperFXSelectPlot();
}

// The portable core over memories of the harness, given the job's start.
struct PortableCore {
    std::vector<uint8> Registers = std::vector<uint8>(FX_REGISTER_SPACE_SIZE);
    std::vector<uint8> Ram = std::vector<uint8>(RAM_SIZE);
    uint64 Run = 0;   // instructions since the last line start

    void Put(const JobStart &j)
    {
        std::memcpy(Ram.data(), j.Ram.data(), RAM_SIZE);
        const FxInitRecord init{0, Registers.data(), SUPERFX_RAM_BANKS, Ram.data(), FxInit.RomBanks, FxInit.Rom};
        fx_reset(&init);
        // The SFR as the fast core composes it, its lazy flags included.
        const SuperFXFastState savedFast = SuperFXFast;
        SuperFXFast = j.Fast;
        const uint16 sfr = SuperFXComposedSfr();
        SuperFXFast = savedFast;
        uint8 *r = Registers.data();
        for (uint32 n = 0; n < 16; n++)
            WriteLe16(r + 2 * n, (uint16)j.Fast.R[n]);
        WriteLe16(r + FX_REG_SFR, sfr);
        r[FX_REG_BRAMR] = (uint8)j.Fast.Bramr;
        r[FX_REG_PBR] = (uint8)j.Fast.Pbr;
        r[FX_REG_ROMBR] = (uint8)j.Fast.Rombr;
        r[FX_REG_CFGR] = (uint8)j.Fast.Cfgr;
        r[FX_REG_SCBR] = (uint8)j.Fast.Scbr;
        r[FX_REG_CLSR] = (uint8)j.Fast.Clsr;
        r[FX_REG_SCMR] = (uint8)j.Fast.Scmr;
        r[FX_REG_RAMBR] = (uint8)j.Fast.Rambr;
        WriteLe16(r + FX_REG_CBR, (uint16)j.Fast.Cbr);
        std::memcpy(r + 0x100, j.CacheRam, sizeof j.CacheRam);
        Fx.Pipe = (uint8)j.Fast.PipeByte;
        Fx.PipeAddress = (j.Fast.Pbr & 0xFF) << 16 | ((j.Fast.R[15] - 1) & 0xFFFF);
        Fx.Colr = j.Fast.Colr & 0xFF;
        Fx.Por = j.Fast.Por;
        Fx.CacheLineFlags = j.Live.CacheLines;
        Fx.CacheActive = j.Fast.CacheFlag ? 1 : 0;
        Fx.LastRamAddress = j.Fast.RamAddress;
        Fx.Sreg = (uint8)(j.Fast.SourceReg & 15);
        Fx.Dreg = (uint8)(j.Fast.DestReg & 15);
        Run = 0;
    }
    bool Going() const { return ReadLe16(&Registers[FX_REG_SFR]) & FX_SFR_GO; }
};

PortableCore Portable;

// The differences left once the field exclusions are applied; `seen` counts
// the exclusions that masked one.
std::vector<Field> Remaining(const CoreState &f, const CoreState &p, bool stopped, const SuperFXFastState &start,
                             std::map<std::string, uint32> *seen)
{
    std::vector<Field> out;
    for (const Field &d : FieldDifferences(f, p)) {
        const FieldExclusion *hit = nullptr;
        for (const FieldExclusion &x : FIELD_EXCLUSIONS)
            if (std::strcmp(x.Field, d.Name) == 0 && x.Applies(stopped, start, d))
                hit = &x;
        if (hit) {
            if (seen)
                (*seen)[hit->Name]++;
            continue;
        }
        out.push_back(d);
    }
    return out;
}

std::string Describe(const std::vector<Field> &fields)
{
    std::string out;
    char text[96];
    for (const Field &d : fields) {
        std::snprintf(text, sizeof text, " %s %X/%X", d.Name, d.Fast, d.Portable);
        out += text;
    }
    return out;
}

std::string RamDifference(const std::vector<uint8> &f, const uint8 *p)
{
    for (size_t i = 0; i < f.size(); i++)
        if (f[i] != p[i]) {
            char text[64];
            std::snprintf(text, sizeof text, " RAM[%05zX] %02X/%02X", i, f[i], p[i]);
            return text;
        }
    return "";
}

// ---------------------------------------------------------------------------
// The replay in lockstep: one handler of the fast core (a prefix chain with
// its instruction, a branch with its delay slot) against the portable
// instructions that bring it to the same place.

struct Replay {
    bool Parted = false;        // at a place no resumable case explains
    uint64 Step = 0;
    std::string Instruction;    // the portable disassembly of where they part
    std::string Why;            // the fields, fast/portable
    const InstructionExclusion *Exclusion = nullptr;   // the case where they part
    std::map<std::string, uint32> Resumed;   // cases passed by taking the fast core's result over
};

bool Aligned()
{
    const SuperFXFastState &f = SuperFXFast;
    return (Fx.R[15] & 0xFFFF) == (f.R[15] & 0xFFFF) && ((Fx.Sfr >> 8) & 3) == ((f.Sfr >> 8) & 3) &&
           ((Fx.Sfr & FX_SFR_B) != 0) == (f.BFlag != 0) && Fx.Sreg == f.SourceReg && Fx.Dreg == f.DestReg &&
           ((Fx.Sfr & FX_SFR_GO) != 0) == ((f.Sfr & 0x20) != 0);
}

// One portable instruction as the machine's line runs it: the registers go
// back and forth at every line start.
void PortableOne(uint32 lineBudget)
{
    if (Portable.Run == lineBudget) {
        fx_store_registers();
        fx_execute(0);
        fx_load_registers();
        Portable.Run = 0;
    }
    fx_run_one();
    Portable.Run++;
}

// The fast core's registers, flags, COLR and cache state into the portable
// core, so that the comparison goes on past a case where they differ on
// purpose.
void Adopt()
{
    const SuperFXFastState &f = SuperFXFast;
    for (uint32 n = 0; n < 16; n++)
        Fx.R[n] = f.R[n] & 0xFFFF;
    const uint16 sfr = FastState().Sfr;
    Fx.ZeroValue = (sfr & FX_SFR_Z) ? 0 : 1;
    Fx.SignValue = (sfr & FX_SFR_S) ? 0x8000 : 0;
    Fx.OverflowValue = (sfr & FX_SFR_OV) ? fxcore::FX_OVERFLOW_SET : 0;
    Fx.Carry = (sfr & FX_SFR_CY) ? 1 : 0;
    Fx.Colr = f.Colr & 0xFF;
    Fx.Cbr = f.Cbr & 0xFFFF;
    Fx.CacheActive = f.CacheFlag ? 1 : 0;
    Fx.RomBuffer = SuperFXLive.BankTable[SuperFXLive.RomBufferBank & 0xFF][f.RomBufferPosition & 0xFFFF];
}

bool SameRam() { return std::memcmp(MachineRam(), Portable.Ram.data(), RAM_SIZE) == 0; }

// Replays the job; with checkFrom set the whole RAM is compared after every
// step from there on, else only every RAM_CHECK_EVERY steps.
Replay ReplayJob(const JobStart &j, uint64 maxSteps, uint64 checkFrom, uint64 *lastGoodCheck)
{
    PutFast(j);
    Portable.Put(j);
    fx_execute(0);   // the registers in, the ROM buffer loaded, as a run starts
    fx_load_registers();
    Replay r;
    uint64 step = 0;
    auto part = [&](const std::string &why, const std::string &instruction) {
        r.Parted = true;
        r.Step = step;
        r.Why = why;
        r.Instruction = instruction;
        return r;
    };
    for (; step < maxSteps && (SuperFXFast.Sfr & 0x20); step++) {
        const SuperFXFastState fastBefore = SuperFXFast;
        const SuperFXLiveValues liveBefore = SuperFXLive;
        SuperFXRunBudget(0);
        std::vector<Parting> group;
        std::vector<std::string> texts;
        for (uint32 n = 0; n < 64 && (Fx.Sfr & FX_SFR_GO); n++) {
            char text[FX_DISASSEMBLY_SIZE];
            fx_disassemble(text);
            group.push_back(PortableParting(Portable.Registers.data()));
            texts.push_back(text);
            PortableOne(j.LineBudget);
            if (Aligned())
                break;
        }
        const bool aligned = Aligned();
        std::string why;
        bool ramChecked = false;
        if (!aligned) {
            why = " the cores do not reach the same place";
        } else {
            fx_store_registers();
            why = Describe(Remaining(FastState(), PortableState(), !(Fx.Sfr & FX_SFR_GO), j.Fast, nullptr));
            if (why.empty() && (step >= checkFrom || (step + 1) % RAM_CHECK_EVERY == 0)) {
                ramChecked = true;
                const std::vector<uint8> fastRam(MachineRam(), MachineRam() + RAM_SIZE);
                why = RamDifference(fastRam, Portable.Ram.data());
                if (why.empty() && lastGoodCheck)
                    *lastGoodCheck = step;
            }
        }
        if (why.empty())
            continue;
        const std::string last = texts.empty() ? std::string("(none)") : texts.back();
        // A RAM difference seen at a coarse check lies somewhere before it.
        if (ramChecked && step < checkFrom)
            return part(why, last);
        // The named case among the instructions of the step, if any.
        const InstructionExclusion *hit = nullptr;
        std::string where = last;
        for (size_t i = 0; i < group.size() && !hit; i++) {
            group[i].Fast = &fastBefore;
            group[i].Live = &liveBefore;
            for (const InstructionExclusion &x : INSTRUCTION_EXCLUSIONS)
                if (!hit && x.Matches(group[i])) {
                    hit = &x;
                    where = texts[i];
                }
        }
        if (!hit)
            return part(why, where);
        if (!hit->Resumable || !aligned || !SameRam()) {
            r.Exclusion = hit;
            r.Instruction = where;
            r.Step = step;
            return r;
        }
        r.Resumed[hit->Name]++;
        Adopt();
    }
    // The whole RAM at the end, at STOP or after the steps of a job that
    // never stops.
    const std::vector<uint8> fastRam(MachineRam(), MachineRam() + RAM_SIZE);
    const std::string why = RamDifference(fastRam, Portable.Ram.data());
    if (!why.empty())
        return part(why, "(at the end)");
    return r;
}

// Finds where the cores part: the registers after every step, the RAM every
// RAM_CHECK_EVERY steps, then every step from the last good check on.
Replay Locate(const JobStart &j, uint64 maxSteps)
{
    uint64 lastGood = 0;
    Replay coarse = ReplayJob(j, maxSteps, UINT64_MAX, &lastGood);
    if (!coarse.Parted || coarse.Why.find("RAM[") == std::string::npos)
        return coarse;
    return ReplayJob(j, maxSteps, lastGood, nullptr);
}

// The machine's own state, kept while a job is replayed apart from it.
struct MachineKeep {
    SuperFXFastState Fast;
    SuperFXLiveValues Live;
    std::vector<uint8> Ram;
    FxState Portable;
    MachineKeep() : Fast(SuperFXFast), Live(SuperFXLive), Ram(MachineRam(), MachineRam() + RAM_SIZE), Portable(Fx) {}
    ~MachineKeep()
    {
        SuperFXFast = Fast;
        SuperFXLive = Live;
        std::memcpy(MachineRam(), Ram.data(), RAM_SIZE);
        Fx = Portable;
        SuperFXSelectPlot();
    }
};

// Where a read lies: after the STOP of job n (counted from 1), or before the
// first STOP.
std::string SpanName(uint32 stops)
{
    return stops == 0 ? "before the first STOP" : "after the STOP of job " + std::to_string(stops);
}

// ---------------------------------------------------------------------------
// The acknowledge rules: the IRQ flag that reads of 3031 show on each core,
// followed from the events of its run. The fast core's STOP sets IRQ as its
// R15 write does and lowers its stop counter; a read shows IRQ until the
// counter has climbed to -84000 (never with the quick acknowledge). The
// portable core clears IRQ at every run start, STOP sets it unless CFGR bit 7
// says not, and the host's read of 3031 clears it after giving it.

struct AcknowledgeRule {
    bool Fast = false;
    bool Irq = false;
    int32 Counter = 0;    // the fast core's stop counter: 0 at a cartridge load
    uint32 Reads = 0;     // reads of 3031 since the last STOP
    uint32 Checked = 0;
    std::string Broken;   // the first read or STOP that breaks the rule

    void Break(const std::string &what)
    {
        if (Broken.empty())
            Broken = std::string("the ") + (Fast ? "fast" : "portable") + " core's acknowledge rule, " + what;
    }
    void Run()
    {
        if (!Fast)
            Irq = false;
    }
    void Write(uint16 address, uint8 value)
    {
        if (address == 0x3031)
            Irq = (value & 0x80) != 0;
        else if (address == 0x301F && Fast)
            Irq = true;
    }
    void Stop(uint32 cfgr, uint32 job)
    {
        const bool raises = !(cfgr & 0x80);
        Irq = Fast ? (Irq || raises) : raises;
        Reads = 0;
        if (!Fast)
            return;
        // Lowered by 2^28 less what the class budget had left of the call.
        const int32 now = (int32)SuperFXLive.StopCounter;
        const uint32 left = (uint32)now - (uint32)Counter + 0x10000000u;
        if (left > (uint32)SuperFXLive.ClassBudget)
            Break("the STOP of job " + std::to_string(job + 1) + " moved the stop counter by " +
                  std::to_string((int32)((uint32)now - (uint32)Counter)));
        Counter = now;
    }
    void Read(uint8 value, uint32 job)
    {
        Reads++;
        Checked++;
        bool shows = Irq;
        if (!Fast)
            Irq = false;
        else if (SuperFXLive.QuickAcknowledge || Counter >= -84000)
            shows = Irq = false;
        else if (Counter < -336000)
            Counter = -336000;
        else
            Counter += 84000;
        if (((value & 0x80) != 0) != shows)
            Break(SpanName(job) + ", read " + std::to_string(Reads) + " of 3031: IRQ " + (shows ? "clear" : "set") +
                  ", the rule shows it " + (shows ? "set" : "clear"));
    }
};

// ---------------------------------------------------------------------------
// One core's run of a program in the machine

struct Read {
    uint16 Address;
    uint8 Value;
    uint32 Job;   // the STOPs before it
};

struct Stopped {
    CoreState State;
    std::vector<uint8> Ram;
};

struct CoreRun {
    bool Fast = false;
    std::vector<Read> Reads;
    std::vector<Stopped> Stops;
    // The fast core's: each job as its first run call began it, to replay a
    // job whose ends differ.
    std::vector<JobStart> Starts;
    bool InJob = false;
    AcknowledgeRule Rule;
};

CoreRun *Watched = nullptr;

void Watch(SuperFXWatchEvent event, uint16 address, uint8 value)
{
    CoreRun &run = *Watched;
    const uint32 job = (uint32)run.Stops.size();
    switch (event) {
    case SUPERFX_WATCH_READ:
        run.Reads.push_back({address, value, job});
        if (address == 0x3031)
            run.Rule.Read(value, job);
        return;
    case SUPERFX_WATCH_WRITE:
        run.Rule.Write(address, value);
        return;
    case SUPERFX_WATCH_RUN:
        run.Rule.Run();
        if (!run.InJob && run.Fast)
            run.Starts.push_back(TakeJob());
        run.InJob = true;
        return;
    case SUPERFX_WATCH_STOP:
        run.InJob = false;
        run.Stops.push_back({run.Fast ? FastState() : PortableState(),
                             std::vector<uint8>(MachineRam(), MachineRam() + RAM_SIZE)});
        run.Rule.Stop(run.Fast ? SuperFXFast.Cfgr : FxRegisterMirror[0x3037], job);
        return;
    }
}

// The program on one core from its load, for the frames, watched.
bool RunOn(const std::string &path, bool fast, CoreRun &run)
{
    Settings.SuperFXCoreOverride = fast ? 0 : 2;   // 0: by the game, the fast core
    char reason[CORE_MESSAGE_TEXT_SIZE] = "";
    if (!LoadCartridgeFile(path.c_str(), reason, sizeof reason)) {
        ADD_FAILURE() << path << ": " << reason;
        return false;
    }
    if (!Settings.SuperFXPresent)
        return false;
    EXPECT_EQ(SuperFXUsesPortableCore(), !fast) << path;
    run = CoreRun{};
    run.Fast = run.Rule.Fast = fast;
    Watched = &run;
    SuperFXWatch = Watch;
    for (int frame = 0; frame < FRAMES; frame++)
        RunFrame();
    SuperFXWatch = nullptr;
    Watched = nullptr;
    return true;
}

// Repeated polls of one register, or of a pair as a 16-bit read makes them,
// collapse to their last read: how often the main CPU polls depends on how
// far each core runs per line. A poll that outlasts a STOP counts after it.
std::vector<Read> Collapsed(const std::vector<Read> &reads)
{
    std::vector<Read> out;
    for (const Read &r : reads) {
        const size_t n = out.size();
        if (n >= 1 && out[n - 1].Address == r.Address) {
            out[n - 1] = r;
            continue;
        }
        if (n >= 3 && out[n - 2].Address == r.Address && out[n - 3].Address == out[n - 1].Address)
            out.erase(out.end() - 3, out.end() - 1);
        out.push_back(r);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The two runs compared job by job

struct ProgramReport {
    uint32 Jobs = 0, Endless = 0, Reads = 0, Acknowledges = 0;
    std::map<std::string, uint32> Excluded;
    std::string CutShort;   // why the comparison ended before the last job
    std::string FirstDifference;
};

// Job n counted from 0, named from 1.
std::string JobHead(const JobStart &j, uint32 job)
{
    char head[96];
    std::snprintf(head, sizeof head, "job %u, PC %02X:%04X", job + 1, (unsigned)(j.Fast.Pbr & 0xFF),
                  (unsigned)((j.Fast.R[15] - 1) & 0xFFFF));
    return head;
}

// The collapsed reads that follow `stops` STOPs, up to the next. The IRQ
// bit of 3031 is each core's own, checked against its rule.
std::string CompareReads(const std::vector<Read> &f, const std::vector<Read> &p, uint32 stops, ProgramReport &rep)
{
    std::vector<Read> fs, ps;
    for (const Read &r : f)
        if (r.Job == stops)
            fs.push_back(r);
    for (const Read &r : p)
        if (r.Job == stops)
            ps.push_back(r);
    char text[96];
    for (size_t i = 0; i < std::max(fs.size(), ps.size()); i++) {
        if (i >= fs.size() || i >= ps.size() || fs[i].Address != ps[i].Address) {
            std::snprintf(text, sizeof text, ", read %zu of the window: %04X/%04X", i + 1,
                          i < fs.size() ? fs[i].Address : 0, i < ps.size() ? ps[i].Address : 0);
            return SpanName(stops) + text;
        }
        const uint8 mask = fs[i].Address == 0x3031 ? 0x7F : 0xFF;
        if ((fs[i].Value ^ ps[i].Value) & mask) {
            std::snprintf(text, sizeof text, ", read %zu of the window, %04X: %02X/%02X", i + 1, fs[i].Address,
                          fs[i].Value, ps[i].Value);
            return SpanName(stops) + text;
        }
        rep.Reads++;
    }
    return "";
}

// A job replayed apart from the machine from the fast core's start, with
// the named cases it passed counted.
Replay ReplayApart(const JobStart &start, uint64 maxSteps, ProgramReport &rep)
{
    Replay r;
    {
        MachineKeep keep;
        r = Locate(start, maxSteps);
    }
    for (const auto &x : r.Resumed)
        rep.Excluded[x.first] += x.second;
    if (r.Exclusion)
        rep.Excluded[r.Exclusion->Name]++;
    return r;
}

std::string WhereTheyPart(const JobStart &start, uint32 job, const char *what, const Replay &r)
{
    char step[64];
    std::snprintf(step, sizeof step, "%s, step %llu: ", what, (unsigned long long)r.Step);
    return JobHead(start, job) + step + r.Instruction + ":" + r.Why;
}

// The job's ends differ: a named case on the way may explain them; else
// the first instruction where the cores part, or, when the same start runs
// alike, the main CPU's side made the difference.
std::string ExplainJob(const JobStart &start, uint32 job, const std::string &why, ProgramReport &rep)
{
    const Replay r = ReplayApart(start, UINT64_MAX, rep);
    if (r.Exclusion || (!r.Parted && !r.Resumed.empty())) {
        rep.CutShort = "compared up to job " + std::to_string(job + 1) + ", where the cores part on purpose";
        return "";
    }
    if (r.Parted)
        return WhereTheyPart(start, job, "", r);
    return JobHead(start, job) + ", at STOP:" + why +
           " (its start runs alike on both cores: the main CPU's side of the window differs)";
}

std::string CompareRuns(const CoreRun &f, const CoreRun &p, ProgramReport &rep)
{
    if (!f.Rule.Broken.empty())
        return f.Rule.Broken;
    if (!p.Rule.Broken.empty())
        return p.Rule.Broken;
    rep.Acknowledges = f.Rule.Checked + p.Rule.Checked;
    const std::vector<Read> fr = Collapsed(f.Reads), pr = Collapsed(p.Reads);
    const uint32 jobs = (uint32)std::min(f.Stops.size(), p.Stops.size());
    for (uint32 n = 0; n < jobs; n++) {
        rep.Jobs++;
        std::string why = CompareReads(fr, pr, n, rep);
        if (!why.empty())
            return why;
        std::map<std::string, uint32> seen;
        why = Describe(Remaining(f.Stops[n].State, p.Stops[n].State, true, f.Starts[n].Fast, &seen));
        if (why.empty())
            why = RamDifference(f.Stops[n].Ram, p.Stops[n].Ram.data());
        if (why.empty()) {
            for (const auto &s : seen)
                rep.Excluded[s.first]++;
            continue;
        }
        why = ExplainJob(f.Starts[n], n, why, rep);
        if (!why.empty() || !rep.CutShort.empty())
            return why;
    }
    if (f.Stops.size() != p.Stops.size())
        return "the fast core stopped " + std::to_string(f.Stops.size()) + " jobs, the portable one " +
               std::to_string(p.Stops.size());
    // After the last STOP: the reads, and a job the frames ended (or that
    // never stops), compared in lockstep for a while.
    std::string why = CompareReads(fr, pr, jobs, rep);
    if (!why.empty() || f.Starts.size() == f.Stops.size())
        return why;
    rep.Endless++;
    const Replay r = ReplayApart(f.Starts.back(), ENDLESS_STEPS, rep);
    return r.Parted ? WhereTheyPart(f.Starts.back(), jobs, " (unfinished)", r) : "";
}

std::vector<std::string> Programs()
{
    std::vector<std::string> out;
    const std::filesystem::path gsu = "../shared/testroms/CHIP/GSU";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(gsu, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".sfc")
            out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    std::vector<std::string> own;
    for (auto it = std::filesystem::directory_iterator(TAMRIKOV_CART_DIR, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".sfc")
            own.push_back(it->path().string());
    std::sort(own.begin(), own.end());
    out.insert(out.end(), own.begin(), own.end());
    return out;
}

} // namespace

TEST(FastAgainstPortableOnRealPrograms, EveryJobEndsAlikeAtItsStop)
{
    StartCoreOnce();
    const FxState savedPortable = Fx;
    const std::array<FxOp, 1024> savedTable = FxOpcodeTable;
    const uint8 savedOverride = Settings.SuperFXCoreOverride;
    const std::vector<std::string> programs = Programs();
    uint32 gsuPrograms = 0, ownPrograms = 0, jobs = 0, reads = 0, acknowledges = 0;
    std::map<std::string, uint32> excluded;
    CoreRun fast, portable;
    for (const std::string &path : programs) {
        const bool own = path.rfind(TAMRIKOV_CART_DIR, 0) == 0;
        if (!RunOn(path, true, fast)) {
            EXPECT_TRUE(own) << path << " is not taken for a SuperFX program";
            continue;
        }
        (own ? ownPrograms : gsuPrograms)++;
        ASSERT_TRUE(RunOn(path, false, portable)) << path;
        ProgramReport rep;
        rep.FirstDifference = CompareRuns(fast, portable, rep);
        jobs += rep.Jobs + rep.Endless;
        reads += rep.Reads;
        acknowledges += rep.Acknowledges;
        std::string notes;
        for (const auto &x : rep.Excluded) {
            excluded[x.first] += x.second;
            notes += " " + x.first + " x" + std::to_string(x.second);
        }
        std::printf("%s: %u jobs%s, %u reads of the window%s%s%s%s\n", path.c_str(), rep.Jobs,
                    rep.Endless ? " and one unfinished" : "", rep.Reads, notes.empty() ? "" : ", excluded:",
                    notes.c_str(), rep.CutShort.empty() ? "" : "; ", rep.CutShort.c_str());
        EXPECT_FALSE(fast.Starts.empty()) << path << " started no job";
        EXPECT_TRUE(rep.FirstDifference.empty()) << path << ": " << rep.FirstDifference << " (fast/portable)";
    }
    Settings.SuperFXCoreOverride = savedOverride;
    Fx = savedPortable;
    FxOpcodeTable = savedTable;
    std::printf("%u SuperFX test programs and %u of our own, %u jobs, %u reads of the window, %u reads of 3031 "
                "checked against the acknowledge rules\n",
                gsuPrograms, ownPrograms, jobs, reads, acknowledges);
    for (const auto &x : excluded)
        std::printf("excluded: %s, %u jobs\n", x.first.c_str(), x.second);
    EXPECT_EQ(gsuPrograms, 47u);
    EXPECT_GE(ownPrograms, 2u);
    EXPECT_GT(reads, 0u);
    EXPECT_GT(acknowledges, 0u);
}
