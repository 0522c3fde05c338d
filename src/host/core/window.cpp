// Windows, the message queue, window timers and the little painting the
// program does. One queue serves the process (the program has one window
// thread). Messages come out in the system's order: sent from other threads,
// posted, the quit request, input, paint, then timers.
#include "hostcore.h"
#include "win32dlg.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Proc is copied into a window when it is created, so erasing an entry here leaves live windows
// working.
struct WindowClass {
    std::string Name;
    WNDPROC Proc;
};

// Period is in milliseconds and DueUs in microseconds of the BackendMicroseconds clock, hence the
// factor 1000 wherever one is added to the other.
struct WindowTimer {
    HWND Window;
    UINT_PTR Id;
    uint32_t Period;
    uint64_t DueUs;
};

// Lives on the stack of the thread that sends, which stays blocked in SendMessageA until Done is
// set. Result has to be written before Done, and both are written with Queue.Lock held.
struct SentMessage {
    MSG Msg;
    LRESULT Result;
    bool Done;
};

// Lock guards the three deques, the quit request and the timers. Changed is what senders wait on
// for their result. The quit request is a flag and not a queue entry, so it can stay behind posted
// messages that arrive after it, and a second request just replaces the code.
struct QueueState {
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<SentMessage *> Sent;
    std::deque<MSG> Posted;
    std::deque<MSG> Input;
    bool QuitPending = false;
    int QuitCode = 0;
    std::vector<WindowTimer> Timers;
    std::thread::id WindowThread;
    bool HaveWindowThread = false;
};

QueueState Queue;
std::vector<WindowClass> Classes;
std::vector<HostWindow *> Windows;  // window thread only
HWND Foreground;
// The keyboard as GetKeyState reads it. As on the system, a key that comes
// as a message changes it when the program takes that message, so a key read
// with its message finds the modifiers held when it was pressed, however late
// a busy program takes it.
uint8_t KeyStates[256];
// Taken while Queue.Lock is already held when a key leaves the queue. Code that holds KeyLock must
// therefore not go on to take Queue.Lock, or the two orders can deadlock.
std::mutex KeyLock;

void ApplyKey(int virtualKey, bool down)
{
    // Auto-repeat sends further presses while 0x80 is still set, and those must not flip the
    // toggle. From 0: down gives 0x81, a repeat keeps 0x81, up gives 0x01, the next down gives
    // 0x80 and its up gives 0.
    if (down && !(KeyStates[virtualKey] & 0x80))
        KeyStates[virtualKey] ^= 1;  // the toggle bit flips on each press
    KeyStates[virtualKey] = (uint8_t)((KeyStates[virtualKey] & 1) | (down ? 0x80 : 0));
}

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// A key message leaves the queue: taken, or dropped with its window (the
// keyboard still follows it).
void KeyMessageTaken(const MSG &m)
{
    // KeyStates has 256 entries, so a larger key code is ignored here. A negative code cast to
    // WPARAM becomes a huge number and stops here too.
    if (!IsKeyMessage(m.message) || m.wParam > 255)
        return;
    std::lock_guard<std::mutex> guard(KeyLock);
    ApplyKey((int)m.wParam, m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN);
}

// Drops every message queued for window. Called with Queue.Lock held.
void DropMessagesOf(HWND window)
{
    for (auto *q : {&Queue.Posted, &Queue.Input})
        q->erase(std::remove_if(q->begin(), q->end(),
                                [window, q](const MSG &m) {
                                    if (m.hwnd != window)
                                        return false;
                                    // Posted key messages are left out, as in TakeMessage: a key
                                    // that came through PostMessageA does not move the keyboard
                                    // state. remove_if calls the predicate once for each message,
                                    // so no key is applied twice.
                                    if (q == &Queue.Input)
                                        KeyMessageTaken(m);
                                    return true;
                                }),
                 q->end());
}
std::string CommandLine = "tamrikov";
HCURSOR CurrentCursor;

