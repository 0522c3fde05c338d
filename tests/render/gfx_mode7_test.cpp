// Mode 7: scaling, rotation, wrap and fill modes, per-line matrices and the
// smoothed drawers, checked against layer pixels read from video memory.
#include "gfx_fixture.h"

namespace {

// Video memory is laid out in pairs here: even bytes hold the 128x128 tile map and odd bytes hold
// the pixels of 256 tiles, so the two fills don't overwrite each other.
struct Mode7 : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        // Adding the row number keeps rows distinct: 37 * 128 is 128 modulo 256, so without it
        // every second map row would be identical.
        for (uint32 t = 0; t < 128 * 128; t++)
            Vram[2 * t] = (uint8)((t * 37 + (t >> 7)) & 0xFF);
        // Forcing the lowest bit on keeps index 0 out of the layer, so a pixel showing colour 0
        // can only be the backdrop.
        for (uint32 t = 0; t < 256; t++)
            for (uint32 p = 0; p < 64; p++)
                Vram[t * 128 + 2 * p + 1] = (uint8)(((t * 7 + p * 3) & 0xFE) | 1);
        for (uint32 i = 0; i < 256; i++)
            SetColour(i, i & 31, (i >> 3) & 31, (i * 5) & 31);
        SetColour(0, 0, 0, 0);
        PPU.BGMode = 7;
        PPU.Mode7A = 256;
        PPU.Mode7D = 256;
        Reg(0x212C, 0x01);
    }
    // Colour index of layer pixel (x, y), wrapping at 1024.
    uint32 LayerIndex(int32 x, int32 y) const
    {
        // The mask also wraps negative coordinates, which the quarter turn produces: -3 becomes
        // 1021.
        x &= 1023;
        y &= 1023;
        const uint32 tile = Vram[((y >> 3) * 128 + (x >> 3)) * 2];
        // A tile takes 128 bytes and a row 16. Pixel (9, 2) reads map byte 2, which names tile 37,
        // then byte 37 * 128 + 2 * 16 + 2 + 1 = 4771.
        return Vram[tile * 128 + (y & 7) * 16 + (x & 7) * 2 + 1];
    }
    uint16 Colour(uint32 index) const { return PPU.ScreenPalette[index]; }
};

} // namespace

TEST_F(Mode7, IdentityScaleAndRotation)
{
    // Matrix entries count in 1/256, so 512 steps two layer pixels per screen pixel. The source is
    // (A*x + B*(y + 1), C*x + D*(y + 1)) / 256, as screen line y shows layer line y + 1.
    struct Case { int16 A, B, C, D; int fx, fy; };   // expected source = f(x, y)
    constexpr Case Cases[] = {
        {256, 0, 0, 256, 0, 0},     // identity: (x, y + 1)
        {512, 0, 0, 512, 1, 1},     // half size: (2x, 2y + 2)
        {0, 256, -256, 0, 2, 2},    // quarter turn: (y + 1, -x)
    };
    for (int plain = 0; plain < 2; plain++)
        for (const Case &c : Cases) {
            Settings.Transparency = (uint8)plain;
            PPU.Mode7A = c.A; PPU.Mode7B = c.B; PPU.Mode7C = c.C; PPU.Mode7D = c.D;
            DrawFrame();
            // Steps of 7 and 5 share no factor with the tile size of 8, so the samples still reach
            // every row and column within a tile.
            for (uint32 y = 0; y < 224; y += 7)
                for (uint32 x = 0; x < 256; x += 5) {
                    int32 sx, sy;
                    if (c.fx == 0) { sx = x; sy = y + 1; }
                    else if (c.fx == 1) { sx = 2 * x; sy = 2 * y + 2; }
                    else { sx = y + 1; sy = -(int32)x; }
                    ASSERT_EQ(Pixel(x, y), Colour(LayerIndex(sx, sy)))
                        << "x " << x << " y " << y << " matrix " << c.A << "," << c.B << " plain path " << plain;
                }
        }
}

