// Display output: the display surfaces, the core's pixel format and colour
// tables, where the renderer draws, and the presentation of each frame
// (filter or conversion, stretch or centring, then the blit).
#include "desktop.h"

#include "avirecord.h"
#include "frontend.h"
#include "gfx.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"

#include <algorithm>
#include <cstring>

// Where the last frame was placed: the covered rectangle reported by the filter when PresentFrame
// draws straight onto a screen surface, otherwise a rectangle in screen coordinates from
// ComputeOutputRect or CentreIn.
RECT OutputRect;
// Copy of the description from the latest successful LockSurface. Unlocking does not clear it, so
// Pointer has meaning only while that lock is held.
SurfaceDesc LockedSurface;
// 1 while Renderer.MainBuffer points into the off-screen surface. InitFrameBuffer decides it, and
// PresentFrame then skips the filter pass because the picture is already where the blit reads it.
uint8 DrawsIntoSurface;

namespace {

// The renderer's own frame, sub-screen and depth buffers.
uint16 MainFrame[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
// The row constants count bytes, hence the division by two for 16-bit pixels here; the depth
// buffers below hold bytes and need none.
uint16 SubFrame[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
uint8 MainDepthBuffer[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];
uint8 SubDepthBuffer[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];

// The rectangle of the off-screen surface the last frame was blitted from,
// for repainting.
RECT LastSourceRect;

// LockSurface makes at most 64 tries in total, and at most 5 of them may be followed by a restore
// of a lost surface.
constexpr int LOCK_ATTEMPTS = 64;
constexpr int LOCK_RESTORES = 5;

// The pointer is taken by reference so that it can be nulled: a repeated call then does nothing,
// and other code can test for null to see whether the surface exists.
void ReleaseSurface(LPDIRECTDRAWSURFACE7 &surface)
{
    if (surface) {
        IDirectDrawSurface7_Release(surface);
        surface = nullptr;
    }
}

void ReleaseOffScreen()
{
    if (DisplayState.OffScreen) {
        // Balances the PageLock made in SetDisplayMode, and has to happen while the surface still
        // exists.
        IDirectDrawSurface7_PageUnlock(DisplayState.OffScreen, 0);
        ReleaseSurface(DisplayState.OffScreen);
    }
}

void ReleaseClipper()
{
    if (DisplayState.Clipper) {
        IDirectDrawClipper_Release(DisplayState.Clipper);
        DisplayState.Clipper = nullptr;
    }
}

// Can be called repeatedly: an existing clipper is kept and counts as success. If the window
// cannot be attached, the new clipper is released again, so a non-null Clipper always has its
// window set.
bool CreateClipper()
{
    if (DisplayState.Clipper)
        return true;
    if (FAILED(IDirectDraw7_CreateClipper(DisplayState.DirectDraw, 0, &DisplayState.Clipper, nullptr)))
        return false;
    if (FAILED(IDirectDrawClipper_SetHWnd(DisplayState.Clipper, 0, DisplayState.Window))) {
        ReleaseClipper();
        return false;
    }
    return true;
}

// ComputeOutputRect reads the result as 0 for the picture at its drawn size, 1 for the whole
// client area and 2 for a size from the WindowSizes table.
int32 StretchMode() { return GuiState.Fullscreen ? GuiState.FullStretch : GuiState.Stretch; }

// GetClientRect always puts left and top at 0, while a blit to the primary surface needs screen
// coordinates. A 512x448 client area whose origin is at (100, 50) becomes 100, 50, 612, 498.
void ClientInScreen(RECT *client)
{
    GetClientRect(GuiState.MainWindow, client);
    POINT origin{0, 0};
    ClientToScreen(GuiState.MainWindow, &origin);
    client->left += origin.x;
    client->right += origin.x;
    client->top += origin.y;
    client->bottom += origin.y;
}

// The size is kept even when it exceeds the area; the offset then turns negative and the picture
// overhangs on both sides. In an 800x600 area at the origin, 512x448 gives x = 144 and y = 76, so
// the rectangle is 144, 76, 656, 524.
RECT CentreIn(const RECT &area, int32 width, int32 height)
{
    const int32 x = area.left + (area.right - area.left - width) / 2;
    const int32 y = area.top + (area.bottom - area.top - height) / 2;
    return RECT{x, y, x + width, y + height};
}

// A filter shows the frame doubled: the width when at most 256, the height
// when below 240.
void DoubleForFilter(int32 &w, int32 &h)
{
    // Each dimension is judged alone: 256x224 becomes 512x448, 512x224 also becomes 512x448, and
    // 512x448 is left as it is. Filter type 0 changes nothing.
    if (GuiState.FilterType > 0) {
        if (w <= 256)
            w *= 2;
        if (h < 240)
            h *= 2;
    }
}

// Where the picture of the given drawn size goes on the screen.
RECT ComputeOutputRect(int32 width, int32 height)
{
    RECT client;
    ClientInScreen(&client);
    const int32 mode = StretchMode();
    const int32 row = GuiState.Fullscreen ? FrontOptions.full_adjustwindow : FrontOptions.adjustwindow;
    // An unstretched 320x240 full-screen mode with full_adjustwindow at 1 also takes its size from
    // the table, as if mode 2 had been chosen.
    const bool modeTwo = mode == 2 || (GuiState.Fullscreen && GuiState.FullStretch == 0 &&
                                       GuiState.FullScreenWidth == 320 && GuiState.FullScreenHeight == 240 &&
                                       FrontOptions.full_adjustwindow == 1);
    // The row comes from the options and indexes WindowSizes below, so a row outside the table
    // falls back to the whole client area instead of being used.
    if (mode == 1 || (modeTwo && (row < 0 || row >= WINDOW_SIZE_ROWS)))
        return client;
    if (modeTwo) {
        // The first index picks the kind of value: 0 holds widths, 1 the usual heights and 2 the
        // heights for 239-line frames. The second index is the chosen row.
        const int32 w = GuiState.WindowSizes[0][row];
        const int32 h = DisplayState.Is239 ? GuiState.WindowSizes[2][row] : GuiState.WindowSizes[1][row];
        // In full screen a table size larger than the display mode cannot fit, so the client area
        // is used. With a 640x480 mode, a width of 768 takes this path.
        if (GuiState.Fullscreen &&
            (DisplayState.Windowed || GuiState.FullScreenWidth < w || GuiState.FullScreenHeight < h))
            return client;
        return CentreIn(client, w, h);
    }
    int32 w = width, h = height;
    DoubleForFilter(w, h);
    return CentreIn(client, w, h);
}

// After a 239-line frame a 224-line one leaves the taller frame's rows on
// the screen: they are cleared to black.
void ClearRowsOf239LineFrame()
{
    // Was239 is updated on every call, so the clearing happens once, at the change from the taller
    // to the shorter frame, and not for each short frame after it.
    DisplayStateRecord &d = DisplayState;
    if (d.Was239 && !d.Is239) {
        if (d.Windowed) {
            RECT client;
            GetClientRect(GuiState.MainWindow, &client);
            HDC dc = GetDC(GuiState.MainWindow);
            FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
            ReleaseDC(GuiState.MainWindow, dc);
        } else {
            // With a flip chain both surfaces take turns on the screen, so clearing only one would
            // bring the old rows back at the next flip.
            ClearSurface(d.Primary);
            if (d.BackBuffer)
                ClearSurface(d.BackBuffer);
        }
    }
    d.Was239 = d.Is239;
}

}  // namespace

// Sets the minimum height of the unscaled off-screen surface in SetDisplayMode, and
// InitFrameBuffer checks the surface against it before letting the renderer draw there.
uint32 RendererRowsNeeded() { return FRAME_BUFFER_ROWS; }

// ---------------------------------------------------------------------------
// DirectDraw objects
// ---------------------------------------------------------------------------

bool InitDirectDraw(HWND window, DWORD windowedStyle, DWORD fullScreenStyle)
{
    // The window has to be stored first because CreateClipper attaches the clipper to
    // DisplayState.Window. On either failure DirectDraw is null again, which the other functions
    // here test, and sound is not created.
    DisplayState.Window = window;
    DisplayState.WindowedStyle = windowedStyle;
    DisplayState.FullScreenStyle = fullScreenStyle;
    if (FAILED(DirectDrawCreateEx(nullptr, (LPVOID *)&DisplayState.DirectDraw, IID_IDirectDraw7, nullptr))) {
        DisplayState.DirectDraw = nullptr;
        return false;
    }
    if (!CreateClipper()) {
        IDirectDraw7_Release(DisplayState.DirectDraw);
        DisplayState.DirectDraw = nullptr;
        return false;
    }
    CreateDirectSound(window);
    return true;
}

bool SetDisplayMode(int32 width, int32 height, int32 depth, bool windowed, bool doubleBuffering)
{
    // Tears down the surfaces and the palette, then builds them for the requested mode. A failure
    // therefore leaves the old surfaces gone, while Windowed, Flipping and the Mode fields keep
    // their earlier values, since they are written only at the end. A depth of 0 means the depth
    // of the last mode set.
    DisplayStateRecord &d = DisplayState;
    if (!d.DirectDraw)
        return false;
    if (depth == 0)
        depth = d.ModeDepth;
    const bool wasWindowed = d.Windowed != 0;
    ReleaseSurface(d.Primary);
    d.BackBuffer = nullptr;
    ReleaseOffScreen();
    if (d.Palette) {
        IDirectDrawPalette_Release(d.Palette);
        d.Palette = nullptr;
    }
    IDirectDraw7_FlipToGDISurface(d.DirectDraw);

    if (windowed) {
        if (!wasWindowed) {
            IDirectDraw7_RestoreDisplayMode(d.DirectDraw);
            SetWindowLongA(d.Window, GWL_STYLE, (LONG)d.WindowedStyle);
        }
        DDSURFACEDESC2 mode{};
        mode.dwSize = sizeof mode;
        if (FAILED(IDirectDraw7_GetDisplayMode(d.DirectDraw, &mode)))
            return false;
        // In a window the desktop's depth replaces the requested one. A desktop format without the
        // RGB flag counts as 8 bits, which leads to a palette being created further down.
        depth = (mode.ddpfPixelFormat.dwFlags & DDPF_RGB) ? (int32)mode.ddpfPixelFormat.dwRGBBitCount : 8;
        if (FAILED(IDirectDraw7_SetCooperativeLevel(d.DirectDraw, d.Window, DDSCL_NORMAL | DDSCL_ALLOWREBOOT)))
            return false;
        // DirectDraw flips a primary surface only in exclusive full-screen mode, so a window
        // always goes without a back buffer.
        doubleBuffering = false;
    } else {
        SetWindowLongA(d.Window, GWL_STYLE, (LONG)d.FullScreenStyle);
        // A changed window style takes effect on the frame only with SWP_FRAMECHANGED; the other
        // flags keep position, size and stacking order as they are.
        SetWindowPos(d.Window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        // When the same full-screen mode is already active, only the surfaces are rebuilt and the
        // display does not switch modes again.
        if (wasWindowed || width != d.ModeWidth || height != d.ModeHeight || depth != d.ModeDepth) {
            if (FAILED(IDirectDraw7_SetCooperativeLevel(d.DirectDraw, d.Window,
                                                        DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                            DDSCL_ALLOWMODEX)))
                return false;
            if (FAILED(IDirectDraw7_SetDisplayMode(d.DirectDraw, (DWORD)width, (DWORD)height, (DWORD)depth, 0, 0)))
                return false;
        }
    }

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (doubleBuffering) {
        desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        // If the flip chain cannot be created, the description is reset to a plain primary surface
        // and the creation below tries once more. When it succeeds, Primary is set and that second
        // creation is skipped.
        if (FAILED(IDirectDraw7_CreateSurface(d.DirectDraw, &desc, &d.Primary, nullptr))) {
            doubleBuffering = false;
            desc.dwFlags = DDSD_CAPS;
            desc.dwBackBufferCount = 0;
            desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        }
    }
    if (!d.Primary && FAILED(IDirectDraw7_CreateSurface(d.DirectDraw, &desc, &d.Primary, nullptr))) {
        d.Primary = nullptr;
        return false;
    }
    // ChooseCorePixelFormat later reads this format to choose the core's colour layout. The
    // structure's size must be set before DirectDraw will fill it in.
    d.SurfacePixelFormat = DDPIXELFORMAT{};
    d.SurfacePixelFormat.dwSize = sizeof d.SurfacePixelFormat;
    IDirectDrawSurface7_GetPixelFormat(d.Primary, &d.SurfacePixelFormat);

    if (windowed) {
        if (!CreateClipper() || FAILED(IDirectDrawSurface7_SetClipper(d.Primary, d.Clipper)))
            return false;
    } else {
        // The clipper is detached from the primary before its own reference is dropped. With none
        // left in full screen, PresentFrame may take the direct route.
        IDirectDrawSurface7_SetClipper(d.Primary, nullptr);
        ReleaseClipper();
    }

    if (doubleBuffering) {
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_BACKBUFFER | (d.BackBufferVRAM ? (DWORD)DDSCAPS_VIDEOMEMORY : (DWORD)0);
        if (FAILED(IDirectDrawSurface7_GetAttachedSurface(d.Primary, &caps, &d.BackBuffer)))
            return false;
        // A new back buffer has undefined contents; copying the primary into it keeps the first
        // flip from showing them.
        IDirectDrawSurface7_Blt(d.BackBuffer, nullptr, d.Primary, nullptr, DDBLT_WAIT, nullptr);
    }

    DDSURFACEDESC2 off{};
    off.dwSize = sizeof off;
    off.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    // Non-local video memory is requested only together with video memory; without OffScreenVRAM
    // the surface goes to system memory, whatever NonLocalVideoMem says.
    off.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN |
                         (d.OffScreenVRAM ? (DWORD)DDSCAPS_VIDEOMEMORY | (d.NonLocalVideoMem ? (DWORD)DDSCAPS_NONLOCALVIDMEM : (DWORD)0)
                                          : (DWORD)DDSCAPS_SYSTEMMEMORY);
    // A scaling filter needs room for its enlarged picture at the tallest frame: an OutputScale of
    // 2 gives 2 * 239 = 478 rows.
    if (d.FilterScales) {
        off.dwWidth = (DWORD)d.OutputWidth;
        off.dwHeight = (DWORD)(d.OutputScale * 239);
    } else {
        // The renderer may draw into this surface: it holds every row the
        // renderer writes, not only the 478 shown.
        off.dwWidth = 512;
        off.dwHeight = std::max<DWORD>(478, RendererRowsNeeded());
    }
    if (FAILED(IDirectDraw7_CreateSurface(d.DirectDraw, &off, &d.OffScreen, nullptr))) {
        d.OffScreen = nullptr;
        return false;
    }
    // Keeps the surface's memory from being paged out. ReleaseOffScreen undoes it, so the two
    // calls have to stay paired.
    IDirectDrawSurface7_PageLock(d.OffScreen, 0);
    ClearSurface(d.OffScreen);
    if (depth == 8) {
        // The palette of an 8-bit mode starts all black. PC_NOCOLLAPSE gives each entry its own
        // slot instead of merging it with an equal colour already in the system palette.
        PALETTEENTRY entries[256];
        for (PALETTEENTRY &e : entries)
            e = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
        if (FAILED(IDirectDraw7_CreatePalette(d.DirectDraw, DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &d.Palette,
                                              nullptr))) {
            d.Palette = nullptr;
            return false;
        }
        IDirectDrawSurface7_SetPalette(d.Primary, d.Palette);
    }
    // A new destination: the filters start afresh on it.
    ResetOutputRoutines();

    // The comparison has to come before the fields below are overwritten. The half-second pause
    // follows only a real change of mode, not a rebuild with the same settings.
    const bool changed = wasWindowed != windowed || width != d.ModeWidth || height != d.ModeHeight || depth != d.ModeDepth;
    if (changed)
        Sleep(500);
    d.Windowed = windowed ? 1 : 0;
    d.ModeDepth = (uint8)depth;
    d.ModeWidth = width;
    d.ModeHeight = height;
    d.Flipping = doubleBuffering ? 1 : 0;
    return true;
}

void InitDirectDrawWithFallback()
{
    DisplayStateRecord &d = DisplayState;
    // The memory preferences are saved because the attempts below overwrite them. After a success
    // they are put back and count from the next SetDisplayMode; the surfaces just made stay where
    // the attempt placed them.
    const uint8 offScreen = d.OffScreenVRAM, backBuffer = d.BackBufferVRAM, nonLocal = d.NonLocalVideoMem;
    const int32 w = GuiState.FullScreenWidth, h = GuiState.FullScreenHeight;
    const int32 depth = OutputDepths[GuiSettings.ActiveDepthIndex];
    d.OffScreenVRAM = d.BackBufferVRAM = d.NonLocalVideoMem = 1;
    if (SetDisplayMode(w, h, depth, true, GuiState.DoubleBuffering)) {
        d.NonLocalVideoMem = nonLocal;
        d.VideoMemoryProbe = 1;
    } else {
        // The second attempt gives up only non-local memory. If that fails too, the function
        // returns early, leaving all three memory flags at 0 and the probe value at 7.
        d.NonLocalVideoMem = 0;
        if (SetDisplayMode(w, h, depth, true, GuiState.DoubleBuffering))
            d.VideoMemoryProbe = 3;
        else {
            d.OffScreenVRAM = d.BackBufferVRAM = 0;
            d.VideoMemoryProbe = 7;
            return;
        }
    }
    d.OffScreenVRAM = offScreen;
    d.BackBufferVRAM = backBuffer;
}

void ReleaseDirectDraw()
{
    DisplayStateRecord &d = DisplayState;
    if (d.DirectDraw) {
        if (!d.Windowed)
            IDirectDraw7_RestoreDisplayMode(d.DirectDraw);
        ReleaseSurface(d.Primary);
        ReleaseOffScreen();
        d.BackBuffer = nullptr;  // released with its primary
        ReleaseClipper();
        if (d.Palette) {
            IDirectDrawPalette_Release(d.Palette);
            d.Palette = nullptr;
        }
        IDirectDraw7_Release(d.DirectDraw);
        d.DirectDraw = nullptr;
    }
    // Sound and input are released outside the DirectDraw test, so they go even when no DirectDraw
    // object exists.
    ReleaseDirectSound();
    if (d.DirectInput) {
        IDirectInput_Release(d.DirectInput);
        d.DirectInput = nullptr;
    }
    // The renderer no longer has a surface to draw into.
    DrawsIntoSurface = 0;
}

bool LockSurface(LPDIRECTDRAWSURFACE7 surface, SurfaceDesc *out)
{
    // On true the surface is still locked and the caller has to unlock it; on false no lock is
    // held and the output is not filled in.
    if (!surface)
        return false;
    int restores = 0;
    for (int attempt = 0; attempt < LOCK_ATTEMPTS; attempt++) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        const HRESULT hr = IDirectDrawSurface7_Lock(surface, nullptr, &desc, DDLOCK_WAIT, nullptr);
        if (hr == DD_OK) {
            out->Pointer = (uint8 *)desc.lpSurface;
            out->Pitch = desc.lPitch;
            out->Width = (int32)desc.dwWidth;
            out->Height = (int32)desc.dwHeight;
            LockedSurface = *out;
            return true;
        }
        if (hr == DDERR_SURFACELOST) {
            // The count is tested before it is raised, so five losses are each answered with a
            // restore and the sixth gives up. A restored surface gets its memory back but not its
            // picture.
            if (restores++ >= LOCK_RESTORES || FAILED(IDirectDrawSurface7_Restore(surface)))
                return false;
        } else if (hr != DDERR_WASSTILLDRAWING)
            return false;
    }
    return false;
}

void ClearSurface(LPDIRECTDRAWSURFACE7 surface)
{
    SurfaceDesc s;
    if (!LockSurface(surface, &s))
        return;
    // Rows are Pitch bytes apart, which can be more than the visible pixels take, so the size
    // comes from the pitch and not from the width.
    memset(s.Pointer, 0, (size_t)s.Pitch * (size_t)s.Height);
    IDirectDrawSurface7_Unlock(surface, nullptr);
}

void ClearOffScreen() { ClearSurface(DisplayState.OffScreen); }

void ClearFullScreenSurfaces()
{
    ClearSurface(DisplayState.Primary);
    if (DisplayState.BackBuffer)
        ClearSurface(DisplayState.BackBuffer);
}

void ClearRendererBuffers()
{
    std::memset(MainFrame, 0, sizeof MainFrame);
    std::memset(SubFrame, 0, sizeof SubFrame);
    std::memset(MainDepthBuffer, 0, sizeof MainDepthBuffer);
    std::memset(SubDepthBuffer, 0, sizeof SubDepthBuffer);
    // The renderer may draw into the off-screen surface instead.
    if (Renderer.MainBuffer && Renderer.MainBuffer != MainFrame)
        std::memset(Renderer.MainBuffer, 0, (size_t)Renderer.RowBytes * RendererRowsNeeded());
}

void PrepareForGdi()
{
    // Brings the surface GDI draws on to the front and detaches the palette from the primary. The
    // palette object itself stays in DisplayState.
    DisplayStateRecord &d = DisplayState;
    if (!d.DirectDraw)
        return;
    IDirectDraw7_FlipToGDISurface(d.DirectDraw);
    if (d.Primary)
        IDirectDrawSurface7_SetPalette(d.Primary, nullptr);
}

void ApplyClipperOption()
{
    // Direct rendering overrides the clipper setting, because PresentFrame takes the direct route
    // only while no clipper exists.
    DisplayState.ClipperOption = GuiSettings.DirectScreenRendering ? 0 : GuiSettings.ForceWindowedDirectDrawClipper;
}

// ---------------------------------------------------------------------------
// Where the renderer draws and in which format
// ---------------------------------------------------------------------------

bool InitFrameBuffer()
{
    RendererState &r = Renderer;
    r.SubBuffer = SubFrame;
    r.MainDepth = MainDepthBuffer;
    r.SubDepth = SubDepthBuffer;
    SurfaceDesc s;
    // Straight into the off-screen surface only when it holds every row the
    // renderer writes at the pitch of the sub-screen buffer beside it.
    if (GuiState.FilterType <= 1 && !GuiState.TrueColourOutput && LockSurface(DisplayState.OffScreen, &s)) {
        IDirectDrawSurface7_Unlock(DisplayState.OffScreen, nullptr);
        DrawsIntoSurface = s.Pitch == (int32)FRAME_ROW_BYTES && s.Height >= (int32)RendererRowsNeeded() ? 1 : 0;
    } else
        DrawsIntoSurface = 0;
    if (DrawsIntoSurface) {
        r.MainBuffer = (uint16 *)s.Pointer;
        r.RowBytes = r.LineBytes = r.OutputRowBytes = (uint32)s.Pitch;
    } else {
        r.MainBuffer = MainFrame;
        r.RowBytes = r.LineBytes = r.OutputRowBytes = FRAME_ROW_BYTES;
    }
    // A pixel takes two bytes, so a line has half as many pixels as bytes. The depth buffers hold
    // one byte per pixel and so have half the row size too.
    r.LinePixels = r.LineBytes / 2;
    r.DepthRowBytes = r.RowBytes / 2;
    // The sub-screen is reached through its own pointer.
    r.SubOffsetPixels = 0;
    return true;
}

int MaskToShift(DWORD mask)
{
    // A zero mask has to leave here, since the loop below would never find a set bit. A mask with
    // bit 0 set needs no shift.
    if (mask == 0 || (mask & 1))
        return 0;
    int shift = 0;
    // Counts the zero bits below the mask: 0x07E0 gives 5 and 0xF800 gives 11.
    while (!(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

void ChooseCorePixelFormat()
{
    // RGB565 is set first as the default, and it stays when the surface's masks match no entry of
    // the table below.
    SetPixelFormat(PIXEL_RGB565);
    SetFilterPixelLayout(PIXEL_RGB565);
    GuiState.TrueColourOutput = 0;
    const DDPIXELFORMAT &f = DisplayState.SurfacePixelFormat;
    // A 15-bit surface still stores 16-bit pixels, so it is treated as 16 bits and told apart by
    // its masks.
    const int32 bits = f.dwRGBBitCount == 15 ? 16 : (int32)f.dwRGBBitCount;
    // Before there is a surface the core keeps 16-bit RGB565.
    GuiState.OutputDepth = bits ? bits : 16;
    GuiState.RedShift = MaskToShift(f.dwRBitMask);
    GuiState.GreenShift = MaskToShift(f.dwGBitMask);
    GuiState.BlueShift = MaskToShift(f.dwBBitMask);
    struct MaskSet {
        DWORD Red, Green, Blue;
        uint32 Format;
        int Filters;
    };
    // Each row pairs a set of 16-bit masks with the format number passed to the core and the
    // filters. The last two rows have red in the low bits and blue in the high ones.
    static constexpr MaskSet SETS[] = {
        {0xF800, 0x07E0, 0x001F, PIXEL_RGB565, 565},
        {0x7C00, 0x03E0, 0x001F, PIXEL_RGB555, 555},
        {0x001F, 0x07E0, 0xF800, 2, 565},
        {0x001F, 0x03E0, 0x7C00, 3, 555},
    };
    if ((f.dwFlags & DDPF_RGB) && bits == 16) {
        for (const MaskSet &m : SETS)
            if (f.dwRBitMask == m.Red && f.dwGBitMask == m.Green && f.dwBBitMask == m.Blue) {
                SetPixelFormat(m.Format);
                SetFilterPixelLayout(m.Format);
            }
    }
    if (bits == 24 || bits == 32) {
        GuiState.TrueColourOutput = 1;
        // Moves the shift up within an 8-bit channel so that five bits remain above it: a red mask
        // of 0xFF0000 gives 16, then 19, leaving bits 19 to 23.
        GuiState.RedShift += 3;
        GuiState.GreenShift += 3;
        GuiState.BlueShift += 3;
    }
}

// The display settings the screen filters read, taken before they run.
static void SyncFilterSettings()
{
    // The filters work from this copy, so a change to the display settings reaches them only
    // through this call. It is made before the colour tables are built and before each frame is
    // converted.
    FilterSettingsRecord &f = FilterSettings;
    f.FilterType = (uint32)GuiState.FilterType;
    f.OutputDepth = (uint32)GuiState.OutputDepth;
    f.RedShift = GuiState.RedShift;
    f.GreenShift = GuiState.GreenShift;
    f.BlueShift = GuiState.BlueShift;
    f.ScanLinesEffect = FrontOptions.ScanLinesEffect;
    f.SoftEffect = FrontOptions.SoftEffect;
    f.SoftRenderColor = FrontOptions.SoftRenderColor;
    f.Screen4_3_Mode = GuiState.Screen4_3_Mode;
    f.DisableHardwareScale = DisplayState.DisableHardwareScale;
    f.DisplayScreenBufferAll = FrontOptions.DisplayScreenBufferAll;
}

// The screen filters build the tables from the display settings; the
// window keeps its copies of them.
void BuildColourConversion()
{
    // The order matters: the tables are built from the synced settings and only then copied. Each
    // copy takes its size from the window's array, so the filter's table must be at least that
    // large.
    SyncFilterSettings();
    BuildFilterColourTables();
    const FilterTablesRecord &t = FilterTables;
    std::memcpy(GuiState.ColourRemap, t.OutputTable16, sizeof GuiState.ColourRemap);
    std::memcpy(GuiState.ScanlineRemap[0], t.ScanlineTable16, sizeof GuiState.ScanlineRemap[0]);
    std::memcpy(GuiState.ScanlineRemap[1], t.ScanlineTableGreenBlue16, sizeof GuiState.ScanlineRemap[1]);
    std::memcpy(GuiState.ScanlineRemap[2], t.ScanlineTableRed16, sizeof GuiState.ScanlineRemap[2]);
    std::memcpy(GuiState.TrueColourTable, t.TrueColourTable, sizeof GuiState.TrueColourTable);
}

// ---------------------------------------------------------------------------
// Presenting a frame
// ---------------------------------------------------------------------------

bool PresentFrame(int width, int height, int)
{
    // A frame takes one of three routes: PresentDirect, a conversion written onto a screen
    // surface, or a blit from the off-screen surface. False means that a lock, the filter or the
    // blit failed. True is also returned for a frame deliberately not shown and for the direct
    // route, whatever its outcome.
    DisplayStateRecord &d = DisplayState;
    if (FrontOptions.DisplayScreenBufferAll && GuiState.FilterType != 0) {
        width = 512;
        height = 478;
    }
    width = std::clamp(width, 1, 512);
    height = std::clamp(height, 1, (int)FRAME_VISIBLE_ROWS);
    // These flags are all that is kept of the frame size: 512x448 gives Is239 = 0, Tall = 1 and
    // Wide = 1. PaintMainWindow and RepresentLastFrame work the size out again from them.
    d.Is239 = (height == 239 || height == 478) ? 1 : 0;
    d.Tall = height > 240 ? 1 : 0;
    d.Wide = width == 512 ? 1 : 0;

    if (GuiState.AviRecorder) {
        RecordAviFrame(width, height);
        // Recording a playing movie may leave the screen to every 32nd
        // recorded frame, so the recording runs faster.
        const AviRecorder *recorder = (const AviRecorder *)GuiState.AviRecorder;
        // The recorder is fetched and tested after RecordAviFrame, not before it. With thinning
        // on, only recorded frames 32, 64, 96 and so on go further.
        if (recorder && FrontSettings.AviReplayThinning && MovieState.State == MOVIE_PLAYING &&
            recorder->FrameCount % 32 != 0)
            return true;
    }

    const int32 filter = GuiState.FilterType;
    if ((filter == 0 || filter == 2 || filter == 3) && GuiSettings.DirectScreenRendering && !d.Clipper &&
        StretchMode() == 0) {
        PresentDirect(width, height);
        return true;
    }

    RECT sourceRect{0, 0, width, height};
    bool blit = true;
    LPDIRECTDRAWSURFACE7 locked = nullptr;
    // When the renderer drew into the off-screen surface, there is nothing to lock or convert, and
    // the source rectangle is simply the frame's own size.
    if (!DrawsIntoSurface) {
        SurfaceDesc target;
        LPDIRECTDRAWSURFACE7 screen = d.BackBuffer ? d.BackBuffer : d.Primary;
        // Full screen without stretching or filter needs no blit, so the conversion goes straight
        // to the screen surface. If that surface cannot be locked, the off-screen one is tried
        // before giving up.
        if (GuiState.Fullscreen && StretchMode() == 0 && filter == 0 && LockSurface(screen, &target)) {
            locked = screen;
            blit = false;
        } else if (LockSurface(d.OffScreen, &target))
            locked = d.OffScreen;
        else
            return false;
        SyncFilterSettings();
        d.FilterBypassed = (d.Wide || d.Tall) && d.DisableHardwareScale ? 1 : 0;
        const FilterSurface surface{target.Pointer, target.Pitch, (uint32)target.Width, (uint32)target.Height};
        FilterRect shown{};
        if (!FilterPresentFrame(Renderer.MainBuffer, Renderer.RowBytes, (uint32)width, (uint32)height, surface,
                                &shown)) {
            IDirectDrawSurface7_Unlock(locked, nullptr);
            return false;
        }
        // A filter may enlarge the picture, so the blit reads the rectangle the filter reports and
        // not the size of the frame.
        sourceRect = RECT{shown.Left, shown.Top, shown.Right, shown.Bottom};
        if (!blit) {
            // Drawn straight onto the screen surface: its place is the covered
            // rectangle itself.
            OutputRect = sourceRect;
        }
    }
    // The window shows the route's picture, doubled where it is small.
    if (blit)
        OutputRect = ComputeOutputRect(sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top);
    // DirectDraw cannot blit from or flip a locked surface, so the lock has to end before the
    // steps below.
    if (locked)
        IDirectDrawSurface7_Unlock(locked, nullptr);

    ClearRowsOf239LineFrame();

    // While another window is in front, the frame is converted and OutputRect updated, but nothing
    // is blitted or flipped. This counts as success.
    if (GetForegroundWindow() != GuiState.MainWindow || !GuiState.MainWindow)
        return true;
    if (blit) {
        // A flip waits for the vertical blank itself, so the explicit wait is only for output
        // without a flip chain.
        if (d.WaitForVsync && !d.Flipping)
            IDirectDraw7_WaitForVerticalBlank(d.DirectDraw, DDWAITVB_BLOCKBEGIN, nullptr);
        LPDIRECTDRAWSURFACE7 screen = d.BackBuffer ? d.BackBuffer : d.Primary;
        if (!screen || !d.OffScreen ||
            FAILED(IDirectDrawSurface7_Blt(screen, &OutputRect, d.OffScreen, &sourceRect, DDBLT_WAIT, nullptr)))
            return false;
        // Stored only after a successful blit, so a repaint reads a rectangle that has really been
        // shown.
        LastSourceRect = sourceRect;
    }
    if (GuiState.Fullscreen && d.Flipping)
        IDirectDrawSurface7_Flip(d.Primary, nullptr, DDFLIP_WAIT);
    return true;
}

bool PresentDirect(int width, int height)
{
    DisplayStateRecord &d = DisplayState;
    // Converts the renderer's frame directly into the screen surface at the centred position,
    // without using the off-screen surface. PresentFrame comes here only for filter types 0, 2 and
    // 3, with no stretching and no clipper.
    ClearRowsOf239LineFrame();
    if (GetForegroundWindow() != GuiState.MainWindow || !GuiState.MainWindow)
        return true;
    int32 w = width, h = height;
    DoubleForFilter(w, h);
    RECT client;
    ClientInScreen(&client);
    OutputRect = CentreIn(client, w, h);
    // In a window or without a flip chain the visible primary is written; otherwise the back
    // buffer is, and the flip at the end shows it.
    LPDIRECTDRAWSURFACE7 screen = d.Windowed || !d.Flipping ? d.Primary : d.BackBuffer;
    SurfaceDesc target;
    if (!LockSurface(screen, &target))
        return false;
    if (d.WaitForVsync)
        IDirectDraw7_WaitForVerticalBlank(d.DirectDraw, DDWAITVB_BLOCKBEGIN, nullptr);
    SyncFilterSettings();
    const FilterSurface surface{target.Pointer, target.Pitch, (uint32)target.Width, (uint32)target.Height};
    FilterConvertDirect(Renderer.MainBuffer, Renderer.RowBytes, (uint32)width, (uint32)height, surface,
                        OutputRect.left, OutputRect.top);
    IDirectDrawSurface7_Unlock(screen, nullptr);
    if (!d.Windowed && d.Flipping)
        IDirectDrawSurface7_Flip(d.Primary, nullptr, DDFLIP_WAIT);
    return true;
}

void CentreOutputInWindow(bool forceClipper, int32 width, int32 height)
{
    DisplayStateRecord &d = DisplayState;
    if (!d.Windowed || !d.DirectDraw)
        return;
    RECT client, work;
    GetClientRect(GuiState.MainWindow, &client);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT screen;
    ClientInScreen(&screen);
    const RECT picture = CentreIn(screen, width, height);
    // A clipper is needed when the picture is larger than the client area or reaches outside the
    // desktop's work area. A picture 512 wide in a client area 500 wide needs one, wherever the
    // window is.
    d.ClipperNeeded = (client.right < width || client.bottom < height || picture.left < work.left ||
                       picture.top < work.top || picture.right > work.right || picture.bottom > work.bottom)
                          ? 1
                          : 0;
    // The clipper goes only when nothing asks for it: the caller, the picture's position or the
    // option. Removing it also opens the direct route in PresentFrame.
    if (!forceClipper && !d.ClipperNeeded && !d.ClipperOption) {
        if (d.Primary)
            IDirectDrawSurface7_SetClipper(d.Primary, nullptr);
        ReleaseClipper();
    } else if (CreateClipper() && d.Primary)
        IDirectDrawSurface7_SetClipper(d.Primary, d.Clipper);
}

void PaintMainWindow(HWND window)
{
    PAINTSTRUCT paint;
    // The empty BeginPaint and EndPaint pair marks the window as painted; without it Windows would
    // keep sending paint messages. The picture itself is drawn afterwards by DirectDraw.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    DisplayStateRecord &d = DisplayState;
    // LastSourceRect starts out empty, so nothing is painted until PresentFrame has blitted a
    // first frame.
    if (!d.Primary || !d.OffScreen || IsRectEmpty(&LastSourceRect))
        return;
    const int32 width = d.Wide ? 512 : 256;
    const int32 height = d.Tall ? (d.Is239 ? 478 : 448) : (d.Is239 ? 239 : 224);
    // The destination is worked out afresh because the window may have moved or changed size since
    // the frame was shown.
    RECT dest = ComputeOutputRect(width, height);
    if (d.WaitForVsync)
        IDirectDraw7_WaitForVerticalBlank(d.DirectDraw, DDWAITVB_BLOCKBEGIN, nullptr);
    IDirectDrawSurface7_Blt(d.Primary, &dest, d.OffScreen, &LastSourceRect, DDBLT_WAIT, nullptr);
}

void RepresentLastFrame()
{
    // Presents what is in the renderer's buffer again without drawing a new frame; nothing happens
    // while idle.
    if (GuiState.Idle)
        return;
    const DisplayStateRecord &d = DisplayState;
    PresentFrame(d.Wide ? 512 : 256, d.Tall ? (d.Is239 ? 478 : 448) : (d.Is239 ? 239 : 224), 1);
}

// The size the output is centred for: the client area when stretched, else
// the picture (doubled when a filter draws it).
static void CentreForCurrentMode(bool forceClipper)
{
    // Any stretch mode other than 0 is checked with the whole client area, even mode 2 with its
    // table sizes. Otherwise the tallest picture is assumed: 239 rows, or 478 with a filter.
    if (StretchMode()) {
        RECT client;
        GetClientRect(GuiState.MainWindow, &client);
        CentreOutputInWindow(forceClipper, client.right, client.bottom);
    } else
        CentreOutputInWindow(forceClipper, GuiState.FilterType > 0 ? 512 : 256, GuiState.FilterType > 0 ? 478 : 239);
}

void ResizeOutput(bool suspending)
{
    // Suspending also forces a clipper, whatever the window's position and the option say.
    CentreForCurrentMode(suspending);
    ResetOutputRoutines();
    // One re-presentation per request: a dialog or a re-created display left
    // the window without the last picture.
    if (suspending && SuspendState.RepresentRequest) {
        // The request is cleared before the frame is presented, so it is used up even if the
        // presentation fails.
        SuspendState.RepresentRequest = 0;
        RepresentLastFrame();
    }
    ResetOutputRoutines();
}

void RepaintInactiveWindow()
{
    // PresentFrame does not blit while another window is in front, so an inactive window gets its
    // last picture from here. Full screen, pause and idle are left alone.
    if (GuiState.WindowActive || !DisplayState.Windowed || GuiState.Paused || GuiState.Idle)
        return;
    PaintMainWindow(GuiState.MainWindow);
    // Forces a clipper so that blits to the primary stay off other windows lying over this one.
    CentreForCurrentMode(true);
}
