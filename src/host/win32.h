// The platform layer: the Windows calls the desktop program is written
// against, declared with their own names, types and values so that the same
// program source builds against the real system headers on Windows. Only what
// the program uses is here. Display surfaces are reached through the plain C
// call forms (IDirectDrawSurface7_Lock(surface, ...)), which this layer
// provides as ordinary functions.
//
// The layer's core (window.cpp, sync.cpp, ddraw.cpp) keeps the system's
// behaviour where the program relies on it; a backend (SDL2 or headless)
// supplies the screen, the events and the clock (backend.h).
#pragma once
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Base types
// ---------------------------------------------------------------------------
typedef uint32_t DWORD;
// Fixed at 32 bits instead of being spelled long, which is 64 bits wide on 64-bit Linux. Structure
// sizes and the sign test in FAILED depend on this width.
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int32_t INT;
// An integer and not a C++ bool, so a call declared BOOL can return more than two values;
// GetMessageA on Windows also returns -1.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef int16_t SHORT;
typedef char CHAR;
typedef int64_t LONGLONG;
// The _PTR types and the message parameters below are as wide as a pointer, because callers pass
// pointers and handles through them. Storing one in a DWORD or LONG would cut off its upper half
// on a 64-bit build.
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef LONG HRESULT;
typedef UINT MMRESULT;
typedef uint32_t ULONG;
typedef WORD LANGID;
typedef void *HANDLE;
typedef void *LPVOID;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef DWORD *LPDWORD;
typedef LONG *LPLONG;
typedef DWORD_PTR *PDWORD_PTR;

#define WINAPI
#define CALLBACK
#define APIENTRY
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Gives each handle its own incomplete structure: HWND becomes a pointer to struct HWND__, which
// is never defined. The compiler then rejects an HMENU where an HWND is expected, and nothing can
// be dereferenced. The macro ends without a semicolon, so each use supplies one.
#define TAMRIKOV_DECLARE_HANDLE(name) \
    struct name##__;                  \
    typedef struct name##__ *name
TAMRIKOV_DECLARE_HANDLE(HWND);
TAMRIKOV_DECLARE_HANDLE(HINSTANCE);
TAMRIKOV_DECLARE_HANDLE(HMENU);
TAMRIKOV_DECLARE_HANDLE(HDC);
TAMRIKOV_DECLARE_HANDLE(HBRUSH);
TAMRIKOV_DECLARE_HANDLE(HICON);
TAMRIKOV_DECLARE_HANDLE(HCURSOR);
TAMRIKOV_DECLARE_HANDLE(HACCEL);
TAMRIKOV_DECLARE_HANDLE(HRGN);
// Untyped, so any handle converts to it implicitly, but the way back needs a cast in C++: the
// result of GetStockObject must be cast to HBRUSH before FillRect accepts it.
typedef void *HGDIOBJ;
typedef HINSTANCE HMODULE;

// Both views share the same eight bytes. On a little-endian machine a QuadPart of 0x100000002
// reads as LowPart 2 and HighPart 1; the halves are in that order in memory, so they would swap on
// a big-endian one.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};

