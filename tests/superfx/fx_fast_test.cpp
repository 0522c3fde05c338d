// The fast SuperFX core on memories of its own: the stored layout of its
// state block, random programs run against the portable core, the threaded
// handlers against their step twins, resumption across budgets and
// snapshots, and the places where the fast core differs on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fx_fixture.h"
#include "superfx.h"

namespace {

constexpr uint16 CODE_START = 0x8000;
constexpr uint32 ROM_VIEW = 0x200000;
constexpr uint32 RAM_SIZE = 0x10000 * SUPERFX_RAM_BANKS;

// Both cores over one image (only read) and RAM of their own; every global
// of either core is put back afterwards.
class FastFx : public ::testing::Test {
protected:
    std::vector<uint8> Rom = std::vector<uint8>(FX_ROM_BUFFER_MIN);
    std::vector<uint8> Ram = std::vector<uint8>(RAM_SIZE);
    std::vector<uint8> Mirror = std::vector<uint8>(0x8000);
    std::vector<uint8> PortableRam = std::vector<uint8>(RAM_SIZE);
    std::vector<uint8> PortableRegisters = std::vector<uint8>(FX_REGISTER_SPACE_SIZE);

    void SetUp() override
    {
        SavedFast = SuperFXFast;
        SavedLive = SuperFXLive;
        SavedPortable = Fx;
        SavedTable = FxOpcodeTable;
        SuperFXPowerOn();
        SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
    }
    void TearDown() override
    {
        Fx = SavedPortable;
        FxOpcodeTable = SavedTable;
        SuperFXFast = SavedFast;
        SuperFXLive = SavedLive;
        SuperFXSelectPlot();
    }

    void Code(const std::vector<uint8> &bytes, uint16 at = CODE_START)
    {
        for (size_t i = 0; i < bytes.size(); i++)
            Rom[ROM_VIEW + (uint16)(at + i)] = bytes[i];
    }
    static std::vector<uint8> Hex(const char *text) { return HexBytes(text); }

    // The fast core set to run from pc: a NOP in the pipe, GO, ROM and RAM
    // given to the chip.
    void FastStart(uint16 pc, uint32 scmr = 0x18)
    {
        SuperFXFast.R[15] = pc;
        SuperFXFast.PipeByte = 0x01;
        SuperFXFast.Sfr |= 0x20;
        SuperFXFast.Scmr = scmr;
        SuperFXFast.RomBufferPosition = SuperFXFast.R[14];
        SuperFXSelectPlot();
    }
    // Runs text (a STOP appended) on the fast core until STOP.
    void FastRun(const char *text, uint32 scmr = 0x18)
    {
        std::vector<uint8> bytes = Hex(text);
        bytes.push_back(0x00);
        bytes.push_back(0x01);
        Code(bytes);
        FastStart(CODE_START, scmr);
        SuperFXRunBudget(100000);
    }
    uint16 FastFlags() { return SuperFXComposedSfr() & 0x1E; }

private:
    SuperFXFastState SavedFast{};
    SuperFXLiveValues SavedLive{};
    FxState SavedPortable{};
    std::array<FxOp, 1024> SavedTable{};
};

// ---------------------------------------------------------------------------
// The stored layout

TEST_F(FastFx, TheStateBlockKeepsItsStoredOffsets)
{
    struct Field {
        const char *Name;
        size_t Offset, Expected;
    };
    const Field FIELDS[] = {
        {"R15", offsetof(SuperFXFastState, R) + 15 * 4, 0x03C},
        {"SFR", offsetof(SuperFXFastState, Sfr), 0x040},
        {"BRAMR", offsetof(SuperFXFastState, Bramr), 0x044},
        {"PBR", offsetof(SuperFXFastState, Pbr), 0x048},
        {"ROMBR", offsetof(SuperFXFastState, Rombr), 0x04C},
        {"CFGR", offsetof(SuperFXFastState, Cfgr), 0x050},
        {"SCBR", offsetof(SuperFXFastState, Scbr), 0x054},
        {"CLSR", offsetof(SuperFXFastState, Clsr), 0x058},
        {"SCMR", offsetof(SuperFXFastState, Scmr), 0x05C},
        {"RAMBR", offsetof(SuperFXFastState, Rambr), 0x064},
        {"CBR", offsetof(SuperFXFastState, Cbr), 0x068},
        {"COLR", offsetof(SuperFXFastState, Colr), 0x06C},
        {"POR", offsetof(SuperFXFastState, Por), 0x070},
        {"RAM address", offsetof(SuperFXFastState, RamAddress), 0x078},
        {"DestReg", offsetof(SuperFXFastState, DestReg), 0x07C},
        {"SourceReg", offsetof(SuperFXFastState, SourceReg), 0x080},
        {"ROM buffer", offsetof(SuperFXFastState, RomBufferPosition), 0x084},
        {"PipeByte", offsetof(SuperFXFastState, PipeByte), 0x088},
        {"RAM bank count", offsetof(SuperFXFastState, RamBankCount), 0x090},
        {"cache flag", offsetof(SuperFXFastState, CacheFlag), 0x0A0},
        {"carry", offsetof(SuperFXFastState, Carry), 0x0A4},
        {"result", offsetof(SuperFXFastState, Result), 0x0A8},
        {"B", offsetof(SuperFXFastState, BFlag), 0x0AC},
        {"overflow", offsetof(SuperFXFastState, Overflow), 0x0B0},
        {"reserved", offsetof(SuperFXFastState, Reserved), 0x0B4},
    };
    for (const Field &f : FIELDS)
        EXPECT_EQ(f.Offset, f.Expected) << f.Name;
    EXPECT_EQ(sizeof(SuperFXFastState), 692u);
}

TEST_F(FastFx, SaveThenLoadRestoresTheBlockAndLoadClampsEveryIndex)
{
    // The chip's RAM between guard bytes that the loaded job must not change.
    constexpr uint32 GUARD = 0x10000;
    constexpr uint8 MARK = 0xA5;
    std::vector<uint8> arena(GUARD + RAM_SIZE + GUARD, MARK);
    SuperFXInitWith(Rom.data(), arena.data() + GUARD, Mirror.data());
    auto untouched = [&](size_t from) {
        return std::all_of(arena.begin() + from, arena.begin() + from + GUARD, [](uint8 b) { return b == MARK; });
    };
    SuperFXFast.R[3] = 0x1234;
    SuperFXFast.Pbr = 0x01;
    SuperFXFast.Colr = 0x5A;
    SuperFXFast.RamAddress = 0x4321;
    for (uint32 i = 0; i < 512; i++)
        SuperFXFast.Reserved[i] = (uint8)(i * 7);
    SuperFXSaveState();
    const SuperFXFastState before = SuperFXFast;
    SuperFXFast = SuperFXFastState{};
    SuperFXLoadState();
    EXPECT_EQ(std::memcmp(&SuperFXFast, &before, sizeof before), 0);
    EXPECT_EQ(SuperFXLive.ProgramBankBase, Rom.data() + ROM_VIEW + 0x10000);

    // A damaged block: every word all ones.
    std::memset(Mirror.data() + SUPERFX_STATE_MIRROR_OFFSET, 0xFF, sizeof(SuperFXFastState));
    SuperFXLoadState();
    const SuperFXFastState &s = SuperFXFast;
    for (uint32 n = 0; n < 16; n++)
        EXPECT_EQ(s.R[n], 0xFFFFu) << n;
    EXPECT_EQ(s.Sfr, 0xFFFFu);
    EXPECT_EQ(s.Cbr, 0xFFFFu);
    for (uint32 v : {s.Bramr, s.Pbr, s.Rombr, s.Cfgr, s.Scbr, s.Clsr, s.Scmr, s.Colr, s.PipeByte})
        EXPECT_EQ(v, 0xFFu);
    EXPECT_EQ(s.Rambr, 3u);
    EXPECT_EQ(s.DestReg, 15u);
    EXPECT_EQ(s.SourceReg, 15u);
    EXPECT_EQ(s.RamAddress, 0xFFFFu);
    EXPECT_EQ(s.RomBufferPosition, 0xFFFFu);
    EXPECT_EQ(s.RamBankCount, SUPERFX_RAM_BANKS);
    EXPECT_EQ(SuperFXLive.ScreenBase, 0xFFu * 1024);
    // The loaded job runs inside its banks: a PLOT of colour FF at (255,
    // 255), the last tile of the OBJ layout (POR bit 4) at 8 bits from the
    // screen base 0x3FC00, which lies past the RAM's end, then a STOP at
    // FFFF of bank 7F. Its rows wrap to 0xFBCE and the 16-byte steps after
    // it; only the pixel's bit (0x01) is set there.
    SuperFXFast.Scmr = 0x18 | 0x03;
    SuperFXSelectPlot();
    SuperFXFast.PipeByte = 0x4C;
    SuperFXFast.Sfr &= ~0x300u;
    Rom[0x3F0000 + 0xFFFF] = 0x00;
    std::fill(arena.begin() + GUARD, arena.begin() + GUARD + RAM_SIZE, 0);
    SuperFXRunBudget(200);
    EXPECT_FALSE(SuperFXFast.Sfr & 0x20) << "the STOP after the PLOT ran";
    EXPECT_EQ(SuperFXFast.R[1], 0u) << "the PLOT moved R1";
    for (uint32 plane = 0; plane < 8; plane++)
        EXPECT_EQ(arena[GUARD + 0xFBCE + 16 * (plane / 2) + plane % 2], 0x01) << "plane " << plane;
    EXPECT_TRUE(untouched(0)) << "below the RAM";
    EXPECT_TRUE(untouched(GUARD + RAM_SIZE)) << "above the RAM";
}

// ---------------------------------------------------------------------------
// Random programs against the portable core

struct Item {
    std::vector<uint8> Bytes;   // prefixes and instruction; a jump's set-up and the jump
    int Kind = 0;               // 0 plain, 1 branch, 2 loop, 3 jump
    uint32 Skip = 0;            // branch and jump: items jumped over after the delay slot
    std::vector<uint8> Delay;   // branch, loop and jump: the delay-slot byte
    std::vector<std::vector<uint8>> Body;   // loop body, one-byte items
    uint8 Count = 1;            // loop count
    uint32 TargetAt = 0;        // jump: where in Bytes the target's low byte goes
    bool Ljmp = false;          // jump: an LJMP, laid out clear of the line CACHE chose
};

constexpr uint8 DESTS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};

