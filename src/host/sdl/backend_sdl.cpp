// The SDL2 backend of the platform layer: real windows, their events turned
// into messages, the picture shown through a streaming texture scaled to the
// window, the desktop-sized full screen in place of a display-mode change,
// and the real clock.
#include "hostcore.h"
#include "diagnostics.h"
#include "dsound.h"
#include "gui.h"
#include "xerrors.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

typedef int32_t int32;

namespace {

struct SdlWindow {
    HostWindow *Host;
    SDL_Window *Window;
    SDL_Renderer *Renderer;
    SDL_Texture *Texture;
    Uint32 TextureFormat;
    int32 TextureWidth, TextureHeight;
    bool Gui;             // the interface draws on this window
    // The last picture, drawn again under the interface while the game
    // shows none (paused, no cartridge, a modal loop).
    bool HasPicture;
    SDL_Rect PictureFrom, PictureTo;
    uint64_t LastFrameUs;
};

std::vector<SdlWindow *> SdlWindows;
Uint32 WakeEvent = (Uint32)-1;
bool VideoReady;
const auto ClockStart = std::chrono::steady_clock::now();

bool EnsureVideo()
{
    if (VideoReady)
        return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A quit event is then a termination request only: closing the last
    // window is that window's close.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SdlKeepXErrorsFromEnding();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    WakeEvent = SDL_RegisterEvents(1);
    VideoReady = true;
    return true;
}

SdlWindow *FromSdlId(Uint32 id)
{
    for (SdlWindow *w : SdlWindows)
        if (SDL_GetWindowID(w->Window) == id)
            return w;
    return nullptr;
}

SdlWindow *FromHost(const HostWindow *host) { return host ? (SdlWindow *)host->Backend : nullptr; }

// The menu bar's height above the client area: the SDL window holds the bar
// and the client area, the frame around them is the system's part.
int BarHeight(const HostWindow *h)
{
    if (!h->HasMenu || h->Fullscreen)
        return 0;
    RECT with, without;
    HostFrameInsets(h->Style, true, &with);
    HostFrameInsets(h->Style, false, &without);
    return (int)(with.top - without.top);
}

// The SDL window's place on the screen: the client area and the bar above.
void SdlArea(const HostWindow *h, RECT *area)
{
    HostClientArea(h, area);
    area->top -= BarHeight(h);
}

void NoteBar(const SdlWindow *w)
{
    if (w->Gui)
        GuiBarHeight = BarHeight(w->Host);
}

bool EventsSinceFrame;  // input handled since the interface was last drawn

// The window's picture again with the interface over it.
void Redraw(SdlWindow *w)
{
    NoteBar(w);
    SDL_SetRenderDrawColor(w->Renderer, 0, 0, 0, 255);
    SDL_RenderClear(w->Renderer);
    if (w->HasPicture && w->Texture)
        SDL_RenderCopy(w->Renderer, w->Texture, &w->PictureFrom, &w->PictureTo);
    if (w->Gui) {
        GuiRender();
        EventsSinceFrame = false;
    }
    SDL_RenderPresent(w->Renderer);
    w->LastFrameUs = BackendMicroseconds();
}

// A modal loop's frame: drawn when input came or a frame's time has passed.
void RedrawGuiWindow()
{
    for (SdlWindow *w : SdlWindows)
        if (w->Gui && (EventsSinceFrame || BackendMicroseconds() - w->LastFrameUs >= 15000))
            Redraw(w);
}

struct KeyMapping {
    SDL_Scancode Scancode;
    int VirtualKey;
};

// Keys by position, as the configuration stores them (the system's codes).
constexpr KeyMapping KEY_MAP[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},   {SDL_SCANCODE_TAB, VK_TAB},         {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},  {SDL_SCANCODE_LSHIFT, VK_SHIFT},    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},    {SDL_SCANCODE_RCTRL, VK_CONTROL},   {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},        {SDL_SCANCODE_PAUSE, VK_PAUSE},     {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},    {SDL_SCANCODE_SPACE, VK_SPACE},     {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},    {SDL_SCANCODE_END, VK_END},         {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},        {SDL_SCANCODE_UP, VK_UP},           {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},        {SDL_SCANCODE_INSERT, VK_INSERT},   {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, VK_ADD}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE}, {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL}, {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},  {SDL_SCANCODE_MINUS, VK_OEM_MINUS}, {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},      {SDL_SCANCODE_GRAVE, VK_OEM_3},     {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},  {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

int VirtualKeyOf(SDL_Scancode s)
{
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return 'A' + (s - SDL_SCANCODE_A);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return '1' + (s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_0)
        return '0';
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return VK_F1 + (s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1);
    if (s == SDL_SCANCODE_KP_0)
        return VK_NUMPAD0;
    for (const KeyMapping &k : KEY_MAP)
        if (k.Scancode == s)
            return k.VirtualKey;
    return 0;
}

void HandleWindowEvent(const SDL_WindowEvent &e)
{
    SdlWindow *w = FromSdlId(e.windowID);
    if (!w)
        return;
    HWND handle = w->Host->Handle;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // The owner of a modal window cannot close alone: its close button
        // then asks the whole program to close, the modal windows first.
        if (GuiTopPopup())
            HostRequestClose();
        else
            HostQueueInput(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        HostSetFocus(handle);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (GetForegroundWindow() == handle)
            HostSetFocus(nullptr);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        InvalidateRect(handle, nullptr, FALSE);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        HostWindowResized(w->Host, e.data1, std::max(e.data2 - BarHeight(w->Host), 0));
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!w->Host->Fullscreen)
            HostWindowMoved(w->Host, e.data1, e.data2 + BarHeight(w->Host));
        break;
    default:
        break;
    }
}

