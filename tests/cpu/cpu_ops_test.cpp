// Instruction semantics, widths, addressing and costs of the main processor.
#include <cstring>
#include <string>

#include "cpu_test_bus.h"
#include "cpuinfo.h"

namespace {

// Checks the main processor one instruction at a time: each test sets registers, widths and live
// flags, places code on the simulated bus, calls Run() and compares registers, memory, open bus or
// cycles. N, V, Z and C live in Interp while code runs and reach Registers.P only when packed, so
// tests set and read them there. The handler table must match the width bits in P, which is
// checked across the opcode grid. Table-driven cases reset the state on each pass so that one case
// cannot feed the next. The last tests cover snapshots, random programs and the block map used for
// fetching.
class CpuOps : public CpuTestBus {};

// The width table the flags in p call for (emulation mode: M8X8).
const CpuOpTable *TableFor(uint16 p)
{
    if (p & CPU_FLAG_EMULATION)
        return &CpuOpTableM8X8;
    static const CpuOpTable *const byWidth[2][2] = {  // [M set][X set]
        {&CpuOpTableM16X16, &CpuOpTableM16X8},
        {&CpuOpTableM8X16, &CpuOpTableM8X8},
    };
    // Comparing with zero turns each flag mask into an index of 0 or 1; the masks themselves would
    // index past the 2 by 2 table.
    return byWidth[(p & CPU_FLAG_MEMORY) != 0][(p & CPU_FLAG_INDEX) != 0];
}

TEST_F(CpuOps, SelectOpTablePicksTheTableOfEachFlagState)
{
    constexpr uint16 E = CPU_FLAG_EMULATION, M = CPU_FLAG_MEMORY, X = CPU_FLAG_INDEX;
    struct Case { uint16 p; const CpuOpTable *table; const char *name; };
    const Case cases[] = {
        {0, &CpuOpTableM16X16, "native M16 X16"}, {X, &CpuOpTableM16X8, "native M16 X8"},
        {M, &CpuOpTableM8X16, "native M8 X16"},   {M | X, &CpuOpTableM8X8, "native M8 X8"},
        {E, &CpuOpTableM8X8, "emulation"},        {E | X, &CpuOpTableM8X8, "emulation, X"},
        {E | M, &CpuOpTableM8X8, "emulation, M"}, {E | M | X, &CpuOpTableM8X8, "emulation, M X"},
    };
    for (const Case &c : cases) {
        // The carry bit is added to show that bits other than E, M and X do not affect the choice.
        Registers.P = (uint16)(c.p | CPU_FLAG_CARRY);
        // A null table first means that a SelectOpTable() call that did nothing could not pass on
        // a pointer left by the previous case.
        Interp.OpTable = nullptr;
        SelectOpTable();
        EXPECT_EQ(Interp.OpTable, c.table) << c.name;
        EXPECT_EQ(TableFor(Registers.P), c.table) << c.name;  // the loop below relies on TableFor
    }
}

// Every opcode that does not transfer control moves the fetch pointer by the
// length the shared info table gives, in all four width tables and in
// emulation mode: the dispatch grid and the info grid agree.
TEST_F(CpuOps, EveryStraightLineOpcodeHasItsTableLength)
{
    struct Widths { bool e, m8, x8; const char *name; };
    constexpr Widths widths[] = {
        {false, true, true, "M8X8"}, {false, true, false, "M8X16"},
        {false, false, false, "M16X16"}, {false, false, true, "M16X8"}, {true, true, true, "emulation"},
    };
    for (const Widths &w : widths) {
        for (int op = 0; op < 256; op++) {
            // The expected length depends on the widths: LDA immediate ($A9) takes two bytes with
            // an 8-bit accumulator and three with a 16-bit one.
            const CpuOpInfo &info = CpuOpInfoTable[op];
            const char *m = info.Mnemonic;
            static const char *const controlFlow[] = {"BRK", "COP", "JSR", "JSL", "JMP", "JML", "RTS",
                                                      "RTL", "RTI", "BRA", "BRL", "WAI", "STP"};
            // Branches are found by their addressing mode, the other jumps, calls, returns and
            // halts by mnemonic. Their final address does not show their length, so they are left
            // out here.
            bool skip = info.Mode == CPU_MODE_RELATIVE;
            for (const char *c : controlFlow) skip = skip || std::strcmp(c, m) == 0;
            if (skip) continue;
            ResetCpuState();
            SetWidths(w.e, w.m8, w.x8);
            Registers.A = 0;  // block moves then finish in one pass
            const uint32 start = 0x008000;
            // The same three operand bytes follow every opcode. For REP and SEP the operand $10
            // touches the X width, which exercises the table check below.
            Code(start, {(uint8)op, 0x10, 0x20, 0x30});
            Run();
            // REP/SEP/PLP/XCE may change the widths, but not the length just run.
            EXPECT_EQ(Pc24() - start, CpuOpLength((uint8)op, w.m8, w.x8))
                << w.name << " opcode " << std::hex << op << " " << m;
            // Handlers leave the table of the widths they leave (REP, SEP, PLP, XCE).
            EXPECT_EQ(Interp.OpTable, TableFor(Registers.P))
                << w.name << " opcode " << std::hex << op << " " << m << " leaves P " << Registers.P;
        }
    }
}

// These opcodes do not depend on either width, so all four tables must point to the same handler.
// LDA immediate must differ only with the accumulator width, and LDX immediate only with the index
// width.
TEST_F(CpuOps, TablesShareWidthIndependentHandlers)
{
    const CpuOpTable *tables[] = {&CpuOpTableM8X8, &CpuOpTableM8X16, &CpuOpTableM16X16, &CpuOpTableM16X8};
    for (uint8 op : {0x00, 0x4C, 0x80, 0xD0, 0xCB, 0xEA, 0x18}) {
        for (const CpuOpTable *t : tables) EXPECT_EQ(t->Op[op], CpuOpTableM8X8.Op[op]) << std::hex << (int)op;
    }
    // Accumulator-width handlers are shared by the two tables of that width.
    EXPECT_EQ(CpuOpTableM8X8.Op[0xA9], CpuOpTableM8X16.Op[0xA9]);
    EXPECT_NE(CpuOpTableM8X8.Op[0xA9], CpuOpTableM16X16.Op[0xA9]);
    EXPECT_EQ(CpuOpTableM8X16.Op[0xA2], CpuOpTableM16X16.Op[0xA2]);
    EXPECT_NE(CpuOpTableM8X8.Op[0xA2], CpuOpTableM16X16.Op[0xA2]);
}

// In native mode the address is $0100 + $F0 + $20 = $0210. In emulation mode the read comes from
// $0010, and the two places hold different bytes to tell them apart.
TEST_F(CpuOps, DirectIndexedWrapsToPageZeroInEmulationMode)
{
    for (bool emulation : {true, false}) {
        SetUp();
        SetWidths(emulation, true, true);
        Registers.D = 0x0100;
        Registers.X = 0x20;
        Poke(0x000010, {0x11});
        Poke(0x000210, {0x22});
        Code(0x008000, {0xB5, 0xF0});  // LDA $F0,X
        Run();
        EXPECT_EQ(Registers.A & 0xFF, emulation ? 0x11 : 0x22) << (emulation ? "emulation" : "native");
    }
}

// The byte is stored at $0100 and S then becomes $00FF, although the processor is in emulation
// mode. The cost is the opcode fetch, one internal step of 6 and the byte write.
TEST_F(CpuOps, PushAtPageOneBottomMovesStackOutOfThePage)
{
    SetWidths(true, true, true);
    Registers.S = 0x0100;
    Registers.A = 0x5A;
    Code(0x008000, {0x48});  // PHA
    EXPECT_EQ(Run(), 8 + 6 + 8);
    EXPECT_EQ(Peek(0x000100), 0x5A);
    EXPECT_EQ(Registers.S, 0x00FF);
}

// The word's low byte is at $7E0FFF and its high byte at $7E1000, in two different 4 KB blocks, so
// it cannot be read through one block's pointer. $00FF + 1 carries into the second block and gives
// $0100.
TEST_F(CpuOps, SixteenBitIncrementAcrossBlockBoundary)
{
    SetWidths(false, false, true);
    CpuSetDataBank(0x7E);
    Poke(0x7E0FFF, {0xFF, 0x00});
    Code(0x008000, {0xEE, 0xFF, 0x0F});  // INC $0FFF
    // opcode 8, operand 16, word read 16, modify 6, two byte writes 16
    EXPECT_EQ(Run(), 8 + 16 + 16 + 6 + 16);
    EXPECT_EQ(Peek16(0x7E0FFF), 0x0100);
    EXPECT_FALSE(FlagZ());
    EXPECT_EQ(OpenBus, 0xFF) << "the split word read leaves its low byte on the open bus";
}

struct DecimalCase {
    const char *name;
    bool sbc, m8;
    uint16 a, operand;
    // For SBC a carry of 1 means no borrow. With carry 0, 46 - 12 gives 33 and not 34.
    uint8 carryIn;
    uint16 result;
    uint8 carryOut;
    bool zero;
};

// Operands are packed decimal, one digit per four bits. 58 + 46 + 1 is 105, which leaves $05 and
// sets the carry; 00 - 01 wraps to $99 and clears it.
TEST_F(CpuOps, DecimalArithmetic)
{
    constexpr DecimalCase cases[] = {
        {"adc8 58+46+1", false, true, 0x58, 0x46, 1, 0x05, 1, false},
        {"adc8 09+01", false, true, 0x09, 0x01, 0, 0x10, 0, false},
        {"adc8 99+01", false, true, 0x99, 0x01, 0, 0x00, 1, true},
        {"adc8 12+34+1", false, true, 0x12, 0x34, 1, 0x47, 0, false},
        {"adc16 1234+8765", false, false, 0x1234, 0x8765, 0, 0x9999, 0, false},
        {"adc16 9999+0001", false, false, 0x9999, 0x0001, 0, 0x0000, 1, true},
        {"adc16 0999+0001+1", false, false, 0x0999, 0x0001, 1, 0x1001, 0, false},
        {"sbc8 10-01", true, true, 0x10, 0x01, 1, 0x09, 1, false},
        {"sbc8 00-01", true, true, 0x00, 0x01, 1, 0x99, 0, false},
        {"sbc8 46-12-borrow", true, true, 0x46, 0x12, 0, 0x33, 1, false},
        {"sbc8 50-50", true, true, 0x50, 0x50, 1, 0x00, 1, true},
        {"sbc16 1000-0001", true, false, 0x1000, 0x0001, 1, 0x0999, 1, false},
        {"sbc16 0100-0001", true, false, 0x0100, 0x0001, 1, 0x0099, 1, false},
        {"sbc16 0000-0001", true, false, 0x0000, 0x0001, 1, 0x9999, 0, false},
    };
    for (const DecimalCase &c : cases) {
        SetUp();
        SetWidths(false, c.m8, true);
        Registers.P |= CPU_FLAG_DECIMAL;
        // In the 8-bit cases the high half of A is filled with $AB, so a result that spills into
        // it is noticed.
        Registers.A = (uint16)(c.m8 ? (0xAB00 | c.a) : c.a);
        Interp.Carry = c.carryIn;
        const uint8 op = c.sbc ? 0xE9 : 0x69;
        if (c.m8)
            Code(0x008000, {op, (uint8)c.operand});
        else
            Code(0x008000, {op, (uint8)c.operand, (uint8)(c.operand >> 8)});
        Run();
        const uint16 got = c.m8 ? (Registers.A & 0xFF) : Registers.A;
        EXPECT_EQ(got, c.result) << c.name;
        EXPECT_EQ(Interp.Carry, c.carryOut) << c.name;
        EXPECT_EQ(FlagZ(), c.zero) << c.name;
        if (c.m8) {
            EXPECT_EQ(Registers.A >> 8, 0xAB) << c.name << ": B must be kept";
        }
    }
}

// V is taken after the lower digits are corrected but before the top digit is. For $49 + $51 the
// low digit carries and the partial sum is $A0: two positive inputs with a negative sum, so V is
// set. The final correction then turns the result into $00.
TEST_F(CpuOps, DecimalAddOverflowComesFromThePartlyAdjustedSum)
{
    struct Case { bool m8; uint16 a, m; uint16 result; bool v; };
    constexpr Case cases[] = {
        {true, 0x49, 0x51, 0x00, true},
        {true, 0x12, 0x34, 0x46, false},
        {true, 0x79, 0x01, 0x80, true},
        {false, 0x4949, 0x5151, 0x0100, true},
        {false, 0x1234, 0x1111, 0x2345, false},
    };
    for (const Case &c : cases) {
        ResetCpuState();
        SetWidths(false, c.m8, true);
        Registers.P |= CPU_FLAG_DECIMAL;
        Registers.A = c.a;
        Interp.Carry = 0;
        // Three bytes are written for both widths. The 8-bit form uses two, and the third is not
        // reached because Run() executes a single instruction.
        Code(0x008000, {0x69, (uint8)c.m, (uint8)(c.m >> 8)});
        Run();
        EXPECT_EQ(c.m8 ? (Registers.A & 0xFF) : Registers.A, c.result) << std::hex << c.a << "+" << c.m;
        EXPECT_EQ(FlagV(), c.v) << std::hex << c.a << "+" << c.m;
    }
}

struct BinaryCase {
    const char *name;
    uint8 opcode;  // immediate form
    bool m8;
    uint16 a, operand;
    uint8 carryIn;
    uint16 result;
    // The expected flags after the instruction. The v value is not compared for CMP.
    bool c, v, n, z;
};

// The compare cases expect A unchanged and ignore the incoming carry: $40 against $40 with carry 0
// still gives Z and C. SBC does use it, so 5 - 5 with a borrow gives $FFFF with the carry clear.
TEST_F(CpuOps, BinaryArithmeticAndCompareFlags)
{
    constexpr BinaryCase cases[] = {
        {"adc8 7F+01", 0x69, true, 0x7F, 0x01, 0, 0x80, false, true, true, false},
        {"adc8 FF+01", 0x69, true, 0xFF, 0x01, 0, 0x00, true, false, false, true},
        {"adc8 80+80", 0x69, true, 0x80, 0x80, 0, 0x00, true, true, false, true},
        {"adc16 7FFF+1", 0x69, false, 0x7FFF, 0x0001, 0, 0x8000, false, true, true, false},
        {"adc16 FFFF+0+1", 0x69, false, 0xFFFF, 0x0000, 1, 0x0000, true, false, false, true},
        {"sbc8 00-01", 0xE9, true, 0x00, 0x01, 1, 0xFF, false, false, true, false},
        {"sbc8 80-01", 0xE9, true, 0x80, 0x01, 1, 0x7F, true, true, false, false},
        {"sbc16 8000-1", 0xE9, false, 0x8000, 0x0001, 1, 0x7FFF, true, true, false, false},
        {"sbc16 5-5 borrow", 0xE9, false, 0x0005, 0x0005, 0, 0xFFFF, false, false, true, false},
        {"cmp8 equal", 0xC9, true, 0x40, 0x40, 0, 0x40, true, false, false, true},
        {"cmp8 less", 0xC9, true, 0x10, 0x20, 1, 0x10, false, false, true, false},
        {"cmp16 greater", 0xC9, false, 0x9000, 0x1000, 0, 0x9000, true, false, true, false},
        {"cmp16 above", 0xC9, false, 0x2000, 0x1000, 0, 0x2000, true, false, false, false},
    };
    for (const BinaryCase &c : cases) {
        SetUp();
        SetWidths(false, c.m8, true);
        Registers.A = c.a;
        Interp.Carry = c.carryIn;
        if (c.m8)
            Code(0x008000, {c.opcode, (uint8)c.operand});
        else
            Code(0x008000, {c.opcode, (uint8)c.operand, (uint8)(c.operand >> 8)});
        Run();
        EXPECT_EQ(c.m8 ? (Registers.A & 0xFF) : Registers.A, c.result) << c.name;
        EXPECT_EQ(FlagC(), c.c) << c.name;
        // CMP does not affect V, so there is nothing to compare for opcode $C9.
        if (c.opcode != 0xC9) {
            EXPECT_EQ(FlagV(), c.v) << c.name;
        }
        EXPECT_EQ(FlagN(), c.n) << c.name;
        EXPECT_EQ(FlagZ(), c.z) << c.name;
    }
}

// The count in A is one less than the number of bytes, so 2 moves three. Each dispatch moves one
// byte and steps back to the opcode until A passes zero to $FFFF. All 16 bits of A count, even
// with an 8-bit accumulator.
TEST_F(CpuOps, BlockMoveRepeatsUntilAccumulatorWraps)
{
    SetWidths(false, true, false);
    Poke(0x120100, {0xA1, 0xA2, 0xA3});
    Registers.X = 0x0100;
    Registers.Y = 0x0200;
    Registers.A = 2;
    // The destination bank comes first in the code bytes. It also becomes the data bank, while the
    // source bank $12, the last byte fetched, stays on the open bus.
    Code(0x008000, {0x54, 0x34, 0x12});  // MVN $12 -> $34
    EXPECT_EQ(Run(), 8 + 16 + 12 + 8 + 8);
    EXPECT_EQ(Pc24(), 0x008000u) << "re-runs from the opcode";
    Run(2);
    EXPECT_EQ(Pc24(), 0x008003u);
    EXPECT_EQ(Registers.A, 0xFFFF);
    EXPECT_EQ(Peek(0x340200), 0xA1);
    EXPECT_EQ(Peek(0x340202), 0xA3);
    EXPECT_EQ(Registers.X, 0x0103);
    EXPECT_EQ(Registers.Y, 0x0203);
    EXPECT_EQ(Registers.DB, 0x34);
    EXPECT_EQ(OpenBus, 0x12);
}

// MVP counts the index registers down. With 8-bit indexes X goes from $00 to $FF and not to $FFFF.
// A is 0, so a single byte moves and the instruction ends in one dispatch.
TEST_F(CpuOps, BlockMoveBackwardsWithEightBitIndexWraps)
{
    SetWidths(false, false, true);
    Poke(0x010000, {0x77});
    Registers.X = 0x00;
    Registers.Y = 0x05;
    Registers.A = 0;
    Code(0x008000, {0x44, 0x02, 0x01});  // MVP $01 -> $02
    Run();
    EXPECT_EQ(Peek(0x020005), 0x77);
    EXPECT_EQ(Registers.X, 0xFF);
    EXPECT_EQ(Registers.Y, 0x04);
    EXPECT_EQ(Pc24(), 0x008003u);
}

// Emulation mode keeps M and X set, so REP #$30 cannot clear them. In native mode, setting X
// discards the high bytes of X and Y: $1234 becomes $34.
TEST_F(CpuOps, RepSepWidthRules)
{
    SetWidths(true, true, true);
    Code(0x008000, {0xC2, 0x30});  // REP #$30
    Run();
    EXPECT_EQ(Registers.P & 0x30, 0x30);
    EXPECT_EQ(Interp.OpTable, &CpuOpTableM8X8);

    SetUp();
    SetWidths(false, false, false);
    Registers.X = 0x1234;
    Registers.Y = 0xABCD;
    Code(0x008000, {0xE2, 0x10});  // SEP #$10
    Run();
    EXPECT_EQ(Registers.X, 0x34);
    EXPECT_EQ(Registers.Y, 0xCD);
    EXPECT_EQ(Interp.OpTable, &CpuOpTableM16X8);

    Code(0x008000, {0xC2, 0xFF});  // REP #$FF clears every flag
    Interp.Carry = 1;
    // Zero = 0 and Negative = $80 are the stored forms of Z set and N set, so all four live flags
    // are on before REP clears them.
    Interp.Zero = 0;
    Interp.Negative = 0x80;
    Interp.Overflow = 1;
    Run();
    EXPECT_FALSE(FlagC());
    EXPECT_FALSE(FlagZ());
    EXPECT_FALSE(FlagN());
    EXPECT_FALSE(FlagV());
    EXPECT_EQ(Interp.OpTable, &CpuOpTableM16X16);
    // $C3 covers N, V, Z and C, the four flags held outside Registers.P, and leaves both widths
    // alone.
    Code(0x008000, {0xE2, 0xC3});  // SEP #$C3
    Run();
    EXPECT_TRUE(FlagC() && FlagZ() && FlagN() && FlagV());
}

// XCE swaps the carry with the emulation bit. Entering emulation moves S from $1234 to $0134, cuts
// X to 8 bits and sets M and X. Going back to native does not widen anything, so the table stays
// M8X8 until a REP.
TEST_F(CpuOps, XceSwitchesModeAndForcesStackPage)
{
    SetWidths(false, false, false);
    Registers.S = 0x1234;
    Registers.X = 0x5678;
    Interp.Carry = 1;
    Code(0x008000, {0xFB});  // XCE
    Run();
    EXPECT_TRUE(Registers.P & CPU_FLAG_EMULATION);
    EXPECT_EQ(Registers.S, 0x0134);
    EXPECT_EQ(Registers.X, 0x78);
    EXPECT_EQ(Registers.P & 0x30, 0x30);
    EXPECT_FALSE(FlagC());
    Interp.Carry = 0;
    Code(0x008000, {0xFB});
    Run();
    EXPECT_FALSE(Registers.P & CPU_FLAG_EMULATION);
    EXPECT_TRUE(FlagC());
    EXPECT_EQ(Interp.OpTable, &CpuOpTableM8X8);
}

// The byte after WDM is fetched and dropped, not executed. Both bytes cost 8, which gives 16 and
// no internal step.
TEST_F(CpuOps, WdmSkipsItsSignatureByte)
{
    Code(0x008000, {0x42, 0xEA, 0xEA});
    EXPECT_EQ(Run(), 16);  // opcode and signature byte
    EXPECT_EQ(Pc24(), 0x008002u);
    EXPECT_EQ(Run(), 8 + 6);  // the second 0xEA runs as a NOP
    EXPECT_EQ(Pc24(), 0x008003u);
}

struct CostCase {
    const char *name;
    bool m8, x8;
    std::initializer_list<uint8> code;
    int32 cycles;
};

// At 8 cycles per memory access and 6 per internal step, LDA d,X costs two fetches, one internal
// step and one read: 16 + 6 + 8 = 30. A 16-bit accumulator adds 8 for each extra data byte, as in
// LDA d going from 24 to 32.
TEST_F(CpuOps, CycleCosts)
{
    const CostCase cases[] = {
        {"LDA #8", true, true, {0xA9, 0x01}, 16},
        {"LDA #16", false, true, {0xA9, 0x01, 0x02}, 24},
        {"LDA d", true, true, {0xA5, 0x10}, 24},
        {"LDA d 16", false, true, {0xA5, 0x10}, 32},
        {"LDA d,X", true, true, {0xB5, 0x10}, 30},
        {"LDA (d)", true, true, {0xB2, 0x10}, 40},
        {"LDA (d,X)", true, true, {0xA1, 0x10}, 46},
        {"LDA (d),Y", true, true, {0xB1, 0x10}, 40},
        {"LDA [d]", true, true, {0xA7, 0x10}, 48},
        {"LDA a", true, true, {0xAD, 0x00, 0x10}, 32},
        {"LDA a,X", true, true, {0xBD, 0x00, 0x10}, 32},
        {"LDA al", true, true, {0xAF, 0x00, 0x10, 0x7E}, 40},
        {"LDA d,S", true, true, {0xA3, 0x01}, 30},
        {"LDA (d,S),Y", true, true, {0xB3, 0x01}, 52},
        {"STA a 16", false, true, {0x8D, 0x00, 0x10}, 40},
        {"ASL d", true, true, {0x06, 0x10}, 38},
        {"ASL A", true, true, {0x0A}, 14},
        {"INC a 16", false, true, {0xEE, 0x00, 0x10}, 62},
        {"NOP", true, true, {0xEA}, 14},
        {"XBA", true, true, {0xEB}, 20},
        {"PHA", true, true, {0x48}, 22},
        {"PHA 16", false, true, {0x48}, 30},
        {"PLA", true, true, {0x68}, 28},
        {"PLP", true, true, {0x28}, 28},
        {"PEA", true, true, {0xF4, 0x00, 0x10}, 40},
        {"PEI", true, true, {0xD4, 0x10}, 48},
        {"PER", true, true, {0x62, 0x00, 0x10}, 46},
        {"REP", true, true, {0xC2, 0x00}, 22},
        {"JMP a", true, true, {0x4C, 0x00, 0x90}, 24},
        {"JMP (a)", true, true, {0x6C, 0x00, 0x10}, 40},
        {"JMP (a,X)", true, true, {0x7C, 0x00, 0x10}, 46},
        {"JML al", true, true, {0x5C, 0x00, 0x90, 0x00}, 32},
        {"JML [a]", true, true, {0xDC, 0x00, 0x10}, 60},
        {"JSR a", true, true, {0x20, 0x00, 0x90}, 46},
        {"JSL", true, true, {0x22, 0x00, 0x90, 0x00}, 56},
        {"RTS", true, true, {0x60}, 42},
        {"RTL", true, true, {0x6B}, 44},
        {"BRA", true, true, {0x80, 0x10}, 22},
        {"BRL", true, true, {0x82, 0x10, 0x00}, 30},
        {"BNE taken", true, true, {0xD0, 0x10}, 22},
        {"BEQ not taken", true, true, {0xF0, 0x10}, 16},
        {"MVN", true, true, {0x54, 0x00, 0x00}, 52},
        {"STP", true, true, {0xDB}, 8},
        {"TCS", true, true, {0x1B}, 14},
    };
    for (const CostCase &c : cases) {
        SetUp();
        SetWidths(false, c.m8, c.x8);
        Interp.Zero = 1;  // Z clear: BNE taken, BEQ not
        // This leaves room on both sides within page one, as pushes go down from here and pulls
        // read upwards.
        Registers.S = 0x1F0;
        // With A at 0 the MVN case moves its last byte, so its cost is that of one complete pass.
        Registers.A = 0;
        Code(0x008000, c.code);
        EXPECT_EQ(Run(), c.cycles) << c.name;
    }
}

// Blocks $808 to $80F are $80:8000-$80:FFFF. The opcode costs 6 and its two operand bytes 12,
// while the data byte in bank 0 still costs 8. FetchCycles2 holds the cost of two fetched bytes.
TEST_F(CpuOps, CodeBlockCostAppliesToProgramBytes)
{
    for (uint32 block = 0x808; block < 0x810; block++) Memory.BlockCycles[block] = 6;
    Code(0x808000, {0xAD, 0x00, 0x10});  // LDA $1000 (data bank 0 at 8 cycles)
    EXPECT_EQ(Run(), 6 + 12 + 8);
    EXPECT_EQ(CpuState.FetchCycles, 6u);
    EXPECT_EQ(CpuState.FetchCycles2, 12u);
}

// The open bus holds the last address byte used, not the data: the high operand byte for an
// absolute access, the bank byte for a long one, and the last pointer byte for an indirect one.
// Immediate operands and plain absolute stores leave it alone.
TEST_F(CpuOps, OpenBusFollowsTheAddressOperand)
{
    struct Case { const char *name; std::initializer_list<uint8> code; uint8 expect; };
    const Case cases[] = {
        {"LDA a", {0xAD, 0x34, 0x12}, 0x12},
        {"LDA d", {0xA5, 0x56}, 0x56},
        {"LDA al", {0xAF, 0x00, 0x00, 0x7E}, 0x7E},
        {"LDA (d),Y", {0xB1, 0x40}, 0xBE},     // pointer high byte
        {"LDA [d]", {0xA7, 0x40}, 0x7F},       // pointer bank byte
        {"STA a", {0x8D, 0x34, 0x12}, 0xEE},   // plain store leaves it
        {"STA (d),Y", {0x91, 0x40}, 0xBE},     // a pointer store does not
        {"LDA #", {0xA9, 0x99}, 0xEE},
        {"INC a", {0xEE, 0x00, 0x21}, 0x21},
        {"JMP (a)", {0x6C, 0x40, 0x00}, 0x00},
    };
    for (const Case &c : cases) {
        SetUp();
        Poke(0x000040, {0xEF, 0xBE, 0x7F});
        // A marker that cases expecting no change must still find afterwards.
        OpenBus = 0xEE;
        Code(0x008000, c.code);
        Run();
        EXPECT_EQ(OpenBus, c.expect) << c.name;
    }
}

// The stacked address is one short of the next instruction, and the return adds the one: JSR
// stacks $8002 and RTS resumes at $8003. JSL first pushes the bank, then $9003, so RTL goes back
// to $9004 in bank 1.
TEST_F(CpuOps, CallsAndReturns)
{
    Registers.S = 0x1FF;
    Code(0x018000, {0x20, 0x00, 0x90});  // JSR $9000
    Run();
    EXPECT_EQ(Pc24(), 0x019000u);
    EXPECT_EQ(Peek16(0x0001FE), 0x8002) << "pushes the address of the last operand byte";
    Poke(0x019000, {0x22, 0x56, 0x34, 0x12});  // JSL $123456
    Run();
    EXPECT_EQ(Pc24(), 0x123456u);
    EXPECT_EQ(Peek(0x0001FD), 0x01);
    EXPECT_EQ(Peek16(0x0001FB), 0x9003);
    Poke(0x123456, {0x6B});  // RTL
    Run();
    EXPECT_EQ(Pc24(), 0x019004u);
    Poke(0x019004, {0x60});  // RTS
    Run();
    EXPECT_EQ(Pc24(), 0x018003u);
    EXPECT_EQ(Registers.S, 0x1FF);
}

TEST_F(CpuOps, IndirectJumps)
{
    Registers.X = 4;
    // A decoy in bank 0: address $1004 holds $1234 there and $5678 in bank 2. Ending at $025678
    // shows that the pointer was read from the program bank.
    Poke(0x001000, {0x00, 0x00, 0x00, 0x00, 0x34, 0x12});
    Poke(0x021004, {0x78, 0x56});
    Code(0x028000, {0x7C, 0x00, 0x10});  // JMP ($1000,X) reads in the program bank
    Run();
    EXPECT_EQ(Pc24(), 0x025678u);
    Poke(0x002000, {0xCD, 0xAB, 0x05});
    Code(0x028000, {0xDC, 0x00, 0x20});  // JML [$2000]
    Run();
    EXPECT_EQ(Pc24(), 0x05ABCDu);
    EXPECT_EQ(Registers.PB, 0x05);
    // The pointer still has $05 as its third byte, but this form reads two bytes and keeps the
    // program bank, so the jump ends in bank 2.
    Code(0x028000, {0x6C, 0x00, 0x20});  // JMP ($2000) stays in PB
    Run();
    EXPECT_EQ(Pc24(), 0x02ABCDu);
}

// Offsets count from the next instruction: $FFF2 + $7F = $10071, of which 16 bits are kept, giving
// $0071 in bank 3. BRL works likewise: $0013 - 16 = $0003.
TEST_F(CpuOps, RelativeBranchesStayInTheBank)
{
    Code(0x03FFF0, {0x80, 0x7F});  // BRA +127 wraps within bank 3
    Run();
    EXPECT_EQ(Pc24(), 0x030071u);
    Code(0x030010, {0x82, 0xF0, 0xFF});  // BRL -16
    Run();
    EXPECT_EQ(Pc24(), 0x030003u);
}

// The three pushes use different sources: the operand itself, the word at D + $10 = $0050, and the
// address after PER plus its offset, $8008 + $100 = $8108. The pulls come back in reverse order
// and S returns to $01FF.
TEST_F(CpuOps, StackPushesAndPulls)
{
    SetWidths(false, false, false);
    Registers.S = 0x1FF;
    Registers.D = 0x0040;
    Poke(0x000050, {0x22, 0x11});
    Code(0x008000, {0xF4, 0x34, 0x12,   // PEA $1234
                    0xD4, 0x10,         // PEI ($10)
                    0x62, 0x00, 0x01,   // PER +$100
                    0x68, 0x7A, 0xFA}); // PLA, PLY, PLX
    Run(3);
    EXPECT_EQ(Peek16(0x0001FE), 0x1234);
    EXPECT_EQ(Peek16(0x0001FC), 0x1122);
    EXPECT_EQ(Peek16(0x0001FA), 0x8108);
    Run(3);
    EXPECT_EQ(Registers.A, 0x8108);
    EXPECT_EQ(Registers.Y, 0x1122);
    EXPECT_EQ(Registers.X, 0x1234);
    EXPECT_EQ(Registers.S, 0x1FF);
}

// The pulled byte $D3 has X set and M clear, so the index registers become 8-bit, X loses its high
// byte, and the table must change to M16X8. The emulation bit is not in the byte and stays clear.
TEST_F(CpuOps, PlpKeepsEmulationAndClearsIndexHighBytes)
{
    SetWidths(false, false, false);
    Registers.X = 0x1234;
    Registers.S = 0x1FE;
    Poke(0x0001FF, {0xD3});  // N V X Z C
    Code(0x008000, {0x28});
    Run();
    EXPECT_EQ(Registers.P, 0xD3);
    EXPECT_TRUE(FlagN() && FlagV() && FlagZ() && FlagC());
    EXPECT_EQ(Registers.X, 0x34);
    EXPECT_EQ(Interp.OpTable, &CpuOpTableM16X8);
}

// The nine bits cover the eight status flags and the emulation bit, so every combination is tried.
TEST_F(CpuOps, PackAndUnpackFlagsRoundTrip)
{
    for (uint32 p = 0; p < 0x200; p++) {
        Registers.P = (uint16)p;
        UnpackFlags();
        // Flipping these four bits proves that PackFlags() writes each of them, both set and
        // clear. For p = $001, P becomes $0C2 and must be packed back to $001.
        Registers.P = (uint16)(p ^ 0xC3);  // the live P holds stale N V Z C
        PackFlags();
        EXPECT_EQ(Registers.P, p) << std::hex << p;
    }
}

// The destination decides the width: TAX with 8-bit indexes takes only $80 from $1280, and TXA
// with a 16-bit accumulator copies all of $00FF. After XBA turns $8001 into $0180, N reflects the
// low byte $80.
TEST_F(CpuOps, TransfersFollowTheirWidths)
{
    SetWidths(false, false, true);
    Registers.A = 0x1280;
    Code(0x008000, {0xAA});  // TAX, 8-bit index
    Run();
    EXPECT_EQ(Registers.X, 0x80);
    EXPECT_TRUE(FlagN());
    Registers.X = 0x00FF;
    Code(0x008000, {0x8A});  // TXA, 16-bit accumulator takes the whole X
    Run();
    EXPECT_EQ(Registers.A, 0x00FF);
    Code(0x008000, {0x5B});  // TCD
    Run();
    EXPECT_EQ(Registers.D, 0x00FF);
    Registers.A = 0x8001;
    Code(0x008000, {0xEB});  // XBA: flags from the new low byte
    Run();
    EXPECT_EQ(Registers.A, 0x0180);
    EXPECT_TRUE(FlagN());
    SetWidths(true, true, true);
    Registers.X = 0x42;
    Code(0x008000, {0x9A});  // TXS in emulation keeps page 1
    Run();
    EXPECT_EQ(Registers.S, 0x0142);
}

// A AND $C0 is zero, so Z is set, while N and V copy bits 7 and 6 of memory. The immediate form
// sets neither, although $C1 has both bits. TSB and TRB take Z from the old value: $0F AND $CF is
// nonzero, so TRB clears Z.
TEST_F(CpuOps, BitTestAndSetReset)
{
    Registers.A = 0x0F;
    Poke(0x000010, {0xC0});
    Code(0x008000, {0x24, 0x10});  // BIT $10
    Run();
    EXPECT_TRUE(FlagN() && FlagV() && FlagZ());
    Interp.Negative = 0;
    Interp.Overflow = 0;
    Code(0x008000, {0x89, 0xC1});  // BIT #$C1: only Z
    Run();
    EXPECT_FALSE(FlagN() || FlagV() || FlagZ());
    Code(0x008000, {0x04, 0x10});  // TSB $10
    Run();
    EXPECT_EQ(Peek(0x000010), 0xCF);
    EXPECT_TRUE(FlagZ());
    Code(0x008000, {0x14, 0x10});  // TRB $10
    Run();
    EXPECT_EQ(Peek(0x000010), 0xC0);
    EXPECT_FALSE(FlagZ());
}

// The carry takes part as a seventeenth bit. ROL moves the top bit of $8001 into it and leaves
// $0002; the first ROR brings it back as bit 15, and the second moves out bit 0 to leave $4000.
TEST_F(CpuOps, RotatesThroughCarry)
{
    SetWidths(false, false, true);
    Registers.A = 0x8001;
    Interp.Carry = 0;
    Code(0x008000, {0x2A, 0x6A, 0x6A});  // ROL A, ROR A, ROR A
    Run();
    EXPECT_EQ(Registers.A, 0x0002);
    EXPECT_TRUE(FlagC());
    Run();
    EXPECT_EQ(Registers.A, 0x8001);
    EXPECT_FALSE(FlagC());
    Run();
    EXPECT_EQ(Registers.A, 0x4000);
    EXPECT_TRUE(FlagC());
}

// The sum is cut to 24 bits, so $FFFFF8 + $10 reads $000008. An indexed pointer in data bank $FF
// wraps the same way: $FFFFF0 + $20 reads $000010.
TEST_F(CpuOps, LongIndexedAddressesWrapAt24Bits)
{
    Registers.X = 0x10;
    Poke(0x000008, {0x99});
    Code(0x008000, {0xBF, 0xF8, 0xFF, 0xFF});  // LDA $FFFFF8,X
    Run();
    EXPECT_EQ(Registers.A & 0xFF, 0x99);
    CpuSetDataBank(0xFF);
    Registers.Y = 0x20;
    Poke(0x000040, {0xF0, 0xFF});
    Poke(0x000010, {0x5A});
    Code(0x008000, {0xB1, 0x40});  // LDA ($40),Y from $FF:FFF0 + $20
    Run();
    EXPECT_EQ(Registers.A & 0xFF, 0x5A);
}

// The return value is the instruction length. Branch targets are worked out from the given
// address, so offset $FE (-2) at $8000 shows $8000. Block moves print the source bank first, the
// reverse of their byte order.
TEST_F(CpuOps, Disassembler)
{
    struct Case { std::initializer_list<uint8> code; bool m8, x8; const char *text; };
    const Case cases[] = {
        {{0xA9, 0x34, 0x12}, false, true, "LDA #$1234"},
        {{0xA9, 0x34}, true, true, "LDA #$34"},
        {{0xBD, 0x00, 0x20}, true, true, "LDA $2000,X"},
        {{0xD0, 0xFE}, true, true, "BNE $008000"},
        {{0x54, 0x7E, 0x7F}, true, true, "MVN $7F,$7E"},
        {{0xB7, 0x10}, true, true, "LDA [$10],Y"},
        {{0x22, 0x56, 0x34, 0x12}, true, true, "JSL $123456"},
    };
    for (const Case &c : cases) {
        // Four bytes hold the longest instruction, and shorter ones are padded with zeros.
        uint8 bytes[4] = {};
        size_t i = 0;
        for (uint8 b : c.code) bytes[i++] = b;
        char text[32];
        EXPECT_EQ(CpuDisassemble(bytes, 0x008000, c.m8, c.x8, text, sizeof text), c.code.size()) << c.text;
        EXPECT_STREQ(text, c.text);
    }
}

} // namespace