// Handles for objects that have no state here (menus, icons, brushes ...).
struct Token {
    // The address of a token is the handle given out, so these objects have to stay in place for
    // the life of the process.
    int Kind;
};
Token SystemMenuToken{2}, IconToken{4}, CursorToken{5},
    BlackBrushToken{6}, ModuleToken{7};

constexpr LONG CAPTION_HEIGHT = 23, MENU_HEIGHT = 20, THICK_BORDER = 4, THIN_BORDER = 1;

// The 32-bit count wraps to 0 after about 49.7 days, so times of messages should be compared by
// unsigned subtraction.
uint32_t NowMs() { return (uint32_t)(BackendMicroseconds() / 1000); }

bool OnWindowThread()
{
    // Until the first window is created there is no window thread, and any caller counts as being
    // on it. SendMessageA then calls the procedure directly instead of waiting for a loop that
    // does not run yet.
    return !Queue.HaveWindowThread || Queue.WindowThread == std::this_thread::get_id();
}

MSG MakeMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = NowMs();
    return m;
}

// Takes the next message in the system's order; false when none is ready.
// Called with Queue.Lock held.
bool TakeMessage(MSG *out, bool remove)
{
    // Each source is looked at only when the ones before it have nothing. A program that keeps
    // posting to itself therefore holds back its own input, painting and timers.
    if (!Queue.Posted.empty()) {
        *out = Queue.Posted.front();
        if (remove)
            Queue.Posted.pop_front();
        return true;
    }
    if (Queue.QuitPending) {
        *out = MakeMsg(nullptr, WM_QUIT, (WPARAM)Queue.QuitCode, 0);
        if (remove)
            Queue.QuitPending = false;
        return true;
    }
    // Keys for no window: only the keyboard follows them.
    while (!Queue.Input.empty() && !Queue.Input.front().hwnd && IsKeyMessage(Queue.Input.front().message)) {
        // These are removed even on a look without PM_REMOVE, since no caller would ever be handed
        // them. They wait for their turn in Input so that they change the keyboard in the order
        // they were pressed, relative to the keys of real windows.
        KeyMessageTaken(Queue.Input.front());
        Queue.Input.pop_front();
    }
    if (!Queue.Input.empty()) {
        *out = Queue.Input.front();
        if (remove) {
            Queue.Input.pop_front();
            KeyMessageTaken(*out);
        }
        return true;
    }
    // The first window in creation order that needs painting wins, whatever remove says. A
    // procedure that neither calls BeginPaint nor validates gets WM_PAINT again and again, and no
    // timer is reached.
    for (HostWindow *w : Windows)
        if (w->NeedsPaint && !w->Destroyed) {
            // WM_PAINT stays until the window procedure validates the window.
            *out = MakeMsg(w->Handle, WM_PAINT, 0, 0);
            return true;
        }
    const uint64_t now = BackendMicroseconds();
    for (WindowTimer &t : Queue.Timers)
        if (now >= t.DueUs) {
            *out = MakeMsg(t.Window, WM_TIMER, t.Id, 0);
            // Counted from now and not from the old due time: a 10 ms timer looked at 35 ms late
            // gives one WM_TIMER and is next due 10 ms from now. Without remove the timer stays
            // due and is reported again.
            if (remove)
                t.DueUs = now + (uint64_t)t.Period * 1000;  // ticks that were missed coalesce
            return true;
        }
    return false;
}

// A program window's procedure, or a dialog's or control's.
WNDPROC ProcOf(HWND window)
{
    // Program windows are searched first; a handle that is not among them goes to the dialog
    // layer. A null result means that neither knows the handle.
    const HostWindow *w = HostWindowFromHandle(window);
    return w ? w->Proc : HostDialogWindowProc(window);
}