void HandleKey(const SDL_KeyboardEvent &e)
{
    SdlWindow *w = FromSdlId(e.windowID);
    const int vk = VirtualKeyOf(e.keysym.scancode);
    if (!vk)
        return;
    const bool down = e.type == SDL_KEYDOWN;
    if (!w) {
        HostSetKey(vk, down);
        return;
    }
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = 1 | ((LPARAM)(e.keysym.scancode & 0xFF) << 16);
    if (alt)
        lParam |= (LPARAM)KF_ALTDOWN << 16;
    if (e.repeat)
        lParam |= (LPARAM)1 << 30;
    if (!down)
        lParam |= (LPARAM)0xC0000000u;
    HostQueueInput(w->Host->Handle, message, (WPARAM)vk, lParam);
}

// Pointer positions are the client area's: the bar above it is not.
void HandleMouse(const SDL_Event &e)
{
    if (e.type == SDL_MOUSEMOTION) {
        if (SdlWindow *w = FromSdlId(e.motion.windowID))
            HostQueueInput(w->Host->Handle, WM_MOUSEMOVE, 0,
                           MAKELPARAM(e.motion.x, e.motion.y - BarHeight(w->Host)));
        return;
    }
    SdlWindow *w = FromSdlId(e.button.windowID);
    if (!w)
        return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    UINT message;
    switch (e.button.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
    }
    HostQueueInput(w->Host->Handle, message, 0, MAKELPARAM(e.button.x, e.button.y - BarHeight(w->Host)));
}