// One-byte page-0 instructions that take Sreg = Dreg = R0 as their plain form.
constexpr uint8 SIMPLE[] = {0x03, 0x04, 0x4D, 0x4F, 0x95, 0x96, 0x97, 0x9E, 0xC0, 0x51, 0x62, 0x73, 0xC4, 0xD3, 0xE5};

// The values where carries, signs, overflows and the DIV2 and shift edge
// cases turn: half of all operands are one of them.
constexpr uint16 EDGES[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF};

// The screen modes of a program: the depth (SCMR bits 0-1; mode 2 plots
// differently on purpose) and the height bits.
constexpr uint8 DEPTHS[] = {0x00, 0x01, 0x03};
constexpr uint8 HEIGHTS[] = {0x00, 0x04, 0x20, 0x24};

struct Generator {
    std::mt19937 Random;
    uint8 Scmr = 0x18 | 0x01;   // the program's screen mode, RON and RAN set
    bool CacheTouched = false;  // a CACHE or an LJMP is laid out already
    bool LjmpTouched = false;   // an LJMP is laid out already
    explicit Generator(uint32 seed) : Random(seed) {}
    uint32 Below(uint32 n) { return Random() % n; }
    uint8 Dest() { return DESTS[Below(sizeof DESTS)]; }
    uint8 AnySource() { return (uint8)Below(15); }
    // R15 as well, now and then.
    uint8 Source() { return Below(8) == 0 ? 15 : AnySource(); }
    uint16 Value() { return Below(2) ? EDGES[Below(5)] : (uint16)Random(); }
    uint8 Byte() { return Below(2) ? (uint8)EDGES[Below(5)] : (uint8)Random(); }
    uint32 Depth() const { return (Scmr & 3) == 0 ? 2 : (Scmr & 3) == 3 ? 8 : 4; }

    // Plot options both cores apply alike. Without transparency (bit 0) every
    // option is taken; with it, the colour-0 tests agree only without
    // dither at 4 bits, with freeze high (bit 3) apart from OBJ (bit 4) at 8
    // bits, and never at 2 bits.
    uint8 PlotOption()
    {
        for (;;) {
            const uint8 por = (uint8)Below(32);
            if (por & 0x01)
                return por;
            if (Depth() == 4 && !(por & 0x02))
                return por;
            if (Depth() == 8 && ((por >> 3) & 1) != ((por >> 4) & 1))
                return por;
        }
    }

