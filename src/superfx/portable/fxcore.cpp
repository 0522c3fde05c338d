// The portable GSU core: reset, the register load and store, the start
// check, the run loops, the cache state and the debugging surface.
#include "fx.h"
#include "fxdecode.h"
#include "fxinternal.h"
#include "superfx.h"

using namespace fxcore;

FxState Fx;

namespace {

const FxRunRoutine RUN_TABLE[3] = {fx_run, fx_run_to_breakpoint, fx_step_over};

// Bank b of the chip's 256: banks 40-7F the raw image by the bank count,
// 00-3F the host's view of it (each 32 KiB chunk doubled into 64 KiB), the
// upper half repeating the lower; then 70-73 (not F0-F3) become GSU RAM.
void BuildBankTables()
{
    // An image under 32 KiB has a bank count of 0: it still has one bank.
    const uint32 count = Fx.RomBanks ? Fx.RomBanks : 1;
    for (uint32 i = 0; i < 256; i++) {
        const uint32 b = i & 0x7F;
        if (b >= 0x40)
            Fx.BankTable[i] = Fx.Rom + 0x10000 * (count > 1 ? b % count : b & 1);
        else
            Fx.BankTable[i] = Fx.Rom + 0x200000 + 0x10000 * (b % (2 * count));
    }
    for (uint32 i = 0; i < 4; i++) {
        Fx.RamBankTable[i] = Fx.Ram + 0x10000 * (i % Fx.RamBanks);
        Fx.BankTable[0x70 + i] = Fx.RamBankTable[i];
    }
}

TAMRIKOV_INLINE uint32 RegisterWord(uint32 offset)
{
    return Fx.RegisterSpace[offset] | (uint32)Fx.RegisterSpace[offset + 1] << 8;
}

TAMRIKOV_INLINE uint32 PackedSfr()
{
    uint32 sfr = Fx.Sfr & ~(FX_SFR_Z | FX_SFR_CY | FX_SFR_S | FX_SFR_OV);
    if (FlagZ()) sfr |= FX_SFR_Z;
    if (FlagS()) sfr |= FX_SFR_S;
    if (FlagOV()) sfr |= FX_SFR_OV;
    if (FlagCY()) sfr |= FX_SFR_CY;
    return sfr & 0xFFFF;
}

// The length of the instruction in the pipe (the same on every page).
uint32 PipeInstructionLength() { return FxInfo(FxDecode(0, Fx.Pipe)).Length; }

// The breakpoint runs: instruction by instruction, stopping at the
// breakpoint (an error) or, for a step, at the step-over address.
template <bool StepOver>
int32 RunWatched(int32 budget)
{
    int32 count = 0;
    while ((Fx.Sfr & FX_SFR_GO) && count < budget) {
        count++;
        fx_run_one();
        const uint32 pc = Fx.R[15] & 0xFFFF;
        // A breakpoint cleared with fx_clear_breakpoint no longer stops a step.
        if (Fx.BreakpointEnabled && pc == (Fx.BreakpointAddress & 0xFFFF)) {
            Fx.ErrorCode = -1;
            break;
        }
        if (StepOver && pc == (Fx.StepOverAddress & 0xFFFF))
            break;
    }
    return count;
}

} // namespace

void fx_reset(const FxInitRecord *init)
{
    // Only variant 0 exists; every flag value selects it.
    const FxRunRoutine *runTable = RUN_TABLE;
    const FxOp *plotTable = FxPlotTable;
    FxOp *opTable = FxOpcodeTable.data();
    Fx = FxState{};
    Fx.RunTable = runTable;
    Fx.PlotTable = plotTable;
    Fx.OpTable = opTable;
    if (!init || !init->RegisterSpace || !init->Ram || !init->Rom)
        return;

    Fx.RegisterSpace = init->RegisterSpace;
    Fx.RamBanks = init->RamBanks == 0 ? 1 : (init->RamBanks > FX_MAX_RAM_BANKS ? FX_MAX_RAM_BANKS : init->RamBanks);
    Fx.RamSize = 0x10000 * Fx.RamBanks;
    Fx.Ram = init->Ram;
    Fx.RomBanks = init->RomBanks > FX_MAX_ROM_BANKS ? FX_MAX_ROM_BANKS : init->RomBanks;
    Fx.Rom = init->Rom;
    Fx.PrevPlotHeight = Fx.PrevColourMode = 0xFFFFFFFF;

    fx_clear_registers(Fx.RegisterSpace);
    BuildBankTables();
    Fx.Pipe = 0x01;
    fx_load_registers();
}

