// Background layers: the tile-map walks of every BG mode (normal, mosaic,
// offset-per-tile and the two 512-pixel walks) and the direct-colour table.
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

// Draws the tile-map background layers one pending line range at a time, and builds the table that
// turns 8-bit pixels into direct colours. DrawBackgroundLayer fills TileContext for the mode and
// layer, then hands over to one walk: mosaic, offset-per-tile, 512-pixel or normal. Each walk
// turns per-line scrolls into a map row and tile word, sets the depth from the tile's priority
// bit, and passes clipped pieces to the current TileDrawers. Everything travels through the shared
// Renderer and TileContext state, so the walks depend on the setup done in DrawBackgroundLayer.
uint16 DirectColourTable[8][256];

namespace {

// Shift is the log2 of the bytes one tile takes in video memory: 2 bits per pixel gives 16 bytes,
// so 4. CacheIndex picks the matching arrays in TileCache.
struct LayerFormat { uint8 Depth, Shift, PaletteShift, PaletteMask, CacheIndex; };
// A Depth of 0 marks a layer the mode does not draw; DrawBackgroundLayer returns on it before
// touching TileContext.
constexpr LayerFormat NoLayer = {0, 0, 0, 0, 0};
constexpr LayerFormat Bpp2 = {2, 4, 2, 7, 0};
constexpr LayerFormat Bpp4 = {4, 5, 4, 7, 1};
constexpr LayerFormat Bpp8 = {8, 6, 0, 0, 2};
// Indexed by mode, then layer. Modes 2 and 4 have no third layer here because
// DrawBackgroundOffsetPerTile reads the map of BG3 as its scroll table.
constexpr LayerFormat ModeLayerTable[8][4] = {
    {Bpp2, Bpp2, Bpp2, Bpp2},
    {Bpp4, Bpp4, Bpp2, NoLayer},
    {Bpp4, Bpp4, NoLayer, NoLayer},
    {Bpp8, Bpp4, NoLayer, NoLayer},
    {Bpp8, Bpp2, NoLayer, NoLayer},
    {Bpp4, Bpp2, NoLayer, NoLayer},
    {Bpp4, NoLayer, NoLayer, NoLayer},
    {Bpp8, NoLayer, NoLayer, NoLayer},
};

// The four 32x32 screens of a map as video-memory byte addresses; every read
// wraps within the 64 KB.
struct MapScreens { uint32 Sc[4]; };

// MapBase counts words, hence the doubling. Bit 0 of MapSize adds a right-hand screen and bit 1 a
// lower pair; a screen that is not there repeats an existing one, so callers can index all four
// without checking the size. With base B, size 2 gives B, B, B+0x800, B+0x800 and size 3 gives B,
// B+0x800, B+0x1000, B+0x1800.
MapScreens LayerScreens(const BGRecord &bg)
{
    MapScreens m;
    m.Sc[0] = (uint32)bg.MapBase * 2;
    m.Sc[1] = (bg.MapSize & 1) ? m.Sc[0] + 0x800 : m.Sc[0];
    m.Sc[2] = (bg.MapSize & 2) ? m.Sc[1] + 0x800 : m.Sc[0];
    m.Sc[3] = (bg.MapSize & 1) ? m.Sc[2] + 0x800 : m.Sc[2];
    return m;
}

TAMRIKOV_INLINE uint32 ReadMapWord(uint32 address)
{
    const uint8 *vram = Memory.VideoRam;
    // Wraps addresses that ran past 64 KB and forces them even, so address + 1 cannot pass 0xFFFF.
    address &= 0xFFFE;
    return (uint32)vram[address] | ((uint32)vram[address + 1] << 8);
}

// Byte addresses of the left and right halves of the map row at V.
struct MapRow { uint32 Left, Right; };
// V needs no masking by the caller: only six bits of the row number are used, so the map repeats
// every 512 lines, or every 1024 with 16-pixel tiles.
TAMRIKOV_INLINE MapRow RowAt(const MapScreens &m, uint32 v, bool large)
{
    const uint32 screenLine = large ? v >> 4 : v >> 3;
    const uint32 base = (screenLine & 31) * 64;
    if (screenLine & 32)
        return {m.Sc[2] + base, m.Sc[3] + base};
    return {m.Sc[0] + base, m.Sc[1] + base};
}

// Adds a sub-tile step to the tile number only, never into the palette bits.
TAMRIKOV_INLINE uint32 AddToTile(uint32 entry, uint32 add)
{
    // The sum wraps within the ten tile-number bits, so tile 0x3FF plus 1 becomes tile 0 and the
    // palette, priority and flip bits stay as they were.
    return (entry & ~0x3FFu) | ((entry + add) & 0x3FF);
}

// The 8x8 tile of a 16-row tile for vertical position v and half `half`.
TAMRIKOV_INLINE uint32 SubTile16(uint32 entry, uint32 v, uint32 half)
{
    // The lower 8 rows of a 16-row tile lie 16 tile numbers further on, and the right half one
    // further. A flip bit swaps the halves as well as the pixels inside them. Entry 0x4010 at v =
    // 9, half 0: the lower half adds 16, the horizontal flip adds 1, giving 0x4021.
    const uint32 upper = (v & 15) >= 8 ? 16 : 0;
    const uint32 rowAdd = (entry & 0x8000) ? 16 - upper : upper;
    const uint32 colAdd = (entry & 0x4000) ? 1 - half : half;
    return AddToTile(entry, rowAdd + colAdd);
}

// The tile word drawn at horizontal position h (already masked) on row r.
TAMRIKOV_INLINE uint32 TileAt(const MapRow &r, uint32 h, uint32 v, bool large)
{
    // Each map half is 32 cells wide, which is 32 columns of 8 pixels or 64 half-cells with large
    // tiles. For h = 264, quot is 33: cell 1 of the right half with small tiles, but cell 16 of
    // the left half, second half-tile, with large ones.
    const uint32 quot = h >> 3;
    if (!large)
        return ReadMapWord((quot < 32 ? r.Left : r.Right) + (quot & 31) * 2);
    const uint32 entry = ReadMapWord((quot < 64 ? r.Left : r.Right) + ((quot >> 1) & 31) * 2);
    return SubTile16(entry, v, quot & 1);
}

TAMRIKOV_INLINE void SetDepth(uint32 tile, uint8 low, uint8 high)
{
    // Bit 13 of the map word is the tile's priority. This must run before every drawer call, since
    // neighbouring tiles can differ.
    const uint8 d = (tile & 0x2000) ? high : low;
    Renderer.DepthTest = d;
    Renderer.DepthWrite = d;
}

// The vertical record already holds V + 1, so adding the line number gives the source line
// directly.
TAMRIKOV_INLINE uint32 ScrollV(uint32 line, uint32 layer) { return PerLineScroll[line].Values[2 * layer]; }
TAMRIKOV_INLINE uint32 ScrollH(uint32 line, uint32 layer) { return PerLineScroll[line].Values[2 * layer + 1]; }

// Lines from y on with the same scrolls, at most `limit`, cut at LastLine.
uint32 RunLength(uint32 y, uint32 layer, uint32 limit)
{
    // The result is at least 1, so the walks that advance by it always move on.
    if (RendererOptions.ForceSingleLines)
        return 1;
    const uint32 vs = ScrollV(y, layer), hs = ScrollH(y, layer);
    uint32 lines = 1;
    // The test on y + lines looks at the line about to be added, so a run may end exactly on
    // LastLine but not pass it.
    while (lines < limit && y + lines <= Renderer.LastLine && ScrollV(y + lines, layer) == vs &&
           ScrollH(y + lines, layer) == hs)
        lines++;
    return lines;
}

// Calls f(left, right) for every drawable span of the layer's clip entry.
template <class F>
TAMRIKOV_INLINE void ForEachSpan(uint32 entry, uint32 scale, F f)
{
    const ClipSpans *c = Renderer.ActiveClip;
    // A count of 0 means no clipping, so the full width is drawn. A layer that is windowed out
    // completely must instead have a non-zero count with empty spans, which the loop below skips.
    if (!c || c->SpanCount[entry] == 0) {
        f(0u, 256u * scale);
        return;
    }
    for (uint32 i = 0; i < c->SpanCount[entry] && i < 6; i++) {
        const uint32 l = c->SpanLeft[i][entry], r = c->SpanRight[i][entry];
        // Spans with left not below right are dropped, so f can rely on a width of at least 1 and
        // compute right - left without wrapping.
        if (l < r)
            f(l * scale, (r > 256 ? 256 : r) * scale);
    }
}

// One span of a normal or 512-pixel walk: partial first tile, whole tiles,
// partial last tile.
template <bool HiRes>
void DrawSpanPieces(const MapRow &row, uint32 v, uint32 h, uint32 hMask, bool large, int32 s, uint32 width,
                    uint32 align, uint32 lines, TileDrawerFn whole, ClippedTileDrawerFn partial, uint8 low,
                    uint8 high)
{
    auto tileAt = [&](uint32 hh) -> uint32 {
        // Masking here lets the caller step h past the map's right edge and continue at its left
        // edge.
        hh &= hMask;
        if (!HiRes)
            return TileAt(row, hh, v, large);
        // In the 512-pixel layout a map cell is 16 pixels wide whatever the tile size; the size
        // only decides whether it is also 16 rows high. For 8-row tiles just the column half is
        // added, swapped by the horizontal flip.
        const uint32 quot = hh >> 3;
        const uint32 entry = ReadMapWord((quot < 64 ? row.Left : row.Right) + ((quot >> 1) & 31) * 2);
        if (large)
            return SubTile16(entry, v, quot & 1);
        return AddToTile(entry, (entry & 0x4000) ? 1 - (quot & 1) : (quot & 1));
    };
    uint32 count = 0;
    // With h & 7 = 3 and a width of 20, this draws 5 pixels, the loop one whole tile and the tail
    // 7. A span narrower than the rest of the first tile ends here, as count then equals width and
    // both later steps find nothing left.
    if (h & 7) {
        const uint32 offset = h & 7;
        count = 8 - offset < width ? 8 - offset : width;
        const uint32 t = tileAt(h);
        SetDepth(t, low, high);
        // The drawer expects the position of the tile's column 0, so the skipped columns are
        // subtracted; at the left edge this can be negative.
        partial(t, s - (int32)offset, offset, count, align * 8, lines);
        h += count;
        s += (int32)count;
    }
    for (uint32 n = (width - count) >> 3; n; n--) {
        const uint32 t = tileAt(h);
        SetDepth(t, low, high);
        whole(t, s, align * 8, lines);
        h += 8;
        s += 8;
    }
    const uint32 rest = (width - count) & 7;
    if (rest) {
        const uint32 t = tileAt(h);
        SetDepth(t, low, high);
        partial(t, s, 0, rest, align * 8, lines);
    }
}

void NormalWalk(uint32 mode, uint32 layer, uint8 low, uint8 high)
{
    const BGRecord &bg = PPU.BG[layer];
    const MapScreens screens = LayerScreens(bg);
    const bool large = bg.LargeTiles;
    const uint32 hMask = large ? 0x3FF : 0x1FF;
    // In mode 0 each layer has its own 32 colours, eight palettes of four, so BG2 starts at colour
    // 32 and BG4 at 96.
    TileContext.PaletteBase = mode == 0 ? layer * 32 : 0;
    for (uint32 y = Renderer.FirstLine; y <= Renderer.LastLine;) {
        const uint32 vs = ScrollV(y, layer), hs = ScrollH(y, layer);
        const uint32 v = y + vs;
        const uint32 align = v & 7;
        // Limiting the run to the lines left in this tile row lets one map row and one sub-tile
        // choice serve the whole run.
        const uint32 lines = RunLength(y, layer, 8 - align);
        const MapRow row = RowAt(screens, v, large);
        ForEachSpan(layer, 1, [&](uint32 left, uint32 right) {
            const int32 s = (int32)(left + y * Renderer.LinePixels);
            DrawSpanPieces<false>(row, v, hs + left, hMask, large, s, right - left, align, lines, TileDrawers.Tile,
                                  TileDrawers.Clipped, low, high);
        });
        y += lines;
    }
}

} // namespace