// By the system's convention right and bottom lie just outside the area, so the width is right -
// left and the height bottom - top, with no 1 added.
struct RECT {
    LONG left, top, right, bottom;
};
typedef RECT *LPRECT;
struct POINT {
    LONG x, y;
};
typedef POINT *LPPOINT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG *LPMSG;

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// On Windows the caller must store the structure's size in dwOSVersionInfoSize before
// GetVersionExA, which uses it to tell the structure's versions apart.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
typedef TIMECAPS *LPTIMECAPS;
// dwUser hands back the value given to timeSetEvent and is wide enough for a pointer. On Windows
// the callback runs on a timer thread and not on the caller's, so what it shares with the program
// needs synchronising.
typedef void(CALLBACK *LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                        DWORD_PTR dw2);
typedef void(CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Declared without members, like EXCEPTION_POINTERS below: program code can pass pointers to them
// along, but it cannot create one or read a field through this header.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES *LPSECURITY_ATTRIBUTES;
struct EXCEPTION_POINTERS;
typedef LONG(WINAPI *LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS *);

// Packs a number into a pointer-typed argument. The WORD cast keeps 16 bits, so 32512 becomes the
// pointer value 0x7F00; a value that small marks an identifier and must never be read as a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)(uintptr_t)((WORD)(i)))
// Yields an unsigned 16-bit value. A coordinate that can be negative has to be cast to SHORT after
// this: -5 packed in a word comes out as 65531.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// Each half is cut to 16 bits before they are joined, so a negative low half cannot spill into the
// high one: (-1, 2) gives 0x0002FFFF. The DWORD cast makes the upper 32 bits of a 64-bit LPARAM
// zero.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------
enum : UINT {
    // The fixed UINT type makes these match MSG::message without sign conversions. The numbers are
    // the system's own and have gaps, so they cannot index a table directly.
    WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1,
    // With Alt held, key presses arrive as WM_SYSKEYDOWN and WM_SYSKEYUP instead of WM_KEYDOWN and
    // WM_KEYUP, so code that follows a key's state has to handle both pairs.
    WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205, WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208,
    WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212, WM_SIZING = 0x0214,
    WM_CAPTURECHANGED = 0x0215, WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232,
    WM_DROPFILES = 0x0233, WM_USER = 0x0400,
};
enum : UINT {
    // Windows uses the low four bits of WM_SYSCOMMAND's wParam itself, so a command is compared
    // after masking with 0xFFF0: 0xF002 & 0xFFF0 gives SC_SIZE.
    SC_SIZE = 0xF000, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120, SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170,
};
enum : DWORD {
    WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_VISIBLE = 0x10000000,
    // WS_CAPTION covers two bits, 0x00800000 and 0x00400000. A test for it must compare the masked
    // value with the whole constant, since either bit alone also gives a nonzero result.
    WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
    // The union of the caption, system menu, thick frame and both box styles: 0xC00000 + 0x80000 +
    // 0x40000 + 0x20000 + 0x10000 = 0xCF0000. WS_EX_TOPMOST beside it belongs in CreateWindowExA's
    // exStyle argument, not in style.
    WS_OVERLAPPEDWINDOW = 0x00CF0000, WS_EX_TOPMOST = 0x00000008,
};
enum : UINT {
    // A box type is built from separate hex digits, which the masks below take apart. MB_YESNO |
    // MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: the type digit 4 selects the Yes/No entry of
    // KINDS, and (0x124 & MB_DEFMASK) >> 8 is 1, which puts the focus on No.
    MB_OK = 0x0, MB_ICONERROR = 0x10, MB_ICONINFORMATION = 0x40,
    MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    // Several icon names share one value, such as MB_ICONHAND, MB_ICONSTOP and MB_ICONERROR, so
    // two of them cannot be separate cases of one switch.
    MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200, MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00,
    // Every answer is nonzero, and GuiMessageBox relies on it: its loop runs while Result is 0, so
    // an answer of 0 would leave the box open.
    IDOK = 1, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
    // PM_NOREMOVE is 0 and so cannot be tested as a bit. The message box loop peeks with it so
    // that messages sent from other threads are answered while the posted ones stay in the queue.
    PM_NOREMOVE = 0, PM_REMOVE = 1,
    SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5,
    // These name what SetWindowPos is to leave alone: with SWP_NOSIZE it ignores width and height,
    // with SWP_NOMOVE x and y. SWP_FRAMECHANGED makes a style changed through SetWindowLongA take
    // effect on the frame.
    SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_FRAMECHANGED = 0x20,
    SPI_GETWORKAREA = 0x0030,
    SIZE_RESTORED = 0, SIZE_MINIMIZED = 1,
    WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2,
    HTCAPTION = 2,
    BLACK_BRUSH = 4,
    // Stored as 0xFFFFFFF0 because the enumeration is unsigned; it turns back into -16 when passed
    // as the int index of GetWindowLongA.
    GWL_STYLE = (UINT)-16,
    SM_CXSCREEN = 0, SM_CYSCREEN = 1,
    MF_BYPOSITION = 0x400, MF_STRING = 0,
    // The names with value 0 (MF_BYCOMMAND, MF_ENABLED, MF_UNCHECKED, and MF_STRING above) are the
    // absence of a bit. Testing for them with & is always false; test that MF_GRAYED, MF_CHECKED
    // and so on are clear instead.
    MF_BYCOMMAND = 0, MF_ENABLED = 0, MF_GRAYED = 1, MF_DISABLED = 2, MF_UNCHECKED = 0, MF_CHECKED = 8,
    MF_POPUP = 0x10, MF_SEPARATOR = 0x800, MFS_CHECKED = 8,
    FVIRTKEY = 1, FSHIFT = 4, FCONTROL = 8, FALT = 0x10,
    // Applies to the high word of a key message's lParam: 0x2000 there is bit 29 of the whole
    // value, set while Alt is down.
    KF_ALTDOWN = 0x2000,
};
// Position markers for SetWindowPos's after argument, made from -1 and -2. They name no window and
// must not be passed where a real one is expected.
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// Virtual-key codes (as the configuration file stores them).
enum : int {
    // Letter and digit keys have no names here, because their codes are the ASCII values of the
    // capital letter or digit.
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
    VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    // The keypad digits and the function keys run in sequence, so unnamed ones are reached by
    // adding: VK_NUMPAD0 + 9 is 0x69, just below VK_MULTIPLY, and VK_F1 + 11 is 0x7B, VK_F12.
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F4 = 0x73, VK_F12 = 0x7B, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    // On Windows key messages carry the plain VK_SHIFT, VK_CONTROL or VK_MENU; these sided codes
    // serve for asking about one particular key.
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4,
    VK_RMENU = 0xA5, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
};

enum : DWORD {
    ERROR_SUCCESS = 0, ERROR_INVALID_HANDLE = 6, ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_INVALID_PARAMETER = 87, ERROR_ALREADY_EXISTS = 183, ERROR_TOO_MANY_POSTS = 298,
    // WAIT_FAILED and INFINITE have the same value but different roles: the first is a result of
    // WaitForSingleObject, the second a time limit given to it. WAIT_OBJECT_0 is 0, so a
    // successful wait tests as false.
    WAIT_OBJECT_0 = 0, WAIT_TIMEOUT = 258, WAIT_FAILED = 0xFFFFFFFF, INFINITE = 0xFFFFFFFF,
    NORMAL_PRIORITY_CLASS = 0x20, IDLE_PRIORITY_CLASS = 0x40, HIGH_PRIORITY_CLASS = 0x80,
    REALTIME_PRIORITY_CLASS = 0x100,
    VER_PLATFORM_WIN32_NT = 2,
};
enum : int {
    // Signed and centred on 0, unlike the process classes above, which are separate bits. A
    // negative number means below normal.
    THREAD_PRIORITY_IDLE = -15, THREAD_PRIORITY_LOWEST = -2, THREAD_PRIORITY_BELOW_NORMAL = -1,
    THREAD_PRIORITY_NORMAL = 0, THREAD_PRIORITY_ABOVE_NORMAL = 1, THREAD_PRIORITY_HIGHEST = 2,
    THREAD_PRIORITY_TIME_CRITICAL = 15,
};
enum : UINT { TIME_ONESHOT = 0, TIME_PERIODIC = 1, TIMERR_NOERROR = 0, TIMERR_NOCANDO = 97 };

// ---------------------------------------------------------------------------
// Windows, messages, painting
// ---------------------------------------------------------------------------
WORD RegisterClassA(const WNDCLASSA *wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
// Width and height are those of the whole window with its frame; AdjustWindowRect turns a wanted
// client area into them. On Windows the window procedure already receives WM_CREATE inside this
// call, before the caller has the handle.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// On Windows the result tells whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
LONG GetWindowLongA(HWND window, int index);
// The value is only 32 bits wide, enough for a style but not for a pointer on a 64-bit build. On
// Windows it returns the previous value, so 0 alone does not prove a failure.
LONG SetWindowLongA(HWND window, int index, LONG value);
// The client rectangle is relative to itself, so left and top are 0 and right and bottom are the
// size; ClientToScreen gives its place on the screen. GetWindowRect is in screen coordinates
// already.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Grows the rectangle in place around the client area, so left and top can become negative. With a
// frame 4 pixels wide on each side, 0 to 640 becomes -4 to 644, and the window's width is right -
// left = 648.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT *rect);
// Goes with EndPaint on the same PAINTSTRUCT. On Windows the pair also marks the area as drawn; a
// WM_PAINT handler that leaves it out keeps being sent WM_PAINT.
HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
// Each device context obtained here is given back with ReleaseDC, while one from BeginPaint is
// given back by EndPaint.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
HGDIOBJ GetStockObject(int object);
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL IsRectEmpty(const RECT *rect);
// The type behind value depends on action: for SPI_GETWORKAREA it points to a RECT that receives
// the desktop area free of the taskbar.
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID value, UINT winIni);
int GetSystemMetrics(int index);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetSystemMenu(HWND window, BOOL revert);
HMENU GetSubMenu(HMENU menu, int position);
// With MF_BYPOSITION position is a zero-based index, otherwise the identifier of the item to
// insert before. With MF_POPUP id holds the submenu's handle, which is why it is as wide as a
// pointer.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
BOOL DestroyMenu(HMENU menu);
BOOL DrawMenuBar(HWND window);
HMENU GetMenu(HWND window);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
// On Windows this also destroys a submenu attached to the item, whereas RemoveMenu only detaches
// it and leaves its handle usable.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
// Called before TranslateMessage and DispatchMessageA: a nonzero result means the key has become a
// command, and handling the message further would act on the same key twice.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
// The display counter: the pointer shows while it is 0 or more.
int ShowCursor(BOOL show);
BOOL SetCursorPos(int x, int y);
void DragAcceptFiles(HWND window, BOOL accept);
// The top bit, which makes the SHORT negative, means the key is down, and the lowest bit that it
// is toggled on. 0x8001 is both; testing only for nonzero would take an engaged Caps Lock for a
// held one.
SHORT GetKeyState(int key);

// Returns 0 for WM_QUIT, which ends the usual loop. On Windows it gives -1 on an error, so a loop
// that tests only for nonzero would go on with an unfilled message.
BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last);
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
// Posts a WM_CHAR for a key press that produces text, so it has to come before DispatchMessageA
// for typed characters to arrive. The key message itself stays unchanged.
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessageA(const MSG *msg);
// Only queues the message and returns, so a pointer in its parameters must outlive the call.
// SendMessageA waits for the window procedure's result, so pointers to the caller's locals work
// there.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

