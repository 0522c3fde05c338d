// The hand-off: routine selection, the routes, output sizes of every filter,
// the converters and the colour tables.
#include "filter_fixture.h"

namespace {

// Checks how a 16-bit frame reaches a surface. The settings choose a filter and a converter, which
// are stored in FilterState; presenting a frame then runs them and reports the rectangle it drew.
// Settings, state and colour tables are globals, so a test that changes a setting the tables
// depend on must rebuild them before drawing. Some tests call the converters directly, and then
// the frame-shape flags have to be set by hand. Surfaces start out filled with 0xA5, which shows
// both missing and stray writes.
constexpr uint32 PITCH_BYTES = FILTER_FRAME_PITCH;

TEST_F(FilterTest, SelectionFollowsTypeAndDepth)
{
    struct Case {
        uint32 Type, Depth;
        FilterRoutine Filter;
        ColourConverter Converter;
    };
    // Type 22 is the last one. Types 23 and 0x80000000 fall back to SoftwareX2Filter without a
    // converter; the second would be negative, and so below the limit, in a signed comparison.
    // Type 5 at a depth of 8 gets NoFilter.
    const Case cases[] = {
        {0, 16, CopyFrame, CopyRows16},          {1, 16, CopyFrame, NoConversion},
        {2, 16, SoftwareX2Filter, ConvertFrame16}, {12, 24, SoftEffectSFilter, ConvertFrame24},
        {13, 32, ArcadeMX2Filter, NoConversion}, {0, 32, CopyFrame, ConvertRows32},
        {0, 24, CopyFrame, ConvertRows24},       {7, 32, Scale2xSaiFilter, ConvertFrame32},
        {22, 16, ScanlinesX6Filter, NoConversion}, {23, 32, SoftwareX2Filter, NoConversion},
        {0x80000000u, 16, SoftwareX2Filter, NoConversion}, {5, 8, NoFilter, NoConversion},
    };
    for (const Case &c : cases) {
        FilterSettings.FilterType = c.Type;
        FilterSettings.OutputDepth = c.Depth;
        OutputHooks.SelectFilter();
        OutputHooks.SelectConverter();
        EXPECT_EQ(FilterState.ActiveFilter, c.Filter) << "type " << c.Type << " depth " << c.Depth;
        EXPECT_EQ(FilterState.ActiveConverter, c.Converter) << "type " << c.Type << " depth " << c.Depth;
    }
    // Every type has its own routine.
    const FilterRoutine expected[FILTER_TYPE_COUNT] = {
        CopyFrame, CopyFrame, SoftwareX2Filter, ScanlinesX2Filter, SuperEagleFilter, Sai2xFilter,
        SuperSai2xFilter, Scale2xSaiFilter, TvModeFilter, Hq2xFilter, Lq2xFilter, SoftEffectNFilter,
        SoftEffectSFilter, ArcadeMX2Filter, SoftwareX3Filter, ScanlinesX3Filter, SoftwareX4Filter,
        ScanlinesX4Filter, ArcadeMX4Filter, SoftwareX5Filter, ScanlinesX5Filter, SoftwareX6Filter,
        ScanlinesX6Filter};
    for (uint32 t = 0; t < FILTER_TYPE_COUNT; t++)
        EXPECT_EQ(FilterForType(t), expected[t]) << FilterTypeNames[t];
}

TEST_F(FilterTest, ResetMakesTheNextSelectionStartAfresh)
{
    FilterSettings.FilterType = 9;
    SelectFilterRoutine();
    // The second selection moves the active routine into PreviousFilter, so the two become equal,
    // as they are while one filter stays in use.
    SelectFilterRoutine();
    EXPECT_EQ(FilterState.PreviousFilter, FilterState.ActiveFilter);
    ResetOutputRoutines();
    EXPECT_EQ(FilterState.ActiveFilter, NoFilter);
    EXPECT_EQ(FilterState.ActiveConverter, NoConversion);
    EXPECT_EQ(FilterState.PreviousFilter, Hq2xFilter);
    // Selecting moves active into previous. After the reset, previous and active are Hq2xFilter
    // and NoFilter; now they become NoFilter and Hq2xFilter, so the two differ again, as after a
    // change of filter.
    SelectFilterRoutine();
    EXPECT_EQ(FilterState.PreviousFilter, NoFilter);
    EXPECT_EQ(FilterState.ActiveFilter, Hq2xFilter);

    // No frame is drawn here; the shape flags alone make the difference. A 512 x 239 frame asks
    // for a clear, and the selection for 256 x 224 must withdraw it.
    FlagsFor(512, 239);
    SelectColourConverter();
    EXPECT_EQ(FilterState.FilterNeedsClear, 1);
    FlagsFor(256, 224);
    SelectColourConverter();
    EXPECT_EQ(FilterState.FilterNeedsClear, 0);
}

// The picture each filter draws: columns and rows of its out rectangle for
// each frame shape, with and without the 4:3 widening, at 16 and 32 bits,
// and no pixel written outside it (types 4-13 clear the whole destination
// on a fresh start, so only zero may appear there).
TEST_F(FilterTest, EveryFilterDrawsItsOutputSizeAndNothingOutside)
{
    struct Shape {
        uint32 Width, Height;
    };
    const Shape shapes[] = {{256, 224}, {256, 239}, {512, 224}, {512, 239}, {512, 448}, {512, 478}};
    // Works out the picture size for a scale n. Up to 240 lines the height is n * h; a tall frame
    // already has its lines doubled, so it gets n / 2: for n = 3, 448 gives 672 and 478 gives 717.
    // Only types 0 and 1 follow the frame's own width. The widening adds an eighth, as in 768 to
    // 864, and applies to types 14 to 20 only.
    auto expected = [](uint32 type, bool w43, uint32 h, bool tall, uint32 width, uint32 *c, uint32 *r) {
        if (type <= 1) {
            *c = width, *r = h;
        } else if (type <= 13) {
            *c = 512, *r = tall ? h : 2 * h;
        } else if (type <= 15) {
            *c = w43 ? 864 : 768, *r = tall ? (h == 448 ? 672 : 717) : 3 * h;
        } else if (type <= 18) {
            *c = w43 ? 1152 : 1024, *r = tall ? 2 * h : 4 * h;
        } else if (type <= 20) {
            *c = w43 ? 1440 : 1280, *r = tall ? (h == 448 ? 1120 : 1195) : 5 * h;
        } else {
            *c = 1536, *r = tall ? 3 * h : 6 * h;
        }
    };
    for (uint32 depth : {16u, 32u}) {
        UseDepth(depth);
        for (uint32 type = 0; type < FILTER_TYPE_COUNT; type++) {
            for (int w43 = 0; w43 < 2; w43++) {
                FilterSettings.FilterType = type;
                FilterSettings.Screen4_3_Mode = w43;
                uint32 sw, sh;
                FilterSurfaceSize(type, w43, &sw, &sh);
                for (const Shape &s : shapes) {
                    // Filled again for each run, because presenting with SuperEagle leaves the
                    // frame store zero.
                    FillFrame(s.Width, s.Height, [](uint32 x, uint32 y) { return (uint16)(x * 37 + y * 101 + 1); });
                    // At 32 bits types 4-13 go through the 16-bit picture and a
                    // converter; both must stay inside.
                    TestSurface surface(sw, sh, depth / 8);
                    FilterRect shown{};
                    ASSERT_TRUE(FilterPresentFrame(FrameBuffer, FILTER_FRAME_PITCH, s.Width, s.Height, surface.Desc,
                                                   &shown));
                    uint32 c, r;
                    const bool tall = s.Height > 240;
                    // At 32 bits type 7 shows wide or tall frames at their own size: 512 x 224
                    // stays 224 rows high, where 16 bits gives 448.
                    if (depth == 32 && type <= 1)
                        c = s.Width, r = s.Height;   // the true-colour conversion
                    else if (depth == 32 && type == 7 && (tall || s.Width == 512))
                        c = s.Width, r = s.Height;
                    else
                        expected(type, w43, s.Height, tall, s.Width, &c, &r);
                    const std::string what = std::string(FilterTypeNames[type]) + " type " + std::to_string(type) +
                                             " depth " + std::to_string(depth) + " 4:3 " + std::to_string(w43) +
                                             " frame " + std::to_string(s.Width) + "x" + std::to_string(s.Height);
                    EXPECT_EQ((uint32)(shown.Right - shown.Left), c) << what;
                    EXPECT_EQ((uint32)(shown.Bottom - shown.Top), r) << what;
                    EXPECT_EQ((uint32)shown.Left, (sw - c) / 2) << what;
                    EXPECT_EQ((uint32)shown.Top, (sh - r) / 2) << what;
                    // The ring of pixels just outside the picture and the
                    // surface's own edges.
                    auto outside = [&](int32 x, int32 y) {
                        // Coordinates are signed so that -1, beside a picture that touches the
                        // edge, is dropped before the cast to unsigned.
                        if (x < 0 || y < 0 || x >= (int32)sw || y >= (int32)sh)
                            return;
                        const uint32 v = surface.At((uint32)x, (uint32)y);
                        if (v != surface.Sentinel() && !(v == 0 && type >= 4 && type <= 13))
                            ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") outside written";
                    };
                    // Looks at the rows just above and below the picture and at the first and last
                    // surface rows, not at every pixel: the loops present 552 frames (2 depths, 23
                    // types, 2 widenings, 6 shapes).
                    for (int32 x = -1; x <= (int32)sw; x++) {
                        outside(x, shown.Top - 1), outside(x, shown.Bottom);
                        if (shown.Top > 0)
                            outside(x, 0);
                        if (shown.Bottom < (int32)sh)
                            outside(x, (int32)sh - 1);
                    }
                    for (int32 y = shown.Top; y < shown.Bottom; y++)
                        outside(shown.Left - 1, y), outside(shown.Right, y);
                }
            }
        }
    }
}

TEST_F(FilterTest, PresentRefusesASmallSurfaceAndOddShapes)
{
    FilterSettings.FilterType = 21;
    // Six times 239 lines needs 1434 rows, and this surface is one short. The refusal must come
    // before anything is drawn, which the sentinel bytes prove.
    TestSurface small(1536, 1433, 2);
    FillFrame(256, 239, [](uint32, uint32) { return (uint16)0x1234; });
    FilterRect shown{};
    EXPECT_FALSE(FilterPresentFrame(FrameBuffer, FILTER_FRAME_PITCH, 256, 239, small.Desc, &shown));
    for (uint8 b : small.Bytes)
        ASSERT_EQ(b, 0xA5);
    TestSurface big(1536, 1434, 2);
    EXPECT_TRUE(FilterPresentFrame(FrameBuffer, FILTER_FRAME_PITCH, 256, 239, big.Desc, &shown));
    EXPECT_EQ(shown.Bottom, 1434);
    // A tall frame only 256 wide never comes from the renderer.
    EXPECT_FALSE(FilterPresentFrame(FrameBuffer, FILTER_FRAME_PITCH, 256, 448, big.Desc, &shown));
}

TEST_F(FilterTest, CopyFrameCentresTheFrame)
{
    TestSurface surface(512, 478, 2);
    FillFrame(256, 224, [](uint32 x, uint32 y) { return (uint16)(x + y * 3); });
    FilterRect shown{};
    ASSERT_TRUE(FilterPresentFrame(FrameBuffer, FILTER_FRAME_PITCH, 256, 224, surface.Desc, &shown));
    // Left is (512 - 256) / 2 = 128 and Top is (478 - 224) / 2 = 127. The picture is copied
    // unscaled, so its pixel (5, 7) holds 5 + 7 * 3 = 26.
    EXPECT_EQ(shown.Left, 128);
    EXPECT_EQ(shown.Top, 127);
    EXPECT_EQ(shown.Right, 384);
    EXPECT_EQ(shown.Bottom, 351);
    EXPECT_EQ(surface.At(128 + 5, 127 + 7), 5u + 21u);
}

TEST_F(FilterTest, DisableHardwareScaleDoublesWideAndTallFramesByConverter)
{
    // With this set, each type listed below gives the same 512 x 448 picture: columns as they are,
    // rows twice. Type 18 would otherwise give 1024 x 896.
    FilterSettings.DisableHardwareScale = 1;
    FillFrame(512, 224, [](uint32 x, uint32) { return (uint16)(x | 1); });
    // Types whose converter entry is none take the doubling converter too,
    // so the surface never keeps a stale picture.
    for (uint32 type : {1u, 2u, 9u, 13u, 18u}) {
        FilterSettings.FilterType = type;
        TestSurface surface(1536, 1434, 2);
        FilterRect shown{};
        ASSERT_TRUE(FilterPresentFrame(FrameBuffer, FILTER_FRAME_PITCH, 512, 224, surface.Desc, &shown));
        EXPECT_EQ(shown.Right - shown.Left, 512) << type;
        EXPECT_EQ(shown.Bottom - shown.Top, 448) << type;
        // Column 4 holds 4 | 1 = 5. Row 1 is the second copy of source row 0, so the sentinel here
        // would mean that rows were not doubled.
        EXPECT_EQ(surface.At(shown.Left + 4, shown.Top + 1), 5u) << type;
        EXPECT_EQ(FilterState.FilterNeedsClear, 1) << type;
        EXPECT_NE(FilterState.ActiveConverter, NoConversion) << type;
    }
}

// ---------------------------------------------------------------------------
// Converters
// ---------------------------------------------------------------------------

TEST_F(FilterTest, ConvertFrame16DoublesAStandardFrame)
{
    // The converter picks its doubling from these flags and not from the rectangle, so they must
    // be set before a direct call.
    FlagsFor(256, 224);
    FillFrame(256, 224, [](uint32 x, uint32 y) { return (uint16)(x + 256 * y); });
    TestSurface surface(768, 478, 2);
    const FilterSurface src = {(uint8 *)FrameBuffer, (int32)FILTER_FRAME_PITCH, 256, 224};
    // Only Left and Top of the target rectangle matter; its zero right and bottom do not limit the
    // picture.
    ConvertFrame16(src, surface.Desc, {0, 0, 256, 224}, {128, 15, 0, 0});
    for (uint32 y = 0; y < 478; y++)
        for (uint32 x = 0; x < 768; x++) {
            const bool inside = x >= 128 && x <= 639 && y >= 15 && y <= 462;
            // Each source pixel fills a 2 x 2 block: at (131, 18) this is 3 / 2 + 256 * (3 / 2) =
            // 257.
            const uint32 want = inside ? (x - 128) / 2 + 256 * ((y - 15) / 2) : surface.Sentinel();
            ASSERT_EQ(surface.At(x, y), want) << x << "," << y;
        }
}

TEST_F(FilterTest, TrueColourConvertersFollowTheChannelOrder)
{
    UseDepth(32);
    FillFrame(4, 2, [](uint32, uint32) { return (uint16)0xF800; });   // red
    const FilterSurface src = {(uint8 *)FrameBuffer, (int32)FILTER_FRAME_PITCH, 4, 2};
    TestSurface s32(8, 4, 4);
    ConvertRows32(src, s32.Desc, {0, 0, 4, 2}, {0, 0, 0, 0});
    EXPECT_EQ(s32.At(0, 0), 0x00F80000u);  // blue, green, red, 0 in memory
    // No table is rebuilt after the swap, so ConvertRows32 has to take the shifts at the time of
    // the call: red 31 << 3 is 0xF8.
    FilterSettings.RedShift = 3, FilterSettings.BlueShift = 19;
    ConvertRows32(src, s32.Desc, {0, 0, 4, 2}, {0, 0, 0, 0});
    EXPECT_EQ(s32.At(0, 0), 0x000000F8u);  // red first

    FilterSettings.RedShift = 19, FilterSettings.BlueShift = 3;
    TestSurface s24(16, 2, 3);
    // Pixel 10 begins at byte 30. Byte 29 is the end of pixel 9 and must keep the sentinel; byte
    // 30 is blue and byte 32 is red.
    ConvertRows24(src, s24.Desc, {0, 0, 4, 2}, {10, 0, 0, 0});
    EXPECT_EQ(s24.Bytes[29], 0xA5);
    EXPECT_EQ(s24.Bytes[30], 0x00);
    EXPECT_EQ(s24.Bytes[32], 0xF8);
    // Left = right writes nothing in any row.
    TestSurface empty(8, 4, 4);
    ConvertRows32(src, empty.Desc, {2, 0, 2, 2}, {0, 0, 0, 0});
    for (uint8 b : empty.Bytes)
        ASSERT_EQ(b, 0xA5);

    // Every row routine of the doubling converters at 24 and 32 bits.
    struct Shape {
        uint32 W, H, Across, Down;
    };
    // The source stays a 2 x 2 block of red; only the flags change. A 256-wide shape doubles
    // across and a height up to 240 doubles down, so 256 x 224 fills 4 x 4 pixels and 512 x 478
    // fills 2 x 2.
    for (const Shape &sh : {Shape{512, 478, 1, 1}, Shape{512, 224, 1, 2}, Shape{256, 224, 2, 2}, Shape{256, 448, 2, 1}}) {
        FlagsFor(sh.W, sh.H);
        TestSurface d24(8, 4, 3), d32(8, 4, 4);
        ConvertFrame24(src, d24.Desc, {0, 0, 2, 2}, {0, 0, 0, 0});
        ConvertFrame32(src, d32.Desc, {0, 0, 2, 2}, {0, 0, 0, 0});
        for (uint32 y = 0; y < 4; y++)
            for (uint32 x = 0; x < 8; x++) {
                const bool inside = x < 2 * sh.Across && y < 2 * sh.Down;
                EXPECT_EQ(d32.At(x, y), inside ? 0x00F80000u : d32.Sentinel()) << sh.W << "x" << sh.H;
                EXPECT_EQ(d24.At(x, y), inside ? 0xF80000u : d24.Sentinel()) << sh.W << "x" << sh.H;
            }
    }
    FilterSettings.OutputDepth = 16;
    EXPECT_EQ(ConvertFrameTrueColour(src, s32.Desc, {0, 0, 4, 2}, {0, 0, 0, 0}), 0);
}

TEST_F(FilterTest, DirectConversionStaysInsideTheScreen)
{
    FillFrame(256, 224, [](uint32 x, uint32) { return (uint16)(x | 0x8000); });
    for (uint32 type : {0u, 2u}) {
        FilterSettings.FilterType = type;
        const uint32 w = type ? 512 : 256, h = type ? 448 : 224;
        TestSurface screen(640, 480, 2);
        // The offset puts the picture's last pixel in the screen's corner: for type 2, 640 - 512 =
        // 128 and 480 - 448 = 32. Source column 255 supplies 0xFF | 0x8000 = 0x80FF.
        EXPECT_TRUE(FilterConvertDirect(FrameBuffer, PITCH_BYTES, 256, 224, screen.Desc, 640 - (int32)w, 480 - (int32)h));
        EXPECT_EQ(screen.At(639, 479), 0x80FFu) << type;
        // One pixel past the right edge, or above the top: nothing at all.
        TestSurface clipped(640, 480, 2);
        EXPECT_FALSE(FilterConvertDirect(FrameBuffer, PITCH_BYTES, 256, 224, clipped.Desc, 641 - (int32)w, 0));
        EXPECT_FALSE(FilterConvertDirect(FrameBuffer, PITCH_BYTES, 256, 224, clipped.Desc, 0, -1));
        for (uint8 b : clipped.Bytes)
            ASSERT_EQ(b, 0xA5) << type;
    }
    // A 512 x 478 frame through the 24-bit doubling converter: each row once,
    // 1536 bytes of it.
    UseDepth(24);
    FlagsFor(512, 478);
    FillFrame(512, 478, [](uint32, uint32) { return (uint16)0xFFFF; });
    // One column and one row larger than the picture, so a row or frame that runs on lands in
    // sentinel pixels.
    TestSurface s24(513, 479, 3);
    const FilterSurface src = {(uint8 *)FrameBuffer, (int32)PITCH_BYTES, 512, 478};
    ConvertFrame24(src, s24.Desc, {0, 0, 512, 478}, {0, 0, 0, 0});
    EXPECT_EQ(s24.At(511, 477), 0xF8F8F8u);
    EXPECT_EQ(s24.At(512, 0), s24.Sentinel());
    EXPECT_EQ(s24.At(0, 478), s24.Sentinel());
}

// ---------------------------------------------------------------------------
// Colour tables
// ---------------------------------------------------------------------------

TEST_F(FilterTest, ScanlineTablesScaleTheirFieldsByDensity)
{
    struct Case {
        int16 Effect;
        uint32 Kept;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 25}, {3, 50}, {4, 75}, {5, 85}, {6, 95}, {7, 100}, {9, 0}, {-1, 0}};
    for (const Case &c : cases) {
        UseDensity(c.Effect);
        // Integer division drops the fraction: at 25 percent red and blue are 31 * 25 / 100 = 7
        // and green is 63 * 25 / 100 = 15. The red table scales red alone and the green-blue table
        // the other two, with the remaining bits kept.
        const uint32 r = 31 * c.Kept / 100, g = 63 * c.Kept / 100;
        const FilterTablesRecord &t = FilterTables;
        EXPECT_EQ(t.ScanlineTable16[0xFFFF], r << 11 | g << 5 | r) << c.Effect;
        EXPECT_EQ(t.ScanlineTableRed16[0xFFFF], r << 11 | 0x7FF) << c.Effect;
        EXPECT_EQ(t.ScanlineTableGreenBlue16[0xFFFF], 0xF800 | g << 5 | r) << c.Effect;
        EXPECT_EQ(t.OutputTable16[0x1234], 0x1234) << c.Effect;
    }
}

