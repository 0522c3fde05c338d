// Display surfaces. Every surface is 16-bit RGB565 (the desktop format this
// layer reports). A surface's memory is allocated once when it is created and
// never moves until it is released, so a pointer the renderer keeps stays
// valid. The primary surface stands for the screen: a blit to it shows the
// picture in the window its clipper (or the cooperative level) names.
#include "hostcore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Implements DirectDraw objects as plain reference-counted records whose pixels live in ordinary
// memory. DirectDrawCreateEx makes the root object, which creates the surfaces, clippers and
// palettes and holds the window used when a primary surface has no clipper window. Drawing goes
// through Lock and Unlock or through Blt: between memory surfaces Blt scales the pixels itself,
// while a blit to the primary passes the source straight to BackendPresent. Unlocking a primary
// shows its own memory instead. Surfaces count references to their clipper and palette, but not to
// the object that made them.
struct IDirectDraw7 {
    HWND Window;
    DWORD Level;
    bool ModeSet;
    ULONG References;
};

// Names the window a primary surface draws to. Its creator holds one reference, and each surface
// it is set on holds another.
struct IDirectDrawClipper {
    HWND Window;
    ULONG References;
};

struct IDirectDrawPalette {
    ULONG References;
    DWORD Flags;
    PALETTEENTRY Entries[256];
};

struct IDirectDrawSurface7 {
    // No reference is taken, yet PrimaryWindow reads through it, so the owner must still exist
    // whenever a primary without a clipper window is shown.
    IDirectDraw7 *Owner;
    DWORD Caps;
    int32_t Width, Height;
    // Bytes per row. Memory is indexed in 16-bit pixels, so the code halves it before using it as
    // a row step.
    LONG Pitch;
    // Lock hands out pointers into this vector, so resizing it would leave them dangling.
    std::vector<uint16_t> Memory;
    // This and Palette are counted references, changed through HoldOnSurface and dropped when the
    // surface is freed.
    IDirectDrawClipper *Clipper;
    IDirectDrawPalette *Palette;
    bool Locked;
    ULONG References;
};

namespace {

// Five bits of red, six of green and five of blue, from the top bit down.
constexpr DWORD RGB565_RED = 0xF800, RGB565_GREEN = 0x07E0, RGB565_BLUE = 0x001F;

void FillFormat(DDPIXELFORMAT *f)
{
    *f = DDPIXELFORMAT{};
    f->dwSize = sizeof *f;
    f->dwFlags = DDPF_RGB;
    f->dwRGBBitCount = 16;
    f->dwRBitMask = RGB565_RED;
    f->dwGBitMask = RGB565_GREEN;
    f->dwBBitMask = RGB565_BLUE;
}

void Describe(const IDirectDrawSurface7 *s, DDSURFACEDESC2 *desc)
{
    // The caller's dwSize is saved because the next statement clears the whole structure.
    const DWORD size = desc->dwSize;
    *desc = DDSURFACEDESC2{};
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = (DWORD)s->Width;
    desc->dwHeight = (DWORD)s->Height;
    desc->lPitch = s->Pitch;
    desc->ddsCaps.dwCaps = s->Caps;
    FillFormat(&desc->ddpfPixelFormat);
}

// The window a primary surface shows in.
HostWindow *PrimaryWindow(const IDirectDrawSurface7 *primary)
{
    // The clipper's window wins; the cooperative-level window serves when there is no clipper or
    // its window is null.
    HWND w = primary->Clipper ? primary->Clipper->Window : nullptr;
    if (!w && primary->Owner)
        w = primary->Owner->Window;
    return HostWindowFromHandle(w);
}

// Clips a rectangle to 0..width x 0..height; false when nothing is left.
bool ClipRect(RECT &r, int32_t width, int32_t height)
{
    // Works in place, so the rectangle is changed even when the result is false. {-10, 5, 50, 40}
    // clipped to 30 x 30 becomes {0, 5, 30, 30}.
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, width);
    r.bottom = std::min<LONG>(r.bottom, height);
    return r.right > r.left && r.bottom > r.top;
}

