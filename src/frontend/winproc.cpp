// The main window procedure: one row per message, in a table, and the
// keyboard shortcuts the accelerators do not take.
#include "desktop.h"

#include "apu.h"
#include "codes.h"
#include "controls.h"
#include "diagnostics.h"
#include "frontend.h"
#include "gfx.h"
#include "memmap.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Turns window messages into changes of emulator state. MainWindowProc looks each message up in
// MESSAGE_ROWS, and the handler's RowResult decides whether DefWindowProcA also sees it. The
// handlers run on the thread of the message loop and share flags with it: SuspendEmulation(1) and
// (0) bracket activation changes, moves and sizing, while SuspendState remembers which of these is
// under way so that one does not resume what another still holds. Key presses go through KEY_TABLE
// to a direct action or to a hook, which may be null. Work that needs a finished window is left by
// OnCreate for the first paint.
void (*KeyboardCommandHook)(int command, int argument);

namespace {

bool Windowed() { return DisplayState.Windowed != 0; }
// GetKeyState sets the top bit for a key that is down, which makes the SHORT negative. It gives
// the state as of the message being handled, not the present one.
bool Held(int key) { return GetKeyState(key) < 0; }
bool NoMovie() { return !MovieActive(); }
bool MouseIsController()
{
    return ControllerState.Type == CONTROLLER_MOUSE_PORT1 || ControllerState.Type == CONTROLLER_MOUSE_PORT2;
}

// What a row answers: the result, and whether DefWindowProcA still runs.
struct RowResult {
    // Used only when Default is false; otherwise the value from DefWindowProcA is returned.
    LRESULT Result;
    bool Default;
};
constexpr RowResult HANDLED{0, false};
constexpr RowResult DEFAULT{0, true};

// The cartridge named on the command line, whole and in its long form, for
// the first paint to load: a relative path would name nothing once the
// program starts elsewhere (the recent list keeps it), and would stand there
// beside the same game chosen by its full path. One that does not exist
// goes to the loader as it is, so the player is told; one too long for the
// path buffers is refused at the paint.
void TakeCommandLineRom()
{
    const char *line = GetCommandLineA();
    if (!line)
        return;
    // As long as the whole command line with its terminator, so no argument taken from it can be
    // too long.
    std::vector<char> argument(strlen(line) + 1);
    if (!FirstCommandLineArgument(line, argument.data(), (uint32)argument.size()))
        return;
    std::vector<char> whole(argument.size() + PATH_TEXT_SIZE);
    DWORD length = GetFullPathNameA(argument.data(), (DWORD)whole.size(), whole.data(), nullptr);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, terminator included. A path needing 400 bytes in a buffer of 300 returns 400, and
    // after the resize the second call returns 399, which passes the test below.
    if (length >= whole.size()) {
        whole.resize(length);
        length = GetFullPathNameA(argument.data(), (DWORD)whole.size(), whole.data(), nullptr);
    }
    // If the full path cannot be formed, the argument goes on as it was typed.
    if (length == 0 || length >= whole.size())
        whole = argument;
    char *rom = SuspendState.CommandLineRom;
    // If the long form cannot be made, the full path is copied instead. snprintf returns the
    // length it wanted to write, so a result of PATH_TEXT_SIZE or more means the text was cut.
    if (ExpandLongPathName(whole.data(), rom, PATH_TEXT_SIZE) ||
        snprintf(rom, PATH_TEXT_SIZE, "%s", whole.data()) < (int)PATH_TEXT_SIZE)
        GuiState.LoadCommandLineRom = 1;
    else {
        // A truncated path could name another file, so it is emptied and only the refusal is left
        // for the first paint.
        rom[0] = 0;
        SuspendState.CommandLinePathTooLong = 1;
    }
}

// Runs inside CreateWindowExA, before GuiState.MainWindow is assigned, so it works with the window
// it is given.
RowResult OnCreate(HWND window, WPARAM, LPARAM)
{
    EnableImeForWindow(window, FALSE);
    InitCommonControls();
    GuiState.FilterType = GuiSettings.DoubleRenderingModes16;
    DeriveOutputScale();
    DragAcceptFiles(window, TRUE);
    GuiState.WindowActive = 1;
    // Joystick set-up waits for the first paint, when the window is complete.
    SuspendState.DirectInputPending = 1;
    // The core starts after the window exists, so StartCoreFailed is also
    // tested again at the first paint.
    if (!GuiState.StartCoreFailed)
        TakeCommandLineRom();
    UpdateMainMenuState();
    // The default answer (0) lets the creation go on.
    return DEFAULT;
}

RowResult OnDestroy(HWND window, WPARAM, LPARAM)
{
    // The window takes its menu with it only while it holds it (full screen
    // and Escape take the menu off).
    if (GuiState.MainMenu && GetMenu(window) != GuiState.MainMenu)
        DestroyMenu(GuiState.MainMenu);
    // Cleared so that ShutdownFrontEnd does not destroy the menu a second time.
    GuiState.MainMenu = nullptr;
    // The run-time popups lived inside it.
    for (HMENU &popup : GuiState.PopupMenus)
        popup = nullptr;
    // Makes GetMessageA return 0 in the main loop, which leads to the exit sequence.
    PostQuitMessage(0);
    return DEFAULT;
}

// Quiets the emulator and records the window position while the window still exists. The
// configuration is saved later, by the exit sequence, so the rectangle has to be stored here.
RowResult OnClose(HWND window, WPARAM, LPARAM)
{
    SetSoundMute(true);
    SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
    DragAcceptFiles(window, FALSE);
    // A minimized window reports a position off the screen, and a full-screen one is not the size
    // to restore next time; neither is kept.
    if (Windowed() && SuspendState.MinimizeState == 0)
        GetWindowRect(window, &FrontOptions.WindowRect);
    ClearStatusMessages();
    DestroyWindow(window);
    // The default answer to WM_CLOSE is to destroy the window, which has just been done.
    return HANDLED;
}

// Losing the focus either suspends the emulation or, when InactivateWork is set, lets it run on in
// the background. Gaining it undoes both.
RowResult OnActivate(HWND, WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        GuiState.WindowActive = 0;
        if (!FrontSettings.InactivateWork) {
            SuspendEmulation(1);
            SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
        } else {
            // The process class drops to normal, but with a game loaded the thread stays time
            // critical within that class.
            if (!GuiState.Idle)
                SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_TIME_CRITICAL);
            else
                SetEmulationPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
            if (FrontSettings.BG_MuteSound)
                Settings.MuteSound = 1;
        }
        return DEFAULT;
    }
    GuiState.WindowActive = 1;
    // Takes the mute setting from its copy, which undoes a mute applied only for the background.
    Settings.MuteSound = FrontSettings.MuteSoundCopy;
    ApplyPriorityRule();
    // Does not resume while a caption click or a minimized state still holds the emulation;
    // OnCaptureChanged and OnSize resume it in those cases.
    if (!GuiState.Fullscreen && Windowed() && !SuspendState.CaptionClickSuspend && SuspendState.MinimizeState == 0)
        SuspendEmulation(0);
    // The default handling gives the activated window the keyboard focus.
    return DEFAULT;
}