void fx_clear_registers(uint8 *space)
{
    std::memset(space, 0, FX_REGISTER_SPACE_SIZE);
    // A chip that is present never reads version 0, and programs detect the
    // chip by reading it: with 0 they decide there is none.
    space[FX_REG_VCR] = FX_VERSION;
}

void fx_load_registers()
{
    const uint8 *regs = Fx.RegisterSpace;
    Fx.ErrorCode = 0;
    for (uint32 n = 0; n < 16; n++)
        Fx.R[n] = RegisterWord(2 * n);
    Fx.Sfr = RegisterWord(FX_REG_SFR);
    Fx.Pbr = regs[FX_REG_PBR];
    Fx.Rombr = regs[FX_REG_ROMBR];
    Fx.Rambr = regs[FX_REG_RAMBR] & 3;
    Fx.Cbr = RegisterWord(FX_REG_CBR);

    Fx.ZeroValue = (Fx.Sfr & FX_SFR_Z) ? 0 : 1;
    Fx.SignValue = (Fx.Sfr & FX_SFR_S) ? 0x8000 : 0;
    Fx.OverflowValue = (Fx.Sfr & FX_SFR_OV) ? FX_OVERFLOW_SET : 0;
    Fx.Carry = (Fx.Sfr & FX_SFR_CY) ? 1 : 0;

    Fx.RamBank = Fx.RamBankTable[Fx.Rambr];
    Fx.RomBank = Fx.BankTable[Fx.Rombr];
    Fx.ProgramBank = Fx.BankTable[Fx.Pbr];
    fx_compute_screen_geometry();
}

void fx_store_registers()
{
    uint8 *regs = Fx.RegisterSpace;
    for (uint32 n = 0; n < 16; n++)
        WriteLe16(regs + 2 * n, (uint16)Fx.R[n]);
    WriteLe16(regs + FX_REG_SFR, (uint16)PackedSfr());
    regs[FX_REG_PBR] = (uint8)Fx.Pbr;
    regs[FX_REG_ROMBR] = (uint8)Fx.Rombr;
    regs[FX_REG_RAMBR] = (uint8)Fx.Rambr;
    WriteLe16(regs + FX_REG_CBR, (uint16)Fx.Cbr);
}

// Code in GSU RAM needs RAN and RON, code in ROM needs RON; a start inside
// the cache range is allowed whatever they say.
bool fx_can_start()
{
    const uint32 pc = Fx.R[15];
    if (Fx.CacheActive && Fx.Cbr <= pc && pc < Fx.Cbr + 512)
        return true;
    // Code the main CPU wrote into the cache needs no bus.
    if (CachedOffset(pc) >= 0)
        return true;
    const uint32 scmr = Fx.RegisterSpace[FX_REG_SCMR];
    if ((Fx.Pbr >= 0x60 && Fx.Pbr <= 0x6F) || Fx.Pbr > 0x73)
        return false;
    if (Fx.Pbr >= 0x70 && !(scmr & FX_SCMR_RAN))
        return false;
    return (scmr & FX_SCMR_RON) != 0;
}

namespace {

// The registers in and the start check; a refused start clears GO (and, for
// a run, writes that back).
bool EnterRun(bool storeRefusal)
{
    if (!Fx.RegisterSpace)
        return false;
    fx_load_registers();
    if (fx_can_start())
        return true;
    Fx.Sfr &= ~FX_SFR_GO;
    if (storeRefusal)
        fx_store_registers();
    return false;
}

int32 LeaveRun(int32 result)
{
    fx_store_registers();
    return Fx.ErrorCode ? Fx.ErrorCode : result;
}

} // namespace

int32 fx_execute(int32 budget)
{
    if (!EnterRun(true))
        return 0;
    Fx.Sfr &= ~FX_SFR_IRQ;
    const bool going = (Fx.Sfr & FX_SFR_GO) != 0;
    SuperFXNotice(SUPERFX_WATCH_RUN);
    const int32 result = LeaveRun(Fx.RunTable[Fx.BreakpointEnabled ? 1 : 0](budget));
    if (going && !(Fx.Sfr & FX_SFR_GO))
        SuperFXNotice(SUPERFX_WATCH_STOP);
    return result;
}

