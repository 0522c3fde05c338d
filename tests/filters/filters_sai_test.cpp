// The 2xSaI family with its line routines, and HQ2x / LQ2x.
#include "filter_fixture.h"

namespace {

// Calls the filter kernels, for the most part directly, on the shared frame store and compares
// their output with values worked out by hand. The 2xSaI, Super2xSaI and SuperEagle kernels have
// two paths: a plain one, and a line path that works in groups of four pixels and skips groups
// that match the earlier copy in FilterDeltaBuffer. ForcePlainLines selects the plain path. The
// copy outlives a call, so it has to be zeroed before a pass that must draw afresh. HQ2x and LQ2x
// are also tested one line at a time, from hand-made neighbours.
constexpr uint32 PITCH = FILTER_FRAME_PITCH;
constexpr uint32 PITCH_PIXELS = PITCH / 2;

uint16 Out(const std::vector<uint16> &d, uint32 pitchPixels, uint32 x, uint32 y) { return d[y * pitchPixels + x]; }

TEST_F(FilterTest, BlendMasksOfEachLayout)
{
    // Fields are averaged apart and rounded down: 31 and 0 give 15, 63 and 0 give 31, which packs
    // to 0x7BEF.
    EXPECT_EQ(SaiHalfBlend(0xFFFF, 0x0000), 0x7BEFu);
    EXPECT_EQ(SaiQuarterBlend(0xFFFF, 0, 0, 0), 0x39E7u);
    // The low two bits of the fields have to be summed as well: 3 * 31 / 4 is 23, whereas three
    // separate quarters of 7 would make 21.
    EXPECT_EQ(SaiQuarterBlend(0xFFFF, 0xFFFF, 0xFFFF, 0), 0xBDF7u);
    // A code it does not know returns 0 and leaves the masks alone.
    EXPECT_EQ(InitInterpolationFilters(16), 0);
    EXPECT_EQ(SaiHalfBlend(0xFFFF, 0x0000), 0x7BEFu);   // kept
    EXPECT_EQ(InitInterpolationFilters(555), 1);
    EXPECT_EQ(SaiHalfBlend(0x7FFF, 0x0000), 0x3DEFu);
    EXPECT_EQ(SaiQuarterBlend(0x7FFF, 0, 0, 0), 0x1CE7u);
    EXPECT_EQ(SaiMasks.RedBlue, 0x7C1Fu);
    EXPECT_EQ(SaiMasks.Green, 0x03E0u);
    // Return values run the other way here: 0 for the two known layouts and 1 for an unknown code.
    EXPECT_EQ(InitSaiMasksMmx(565), 0);
    EXPECT_EQ(InitSaiMasksMmx(555), 0);
    EXPECT_EQ(InitSaiMasksMmx(16), 1);
    // The low-bit mask of the TV filter follows the layout.
    const uint16 lowBits[4] = {0x0821, 0x0421, 0x0841, 0x0421};
    for (uint32 f = 0; f < 4; f++) {
        SetFilterPixelLayout(f);
        EXPECT_EQ(LowBitMask, lowBits[f]) << f;
    }
}

// A uniform 6 x 4 frame with black margins: the edges darken by the rules.
TEST_F(FilterTest, UniformFrameThroughTheFamilyOnBothPaths)
{
    // The fields are 15, 31, 15. Mixed evenly with black this gives 0x39E7 (7, 15, 7), and a
    // quarter of it is 0x18E3 (3, 7, 3). The wanted edge values come from blends that reach past
    // the last pixel into the black margin.
    constexpr uint16 X = 0x7BEF;
    FillFrame(6, 4, [](uint32, uint32) { return X; });
    const uint8 *src = (const uint8 *)FrameBuffer;
    struct Case {
        const char *Name;
        FilterKernel Kernel;
        uint16 (*Want)(uint32 x, uint32 y);
    };
    const Case cases[] = {
        {"2xSaI", Sai2xFrame,
         [](uint32 x, uint32 y) -> uint16 {
             if (y == 7)
                 return x == 11 ? 0 : 0x39E7;
             return x == 11 ? 0x39E7 : X;
         }},
        {"Super2xSaI", SuperSai2xFrame,
         [](uint32 x, uint32 y) -> uint16 {
             if (y == 7)
                 return 0;
             if (x == 11)
                 return y <= 5 ? 0x39E7 : 0;
             return X;
         }},
        {"SuperEagle", SuperEagleFrame,
         [](uint32 x, uint32 y) -> uint16 {
             if (y == 7 || x == 11)
                 return 0;
             return (x == 10 && y == 6) ? 0x18E3 : X;
         }},
    };
    for (const Case &c : cases) {
        for (int plain = 1; plain >= 0; plain--) {
            if (!plain && c.Kernel != Sai2xFrame)
                continue;   // the line rules of the other two differ in places
            FilterOptions.ForcePlainLines = (uint8)plain;
            // Otherwise the line path could skip groups that match an earlier run's copy and leave
            // the sentinel in dst.
            std::memset(FilterDeltaBuffer, 0, sizeof FilterDeltaBuffer);
            std::vector<uint16> dst(16 * 8, 0xA5A5);
            c.Kernel(src, PITCH, FilterDeltaBuffer, (uint8 *)dst.data(), 32, 6, 4);
            for (uint32 y = 0; y < 8; y++) {
                for (uint32 x = 0; x < 12; x++) {
                    ASSERT_EQ(Out(dst, 16, x, y), c.Want(x, y)) << c.Name << " plain " << plain << " at " << x << "," << y;
                }
            }
        }
    }
    std::vector<uint16> dst(16 * 10, 0xA5A5);
    // Unlike the other three, this one does not blend the margin in, so its 12 x 8 pixels all stay
    // X.
    Scale2xSaiFrame(src, PITCH, FilterDeltaBuffer, (uint8 *)dst.data(), 32, 12, 8, 6, 4);
    for (uint32 y = 0; y < 10; y++)
        for (uint32 x = 0; x < 16; x++)
            ASSERT_EQ(Out(dst, 16, x, y), (x < 12 && y < 8) ? X : 0xA5A5) << "Scale2xSaI " << x << "," << y;
    // Too small to walk: nothing is written (the walk would never end).
    std::vector<uint16> none(16 * 10, 0xA5A5);
    Scale2xSaiFrame(src, PITCH, nullptr, (uint8 *)none.data(), 32, 12, 8, 6, 1);
    Scale2xSaiFrame(src, PITCH, nullptr, (uint8 *)none.data(), 32, 12, 1, 6, 4);
    Scale2xSaiFrame(src, PITCH, nullptr, (uint8 *)none.data(), 32, 1, 8, 6, 4);
    Scale2xSaiFrame(src, PITCH, nullptr, (uint8 *)none.data(), 32, 12, 8, 1, 4);
    for (uint16 p : none)
        ASSERT_EQ(p, 0xA5A5);
}

TEST_F(FilterTest, Scale2xSaiFillsExactlyItsOutput)
{
    // The brightest colour is 0x630C with red 12, and blending does not go above that, while
    // 0xA5A5 has red 20. A drawn pixel can therefore not look like the sentinel.
    FillFrame(256, 224, [](uint32 x, uint32 y) { return (uint16)((x / 3 + y / 5) % 4 * 0x2104); });
    std::vector<uint16> dst(520 * 450, 0xA5A5);
    Scale2xSaiFrame((const uint8 *)FrameBuffer, PITCH, nullptr, (uint8 *)dst.data(), 520 * 2, 512, 448, 256, 224);
    for (uint32 y = 0; y < 450; y++)
        for (uint32 x = 0; x < 520; x++)
            ASSERT_EQ(Out(dst, 520, x, y) == 0xA5A5, x >= 512 || y >= 448) << x << "," << y;
}

// Places a 4 x 4 neighbourhood (rows -1..2, columns -1..2 around the pixel)
// and returns the block of pixel (0, 0) on the plain and the line path.
struct Neighbourhood {
    uint16 P[4][4];   // [dy + 1][dx + 1]
};

void BlockOf(FilterKernel kernel, const Neighbourhood &n, bool plain, uint16 out[4])
{
    ClearFrameStore();
    for (int dy = 0; dy < 4; dy++)
        for (int dx = 0; dx < 4; dx++)
            FrameBuffer[(dy + 1) * PITCH_PIXELS + dx + 3] = n.P[dy][dx];
    std::memset(FilterDeltaBuffer, 0, sizeof FilterDeltaBuffer);
    // P[1][1] was stored at row 2, column 4, so this points at the pixel itself, with the rows and
    // columns before it inside the store.
    const uint8 *src = (const uint8 *)(FrameBuffer + PITCH_PIXELS * 2 + 4);
    std::vector<uint16> dst(16 * 2, 0);
    FilterOptions.ForcePlainLines = plain ? 1 : 0;
    // The delta pointer has the same offset in bytes: 2 rows and 4 pixels of 2 bytes. The line
    // path handles four pixels at once, so it gets a width of 4, of which only the first block is
    // read back.
    kernel(src, PITCH, FilterDeltaBuffer + PITCH * 2 + 8, (uint8 *)dst.data(), 32, plain ? 1 : 4, 1);
    out[0] = dst[0], out[1] = dst[1], out[2] = dst[16], out[3] = dst[17];
}

TEST_F(FilterTest, LineRulesDifferWhereListed)
{
    constexpr uint16 R = 0xF800, B = 0x001F, G = 0x07E0;
    struct Case {
        const char *Name;
        FilterKernel Kernel;
        Neighbourhood N;
        uint16 Plain[4], Line[4];   // TL, TR, BL, BR
    };
    // With R and B, 0xB807 is three parts R to one part B (red 93 / 4 = 23, blue 31 / 4 = 7),
    // 0x3817 is the reverse and 0x780F an even mix.
    const Case cases[] = {
        // Tied diagonals, votes summing to 0: the core on the plain path,
        // horizontal 3:1 blends on the line path.
        {"SuperEagle vote 0", SuperEagleFrame, {{{0, 0, 0, 0}, {0, R, B, 0}, {0, B, R, 0}, {0, 0, 0, 0}}},
         {R, B, B, R}, {0xB807, 0x3817, 0x3817, 0xB807}},
        // A tied-diagonal lane whose vote is not 0 takes the first TL test.
        {"Super2xSaI TL after vote", SuperSai2xFrame, {{{0, R, G, 0}, {R, R, B, 0}, {B, B, R, 0}, {0, 0, 0, 0}}},
         {R, B, B, B}, {0x780F, B, B, B}},
        // The right-column edge test tried before case A.
        {"Super2xSaI edge before A", SuperSai2xFrame, {{{0, 0, 0, 0}, {0, R, R, 0}, {0, R, B, 0}, {0, 0, R, G}}},
         {R, R, R, R}, {R, R, R, 0xB807}},
    };
    for (const Case &c : cases) {
        uint16 plain[4], line[4];
        BlockOf(c.Kernel, c.N, true, plain);
        BlockOf(c.Kernel, c.N, false, line);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(plain[i], c.Plain[i]) << c.Name << " plain corner " << i;
            EXPECT_EQ(line[i], c.Line[i]) << c.Name << " line corner " << i;
        }
    }
}

