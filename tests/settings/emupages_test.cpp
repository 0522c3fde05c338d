// The SNES Emulation and Controller pages of the settings sheet on the
// headless backend, driven through their controls while the sheet runs: the
// pages filled from the settings, the range checks at apply, "Load default",
// Cancel, and the key fields' capture of keys and joystick inputs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apu.h"
#include "controller_page.h"
#include "controls.h"
#include "dialogmodel.h"
#include "emulation_page.h"
#include "gui.h"
#include "headless.h"
#include "hostcore.h"
#include "input.h"
#include "keep_globals.h"
#include "settings.h"
#include "sheet.h"

namespace {

// What the test does while the sheet is open; it ends the sheet itself.
std::function<void(HWND)> Script;

// Installed as HostDialogOpened in SetUp. A dialog with another template id than 0, or an opening
// with no script waiting, is left alone, so one script serves one opening of the sheet.
void OnOpened(HWND dialog, int templateId) {
    if (templateId != 0 || !Script)
        return;
    // The script is moved out and Script is set to null before the call, so a dialog opened while
    // the script runs cannot start it again. The null matters, because a moved-from std::function
    // is not guaranteed to be empty.
    const std::function<void(HWND)> script = std::move(Script);
    Script = nullptr;
    script(dialog);
}

// The helpers below look controls up on the page now showing, so the same id finds nothing useful
// while another page is up. The sheet's own buttons are not on the page; Press and Marked look
// them up on the sheet itself.
HWND PageOf(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
HWND Item(HWND sheet, int id) { return GetDlgItem(PageOf(sheet), id); }
bool Checked(HWND sheet, int id) { return IsDlgButtonChecked(PageOf(sheet), id) == BST_CHECKED; }
int Selection(HWND sheet, int id) { return (int)SendDlgItemMessageA(PageOf(sheet), id, CB_GETCURSEL, 0, 0); }
bool Enabled(HWND sheet, int id) { return IsWindowEnabled(Item(sheet, id)) != FALSE; }
std::string Text(HWND window) {
    // Zeroed first, so a call that writes nothing yields an empty string rather than leftover
    // bytes.
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}
std::string Text(HWND sheet, int id) { return Text(Item(sheet, id)); }
std::string Entry(HWND sheet, int id, int index) {
    char text[256] = {};
    SendDlgItemMessageA(PageOf(sheet), id, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
    return text;
}
int Entries(HWND sheet, int id) { return (int)SendDlgItemMessageA(PageOf(sheet), id, CB_GETCOUNT, 0, 0); }
void Click(HWND sheet, int id) { HostClickControl(Item(sheet, id)); }
void Choose(HWND sheet, int id, int index) { HostChooseComboItem(Item(sheet, id), index); }
void Type(HWND sheet, int id, const char *text) { HostTypeEditText(Item(sheet, id), text); }
void Press(HWND sheet, int button) { HostClickControl(GetDlgItem(sheet, button)); }
// An enabled Apply button is the tests' measure of a pending change: it must stay disabled while a
// page is filled and become enabled at the first real edit.
bool Marked(HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, SHEET_APPLY_BUTTON)) != FALSE; }

// Each test sets the globals, runs the real sheet through RunSheet, and checks the globals after
// the sheet has closed. Checks inside the script see the controls and the pages' edit copies;
// checks after it see what was applied.
class SettingsPages : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(Settings), Keep(GuiSettings), Keep(PortOptions), Keep(FrontOptions), Keep(DisplayState),
                     Keep(ControllerState), Keep(SoundDspState), Keep(SoundCpuState), Keep(SoundUnitState),
                     Keep(SoundCpuCycleTable), Keep(InputState),
                     Keep(EmulationPage), Keep(ControllerPage), Keep(ControllerPageState), Keep(SettingsSheetState),
                     Keep(SharedCopies),
                     Keep(HostDialogOpened), Keep(HeadlessBoxAnswer), Keep(FrontSettings.SkipFrames),
                     Keep(FrontSettings.AutoMaxSkipFrames)};
    // These two are copied while the fixture is constructed, before SetUp changes them, and
    // TearDown writes them back by hand, as GuiState is not in the list above. A test that changes
    // another field of GuiState must keep that one too.
    const uint8 KeptIdle = GuiState.Idle, KeptLanguage = GuiState.UiLanguage;

    // The sound unit's memory stays for the whole run, so a reset by the
    // apply never allocates it anew.
    static void SetUpTestSuite() { ASSERT_TRUE(AllocateSoundMemory()); }

    void SetUp() override {
        // Idle 1 means that no game is running; tests that need a game set it to 0 themselves.
        // Language 0 gives the English list texts that most of the checks compare with, 1 the
        // Japanese ones.
        GuiState.Idle = 1;
        GuiState.UiLanguage = 0;
        HostDialogOpened = OnOpened;
        HeadlessBoxes.clear();
        Settings.APUEnabled = 1;
        Settings.CyclesPercentage = 100;
        Settings.PALtiming = 20;
        Settings.NTSCtiming = 16;
        // 200 is the stored form of automatic frame skip, shown as entry 0 of the list. A fixed
        // skip is stored as its own number, so 5 is entry 5.
        FrontSettings.SkipFrames = 200;
        FrontSettings.AutoMaxSkipFrames = 10;
        // With all four options on, the plugged-device list has six entries and index equals
        // device number: 0 MultiPlayer5, 1 Joypad, 2 Mouse #1, 3 Mouse #0, 4 Super scope, 5
        // Justifier. Turning an option off removes its entries, and the indexes after them shift.
        Settings.SnesMultiPlayer5 = Settings.SnesMouse = Settings.SnesSuperScope = Settings.SnesJustifier = 1;
        Settings.DefaultPlugedInputDevice = 1;
    }
    void TearDown() override {
        GuiState.Idle = KeptIdle;
        GuiState.UiLanguage = KeptLanguage;
        HeadlessBoxes.clear();
        Script = nullptr;
    }
    // Runs the sheet on the page given; the script ends it.
    void RunSheet(int page, std::function<void(HWND)> script) {
        // Set by the wrapper, not by the caller's script, so a sheet that never opens fails the
        // test instead of passing with none of its checks run.
        bool ran = false;
        // The wrapper captures locals by reference. That holds because ShowSettingsSheet returns
        // only after the script has ended the sheet; a script that pressed neither OK nor Cancel
        // would leave it open.
        Script = [&](HWND sheet) {
            ran = true;
            HostChooseSheetPage(sheet, page);
            script(sheet);
        };
        SettingsSheetState.StartPage = (uint32)page;  // no other page is shown
        ShowSettingsSheet(nullptr);
        // A fatal failure here returns from RunSheet only, so the calling test still goes on to
        // the checks after it.
        ASSERT_TRUE(ran) << "the sheet did not open";
    }
};

