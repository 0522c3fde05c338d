// The frame into the window's in-memory picture: where the stretch rules put
// it, and the black the 239-to-224 change leaves where the taller frame was.
#include "desktop_fixture.h"

#include "hostcore.h"

namespace {

// A frame whose every pixel tells its own row and column.
void FillFrame(int width, int height)
{
    const uint32 pitch = Renderer.RowBytes / 2;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            Renderer.MainBuffer[(size_t)y * pitch + x] = (uint16)(0x8000 | ((y & 0x7F) << 8) | (x & 0xFF));
}

// The picture's bounding box (pixels other than black) in the client image.
RECT PictureBox(const uint16 *image, int32 width, int32 height)
{
    RECT box{width, height, 0, 0};
    for (int32 y = 0; y < height; y++)
        for (int32 x = 0; x < width; x++)
            if (image[(size_t)y * width + x]) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST_F(DesktopWindow, StartsWithTheDefaultWindowAndSurfaces)
{
    int32 width, height;
    ASSERT_NE(Client(&width, &height), nullptr);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 478);
    EXPECT_EQ(GuiState.FilterType, 2) << "copied from the saved filter at window creation";
    EXPECT_EQ(DisplayState.VideoMemoryProbe, 1);
    EXPECT_EQ(DisplayState.SurfacePixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(GetForegroundWindow(), GuiState.MainWindow);
}

TEST_F(DesktopWindow, StretchRulesPlaceThePicture)
{
    struct Case {
        const char *Name;
        int32 Stretch;
        int32 FilterType;
        int Width, Height;
        RECT Box;  // in the 512 x 478 client area
    };
    constexpr Case CASES[] = {
        {"row 1, 224 lines: 512 x 448 centred", 2, 2, 256, 224, {0, 15, 512, 463}},
        {"row 1, 239 lines: the whole 512 x 478", 2, 2, 256, 239, {0, 0, 512, 478}},
        {"whole client area", 1, 2, 256, 224, {0, 0, 512, 478}},
        {"no stretch, a filter: doubled and centred", 0, 2, 256, 224, {0, 15, 512, 463}},
        {"no stretch, no filter: drawn size centred", 0, 0, 256, 224, {128, 127, 384, 351}},
        {"no stretch, hi-res: only the height doubles", 0, 2, 512, 224, {0, 15, 512, 463}},
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        GuiState.Stretch = c.Stretch;
        GuiState.FilterType = c.FilterType;
        InitFrameBuffer();
        // Start from black so the box is this frame's alone.
        RECT client;
        GetClientRect(GuiState.MainWindow, &client);
        FillRect(GetDC(GuiState.MainWindow), &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        FillFrame(c.Width, c.Height);
        ASSERT_TRUE(PresentFrame(c.Width, c.Height, 1));
        int32 width, height;
        const uint16 *image = Client(&width, &height);
        const RECT box = PictureBox(image, width, height);
        EXPECT_EQ(box.left, c.Box.left);
        EXPECT_EQ(box.top, c.Box.top);
        EXPECT_EQ(box.right, c.Box.right);
        EXPECT_EQ(box.bottom, c.Box.bottom);
        // The frame's corners land at the box's corners.
        const int32 bw = box.right - box.left, bh = box.bottom - box.top;
        EXPECT_EQ(image[(size_t)box.top * width + box.left], Renderer.MainBuffer[0]);
        const uint32 pitch = Renderer.RowBytes / 2;
        EXPECT_EQ(image[(size_t)(box.bottom - 1) * width + box.right - 1],
                  Renderer.MainBuffer[(size_t)(c.Height - 1) * pitch + c.Width - 1])
            << bw << "x" << bh;
    }
}

// Every frame goes through the chosen screen filter: ArcadeM-X2 at density
// 100 % blackens the odd columns of the even rows of its 512 x 448 picture.
TEST_F(DesktopWindow, PresentRunsTheChosenFilter)
{
    GuiState.Stretch = 0;
    GuiState.FilterType = FILTER_ARCADE_M_X2;
    FrontOptions.ScanLinesEffect = 1;
    BuildColourConversion();
    InitFrameBuffer();
    const uint32 pitch = Renderer.RowBytes / 2;
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 256; x++)
            Renderer.MainBuffer[(size_t)y * pitch + x] = 0xFFFF;
    ASSERT_TRUE(PresentFrame(256, 224, 1));
    int32 width, height;
    const uint16 *image = Client(&width, &height);
    const uint16 *row = image + (size_t)15 * width;
    EXPECT_EQ(row[0], 0xFFFF);
    EXPECT_EQ(row[1], 0x0000);
    EXPECT_EQ(row[width + 1], 0x07FF);   // the red field darkened
    EXPECT_EQ(row[511], 0x0000);
}

// Drawing straight into the off-screen surface needs room for every row
// the renderer writes.
TEST_F(DesktopWindow, RendererDrawsIntoTheSurfaceOnlyWhenItHoldsEveryRow)
{
    // The surface made for filter 2 holds 478 rows: too few.
    GuiState.FilterType = 0;
    InitFrameBuffer();
    EXPECT_EQ(DrawsIntoSurface, 0);
    // Made again for filter 0, as a display-mode switch does, it holds them.
    DeriveOutputScale();
    ASSERT_TRUE(SetDisplayMode(GuiState.FullScreenWidth, GuiState.FullScreenHeight, 16, true, false));
    InitFrameBuffer();
    EXPECT_EQ(DrawsIntoSurface, 1);
    SurfaceDesc s;
    ASSERT_TRUE(LockSurface(DisplayState.OffScreen, &s));
    IDirectDrawSurface7_Unlock(DisplayState.OffScreen, nullptr);
    EXPECT_EQ((uint8 *)Renderer.MainBuffer, s.Pointer);
    EXPECT_GE(s.Height, (int32)FRAME_BUFFER_ROWS);
    FillFrame(256, 224);
    ASSERT_TRUE(PresentFrame(256, 224, 1));
    int32 width, height;
    const uint16 *image = Client(&width, &height);
    EXPECT_EQ(image[15 * width], Renderer.MainBuffer[0]);

    GuiState.FilterType = 2;
    InitFrameBuffer();
    EXPECT_EQ(DrawsIntoSurface, 0) << "a filter reads the renderer's own buffer";
    EXPECT_NE((uint8 *)Renderer.MainBuffer, s.Pointer);
}

// A 239-line frame followed by a 224-line one: the rows only the taller
// frame covered turn black.
TEST_F(DesktopWindow, ChangeFrom239To224LinesClearsTheOldRows)
{
    FillFrame(256, 239);
    ASSERT_TRUE(PresentFrame(256, 239, 1));
    int32 width, height;
    const uint16 *image = Client(&width, &height);
    ASSERT_NE(image[5 * width + 10], 0) << "the 239-line frame fills the top rows";
    FillFrame(256, 224);
    ASSERT_TRUE(PresentFrame(256, 224, 1));
    image = Client(&width, &height);
    for (int32 y : {0, 14, 463, 477})
        for (int32 x : {0, 100, 511})
            EXPECT_EQ(image[(size_t)y * width + x], 0) << x << "," << y;
    EXPECT_NE(image[15 * width], 0);
}

// With another window in front the emulation goes on but the picture stays.
TEST_F(DesktopWindow, NothingIsShownWhileAnotherWindowIsInFront)
{
    const uint32 before = HeadlessPresents;
    HostSetFocus(nullptr);
    FillFrame(256, 224);
    EXPECT_TRUE(PresentFrame(256, 224, 1));
    EXPECT_EQ(HeadlessPresents, before);
    SetForegroundWindow(GuiState.MainWindow);
    EXPECT_TRUE(PresentFrame(256, 224, 1));
    EXPECT_EQ(HeadlessPresents, before + 1);
}

}  // namespace

namespace {

// Full screen is the desktop-sized window without its frame; back in a
// window it has its rectangle again.
TEST_F(DesktopWindow, FullScreenCoversTheDesktopAndGivesTheWindowBack)
{
    RECT before;
    GetWindowRect(GuiState.MainWindow, &before);
    ASSERT_TRUE(SetDisplayMode(640, 480, 16, false, false));
    EXPECT_EQ(DisplayState.Windowed, 0);
    EXPECT_EQ(DisplayState.Clipper, nullptr) << "full screen draws without a clipper";
    RECT client;
    GetClientRect(GuiState.MainWindow, &client);
    EXPECT_EQ(client.right, HeadlessDesktop.Width);
    EXPECT_EQ(client.bottom, HeadlessDesktop.Height);

    ASSERT_TRUE(SetDisplayMode(640, 480, 16, true, false));
    EXPECT_EQ(DisplayState.Windowed, 1);
    RECT after;
    GetWindowRect(GuiState.MainWindow, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.bottom, before.bottom);
    GetClientRect(GuiState.MainWindow, &client);
    EXPECT_EQ(client.right, 512);
    EXPECT_EQ(client.bottom, 478);
}

// An 8-bit screen gets its 256-entry palette, on the screen surface; the
// system's surface takes it off again before a menu shows.
TEST_F(DesktopWindow, AnEightBitScreenHasItsPalette)
{
    ASSERT_TRUE(SetDisplayMode(640, 480, 8, false, false));
    EXPECT_EQ(DisplayState.ModeDepth, 8);
    ASSERT_NE(DisplayState.Palette, nullptr);
    EXPECT_EQ(HostSurfacePalette(DisplayState.Primary), DisplayState.Palette) << "the screen surface holds it";
    PALETTEENTRY entries[256];
    EXPECT_EQ(HostPaletteEntries(DisplayState.Palette, entries), (DWORD)(DDPCAPS_8BIT | DDPCAPS_ALLOW256));
    int others = 0;
    for (const PALETTEENTRY &e : entries)
        others += e.peRed || e.peGreen || e.peBlue || e.peFlags != PC_NOCOLLAPSE;
    EXPECT_EQ(others, 0) << "every entry black and kept out of the system's colours";
    PrepareForGdi();
    EXPECT_EQ(HostSurfacePalette(DisplayState.Primary), nullptr) << "the menu is drawn without it";
    EXPECT_NE(DisplayState.Palette, nullptr) << "only taken off the screen, not released";
    ASSERT_TRUE(SetDisplayMode(640, 480, 16, false, false));
    EXPECT_EQ(DisplayState.Palette, nullptr) << "only at 8 bits";
    EXPECT_EQ(HostSurfacePalette(DisplayState.Primary), nullptr);
    ASSERT_TRUE(SetDisplayMode(640, 480, 16, true, false));
    EXPECT_EQ(DisplayState.Palette, nullptr);
    EXPECT_EQ(HostSurfacePalette(DisplayState.Primary), nullptr);
}

// Clearing the screen buffers leaves no old picture anywhere it could come
// back from: the renderer's frame, sub-screen and depth buffers, the
// filters' intermediate and staging buffers and the surfaces.
TEST_F(DesktopWindow, ClearingTheScreenBuffersClearsEveryPictureBuffer)
{
    struct Buffer {
        const char *Name;
        uint8 *Bytes;
        size_t Size;
    };
    const size_t rows = RendererRowsNeeded();
    const Buffer BUFFERS[] = {
        {"frame", (uint8 *)Renderer.MainBuffer, (size_t)Renderer.RowBytes * rows},
        {"sub-screen", (uint8 *)Renderer.SubBuffer, (size_t)FRAME_ROW_BYTES * rows},
        {"depth", Renderer.MainDepth, (size_t)DEPTH_ROW_BYTES * rows},
        {"sub-screen depth", Renderer.SubDepth, (size_t)DEPTH_ROW_BYTES * rows},
        {"intermediate", (uint8 *)IntermediateBuffer, sizeof IntermediateBuffer},
        {"staging", FilterStagingBuffer, sizeof FilterStagingBuffer},
    };
    for (const Buffer &b : BUFFERS)
        memset(b.Bytes, 0x5A, b.Size);
    SurfaceDesc off;
    ASSERT_TRUE(LockSurface(DisplayState.OffScreen, &off));
    memset(off.Pointer, 0x5A, (size_t)off.Pitch * off.Height);
    IDirectDrawSurface7_Unlock(DisplayState.OffScreen, nullptr);
    ClearScreenBuffers();
    for (const Buffer &b : BUFFERS) {
        size_t left = 0;
        for (size_t i = 0; i < b.Size; i++)
            left += b.Bytes[i] != 0;
        EXPECT_EQ(left, 0u) << b.Name;
    }
    ASSERT_TRUE(LockSurface(DisplayState.OffScreen, &off));
    size_t left = 0;
    for (size_t i = 0; i < (size_t)off.Pitch * off.Height; i++)
        left += off.Pointer[i] != 0;
    IDirectDrawSurface7_Unlock(DisplayState.OffScreen, nullptr);
    EXPECT_EQ(left, 0u) << "the off-screen surface";
}

}  // namespace

// A dialog asks for the last picture again: the next suspend draws it once,
// a resume never does.
TEST_F(DesktopWindow, SuspendPresentsTheLastFrameOnceWhenAsked)
{
    GuiState.Idle = 0;
    FillFrame(256, 224);
    ASSERT_TRUE(PresentFrame(256, 224, 1));
    RECT client;
    GetClientRect(GuiState.MainWindow, &client);
    const auto blacken = [&] { FillRect(GetDC(GuiState.MainWindow), &client, (HBRUSH)GetStockObject(BLACK_BRUSH)); };
    const auto shown = [&] {
        int32 width, height;
        const uint16 *image = Client(&width, &height);
        return PictureBox(image, width, height).right > 0;
    };
    struct Step {
        const char *Name;
        uint8 Request;
        int Suspend;
        bool Shown;
    };
    constexpr Step STEPS[] = {
        {"suspend without a request", 0, 1, false},
        {"resume with a request", 1, 0, false},
        {"suspend with the request", 1, 1, true},
        {"a second suspend: the request was used", 0, 1, false},
    };
    for (const Step &s : STEPS) {
        SCOPED_TRACE(s.Name);
        blacken();
        if (s.Request)
            SuspendState.RepresentRequest = 1;
        SuspendEmulation(s.Suspend);
        EXPECT_EQ(shown(), s.Shown);
        EXPECT_EQ(SuspendState.RepresentRequest, s.Suspend ? 0 : s.Request);
    }
    SuspendState.RepresentRequest = 0;
    SuspendEmulation(0);
}