// ---------------------------------------------------------------------------
// Process, threads, synchronisation, time
// ---------------------------------------------------------------------------
LPSTR GetCommandLineA();
HMODULE GetModuleHandleA(LPCSTR name);
void OutputDebugStringA(LPCSTR text);
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// On Windows the result is the length without the terminator when the buffer is large enough, and
// the size needed with it when not. A result of size or more therefore means the buffer holds no
// usable path.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// The path made absolute against the current folder, without "." or ".."
// parts, as the system resolves them (HostNormalPath).
DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR *filePart);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// Files and folders.
enum : DWORD {
    // The failure value has every bit set, FILE_ATTRIBUTE_DIRECTORY included, so it must be ruled
    // out first: 0xFFFFFFFF & 0x10 would make a missing path look like a folder.
    INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu, FILE_ATTRIBUTE_DIRECTORY = 0x10, FILE_ATTRIBUTE_NORMAL = 0x80
};
enum : UINT {
    DRIVE_UNKNOWN = 0, DRIVE_NO_ROOT_DIR = 1, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5, DRIVE_RAMDISK = 6
};
DWORD GetFileAttributesA(LPCSTR path);
// One 64-bit count of 100-nanosecond steps since 1601, split into halves. Both must be joined
// before any arithmetic; comparing only the low halves goes wrong once they wrap, after about
// seven minutes.
struct FILETIME {
    DWORD dwLowDateTime, dwHighDateTime;
};
struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime, ftLastAccessTime, ftLastWriteTime;
    // The size is ((uint64_t)nFileSizeHigh << 32) | nFileSizeLow. A file of exactly 4 GiB has 1
    // and 0 here, so the low part alone would make it look empty.
    DWORD nFileSizeHigh, nFileSizeLow;
    DWORD dwReserved0, dwReserved1;
    char cFileName[260];
    char cAlternateFileName[14];
};
// Failure of FindFirstFileA is this value and not null, while CreateMutexA and CreateSemaphoreA
// fail with null on Windows. Testing for the wrong one lets a failure through.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
// One file by its name, whatever its case (no wildcards here).
HANDLE FindFirstFileA(LPCSTR path, WIN32_FIND_DATAA *data);
// The counterpart of FindFirstFileA. Search handles are closed here, not with CloseHandle.
BOOL FindClose(HANDLE find);
// Comes before FileTimeToSystemTime when a local time is to be shown, because that call only
// splits the value into calendar fields and applies no time zone.
BOOL FileTimeToLocalFileTime(const FILETIME *utc, FILETIME *local);
BOOL FileTimeToSystemTime(const FILETIME *time, SYSTEMTIME *out);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
UINT GetDriveTypeA(LPCSTR root);
constexpr int CSIDL_APPDATA = 0x1A;
constexpr HRESULT S_OK = 0, E_FAIL = (HRESULT)0x80004005u, E_NOINTERFACE = (HRESULT)0x80004002u;
// There is no size argument: by the system's rules path must have room for 260 characters, its
// MAX_PATH.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
// The message boxes compare this with 0x411, Japanese, to choose their captions and font.
LANGID GetSystemDefaultLangID();
BOOL GetVersionExA(OSVERSIONINFOA *info);
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
BOOL GetProcessAffinityMask(HANDLE process, PDWORD_PTR processMask, PDWORD_PTR systemMask);
BOOL SetProcessAffinityMask(HANDLE process, DWORD_PTR mask);
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
BOOL SetThreadPriority(HANDLE thread, int priority);
void YieldProcessor();
// Libraries, the error mode, the common controls and the input method have
// nothing to do on this layer: no library is found, the error mode is only
// kept, the input method is never on.
typedef int (*FARPROC)();
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
UINT SetErrorMode(UINT mode);
void InitCommonControls();
// The system's code page is UTF-8 here: no byte leads a double-byte pair.
BOOL IsDBCSLeadByte(BYTE byte);