// Runs the messages other threads sent. Called with the lock held; returns
// with it held.
void RunSentMessages(std::unique_lock<std::mutex> &lock)
{
    while (!Queue.Sent.empty()) {
        SentMessage *s = Queue.Sent.front();
        // Taken off before the lock is released, because the procedure may pump messages itself
        // and would otherwise run the same entry again.
        Queue.Sent.pop_front();
        // The procedure may post, set timers or destroy windows, all of which lock Queue.Lock. The
        // mutex is not recursive, so holding it here would deadlock.
        lock.unlock();
        const WNDPROC proc = ProcOf(s->Msg.hwnd);
        // A handle without a procedure gives 0 and the entry is still marked done, so the sender
        // does not wait forever on a window that has gone.
        const LRESULT r = proc ? proc(s->Msg.hwnd, s->Msg.message, s->Msg.wParam, s->Msg.lParam) : 0;
        lock.lock();
        s->Result = r;
        s->Done = true;
        // Several threads can wait on the same condition, so all are woken and each checks its own
        // Done. Once the lock is released the sender may return and s is gone; it must not be
        // touched after that.
        Queue.Changed.notify_all();
    }
}

// Milliseconds until the next window timer is due; INFINITE without one.
uint32_t NextTimerWait()
{
    const uint64_t now = BackendMicroseconds();
    uint64_t best = UINT64_MAX;
    for (const WindowTimer &t : Queue.Timers)
        best = std::min(best, t.DueUs > now ? t.DueUs - now : 0);
    if (best == UINT64_MAX)
        return INFINITE;
    // Rounded up, so 1500 microseconds wait 2 ms. Rounding down would wake the loop before the
    // timer is due and make it spin. The cap keeps a long wait from being taken for INFINITE.
    // Called with Queue.Lock held.
    return (uint32_t)std::min<uint64_t>((best + 999) / 1000, 0x7FFFFFFF);
}

void RemoveTimersOf(HWND window)
{
    std::lock_guard<std::mutex> guard(Queue.Lock);
    auto &t = Queue.Timers;
    t.erase(std::remove_if(t.begin(), t.end(), [window](const WindowTimer &x) { return x.Window == window; }),
            t.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Layer-internal services
// ---------------------------------------------------------------------------

void HostFrameInsets(DWORD style, bool menu, RECT *insets)
{
    *insets = RECT{0, 0, 0, 0};
    if (style & WS_POPUP)
        return;
    // A thick frame with caption and menu gives 4 at the left, right and bottom and 4 + 23 + 20 =
    // 47 at the top. WS_CAPTION is made of two bits, so both must be set for the caption to count;
    // WS_BORDER alone adds no caption height.
    const LONG border = (style & WS_THICKFRAME) ? THICK_BORDER : THIN_BORDER;
    insets->left = insets->right = insets->bottom = border;
    insets->top = border + ((style & WS_CAPTION) == WS_CAPTION ? CAPTION_HEIGHT : 0) + (menu ? MENU_HEIGHT : 0);
}

void HostClientArea(const HostWindow *window, RECT *clientScreen)
{
    // With those insets an outer rectangle of 100, 100, 900, 700 leaves a client area of 104, 147,
    // 896, 696. In full screen the menu takes no room although HasMenu stays set.
    RECT in;
    HostFrameInsets(window->Style, window->HasMenu && !window->Fullscreen, &in);
    *clientScreen = RECT{window->Outer.left + in.left, window->Outer.top + in.top, window->Outer.right - in.right,
                         window->Outer.bottom - in.bottom};
    // A window smaller than its frame gets an empty client area and not one of negative size.
    if (clientScreen->right < clientScreen->left)
        clientScreen->right = clientScreen->left;
    if (clientScreen->bottom < clientScreen->top)
        clientScreen->bottom = clientScreen->top;
}

HostWindow *HostWindowFromHandle(HWND window)
{
    // The handle is compared and not followed, so one that matches no window gives nullptr.
    // Dialogs and controls are not in this list; callers that serve them too turn to the dialog
    // layer on nullptr.
    for (HostWindow *w : Windows)
        if (w->Handle == window && !w->Destroyed)
            return w;
    return nullptr;
}

void HostForgetWindow(HWND window)
{
    // RemoveTimersOf locks the queue itself, so it has to come before the guard below.
    RemoveTimersOf(window);
    std::lock_guard<std::mutex> guard(Queue.Lock);
    DropMessagesOf(window);
}

void HostQueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard<std::mutex> guard(Queue.Lock);
        Queue.Input.push_back(MakeMsg(window, message, wParam, lParam));
    }
    Queue.Changed.notify_all();
}

