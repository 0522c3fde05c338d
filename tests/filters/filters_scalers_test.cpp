// The copying filters, scan lines, TV Mode, ArcadeM, SoftEffect, the three-
// to six-times scalers and the row writers.
#include "filter_fixture.h"

namespace {

constexpr uint32 PITCH = FILTER_FRAME_PITCH;

// Packs 5-6-5 fields without masking, so r and b must stay within 31 and g within 63, or a field
// spills into its neighbour. Grey(15, 31, 15) is 0x7800 + 0x03E0 + 0x000F = 0x7BEF, the
// half-bright white used as an expected value below.
uint16 Grey(uint32 r, uint32 g, uint32 b) { return (uint16)(r << 11 | g << 5 | b); }
// One step in x adds 1 to red, 2 to green and 1 to blue; one step in y adds 2 to red and 3 to
// blue. Sums wrap at 16 bits: Ramp(10, 15) is 0x528A + 0xF02D = 0x142B7, cut to 0x42B7. The OR
// keeps the lowest green bit set.
uint16 Ramp(uint32 x, uint32 y) { return (uint16)((x * 0x0841 + y * 0x1003) | 0x0020); }

// Runs the current filter type on the frame store into a fresh surface.
struct Presented {
    TestSurface Surface;
    FilterRect Shown{};
    // The surface takes 4 or 2 bytes per pixel from the current OutputDepth, and the frame is
    // drawn at once. Filter type, depth, density, counter and frame contents must therefore be set
    // before the object is constructed.
    Presented(uint32 w, uint32 h, uint32 frameWidth, uint32 frameHeight)
        : Surface(w, h, FilterSettings.OutputDepth == 32 ? 4 : 2)
    {
        // EXPECT rather than ASSERT, because a fatal googletest assertion returns from its
        // function and cannot be used in a constructor. After a failure the object still exists,
        // and later checks read whatever Shown and the surface hold.
        EXPECT_TRUE(FilterPresentFrame(FrameBuffer, PITCH, frameWidth, frameHeight, Surface.Desc, &Shown));
    }
    // Coordinates count from the top left of the shown picture, so tests can ignore the margins
    // that centring leaves around it.
    uint32 At(uint32 x, uint32 y) const { return Surface.At(Shown.Left + x, Shown.Top + y); }
};

// With a single colour in the frame, every blend of neighbours has equal inputs and must give that
// colour back, so one expected value serves all kernels, shapes and depths.
TEST_F(FilterTest, FlatFrameStaysFlatThroughEveryScaler)
{
    constexpr uint16 X = 0x7BEF;
    UseDensity(7);   // 0 %: scan lines keep the colour
    struct Shape {
        uint32 W, H;
    };
    for (uint32 depth : {16u, 32u}) {
        UseDepth(depth);
        // Looked up after UseDepth, inside the depth loop, so that the expected word belongs to
        // the depth under test.
        const uint32 want = depth == 32 ? FilterTables.TrueColour32[X] : X;
        // Running up to FILTER_TYPE_COUNT means a type added before that end marker is covered
        // without touching the test.
        for (uint32 type = 2; type < FILTER_TYPE_COUNT; type++) {
            if (type == FILTER_TV_MODE)
                continue;   // its own rows are darkened by design
            // The shapes cover a narrow frame, a wide one and one both wide and tall, since the
            // scalers treat each differently: SoftwareX2, for instance, doubles 256 columns but
            // copies 512 columns 1:1.
            for (const Shape s : {Shape{256, 224}, Shape{512, 239}, Shape{512, 478}}) {
                FilterSettings.FilterType = type;
                // FilterState carries values such as the interlace phase and the clear flag from
                // frame to frame; resetting it keeps each combination independent of the ones run
                // before.
                FilterState = {};
                FillFrame(s.W, s.H, [](uint32, uint32) { return X; });
                uint32 sw, sh;
                FilterSurfaceSize(type, 0, &sw, &sh);
                Presented p(sw, sh, s.W, s.H);
                const uint32 cols = (uint32)(p.Shown.Right - p.Shown.Left), rows = (uint32)(p.Shown.Bottom - p.Shown.Top);
                // Black margins darken the last column and row of the block kernels.
                const bool block = type >= FILTER_SUPER_EAGLE && type <= FILTER_SUPER_SAI_2X;
                // The block flag relies on the types from FILTER_SUPER_EAGLE to
                // FILTER_SUPER_SAI_2X being consecutive. Those skip two output columns and rows,
                // the doubled image of the last source pixel.
                for (uint32 y = 0; y < rows - (block ? 2 : 0); y++)
                    for (uint32 x = 0; x < cols - (block ? 2 : 0); x++)
                        ASSERT_EQ(p.At(x, y), want) << FilterTypeNames[type] << " depth " << depth << " frame "
                                                    << s.W << "x" << s.H << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(FilterTest, SoftwareX2AndScanlinesX2)
{
    FillFrame(256, 224, Ramp);
    FilterSettings.FilterType = FILTER_SOFTWARE_X2;
    {
        // 224 lines doubled give 448 rows, centred in 478: (478 - 448) / 2 = 15 rows above, so the
        // picture runs from row 15 up to, but not including, 463.
        Presented p(512, 478, 256, 224);
        EXPECT_EQ(p.Shown.Top, 15);
        EXPECT_EQ(p.Shown.Bottom, 463);
        // Source pixel (10, 15) covers output columns 20 and 21 and rows 30 and 31. Checking (21,
        // 30) and (20, 31) tests the repeat in both directions.
        EXPECT_EQ(p.At(21, 30), Ramp(10, 15));
        EXPECT_EQ(p.At(20, 31), Ramp(10, 15));
    }
    FilterSettings.FilterType = FILTER_SCANLINES_X2;
    UseDensity(3);   // 50 %: every field halved, rounded down
    {
        FillFrame(256, 224, [](uint32, uint32) { return (uint16)0xFFFF; });
        Presented p(512, 478, 256, 224);
        EXPECT_EQ(p.At(0, 0), 0xFFFFu);
        // White is (31, 63, 31); halving and dropping the remainder gives (15, 31, 15).
        EXPECT_EQ(p.At(1, 1), Grey(15, 31, 15));
    }
    UseDensity(1);   // 100 %: the odd rows zeroed on counter 0 only
    for (uint8 counter : {0, 5}) {
        ScanlineRefreshCounter = counter;
        Presented p(512, 478, 256, 224);
        // 0xA5A5 is the fill of an untouched surface, so on counter 5 it shows that the filter
        // skipped the odd row instead of drawing it.
        EXPECT_EQ(p.At(3, 1), counter == 0 ? 0u : 0xA5A5u) << (int)counter;
        EXPECT_EQ(p.At(3, 2), 0xFFFFu);
    }
    // 32 bits: the word blue + green x 256 + red x 65536 whatever the order.
    UseDepth(32);
    // These shifts put red in the low byte and blue in the high one, the reverse of the expected
    // word. Pure red 31 must still come out as 31 x 8 = 0xF8 in bits 16 to 23.
    FilterSettings.RedShift = 3, FilterSettings.BlueShift = 19;
    FilterSettings.FilterType = FILTER_SOFTWARE_X2;
    FillFrame(256, 224, [](uint32, uint32) { return (uint16)0xF800; });
    Presented p(512, 478, 256, 224);
    EXPECT_EQ(p.At(0, 0), 0x00F80000u);
    // A 512 x 239 frame: rows doubled, columns 1:1.
    FillFrame(512, 239, Ramp);
    Presented wide(512, 478, 512, 239);
    EXPECT_EQ(wide.Shown.Bottom, 478);
    EXPECT_EQ(wide.At(300, 9), FilterTables.TrueColour32[Ramp(300, 4)]);
    EXPECT_EQ(FilterState.FilterNeedsClear, 1);
}

TEST_F(FilterTest, TvModeHalvesAndDarkens)
{
    struct Case {
        uint32 Format;
        uint16 White, Dark;
    };
    // Layouts 0 and 2 expect white without the lowest green bit, 0xFFDF; layouts 1 and 3 use 15
    // bits. The darkened outer fields fall from 31 to 25 in all four. Layouts 0 and 2 differ only
    // in the middle field, 53 against 50.
    const Case cases[] = {{0, 0xFFDF, 0xCEB9}, {2, 0xFFDF, 0xCE59}, {1, 0x7FFF, 0x6739}, {3, 0x7FFF, 0x6739}};
    for (const Case &c : cases) {
        SetFilterPixelLayout(c.Format);
        // The destination is prefilled with 0xA5A5, so finding 0 in the last two columns shows
        // that they were written black and not merely left alone.
        std::vector<uint16> src(256 * 2, c.White), dst(512 * 4, 0xA5A5);
        TvModeFrame((const uint8 *)src.data(), 512, nullptr, (uint8 *)dst.data(), 1024, 256, 2);
        for (uint32 x = 0; x < 512; x++) {
            EXPECT_EQ(dst[x], x < 510 ? c.White : 0) << c.Format << " " << x;
            EXPECT_EQ(dst[512 + x], x < 510 ? c.Dark : 0) << c.Format << " " << x;
        }
    }
    SetFilterPixelLayout(0);
    std::vector<uint16> src(256, 0), dst(512 * 2);
    // Output column 2x + 1 holds the mean of source pixels x and x + 1. Column 1 averages 0 and 1
    // and drops the half; column 3 averages two ones and stays 1.
    src[1] = 0x0001, src[2] = 0x0001, src[3] = 0x0001;
    TvModeFrame((const uint8 *)src.data(), 512, nullptr, (uint8 *)dst.data(), 1024, 256, 1);
    EXPECT_EQ(dst[1], 0x0000);   // mean of 0 and 1, rounded down
    EXPECT_EQ(dst[3], 0x0001);
    // Tall frames: rows darkened alternately, the first one darkened.
    std::vector<uint16> tall(512 * 478, 0xFFDF), out(512 * 478);
    // A 478-line frame maps line for line onto 478 rows, so there is no second row to darken and
    // the effect falls on every other picture row: 0 is dark, 1 and 477 are plain.
    TvModeFrame((const uint8 *)tall.data(), 1024, nullptr, (uint8 *)out.data(), 1024, 512, 478);
    EXPECT_EQ(out[0], 0xCEB9);
    EXPECT_EQ(out[512], 0xFFDF);
    EXPECT_EQ(out[477 * 512], 0xFFDF);
}

TEST_F(FilterTest, ArcadeMaskByDensity)
{
    // The source pitch stays 1024 bytes throughout; calls with a width of 256 read only the left
    // half of each line. The destination has room for twice the tallest frame.
    std::vector<uint16> src(512 * 478, 0xFFFF), dst(512 * 478 * 2);
    UseDensity(1);
    ArcadeMX2Frame((const uint8 *)src.data(), 1024, nullptr, (uint8 *)dst.data(), 1024, 256, 2);
    // At full density the mask repeats every four columns. Even columns stay plain. Odd columns
    // lose all fields on row 0; on row 1 they lose red (0x07FF) and then green and blue (0xF800),
    // and row 3 swaps those two.
    const uint16 row0[4] = {0xFFFF, 0x0000, 0xFFFF, 0x0000};
    const uint16 row1[4] = {0xFFFF, 0x07FF, 0xFFFF, 0xF800};
    const uint16 row3[4] = {0xFFFF, 0xF800, 0xFFFF, 0x07FF};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(dst[i], row0[i]) << i;
        EXPECT_EQ(dst[512 + i], row1[i]) << i;
        EXPECT_EQ(dst[3 * 512 + i], row3[i]) << i;
    }
    UseDensity(4);   // 25 %
    ArcadeMX2Frame((const uint8 *)src.data(), 1024, nullptr, (uint8 *)dst.data(), 1024, 256, 2);
    // Row 0, column 1 is where every field is darkened: three quarters of 31, 63 and 31, rounded
    // down, are 23, 47 and 23.
    EXPECT_EQ(dst[1], Grey(23, 47, 23));
    // Tall frames exchange the masks of the odd rows.
    UseDensity(1);
    ArcadeMX2Frame((const uint8 *)src.data(), 1024, nullptr, (uint8 *)dst.data(), 1024, 512, 478);
    EXPECT_EQ(dst[512 + 1], 0xF800);
    EXPECT_EQ(dst[512 + 3], 0x07FF);
    UseDensity(7);
    ArcadeMX2Frame((const uint8 *)src.data(), 1024, nullptr, (uint8 *)dst.data(), 1024, 512, 239);
    // 239 lines doubled fill 478 rows of 512 pixels. At 0 % the mask must leave no trace in any of
    // them.
    for (uint32 i = 0; i < 512 * 478; i++)
        ASSERT_EQ(dst[i], 0xFFFF) << i;
}

TEST_F(FilterTest, SoftEffectModes)
{
    // One line with a single edge: source pixels 0 to 3 are black, the rest white, so the edge
    // falls between output columns 7 and 8.
    std::vector<uint16> src(256), dst(512 * 2);
    for (uint32 x = 0; x < 256; x++)
        src[x] = x < 4 ? 0x0000 : 0xFFFF;
    // Draws one source line into two output rows. dst is not cleared between runs, so a pixel that
    // a kernel failed to write would keep the value of the previous run.
    auto run = [&](FilterKernel k, int16 mode) {
        FilterSettings.SoftEffect = mode;
        k((const uint8 *)src.data(), 512, nullptr, (uint8 *)dst.data(), 1024, 256, 1);
    };
    // Mode 5: plain doubling. Modes 1 and 2: an area of one colour stays.
    run(SoftEffectNFrame, 5);
    EXPECT_EQ(dst[9], 0xFFFF);
    EXPECT_EQ(dst[512 + 6], 0x0000);
    for (int16 mode : {1, 2}) {
        run(SoftEffectNFrame, mode);
        // The mean of black and white rounds down to (15, 31, 15). From column 10 on, a pixel and
        // its left neighbour are both white, so no blend may change them.
        EXPECT_EQ(dst[8], 0x7BEF) << mode;     // a = avg(black, white)
        for (uint32 x = 10; x < 512; x++)
            ASSERT_EQ(dst[x], 0xFFFF) << mode << " " << x;
    }
    // Fake Interlace: (field, phase) runs (1,1), (0,1), (1,0), (0,0).
    FilterState.FakeInterlaceField = FilterState.FakeInterlacePhase = 0;
    const uint8 fields[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; k++) {
        run(SoftEffectNFrame, 3);
        EXPECT_EQ(FilterState.FakeInterlaceField, fields[k][0]) << k;
        EXPECT_EQ(FilterState.FakeInterlacePhase, fields[k][1]) << k;
        if (k == 0) {
            // The blend frame: the edge pixel differs from its left and
            // equals its partner, so it becomes blend85 of itself.
            EXPECT_EQ(dst[8], Grey(30, 62, 30));
            EXPECT_EQ(dst[512 + 8], 0x7BEF);   // the soft line below
            EXPECT_EQ(dst[512 + 9], 0x7BEF);   // mode 3: a, a
        }
        if (k == 1) {
            EXPECT_EQ(dst[8], 0x7BEF);     // field 0: soft line on top
            EXPECT_EQ(dst[512 + 8], 0x7BEF);
            EXPECT_EQ(dst[512 + 9], 0xFFFF);
        }
    }
    // SoftEffect-S: density 0 % equals N; at 100 % the lower line is black.
    UseDensity(7);
    // N and S are run back to back and must start from equal state. Mode 3 is unsuited to that,
    // since a run of N moves the interlace field and phase on.
    for (int16 mode : {1, 2, 5}) {
        run(SoftEffectNFrame, mode);
        // A copy, because the next run overwrites dst.
        const std::vector<uint16> n(dst);
        run(SoftEffectSFrame, mode);
        EXPECT_EQ(n, dst) << mode;
    }
    UseDensity(1);
    run(SoftEffectSFrame, 1);
    for (uint32 x = 0; x < 512; x++)
        ASSERT_EQ(dst[512 + x], 0) << x;
    // Tall frames: odd rows darkened in modes 1-4, even rows in mode 5.
    std::vector<uint16> tall(512 * 448, 0xFFFF), out(512 * 448);
    // A 448-line frame keeps one output row per line. Index 100 lies in row 0 and 512 + 100 in row
    // 1, so the two checks see one even and one odd row.
    for (int16 mode : {1, 5}) {
        FilterSettings.SoftEffect = mode;
        SoftEffectSFrame((const uint8 *)tall.data(), 1024, nullptr, (uint8 *)out.data(), 1024, 512, 448);
        EXPECT_EQ(out[100], mode == 5 ? 0 : 0xFFFF) << mode;
        EXPECT_EQ(out[512 + 100], mode == 5 ? 0xFFFF : 0) << mode;
    }
}

// ---------------------------------------------------------------------------
// Three- to six-times scalers
// ---------------------------------------------------------------------------

// The output column at which each of the first eight source pixels starts.
TEST_F(FilterTest, WidenedColumnPatterns)
{
    struct Case {
        uint32 Type, Width, Height;
        uint32 Starts[8];
    };
    // The starts follow the width ratio. 1152 / 256 = 4.5 gives 0, 4, 9, 13; 1440 / 256 = 5.625
    // gives 0, 5, 11, 16, both rounded down. For 512 columns the ratio is 2.25, but pixel 3 starts
    // at 7, not 6, as the four pixels take 2, 2, 3 and 2 columns.
    const Case cases[] = {
        {FILTER_SOFTWARE_X4, 256, 224, {0, 4, 9, 13, 18, 22, 27, 31}},
        {FILTER_SOFTWARE_X4, 512, 478, {0, 2, 4, 7, 9, 11, 13, 16}},
        {FILTER_ARCADE_M_X4, 512, 239, {0, 2, 4, 7, 9, 11, 13, 16}},
        {FILTER_SOFTWARE_X5, 256, 224, {0, 5, 11, 16, 22, 28, 33, 39}},
        {FILTER_SOFTWARE_X3, 256, 239, {0, 3, 6, 10, 13, 16, 20, 23}},
    };
    UseDensity(7);
    // Must agree with the 1 passed to FilterSurfaceSize below, so that the surface has the size
    // for the widened picture.
    FilterSettings.Screen4_3_Mode = 1;
    for (const Case &c : cases) {
        FilterSettings.FilterType = c.Type;
        // Red counts 0 to 15 across the columns, so each of the first eight pixels is
        // recognisable. A column averaging pixels 3 and 4 rounds down to red 3 and so counts as
        // part of pixel 3.
        FillFrame(c.Width, c.Height, [](uint32 x, uint32) { return (uint16)(0x0800 * (x % 16) + 0x20); });
        uint32 sw, sh;
        FilterSurfaceSize(c.Type, 1, &sw, &sh);
        Presented p(sw, sh, c.Width, c.Height);
        for (uint32 i = 0; i < 8; i++) {
            EXPECT_EQ(p.At(c.Starts[i], 0), (uint32)(0x0800 * i + 0x20)) << FilterTypeNames[c.Type] << " pixel " << i;
            // The column before must show something else, which makes the start exact. Pixel 0 has
            // no column before it, and its unsigned index would wrap.
            if (c.Starts[i] > 0) {
                EXPECT_NE(p.At(c.Starts[i] - 1, 0), (uint32)(0x0800 * i + 0x20)) << FilterTypeNames[c.Type] << " " << i;
            }
        }
    }
}

TEST_F(FilterTest, InBetweenPixelsAverageTheirPair)
{
    FillFrame(512, 239, [](uint32 x, uint32) { return (uint16)(x & 1 ? 0xFFFF : 0x0000); });
    FilterSettings.FilterType = FILTER_SOFTWARE_X5;
    {
        // 512 columns to 1280 is five output columns per pair of pixels: the left one twice, their
        // average, the right one twice.
        Presented p(1280, 1195, 512, 239);
        const uint32 want[5] = {0x0000, 0x0000, 0x7BEF, 0xFFFF, 0xFFFF};
        for (uint32 i = 0; i < 5; i++)
            EXPECT_EQ(p.At(i, 2), want[i]) << i;
    }
    FilterSettings.FilterType = FILTER_SOFTWARE_X3;
    {
        // 512 columns to 768 is three output columns per pair: left, average, right.
        Presented p(768, 717, 512, 239);
        EXPECT_EQ(p.At(0, 0), 0x0000u);
        EXPECT_EQ(p.At(1, 0), 0x7BEFu);
        EXPECT_EQ(p.At(2, 0), 0xFFFFu);
    }
    // Scan-line rows of 768 columns: the average of the darkened pair at 16
    // bits, the darkened average at 32 bits.
    FillFrame(512, 239, [](uint32 x, uint32) { return (uint16)(x & 1 ? 0x0800 : 0x1800); });
    UseDensity(3);
    FilterSettings.FilterType = FILTER_SCANLINES_X3;
    {
        Presented p(768, 717, 512, 239);
        EXPECT_EQ(p.At(1, 1), 0x0000u);
    }
    UseDepth(32);
    {
        Presented p(768, 717, 512, 239);
        EXPECT_EQ(p.At(1, 1), FilterTables.TrueColour32[0x0800]);
    }
}

TEST_F(FilterTest, ScanlineRowsOfTheScalers)
{
    // Which output rows are scan-line rows (dark) and which source line
    // each row shows, for the first rows of each filter and shape.
    struct Case {
        uint32 Type, Width, Height;
        // Two characters per output row, so row r is read at 2r and 2r + 1, and the string's
        // terminator ends the loop. One digit limits the source lines to 0 to 9.
        const char *Rows;   // P plain, S scan-line; digit: source line
    };
    const Case cases[] = {
        {FILTER_SCANLINES_X3, 256, 224, "P0S0P0S1P1S1P2"},
        {FILTER_SCANLINES_X3, 512, 478, "P0S0P1S2P2S3P4S4P5"},
        {FILTER_SOFTWARE_X3, 512, 478, "P0P1P1P2P3P3"},
        {FILTER_SCANLINES_X4, 256, 224, "S0P0S0P0S1P1"},
        {FILTER_SCANLINES_X4, 512, 478, "S0P0S1P1S2P2"},
        {FILTER_SCANLINES_X5, 256, 239, "S0P0S0P0S0P1S1P1S1P1S2"},
        {FILTER_SCANLINES_X5, 512, 478, "S0P0S0P1S1P2S2P2S3P3S4"},
        {FILTER_SCANLINES_X6, 256, 224, "S0P0S0P0S0P0S1"},
        {FILTER_SCANLINES_X6, 512, 478, "S0P0S0P0S1P1S2P2S2P2S3P3"},
        {FILTER_SOFTWARE_X6, 512, 478, "P0P0P0P1P1P1P2"},
    };
    UseDensity(3);
    for (const Case &c : cases) {
        FilterSettings.FilterType = c.Type;
        FillFrame(c.Width, c.Height, [](uint32, uint32 y) { return Grey(2 * (y % 16), 62, 30); });
        uint32 sw, sh;
        FilterSurfaceSize(c.Type, 0, &sw, &sh);
        Presented p(sw, sh, c.Width, c.Height);
        for (uint32 r = 0; c.Rows[2 * r]; r++) {
            const uint32 line = (uint32)(c.Rows[2 * r + 1] - '0');
            const uint16 plain = Grey(2 * line, 62, 30);
            const uint32 want = c.Rows[2 * r] == 'S' ? FilterTables.ScanlineTable16[plain] : plain;
            EXPECT_EQ(p.At(7, r), want) << FilterTypeNames[c.Type] << " " << c.Width << "x" << c.Height << " row " << r;
        }
    }
    // Density 100 %: scan-line rows zeroed over the whole width on counter
    // 0, left alone on the other frames; plain rows always drawn.
    UseDensity(1);
    FilterSettings.FilterType = FILTER_SCANLINES_X4;
    FillFrame(256, 224, [](uint32, uint32) { return (uint16)0xFFFF; });
    for (uint8 counter : {0, 9}) {
        ScanlineRefreshCounter = counter;
        Presented p(1024, 956, 256, 224);
        // Steps of 101 sample eleven columns, from 0 to 1010, spread over the full width and
        // falling on different positions within a pixel's four columns.
        for (uint32 x = 0; x < 1024; x += 101) {
            EXPECT_EQ(p.At(x, 0), counter == 0 ? 0u : 0xA5A5u) << x;
            EXPECT_EQ(p.At(x, 2), counter == 0 ? 0u : 0xA5A5u) << x;
            EXPECT_EQ(p.At(x, 3), 0xFFFFu) << x;
        }
        // 224 lines times 4 are 896 rows; (956 - 896) / 2 leaves 30 above, and 30 + 896 = 926.
        EXPECT_EQ(p.Shown.Top, 30);
        EXPECT_EQ(p.Shown.Bottom, 926);
    }
    // At density 0 % ScanlinesX6 draws the picture of SoftwareX6.
    UseDensity(7);
    FillFrame(256, 239, Ramp);
    FilterSettings.FilterType = FILTER_SCANLINES_X6;
    Presented scan(1536, 1434, 256, 239);
    FilterSettings.FilterType = FILTER_SOFTWARE_X6;
    Presented plain(1536, 1434, 256, 239);
    // Compares the raw surface bytes, so any stray write outside the picture would show up too.
    EXPECT_EQ(scan.Surface.Bytes, plain.Surface.Bytes);
}

TEST_F(FilterTest, ScalersAt32BitsAndTheirClearFlag)
{
    UseDepth(32);
    FillFrame(256, 224, [](uint32, uint32) { return (uint16)0x3102; });   // blue 0x10, green 0x20, red 0x30
    for (uint32 type : {FILTER_SOFTWARE_X3, FILTER_SOFTWARE_X4, FILTER_SOFTWARE_X5, FILTER_SOFTWARE_X6}) {
        FilterSettings.FilterType = type;
        // Cleared by hand so that the flag read after each frame was set by that frame: it stays 0
        // for 256 columns and becomes 1 for 512 on the same surface.
        FilterState.FilterNeedsClear = 0;
        uint32 sw, sh;
        FilterSurfaceSize(type, 0, &sw, &sh);
        Presented p(sw, sh, 256, 224);
        // 0x3102 holds red 6, green 8 and blue 2. Widened to eight bits these are 6 x 8 = 0x30, 8
        // x 4 = 0x20 and 2 x 8 = 0x10.
        EXPECT_EQ(p.At(0, 0), 0x00302010u) << FilterTypeNames[type];
        EXPECT_EQ(FilterState.FilterNeedsClear, 0) << FilterTypeNames[type];
        FillFrame(512, 224, [](uint32, uint32) { return (uint16)0x3102; });
        Presented wide(sw, sh, 512, 224);
        EXPECT_EQ(FilterState.FilterNeedsClear, 1) << FilterTypeNames[type];
        // Restores the narrow frame for the next type, as the fill ahead of the loop runs only
        // once.
        FillFrame(256, 224, [](uint32, uint32) { return (uint16)0x3102; });
    }
    // ArcadeM-X4: a 4 x 4 tile per pixel, the mask on the absolute columns.
    UseDepth(16);
    UseDensity(1);
    FilterSettings.FilterType = FILTER_ARCADE_M_X4;
    FillFrame(256, 224, [](uint32, uint32) { return (uint16)0xFFFF; });
    // 256 columns times 4 are 1024, which leaves (1280 - 1024) / 2 = 128 on each side. As 128 is a
    // multiple of four, the mask starts in step with the picture.
    Presented p(1280, 956, 256, 224);
    EXPECT_EQ(p.Shown.Left, 128);
    const uint16 tile[4][4] = {{0xFFFF, 0, 0xFFFF, 0},
                               {0xFFFF, 0x07FF, 0xFFFF, 0xF800},
                               {0xFFFF, 0, 0xFFFF, 0},
                               {0xFFFF, 0xF800, 0xFFFF, 0x07FF}};
    for (uint32 y = 0; y < 4; y++)
        for (uint32 x = 0; x < 4; x++)
            EXPECT_EQ(p.At(x + 4, y + 4), tile[y][x]) << x << "," << y;
}

TEST_F(FilterTest, RowWritersFillTheirRowsExactly)
{
    std::vector<uint16> src(512);
    for (uint32 x = 0; x < 512; x++)
        src[x] = 0x4208;
    struct Case {
        const char *Name;
        uint32 Pixels, Bytes;
        // The writers differ in pointer type and arguments; lambdas without captures convert to
        // this one signature, so a single loop can run them all.
        void (*Write)(void *dst, const uint16 *src);
    };
    // The darkened rows also take their length in bytes: 1440 pixels of 4 bytes are 5760, 864 of 2
    // bytes are 1728. Dim512To864x16 is passed a count of 0 and is still expected to fill its
    // whole row.
    const Case cases[] = {
        {"256To864x32", 864, 4, [](void *d, const uint16 *s) { WriteRow256To864Depth32((uint32 *)d, s, 256); }},
        {"256To1440x16", 1440, 2, [](void *d, const uint16 *s) { WriteRow256To1440Depth16((uint16 *)d, s, 256); }},
        {"256To1440x32", 1440, 4, [](void *d, const uint16 *s) { WriteRow256To1440Depth32((uint32 *)d, s, 256); }},
        {"Dim256To1440x32", 1440, 4, [](void *d, const uint16 *s) { WriteDimRow256To1440Depth32((uint32 *)d, s, 256, 5760); }},
        {"512To864x16", 864, 2, [](void *d, const uint16 *s) { WriteRow512To864Depth16((uint16 *)d, s); }},
        {"512To864x32", 864, 4, [](void *d, const uint16 *s) { WriteRow512To864Depth32((uint32 *)d, s, 512); }},
        {"Dim512To864x16", 864, 2, [](void *d, const uint16 *s) { WriteDimRow512To864Depth16((uint16 *)d, s, 0, 1728); }},
        {"Dim512To864x32", 864, 4, [](void *d, const uint16 *s) { WriteDimRow512To864Depth32((uint32 *)d, s, 512, 3456); }},
        {"512To1440x16", 1440, 2, [](void *d, const uint16 *s) { WriteRow512To1440Depth16((uint16 *)d, s, 512); }},
        {"512To1440x32", 1440, 4, [](void *d, const uint16 *s) { WriteRow512To1440Depth32((uint32 *)d, s, 512); }},
        {"Dim512To1440x16", 1440, 2, [](void *d, const uint16 *s) { WriteDimRow512To1440Depth16((uint16 *)d, s, 512, 2880); }},
        {"Dim512To1440x32", 1440, 4, [](void *d, const uint16 *s) { WriteDimRow512To1440Depth32((uint32 *)d, s, 512, 5760); }},
        {"Masked512To1152x32", 1152, 4, [](void *d, const uint16 *s) { WriteMaskedRow512To1152Depth32((uint32 *)d, s, 512); }},
        {"Striped512To1152x32", 1152, 4, [](void *d, const uint16 *s) { WriteStripedRow512To1152Depth32((uint32 *)d, s, 512); }},
    };
    UseDensity(7);   // the darkened rows equal the picture rows
    for (const Case &c : cases) {
        // Eight guard pixels follow the row. They must keep their 0xA5 fill, which catches a
        // writer that runs past its end.
        std::vector<uint8> row((c.Pixels + 8) * c.Bytes, 0xA5);
        c.Write(row.data(), src.data());
        const uint32 want = c.Bytes == 4 ? FilterTables.TrueColour32[0x4208] : 0x4208;
        for (uint32 i = 0; i < c.Pixels + 8; i++) {
            // Zeroed first because a 16-bit pixel fills only two of the four bytes; on a
            // little-endian machine those are the low ones, so v equals the pixel.
            uint32 v = 0;
            std::memcpy(&v, &row[i * c.Bytes], c.Bytes);
            ASSERT_EQ(v, i < c.Pixels ? want : (c.Bytes == 4 ? 0xA5A5A5A5u : 0xA5A5u)) << c.Name << " " << i;
        }
    }
    // Averages round each field down; a count of 0 writes nothing except
    // the black rows of density 100 % on counter 0.
    src[0] = 0x0000, src[1] = 0xFFFF;
    std::vector<uint16> row(1440, 0xA5A5);
    WriteRow512To1440Depth16(row.data(), src.data(), 512);
    EXPECT_EQ(row[2], 0x7BEF);
    std::fill(row.begin(), row.end(), 0xA5A5);
    WriteRow512To1440Depth16(row.data(), src.data(), 0);
    EXPECT_EQ(row[0], 0xA5A5);
    UseDensity(1);
    // Needs the refresh counter to be 0, which this test has not changed so far. The last pixel is
    // cleared despite the count of 0, so the clearing follows the byte length: 2880 / 2 = 1440
    // pixels.
    WriteDimRow512To1440Depth16(row.data(), src.data(), 0, 2880);
    EXPECT_EQ(row[1439], 0);
    std::fill(row.begin(), row.end(), 0xA5A5);
    ScanlineRefreshCounter = 3;
    WriteDimRow512To1440Depth16(row.data(), src.data(), 512, 2880);
    EXPECT_EQ(row[0], 0xA5A5);
    UseDensity(0);   // 100 % too, but drawn through the table every frame
    // The counter is still 3 from the step above, where the row was left alone. Here the old
    // 0xA5A5 must be gone, which shows that this density does not wait for counter 0.
    WriteDimRow512To1440Depth16(row.data(), src.data(), 512, 2880);
    EXPECT_EQ(row[0], 0);
    // The masked row: first pixel plain, second red-darkened, fourth the two-field table.
    UseDensity(1);
    UseDepth(32);
    std::vector<uint16> white(512, 0xFFFF);
    std::vector<uint32> masked(1152);
    // At full density a darkened field disappears: white without red is 0x07FF, and white without
    // green and blue is 0xF800. The expected words come from the 32-bit table, so UseDepth has to
    // precede this call.
    WriteMaskedRow512To1152Depth32(masked.data(), white.data(), 512);
    EXPECT_EQ(masked[0], FilterTables.TrueColour32[0xFFFF]);
    EXPECT_EQ(masked[1], FilterTables.TrueColour32[0x07FF]);
    EXPECT_EQ(masked[3], FilterTables.TrueColour32[0xF800]);
    EXPECT_EQ(masked[5], FilterTables.TrueColour32[0x07FF]);
}

} // namespace