uint16 FewColours(uint32 x, uint32 y)
{
    // Two pixels are thus either equal or far apart, with fields at zero or near their maximum.
    // For (5, 0) the index is (35 ^ 0 ^ 1) % 4 = 2, giving 0xF800.
    static const uint16 C[4] = {0x0000, 0xFFDF, 0xF800, 0x07C0};
    return C[((x * 7) ^ (y * 3) ^ (x / 5)) % 4];
}

TEST_F(FilterTest, Sai2xLinePathGivesThePlainPixels)
{
    FillFrame(256, 32, FewColours);
    // Both start as zero. A group whose window is all black would match the zeroed copy and be
    // skipped, and its output is black already.
    std::vector<uint16> plain(512 * 64), line(512 * 64);
    FilterOptions.ForcePlainLines = 1;
    Sai2xFrame((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)plain.data(), 1024, 256, 32);
    FilterOptions.ForcePlainLines = 0;
    Sai2xFrame((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)line.data(), 1024, 256, 32);
    for (uint32 i = 0; i < plain.size(); i++)
        ASSERT_EQ(plain[i], line[i]) << "first difference at " << i % 512 << "," << i / 512;
    // The line path keeps its copy; the plain path (512 wide) does not.
    bool copied = false;
    for (uint8 b : FilterDeltaBuffer)
        copied |= b != 0;
    EXPECT_TRUE(copied);
    std::memset(FilterDeltaBuffer, 0, sizeof FilterDeltaBuffer);
    FillFrame(512, 16, FewColours);
    Sai2xFrame((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)plain.data(), 1024, 512, 16);
    for (uint8 b : FilterDeltaBuffer)
        ASSERT_EQ(b, 0);
}

