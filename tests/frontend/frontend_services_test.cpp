// Host services: per-game file names, extensions, and the status texts in
// the title bar with their deadlines on the fake clock.
#include "desktop_fixture.h"

#include "hostcore.h"
#include "keep_globals.h"
#include "controls.h"
#include "romname.h"
#include "test_folder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FileNames : public FrontEndRecords {
protected:
    void SetUp() override
    {
        FrontEndRecords::SetUp();
        memcpy(SavedRom, Memory.RomFileName, sizeof SavedRom);
        memcpy(SavedFolder, SaveFolder, sizeof SavedFolder);
    }
    void TearDown() override
    {
        memcpy(Memory.RomFileName, SavedRom, sizeof SavedRom);
        memcpy(SaveFolder, SavedFolder, sizeof SavedFolder);
        FrontEndRecords::TearDown();
    }
    char SavedRom[sizeof Memory.RomFileName];
    char SavedFolder[sizeof SaveFolder];
};

TEST_F(FileNames, BuildFileNameBesideTheRomOrInTheSaveFolder)
{
    struct Case {
        const char *Rom, *Folder, *Ext, *Expected;
    };
    constexpr Case CASES[] = {
        {"/roms/game.smc", "", ".srm", "/roms/game.srm"},
        {"/roms/game.smc", "/saves", ".srm", "/saves/game.srm"},
        {"/roms/v1.2/game", "", ".cht", "/roms/v1.2/game.cht"},
        {"/roms/v1.2/game.tar.sfc", "/saves", ".000", "/saves/game.tar.000"},
        {"game.sfc", "", ".srm", "game.srm"},
        {"/roms/game.smc", "", nullptr, "/roms/game"},
        // A path as the Windows program keeps it: only the name goes to the
        // save folder, and a double-byte name's 0x5C byte is not a folder.
        {"C:\\roms\\game.smc", "/saves", ".srm", "/saves/game.srm"},
        {"C:\\roms\\\x95\x5C.smc", "/saves", ".srm", "/saves/\x95\x5C.srm"},
    };
    for (const Case &c : CASES) {
        snprintf(Memory.RomFileName, sizeof Memory.RomFileName, "%s", c.Rom);
        snprintf(SaveFolder, sizeof SaveFolder, "%s", c.Folder);
        EXPECT_STREQ(BuildFileName(c.Ext), c.Expected) << c.Rom << " in " << c.Folder;
    }
}

// A saved file's folder and name are joined by the system's separator: "\\"
// in the Windows program, whatever the folder itself holds.
TEST(FileNamesInAFolder, JoinedWithTheGivenSeparator)
{
    struct Case {
        const char *Folder;
        char Separator;
        const char *Name, *Expected;
    };
    constexpr Case CASES[] = {
        {"C:\\Games\\Tamrikov\\vududure", '\\', "game.srm", "C:\\Games\\Tamrikov\\vududure\\game.srm"},
        {"C:/Games/saves", '\\', "game.000", "C:/Games/saves\\game.000"},
        {"/home/player/saves", '/', "game.srm", "/home/player/saves/game.srm"},
        {"D:\\saves", '\\', "MISC-SP7", "D:\\saves\\MISC-SP7"},
    };
    for (const Case &c : CASES) {
        char path[64];
        FormatPathInFolder(path, sizeof path, c.Folder, c.Separator, "%s", c.Name);
        EXPECT_STREQ(path, c.Expected) << c.Folder << " + " << c.Name;
    }
    // The name is formatted after the separator; a path cut to its buffer
    // stays terminated.
    char numbered[64];
    FormatPathInFolder(numbered, sizeof numbered, "C:\\shots", '\\', "%.*s_%03d%s", 4, "game.sfc", 7, ".png");
    EXPECT_STREQ(numbered, "C:\\shots\\game_007.png");
    char shortPath[8];
    FormatPathInFolder(shortPath, sizeof shortPath, "C:\\saves", '\\', "%s", "game.srm");
    EXPECT_STREQ(shortPath, "C:\\save");
}

