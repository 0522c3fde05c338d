// The layer core's own records, shared by its files and the backends.
#pragma once
#include "backend.h"

#include <cstdint>
#include <string>

struct HostWindow {
    WNDPROC Proc;
    HWND Handle;
    DWORD Style;
    DWORD ExStyle;
    bool HasMenu;
    HMENU Menu;           // the attached menu bar, or null
    bool NeedsPaint;
    bool Destroyed;
    bool Fullscreen;
    RECT Outer;           // window rectangle, screen coordinates
    RECT SavedOuter;      // before a full-screen switch
    char Title[512];
    void *Backend;        // the backend's own data
};

// The frame around the client area of a window of the given style, as
// AdjustWindowRect adds it.
void HostFrameInsets(DWORD style, bool menu, RECT *insets);
// The client size and origin (screen coordinates) of a window.
void HostClientArea(const HostWindow *window, RECT *clientScreen);
HostWindow *HostWindowFromHandle(HWND window);

// Backends report events through these (any thread).
void HostQueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A request to close the whole program (a termination signal, a session's
// end, the main window's close button while a modal window is up): every
// window is asked to close as its close button does, after the modal loops
// running now have ended as Cancel; any that would start ends at once.
// Window thread.
void HostRequestClose();
bool HostCloseRequested();
// The request forgotten: a test that made one starts the next afresh.
void HostForgetCloseRequest();
void HostSetFocus(HWND window);
// A key with no message to carry it; a key message queued by HostQueueInput
// changes the keyboard's state when the program takes it.
void HostSetKey(int virtualKey, bool down);
// A key that no window receives (the interface drawn over one took it) but
// that still changes the keyboard's state, in its turn among the messages.
void HostQueueKeyState(int virtualKey, bool down);
// The backend moved or resized a window (client size in screen pixels).
void HostWindowResized(HostWindow *window, int32_t clientWidth, int32_t clientHeight);
void HostWindowMoved(HostWindow *window, int32_t clientX, int32_t clientY);

// How many times DefWindowProcA took each of the system's messages (those
// below WM_USER), so a test sees which messages reach the default handling.
// Window thread only.
extern uint32_t HostDefaultWindowCalls[WM_USER];

// The palette a surface holds (IDirectDrawSurface7_SetPalette), or null;
// and what a palette was made with: its flags, and its 256 entries copied
// into entries.
IDirectDrawPalette *HostSurfacePalette(const IDirectDrawSurface7 *surface);
DWORD HostPaletteEntries(const IDirectDrawPalette *palette, PALETTEENTRY entries[256]);

// The code page whose lead bytes IsDBCSLeadByte knows: 0 (the default) has
// none, as this layer's UTF-8 system page; 932 has Shift-JIS's, as a
// Japanese system's page. A test switches it.
extern UINT HostLeadBytePage;

// An absolute path as the system resolves it, without "." or ".." parts
// or doubled separators: ".." after a folder is the folder's parent as the
// system goes there (a link's target decides it), the names as written kept
// where they lead to the same folder; after what is no folder it stays. A
// relative path comes back as it is.
std::string HostNormalPath(const std::string &path);

// Runs the multimedia timers due at the current time (fake clock backends).
void HostRunDueTimers();
// True while any window timer or message is pending.
bool HostHasWindowTimers();
// The command line the program was started with (quoted like Windows).
void HostSetCommandLine(int argc, char **argv);

// The sound device's side of the playing buffer: fills bytes from its play
// cursor on (silence when nothing plays). Any thread.
void HostAudioPull(uint8_t *out, uint32_t bytes);
// The backend's device stopped: the playing buffer reads as stopped.
void HostAudioDeviceFailed();

// A drop handle for WM_DROPFILES holding copies of the paths.
HDROP HostMakeDrop(const char *const *files, int count);

// Called once a modal dialog has run its WM_INITDIALOG, before its loop
// starts: the headless tests post the dialog's messages from here.
extern void (*HostDialogOpened)(HWND dialog, int templateId);

// Dialogs, their pages and controls are windows of dialog.cpp: the window
// calls reach them through these. The procedure is null for a handle that is
// none of them.
WNDPROC HostDialogWindowProc(HWND window);
BOOL HostShowDialogWindow(HWND window, int command);
// The program window a dialog (or page, or control) belongs to, or null.
HWND HostDialogRootOwner(HWND window);
// DragAcceptFiles on a dialog: files dropped on the program's window while
// it runs go to it.
void HostDialogAcceptFiles(HWND dialog, BOOL accept);
// Drops the timers and queued messages of a window that is gone.
void HostForgetWindow(HWND window);

// A backend that draws dialogs takes part in their modal loops: Begin and End
// around each loop, and Pump in place of waiting for the next message (it
// handles the backend's events and draws a frame). Null: the loop just waits.
struct HostDialogLoopHooks {
    void (*Begin)(HWND dialog);
    void (*Pump)();
    void (*End)(HWND dialog);
};
extern const HostDialogLoopHooks *HostDialogLoop;
// The base units of a dialog's font (its average letter's width and its
// line's height, in pixels) as the backend that draws dialogs measures them,
// so MapDialogRect counts as the drawing does. Null: an 8-point font's 6x13
// of the system's, in proportion to the points.
extern void (*HostDialogBaseUnits)(int points, bool japanese, int *cx, int *cy);
