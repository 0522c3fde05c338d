// Sprites: per-line lists with the console's limits, built once per sprite
// change, and drawing of the listed rows through the tile drawers.
#include "gfx.h"
#include "ppu.h"
#include "settings.h"

// One list per line, highest priority first, ended by Sprite 0xFF or by the 32nd entry. TileBudget
// keeps what is left of 34 tiles and may be negative; DrawSprites works back from it.
SpriteLineList SpriteLineLists[239];
uint8 SpriteWidths[128];
uint8 SpriteTilesPerLine[128];

namespace {

struct SpriteSize { uint8 SmallW, SmallH, LargeW, LargeH; };
constexpr SpriteSize SpriteSizes[8] = {
    {8, 8, 16, 16}, {8, 8, 32, 32}, {8, 8, 64, 64}, {16, 16, 32, 32},
    {16, 16, 64, 64}, {32, 32, 64, 64}, {16, 32, 32, 64}, {16, 32, 32, 32},
};

// Width, height and the x test of one sprite; false when it covers no column.
bool SpriteShape(uint32 i, uint32 &w, uint32 &h)
{
    const SpriteSize &sz = SpriteSizes[PPU.SpriteSizeSelect & 7];
    const SpriteRecord &s = PPU.Sprites[i];
    w = s.Large ? sz.LargeW : sz.SmallW;
    h = s.Large ? sz.LargeH : sz.SmallH;
    SpriteWidths[i] = (uint8)w;
    // X -256 counts as column 256: the sprite shows nothing but still takes a list place and (264
    // - 256) / 8 = 1 tile.
    int32 x = s.X == -256 ? 256 : s.X;
    if (!(-(int32)w < x && x <= 256))
        return false;
    // Only tiles that touch the screen count. With w = 16, x = -8 gives 15 / 8 = 1 and x = -5
    // gives 18 / 8 = 2; x = 250 with w = 32 gives 14 / 8 = 1.
    uint32 tiles;
    if (x < 0)
        tiles = (uint32)(x + (int32)w + 7) / 8;
    else if (x + (int32)w > 256)
        tiles = (uint32)(264 - x) / 8;
    else
        tiles = w / 8;
    SpriteTilesPerLine[i] = (uint8)tiles;
    return true;
}

// Widths are powers of two, so the XOR mirrors rows within blocks of w. In a flipped 16x32 sprite
// row 0 becomes 15 and row 20 becomes 27: each half flips in place.
uint8 SpriteRow(uint32 i, uint32 w, uint32 j)
{
    // The flip uses the width, also for sprites taller than wide.
    return (uint8)(PPU.Sprites[i].VFlip ? ((w - 1) ^ j) : j);
}

// The caller must have checked that count is below 32. A sprite that overruns the budget is still
// listed, because DrawSprites decides which tiles to drop.
void AppendSprite(SpriteLineList &list, uint32 &count, uint32 sprite, uint8 row)
{
    list.TileBudget = (int16)(list.TileBudget - SpriteTilesPerLine[sprite]);
    if (list.TileBudget < 0)
        list.Flags |= SPRITE_TIME_OVER;
    list.Entries[count].Sprite = (uint8)sprite;
    list.Entries[count].Row = row;
    count++;
}

// Takes the sprites in priority order from FirstSprite and adds each to the lines it covers, so
// each list comes out in that order. Presetting the entries to 0xFF makes a separate terminator
// unnecessary.
void BuildNormal()
{
    uint32 counts[239] = {};
    for (SpriteLineList &l : SpriteLineLists) {
        l.Flags = 0;
        l.TileBudget = 34;
        for (SpriteLineEntry &e : l.Entries)
            e.Sprite = 0xFF, e.Row = 0;
    }
    for (uint32 n = 0; n < 128; n++) {
        const uint32 i = (PPU.FirstSprite + n) & 127;
        uint32 w, h;
        if (!SpriteShape(i, w, h))
            continue;
        for (uint32 j = 0; j < h; j++) {
            const uint32 line = (PPU.Sprites[i].Y + j) & 255;
            if (line > 238)
                continue;
            SpriteLineList &l = SpriteLineLists[line];
            if (counts[line] >= 32) {
                l.Flags |= SPRITE_RANGE_OVER;
                continue;
            }
            AppendSprite(l, counts[line], i, SpriteRow(i, w, j));
        }
    }
    for (uint32 line = 0; line < 238; line++)
        SpriteLineLists[line + 1].Flags |= SpriteLineLists[line].Flags;
}

// The first sprite changes with the line, so one pass over the sprites cannot give list order. The
// first pass marks which sprites touch which line, and the second collects them line by line.
void BuildRotating()
{
    static uint8 marks[239][128];
    std::memset(marks, 0, sizeof(marks));
    for (uint32 i = 0; i < 128; i++) {
        uint32 w, h;
        if (!SpriteShape(i, w, h))
            continue;
        for (uint32 j = 0; j < h; j++) {
            const uint32 line = (PPU.Sprites[i].Y + j) & 255;
            // Rows go up to 63, so bit 7 is free to tell a covered row 0 from no sprite.
            if (line <= 238)
                marks[line][i] = (uint8)(SpriteRow(i, w, j) | 0x80);
        }
    }
    for (uint32 line = 0; line < 239; line++) {
        SpriteLineList &l = SpriteLineLists[line];
        l.Flags = 0;
        l.TileBudget = 34;
        uint32 count = 0;
        for (uint32 n = 0; n < 128; n++) {
            const uint32 i = (PPU.FirstSprite + line + n) & 127;
            if (!marks[line][i])
                continue;
            if (count >= 32) {
                l.Flags |= SPRITE_RANGE_OVER;
                break;
            }
            AppendSprite(l, count, i, marks[line][i] & 0x7F);
        }
        // Entries past this terminator keep values from earlier builds, so readers must stop here.
        // A full list needs none, as readers stop at 32.
        if (count < 32)
            l.Entries[count].Sprite = 0xFF;
    }
}

// Points where sprite visibility changes along the line. Six spans give at
// most twelve edges plus the closing point, so the list holds thirteen.
struct VisibilityPoint { int32 Column; bool Visible; };
// Points are in rising column order, and each state holds until the next point.
struct VisibilityList {
    VisibilityPoint Points[16];
    uint32 Count;
};

void Insert(VisibilityList &v, int32 column, bool visible, bool replace)
{
    uint32 at = 0;
    while (at < v.Count && v.Points[at].Column < column)
        at++;
    if (at < v.Count && v.Points[at].Column == column) {
        if (replace)
            v.Points[at].Visible = visible;
        return;
    }
    if (v.Count >= TAMRIKOV_ARRAY_SIZE(v.Points))
        return;
    for (uint32 k = v.Count; k > at; k--)
        v.Points[k] = v.Points[k - 1];
    v.Points[at] = {column, visible};
    v.Count++;
}

void BuildVisibility(VisibilityList &v, const ClipSpans *clip)
{
    v.Count = 0;
    if (!clip || clip->SpanCount[4] == 0) {
        v.Points[0] = {0, true};
        v.Points[1] = {256, false};
        v.Points[2] = {1000, false};
        v.Count = 3;
        return;
    }
    // The closing point lies beyond the screen. If all spans are empty it stands alone and nothing
    // is visible.
    v.Points[0] = {1000, false};
    v.Count = 1;
    for (uint32 s = 0; s < clip->SpanCount[4]; s++) {
        const int32 left = (int32)clip->SpanLeft[s][4], right = (int32)clip->SpanRight[s][4];
        if (right <= left)
            continue;
        // A left edge overrides an equal column and a right edge does not, so spans 0-100 and
        // 100-200 join without a gap at 100, in either order.
        Insert(v, left, true, true);
        Insert(v, right, false, false);
    }
}

bool VisibleAt(const VisibilityList &v, int32 column)
{
    bool visible = false;
    for (uint32 k = 0; k < v.Count && v.Points[k].Column <= column; k++)
        visible = v.Points[k].Visible;
    return visible;
}

} // namespace