    // Ops by page, register or immediate in the low nibble (15: none).
    Item Plain()
    {
        Item it;
        std::vector<uint8> &b = it.Bytes;
        const uint32 pick = Below(31);
        auto prefixes = [&](bool from, bool to) {
            if (from && Below(2)) b.push_back((uint8)(0xB0 | Source()));
            if (to && Below(2)) b.push_back((uint8)(0x10 | Dest()));
        };
        auto alt = [&](uint32 page) {
            if (page) b.push_back((uint8)(0x3C + page));
        };
        // FROM and TO before the ALT prefix or TO after it. Left out by
        // design: R15 read through Sreg after ALT2 or ALT3 and a TO, where
        // the fast core reads the R15 word the ALT prefix stored and the
        // portable core the address after the instruction (the cases of
        // FastAgainstPortable.R15AfterEveryPrefix).
        auto chain = [&](uint32 page) {
            const bool from = Below(2);
            const uint8 source = Source();
            if (from) b.push_back((uint8)(0xB0 | source));
            const bool toAfter = page && Below(2) && !(page >= 2 && from && source == 15);
            if (!toAfter && Below(2)) b.push_back((uint8)(0x10 | Dest()));
            alt(page);
            if (toAfter) b.push_back((uint8)(0x10 | Dest()));
        };
        const uint32 page = Below(4);
        switch (pick) {
        case 0: case 1: case 2: {   // ADD/ADC/ADD#/ADC#, SUB/SBC/SUB#/CMP
            chain(page);
            const uint8 base = pick == 0 ? 0x50 : 0x60;
            b.push_back((uint8)(base | (page >= 2 && !(base == 0x60 && page == 3) ? Below(16) : Source())));
            break;
        }
        case 3: {   // AND/BIC/AND#/BIC#
            chain(page);
            b.push_back((uint8)(0x70 | (1 + (page >= 2 ? Below(15) : Below(14)))));
            break;
        }
        case 4: {   // OR/XOR/OR#/XOR#
            chain(page);
            b.push_back((uint8)(0xC0 | (1 + Below(14))));
            break;
        }
        case 5: {   // MULT/UMULT/MULT#/UMULT#
            chain(page);
            b.push_back((uint8)(0x80 | (page >= 2 ? Below(16) : Source())));
            break;
        }
        case 6: case 7: {   // one-byte ops on page 0, and DIV2 and LMULT's neighbours
            prefixes(true, true);
            constexpr uint8 OPS[] = {0x03, 0x04, 0x4D, 0x4F, 0x95, 0x96, 0x97, 0x9E, 0x9F, 0xC0};
            b.push_back(OPS[Below(sizeof OPS)]);
            break;
        }
        case 8: {   // DIV2, LMULT
            b.push_back((uint8)(0xB0 | Source()));
            b.push_back((uint8)(0x10 | Dest()));
            b.push_back(0x3D);
            b.push_back(Below(2) ? 0x96 : 0x9F);
            break;
        }
        case 9: {   // INC, DEC
            b.push_back((uint8)((Below(2) ? 0xD0 : 0xE0) | Dest()));
            break;
        }
        case 10: {   // IBT, IWT
            const uint8 d = Dest();
            if (Below(2)) {
                b.insert(b.end(), {(uint8)(0xA0 | d), Byte()});
            } else {
                const uint16 v = Value();
                b.insert(b.end(), {(uint8)(0xF0 | d), (uint8)v, (uint8)(v >> 8)});
            }
            break;
        }
        case 11: {   // STW, STB through a register; LDW, LDB into one
            const bool store = Below(2);
            prefixes(store, !store);
            if (Below(2)) b.push_back(0x3D);
            b.push_back((uint8)((store ? 0x30 : 0x40) | Below(12)));
            break;
        }
        case 12: {   // LMS, SMS, LM, SM; SMS and SM of R15 too
            const bool word = Below(2);
            const bool store = Below(2);
            const uint8 r = store && Below(4) == 0 ? 15 : Dest();
            b.push_back(store ? 0x3E : 0x3D);
            if (word)
                b.insert(b.end(), {(uint8)(0xF0 | r), (uint8)Below(256), (uint8)Below(256)});
            else
                b.insert(b.end(), {(uint8)(0xA0 | r), (uint8)Below(256)});
            break;
        }
        case 13: b.push_back(0x90); prefixes(false, false); break;   // SBK
        case 14: {   // MOVE, MOVES, R15 among the sources
            const uint8 d = Dest(), s = Source();
            if (Below(2))
                b.insert(b.end(), {(uint8)(0x20 | s), (uint8)(0x10 | d)});
            else
                b.insert(b.end(), {(uint8)(0x20 | d), (uint8)(0xB0 | s)});
            break;
        }
        case 15: {   // GETB, GETBH, GETBL, GETBS
            chain(page);
            b.push_back(0xEF);
            break;
        }
        case 16: {   // COLOR, then plots
            prefixes(true, false);
            b.push_back(0x4E);
            break;
        }
        case 17: case 18: {   // PLOT (ALT2 PLOT too), R1 from the program, R2 on the screen or not
            if (Below(2))
                b.insert(b.end(), {0xA2, (uint8)Below(256)});
            if (Below(4) == 0)
                b.push_back(0x3E);
            b.push_back(0x4C);
            break;
        }
        case 19: {   // CMODE
            b.insert(b.end(), {0xA0, PlotOption(), 0x3D, 0x4E});
            break;
        }
        case 20: {   // RPIX on the screen, its flags overwritten (the portable core sets Z at 8 bits)
            const uint32 height = (Scmr & 0x24) == 0x24 ? 256 : (Scmr & 0x20) ? 192 : (Scmr & 0x04) ? 160 : 128;
            b.insert(b.end(), {0xA2, (uint8)Below(height)});
            b.push_back((uint8)(0x10 | Dest()));
            b.insert(b.end(), {0x3D, 0x4C, 0x3F, 0x60});
            break;
        }
        case 21: {   // MERGE, a branch on its flags (BGE and BLT read its S apart), CMP R0
            constexpr uint8 CONDITIONS[] = {0x05, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
            prefixes(false, true);
            b.insert(b.end(), {0x70, CONDITIONS[Below(sizeof CONDITIONS)], 0x02, 0x01, 0xD6, 0x3F, 0x60});
            break;
        }
        case 22: {   // GETC, plain and after ALT1
            if (Below(2)) b.push_back(0x3D);
            b.push_back(0xDF);
            break;
        }
        case 23: {   // ROMB inside the image, then R14 written so the buffer follows
            const uint8 r = (uint8)Below(12);
            const uint16 v = Value();
            b.insert(b.end(), {(uint8)(0xA0 | r), (uint8)Below(0x60), (uint8)(0xB0 | r), 0x3F, 0xDF, 0xFE, (uint8)v,
                               (uint8)(v >> 8)});
            break;
        }
        case 24: {   // RAMB, then a load that latches the new bank for SBK
            const uint8 r = (uint8)Below(12);
            b.insert(b.end(), {(uint8)(0xA0 | r), Byte(), (uint8)(0xB0 | r), 0x3E, 0xDF, 0x3D, (uint8)(0x40 | Below(12))});
            break;
        }
        case 25: {   // LINK
            b.push_back((uint8)(0x91 + Below(4)));
            break;
        }
        case 26: {   // ops with R15 as operand, source or destination of a MOVE
            b.push_back((uint8)(0xB0 | Source()));
            b.push_back((uint8)(0x10 | Dest()));
            constexpr uint8 OPS[] = {0x5F, 0x6F, 0x7F, 0x8F, 0xCF};
            alt(Below(4));
            b.push_back(OPS[Below(sizeof OPS)]);
            break;
        }
        case 27: {   // CACHE, once: a second one moves CBR by each core's own rule
            if (CacheTouched) {
                b.push_back(0x01);
                break;
            }
            CacheTouched = true;
            b.push_back(0x02);
            break;
        }
        default: {   // WITH and an ALU op: source and destination both Rn
            b.push_back((uint8)(0x20 | Dest()));
            b.push_back(SIMPLE[Below(sizeof SIMPLE)]);
            break;
        }
        }
        return it;
    }

    // JMP Rn, LJMP to the same bank, IWT R15 and MOVE R15, each to a later item.
    Item Jump()
    {
        Item it;
        it.Kind = 3;
        it.Skip = Below(4);
        it.Delay = {SIMPLE[Below(sizeof SIMPLE)]};
        std::vector<uint8> &b = it.Bytes;
        const uint8 n = (uint8)(8 + Below(6));
        switch (Below(4)) {
        case 0:   // IWT Rn, target; JMP Rn
            b = {(uint8)(0xF0 | n), 0, 0, (uint8)(0x98 + n - 8)};
            it.TargetAt = 1;
            break;
        case 1: {   // IBT Rn, 0; IWT Rm, target; FROM Rm; LJMP Rn, once: a second one, like an
                    // LJMP into the line CBR holds, sets the cache flag by each core's own rule
            if (LjmpTouched) {
                b = {(uint8)(0xF0 | n), 0, 0, (uint8)(0x98 + n - 8)};
                it.TargetAt = 1;
                break;
            }
            uint8 m = (uint8)Below(12);
            if (m == n) m = 0;
            b = {(uint8)(0xA0 | n), 0x00, (uint8)(0xF0 | m), 0, 0, (uint8)(0xB0 | m), 0x3D, (uint8)(0x98 + n - 8)};
            it.TargetAt = 3;
            it.Ljmp = true;
            CacheTouched = LjmpTouched = true;
            break;
        }
        case 2:   // IWT R15, target
            b = {0xFF, 0, 0};
            it.TargetAt = 1;
            break;
        default:   // IWT Rn, target; MOVE R15, Rn
            b = {(uint8)(0xF0 | n), 0, 0, (uint8)(0x20 | n), 0x1F};
            it.TargetAt = 1;
            break;
        }
        return it;
    }

    Item Any()
    {
        const uint32 kind = Below(14);
        if (kind == 0) {
            Item it;
            it.Kind = 1;
            it.Bytes = {(uint8)(0x05 + Below(11))};
            it.Delay = {SIMPLE[Below(sizeof SIMPLE)]};
            it.Skip = Below(4);
            return it;
        }
        if (kind == 1) {
            Item it;
            it.Kind = 2;
            it.Count = (uint8)(1 + Below(4));
            const uint32 body = 1 + Below(3);
            for (uint32 i = 0; i < body; i++)
                it.Body.push_back({SIMPLE[Below(sizeof SIMPLE)]});
            it.Delay = {SIMPLE[Below(sizeof SIMPLE)]};
            return it;
        }
        if (kind == 2)
            return Jump();
        return Plain();
    }
};

uint32 ItemLength(const Item &it)
{
    if (it.Kind == 1) return 3;
    if (it.Kind == 2) return 2 + 3 + (uint32)it.Body.size() + 2;
    if (it.Kind == 3) return (uint32)it.Bytes.size() + 1;
    return (uint32)it.Bytes.size();
}

// The program from CODE_START: a NOP, the items, STOP and a NOP. An LJMP
// after CACHE whose target would fall in CACHE's line gets 16 NOPs before it.
std::vector<uint8> Layout(const std::vector<Item> &given)
{
    std::vector<Item> items = given;
    std::vector<uint32> at(items.size() + 1);
    for (bool moved = true; moved;) {
        moved = false;
        uint32 pc = CODE_START + 1;
        for (size_t i = 0; i < items.size(); i++) {
            at[i] = pc;
            pc += ItemLength(items[i]);
        }
        at[items.size()] = pc;
        int32 line = -1;
        for (size_t i = 0; i < items.size() && !moved; i++) {
            Item &it = items[i];
            if (it.Kind == 0 && it.Bytes == std::vector<uint8>{0x02})
                line = (int32)((at[i] + 1) & 0xFFF0);
            const uint32 target = at[std::min(items.size(), i + 1 + it.Skip)];
            if (it.Ljmp && (int32)(target & 0xFFF0) == line) {
                it.Bytes.insert(it.Bytes.begin(), 16, 0x01);
                it.TargetAt += 16;
                moved = true;
            }
        }
    }
    std::vector<uint8> out = {0x01};
    for (size_t i = 0; i < items.size(); i++) {
        const Item &it = items[i];
        const size_t target = std::min(items.size(), i + 1 + it.Skip);
        if (it.Kind == 0) {
            out.insert(out.end(), it.Bytes.begin(), it.Bytes.end());
        } else if (it.Kind == 1) {
            const int32 offset = (int32)at[target] - (int32)(at[i] + 2);
            out.insert(out.end(), {it.Bytes[0], (uint8)offset, it.Delay[0]});
        } else if (it.Kind == 2) {
            const uint32 start = at[i] + 5;
            out.insert(out.end(), {0xAC, it.Count, 0xFD, (uint8)start, (uint8)(start >> 8)});
            for (const auto &b : it.Body)
                out.push_back(b[0]);
            out.insert(out.end(), {0x3C, it.Delay[0]});
        } else {
            std::vector<uint8> bytes = it.Bytes;
            bytes[it.TargetAt] = (uint8)at[target];
            bytes[it.TargetAt + 1] = (uint8)(at[target] >> 8);
            out.insert(out.end(), bytes.begin(), bytes.end());
            out.push_back(it.Delay[0]);
        }
    }
    out.insert(out.end(), {0x00, 0x01});
    return out;
}

struct Outcome {
    uint16 R[16];
    uint16 Flags;   // Z, CY, S, OV and GO as each core's SFR read gives them
    uint8 Pbr, Rombr, Rambr, Colr;
    std::vector<uint8> RamBytes;
    uint8 Pipe;   // not compared: the cores differ here on purpose
    uint16 Cbr;
    uint8 CacheFlag;
    uint8 Por;   // not compared: STOP clears it on the portable core only
    uint8 SecondSfrHighRead;   // 3031 read twice after the job, as a host would
};

std::string Differences(const Outcome &a, const Outcome &b)
{
    std::string out;
    char line[96];
    for (uint32 n = 0; n < 16; n++)
        if (a.R[n] != b.R[n]) {
            std::snprintf(line, sizeof line, " R%u %04X/%04X", n, a.R[n], b.R[n]);
            out += line;
        }
    auto byte = [&](const char *name, uint32 x, uint32 y) {
        if (x != y) {
            std::snprintf(line, sizeof line, " %s %02X/%02X", name, x, y);
            out += line;
        }
    };
    byte("flags", a.Flags, b.Flags);
    byte("PBR", a.Pbr, b.Pbr);
    byte("ROMBR", a.Rombr, b.Rombr);
    byte("RAMBR", a.Rambr, b.Rambr);
    byte("COLR", a.Colr, b.Colr);
    byte("CBR", a.Cbr, b.Cbr);
    byte("cache flag", a.CacheFlag, b.CacheFlag);
    for (size_t i = 0; i < a.RamBytes.size(); i++)
        if (a.RamBytes[i] != b.RamBytes[i]) {
            std::snprintf(line, sizeof line, " RAM[%05zX] %02X/%02X", i, a.RamBytes[i], b.RamBytes[i]);
            out += line;
            break;
        }
    return out;
}

class FastAgainstPortable : public FastFx {
protected:
    // R0 = 0x0077, R1 = 0x0040, R2 = 2, R5 = 0x0100, R7 = 0x8000, R14 =
    // 0x0010, the rest 0; RAM word 0x0100 = 0x1234, word 0xABCD = 0x5566.
    void KnownStart()
    {
        std::fill(std::begin(Start), std::end(Start), 0);
        Start[0] = 0x0077;
        Start[1] = 0x0040;
        Start[2] = 2;
        Start[5] = 0x0100;
        Start[7] = 0x8000;
        Start[14] = 0x0010;
        std::fill(RamStart.begin(), RamStart.end(), 0);
        RamStart[0x100] = 0x34;
        RamStart[0x101] = 0x12;
        RamStart[0xABCD] = 0x66;
        RamStart[0xABCC] = 0x55;
    }

    uint16 Start[15] = {};
    std::vector<uint8> RamStart = std::vector<uint8>(RAM_SIZE);

    void Seed(std::mt19937 &random)
    {
        constexpr uint16 EDGE_VALUES[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF};
        for (uint16 &r : Start)
            r = random() % 2 ? EDGE_VALUES[random() % 5] : (uint16)random();
        Start[12] = Start[13] = 0;
        for (uint8 &b : RamStart)
            b = (uint8)random();
        for (uint32 i = 0; i < 0x10000; i++)
            Rom[ROM_VIEW + i] = (uint8)random();
    }

    // 4 bits per pixel, 128 lines, screen at 0 unless a test chooses other
    // modes; POR at the start.
    static constexpr uint8 SCMR = 0x18 | 0x01;
    uint8 Scmr = SCMR;
    uint8 Scbr = 0;
    uint8 Por = 0;
    // 0: one run to STOP; else the seed of the budgets of many short runs.
    uint32 BudgetSeed = 0;

    Outcome RunFast(const std::vector<uint8> &program)
    {
        SuperFXPowerOn();
        SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
        std::memcpy(Ram.data(), RamStart.data(), RAM_SIZE);
        for (uint32 n = 0; n < 15; n++)
            SuperFXFast.R[n] = Start[n];
        Code(program);
        SuperFXFast.Por = Por;
        SuperFXFast.Scbr = Scbr;
        SuperFXSetScreenBase();
        FastStart(CODE_START, Scmr);
        if (BudgetSeed) {
            std::mt19937 budgets(BudgetSeed);
            for (uint32 runs = 0; runs < 200000 && (SuperFXFast.Sfr & 0x20); runs++)
                SuperFXRunBudget((int32)(budgets() % 60));
        } else {
            SuperFXRunBudget(1000000);
        }
        Outcome o{};
        for (uint32 n = 0; n < 16; n++)
            o.R[n] = (uint16)SuperFXFast.R[n];
        o.Flags = SuperFXComposedSfr() & 0x3E;
        o.Pbr = (uint8)SuperFXFast.Pbr;
        o.Rombr = (uint8)SuperFXFast.Rombr;
        o.Rambr = (uint8)SuperFXFast.Rambr;
        o.Colr = (uint8)SuperFXFast.Colr;
        o.RamBytes = Ram;
        o.Pipe = (uint8)SuperFXFast.PipeByte;
        o.Cbr = (uint16)SuperFXFast.Cbr;
        o.CacheFlag = SuperFXFast.CacheFlag ? 1 : 0;
        o.Por = (uint8)(SuperFXFast.Por & 0x1F);
        SuperFXReadRegister(0x3031);
        o.SecondSfrHighRead = SuperFXReadRegister(0x3031);
        return o;
    }