// When the name is already in use, Windows returns a valid handle to the existing mutex and sets
// ERROR_ALREADY_EXISTS. A program detecting its second instance must therefore check GetLastError
// straight after the call, not the handle.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                        LPCSTR name);
// Going past the maximum fails as a whole on Windows, with ERROR_TOO_MANY_POSTS: at count 3 of 4,
// releasing 2 leaves the count at 3.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();
void SetLastError(DWORD error);
void Sleep(DWORD milliseconds);

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
// Each successful call is matched by a timeEndPeriod with the same period.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// On Windows the result is the timer's identifier for timeKillEvent, with 0 for failure, although
// its type is the one used for error codes.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT flags);
MMRESULT timeKillEvent(UINT id);
// Wraps to 0 after 2^32 milliseconds, about 49.7 days. Subtracting two readings as DWORD still
// gives the right span: 0x10 - 0xFFFFFFF0 is 0x20, 32 ms, whereas comparing them with < fails
// across the wrap.
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER *counter);
// Counts per second, the divisor for differences between two QueryPerformanceCounter readings.
BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency);

// ---------------------------------------------------------------------------
// Display surfaces
// ---------------------------------------------------------------------------
struct GUID {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};
typedef const GUID &REFIID;
extern const GUID IID_IDirectDraw7;
struct IUnknown;