// ---------------------------------------------------------------------------
// The SNES Emulation page
// ---------------------------------------------------------------------------

TEST_F(SettingsPages, EmulationPageShowsTheSettingsAndCancelKeepsThem) {
    Settings.InterpolatedSound = 0;
    Settings.ReverseStereo = 1;
    Settings.SoundSync = 2;  // shows checked
    // Three boxes show the opposite of their field. DisableMasterVolume and DisableGraphicWindows
    // are 1 here and expect unchecked boxes, while DisableHDMA is 0 and expects a checked one.
    Settings.DisableMasterVolume = 1;
    Settings.SoundEnvelopeHeightReading = 0;
    Settings.IdleLoopSkipSetting = 1;
    PortOptions.GFXengine2 = 0;
    Settings.DisableGraphicWindows = 1;
    GuiSettings.Transparency = 1;
    PortOptions.OBJengine2 = 1;
    Settings.DisableHDMA = 0;
    Settings.Mode7Interpolate = 1;
    DisplayState.WaitForVsync = 0;
    // Without these two the device list shrinks from six entries to four. The mice come before
    // them, so device 3 is still entry 3, "Mouse #0".
    Settings.SnesSuperScope = Settings.SnesJustifier = 0;
    Settings.DefaultPlugedInputDevice = 3;
    Settings.SoundSkipMethod = 2;
    // The stored rate is not the list index: 3 must select entry 2.
    FrontOptions.JoyReadRate = 3;
    FrontSettings.SkipFrames = 5;
    FrontSettings.AutoMaxSkipFrames = 7;
    Settings.CyclesPercentage = 150;
    Settings.PALtiming = 21;
    Settings.NTSCtiming = 17;
    Settings.AutoSaveDelay = 30;
    SettingsRecord before;
    // Copied with memcpy, padding included, so the memcmp after Cancel compares every byte of the
    // record and catches a change to a field this test does not name.
    memcpy(&before, &Settings, sizeof before);
    RunSheet(1, [](HWND sheet) {
        struct Box {
            int Id;
            bool Checked;
        };
        constexpr Box boxes[] = {
            {IDC_SOUND_EMULATION, true}, {IDC_INTERPOLATED_SOUND, false}, {IDC_REVERSE_STEREO, true},
            {IDC_SOUND_SYNC, true},      {IDC_MASTER_VOLUME, false},     {IDC_ENVELOPE_READING, false},
            {IDC_SPEED_HACK, true},      {IDC_CUSTOM_GFX, false},        {IDC_GRAPHIC_WINDOWS, false},
            {IDC_TRANSPARENCY, true},    {IDC_ALT_SPRITES, true},        {IDC_HDMA, true},
            {IDC_MODE7_INTERPOLATE, true}, {IDC_VSYNC, false},           {IDC_MOUSE, true},
            {IDC_SUPER_SCOPE, false},    {IDC_MULTIPLAYER5, true},       {IDC_JUSTIFIER, false},
        };
        for (const Box &b : boxes)
            EXPECT_EQ(Checked(sheet, b.Id), b.Checked) << "box " << b.Id;
        EXPECT_EQ(Selection(sheet, IDC_SOUND_SKIP_METHOD), 2);
        EXPECT_FALSE(Enabled(sheet, IDC_SOUND_SKIP_METHOD));  // sound emulation is on
        EXPECT_TRUE(Enabled(sheet, IDC_SPEED_HACK));          // no game
        ASSERT_EQ(Entries(sheet, IDC_PLUGGED_DEVICE), 4);
        EXPECT_EQ(Entry(sheet, IDC_PLUGGED_DEVICE, 0), "MultiPlayer5");
        EXPECT_EQ(Entry(sheet, IDC_PLUGGED_DEVICE, 3), "Mouse #0");
        EXPECT_EQ(Selection(sheet, IDC_PLUGGED_DEVICE), 3);
        EXPECT_EQ(Selection(sheet, IDC_JOY_READ_RATE), 2);
        EXPECT_EQ(Selection(sheet, IDC_FRAME_SKIP), 5);
        EXPECT_EQ(Entry(sheet, IDC_FRAME_SKIP, 0), "Auto FrameSkip");
        EXPECT_EQ(Selection(sheet, IDC_MAX_FRAME_SKIP), 7);
        // The limit for automatic skip has no use with a fixed skip of 5, so its list is disabled.
        // Choosing entry 0 further down enables it at once, without an apply.
        EXPECT_FALSE(Enabled(sheet, IDC_MAX_FRAME_SKIP));
        EXPECT_EQ(Text(sheet, IDC_CYCLES), "150");
        EXPECT_EQ(Text(sheet, IDC_PAL_TIMING), "21");
        EXPECT_EQ(Text(sheet, IDC_NTSC_TIMING), "17");
        EXPECT_EQ(Text(sheet, IDC_AUTO_SAVE), "30");
        // Filling the controls must not count as an edit, although setting a control's text or
        // selection can notify the page just as a user's change does.
        EXPECT_FALSE(Marked(sheet));
        // Edits that Cancel throws away.
        Click(sheet, IDC_MODE7_INTERPOLATE);
        Choose(sheet, IDC_FRAME_SKIP, 0);
        EXPECT_TRUE(Enabled(sheet, IDC_MAX_FRAME_SKIP));
        Type(sheet, IDC_CYCLES, "50");
        EXPECT_TRUE(Marked(sheet));
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(memcmp(&before, &Settings, sizeof before), 0);
    // The frame skip is held in FrontSettings, outside the record compared above, so it needs its
    // own check.
    EXPECT_EQ(FrontSettings.SkipFrames, 5);
}

// Out-of-range values are repaired as the page is filled, even when the
// sheet is then cancelled; so is a plugged device that is not there.
TEST_F(SettingsPages, EmulationPageRepairsWhileFilling) {
    GuiState.UiLanguage = 1;
    FrontSettings.SkipFrames = 0;
    // The highest percentage taken is 199, so 250 is replaced by 100, both in the field and in
    // Settings.
    Settings.CyclesPercentage = 250;
    Settings.SnesSuperScope = 0;
    // Device 4 is the Super scope, whose option was turned off on the line before. The page
    // selects the joypad and stores device 1.
    Settings.DefaultPlugedInputDevice = 4;
    RunSheet(1, [](HWND sheet) {
        EXPECT_EQ(Selection(sheet, IDC_FRAME_SKIP), 0);
        EXPECT_EQ(Entry(sheet, IDC_FRAME_SKIP, 0), "自動フレームスキップ");
        EXPECT_EQ(Entry(sheet, IDC_JOY_READ_RATE, 3), "8 フレーム");
        EXPECT_EQ(Text(sheet, IDC_CYCLES), "100");
        EXPECT_EQ(Entry(sheet, IDC_PLUGGED_DEVICE, Selection(sheet, IDC_PLUGGED_DEVICE)), "ジョイパッド");
        Press(sheet, IDCANCEL);
    });
    // The script pressed Cancel and never Apply, so these three values can only have been written
    // while the page was being filled.
    EXPECT_EQ(FrontSettings.SkipFrames, 200);
    EXPECT_EQ(Settings.CyclesPercentage, 100);
    EXPECT_EQ(Settings.DefaultPlugedInputDevice, 1u);
}

// Each row types all four numbers, presses Apply, reads the cycles field back and cancels. A
// number out of range is refused by itself and does not hold back the others: in the last row 200
// is refused while the auto-save delay of 7 is taken.
TEST_F(SettingsPages, EmulationPageRangeChecksAtApply) {
    struct Case {
        const char *name;
        const char *cycles, *pal, *ntsc, *autosave;
        // The live values are what Settings must hold after Apply. shownCycles is the text left in
        // the field, which shows that a refused number is replaced on screen as well, "200"
        // becoming "100".
        int32 liveCycles;
        uint32 livePal, liveNtsc, liveAutosave;
        const char *shownCycles;
    };
    // The accepted rows fix the limits: cycles up to 199, timings from 1 to 999, auto-save from 0
    // to 999999. An empty field counts as 0, which is refused for cycles and timings but is a
    // valid auto-save delay.
    constexpr Case cases[] = {
        {"all taken", "199", "999", "1", "999999", 199, 999, 1, 999999, "199"},
        {"zeros refused but auto-save off", "0", "0", "0", "0", 100, 20, 16, 0, "100"},
        {"empty fields refused", "", "", "", "", 100, 20, 16, 0, "100"},
        {"over the range", "200", "20", "16", "7", 100, 20, 16, 7, "100"},
    };
    for (const Case &c : cases) {
        // Set anew in each round, since the first row leaves 199, 999 and 1 behind. The delay
        // starts at 5, a value no row expects, so a delay that was not stored would show.
        Settings.CyclesPercentage = 100;
        Settings.PALtiming = 20;
        Settings.NTSCtiming = 16;
        Settings.AutoSaveDelay = 5;
        std::string shown;
        RunSheet(1, [&](HWND sheet) {
            Type(sheet, IDC_CYCLES, c.cycles);
            Type(sheet, IDC_PAL_TIMING, c.pal);
            Type(sheet, IDC_NTSC_TIMING, c.ntsc);
            Type(sheet, IDC_AUTO_SAVE, c.autosave);
            Press(sheet, SHEET_APPLY_BUTTON);
            shown = Text(sheet, IDC_CYCLES);
            // Cancel after Apply closes the sheet without undoing what Apply stored, which is why
            // the live values can be checked afterwards.
            Press(sheet, IDCANCEL);
        });
        EXPECT_EQ(Settings.CyclesPercentage, c.liveCycles) << c.name;
        EXPECT_EQ(Settings.PALtiming, c.livePal) << c.name;
        EXPECT_EQ(Settings.NTSCtiming, c.liveNtsc) << c.name;
        EXPECT_EQ(Settings.AutoSaveDelay, c.liveAutosave) << c.name;
        EXPECT_EQ(shown, c.shownCycles) << c.name;
    }
}

// The numeric edits take digits and backspace only.
TEST_F(SettingsPages, EmulationEditsTakeDigitsOnly) {
    RunSheet(1, [](HWND sheet) {
        HWND edit = Item(sheet, IDC_AUTO_SAVE);
        SetWindowTextA(edit, "12");
        // The caret goes behind the last digit, so a character that is let through is appended:
        // "12" and '3' give "123".
        SendMessageA(edit, EM_SETSEL, 2, 2);
        // The edit procedure is called directly with WM_CHAR. A refused character returns 0 and
        // never reaches the edit control, so the text stays as it was.
        EXPECT_EQ(EmulationEditProc(edit, WM_CHAR, 'x', 0), 0);
        EXPECT_EQ(Text(edit), "12");
        EmulationEditProc(edit, WM_CHAR, '3', 0);
        EXPECT_EQ(Text(edit), "123");
        Press(sheet, IDCANCEL);
    });
}

TEST_F(SettingsPages, ButtonCountTakesDigitsOnly) {
    RunSheet(2, [](HWND sheet) {
        HWND edit = Item(sheet, IDC_JOY_BUTTONS);
        SetWindowTextA(edit, "1");
        SendMessageA(edit, EM_SETSEL, 1, 1);
        // The minus sign is refused like a letter, so a negative count cannot be typed. The digit
        // that follows is appended, turning "1" into "16".
        EXPECT_EQ(JoyButtonsEditProc(edit, WM_CHAR, '-', 0), 0);
        EXPECT_EQ(Text(edit), "1");
        JoyButtonsEditProc(edit, WM_CHAR, '6', 0);
        EXPECT_EQ(Text(edit), "16");
        Press(sheet, IDCANCEL);
    });
}

// With a game running, the scan-line length and frame time in force follow
// the setting only while they were not changed for the game.
TEST_F(SettingsPages, EmulationPageTimingFollowsTheGameOnlyWhereItFollowedTheSetting) {
    // The script sets cycles from 100 to 50 and PAL time from 20 to 25. A line length of 1368
    // matches the 100 percent setting and becomes 1368 * 50 / 100 = 684; 1200 does not match, so
    // it is taken as the game's own and stays.
    struct Case {
        const char *name;
        int32 perLine;
        uint8 pal;
        uint32 frameTime;
        int32 expectPerLine, expectHBlank;
        uint32 expectFrameTime;
    };
    constexpr Case cases[] = {
        {"follows", 1368, 1, 20, 684, 512, 25},
        {"per-game line length", 1200, 1, 20, 1200, 999, 25},
        {"NTSC game keeps its frame time", 1368, 0, 20, 684, 512, 20},
    };
    for (const Case &c : cases) {
        GuiState.Idle = 0;
        Settings.CyclesPercentage = 100;
        Settings.CyclesPerLine = c.perLine;
        // A value that no recalculation here produces: it is replaced by 512 only when the line
        // length is worked out anew.
        Settings.HBlankStart = 999;
        Settings.IsPal = c.pal;
        Settings.PALtiming = 20;
        // Both timings equal the frame time of 20, so IsPal alone decides which setting the game
        // follows. The PAL game goes to 25; the NTSC game stays at 20, because only the PAL field
        // was edited.
        Settings.NTSCtiming = 20;
        Settings.FrameTimeMs = c.frameTime;
        RunSheet(1, [](HWND sheet) {
            Type(sheet, IDC_CYCLES, "50");
            Type(sheet, IDC_PAL_TIMING, "25");
            Press(sheet, IDOK);
        });
        EXPECT_EQ(Settings.CyclesPercentage, 50) << c.name;
        EXPECT_EQ(Settings.CyclesPerLine, c.expectPerLine) << c.name;
        // The blanking start is compared only in the rows where the line length is expected to
        // change, as the two are recalculated together.
        if (c.expectPerLine != c.perLine) {
            EXPECT_EQ(Settings.HBlankStart, c.expectHBlank) << c.name;
        }
        EXPECT_EQ(Settings.PALtiming, 25u) << c.name;
        EXPECT_EQ(Settings.FrameTimeMs, c.expectFrameTime) << c.name;
    }
}

// The device list is rebuilt as soon as an option box is clicked. The fallback device is written
// to Settings right then, while the option behind the box is stored only at OK.
TEST_F(SettingsPages, UncheckingTheMouseFallsBackToTheJoypadAtOnce) {
    Settings.DefaultPlugedInputDevice = 2;
    RunSheet(1, [](HWND sheet) {
        EXPECT_EQ(Entry(sheet, IDC_PLUGGED_DEVICE, Selection(sheet, IDC_PLUGGED_DEVICE)), "Mouse #1");
        Click(sheet, IDC_MOUSE);
        EXPECT_EQ(Entries(sheet, IDC_PLUGGED_DEVICE), 4);  // MultiPlayer5, Joypad, Super scope, Justifier
        EXPECT_EQ(Entry(sheet, IDC_PLUGGED_DEVICE, Selection(sheet, IDC_PLUGGED_DEVICE)), "Joypad");
        EXPECT_EQ(Settings.DefaultPlugedInputDevice, 1u);
        EXPECT_EQ(Settings.SnesMouse, 1);  // the option itself waits for the apply
        // With the two mice gone, entry 3 is the Justifier, whose device number is 5. The page
        // must translate the index and not store it as it stands.
        Choose(sheet, IDC_PLUGGED_DEVICE, 3);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(Settings.SnesMouse, 0);
    EXPECT_EQ(Settings.DefaultPlugedInputDevice, 5u);
}

// With a game running: the device in the ports steps to the chosen one, or
// to the next one the game has.
TEST_F(SettingsPages, PluggedDeviceWithAGameRunning) {
    GuiState.Idle = 0;
    Settings.MultiPlayer5Allowed = Settings.MouseAllowed = Settings.SuperScopeAllowed = 1;
    Settings.JustifierAllowed = 0;  // taken away for this game
    ControllerState.Type = CONTROLLER_JOYPADS;
    RunSheet(1, [](HWND sheet) {
        // All the options are on, so the list is complete and index 5 is device 5.
        Choose(sheet, IDC_PLUGGED_DEVICE, 5);  // Justifier
        Press(sheet, IDOK);
    });
    // The setting takes the chosen device although this game does not allow it. The device in the
    // ports cannot follow, so it moves on past the end of the list and wraps round to
    // MultiPlayer5, the first one allowed.
    EXPECT_EQ(Settings.DefaultPlugedInputDevice, 5u);
    EXPECT_EQ(Settings.JustifierAllowed, 0);
    EXPECT_EQ(ControllerState.Type, CONTROLLER_MULTIPLAYER5);
}

// Three openings in a row, each starting from what the one before left: switching off and refusing
// the question, switching off and agreeing, then switching on again.
TEST_F(SettingsPages, SoundEmulationSwitchedWithAGameRunning) {
    GuiState.Idle = 0;
    Settings.SoundCpuEnabled = 1;
    SoundCpuState.Executing = 1;
    // The answer the headless backend gives to the message box that Apply brings up.
    HeadlessBoxAnswer = IDCANCEL;
    RunSheet(1, [](HWND sheet) {
        Click(sheet, IDC_SOUND_EMULATION);
        // The skip method applies only while sound emulation is off, so unchecking the box enables
        // its list at once, before any apply.
        EXPECT_TRUE(Enabled(sheet, IDC_SOUND_SKIP_METHOD));
        Press(sheet, SHEET_APPLY_BUTTON);
        // Refusing the question undoes the edit on the page too: the box is checked again.
        EXPECT_TRUE(Checked(sheet, IDC_SOUND_EMULATION));
        Press(sheet, IDCANCEL);
    });
    // Exactly one box: Apply asked, and the Cancel that closed the sheet did not ask again.
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Caption, "Tamrikov - Disabled sound emulation");
    EXPECT_EQ(Settings.APUEnabled, 1);
    EXPECT_EQ(SoundCpuState.Executing, 1);

    HeadlessBoxAnswer = IDOK;
    RunSheet(1, [](HWND sheet) {
        Click(sheet, IDC_SOUND_EMULATION);
        Press(sheet, IDOK);
    });
    // Agreeing clears the setting and also stops the running game's sound processor, through both
    // its enable flag and its executing flag.
    EXPECT_EQ(Settings.APUEnabled, 0);
    EXPECT_EQ(Settings.SoundCpuEnabled, 0);
    EXPECT_EQ(SoundCpuState.Executing, 0);

    // The boxes add up from one opening to the next. They are cleared here so the count below
    // covers only the last one.
    HeadlessBoxes.clear();
    RunSheet(1, [](HWND sheet) {
        Click(sheet, IDC_SOUND_EMULATION);
        Press(sheet, IDOK);
    });
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Caption, "Tamrikov - Enabled sound emulation");
    EXPECT_EQ(Settings.APUEnabled, 1);
    EXPECT_EQ(Settings.SoundCpuEnabled, 0);  // from the next reset
}

TEST_F(SettingsPages, ReverseStereoSwapsTheOutputAtOnce) {
    Settings.ReverseStereo = 0;
    // Four different values, so a swap of left and right cannot be mistaken for a mix-up of master
    // and echo volume, or for no change.
    SoundDspState.MasterVolumeOut[0] = 10;
    SoundDspState.MasterVolumeOut[1] = 20;
    SoundDspState.EchoVolumeOut[0] = 30;
    SoundDspState.EchoVolumeOut[1] = 40;
    RunSheet(1, [](HWND sheet) {
        Click(sheet, IDC_REVERSE_STEREO);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(Settings.ReverseStereo, 1);
    EXPECT_EQ(SoundDspState.MasterVolumeOut[0], 20);
    EXPECT_EQ(SoundDspState.MasterVolumeOut[1], 10);
    EXPECT_EQ(SoundDspState.EchoVolumeOut[0], 40);
    EXPECT_EQ(SoundDspState.EchoVolumeOut[1], 30);
}

// "Load default" sets the idle-loop skip even while its box is disabled; the
// game's skip follows unless a per-game fix has it off.
TEST_F(SettingsPages, LoadDefaultAndTheIdleLoopSkip) {
    // A per-game fix is recognised by the two fields differing. In row one both are 0, so the
    // game's skip follows the setting to 1. In row two the setting is 1 while the game has 0, so
    // the game keeps 0. Without a game only the setting changes.
    struct Case {
        const char *name;
        uint8 idle, enabled, setting;
        uint8 expectEnabled;
    };
    constexpr Case cases[] = {
        {"game, skip off", 0, 0, 0, 1},
        {"game, per-game fix", 0, 0, 1, 0},
        {"no game", 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        GuiState.Idle = c.idle;
        Settings.IdleLoopSkipEnabled = c.enabled;
        Settings.IdleLoopSkipSetting = c.setting;
        // This and the percentage start away from their defaults of 0 and 100, so the test can see
        // that the defaults were loaded and applied.
        Settings.Mode7Interpolate = 1;
        Settings.CyclesPercentage = 150;
        RunSheet(1, [&](HWND sheet) {
            EXPECT_EQ(Enabled(sheet, IDC_SPEED_HACK), c.idle != 0) << c.name;
            // The sheet's "Load default" button has the id IDHELP. It changes the controls only;
            // the settings follow at OK.
            Press(sheet, IDHELP);
            EXPECT_TRUE(Checked(sheet, IDC_SPEED_HACK)) << c.name;
            EXPECT_EQ(Text(sheet, IDC_CYCLES), "100") << c.name;
            Press(sheet, IDOK);
        });
        EXPECT_EQ(Settings.IdleLoopSkipSetting, 1) << c.name;
        EXPECT_EQ(Settings.IdleLoopSkipEnabled, c.expectEnabled) << c.name;
        EXPECT_EQ(Settings.Mode7Interpolate, 0) << c.name;
        EXPECT_EQ(Settings.CyclesPercentage, 100) << c.name;
    }
}

// The defaults of a page never shown in this opening are not applied.
TEST_F(SettingsPages, LoadDefaultAppliesOnlyThePagesShown) {
    // This setting belongs to page 1, whose default is 0. The sheet opens directly on page 2, so
    // page 1 is never filled and the 1 must survive OK.
    Settings.Mode7Interpolate = 1;
    FrontOptions.MaxWinJoyButtons = 8;
    RunSheet(2, [](HWND sheet) {
        Press(sheet, IDHELP);
        EXPECT_EQ(Text(sheet, IDC_JOY_BUTTONS), "32");
        Press(sheet, IDOK);
    });
    EXPECT_EQ(Settings.Mode7Interpolate, 1);
    EXPECT_EQ(FrontOptions.MaxWinJoyButtons, 32);
}

// ---------------------------------------------------------------------------
// The key names
// ---------------------------------------------------------------------------

TEST(KeyNames, EveryKindOfCode) {
    // A code with bit 15 set is a joystick input: bits 8 to 11 give the joystick as a hex digit
    // and the low byte the input. 0x800B is input 11, and buttons start at 8, so it reads "J0B3".
    // Codes without a name appear in decimal, as in "186" and "J049". 0xF00B also reads "J0B3", so
    // bits 12 to 14 do not count.
    struct Case {
        uint16 code;
        const char *text;
    };
    constexpr Case cases[] = {
        {0, "None"},       {8, "Bs"},         {12, "Delete"},   {13, "Enter"},   {19, "Pause"},
        {32, "Space"},     {33, "PgUp"},      {34, "PgDn"},     {35, "End"},     {36, "Home"},
        {37, "Left"},      {38, "Up"},        {39, "Right"},    {40, "Down"},    {41, "Select"},
        {42, "Print"},     {43, "Exec"},      {44, "Snap"},     {45, "Insert"},  {47, "Help"},
        {'0', "0"},        {'9', "9"},        {'A', "A"},       {'Z', "Z"},      {96, "N-0"},
        {105, "N-9"},      {106, "*"},        {107, "+"},       {108, "\\"},     {109, "-"},
        {110, "."},        {111, "/"},        {121, "F10"},     {144, "N-Lock"}, {145, "S-Lock"},
        {186, "186"},      {1, "1"},          {255, "255"},
        {0x8000, "J0L"},   {0x8101, "J1R"},   {0x8202, "J2U"},  {0x8303, "J3D"}, {0x8004, "J0PL"},
        {0x8005, "J0PR"},  {0x8A06, "JAPU"},  {0x8F07, "JFPD"}, {0x8008, "J0B0"}, {0x800B, "J0B3"},
        {0x8028, "J0B32"}, {0x8029, "J0ZU"},  {0x802A, "J0ZD"}, {0x802B, "J0RU"}, {0x802C, "J0RD"},
        {0x822D, "J2UU"},  {0x802E, "J0UD"},  {0x802F, "J0VU"}, {0x8030, "J0VD"}, {0x8031, "J049"},
        {0x80FF, "J0255"}, {0xF00B, "J0B3"},
    };
    for (const Case &c : cases) {
        // The caller supplies the buffer. The longest names in the table have six characters, plus
        // the ending zero.
        char text[16];
        KeyCodeName(c.code, text);
        EXPECT_STREQ(text, c.text) << "code " << c.code;
    }
}

// ---------------------------------------------------------------------------
// The Controller page and its key fields
// ---------------------------------------------------------------------------

class ControllerPageTest : public SettingsPages {
protected:
    void SetUp() override {
        SettingsPages::SetUp();
        // All pads and hot-key slots are emptied first, so each code set below is held exactly
        // once. A leftover duplicate would be swapped when a test presses that key and would
        // change fields the test does not expect.
        for (JoypadConfigRecord &pad : FrontOptions.JoypadConfig)
            pad = JoypadConfigRecord{};
        for (uint32 &slot : FrontOptions.HotKeyBinding)
            slot = 0;
        JoypadConfigRecord &pad = FrontOptions.JoypadConfig[0];
        pad.Enable = 1;
        // These are in the order of the stored slots, not of the fields on the page. I, K, J and L
        // are Up, Down, Left and Right, Z is B and 13 (Enter) is Start; 0 leaves a slot without a
        // key.
        const uint16 keys[PAD_KEY_SLOTS] = {'J', 0, 0, 'L', 0, 0, 'I', 'K', 13, 32, 'X', 'Z', 'S', 'A', 'Q', 'W'};
        memcpy(pad.Keys, keys, sizeof keys);
        pad.Turbo[TURBO_A] = 1;
        FrontOptions.JoypadConfig[1].Keys[KEY_UP] = 'T';
        // A binding holds the function number in its upper 16 bits and the key code in the lower
        // 16. Slot 0 is function 5 on P, shown in field 1014 and list 1118; slot 17 is function 27
        // on joystick button 3, shown in field 1183 and list 1169.
        FrontOptions.HotKeyBinding[0] = 5u << 16 | 'P';
        FrontOptions.HotKeyBinding[17] = 27u << 16 | 0x800B;
        // Differs from the page's default of 32, so a kept value and a loaded default can be told
        // apart.
        FrontOptions.MaxWinJoyButtons = 16;
        DisplayState.UseDirectInput = 0;
        SettingsSheetState.CurrentPad = 0;
    }
};

TEST_F(ControllerPageTest, ShowsThePadAndSwitchesPadsWithoutAChange) {
    FrontOptions.JoypadConfig[0].Keys[KEY_DOWN] = 46;  // a stored Delete shows as none
    FrontOptions.JoypadConfig[0].Keys[KEY_SELECT] = 27;  // a refused code is not shown
    // The field ids do not follow the pad's order: 1002 to 1005 are Up, Down, Left and Right, then
    // 1007, 1008, 1009 and 1006 are A, B, X and Y, with Select at 1011 and Start at 1012.
    RunSheet(2, [](HWND sheet) {
        EXPECT_TRUE(Checked(sheet, IDC_PAD_ENABLE));
        EXPECT_EQ(Text(sheet, 1002), "I");
        EXPECT_EQ(Text(sheet, 1003), "None");
        // The stored Delete becomes 0 in the page's edit copy only. FrontOptions still holds 46
        // after Cancel, as the last check shows.
        EXPECT_EQ(ControllerPage.Pads[0].Keys[KEY_DOWN], 0);
        // A refused code leaves the field empty, unlike a missing key, which reads "None".
        EXPECT_EQ(Text(sheet, 1011), "");
        EXPECT_EQ(Text(sheet, 1012), "Enter");
        EXPECT_EQ(Text(sheet, 1010), "W");
        EXPECT_TRUE(Checked(sheet, 1035));  // turbo A
        EXPECT_FALSE(Checked(sheet, 1034));
        EXPECT_EQ(Text(sheet, 1014), "P");
        EXPECT_EQ(Selection(sheet, 1118), 5);
        EXPECT_EQ(Entry(sheet, 1118, 9), "Screenshot");
        EXPECT_EQ(Entry(sheet, 1118, 27), "Tov Key R");
        EXPECT_EQ(Text(sheet, 1183), "J0B3");
        EXPECT_EQ(Selection(sheet, 1169), 27);
        EXPECT_EQ(Selection(sheet, IDC_JOYSTICK_API), 0);
        EXPECT_EQ(Text(sheet, IDC_JOY_BUTTONS), "16");
        // Choosing another pad refills the fields from that pad's keys and must not mark the sheet
        // as changed.
        Choose(sheet, IDC_PAD_LIST, 1);
        EXPECT_EQ(Text(sheet, 1002), "T");
        EXPECT_FALSE(Checked(sheet, 1035));
        EXPECT_FALSE(Checked(sheet, IDC_PAD_ENABLE));
        EXPECT_FALSE(Marked(sheet));
        Press(sheet, IDCANCEL);
    });
    // The page reopens on the pad shown last.
    EXPECT_EQ(SettingsSheetState.CurrentPad, 1);
    EXPECT_EQ(FrontOptions.JoypadConfig[0].Keys[KEY_DOWN], 46);
}

// A key pressed in a field: taken (the focus moves on), refused (nothing
// changes, the focus stays) or Delete (none).
TEST_F(ControllerPageTest, KeyFieldsTakeOrRefuseEachKey) {
    struct Case {
        const char *name;
        int field;
        UINT message;
        uint16 key;
        const char *text;
        int focus;  // the field with the focus after
    };
    // Every refused row starts in Up, so its text stays "I", the key from SetUp, and the focus
    // stays on 1002. The accepted rows also follow the focus order where the ids jump: 1005 goes
    // to 1007, and 1009 back to 1006. Key 100 is 96 + 4, hence "N-4".
    constexpr Case cases[] = {
        {"letter", 1002, WM_KEYDOWN, 'M', "M", 1003},
        {"digit", 1003, WM_KEYDOWN, '4', "4", 1004},
        {"numeric pad", 1005, WM_KEYDOWN, 100, "N-4", 1007},
        {"F10 as a system key", 1009, WM_SYSKEYDOWN, 121, "F10", 1006},
        {"Delete", 1008, WM_KEYDOWN, 46, "None", 1009},
        {"Space in a slot", 1016, WM_KEYDOWN, 32, "Space", 1017},
        {"Tab", 1002, WM_KEYDOWN, 9, "I", 1002},
        {"Shift", 1002, WM_KEYDOWN, 16, "I", 1002},
        {"Ctrl", 1002, WM_KEYDOWN, 17, "I", 1002},
        {"Alt", 1002, WM_SYSKEYDOWN, 18, "I", 1002},
        {"Caps Lock", 1002, WM_KEYDOWN, 20, "I", 1002},
        {"Esc", 1002, WM_KEYDOWN, 27, "I", 1002},
        {"left Windows key", 1002, WM_KEYDOWN, 91, "I", 1002},
        {"right Windows key", 1002, WM_KEYDOWN, 92, "I", 1002},
        {"Apps", 1002, WM_KEYDOWN, 93, "I", 1002},
        {"F1", 1002, WM_KEYDOWN, 112, "I", 1002},
        {"F9", 1002, WM_KEYDOWN, 120, "I", 1002},
        {"F11", 1002, WM_KEYDOWN, 122, "I", 1002},
        {"F12", 1002, WM_KEYDOWN, 123, "I", 1002},
    };
    for (const Case &c : cases) {
        bool marked = false;
        std::string text;
        int focus = 0;
        RunSheet(2, [&](HWND sheet) {
            HWND field = Item(sheet, c.field);
            SetFocus(field);
            // Sent straight to the field, so that its own procedure decides. Through the dialog
            // manager, Tab and Esc could be handled as dialog keys before the field saw them.
            SendMessageA(field, c.message, c.key, 0);
            text = Text(field);
            focus = GetDlgCtrlID(GetFocus());
            marked = Marked(sheet);
            Press(sheet, IDCANCEL);
        });
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(focus, c.focus) << c.name;
        // No column for the mark is needed: a taken key moves the focus and marks the sheet, a
        // refused one does neither.
        EXPECT_EQ(marked, c.focus != c.field) << c.name;
    }
}

// Through the dialog manager as a person types: F10 reaches the field as a
// system key, and Enter in a field is a key, elsewhere the sheet's OK.
TEST_F(ControllerPageTest, F10AndEnterThroughTheDialogManager) {
    RunSheet(2, [](HWND sheet) {
        SetFocus(Item(sheet, 1002));
        // The press is taken by Up and moves the focus on to Down, so the release already arrives
        // in the next field. It must not count as a key there.
        HostDialogKey(sheet, 121, true);
        HostDialogKey(sheet, 121, false);
        EXPECT_EQ(Text(sheet, 1002), "F10");
        HostDialogKey(sheet, VK_RETURN, true);
        HostDialogKey(sheet, VK_RETURN, false);
        EXPECT_EQ(Text(sheet, 1003), "Enter");
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1004);
        // Subclassed is 1 while the page has its key fields hooked, so it tells whether the page
        // is still active after Enter.
        EXPECT_EQ(ControllerPageState.Subclassed, 1);  // the page is still on
        SetFocus(Item(sheet, IDC_PAD_ENABLE));
        HostDialogKey(sheet, VK_RETURN, true);
        // OK took the page's focus away; otherwise end the sheet here.
        EXPECT_EQ(ControllerPageState.Subclassed, 0);
        if (ControllerPageState.Subclassed)
            Press(sheet, IDCANCEL);
    });
    // The second Enter was OK: the keys were applied, Start's Enter given to
    // Down's old field was swapped there.
    EXPECT_EQ(FrontOptions.JoypadConfig[0].Keys[KEY_UP], 121);
    EXPECT_EQ(FrontOptions.JoypadConfig[0].Keys[KEY_DOWN], 13);
    // Down took Enter, which Start held, so Start received the K that Down had before.
    EXPECT_EQ(FrontOptions.JoypadConfig[0].Keys[KEY_START], 'K');
}

// Escape in a field is a key the field refuses: the sheet stays, with the
// key just set and the focus where it was; elsewhere Escape is Cancel.
TEST_F(ControllerPageTest, EscapeInAFieldEndsNothing) {
    bool ended = false;
    RunSheet(2, [&](HWND sheet) {
        SetFocus(Item(sheet, 1002));
        HostDialogKey(sheet, 'M', true);
        HostDialogKey(sheet, 'M', false);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), 1003);
        HostDialogKey(sheet, VK_ESCAPE, true);
        HostDialogKey(sheet, VK_ESCAPE, false);
        EXPECT_EQ(ControllerPageState.Subclassed, 1);  // the sheet is still up
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1003);
        EXPECT_EQ(Text(sheet, 1002), "M");
        // "K" is Down's key from SetUp: Escape neither replaced nor cleared it.
        EXPECT_EQ(Text(sheet, 1003), "K");
        // In Down, where the focus stayed, the next key is Down's.
        HostDialogKey(sheet, 'N', true);
        EXPECT_EQ(Text(sheet, 1003), "N");
        SetFocus(Item(sheet, IDC_PAD_ENABLE));
        HostDialogKey(sheet, VK_ESCAPE, true);
        // Read inside the script but checked after RunSheet, so that a sheet which ignored Escape
        // is still closed by the fallback below before the test fails.
        ended = ControllerPageState.Subclassed == 0;
        if (!ended)
            Press(sheet, IDCANCEL);
    });
    EXPECT_TRUE(ended) << "Escape outside the fields did not cancel the sheet";
    // Cancelled: the pad keeps its keys.
    EXPECT_EQ(FrontOptions.JoypadConfig[0].Keys[KEY_UP], 'I');
}

// A code belongs to one holder among all pads and hot-key slots. Assigning a code held elsewhere
// gives the old holder the code that the focused field had, so neither ends up empty.
TEST_F(ControllerPageTest, ACodeAlreadyHeldIsSwapped) {
    RunSheet(2, [](HWND sheet) {
        // B of the same pad: both texts change at once.
        SetFocus(Item(sheet, 1002));
        // Z belongs to B. Up takes it and B gets Up's former I.
        SendMessageA(Item(sheet, 1002), WM_KEYDOWN, 'Z', 0);
        EXPECT_EQ(Text(sheet, 1002), "Z");
        EXPECT_EQ(Text(sheet, 1008), "I");
        // Pad 2's Up, not on screen.
        SetFocus(Item(sheet, 1004));
        SendMessageA(Item(sheet, 1004), WM_KEYDOWN, 'T', 0);
        EXPECT_EQ(Text(sheet, 1004), "T");
        // A hot-key slot keeps its function.
        SetFocus(Item(sheet, 1005));
        SendMessageA(Item(sheet, 1005), WM_KEYDOWN, 'P', 0);
        EXPECT_EQ(Text(sheet, 1005), "P");
        EXPECT_EQ(Text(sheet, 1014), "L");
        // The same key again: nothing changes but the focus moves on.
        SetFocus(Item(sheet, 1005));
        SendMessageA(Item(sheet, 1005), WM_KEYDOWN, 'P', 0);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1007);
        // Pad 2 was changed while off screen. Its Up gave T to pad 1's Left and shows the J
        // received in return.
        Choose(sheet, IDC_PAD_LIST, 1);
        EXPECT_EQ(Text(sheet, 1002), "J");
        Press(sheet, IDOK);
    });
    const JoypadConfigRecord &pad = FrontOptions.JoypadConfig[0];
    EXPECT_EQ(pad.Keys[KEY_UP], 'Z');
    EXPECT_EQ(pad.Keys[KEY_B], 'I');
    EXPECT_EQ(pad.Keys[KEY_LEFT], 'T');
    EXPECT_EQ(pad.Keys[KEY_RIGHT], 'P');
    EXPECT_EQ(FrontOptions.JoypadConfig[1].Keys[KEY_UP], 'J');
    // Only the key code in the low half changed, from P to Right's former L. Function 5 in the
    // upper half stays.
    EXPECT_EQ(FrontOptions.HotKeyBinding[0], 5u << 16 | 'L');
}

