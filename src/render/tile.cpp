// Tile cache and the tile drawers. Every drawer is one template over a pixel
// writer; the slots of TileDrawers pick the instance for the layer's
// colour-maths mode, so no drawer tests the mode per pixel.
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

#include <bit>
#include <cstdlib>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "tile rows are read as little-endian words");

TileCacheRecord TileCache;
TileDrawContext TileContext;
TileDrawersRecord TileDrawers = {DrawTile, DrawClippedTile, DrawTile, DrawClippedTile, DrawLargePixelTile};

// ---------------------------------------------------------------------------
// Bit-plane expansion. The high- and low-nibble tables of each parity hold
// the same contents, so one table per parity serves both nibbles.
static uint32 EvenPlane[64], OddPlane[64];

void BuildBitplaneExpansionTables()
{
    for (uint32 p = 0; p < 4; p++)
        for (uint32 n = 0; n < 16; n++) {
            uint8 even[4], odd[4];
            for (uint32 k = 0; k < 4; k++) {
                const bool set = (n >> (3 - k)) & 1;
                even[k] = set ? (uint8)(1u << (2 * p)) : 0;
                odd[k] = set ? (uint8)(2u << (2 * p)) : 0;
            }
            std::memcpy(&EvenPlane[16 * p + n], even, 4);
            std::memcpy(&OddPlane[16 * p + n], odd, 4);
        }
}

static const uint32 CacheEntries[3] = {4096, 2048, 1024};

bool AllocateTileCache()
{
    FreeTileCache();
    for (int k = 0; k < 3; k++) {
        TileCache.Tiles[k] = (uint8 *)std::calloc(CacheEntries[k], 64);
        TileCache.Status[k] = (uint8 *)std::calloc(CacheEntries[k], 1);
        if (!TileCache.Tiles[k] || !TileCache.Status[k]) {
            FreeTileCache();
            return false;
        }
    }
    ClearTileCache();
    return true;
}

void FreeTileCache()
{
    for (int k = 0; k < 3; k++) {
        std::free(TileCache.Tiles[k]);
        std::free(TileCache.Status[k]);
        TileCache.Tiles[k] = nullptr;
        TileCache.Status[k] = nullptr;
    }
}

void ClearTileCache()
{
    for (int k = 0; k < 3; k++)
        if (TileCache.Status[k])
            std::memset(TileCache.Status[k], TILE_STALE, CacheEntries[k]);
}

uint8 ConvertTileToCache(uint8 *entry, uint32 address)
{
    const uint32 depth = TileContext.TileDepth;
    if (depth != 2 && depth != 4 && depth != 8)
        return TILE_BLANK;
    const uint32 pairs = depth / 2;
    const uint8 *vram = Memory.VideoRam;
    uint32 any = 0;
    for (uint32 r = 0; r < 8; r++) {
        uint32 left = 0, right = 0;
        for (uint32 p = 0; p < pairs; p++) {
            // Tiles sit at multiples of their size, so the row never wraps.
            const uint32 at = (address + 16 * p + 2 * r) & 0xFFFF;
            const uint8 b0 = vram[at], b1 = vram[at + 1];
            if (b0) {
                left |= EvenPlane[16 * p + (b0 >> 4)];
                right |= EvenPlane[16 * p + (b0 & 15)];
            }
            if (b1) {
                left |= OddPlane[16 * p + (b1 >> 4)];
                right |= OddPlane[16 * p + (b1 & 15)];
            }
        }
        std::memcpy(entry + 8 * r, &left, 4);
        std::memcpy(entry + 8 * r + 4, &right, 4);
        any |= left | right;
    }
    return any ? TILE_READY : TILE_BLANK;
}

// The plain twin of the cache: bit by bit from video memory on every use.
static uint8 ConvertTileDirect(uint8 *entry, uint32 address)
{
    const uint32 depth = TileContext.TileDepth;
    if (depth != 2 && depth != 4 && depth != 8)
        return TILE_BLANK;
    const uint8 *vram = Memory.VideoRam;
    uint32 any = 0;
    for (uint32 r = 0; r < 8; r++)
        for (uint32 c = 0; c < 8; c++) {
            uint32 index = 0;
            for (uint32 q = 0; q < depth; q++) {
                const uint32 at = (address + 16 * (q >> 1) + 2 * r + (q & 1)) & 0xFFFF;
                index |= ((vram[at] >> (7 - c)) & 1u) << q;
            }
            entry[8 * r + c] = (uint8)index;
            any |= index;
        }
    return any ? TILE_READY : TILE_BLANK;
}