// The display objects are incomplete types here, so the program reaches them only through the
// functions below and never through a method table of their own.
struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirectDrawClipper;
struct IDirectDrawPalette;
typedef IDirectDraw7 *LPDIRECTDRAW7;
typedef IDirectDrawSurface7 *LPDIRECTDRAWSURFACE7;
typedef IDirectDrawClipper *LPDIRECTDRAWCLIPPER;
typedef IDirectDrawPalette *LPDIRECTDRAWPALETTE;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};
struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};
struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes from one row to the next, which can be more than the width times the pixel size. Row y
    // starts at lpSurface + y * lPitch counted in bytes; stepping by the width would shear the
    // picture.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
struct DDBLTFX;
struct DDCOLORKEY;

enum : DWORD {
    // Bits for DDSURFACEDESC2::dwFlags that say which of its fields are meaningful. The surface's
    // kind is given by the DDSCAPS_ bits in ddsCaps instead, so a description needs DDSD_CAPS for
    // those to count.
    DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
    DDSD_BACKBUFFERCOUNT = 0x20, DDSD_PIXELFORMAT = 0x1000,
    DDSCAPS_BACKBUFFER = 0x4, DDSCAPS_COMPLEX = 0x8, DDSCAPS_FLIP = 0x10,
    DDSCAPS_OFFSCREENPLAIN = 0x40, DDSCAPS_PRIMARYSURFACE = 0x200, DDSCAPS_SYSTEMMEMORY = 0x800,
    DDSCAPS_VIDEOMEMORY = 0x4000, DDSCAPS_NONLOCALVIDMEM = 0x80000,
    DDPF_RGB = 0x40,
    DDLOCK_WAIT = 0x1, DDLOCK_WRITEONLY = 0x20,
    DDBLT_WAIT = 0x01000000, DDFLIP_WAIT = 0x1,
    DDSCL_FULLSCREEN = 0x1, DDSCL_ALLOWREBOOT = 0x2, DDSCL_NORMAL = 0x8, DDSCL_EXCLUSIVE = 0x10,
    DDSCL_ALLOWMODEX = 0x40,
    DDWAITVB_BLOCKBEGIN = 0x1,
};
enum : HRESULT {
    DD_OK = 0,
    // The cast makes the code negative: 0x80004005 has its top bit set, which is the sign of a
    // 32-bit HRESULT and what FAILED tests.
    DDERR_GENERIC = (HRESULT)0x80004005,
    DDERR_INVALIDPARAMS = (HRESULT)0x80070057,
    DDERR_OUTOFMEMORY = (HRESULT)0x8007000E,
    DDERR_SURFACELOST = (HRESULT)0x887601C2,
    DDERR_WASSTILLDRAWING = (HRESULT)0x8876021C,
    DDERR_NOCLIPPERATTACHED = (HRESULT)0x887602B3,
};
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// True for every code that is not negative, so DI_NOEFFECT, which is 1, counts as success. A
// caller that must tell it from DI_OK has to compare the values.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)

HRESULT WINAPI DirectDrawCreateEx(GUID *driver, LPVOID *out, REFIID iid, IUnknown *outer);

HRESULT IDirectDraw7_SetCooperativeLevel(IDirectDraw7 *dd, HWND window, DWORD flags);
HRESULT IDirectDraw7_CreateSurface(IDirectDraw7 *dd, DDSURFACEDESC2 *desc, LPDIRECTDRAWSURFACE7 *out,
                                   IUnknown *outer);
HRESULT IDirectDraw7_CreateClipper(IDirectDraw7 *dd, DWORD flags, LPDIRECTDRAWCLIPPER *out,
                                   IUnknown *outer);
struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};
enum : DWORD { DDPCAPS_8BIT = 0x4, DDPCAPS_ALLOW256 = 0x40 };
constexpr BYTE PC_NOCOLLAPSE = 0x04;
HRESULT IDirectDraw7_CreatePalette(IDirectDraw7 *dd, DWORD flags, PALETTEENTRY *entries, LPDIRECTDRAWPALETTE *out,
                                   IUnknown *outer);
HRESULT IDirectDraw7_GetDisplayMode(IDirectDraw7 *dd, DDSURFACEDESC2 *desc);
HRESULT IDirectDraw7_SetDisplayMode(IDirectDraw7 *dd, DWORD width, DWORD height, DWORD bits,
                                    DWORD refresh, DWORD flags);
HRESULT IDirectDraw7_RestoreDisplayMode(IDirectDraw7 *dd);
HRESULT IDirectDraw7_FlipToGDISurface(IDirectDraw7 *dd);
HRESULT IDirectDraw7_WaitForVerticalBlank(IDirectDraw7 *dd, DWORD flags, HANDLE event);
ULONG IDirectDraw7_Release(IDirectDraw7 *dd);

HRESULT IDirectDrawClipper_SetHWnd(IDirectDrawClipper *clipper, DWORD flags, HWND window);
ULONG IDirectDrawClipper_Release(IDirectDrawClipper *clipper);
ULONG IDirectDrawPalette_Release(IDirectDrawPalette *palette);