namespace {
// Stays set until HostForgetCloseRequest, so code outside the message loop can notice the request
// as well.
std::atomic<bool> CloseRequested{false};
}

void HostRequestClose()
{
    CloseRequested = true;
    // The request travels as input: DefWindowProcA turns SC_CLOSE into WM_CLOSE, and that into
    // DestroyWindow. A window procedure can step in at either message and keep its window open.
    for (HostWindow *w : Windows)
        if (!w->Destroyed)
            HostQueueInput(w->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool HostCloseRequested() { return CloseRequested; }
void HostForgetCloseRequest() { CloseRequested = false; }

void HostSetFocus(HWND window)
{
    if (Foreground == window)
        return;
    // The window losing the focus is told first, and each message names the other window in
    // lParam. Both are queued, while Foreground changes at once, so GetForegroundWindow can be
    // ahead of what the program has been told.
    if (Foreground)
        HostQueueInput(Foreground, WM_ACTIVATE, WA_INACTIVE, (LPARAM)(uintptr_t)window);
    HWND previous = Foreground;
    Foreground = window;
    if (window)
        HostQueueInput(window, WM_ACTIVATE, WA_ACTIVE, (LPARAM)(uintptr_t)previous);
}

void HostQueueKeyState(int virtualKey, bool down)
{
    // Goes through the queue for no window, so the state changes in its turn among the keys still
    // waiting.
    HostQueueInput(nullptr, down ? WM_KEYDOWN : WM_KEYUP, (WPARAM)virtualKey, 0);
}

void HostSetKey(int virtualKey, bool down)
{
    if (virtualKey < 0 || virtualKey > 255)
        return;
    // Takes effect at once and so overtakes key messages still in the queue; one of those for the
    // same key will overwrite it when it is taken.
    std::lock_guard<std::mutex> guard(KeyLock);
    ApplyKey(virtualKey, down);
}

void HostWindowResized(HostWindow *w, int32_t clientWidth, int32_t clientHeight)
{
    RECT in;
    HostFrameInsets(w->Style, w->HasMenu && !w->Fullscreen, &in);
    // The upper left corner stays and the frame is put around the new client size: 640 x 480 with
    // a thick frame, caption and no menu becomes 648 x 511 outside.
    w->Outer.right = w->Outer.left + in.left + clientWidth + in.right;
    w->Outer.bottom = w->Outer.top + in.top + clientHeight + in.bottom;
    HostQueueInput(w->Handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
    w->NeedsPaint = true;
}

void HostWindowMoved(HostWindow *w, int32_t clientX, int32_t clientY)
{
    RECT in;
    HostFrameInsets(w->Style, w->HasMenu && !w->Fullscreen, &in);
    // The outer size is read before the corner moves, otherwise right and bottom would be worked
    // out from the new corner. Neither a message nor a repaint follows from a move.
    const LONG width = w->Outer.right - w->Outer.left, height = w->Outer.bottom - w->Outer.top;
    w->Outer.left = clientX - in.left;
    w->Outer.top = clientY - in.top;
    w->Outer.right = w->Outer.left + width;
    w->Outer.bottom = w->Outer.top + height;
}

bool HostHasWindowTimers()
{
    std::lock_guard<std::mutex> guard(Queue.Lock);
    return !Queue.Timers.empty();
}

void HostSetCommandLine(int argc, char **argv)
{
    // Quoted the way the system quotes a command line, so the program's own
    // parser reads each argument back whole.
    CommandLine.clear();
    for (int i = 0; i < argc; i++) {
        if (i)
            CommandLine += ' ';
        // An empty argument needs its quotes, or it would vanish between two spaces.
        const bool quote = !argv[i][0] || strpbrk(argv[i], " \t") != nullptr;
        if (quote)
            CommandLine += '"';
        CommandLine += argv[i];
        if (quote)
            CommandLine += '"';
    }
}

// Points into the string itself, so HostSetCommandLine must run before a caller keeps this
// pointer.
LPSTR GetCommandLineA() { return CommandLine.data(); }

HMODULE GetModuleHandleA(LPCSTR) { return (HMODULE)&ModuleToken; }

// ---------------------------------------------------------------------------
// Classes and windows
// ---------------------------------------------------------------------------

WORD RegisterClassA(const WNDCLASSA *wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    for (const WindowClass &c : Classes)
        if (c.Name == wc->lpszClassName)
            return 0;
    Classes.push_back(WindowClass{wc->lpszClassName, wc->lpfnWndProc});
    // Not 0, since an entry was just added. Windows are created by class name, so this number
    // serves as a sign of success.
    return (WORD)Classes.size();
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    for (size_t i = 0; i < Classes.size(); i++)
        if (className && Classes[i].Name == className) {
            Classes.erase(Classes.begin() + (long)i);
            return TRUE;
        }
    return FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU menu, HINSTANCE, LPVOID)
{
    const WindowClass *cls = nullptr;
    for (const WindowClass &c : Classes)
        if (className && c.Name == className)
            cls = &c;
    if (!cls)
        return nullptr;
    // The thread that first creates a window of a known class becomes the window thread for good.
    // From then on SendMessageA hands calls from other threads over to it.
    if (!Queue.HaveWindowThread) {
        Queue.WindowThread = std::this_thread::get_id();
        Queue.HaveWindowThread = true;
    }
    HostWindow *w = new HostWindow{};
    w->Proc = cls->Proc;
    // The handle is the object's own address, and GetDC and BeginPaint give out the same value as
    // a device context.
    w->Handle = (HWND)w;
    w->Style = style;
    w->ExStyle = exStyle;
    w->HasMenu = menu != nullptr;
    w->Menu = menu;
    w->Outer = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    snprintf(w->Title, sizeof w->Title, "%s", title ? title : "");
    // The window is not in the list yet, so a refusal by the backend can just delete it: no
    // message has reached the procedure.
    if (!BackendCreateWindow(w)) {
        delete w;
        return nullptr;
    }
    // Listed before WM_CREATE runs, because the procedure will use the handle and every call on it
    // looks the window up here.
    Windows.push_back(w);
    // As on the system, WM_CREATE runs inside the creation call; -1 refuses it.
    if (w->Proc(w->Handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(w->Handle);
        return nullptr;
    }
    // Which window has the focus is the backend's to say (HostSetFocus).
    if (style & WS_VISIBLE)
        w->NeedsPaint = true;
    return w->Handle;
}

BOOL DestroyWindow(HWND window)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return FALSE;
    // The handle still resolves during WM_DESTROY, so the procedure can use its window one last
    // time. After Destroyed is set, lookups fail and TakeMessage makes no more WM_PAINT for it.
    w->Proc(window, WM_DESTROY, 0, 0);
    w->Destroyed = true;
    RemoveTimersOf(window);
    if (Foreground == window)
        Foreground = nullptr;
    BackendDestroyWindow(w);
    // The attached menu goes with its window, as on the system.
    if (w->Menu)
        DestroyMenu(w->Menu);
    Windows.erase(std::remove(Windows.begin(), Windows.end(), w), Windows.end());
    {
        // Done before the delete, as queued messages would otherwise carry a handle to freed
        // memory. RemoveTimersOf above took the same lock on its own and had let it go.
        std::lock_guard<std::mutex> guard(Queue.Lock);
        DropMessagesOf(window);
    }
    delete w;
    return TRUE;
}

BOOL IsWindow(HWND window) { return ProcOf(window) != nullptr; }

uint32_t HostDefaultWindowCalls[WM_USER];

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The test keeps the index inside the array, which has WM_USER entries.
    if (message < WM_USER)
        HostDefaultWindowCalls[message]++;
    switch (message) {
    case WM_PAINT:
        // Clears NeedsPaint; without this a window that leaves painting to the default would get
        // WM_PAINT without end.
        ValidateRect(window, nullptr);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of an SC_ value belong to the system and are masked off before the
        // comparison. WM_CLOSE is sent and not carried out here, so the window's own procedure can
        // still refuse it.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window as its close button does.
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN))
            PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default:
        return 0;
    }
}