TEST(FileExtension, LastComponentOnlyAndLowerCase)
{
    struct Case {
        const char *Path, *Expected;
    };
    constexpr Case CASES[] = {
        {"archive.ZIP", ".zip"}, {"/roms/Game.Sfc", ".sfc"}, {"name", nullptr},
        {"/roms.d/name", nullptr}, {"a.b/c.SMC", ".smc"},
    };
    for (const Case &c : CASES) {
        const char *ext = GetFileExtension(c.Path);
        if (!c.Expected) {
            EXPECT_EQ(ext, nullptr) << c.Path;
        } else {
            EXPECT_STREQ(ext, c.Expected) << c.Path;
        }
    }
    const std::string tooLong = "x." + std::string(300, 'a');
    EXPECT_EQ(GetFileExtension(tooLong.c_str()), nullptr);
}

// A Shift-JIS character whose trail byte is 0x5C is not a separator.
TEST(FileExtension, BaseNameWalksShiftJis)
{
    const char path[] = "roms\\\x95\x5C.sfc";
    EXPECT_STREQ(BaseName(path), "\x95\x5C.sfc");
    EXPECT_STREQ(BaseName("/roms/game.sfc"), "game.sfc");
}

// Runs the window's messages until the queue is empty.
void RunMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

std::string Title()
{
    char title[512];
    GetWindowTextA(GuiState.MainWindow, title, sizeof title);
    return title;
}

TEST_F(DesktopWindow, StatusTextsExpireOnTheirDeadlines)
{
    ShowStatusMessage("Saved slot 1", 2000);
    EXPECT_EQ(Title(), "Saved slot 1");
    EXPECT_EQ(StatusMessages.StatusTimerOn, 1);
    ShowStatusMessage("EraseMouseCursor", 1000);
    ShowStatusMessage("DuvoDeriZivi", 200);
    EXPECT_EQ(Title(), "Saved slot 1") << "the two named texts never reach the title";

    struct Step {
        uint32 AdvanceMs;
        bool TitlePending, MenuExitPending, CursorPending;
    };
    constexpr Step STEPS[] = {
        {150, true, true, true},
        {100, true, false, true},   // 250 ms: the menu-exit text is gone
        {800, true, false, false},  // 1050 ms: the cursor text too
        {1000, false, false, false},
    };
    for (const Step &s : STEPS) {
        HeadlessAdvance(s.AdvanceMs);
        RunMessages();
        EXPECT_EQ(StatusMessages.Title.Pending != 0, s.TitlePending) << HeadlessClock.Microseconds;
        EXPECT_EQ(StatusMessages.MenuExit.Pending != 0, s.MenuExitPending) << HeadlessClock.Microseconds;
        EXPECT_EQ(StatusMessages.EraseCursor.Pending != 0, s.CursorPending) << HeadlessClock.Microseconds;
    }
    EXPECT_EQ(Title(), "Tamrikov VL' for Windows");
    EXPECT_EQ(StatusMessages.StatusTimerOn, 0) << "the timer stops with the last text";
}