TEST_F(FilterTest, LineRoutinesSkipUnchangedGroups)
{
    constexpr uint32 W = 256, H = 12;
    // The last row and column stay 0: their copies are never refreshed.
    FillFrame(W, H, [](uint32 x, uint32 y) { return (uint16)((x == 255 || y == 11) ? 0 : FewColours(x, y) | 1); });
    std::vector<uint16> dst(512 * 2 * H);
    for (FilterKernel kernel : {SuperEagleFrame, Sai2xFrame, SuperSai2xFrame}) {
        std::memset(FilterDeltaBuffer, 0, sizeof FilterDeltaBuffer);
        // This pass stores the copy. The low bit set in the pattern keeps pixels outside the last
        // row and column nonzero, so they differ from the zeroed copy and are drawn and recorded.
        kernel((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)dst.data(), 1024, W, H);
        std::fill(dst.begin(), dst.end(), 0xA5A5);
        kernel((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)dst.data(), 1024, W, H);
        for (uint16 p : dst)
            ASSERT_EQ(p, 0xA5A5) << "a group was redrawn without a change";
        // One changed pixel redraws the groups whose window holds it.
        const uint32 x0 = 9, y0 = 5;
        // dst needs no refill, as the last pass left it all sentinel. The same XOR after the
        // checks puts the pixel back for the next kernel.
        FrameBuffer[y0 * PITCH_PIXELS + x0] ^= 0x0840;
        kernel((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)dst.data(), 1024, W, H);
        for (uint32 y = 0; y < H; y++)
            for (uint32 g = 0; g < W / 4; g++) {
                // A group's window spans rows y - 1 to y + 2 and columns 4g - 1 to 4g + 5. Pixel
                // (9, 5) therefore redraws rows 3 to 6 in groups 1 and 2.
                const bool expect = y + 2 >= y0 && y <= y0 + 1 && 4 * g <= x0 + 1 && x0 <= 4 * g + 5;
                bool written = false;
                for (uint32 k = 0; k < 8; k++)
                    written |= dst[2 * y * 512 + 8 * g + k] != 0xA5A5 || dst[(2 * y + 1) * 512 + 8 * g + k] != 0xA5A5;
                EXPECT_EQ(written, expect) << "row " << y << " group " << g;
            }
        FrameBuffer[y0 * PITCH_PIXELS + x0] ^= 0x0840;
    }
}