    Outcome RunPortable(const std::vector<uint8> &program)
    {
        FxInitRecord init{0, PortableRegisters.data(), SUPERFX_RAM_BANKS, PortableRam.data(), FX_MAX_ROM_BANKS,
                          Rom.data()};
        fx_reset(&init);
        std::memcpy(PortableRam.data(), RamStart.data(), RAM_SIZE);
        Code(program);
        for (uint32 n = 0; n < 15; n++)
            WriteLe16(&PortableRegisters[2 * n], Start[n]);
        WriteLe16(&PortableRegisters[30], CODE_START);
        WriteLe16(&PortableRegisters[FX_REG_SFR], FX_SFR_GO);
        PortableRegisters[FX_REG_SCMR] = Scmr;
        PortableRegisters[FX_REG_SCBR] = Scbr;
        Fx.Por = Por;
        if (BudgetSeed) {
            std::mt19937 budgets(BudgetSeed * 7 + 1);
            for (uint32 runs = 0; runs < 2000000 && (ReadLe16(&PortableRegisters[FX_REG_SFR]) & FX_SFR_GO); runs++)
                fx_execute((int32)(1 + budgets() % 8));
        } else {
            fx_execute(1000000);
        }
        Outcome o{};
        for (uint32 n = 0; n < 16; n++)
            o.R[n] = ReadLe16(&PortableRegisters[2 * n]);
        o.Flags = ReadLe16(&PortableRegisters[FX_REG_SFR]) & 0x3E;
        FxVisibleState v{};
        fx_get_visible_state(&v);
        o.Pbr = v.Pbr;
        o.Rombr = v.Rombr;
        o.Rambr = v.Rambr;
        o.Colr = v.Colr;
        o.RamBytes = PortableRam;
        o.Pipe = v.Pipe;
        o.Cbr = v.Cbr;
        o.CacheFlag = v.CacheActive ? 1 : 0;
        o.Por = v.Por;
        // The host's read of 3031 clears the IRQ flag behind it.
        PortableRegisters[FX_REG_SFR + 1] &= 0x7F;
        o.SecondSfrHighRead = PortableRegisters[FX_REG_SFR + 1];
        return o;
    }

    // text after a NOP, then STOP, on the fast core and on the portable one.
    std::pair<Outcome, Outcome> RunBoth(const char *text)
    {
        std::vector<uint8> program = {0x01};
        const std::vector<uint8> body = Hex(text);
        program.insert(program.end(), body.begin(), body.end());
        program.insert(program.end(), {0x00, 0x01});
        const Outcome fast = RunFast(program);
        return {fast, RunPortable(program)};
    }

    std::string Mismatch(const std::vector<Item> &items)
    {
        const std::vector<uint8> program = Layout(items);
        return Differences(RunFast(program), RunPortable(program));
    }

    // The program as the portable disassembler reads it, one line each.
    static std::string Listing(const std::vector<uint8> &program)
    {
        std::string out;
        uint32 page = 0;
        bool b = false;
        for (size_t i = 0; i < program.size();) {
            FxInstructionView view{};
            view.Address = CODE_START + (uint32)i;
            view.OperandAddress = view.Address + 1;
            view.Page = page;
            view.Opcode = program[i];
            view.E = i + 1 < program.size() ? program[i + 1] : 0;
            view.F = i + 2 < program.size() ? program[i + 2] : 0;
            view.B = b;
            char text[FX_DISASSEMBLY_SIZE];
            fx_disassemble_view(view, text);
            out += std::string("  ") + text + "\n";
            const uint8 op = view.Opcode;
            const bool prefix = (op >= 0x10 && op <= 0x2F) || (op >= 0x3D && op <= 0x3F) || (op >= 0xB0 && op <= 0xBF && !b);
            b = (op & 0xF0) == 0x20 ? true : (prefix && !(op >= 0x3D && op <= 0x3F) ? b : false);
            page = op >= 0x3D && op <= 0x3F ? op - 0x3C : (prefix ? page : 0);
            const uint32 length = op >= 0xF0 ? 3 : ((op >= 0x05 && op <= 0x0F) || (op >= 0xA0 && op <= 0xAF)) ? 2 : 1;
            i += length;
        }
        return out;
    }
};

// Every depth but mode 2 and every height, plot options both cores read
// alike, and every other program split into runs of a few instructions on
// both cores.
TEST_F(FastAgainstPortable, RandomProgramsEndInTheSameState)
{
    constexpr uint32 PROGRAMS = 1000;
    uint32 failures = 0;
    for (uint32 seed = 1; seed <= PROGRAMS && failures < 3; seed++) {
        std::mt19937 random(seed * 2654435761u);
        Seed(random);
        Generator gen(seed);
        Scmr = (uint8)(0x18 | DEPTHS[gen.Below(sizeof DEPTHS)] | HEIGHTS[gen.Below(sizeof HEIGHTS)]);
        gen.Scmr = Scmr;
        Por = gen.PlotOption();
        BudgetSeed = seed % 2 ? seed : 0;
        std::vector<Item> items;
        const uint32 count = 10 + gen.Below(40);
        for (uint32 i = 0; i < count; i++)
            items.push_back(gen.Any());
        std::string why = Mismatch(items);
        if (why.empty())
            continue;
        failures++;
        // Shrink: drop every item the mismatch does not need.
        for (bool shrunk = true; shrunk;) {
            shrunk = false;
            for (size_t i = 0; i < items.size(); i++) {
                std::vector<Item> fewer = items;
                fewer.erase(fewer.begin() + (long)i);
                const std::string still = Mismatch(fewer);
                if (!still.empty()) {
                    items = fewer;
                    why = still;
                    shrunk = true;
                    break;
                }
            }
        }
        char modes[80];
        std::snprintf(modes, sizeof modes, " (SCMR %02X, POR %02X, %s)", Scmr, Por,
                      BudgetSeed ? "short runs" : "one run");
        ADD_FAILURE() << "seed " << seed << modes << ": fast/portable" << why << "\n" << Listing(Layout(items));
    }
}

// Where the cores differ on purpose: one program each, and what each core
// leaves (R3, unless the case names another value).
TEST_F(FastAgainstPortable, EachCoreKeepsItsOwnFormWhereTheyDiffer)
{
    enum Value { R3, PIPE, COLR, CBR, RAM_20040, FLAGS, R1, R4, SFR_HIGH };
    struct Case {
        const char *Name;
        const char *Program;
        Value Seen;
        uint32 Fast, Portable;
    };
    // R0 = 0x0077, R1 = 0x0040, R2 = 2, R5 = 0x0100, R7 = 0x8000, R8 = 0,
    // R14 = 0x0010; RAM word 0x0100 = 0x1234, word 0xABCD = 0x5566.
    constexpr Case CASES[] = {
        {"ALT3 F3: IWT, portable LM", "3f f3 cd ab", R3, 0xABCD, 0x5566},
        {"ALT3 A3: IBT, portable LMS", "3f a3 80", R3, 0xFF80, 0x1234},
        {"ALT3 4E: COLOR, portable CMODE", "3f 4e", COLR, 0x77, 0x00},
        {"ALT3 45: LDW, portable LDB", "13 3f 45", R3, 0x1234, 0x0034},
        {"STOP: the next byte waits, portable a NOP", "00 d3", PIPE, 0xD3, 0x01},
        {"SBK after RAMB: the latched bank, portable the current one", "31 b2 3e df 90", RAM_20040, 0x00, 0x77},
        {"MERGE: S from bit 19 read as set", "70", FLAGS, 0x1E, 0x1E},
        {"MERGE: BLT sees S clear, portable S set", "70 07 02 01 a3 01", R3, 0x0000, 0x0001},
        {"CACHE twice: the first base stays, portable follows", "02 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 02",
         CBR, 0x8000, 0x8010},
        {"RPIX below the screen: FF, portable leaves Dreg", "a2 90 13 3d 4c", R3, 0x00FF, 0x0000},
        {"ROM bank past the image: the buffer, portable wraps", "a0 60 3f df ae 10 13 ef", R3, 0x22, 0x11},
        {"LMULT into R4: the high half on both", "f6 00 02 14 3d 9f", R4, 0x0000, 0x0000},
        {"LMULT into R4: CY from R4's high half on both", "f6 00 02 14 3d 9f", FLAGS, 0x02, 0x02},
        {"ALT3 4C: PLOT moves R1, portable RPIX", "3f 4c", R1, 0x41, 0x40},
        {"STOP: the second read of 3031 still shows IRQ, portable acknowledged", "01", SFR_HIGH, 0x80, 0x00},
        {"FROM R15, ALT2, TO R3: the word ALT2 stored, portable the address after", "bf 3e 13 50", R3, 0x8004,
         0x8005},
    };
    Rom[0x10] = 0x11;
    Rom[ROM_VIEW + 0x10] = 0x22;
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        KnownStart();
        const auto [fast, portable] = RunBoth(c.Program);
        auto seen = [&](const Outcome &o) -> uint32 {
            switch (c.Seen) {
            case R3: return o.R[3];
            case PIPE: return o.Pipe;
            case COLR: return o.Colr;
            case CBR: return o.Cbr;
            case RAM_20040: return o.RamBytes[0x20040];
            case R1: return o.R[1];
            case R4: return o.R[4];
            case SFR_HIGH: return o.SecondSfrHighRead;
            default: return o.Flags & 0x1E;
            }
        };
        EXPECT_EQ(seen(fast), c.Fast) << "fast";
        EXPECT_EQ(seen(portable), c.Portable) << "portable";
    }
}