BOOL ShowWindow(HWND window, int command)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return HostShowDialogWindow(window, command);
    // The result tells whether the window was visible before, not whether the call worked.
    const BOOL wasVisible = (w->Style & WS_VISIBLE) != 0;
    if (command == SW_HIDE)
        w->Style &= ~WS_VISIBLE;
    else {
        w->Style |= WS_VISIBLE;
        w->NeedsPaint = true;
    }
    BackendWindowChanged(w);
    return wasVisible;
}

BOOL UpdateWindow(HWND window)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return FALSE;
    // Calls the procedure directly, past the queue and whatever waits there. NeedsPaint is left
    // for the procedure to clear.
    if (w->NeedsPaint)
        w->Proc(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return HostDialogWindowProc(window) && SendMessageA(window, WM_SETTEXT, 0, (LPARAM)text);
    snprintf(w->Title, sizeof w->Title, "%s", text ? text : "");
    BackendWindowChanged(w);
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!text || size <= 0)
        return 0;
    if (!w)
        return HostDialogWindowProc(window) ? (int)SendMessageA(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text) : 0;
    // Cuts the title to the room given and still ends it with a zero: "Hello" into 4 bytes gives
    // "Hel" and the length 3.
    snprintf(text, (size_t)size, "%s", w->Title);
    return (int)strlen(text);
}