// The pixel byte holds three bits of red, three of green and two of blue from the bottom up; the
// tile's palette number p adds one lower bit to each channel. For p = 7 and c = 255 this gives r =
// 30, g = 30, b = 28. Entries are stored in the pixel format current at the time of the call, so a
// format change makes the table stale.
void BuildDirectColourTable()
{
    for (uint32 p = 0; p < 8; p++)
        for (uint32 c = 0; c < 256; c++) {
            const uint32 r = ((c & 7) << 2) | ((p & 1) << 1);
            const uint32 g = (((c >> 3) & 7) << 2) | (p & 2);
            const uint32 b = (((c >> 6) & 3) << 3) | (p & 4);
            DirectColourTable[p][c] = (uint16)BuildPixel(r, g, b);
        }
    PPU.DirectColourDirty = 0;
}

void DrawBackgroundLayer(uint32 mode, uint32 layer, uint8 low, uint8 high)
{
    // Both values index ModeLayerTable, so they are cut to its bounds first.
    mode &= 7;
    layer &= 3;
    Renderer.ColumnScale = 1;
    const LayerFormat &f = ModeLayerTable[mode][layer];
    if (f.Depth == 0)
        return;
    const BGRecord &bg = PPU.BG[layer];
    TileDrawContext &tc = TileContext;
    tc.TileSizePixels = bg.LargeTiles ? 16 : 8;
    tc.TileDepth = f.Depth;
    tc.TileShift = f.Shift;
    // TileBase is a word address; the doubled value wraps at 64 KB like video memory itself.
    tc.CharacterBase = ((uint32)bg.TileBase * 2) & 0xFFFF;
    tc.SecondTableOffset = 0;
    tc.TileCacheBase = TileCache.Tiles[f.CacheIndex];
    tc.TileStatusBase = TileCache.Status[f.CacheIndex];
    tc.PaletteShift = f.PaletteShift;
    tc.PaletteMask = f.PaletteMask;
    tc.DirectColour = (mode == 3 || mode == 4) && layer == 0 && (ColourWindowSelect & 1);

    // Tested before the mode checks, so a mosaic layer in modes 5 and 6 also goes to the mosaic
    // walk, which has its own 512-pixel handling.
    if (PPU.BGMosaic[layer] && PPU.MosaicSize > 1) {
        DrawBackgroundMosaic(mode, layer, low, high);
        return;
    }
    if (mode == 2 || mode == 4) {
        DrawBackgroundOffsetPerTile(mode, layer, low, high);
        return;
    }
    if (mode == 5 || mode == 6) {
        const uint8 cgwsel = ColourWindowSelect;
        const bool fixedBlack = !PPU.FixedRed && !PPU.FixedGreen && !PPU.FixedBlue;
        // Every term must hold. Among them, some layer must be selected for colour maths, and a
        // sub-screen operand must have something to offer: a designated layer or a fixed colour
        // other than black. The window bits must not rule colour maths out: 0x30 always does, and
        // 0x10 does when the colour window has no spans.
        const bool merged = mode == 5 && !(Memory.RegisterMirror[0x2133] & 1) && !PPU.ForcedBlank &&
                            (ColourMathControl & 0x3F) != 0 &&
                            (!(cgwsel & 2) || (SubDesignation & 0x1F) != 0 || !fixedBlack) &&
                            (cgwsel & 0x30) != 0x30 && !((cgwsel & 0x30) == 0x10 && SubClip.SpanCount[5] == 0) &&
                            PortOptions.GFXengine2 && Settings.Transparency;
        if (merged)
            DrawBackgroundHiResMerged(mode, layer, low, high);
        else
            DrawBackgroundHiRes(mode, layer, low, high);
        return;
    }
    NormalWalk(mode, layer, low, high);
}

