// The window procedure's rows (message, state before, state after), the
// keyboard table, dropped files and the order of a cartridge load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "cheats.h"
#include "dbtexts.h"
#include "controls.h"
#include "desktop_fixture.h"
#include "frame_harness.h"
#include "gamefix.h"
#include "hostcore.h"
#include "keep_globals.h"
#include "movie.h"
#include "ppu.h"
#include "read_back.h"
#include "test_folder.h"
#include "write_failure.h"

namespace {

class WindowRows : public DesktopWindow {
protected:
    void SetUp() override
    {
        DesktopWindow::SetUp();
        SuspendState = SuspendStateRecord{};
        MovieState.State = 0;
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return MainWindowProc(GuiState.MainWindow, message, wParam, lParam);
    }
    KeepGlobals Kept{Keep(MovieState), Keep(PointerInput), Keep(ControllerState)};
};

// The run state a row reads and writes.
struct RunState {
    uint8 Idle, Suspended, WindowActive, MinimizeState, CaptionClick, InSizeMove, Fullscreen, Mute, MenuExit;
};

RunState Now()
{
    return RunState{GuiState.Idle, GuiState.Suspended, GuiState.WindowActive, SuspendState.MinimizeState,
                    SuspendState.CaptionClickSuspend, SuspendState.InSizeMove, GuiState.Fullscreen,
                    Settings.MuteSound, StatusMessages.MenuExit.Pending};
}

void Set(const RunState &s)
{
    GuiState.Idle = s.Idle;
    GuiState.Suspended = s.Suspended;
    GuiState.WindowActive = s.WindowActive;
    SuspendState.MinimizeState = s.MinimizeState;
    SuspendState.CaptionClickSuspend = s.CaptionClick;
    SuspendState.InSizeMove = s.InSizeMove;
    GuiState.Fullscreen = s.Fullscreen;
    Settings.MuteSound = s.Mute;
    StatusMessages.MenuExit.Pending = s.MenuExit;
}

bool operator==(const RunState &a, const RunState &b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST_F(WindowRows, EachRowMovesTheRunStateAsItSays)
{
    struct Row {
        const char *Name;
        UINT Message;
        WPARAM WParam;
        uint8 InactivateWork, BackgroundMute;
        RunState Before, After;
    };
    //                     Idle Susp Act Min Cap Size Full Mute MenuExit
    constexpr RunState PLAYING{0, 0, 1, 0, 0, 0, 0, 0, 0};
    constexpr Row ROWS[] = {
        {"losing the focus suspends", WM_ACTIVATE, WA_INACTIVE, 0, 0, PLAYING, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"background operation keeps running and mutes", WM_ACTIVATE, WA_INACTIVE, 1, 1, PLAYING,
         {0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"the focus back resumes", WM_ACTIVATE, WA_ACTIVE, 0, 0, {0, 1, 0, 0, 0, 0, 0, 0, 0}, PLAYING},
        {"the focus back while minimised stays suspended", WM_ACTIVATE, WA_CLICKACTIVE, 0, 0,
         {0, 1, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"a caption click suspends", WM_NCLBUTTONDOWN, HTCAPTION, 0, 0, PLAYING, {0, 1, 1, 0, 1, 0, 0, 0, 0}},
        {"a click elsewhere on the frame does not", WM_NCLBUTTONDOWN, 1, 0, 0, PLAYING, PLAYING},
        {"the end of the capture resumes", WM_CAPTURECHANGED, 0, 0, 0, {0, 1, 1, 0, 1, 0, 0, 0, 0}, PLAYING},
        {"the move loop suspends", WM_ENTERSIZEMOVE, 0, 0, 0, PLAYING, {0, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"the first sizing drag suspends", WM_SIZING, 0, 0, 0, PLAYING, {0, 1, 1, 0, 0, 1, 0, 0, 0}},
        {"the end of the size-move loop resumes", WM_EXITSIZEMOVE, 0, 0, 0, {0, 1, 1, 0, 0, 1, 0, 0, 0}, PLAYING},
        {"minimising suspends", WM_SYSCOMMAND, SC_MINIMIZE, 0, 0, PLAYING, {0, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"a plain restore", WM_SYSCOMMAND, SC_RESTORE, 0, 0, {0, 1, 1, 1, 0, 0, 0, 0, 0},
         {0, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"the restored size resumes", WM_SIZE, SIZE_RESTORED, 0, 0, {0, 1, 1, 0, 0, 0, 0, 0, 0}, PLAYING},
        {"minimised", WM_SIZE, SIZE_MINIMIZED, 0, 0, PLAYING, {0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"the menu's end asks for a resume later", WM_EXITMENULOOP, 0, 0, 0, PLAYING, {0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {"with no game nothing resumes on restore", WM_SIZE, SIZE_RESTORED, 0, 0, {1, 1, 1, 0, 0, 0, 0, 0, 0},
         {1, 1, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row &row : ROWS) {
        FrontSettings.InactivateWork = row.InactivateWork;
        FrontSettings.BG_MuteSound = row.BackgroundMute;
        FrontSettings.MuteSoundCopy = 0;
        Set(row.Before);
        Send(row.Message, row.WParam);
        const RunState after = Now();
        EXPECT_TRUE(after == row.After) << row.Name;
        ClearStatusMessages();
    }
    FrontSettings.InactivateWork = FrontSettings.BG_MuteSound = 0;
    Settings.MuteSound = 0;
}

// Every message, handled or not, ends in the default handling (on the system
// it is what gives the activated window the keyboard focus), but for the few
// that answer 0 at once: the close, which destroys the window itself, and
// the screen saver, the monitor power-off and the maximise while a game runs.
TEST_F(WindowRows, EveryMessageEndsInTheDefaultHandlingButTheFewThatReturnAtOnce)
{
    struct Row {
        const char *Name;
        UINT Message;
        WPARAM WParam;
        void (*Before)();
        uint32 Defaults;  // calls of the default handling with this message
        bool (*Left)() = nullptr;  // what else the message must leave as it was
    };
    const auto game = [] { GuiState.Idle = 0; };
    const auto none = [] {};
    const Row ROWS[] = {
        {"creation", WM_CREATE, 0, none, 1},
        {"losing the focus", WM_ACTIVATE, WA_INACTIVE, game, 1},
        {"the focus back", WM_ACTIVATE, WA_ACTIVE, game, 1},
        {"the focus back by a click", WM_ACTIVATE, WA_CLICKACTIVE, game, 1},
        {"minimised", WM_SIZE, SIZE_MINIMIZED, game, 1},
        {"restored", WM_SIZE, SIZE_RESTORED, game, 1},
        {"the paint", WM_PAINT, 0, none, 1},
        {"a move over the frame", WM_NCMOUSEMOVE, 0, none, 1},
        {"a click on the caption", WM_NCLBUTTONDOWN, HTCAPTION, game, 1},
        {"a key of the table", WM_KEYDOWN, 'F', [] { HostSetKey(VK_CONTROL, true); }, 1},
        {"a key of no row", WM_KEYDOWN, 'Q', game, 1},
        {"a slot key", WM_KEYDOWN, VK_F1, game, 1},
        {"Alt and a letter", WM_SYSKEYDOWN, 'A', game, 1},
        {"the screen saver while a game runs", WM_SYSCOMMAND, SC_SCREENSAVE, game, 0},
        {"the monitor power-off while a game runs", WM_SYSCOMMAND, SC_MONITORPOWER, game, 0},
        {"the screen saver with no game", WM_SYSCOMMAND, SC_SCREENSAVE, none, 1},
        {"the maximise button", WM_SYSCOMMAND, SC_MAXIMIZE, game, 0},
        // Only the restore it sends reaches the default handling, and the
        // full-screen switch is left to that restore.
        {"the maximise button while minimised", WM_SYSCOMMAND, SC_MAXIMIZE,
         [] {
             GuiState.Idle = 0;
             SuspendState.MinimizeState = 1;
         },
         1, [] { return SuspendState.MinimizeState == 2 && !GuiState.Fullscreen && DisplayState.Windowed; }},
        {"minimise", WM_SYSCOMMAND, SC_MINIMIZE, game, 1},
        {"restore", WM_SYSCOMMAND, SC_RESTORE, [] { SuspendState.MinimizeState = 1; }, 1},
        {"the status timer", WM_TIMER, STATUS_TIMER_ID, [] { ShowStatusMessage("Reset", 2000); }, 1},
        {"a menu command", WM_COMMAND, 40008, none, 1},
        {"a command no item has", WM_COMMAND, 1, none, 1},
        {"a hot-key command the inactive window does not run", WM_COMMAND, HOTKEY_COMMAND_ID,
         [] { GuiState.WindowActive = 0; }, 1},
        {"Exit", WM_COMMAND, COMMAND_EXIT, none, 1},
        {"a left click", WM_LBUTTONDOWN, 0, game, 1},
        {"a right click", WM_RBUTTONDOWN, 0, game, 1},
        {"a middle click", WM_MBUTTONDOWN, 0, game, 1},
        {"the left button up", WM_LBUTTONUP, 0, none, 1},
        {"the right button up", WM_RBUTTONUP, 0, none, 1},
        {"the middle button up", WM_MBUTTONUP, 0, none, 1},
        {"a mouse move", WM_MOUSEMOVE, 0, none, 1},
        {"the menu opens", WM_ENTERMENULOOP, 0, game, 1},
        {"the menu closes", WM_EXITMENULOOP, 0, game, 1},
        {"a sizing drag", WM_SIZING, 0, game, 1},
        {"the capture ends", WM_CAPTURECHANGED, 0, [] { SuspendState.CaptionClickSuspend = 1; }, 1},
        {"the size-move loop starts", WM_ENTERSIZEMOVE, 0, game, 1},
        {"the size-move loop ends", WM_EXITSIZEMOVE, 0, game, 1},
        {"files dropped", WM_DROPFILES, 0, none, 1},
        {"a message of no row", WM_KEYUP, 'Q', none, 1},
    };
    for (const Row &row : ROWS) {
        SCOPED_TRACE(row.Name);
        GuiState.Idle = 1;
        GuiState.WindowActive = 1;
        SuspendState = SuspendStateRecord{};
        row.Before();
        const WPARAM wParam = row.Message == WM_DROPFILES ? (WPARAM)HostMakeDrop(nullptr, 0) : row.WParam;
        const uint32 before = HostDefaultWindowCalls[row.Message];
        const LRESULT result = Send(row.Message, wParam);
        EXPECT_EQ(HostDefaultWindowCalls[row.Message] - before, row.Defaults);
        if (row.Left) {
            EXPECT_TRUE(row.Left());
        }
        if (row.Message == WM_CREATE) {
            EXPECT_NE(result, -1) << "the creation goes on";
        }
        // Back to a window with nothing pending.
        HostSetKey(VK_CONTROL, false);
        if (GuiState.Fullscreen)
            ToggleFullScreen();
        if (row.Message == WM_COMMAND && row.WParam == 40008)
            Send(WM_COMMAND, 40008);
        ClearStatusMessages();
        DrainMessages();
    }
    // The close destroys the window itself: its own default, which would
    // destroy it again, never runs; the destruction's does.
    const uint32 closes = HostDefaultWindowCalls[WM_CLOSE], destroys = HostDefaultWindowCalls[WM_DESTROY];
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_FALSE(IsWindow(GuiState.MainWindow));
    EXPECT_EQ(HostDefaultWindowCalls[WM_CLOSE], closes);
    EXPECT_EQ(HostDefaultWindowCalls[WM_DESTROY], destroys + 1);
    DrainMessages();
    GuiState.Idle = 1;
    SuspendState = SuspendStateRecord{};
}

TEST_F(WindowRows, MaximiseOnAMinimisedWindowRestoresThenGoesFullScreen)
{
    GuiState.Idle = 0;
    SuspendState.MinimizeState = 1;
    Send(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_EQ(SuspendState.MinimizeState, 2);
    EXPECT_EQ(GuiState.Fullscreen, 0);
    Send(WM_SIZE, SIZE_RESTORED);
    EXPECT_EQ(SuspendState.MinimizeState, 0);
    EXPECT_EQ(GuiState.Fullscreen, 1);
    EXPECT_EQ(DisplayState.Windowed, 0);
    // Escape twice: the window with its menu, then full screen again.
    EscapeKeyCommand(GuiState.MainWindow);
    EXPECT_EQ(DisplayState.Windowed, 1);
    EXPECT_EQ(GuiState.Fullscreen, 1);
    EscapeKeyCommand(GuiState.MainWindow);
    EXPECT_EQ(DisplayState.Windowed, 0);
    // Alt+Enter goes back to the window; it does nothing while a movie runs.
    MovieState.State = MOVIE_PLAYING;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    EXPECT_EQ(DisplayState.Windowed, 0);
    MovieState.State = 0;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    EXPECT_EQ(DisplayState.Windowed, 1);
    EXPECT_EQ(GuiState.Fullscreen, 0);
    // The maximise button never maximises: it toggles full screen.
    Send(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_EQ(DisplayState.Windowed, 0);
}

TEST_F(WindowRows, MouseButtonsAndTheRecentredMove)
{
    PointerInput = PointerInputRecord{0, 0, 0};
    Send(WM_LBUTTONDOWN);
    Send(WM_MBUTTONDOWN);
    EXPECT_EQ(PointerInput.Buttons, 5u);
    Send(WM_LBUTTONUP);
    EXPECT_EQ(PointerInput.Buttons, 4u);
    Send(WM_NCMOUSEMOVE);
    EXPECT_EQ(PointerInput.Buttons, 0u);

    ControllerState.Type = CONTROLLER_MOUSE_PORT1;
    RECT client;
    GetClientRect(GuiState.MainWindow, &client);
    const LONG cx = (client.right - client.left) >> 1, cy = (client.bottom - client.top) >> 1;
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(cx + 5, cy - 3));
    EXPECT_EQ(PointerInput.X, 5);
    EXPECT_EQ(PointerInput.Y, -3);
    POINT centre{cx, cy};
    ClientToScreen(GuiState.MainWindow, &centre);
    EXPECT_EQ(HeadlessPointerWarp.x, centre.x);
    EXPECT_EQ(HeadlessPointerWarp.y, centre.y);
    // The move the re-centring causes is not motion.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy));
    EXPECT_EQ(PointerInput.X, 5);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(cx + 1, cy));
    EXPECT_EQ(PointerInput.X, 6);
}

// The light guns' aim as the game reads it.
POINT ScopeAim()
{
    int32 x = -1, y = -1;
    uint32 buttons = 0;
    GetSuperScopePosition(&x, &y, &buttons);
    return POINT{x, y};
}

TEST_F(WindowRows, LightGunsAimOverThePictureAndAtTheCentreWithoutOne)
{
    KeepGlobals kept{Keep(OutputRect), Keep(PPU.ScreenHeight)};
    ControllerState.Type = CONTROLLER_SUPERSCOPE;
    PPU.ScreenHeight = 224;
    struct Case {
        const char *Name;
        RECT Output;
        LONG X, Y;
        int32 AimX, AimY;
    };
    constexpr Case CASES[] = {
        {"no picture yet", {0, 0, 0, 0}, 300, 200, 128, 112},
        {"a minimised window", {40, 60, 40, 60}, 10, 10, 128, 112},
        {"the picture's top left", {100, 50, 612, 498}, 100, 50, 0, 0},
        {"its middle", {100, 50, 612, 498}, 356, 274, 128, 112},
        {"its bottom right", {100, 50, 612, 498}, 611, 497, 255, 223},
        {"left of it and below it", {100, 50, 612, 498}, 90, 600, 0, 224},
    };
    for (const Case &c : CASES) {
        OutputRect = c.Output;
        POINT p{c.X, c.Y};
        ScreenToClient(GuiState.MainWindow, &p);
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        const POINT aim = ScopeAim();
        EXPECT_EQ(aim.x, c.AimX) << c.Name;
        EXPECT_EQ(aim.y, c.AimY) << c.Name;
    }
}

// The window changes size under a pointer that stays put: the next frame
// places the picture anew, and the gun aims where the pointer now is over
// it without the mouse moving.
TEST_F(WindowRows, LightGunsAimOverThePictureTheWindowNowShows)
{
    KeepGlobals kept{Keep(OutputRect), Keep(PPU.ScreenHeight)};
    ControllerState.Type = CONTROLLER_SUPERSCOPE;
    PPU.ScreenHeight = 224;
    GuiState.Stretch = 1;  // the picture fills the client area
    InitFrameBuffer();
    ASSERT_TRUE(PresentFrame(256, 224, 1));
    RECT client;
    GetClientRect(GuiState.MainWindow, &client);
    ASSERT_EQ(client.right, 512);
    ASSERT_EQ(client.bottom, 478);
    // The middle of the client area.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(256, 239));
    POINT aim = ScopeAim();
    EXPECT_EQ(aim.x, 128);
    EXPECT_EQ(aim.y, 112);

    // Twice the size, the top left corner kept.
    RECT outer;
    GetWindowRect(GuiState.MainWindow, &outer);
    ASSERT_TRUE(SetWindowPos(GuiState.MainWindow, nullptr, 0, 0, outer.right - outer.left + 512,
                             outer.bottom - outer.top + 478, SWP_NOMOVE | SWP_NOZORDER));
    DrainMessages();
    GetClientRect(GuiState.MainWindow, &client);
    ASSERT_EQ(client.right, 1024);
    ASSERT_EQ(client.bottom, 956);
    ASSERT_TRUE(PresentFrame(256, 224, 1));
    aim = ScopeAim();
    EXPECT_EQ(aim.x, 64) << "a quarter of the way across";
    EXPECT_EQ(aim.y, 56) << "a quarter of the way down";
}

TEST_F(WindowRows, KeyboardTableRowsAndTheirConditions)
{
    static std::vector<std::pair<int, int>> ran;
    ran.clear();
    KeyboardCommandHook = [](int command, int argument) { ran.push_back({command, argument}); };
    struct Case {
        const char *Name;
        int Key;
        bool Ctrl, Shift, Movie;
        int Command;  // -1: none
    };
    // The commands by their place in the table's action list.
    constexpr Case CASES[] = {
        {"Ctrl+Up: turbo skip up", VK_UP, true, false, false, 1},
        {"Shift+Up: volume up", VK_UP, false, true, false, 2},
        {"Ctrl+Shift+Up: turbo skip up", VK_UP, true, true, false, 1},
        {"Ctrl+Down while a movie plays: nothing", VK_DOWN, true, false, true, -1},
        {"Shift+H: cheats", 'H', false, true, false, 8},
        {"Ctrl+M: mute", 'M', true, false, false, 10},
        {"Ctrl+Z: the .zst snapshot", 'Z', true, false, false, 15},
        {"Ctrl+Shift+Z: nothing", 'Z', true, true, false, -1},
        {"Shift+Z: nothing", 'Z', false, true, false, -1},
        {"Shift+F1 saves slot 1", VK_F1, false, true, false, 16},
        {"F1 without a slot file: nothing", VK_F1, false, false, false, -1},
    };
    GuiState.Idle = 0;
    for (const Case &c : CASES) {
        ran.clear();
        MovieState.State = c.Movie ? MOVIE_PLAYING : 0;
        if (c.Ctrl)
            HostSetKey(VK_CONTROL, true);
        if (c.Shift)
            HostSetKey(VK_SHIFT, true);
        Send(WM_KEYDOWN, (WPARAM)c.Key);
        HostSetKey(VK_CONTROL, false);
        HostSetKey(VK_SHIFT, false);
        if (c.Command < 0)
            EXPECT_TRUE(ran.empty()) << c.Name;
        else {
            ASSERT_EQ(ran.size(), 1u) << c.Name;
            EXPECT_EQ(ran[0].first, c.Command) << c.Name;
        }
    }
    KeyboardCommandHook = nullptr;
    MovieState.State = 0;
    // Escape in a window takes the menu away and gives it back.
    const uint8 menu = GuiState.MenuAttached;
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_NE(GuiState.MenuAttached, menu);
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(GuiState.MenuAttached, menu);
    GuiState.Idle = 1;
}

// Keys queued for the main window, taken and dispatched as the program's
// loop does, with the commands the keyboard table ran.
class QueuedKeys : public WindowRows {
protected:
    void SetUp() override
    {
        WindowRows::SetUp();
        Ran().clear();
        KeyboardCommandHook = [](int command, int) { Ran().push_back(command); };
        GuiState.Idle = 0;
    }
    void TearDown() override
    {
        KeyboardCommandHook = nullptr;
        GuiState.Idle = 1;
        WindowRows::TearDown();
    }
    static std::vector<int> &Ran()
    {
        static std::vector<int> ran;
        return ran;
    }
    // Takes every queued message; the keys of the key messages taken.
    static std::vector<WPARAM> TakeQueued()
    {
        std::vector<WPARAM> keys;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT) {
                ValidateRect(msg.hwnd, nullptr);
                continue;
            }
            if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)
                keys.push_back(msg.wParam);
            DispatchMessageA(&msg);
        }
        return keys;
    }
};

// Keys a busy program takes late, all queued before it takes the first: each
// is read with the modifiers held when it was pressed, and none stays held.
TEST_F(QueuedKeys, KeysTakenLateAreReadWithTheModifiersOfTheirTime)
{
    const HWND w = GuiState.MainWindow;
    const std::pair<int, bool> keys[] = {{VK_CONTROL, true}, {'M', true}, {'M', false}, {VK_CONTROL, false},
                                         {VK_SHIFT, true},   {'H', true}, {'H', false}, {VK_SHIFT, false}};
    for (const auto &[key, down] : keys)
        HostQueueInput(w, down ? WM_KEYDOWN : WM_KEYUP, (WPARAM)key, down ? 1 : (LPARAM)0xC0000001u);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "held before its message is taken";
    TakeQueued();
    EXPECT_EQ(Ran(), (std::vector<int>{10, 8})) << "Ctrl+M mutes, Shift+H opens the cheats";
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// A Ctrl the interface over the window took reaches no window, yet the
// keyboard follows it in its turn: the letter after it is read with Ctrl
// held, and the Ctrl let go after the letter is let go.
TEST_F(QueuedKeys, AModifierTheInterfaceTookStillHoldsForTheNextKey)
{
    const HWND w = GuiState.MainWindow;
    HostQueueKeyState(VK_CONTROL, true);
    HostQueueInput(w, WM_KEYDOWN, 'M', 1);
    HostQueueInput(w, WM_KEYUP, 'M', (LPARAM)0xC0000001u);
    HostQueueKeyState(VK_CONTROL, false);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "held before its turn";
    EXPECT_EQ(TakeQueued(), (std::vector<WPARAM>{'M', 'M'})) << "no message carries the Ctrl";
    EXPECT_EQ(Ran(), (std::vector<int>{10})) << "Ctrl+M mutes";
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

// Cartridges copied into the test's own folder, where their battery files go.
class Loading : public WindowRows {
protected:
    void SetUp() override
    {
        WindowRows::SetUp();
        StartCoreOnce();
        SaveFolder[0] = 0;
        for (const char *name : {"zero_title", "demo", "pad_start"})
            std::filesystem::copy_file(OwnCartridge(name), Folder.File(std::string(name) + ".sfc"));
        std::ofstream(Folder.File("notes.txt")) << "not a cartridge\n";
        GuiState.FrameRoutine = RunFrame;
    }
    std::string Cart(const char *name) { return Folder.File(std::string(name) + ".sfc"); }
    testfolder::Folder Folder;
    KeepGlobals KeptPaths{Keep(SaveFolder)};
};

std::vector<uint8> ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Loading, TheRunningGamesBatteryRamIsSavedBeforeTheNextLoads)
{
    ASSERT_TRUE(LoadRomFile(Cart("zero_title").c_str()));
    EXPECT_EQ(GuiState.Idle, 0);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("zero_title.srm"))) << "nothing is saved before a game ran";
    for (int i = 0; i < 2048; i++)
        Memory.SaveRam[i] = (uint8)(i * 7);
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    const std::vector<uint8> saved = ReadAll(Folder.File("zero_title.srm"));
    ASSERT_EQ(saved.size(), 2048u);
    for (int i = 0; i < 2048; i++)
        ASSERT_EQ(saved[(size_t)i], (uint8)(i * 7)) << "byte " << i;
    EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("demo").c_str());
    EXPECT_STREQ(SuspendState.RomFileTitle, "demo.sfc");
    // The load's one-shot options are cleared whatever the result.
    Settings.ForcePAL = Settings.ForceHiROM = 1;
    EXPECT_FALSE(LoadRomFile(Folder.File("missing.sfc").c_str()));
    EXPECT_EQ(Settings.ForcePAL, 0);
    EXPECT_EQ(Settings.ForceHiROM, 0);
}

// A message box's text: format with a file's path and, where it takes one,
// the reason.
std::string BoxText(const char *format, const std::string &path, const char *reason = "")
{
    char text[4400];
    snprintf(text, sizeof text, format, path.c_str(), reason);
    return std::string(text);
}

TEST_F(Loading, ABatteryRamFileNotSavedIsSaidInABox)
{
    const std::string srm = Folder.File("zero_title.srm");
    ASSERT_TRUE(LoadRomFile(Cart("zero_title").c_str()));
    memset(Memory.SaveRam, 0x21, 2048);
    HeadlessBoxes.clear();
    {
        FileSizeLimit full(100);  // the disk is full
        ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    }
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, BoxText(BATTERY_RAM_NOT_SAVED_TEXT, srm, strerror(EFBIG)));
    EXPECT_FALSE(std::filesystem::exists(srm));

    // A save that is there but cannot be read: the game starts without it,
    // and leaving the game leaves the file as it is and says so.
    std::filesystem::create_directory(srm);
    HeadlessBoxes.clear();
    ASSERT_TRUE(LoadRomFile(Cart("zero_title").c_str()));
    EXPECT_TRUE(HeadlessBoxes.empty()) << "the demo's files were saved";
    memset(Memory.SaveRam, 0x42, 2048);
    SaveRunningGameFiles();
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, BoxText(BATTERY_RAM_KEPT_TEXT, srm));
    EXPECT_TRUE(std::filesystem::is_directory(srm));
    GuiState.Idle = 1;
}

// The box gives the cause: a list never read from its file is not written
// over it, and a write that failed says the system's reason.
TEST_F(Loading, ACheatFileNotSavedIsSaidWithItsCause)
{
    const std::string cht = Folder.File("demo.cht");
    std::filesystem::create_directory(cht);  // there, but not a file that can be read
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    AddCheat(false, 0x7E0010, 5);
    HeadlessBoxes.clear();
    SaveRunningGameFiles();
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, BoxText(CHEAT_FILE_KEPT_TEXT, cht));
    EXPECT_TRUE(std::filesystem::is_directory(cht));

    std::filesystem::remove(cht);
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    AddCheat(false, 0x7E0010, 5);
    HeadlessBoxes.clear();
    {
        FileSizeLimit full(10);  // the disk is full
        SaveRunningGameFiles();
    }
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, BoxText(CHEAT_FILE_NOT_SAVED_TEXT, cht, strerror(EFBIG)));
    EXPECT_FALSE(std::filesystem::exists(cht));

    // A read-only file whose cheats the player all deleted is kept, and
    // the box says it still holds them.
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    DeleteAllCheats();
    AddCheat(false, 0x7E0010, 5);
    SaveRunningGameFiles();
    ASSERT_EQ(chmod(cht.c_str(), 0444), 0);
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    ASSERT_EQ(CheatData.Count, 1u);
    DeleteAllCheats();
    HeadlessBoxes.clear();
    SaveRunningGameFiles();
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, BoxText(CHEAT_FILE_NOT_REMOVED_TEXT, cht, strerror(EACCES)));
    EXPECT_EQ(std::filesystem::file_size(cht), CHEAT_RECORD_SIZE) << "the file still holds the cheat";

    // A read-only file whose list the player never changed: leaving the
    // game, after frames that applied the cheat, says nothing.
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    ASSERT_EQ(CheatData.Count, 1u);
    const std::vector<uint8> kept = ReadFileBytes(cht);
    RunFrames(3);
    HeadlessBoxes.clear();
    SaveRunningGameFiles();
    EXPECT_TRUE(HeadlessBoxes.empty()) << HeadlessBoxes[0].Text;
    EXPECT_EQ(ReadFileBytes(cht), kept);
    GuiState.Idle = 1;
}

TEST_F(Loading, AFailedLoadLeavesTheRunningGameAsItWas)
{
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    RunFrames(5);
    char title[512];
    GetWindowTextA(GuiState.MainWindow, title, sizeof title);
    const uint32 crc = Memory.ImageCrc32;
    LastCoreMessage[0] = 0;
    EXPECT_FALSE(LoadRomFile(Folder.File("notes.txt").c_str()));
    EXPECT_EQ(GuiState.Idle, 0);
    EXPECT_EQ(Memory.ImageCrc32, crc);
    EXPECT_NE(LastCoreMessage[0], 0) << "the player is told";
    char after[512];
    GetWindowTextA(GuiState.MainWindow, after, sizeof after);
    EXPECT_STREQ(after, title);
    RunFrames(5);  // and it still runs
}

// A file the loader refuses, by each way a file is opened: the running game
// goes on, it stays the last game (so the recent list never takes the
// refused name, however often the menu is brought up to date), and the
// message names the file; an archive's own text stands as it is.
TEST_F(Loading, ARefusedFileIsNotARecentGameAndItsMessageNamesIt)
{
    std::ofstream(Folder.File("empty.sfc")).flush();
    std::ofstream(Folder.File("broken.zip")) << "PK not an archive";
    struct Case {
        const char *Name;
        std::string File;
        void (*Open)(const std::string &path);
        std::string Said;
    };
    const auto load = [](const std::string &path) { LoadRomFile(path.c_str()); };
    const auto drop = [](const std::string &path) {
        HeadlessDropFiles(GuiState.MainWindow, {path});
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    };
    const auto dialog = [](const std::string &path) {
        HeadlessFileAnswers = {{false, path, {}, 0}};
        OpenRomCommand(GuiState.MainWindow, OPEN_ROM_MENU);
    };
    const Case CASES[] = {
        {"not a cartridge", Folder.File("notes.txt"), load, "\"notes.txt\" not loaded: not a cartridge image"},
        {"an empty file", Folder.File("empty.sfc"), load, "\"empty.sfc\" not loaded: empty file"},
        {"no file", Folder.File("missing.sfc"), load, "\"missing.sfc\" not loaded: file not found"},
        {"a damaged archive", Folder.File("broken.zip"), load, "Invalid Zip archive."},
        {"dropped", Folder.File("notes.txt"), drop, "\"notes.txt\" not loaded: not a cartridge image"},
        {"from the open dialog", Folder.File("notes.txt"), dialog,
         "\"notes.txt\" not loaded: not a cartridge image"},
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        for (auto &entry : GuiSettings.RecentRoms)
            entry[0] = 0;
        ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
        const uint32 crc = Memory.ImageCrc32;
        LastCoreMessage[0] = 0;
        HeadlessBoxes.clear();
        c.Open(c.File);
        EXPECT_EQ(GuiState.Idle, 0);
        EXPECT_EQ(Memory.ImageCrc32, crc);
        EXPECT_EQ(std::string(LastCoreMessage), c.Said);
        EXPECT_TRUE(HeadlessBoxes.empty()) << "the running game's picture carries the message";
        EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("demo").c_str());
        UpdateMainMenuState();
        UpdateMainMenuState();
        for (const auto &entry : GuiSettings.RecentRoms)
            EXPECT_STRNE(entry, c.File.c_str());
        EXPECT_STREQ(GuiSettings.RecentRoms[0], Cart("demo").c_str());
        ASSERT_NE(GuiState.PopupMenus[0], nullptr);
        EXPECT_EQ(GetMenuItemCount(GuiState.PopupMenus[0]), 1);
    }
    HeadlessFileAnswers.clear();
}

// With no game running after a failed load no frame shows the message: a
// box says it, and the title names no game; a two-slot start without the
// adapter's BIOS too.
TEST_F(Loading, AFailedLoadWithNoGameLeftIsSaidInABox)
{
    char title[512];
    HeadlessBoxes.clear();
    GuiState.Idle = 1;
    EXPECT_FALSE(LoadRomFile(Folder.File("notes.txt").c_str()));
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, "\"notes.txt\" not loaded: not a cartridge image");