LONG GetWindowLongA(HWND window, int index)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return (LONG)GetWindowLongPtrA(window, index);
    return index == (int)GWL_STYLE ? (LONG)w->Style : index == GWL_EXSTYLE ? (LONG)w->ExStyle : 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    HostWindow *w = HostWindowFromHandle(window);
    // Dialogs and controls go to the pointer-sized call, except for GWLP_WNDPROC, which ends below
    // with 0 and changes nothing.
    if (!w && index != GWLP_WNDPROC)
        return (LONG)SetWindowLongPtrA(window, index, value);
    if (!w || (index != (int)GWL_STYLE && index != GWL_EXSTYLE))
        return 0;
    DWORD &field = index == GWL_EXSTYLE ? w->ExStyle : w->Style;
    const LONG old = (LONG)field;
    // Just the stored bits change. The backend is not told here; ShowWindow, SetWindowPos and the
    // like do that.
    field = (DWORD)value;
    return old;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w || !rect)
        return FALSE;
    RECT c;
    HostClientArea(w, &c);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w || !rect)
        return FALSE;
    *rect = w->Outer;
    return TRUE;
}

// Moves a point by the client area's origin on the screen (sign 1: client
// to screen, -1: back).
static BOOL ShiftByClientOrigin(HWND window, LPPOINT point, LONG sign)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w || !point)
        return FALSE;
    RECT c;
    HostClientArea(w, &c);
    point->x += sign * c.left;
    point->y += sign * c.top;
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) { return ShiftByClientOrigin(window, point, 1); }
BOOL ScreenToClient(HWND window, LPPOINT point) { return ShiftByClientOrigin(window, point, -1); }

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    if (!rect)
        return FALSE;
    RECT in;
    // The reverse of HostClientArea: a client area of 0, 0, 640, 480 with thick frame, caption and
    // menu becomes -4, -47, 644, 484.
    HostFrameInsets(style, menu != 0, &in);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return FALSE;
    RECT r = w->Outer;
    if (!(flags & SWP_NOMOVE)) {
        // Right and bottom move by the same distance as the corner, which must still be the old
        // one here. Moving 10, 20, 110, 70 to 30, 20 gives 30, 20, 130, 70. A new size is then
        // measured from the moved corner.
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(width, 0);
        r.bottom = r.top + std::max(height, 0);
    }
    w->Outer = r;
    BackendWindowChanged(w);
    w->NeedsPaint = true;
    return TRUE;
}

HWND GetForegroundWindow() { return Foreground; }