// R15 read through Sreg after FROM R15 and WITH R15, with every prefix
// between (none, ALT1, ALT2, ALT3, TO, a branch) and the WITH forms: the
// fast core reads the R15 word as its prefixes last stored it, and after
// ALT2 or ALT3 the prefixes that follow store it no more; the portable core
// reads the address after the instruction. R15 named in the opcode (ADD,
// LINK, MULT) is the address after the opcode on both, whatever prefix came
// first. R15 written through the prefixes is a jump behind one delay slot,
// and a store of R15 through FROM R15 stores what a read would give. The
// body starts at A = 0x8001; 50 is ADD R0, ADC R0, ADD #0 or ADC #0 by page
// (R0 = 0x77, CY clear); 57 is ADD R7 or ADC R7 (R7 = 0x8000) on pages 0 and
// 1, ADD #7 or ADC #7 on pages 2 and 3.
TEST_F(FastAgainstPortable, R15AfterEveryPrefix)
{
    // JUMP reads 0xDS_RRRR: D counts the delay slot (its INC R3), S what a
    // jump skips (INC R6), RRRR is R15 at the STOP the job reached, two past
    // it (every byte around the body is a STOP). STORED is the RAM word at R1
    // = 0x0040, 0 before the job.
    constexpr uint32 JUMP = 16, STORED = 17;
    struct Case {
        const char *Name;
        const char *Program;
        uint32 Reg, Fast, Portable;
    };
    constexpr Case CASES[] = {
        {"TO R3, FROM R15, ADD R0", "13 bf 50", 3, 0x807B, 0x807B},
        {"TO R3, FROM R15, ALT1, ADC R0", "13 bf 3d 50", 3, 0x807C, 0x807C},
        {"TO R3, FROM R15, ALT2, ADD #0", "13 bf 3e 50", 3, 0x8005, 0x8005},
        {"TO R3, FROM R15, ALT3, ADC #0", "13 bf 3f 50", 3, 0x8005, 0x8005},
        {"FROM R15, TO R3, ADD R0", "bf 13 50", 3, 0x807B, 0x807B},
        {"FROM R15, ALT1, TO R3, ADC R0", "bf 3d 13 50", 3, 0x807C, 0x807C},
        {"FROM R15, ALT2, TO R3, ADD #0: the word ALT2 stored", "bf 3e 13 50", 3, 0x8004, 0x8005},
        {"FROM R15, ALT3, TO R3, ADC #0: the word ALT3 stored", "bf 3f 13 50", 3, 0x8004, 0x8005},
        {"FROM R15, ALT2, FROM R15, ADD #0: FROM R15 stores again", "bf 3e bf 50", 0, 0x8005, 0x8005},
        {"FROM R15, FROM R15, ADD R0", "bf bf 50", 0, 0x807B, 0x807B},
        {"TO R3, FROM R15, BRA +0, ADD R0 in the slot: the word before the branch", "13 bf 05 00 50", 3, 0x807B,
         0x807C},
        {"WITH R15, TO R3: MOVE R3, R15", "2f 13 50", 3, 0x8003, 0x8003},
        {"WITH R15, ALT1, TO R3, ADC R0", "2f 3d 13 50", 3, 0x807C, 0x807C},
        {"WITH R15, ALT2, TO R3, ADD #0: the word ALT2 stored", "2f 3e 13 50", 3, 0x8004, 0x8005},
        {"WITH R15, ALT3, TO R3, ADC #0: the word ALT3 stored", "2f 3f 13 50", 3, 0x8004, 0x8005},
        {"WITH R2, FROM R15: MOVES R2, R15", "22 bf", 2, 0x8003, 0x8003},
        {"ADD R15", "5f", 0, 0x8079, 0x8079},
        {"ALT1, ADC R15", "3d 5f", 0, 0x807A, 0x807A},
        {"TO R3, ADD R15", "13 5f", 3, 0x807A, 0x807A},
        {"WITH R3, ADD R15", "23 5f", 3, 0x8003, 0x8003},
        {"LINK #4: R11 = A+5", "94", 11, 0x8006, 0x8006},
        {"ALT1, LINK #4", "3d 94", 11, 0x8007, 0x8007},
        {"ALT2, LINK #4", "3e 94", 11, 0x8007, 0x8007},
        {"ALT3, LINK #4", "3f 94", 11, 0x8007, 0x8007},
        {"TO R3, LINK #4: still R11", "13 94", 11, 0x8007, 0x8007},
        {"WITH R3, LINK #4", "23 94", 11, 0x8007, 0x8007},
        {"FROM R15, LINK #4", "bf 94", 11, 0x8007, 0x8007},
        {"MULT R15: by the low byte of A+1", "8f", 0, 0x00EE, 0x00EE},
        {"ALT1, UMULT R15", "3d 8f", 0, 0x0165, 0x0165},
        {"TO R3, MULT R15", "13 8f", 3, 0x0165, 0x0165},
        {"FROM R15, MULT R15", "bf 8f", 0, 0x0009, 0x0009},
        // WITH R15, FROM R4 (R4 = 0): MOVES R15, R4 jumps to 0; after ALT1,
        // ALT2 or ALT3 B is clear, so the FROM is a plain one and INC R3
        // writes no R15. Before a branch the FROM in its slot is the MOVES,
        // whose own delay slot is the FROM again, now plain, at the target.
        {"WITH R15, FROM R4: a jump to R4 behind the delay slot", "2f b4 d3 d6", JUMP, 0x100002, 0x100002},
        {"WITH R15, ALT1, FROM R4: no jump", "2f 3d b4 d3 d6", JUMP, 0x118008, 0x118008},
        {"WITH R15, ALT2, FROM R4: no jump", "2f 3e b4 d3 d6", JUMP, 0x118008, 0x118008},
        {"WITH R15, ALT3, FROM R4: no jump", "2f 3f b4 d3 d6", JUMP, 0x118008, 0x118008},
        {"WITH R15, BRA +0, FROM R4 in the slot: a jump to R4", "2f 05 00 b4 d3 d6", JUMP, 0x000002, 0x000002},
        // WITH R15, TO R15: MOVE R15, R15 runs the byte at A+2 twice.
        {"WITH R15, TO R15: the byte at A+2 runs twice", "2f 1f d3 d6", JUMP, 0x218007, 0x218007},
        {"WITH R15, ALT1, TO R15: no jump", "2f 3d 1f d3 d6", JUMP, 0x118008, 0x118008},
        {"WITH R15, ALT2, TO R15: no jump", "2f 3e 1f d3 d6", JUMP, 0x118008, 0x118008},
        {"WITH R15, ALT3, TO R15: no jump", "2f 3f 1f d3 d6", JUMP, 0x118008, 0x118008},
        // FROM R15, TO R15, ADD at F: the byte at F+3, then F+3 plus the
        // operand, with R15 read as the read cases above read it.
        {"FROM R15, TO R15, ADD R7: to F+3 + R7", "bf 1f 57 d3 d6", JUMP, 0x100006, 0x100006},
        {"FROM R15, ALT1, TO R15, ADC R7", "bf 3d 1f 57 d3 d6", JUMP, 0x100007, 0x100007},
        {"FROM R15, ALT2, TO R15, ADD #7: the word ALT2 stored", "bf 3e 1f 57 d3 d6", JUMP, 0x10800D, 0x10800E},
        {"FROM R15, ALT3, TO R15, ADC #7: the word ALT3 stored", "bf 3f 1f 57 d3 d6", JUMP, 0x10800D, 0x10800E},
        {"TO R15, FROM R15, ADD R7", "1f bf 57 d3 d6", JUMP, 0x100006, 0x100006},
        {"TO R15, FROM R15, ALT1, ADC R7", "1f bf 3d 57 d3 d6", JUMP, 0x100007, 0x100007},
        {"TO R15, FROM R15, ALT2, ADD #7", "1f bf 3e 57 d3 d6", JUMP, 0x10800E, 0x10800E},
        {"TO R15, FROM R15, ALT3, ADC #7", "1f bf 3f 57 d3 d6", JUMP, 0x10800E, 0x10800E},
        // FROM R15 then a store through R1.
        {"FROM R15, STW (R1): the word A+2", "bf 31", STORED, 0x8003, 0x8003},
        {"FROM R15, ALT1, STB (R1): the low byte", "bf 3d 31", STORED, 0x0004, 0x0004},
        {"FROM R15, ALT2, STW (R1)", "bf 3e 31", STORED, 0x8004, 0x8004},
        {"FROM R15, ALT3, STW (R1), portable STB", "bf 3f 31", STORED, 0x8004, 0x0004},
        {"FROM R15, TO R3, STW (R1)", "bf 13 31", STORED, 0x8004, 0x8004},
        {"FROM R15, ALT2, TO R3, STW (R1): the word ALT2 stored", "bf 3e 13 31", STORED, 0x8004, 0x8005},
        {"FROM R15, BRA +1, STW (R1) in the slot: the word before the branch, portable the target", "bf 05 01 31",
         STORED, 0x8003, 0x8005},
    };
    auto seen = [&](const Outcome &o, uint32 reg) -> uint32 {
        if (reg == JUMP)
            return (uint32)o.R[3] << 20 | (uint32)o.R[6] << 16 | o.R[15];
        if (reg == STORED)
            return o.RamBytes[0x40] | (uint32)o.RamBytes[0x41] << 8;
        return o.R[reg];
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        KnownStart();
        std::fill(Rom.begin() + ROM_VIEW, Rom.begin() + ROM_VIEW + 0x10000, 0x00);
        const auto [fast, portable] = RunBoth(c.Program);
        EXPECT_EQ(seen(fast, c.Reg), c.Fast) << "fast";
        EXPECT_EQ(seen(portable, c.Reg), c.Portable) << "portable";
    }
}