// Nearest-neighbour scaling between two surfaces' memories.
void ScaleCopy(uint16_t *dst, LONG dstPitch, const RECT &d, const uint16_t *src, LONG srcPitch, const RECT &s)
{
    // Checks no bounds: both rectangles must be non-empty and lie inside their surfaces, which Blt
    // ensures. An empty destination never enters the loops, so dh and dw are not zero in the
    // divisions.
    const int32_t dw = d.right - d.left, dh = d.bottom - d.top;
    const int32_t sw = s.right - s.left, sh = s.bottom - s.top;
    for (int32_t y = 0; y < dh; y++) {
        // Each destination row takes the source row at the rounded-down proportion: 2 rows
        // stretched to 4 are read as 0, 0, 1, 1. The 64-bit product cannot overflow.
        const uint16_t *srow = src + (size_t)(s.top + (int64_t)y * sh / dh) * (size_t)(srcPitch / 2) + s.left;
        uint16_t *drow = dst + (size_t)(d.top + y) * (size_t)(dstPitch / 2) + d.left;
        for (int32_t x = 0; x < dw; x++)
            drow[x] = srow[(int64_t)x * sw / dw];
    }
}

// Shows the primary's part under the window's client area.
void ShowPrimary(IDirectDrawSurface7 *primary)
{
    HostWindow *w = PrimaryWindow(primary);
    if (!w)
        return;
    RECT c;
    HostClientArea(w, &c);
    // The client area is in screen coordinates, as is the primary, so the parts of the window
    // beyond the screen's edges are cut off here.
    RECT onScreen = c;
    if (!ClipRect(onScreen, primary->Width, primary->Height))
        return;
    // Back to client coordinates. A client area starting at x = -20 is clipped to 0 on screen, so
    // its picture starts at 20 in the window.
    const RECT dest{onScreen.left - c.left, onScreen.top - c.top, onScreen.right - c.left, onScreen.bottom - c.top};
    // Source and destination have the same size here, so the picture is shown unscaled.
    BackendPresent(w, dest, primary->Memory.data() + (size_t)onScreen.top * (size_t)(primary->Pitch / 2) + onScreen.left,
                   primary->Pitch, onScreen.right - onScreen.left, onScreen.bottom - onScreen.top);
}

}  // namespace

HRESULT WINAPI DirectDrawCreateEx(GUID *, LPVOID *out, REFIID iid, IUnknown *)
{
    // Only the version 7 interface is offered; any other id is refused.
    if (!out || memcmp(&iid, &IID_IDirectDraw7, sizeof iid) != 0)
        return DDERR_INVALIDPARAMS;
    *out = new IDirectDraw7{nullptr, 0, false, 1};
    return DD_OK;
}

HRESULT IDirectDraw7_SetCooperativeLevel(IDirectDraw7 *dd, HWND window, DWORD flags)
{
    if (!dd)
        return DDERR_INVALIDPARAMS;
    // Must be set before SetDisplayMode, which looks up this window to make it full screen.
    dd->Window = window;
    dd->Level = flags;
    return DD_OK;
}

HRESULT IDirectDraw7_CreateSurface(IDirectDraw7 *dd, DDSURFACEDESC2 *desc, LPDIRECTDRAWSURFACE7 *out, IUnknown *)
{
    if (!dd || !desc || !out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const DWORD caps = desc->ddsCaps.dwCaps;
    // No page flipping: the caller goes on without a back buffer.
    if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX))
        return DDERR_GENERIC;
    int32_t width, height;
    // The primary takes the desktop's size at creation and ignores the description's width and
    // height.
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        RECT work;
        BackendDesktop(&work, &width, &height);
    } else {
        // Both size flags must be set, and each side must be 1 to 8192. This also bounds the
        // allocation: 8192 x 8192 pixels of 2 bytes are 128 MiB.
        if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 ||
            desc->dwHeight == 0 || desc->dwWidth > 8192 || desc->dwHeight > 8192)
            return DDERR_INVALIDPARAMS;
        width = (int32_t)desc->dwWidth;
        height = (int32_t)desc->dwHeight;
    }
    IDirectDrawSurface7 *s = new IDirectDrawSurface7{};
    s->Owner = dd;
    s->Caps = caps;
    s->Width = width;
    s->Height = height;
    // Rows are packed without padding: a width of 640 gives 1280 bytes.
    s->Pitch = width * 2;
    // All pixels start at 0, which is black in RGB565.
    s->Memory.assign((size_t)width * (size_t)height, 0);
    s->References = 1;
    *out = s;
    return DD_OK;
}