    KeepGlobals kept{Keep(GuiSettings.SlotAPath), Keep(GuiSettings.SlotBPath)};
    SaveFolder[0] = 0;
    snprintf(GuiSettings.SlotAPath, sizeof GuiSettings.SlotAPath, "%s", Cart("pad_start").c_str());
    GuiSettings.SlotBPath[0] = 0;
    HeadlessBoxes.clear();
    OpenRomCommand(GuiState.MainWindow, OPEN_ROM_TWO_SLOTS);
    EXPECT_EQ(GuiState.Idle, 1);
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    char said[600];
    snprintf(said, sizeof said, TWO_SLOT_NO_BIOS_TEXT, "./BIOS/SFMTBIOS.BIN");
    EXPECT_EQ(HeadlessBoxes[0].Text, said);
    GetWindowTextA(GuiState.MainWindow, title, sizeof title);
    EXPECT_STREQ(title, BASE_TITLE);
}

// An image that starts as the adapter's cartridges do: its BIOS (with the
// backup mark) or a slot game (with its title).
void WriteAdapterImage(const std::string &path, const char *mark)
{
    std::vector<char> image(0x10000, 0);
    memcpy(image.data(), "BANDAI SFC-ADX", 14);
    memcpy(image.data() + 16, mark, strlen(mark));
    std::ofstream(path, std::ios::binary).write(image.data(), (std::streamsize)image.size());
}

