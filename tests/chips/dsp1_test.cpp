// DSP-1: the tables against their formulas, the maths primitives against
// real arithmetic, and the command protocol through the chip's own routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "dsp1.h"
#include "dsp_script.h"

namespace {

constexpr DspPort kDsp1 = {DSP1Read, DSP1Write, 0x6000};

class Dsp1 : public ::testing::Test {
  protected:
    // The chip's state is global, so it is reset on both sides of each test. Otherwise a
    // half-collected command or an unread result would carry over into the next one.
    void SetUp() override { DSP1ResetAll(); }
    void TearDown() override { DSP1ResetAll(); }
};

TEST(Dsp1Tables, SineAndStepTablesFollowTheirFormulas)
{
    for (int i = 0; i < 256; i++) {
        // The cast truncates toward zero, as the table does. The two peaks are set apart: +32768
        // doesn't fit an int16, and the negative peak is stored as its mirror, -32767.
        int expected = (int)(32768.0 * std::sin(2.0 * M_PI * i / 256.0));
        if (i == 64)
            expected = 32767;
        if (i == 192)
            expected = -32767;
        EXPECT_EQ(DSP1SinTable[i], expected) << "sine entry " << i;
        // 25736 / 8192 is about pi. A step of i / 65536 of a turn is i * pi in units of 1/32768
        // radian, so entry 1 is 3 and entry 254 is 797.
        EXPECT_EQ(DSP1MulTable[i], (i * 25736) >> 13) << "step entry " << i;
    }
    EXPECT_EQ(DSP1MulTable[1], 3);
    EXPECT_EQ(DSP1MulTable[254], 797);
    EXPECT_EQ(DSP1MulTable[255], 801);
    static constexpr int16 kZenith[16] = {0x38B4, 0x38B7, 0x38BA, 0x38BE, 0x38C0, 0x38C4, 0x38C7, 0x38CA,
                                          0x38CE, 0x38D0, 0x38D4, 0x38D7, 0x38DA, 0x38DD, 0x38E0, 0x38E4};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(DSP1ZenithLimitTable[i], kZenith[i]) << "zenith limit " << i;
}

TEST(Dsp1Tables, DataRomWordsTheMathsReads)
{
    for (int w = 0; w <= 0x21; w++)
        EXPECT_EQ(DSP1DataRom[w], 0) << "word " << w;
    for (int k = 0; k <= 14; k++)
        EXPECT_EQ(DSP1DataRom[0x22 + k], 1u << k) << "power " << k;
    EXPECT_EQ(DSP1DataRom[0x31], 0x7FFF);
    // The words halve from 0x4000 at 0x32 to 0x0020 at 0x3B, but 0x3C holds 1 and the halving
    // resumes with 8. That break is why they are listed instead of computed.
    static constexpr uint16 kFactors[15] = {0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100, 0x0080,
                                            0x0040, 0x0020, 0x0001, 0x0008, 0x0004, 0x0002, 0x0001};
    for (int j = 0; j < 15; j++)
        EXPECT_EQ(DSP1DataRom[0x32 + j], kFactors[j]) << "factor word " << 0x32 + j;
    EXPECT_EQ(DSP1DataRom[0x62], 0x8000);
    EXPECT_EQ(DSP1DataRom[0x63], 0xFFE5);
    EXPECT_EQ(DSP1DataRom[0x64], 0x0100);
    for (int k = 0; k < 128; k++) {
        // Each seed is 2^29 divided by a mantissa from 0x4000 upwards in steps of 128. For k = 0
        // that is 32768, which is capped at 0x7FFF; for k = 1 it is 536870912 / 16512, which
        // rounds to 32514, or 0x7F02.
        const long expected = std::lround(536870912.0 / (16384 + 128 * k));
        EXPECT_EQ(DSP1DataRom[0x65 + k], expected > 0x7FFF ? 0x7FFF : expected) << "seed " << k;
    }
    for (int k = 16; k <= 64; k++) {
        // Roots cover k / 64 from a quarter to one: k = 16 gives 16383.5, floored to 0x3FFF. At k
        // = 63 the product falls just short of 32510, so the floor would give 32509 while the
        // table holds 32510.
        const int expected = k == 63 ? 32510 : (int)std::floor(32767.0 * std::sqrt(k / 64.0));
        EXPECT_EQ(DSP1DataRom[0xE5 + k - 16], expected) << "root " << k;
    }
    // The ends the chip documentation quotes.
    EXPECT_EQ(DSP1DataRom[0x65], 0x7FFF);
    EXPECT_EQ(DSP1DataRom[0x66], 0x7F02);
    EXPECT_EQ(DSP1DataRom[0x67], 0x7E08);
    EXPECT_EQ(DSP1DataRom[0xE4], 0x4040);
    EXPECT_EQ(DSP1DataRom[0xE5], 0x3FFF);
    EXPECT_EQ(DSP1DataRom[0xE6], 0x41F7);
    EXPECT_EQ(DSP1DataRom[0x114], 0x7EFE);
    EXPECT_EQ(DSP1DataRom[0x115], 0x7FFF);
}

TEST(Dsp1Maths, SineAndCosineFollowTheCircle)
{
    // First-order interpolation between table steps: a few units of 1/32768.
    for (int a = -32767; a <= 32767; a += 7) {
        // An angle is a signed 16-bit fraction of a turn, 65536 units to the circle, so 0x4000 is
        // a quarter turn. The loop starts at -32767 because the half turn, -32768, has exact
        // checks of its own below.
        const double angle = 2.0 * M_PI * a / 65536.0;
        EXPECT_NEAR(DSP1Sin((int16)a), 32768.0 * std::sin(angle), 12.0) << "sine of " << a;
        EXPECT_NEAR(DSP1Cos((int16)a), 32768.0 * std::cos(angle), 12.0) << "cosine of " << a;
    }
    EXPECT_EQ(DSP1Sin(-32768), 0);
    EXPECT_EQ(DSP1Cos(-32768), -32768);
    // The positive peaks stop at 32767, the largest int16, while the cosine of a half turn reaches
    // -32768 in full.
    EXPECT_EQ(DSP1Sin(0x4000), 32767);
    EXPECT_EQ(DSP1Cos(0), 32767);
}

TEST(Dsp1Maths, InverseTimesItsInputIsOne)
{
    for (int c = -32768; c <= 32767; c += 13) {
        // Zero has no reciprocal, so the product check can't apply to it. The command table fixes
        // what the chip answers for it.
        if (c == 0)
            continue;
        for (int e : {-3, 0, 4}) {
            int16 ic, ie;
            DSP1Inverse((int16)c, (int16)e, ic, ie);
            // A number is a mantissa in units of 1/32768 times a power of two. Mantissa 0x4000
            // with exponent 5 is 0.5 * 32 = 16, and its inverse is 0x7FFF with exponent -4, close
            // to 1/16.
            const double x = c / 32768.0 * std::ldexp(1.0, e);
            const double y = ic / 32768.0 * std::ldexp(1.0, ie);
            EXPECT_NEAR(x * y, 1.0, 2e-3) << "inverse of " << c << " exponent " << e;
        }
    }
}

TEST(Dsp1Maths, ShiftIndexesStayOnTheRom)
{
    struct Case {
        const char *name;
        int16 c;
        int32 e;
        int16 expected;
    };
    // A positive exponent saturates instead of shifting, to 32767 or -32767 by the sign of the
    // input, and zero stays zero. A negative exponent halves once per step, and counts far outside
    // the table must give 0 without an index leaving it.
    static constexpr Case kTruncate[] = {
        {"positive exponent saturates up", 5, 3, 32767},
        {"positive exponent saturates down", -5, 3, -32767},
        {"zero stays zero", 0, 9, 0},
        {"no exponent", 1234, 0, 1234},
        {"one halving", 0x4000, -1, 0x2000},
        {"fifteen halvings", 0x7FFF, -15, 0},
        {"past the factor words", 0x7FFF, -0x31, 0},
        {"far past the ROM start", 0x7FFF, -40000, 0},
    };
    for (const Case &c : kTruncate)
        EXPECT_EQ(DSP1Truncate(c.c, c.e), c.expected) << c.name;
    EXPECT_EQ(DSP1ShiftRight(0x4000, 1), 0x2000);
    EXPECT_EQ(DSP1ShiftRight(0x4000, 0x31), 0);
    EXPECT_EQ(DSP1ShiftRight(0x4000, 5000), 0);
    // A negative count must act like a count of 0. Both sides are calls, so this holds the two
    // equal without fixing the value itself.
    EXPECT_EQ(DSP1ShiftRight(0x4000, -5000), DSP1ShiftRight(0x4000, 0));
}

// Entries not given in the arrays are zero, which is also a valid operand or result, so the word
// counts say how many to send and to read.
struct CommandCase {
    const char *name;
    uint8 command;
    uint16 in[7];
    int inWords;
    uint16 out[4];
    int outWords;
};

// Products are in units of 1/32768: 0x4000 * 0x4000 >> 15 is 0x2000, and -1 * -1 gives 32768,
// which wraps to 0x8000. Command 08 returns twice the sum of squares, low word first: 1 + 4 + 9 =
// 14 gives 28. Command 18 subtracts the last square before shifting: (65536 - 16384) >> 15 is 1.
constexpr CommandCase kCommands[] = {
    {"00 product", 0x00, {0x4000, 0x4000}, 2, {0x2000}, 1},
    {"00 -1 x -1 wraps", 0x00, {0x8000, 0x8000}, 2, {0x8000}, 1},
    {"20 product plus one", 0x20, {0x4000, 0x4000}, 2, {0x2001}, 1},
    {"10 inverse of 0", 0x10, {0, 0}, 2, {0x7FFF, 0x002F}, 2},
    {"10 inverse of 0x4000", 0x10, {0x4000, 5}, 2, {0x7FFF, (uint16)(1 - 5)}, 2},
    {"10 inverse of -0x4000", 0x10, {0xC000, 5}, 2, {0xC000, (uint16)(2 - 5)}, 2},
    {"30 is 10", 0x30, {0xC000, 5}, 2, {0xC000, (uint16)(2 - 5)}, 2},
    {"04 quarter turn", 0x04, {0x4000, 0x4000}, 2, {16383, 0}, 2},
    {"08 doubled sum wraps", 0x08, {0x8000, 0x8000, 0x8000}, 3, {0x0000, 0x8000}, 2},
    {"08 small", 0x08, {1, 2, 3}, 3, {28, 0}, 2},
    {"18 range", 0x18, {0x100, 0, 0, 0x80}, 4, {1}, 1},
    {"38 range plus one", 0x38, {0x100, 0, 0, 0x80}, 4, {2}, 1},
    {"18 range past 32 bits", 0x18, {0x8000, 0x8000, 0x8000, 0}, 4, {0x8000}, 1},
    {"28 zero vector", 0x28, {0, 0, 0}, 3, {0}, 1},
    {"0C no turn", 0x0C, {0, 0x1000, 0x2000}, 3, {4095, 8191}, 2},
    {"07 memory test", 0x07, {0x1234}, 1, {0}, 1},
    {"0F memory test", 0x0F, {0x1234}, 1, {0}, 1},
    {"27 memory size", 0x27, {0}, 1, {0x0100}, 1},
    {"2F memory size", 0x2F, {0}, 1, {0x0100}, 1},
};

TEST_F(Dsp1, CommandTable)
{
    // The chip isn't reset between rows, so each command must also leave it ready for the next
    // one. A surplus result shows up at the final 0xFF check of its own row.
    for (const CommandCase &c : kCommands) {
        kDsp1.Byte(c.command);
        for (int i = 0; i < c.inWords; i++)
            kDsp1.Word(c.in[i]);
        for (int i = 0; i < c.outWords; i++)
            EXPECT_EQ(kDsp1.ReadWord(), c.out[i]) << c.name << ", result " << i;
        EXPECT_EQ(kDsp1.ReadByte(), 0xFF) << c.name << ": more results than expected";
    }
}

TEST_F(Dsp1, ProtocolCases)
{
    // Nothing pending reads 0xFF; the status register reads 0x80 wherever bit 14 is set.
    EXPECT_EQ(kDsp1.ReadByte(), 0xFF);
    for (uint16 status : {0x4000, 0x7000, 0x7FFF, 0xC000, 0xFFFF})
        EXPECT_EQ(DSP1Read(status), 0x80) << std::hex << status;
    // Status writes are ignored: this would otherwise be taken as command 00.
    DSP1Write(0x00, 0x7000);
    // Bytes of 0x40 and above are ignored as commands.
    for (uint8 junk : {0x40, 0x7F, 0xFF})
        kDsp1.Byte(junk);
    // Had the status write or one of the junk bytes been taken in, the operands would be out of
    // step. Half times a quarter must come out as an eighth, 0x1000.
    kDsp1.Byte(0x00);
    kDsp1.Words({0x4000, 0x2000});
    EXPECT_EQ(kDsp1.ReadWord(), 0x1000);
    // Every data offset with bit 14 clear is the same register.
    DSP1Write(0x00, 0x0000);
    // The operand bytes go out low first as 00 40 00 40 through four different addresses, and the
    // product 0x2000 is read back as 0x00, then 0x20.
    DSP1Write(0x00, 0x8000);
    DSP1Write(0x40, 0x3FFF);
    DSP1Write(0x00, 0xB000);
    // This address reaches the data register although its bit 14 is set, so the page at 0x6000
    // counts as data too.
    DSP1Write(0x40, 0x6FFF);
    EXPECT_EQ(DSP1Read(0x2000), 0x00);
    EXPECT_EQ(DSP1Read(0x9000), 0x20);
}

TEST_F(Dsp1, DumpServesTheWholeDataRomLowByteFirst)
{
    // All four codes start the same dump, which begins only after one parameter word. A mismatch
    // ends the test at once, since 1024 words could otherwise each report a failure.
    for (uint8 code : {0x1F, 0x17, 0x37, 0x3F}) {
        kDsp1.Byte(code);
        kDsp1.Word(0);
        for (int w = 0; w < 1024; w++)
            ASSERT_EQ(kDsp1.ReadWord(), DSP1DataRom[w]) << std::hex << "code " << (int)code << " word " << w;
        EXPECT_EQ(kDsp1.ReadByte(), 0xFF) << std::hex << "code " << (int)code;
    }
}

TEST_F(Dsp1, AReadEndsParameterCollection)
{
    // The first product, 0x2000, stays unread while a second command 00 waits for its operands.
    kDsp1.Byte(0x00);
    kDsp1.Words({0x4000, 0x4000});
    kDsp1.Byte(0x00);
    // The old result is still readable, and reading it drops the new command.
    EXPECT_EQ(kDsp1.ReadByte(), 0x00);
    // The high byte 0x20 of the old product is still unread here. The byte 0x27 is taken as a new
    // command, not as an operand of the dropped one, and its result replaces what was left.
    kDsp1.Byte(0x27);
    kDsp1.Word(0);
    EXPECT_EQ(kDsp1.ReadWord(), 0x0100);
    // A command without results leaves unread results readable again.
    kDsp1.Byte(0x10);
    kDsp1.Words({0, 0});
    kDsp1.Byte(0x01);
    kDsp1.Words({0x7FFF, 0, 0, 0});
    EXPECT_EQ(kDsp1.ReadWord(), 0x7FFF);
    EXPECT_EQ(kDsp1.ReadWord(), 0x002F);
    EXPECT_EQ(kDsp1.ReadByte(), 0xFF);
}

// Sends one whole command and reads the given number of result words, low byte first. Results
// beyond that number stay pending, which matters after the raster command, where writes skip
// result bytes instead of starting a command.
std::vector<uint16> RunCommand(uint8 code, std::initializer_list<uint16> in, size_t results)
{
    kDsp1.Byte(code);
    kDsp1.Words(in);
    return kDsp1.ReadWords(results);
}

// Results arrive as raw words, so negative ones need this before arithmetic: 0xFFFB becomes -5.
int16 S(uint16 v) { return (int16)v; }

// Any byte will do for skipping, but 0x99 is above 0x3F, so one sent with nothing pending is
// ignored instead of starting a command.
void SkipBytes(int count)
{
    for (int i = 0; i < count; i++)
        kDsp1.Byte(0x99);
}

TEST_F(Dsp1, RasterLinesRepeatAndWritesSkipResults)
{
    // Command 02 sets the view that the raster command works from, so it has to come first.
    RunCommand(0x02, {0, 0, 0, 256, 128, 0, 0x2000}, 4);
    // A line is four words, so eight words cover lines -32 and -31 and leave line -30 pending. The
    // eight bytes skipped next are exactly that line.
    const std::vector<uint16> lines = RunCommand(0x0A, {0xFFE0}, 8);
    // Reading a line's last byte brings the next line; only writes get past it.
    SkipBytes(8);
    EXPECT_EQ(kDsp1.ReadByte(), 0xFF);
    // The second line is the raster command started one line later.
    const std::vector<uint16> second = RunCommand(0x0A, {0xFFE1}, 4);
    // Line -31 must be the same whether it is reached by reading on from -32 or asked for
    // directly.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(lines[4 + i], second[i]) << "value " << i << " of the second line";
    // A write skips one result byte of the line now pending (line -30).
    SkipBytes(2);
    // Two skipped bytes pass the first word, so this is the second value of line -30. Four bytes
    // remain, and they must be skipped before a new command is accepted.
    const uint16 bn = kDsp1.ReadWord();
    SkipBytes(4);
    EXPECT_EQ(kDsp1.ReadByte(), 0xFF);
    // 2A and 3A are the raster command too.
    for (uint8 code : {0x2A, 0x3A}) {
        EXPECT_EQ(RunCommand(code, {0xFFE2}, 2)[1], bn) << "code " << (int)code;
        SkipBytes(4);
    }
    // An ordinary command answers again, which shows that the repeating output has really ended.
    EXPECT_EQ(RunCommand(0x27, {0}, 1)[0], 0x0100);
}

TEST_F(Dsp1, TargetFindsTheGroundPointProjectShowed)
{
    // A camera 256 from the centre with its eye 128 behind, facing along an
    // axis, at several tilts; points near the centre of the view. (Between
    // the axes the two commands turn the side offset opposite ways, as the
    // chip's own formulas do.)
    for (uint16 azimuth : {0x0000, 0x8000}) {
        for (uint16 zenith : {0x1000, 0x2000, 0x3000}) {
            // The view is set again for each pair of angles, since commands 06 and 0E both work
            // from it.
            RunCommand(0x02, {0, 0, 0, 0x200, 0x100, azimuth, zenith}, 4);
            for (int x = -100; x <= 100; x += 50) {
                for (int y = -50; y <= 50; y += 25) {
                    // The point lies on the ground, with height 0. Only the two screen coordinates
                    // go back in; the third result is not needed to find the point again.
                    const std::vector<uint16> hvm = RunCommand(0x06, {(uint16)x, (uint16)y, 0}, 3);
                    const std::vector<uint16> xy = RunCommand(0x0E, {hvm[0], hvm[1]}, 2);
                    // Both directions round to whole units, so the point may come back up to 5
                    // units off.
                    EXPECT_NEAR(S(xy[0]), x, 5) << "azimuth " << azimuth << " zenith " << zenith << " y " << y;
                    EXPECT_NEAR(S(xy[1]), y, 5) << "azimuth " << azimuth << " zenith " << zenith << " x " << x;
                }
            }
        }
    }
}

TEST_F(Dsp1, ObjectiveUndoesSubjectiveForEachMatrix)
{
    // Matrix A, B, C: rotation times M / 2, so there and back gives a quarter.
    struct Matrix {
        uint8 build, subjective, objective;
        uint16 az, ay, ax;
    };
    static constexpr Matrix kMatrices[] = {
        {0x01, 0x09, 0x03, 0x1000, 0x0800, 0x2000},
        {0x11, 0x19, 0x13, 0x5555, 0xF000, 0x0300},
        {0x21, 0x29, 0x23, 0xC000, 0x2222, 0xE000},
    };
    // All three matrices are built before any is used, so a build that overwrote another matrix
    // would spoil the round trips below.
    for (const Matrix &m : kMatrices)
        RunCommand(m.build, {0x7FFF, m.az, m.ay, m.ax}, 0);
    for (const Matrix &m : kMatrices) {
        const std::vector<uint16> w = RunCommand(m.subjective, {0x4000, 0xE000, 0x1000}, 3);
        const std::vector<uint16> v = RunCommand(m.objective, {w[0], w[1], w[2]}, 3);
        // Each pass halves the vector, so 0x4000 should return as about 0x1000 and -0x2000 as
        // about -0x800. The margin of 6 covers rounding in both passes.
        EXPECT_NEAR(S(v[0]), 0x4000 / 4, 6) << "matrix built by " << (int)m.build;
        EXPECT_NEAR(S(v[1]), -0x2000 / 4, 6) << "matrix built by " << (int)m.build;
        EXPECT_NEAR(S(v[2]), 0x1000 / 4, 6) << "matrix built by " << (int)m.build;
        // The scalar command is the first row of the same product, unshifted per term.
        const std::vector<uint16> row = RunCommand((uint8)(m.subjective + 2), {0x4000, 0xE000, 0x1000}, 1);
        // Adding 2 to the subjective code gives the scalar one, such as 0x09 to 0x0B. The two
        // round at different points, so they may differ by up to 2.
        EXPECT_NEAR(S(row[0]), S(w[0]), 2) << "matrix built by " << (int)m.build;
    }
}

TEST_F(Dsp1, RotationsKeepTheLength)
{
    for (uint16 angle : {0x0000, 0x2000, 0x6000, 0xA123, 0xFFFF}) {
        // The inputs have whole-number lengths: 3000 and 4000 give 5000, and 1000, 2000, 2000 give
        // 3000. A rotation must keep them at any angle, and angle * 3 simply wraps around the
        // turn.
        const std::vector<uint16> r = RunCommand(0x0C, {angle, 3000, (uint16)-4000}, 2);
        EXPECT_NEAR(std::hypot(S(r[0]), S(r[1])), 5000.0, 8.0) << "turn " << angle;
        const std::vector<uint16> p = RunCommand(0x1C, {angle, 0x1111, (uint16)(angle * 3), 1000, 2000, 2000}, 3);
        EXPECT_NEAR(std::sqrt(1.0 * S(p[0]) * S(p[0]) + 1.0 * S(p[1]) * S(p[1]) + 1.0 * S(p[2]) * S(p[2])),
                    3000.0, 8.0)
            << "turn " << angle;
    }
}

TEST_F(Dsp1, GyrateWithoutTiltAddsTheTurns)
{
    // With no tilt the attitude rotation adds each rate to its angle.
    for (uint8 code : {0x14, 0x34}) {
        for (int16 u : {-300, 40, 1000}) {
            // The first three words are the angles and the last three the rates. With u = -300 the
            // first result should be 4096 - 300 = 3796, within 2 units.
            const std::vector<uint16> r = RunCommand(code, {0x1000, 0, 0, (uint16)u, 77, (uint16)-5}, 3);
            EXPECT_NEAR(S(r[0]), 0x1000 + u, 2) << "code " << (int)code << " u " << u;
            EXPECT_NEAR(S(r[1]), 77, 1) << "code " << (int)code << " u " << u;
            EXPECT_EQ(S(r[2]), -5) << "code " << (int)code << " u " << u;
        }
    }
}

TEST_F(Dsp1, VectorLengthFollowsTheSquareRoot)
{
    // The fixed seed makes the run repeatable, so a failing vector comes up again.
    std::srand(7);
    for (int i = 0; i < 2000; i++) {
        // Components stay within 18000 either way, so the longest vector is about 31177 and its
        // length still fits a signed 16-bit result.
        const int16 x = (int16)(std::rand() % 36000 - 18000), y = (int16)(std::rand() % 36000 - 18000),
                    z = (int16)(std::rand() % 36000 - 18000);
        const double length = std::sqrt(1.0 * x * x + 1.0 * y * y + 1.0 * z * z);
        const std::vector<uint16> r = RunCommand(0x28, {(uint16)x, (uint16)y, (uint16)z}, 1);
        // The allowed error grows with the length, from 1 unit near zero to about 123 at the
        // longest.
        EXPECT_NEAR(r[0], length, 1.0 + length / 256.0) << x << ", " << y << ", " << z;
    }
}

} // namespace
