// Pixel layouts, their constants and the colour operations.
#include <gtest/gtest.h>

#include "gfx.h"

namespace {

struct FormatGuard {
    explicit FormatGuard(uint32 f)
    {
        EXPECT_TRUE(SetPixelFormat(f));
        FreeRenderer();
        EXPECT_TRUE(InitRenderer());
    }
    ~FormatGuard()
    {
        FreeRenderer();
        SetPixelFormat(0);
        InitRenderer();
    }
};

// Independent per-channel reference of the operations on 5-bit values (the
// 6-bit field of a 565 layout holds the 5-bit value one bit up).
uint32 Pix(uint32 r, uint32 g, uint32 b) { return BuildPixel(r, g, b); }

} // namespace

TEST(PixelFormat, BuildDecomposeRoundTripEveryFormat)
{
    for (uint32 f = 0; f < PIXEL_FORMAT_COUNT; f++) {
        ASSERT_TRUE(SetPixelFormat(f));
        for (uint32 r = 0; r < 32; r += 3)
            for (uint32 g = 0; g < 32; g += 5)
                for (uint32 b = 0; b < 32; b += 7) {
                    uint32 r2, g2, b2;
                    DecomposePixel(BuildPixel(r, g, b), r2, g2, b2);
                    ASSERT_EQ(r, r2) << "format " << f;
                    ASSERT_EQ(g, g2) << "format " << f;
                    ASSERT_EQ(b, b2) << "format " << f;
                }
        const PixelFormatConstants &k = PixelConstants;
        for (uint32 r = 0; r <= k.RedMax; r += 5)
            for (uint32 g = 0; g <= k.GreenMax; g += 3)
                for (uint32 b = 0; b <= k.BlueMax; b += 2) {
                    uint32 r2, g2, b2;
                    DecomposePixelNative(BuildPixelNative(r, g, b), r2, g2, b2);
                    ASSERT_EQ(r, r2);
                    ASSERT_EQ(g, g2);
                    ASSERT_EQ(b, b2);
                }
        // Each channel's unit and top bit are what BuildPixel writes for 1 and 16.
        EXPECT_EQ(BuildPixel(1, 0, 0), k.RedUnit) << "format " << f;
        // Format 0 takes green's own lowest bit; the other 565 layouts the
        // lowest bit of the 5-bit value.
        EXPECT_EQ(f == 0 ? BuildPixelNative(0, 1, 0) : BuildPixel(0, 1, 0), k.GreenUnit) << "format " << f;
        EXPECT_EQ(BuildPixel(0, 0, 1), k.BlueUnit) << "format " << f;
    }
    SetPixelFormat(0);
}

TEST(PixelFormat, ConstantsTable)
{
    struct Row { uint32 LowBits, Guard, Outer, TwoLow, Quarter, GreenHalf; };
    constexpr Row Expected[6] = {
        {0x0821, 0x10820, 0xF81F, 0x1863, 0x39E7, 32}, {0x0421, 0x8420, 0x7C1F, 0x0C63, 0x1CE7, 16},
        {0x0841, 0x10820, 0xF81F, 0x18C3, 0x39CF, 32}, {0x0421, 0x8420, 0x7C1F, 0x0C63, 0x1CE7, 16},
        {0x0841, 0x10820, 0xF81F, 0x18C3, 0x39CF, 16}, {0x0421, 0x8420, 0x7C1F, 0x0C63, 0x1CE7, 16},
    };
    for (uint32 f = 0; f < 6; f++) {
        ASSERT_TRUE(SetPixelFormat(f));
        const PixelFormatConstants &k = PixelConstants;
        EXPECT_EQ(k.ChannelLowBits, Expected[f].LowBits) << "format " << f;
        EXPECT_EQ(k.ChannelGuardBits, Expected[f].Guard) << "format " << f;
        EXPECT_EQ(k.OuterFields, Expected[f].Outer) << "format " << f;
        EXPECT_EQ(k.ChannelTwoLowBits, Expected[f].TwoLow) << "format " << f;
        EXPECT_EQ(k.UpperBitsQuarter, Expected[f].Quarter) << "format " << f;
        EXPECT_EQ(k.GreenHalf, Expected[f].GreenHalf) << "format " << f;
        EXPECT_EQ(k.ChannelLowBitsClear, ~Expected[f].LowBits) << "format " << f;
    }
    EXPECT_FALSE(SetPixelFormat(6));
    EXPECT_EQ(PixelFormat, 5u);
    EXPECT_EQ(PixelConstants.ChannelLowBits, 0x0421u);
    SetPixelFormat(0);
    EXPECT_EQ(BuildPixel(31, 31, 31), 0xFFDFu);
    EXPECT_EQ(BuildPixelNative(31, 63, 31), 0xFFFFu);
}