// More places where the cores differ on purpose, each
// with the modes it needs: what the lockstep over real programs passes by
// name. Cases without their own modes take 4 bits, 128 lines, screen at 0.
TEST_F(FastAgainstPortable, EachCoreKeepsItsOwnFormInItsModes)
{
    enum Value { POR_AFTER_STOP, CACHE_FLAG, FLAGS, RAM_BYTE };
    struct Case {
        const char *Name;
        const char *Program;
        uint8 Scmr, Scbr;
        Value Seen;
        uint32 Address;   // RAM_BYTE: which byte, with 0xFF there at the start
        uint32 Fast, Portable;
    };
    // R1 = 8, R2 = 0; a STOP waits at 0x0008 for the LJMP.
    constexpr Case CASES[] = {
        {"STOP: POR kept, portable cleared", "a0 05 3d 4e", 0x19, 0, POR_AFTER_STOP, 0, 0x05, 0x00},
        {"LJMP into the line CBR holds: the flag stays clear, portable sets it", "a8 00 f0 08 00 b0 3d 98 01", 0x19, 0,
         CACHE_FLAG, 0, 0, 1},
        {"RPIX at 8 bits: flags kept, portable sets Z", "13 3d 4c", 0x1B, 0, FLAGS, 0, 0x00, 0x02},
        {"PLOT at 2 bits, colour 4: transparent, portable plots colour 0", "a0 04 4e 4c", 0x18, 0, RAM_BYTE, 0x100,
         0xFF, 0x7F},
        {"colour mode 2: tiles 32 bytes apart, portable 64", "a0 01 4e 4c", 0x1A, 0, RAM_BYTE, 0x201, 0x7F, 0xFF},
        {"screen base past the RAM's end: kept, portable moved down", "a0 01 4e 4c", 0x19, 0xFF, RAM_BYTE, 0x3FE01,
         0x7F, 0xFF},
    };
    Code(Hex("00 01"), 0x0008);
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        std::fill(std::begin(Start), std::end(Start), 0);
        Start[1] = 8;
        std::fill(RamStart.begin(), RamStart.end(), 0);
        if (c.Seen == RAM_BYTE)
            RamStart[c.Address] = 0xFF;
        Scmr = c.Scmr;
        Scbr = c.Scbr;
        const auto [fast, portable] = RunBoth(c.Program);
        auto seen = [&](const Outcome &o) -> uint32 {
            switch (c.Seen) {
            case POR_AFTER_STOP: return o.Por;
            case CACHE_FLAG: return o.CacheFlag;
            case FLAGS: return o.Flags & 0x1E;
            default: return o.RamBytes[c.Address];
            }
        };
        EXPECT_EQ(seen(fast), c.Fast) << "fast";
        EXPECT_EQ(seen(portable), c.Portable) << "portable";
    }
    Scmr = SCMR;
    Scbr = 0;
}

// ---------------------------------------------------------------------------
// Twins: the threaded handler and its step twin from the same state

TEST_F(FastFx, EveryThreadedHandlerDoesWhatItsStepTwinDoes)
{
    std::mt19937 random(12345);
    std::vector<uint8> ram(RAM_SIZE);
    for (uint32 round = 0; round < 4; round++) {
        for (uint32 i = 0; i < 0x10000; i++)
            Rom[ROM_VIEW + i] = (uint8)random();
        for (uint8 &b : ram)
            b = (uint8)random();
        SuperFXFastState start = SuperFXFast;
        for (uint32 &r : start.R)
            r = random() & 0xFFFF;
        start.Carry = random() & 1;
        start.Result = random() & 0xFFFF;
        start.Overflow = random() & 1;
        start.Colr = random() & 0xFF;
        start.Scmr = 0x18 | (random() & 0x27);
        start.Por = random() & 0x1F;
        start.Scbr = random() & 0x3F;
        for (uint32 index = 0; index < 1024; index++) {
            const uint32 page = index >> 8, op = index & 0xFF;
            if (op == 0x00)
                continue;   // STOP: the step twin hands 00 back on purpose
            SuperFXFastState states[2];
            SuperFXLiveValues lives[2];
            std::vector<uint8> rams[2];
            for (int twin = 0; twin < 2; twin++) {
                SuperFXFast = start;
                std::memcpy(Ram.data(), ram.data(), RAM_SIZE);
                SuperFXRefreshModes();
                SuperFXLiveValues &l = SuperFXLive;
                l.FetchPointer = 0x8001 + op;
                l.PipeByte = op;
                l.AltMode = page;
                l.SourceReg = l.DestReg = 0;
                l.RunBudget = 1000;
                l.ProgramBankBase = l.BankTable[0];
                l.RamBankBase = l.Ram;
                if (twin == 0)
                    SuperFXRunThreadedHandler(page, op);
                else
                    SuperFXRunStepHandler(page, op);
                l.RunBudget = 0;
                states[twin] = SuperFXFast;
                lives[twin] = SuperFXLive;
                rams[twin] = Ram;
            }
            const SuperFXLiveValues &a = lives[0], &b = lives[1];
            SCOPED_TRACE(testing::Message() << "page " << page << " opcode " << std::hex << op);
            ASSERT_EQ(std::memcmp(&states[0], &states[1], sizeof states[0]), 0);
            ASSERT_EQ(a.FetchPointer, b.FetchPointer);
            ASSERT_EQ(a.PipeByte, b.PipeByte);
            ASSERT_EQ(a.AltMode, b.AltMode);
            ASSERT_EQ(a.SourceReg, b.SourceReg);
            ASSERT_EQ(a.DestReg, b.DestReg);
            ASSERT_EQ(a.ProgramBankBase, b.ProgramBankBase);
            ASSERT_EQ(a.RamBankBase, b.RamBankBase);
            ASSERT_EQ(a.RomBufferBank, b.RomBufferBank);
            ASSERT_EQ(a.RamAddressBank, b.RamAddressBank);
            ASSERT_EQ(std::memcmp(a.PlaneMask, b.PlaneMask, sizeof a.PlaneMask), 0);
            ASSERT_EQ(a.TileTable, b.TileTable);
            ASSERT_TRUE(rams[0] == rams[1]);
        }
    }
}

// ---------------------------------------------------------------------------
// Resumption

TEST_F(FastFx, AJobEndsAlikeInOneBudgetInManyAndAcrossSnapshots)
{
    Generator gen(77);
    std::vector<Item> items;
    for (uint32 i = 0; i < 300; i++)
        items.push_back(gen.Any());
    // A long chain of prefixes too: it pays for itself and can end a run.
    Item chain;
    for (uint32 i = 0; i < 40; i++)
        chain.Bytes.push_back(0x3D);
    chain.Bytes.push_back(0x51);
    items.push_back(chain);
    const std::vector<uint8> program = Layout(items);
    std::mt19937 random(5);
    std::vector<uint8> ram(RAM_SIZE);
    for (uint8 &b : ram)
        b = (uint8)random();
    uint16 regs[15];
    for (uint16 &r : regs)
        r = (uint16)random();
    regs[12] = regs[13] = 0;

    struct Result {
        SuperFXFastState State;
        std::vector<uint8> RamBytes;
        uint32 Runs;
    };
    auto run = [&](int32 budget, bool snapshots) {
        SuperFXPowerOn();
        SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
        std::memcpy(Ram.data(), ram.data(), RAM_SIZE);
        for (uint32 n = 0; n < 15; n++)
            SuperFXFast.R[n] = regs[n];
        Code(program);
        FastStart(CODE_START, 0x19);
        uint32 runs = 0;
        while ((SuperFXFast.Sfr & 0x20) && runs < 1000000) {
            SuperFXRunBudget(budget);
            runs++;
            if (snapshots) {
                SuperFXSaveState();
                std::memset(&SuperFXFast, 0xA5, sizeof SuperFXFast);
                SuperFXLoadState();
            }
        }
        return Result{SuperFXFast, Ram, runs};
    };
    const Result one = run(10000000, false);
    EXPECT_EQ(one.Runs, 1u);
    for (const int32 budget : {0, 5, 9, 17, 100}) {
        for (const bool snapshots : {false, true}) {
            SCOPED_TRACE(testing::Message() << "budget " << budget << (snapshots ? " with snapshots" : ""));
            const Result many = run(budget, snapshots);
            EXPECT_GT(many.Runs, 10u);
            EXPECT_EQ(std::memcmp(&many.State, &one.State, sizeof one.State), 0);
            EXPECT_TRUE(many.RamBytes == one.RamBytes);
        }
    }
}

// ---------------------------------------------------------------------------
// Where the fast core differs on purpose, and its own rules

TEST_F(FastFx, MergeSignsInBit19AndPageThreeRunsThePageZeroForms)
{
    // MERGE of 0x8000 and 0: Z (r AND F0F0 non-zero), CY and OV set, S in
    // bit 19, which the SFR read and BMI see.
    SuperFXFast.R[7] = 0x8000;
    SuperFXFast.R[8] = 0x0000;
    FastRun("70 0b 02 01 a3 01");
    EXPECT_EQ(FastFlags(), 0x02 | 0x04 | 0x08 | 0x10);
    EXPECT_EQ(SuperFXFast.R[3], 0u) << "BMI taken past IBT R3";

    // ALT3 F3 is IWT R3 (the portable core: LM); ALT3 A4 is IBT R4; ALT3 4E
    // is COLOR; ALT3 40 is LDW.
    SuperFXFast.R[0] = 0x0077;
    SuperFXFast.R[5] = 0x0100;
    Ram[0x100] = 0x34;
    Ram[0x101] = 0x12;
    FastRun("3f f3 cd ab 3f a4 80 3f 4e 15 3f 45");
    EXPECT_EQ(SuperFXFast.R[3], 0xABCDu);
    EXPECT_EQ(SuperFXFast.R[4], 0xFF80u);
    EXPECT_EQ(SuperFXFast.Colr, 0x77u);
    EXPECT_EQ(SuperFXFast.R[5], 0x1234u);
}