TEST_F(Mode7, FlipsAndFillModes)
{
    PPU.Mode7HFlip = 1;
    DrawFrame();
    EXPECT_EQ(Pixel(0, 10), Colour(LayerIndex(255, 11)));
    PPU.Mode7HFlip = 0;
    PPU.Mode7VFlip = 1;
    DrawFrame();
    // The row is mirrored before the one-line offset is added, giving layer row 246 and not 255 -
    // 11 = 244.
    EXPECT_EQ(Pixel(3, 10), Colour(LayerIndex(3, 255 - 10 + 1)));
    PPU.Mode7VFlip = 0;

    // Scrolled so that columns from 24 on fall outside the layer.
    PPU.BG[0].HScroll = 1000;
    // With a scroll of 1000, column 24 is layer column 1024, the first one outside. Column 10 is
    // still inside at 1010.
    PPU.Mode7Repeat = 2;
    SetColour(0, 3, 4, 5);
    DrawFrame();
    EXPECT_EQ(Pixel(10, 10), Colour(LayerIndex(1010, 11)));
    EXPECT_EQ(Pixel(30, 10), PPU.ScreenPalette[0]);   // untouched: the backdrop shows
    PPU.Mode7Repeat = 3;
    DrawFrame();
    // Tile 0 repeats with the column counter plus the scroll.
    for (uint32 x = 30; x < 40; x++)
        EXPECT_EQ(Pixel(x, 10), Colour(Vram[((10 + 1) & 7) * 16 + ((x + 1000) & 7) * 2 + 1])) << x;
    // In this mode the layer wraps instead: 1030 comes back as layer column 6.
    PPU.Mode7Repeat = 0;
    DrawFrame();
    EXPECT_EQ(Pixel(30, 10), Colour(LayerIndex(1030, 11)));
}

TEST_F(Mode7, MatrixLatchedPerLine)
{
    BeginFrameRender();
    for (uint32 y = 0; y < 224; y++) {
        // As an HDMA channel would between lines.
        PPU.Mode7A = y < 100 ? 256 : 512;
        LatchLineRegisters(y);
    }
    RenderPendingLines();
    EXPECT_EQ(Pixel(40, 50), Colour(LayerIndex(40, 51)));
    EXPECT_EQ(Pixel(40, 150), Colour(LayerIndex(80, 151)));
}

TEST_F(Mode7, SmoothedFormsMatchPlainOnIdentityAndBlendWhenScaled)
{
    // At identity scale each source point falls exactly on a layer pixel, so smoothing has nothing
    // to blend and must reproduce the plain frame.
    DrawFrame();
    const std::vector<uint16> plain = Frame();
    Settings.Mode7Interpolate = 1;
    DrawFrame();
    EXPECT_EQ(Frame(), plain);
    RendererOptions.ForceSmoothAllLines = 1;
    DrawFrame();
    EXPECT_EQ(Frame(), plain);
    RendererOptions.ForceSmoothAllLines = 0;

    // 128 is half a layer pixel per screen pixel, so every second sample falls between pixels and
    // has to be blended.
    PPU.Mode7A = 128;
    PPU.Mode7D = 128;
    DrawFrame();
    const std::vector<uint16> smooth = Frame();
    Settings.Mode7Interpolate = 0;
    DrawFrame();
    const std::vector<uint16> sharp = Frame();
    size_t differ = 0;
    for (uint32 y = 0; y < 224; y++)
        for (uint32 x = 0; x + 1 < 256; x++) {
            const uint16 s = smooth[y * 256 + x];
            differ += s != sharp[y * 256 + x];
            // A blended colour lies between the colours around it.
            uint32 r, g, b, r1, g1, b1, r2, g2, b2;
            DecomposePixel(s, r, g, b);
            // Screen pixel (5, 2) reads from around layer pixel (2, 1), so its blend is bounded by
            // that pixel and its neighbours to the right, below and diagonally.
            const uint32 sx = x / 2, sy = (y + 1) / 2;
            const uint32 nx = sx + 1, ny = sy + 1;
            uint32 lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
            for (uint32 q : {LayerIndex(sx, sy), LayerIndex(nx, sy), LayerIndex(sx, ny), LayerIndex(nx, ny)}) {
                DecomposePixel(Colour(q), r1, g1, b1);
                const uint32 v[3] = {r1, g1, b1};
                for (int k = 0; k < 3; k++) {
                    lo[k] = std::min(lo[k], v[k]);
                    hi[k] = std::max(hi[k], v[k]);
                }
            }
            (void)r2; (void)g2; (void)b2;
            const uint32 got[3] = {r, g, b};
            for (int k = 0; k < 3; k++) {
                // The tolerance of one is added to the result because the values are unsigned and
                // lo - 1 would wrap at 0.
                ASSERT_GE(got[k] + 1, lo[k]) << x << "," << y;
                ASSERT_LE(got[k], hi[k] + 1) << x << "," << y;
            }
        }
    // The bounds above also hold for an unsmoothed picture, so this count proves that blending
    // took place.
    EXPECT_GT(differ, 1000u);
}