void DrawBackgroundMosaic(uint32 mode, uint32 layer, uint8 low, uint8 high)
{
    const BGRecord &bg = PPU.BG[layer];
    const MapScreens screens = LayerScreens(bg);
    const bool large = bg.LargeTiles;
    const bool hires = mode == 5 || mode == 6;
    const uint32 wide = hires ? 2 : 1;
    if (hires)
        PPU.RenderedWidth = 512;
    // A size of 0 would divide by zero in the remainders below.
    const uint32 size = PPU.MosaicSize ? PPU.MosaicSize : 1;
    TileContext.PaletteBase = mode == 0 ? layer * 32 : 0;
    // Interlaced 512-pixel frames get no row copy afterwards, so each block
    // covers both frame rows of its lines itself.
    const uint32 linePixels = Renderer.LinePixels;
    const uint32 rowsPerLine = hires && PPU.Interlace ? 2 : 1;
    // The drawer's row step becomes one frame row, while line starts below still use the saved
    // linePixels. The saved value must go back at the end, as later drawing shares it.
    if (rowsPerLine == 2)
        Renderer.LinePixels = Renderer.RowBytes / 2;
    for (uint32 y = Renderer.FirstLine; y <= Renderer.LastLine;) {
        const uint32 mosaicOffset = y % size;
        const uint32 lines = size - mosaicOffset <= 1 ? 1 : RunLength(y, layer, size - mosaicOffset);
        const uint32 vs = ScrollV(y, layer), hs = ScrollH(y, layer);
        // Every line of a block shows the block's top source line. With size 4 and y = 6,
        // mosaicOffset is 2, at most 2 lines are drawn and v is vs + 4. If the scroll changes
        // inside a block, the run stops and the next one starts again from the same top line with
        // the new scroll.
        const uint32 v = y + vs - mosaicOffset;
        const uint32 startRow = (v & 7) * 8;
        const MapRow row = RowAt(screens, v, large);
        // Blocks are size x size source pixels aligned to screen column 0; in
        // the 512-pixel modes a block covers twice the frame columns and the
        // source is addressed in the hi-res layout.
        const uint32 block = size * wide;
        ForEachSpan(layer, wide, [&](uint32 left, uint32 right) {
            int32 s = (int32)(left + y * linePixels);
            // A span that starts inside a block gets only the rest of it: with blocks of 4 and
            // left = 6, the first piece is 2 wide, and later pieces line up with the grid again.
            uint32 bw = block - (left % block);
            for (uint32 x = left; x < right;) {
                if (bw > right - x)
                    bw = right - x;
                uint32 t, column;
                if (!hires) {
                    const uint32 h = (hs + x) & (large ? 0x3FF : 0x1FF);
                    t = TileAt(row, h, v, large);
                    column = h & 7;
                } else {
                    // The block's first source pixel in the 512-pixel layer.
                    const uint32 h = (2 * hs + x) & 0x3FF;
                    const uint32 quot = h >> 3;
                    const uint32 entry = ReadMapWord((quot < 64 ? row.Left : row.Right) + ((quot >> 1) & 31) * 2);
                    t = large ? SubTile16(entry, v, quot & 1)
                              : AddToTile(entry, (entry & 0x4000) ? 1 - (quot & 1) : (quot & 1));
                    column = h & 7;
                }
                SetDepth(t, low, high);
                TileDrawers.LargePixel(t, s, column, bw, startRow, lines * rowsPerLine);
                x += bw;
                s += (int32)bw;
                bw = block;
            }
        });
        y += lines;
    }
    Renderer.LinePixels = linePixels;
}