// R15 as an operand and as a destination through the prefixes: every
// prefix stores R15 after taking the next opcode, and a write of R15 is a
// jump behind the byte already fetched. The jumps after WITH R15 and FROM
// R15 are cases of FastAgainstPortable.R15AfterEveryPrefix, on both cores.
TEST_F(FastFx, PrefixesReadAndWriteR15)
{
    struct Case {
        const char *Name;
        const char *Program;
        uint32 Reg, Value;
    };
    // R0 = 0x8010, R1 = 5, R7 = 0x1234; INC R3 marks the delay slot, INC R6
    // what a jump skips.
    constexpr Case CASES[] = {
        {"WITH R15, TO R3: R3 = A+2", "2f 13", 3, 0x8002},
        {"TO R15, ADD R1: a jump to R0 + R1 (a STOP) behind the next byte", "1f 51 d3 d6 00 01", 15, 0},
        {"FROM R15, FROM R15, ADD R1: R0 = A+3 + R1", "bf bf 51", 0, 0x8008},
        {"WITH R2, FROM R15: R2 = A+2", "22 bf", 2, 0x8002},
        {"WITH R1, ALT1, TO R2: still a MOVE", "21 3d 12", 2, 5},
        {"WITH R7, BRA, TO R2 in the slot: MOVE R2, R7", "27 05 01 12 d6 00 01", 2, 0x1234},
        {"WITH R15, ALT2, TO R3, ADD #0: no write of R15, no jump back", "2f 3e 13 50 d6", 6, 1},
        {"WITH R15, IWT R3: no write of R15, its operand bytes stay operands", "2f f3 d6 d6 d6", 6, 1},
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        SuperFXPowerOn();
        SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
        std::fill(Rom.begin() + ROM_VIEW + 0x8000, Rom.begin() + ROM_VIEW + 0x8020, 0x00);
        SuperFXFast.R[0] = 0x8010;
        SuperFXFast.R[1] = 5;
        SuperFXFast.R[7] = 0x1234;
        std::vector<uint8> program = Hex(c.Program);
        program.insert(program.end(), {0x00, 0x01});
        Code(program, 0x8000);
        FastStart(0x8000);
        SuperFXRunBudget(1000);
        EXPECT_FALSE(SuperFXFast.Sfr & 0x20);
        if (c.Reg != 15) {
            EXPECT_EQ(SuperFXFast.R[c.Reg], c.Value);
        } else {
            EXPECT_EQ(SuperFXFast.R[3], 1u) << "the delay slot ran";
            EXPECT_EQ(SuperFXFast.R[6], 0u) << "the jump skipped the rest";
        }
    }
}

TEST_F(FastFx, StopKeepsTheNextByteAndSbkUsesTheLatchedBank)
{
    // STW latches bank 0; RAMB selects bank 2; SBK still writes bank 0.
    SuperFXFast.R[1] = 0x0040;
    SuperFXFast.R[0] = 0xBEEF;
    SuperFXFast.R[2] = 2;
    FastRun("31 b2 3e df 90");
    EXPECT_EQ(Ram[0x40], 0xEF);
    EXPECT_EQ(Ram[0x41], 0xBE);
    EXPECT_EQ(Ram[0x20040], 0x00);
    EXPECT_EQ(SuperFXFast.Rambr, 2u);
    // ROMB, then TO R14 with a NOP: R14 stays, the ROM buffer moves to the
    // same offset in the new bank; GETB alone kept reading the old one.
    SuperFXFast.R[14] = 0x0020;
    SuperFXFast.R[4] = 0x41;
    Rom[ROM_VIEW + 0x20] = 0x12;
    Rom[0x10020] = 0x34;
    FastRun("ae 20 b4 3f df 15 ef 1e 01 16 ef");
    EXPECT_EQ(SuperFXFast.R[5], 0x12u);
    EXPECT_EQ(SuperFXFast.R[6], 0x34u);
    EXPECT_EQ(SuperFXFast.R[14], 0x20u);
    // The byte after STOP waits in the pipe (the portable core leaves a NOP).
    EXPECT_EQ(SuperFXFast.PipeByte, 0x01u);
    EXPECT_FALSE(SuperFXFast.Sfr & 0x20);
    EXPECT_TRUE(SuperFXFast.Sfr & 0x8000);
    // With CFGR bit 7, STOP leaves IRQ clear.
    SuperFXFast.Sfr = 0;
    SuperFXFast.Cfgr = 0x80;
    FastRun("01");
    EXPECT_FALSE(SuperFXFast.Sfr & 0x8000);
}

TEST_F(FastFx, CacheLoadsItsBaseOnceUntilAnLjmp)
{
    Code(Hex("02 01 01 01"), 0x1230);
    Code(Hex("02 00 01"), 0x2340);
    Code(Hex("ff 40 23 01"), 0x1234);
    FastStart(0x1230);
    SuperFXRunBudget(1000);
    EXPECT_EQ(SuperFXFast.Cbr, 0x1230u);
    EXPECT_EQ(SuperFXFast.CacheFlag, 1u);

    // LJMP R8 to 0x2340 in bank 0: the flag is cleared and CBR moves.
    SuperFXFast.R[8] = 0;
    SuperFXFast.R[0] = 0x2340;
    SuperFXFast.CacheFlag = 1;
    Code(Hex("3d 98 01"), 0x1300);
    FastStart(0x1300);
    SuperFXRunBudget(1000);
    EXPECT_EQ(SuperFXFast.Cbr, 0x2340u);
}

TEST_F(FastFx, BudgetsChargeNinePerInstructionAndTheCapBoundsEveryCall)
{
    struct Case {
        const char *Name;
        int32 Budget;
        uint32 Instructions;
    };
    // NOPs from 0x1000 on; instructions run = R15 moved.
    constexpr Case CASES[] = {
        {"class 0", 1575, 176},
        {"class 1", 3150, 351},
        {"class 3", 2700, 301},
        {"class 4", 2000, 223},
        {"zero", 0, 1},
    };
    std::vector<uint8> nops(0x4000, 0x01);
    Code(nops, 0x1000);
    for (const Case &c : CASES) {
        FastStart(0x1000);
        SuperFXRunBudget(c.Budget);
        EXPECT_EQ(SuperFXFast.R[15] - 0x1000, c.Instructions) << c.Name;
    }
    // A class-2 job that never stops (BRA to itself, a NOP in the slot)
    // returns within the cap, GO still set.
    Code(Hex("05 fe 01"), 0x3000);
    SuperFXLive.ClassBudget = 0x0FFFFFFF;
    FastStart(0x3000);
    SuperFXLive.CappedCalls = 0;
    SuperFXRun();
    EXPECT_TRUE(SuperFXFast.Sfr & 0x20);
    EXPECT_EQ(SuperFXLive.CappedCalls, 1u) << "the cap ended the call";
    // One that stops within the call is not counted, nor is a call of a
    // class whose budget lies under the cap.
    Code(Hex("01 00 01"), 0x3100);
    FastStart(0x3100);
    SuperFXRun();
    EXPECT_EQ(SuperFXLive.CappedCalls, 1u);
    SuperFXLive.ClassBudget = 1575;
    FastStart(0x3000);
    SuperFXRun();
    EXPECT_EQ(SuperFXLive.CappedCalls, 1u);
    // A page of ALT1 prefixes wraps the bank without growing the stack.
    std::vector<uint8> alts(0x10000, 0x3D);
    Code(alts, 0);
    FastStart(0x0000);
    SuperFXRunBudget(10000);
    EXPECT_TRUE(SuperFXFast.Sfr & 0x20);
    SuperFXRunBudget(10000);
    EXPECT_TRUE(SuperFXFast.Sfr & 0x20);
}

TEST_F(FastFx, TheStopCounterDecidesWhenIrqIsAcknowledged)
{
    // Class 2: a STOP lowers the counter by the budget used plus 1, so a short
    // job is acknowledged at the first read.
    SuperFXLive.ClassBudget = 0x0FFFFFFF;
    Code(Hex("00 01"), 0x1000);
    FastStart(0x1000);
    SuperFXRun();
    EXPECT_EQ((int32)SuperFXLive.StopCounter, -(9 + 1));
    EXPECT_EQ(SuperFXReadRegister(0x3031) & 0x80, 0);

    // Class 0: the counter falls about 2^28; four reads climb back.
    SuperFXLive.StopCounter = 0;
    SuperFXLive.ClassBudget = 1575;
    FastStart(0x1000);
    SuperFXRun();
    const int32 expected[] = {-336000, -252000, -168000, -84000};
    for (const int32 e : expected) {
        EXPECT_EQ(SuperFXReadRegister(0x3031) & 0x80, 0x80);
        EXPECT_EQ((int32)SuperFXLive.StopCounter, e);
    }
    EXPECT_EQ(SuperFXReadRegister(0x3031) & 0x80, 0);
}

TEST_F(FastFx, TheHeaderGivesTheCartridgeClassAndItsBudget)
{
    struct Case {
        const char *Name;
        uint8 Type;
        uint32 TagAt;   // where "DKSZ", "X FX" or "RACE" is written (0: none)
        const char *Tag;
        int32 Budget;
    };
    constexpr Case CASES[] = {
        {"13 with DKSZ at CD", 0x13, 0xCD, "DKSZ", 2000},
        {"13 with DKSZ at D2", 0x13, 0xD2, "DKSZ", 2000},
        {"13 with X FX in the title", 0x13, 0x7FC8, "X FX", 1575},
        {"14 with RACE", 0x14, 0x7FC5, "RACE", 2700},
        {"15 with RACE", 0x15, 0x7FC5, "RACE", 3150},
        {"1A", 0x1A, 0, "", 3150},
        {"X FX", 0x00, 0x7FC8, "X FX", 0x0FFFFFFF},
        {"14", 0x14, 0, "", 3150},
        {"other", 0x20, 0, "", 1575},
    };
    for (const Case &c : CASES) {
        std::fill(Rom.begin(), Rom.begin() + 0x8000, 0);
        Rom[0x7FD6] = c.Type;
        if (c.TagAt)
            std::memcpy(&Rom[c.TagAt], c.Tag, 4);
        SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
        EXPECT_EQ(SuperFXLive.ClassBudget, c.Budget) << c.Name;
        EXPECT_FALSE(SuperFXLive.QuickAcknowledge) << c.Name;
    }
    const uint8 tag[4] = {0x6C, 0xAB, 0x6C, 0xAB};
    std::memcpy(&Rom[0x2B80], tag, 4);
    SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
    EXPECT_TRUE(SuperFXLive.QuickAcknowledge);
    // Init keeps R0 and R3-R15, PBR, COLR and POR; R1, R2, SFR, SCMR, CLSR go.
    SuperFXFast.R[0] = 0x1111;
    SuperFXFast.R[1] = 0x2222;
    SuperFXFast.Pbr = 0x01;
    SuperFXFast.Colr = 0x33;
    SuperFXFast.Scmr = 0x18;
    SuperFXFast.Sfr = 0x8020;
    SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
    EXPECT_EQ(SuperFXFast.R[0], 0x1111u);
    EXPECT_EQ(SuperFXFast.R[1], 0u);
    EXPECT_EQ(SuperFXFast.Pbr, 0x01u);
    EXPECT_EQ(SuperFXFast.Colr, 0x33u);
    EXPECT_EQ(SuperFXFast.Scmr, 0u);
    EXPECT_EQ(SuperFXComposedSfr(), 0u);
}

