// Tile cache, tile drawers, background walks, sprites and overlays, drawn
// from video memory filled in memory.
#include "gfx_fixture.h"

#include <algorithm>
#include <random>

using Gfx = GfxFixture;

// Covers conversion from bit planes to one byte per pixel, then the marking of cached copies after
// a video RAM write.
TEST_F(Gfx, TileConversionAndStaleMarks)
{
    TileContext.TileDepth = 2;
    // Bit 7 of a plane byte is the leftmost pixel. Plane 0 gives the first pixel value 1 and plane
    // 1 gives the last one value 2, hence the expected row.
    WriteVram(0x100, 0x80);
    WriteVram(0x101, 0x01);
    uint8 entry[64];
    EXPECT_EQ(ConvertTileToCache(entry, 0x100), TILE_READY);
    const uint8 expected[8] = {1, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(0, std::memcmp(entry, expected, 8));
    // A tile with no set bit is reported as blank rather than ready.
    EXPECT_EQ(ConvertTileToCache(entry, 0x200), TILE_BLANK);

    // The last 8-bpp tile reads only 0xFFC0-0xFFFF.
    TileContext.TileDepth = 8;
    for (uint32 a = 0xFFC0; a < 0x10000; a++)
        Vram[a] = 0xFF;
    Vram[0x10000] = 0x00;   // past the end: must not matter
    EXPECT_EQ(ConvertTileToCache(entry, 0xFFC0), TILE_READY);
    EXPECT_EQ(entry[63], 255);

    for (int k = 0; k < 3; k++)
        std::memset(TileCache.Status[k], TILE_READY, 4096 >> k);
    // One address belongs to a different tile number at each depth: 0x1234 divided by 16, 32 and
    // 64 bytes a tile gives 0x123, 0x91 and 0x48. Only those three entries may change.
    MarkTilesStale(0x1234);
    for (int k = 0; k < 3; k++) {
        const uint32 want[3] = {0x123, 0x91, 0x48};
        for (uint32 i = 0; i < (4096u >> k); i++)
            ASSERT_EQ(TileCache.Status[k][i], i == want[k] ? TILE_STALE : TILE_READY) << "depth " << k << " entry " << i;
    }
}

TEST_F(Gfx, ClippedAndFlippedDrawers)
{
    // A 2-bpp tile whose row 0 holds colours 1..3,0 repeated and row 7 is solid 3.
    TileContext = {8, 2, 4, 0, 0, 0, 2, 7, TileCache.Tiles[0], TileCache.Status[0], 0};
    const uint8 plane0[8] = {0b1010'1010, 0, 0, 0, 0, 0, 0, 0xFF};
    // Read from the left, the plane bits pair up as 1+0, 0+2, 1+2 and 0+0, giving colours 1, 2, 3,
    // 0 and then the same again.
    const uint8 plane1[8] = {0b0110'0110, 0, 0, 0, 0, 0, 0, 0xFF};
    for (uint32 r = 0; r < 8; r++) {
        WriteVram(2 * r, plane0[r]);
        WriteVram(2 * r + 1, plane1[r]);
    }
    for (uint32 i = 0; i < 4; i++)
        SetColour(i, i * 8, 0, 0);
    // 0x7FFF marks pixels nobody wrote. The four colours use red only, so none of them can equal
    // it.
    std::vector<uint16> buf(512 * 8, 0x7FFF);
    std::vector<uint8> depth(512 * 8, 0);
    Renderer.DrawTarget = buf.data();
    Renderer.DepthTarget = depth.data();
    Renderer.LinePixels = 512;
    Renderer.DepthTest = 5;
    Renderer.DepthWrite = 5;
    // Row 0 colours: 1,2,3,0,1,2,3,0.
    DrawClippedTile(0, 0, 3, 2, 0, 1);
    // Start 3 and width 2 allow only columns 3 and 4. Column 2 would be colour 3 but lies outside,
    // column 3 is transparent, and column 4 is the one pixel drawn.
    EXPECT_EQ(buf[2], 0x7FFF);
    EXPECT_EQ(buf[3], 0x7FFF);   // colour 0 is transparent
    EXPECT_EQ(buf[4], PPU.ScreenPalette[1]);
    EXPECT_EQ(buf[5], 0x7FFF);
    EXPECT_EQ(depth[4], 5);
    // A transparent pixel must leave the depth alone too, or it would block layers drawn later.
    EXPECT_EQ(depth[3], 0);
    // Horizontal flip: column 3 shows cached byte 4 (colour 1), column 4 byte 3 (0).
    std::fill(buf.begin(), buf.end(), 0x7FFF);
    std::fill(depth.begin(), depth.end(), 0);
    DrawClippedTile(0x4000, 0, 3, 2, 0, 1);
    EXPECT_EQ(buf[3], PPU.ScreenPalette[1]);
    EXPECT_EQ(buf[4], 0x7FFF);
    // Both flips, start row 0: the bottom row (solid 3) comes first.
    std::fill(buf.begin(), buf.end(), 0x7FFF);
    std::fill(depth.begin(), depth.end(), 0);
    DrawTile(0xC000, 0, 0, 1);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(buf[x], PPU.ScreenPalette[3]);
    // An equal stored depth blocks the pixel; count 0 draws nothing.
    std::fill(buf.begin(), buf.end(), 0x7FFF);
    // The depth test is a strict comparison: 5 against a stored 5 fails, so even the solid row
    // leaves the buffer as it was.
    std::fill(depth.begin(), depth.end(), 5);
    DrawTile(0xC000, 0, 0, 1);
    DrawClippedTile(0, 0, 0, 0, 0, 1);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(buf[x], 0x7FFF);
    // Clipped with the full range equals the full drawer, also at a negative
    // tile origin where only columns on screen are touched.
    std::vector<uint16> a(512 * 8, 0), b(512 * 8, 0);
    std::vector<uint8> da(512 * 8, 0), db(512 * 8, 0);
    Renderer.DrawTarget = a.data();
    Renderer.DepthTarget = da.data();
    DrawTile(0x4000, 8, 0, 8);
    Renderer.DrawTarget = b.data();
    Renderer.DepthTarget = db.data();
    DrawClippedTile(0x4000, 8, 0, 8, 0, 8);
    EXPECT_EQ(a, b);
    // Tile column 3 at origin -3 lands on buffer index 0, so the five columns fill indexes 0-4 and
    // nothing is written before the buffer.
    DrawClippedTile(0, -3, 3, 5, 0, 1);
}

// One background frame in each mode, drawn through the cache and the line runs
// and again through their plain twins; the pictures must be identical.
TEST_F(Gfx, FastPathsMatchTheirPlainTwinsInEveryMode)
{
    // The fixed seed repeats the same tiles, maps and colours on each run, so a reported
    // difference can be reproduced.
    std::mt19937 rng(1234);
    for (uint32 i = 0; i < 0x10000; i++)
        Vram[i] = (uint8)rng();
    for (uint32 i = 0; i < 256; i++)
        SetColour(i, rng() & 31, rng() & 31, rng() & 31);
    for (uint32 mode = 0; mode < 7; mode++) {
        SCOPED_TRACE(mode);
        PPU.BGMode = (uint8)mode;
        // Each layer gets another map size, and BG2 has large tiles. The horizontal scrolls 5, 18,
        // 31 and 44 all fall inside a tile, so the screen edges cut tiles and the clipped drawers
        // are used as well.
        for (uint32 l = 0; l < 4; l++) {
            PPU.BG[l].MapBase = (uint16)(0x1000 * l + 0x400);
            PPU.BG[l].TileBase = (uint16)(0x2000 * (l & 1));
            PPU.BG[l].MapSize = (uint16)l;
            PPU.BG[l].LargeTiles = l == 1;
            PPU.BG[l].HScroll = (uint16)(13 * l + 5);
            PPU.BG[l].VScroll = (uint16)(7 * l + 3);
        }
        Reg(0x212C, 0x0F);
        Reg(0x212D, 0x00);
        Reg(0x2131, 0x00);
        // Tiles converted for the previous mode must not serve this one, where a layer may have
        // another depth.
        ClearTileCache();
        // The previous mode's second drawing left both Force options set; without this reset the
        // fast picture would be drawn by the plain paths too.
        RendererOptions = {};
        DrawFrame();
        const uint32 width = (mode >= 5) ? 512 : 256;
        const std::vector<uint16> fast = Frame(width);
        RendererOptions.ForcePlainTiles = 1;
        RendererOptions.ForceSingleLines = 1;
        DrawFrame();
        const std::vector<uint16> plain = Frame(width);
        for (size_t i = 0; i < fast.size(); i++)
            ASSERT_EQ(fast[i], plain[i]) << "first difference at x " << i % width << " y " << i / width;
        // Something must actually be drawn.
        size_t differing = 0;
        for (uint16 p : fast)
            differing += p != PPU.ScreenPalette[0];
        EXPECT_GT(differing, fast.size() / 4);
    }
}

// The half-add drawer against its rule, pixel by pixel, in every pixel
// format: rows of eight opaque pixels over sub-screen layer pixels (the
// blended eight-at-once case) and rows that miss it by one transparent pixel,
// one failed depth test, one sub-screen pixel of the fixed colour or of none,
// or a depth test no byte compare can make.
TEST_F(Gfx, HalfAddRowsMatchTheRuleOfEveryPixel)
{
    std::mt19937 rng(2909);
    // The renderer is pointed at vectors local to this test, so its own buffers are kept here and
    // put back at the end, before the vectors are freed.
    uint16 *const savedTarget = Renderer.DrawTarget, *const savedSub = Renderer.SubBuffer;
    uint8 *const savedDepth = Renderer.MainDepth, *const savedSubDepth = Renderer.SubDepth;
    std::vector<uint16> target(16), sub(16), before(16);
    std::vector<uint8> depth(16), subDepth(16);
    Renderer.DrawTarget = target.data();
    Renderer.SubBuffer = sub.data();
    Renderer.MainDepth = depth.data();
    Renderer.SubDepth = subDepth.data();
    Renderer.LinePixels = 16;
    uint32 blended = 0;
    for (uint32 f = 0; f < PIXEL_FORMAT_COUNT; f++) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(SetPixelFormat(f));
        ASSERT_TRUE(InitRenderer());
        TileContext = {8, 2, 4, 0, 0, 0, 2, 7, TileCache.Tiles[0], TileCache.Status[0], 0};
        for (uint32 n = 0; n < 4000; n++) {
            uint8 plane0[8], plane1[8];
            const uint32 miss = rng() % 7;   // 0: none; 1-5: one of the misses above; 6: any row
            for (uint32 r = 0; r < 8; r++) {
                plane0[r] = (uint8)rng();
                plane1[r] = (uint8)rng();
                // Wherever plane 0 has a clear bit, plane 1 gets a set one, so no pixel of the
                // tile is colour 0.
                if (miss != 6)
                    plane1[r] |= (uint8)~plane0[r];
                // Each row loses a different column, row 0 the leftmost and row 7 the rightmost.
                // Whichever row is drawn, flipped or not, has exactly one transparent pixel.
                if (miss == 1) {
                    plane0[r] &= (uint8)~(0x80u >> r);
                    plane1[r] &= (uint8)~(0x80u >> r);
                }
                WriteVram(2 * r, plane0[r]);
                WriteVram(2 * r + 1, plane1[r]);
            }
            for (uint32 i = 0; i < 32; i++)
                PPU.ScreenPalette[i] = (uint16)rng();
            Renderer.FixedColourPixel = (uint16)rng();
            static const uint8 Tests[] = {1, 2, 5, 17, 127, 128, 129, 200, 255, 0};
            // The first six values serve the ordinary cases; the last four, 129, 200, 255 and 0,
            // are kept for miss 5.
            const uint8 test = (miss == 5) ? Tests[6 + rng() % 4] : Tests[rng() % 6];
            Renderer.DepthTest = test;
            Renderer.DepthWrite = (uint8)rng();
            for (uint32 k = 0; k < 16; k++) {
                target[k] = before[k] = (uint16)rng();
                sub[k] = (uint16)rng();
                // Stored depths run from 0 to test - 1, so every pixel passes the strict test.
                // Tests 0 and 1 take depth 0 directly, which also avoids a modulo by zero.
                depth[k] = test > 1 ? (uint8)(rng() % test) : 0;
                // Values 2-255 stand for a real layer pixel on the sub screen; 0 and 1 are left
                // for misses 4 and 3.
                subDepth[k] = (uint8)(2 + rng() % 254);
            }
            const uint32 column = rng() % 8;
            // One column gets a depth from test up to 255 and so fails: with test 17 it is
            // somewhere in 17-255.
            if (miss == 2 && test != 0)
                depth[column] = (uint8)(test + rng() % (256 - test));
            if (miss == 3)
                subDepth[column] = 1;
            if (miss == 4)
                subDepth[column] = 0;
            if (miss == 6)
                for (uint32 k = 0; k < 16; k++) {
                    depth[k] = (uint8)rng();
                    subDepth[k] = (uint8)(rng() % 4);
                }
            // The mask keeps both flip bits and the three palette bits. The tile number stays 0,
            // the only tile written here.
            const uint32 tile = rng() & 0xDC00;   // flips and palette
            const uint32 startRow = rng() % 8;
            const std::vector<uint8> depthBefore = depth;
            // The start line is passed as an offset into the cached tile, eight bytes a row, so
            // row 3 is 24.
            DrawTileAddHalf(tile, 0, 8 * startRow, 1);
            // A vertical flip mirrors the row: start row 2 shows tile row 5. The horizontal flip
            // below does the same with the bit order.
            const uint32 rr = (tile & 0x8000) ? 7 - startRow : startRow;
            bool all = true;
            for (uint32 k = 0; k < 8; k++) {
                const uint32 bit = (tile & 0x4000) ? k : 7 - k;
                const uint32 index = ((plane0[rr] >> bit) & 1) | (((plane1[rr] >> bit) & 1) << 1);
                uint32 want = before[k];
                uint8 wantDepth = depthBefore[k];
                if (index && test > depthBefore[k]) {
                    // Four colours a palette and eight palettes reach index 31 at most, which is
                    // why 32 entries were filled with random values.
                    const uint32 c = PPU.ScreenPalette[(((tile >> 10) & 7) << 2) + index];
                    const uint8 s = subDepth[k];
                    // The rule under test: sub depth 0 leaves the colour as it is, 1 adds the
                    // fixed colour without halving, and anything higher averages with the
                    // sub-screen pixel.
                    want = s == 0 ? c : s == 1 ? ColourAdd(c, Renderer.FixedColourPixel) : ColourAverage(c, sub[k]);
                    wantDepth = Renderer.DepthWrite;
                    // Stays true only if all eight pixels were drawn and averaged with the sub
                    // screen.
                    all &= s >= 2;
                } else {
                    all = false;
                }
                ASSERT_EQ(target[k], (uint16)want) << "case " << n << " miss " << miss << " column " << k;
                ASSERT_EQ(depth[k], wantDepth) << "case " << n << " miss " << miss << " column " << k;
            }
            // The tile is eight pixels wide, so the rest of the line must be untouched even if a
            // row is written in one go.
            for (uint32 k = 8; k < 16; k++)
                ASSERT_EQ(target[k], before[k]);
            blended += all;
        }
    }
    // Makes sure that fully averaged rows really occurred in number; otherwise the comparison
    // could pass without testing the eight-at-once case.
    EXPECT_GT(blended, 2000u);
    Renderer.DrawTarget = savedTarget;
    Renderer.SubBuffer = savedSub;
    Renderer.MainDepth = savedDepth;
    Renderer.SubDepth = savedSubDepth;
    ASSERT_TRUE(SetPixelFormat(PIXEL_RGB555));
    ASSERT_TRUE(InitRenderer());
}

TEST_F(Gfx, TileChangedBetweenFramesIsRedrawn)
{
    PPU.BGMode = 1;
    PPU.BG[0].MapBase = 0x0400;   // byte 0x800; all entries tile 0
    PPU.BG[0].TileBase = 0x1000;  // byte 0x2000
    SolidTile(0x2000, 4, 3);
    SetColour(3, 31, 0, 0);
    SetColour(5, 0, 31, 0);
    Reg(0x212C, 0x01);
    DrawFrame();
    EXPECT_EQ(Pixel(100, 100), PPU.ScreenPalette[3]);
    // The map and palette stay the same and only the tile's bytes change. A cached copy kept from
    // the first frame would still show colour 3.
    SolidTile(0x2000, 4, 5);
    DrawFrame();
    EXPECT_EQ(Pixel(100, 100), PPU.ScreenPalette[5]);
}

TEST_F(Gfx, SixteenPixelTilesAddOnlyToTheTileNumber)
{
    // Entry with tile 0x3FF, palette 1: the quarters +1, +16, +17 wrap within
    // the tile number and keep palette 1.
    PPU.BGMode = 1;
    PPU.BG[0].MapBase = 0x0400;
    PPU.BG[0].TileBase = 0x0000;
    PPU.BG[0].LargeTiles = 1;
    Vram[0x800] = 0xFF;
    Vram[0x801] = 0x07;   // tile 0x3FF, palette 1
    // Tile 0x00F (0x3FF + 16 wrapped) at byte 0x1E0: colour 1.
    SolidTile(0x0F * 32, 4, 1);
    // Entry 0x7FF plus 16, added without a wrap, gives 0x80F: tile 0x00F but palette 2, colour 33.
    // Wrapped within ten bits the palette stays 1, and the pixel must show colour 17.
    SetColour(16 + 1, 0, 0, 31);
    Reg(0x212C, 0x01);
    DrawFrame();
    EXPECT_EQ(Pixel(0, 8), PPU.ScreenPalette[17]);
}

TEST_F(Gfx, InterlacedHiResRowsShowTheirFieldPositions)
{
    // Tiles 0 and 1 (one 16x8 map entry) whose pixel row r has colour r + 1,
    // so every output row names the vertical position it shows (mod 8).
    PPU.BGMode = 5;
    PPU.BG[0].MapBase = 0x0400;
    PPU.BG[0].TileBase = 0x0000;
    // Four-bit tiles hold planes 0 and 1 in the first 16 bytes and planes 2 and 3 in the next 16,
    // two bytes a row. Each plane byte is 0xFF or 0 because a row has a single colour, 1 to 8.
    for (uint32 t = 0; t < 2; t++)
        for (uint32 r = 0; r < 8; r++)
            for (uint32 q = 0; q < 4; q++)
                WriteVram(32 * t + 16 * (q >> 1) + 2 * r + (q & 1), (((r + 1) >> q) & 1) ? 0xFF : 0x00);
    for (uint32 r = 0; r < 8; r++)
        SetColour(r + 1, 3 * r + 2, 31 - 3 * r, r);
    Reg(0x212C, 0x01);
    // Row R of a single-height frame shows position R + 1 + scroll (the first
    // shown line is line 1); interlaced row 2y + f shows 2 (y + 1) + f + scroll.
    struct Case { uint8 interlace; uint16 scroll; };
    const Case cases[] = {{0, 0}, {0, 62}, {1, 0}, {1, 5}, {1, 62}};
    for (const Case &c : cases) {
        PPU.Interlace = c.interlace;
        Reg(0x2133, c.interlace);
        PPU.BG[0].VScroll = c.scroll;
        DrawFrame();
        ASSERT_EQ(PPU.RenderedHeight, c.interlace ? 448 : 224);
        for (uint32 row = 0; row < (uint32)PPU.RenderedHeight; row++) {
            // For example, interlaced row 0 with scroll 5 shows position 7, which is colour 8; a
            // single-height frame with scroll 0 starts at position 1, colour 2.
            const uint32 position = row + c.scroll + (c.interlace ? 2 : 1);
            ASSERT_EQ(Pixel(37, row), PPU.ScreenPalette[(position & 7) + 1])
                << "interlace " << int(c.interlace) << " scroll " << c.scroll << " row " << row;
        }
    }
}

TEST_F(Gfx, DirectColourAndBuildTable)
{
    BuildDirectColourTable();
    // Index 0xFF sets all the pixel's colour bits, giving red 28, green 28 and blue 24. Palette 5
    // is binary 101, so its bits add 2 to red and 4 to blue, while the clear middle bit adds
    // nothing to green.
    EXPECT_EQ(DirectColourTable[5][0xFF], BuildPixel(28 | 2, 28, 24 | 4));
    EXPECT_EQ(PPU.DirectColourDirty, 0);
}

TEST_F(Gfx, SpriteLimitsAndOverflowFlags)
{
    PPU.SpriteSizeSelect = 0;
    for (uint32 i = 0; i < 128; i++) {
        PPU.Sprites[i].Y = 240;   // off screen
        PPU.Sprites[i].X = 0;
    }
    for (uint32 i = 0; i < 33; i++) {
        PPU.Sprites[i].Y = 10;
        PPU.Sprites[i].X = (int16)(i * 7);
    }
    BuildSpriteLineLists();
    uint32 listed = 0;
    // A list ends with sprite number 0xFF. The bound of 32 comes first so that a full list is not
    // read past its limit.
    while (listed < 32 && SpriteLineLists[10].Entries[listed].Sprite != 0xFF)
        listed++;
    EXPECT_EQ(listed, 32u);
    EXPECT_TRUE(SpriteLineLists[10].Flags & SPRITE_RANGE_OVER);
    EXPECT_TRUE(SpriteLineLists[200].Flags & SPRITE_RANGE_OVER);
    EXPECT_FALSE(SpriteLineLists[9].Flags & SPRITE_RANGE_OVER);

    // Five 64-pixel sprites: 40 tiles on the line.
    for (uint32 i = 0; i < 128; i++)
        PPU.Sprites[i].Y = 240;
    PPU.SpriteSizeSelect = 2;
    // Spaced 40 pixels apart, the last sprite ends at column 223, so none is cut by the screen
    // edge and each counts its full eight tiles.
    for (uint32 i = 0; i < 5; i++) {
        PPU.Sprites[i].Y = 50;
        PPU.Sprites[i].X = (int16)(i * 40);
        PPU.Sprites[i].Large = 2;
    }
    BuildSpriteLineLists();
    EXPECT_TRUE(SpriteLineLists[50].Flags & SPRITE_TIME_OVER);
    // A sprite at X = -256 counts one tile but draws nothing.
    PPU.Sprites[6].Y = 100;
    PPU.Sprites[6].X = -256;
    PPU.Sprites[6].Large = 0;
    BuildSpriteLineLists();
    EXPECT_EQ(SpriteTilesPerLine[6], 1);
}

TEST_F(Gfx, SpriteDrawnInFrontByPriorityAndClippedAtTheLeftEdge)
{
    PPU.BGMode = 1;
    PPU.SpriteNameBase = 0x4000;
    SolidTile(0x4000, 4, 2);
    SetColour(128 + 2, 31, 31, 0);
    for (uint32 i = 0; i < 128; i++)
        PPU.Sprites[i].Y = 240;
    PPU.Sprites[0].X = -4;
    PPU.Sprites[0].Y = 20;
    PPU.Sprites[0].Priority = 3;
    // The sprite fields are written directly, so the change has to be announced for the line lists
    // to be built again.
    PPU.SpritesChanged = 1;
    Reg(0x212C, 0x10);
    DrawFrame();
    EXPECT_EQ(Pixel(0, 20), PPU.ScreenPalette[130]);
    EXPECT_EQ(Pixel(3, 27), PPU.ScreenPalette[130]);
    EXPECT_EQ(Pixel(4, 20), PPU.ScreenPalette[0]);
    EXPECT_EQ(Pixel(0, 28), PPU.ScreenPalette[0]);
}

TEST_F(Gfx, ColourMathAddsTheFixedColourToABackground)
{
    PPU.BGMode = 1;
    PPU.BG[0].MapBase = 0x0400;
    PPU.BG[0].TileBase = 0x1000;
    SolidTile(0x2000, 4, 1);
    SetColour(1, 10, 4, 2);
    PPU.FixedRed = 30;
    PPU.FixedGreen = 1;
    PPU.FixedBlue = 2;
    Reg(0x212C, 0x01);
    Reg(0x2131, 0x01);   // add on BG1, fixed colour
    Reg(0x2130, 0x00);
    RebuildPalette();
    SetColour(1, 10, 4, 2);
    DrawFrame();
    // Red 10 + 30 stops at 31 instead of wrapping or carrying into another channel; green is 4 + 1
    // and blue 2 + 2.
    EXPECT_EQ(Pixel(30, 30), BuildPixel(31, 5, 4));
    // Halved subtraction of the fixed colour.
    Reg(0x2131, 0xC1);
    DrawFrame();
    // Unlike the addition above, both the subtract and the half bit are set in 0x2131, so the
    // fixed colour is subtracted and the result halved.
    EXPECT_EQ(Pixel(30, 30), ColourHalfSub(PPU.ScreenPalette[1], Renderer.FixedColourPixel));
}

TEST_F(Gfx, MessageWrapsAndCountsDown)
{
    DrawFrame();
    static const char text[] = "0123456789012345678901234567890123456789ABC";   // 43 characters
    ShowOnScreenMessage(text);
    BeginFrameRender();
    // The first frame start already uses up one of the message's 120 frames.
    EXPECT_EQ(Renderer.Message.FramesLeft, 119);
    for (uint32 y = 0; y < 224; y++)
        LatchLineRegisters(y);
    // The other overlays are turned off so that only the message can colour pixels in the area
    // read back.
    ExtraSettings.HelpOverlayMode = 0;
    Settings.ShowFPS = 0;
    const uint16 before = 0;
    FinishFrameRender();
    // The 43rd character sits on the second message row, 10 rows lower.
    const uint32 top = 224 - 60;
    bool secondRow = false, beyond = false;
    for (uint32 y = top + 10; y < top + 20; y++)
        for (uint32 x = 0; x < 6; x++)
            secondRow |= Pixel(x, y) != before;
    // The row above holds 42 characters, so a single one wraps. The next six-pixel cell must stay
    // empty, or more text than that was carried over.
    for (uint32 y = top + 10; y < top + 20; y++)
        for (uint32 x = 6; x < 12; x++)
            beyond |= Pixel(x, y) != before;
    EXPECT_TRUE(secondRow);
    EXPECT_FALSE(beyond);
    // Counts the remaining 119 frames down to zero, at which point the text pointer must be
    // cleared.
    for (int i = 0; i < 119; i++)
        BeginFrameRender();
    EXPECT_EQ(Renderer.Message.Text, nullptr);
}

TEST_F(Gfx, HelpMeterLightsFifteenGreenCells)
{
    std::vector<uint16> row(512 * 4, 0);
    Renderer.LinePixels = 512;
    for (uint32 x = 0; x < 40; x++)
        DrawHelpChar(&row[x], x < 8 ? '0' : '1');
    EXPECT_EQ(row[8] >> 5 & 63, 52u);
    EXPECT_EQ(row[512 + 8] >> 5 & 63, 52u);
    // A cell is two pixels, one line apart.
    uint16 &p = row[100];
    // p refers to row[100], and row[612] is the same column one line lower with a pitch of 512.
    // Digit 3 raises red to 31 and keeps 80 % of the others: green 60 becomes 48 and blue 10
    // becomes 8.
    p = row[612] = (uint16)((30 << 11) | (60 << 5) | 10);
    DrawHelpChar(&p, '3');
    EXPECT_EQ(p >> 11, 31u);
    EXPECT_EQ((p >> 5) & 63, 48u);
    EXPECT_EQ(p & 31, 8u);
    EXPECT_EQ(row[612], p);
    p = 0x1234;
    DrawHelpChar(&p, ' ');
    EXPECT_EQ(p, 0x1234);
}

// The overlay over every pixel value and every character of both fonts,
// against its per-channel rule: ink lifts each channel to at least 26/52/26
// (one step more when any channel was above), the cell around the glyph keeps
// 67 % and the shadow (and the pixel after ink) 20 %.
TEST_F(Gfx, OverlayCharactersDimAndLiftEveryPixelValue)
{
    // afterInk belongs to the caller and passes from cell to cell, even across row and character
    // ends, so cells must be evaluated in the order in which the drawer visits them.
    auto expected = [](uint32 v, char cell, bool &afterInk) -> uint32 {
        uint32 r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        if (cell == '*') {
            // Decided from the original channels, before any is lifted, and applied to all three:
            // 28/10/5 has red above its floor and becomes 29/54/27.
            const bool above = r > 26 || g > 52 || b > 26;
            r = std::min(std::max(r, 26u) + (above ? 1 : 0), 31u);
            g = std::min(std::max(g, 52u) + (above ? 2 : 0), 63u);
            b = std::min(std::max(b, 26u) + (above ? 1 : 0), 31u);
            afterInk = true;
        } else if (cell == '+' || afterInk) {
            r = r * 20 / 100;
            g = g * 20 / 100;
            b = b * 20 / 100;
            // Only one pixel is darkened after ink; the next plain cell goes back to 67 %.
            afterInk = false;
        } else {
            r = r * 67 / 100;
            g = g * 67 / 100;
            b = b * 67 / 100;
        }
        return (r << 11) | (g << 5) | b;
    };
    const uint32 pitch = 64;
    std::vector<uint16> buf(pitch * 10), want(pitch * 10);
    Renderer.LinePixels = pitch;
    uint32 value = 0;
    for (uint32 font = 0; font < 2; font++) {
        ExtraSettings.FontType = (uint8)font;
        // A blank character first leaves no ink pending.
        DrawOverlayChar(buf.data(), ' ');
        bool afterInk = false;
        for (uint32 pass = 0; pass < 5; pass++)
            for (uint32 code = 0; code < 256; code++) {
                for (uint32 gr = 0; gr < 10; gr++) {
                    // The font sheet has 16 characters across, six columns each, and ten rows per
                    // character below one leading row. Code 0x41 starts at row 41, column 6.
                    const char *cells = OverlayFontRow(font, (code >> 4) * 10 + 1 + gr) + (code & 15) * 6;
                    for (uint32 c = 0; c < 6; c++) {
                        // The counter runs on through all characters. Five passes over 256
                        // characters of 60 pixels make 76800 values for each font, more than the
                        // 65536 possible ones, so none is missed.
                        const uint32 v = value++ & 0xFFFF;
                        buf[gr * pitch + c] = (uint16)v;
                        want[gr * pitch + c] = (uint16)expected(v, cells[c], afterInk);
                    }
                }
                DrawOverlayChar(buf.data(), (uint8)code);
                for (uint32 gr = 0; gr < 10; gr++)
                    for (uint32 c = 0; c < 6; c++)
                        ASSERT_EQ(buf[gr * pitch + c], want[gr * pitch + c])
                            << "font " << font << " code " << code << " row " << gr << " column " << c;
            }
    }
    ExtraSettings.FontType = 0;
}

TEST_F(Gfx, FontCoversTheListedCodes)
{
    // Looks for at least one ink cell in the character's ten rows; shadow cells alone do not
    // count.
    auto inked = [](uint32 code) {
        for (uint32 r = 0; r < 10; r++) {
            const char *row = OverlayFontRow(0, (code >> 4) * 10 + 1 + r);
            for (uint32 c = 0; c < 6; c++)
                if (row[(code & 15) * 6 + c] == '*')
                    return true;
        }
        return false;
    };
    EXPECT_TRUE(inked(0x1F));
    for (uint32 c = 0x21; c <= 0x7E; c++)
        EXPECT_TRUE(inked(c)) << c;
    for (uint32 c = 0xA1; c <= 0xDF; c++)
        EXPECT_TRUE(inked(c)) << c;
    EXPECT_FALSE(inked(0x20));
    EXPECT_FALSE(inked(0x80));
    // Row 160 is the last row of the last 16 characters, and 16 times 6 columns must give its full
    // width of 96.
    EXPECT_EQ(std::strlen(OverlayFontRow(1, 160)), 96u);
}

TEST_F(Gfx, MosaicBlocksTakeTheirTopLeftSourcePixel)
{
    // Tiles 0 and 1 (one 16x8 entry in the 512-pixel modes): pixel (c, r) of
    // tile t has colour ((c + r) & 7) + 1 + 8t, so every pixel names its source.
    PPU.BG[0].MapBase = 0x0400;
    PPU.BG[0].TileBase = 0x0000;
    for (uint32 t = 0; t < 2; t++)
        for (uint32 r = 0; r < 8; r++)
            for (uint32 q = 0; q < 4; q++) {
                uint8 plane = 0;
                for (uint32 c = 0; c < 8; c++)
                    if (((((c + r) & 7) + 1 + 8 * t) >> q) & 1)
                        plane |= (uint8)(0x80 >> c);
                WriteVram(32 * t + 16 * (q >> 1) + 2 * r + (q & 1), plane);
            }
    for (uint32 i = 1; i < 16; i++)
        SetColour(i, 2 * i, 31 - 2 * i, i);
    Reg(0x212C, 0x01);
    PPU.BGMosaic[0] = 1;
    struct Case { uint8 Mode, Interlace, Size; uint16 HScroll, VScroll; };
    const Case cases[] = {{1, 0, 4, 0, 0}, {1, 0, 3, 5, 7}, {1, 0, 16, 9, 2}, {5, 0, 4, 0, 0},
                          {5, 0, 3, 5, 7}, {5, 1, 4, 0, 0}, {5, 1, 3, 5, 7}};
    for (int transparency = 0; transparency < 2; transparency++)
        for (const Case &c : cases) {
            // Every case is drawn with transparency off and on, and both settings must give the
            // same mosaic picture.
            Settings.Transparency = (uint8)transparency;
            PPU.BGMode = c.Mode;
            PPU.Interlace = c.Interlace;
            Reg(0x2133, c.Interlace);
            PPU.MosaicSize = c.Size;
            PPU.BG[0].HScroll = c.HScroll;
            PPU.BG[0].VScroll = c.VScroll;
            DrawFrame();
            const bool hires = c.Mode == 5;
            // The mosaic size counts pixels of a 256-column line, so a block covers twice as many
            // columns in a 512-pixel mode.
            const uint32 width = hires ? 512 : 256, block = hires ? 2u * c.Size : c.Size;
            ASSERT_EQ(PPU.RenderedWidth, (int32)width);
            ASSERT_EQ(PPU.RenderedHeight, c.Interlace ? 448 : 224);
            for (uint32 y = 0; y < 224; y++)
                for (uint32 x = 0; x < width; x += 3) {
                    const uint32 v = y - y % c.Size + c.VScroll + 1;
                    const uint32 bx = x - x % block;
                    uint32 index;
                    if (!hires) {
                        const uint32 h = bx + c.HScroll;
                        index = ((h + v) & 7) + 1;
                    } else {
                        // The horizontal scroll is also in units of two hi-res columns. Bit 3 of
                        // the result then tells which of the entry's two tiles is shown.
                        const uint32 h = (bx + 2u * c.HScroll) & 0x3FF;
                        index = ((h + v) & 7) + 1 + 8 * ((h >> 3) & 1);
                    }
                    const uint32 rows = c.Interlace ? 2 : 1;
                    // Both field rows of an interlaced frame repeat the same source pixel, so the
                    // mosaic is checked on each.
                    for (uint32 f = 0; f < rows; f++)
                        ASSERT_EQ(Pixel(x, rows * y + f), PPU.ScreenPalette[index])
                            << "mode " << int(c.Mode) << " interlace " << int(c.Interlace) << " size "
                            << int(c.Size) << " transparency " << transparency << " at " << x << ","
                            << rows * y + f;
                }
        }
}

TEST_F(Gfx, SpriteTileLimitDropsTheFirstListedTilesAndTheFirstListedIsInFront)
{
    // Five 64-pixel sprites on one line (40 tiles), each in its own palette.
    PPU.BGMode = 1;
    PPU.SpriteNameBase = 0x4000;
    PPU.SpriteSizeSelect = 2;
    // Every tile a 64-pixel sprite can pick here is solid, so a gap can only come from a dropped
    // tile.
    for (uint32 t = 0; t < 256; t++)
        SolidTile(0x4000 + 32 * t, 4, 1);
    for (uint32 i = 0; i < 128; i++)
        PPU.Sprites[i].Y = 240;
    for (uint32 i = 0; i < 5; i++) {
        // A step of 48 makes each 64-pixel sprite overlap the next by 16 columns, and the last
        // ends exactly at column 256.
        PPU.Sprites[i].X = (int16)(48 * i);
        PPU.Sprites[i].Y = 50;
        PPU.Sprites[i].Large = 1;
        PPU.Sprites[i].Palette = (uint8)i;
        // Priorities run 3, 2, 1, 0, 3. Sprite 4 therefore has a higher priority than sprite 3,
        // yet columns 192-207 must show sprite 3: between sprites the list order decides.
        PPU.Sprites[i].Priority = (uint8)(3 - (i & 3));
        SetColour(128 + 16 * i + 1, 4 + 5 * i, 30 - 5 * i, 3 * i);
    }
    Reg(0x212C, 0x10);
    // Column ranges [from, to) and the sprite shown there; -1 the backdrop.
    struct Span { uint32 From, To; int Sprite; };
    struct Case { uint8 AllTiles; std::vector<Span> Spans; };
    // With the limit, 34 of the 40 tiles are kept and the six dropped are sprite 0's, leaving it
    // columns 0-15. Its missing columns 48-63 are filled by sprite 1, so the backdrop shows only
    // at 16-47. Without the limit sprite 0 covers 0-63.
    const Case cases[] = {
        {0, {{0, 16, 0}, {16, 48, -1}, {48, 112, 1}, {112, 160, 2}, {160, 208, 3}, {208, 256, 4}}},
        {1, {{0, 64, 0}, {64, 112, 1}, {112, 160, 2}, {160, 208, 3}, {208, 256, 4}}},
    };
    for (int transparency = 0; transparency < 2; transparency++)
        for (const Case &c : cases) {
            Settings.Transparency = (uint8)transparency;
            PortOptions.OBJengine2 = c.AllTiles;
            PPU.SpritesChanged = 1;
            DrawFrame();
            for (const Span &s : c.Spans)
                for (uint32 x = s.From; x < s.To; x++) {
                    // Colour 1 of each sprite's own palette, 16 entries apart from entry 128 on,
                    // identifies the sprite that won the column.
                    const uint16 want = s.Sprite < 0 ? PPU.ScreenPalette[0] : PPU.ScreenPalette[128 + 16 * s.Sprite + 1];
                    ASSERT_EQ(Pixel(x, 60), want) << "all tiles " << int(c.AllTiles) << " transparency "
                                                  << transparency << " x " << x;
                }
        }
}