// A two-slot start that cannot be made (no adapter BIOS, or a slot's file
// that cannot be read) is refused before the running game is left: the game
// goes on with its image, its title and its battery RAM unwritten, the
// reason over its picture and no box. One that can be made leaves the game
// (its battery RAM written) and starts the slot game.
TEST_F(Loading, AFailedTwoSlotStartKeepsTheRunningGame)
{
    KeepGlobals kept{Keep(GuiSettings.SlotAPath), Keep(GuiSettings.SlotBPath), Keep(GuiSettings.LastROMFileName)};
    snprintf(SaveFolder, sizeof SaveFolder, "%s", Folder.Path.c_str());
    const std::string bios = Folder.File("BIOS/SFMTBIOS.BIN"), slot = Folder.File("slot.bin");
    const std::string missingA = Folder.File("missing-a.bin"), missingB = Folder.File("missing-b.bin");
    const std::string srm = Folder.File("zero_title.srm");
    std::filesystem::create_directory(Folder.File("BIOS"));
    WriteAdapterImage(slot, "SLOT GAME");
    auto text = [](const char *format, auto... values) {
        char said[600];
        snprintf(said, sizeof said, format, values...);
        return std::string(said);
    };
    struct Case {
        const char *Name;
        bool Bios;
        std::string SlotA, SlotB, Said;
    };
    const Case cases[] = {
        {"no BIOS", false, slot, "", text(TWO_SLOT_NO_BIOS_TEXT, bios.c_str())},
        {"slot A missing", true, missingA, slot, text(TWO_SLOT_GAME_UNREADABLE_TEXT, 'A', missingA.c_str(), "file not found")},
        {"slot B missing", true, slot, missingB, text(TWO_SLOT_GAME_UNREADABLE_TEXT, 'B', missingB.c_str(), "file not found")},
        {"only slot B, missing", true, "", missingB,
         text(TWO_SLOT_GAME_UNREADABLE_TEXT, 'B', missingB.c_str(), "file not found")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(bios);
        if (c.Bios)
            WriteAdapterImage(bios, "SFC-ADX BACKUP");
        ASSERT_TRUE(LoadRomFile(Cart("zero_title").c_str()));
        RunFrames(2);
        std::filesystem::remove(srm);
        const std::vector<uint8> image(Memory.Rom, Memory.Rom + 0x10000);
        char before[512], after[512];
        GetWindowTextA(GuiState.MainWindow, before, sizeof before);
        snprintf(GuiSettings.SlotAPath, sizeof GuiSettings.SlotAPath, "%s", c.SlotA.c_str());
        snprintf(GuiSettings.SlotBPath, sizeof GuiSettings.SlotBPath, "%s", c.SlotB.c_str());
        HeadlessBoxes.clear();
        LastCoreMessage[0] = 0;
        OpenRomCommand(GuiState.MainWindow, OPEN_ROM_TWO_SLOTS);
        EXPECT_EQ(GuiState.Idle, 0) << "the running game is gone";
        EXPECT_EQ(GuiState.FrameRoutine, RunFrame);
        EXPECT_STREQ(Memory.RomFileName, Cart("zero_title").c_str());
        EXPECT_EQ(TwoSlotState.TwoSlotLoadMode, 0u);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), Memory.Rom)) << "the running game's image changed";
        GetWindowTextA(GuiState.MainWindow, after, sizeof after);
        EXPECT_STREQ(after, before);
        EXPECT_FALSE(std::filesystem::exists(srm)) << "the running game was left";
        EXPECT_TRUE(HeadlessBoxes.empty());
        EXPECT_EQ(std::string(LastCoreMessage), c.Said);
        RunFrames(2);
    }
    // Both files there: the game is left, and the slot game runs.
    snprintf(GuiSettings.SlotAPath, sizeof GuiSettings.SlotAPath, "%s", slot.c_str());
    GuiSettings.SlotBPath[0] = 0;
    OpenRomCommand(GuiState.MainWindow, OPEN_ROM_TWO_SLOTS);
    EXPECT_EQ(GuiState.Idle, 0);
    EXPECT_STREQ(Memory.RomFileName, slot.c_str());
    EXPECT_EQ(TwoSlotState.TwoSlotLoadMode, (uint32)TWO_SLOT_LOAD_ACTIVE);
    EXPECT_TRUE(std::filesystem::exists(srm)) << "the running game's battery RAM was not written";
    RunFrames(2);
    GuiState.Idle = 1;
}