HRESULT IDirectDraw7_CreateClipper(IDirectDraw7 *dd, DWORD, LPDIRECTDRAWCLIPPER *out, IUnknown *)
{
    if (!dd || !out)
        return DDERR_INVALIDPARAMS;
    *out = new IDirectDrawClipper{nullptr, 1};
    return DD_OK;
}

// The layer's screens are never 8 bits deep: a palette only keeps what it
// was made with, for the tests to read.
HRESULT IDirectDraw7_CreatePalette(IDirectDraw7 *dd, DWORD flags, PALETTEENTRY *entries, LPDIRECTDRAWPALETTE *out,
                                   IUnknown *)
{
    // The copy below reads 256 entries, so the caller's array must hold that many.
    if (!dd || !entries || !out || !(flags & DDPCAPS_8BIT))
        return DDERR_INVALIDPARAMS;
    IDirectDrawPalette *palette = new IDirectDrawPalette{1, flags, {}};
    memcpy(palette->Entries, entries, sizeof palette->Entries);
    *out = palette;
    return DD_OK;
}

// The result is borrowed: no reference is added, so the caller must not release it.
IDirectDrawPalette *HostSurfacePalette(const IDirectDrawSurface7 *surface)
{
    return surface ? surface->Palette : nullptr;
}

// A result of 0 means there was no palette and entries is untouched. A real palette gives a
// non-zero result, since creation demands DDPCAPS_8BIT in its flags.
DWORD HostPaletteEntries(const IDirectDrawPalette *palette, PALETTEENTRY entries[256])
{
    if (!palette)
        return 0;
    memcpy(entries, palette->Entries, sizeof palette->Entries);
    return palette->Flags;
}

HRESULT IDirectDraw7_GetDisplayMode(IDirectDraw7 *dd, DDSURFACEDESC2 *desc)
{
    if (!dd || !desc)
        return DDERR_INVALIDPARAMS;
    RECT work;
    int32_t width, height;
    // Reports the desktop whatever mode was asked for, because SetDisplayMode does not change the
    // screen's resolution.
    BackendDesktop(&work, &width, &height);
    const DWORD size = desc->dwSize;
    *desc = DDSURFACEDESC2{};
    desc->dwSize = size;
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = (DWORD)width;
    desc->dwHeight = (DWORD)height;
    desc->lPitch = width * 2;
    FillFormat(&desc->ddpfPixelFormat);
    return DD_OK;
}

// A display-mode change becomes the desktop-sized full screen of the window:
// the window covers the screen, and gets its rectangle back afterwards.
HRESULT IDirectDraw7_SetDisplayMode(IDirectDraw7 *dd, DWORD, DWORD, DWORD, DWORD, DWORD)
{
    if (!dd)
        return DDERR_INVALIDPARAMS;
    HostWindow *w = HostWindowFromHandle(dd->Window);
    // A second call must not save again, or SavedOuter would hold the full-screen rectangle and
    // the window's own would be lost.
    if (w && !w->Fullscreen) {
        RECT work;
        int32_t width, height;
        BackendDesktop(&work, &width, &height);
        w->SavedOuter = w->Outer;
        w->Outer = RECT{0, 0, width, height};
        w->Fullscreen = true;
        w->NeedsPaint = true;
        BackendSetFullscreen(w, true);
    }
    // Set even when there is no window to change; the call succeeds either way.
    dd->ModeSet = true;
    return DD_OK;
}

HRESULT IDirectDraw7_RestoreDisplayMode(IDirectDraw7 *dd)
{
    if (!dd)
        return DDERR_INVALIDPARAMS;
    HostWindow *w = HostWindowFromHandle(dd->Window);
    // Without an earlier SetDisplayMode on this object the window is left as it is. The window
    // looked up is the current one, not necessarily the one that was made full screen.
    if (dd->ModeSet && w && w->Fullscreen) {
        w->Outer = w->SavedOuter;
        w->Fullscreen = false;
        w->NeedsPaint = true;
        BackendSetFullscreen(w, false);
    }
    dd->ModeSet = false;
    return DD_OK;
}