// Fills desc with the memory address and pitch, which hold only until the matching
// IDirectDrawSurface7_Unlock. By DirectDraw's rules desc->dwSize is set before the call.
HRESULT IDirectDrawSurface7_Lock(IDirectDrawSurface7 *surface, LPRECT rect, DDSURFACEDESC2 *desc,
                                 DWORD flags, HANDLE event);
HRESULT IDirectDrawSurface7_Unlock(IDirectDrawSurface7 *surface, LPRECT rect);
HRESULT IDirectDrawSurface7_Blt(IDirectDrawSurface7 *surface, LPRECT destination,
                                IDirectDrawSurface7 *source, LPRECT sourceRect, DWORD flags,
                                DDBLTFX *effects);
HRESULT IDirectDrawSurface7_Flip(IDirectDrawSurface7 *surface, IDirectDrawSurface7 *target,
                                 DWORD flags);
HRESULT IDirectDrawSurface7_GetAttachedSurface(IDirectDrawSurface7 *surface, DDSCAPS2 *caps,
                                               LPDIRECTDRAWSURFACE7 *out);
HRESULT IDirectDrawSurface7_GetPixelFormat(IDirectDrawSurface7 *surface, DDPIXELFORMAT *format);
HRESULT IDirectDrawSurface7_SetClipper(IDirectDrawSurface7 *surface, IDirectDrawClipper *clipper);
HRESULT IDirectDrawSurface7_SetPalette(IDirectDrawSurface7 *surface, IDirectDrawPalette *palette);
// Called after DDERR_SURFACELOST. In DirectDraw this brings back the surface's memory but not its
// picture, so the contents have to be drawn again.
HRESULT IDirectDrawSurface7_Restore(IDirectDrawSurface7 *surface);
HRESULT IDirectDrawSurface7_PageLock(IDirectDrawSurface7 *surface, DWORD flags);
HRESULT IDirectDrawSurface7_PageUnlock(IDirectDrawSurface7 *surface, DWORD flags);
ULONG IDirectDrawSurface7_Release(IDirectDrawSurface7 *surface);

// ---------------------------------------------------------------------------
// Media control interface (track audio): command messages only
// ---------------------------------------------------------------------------
typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;
enum : UINT {
    MCI_OPEN = 0x0803, MCI_CLOSE = 0x0804, MCI_PLAY = 0x0806, MCI_STOP = 0x0808, MCI_PAUSE = 0x0809,
    MCI_SET = 0x080D, MCI_STATUS = 0x0814, MCI_RESUME = 0x0855,
};
enum : DWORD {
    // A flag has its meaning only together with its message: 0x2000 is MCI_OPEN_TYPE for MCI_OPEN
    // but MCI_SET_ON for MCI_SET, and 0x400 is likewise an alias or a time format.
    MCI_NOTIFY = 0x1, MCI_WAIT = 0x2, MCI_FROM = 0x4, MCI_TO = 0x8,
    MCI_OPEN_SHAREABLE = 0x100, MCI_OPEN_ELEMENT = 0x200, MCI_OPEN_ALIAS = 0x400,
    MCI_OPEN_TYPE_ID = 0x1000, MCI_OPEN_TYPE = 0x2000, MCI_WAVE_OPEN_BUFFER = 0x10000,
    MCI_SET_TIME_FORMAT = 0x400, MCI_SET_AUDIO = 0x800, MCI_SET_ON = 0x2000,
    MCI_STATUS_ITEM = 0x100, MCI_STATUS_NUMBER_OF_TRACKS = 3,
    MCI_FORMAT_TMSF = 10, MCI_SET_AUDIO_ALL = 0,
    // Used with MCI_OPEN_TYPE_ID, where lpstrDeviceType carries this number in place of a string's
    // address.
    MCI_DEVTYPE_CD_AUDIO = 516, MCI_DEVTYPE_WAVEFORM_AUDIO = 522,
};
enum : MCIERROR {
    MMSYSERR_NOERROR = 0, MCIERR_BASE = 256,
    MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1, MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5,
    MCIERR_HARDWARE = MCIERR_BASE + 6, MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7,
    MCIERR_OUTOFRANGE = MCIERR_BASE + 26, MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19,
    MCIERR_MEDIA_INVALID = MCIERR_BASE + 67, MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18,
};
#define MCI_ALL_DEVICE_ID ((MCIDEVICEID)-1)
// Packs track, minute, second and frame from the lowest byte up: (2, 3, 4, 5) becomes 0x05040302.
// MCI_TMSF_TRACK reads back the lowest byte, here 2. Since the frame is in the highest byte,
// packed positions cannot be compared as plain numbers.
#define MCI_MAKE_TMSF(t, m, s, f) \
    ((DWORD)(((BYTE)(t) | ((WORD)(m) << 8)) | (((DWORD)(BYTE)(s) | ((WORD)(f) << 8)) << 16)))
