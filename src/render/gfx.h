// Picture renderer: pixel formats, colour-maths tables, tile cache, drawers,
// background layers, Mode 7, sprites, clip windows, the line pipeline and the
// overlays laid over a finished frame.
#pragma once
#include "port.h"

// ---------------------------------------------------------------------------
// Pixel formats. The first letter names the highest bits.
enum : uint32 {
    PIXEL_RGB565 = 0,
    PIXEL_RGB555 = 1,
    PIXEL_BGR565 = 2,
    PIXEL_BGR555 = 3,
    PIXEL_GBR565 = 4,
    PIXEL_GBR555 = 5,
    PIXEL_FORMAT_COUNT = 6
};

struct PixelFormatConstants {
    uint32 RedUnit, GreenUnit, BlueUnit;
    uint32 RedTopBit, GreenTopBit, BlueTopBit;
    uint32 RedMax, GreenMax, BlueMax;
    uint32 GreenHalf;
    uint32 ChannelLowBits, ChannelLowBitsClear, ChannelGuardBits;
    uint32 HighField, MiddleField, LowField, OuterFields;
    uint32 ChannelTwoLowBits, UpperBitsQuarter;
};

typedef uint32 (*BuildPixelFn)(uint32 r, uint32 g, uint32 b);

extern uint32 PixelFormat;                 // the current layout, 0-5
extern PixelFormatConstants PixelConstants;
extern BuildPixelFn BuildPixel;            // 5-bit channels
extern BuildPixelFn BuildPixelNative;      // each channel at its field's width

// Splits a pixel of the current format into its 5-bit channels (a 6-bit
// field loses its lowest bit).
void DecomposePixel(uint32 pixel, uint32 &r, uint32 &g, uint32 &b);
// Splits a pixel of the current format into native-width channels.
void DecomposePixelNative(uint32 pixel, uint32 &r, uint32 &g, uint32 &b);
bool SetPixelFormat(uint32 format);

// ---------------------------------------------------------------------------
// Buffers the front end provides. Rows past 478 can be reached by the
// per-game interlace row variants, so the buffers carry a few spare rows and
// the pipeline never writes beyond FRAME_BUFFER_ROWS.
constexpr uint32 FRAME_ROW_BYTES = 1024;
constexpr uint32 FRAME_VISIBLE_ROWS = 478;
constexpr uint32 FRAME_BUFFER_ROWS = 482;
constexpr uint32 DEPTH_ROW_BYTES = 512;

struct OnScreenMessage {
    const char *Text;   // null: no message
    int32 FramesLeft;
};

struct ClipSpans {
    uint32 SpanCount[6];     // 0-3 BG1-BG4, 4 sprites, 5 colour window
    uint32 SpanLeft[6][6];   // [span][entry]
    uint32 SpanRight[6][6];
};

struct RendererState {
    uint16 *MainBuffer;
    uint16 *SubBuffer;
    uint8 *MainDepth;
    uint8 *SubDepth;
    uint32 LineBytes;
    int32 SubOffsetPixels;
    uint16 *AddTable;
    uint16 *SubTable;
    uint32 RowBytes;
    uint32 OutputRowBytes;
    uint32 DepthRowBytes;
    uint32 LinePixels;
    int32 ColumnScale;
    uint16 *DrawTarget;
    uint8 *DepthTarget;
    const uint16 *DrawPalette;
    int32 SubDepthOffset;
    uint8 DepthTest;
    uint8 DepthWrite;
    uint32 FixedColourPixel;
    OnScreenMessage Message;
    uint32 FirstLine, LastLine;
    ClipSpans *ActiveClip;
    uint32 Mode7ColourMask;
    uint32 Mode7PriorityBit;
};
extern RendererState Renderer;

