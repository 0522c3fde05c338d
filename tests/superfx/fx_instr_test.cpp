// The GSU instruction set through fx_execute: small programs from a given
// register file, flags and RAM, run to the STOP after them, then the
// registers, the packed flags and the RAM the main CPU would see.
#include "fx_fixture.h"

#include "portable/fxdecode.h"

namespace {

// Short forms of the SFR bits, so that a table row can give its flags as Z | C, in the same
// positions SetSfr writes and Sfr reads.
constexpr uint16 Z = FX_SFR_Z, C = FX_SFR_CY, S = FX_SFR_S, V = FX_SFR_OV;
// The flags a row is judged on. GO, the prefix bits and the rest of SFR stay out of the
// comparison.
constexpr uint16 FLAGS = Z | C | S | V;

// One register of a row. The arrays in InstrCase have a fixed size, so the entries a row leaves
// out take these defaults. The marker lies just past R15 because 0 would name a real register.
struct RegValue {
    uint8 Reg = 16;  // 16: unused
    uint16 Value = 0;
};
// One byte of GSU RAM. The offset runs across both banks, so it needs more than 16 bits: bank 1 at
// 0x0400 is 0x10400.
struct RamValue {
    int32 Address = -1;  // offset into GSU RAM; -1: unused
    uint8 Value = 0;
};

// One program with its state before and after. Only the registers and RAM bytes a row lists are
// checked, so a value that must stay put has to be listed too, as R0 is in "to then from".
struct InstrCase {
    const char *Name;
    // Hex bytes for HexBytes, placed at 0x8000. The STOP is left out because Run appends it.
    const char *Code;
    std::array<RegValue, 4> In;
    uint16 FlagsIn;
    std::array<RegValue, 3> Out;
    // An exact match: a flag missing here must be clear at the end, even when the instruction does
    // not touch it.
    uint16 FlagsOut;  // compared under FLAGS
    // Words are given byte by byte, low byte first: 0x34 at 0x2000 and 0x12 at 0x2001 load as
    // 0x1234.
    std::array<RamValue, 2> RamIn{};
    std::array<RamValue, 2> RamOut{};
};

// Expected values follow from code at 0x8000. LINK #3 is one byte, so R11 = 0x8001 + 3 = 0x8004.
// In the LOOP rows 3c, its delay slot 01 and d5 fill 0x8000 to 0x8002, and R13 = 0x8003 is the
// appended STOP: a jump skips d5 and leaves R5 at 0. LMS doubles its byte, 0x10 giving 0x20. A
// word at an odd address swaps its bytes: 0xABCD at 0x1001 puts CD there and AB at 0x1000.
constexpr InstrCase CASES[] = {
    // Arithmetic and its flags.
    {"add r1 wraps to zero", "51", {{{0, 0xFFFF}, {1, 1}}}, 0, {{{0, 0}}}, Z | C},
    {"add r1 overflows", "51", {{{0, 0x7FFF}, {1, 1}}}, 0, {{{0, 0x8000}}}, S | V},
    {"add #0 clears carry and overflow", "3e 50", {{{0, 5}}}, C | V, {{{0, 5}}}, 0},
    {"adc r1 adds the carry", "3d 51", {{{0, 1}, {1, 2}}}, C, {{{0, 4}}}, 0},
    {"adc #3 adds the carry", "3f 53", {{{0, 0xFFFC}}}, C, {{{0, 0}}}, Z | C},
    {"sub r1 borrows", "61", {{{0, 0}, {1, 1}}}, 0, {{{0, 0xFFFF}}}, S},
    {"sub overflows", "61", {{{0, 0x8000}, {1, 1}}}, 0, {{{0, 0x7FFF}}}, C | V},
    {"sub #0 sets carry", "3e 60", {{{0, 7}}}, V, {{{0, 7}}}, C},
    {"sbc without carry subtracts one more", "3d 61", {{{0, 5}, {1, 2}}}, 0, {{{0, 2}}}, C},
    {"sbc with carry", "3d 61", {{{0, 5}, {1, 2}}}, C, {{{0, 3}}}, C},
    {"cmp leaves the destination", "3f 61", {{{0, 5}, {1, 5}}}, 0, {{{0, 5}}}, Z | C},
    {"cmp of a smaller value", "3f 61", {{{0, 4}, {1, 5}}}, 0, {{{0, 4}}}, S},
    {"merge, Z from a non-zero test", "70", {{{7, 0x1234}, {8, 0x1278}}}, 0, {{{0, 0x1212}}}, Z},
    {"merge with no high bits", "70", {{{7, 0x0F00}, {8, 0x0F00}}}, Z | C | S | V, {{{0, 0x0F0F}}}, 0},
    {"merge of 0x40 bytes", "70", {{{7, 0x4000}, {8, 0x4000}}}, 0, {{{0, 0x4040}}}, Z | C | V},
    {"mult signed bytes", "81", {{{0, 0x12FE}, {1, 0x3403}}}, 0, {{{0, 0xFFFA}}}, S},
    {"umult unsigned bytes", "3d 81", {{{0, 0x00FE}, {1, 0x0003}}}, 0, {{{0, 0x02FA}}}, 0},
    {"mult #15", "3e 8f", {{{0, 0x00FF}}}, 0, {{{0, 0xFFF1}}}, S},
    {"umult #15", "3f 8f", {{{0, 0x0002}}}, 0, {{{0, 0x001E}}}, 0},
    {"fmult high half and carry", "9f", {{{0, 0x8000}, {6, 0x0001}}}, 0, {{{0, 0xFFFF}}}, S | C},
    {"fmult of 0.5 x 0.5", "9f", {{{0, 0x4000}, {6, 0x4000}}}, C, {{{0, 0x1000}}}, 0},
    {"lmult both halves", "3d 9f", {{{0, 0x8000}, {6, 0x0001}}}, 0, {{{0, 0xFFFF}, {4, 0x8000}}}, S | C},
    {"lmult to r4 keeps the high half", "14 3d 9f", {{{0, 0x8000}, {6, 0x0002}}}, 0, {{{4, 0xFFFF}}}, S | C},
    // Shifts and byte operations.
    {"lsr", "03", {{{0, 0x8001}}}, 0, {{{0, 0x4000}}}, C},
    {"rol takes the carry in", "04", {{{0, 0x8000}}}, C, {{{0, 0x0001}}}, C},
    {"ror puts the carry on top", "97", {{{0, 0x0002}}}, C, {{{0, 0x8001}}}, S},
    {"ror to zero", "97", {{{0, 0x0001}}}, 0, {{{0, 0}}}, Z | C},
    {"asr of -1", "96", {{{0, 0xFFFF}}}, 0, {{{0, 0xFFFF}}}, S | C},
    {"div2 of -1 is 0", "3d 96", {{{0, 0xFFFF}}}, 0, {{{0, 0}}}, Z | C},
    {"div2 of -4", "3d 96", {{{0, 0xFFFC}}}, 0, {{{0, 0xFFFE}}}, S},
    {"hib", "c0", {{{0, 0x80FF}}}, 0, {{{0, 0x0080}}}, S},
    {"hib of a zero high byte", "c0", {{{0, 0x00FF}}}, S, {{{0, 0}}}, Z},
    {"lob", "9e", {{{0, 0x1280}}}, 0, {{{0, 0x0080}}}, S},
    {"swap", "4d", {{{0, 0x1234}}}, 0, {{{0, 0x3412}}}, 0},
    {"not", "4f", {{{0, 0x00FF}}}, 0, {{{0, 0xFF00}}}, S},
    {"sex", "95", {{{0, 0x1280}}}, 0, {{{0, 0xFF80}}}, S},
    {"and r2", "72", {{{0, 0xF0F0}, {2, 0x3C3C}}}, 0, {{{0, 0x3030}}}, 0},
    {"and #3", "3e 73", {{{0, 0x00FC}}}, 0, {{{0, 0}}}, Z},
    {"bic r2", "3d 72", {{{0, 0xF0F0}, {2, 0x3C3C}}}, 0, {{{0, 0xC0C0}}}, S},
    {"bic #1", "3f 71", {{{0, 0x0003}}}, 0, {{{0, 0x0002}}}, 0},
    {"or r1", "c1", {{{0, 0x0F00}, {1, 0x00F0}}}, 0, {{{0, 0x0FF0}}}, 0},
    {"xor r1", "3d c1", {{{0, 0x0FF0}, {1, 0x00F0}}}, 0, {{{0, 0x0F00}}}, 0},
    {"or #5", "3e c5", {{{0, 0x8000}}}, 0, {{{0, 0x8005}}}, S},
    {"xor #5", "3f c5", {{{0, 0x0005}}}, 0, {{{0, 0}}}, Z},
    {"inc wraps", "d3", {{{3, 0xFFFF}}}, 0, {{{3, 0}}}, Z},
    {"dec wraps", "e3", {{{3, 0}}}, 0, {{{3, 0xFFFF}}}, S},
    // Prefixes.
    {"to then from", "b1 12 53", {{{1, 10}, {3, 5}}}, 0, {{{2, 15}, {0, 0}}}, 0},
    {"with is source and destination", "23 53", {{{3, 10}}}, 0, {{{3, 20}}}, 0},
    {"move", "21 12", {{{1, 0x1234}}}, 0, {{{2, 0x1234}, {1, 0x1234}}}, 0},
    {"moves sets overflow from bit 7", "22 b1", {{{1, 0x0080}}}, Z, {{{2, 0x0080}}}, V},
    {"moves of a negative value", "22 b1", {{{1, 0x8000}}}, 0, {{{2, 0x8000}}}, S},
    {"alt1 then alt2 is page 3", "3d 3e 61", {{{0, 5}, {1, 5}}}, 0, {{{0, 5}}}, Z | C},
    {"alt2 survives with", "3e 23 53", {{{3, 10}}}, 0, {{{3, 13}}}, 0},
    {"the prefix reset after an instruction", "13 3d 50 51", {{{0, 1}, {1, 2}}}, 0, {{{3, 2}, {0, 3}}}, 0},
    // Immediates and links.
    {"ibt sign-extends", "a3 80", {}, 0, {{{3, 0xFF80}}}, 0},
    {"iwt", "f3 34 12", {}, 0, {{{3, 0x1234}}}, 0},
    {"link #3", "93", {}, 0, {{{11, 0x8004}}}, 0},
    // LOOP: R5 counts the byte after the delay slot, which a jump skips.
    {"loop ends at one", "3c 01 d5", {{{12, 1}, {13, 0x8003}}}, 0, {{{12, 0}, {5, 1}}}, 0},
    {"loop from zero jumps", "3c 01 d5", {{{12, 0}, {13, 0x8003}}}, 0, {{{12, 0xFFFF}, {5, 0}}}, S},
    // RAM.
    {"stw at an odd address", "33", {{{0, 0xABCD}, {3, 0x1001}}}, 0, {}, 0, {},
     {{{0x1001, 0xCD}, {0x1000, 0xAB}}}},
    {"stb", "3d 33", {{{0, 0xABCD}, {3, 0x1000}}}, 0, {}, 0, {}, {{{0x1000, 0xCD}, {0x1001, 0x00}}}},
    {"ldw", "43", {{{3, 0x2000}}}, 0, {{{0, 0x1234}}}, 0, {{{0x2000, 0x34}, {0x2001, 0x12}}}},
    {"ldb", "3d 43", {{{3, 0x2000}}}, 0, {{{0, 0x0034}}}, 0, {{{0x2000, 0x34}, {0x2001, 0x12}}}},
    {"sbk writes back where ldw read", "43 d0 90", {{{3, 0x2000}}}, 0, {{{0, 0x1235}}}, 0,
     {{{0x2000, 0x34}, {0x2001, 0x12}}}, {{{0x2000, 0x35}, {0x2001, 0x12}}}},
    {"lms", "3d a5 10", {}, 0, {{{5, 0x5678}}}, 0, {{{0x20, 0x78}, {0x21, 0x56}}}},
    {"sms", "3e a5 10", {{{5, 0x5678}}}, 0, {}, 0, {}, {{{0x20, 0x78}, {0x21, 0x56}}}},
    {"lm", "3d f5 01 30", {}, 0, {{{5, 0x5678}}}, 0, {{{0x3001, 0x78}, {0x3000, 0x56}}}},
    {"sm", "3e f5 00 30", {{{5, 0x5678}}}, 0, {}, 0, {}, {{{0x3000, 0x78}, {0x3001, 0x56}}}},
    {"ramb selects the second bank", "3e df 33", {{{0, 0x0001}, {3, 0x0400}}}, 0, {}, 0, {},
     {{{0x10400, 0x01}, {0x0400, 0x00}}}},
};

} // namespace

