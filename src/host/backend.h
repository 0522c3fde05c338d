// What each backend of the platform layer supplies to the layer's core: the
// clock, the screen, the events and the boxes. The build links exactly one
// backend (sdl/ or headless/).
#pragma once
#include "win32.h"

struct HostWindow;

// Time. A real-time backend runs the multimedia timers on their own thread
// and waits for real; a fake clock lets time pass only in BackendAdvance.
bool BackendRealTime();
uint64_t BackendMicroseconds();
int64_t BackendCounter();
int64_t BackendCounterFrequency();
// Fake clock only: lets ms pass, running the timers that fall due.
void BackendAdvance(uint32_t ms);

// Waits up to timeoutMs (INFINITE: no limit) for events and queues them as
// input messages (HostQueueInput); returns early when BackendWake is called.
void BackendWaitEvents(uint32_t timeoutMs);
// Ends a BackendWaitEvents early (any thread).
void BackendWake();

// The desktop: work area in screen coordinates and size of the screen.
void BackendDesktop(RECT *workArea, int32_t *screenWidth, int32_t *screenHeight);

// Windows. The client rectangle and position are in the HostWindow record.
bool BackendCreateWindow(HostWindow *window);
void BackendDestroyWindow(HostWindow *window);
void BackendWindowChanged(HostWindow *window);  // title, size, position or style
// The window's Fullscreen flag and rectangle are already set (the whole
// screen, or the saved rectangle back).
void BackendSetFullscreen(HostWindow *window, bool fullscreen);
// Shows source (RGB565, width x height, pitch in bytes) scaled into the
// rectangle dest of the client area.
void BackendPresent(HostWindow *window, const RECT &dest, const uint16_t *source, int32_t pitch,
                    int32_t width, int32_t height);
// Fills a rectangle of the client area with black.
void BackendFill(HostWindow *window, const RECT &rect);

int BackendMessageBox(HostWindow *owner, const char *text, const char *caption, UINT type);
void BackendDebugOutput(const char *text);
// The program's own path into out (size bytes); 0 when it has none, else
// its length.
uint32_t BackendModulePath(char *out, uint32_t size);

// A process-wide name (the single-instance mutex). Returns false when
// another process holds it; *claim is what BackendReleaseName frees.
bool BackendClaimName(const char *name, void **claim);
void BackendReleaseName(void *claim);

// Sound. The device plays what HostAudioPull gives it (its own thread).
struct WAVEFORMATEX;
bool BackendAudioAvailable();
bool BackendOpenAudio(const WAVEFORMATEX &format);
void BackendCloseAudio();

// Joysticks, numbered from 0 in the order the backend found them.
struct HostJoystickInfo {
    char Name[32];
    int Axes, Buttons, Hats;
};
struct HostJoystickReading {
    uint32_t Axes[6];     // 0-65535, 32767 centred
    uint32_t Buttons;     // bit n: button n
    uint32_t Pov;         // hundredths of degrees clockwise from up; 0xFFFF centred
};
bool BackendJoystickInfo(int index, HostJoystickInfo *info);
// False when the joystick is gone.
bool BackendJoystickRead(int index, HostJoystickReading *reading);

// Moves the pointer to a screen position.
void BackendWarpPointer(int32_t x, int32_t y);
// Shows or hides the system pointer over the program's windows.
void BackendShowPointer(bool shown);