// The menu-exit deadline resumes only a window nothing else holds; the
// cursor deadline hides the pointer only over a game that runs without a
// light gun.
TEST_F(DesktopWindow, StatusDeadlinesActOnlyWhenNothingElseHolds)
{
    KeepGlobals kept{Keep(ControllerState.Type)};
    struct Case {
        const char *Name;
        void (*Hold)();
        bool Resumes, HidesCursor;
    };
    static const Case CASES[] = {
        {"nothing holds", [] {}, true, true},
        {"minimised", [] { SuspendState.MinimizeState = 1; }, false, true},
        {"full-screen mode", [] { GuiState.Fullscreen = 1; }, false, true},
        {"another window active", [] { GuiState.WindowActive = 0; }, false, true},
        {"a size drag", [] { SuspendState.InSizeMove = 1; }, false, true},
        {"a caption click", [] { SuspendState.CaptionClickSuspend = 1; }, false, true},
        {"paused", [] { GuiState.Paused = 1; }, false, false},
        {"a light gun", [] { ControllerState.Type = CONTROLLER_SUPERSCOPE; }, true, false},
        {"no game", [] { GuiState.Idle = 1; }, true, false},
    };
    for (const Case &c : CASES) {
        GuiState.Idle = 0;
        GuiState.Paused = 0;
        GuiState.Fullscreen = 0;
        GuiState.WindowActive = 1;
        SuspendState = SuspendStateRecord{};
        ControllerState.Type = CONTROLLER_JOYPADS;
        SuspendEmulation(1);
        ASSERT_EQ(GuiState.Suspended, 1) << c.Name;
        ShowStatusMessage("DuvoDeriZivi", 200);
        c.Hold();
        HeadlessAdvance(250);
        ExpireStatusMessages();
        EXPECT_EQ(GuiState.Suspended == 0, c.Resumes) << c.Name;
        EXPECT_EQ(StatusMessages.MenuExit.Pending, 0) << c.Name << ": the deadline is gone in any case";
        // The cursor: the emulation must also be running.
        GuiState.Suspended = 0;
        HeadlessPointerShown = true;
        ShowStatusMessage("EraseMouseCursor", 1000);
        HeadlessAdvance(1050);
        ExpireStatusMessages();
        EXPECT_EQ(!HeadlessPointerShown, c.HidesCursor) << c.Name;
        EXPECT_EQ(StatusMessages.EraseCursor.Pending, 0) << c.Name;
        ClearStatusMessages();
    }
    GuiState.Idle = 0;
    GuiState.Paused = 0;
    GuiState.Fullscreen = 0;
    HeadlessPointerShown = true;
    GuiState.Suspended = 1;
    ShowStatusMessage("EraseMouseCursor", 1000);
    HeadlessAdvance(1050);
    ExpireStatusMessages();
    EXPECT_TRUE(HeadlessPointerShown) << "a suspended game keeps the pointer";
    GuiState.Idle = 1;
    GuiState.Suspended = 0;
}

TEST_F(DesktopWindow, ClearStatusMessagesRestoresTheTitle)
{
    ShowStatusMessage("Reset", 2000);
    ShowStatusMessage("EraseMouseCursor", 1000);
    ClearStatusMessages();
    EXPECT_EQ(Title(), "Tamrikov VL' for Windows");
    EXPECT_EQ(StatusMessages.StatusTimerOn, 0);
    EXPECT_EQ(StatusMessages.Title.Pending, 0);
    EXPECT_EQ(StatusMessages.EraseCursor.Pending, 0);
}

// The game's names are stored in code page 932; the title shows them in the
// system's code page.
TEST_F(DesktopWindow, TitleShowsTheGamesNameInTheSystemsCodePage)
{
    KeepGlobals kept{Keep(RomNameInfo), Keep(GuiState.UiLanguage), Keep(GuiState.Idle), Keep(WindowTitle)};
    RomNameInfo.Found = 1;
    strcpy(RomNameInfo.JapaneseName, "\xB3\xA8\xDD\xC4\xDE\xB3");  // ｳｨﾝﾄﾞｳ
    strcpy(RomNameInfo.Tag, "(Japan)");
    GuiState.UiLanguage = 1;
    GuiState.Idle = 0;
    UpdateWindowTitle();
    EXPECT_EQ(Title(), "Tamrikov VL' for Windows - ｳｨﾝﾄﾞｳ (Japan)");
    EXPECT_STREQ(RomNameInfo.JapaneseName, "\xB3\xA8\xDD\xC4\xDE\xB3");
}

// Closing the window: the rectangle is kept, the window destroyed and the
// quit message posted with exit code 0.
TEST_F(DesktopWindow, CloseEndsTheMessageLoopWithZero)
{
    RECT before;
    GetWindowRect(GuiState.MainWindow, &before);
    PostMessageA(GuiState.MainWindow, WM_CLOSE, 0, 0);
    MSG msg;
    int dispatched = 0;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        DispatchMessageA(&msg);
        ASSERT_LT(++dispatched, 100);
    }
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(IsWindow(GuiState.MainWindow));
    EXPECT_EQ(FrontOptions.WindowRect.left, before.left);
    EXPECT_EQ(FrontOptions.WindowRect.bottom, before.bottom);
}

}  // namespace