namespace {

// P reads $013 because X ($10) comes from Registers.P while Z ($02) and C ($01) come from Interp.
// The last check requires the formatter to leave Registers.P unpacked, so tracing does not alter
// the state it shows.
TEST_F(CpuOps, TraceLineShowsLiveFlagsWithoutPackingThem)
{
    SetWidths(false, false, true);
    Registers.A = 0x1234;
    Interp.Carry = 1;
    Interp.Zero = 0;
    Code(0x028000, {0x69, 0x01, 0x00});
    char line[128];
    CpuFormatTraceLine(line, sizeof line);
    EXPECT_NE(std::string(line).find("02:8000 ADC #$0001"), std::string::npos) << line;
    EXPECT_NE(std::string(line).find("P:013"), std::string::npos) << line;
    EXPECT_EQ(Registers.P & (CPU_FLAG_CARRY | CPU_FLAG_ZERO), 0);
}

} // namespace

namespace {

TEST_F(CpuOps, SnapshotHooksRoundTripTheRunningState)
{
    SetWidths(false, false, true);
    CpuSetDataBank(0x7E);
    Registers.A = 0x1234;
    Registers.X = 0x0056;
    Interp.Carry = 1;
    Interp.Negative = 0x80;
    Code(0x05A000, {0xEA, 0xEA});
    Run();
    // CpuPreSave() brings the stored registers up to date: PC is derived from the fetch pointer,
    // and the live flags are packed into P. A copy taken without it could hold old values.
    CpuPreSave();
    const CpuRegisters saved = Registers;
    EXPECT_EQ(saved.PC, 0xA001);
    EXPECT_EQ(saved.P & (CPU_FLAG_CARRY | CPU_FLAG_NEGATIVE), CPU_FLAG_CARRY | CPU_FLAG_NEGATIVE);

    // The state is reset and switched to the other mode first, so anything CpuPostLoad() failed to
    // rebuild would differ: fetch pointer, shifted data bank, handler table or live flags. The bus
    // keeps its contents, and the second NOP can run.
    ResetCpuState();
    SetWidths(true, true, true);
    Registers = saved;
    CpuPostLoad();
    EXPECT_EQ(Pc24(), 0x05A001u);
    EXPECT_EQ(Interp.DbShifted, 0x7E0000u);
    EXPECT_EQ(Interp.OpTable, &CpuOpTableM16X8);
    EXPECT_TRUE(FlagC());
    EXPECT_TRUE(FlagN());
    EXPECT_EQ(CpuState.WaitAddress, nullptr);
    EXPECT_EQ(Run(), 8 + 6);
}

} // namespace