TEST_F(FxTest, EachInstructionGivesItsResultAndFlags)
{
    for (const InstrCase &c : CASES) {
        // The checks below are EXPECTs, so a failing row is named by this trace and the rows after
        // it still run.
        SCOPED_TRACE(c.Name);
        // The core is reset for each row, before the row's registers are written, so that banks
        // and prefixes set by one program do not carry into the next.
        fx_reset(&Init);
        // The STW row leaves 0xCD at 0x1001, where the STB row after it expects 0x00.
        std::fill(Ram.begin(), Ram.end(), 0);
        // Without the test for 16, an unused entry would write past R15 into the register space. A
        // row cannot set R15 here, since Start overwrites it with the code address.
        for (const RegValue &r : c.In)
            if (r.Reg < 16)
                SetReg(r.Reg, r.Value);
        // An unused entry must be skipped, as -1 would index outside the vector.
        for (const RamValue &m : c.RamIn)
            if (m.Address >= 0)
                Ram[m.Address] = m.Value;
        Run(c.Code, c.FlagsIn);
        // GO still set means the budget of 1000 ran out first, and the values compared below are
        // then those of an unfinished program.
        EXPECT_FALSE(Sfr() & FX_SFR_GO) << "did not reach its STOP";
        for (const RegValue &r : c.Out) {
            if (r.Reg < 16) {
                // The cast makes the message print a number, since a uint8 would be streamed as a
                // character.
                EXPECT_EQ(Reg(r.Reg), r.Value) << "R" << (int)r.Reg;
            }
        }
        EXPECT_EQ(Sfr() & FLAGS, c.FlagsOut);
        for (const RamValue &m : c.RamOut) {
            if (m.Address >= 0) {
                EXPECT_EQ(Ram[m.Address], m.Value) << "RAM " << std::hex << m.Address;
            }
        }
    }
}