void HandleEvent(const SDL_Event &event)
{
    SDL_Event e = event;
    // Keys that come before SDL has given any window the keyboard (it holds
    // a new focus back a moment) carry no window, and keys SDL reports for
    // a popup of the menus (it gives one the focus as it shows it): they are
    // the main window's, not lost.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && (e.key.windowID == 0 || GuiIsMenuWindow(e.key.windowID)) &&
        GuiWindow())
        e.key.windowID = SDL_GetWindowID(GuiWindow());
    if (e.type == SDL_TEXTINPUT && (e.text.windowID == 0 || GuiIsMenuWindow(e.text.windowID)) && GuiWindow())
        e.text.windowID = SDL_GetWindowID(GuiWindow());
    // After the menus let the pointer go with it outside the window, SDL
    // reports the first click back in the window for no window: it is the
    // window's under the pointer.
    if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.windowID == 0 && GuiWindow()) {
        int x, y, left, top, width, height;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(GuiWindow(), &left, &top);
        SDL_GetWindowSize(GuiWindow(), &width, &height);
        if (x >= left && y >= top && x < left + width && y < top + height) {
            e.button.windowID = SDL_GetWindowID(GuiWindow());
            e.button.x = x - left;
            e.button.y = y - top;
        }
    }
    const bool taken = GuiHandleEvent(e);
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
        Diagnostic("sdl: key %s scancode %d mod %04x repeat %d window %u (came with %u)%s",
                   e.type == SDL_KEYDOWN ? "down" : "up", (int)e.key.keysym.scancode, (unsigned)e.key.keysym.mod,
                   (int)e.key.repeat, (unsigned)e.key.windowID, (unsigned)event.key.windowID,
                   taken ? ", taken by the interface" : "");
    else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
        Diagnostic("sdl: button %d %s at %d,%d window %u%s", (int)e.button.button,
                   e.type == SDL_MOUSEBUTTONDOWN ? "down" : "up", (int)e.button.x, (int)e.button.y,
                   (unsigned)e.button.windowID, taken ? ", taken by the interface" : "");
    else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                           e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                           e.window.event == SDL_WINDOWEVENT_SHOWN))
        Diagnostic("sdl: window %u %s%s", (unsigned)e.window.windowID,
                   e.window.event == SDL_WINDOWEVENT_SHOWN        ? "shown"
                   : e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? "has the keyboard"
                                                                    : "lost the keyboard",
                   taken ? ", taken by the interface" : "");
    if (taken) {
        // A key the interface over a window of the program took is still a
        // key of the program's keyboard, as a key a menu of the system takes
        // is: what GetKeyState reads follows it in its turn, so a Ctrl taken
        // while the interface had the keyboard (a busy machine showed it
        // just after the start) still holds for the letter after it.
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && FromSdlId(e.key.windowID))
            if (const int vk = VirtualKeyOf(e.key.keysym.scancode))
                HostQueueKeyState(vk, e.type == SDL_KEYDOWN);
        return;
    }
    switch (e.type) {
    case SDL_QUIT:
        // A termination request (SIGTERM, SIGINT) closes every window the
        // way its close button does, so the game's save is written; a modal
        // window up ends as Cancel first.
        HostRequestClose();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(e.key);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouse(e);
        break;
    case SDL_DROPFILE:
        if (SdlWindow *w = FromSdlId(e.drop.windowID); w && e.drop.file) {
            const char *files[1] = {e.drop.file};
            HostQueueInput(w->Host->Handle, WM_DROPFILES, (WPARAM)HostMakeDrop(files, 1), 0);
        }
        SDL_free(e.drop.file);
        break;
    default:
        break;
    }
}

bool ApplyGeometry(SdlWindow *w)
{
    HostWindow *h = w->Host;
    SDL_SetWindowTitle(w->Window, h->Title);
    if (h->Style & WS_VISIBLE)
        SDL_ShowWindow(w->Window);
    else
        SDL_HideWindow(w->Window);
    NoteBar(w);
    if (h->Fullscreen)
        return true;
    RECT c;
    SdlArea(h, &c);
    const int width = std::max<LONG>(c.right - c.left, 1), height = std::max<LONG>(c.bottom - c.top, 1);
    int cw, ch, cx, cy;
    SDL_GetWindowSize(w->Window, &cw, &ch);
    SDL_GetWindowPosition(w->Window, &cx, &cy);
    if (cw != width || ch != height)
        SDL_SetWindowSize(w->Window, width, height);
    if (cx != c.left || cy != c.top)
        SDL_SetWindowPosition(w->Window, c.left, c.top);
    return true;
}

std::string LockFolder()
{
    for (const char *name : {"TMPDIR", "XDG_RUNTIME_DIR"})
        if (const char *v = getenv(name); v && *v)
            return v;
    return "/tmp";
}

}  // namespace

SDL_Window *SdlCreateWindow(const char *title, int x, int y, int width, int height, Uint32 flags,
                            SDL_Renderer **renderer)
{
    SDL_Window *window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!window) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!*renderer)
        *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!*renderer) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

bool BackendRealTime() { return true; }

uint64_t BackendMicroseconds()
{
    return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                          ClockStart)
        .count();
}

// The counter runs at 10 MHz, as the system's usually does.
int64_t BackendCounter()
{
    return (int64_t)(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                          ClockStart)
                         .count() /
                     100);
}

int64_t BackendCounterFrequency() { return 10000000; }

void BackendAdvance(uint32_t ms) { SDL_Delay(ms); }