// Our own demo cartridge carries a sound header: the load line says its sum
// is right, and the database window's sizes are the header's.
TEST_F(Loading, TheDemoCartridgesHeaderIsSound)
{
    LastCoreMessage[0] = 0;
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    const std::string line = LastCoreMessage;
    EXPECT_NE(line.find("[sum ok]"), std::string::npos) << line;
    EXPECT_EQ(line.find("Check Sum NG"), std::string::npos) << line;
    char info[CART_INFO_TEXT_SIZE];
    CartridgeInfoText(info, sizeof info, false);
    EXPECT_NE(std::string(info).find("[HeaderROM] 1Mbits [CalculatedROM] 1Mbits"), std::string::npos) << info;
    EXPECT_NE(std::string(info).find("[Sum] OK"), std::string::npos) << info;
}

TEST_F(Loading, ADroppedFileLoadsTheCartridge)
{
    HeadlessDropFiles(GuiState.MainWindow, {Cart("pad_start")});
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(GuiState.Idle, 0);
    EXPECT_EQ(GuiState.Suspended, 0);
    EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("pad_start").c_str());
    // Start on pad 1 turns the backdrop white.
    PadStates[0] = PAD_CONNECTED | PAD_START;
    RunFrames(3);
    EXPECT_GT(PPU.ScreenPalette[0], 0xFF00);
    PadStates[0] = PAD_CONNECTED;
    RunFrames(3);
    EXPECT_EQ(PPU.ScreenPalette[0], 0);
    // While paused a drop does nothing.
    GuiState.Paused = 1;
    HeadlessDropFiles(GuiState.MainWindow, {Cart("demo")});
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    GuiState.Paused = 0;
    EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("pad_start").c_str());
}