void DrawBackgroundOffsetPerTile(uint32 mode, uint32 layer, uint8 low, uint8 high)
{
    const BGRecord &bg = PPU.BG[layer];
    const MapScreens screens = LayerScreens(bg);
    const MapScreens table = LayerScreens(PPU.BG[2]);
    const bool large = bg.LargeTiles;
    const uint32 hMask = large ? 0x3FF : 0x1FF;
    // Bit 13 of a table cell enables the offset for BG1 and bit 14 for BG2.
    const uint32 enable = 1u << (13 + layer);
    TileContext.PaletteBase = 0;
    // Lines are drawn singly, because vertical offsets can differ from column to column and leave
    // no tile row shared across the span.
    for (uint32 y = Renderer.FirstLine; y <= Renderer.LastLine; y++) {
        const uint32 ownV = ScrollV(y, layer), ownH = ScrollH(y, layer);
        // The record holds V + 1, so 1 comes off again to get the plain table scroll. The line
        // number is not added: the table row depends on BG3's scroll alone.
        const uint32 bv = (ScrollV(y, 2) - 1) & 0xFFFF, bh = ScrollH(y, 2);
        const uint32 tableRow = bv >> 3;
        const bool lowerHalf = tableRow & 32;
        const uint32 rowBase = (tableRow & 31) * 64;
        const uint32 hLeft = (lowerHalf ? table.Sc[2] : table.Sc[0]) + rowBase;
        const uint32 hRight = (lowerHalf ? table.Sc[3] : table.Sc[1]) + rowBase;
        // The vertical values lie one map row below; row 31 continues in row 0
        // of the other vertical half.
        uint32 vLeft, vRight;
        if ((tableRow & 31) == 31) {
            vLeft = lowerHalf ? table.Sc[0] : table.Sc[2];
            vRight = lowerHalf ? table.Sc[1] : table.Sc[3];
        } else {
            vLeft = hLeft + 64;
            vRight = hRight + 64;
        }
        ForEachSpan(layer, 1, [&](uint32 left, uint32 right) {
            int32 s = (int32)(y * Renderer.LinePixels + left);
            const uint32 width = right - left;
            uint32 drawn = 0;
            uint32 x = left;
            uint32 pieceMax = 8 - (left & 7);
            while (drawn < width) {
                uint32 vs = ownV, hs = ownH;
                // The piece at screen column 0 keeps the layer's own scroll; table cells apply
                // from the next piece on. With bh = 0, x = 8 gives (8 - 1) >> 3 = 0, so the second
                // tile column reads cell 0.
                if (x != 0) {
                    const uint32 column = ((bh - 1 + x) & hMask) >> 3;
                    const uint32 at = (column < 32 ? 0 : 1);
                    const uint32 cell = (column & 31) * 2;
                    const uint32 hCell = ReadMapWord((at ? hRight : hLeft) + cell);
                    // Mode 4 has one cell per column, and bit 15 says whether it replaces the
                    // vertical or the horizontal scroll. The flag bits can stay in the value,
                    // since the map lookup ignores bits that high.
                    if (mode == 4) {
                        if (hCell & enable) {
                            if (hCell & 0x8000)
                                vs = hCell + 1;
                            else
                                hs = hCell;
                        }
                    } else {
                        const uint32 vCell = ReadMapWord((at ? vRight : vLeft) + cell);
                        // The table stores a plain V, so 1 is added to match the form of the
                        // scroll records.
                        if (vCell & enable)
                            vs = vCell + 1;
                        // Only the whole-tile part of the scroll is replaced; the fine scroll
                        // stays the layer's own, which keeps tile edges in step across the line.
                        if (hCell & enable)
                            hs = (hCell & ~7u) | (ownH & 7);
                    }
                }
                const uint32 v = y + vs;
                const uint32 align = v & 7;
                const MapRow row = RowAt(screens, v, large);
                const uint32 h = (hs + x) & hMask;
                const uint32 t = TileAt(row, h, v, large);
                const uint32 offset = h & 7;
                uint32 limit = pieceMax < width - drawn ? pieceMax : width - drawn;
                // Stops at whichever comes first: the end of the source tile, the piece limit or
                // the end of the span. All three are at least 1 here, so the loop always advances.
                const uint32 count = 8 - offset < limit ? 8 - offset : limit;
                SetDepth(t, low, high);
                TileDrawers.Clipped(t, s - (int32)offset, offset, count, align * 8, 1);
                x += count;
                s += (int32)count;
                drawn += count;
                pieceMax = 8;
            }
        });
    }
}