namespace {

// The core's fatal path only raises a flag inside the frame; between frames
// the box is shown and the Exit command closes the program normally.
TEST_F(DesktopWindow, FatalErrorIsShownBetweenFramesAndExitsNormally)
{
    FatalErrorExit();
    EXPECT_TRUE(HeadlessBoxes.empty()) << "nothing is shown from inside the frame";
    EXPECT_TRUE(IsWindow(GuiState.MainWindow));
    ServiceFatalError();
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Caption, "TamrikW");
    EXPECT_EQ(HeadlessBoxes[0].Text, "Anything error occured! TamrikW shutdown.");
    EXPECT_EQ(HeadlessBoxes[0].Type, (UINT)MB_ICONERROR);
    // The Exit command posts the close, which the message loop then runs.
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_CLOSE);
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(GuiState.MainWindow)) << "the Exit command closed the window";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    ServiceFatalError();
    EXPECT_EQ(HeadlessBoxes.size(), 1u) << "shown once";
}

// When the core could not start (after the window was made), the first
// paint only skips the command-line cartridge.
// The command line's cartridge at the window's creation: in its long form
// when it exists, as given when it does not (the loader says so at the
// first paint), refused with the message at the first paint when it is too
// long for the path buffers. It is neither the last game nor a recent one
// before it has loaded.
TEST_F(FrontEndRecords, TheWindowTakesTheCommandLineCartridge)
{
    testfolder::Folder folder;
    const std::string game = folder.File("game.sfc");
    std::ofstream(game) << "x";
    struct Case {
        std::string Argument;
        uint8 Load;
        std::string Taken;
        bool Refused;
    };
    std::filesystem::create_directory(folder.File("sub"));
    // A relative path is taken whole, from the folder the program starts in.
    const Case CASES[] = {
        {game, 1, game, false},
        {folder.File("missing.sfc"), 1, folder.File("missing.sfc"), false},
        {"/" + std::string(300, 'x') + ".sfc", 0, "", true},
        {"game.sfc", 1, game, false},
        {"./sub/../missing.sfc", 1, folder.File("missing.sfc"), false},
    };
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path);
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Argument.substr(0, 60));
        GuiSettings.LastROMFileName[0] = 0;
        SuspendState.CommandLineRom[0] = 0;
        for (auto &entry : GuiSettings.RecentRoms)
            entry[0] = 0;
        char *argv[] = {(char *)"tamrikov", (char *)c.Argument.c_str()};
        HostSetCommandLine(2, argv);
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr)));
        EXPECT_EQ(GuiState.LoadCommandLineRom, c.Load);
        EXPECT_EQ(std::string(SuspendState.CommandLineRom), c.Taken);
        EXPECT_STREQ(GuiSettings.LastROMFileName, "");
        EXPECT_STREQ(GuiSettings.RecentRoms[0], "") << "not loaded yet";
        GuiState.StartCoreFailed = 1;  // the paint loads nothing here
        LastCoreMessage[0] = 0;
        SendMessageA(GuiState.MainWindow, WM_PAINT, 0, 0);
        EXPECT_EQ(std::string(LastCoreMessage) == PATH_TOO_LONG_TEXT, c.Refused);
        GuiState.StartCoreFailed = 0;
        ClearStatusMessages();
        DestroyWindow(GuiState.MainWindow);
        UnregisterClassA(WINDOW_CLASS_NAME, GetModuleHandleA(nullptr));
        DrainMessages();
    }
    std::filesystem::current_path(started);
    char *plain[] = {(char *)"tamrikov"};
    HostSetCommandLine(1, plain);
}