TEST(ColourMaths, TablesAndFreeAreSafe)
{
    FormatGuard g(1);
    EXPECT_EQ(Renderer.AddTable[BuildPixelNative(10, 20, 31)], BuildPixelNative(20, 31, 31));
    EXPECT_EQ(Renderer.SubTable[BuildPixelNative(17, 15, 31)], BuildPixelNative(1, 0, 15));
    EXPECT_EQ(Renderer.SubTable[0x8000], 0);   // bit 15 is never a channel in 555
    EXPECT_EQ(ColourAdd(0x7FFF, 0x1234), 0x7FFFu);
    FreeRenderer();
    FreeRenderer();
    EXPECT_EQ(Renderer.AddTable, nullptr);
    ASSERT_TRUE(InitRenderer());
    EXPECT_NE(Renderer.SubTable, nullptr);
    // A start in another format refills the tables in place (no second pair).
    const uint16 *add = Renderer.AddTable, *sub = Renderer.SubTable;
    SetPixelFormat(0);
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(Renderer.AddTable, add);
    EXPECT_EQ(Renderer.SubTable, sub);
    EXPECT_EQ(Renderer.AddTable[BuildPixelNative(10, 20, 31)], BuildPixelNative(20, 40, 31));
}

// Every operation on every format against a per-channel reference.
TEST(ColourMaths, OperationsPerFormatAgainstChannels)
{
    struct Case { uint32 r1, g1, b1, r2, g2, b2; };
    constexpr Case Cases[] = {
        {20, 3, 31, 15, 4, 0}, {31, 0, 3, 0, 31, 4}, {10, 12, 5, 12, 10, 5}, {0, 0, 0, 31, 31, 31},
        {31, 31, 31, 0, 0, 0}, {17, 16, 1, 1, 17, 16}, {7, 9, 30, 7, 9, 30}, {1, 2, 3, 30, 29, 28},
    };
    for (uint32 f = 0; f < PIXEL_FORMAT_COUNT; f++) {
        FormatGuard g(f);
        for (const Case &c : Cases) {
            const uint32 a = Pix(c.r1, c.g1, c.b1), b = Pix(c.r2, c.g2, c.b2);
            const uint32 in1[3] = {c.r1, c.g1, c.b1}, in2[3] = {c.r2, c.g2, c.b2};
            uint32 add[3], sub[3], avg[3];
            DecomposePixel(ColourAdd(a, b), add[0], add[1], add[2]);
            DecomposePixel(ColourSub(a, b), sub[0], sub[1], sub[2]);
            DecomposePixel(ColourAverage(a, b), avg[0], avg[1], avg[2]);
            for (int ch = 0; ch < 3; ch++) {
                const uint32 s = in1[ch] + in2[ch];
                EXPECT_EQ(add[ch], s > 31 ? 31 : s) << "format " << f << " ch " << ch;
                EXPECT_EQ(sub[ch], in1[ch] > in2[ch] ? in1[ch] - in2[ch] : 0) << "format " << f << " ch " << ch;
                EXPECT_EQ(avg[ch], s / 2) << "format " << f << " ch " << ch;
            }
            // Halved difference: the table's result, within one of the exact half.
            uint32 half[3];
            DecomposePixel(ColourHalfSub(a, b), half[0], half[1], half[2]);
            for (int ch = 0; ch < 3; ch++) {
                const int32 exact = in1[ch] > (in2[ch] & ~1u) ? (int32)(in1[ch] - (in2[ch] & ~1u)) / 2 : 0;
                EXPECT_LE(std::abs((int32)half[ch] - exact), 1) << "format " << f << " ch " << ch;
            }
        }
        // Equal pixels halve to 0 in every 5-bit channel; in layouts 2 and 4 the
        // formula leaves the 6-bit field's unused lowest bit set.
        uint32 r0, g0, b0;
        DecomposePixel(ColourHalfSub(Pix(9, 9, 9), Pix(9, 9, 9)), r0, g0, b0);
        EXPECT_EQ(r0 | g0 | b0, 0u) << "format " << f;
        EXPECT_EQ(ColourHalfSub(Pix(9, 9, 9), Pix(9, 9, 9)), (f == 2 || f == 4) ? 0x20u : 0u) << "format " << f;
    }
}

// The 6-bit green of 565 keeps its low bit through the guarded subtraction:
// the result must be exactly SubTable[((a | guard) - (b & ~low)) >> 1].
TEST(ColourMaths, HalfSubFollowsTheGuardedFormulaInRgb565)
{
    FormatGuard g(0);
    const PixelFormatConstants &k = PixelConstants;
    for (uint32 a = 0; a < 0x10000; a += 97)
        for (uint32 b = 0; b < 0x10000; b += 1013) {
            const uint32 index = (((a | k.ChannelGuardBits) - (b & k.ChannelLowBitsClear)) >> 1) & 0xFFFF;
            ASSERT_EQ(ColourHalfSub(a, b), Renderer.SubTable[index]);
        }
    // White minus black in 555 is half white.
    SetPixelFormat(1);
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(ColourHalfSub(0x7FFF, 0), BuildPixel(15, 15, 15));
    // Native green 33 in 565 halves to 16: the guard keeps the field's own low bit.
    SetPixelFormat(0);
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(ColourHalfSub(0x0420, 0), 0x0200u);
}
