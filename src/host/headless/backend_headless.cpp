// The headless backend of the platform layer: a fake clock that tests
// advance, multimedia timers that tick on demand, window pictures kept in
// memory, message boxes recorded and answered, and no other process.
#include "headless.h"

#include "hostcore.h"

#include "dsound.h"

#include <algorithm>
#include <cstdio>
#include <map>

// Stands in for a real desktop, clock, sound card and joysticks by keeping their state in plain
// globals that a test sets beforehand and reads afterwards. The platform layer calls the Backend
// functions; they answer from those globals or record what they were asked to do. Time moves only
// through BackendAdvance, which a finite wait also uses, so timers fire at repeatable moments.
// Window pictures live in one map keyed by window, and the functions that draw or read a picture
// first fit it to the client area.
HeadlessOptionsRecord HeadlessOptions = {0};
char LastCoreMessage[CORE_MESSAGE_TEXT_SIZE];
std::vector<std::string> HeadlessDebugLines;
PointerInputRecord &HeadlessPointer = PointerInput;
// With the default of 1000000 ticks per second, the performance counter equals the microsecond
// count.
HeadlessClockRecord HeadlessClock = {0, 1000000};
HeadlessDesktopRecord HeadlessDesktop = {{0, 0, 1920, 1040}, 1920, 1080};
uint32 HeadlessPresents;
std::vector<HeadlessBox> HeadlessBoxes;
int HeadlessBoxAnswer = IDOK;
void (*HeadlessPumpHook)(uint32 timeoutMs);

namespace {

struct ClientPicture {
    int32 Width = 0, Height = 0;
    std::vector<uint16> Pixels;
};

std::map<HostWindow *, ClientPicture> Pictures;

// Creates the window's picture on first use. A change of size clears every pixel to black, while
// an unchanged size keeps what was drawn.
void FitPicture(HostWindow *window)
{
    RECT c;
    HostClientArea(window, &c);
    ClientPicture &p = Pictures[window];
    const int32 w = c.right - c.left, h = c.bottom - c.top;
    if (w != p.Width || h != p.Height) {
        p.Width = w;
        p.Height = h;
        p.Pixels.assign((size_t)w * (size_t)h, 0);
    }
}

}  // namespace

void HeadlessAdvance(uint32 ms) { BackendAdvance(ms); }

// The returned pointer belongs to the stored picture, so it holds only until the window is resized
// or destroyed.
const uint16 *HeadlessClientImage(HWND window, int32 *width, int32 *height)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return nullptr;
    FitPicture(w);
    const ClientPicture &p = Pictures[w];
    *width = p.Width;
    *height = p.Height;
    return p.Pixels.data();
}

bool BackendRealTime() { return false; }
uint64_t BackendMicroseconds() { return HeadlessClock.Microseconds; }

// The product is taken in 128 bits because microseconds times frequency can exceed 64 bits on a
// long run. At 3000000 ticks per second, 1500 microseconds give 4500 ticks.
int64_t BackendCounter()
{
    // Whole ticks of the counter since the clock's start.
    const unsigned __int128 ticks = (unsigned __int128)HeadlessClock.Microseconds * (uint64)HeadlessClock.CounterFrequency;
    return (int64_t)(ticks / 1000000u);
}

int64_t BackendCounterFrequency() { return HeadlessClock.CounterFrequency; }

void BackendAdvance(uint32_t ms)
{
    // Stepping one millisecond at a time lets a timer callback see the clock at its own due time,
    // not at the end of the whole advance.
    for (uint32_t i = 0; i < ms; i++) {
        HeadlessClock.Microseconds += 1000;
        HostRunDueTimers();
    }
}

void BackendWaitEvents(uint32_t timeoutMs)
{
    // The hook runs before any time passes, even for a mere look, so input it queues is there when
    // the wait ends.
    if (HeadlessPumpHook)
        HeadlessPumpHook(timeoutMs);
    if (timeoutMs == 0)
        return;
    if (timeoutMs != INFINITE)
        BackendAdvance(timeoutMs);
    else if (HeadlessPumpHook)
        BackendAdvance(10);  // waiting on the script: time passes
    else
        PostQuitMessage(0);
}

void BackendWake() {}

void BackendDesktop(RECT *workArea, int32_t *screenWidth, int32_t *screenHeight)
{
    *workArea = HeadlessDesktop.WorkArea;
    *screenWidth = HeadlessDesktop.Width;
    *screenHeight = HeadlessDesktop.Height;
}

// A visible window takes the focus when nothing has it, as a person would
// give it.
bool BackendCreateWindow(HostWindow *window)
{
    FitPicture(window);
    if ((window->Style & WS_VISIBLE) && !GetForegroundWindow())
        HostSetFocus(window->Handle);
    return true;
}

// The map is keyed by address, so a later window at the same address could otherwise inherit this
// picture.
void BackendDestroyWindow(HostWindow *window) { Pictures.erase(window); }
void BackendWindowChanged(HostWindow *window) { FitPicture(window); }
void BackendSetFullscreen(HostWindow *window, bool) { FitPicture(window); }

