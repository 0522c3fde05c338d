// Renderer state, the six pixel layouts, the colour-maths tables and the
// renderer's start-up and release.
#include "gfx.h"
#include "ppu.h"

#include <cstdlib>

RendererState Renderer;
RendererOptionsRecord RendererOptions;
uint32 PixelFormat = PIXEL_RGB565;
PixelFormatConstants PixelConstants;

namespace {

// One builder per layout; Native differs only where a field is 6 bits wide.
template <uint32 HighShift, uint32 MidShift, int HighCh, int MidCh, int LowCh>
uint32 BuildFromChannels(uint32 r, uint32 g, uint32 b)
{
    const uint32 ch[3] = {r, g, b};
    return (ch[HighCh] << HighShift) | (ch[MidCh] << MidShift) | ch[LowCh];
}

struct FormatDescription {
    BuildPixelFn Build;
    BuildPixelFn Native;
    int HighCh, MidCh, LowCh;    // 0 red, 1 green, 2 blue
    bool Wide;                   // 565 layout
};

// Channel indices: 0 red, 1 green, 2 blue.
constexpr FormatDescription Formats[PIXEL_FORMAT_COUNT] = {
    {BuildFromChannels<11, 6, 0, 1, 2>, BuildFromChannels<11, 5, 0, 1, 2>, 0, 1, 2, true},
    {BuildFromChannels<10, 5, 0, 1, 2>, BuildFromChannels<10, 5, 0, 1, 2>, 0, 1, 2, false},
    {BuildFromChannels<11, 6, 2, 1, 0>, BuildFromChannels<11, 5, 2, 1, 0>, 2, 1, 0, true},
    {BuildFromChannels<10, 5, 2, 1, 0>, BuildFromChannels<10, 5, 2, 1, 0>, 2, 1, 0, false},
    {BuildFromChannels<11, 6, 1, 2, 0>, BuildFromChannels<11, 5, 1, 2, 0>, 1, 2, 0, true},
    {BuildFromChannels<10, 5, 1, 2, 0>, BuildFromChannels<10, 5, 1, 2, 0>, 1, 2, 0, false},
};

PixelFormatConstants MakeConstants(const FormatDescription &f)
{
    PixelFormatConstants k{};
    const uint32 highShift = f.Wide ? 11 : 10;
    uint32 unit[3], top[3], max[3];
    // Lowest field: bits 0-4.
    unit[f.LowCh] = 0x0001; top[f.LowCh] = 0x0010; max[f.LowCh] = 31;
    // Highest field: 5 bits from highShift.
    unit[f.HighCh] = 1u << highShift; top[f.HighCh] = 1u << (highShift + 4); max[f.HighCh] = 31;
    // Middle field: 6 bits in 565 layouts, 5 otherwise.
    max[f.MidCh] = f.Wide ? 63 : 31;
    top[f.MidCh] = f.Wide ? 0x0400 : 0x0200;
    // In format 0 green's unit is the field's own lowest bit; in the other
    // 565 layouts it is the lowest bit of the 5-bit value BuildPixel writes.
    unit[f.MidCh] = (f.Wide && f.HighCh != 0) ? 0x0040 : 0x0020;
    k.RedUnit = unit[0]; k.GreenUnit = unit[1]; k.BlueUnit = unit[2];
    k.RedTopBit = top[0]; k.GreenTopBit = top[1]; k.BlueTopBit = top[2];
    k.RedMax = max[0]; k.GreenMax = max[1]; k.BlueMax = max[2];
    k.GreenHalf = (k.GreenMax + 1) / 2;
    k.ChannelLowBits = k.RedUnit | k.GreenUnit | k.BlueUnit;
    k.ChannelLowBitsClear = ~k.ChannelLowBits;
    k.ChannelGuardBits = (k.RedTopBit | k.GreenTopBit | k.BlueTopBit) << 1;
    k.HighField = f.Wide ? 0xF800 : 0x7C00;
    k.MiddleField = f.Wide ? 0x07E0 : 0x03E0;
    k.LowField = 0x001F;
    k.OuterFields = k.HighField | k.LowField;
    k.ChannelTwoLowBits = k.ChannelLowBits | (k.ChannelLowBits << 1);
    k.UpperBitsQuarter = ((k.HighField | k.MiddleField | k.LowField) & ~k.ChannelTwoLowBits) >> 2;
    return k;
}

} // namespace

BuildPixelFn BuildPixel = Formats[0].Build;
BuildPixelFn BuildPixelNative = Formats[0].Native;