TEST_F(FilterTest, WideAndTallFramesShowTheOddPixelsBlocks)
{
    FillFrame(512, 478, FewColours);
    std::vector<uint16> dst(512 * 478 * 2 + 512, 0xA5A5);
    FilterOptions.MmxPresent = 1;   // 512 wide always takes the plain path
    Sai2xFrame((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)dst.data(), 1024, 512, 224);
    // The output is no wider than the 512-wide source, so a block of two columns stands for a pair
    // of source pixels and its top left shows the odd one: output column 6 is block 3 and comes
    // from source column 7.
    for (uint32 y = 0; y < 224; y++)
        for (uint32 k = 0; k < 256; k++)
            ASSERT_EQ(dst[2 * y * 512 + 2 * k], FewColours(2 * k + 1, y)) << k << "," << y;  // TL is a
    std::fill(dst.begin(), dst.end(), 0xA5A5);
    Sai2xFrame((const uint8 *)FrameBuffer, PITCH, FilterDeltaBuffer, (uint8 *)dst.data(), 1024, 512, 478);
    for (uint32 y = 0; y < 478; y++)
        ASSERT_EQ(dst[y * 512 + 6], FewColours(7, y)) << y;
    EXPECT_EQ(dst[478 * 512], 0xA5A5);
}