// Switches that force the plain twin of a fast path; the results must match.
struct RendererOptionsRecord {
    uint8 ForcePlainTiles;      // convert tiles pixel by pixel on every use, no cache
    uint8 ForceSingleLines;     // draw every line alone instead of runs of up to 8
    uint8 ForceSmoothAllLines;  // smoothed Mode 7 smooths identity lines too
};
extern RendererOptionsRecord RendererOptions;

bool InitRenderer();
void FreeRenderer();

// ---------------------------------------------------------------------------
// Tile cache.
enum : uint8 { TILE_STALE = 0, TILE_READY = 1, TILE_BLANK = 2 };

struct TileCacheRecord {
    uint8 *Tiles[3];   // 4096, 2048, 1024 entries of 64 bytes
    uint8 *Status[3];  // one byte per entry
};
extern TileCacheRecord TileCache;

struct TileDrawContext {
    uint32 TileSizePixels;
    uint32 TileDepth;
    uint32 TileShift;
    uint32 CharacterBase;
    uint32 SecondTableOffset;
    uint32 PaletteBase;
    uint32 PaletteShift;
    uint32 PaletteMask;
    uint8 *TileCacheBase;
    uint8 *TileStatusBase;
    uint8 DirectColour;
};
extern TileDrawContext TileContext;

bool AllocateTileCache();       // allocates the arrays and clears them; false on failure
void FreeTileCache();
uint8 ConvertTileToCache(uint8 *entry, uint32 address);
void ClearTileCache();
static inline void MarkTilesStale(uint32 address)
{
    TileCache.Status[0][(address & 0xFFFF) >> 4] = TILE_STALE;
    TileCache.Status[1][(address & 0xFFFF) >> 5] = TILE_STALE;
    TileCache.Status[2][(address & 0xFFFF) >> 6] = TILE_STALE;
}

// ---------------------------------------------------------------------------
// Tile drawers. Screen offsets are pixel indices into DrawTarget; a clipped
// drawer's offset may lie a few pixels before the buffer (the tile's column 0
// left of the screen), so offsets are signed and only the first drawn column
// is ever turned into an address.
typedef void (*TileDrawerFn)(uint32 tile, int32 offset, uint32 startRow, uint32 rows);
typedef void (*ClippedTileDrawerFn)(uint32 tile, int32 offset, uint32 firstColumn, uint32 count,
                                    uint32 startRow, uint32 rows);
typedef void (*LargePixelDrawerFn)(uint32 tile, int32 offset, uint32 column, uint32 width,
                                   uint32 startRow, uint32 rows);

struct TileDrawersRecord {
    TileDrawerFn Tile;
    ClippedTileDrawerFn Clipped;
    TileDrawerFn HiResTile;
    ClippedTileDrawerFn HiResClipped;
    LargePixelDrawerFn LargePixel;
};
extern TileDrawersRecord TileDrawers;

void DrawTile(uint32, int32, uint32, uint32);
void DrawClippedTile(uint32, int32, uint32, uint32, uint32, uint32);
void DrawLargePixelTile(uint32, int32, uint32, uint32, uint32, uint32);
void DrawTileAdd(uint32, int32, uint32, uint32);
void DrawClippedTileAdd(uint32, int32, uint32, uint32, uint32, uint32);
void DrawLargePixelTileAdd(uint32, int32, uint32, uint32, uint32, uint32);
void DrawTileAddHalf(uint32, int32, uint32, uint32);
void DrawClippedTileAddHalf(uint32, int32, uint32, uint32, uint32, uint32);
void DrawTileAddHalfFixed(uint32, int32, uint32, uint32);
void DrawClippedTileAddHalfFixed(uint32, int32, uint32, uint32, uint32, uint32);
void DrawLargePixelTileAddHalf(uint32, int32, uint32, uint32, uint32, uint32);
void DrawTileSub(uint32, int32, uint32, uint32);
void DrawClippedTileSub(uint32, int32, uint32, uint32, uint32, uint32);
void DrawLargePixelTileSub(uint32, int32, uint32, uint32, uint32, uint32);
void DrawTileSubHalf(uint32, int32, uint32, uint32);
void DrawClippedTileSubHalf(uint32, int32, uint32, uint32, uint32, uint32);
void DrawTileSubHalfFixed(uint32, int32, uint32, uint32);
void DrawClippedTileSubHalfFixed(uint32, int32, uint32, uint32, uint32, uint32);
void DrawLargePixelTileSubHalf(uint32, int32, uint32, uint32, uint32, uint32);
void DrawSpriteTileWide(uint32, int32, uint32, uint32);
void DrawClippedSpriteTileWide(uint32, int32, uint32, uint32, uint32, uint32);
void DrawSpriteTileDoubled(uint32, int32, uint32, uint32);
void DrawClippedSpriteTileDoubled(uint32, int32, uint32, uint32, uint32, uint32);

