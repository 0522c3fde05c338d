// The menu commands through WM_COMMAND on the headless window, and the
// menu's marks from the settings.
#include <gtest/gtest.h>

#include <string>

#include "desktop_fixture.h"
#include "keep_globals.h"
#include "test_folder.h"
#include "input.h"
#include "menu.h"
#include "movie.h"

namespace {

// The helpers go through the window procedure and the real menu handle, so a test sets a global or
// sends an id and then reads back the global or the item's flags. The later fixtures in these
// tests build on it.
class MenuCommands : public DesktopWindow {
protected:
    // Commands sent here write both globals, such as the volume level, record mode and movie slot.
    // As a member this is built once per test object, so the TearDown and SetUp calls inside the
    // table loops do not build it again.
    KeepGlobals Kept{Keep(PortOptions), Keep(MovieState)};

    // SendMessageA returns after the window procedure has handled the message, so a caller can
    // check the result on its next line. A zero high word and zero lParam are what a menu item
    // sends.
    void Command(WORD id) { SendMessageA(GuiState.MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // In the Windows API GetMenuState gives all bits set for an id the menu lacks, so this and
    // Greyed would both say true for it. A row that expects false therefore also shows that the
    // item is there.
    bool Checked(UINT id) { return (GetMenuState(GuiState.MainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    bool Greyed(UINT id) { return (GetMenuState(GuiState.MainMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
};

// Each command and the setting it changes, from the defaults.
TEST_F(MenuCommands, EachCommandChangesItsSetting)
{
    struct Case {
        WORD Id;
        const char *Name;
        // A lambda without captures converts to this pointer. It is called after the command, so
        // it reads the new value, and int64 lets fields of different types share one column.
        int64 (*Value)();
        int64 Expected;
    };
    // Where a command must change two fields, the row packs both into one decimal number. Filter 7
    // expects 7 * 100 + 7 = 707, mute expects 1 * 10 + 1 = 11, and full-screen stretch expects 24
    // * 10 + 1 = 241, so a change to just one of the pair fails.
    static const Case CASES[] = {
        {40715, "movie fast turbo", [] { return (int64)FrontSettings.MovieFastTurbo; }, 1},
        {40885, "AVI stop at play end", [] { return (int64)MovieState.StopAviAtPlayEnd; }, 1},
        {40886, "AVI thinning", [] { return (int64)FrontSettings.AviReplayThinning; }, 1},
        {40920, "skip load info", [] { return (int64)ExtraSettings.SkipRomLoadInfo; }, 1},
        {40901, "BSX mode", [] { return (int64)ExtraSettings.BsxMode; }, 1},
        {40011, "no SRAM save", [] { return (int64)ExtraSettings.DisableOutputSram; }, 1},
        {40012, "no SRAM load", [] { return (int64)ExtraSettings.SkipSramLoad; }, 1},
        {40902, "BSX shared SRAM", [] { return (int64)ExtraSettings.BsxSharingSram; }, 1},
        {40400, "Mode 7 interpolation", [] { return (int64)Settings.Mode7Interpolate; }, 1},
        {40008, "show FPS", [] { return (int64)Settings.ShowFPS; }, 1},
        {40086, "background mute", [] { return (int64)FrontSettings.BG_MuteSound; }, 1},
        {40618, "background keys off", [] { return (int64)FrontSettings.InactivateWork_DisableExkey; }, 1},
        {40603, "double buffering", [] { return (int64)GuiState.DoubleBuffering; }, 1},
        {40711, "record mode 1", [] { return (int64)MovieState.RecordMode; }, 1},
        {40722, "record from reset (extra)", [] { return (int64)MovieState.ResetStart; }, 2},
        {40596, "colour setting 7", [] { return (int64)FrontOptions.SoftRenderColor; }, 7},
        {40582, "density 50%", [] { return (int64)FrontOptions.ScanLinesEffect; }, 3},
        {40564, "no soft effect", [] { return (int64)FrontOptions.SoftEffect; }, 5},
        {40015, "volume 3", [] { return (int64)PortOptions.VolumeLevel; }, 3},
        {40626, "CPU sleep 6", [] { return (int64)FrontOptions.CpuSleep; }, 6},
        {40305, "resolution 320x240", [] { return (int64)GuiState.FullScreenWidth; }, 320},
        {40382, "32-bit colour", [] { return (int64)GuiSettings.ActiveDepthIndex; }, 2},
        {40506, "filter 7", [] { return (int64)GuiSettings.DoubleRenderingModes16 * 100 + GuiState.FilterType; }, 707},
        {40612, "background always ahead", [] { return (int64)FrontSettings.InactivateWork; }, 2},
        {40815, "movie slot 5", [] { return (int64)MovieState.Slot; }, 5},
        {40085, "mute", [] { return (int64)Settings.MuteSound * 10 + FrontSettings.MuteSoundCopy; }, 11},
        {40023, "HDMA off", [] { return (int64)Settings.DisableHDMA; }, 1},
        {40029, "joypad swapping", [] { return (int64)Settings.SwapJoypads; }, 1},
        {40038, "transparency off", [] { return (int64)Settings.Transparency * 10 + GuiSettings.Transparency; }, 0},
        {40039, "clip windows off", [] { return (int64)Settings.DisableGraphicWindows; }, 1},
        {40083, "cheats on", [] { return (int64)Settings.ApplyCheats; }, 1},
        {40450, "4:3 sizes", [] { return (int64)GuiState.Screen4_3_Mode; }, 1},
        {40224, "full-screen stretch", [] { return (int64)FrontOptions.full_adjustwindow * 10 + GuiState.FullStretch; }, 241},
    };
    for (const Case &c : CASES) {
        // The test framework has already run SetUp for the body, so each row first closes that and
        // then starts afresh. The last row's SetUp is closed by the framework's own TearDown.
        // Without the pair, one row's setting would carry into the next.
        TearDown();
        SetUp();
        Command(c.Id);
        EXPECT_EQ(c.Value(), c.Expected) << c.Id << " " << c.Name;
    }
}

TEST_F(MenuCommands, StatusTexts)
{
    struct Case {
        WORD Id;
        uint8 Language;
        const char *Text;
    };
    constexpr Case CASES[] = {
        {40023, 0, "HDMA emulation off"}, {40023, 1, "HDMA エミュレーション オフ"},
        {40038, 0, "Transparency effects off"}, {40038, 1, "半透明 オフ"},
        {40039, 0, "Graphic clip windows off"}, {40029, 0, "Joypad swapping on"},
    };
    for (const Case &c : CASES) {
        TearDown();
        SetUp();
        // Set after SetUp, so the fixture cannot override it, and before the command, which picks
        // the text while it is handled.
        GuiState.UiLanguage = c.Language;
        Command(c.Id);
        EXPECT_STREQ(StatusMessages.Title.Text, c.Text) << c.Id;
    }
}

// The window follows a size item; "Stretch" leaves it as it is.
TEST_F(MenuCommands, WindowSizeItems)
{
    RECT before, after;
    GetWindowRect(GuiState.MainWindow, &before);
    // The stretch item changes the mode and the size row, 24, but must not resize the window.
    Command(40124);
    GetWindowRect(GuiState.MainWindow, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(GuiState.Stretch, 1);
    EXPECT_EQ(FrontOptions.adjustwindow, 24);

    Command(40103);  // Size x4 (1.000): the row of its own number
    GetWindowRect(GuiState.MainWindow, &after);
    // The row is the id less 40100, so 40103 gives 3. The outer tables cover the frame and menu as
    // well, which is why they are compared with the window rectangle and the fixed numbers below
    // with the client area.
    EXPECT_EQ(after.right - after.left, FrontOptions.OuterWidths[3]);
    EXPECT_EQ(after.bottom - after.top, FrontOptions.OuterHeights[3]);
    // The remembered rectangle has to follow the new size too, not just the window on the screen.
    EXPECT_EQ(FrontOptions.WindowRect.right - FrontOptions.WindowRect.left, FrontOptions.OuterWidths[3]);
    RECT client;
    GetClientRect(GuiState.MainWindow, &client);
    // A client rectangle starts at 0,0, so right and bottom are its size: 4 * 256 = 1024 and 4 *
    // 239 = 956.
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 956);
    EXPECT_EQ(GuiState.Stretch, 2);
    EXPECT_EQ(FrontOptions.adjustwindow, 3);
    // UpdateMainMenuState is not called here: the mark must already have moved when the command
    // returns.
    EXPECT_TRUE(Checked(40103));
    EXPECT_FALSE(Checked(40124));

    // Paused, the size items do nothing.
    GuiState.Paused = 1;
    // By the numbering above this id would select row 1, so a row still at 3 shows that the
    // command was refused.
    Command(40101);
    EXPECT_EQ(FrontOptions.adjustwindow, 3);
}

// The marks of the menu from a table of settings.
TEST_F(MenuCommands, MenuStateFollowsTheSettings)
{
    struct Case {
        const char *Name;
        void (*Set)();
        UINT Id;
        bool Checked, Greyed;
    };
    // The filter rows show the numbering: the id is 40499 plus the filter, so 22 gives 40521, and
    // 0 is marked like 1 at 40500. Out-of-range values must still mark one item, but which one
    // differs: the last resolution and depth, yet the first volume level and background mode. The
    // HDMA and clip window marks are the inverse of their Disable fields.
    static const Case CASES[] = {
        {"filter 0 marks HardwareX2", [] { GuiSettings.DoubleRenderingModes16 = 0; }, 40500, true, false},
        {"filter 22", [] { GuiSettings.DoubleRenderingModes16 = 22; }, 40521, true, false},
        {"HardwareX2 greys Disable HardwareScale", [] { GuiSettings.DoubleRenderingModes16 = 1; }, 40601, false, true},
        {"resolution out of range marks the last", [] { GuiSettings.FullscreenDisplayModeIndexDouble16 = 40; }, 40319, true, false},
        {"depth out of range marks 32 bit", [] { GuiSettings.FullscreenDisplayModeIndexDouble16_Color = 9; }, 40382, true, false},
        {"volume out of range marks level 1", [] { PortOptions.VolumeLevel = 9; }, 40013, true, false},
        {"HDMA on is checked", [] { Settings.DisableHDMA = 0; }, 40023, true, false},
        {"clip windows off is unchecked", [] { Settings.DisableGraphicWindows = 1; }, 40039, false, false},
        {"probe 7 greys off-screen VRAM", [] { DisplayState.VideoMemoryProbe = 7; }, 40604, false, true},
        {"probe 3 leaves back buffer VRAM", [] { DisplayState.VideoMemoryProbe = 3; }, 40605, false, false},
        {"probe 3 greys non-local memory", [] { DisplayState.VideoMemoryProbe = 3; DisplayState.OffScreenVRAM = 1; }, 40606, false, true},
        {"probe 1 with off-screen VRAM", [] { DisplayState.VideoMemoryProbe = 1; DisplayState.OffScreenVRAM = 1; }, 40606, false, false},
        {"no off-screen VRAM greys non-local", [] { DisplayState.VideoMemoryProbe = 1; DisplayState.OffScreenVRAM = 0; }, 40606, false, true},
        {"direct rendering greys the clipper", [] { GuiSettings.DirectScreenRendering = 1; }, 40602, true, true},
        {"paused greys Open ROM", [] { GuiState.Paused = 1; }, 57601, false, true},
        {"paused greys the settings", [] { GuiState.Paused = 1; }, 40005, false, true},
        {"no game greys the save slots", [] { GuiState.Idle = 1; }, 40055, false, true},
        {"no game greys reset", [] { GuiState.Idle = 1; }, 40001, false, true},
        {"no game greys movie play", [] { GuiState.Idle = 1; }, 40800, false, true},
        {"no game leaves the record modes", [] { GuiState.Idle = 1; }, 40711, false, false},
        {"a game enables the screenshot", [] { GuiState.Idle = 0; }, 40075, false, false},
        {"a game with no movie enables reset", [] { GuiState.Idle = 0; }, 40001, false, false},
        {"background mode 5 marks the first", [] { FrontSettings.InactivateWork = 5; }, 40610, true, false},
        {"cpu sleep 3", [] { FrontOptions.CpuSleep = 3; }, 40623, true, false},
        {"window size 24 marks stretch", [] { FrontOptions.adjustwindow = 24; }, 40124, true, false},
        {"soft effect 0 marks the first", [] { FrontOptions.SoftEffect = 0; }, 40560, true, false},
    };
    for (const Case &c : CASES) {
        TearDown();
        SetUp();
        c.Set();
        // The row wrote the globals directly, without a command, so the menu has to be brought in
        // line before its flags are read.
        UpdateMainMenuState();
        EXPECT_EQ(Checked(c.Id), c.Checked) << c.Name;
        EXPECT_EQ(Greyed(c.Id), c.Greyed) << c.Name;
        // Put back before the next TearDown, so the window closes with no game and no pause
        // whatever the row set.
        GuiState.Idle = 1;
        GuiState.Paused = 0;
    }
}

// A command chosen from the menu bar arrives after the menu loop, through
// the queue, as on the system.
TEST_F(MenuCommands, MenuChoiceArrivesAfterTheMenuLoop)
{
    HostChooseMenuCommand(GuiState.MainWindow, 40008);
    // Still 0: choosing the item has queued the command, not run it.
    EXPECT_EQ(Settings.ShowFPS, 0);
    MSG msg;
    // PeekMessageA does not wait, so a missing message fails the test instead of hanging it. The
    // assert also keeps an unfilled msg from being read below.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_COMMAND);
    DispatchMessageA(&msg);
    EXPECT_EQ(Settings.ShowFPS, 1);
}

}  // namespace

namespace {

// Works on real files, because the menu update drops entries whose file is gone. Open plays the
// part of loading a ROM: it sets the last file name and lets the update merge it into the list.
class RecentRoms : public MenuCommands {
protected:
    testfolder::Folder Dir;
    // An empty file is enough, as the list depends on the file being there and not on what it
    // holds.
    std::string Make(const std::string &name)
    {
        const std::string path = Dir.File(name);
        FILE *f = fopen(path.c_str(), "wb");
        if (f)
            fclose(f);
        return path;
    }
    void Open(const std::string &path)
    {
        snprintf(GuiSettings.LastROMFileName, PATH_TEXT_SIZE, "%s", path.c_str());
        UpdateRecentRomMenu();
    }
    // Returned as a string so that == compares the text; on the arrays themselves it would compare
    // addresses.
    std::string Entry(int i) { return GuiSettings.RecentRoms[i]; }
    // File is the first menu of the bar and the list hangs at its position 1. GetSubMenu gives
    // null when that item has no popup.
    HMENU Popup() { return GetSubMenu(GetSubMenu(GuiState.MainMenu, 0), 1); }
};

TEST_F(RecentRoms, MoveToFrontDuplicatesAndMissingFiles)
{
    // Two more than the list holds, so game0 and game1 fall off the end: entry 0 is files[11] and
    // entry 9 is files[2].
    std::string files[12];
    for (int i = 0; i < 12; i++)
        files[i] = Make("game" + std::to_string(i) + ".sfc");
    for (int i = 0; i < 12; i++)
        Open(files[i]);
    // Ten at most, the latest first.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(Entry(i), files[11 - i]) << i;
    // Opening one already listed moves it to the top, once.
    Open(files[5]);
    EXPECT_EQ(Entry(0), files[5]);
    // files[5] was at entry 6, so the six entries above it move down by one and those below stay.
    // By file number the list is now 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
    EXPECT_EQ(Entry(1), files[11]);
    int count = 0;
    for (int i = 0; i < 10; i++)
        count += Entry(i) == files[5];
    EXPECT_EQ(count, 1);
    // Repeats, gaps and files that are gone disappear.
    snprintf(GuiSettings.RecentRoms[3], PATH_TEXT_SIZE, "%s", files[11].c_str());
    GuiSettings.RecentRoms[4][0] = 0;
    remove(files[9].c_str());
    // With no last ROM name the update has no new entry to put in front and just tidies the list.
    GuiSettings.LastROMFileName[0] = 0;
    UpdateRecentRomMenu();
    // The list must stay packed: after the first empty entry the rest must be empty too.
    for (int i = 0; i < 10; i++) {
        EXPECT_NE(Entry(i), files[9]) << i;
        if (Entry(i).empty())
            for (int j = i; j < 10; j++)
                EXPECT_TRUE(Entry(j).empty()) << j;
        else
            EXPECT_FALSE(IsDuplicateRecentEntry(i)) << i;
    }
    // One popup at position 1 of File, one item per entry.
    HMENU popup = Popup();
    ASSERT_NE(popup, nullptr);
    int entries = 0;
    // The bound is tested first, so a full list does not read an eleventh entry.
    while (entries < 10 && !Entry(entries).empty())
        entries++;
    EXPECT_EQ(GetMenuItemCount(popup), entries);
    EXPECT_EQ(GetMenuItemID(popup, 0), 102u);
    // All gone: the popup goes.
    for (const std::string &f : files)
        remove(f.c_str());
    UpdateRecentRomMenu();
    EXPECT_EQ(GuiState.PopupMenus[0], nullptr);
    // The handle was kept from before, so this shows that the popup is destroyed and not merely
    // detached from File.
    EXPECT_EQ(HostMenuFromHandle(popup), nullptr);
}

TEST_F(RecentRoms, CaptionsDoubleTheAmpersand)
{
    char caption[600];
    RecentRomCaption(0, "/x/Tom & Jerry.sfc", caption, sizeof caption);
    // The folder is dropped and the index counts from 0, so 0 is shown as 1 and 9 as A, one key
    // for each entry. A menu underlines the character after a single &, and && draws one
    // ampersand.
    EXPECT_STREQ(caption, "&1. Tom && Jerry.sfc");
    RecentRomCaption(9, "/x/y.sfc", caption, sizeof caption);
    EXPECT_STREQ(caption, "&A. y.sfc");
    const std::string longName = "/x/" + std::string(400, 'n');
    // The size passed is 20 although the array is larger. It includes the terminator, which leaves
    // 19 characters.
    RecentRomCaption(1, longName.c_str(), caption, 20);
    EXPECT_EQ(strlen(caption), 19u);
}

}  // namespace

namespace {

class SlotItems : public MenuCommands {
protected:
    testfolder::Folder Dir;
    KeepGlobals KeptNames{Keep(SaveFolder), Keep(Memory.RomFileName)};
    std::string Caption(UINT id)
    {
        char text[200];
        GetMenuStringA(GuiState.MainMenu, id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
};

TEST_F(SlotItems, CaptionsShowTheFileTimes)
{
    // No game: the plain captions.
    UpdateSaveSlotMenu();
    // Save items start at 40055 and load items at 40064, nine of each, so slot 9 loads with 40064
    // + 8 = 40072.
    EXPECT_EQ(Caption(40055), "Slot #&1\tShift+F1");
    EXPECT_EQ(Caption(40072), "Slot #&9\tF9");

    snprintf(SaveFolder, sizeof SaveFolder, "%s", Dir.Path.c_str());
    snprintf(Memory.RomFileName, sizeof Memory.RomFileName, "%s", "/carts/game.sfc");
    GuiState.Idle = 0;
    // The name is the ROM's base name with the slot number, counted from 0, as its extension: slot
    // 1 is .000. The ROM itself need not exist, since its path just supplies "game".
    const std::string slot1 = Dir.File("game.000");
    FILE *f = fopen(slot1.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    UpdateSaveSlotMenu();
    const std::string save = Caption(40055), load = Caption(40064);
    // "Slot #&1  YYYY/MM/DD hh:mm:ss\tShift+F1"
    ASSERT_EQ(save.size(), std::string("Slot #&1  2026/01/01 00:00:00\tShift+F1").size()) << save;
    EXPECT_EQ(save.substr(0, 10), "Slot #&1  ");
    // The prefix takes 10 characters and the year 4, so the first slash is at 14. The date ends at
    // 19, a space follows, and the hours at 21 and 22 put the first colon at 23.
    EXPECT_EQ(save[14], '/');
    EXPECT_EQ(save[23], ':');
    // 10 characters of prefix and 19 of date and time make 29, and the shortcut must follow at
    // once.
    EXPECT_EQ(load.substr(0, 29) + "\tF1", load);
    EXPECT_FALSE(Greyed(40064));
    EXPECT_EQ(Caption(40065), "Slot #&2  Empty\tF2");
    // A slot without a file cannot be loaded, so its load item is greyed.
    EXPECT_TRUE(Greyed(40065));
    GuiState.UiLanguage = 1;
    UpdateSaveSlotMenu();
    EXPECT_EQ(Caption(40057), "スロット #&3  空き\tShift+F3");
    GuiState.Idle = 1;
}

}  // namespace

namespace {

class HotKeys : public MenuCommands {
protected:
    KeepGlobals KeptPads{Keep(PadStates)};
    // The buttons held on the first pad choose what a key code does, so they are set before the
    // message. Each call replaces them, and the default 0 means that none is held.
    void Press(uint32 code, uint32 pad = 0)
    {
        PadStates[0] = pad;
        SendMessageA(GuiState.MainWindow, WM_COMMAND, HOTKEY_COMMAND_ID, (LPARAM)code);
    }
};

TEST_F(HotKeys, PagesLockAndCombinations)
{
    GuiState.WindowActive = 1;
    ExtraSettings.TovkeyPage = 0;
    // "Tov Key L" alone turns the page forward, with R held back.
    Press(26);
    EXPECT_EQ(ExtraSettings.TovkeyPage, 1);
    EXPECT_STREQ(StatusMessages.Title.Text, "Function change [Code & Bsx]");
    // Backward twice from page 1 gives 0 and then wraps to 7, so the pages run from 0 to 7.
    Press(26, 0x10);
    Press(26, 0x10);
    EXPECT_EQ(ExtraSettings.TovkeyPage, 7);
    EXPECT_STREQ(StatusMessages.Title.Text, "Function change [Config]");
    // Page 7, X: show FPS.
    Press(22);
    EXPECT_EQ(Settings.ShowFPS, 1);
    // Page 3 is locked until "Tov Key R" releases it.
    ExtraSettings.TovkeyPage = 3;
    // 0 means locked and 1 released.
    GuiState.FunctionLock = 0;
    Press(22);
    EXPECT_STREQ(StatusMessages.Title.Text,
                 "This function is locked. If (TOV KEY R) is pushed, the lock can be released. (Movie Record)");
    Press(27);
    EXPECT_EQ(GuiState.FunctionLock, 1u);
    EXPECT_STREQ(StatusMessages.Title.Text, "(+R) Function lock was released. (Unlock)");
    // L alone on "Tov Key L" locks again; Start cycles the help overlay.
    Press(26, 0x20);
    EXPECT_EQ(GuiState.FunctionLock, 0u);
    // Started at the last mode, so one step must wrap round to 0.
    ExtraSettings.HelpOverlayMode = 2;
    Press(26, 0x1000);
    EXPECT_EQ(ExtraSettings.HelpOverlayMode, 0);
    // "Tov Key R" with Left flips the frame counter.
    Press(27, 0x200);
    EXPECT_EQ(Settings.ShowFPS, 0);
    // In the background only the page keys work, unless they are turned off.
    GuiState.WindowActive = 0;
    Press(26);
    // From page 3, set for the lock check above, to 4. The next press must leave it there.
    EXPECT_EQ(ExtraSettings.TovkeyPage, 4);
    FrontSettings.InactivateWork_DisableExkey = 1;
    Press(26);
    EXPECT_EQ(ExtraSettings.TovkeyPage, 4);
}

}  // namespace

namespace {

TEST_F(MenuCommands, CpuCorePopupListsTheAffinityMask)
{
    // Bits 0, 1 and 3 are set, so core 2 gets no item and the popup holds three.
    GuiState.AffinityMask = 0b1011;
    GuiState.WorkCpuCore = 3;
    UpdateMainMenuState();
    // The second refresh must replace the popup, not add another; the count below would then be 2.
    UpdateMainMenuState();
    HMENU option = GetSubMenu(GuiState.MainMenu, 3);
    int popups = 0;
    for (int i = 0; i < GetMenuItemCount(option); i++) {
        char text[80];
        GetMenuStringA(option, (UINT)i, text, sizeof text, MF_BYPOSITION);
        popups += std::string(text) == "C&pu core used is selected.";
    }
    EXPECT_EQ(popups, 1);
    HMENU cores = GetSubMenu(option, 4);
    ASSERT_NE(cores, nullptr);
    ASSERT_EQ(GetMenuItemCount(cores), 3);
    constexpr UINT IDS[3] = {40630, 40631, 40633};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(GetMenuItemID(cores, i), IDS[i]);
    EXPECT_TRUE(Checked(40633));
    Command(40631);
    // The core is the id less 40630, not the position in the popup: core 3 sits at position 2 but
    // has id 40633.
    EXPECT_EQ(GuiState.WorkCpuCore, 1);
}

}  // namespace

namespace {

TEST_F(MenuCommands, LanguageSwitchLoadsTheOtherMenu)
{
    FrontOptions.JapaneseSystem = 1;
    GuiState.UiLanguage = 0;
    Command(101);
    EXPECT_EQ(GuiState.UiLanguage, 1);
    // The switch loads a different menu, so the window and the global must both hold the new
    // handle; the marks are read through the global.
    EXPECT_EQ(GetMenu(GuiState.MainWindow), GuiState.MainMenu);
    char text[80];
    // Read by position, since a popup title on the bar has no command id.
    GetMenuStringA(GuiState.MainMenu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "ファイル(&F)");
    GetMenuStringA(GuiState.MainMenu, 101, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "日本語 UI(&U)\tCtrl+U");
    EXPECT_TRUE(Checked(101));
    Command(101);
    GetMenuStringA(GuiState.MainMenu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&File");
    // Not on a Japanese system.
    FrontOptions.JapaneseSystem = 0;
    Command(101);
    EXPECT_EQ(GuiState.UiLanguage, 0);
}

}  // namespace