TEST_F(FilterTest, EntryFrameStartsAfreshThroughTheStagingBuffer)
{
    FilterSettings.FilterType = FILTER_HQ2X;
    TestSurface surface(512, 478, 2);
    FillFrame(256, 224, FewColours);
    FilterRect shown{};
    ASSERT_TRUE(FilterPresentFrame(FrameBuffer, PITCH, 256, 224, surface.Desc, &shown));
    EXPECT_EQ(surface.At(0, 0), 0u);              // cleared outside the picture
    bool staged = false;
    for (uint32 i = 0; i < 1024 * 448; i++)
        staged |= FilterStagingBuffer[i] != 0;
    EXPECT_TRUE(staged);
    // Row 15 is the first of the picture, (478 - 448) / 2. The pixel is kept to show that the
    // route through the staging buffer and the direct one draw the same.
    const uint32 first = surface.At(0, 15);
    std::memset(FilterStagingBuffer, 0, sizeof FilterStagingBuffer);
    ASSERT_TRUE(FilterPresentFrame(FrameBuffer, PITCH, 256, 224, surface.Desc, &shown));
    for (uint8 b : FilterStagingBuffer)
        ASSERT_EQ(b, 0);                          // straight into the surface
    EXPECT_EQ(surface.At(0, 15), first);
    // SuperEagle leaves the frame store zero after each frame.
    FilterSettings.FilterType = FILTER_SUPER_EAGLE;
    ASSERT_TRUE(FilterPresentFrame(FrameBuffer, PITCH, 256, 224, surface.Desc, &shown));
    for (uint32 i = 0; i < 478 * PITCH_PIXELS; i++)
        ASSERT_EQ(FrameBuffer[i], 0);
}

// ---------------------------------------------------------------------------
// HQ2x and LQ2x
// ---------------------------------------------------------------------------

TEST_F(FilterTest, Hq2xGridIsSymmetricAboutTheDiagonal)
{
    // Bits 0 to 7 stand for NW, N, NE, W, E, SW, S and SE. Flipping about the NW-SE diagonal turns
    // 0x02, N alone, into 0x08, W alone.
    auto transpose = [](uint32 p) {
        auto bit = [p](int b) { return (p >> b) & 1; };
        // NW and SE stay; N<->W, NE<->SW, E<->S.
        return bit(0) | bit(3) << 1 | bit(5) << 2 | bit(1) << 3 | bit(6) << 4 | bit(2) << 5 | bit(4) << 6 | bit(7) << 7;
    };
    auto mirror = [](std::string s) {
        for (char &ch : s) {
            if (ch == 'N')
                ch = 'W';
            else if (ch == 'W')
                ch = 'N';
            else if (ch == 'b')
                ch = 'c';
            else if (ch == 'c')
                ch = 'b';
        }
        return s;
    };
    for (uint32 p = 0; p < 256; p++)
        EXPECT_EQ(mirror(Hq2xRuleText(p)), Hq2xRuleText(transpose(p))) << "pattern " << p;
}

TEST_F(FilterTest, Hq2xDifferenceThresholds)
{
    struct Case {
        int Code;
        uint16 A, B;
        bool Differ;
    };
    // In 565, pixels still count as alike 3 steps of red or blue apart, or 6 of green: against red
    // 16, 0x9C10 has 19 and 0xA410 has 20. In 555 green is allowed 3 steps too, and the top bit is
    // ignored, as 0xC210 shows.
    const Case cases[] = {
        {16, 0x8410, 0x8410, false}, {16, 0x8410, 0x9C10, false}, {16, 0x8410, 0xA410, true},
        {16, 0x8410, 0x8413, false}, {16, 0x8410, 0x8414, true},  {16, 0x8410, 0x84D0, false},
        {16, 0x8410, 0x84F0, true},  {15, 0x4210, 0x4270, false}, {15, 0x4210, 0x4290, true},
        {15, 0x4210, 0xC210, false}, {15, 0x4210, 0x4E10, false}, {15, 0x4210, 0x5210, true},
    };
    for (const Case &c : cases) {
        SetHq2xMasks(c.Code);
        EXPECT_EQ(Hq2xPixelsDiffer(c.A, c.B), c.Differ) << std::hex << c.A << " " << c.B << " code " << std::dec << c.Code;
        EXPECT_EQ(Hq2xPixelsDiffer(c.B, c.A), c.Differ);
    }
}

uint16 Grey(uint32 r, uint32 g, uint32 b) { return (uint16)(r << 11 | g << 5 | b); }