bool SetPixelFormat(uint32 format)
{
    if (format >= PIXEL_FORMAT_COUNT)
        return false;
    PixelFormat = format;
    BuildPixel = Formats[format].Build;
    BuildPixelNative = Formats[format].Native;
    PixelConstants = MakeConstants(Formats[format]);
    return true;
}

void DecomposePixelNative(uint32 pixel, uint32 &r, uint32 &g, uint32 &b)
{
    const FormatDescription &f = Formats[PixelFormat];
    uint32 ch[3];
    const uint32 highShift = f.Wide ? 11 : 10;
    ch[f.HighCh] = (pixel >> highShift) & 31;
    ch[f.MidCh] = (pixel >> 5) & (f.Wide ? 63 : 31);
    ch[f.LowCh] = pixel & 31;
    r = ch[0]; g = ch[1]; b = ch[2];
}

void DecomposePixel(uint32 pixel, uint32 &r, uint32 &g, uint32 &b)
{
    DecomposePixelNative(pixel, r, g, b);
    const FormatDescription &f = Formats[PixelFormat];
    if (f.Wide) {
        uint32 *mid = f.MidCh == 0 ? &r : f.MidCh == 1 ? &g : &b;
        *mid >>= 1;
    }
}

// ---------------------------------------------------------------------------
void FreeRenderer()
{
    std::free(Renderer.AddTable);
    Renderer.AddTable = nullptr;
    std::free(Renderer.SubTable);
    Renderer.SubTable = nullptr;
}

void BuildBitplaneExpansionTables();

bool InitRenderer()
{
    BuildBitplaneExpansionTables();
    // The memory start normally allocates the cache; a renderer started on
    // its own must not draw through null arrays.
    if (!TileCache.Tiles[0] && !AllocateTileCache())
        return false;
    Renderer.OutputRowBytes = Renderer.RowBytes = Renderer.LineBytes;
    Renderer.DepthRowBytes = Renderer.LineBytes / 2;
    // Offsets between separate buffers are kept for readers that want them;
    // the drawers themselves index each buffer directly.
    Renderer.SubOffsetPixels = (int32)(((intptr_t)Renderer.SubBuffer - (intptr_t)Renderer.MainBuffer) / 2);
    Renderer.SubDepthOffset = (int32)((intptr_t)Renderer.SubDepth - (intptr_t)Renderer.MainDepth);
    PPU.LayerSwitchMask = 0;
    PPU.SpritesChanged = 1;
    PPU.DirectColourDirty = 1;
    Renderer.ColumnScale = 1;
    TileDrawers.Tile = DrawTile;
    TileDrawers.HiResTile = DrawTile;
    TileDrawers.Clipped = DrawClippedTile;
    TileDrawers.HiResClipped = DrawClippedTile;
    TileDrawers.LargePixel = DrawLargePixelTile;
    Renderer.LinePixels = Renderer.LineBytes / 2;
    RebuildPalette();

    // A second start (a new pixel format) refills the tables it already has.
    if (!Renderer.AddTable)
        Renderer.AddTable = (uint16 *)std::malloc(65536 * sizeof(uint16));
    if (!Renderer.AddTable)
        return false;
    if (!Renderer.SubTable)
        Renderer.SubTable = (uint16 *)std::malloc(65536 * sizeof(uint16));
    if (!Renderer.SubTable) {
        FreeRenderer();
        return false;
    }
    const PixelFormatConstants &k = PixelConstants;
    // Entries no channel combination produces are left 0 as well.
    std::memset(Renderer.AddTable, 0, 65536 * sizeof(uint16));
    std::memset(Renderer.SubTable, 0, 65536 * sizeof(uint16));
    const uint32 redHalf = (k.RedMax + 1) / 2, blueHalf = (k.BlueMax + 1) / 2;
    for (uint32 r = 0; r <= k.RedMax; r++)
        for (uint32 g = 0; g <= k.GreenMax; g++)
            for (uint32 b = 0; b <= k.BlueMax; b++) {
                const uint32 at = BuildPixelNative(r, g, b);
                uint32 r2 = r * 2, g2 = g * 2, b2 = b * 2;
                if (r2 > k.RedMax) r2 = k.RedMax;
                if (g2 > k.GreenMax) g2 = k.GreenMax;
                if (b2 > k.BlueMax) b2 = k.BlueMax;
                Renderer.AddTable[at] = (uint16)BuildPixelNative(r2, g2, b2);
                const uint32 rs = r >= redHalf ? r - redHalf : 0;
                const uint32 gs = g >= k.GreenHalf ? g - k.GreenHalf : 0;
                const uint32 bs = b >= blueHalf ? b - blueHalf : 0;
                Renderer.SubTable[at] = (uint16)BuildPixelNative(rs, gs, bs);
            }
    return true;
}