// ---------------------------------------------------------------------------
// Common prologue: find (and convert) the tile, choose its colours. Returns
// null for a blank tile.
static uint8 PlainTileScratch[64];

static TAMRIKOV_INLINE const uint8 *PrepareTile(uint32 tile)
{
    const TileDrawContext &tc = TileContext;
    uint32 address = ((tile & 0x3FF) << tc.TileShift) + tc.CharacterBase;
    if (tile & 0x100)
        address += tc.SecondTableOffset;
    address &= 0xFFFF;
    const uint32 index = address >> tc.TileShift;
    const uint8 *cached;
    if (TAMRIKOV_UNLIKELY(RendererOptions.ForcePlainTiles)) {
        if (ConvertTileDirect(PlainTileScratch, address) == TILE_BLANK)
            return nullptr;
        cached = PlainTileScratch;
    } else {
        uint8 &status = tc.TileStatusBase[index];
        uint8 *entry = tc.TileCacheBase + 64 * index;
        if (status == TILE_STALE)
            status = ConvertTileToCache(entry, address);
        if (status == TILE_BLANK)
            return nullptr;
        cached = entry;
    }
    if (tc.DirectColour) {
        if (PPU.DirectColourDirty)
            BuildDirectColourTable();
        Renderer.DrawPalette = DirectColourTable[(tile >> 10) & 7];
    } else {
        Renderer.DrawPalette = PPU.ScreenPalette + ((((tile >> 10) & tc.PaletteMask) << tc.PaletteShift) + tc.PaletteBase);
    }
    return cached;
}

// ---------------------------------------------------------------------------
// Pixel writers. A writer stores one source pixel of colour c at screen index
// j when it passes the depth test; the context is copied into locals so the
// depth-byte stores cannot force reloads of the renderer record.
struct WriteContext {
    uint16 *Target;
    uint8 *Depth;        // DepthTarget for plain writers, MainDepth for colour maths
    uint16 *Sub;
    uint8 *SubDepth;
    const uint16 *Palette;
    uint32 Fixed;
    int32 RowPixels;     // one frame row, for the 2x2 sprite writer
    uint8 Test, Write;
    bool FixedHalves;    // large-pixel half forms: halve with the fixed colour
    ColourTables Colour;
};

static TAMRIKOV_INLINE void MakeContext(WriteContext &w, bool colourMaths)
{
    w.Target = Renderer.DrawTarget;
    w.Depth = colourMaths ? Renderer.MainDepth : Renderer.DepthTarget;
    w.Sub = Renderer.SubBuffer;
    w.SubDepth = Renderer.SubDepth;
    w.Palette = Renderer.DrawPalette;
    w.Fixed = Renderer.FixedColourPixel;
    w.RowPixels = (int32)(Renderer.RowBytes / 2);
    w.Test = Renderer.DepthTest;
    w.Write = Renderer.DepthWrite;
    w.FixedHalves = false;
    w.Colour = CurrentColourTables();
}

struct PlainWriter {
    static constexpr bool ColourMaths = false;
    static constexpr int Scale = 1;
    static TAMRIKOV_INLINE void Put(const WriteContext &w, ptrdiff_t j, uint32 c)
    {
        if (w.Test > w.Depth[j]) {
            w.Target[j] = (uint16)c;
            w.Depth[j] = w.Write;
        }
    }
};

struct WideWriter {
    static constexpr bool ColourMaths = false;
    static constexpr int Scale = 2;
    static TAMRIKOV_INLINE void Put(const WriteContext &w, ptrdiff_t j, uint32 c)
    {
        if (w.Test > w.Depth[j]) {
            w.Target[j] = w.Target[j + 1] = (uint16)c;
            w.Depth[j] = w.Depth[j + 1] = w.Write;
        }
    }
};

struct DoubledWriter {
    static constexpr bool ColourMaths = false;
    static constexpr int Scale = 2;
    static TAMRIKOV_INLINE void Put(const WriteContext &w, ptrdiff_t j, uint32 c)
    {
        if (w.Test > w.Depth[j]) {
            const ptrdiff_t k = j + w.RowPixels;
            w.Target[j] = w.Target[j + 1] = w.Target[k] = w.Target[k + 1] = (uint16)c;
            w.Depth[j] = w.Depth[j + 1] = w.Depth[k] = w.Depth[k + 1] = w.Write;
        }
    }
};