#define MCI_TMSF_TRACK(t) ((BYTE)(t))

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};
struct MCI_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
// Begins with the same fields as MCI_OPEN_PARMSA and adds the buffer length, which counts only
// when MCI_WAVE_OPEN_BUFFER is among the flags.
struct MCI_WAVE_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
    DWORD dwBufferSeconds;
};
struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};
struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};
// param is the address of the structure that belongs to the message, cast to an integer, so the
// compiler cannot check that the two match. MCI_OPEN writes the new device's identifier to
// wDeviceID for later commands.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param);
DWORD GetTickCount();

// ---------------------------------------------------------------------------
// Joysticks (WinMM) and dropped files
// ---------------------------------------------------------------------------
struct JOYCAPSA {
    WORD wMid, wPid;
    CHAR szPname[32];
    UINT wXmin, wXmax, wYmin, wYmax, wZmin, wZmax;
    UINT wNumButtons, wPeriodMin, wPeriodMax;
    UINT wRmin, wRmax, wUmin, wUmax, wVmin, wVmax;
    UINT wCaps, wMaxAxes, wNumAxes, wMaxButtons;
    CHAR szRegKey[32];
    CHAR szOEMVxD[260];
};
typedef JOYCAPSA *LPJOYCAPSA;
struct JOYINFOEX {
    // On Windows dwSize must be set before joyGetPosEx, and dwFlags selects the fields to fill;
    // JOY_RETURNALL asks for all of them.
    DWORD dwSize, dwFlags;
    DWORD dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos;
    // dwPOV is an angle in hundredths of a degree, clockwise from forward, so 9000 is right.
    // JOY_POVCENTERED, 0xFFFF, means the hat is released and has to be tested before the value is
    // used as an angle.
    DWORD dwButtons, dwButtonNumber, dwPOV;
    DWORD dwReserved1, dwReserved2;
};
typedef JOYINFOEX *LPJOYINFOEX;
enum : UINT {
    JOYERR_NOERROR = 0, JOYERR_PARMS = 165, JOYERR_UNPLUGGED = 167,
    JOYCAPS_HASZ = 0x1, JOYCAPS_HASR = 0x2, JOYCAPS_HASU = 0x4, JOYCAPS_HASV = 0x8, JOYCAPS_HASPOV = 0x10,
    JOYCAPS_POV4DIR = 0x20,
    JOY_RETURNALL = 0xFF, JOY_POVCENTERED = 0xFFFF,
};
// On Windows this is the number of joysticks the driver supports, not of those plugged in;
// joyGetPosEx reports JOYERR_UNPLUGGED for an empty place.
UINT joyGetNumDevs();
MMRESULT joyGetDevCapsA(UINT_PTR id, LPJOYCAPSA caps, UINT size);
MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX info);

// ---------------------------------------------------------------------------
// Joysticks (DirectInput): the joystick devices as plain calls
// ---------------------------------------------------------------------------
struct IDirectInputA;
struct IDirectInputDevice2A;
// One device object serves both interfaces; QueryInterface hands out the
// second as the system does.
typedef IDirectInputDevice2A IDirectInputDeviceA;
typedef IDirectInputA *LPDIRECTINPUTA;
typedef IDirectInputDeviceA *LPDIRECTINPUTDEVICEA;
typedef IDirectInputDevice2A *LPDIRECTINPUTDEVICE2A;
extern const GUID IID_IDirectInputDevice2A;
struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance, guidProduct;
    DWORD dwDevType;
    CHAR tszInstanceName[260];
    CHAR tszProductName[260];
};
typedef const DIDEVICEINSTANCEA *LPCDIDEVICEINSTANCEA;
// The callback returns DIENUM_CONTINUE to go on to the next device or DIENUM_STOP to end the
// listing. The device description must be copied if it is needed after the callback returns.
typedef BOOL(CALLBACK *LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA device, LPVOID ref);
struct DIDEVCAPS {
    DWORD dwSize, dwFlags, dwDevType, dwAxes, dwButtons, dwPOVs;
};
// The standard joystick data format: 80 bytes.
struct DIJOYSTATE {
    LONG lX, lY, lZ, lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};
