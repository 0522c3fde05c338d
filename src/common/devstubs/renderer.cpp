// Weak fallbacks the renderer links against until the front end lands.
#include "gfx.h"
#include "win/frontend.h"

static uint16 StubFrame[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
static uint16 StubSub[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
static uint8 StubMainDepth[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];
static uint8 StubSubDepth[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];

__attribute__((weak)) bool InitFrameBuffer()
{
    Renderer.MainBuffer = StubFrame;
    Renderer.SubBuffer = StubSub;
    Renderer.MainDepth = StubMainDepth;
    Renderer.SubDepth = StubSubDepth;
    Renderer.RowBytes = Renderer.LineBytes = Renderer.OutputRowBytes = FRAME_ROW_BYTES;
    Renderer.DepthRowBytes = DEPTH_ROW_BYTES;
    Renderer.LinePixels = FRAME_ROW_BYTES / 2;
    return true;
}
__attribute__((weak)) void PresentFrame(int, int, int) {}
__attribute__((weak)) void AutoSaveBatteryRam() {}
__attribute__((weak)) bool IsJapaneseUi() { return false; }