enum MathOp { OP_ADD, OP_SUB, OP_ADD_HALF, OP_SUB_HALF, OP_ADD_HALF_FIXED, OP_SUB_HALF_FIXED,
              OP_ADD_HALF_LARGE, OP_SUB_HALF_LARGE };

template <MathOp Op>
struct MathWriter {
    static constexpr bool ColourMaths = true;
    static constexpr int Scale = 1;
    static TAMRIKOV_INLINE void Put(const WriteContext &w, ptrdiff_t j, uint32 c)
    {
        if (!(w.Test > w.Depth[j]))
            return;
        const uint8 s = w.SubDepth[j];
        uint32 out = c;
        if (s == 1) {
            switch (Op) {
            case OP_ADD: case OP_ADD_HALF: out = ColourAdd(w.Colour, c, w.Fixed); break;
            case OP_SUB: case OP_SUB_HALF: out = ColourSub(w.Colour, c, w.Fixed); break;
            case OP_ADD_HALF_FIXED: out = ColourAverage(w.Colour, c, w.Fixed); break;
            case OP_SUB_HALF_FIXED: out = ColourHalfSub(w.Colour, c, w.Fixed); break;
            case OP_ADD_HALF_LARGE: out = w.FixedHalves ? ColourAverage(w.Colour, c, w.Fixed) : ColourAdd(w.Colour, c, w.Fixed); break;
            case OP_SUB_HALF_LARGE: out = w.FixedHalves ? ColourHalfSub(w.Colour, c, w.Fixed) : ColourSub(w.Colour, c, w.Fixed); break;
            }
        } else if (s >= 2) {
            const uint32 sub = w.Sub[j];
            switch (Op) {
            case OP_ADD: out = ColourAdd(w.Colour, c, sub); break;
            case OP_SUB: out = ColourSub(w.Colour, c, sub); break;
            case OP_ADD_HALF: case OP_ADD_HALF_LARGE: out = ColourAverage(w.Colour, c, sub); break;
            case OP_SUB_HALF: case OP_SUB_HALF_LARGE: out = ColourHalfSub(w.Colour, c, sub); break;
            case OP_ADD_HALF_FIXED: case OP_SUB_HALF_FIXED: break;
            }
        }
        w.Target[j] = (uint16)out;
        w.Depth[j] = w.Write;
    }
};

// Four pixels in screen order, packed little-endian (byte k = column k).
template <class W>
static TAMRIKOV_INLINE void WriteFour(const WriteContext &w, ptrdiff_t j, uint32 four)
{
    for (int k = 0; k < 4; k++) {
        const uint32 b = (four >> (8 * k)) & 0xFF;
        if (b)
            W::Put(w, j + k * W::Scale, w.Palette[b]);
    }
}

// The row at p in screen order: flipped rows swap and mirror the halves.
static TAMRIKOV_INLINE void LoadRow(const uint8 *p, bool hflip, uint32 &left, uint32 &right)
{
    uint32 lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    if (hflip) {
        left = __builtin_bswap32(hi);
        right = __builtin_bswap32(lo);
    } else {
        left = lo;
        right = hi;
    }
}

constexpr uint64 EVERY_BYTE = 0x0101010101010101ull;

// True when no byte of x is zero.
static TAMRIKOV_INLINE bool NoZeroByte(uint64 x) { return ((x - EVERY_BYTE) & ~x & (EVERY_BYTE << 7)) == 0; }

// True when every byte of x is below t, for 1 <= t <= 128.
static TAMRIKOV_INLINE bool EveryByteBelow(uint64 x, uint32 t)
{
    return (((x + EVERY_BYTE * (128 - t)) | x) & (EVERY_BYTE << 7)) == 0;
}

// True when all eight pixels are opaque and all pass a depth test of 1 to
// 128. Only then are all eight depth bytes read: those are the columns the
// writer itself would have read.
static TAMRIKOV_INLINE bool EightOpaqueInFront(const WriteContext &w, ptrdiff_t j, uint64 pixels)
{
    if (w.Test == 0 || w.Test > 128 || !NoZeroByte(pixels))
        return false;
    uint64 depths;
    std::memcpy(&depths, w.Depth + j, 8);
    return EveryByteBelow(depths, w.Test);
}