// Six axes take 24 bytes, two sliders 8, four hats 16 and the buttons 32, 80 in all.
// IDirectInputDevice_GetDeviceState receives the size separately, so a changed layout would no
// longer match the data format; this stops the build instead.
static_assert(sizeof(DIJOYSTATE) == 80, "the standard joystick state");
struct DIDATAFORMAT {
    DWORD dwSize, dwDataSize;
};
extern const DIDATAFORMAT c_dfDIJoystick;
struct DIPROPHEADER {
    DWORD dwSize, dwHeaderSize, dwObj, dwHow;
};
struct DIPROPRANGE {
    // The header comes first, so the address of diph is what IDirectInputDevice_SetProperty takes.
    // dwSize in the header holds the size of the whole structure, from which the data behind it
    // can be recognised.
    DIPROPHEADER diph;
    LONG lMin, lMax;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
enum : DWORD {
    DIDEVTYPE_JOYSTICK = 4, DIEDFL_ATTACHEDONLY = 0x1, DIENUM_STOP = 0, DIENUM_CONTINUE = 1,
    DISCL_EXCLUSIVE = 0x1, DISCL_NONEXCLUSIVE = 0x2, DISCL_FOREGROUND = 0x4, DISCL_BACKGROUND = 0x8,
    DIPH_DEVICE = 0, DIPROP_RANGE = 4, DIPROP_DEADZONE = 5,
};
enum : HRESULT {
    DI_OK = 0,
    DI_NOEFFECT = 1,
    DIERR_GENERIC = (HRESULT)0x80004005,
    DIERR_INVALIDPARAM = (HRESULT)0x80070057,
    DIERR_OLDDIRECTINPUTVERSION = (HRESULT)0x8007047E,
    // On Windows this and DIERR_NOTACQUIRED mean the device has to be acquired again before it can
    // be read, as happens when the program loses the foreground.
    DIERR_INPUTLOST = (HRESULT)0x8007001E,
    DIERR_NOTACQUIRED = (HRESULT)0x8007000C,
    DIERR_UNPLUGGED = (HRESULT)0x80040209,
    DIERR_DEVICENOTREG = (HRESULT)0x80040154,
};
// Versions 0x0300 to 0x0500 are served.
HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, LPDIRECTINPUTA *out, IUnknown *outer);
ULONG IDirectInput_Release(LPDIRECTINPUTA di);
HRESULT IDirectInput_EnumDevices(LPDIRECTINPUTA di, DWORD type, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref,
                                 DWORD flags);
HRESULT IDirectInput_CreateDevice(LPDIRECTINPUTA di, const GUID &instance, LPDIRECTINPUTDEVICEA *out,
                                  IUnknown *outer);
HRESULT IDirectInputDevice_QueryInterface(LPDIRECTINPUTDEVICEA device, REFIID iid, LPVOID *out);
ULONG IDirectInputDevice_Release(LPDIRECTINPUTDEVICE2A device);
HRESULT IDirectInputDevice_SetCooperativeLevel(LPDIRECTINPUTDEVICE2A device, HWND window, DWORD flags);
HRESULT IDirectInputDevice_SetDataFormat(LPDIRECTINPUTDEVICE2A device, const DIDATAFORMAT *format);
HRESULT IDirectInputDevice_SetProperty(LPDIRECTINPUTDEVICE2A device, DWORD property, const DIPROPHEADER *header);
HRESULT IDirectInputDevice_GetCapabilities(LPDIRECTINPUTDEVICE2A device, DIDEVCAPS *caps);
// By DirectInput's rules the data format is set before this call, and properties such as the range
// are changed only while the device is not acquired.
HRESULT IDirectInputDevice_Acquire(LPDIRECTINPUTDEVICE2A device);
HRESULT IDirectInputDevice_Unacquire(LPDIRECTINPUTDEVICE2A device);
// Comes before IDirectInputDevice_GetDeviceState, since some devices give fresh data only when
// polled.
HRESULT IDirectInputDevice2_Poll(LPDIRECTINPUTDEVICE2A device);
HRESULT IDirectInputDevice_GetDeviceState(LPDIRECTINPUTDEVICE2A device, DWORD size, LPVOID state);

TAMRIKOV_DECLARE_HANDLE(HDROP);
// On Windows an index of 0xFFFFFFFF returns the number of dropped files, and a null buffer the
// length of one name without its terminator. All names have to be fetched before DragFinish
// releases the handle.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
void DragFinish(HDROP drop);

// ---------------------------------------------------------------------------
// Text conversion: the system's code page (UTF-8 on this layer), code page
// 932 and UTF-8 to and from 16-bit units.
// ---------------------------------------------------------------------------
typedef char16_t WCHAR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef BOOL *LPBOOL;
enum : UINT { CP_ACP = 0, CP_OEMCP = 1, CP_UTF8 = 65001 };
enum : DWORD {
    // The MB_ names here are flags for MultiByteToWideChar, unrelated to the message box types
    // with the same prefix: MB_PRECOMPOSED and MB_OKCANCEL are both 0x1.
    MB_PRECOMPOSED = 0x1, MB_ERR_INVALID_CHARS = 0x8, WC_ERR_INVALID_CHARS = 0x80, WC_NO_BEST_FIT_CHARS = 0x400,
    ERROR_INSUFFICIENT_BUFFER = 122, ERROR_INVALID_FLAGS = 1004, ERROR_NO_UNICODE_TRANSLATION = 1113,
};
// On Windows a length of -1 reads up to and including the terminator, while an explicit length
// adds none to the output. A size of 0 writes nothing and returns the number of units needed, so
// callers can measure first and convert second.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int size);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int size,
                        LPCSTR defaultChar, LPBOOL usedDefault);

// Dialogs, controls and the common dialogs come with the platform header, as
// <windows.h> brings them on the system.
#include "win32dlg.h"