// The window helpers: the long form of an existing path (the layer's names
// are their own long form), the last character outside double-byte pairs,
// and a window centred in the work area, or at its edge when wider.
TEST_F(FrontEndRecords, WindowHelpers)
{
    testfolder::Folder folder;
    const std::string game = folder.File("game.sfc");
    std::ofstream(game) << "x";
    char out[PATH_TEXT_SIZE];
    EXPECT_EQ(ExpandLongPathName(game.c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), game);
    EXPECT_EQ(ExpandLongPathName(folder.File("none.sfc").c_str(), out, sizeof out), 0);
    EXPECT_EQ(ExpandLongPathName(game.c_str(), out, (uint32)game.size()), 0) << "no room for the terminator";
    EXPECT_EQ(ExpandLongPathName(game.c_str(), out, (uint32)game.size() + 1), 1);

    // The second byte of a double-byte character can be a backslash ("\x95\\"
    // is one kanji): on a Japanese system it is not one.
    struct SjisCase {
        const char *Text;
        UINT Page;
        char Character;
        int At;  // -1: not found
    };
    constexpr SjisCase SJIS[] = {
        {"a\\b\\c", 0, '\\', 3},
        {"a\\b\\c", 932, '\\', 3},
        {"a\\b\\c", 0, '/', -1},
        {"", 932, '\\', -1},
        {"a\\\x95\\", 932, '\\', 1},
        {"a\\\x95\\", 0, '\\', 3},
        {"\x95\\\\", 932, '\\', 2},
        {"\x83\\", 932, '\\', -1},
        {"\xE0\\x\xFC\\", 932, '\\', -1},
        {"a\\\x95", 932, '\\', 1},
        {"\xB1\\", 932, '\\', 1},
        {"\x80\\\xA0\\\xFD\\", 932, '\\', 5},
    };
    for (const SjisCase &c : SJIS) {
        HostLeadBytePage = c.Page;
        const char *found = FindLastCharSjis(c.Text, c.Character);
        EXPECT_EQ(found ? (int)(found - c.Text) : -1, c.At) << "page " << c.Page << ", case " << (&c - SJIS);
    }
    HostLeadBytePage = 0;

    const HeadlessDesktopRecord desktop = HeadlessDesktop;
    HeadlessDesktop = HeadlessDesktopRecord{{100, 20, 1380, 1004}, 1280, 1024};
    struct Case {
        int32 Width, Height;
        LONG X, Y;
    };
    constexpr Case CASES[] = {
        {528, 517, 100 + (1280 - 528) / 2, 20 + (984 - 517) / 2},
        {1280, 984, 100, 20},
        {2000, 300, 100, 20 + (984 - 300) / 2},
        {300, 1200, 100 + (1280 - 300) / 2, 20},
    };
    for (const Case &c : CASES) {
        const POINT *at = CentreInWorkArea(c.Width, c.Height);
        EXPECT_EQ(at->x, c.X) << c.Width << "x" << c.Height;
        EXPECT_EQ(at->y, c.Y) << c.Width << "x" << c.Height;
    }
    HeadlessDesktop = desktop;
    EXPECT_EQ(EnableImeForWindow(nullptr, FALSE), 1) << "without an input-method library";
}

TEST_F(FrontEndRecords, FirstPaintSkipsTheCartridgeWithoutACore)
{
    char *argv[] = {(char *)"tamrikov", (char *)"/nowhere/game.sfc"};
    HostSetCommandLine(2, argv);
    ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr)));
    EXPECT_EQ(GuiState.LoadCommandLineRom, 1);
    EXPECT_STREQ(SuspendState.CommandLineRom, "/nowhere/game.sfc");
    GuiState.StartCoreFailed = 1;
    SendMessageA(GuiState.MainWindow, WM_PAINT, 0, 0);
    EXPECT_EQ(GuiState.LoadCommandLineRom, 0);
    EXPECT_EQ(GuiState.Idle, 1);
    EXPECT_EQ(GuiState.Suspended, 0);
    char *plain[] = {(char *)"tamrikov"};
    HostSetCommandLine(1, plain);
    DestroyWindow(GuiState.MainWindow);
    UnregisterClassA(WINDOW_CLASS_NAME, GetModuleHandleA(nullptr));
}

}  // namespace