// Nothing is ever flipped, so this and the vertical-blank wait only check the object and return at
// once.
HRESULT IDirectDraw7_FlipToGDISurface(IDirectDraw7 *dd) { return dd ? DD_OK : DDERR_INVALIDPARAMS; }
HRESULT IDirectDraw7_WaitForVerticalBlank(IDirectDraw7 *dd, DWORD, HANDLE) { return dd ? DD_OK : DDERR_INVALIDPARAMS; }

ULONG IDirectDraw7_Release(IDirectDraw7 *dd)
{
    if (!dd)
        return 0;
    // Dropping the last reference does not restore the window; RestoreDisplayMode has to be called
    // before it.
    const ULONG left = --dd->References;
    if (!left)
        delete dd;
    return left;
}

HRESULT IDirectDrawClipper_SetHWnd(IDirectDrawClipper *clipper, DWORD, HWND window)
{
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    clipper->Window = window;
    return DD_OK;
}

ULONG IDirectDrawClipper_Release(IDirectDrawClipper *clipper)
{
    if (!clipper)
        return 0;
    const ULONG left = --clipper->References;
    if (!left)
        delete clipper;
    return left;
}

ULONG IDirectDrawPalette_Release(IDirectDrawPalette *palette)
{
    if (!palette)
        return 0;
    // The creator and each surface using the palette hold one reference, so it outlives the
    // creator's release while a surface keeps it.
    const ULONG left = --palette->References;
    if (!left)
        delete palette;
    return left;
}