// Pressing a whole pad's keys in order assigns it and leaves the focus on
// Apply; the slots end there too.
TEST_F(ControllerPageTest, AWholePadInOrderEndsOnApply) {
    RunSheet(2, [](HWND sheet) {
        SetFocus(Item(sheet, 1002));
        const char keys[] = "123456789UVR";
        // Each key goes to whichever field has the focus, so the loop relies on every key being
        // accepted and moving it on. None of the twelve is in the SetUp layout, so no swap
        // disturbs the result.
        for (int i = 0; i < 12; i++)
            SendMessageA(GetFocus(), WM_KEYDOWN, (WPARAM)keys[i], 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(sheet, SHEET_APPLY_BUTTON));
        SetFocus(Item(sheet, 1183));
        SendMessageA(GetFocus(), WM_KEYDOWN, 'Y', 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(sheet, SHEET_APPLY_BUTTON));
        Press(sheet, IDOK);
    });
    const JoypadConfigRecord &pad = FrontOptions.JoypadConfig[0];
    // The order in which the focus visits the fields, as opposed to the order of the stored slots;
    // the fourth key, for example, must land in Right.
    const uint8 order[12] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_A, KEY_B,
                             KEY_X,  KEY_Y,    KEY_SELECT, KEY_START, KEY_L, KEY_R};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(pad.Keys[order[i]], (uint16)"123456789UVR"[i]) << "key " << i;
    EXPECT_EQ(FrontOptions.HotKeyBinding[17], 27u << 16 | 'Y');
}