// Two games dropped between two openings of the menu both reach the recent
// list: the load itself updates the menu.
TEST_F(Loading, EveryLoadReachesTheRecentGamesAtOnce)
{
    for (const char *name : {"zero_title", "demo"}) {
        HeadlessDropFiles(GuiState.MainWindow, {Cart(name)});
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    EXPECT_STREQ(GuiSettings.RecentRoms[0], Cart("demo").c_str());
    EXPECT_STREQ(GuiSettings.RecentRoms[1], Cart("zero_title").c_str());
    ASSERT_NE(GuiState.PopupMenus[0], nullptr);
    EXPECT_EQ(GetMenuItemCount(GuiState.PopupMenus[0]), 2);
    // The frame after a load in a window is not drawn; the pacing decides
    // the ones after it.
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    EXPECT_EQ(PPU.RenderThisFrame, 0);
}

// A file under a path as long as the path buffers or longer: cut to fit,
// the name would be another file's or none, so it is refused and the player
// told, and the running game goes on. One byte shorter loads.
TEST_F(Loading, CartridgePathsOf260BytesOrMoreAreRefused)
{
    // A copy of the demo cartridge whose whole path has the given length.
    const auto cartOfLength = [this](size_t length) {
        std::string folder = Folder.Path + "/";
        const size_t fixed = folder.size() + std::string("/demo.sfc").size();
        EXPECT_GT(length, fixed + 2);
        std::string inner(length - fixed, 'd');
        for (size_t at = 100; at < inner.size() - 1; at += 100)
            inner[at] = '/';  // folders of at most 100 bytes
        std::filesystem::create_directories(folder + inner);
        const std::string path = folder + inner + "/demo.sfc";
        std::filesystem::copy_file(Cart("demo"), path, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(path.size(), length);
        return path;
    };
    ASSERT_TRUE(LoadRomFile(Cart("pad_start").c_str()));
    const uint32 crc = Memory.ImageCrc32;
    for (const size_t length : {260u, 300u}) {
        const std::string path = cartOfLength(length);
        LastCoreMessage[0] = 0;
        EXPECT_FALSE(LoadRomFile(path.c_str())) << length;
        EXPECT_STREQ(LastCoreMessage, PATH_TOO_LONG_TEXT) << length;
        EXPECT_STREQ(StatusMessages.Title.Text, PATH_TOO_LONG_TEXT) << length;
        EXPECT_EQ(GuiState.Idle, 0);
        EXPECT_EQ(Memory.ImageCrc32, crc) << "the running game goes on";
        EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("pad_start").c_str()) << "nothing of the path is kept";
        // Dropped, the same.
        ClearStatusMessages();
        HeadlessDropFiles(GuiState.MainWindow, {path});
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        EXPECT_STREQ(StatusMessages.Title.Text, PATH_TOO_LONG_TEXT) << length;
        EXPECT_EQ(Memory.ImageCrc32, crc);
        // The runner's way in names the cause.
        char reason[CORE_MESSAGE_TEXT_SIZE] = "";
        EXPECT_FALSE(LoadCartridgeFile(path.c_str(), reason, sizeof reason));
        EXPECT_STREQ(reason, PATH_TOO_LONG_TEXT);
    }
    const std::string fits = cartOfLength(259);
    ASSERT_TRUE(LoadRomFile(fits.c_str()));
    EXPECT_STREQ(GuiSettings.LastROMFileName, fits.c_str());
    EXPECT_NE(Memory.ImageCrc32, crc);
}

}  // namespace