// Colour operations on two pixels of the current format, inline: they run
// once per blended pixel. A drawer takes the tables and masks they read once
// (CurrentColourTables) and passes them in; the two-argument forms read the
// current ones.
struct ColourTables {
    const uint16 *Add;  // saturated sum of two halved pixels
    const uint16 *Sub;  // clamped half difference
    uint32 LowBits, LowBitsClear, GuardBits;
    uint32 HighField, MiddleField, LowField;
};

TAMRIKOV_INLINE ColourTables CurrentColourTables()
{
    const PixelFormatConstants &k = PixelConstants;
    return {Renderer.AddTable, Renderer.SubTable, k.ChannelLowBits, k.ChannelLowBitsClear, k.ChannelGuardBits,
            k.HighField, k.MiddleField, k.LowField};
}

TAMRIKOV_INLINE uint32 ColourAverage(const ColourTables &t, uint32 a, uint32 b)
{
    return (((a & ~t.LowBits) + (b & ~t.LowBits)) >> 1) + (a & b & t.LowBits);
}

TAMRIKOV_INLINE uint32 ColourAdd(const ColourTables &t, uint32 a, uint32 b)
{
    return t.Add[ColourAverage(t, a, b) & 0xFFFF] | ((a ^ b) & t.LowBits);
}

// One channel of a - b, clamped at 0.
TAMRIKOV_INLINE uint32 FieldDifference(uint32 a, uint32 b, uint32 field)
{
    const uint32 x = a & field, y = b & field;
    return x > y ? x - y : 0;
}

TAMRIKOV_INLINE uint32 ColourSub(const ColourTables &t, uint32 a, uint32 b)
{
    return FieldDifference(a, b, t.HighField) + FieldDifference(a, b, t.MiddleField) +
           FieldDifference(a, b, t.LowField);
}

TAMRIKOV_INLINE uint32 ColourHalfSub(const ColourTables &t, uint32 a, uint32 b)
{
    return t.Sub[(((a | t.GuardBits) - (b & t.LowBitsClear)) >> 1) & 0xFFFF];
}

TAMRIKOV_INLINE uint32 ColourAdd(uint32 a, uint32 b) { return ColourAdd(CurrentColourTables(), a, b); }
TAMRIKOV_INLINE uint32 ColourSub(uint32 a, uint32 b) { return ColourSub(CurrentColourTables(), a, b); }
TAMRIKOV_INLINE uint32 ColourAverage(uint32 a, uint32 b) { return ColourAverage(CurrentColourTables(), a, b); }
TAMRIKOV_INLINE uint32 ColourHalfSub(uint32 a, uint32 b) { return ColourHalfSub(CurrentColourTables(), a, b); }
// The Tile, Clipped and LargePixel members for the latched colour-maths mode.
void SelectColourMathDrawers(TileDrawerFn &tile, ClippedTileDrawerFn &clipped, LargePixelDrawerFn &large);