// Repaints during a size drag. When the picture is not stretched and the client area is larger,
// the surround is blackened first.
void RepaintBorder(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    int32 width = 256, height = DisplayState.Is239 ? 239 : 224;
    if (GuiState.FilterType > 0) {
        width *= 2;
        height *= 2;
    }
    const int32 stretch = GuiState.Fullscreen ? GuiState.FullStretch : GuiState.Stretch;
    const int32 cw = client.right - client.left, ch = client.bottom - client.top;
    if (stretch == 0 && (cw > width || ch > height)) {
        // Only the border around the centred picture is blackened.
        const int32 x = (cw - width) / 2, y = (ch - height) / 2;
        HDC dc = GetDC(window);
        // Top, bottom, left and right. For a 640x480 client and a 512x448 picture, x is 64 and y
        // is 16, so the bands cover rows 0-16 and 464-480 and columns 0-64 and 576-640. If the
        // client exceeds the picture in one direction only, the offset in the other is negative
        // and those bands count as empty.
        const RECT bands[4] = {{0, 0, cw, y}, {0, y + height, cw, ch}, {0, y, x, y + height}, {x + width, y, cw, y + height}};
        for (const RECT &b : bands)
            if (!IsRectEmpty(&b))
                FillRect(dc, &b, (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(window, dc);
        PaintMainWindow(window);
    } else if (!IsRectEmpty(&client))
        PaintMainWindow(window);
}

// MinimizeState is 0 for a normal window, 1 for a minimized one and 2 when OnSysCommand was asked
// to maximize a minimized window. The last case is finished here, once the window has been
// restored.
RowResult OnSize(HWND window, WPARAM wParam, LPARAM)
{
    SuspendStateRecord &s = SuspendState;
    if (wParam == SIZE_MINIMIZED) {
        s.MinimizeState = 1;
        return DEFAULT;
    }
    if (wParam != SIZE_RESTORED)
        return DEFAULT;
    if (s.MinimizeState == 2 && Windowed() && !GuiState.Fullscreen && !GuiState.Idle) {
        // Cleared before the mode switch, so that a WM_SIZE arriving during the switch does not
        // enter this branch again.
        s.MinimizeState = 0;
        SuspendEmulation(1);
        if (!SwitchDisplayMode(0))
            return DEFAULT;
        SuspendEmulation(0);
    } else if (!s.InSizeMove && !GuiState.Fullscreen && Windowed() && !GuiState.Idle)
        SuspendEmulation(0);
    // InSizeMove is set by OnSizing, so this repaints while the user drags an edge. Resuming is
    // left to OnExitSizeMove.
    if (s.InSizeMove && Windowed())
        RepaintBorder(window);
    s.MinimizeState = 0;
    return DEFAULT;
}

// The first paint also carries out the work put off during creation. Each flag is cleared before
// its work starts, because that work may open a box or dispatch messages and so bring another
// paint in before it has finished.
RowResult OnPaint(HWND window, WPARAM, LPARAM)
{
    if (SuspendState.DirectInputPending) {
        SuspendState.DirectInputPending = 0;
        InitDirectInputJoysticks(window);
    }
    if (SuspendState.CommandLinePathTooLong) {
        SuspendState.CommandLinePathTooLong = 0;
        ShowLongPathRefusal();
    }
    if (GuiState.LoadCommandLineRom) {
        GuiState.LoadCommandLineRom = 0;
        // Without a core (the box was shown at start-up) the cartridge is
        // only skipped; the posted close ends the program.
        if (!GuiState.StartCoreFailed) {
            // The emulation is held while the cartridge is replaced, and resumed once the priority
            // has been set for the new state.
            SuspendEmulation(1);
            LoadRomFile(SuspendState.CommandLineRom);
            ApplyPriorityRule();
            SuspendEmulation(0);
            EraseCursorRule();
        }
    }
    if (Windowed())
        PaintMainWindow(window);
    // The default handling validates the painted area. Without it the system would keep sending
    // WM_PAINT.
    return DEFAULT;
}

RowResult OnNcMouseMove(HWND, WPARAM, LPARAM)
{
    // A button released over the frame sends a non-client message that no row takes, so the
    // buttons are let go as soon as the pointer gets there.
    PointerInput.Buttons = 0;
    return DEFAULT;
}

RowResult OnNcLButtonDown(HWND, WPARAM wParam, LPARAM)
{
    ClearStatusMessages();
    // Pressing the caption may start a move, during which the system runs its own message loop and
    // no frames are produced. The flag keeps OnActivate from resuming until OnCaptureChanged
    // clears it.
    if (!GuiState.Fullscreen && Windowed() && wParam == HTCAPTION) {
        SuspendState.CaptionClickSuspend = 1;
        SuspendEmulation(1);
    }
    return DEFAULT;
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

enum Modifier : uint8 { ANY, CTRL, SHIFT_ONLY_IF_NOT_CTRL, CTRL_NOT_SHIFT, SHIFT };

// What a row asks of the movie: nothing, none running, or none playing.
enum MovieNeed : uint8 { ANY_MOVIE, NO_MOVIE, NOT_PLAYING };

// One shortcut: the key, the modifiers it needs, the movie state it tolerates and the action to
// run. All three conditions must hold, otherwise the search goes on to the next row.
struct KeyRow {
    int Key;
    Modifier Needs;
    MovieNeed Movie;
    KeyboardAction Action;
};

// In order: the first row whose key and condition hold runs. Shift+R also
// runs while a movie records: the soft reset is recorded into it (and does
// nothing while one plays).
constexpr KeyRow KEY_TABLE[] = {
    {VK_ESCAPE, ANY, ANY_MOVIE, KEY_ESCAPE},
    {VK_UP, CTRL, NO_MOVIE, KEY_TURBO_SKIP_UP},
    {VK_UP, SHIFT_ONLY_IF_NOT_CTRL, NO_MOVIE, KEY_VOLUME_UP},
    {VK_DOWN, CTRL, NO_MOVIE, KEY_TURBO_SKIP_DOWN},
    {VK_DOWN, SHIFT_ONLY_IF_NOT_CTRL, NO_MOVIE, KEY_VOLUME_DOWN},
    {'C', CTRL, NO_MOVIE, KEY_SETTINGS},
    {'D', CTRL, NO_MOVIE, KEY_DATABASE},
    {'F', CTRL, NO_MOVIE, KEY_SHOW_FPS},
    {'H', SHIFT, NO_MOVIE, KEY_CHEATS},
    {'I', CTRL, NO_MOVIE, KEY_STRETCH},
    {'M', CTRL, NO_MOVIE, KEY_MUTE},
    {'O', CTRL, NO_MOVIE, KEY_OPEN_ROM},
    {'R', CTRL, NO_MOVIE, KEY_HARD_RESET},
    {'R', SHIFT_ONLY_IF_NOT_CTRL, NOT_PLAYING, KEY_SOFT_RESET},
    {'U', CTRL, NO_MOVIE, KEY_UI_LANGUAGE},
    {'Z', CTRL_NOT_SHIFT, NO_MOVIE, KEY_ZST_LOAD},
};

// CTRL ignores Shift and SHIFT ignores Ctrl, so Ctrl+Shift+H still matches the row for H, while
// Ctrl+Shift+Z is refused by CTRL_NOT_SHIFT. A press of Shift+R fails the CTRL row for R and
// reaches the soft reset below it.
bool ModifiersHold(Modifier needs)
{
    const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
    switch (needs) {
    case ANY: return true;
    case CTRL: return ctrl;
    case SHIFT_ONLY_IF_NOT_CTRL: return !ctrl && shift;
    case CTRL_NOT_SHIFT: return ctrl && !shift;
    case SHIFT: return shift;
    }
    return false;
}

// NO_MOVIE rules out both recording and playing, NOT_PLAYING rules out playing alone.
bool MovieAllows(MovieNeed need)
{
    switch (need) {
    case ANY_MOVIE: return true;
    case NO_MOVIE: return NoMovie();
    case NOT_PLAYING: return MovieState.State != MOVIE_PLAYING;
    }
    return false;
}

// Runs the actions that have a function of their own here and passes the others to
// KeyboardCommandHook with argument 0. A new action without a case therefore ends up at the hook.
void RunKeyAction(HWND window, KeyboardAction action)
{
    switch (action) {
    case KEY_ESCAPE: EscapeKeyCommand(window); return;
    case KEY_SETTINGS: OpenSettingsDialog(window); return;
    case KEY_DATABASE: OpenDatabaseWindow(window); return;
    case KEY_SHOW_FPS: Settings.ShowFPS = !Settings.ShowFPS; return;
    case KEY_STRETCH: ToggleStretch(); return;
    case KEY_HARD_RESET: ResetGame(0); return;
    case KEY_SOFT_RESET: ResetGame(1); return;
    default:
        // The menu and hot-key commands run the rest.
        if (KeyboardCommandHook)
            KeyboardCommandHook(action, 0);
        return;
    }
}

// Receives the keys that the accelerator table did not take. A key held down repeats the message,
// and each repeat runs the action again.
RowResult OnKeyDown(HWND window, WPARAM wParam, LPARAM)
{
    const int key = (int)wParam;
    // F1 to F9 stand for slots 1 to 9, so F3 is slot 3. They return before the table is searched,
    // and do nothing while a movie is active or no game is loaded.
    if (key >= VK_F1 && key <= VK_F1 + 8) {
        if (!NoMovie() || GuiState.Idle)
            return DEFAULT;
        const int slot = key - VK_F1 + 1;
        const bool save = Held(VK_SHIFT);
        // Shift saves in any case; loading needs a snapshot in the slot.
        if ((save || SlotSnapshotExists(slot)) && KeyboardCommandHook)
            KeyboardCommandHook(save ? KEY_FREEZE_SAVE : KEY_FREEZE_LOAD, slot);
        return DEFAULT;
    }
    for (const KeyRow &row : KEY_TABLE)
        if (row.Key == key && ModifiersHold(row.Needs) && MovieAllows(row.Movie)) {
            RunKeyAction(window, row.Action);
            break;
        }
    return DEFAULT;
}

RowResult OnSysKeyDown(HWND, WPARAM wParam, LPARAM)
{
    // Enter arrives as a system key when Alt is held, so this is Alt+Enter. The message still goes
    // on to the default handling, which the menu keys depend on.
    if (wParam == VK_RETURN && NoMovie())
        ToggleFullScreen();
    return DEFAULT;
}

// Adapts the window's system commands: maximizing means full screen, and minimizing suspends a
// windowed game.
RowResult OnSysCommand(HWND window, WPARAM wParam, LPARAM)
{
    // The system uses the low four bits for itself, so they must be masked off before comparing:
    // 0xF012 becomes 0xF010.
    const UINT command = (UINT)(wParam & 0xFFF0);
    SuspendStateRecord &s = SuspendState;
    // Swallowing these keeps the screen saver and the monitor's power saving away while a game is
    // loaded, even a paused one.
    if (!GuiState.Idle && (command == SC_SCREENSAVE || command == SC_MONITORPOWER))
        return HANDLED;
    if (command == SC_MAXIMIZE) {
        if (s.MinimizeState) {
            // A minimized window has to be restored before the mode can change. The nested
            // SC_RESTORE comes back through this handler, where state 2 is not reset, and the
            // WM_SIZE that follows lets OnSize make the switch.
            s.MinimizeState = 2;
            SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
            return HANDLED;
        }
        ToggleFullScreen();
        return HANDLED;
    }
    if (command == SC_RESTORE && s.MinimizeState == 1)
        s.MinimizeState = 0;
    if (command == SC_MINIMIZE) {
        if (!GuiState.Fullscreen && Windowed())
            SuspendEmulation(1);
        // Set ahead of the WM_SIZE, so handlers that run in between already see a minimized
        // window.
        s.MinimizeState = 1;
    }
    return DEFAULT;
}

RowResult OnTimer(HWND, WPARAM, LPARAM)
{
    if (!Windowed() && StatusMessages.Title.Pending) {
        // Full screen shows status texts on the picture.
        static char shown[sizeof StatusMessages.Title.Text];
        // Copied before the slot is cleared below. The buffer is static, so the text also outlives
        // this call.
        snprintf(shown, sizeof shown, "%s", StatusMessages.Title.Text);
        ShowOnScreenMessage(shown);
        StatusMessages.Title = StatusMessageSlot{};
    } else if (StatusMessages.Title.Pending || StatusMessages.MenuExit.Pending || StatusMessages.EraseCursor.Pending)
        ExpireStatusMessages();
    return DEFAULT;
}

// Exit, hot keys and menu items all arrive here and are told apart by the low word alone. A hot
// key carries its function number in lParam.
RowResult OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    // Posted, not sent: the close then starts from the message loop, after the code that issued
    // the command has returned.
    if (LOWORD(wParam) == COMMAND_EXIT)
        PostMessageA(window, WM_CLOSE, 0, 0);
    else if (LOWORD(wParam) == HOTKEY_COMMAND_ID) {
        if (HotKeyCommandHook)
            HotKeyCommandHook((uint32)lParam);
    } else
        RunMenuCommand(window, LOWORD(wParam));
    return DEFAULT;
}

// Gives each button one bit of PointerInput.Buttons. With left and right held the value is 3, and
// releasing the left leaves 2; the button-up handlers clear these same bits, so both sides must
// change together.
uint32 ButtonBit(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 1;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 2;
    default: return 4;
    }
}

RowResult OnButtonDown(HWND, UINT message)
{
    // The cursor is hidden only while the mouse acts as a controller in a running game. In all
    // other cases a click brings the arrow back.
    if (MouseIsController() && !GuiState.Idle && !GuiState.Suspended && !GuiState.Paused)
        SetCursor(nullptr);
    else {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        if (!LightGunInUse() && !GuiState.Idle && !GuiState.Paused)
            ShowStatusMessage("EraseMouseCursor", 1000);
    }
    // The press is recorded whichever way the cursor went, even when the game is not running.
    PointerInput.Buttons |= ButtonBit(message);
    return DEFAULT;
}

RowResult OnLButtonDown(HWND w, WPARAM, LPARAM) { return OnButtonDown(w, WM_LBUTTONDOWN); }
RowResult OnRButtonDown(HWND w, WPARAM, LPARAM) { return OnButtonDown(w, WM_RBUTTONDOWN); }
RowResult OnMButtonDown(HWND w, WPARAM, LPARAM) { return OnButtonDown(w, WM_MBUTTONDOWN); }
RowResult OnLButtonUp(HWND, WPARAM, LPARAM) { PointerInput.Buttons &= ~1u; return DEFAULT; }
RowResult OnRButtonUp(HWND, WPARAM, LPARAM) { PointerInput.Buttons &= ~2u; return DEFAULT; }
RowResult OnMButtonUp(HWND, WPARAM, LPARAM) { PointerInput.Buttons &= ~4u; return DEFAULT; }

// PointerInput has two meanings here: a running sum of movements when the mouse is the controller,
// and an absolute screen position otherwise.
RowResult OnMouseMove(HWND window, WPARAM, LPARAM lParam)
{
    // Recentring the cursor produces a mouse message of its own. Skipping that one keeps the
    // recentring from feeding itself.
    if (SuspendState.MouseRecentred) {
        SuspendState.MouseRecentred = 0;
        return DEFAULT;
    }
    // The cast to SHORT keeps the sign: a position left of or above the client area is negative,
    // and 0xFFFB must be read as -5.
    POINT p{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    ClientToScreen(window, &p);
    if (MouseIsController()) {
        RECT client;
        GetClientRect(window, &client);
        POINT centre{(client.right - client.left) >> 1, (client.bottom - client.top) >> 1};
        ClientToScreen(window, &centre);
        // The distance from the centre is the movement since the last recentring. With the centre
        // at 256,224 and the pointer at 260,220, X grows by 4 and Y falls by 4. Putting the cursor
        // back in the middle keeps the screen edge from stopping the movement.
        PointerInput.X += p.x - centre.x;
        PointerInput.Y += p.y - centre.y;
        SetCursorPos(centre.x, centre.y);
        SuspendState.MouseRecentred = 1;
    } else {
        // The screen position: the light guns aim with it over the picture
        // where it stands when the game reads them.
        PointerInput.X = p.x;
        PointerInput.Y = p.y;
    }
    return DEFAULT;
}

// Refreshes the menu entries as the menu is opened, and redraws the bar, provided PrepareForModal
// agrees.
RowResult OnEnterMenuLoop(HWND window, WPARAM, LPARAM)
{
    if (PrepareForModal()) {
        UpdateMainMenuState();
        PrepareForGdi();
        DrawMenuBar(window);
    }
    return DEFAULT;
}

RowResult OnExitMenuLoop(HWND, WPARAM, LPARAM)
{
    ShowStatusMessage("DuvoDeriZivi", 200);
    return DEFAULT;
}

RowResult OnSizing(HWND window, WPARAM, LPARAM)
{
    if (Windowed() && SuspendState.MinimizeState == 0) {
        // WM_SIZING repeats throughout a drag, so the suspension is requested on the first one
        // only. A plain move does not send it, and InSizeMove then stays 0.
        if (!SuspendState.InSizeMove) {
            SuspendEmulation(1);
            SuspendState.InSizeMove = 1;
        }
        if (!Windowed()) {
            RedrawOutput();
            return DEFAULT;
        }
        FillClientBlack(window);
    }
    return DEFAULT;
}

// Ends the suspension begun by a press on the caption, when the mouse capture passes on. Capture
// changes from other causes are ignored because the flag is not set.
RowResult OnCaptureChanged(HWND, WPARAM, LPARAM)
{
    if (!GuiState.Fullscreen && Windowed() && SuspendState.CaptionClickSuspend) {
        SuspendState.CaptionClickSuspend = 0;
        SuspendEmulation(0);
    }
    return DEFAULT;
}

// Covers moving as well as sizing: both run in a system loop that does not return to the main loop
// until the button is released.
RowResult OnEnterSizeMove(HWND, WPARAM, LPARAM)
{
    if (!GuiState.Fullscreen && Windowed())
        SuspendEmulation(1);
    return DEFAULT;
}

RowResult OnExitSizeMove(HWND window, WPARAM, LPARAM)
{
    // Cleared before the resume below, so that later size messages are treated as ordinary ones
    // again.
    SuspendState.InSizeMove = 0;
    if (!GuiState.Fullscreen && Windowed()) {
        // Records the new place at the end of each move or resize; the window placement and the
        // saved configuration draw on this rectangle.
        GetWindowRect(window, &FrontOptions.WindowRect);
        SuspendEmulation(0);
    }
    return DEFAULT;
}

RowResult OnDropFiles(HWND window, WPARAM wParam, LPARAM)
{
    HandleDropFiles(window, (HDROP)wParam);
    return DEFAULT;
}

// Pairs a message with its handler. The handlers share one signature so that they fit in the
// table, and each returns a RowResult instead of calling DefWindowProcA itself.
struct MessageRow {
    UINT Message;
    RowResult (*Handler)(HWND, WPARAM, LPARAM);
};

// Searched from the top, and the search stops at the first match, so a second row for the same
// message would not be reached. Messages without a row go straight to the default handling.
constexpr MessageRow MESSAGE_ROWS[] = {
    {WM_CREATE, OnCreate},
    {WM_DESTROY, OnDestroy},
    {WM_CLOSE, OnClose},
    {WM_ACTIVATE, OnActivate},
    {WM_SIZE, OnSize},
    {WM_PAINT, OnPaint},
    {WM_NCMOUSEMOVE, OnNcMouseMove},
    {WM_NCLBUTTONDOWN, OnNcLButtonDown},
    {WM_KEYDOWN, OnKeyDown},
    {WM_SYSKEYDOWN, OnSysKeyDown},
    {WM_SYSCOMMAND, OnSysCommand},
    {WM_TIMER, OnTimer},
    {WM_COMMAND, OnCommand},
    {WM_LBUTTONDOWN, OnLButtonDown},
    {WM_RBUTTONDOWN, OnRButtonDown},
    {WM_MBUTTONDOWN, OnMButtonDown},
    {WM_LBUTTONUP, OnLButtonUp},
    {WM_RBUTTONUP, OnRButtonUp},
    {WM_MBUTTONUP, OnMButtonUp},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_ENTERMENULOOP, OnEnterMenuLoop},
    {WM_EXITMENULOOP, OnExitMenuLoop},
    {WM_SIZING, OnSizing},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_ENTERSIZEMOVE, OnEnterSizeMove},
    {WM_EXITSIZEMOVE, OnExitSizeMove},
    {WM_DROPFILES, OnDropFiles},
};

}  // namespace

// Null until something installs it; OnCommand tests it before each call.
void (*HotKeyCommandHook)(uint32 function);

// Also runs for messages sent during window creation and from boxes and system loops, so handlers
// can be entered while another one is still at work.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Diagnostic("window: message %04x %08lx %08lx, Ctrl %s", message, (unsigned long)wParam, (unsigned long)lParam,
               GetKeyState(VK_CONTROL) < 0 ? "held" : "up");
    for (const MessageRow &row : MESSAGE_ROWS)
        if (row.Message == message) {
            // The window may no longer exist when the handler returns, as after WM_CLOSE; such a
            // handler answers HANDLED so that the default handling is not given a dead window.
            const RowResult r = row.Handler(window, wParam, lParam);
            if (!r.Default)
                return r.Result;
            break;
        }
    return DefWindowProcA(window, message, wParam, lParam);
}

void UserCodeCommand(int action)
{
    // The range is checked before the value is narrowed to a byte, since 256 would otherwise turn
    // into action 0. An action that returns no text shows no message.
    if (action >= 0 && action <= 0xFF)
        if (const char *text = RunUserCodeAction((uint8)action))
            ShowStatusMessage(text, 2000);
}