TEST_F(FilterTest, Hq2xRuleCasesByHand)
{
    const uint16 C = Grey(16, 32, 16);
    struct Case {
        const char *Name;
        uint16 NW, N, NE, W, E, SW, S, SE;
        uint16 TL, TR, BL, BR;
    };
    // A TR, BL or BR given as 0 is not checked. In 0x02 a code 2 corner is two parts C and one of
    // each side neighbour: BR green is (64 + 28 + 30) / 4 = 30 and BL green is (64 + 28 + 34) / 4
    // = 31. In 0xFF, code 14 is fourteen parts C and two of white, so TL green is (448 + 126) / 16
    // = 35.
    const Case cases[] = {
        // Only N differs: TL 3D, TR 3D mirrored, BL and BR code 2.
        {"0x02", Grey(16, 38, 16), 0xFFFF, Grey(16, 36, 16), Grey(16, 34, 16), Grey(16, 30, 16), Grey(16, 26, 16),
         Grey(16, 28, 16), Grey(16, 37, 16), Grey(16, 33, 16), Grey(16, 33, 16), Grey(16, 31, 16), Grey(16, 30, 16)},
        // 0x4D with W and S alike: 5W; BL reads 0xAA's a:3D/33 as 33.
        {"0x4D alike", 0x0000, Grey(16, 36, 16), 0x0000, 0xFFFF, Grey(16, 30, 16), Grey(16, 26, 16), 0xFFFF,
         Grey(16, 37, 16), Grey(19, 40, 19), 0, Grey(27, 55, 27), 0},
        // 0x4D with W and S differing: 3N; BL 3D from SW.
        {"0x4D differ", 0x0000, Grey(16, 36, 16), 0x0000, 0xFFFF, Grey(16, 30, 16), Grey(16, 26, 16), 0x0000,
         Grey(16, 37, 16), Grey(16, 33, 16), 0, Grey(16, 30, 16), 0},
        // 0xFF: N and W alike give 14, differing give C.
        {"0xFF alike", 0, 0xFFFF, 0, 0xFFFF, 0, 0, 0, 0, Grey(17, 35, 17), 0, 0, 0},
        {"0xFF differ", 0, 0xFFFF, 0, 0x0000, 0, 0, 0, 0, C, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const uint16 above[3] = {c.NW, c.N, c.NE}, cur[3] = {c.W, C, c.E}, below[3] = {c.SW, c.S, c.SE};
        uint16 up[6] = {}, lo[6] = {};
        // The middle of three pixels is tested so that it has real neighbours on both sides; its
        // block lands in entries 2 and 3 of up and lo.
        Hq2xLine(up, lo, above, cur, below, 3);
        EXPECT_EQ(up[2], c.TL) << c.Name << " TL";
        if (c.TR) {
            EXPECT_EQ(up[3], c.TR) << c.Name << " TR";
        }
        if (c.BL) {
            EXPECT_EQ(lo[2], c.BL) << c.Name << " BL";
        }
        if (c.BR) {
            EXPECT_EQ(lo[3], c.BR) << c.Name << " BR";
        }
    }
    EXPECT_EQ(Blend3To1(0xFFFF, 0x0000), Grey(23, 47, 23));
}

TEST_F(FilterTest, Lq2xEqualsHq2xWhereColoursAreEqualOrFar)
{
    // These colours differ by far more than the HQ2x tolerance or not at all, so an exact
    // comparison and a tolerant one see the same edges.
    FillFrame(256, 16, FewColours);
    std::vector<uint16> hq(512 * 32), lq(512 * 32);
    Hq2xFrame((const uint8 *)FrameBuffer, PITCH, nullptr, (uint8 *)hq.data(), 1024, 256, 16);
    Lq2xFrame((const uint8 *)FrameBuffer, PITCH, nullptr, (uint8 *)lq.data(), 1024, 256, 16);
    EXPECT_EQ(hq, lq);
    // One step of red counts as an edge for LQ2x only.
    const uint16 C = Grey(16, 32, 16), N = Grey(17, 32, 16);
    const uint16 above[1] = {N}, cur[1] = {C}, below[1] = {C};
    uint16 up[2], lo[2];
    Lq2xLine(up, lo, above, cur, below, 1);
    EXPECT_EQ(lo[0], C);     // BL: 2 of C, S and W all C
    EXPECT_FALSE(Hq2xPixelsDiffer(C, N));
}

} // namespace