TEST_F(Mode7, ExtBgUsesBitSevenAsPriorityAndHidesIndex0x80)
{
    Reg(0x2133, 0x40);
    Reg(0x212C, 0x02);
    // With bit 7 taken as priority, 0x80 leaves colour 0 in the lower seven bits, so the layer is
    // transparent and the backdrop shows.
    for (uint32 t = 0; t < 256; t++)
        for (uint32 p = 0; p < 64; p++)
            Vram[t * 128 + 2 * p + 1] = 0x80;
    DrawFrame();
    EXPECT_EQ(Pixel(5, 5), PPU.ScreenPalette[0]);
}

TEST_F(Mode7, ColourMathsTakeTheSubScreenPixelOfTheSameLine)
{
    // A sub-screen sprite covers lines 50-57 at columns 0-7; every other line of
    // the sub screen shows the (black) fixed colour.
    PPU.SpriteNameBase = 0x8000;
    // Builds a solid tile of colour 5 (binary 101): bit planes 0 and 2 are filled and planes 1 and
    // 3 are empty.
    for (uint32 r = 0; r < 8; r++)
        for (uint32 q = 0; q < 4; q++)
            Vram[0x8000 + 16 * (q >> 1) + 2 * r + (q & 1)] = ((5 >> q) & 1) ? 0xFF : 0x00;
    ClearTileCache();
    SetColour(128 + 5, 20, 9, 30);
    for (uint32 i = 0; i < 128; i++)
        PPU.Sprites[i].Y = 240;
    PPU.Sprites[0].X = 0;
    PPU.Sprites[0].Y = 50;
    PPU.SpritesChanged = 1;
    Reg(0x212C, 0x01);
    Reg(0x212D, 0x10);
    Reg(0x2130, 0x02);
    struct Case { uint8 Cgadsub; const char *Name; uint32 (*Op)(uint32, uint32); };
    const Case Cases[] = {
        {0x01, "add", ColourAdd},
        {0x41, "add half", ColourAverage},
        {0x81, "subtract", ColourSub},
        {0xC1, "subtract half", ColourHalfSub},
    };
    const uint16 sprite = PPU.ScreenPalette[128 + 5];
    for (int smooth = 0; smooth < 2; smooth++)
        for (const Case &c : Cases) {
            Settings.Mode7Interpolate = (uint8)smooth;
            Reg(0x2131, c.Cgadsub);
            DrawFrame();
            // The window reaches two lines and four columns past the sprite, where the main pixel
            // must stay unchanged, even in the halving cases.
            for (uint32 y = 48; y < 60; y++)
                for (uint32 x = 0; x < 12; x++) {
                    const uint16 main = Colour(LayerIndex((int32)x, (int32)y + 1));
                    const bool under = y >= 50 && y < 58 && x < 8;
                    const uint16 want = under ? (uint16)c.Op(main, sprite) : main;
                    ASSERT_EQ(Pixel(x, y), want) << c.Name << " smoothed " << smooth << " at " << x << "," << y;
                }
        }
}