BOOL SetForegroundWindow(HWND window)
{
    if (!HostWindowFromHandle(window))
        return FALSE;
    HostSetFocus(window);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT *, BOOL)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return FALSE;
    // The rectangle is not kept: any part made invalid means the whole window is painted.
    // ValidateRect likewise clears the whole window.
    w->NeedsPaint = true;
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT *)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return FALSE;
    w->NeedsPaint = false;
    return TRUE;
}

// A device context is the window itself.
HDC BeginPaint(HWND window, PAINTSTRUCT *paint)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return nullptr;
    // Cleared at the start and not in EndPaint, so an InvalidateRect made while painting brings
    // another WM_PAINT.
    w->NeedsPaint = false;
    if (paint) {
        *paint = PAINTSTRUCT{};
        paint->hdc = (HDC)w;
        GetClientRect(window, &paint->rcPaint);
    }
    return (HDC)w;
}

BOOL EndPaint(HWND, const PAINTSTRUCT *) { return TRUE; }
HDC GetDC(HWND window) { return HostWindowFromHandle(window) ? (HDC)window : nullptr; }
int ReleaseDC(HWND, HDC) { return 1; }

int FillRect(HDC dc, const RECT *rect, HBRUSH)
{
    // The device context is looked up as a window again, so one kept after its window was
    // destroyed gives 0. The brush is not passed on.
    HostWindow *w = HostWindowFromHandle((HWND)dc);
    if (!w || !rect)
        return 0;
    BackendFill(w, *rect);
    return 1;
}

HGDIOBJ GetStockObject(int) { return &BlackBrushToken; }

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL IsRectEmpty(const RECT *rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID value, UINT)
{
    if (action != SPI_GETWORKAREA || !value)
        return FALSE;
    int32_t w, h;
    BackendDesktop((RECT *)value, &w, &h);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    RECT work;
    int32_t w, h;
    BackendDesktop(&work, &w, &h);
    return index == SM_CXSCREEN ? w : index == SM_CYSCREEN ? h : 0;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return BackendMessageBox(HostWindowFromHandle(HostDialogRootOwner(owner)), text ? text : "", caption ? caption : "", type);
}

// Icons and cursors are handles that do nothing; menus and accelerators
// live in menu.cpp.
BOOL SetMenu(HWND window, HMENU menu)
{
    HostWindow *w = HostWindowFromHandle(window);
    if (!w)
        return FALSE;
    // As on the system the window keeps its rectangle and the client area
    // gives the menu bar its room.
    w->HasMenu = menu != nullptr;
    // The window owns the menu attached when it is destroyed. One replaced here is not destroyed
    // and stays the caller's to free.
    w->Menu = menu;
    BackendWindowChanged(w);
    return TRUE;
}

HMENU GetMenu(HWND window)
{
    HostWindow *w = HostWindowFromHandle(window);
    return w ? w->Menu : nullptr;
}

HMENU GetSystemMenu(HWND, BOOL) { return (HMENU)&SystemMenuToken; }
HICON LoadIconA(HINSTANCE, LPCSTR) { return (HICON)&IconToken; }
HCURSOR LoadCursorA(HINSTANCE, LPCSTR) { return (HCURSOR)&CursorToken; }

namespace {
int CursorCount;  // ShowCursor's display counter
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = CurrentCursor;
    CurrentCursor = cursor;
    BackendShowPointer(CurrentCursor != nullptr && CursorCount >= 0);
    return old;
}

int ShowCursor(BOOL show)
{
    // The pointer shows while the counter is 0 or more and a cursor is set. After two hides the
    // counter is -2, and one show brings it to -1, still hidden.
    CursorCount += show ? 1 : -1;
    BackendShowPointer(CurrentCursor != nullptr && CursorCount >= 0);
    return CursorCount;
}

void DragAcceptFiles(HWND window, BOOL accept) { HostDialogAcceptFiles(window, accept); }

BOOL SetCursorPos(int x, int y)
{
    BackendWarpPointer(x, y);
    return TRUE;
}