// A frame's time: the interface is redrawn at most this often when the game
// shows no picture of its own.
constexpr uint32_t GUI_FRAME_MS = 16;

void BackendWaitEvents(uint32_t timeoutMs)
{
    if (!VideoReady)
        return;
    // The interface answers its input within a frame, even in a wait for
    // messages with no end.
    if (GuiWantsRedraw())
        timeoutMs = std::min(timeoutMs, GUI_FRAME_MS);
    SDL_Event e;
    const int got = timeoutMs == 0 ? SDL_PollEvent(&e)
                                   : SDL_WaitEventTimeout(&e, timeoutMs == INFINITE ? 1000 : (int)std::min<uint32_t>(timeoutMs, 1000));
    if (got) {
        EventsSinceFrame = true;
        do
            HandleEvent(e);
        while (SDL_PollEvent(&e));
    }
    if (!GuiWantsRedraw())
        return;
    for (SdlWindow *w : SdlWindows)
        if (w->Gui && BackendMicroseconds() - w->LastFrameUs >= GUI_FRAME_MS * 1000)
            Redraw(w);
}

void BackendWake()
{
    if (!VideoReady)
        return;
    SDL_Event e{};
    e.type = WakeEvent;
    SDL_PushEvent(&e);
}

void BackendDesktop(RECT *workArea, int32_t *screenWidth, int32_t *screenHeight)
{
    SDL_Rect usable{0, 0, 1024, 768}, bounds{0, 0, 1024, 768};
    if (EnsureVideo()) {
        SDL_GetDisplayUsableBounds(0, &usable);
        SDL_GetDisplayBounds(0, &bounds);
    }
    *workArea = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    *screenWidth = bounds.w;
    *screenHeight = bounds.h;
}