// The page's timer finds joystick input for the focused field only.
TEST_F(ControllerPageTest, JoystickInputGoesToTheFocusedField) {
    // The list of headless joysticks is not among the globals the fixture keeps, so the test
    // copies it here and puts it back at the end.
    std::vector<HeadlessJoystick> keptSticks = HeadlessJoysticks;
    HeadlessJoysticks.clear();
    // The resting state: all six axes at 32767, the middle of their range, and no button down.
    const HostJoystickReading centred{{32767, 32767, 32767, 32767, 32767, 32767}, 0, 0xFFFF};
    HeadlessJoysticks.push_back(HeadlessJoystick{{"pad", 2, 8, 1}, centred, true});
    // The joystick has to be in the list before this call looks for devices, and the backend is
    // selected after it. SetUp left UseDirectInput at 0.
    InitWinmmJoysticks();
    SelectInputBackend();
    RunSheet(2, [](HWND sheet) {
        HWND page = PageOf(sheet);
        // On a list, input is ignored.
        SetFocus(Item(sheet, IDC_PAD_LIST));
        HeadlessJoysticks[0].Reading.Buttons = 1 << 3;
        // The timer message is sent by hand, so the test polls exactly when it wants and does not
        // wait for the real timer.
        SendMessageA(page, WM_TIMER, KEY_FIELD_TIMER, 0);
        EXPECT_EQ(Text(sheet, 1002), "I");
        // The button is released and polled once before the focus moves, so the press that follows
        // is a new one made in the Up field.
        HeadlessJoysticks[0].Reading.Buttons = 0;
        SendMessageA(page, WM_TIMER, KEY_FIELD_TIMER, 0);
        SetFocus(Item(sheet, 1002));
        HeadlessJoysticks[0].Reading.Buttons = 1 << 3;
        SendMessageA(page, WM_TIMER, KEY_FIELD_TIMER, 0);
        EXPECT_EQ(Text(sheet, 1002), "J0B3");
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1003);
        // The button is let go in the same step as the stick is pushed, leaving the axis as the
        // only input for the Down field. Axis 0 at 0, the low end of its range, is left: "J0L".
        HeadlessJoysticks[0].Reading.Buttons = 0;
        HeadlessJoysticks[0].Reading.Axes[0] = 0;  // pushed left
        SendMessageA(page, WM_TIMER, KEY_FIELD_TIMER, 0);
        EXPECT_EQ(Text(sheet, 1003), "J0L");
        Press(sheet, IDCANCEL);
    });
    HeadlessJoysticks = keptSticks;
    // The devices are looked up again after the list is restored, so later tests do not run with
    // this test's joystick.
    InitWinmmJoysticks();
}