void BackendPresent(HostWindow *window, const RECT &dest, const uint16_t *source, int32_t pitch, int32_t width,
                    int32_t height)
{
    FitPicture(window);
    ClientPicture &p = Pictures[window];
    // Counted before the size check, so a present with an empty rectangle still adds one.
    HeadlessPresents++;
    const int32 dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    if (dw <= 0 || dh <= 0 || width <= 0 || height <= 0)
        return;
    // A negative top skips the rows above the client area: at -10, y starts at 10 and lands on
    // picture row 0.
    for (int32 y = std::max<int32>(0, -dest.top); y < dh && dest.top + y < p.Height; y++) {
        // Nearest-row scaling: with 224 source rows shown on 448, y = 3 reads row 1. The pitch is
        // in bytes, hence the halving for 16-bit pixels.
        const uint16_t *row = source + (size_t)((int64)y * height / dh) * (size_t)(pitch / 2);
        uint16 *out = p.Pixels.data() + (size_t)(dest.top + y) * (size_t)p.Width;
        for (int32 x = std::max<int32>(0, -dest.left); x < dw && dest.left + x < p.Width; x++)
            out[dest.left + x] = row[(int64)x * width / dw];
    }
}

void BackendFill(HostWindow *window, const RECT &rect)
{
    FitPicture(window);
    ClientPicture &p = Pictures[window];
    for (int32 y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, p.Height); y++)
        for (int32 x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, p.Width); x++)
            p.Pixels[(size_t)y * (size_t)p.Width + (size_t)x] = 0;
}

int BackendMessageBox(HostWindow *owner, const char *text, const char *caption, UINT type)
{
    HeadlessBoxes.push_back(HeadlessBox{caption, text, type, owner != nullptr});
    if (!HeadlessOptions.QuietMessages)
        fprintf(stderr, "%s: %s\n", caption, text);
    return HeadlessBoxAnswer;
}

std::string HeadlessModulePath;

uint32_t BackendModulePath(char *out, uint32_t size)
{
    return HeadlessModulePath.empty() ? 0 : (uint32_t)snprintf(out, size, "%s", HeadlessModulePath.c_str());
}

void BackendDebugOutput(const char *text)
{
    snprintf(LastCoreMessage, sizeof LastCoreMessage, "%s", text);
    HeadlessDebugLines.push_back(text);
    // A long run keeps only the recent lines.
    if (HeadlessDebugLines.size() > 4096)
        HeadlessDebugLines.erase(HeadlessDebugLines.begin(), HeadlessDebugLines.begin() + 2048);
    if (!HeadlessOptions.QuietMessages)
        fprintf(stderr, "%s\n", text);
}

// One process: names are only seen inside it.
bool BackendClaimName(const char *, void **claim)
{
    *claim = nullptr;
    return true;
}

void BackendReleaseName(void *) {}

HeadlessAudioRecord HeadlessAudio;

void HeadlessPullAudio(uint8 *out, uint32 bytes) { HostAudioPull(out, bytes); }

bool BackendAudioAvailable() { return HeadlessAudio.Available != 0; }

bool BackendOpenAudio(const WAVEFORMATEX &format)
{
    if (!HeadlessAudio.Available)
        return false;
    // A refusal is counted only when the device is available; an absent one fails without a trace.
    if (HeadlessAudio.Refuses) {
        HeadlessAudio.Refusals++;
        return false;
    }
    HeadlessAudio.Open = 1;
    HeadlessAudio.Rate = format.nSamplesPerSec;
    HeadlessAudio.Channels = format.nChannels;
    HeadlessAudio.Bits = format.wBitsPerSample;
    // Closing resets only Open, so Opens keeps a running total and the last format stays readable.
    HeadlessAudio.Opens++;
    return true;
}

void BackendCloseAudio() { HeadlessAudio.Open = 0; }

std::vector<HeadlessJoystick> HeadlessJoysticks;

// Unplugging through Attached keeps the slot, so the other joysticks keep their numbers.
bool BackendJoystickInfo(int index, HostJoystickInfo *info)
{
    if (index < 0 || index >= (int)HeadlessJoysticks.size() || !HeadlessJoysticks[(size_t)index].Attached)
        return false;
    *info = HeadlessJoysticks[(size_t)index].Info;
    return true;
}

bool BackendJoystickRead(int index, HostJoystickReading *reading)
{
    if (index < 0 || index >= (int)HeadlessJoysticks.size() || !HeadlessJoysticks[(size_t)index].Attached)
        return false;
    *reading = HeadlessJoysticks[(size_t)index].Reading;
    return true;
}

void HeadlessDropFiles(HWND window, const std::vector<std::string> &files)
{
    // These pointers borrow the text of files, which must stay unchanged until HostMakeDrop
    // returns.
    std::vector<const char *> names;
    for (const std::string &f : files)
        names.push_back(f.c_str());
    HostQueueInput(window, WM_DROPFILES, (WPARAM)HostMakeDrop(names.data(), (int)names.size()), 0);
}

POINT HeadlessPointerWarp;

void BackendWarpPointer(int32_t x, int32_t y) { HeadlessPointerWarp = POINT{x, y}; }

bool HeadlessPointerShown = true;

void BackendShowPointer(bool shown) { HeadlessPointerShown = shown; }