bool BackendCreateWindow(HostWindow *host)
{
    if (!EnsureVideo())
        return false;
    RECT c;
    SdlArea(host, &c);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | ((host->Style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Renderer *renderer = nullptr;
    SDL_Window *window = SdlCreateWindow(host->Title, c.left, c.top, std::max<LONG>(c.right - c.left, 1),
                                         std::max<LONG>(c.bottom - c.top, 1), flags, &renderer);
    if (!window)
        return false;
    SdlWindow *w = new SdlWindow{host, window, renderer, nullptr, 0, 0, 0, false, false, {}, {}, 0};
    host->Backend = w;
    SdlWindows.push_back(w);
    // The first window is the main one: the interface draws on it.
    if (!GuiActive() && GuiInit(window, renderer)) {
        w->Gui = true;
        GuiRedrawHook = RedrawGuiWindow;
        GuiSetMenuWindow(host);
    }
    Redraw(w);
    return true;
}

void BackendDestroyWindow(HostWindow *host)
{
    SdlWindow *w = FromHost(host);
    if (!w)
        return;
    if (w->Gui) {
        GuiSetMenuWindow(nullptr);
        GuiShutdown();
        GuiRedrawHook = nullptr;
        GuiBarHeight = 0;
    }
    if (w->Texture)
        SDL_DestroyTexture(w->Texture);
    SDL_DestroyRenderer(w->Renderer);
    SDL_DestroyWindow(w->Window);
    SdlWindows.erase(std::remove(SdlWindows.begin(), SdlWindows.end(), w), SdlWindows.end());
    host->Backend = nullptr;
    delete w;
}

void BackendWindowChanged(HostWindow *host)
{
    if (SdlWindow *w = FromHost(host))
        ApplyGeometry(w);
}

void BackendSetFullscreen(HostWindow *host, bool fullscreen)
{
    SdlWindow *w = FromHost(host);
    if (!w)
        return;
    SDL_SetWindowFullscreen(w->Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen)
        ApplyGeometry(w);
}

void BackendPresent(HostWindow *host, const RECT &dest, const uint16_t *source, int32_t pitch, int32_t width,
                    int32_t height)
{
    SdlWindow *w = FromHost(host);
    if (!w || width <= 0 || height <= 0)
        return;
    if (!w->Texture || w->TextureWidth < width || w->TextureHeight < height) {
        if (w->Texture)
            SDL_DestroyTexture(w->Texture);
        w->TextureWidth = std::max(width, 512);
        w->TextureHeight = std::max(height, 482);
        // In the window's own format the scaling needs no conversion per
        // window pixel; the frame is converted once, at its own size.
        w->TextureFormat = SDL_GetWindowPixelFormat(w->Window);
        if (w->TextureFormat == SDL_PIXELFORMAT_UNKNOWN)
            w->TextureFormat = SDL_PIXELFORMAT_RGB888;
        w->Texture = SDL_CreateTexture(w->Renderer, w->TextureFormat, SDL_TEXTUREACCESS_STREAMING, w->TextureWidth,
                                       w->TextureHeight);
        if (!w->Texture)
            return;
    }
    const SDL_Rect from{0, 0, width, height};
    void *pixels;
    int texturePitch;
    if (SDL_LockTexture(w->Texture, &from, &pixels, &texturePitch) != 0)
        return;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB565, source, pitch, w->TextureFormat, pixels, texturePitch);
    SDL_UnlockTexture(w->Texture);
    const int bar = BarHeight(host);
    w->PictureFrom = from;
    w->PictureTo = SDL_Rect{dest.left, dest.top + bar, dest.right - dest.left, dest.bottom - dest.top};
    w->HasPicture = true;
    Redraw(w);
}

void BackendFill(HostWindow *host, const RECT &rect)
{
    SdlWindow *w = FromHost(host);
    if (!w)
        return;
    const int bar = BarHeight(host);
    const SDL_Rect r{rect.left, rect.top + bar, rect.right - rect.left, rect.bottom - rect.top};
    // A fill over the whole picture blanks it for the redraws too.
    const SDL_Rect &p = w->PictureTo;
    if (r.x <= p.x && r.y <= p.y && r.x + r.w >= p.x + p.w && r.y + r.h >= p.y + p.h)
        w->HasPicture = false;
    SDL_SetRenderDrawColor(w->Renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(w->Renderer, &r);
}

int BackendMessageBox(HostWindow *owner, const char *text, const char *caption, UINT type)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    // Unattended runs (tests, scripts) get the text without a modal box.
    if (getenv("TAMRIKOV_NO_MESSAGE_BOXES"))
        return IDOK;
    // Over the main window the interface draws the box, in a window of its
    // own that keeps the windows under it drawn.
    (void)owner;
    if (GuiActive())
        return GuiInFrame() ? GuiMessageBoxAfterFrame(text, caption, type) : GuiMessageBox(text, caption, type);
    // Before the main window or after it (a save that failed at exit): the
    // same box, on an interface of its own over a hidden window, so it is
    // seen even where SDL's own box cannot show (no X core fonts).
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Renderer *renderer = nullptr;
        if (SDL_Window *hidden = SdlCreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1, 1,
                                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS, &renderer)) {
            int answer = 0;
            if (GuiInit(hidden, renderer)) {
                answer = GuiMessageBox(text, caption, type);
                GuiShutdown();
            }
            SDL_DestroyRenderer(renderer);
            SDL_DestroyWindow(hidden);
            if (answer)
                return answer;
        }
    }
    const Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
    return IDOK;
}

// The executable's real path; the tests place the program in a folder of
// their own with TAMRIKOV_MODULE_PATH, so its configuration file is theirs.
uint32_t BackendModulePath(char *out, uint32_t size)
{
    if (const char *path = getenv("TAMRIKOV_MODULE_PATH"); path && *path)
        return (uint32_t)snprintf(out, size, "%s", path);
    const ssize_t n = readlink("/proc/self/exe", out, size);
    if (n <= 0)
        return 0;
    if ((uint32_t)n >= size)
        return size;
    out[n] = 0;
    return (uint32_t)n;
}

void BackendDebugOutput(const char *text)
{
    if (getenv("TAMRIKOV_DEBUG_OUTPUT"))
        fprintf(stderr, "%s\n", text);
}

// A process-wide name is an advisory lock on a file of that name, held while
// the object lives; the system frees it when the process ends.
bool BackendClaimName(const char *name, void **claim)
{
    *claim = nullptr;
    std::string file = LockFolder() + "/tamrikov-" + std::to_string(getuid()) + "-";
    for (const char *c = name; *c; c++)
        file += isalnum((unsigned char)*c) || *c == '-' ? *c : '_';
    file += ".lock";
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;  // nowhere to keep the name: count this process alone
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    *claim = new int(fd);
    return true;
}