// Eight opaque pixels in front, as the plain writer would store them one by one.
template <class W>
static TAMRIKOV_INLINE bool WriteEightOpaque(const WriteContext &w, ptrdiff_t j, uint32 left, uint32 right)
{
    const uint64 pixels = left | ((uint64)right << 32);
    if (!std::is_same_v<W, PlainWriter> || !EightOpaqueInFront(w, j, pixels))
        return false;
    uint16 *out = w.Target + j;
    for (int k = 0; k < 8; k++)
        out[k] = w.Palette[(pixels >> (8 * k)) & 0xFF];
    std::memset(w.Depth + j, w.Write, 8);
    return true;
}

// Eight opaque pixels in front, each over a sub-screen layer pixel, in the
// half-add mode: every pixel is the average of its colour and the sub-screen
// one, as the writer would make it. Four pixels share a 64-bit word; with the
// channels' low bits (bit 0 among them) cleared before halving, no pixel
// carries into its neighbour.
template <class W>
static TAMRIKOV_INLINE bool AverageEightOpaque(const WriteContext &w, ptrdiff_t j, uint32 left, uint32 right)
{
    const uint64 pixels = left | ((uint64)right << 32);
    if (!std::is_same_v<W, MathWriter<OP_ADD_HALF>> || !(w.Colour.LowBits & 1) || !EightOpaqueInFront(w, j, pixels))
        return false;
    // Every sub-screen depth at least 2: no byte is 0 or 1.
    uint64 subDepths;
    std::memcpy(&subDepths, w.SubDepth + j, 8);
    if (!NoZeroByte(subDepths & (EVERY_BYTE * 0xFE)))
        return false;
    const uint64 low = (uint64)(w.Colour.LowBits & 0xFFFF) * 0x0001000100010001ull;
    for (int half = 0; half < 2; half++) {
        const uint32 four = half ? right : left;
        const uint64 main = (uint64)w.Palette[four & 0xFF] | ((uint64)w.Palette[(four >> 8) & 0xFF] << 16) |
                            ((uint64)w.Palette[(four >> 16) & 0xFF] << 32) | ((uint64)w.Palette[four >> 24] << 48);
        uint64 sub;
        std::memcpy(&sub, w.Sub + j + 4 * half, 8);
        const uint64 out = ((main & ~low) >> 1) + ((sub & ~low) >> 1) + (main & sub & low);
        std::memcpy(w.Target + j + 4 * half, &out, 8);
    }
    std::memset(w.Depth + j, w.Write, 8);
    return true;
}

// The row walk shared by the full and clipped forms; masks in screen order
// hide the clipped columns.
template <class W>
static TAMRIKOV_INLINE void DrawRows(uint32 tile, const uint8 *t, int32 offset, uint32 startRow, uint32 rows,
                                     uint32 maskLeft, uint32 maskRight)
{
    WriteContext w;
    MakeContext(w, W::ColourMaths);
    const ptrdiff_t linePixels = (ptrdiff_t)Renderer.LinePixels;
    const uint8 *row = (tile & 0x8000) ? t + 56 - startRow : t + startRow;
    const int step = (tile & 0x8000) ? -8 : 8;
    const bool hflip = tile & 0x4000;
    ptrdiff_t at = offset;
    for (uint32 n = 0; n < rows; n++, row += step, at += linePixels) {
        uint32 left, right;
        LoadRow(row, hflip, left, right);
        left &= maskLeft;
        right &= maskRight;
        if (WriteEightOpaque<W>(w, at, left, right) || AverageEightOpaque<W>(w, at, left, right))
            continue;
        if (left)
            WriteFour<W>(w, at, left);
        if (right)
            WriteFour<W>(w, at + 4 * W::Scale, right);
    }
}

template <class W>
static void DrawTileFull(uint32 tile, int32 offset, uint32 startRow, uint32 rows)
{
    if (const uint8 *t = PrepareTile(tile))
        DrawRows<W>(tile, t, offset, startRow, rows, ~0u, ~0u);
}

template <class W>
static void DrawTileClipped(uint32 tile, int32 offset, uint32 first, uint32 count, uint32 startRow, uint32 rows)
{
    if (count == 0 || first > 7)
        return;
    if (first + count > 8)
        count = 8 - first;
    const uint8 *t = PrepareTile(tile);
    if (!t)
        return;
    const uint64 mask = (count >= 8 ? ~0ull : ((1ull << (8 * count)) - 1)) << (8 * first);
    DrawRows<W>(tile, t, offset, startRow, rows, (uint32)mask, (uint32)(mask >> 32));
}