TEST_F(FilterTest, TrueColourTableFollowsTheColourMode)
{
    struct Case {
        int16 Mode;
        uint16 Pixel;
        uint8 Blue, Green, Red;
    };
    // Wanted colours stand in the order blue, green, red. Mode 1 keeps the top five bits of each
    // channel, so green 63 in 0x07E0 becomes 0xF8. Mode 7 inverts: black gives 248, 252, 248, and
    // full red gives red 0.
    const Case cases[] = {
        {1, 0xFFFF, 0xF8, 0xF8, 0xF8}, {1, 0x07E0, 0x00, 0xF8, 0x00}, {9, 0x001F, 0xF8, 0x00, 0x00},
        {2, 0xFFFF, 255, 255, 255},    {2, 0x0000, 4, 4, 4},          {3, 0x0821, 10, 4, 10},
        {4, 0x1863, 22, 8, 22},       {5, 0xFFFF, 248, 248, 248},    {5, 0x0000, 16, 16, 16},
        {6, 0x0000, 0, 8, 16},         {6, 0xFFFF, 200, 228, 248},    {6, 0x2945, 8, 36, 56},
        {7, 0x0000, 248, 252, 248},    {7, 0xF800, 248, 252, 0},
    };
    for (const Case &c : cases) {
        FilterSettings.SoftRenderColor = c.Mode;
        BuildFilterColourTables();
        const uint8 *e = FilterTables.TrueColourTable[c.Pixel];
        EXPECT_EQ(e[0], c.Blue) << "mode " << c.Mode << " pixel " << c.Pixel;
        EXPECT_EQ(e[1], c.Green) << "mode " << c.Mode << " pixel " << c.Pixel;
        EXPECT_EQ(e[2], c.Red) << "mode " << c.Mode << " pixel " << c.Pixel;
        EXPECT_EQ(FilterTables.TrueColour32[c.Pixel], (uint32)c.Blue | (uint32)c.Green << 8 | (uint32)c.Red << 16);
    }
}

TEST_F(FilterTest, PersistentDestinationResetsTheRoutinesWhenReallocated)
{
    FilterSettings.FilterType = 9;
    ASSERT_TRUE(PrepareFilterDestination());
    SelectFilterRoutine();
    SelectFilterRoutine();
    const uint8 *first = FilterDestination.Pixels;
    ASSERT_TRUE(PrepareFilterDestination());
    EXPECT_EQ(FilterDestination.Pixels, first);
    EXPECT_EQ(FilterState.ActiveFilter, Hq2xFilter);   // same size: kept
    // A type of another size forces a new buffer. The routines are reset with it, so the next
    // selection counts as a fresh start and does not build on the old picture.
    FilterSettings.FilterType = 21;
    ASSERT_TRUE(PrepareFilterDestination());
    EXPECT_EQ(FilterDestination.Width, 1536u);
    EXPECT_EQ(FilterDestination.Height, 1434u);
    EXPECT_EQ(FilterState.ActiveFilter, NoFilter);
}

} // namespace
