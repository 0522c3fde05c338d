// Weak fallbacks the renderer links against until the front end lands.
#include "gfx.h"
#include "win/frontend.h"

// Sized in bytes and halved because each element is a two-byte pixel; static storage, so every
// pixel starts at zero.
static uint16 StubFrame[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
static uint16 StubSub[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
// Depth takes one byte per pixel, so its size needs no halving.
static uint8 StubMainDepth[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];
static uint8 StubSubDepth[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];

// Points Renderer at the static arrays above, so nothing is allocated or freed; a repeated call
// sets the same pointers and leaves the old pixels in place.
__attribute__((weak)) bool InitFrameBuffer()
{
    Renderer.MainBuffer = StubFrame;
    Renderer.SubBuffer = StubSub;
    Renderer.MainDepth = StubMainDepth;
    Renderer.SubDepth = StubSubDepth;
    // One pitch serves all three because the lines are stored without gaps or interlacing; it
    // counts bytes, while LinePixels below counts 16-bit pixels.
    Renderer.RowBytes = Renderer.LineBytes = Renderer.OutputRowBytes = FRAME_ROW_BYTES;
    Renderer.DepthRowBytes = DEPTH_ROW_BYTES;
    Renderer.LinePixels = FRAME_ROW_BYTES / 2;
    return true;
}
__attribute__((weak)) void PresentFrame(int, int, int) {}
__attribute__((weak)) void AutoSaveBatteryRam() {}
__attribute__((weak)) bool IsJapaneseUi() { return false; }

// Until the memory header lands the drawers are not built; these keep the
// rest of the core linking. The real definitions replace them.
__attribute__((weak)) TileCacheRecord TileCache;
// These weak objects have static storage and start zeroed; a strong definition elsewhere takes
// their place at link time.
__attribute__((weak)) TileDrawContext TileContext;
__attribute__((weak)) TileDrawersRecord TileDrawers;
__attribute__((weak)) uint8 HiResMerge;
__attribute__((weak)) uint8 MainDesignation, SubDesignation, ColourWindowSelect, ColourMathControl;
__attribute__((weak)) void BuildBitplaneExpansionTables() {}
// Reports success without touching TileCache, so start-up can carry on; FreeTileCache accordingly
// has nothing to release.
__attribute__((weak)) bool AllocateTileCache() { return true; }
__attribute__((weak)) void FreeTileCache() {}
__attribute__((weak)) void ClearTileCache() {}
__attribute__((weak)) void DrawTile(uint32, int32, uint32, uint32) {}
__attribute__((weak)) void DrawClippedTile(uint32, int32, uint32, uint32, uint32, uint32) {}
__attribute__((weak)) void DrawLargePixelTile(uint32, int32, uint32, uint32, uint32, uint32) {}
__attribute__((weak)) void DrawSpriteTileWide(uint32, int32, uint32, uint32) {}
__attribute__((weak)) void DrawClippedSpriteTileWide(uint32, int32, uint32, uint32, uint32, uint32) {}
__attribute__((weak)) void DrawSpriteTileDoubled(uint32, int32, uint32, uint32) {}
__attribute__((weak)) void DrawClippedSpriteTileDoubled(uint32, int32, uint32, uint32, uint32, uint32) {}
// The references are left unassigned, so the caller's drawer pointers keep whatever they held
// before the call.
__attribute__((weak)) void SelectColourMathDrawers(TileDrawerFn &, ClippedTileDrawerFn &, LargePixelDrawerFn &) {}
__attribute__((weak)) void BuildDirectColourTable() {}
__attribute__((weak)) void BeginFrameRender() {}
__attribute__((weak)) void LatchLineRegisters(uint32) {}
__attribute__((weak)) void RenderPendingLines() {}
__attribute__((weak)) void FinishFrameRender() {}
__attribute__((weak)) void ShowOnScreenMessage(const char *) {}