TEST_F(FastFx, RegisterWindowReadsAndWrites)
{
    struct Case {
        uint16 Address;
        uint8 Written, Read;
    };
    constexpr Case CASES[] = {
        {0x3033, 0xFF, 0xFE}, {0x303C, 0x07, 0x03}, {0x303B, 0x42, 0x20}, {0x3032, 0x55, 0x00},
        {0x3035, 0x55, 0x00}, {0x303D, 0x55, 0x00}, {0x3037, 0x81, 0x81}, {0x303E, 0x34, 0x34},
    };
    for (const Case &c : CASES) {
        SuperFXWriteRegister(c.Written, c.Address);
        EXPECT_EQ(SuperFXReadRegister(c.Address), c.Read) << std::hex << c.Address;
    }
    // 301E/301F prepare a job at 01:8000 with the byte there in the pipe.
    SuperFXWriteRegister(0x01, 0x3034);
    Rom[ROM_VIEW + 0x18000] = 0xD3;
    SuperFXWriteRegister(0x00, 0x301E);
    SuperFXWriteRegister(0x80, 0x301F);
    EXPECT_EQ(SuperFXFast.PipeByte, 0xD3u);
    EXPECT_EQ(SuperFXFast.R[15], 0x8001u);
    EXPECT_TRUE(SuperFXReadRegister(0x3030) & 0x20);
    EXPECT_EQ(SuperFXReadRegister(0x301E), 0x01);
    EXPECT_EQ(SuperFXReadRegister(0x301F), 0x80);
    // A write of R14 leaves the ROM buffer where it was.
    SuperFXFast.RomBufferPosition = 0x1111;
    SuperFXWriteRegister(0x22, 0x301C);
    EXPECT_EQ(SuperFXFast.RomBufferPosition, 0x1111u);
}

// The main CPU's SFR write gives the lazy carry, result and overflow the
// flags it writes, as the portable core's next start takes them; the public
// BIC program's picture depends on it. Z and S written together read back
// together, and the job's first branch sees both.
TEST_F(FastFx, TheMainCpusSfrWriteSetsTheLazyFlags)
{
    struct Case {
        uint8 Written, Read;
    };
    constexpr Case CASES[] = {{0x00, 0x00}, {0x02, 0x02}, {0x04, 0x04}, {0x08, 0x08},
                              {0x10, 0x10}, {0x0A, 0x0A}, {0x1E, 0x1E}};
    for (const Case &c : CASES) {
        SuperFXFast.Carry = 1 - ((c.Written >> 2) & 1);
        SuperFXFast.Result = (c.Written & 0x02) ? 0x8000 : 0;
        SuperFXFast.Overflow = 1 - ((c.Written >> 4) & 1);
        SuperFXWriteRegister(c.Written, 0x3030);
        EXPECT_EQ(SuperFXReadRegister(0x3030), c.Read) << std::hex << (int)c.Written;
    }

    struct Branch {
        const char *Name;
        uint8 Written, Opcode;
        bool Taken;
    };
    // Z and S written, OV clear: S differs from OV, so BLT is taken.
    constexpr Branch BRANCHES[] = {
        {"Z and S: BEQ", 0x0A, 0x09, true}, {"Z and S: BNE", 0x0A, 0x08, false},
        {"Z and S: BMI", 0x0A, 0x0B, true}, {"Z and S: BPL", 0x0A, 0x0A, false},
        {"Z and S: BLT", 0x0A, 0x07, true}, {"Z and S: BGE", 0x0A, 0x06, false},
        {"S alone: BLT", 0x08, 0x07, true}, {"Z alone: BLT", 0x02, 0x07, false},
    };
    for (const Branch &b : BRANCHES) {
        SCOPED_TRACE(b.Name);
        // The branch skips IBT R3,#1 when taken.
        const uint8 program[] = {b.Opcode, 0x02, 0x01, 0xA3, 0x01, 0x00, 0x01};
        Code(std::vector<uint8>(std::begin(program), std::end(program)));
        SuperFXFast.R[3] = 0;
        SuperFXWriteRegister(b.Written, 0x3030);
        FastStart(CODE_START);
        SuperFXRunBudget(1000);
        EXPECT_EQ(SuperFXFast.R[3], b.Taken ? 0u : 1u);
    }
}

// An ALT mode the main CPU wrote into SFR applies to the first instruction
// of the job only; the second runs on page 0.
TEST_F(FastFx, APendingAltModeAppliesToTheFirstInstructionOnly)
{
    struct Case {
        const char *Name;
        const char *Program;
        uint8 Alt;
        uint32 R0;
    };
    // R0 = 0x77, R1 = 0x40: C1 is OR R1 on page 0, XOR R1 on page 1.
    constexpr Case CASES[] = {
        {"ALT1 pending: the first C1 is XOR", "c1", 0x01, 0x37},
        {"ALT1 pending: a NOP takes it, then OR", "01 c1", 0x01, 0x77},
        {"ALT1 pending: XOR, then OR twice", "c1 c1 c1", 0x01, 0x77},
        {"none pending: OR", "c1", 0x00, 0x77},
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        SuperFXFast.R[0] = 0x77;
        SuperFXFast.R[1] = 0x40;
        std::vector<uint8> bytes = Hex(c.Program);
        bytes.insert(bytes.end(), {0x00, 0x01});
        Code(bytes);
        FastStart(CODE_START);
        // The job starts with the byte at CODE_START in the pipe.
        SuperFXFast.PipeByte = bytes[0];
        SuperFXFast.R[15] = CODE_START + 1;
        SuperFXWriteRegister(c.Alt, 0x3031);
        SuperFXRunBudget(1000);
        EXPECT_EQ(SuperFXFast.R[0], c.R0);
        EXPECT_EQ(SuperFXFast.Sfr & 0x300, 0u) << "the exit stores page 0";
    }
}

// PLOT after ALT2 or ALT3 is the plot routine the mode selects: 8 bits here,
// where a fixed 4-bit routine would leave planes 4-7 alone. A dither bit
// with 8 bits plots the plain colour.
TEST_F(FastFx, PlotAfterAlt2OrAlt3IsTheSelectedRoutine)
{
    struct Case {
        const char *Name;
        const char *Program;
        uint8 Por;
    };
    // IBT R0,#F5 and COLOR first: COLR = F5.
    constexpr Case CASES[] = {
        {"PLOT", "a0 f5 4e 4c", 0x00},
        {"ALT2, PLOT", "a0 f5 4e 3e 4c", 0x00},
        {"ALT3, PLOT", "a0 f5 4e 3f 4c", 0x00},
        {"ALT2, PLOT with the dither bit", "a0 f5 4e 3e 4c", 0x02},
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        std::fill(Ram.begin(), Ram.end(), 0);
        SuperFXFast.R[1] = 1;   // x = 1, y = 0: dither would take the high nibble
        SuperFXFast.R[2] = 0;
        SuperFXFast.Por = c.Por;
        FastRun(c.Program, 0x18 | 0x03);
        // Column 1 is bit 0x40; COLR F5 sets planes 0, 2 and 4-7.
        const uint32 offsets[8] = {0, 1, 16, 17, 32, 33, 48, 49};
        for (uint32 k = 0; k < 8; k++)
            EXPECT_EQ(Ram[offsets[k]], (0xF5 >> k) & 1 ? 0x40 : 0x00) << "plane " << k;
        EXPECT_EQ(SuperFXFast.R[1], 2u);
    }
}

// Code the main CPU writes into the cache RAM runs from there once the
// line's last byte is written; a line without it runs from the program bank.
TEST_F(FastFx, ACacheLineRunsFromTheCacheOnceItsLastByteIsWritten)
{
    struct Case {
        const char *Name;
        uint32 Written;   // bytes 3100 onwards written by the main CPU
        uint32 R3;
    };
    constexpr Case CASES[] = {
        {"fifteen bytes: the bank (a STOP)", 15, 0},
        {"the whole line: the cache (INC R3)", 16, 1},
    };
    const std::vector<uint8> line = Hex("d3 00 01 01 01 01 01 01 01 01 01 01 01 01 01 01");
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        SuperFXPowerOn();
        SuperFXInitWith(Rom.data(), Ram.data(), Mirror.data());
        for (uint32 i = 0; i < c.Written; i++) {
            Mirror[0x3100 + i] = line[i];
            SuperFXWriteRegister(line[i], (uint16)(0x3100 + i));
        }
        FastStart(0x0000);
        SuperFXRunBudget(1000);
        EXPECT_FALSE(SuperFXFast.Sfr & 0x20);
        EXPECT_EQ(SuperFXFast.R[3], c.R3);
    }
}

TEST_F(FastFx, PlotsLandWhereTheModesSay)
{
    // 4 bits, 128 lines, COLR 5, transparency off: (9, 3) is tile 16.
    SuperFXFast.R[1] = 9;
    SuperFXFast.R[2] = 3;
    SuperFXFast.R[0] = 0x05;
    SuperFXFast.Scmr = 0x18 | 0x01;
    SuperFXFast.R[3] = 0x01;
    Code(Hex("b3 3d 4e 4e 4c 00 01"));
    FastStart(CODE_START, 0x19);
    SuperFXRunBudget(1000);
    EXPECT_EQ(Ram[518], 0x40);
    EXPECT_EQ(Ram[519], 0x00);
    EXPECT_EQ(Ram[534], 0x40);
    EXPECT_EQ(Ram[535], 0x00);
    EXPECT_EQ(SuperFXFast.R[1], 10u);

    // 192 lines: y = 200 plots nothing and still moves R1; RPIX there is FF.
    std::vector<uint8> before = Ram;
    SuperFXFast.R[1] = 0;
    SuperFXFast.R[2] = 200;
    Code(Hex("4c 3d 4c 00 01"));
    FastStart(CODE_START, 0x18 | 0x20 | 0x01);
    SuperFXRunBudget(1000);
    EXPECT_TRUE(Ram == before);
    EXPECT_EQ(SuperFXFast.R[1], 1u);
    EXPECT_EQ(SuperFXFast.R[0], 0xFFu);
}

} // namespace