namespace {

// Random programs in every bank: whatever runs, every fetch stays inside the
// bank that holds it and the handlers keep their invariants (run under the
// sanitizers this also catches undefined arithmetic).
TEST_F(CpuOps, RandomProgramsKeepTheInvariants)
{
    // A fixed seed gives the same sequence of bytes on each run of the test, so a failure can be
    // repeated. Bits 16 to 23 are used because the low bits of such a generator repeat quickly.
    uint32 seed = 0x1234567u;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (uint8)(seed >> 16);
    };
    for (uint32 i = 0; i < BUS_SIZE; i += 7) Bus[i] = next();
    Settings.IdleLoopSkipEnabled = 1;
    Settings.SoundSkipMethod = 3;
    // The three low bits of run choose emulation, M and X, so each of the eight combinations
    // starts eight programs. The bus is not refilled between runs, and what one program stored is
    // seen by the next.
    for (int run = 0; run < 64; run++) {
        ResetCpuState();
        SetWidths((run & 1) != 0, (run & 2) != 0, (run & 4) != 0);
        Registers.A = (uint16)(next() << 8 | next());
        Registers.D = (uint16)(next() << 8);
        Jump(((uint32)next() << 16) | 0x8000);
        for (int step = 0; step < 4000; step++) {
            // Arming the branch skip on every 97th step brings the sound-port path into the mix.
            CpuState.BranchSkip = step % 97 == 0;
            // Keeping the event 1000 cycles ahead gives WAI and the idle-loop skip a later time to
            // jump to on each step.
            CpuState.NextEvent = CpuState.Cycles + 1000;
            Run();
            ASSERT_GE((uintptr_t)CpuState.PcPtr, (uintptr_t)Bus.data());
            ASSERT_LE((uintptr_t)CpuState.PcPtr, (uintptr_t)Bus.data() + BUS_SIZE);
            // The fetch base, the shifted bank copies and the bank registers must agree after each
            // instruction. A handler that changes one has to change the others.
            ASSERT_EQ(CpuState.PcBase, Bus.data() + Interp.PbShifted) << "run " << run << " step " << step;
            ASSERT_EQ(Interp.PbShifted, (uint32)Registers.PB << 16);
            ASSERT_EQ(Interp.DbShifted, (uint32)Registers.DB << 16);
            // Carry and Overflow are kept as exactly 0 or 1, whereas Negative can hold $80.
            ASSERT_LE(Interp.Carry, 1);
            ASSERT_LE(Interp.Overflow, 1);
            if (Registers.P & CPU_FLAG_EMULATION) {
                ASSERT_EQ(Interp.OpTable, &CpuOpTableM8X8);
            }
            // With 8-bit indexes the high bytes of X and Y must be zero, since indexed addressing
            // adds the whole register.
            if (Registers.P & CPU_FLAG_INDEX) {
                ASSERT_LT(Registers.X, 0x100);
                ASSERT_LT(Registers.Y, 0x100);
            }
        }
    }
}