void BuildSpriteLineLists()
{
    if (PPU.SpritePriorityRotation && ((PPU.OamWritePhase & PPU.OamAddress) & 1))
        BuildRotating();
    else
        BuildNormal();
    PPU.SpritesChanged = 0;
}

void DrawSprites(bool colourMaths, uint8 depthOffset)
{
    TileDrawContext &tc = TileContext;
    tc.TileDepth = 4;
    tc.TileShift = 5;
    tc.CharacterBase = PPU.SpriteNameBase;
    tc.SecondTableOffset = PPU.SpriteNameSelect;
    // Sprite palettes start at colour 128, 16 colours apart: palette 3 starts at 128 + (3 << 4) =
    // 176.
    tc.PaletteBase = 128;
    tc.PaletteShift = 4;
    tc.PaletteMask = 7;
    tc.TileCacheBase = TileCache.Tiles[1];
    tc.TileStatusBase = TileCache.Status[1];
    tc.DirectColour = 0;
    Renderer.ColumnScale = 1;

    VisibilityList vis;
    BuildVisibility(vis, Renderer.ActiveClip);

    const bool hires = PPU.BGMode == 5 || PPU.BGMode == 6;
    TileDrawerFn baseTile = DrawTile;
    ClippedTileDrawerFn baseClipped = DrawClippedTile;
    if (hires) {
        Renderer.ColumnScale = 2;
        colourMaths = false;
        baseTile = PPU.DoubleHeight ? DrawSpriteTileDoubled : DrawSpriteTileWide;
        baseClipped = PPU.DoubleHeight ? DrawClippedSpriteTileDoubled : DrawClippedSpriteTileWide;
    }
    // The colour-maths drawers of the current mode, for sprites with palettes 4-7.
    TileDrawerFn mathTile = baseTile;
    ClippedTileDrawerFn mathClipped = baseClipped;
    const bool spriteMaths = colourMaths && (ColourMathControl & 0x10);
    if (spriteMaths) {
        LargePixelDrawerFn unused;
        SelectColourMathDrawers(mathTile, mathClipped, unused);
    }
    TileDrawers.Tile = baseTile;
    TileDrawers.Clipped = baseClipped;
    // The writers draw where DepthTest exceeds the stored depth. Sprites store at least
    // depthOffset + 4, so a pixel taken by an earlier list entry stays, whatever the Priority of
    // later ones.
    Renderer.DepthTest = (uint8)(depthOffset + 2);
    const int32 scale = Renderer.ColumnScale;

    for (uint32 y = Renderer.FirstLine; y <= Renderer.LastLine && y < 239; y++) {
        const SpriteLineList &list = SpriteLineLists[y];
        const int32 lineOffset = (int32)(y * Renderer.LinePixels);
        // Adding the tiles back makes the front of the list lose out. Five sprites of 8 tiles
        // leave 34 - 40 = -6: the first reaches 2 and draws two tiles, the others reach 10 to 34
        // and draw whole.
        int32 running = list.TileBudget;
        for (uint32 e = 0; e < 32 && list.Entries[e].Sprite != 0xFF; e++) {
            const uint32 i = list.Entries[e].Sprite & 127;
            const uint32 row = list.Entries[e].Row;
            const SpriteRecord &s = PPU.Sprites[i];
            int32 allowed = 1 << 30;
            if (!PortOptions.OBJengine2) {
                running += SpriteTilesPerLine[i];
                if (running <= 0)
                    continue;
                allowed = running;
            }
            if (spriteMaths) {
                const bool maths = s.Palette >= 4 || HiResMerge;
                TileDrawers.Tile = maths ? mathTile : DrawTile;
                TileDrawers.Clipped = maths ? mathClipped : DrawClippedTile;
            }
            const uint32 w = SpriteWidths[i];
            // Tiles lie 16 to a row, so eight lines down adds 16: 2 * row does that once the low
            // four bits are masked off. The mask also wraps 0xF0 at row 8 to 0x00, leaving bit 8
            // alone.
            uint32 word = ((uint32)(s.Palette & 7) << 10) | (s.Tile & 0x100) | (((s.Tile & 0xF0) + 2 * row) & 0xF0);
            uint32 column = s.Tile & 0x0F;
            int32 step = 1;
            // A flipped sprite starts at its last tile and steps left, while bit 0x4000 mirrors
            // the pixels inside each tile. Columns wrap at 16: column 15 with w = 32 goes 2, 1, 0,
            // 15.
            if (s.HFlip) {
                column = ((s.Tile & 0x0F) + w / 8 - 1) & 0x0F;
                word |= 0x4000;
                step = -1;
            }
            const uint32 startRow = (row & 7) * 8;
            Renderer.DepthWrite = (uint8)(depthOffset + 4 * (s.Priority & 3) + 4);
            int32 x = s.X;
            if (x == -256)
                x = 256;
            if (x > 256)
                continue;
            int32 offset = scale * x + lineOffset;
            const int32 end = (s.X == -256 ? 256 : s.X) + (int32)w;
            for (; x < end && x <= 256; x += 8, column = (column + step) & 0x0F, offset += 8 * scale) {
                if (!PortOptions.OBJengine2) {
                    // Tiles wholly off screen must not use up the allowance, since SpriteShape did
                    // not count those on the left.
                    if (x < -7 || x == 256)
                        continue;
                    if (allowed <= 0)
                        continue;
                    allowed--;
                }
                // Cut the tile at the visibility points inside its eight columns.
                bool wholeVisible = VisibleAt(vis, x);
                bool cut = false;
                for (uint32 k = 0; k < vis.Count; k++)
                    if (vis.Points[k].Column > x && vis.Points[k].Column < x + 8)
                        cut = true;
                // Columns outside 0-255 are never drawn.
                if (x < 0 || x + 8 > 256)
                    cut = true;
                if (!cut) {
                    if (wholeVisible)
                        TileDrawers.Tile(word | column, offset, startRow, 1);
                    continue;
                }
                // Splits the tile into runs of equal visibility, one clipped call per visible run.
                // At x = -3 with no clipping, columns 0-2 are skipped and one call draws 5 columns
                // from 3.
                int32 c = 0;
                while (c < 8) {
                    const int32 col = x + c;
                    int32 c2 = c + 1;
                    const bool visible = col >= 0 && col < 256 && VisibleAt(vis, col);
                    while (c2 < 8) {
                        const int32 n = x + c2;
                        const bool v2 = n >= 0 && n < 256 && VisibleAt(vis, n);
                        if (v2 != visible)
                            break;
                        c2++;
                    }
                    if (visible)
                        TileDrawers.Clipped(word | column, offset, (uint32)c, (uint32)(c2 - c), startRow, 1);
                    c = c2;
                }
            }
        }
    }
}