TEST_F(ControllerPageTest, FocusedFieldsAreColoured) {
    RunSheet(2, [](HWND sheet) {
        HWND page = PageOf(sheet);
        HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
        SetFocus(Item(sheet, 1002));
        // The page answers the colour message with a brush: green for a focused pad key, orange
        // for a focused hot-key slot and white for a key field without the focus. Other controls,
        // such as the pad list, get 0.
        EXPECT_EQ((HBRUSH)SendMessageA(page, WM_CTLCOLORSTATIC, 0, (LPARAM)Item(sheet, 1002)), ControllerPageState.Green);
        EXPECT_EQ((HBRUSH)SendMessageA(page, WM_CTLCOLORSTATIC, 0, (LPARAM)Item(sheet, 1014)), white);
        SetFocus(Item(sheet, 1014));
        EXPECT_EQ((HBRUSH)SendMessageA(page, WM_CTLCOLORSTATIC, 0, (LPARAM)Item(sheet, 1014)), ControllerPageState.Orange);
        EXPECT_EQ(SendMessageA(page, WM_CTLCOLORSTATIC, 0, (LPARAM)Item(sheet, IDC_PAD_LIST)), 0);
        // Makes sure a brush really existed, as the comparison with Green above would also hold if
        // both sides were null.
        EXPECT_NE(ControllerPageState.Green, nullptr);
        Press(sheet, IDCANCEL);
    });
    // Leaving the page gave everything back.
    EXPECT_EQ(ControllerPageState.Green, nullptr);
    // Leaving the page must also unhook the key fields and stop the timer; otherwise their
    // procedures and the polling would outlive the page.
    EXPECT_EQ(ControllerPageState.Subclassed, 0);
    EXPECT_EQ(ControllerPageState.TimerRunning, 0);
}