// A jump inside the block the fetch pointer already maps only moves the
// pointer; a block whose cost or mapping changed since is looked up again,
// so the jump lands where the block map says, at the cost it says.
TEST_F(CpuOps, JumpsFollowTheBlockMapAsItIsNow)
{
    // A map entry is a base addressed by the offset within the bank, so the copy spans a full 64
    // KB even though one block of it is used.
    std::vector<uint8> other(0x10000 + 16, 0);
    other[0x8030] = 0xEA;  // NOP in the remapped copy of $00:8000-$8FFF
    struct Case { const char *name; uint32 target; uint8 cost; bool remap; uint32 cycles; };
    const Case cases[] = {
        {"same block", 0x8010, 8, false, 8 + 16},
        {"same block, cost changed", 0x8020, 6, false, 8 + 16},
        {"same block, remapped", 0x8030, 8, true, 8 + 16},
        {"next block", 0x9000, 8, false, 8 + 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Code(0x008000, {0x4C, (uint8)c.target, (uint8)(c.target >> 8)});  // JMP target
        Poke(c.target, {0xEA});
        // The cost and the map change after Code() has set up the fetch pointer. The JMP itself is
        // still fetched the old way, at 8 + 16 cycles, and its target must use the new values.
        Memory.BlockCycles[0x008] = c.cost;
        if (c.remap)
            Memory.ReadMap[0x008] = other.data();
        EXPECT_EQ(Run(), (int32)c.cycles);  // opcode and operands at the old cost
        EXPECT_EQ(Pc24(), c.target);
        EXPECT_EQ(CpuState.FetchCycles, Memory.BlockCycles[c.target >> 12]);
        EXPECT_EQ(CpuState.FetchCycles2, 2 * CpuState.FetchCycles);
        // The opcode alone cannot show which copy was reached, since both hold $EA at the target.
        // The pointer comparison can.
        EXPECT_EQ(CpuState.PcPtr, MapHostAddress(Memory.ReadMap[c.target >> 12], c.target));
        EXPECT_EQ(*CpuState.PcPtr, 0xEA);
    }
}

} // namespace