// Walks frame rows instead of picture lines, so the line step is first set to a single frame row.
// The whole-tile drawer is a parameter because it is the sole difference between the plain and the
// merged walk; partial tiles use HiResClipped in both.
static void HiResWalk(uint32 layer, uint8 low, uint8 high, TileDrawerFn whole)
{
    const BGRecord &bg = PPU.BG[layer];
    const MapScreens screens = LayerScreens(bg);
    const bool large = bg.LargeTiles;
    Renderer.LineBytes = Renderer.RowBytes;
    Renderer.LinePixels = Renderer.RowBytes / 2;
    Renderer.ColumnScale = 1;
    TileContext.PaletteBase = 0;
    const bool interlace = PPU.Interlace;
    uint32 first = Renderer.FirstLine, last = Renderer.LastLine;
    if (interlace) {
        first = 2 * first;
        last = 2 * last + 1;
    }
    // Keeps doubled rows inside the buffer, whose last row is 481.
    if (last >= FRAME_BUFFER_ROWS)
        last = FRAME_BUFFER_ROWS - 1;
    for (uint32 r = first; r <= last;) {
        const uint32 line = interlace ? r >> 1 : r;
        const uint32 vs = ScrollV(line, layer), hs = ScrollH(line, layer);
        // The record holds the offset of the first shown line (line 1). With
        // interlace that line is field positions 2 and 3, so row 2y + f shows
        // position 2 (y + 1) + f + offset: one more than the row plus the record.
        const uint32 v = r + vs + (interlace ? 1 : 0);
        const uint32 align = v & 7;
        uint32 lines = 1;
        if (!RendererOptions.ForceSingleLines)
            while (lines < 8 - align && r + lines <= last) {
                const uint32 other = interlace ? (r + lines) >> 1 : r + lines;
                // With interlace the two rows of a line share their scrolls, so a run can break
                // only between lines.
                if (ScrollV(other, layer) != vs || ScrollH(other, layer) != hs)
                    break;
                lines++;
            }
        const MapRow row = RowAt(screens, v, large);
        ForEachSpan(layer, 2, [&](uint32 left, uint32 right) {
            const int32 s = (int32)(left + r * Renderer.LinePixels);
            // The horizontal scroll counts 256-pixel columns, so it is doubled for the 512-pixel
            // layer, whose map is 1024 pixels wide.
            DrawSpanPieces<true>(row, v, left + 2 * hs, 0x3FF, large, s, right - left, align, lines, whole,
                                 TileDrawers.HiResClipped, low, high);
        });
        r += lines;
    }
    // Puts the line step back to what line-based drawing needs: two frame rows per line when the
    // height is doubled, otherwise one.
    if (PPU.DoubleHeight) {
        Renderer.LineBytes = 2 * Renderer.RowBytes;
        Renderer.LinePixels = Renderer.RowBytes;
    } else {
        Renderer.LineBytes = Renderer.RowBytes;
        Renderer.LinePixels = Renderer.RowBytes / 2;
    }
}

void DrawBackgroundHiRes(uint32, uint32 layer, uint8 low, uint8 high)
{
    HiResWalk(layer, low, high, TileDrawers.HiResTile);
}

void DrawBackgroundHiResMerged(uint32, uint32 layer, uint8 low, uint8 high)
{
    HiResWalk(layer, low, high, TileDrawers.Tile);
}