TEST_F(ControllerPageTest, InterfaceButtonCountAndFunctions) {
    DisplayState.UseDirectInput = 1;
    RunSheet(2, [](HWND sheet) {
        EXPECT_EQ(Selection(sheet, IDC_JOYSTICK_API), 1);
        // Choosing the entry already in force is not a change and must leave Apply disabled.
        Choose(sheet, IDC_JOYSTICK_API, 1);
        EXPECT_FALSE(Marked(sheet));
        Choose(sheet, 1118, 5);  // as live
        EXPECT_FALSE(Marked(sheet));
        Choose(sheet, 1118, 7);
        EXPECT_TRUE(Marked(sheet));
        Choose(sheet, 1118, 5);  // back as live: marks nothing more, clears nothing
        // 33 is one over the limit of 32. Apply refuses it and puts the live 16 back in the field,
        // not the default.
        Type(sheet, IDC_JOY_BUTTONS, "33");
        Press(sheet, SHEET_APPLY_BUTTON);
        EXPECT_EQ(Text(sheet, IDC_JOY_BUTTONS), "16");
        // Typed but never applied, so that "Load default" has an edit to overwrite: the field goes
        // from 20 to 32.
        Type(sheet, IDC_JOY_BUTTONS, "20");
        Press(sheet, IDHELP);
        EXPECT_EQ(Selection(sheet, IDC_JOYSTICK_API), 0);
        EXPECT_EQ(Text(sheet, IDC_JOY_BUTTONS), "32");
        EXPECT_EQ(Text(sheet, 1002), "I");  // keys are not defaults
        Press(sheet, IDCANCEL);
    });
    // The defaults were only on the page, so Cancel drops them and both settings keep their
    // values. Slot 0 still has function 5, because 7 had been changed back before Apply.
    EXPECT_EQ(FrontOptions.MaxWinJoyButtons, 16);
    EXPECT_EQ(DisplayState.UseDirectInput, 1);
    EXPECT_EQ(FrontOptions.HotKeyBinding[0], 5u << 16 | 'P');
}

}  // namespace