HRESULT IDirectDrawSurface7_Lock(IDirectDrawSurface7 *s, LPRECT rect, DDSURFACEDESC2 *desc, DWORD, HANDLE)
{
    if (!s || !desc)
        return DDERR_INVALIDPARAMS;
    Describe(s, desc);
    size_t offset = 0;
    if (rect) {
        // Clips a copy, so the caller's rectangle stays as it was. One partly outside is accepted,
        // and the pointer then refers to the corner of the part inside.
        RECT r = *rect;
        if (!ClipRect(r, s->Width, s->Height))
            return DDERR_INVALIDPARAMS;
        // Counted in pixels, not bytes: left 10, top 2 on a surface 640 wide gives 2 * 640 + 10 =
        // 1290.
        offset = (size_t)r.top * (size_t)(s->Pitch / 2) + (size_t)r.left;
    }
    desc->lpSurface = s->Memory.data() + offset;
    s->Locked = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface7_Unlock(IDirectDrawSurface7 *s, LPRECT)
{
    if (!s)
        return DDERR_INVALIDPARAMS;
    s->Locked = false;
    // Direct drawing on the primary becomes visible only here. The whole part under the client
    // area is shown, whatever rectangle was locked.
    if (s->Caps & DDSCAPS_PRIMARYSURFACE)
        ShowPrimary(s);
    return DD_OK;
}

HRESULT IDirectDrawSurface7_Blt(IDirectDrawSurface7 *dst, LPRECT destination, IDirectDrawSurface7 *src,
                                LPRECT sourceRect, DWORD, DDBLTFX *)
{
    if (!dst || !src)
        return DDERR_INVALIDPARAMS;
    RECT s = sourceRect ? *sourceRect : RECT{0, 0, src->Width, src->Height};
    // An overhanging source is clipped, but the destination is not shrunk to match, so the
    // remaining part is scaled over all of it.
    if (!ClipRect(s, src->Width, src->Height))
        return DDERR_INVALIDPARAMS;
    // This path presents the source directly and does not store it in the primary's memory.
    if (dst->Caps & DDSCAPS_PRIMARYSURFACE) {
        HostWindow *w = PrimaryWindow(dst);
        if (!w)
            return DDERR_NOCLIPPERATTACHED;
        RECT c;
        HostClientArea(w, &c);
        // No destination means the whole client area. With the client origin at (100, 50), {120,
        // 80, 440, 320} becomes {20, 30, 340, 270} below.
        RECT d = destination ? *destination : c;
        // Screen coordinates to the window's client area.
        d = RECT{d.left - c.left, d.top - c.top, d.right - c.left, d.bottom - c.top};
        // An empty destination, such as a client area of no size, counts as success with nothing
        // to show.
        if (d.right <= d.left || d.bottom <= d.top)
            return DD_OK;
        BackendPresent(w, d, src->Memory.data() + (size_t)s.top * (size_t)(src->Pitch / 2) + s.left, src->Pitch,
                       s.right - s.left, s.bottom - s.top);
        return DD_OK;
    }
    RECT d = destination ? *destination : RECT{0, 0, dst->Width, dst->Height};
    RECT clipped = d;
    // Any change made by clipping means the destination overhangs, and it is refused because
    // ScaleCopy would write outside the memory. On a 640-wide surface, a right edge of 650 is
    // clipped to 640 and so rejected.
    if (!ClipRect(clipped, dst->Width, dst->Height) || clipped.left != d.left || clipped.top != d.top ||
        clipped.right != d.right || clipped.bottom != d.bottom)
        return DDERR_INVALIDPARAMS;
    ScaleCopy(dst->Memory.data(), dst->Pitch, d, src->Memory.data(), src->Pitch, s);
    return DD_OK;
}

HRESULT IDirectDrawSurface7_Flip(IDirectDrawSurface7 *s, IDirectDrawSurface7 *, DWORD)
{
    // Matches CreateSurface, which refuses flipping surfaces, so there is nothing to flip to.
    return s ? DDERR_GENERIC : DDERR_INVALIDPARAMS;
}

HRESULT IDirectDrawSurface7_GetAttachedSurface(IDirectDrawSurface7 *, DDSCAPS2 *, LPDIRECTDRAWSURFACE7 *out)
{
    // Clears the caller's pointer, so no stale surface is taken for a back buffer.
    if (out)
        *out = nullptr;
    return DDERR_GENERIC;
}

HRESULT IDirectDrawSurface7_GetPixelFormat(IDirectDrawSurface7 *s, DDPIXELFORMAT *format)
{
    if (!s || !format)
        return DDERR_INVALIDPARAMS;
    FillFormat(format);
    return DD_OK;
}

namespace {

// A surface holds a reference to its clipper and to its palette, and lets
// go of the one it held before.
template <typename T>
HRESULT HoldOnSurface(IDirectDrawSurface7 *s, T *IDirectDrawSurface7::*field, T *object, ULONG (*release)(T *))
{
    if (!s)
        return DDERR_INVALIDPARAMS;
    // The new reference is taken before the old one is dropped. Setting the same object again with
    // a count of 1 goes to 2 and back to 1; the other order would free it first. A null object
    // just detaches the old one.
    if (object)
        object->References++;
    if (s->*field)
        release(s->*field);
    s->*field = object;
    return DD_OK;
}

}  // namespace

HRESULT IDirectDrawSurface7_SetClipper(IDirectDrawSurface7 *s, IDirectDrawClipper *clipper)
{
    return HoldOnSurface(s, &IDirectDrawSurface7::Clipper, clipper, IDirectDrawClipper_Release);
}

HRESULT IDirectDrawSurface7_SetPalette(IDirectDrawSurface7 *s, IDirectDrawPalette *palette)
{
    return HoldOnSurface(s, &IDirectDrawSurface7::Palette, palette, IDirectDrawPalette_Release);
}

// Memory surfaces are never lost.
HRESULT IDirectDrawSurface7_Restore(IDirectDrawSurface7 *s) { return s ? DD_OK : DDERR_INVALIDPARAMS; }
// The pixels are ordinary memory that stays in place, so locking and unlocking pages only checks
// the surface.
HRESULT IDirectDrawSurface7_PageLock(IDirectDrawSurface7 *s, DWORD) { return s ? DD_OK : DDERR_INVALIDPARAMS; }
HRESULT IDirectDrawSurface7_PageUnlock(IDirectDrawSurface7 *s, DWORD) { return s ? DD_OK : DDERR_INVALIDPARAMS; }

ULONG IDirectDrawSurface7_Release(IDirectDrawSurface7 *s)
{
    if (!s)
        return 0;
    const ULONG left = --s->References;
    if (!left) {
        // Gives back the references taken by HoldOnSurface; without this the clipper and palette
        // would never reach zero. Pointers obtained from Lock end with the surface.
        if (s->Clipper)
            IDirectDrawClipper_Release(s->Clipper);
        if (s->Palette)
            IDirectDrawPalette_Release(s->Palette);
        delete s;
    }
    return left;
}