template <class W>
static void DrawTileLargePixel(uint32 tile, int32 offset, uint32 column, uint32 width, uint32 startRow, uint32 rows)
{
    if (width == 0 || rows == 0)
        return;
    const uint8 *t = PrepareTile(tile);
    if (!t)
        return;
    column &= 7;
    uint32 at;
    switch (tile & 0xC000) {
    case 0x0000: at = startRow + column; break;
    case 0x4000: at = startRow + 7 - column; break;
    case 0x8000: at = 56 - startRow + column; break;
    default: at = 63 - startRow - column; break;
    }
    const uint8 b = t[at & 63];
    if (!b)
        return;
    WriteContext w;
    MakeContext(w, W::ColourMaths);
    const uint32 c = w.Palette[b];
    if (W::ColourMaths) {
        // The half forms serve both operands, so they read $2130 now.
        const uint8 cgwsel = Memory.RegisterMirror[0x2130];
        const uint8 m = std::is_same_v<W, MathWriter<OP_ADD_HALF_LARGE>> ? 0xC0 : 0x30;
        w.FixedHalves = PortOptions.GFXengine2 && !(cgwsel & 2) && (cgwsel & m) != m;
    }
    const int32 linePixels = (int32)Renderer.LinePixels;
    for (uint32 n = 0; n < rows; n++, offset += linePixels)
        for (int32 x = (int32)width - 1; x >= 0; x--)
            W::Put(w, offset + x, c);
}

void DrawTile(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<PlainWriter>(t, o, s, r); }
void DrawClippedTile(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<PlainWriter>(t, o, f, c, s, r); }
void DrawLargePixelTile(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileLargePixel<PlainWriter>(t, o, f, c, s, r); }
void DrawTileAdd(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<MathWriter<OP_ADD>>(t, o, s, r); }
void DrawClippedTileAdd(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<MathWriter<OP_ADD>>(t, o, f, c, s, r); }
void DrawLargePixelTileAdd(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileLargePixel<MathWriter<OP_ADD>>(t, o, f, c, s, r); }
void DrawTileAddHalf(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<MathWriter<OP_ADD_HALF>>(t, o, s, r); }
void DrawClippedTileAddHalf(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<MathWriter<OP_ADD_HALF>>(t, o, f, c, s, r); }
void DrawTileAddHalfFixed(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<MathWriter<OP_ADD_HALF_FIXED>>(t, o, s, r); }
void DrawClippedTileAddHalfFixed(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<MathWriter<OP_ADD_HALF_FIXED>>(t, o, f, c, s, r); }
void DrawLargePixelTileAddHalf(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileLargePixel<MathWriter<OP_ADD_HALF_LARGE>>(t, o, f, c, s, r); }
void DrawTileSub(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<MathWriter<OP_SUB>>(t, o, s, r); }
void DrawClippedTileSub(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<MathWriter<OP_SUB>>(t, o, f, c, s, r); }
void DrawLargePixelTileSub(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileLargePixel<MathWriter<OP_SUB>>(t, o, f, c, s, r); }
void DrawTileSubHalf(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<MathWriter<OP_SUB_HALF>>(t, o, s, r); }
void DrawClippedTileSubHalf(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<MathWriter<OP_SUB_HALF>>(t, o, f, c, s, r); }
void DrawTileSubHalfFixed(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<MathWriter<OP_SUB_HALF_FIXED>>(t, o, s, r); }
void DrawClippedTileSubHalfFixed(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<MathWriter<OP_SUB_HALF_FIXED>>(t, o, f, c, s, r); }
void DrawLargePixelTileSubHalf(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileLargePixel<MathWriter<OP_SUB_HALF_LARGE>>(t, o, f, c, s, r); }
void DrawSpriteTileWide(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<WideWriter>(t, o, s, r); }
void DrawClippedSpriteTileWide(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<WideWriter>(t, o, f, c, s, r); }
void DrawSpriteTileDoubled(uint32 t, int32 o, uint32 s, uint32 r) { DrawTileFull<DoubledWriter>(t, o, s, r); }
void DrawClippedSpriteTileDoubled(uint32 t, int32 o, uint32 f, uint32 c, uint32 s, uint32 r) { DrawTileClipped<DoubledWriter>(t, o, f, c, s, r); }