// ---------------------------------------------------------------------------
// Background layers and direct colour.
extern uint16 DirectColourTable[8][256];
void BuildDirectColourTable();
void DrawBackgroundLayer(uint32 mode, uint32 layer, uint8 lowDepth, uint8 highDepth);
void DrawBackgroundMosaic(uint32 mode, uint32 layer, uint8 lowDepth, uint8 highDepth);
void DrawBackgroundOffsetPerTile(uint32 mode, uint32 layer, uint8 lowDepth, uint8 highDepth);
void DrawBackgroundHiRes(uint32 mode, uint32 layer, uint8 lowDepth, uint8 highDepth);
void DrawBackgroundHiResMerged(uint32 mode, uint32 layer, uint8 lowDepth, uint8 highDepth);

// ---------------------------------------------------------------------------
// Mode 7.
typedef void (*Mode7DrawerFn)(uint16 *target, uint32 layer);
void DrawMode7(uint16 *target, uint32 layer);
void DrawMode7Add(uint16 *target, uint32 layer);
void DrawMode7AddHalf(uint16 *target, uint32 layer);
void DrawMode7Sub(uint16 *target, uint32 layer);
void DrawMode7SubHalf(uint16 *target, uint32 layer);
void DrawMode7Smooth(uint16 *target, uint32 layer);
void DrawMode7SmoothAdd(uint16 *target, uint32 layer);
void DrawMode7SmoothAddHalf(uint16 *target, uint32 layer);
void DrawMode7SmoothSub(uint16 *target, uint32 layer);
void DrawMode7SmoothSubHalf(uint16 *target, uint32 layer);
uint32 AverageFourPixels(uint32 a, uint32 b, uint32 c, uint32 d);

// ---------------------------------------------------------------------------
// Clip windows.
extern ClipSpans MainClip, SubClip;
void ComputeClipWindows();

// ---------------------------------------------------------------------------
// Sprites.
enum : uint8 { SPRITE_RANGE_OVER = 0x40, SPRITE_TIME_OVER = 0x80 };
struct SpriteLineEntry {
    uint8 Sprite;   // 0xFF ends the list
    uint8 Row;
};
struct SpriteLineList {
    uint8 Flags;
    int16 TileBudget;
    SpriteLineEntry Entries[32];
};
extern SpriteLineList SpriteLineLists[239];
extern uint8 SpriteWidths[128];
extern uint8 SpriteTilesPerLine[128];
void BuildSpriteLineLists();
void DrawSprites(bool colourMaths, uint8 depthOffset);

// ---------------------------------------------------------------------------
// Line pipeline.
struct LineScrollRecord { uint16 Values[8]; };   // BGn V+1, BGn H for n = 1..4
struct LineMode7Record { int16 A, B, C, D, CentreX, CentreY; };
extern LineScrollRecord PerLineScroll[240];
extern LineMode7Record PerLineMode7[240];
extern uint8 Mode7LayerDepth[2];
extern uint8 HiResMerge;
// Register copies taken at the start of each pending range.
extern uint8 MainDesignation, SubDesignation, ColourWindowSelect, ColourMathControl;

void BeginFrameRender();
void LatchLineRegisters(uint32 line);
void RenderPendingLines();
void RenderScreenLayers(uint16 *target, bool isSubScreen, bool noColourMaths, uint8 depthOffset);

// ---------------------------------------------------------------------------
// Frame finish and overlays.
extern char StatusLabel[64];
extern uint16 SpeedFrames, SpeedPercent;
extern uint8 LastSecond, PresentSlot, LastPresentSlot;
void FinishFrameRender();
void ShowOnScreenMessage(const char *text);
void DrawOverlayChar(uint16 *pixel, uint8 code);
void DrawOverlayText(uint32 row, const char *text);
void DrawHotKeyHelpShort(int page);
void DrawHotKeyHelpPages(int page);
void DrawHelpChar(uint16 *pixel, uint8 code);
// One glyph row of the overlay font image chosen by FontType: row 1-160.
const char *OverlayFontRow(uint32 fontType, uint32 row);