void BackendReleaseName(void *claim)
{
    if (!claim)
        return;
    int *fd = (int *)claim;
    close(*fd);
    delete fd;
}

// ---------------------------------------------------------------------------
// Sound: one SDL audio device in the buffer's own format (SDL converts when
// the hardware wants another), fed by the layer's playing buffer.
// ---------------------------------------------------------------------------

namespace {

SDL_AudioDeviceID AudioDevice;

void SDLCALL PullAudio(void *, Uint8 *stream, int length)
{
    if (length > 0)
        HostAudioPull(stream, (uint32_t)length);
}

}  // namespace

bool BackendAudioAvailable()
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool BackendOpenAudio(const WAVEFORMATEX &format)
{
    if (!BackendAudioAvailable())
        return false;
    if (AudioDevice)
        BackendCloseAudio();
    SDL_AudioSpec want{}, have{};
    want.freq = (int)format.nSamplesPerSec;
    want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = (Uint8)format.nChannels;
    want.samples = 512;
    want.callback = PullAudio;
    AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!AudioDevice) {
        fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(AudioDevice, 0);
    return true;
}

void BackendCloseAudio()
{
    if (!AudioDevice)
        return;
    SDL_CloseAudioDevice(AudioDevice);
    AudioDevice = 0;
}

// ---------------------------------------------------------------------------
// Joysticks: SDL's joystick API, opened when first asked for; one that is
// unplugged reads as gone until it is asked for again.
// ---------------------------------------------------------------------------

namespace {

SDL_Joystick *Joysticks[16];

SDL_Joystick *OpenJoystick(int index)
{
    if (index < 0 || index >= 16)
        return nullptr;
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return nullptr;
    SDL_JoystickUpdate();
    SDL_Joystick *&j = Joysticks[index];
    if (j && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        j = nullptr;
    }
    if (!j && index < SDL_NumJoysticks())
        j = SDL_JoystickOpen(index);
    return j;
}

}  // namespace

bool BackendJoystickInfo(int index, HostJoystickInfo *info)
{
    SDL_Joystick *j = OpenJoystick(index);
    if (!j)
        return false;
    const char *name = SDL_JoystickName(j);
    snprintf(info->Name, sizeof info->Name, "%s", name ? name : "");
    info->Axes = std::min(SDL_JoystickNumAxes(j), 6);
    info->Buttons = std::min(SDL_JoystickNumButtons(j), 32);
    info->Hats = SDL_JoystickNumHats(j);
    return true;
}

bool BackendJoystickRead(int index, HostJoystickReading *r)
{
    SDL_Joystick *j = OpenJoystick(index);
    if (!j)
        return false;
    if (!SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        Joysticks[index] = nullptr;
        return false;
    }
    const int axes = std::min(SDL_JoystickNumAxes(j), 6);
    for (int a = 0; a < 6; a++)
        r->Axes[a] = a < axes ? (uint32_t)(SDL_JoystickGetAxis(j, a) + 32768) : 32767;
    r->Buttons = 0;
    const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
    for (int b = 0; b < buttons; b++)
        if (SDL_JoystickGetButton(j, b))
            r->Buttons |= 1u << b;
    r->Pov = 0xFFFF;
    if (SDL_JoystickNumHats(j) > 0) {
        switch (SDL_JoystickGetHat(j, 0)) {
        case SDL_HAT_UP: r->Pov = 0; break;
        case SDL_HAT_RIGHTUP: r->Pov = 4500; break;
        case SDL_HAT_RIGHT: r->Pov = 9000; break;
        case SDL_HAT_RIGHTDOWN: r->Pov = 13500; break;
        case SDL_HAT_DOWN: r->Pov = 18000; break;
        case SDL_HAT_LEFTDOWN: r->Pov = 22500; break;
        case SDL_HAT_LEFT: r->Pov = 27000; break;
        case SDL_HAT_LEFTUP: r->Pov = 31500; break;
        default: break;
        }
    }
    return true;
}

void BackendWarpPointer(int32_t x, int32_t y)
{
    if (VideoReady)
        SDL_WarpMouseGlobal(x, y);
}

void BackendShowPointer(bool shown)
{
    if (VideoReady)
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

int SdlVirtualKey(SDL_Scancode scancode) { return VirtualKeyOf(scancode); }