void fx_run_one()
{
    const uint32 opcode = Fx.Pipe;
    FetchPipe();
    Fx.OpTable[(Fx.Sfr & (FX_SFR_ALT1 | FX_SFR_ALT2)) | opcode]();
}

int32 fx_run(int32 budget)
{
    Fx.Budget = budget;
    ReloadRomBuffer();
    // STOP clears GO (and the budget); the loop ends right after it.
    while ((Fx.Sfr & FX_SFR_GO) && Fx.Budget > 0) {
        Fx.Budget--;
        fx_run_one();
    }
    return budget;
}

int32 fx_run_to_breakpoint(int32 budget) { return RunWatched<false>(budget); }
int32 fx_step_over(int32 budget) { return RunWatched<true>(budget); }

// One instruction, the IRQ flag left as it is.
int32 fx_step(int32 budget)
{
    if (!EnterRun(false))
        return 0;
    Fx.StepOverAddress = (Fx.R[15] + PipeInstructionLength()) & 0xFFFF;
    return LeaveRun(fx_step_over(budget));
}

// ---------------------------------------------------------------------------
// Cache state

// CACHE: the 16-byte line holding the byte after the instruction becomes
// the cache base.
void fx_cache()
{
    const uint32 base = Fx.R[15] & 0xFFF0;
    if (base != Fx.Cbr || !Fx.CacheActive) {
        fx_clear_cache_flags();
        Fx.Cbr = base;
        Fx.CacheActive = 1;
    }
    Advance();
    PrefixReset();
}

void fx_clear_cache_flags()
{
    Fx.CacheLineFlags = 0;
    Fx.CacheActive = 0;
}

void fx_clear_cache()
{
    Fx.CacheLineFlags = 0;
    Fx.Cbr = 0;
    Fx.CacheActive = 0;
}

// A write of a line's last byte marks the line: $3100-$31FF give bits
// 16-31, $3200-$32FF bits 0-15.
void fx_note_cache_write(uint16 address)
{
    if ((address & 0xF) == 0xF)
        Fx.CacheLineFlags |= 1u << ((address & 0x1F0) >> 4);
}

void fx_select_ram_bank(uint8 value)
{
    Fx.Rambr = value & 3;
    if (Fx.RamBankTable[Fx.Rambr])
        Fx.RamBank = Fx.RamBankTable[Fx.Rambr];
}

void fx_mark_screen_dirty() { Fx.ScreenStale = 1; }

bool fx_start_in_filled_cache()
{
    if (!Fx.RegisterSpace)
        return false;
    return CachedOffset(RegisterWord(30), RegisterWord(FX_REG_CBR)) >= 0;
}

// ---------------------------------------------------------------------------
// Debugging surface

void fx_set_breakpoint(uint32 address)
{
    Fx.BreakpointEnabled = 1;
    Fx.BreakpointAddress = address & 0xFFFF;
}

void fx_clear_breakpoint() { Fx.BreakpointEnabled = 0; }
int32 fx_get_error() { return Fx.ErrorCode; }
uint32 fx_get_illegal_address() { return Fx.IllegalAddress; }
uint8 fx_get_colour() { return (uint8)Fx.Colr; }
uint8 fx_get_plot_option() { return (uint8)(Fx.Por & 0x1F); }
uint8 fx_get_source() { return Fx.Sreg; }
uint8 fx_get_destination() { return Fx.Dreg; }
uint8 fx_get_pipe() { return Fx.Pipe; }

void fx_get_visible_state(FxVisibleState *out)
{
    *out = FxVisibleState{};
    for (uint32 n = 0; n < 16; n++)
        out->R[n] = (uint16)Fx.R[n];
    out->Sfr = (uint16)PackedSfr();
    out->Cbr = (uint16)Fx.Cbr;
    out->Pbr = (uint8)Fx.Pbr;
    out->Rombr = (uint8)Fx.Rombr;
    out->Rambr = (uint8)Fx.Rambr;
    out->Colr = (uint8)Fx.Colr;
    out->Por = (uint8)(Fx.Por & 0x1F);
    out->Pipe = Fx.Pipe;
    out->RomBuffer = Fx.RomBuffer;
    out->Sreg = Fx.Sreg;
    out->Dreg = Fx.Dreg;
    out->CacheActive = Fx.CacheActive;
    out->LastRamAddress = (uint16)Fx.LastRamAddress;
}