SHORT GetKeyState(int key)
{
    if (key < 0 || key > 255)
        return 0;
    std::lock_guard<std::mutex> guard(KeyLock);
    // 0xFF80 makes the SHORT negative, so a test for less than 0 finds a key held down; bit 0 is
    // the toggle. A key that is down and toggled gives 0xFF81.
    return (SHORT)((KeyStates[key] & 0x80 ? 0xFF80 : 0) | (KeyStates[key] & 1));
}

// ---------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------

BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT remove)
{
    // Called before the lock is taken, because input queued during the call goes through
    // HostQueueInput, which needs the same lock. The window and message range filters are ignored,
    // so any message can come out.
    BackendWaitEvents(0);
    std::unique_lock<std::mutex> lock(Queue.Lock);
    RunSentMessages(lock);
    MSG m;
    if (!TakeMessage(&m, (remove & PM_REMOVE) != 0))
        return FALSE;
    if (msg)
        *msg = m;
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND, UINT, UINT)
{
    for (;;) {
        uint32_t wait;
        {
            std::unique_lock<std::mutex> lock(Queue.Lock);
            RunSentMessages(lock);
            MSG m;
            if (TakeMessage(&m, true)) {
                if (msg)
                    *msg = m;
                // WM_QUIT is stored in msg like any other message, but the result 0 ends the usual
                // loop.
                return m.message != WM_QUIT;
            }
            wait = NextTimerWait();
        }
        // The lock is released first, so other threads can post and send during the wait; their
        // BackendWake is what cuts it short. After waking the loop starts over, as the wake may
        // have brought nothing to take.
        BackendWaitEvents(wait);
    }
}

BOOL TranslateMessage(const MSG *) { return FALSE; }

LRESULT DispatchMessageA(const MSG *msg)
{
    if (!msg)
        return 0;
    const WNDPROC proc = ProcOf(msg->hwnd);
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard<std::mutex> guard(Queue.Lock);
        Queue.Posted.push_back(MakeMsg(window, message, wParam, lParam));
    }
    Queue.Changed.notify_all();
    // The window thread looks at its queue before it waits again, so its own posts need no wake.
    if (!OnWindowThread())
        BackendWake();
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnWindowThread()) {
        const WNDPROC proc = ProcOf(window);
        return proc ? proc(window, message, wParam, lParam) : 0;
    }
    // From another thread the message waits for the window thread's next
    // look at its queue, ahead of everything posted.
    SentMessage s{MakeMsg(window, message, wParam, lParam), 0, false};
    std::unique_lock<std::mutex> lock(Queue.Lock);
    Queue.Sent.push_back(&s);
    BackendWake();
    // The wait releases Queue.Lock, which lets the window thread take the entry. The sender stays
    // here until that thread pumps messages, so it must not hold a lock the window thread may
    // want.
    Queue.Changed.wait(lock, [&s] { return s.Done; });
    return s.Result;
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> guard(Queue.Lock);
    Queue.QuitPending = true;
    Queue.QuitCode = exitCode;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC)
{
    // ProcOf is asked before the lock is taken. A timer needs a known window, since its tick comes
    // as WM_TIMER; the callback parameter is ignored.
    if (!ProcOf(window))
        return 0;
    const uint32_t period = std::max<UINT>(elapse, 10);  // the system's smallest period
    std::lock_guard<std::mutex> guard(Queue.Lock);
    const uint64_t due = BackendMicroseconds() + (uint64_t)period * 1000;
    for (WindowTimer &t : Queue.Timers)
        if (t.Window == window && t.Id == id) {
            // A second call for the same window and id changes the period and starts the wait
            // afresh instead of adding a timer.
            t.Period = period;
            t.DueUs = due;
            return id;
        }
    Queue.Timers.push_back(WindowTimer{window, id, period, due});
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard<std::mutex> guard(Queue.Lock);
    auto &t = Queue.Timers;
    const size_t before = t.size();
    // WM_TIMER is made in TakeMessage when it is asked for and does not sit in a queue, so none is
    // left over from a timer removed here.
    t.erase(std::remove_if(t.begin(), t.end(),
                           [window, id](const WindowTimer &x) { return x.Window == window && x.Id == id; }),
            t.end());
    return t.size() != before;
}
