// The settings sheet and its Settings page on the headless backend, driven
// through the controls as a person would: filling from the live settings,
// what counts as a change, OK and Apply applying once, "Load default",
// Cancel leaving the live settings alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "desktop.h"
#include "dialogmodel.h"
#include "gui.h"
#include "headless.h"
#include "keep_globals.h"
#include "settings.h"
#include "sheet.h"
#include "soundout.h"

namespace {

// Holds what a test does while the sheet is open. Run stores it, ShowSettingsSheet opens the
// sheet, and OnOpened calls it with the sheet and the page then showing. It runs inside the modal
// call, so a script has to end by closing the sheet, or Run does not get back to its test.
std::function<void(HWND sheet, HWND page)> Script;

// The sheet reports template id 0, unlike its pages, which have ids of their own. An empty Script
// is skipped, because calling an empty std::function throws.
void OnOpened(HWND sheet, int templateId) {
    EXPECT_EQ(templateId, 0);
    if (Script)
        Script(sheet, PropSheet_GetCurrentPageHwnd(sheet));
}

// Text of the selected entry of a combo box. CB_GETCURSEL gives -1 with no selection, and the
// zeroed buffer then yields an empty string. CB_GETLBTEXT takes no buffer size, so an entry must
// fit in 63 characters and its terminator.
std::string Shown(HWND page, int id) {
    const int i = (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    char text[64] = {};
    if (i >= 0)
        SendDlgItemMessageA(page, id, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
    return text;
}

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
// Apply is a child of the sheet and not of the page, so the lookup needs the sheet's handle.
bool ApplyEnabled(HWND sheet) { return Enabled(sheet, SHEET_APPLY_BUTTON); }
void Press(HWND dialog, int id) { HostClickControl(GetDlgItem(dialog, id)); }
void Choose(HWND page, int id, int index) { HostChooseComboItem(GetDlgItem(page, id), index); }

class SettingsSheet : public ::testing::Test {
protected:
    // GuiState and FrontSettings are not in this list. The fields of theirs that the tests write
    // are copied one by one below and put back in TearDown, so a test that writes another field of
    // either must add it in both places.
    KeepGlobals Kept{Keep(HostDialogOpened), Keep(GuiSettings), Keep(DisplayState), Keep(FrontOptions),
                     Keep(Settings), Keep(PortOptions), Keep(SettingsSheetState), Keep(SuspendState)};
    // These initialisers run when the fixture is constructed, before SetUp, so they hold the
    // values from before the baseline is written. GoogleTest builds a new fixture for each test.
    const int32 KeptSoundMode = GuiState.SoundMode, KeptThread = GuiState.ThreadPriority;
    const DWORD KeptPriority = GuiState.PriorityClass;
    const uint8 KeptLanguage = GuiState.UiLanguage, KeptDoubleBuffering = GuiState.DoubleBuffering;
    const uint8 KeptReinitSound = GuiState.ReinitSoundRequested, KeptReinitDisplay = GuiState.ReinitDisplayRequested;
    const int32 KeptBuffer = FrontSettings.SoundBufferLength, KeptMix = FrontSettings.SoundMixInterval;
    const uint8 KeptSpin = FrontSettings.DisableSpinWaitLoop;

    // Writes a baseline that the expectations count on: a test changes just the values it is about
    // and relies on these for the rest.
    void SetUp() override {
        HostDialogOpened = OnOpened;
        HeadlessBoxes.clear();
        GuiState.UiLanguage = 0;
        // A mode is format * 6 + rate and is also the index in the sound combo. 5 is format 0,
        // rate 5 (48000Hz 8bit mono); 21 is 3 * 6 + 3 (32000Hz 16bit stereo).
        GuiState.SoundMode = 5;
        // The length counts steps of 10 ms, so 4 shows as "40 ms" and 64 as "640 ms".
        FrontSettings.SoundBufferLength = 4;
        FrontSettings.SoundMixInterval = 10;
        GuiState.PriorityClass = NORMAL_PRIORITY_CLASS;
        GuiState.ThreadPriority = 0;
        GuiState.DoubleBuffering = 0;
        GuiState.ReinitSoundRequested = GuiState.ReinitDisplayRequested = 0;
        FrontSettings.DisableSpinWaitLoop = 0;
        FrontOptions.CpuSleep = 0;
        // The filter radio buttons follow the value from id 1220 for 1, so 2 checks 1221 and 9
        // would check 1228.
        GuiSettings.DoubleRenderingModes16 = 2;
        GuiSettings.DirectScreenRendering = 0;
        GuiSettings.ForceWindowedDirectDrawClipper = 1;
        DisplayState.VideoMemoryProbe = 0;
        DisplayState.OffScreenVRAM = DisplayState.BackBufferVRAM = DisplayState.NonLocalVideoMem = 0;
        DisplayState.DisableHardwareScale = 0;
        // The sheet opens on the page kept here. Without the reset a test could be handed
        // whichever page the one before it closed on, and its control ids would not be found.
        SettingsSheetState.StartPage = 0;
    }
    void TearDown() override {
        // Scripts may capture a test's locals by reference, so none may stay behind once the test
        // is over.
        Script = nullptr;
        HeadlessBoxes.clear();
        GuiState.SoundMode = KeptSoundMode;
        GuiState.ThreadPriority = KeptThread;
        GuiState.PriorityClass = KeptPriority;
        GuiState.UiLanguage = KeptLanguage;
        GuiState.DoubleBuffering = KeptDoubleBuffering;
        GuiState.ReinitSoundRequested = KeptReinitSound;
        GuiState.ReinitDisplayRequested = KeptReinitDisplay;
        FrontSettings.SoundBufferLength = KeptBuffer;
        FrontSettings.SoundMixInterval = KeptMix;
        FrontSettings.DisableSpinWaitLoop = KeptSpin;
    }
    // Opens the sheet with the script and returns after it has closed, so a test can check the
    // live settings right behind the call.
    static int Run(std::function<void(HWND, HWND)> script) {
        Script = std::move(script);
        return ShowSettingsSheet(nullptr);
    }
};

// Opens the sheet once for each row with the row's values live, checks the texts and controls,
// then presses OK to see that an untouched sheet writes nothing.
TEST_F(SettingsSheet, OpensInTheInterfacesLanguageFilledFromTheLiveSettings) {
    struct Case {
        const char *name;
        uint8 language;
        int32 buffer, mix, thread;
        DWORD priority;
        const char *caption, *help, *tab, *bufferText, *mixText, *threadText, *priorityText;
    };
    // Buffer and mix use different units: 8 shows as "80 ms", while a mix of 150 shows as "150
    // ms".
    static constexpr Case kCases[] = {
        {"English", 0, 8, 150, 1, HIGH_PRIORITY_CLASS, "Configuration Settings", "Load default", "Settings", "80 ms",
         "150 ms", "THREAD_PRIORITY_ABOVE_NORMAL", "HIGH_PRIORITY_CLASS"},
        {"Japanese", 1, 64, 20, 128, REALTIME_PRIORITY_CLASS, "環境設定", "初期設定ロード", "各種設定", "640 ms",
         "20 ms", "THREAD_PRIORITY_TAMRIKOV", "REALTIME_PRIORITY_CLASS"},
        // Values no entry stands for: the last buffer entry, the normal thread
        // priority and class.
        {"Unlisted", 0, 3, 10, 7, 0x1234, "Configuration Settings", "Load default", "Settings", "640 ms", "10 ms",
         "THREAD_PRIORITY_NORMAL", "NORMAL_PRIORITY_CLASS"},
    };
    for (const Case &c : kCases) {
        GuiState.UiLanguage = c.language;
        FrontSettings.SoundBufferLength = c.buffer;
        FrontSettings.SoundMixInterval = c.mix;
        GuiState.ThreadPriority = c.thread;
        GuiState.PriorityClass = c.priority;
        const int32 liveBuffer = c.buffer;
        Run([&](HWND sheet, HWND page) {
            char text[64];
            GetWindowTextA(sheet, text, sizeof text);
            EXPECT_STREQ(text, c.caption) << c.name;
            GetDlgItemTextA(sheet, SHEET_HELP_BUTTON, text, sizeof text);
            EXPECT_STREQ(text, c.help) << c.name;
            // A property sheet can carry a question mark box in its title bar. This one must not,
            // as its Help button serves as "Load default".
            EXPECT_EQ(GetWindowLongA(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0) << c.name;
            HostDialogView view;
            ASSERT_TRUE(HostDialogViewOf(page, &view));
            EXPECT_EQ(view.Caption, c.tab) << c.name;
            EXPECT_EQ(view.TemplateId, c.language ? 109 : 113) << c.name;
            EXPECT_EQ(SettingsSheetState.PageWindows[PAGE_SETTINGS], page) << c.name;
            EXPECT_EQ(SettingsSheetState.TouchedPages, 1u) << c.name;
            EXPECT_EQ(Shown(page, 1052), "48000Hz 8bit mono") << c.name;  // format 0, rate 5
            // Four formats times six rates make 24 entries.
            EXPECT_EQ(SendDlgItemMessageA(page, 1052, CB_GETCOUNT, 0, 0), 24) << c.name;
            EXPECT_EQ(Shown(page, 1055), c.bufferText) << c.name;
            EXPECT_EQ(Shown(page, 1056), c.mixText) << c.name;
            EXPECT_EQ(Shown(page, 1151), c.threadText) << c.name;
            EXPECT_EQ(Shown(page, 1150), c.priorityText) << c.name;
            EXPECT_EQ(Shown(page, 1191), "Not Cpu Sleep") << c.name;
            // 1221 stands for the filter value 2 and 1106 for the clipper setting 1, both from the
            // baseline.
            EXPECT_EQ(IsDlgButtonChecked(page, 1221), BST_CHECKED) << c.name;
            EXPECT_EQ(IsDlgButtonChecked(page, 1106), BST_CHECKED) << c.name;
            EXPECT_FALSE(ApplyEnabled(sheet)) << c.name;
            Press(sheet, IDOK);
        });
        // Nothing chosen: the odd buffer length stays as it was.
        EXPECT_EQ(FrontSettings.SoundBufferLength, liveBuffer) << c.name;
        // OK with nothing marked as changed must not ask for a sound restart either.
        EXPECT_EQ(GuiState.ReinitSoundRequested, 0) << c.name;
    }
    GuiState.SoundMode = 21;
    Run([](HWND, HWND page) {
        // The page's parent is the sheet. This closes it through the bare command, with no button
        // pressed, and Run returning is all that is needed here.
        SendMessageA(GetParent(page), WM_COMMAND, IDCANCEL, 0);
    });
}

// Uses two sheets: the first follows the sound mode through Apply and OK, the second the display
// and priority controls through OK alone.
TEST_F(SettingsSheet, WhatCountsAsAChangeAndApplyingOnce) {
    Run([](HWND sheet, HWND page) {
        Choose(page, 1052, 5);  // the live mode
        EXPECT_FALSE(ApplyEnabled(sheet));
        Choose(page, 1052, 21);
        EXPECT_TRUE(ApplyEnabled(sheet));
        EXPECT_EQ(Shown(page, 1052), "32000Hz 16bit stereo");
        // Choices are compared with the live value only to turn Apply on. Going from 21 back to 5
        // does not turn it off again.
        Choose(page, 1052, 5);  // back to the live one: Apply stays on
        EXPECT_TRUE(ApplyEnabled(sheet));
        Choose(page, 1052, 23);
        Press(sheet, SHEET_APPLY_BUTTON);
        EXPECT_EQ(GuiState.SoundMode, 23);
        EXPECT_EQ(GuiState.ReinitSoundRequested, 1);
        // Applying greys the button, and the sheet stays open for further edits.
        EXPECT_FALSE(ApplyEnabled(sheet));
        // OK after Apply with no change in between applies nothing again.
        GuiState.SoundMode = 3;
        // The live mode was just set to 3 behind the sheet's back, while the page still shows 23.
        // A second apply would therefore show up as 23 after the sheet closes.
        Press(sheet, IDOK);
    });
    EXPECT_EQ(GuiState.SoundMode, 3);
    // Cleared so that the last check of this test can prove that display, sleep and priority edits
    // ask for no sound restart.
    GuiState.ReinitSoundRequested = 0;
    Run([](HWND sheet, HWND page) {
        // The filter of the live type marks nothing; another one does, and
        // HardwareX2 greys "Disable HardwareScale" at once.
        Press(page, 1221);
        EXPECT_FALSE(ApplyEnabled(sheet));
        EXPECT_TRUE(Enabled(page, 1152));
        Press(page, 1220);
        EXPECT_FALSE(Enabled(page, 1152));
        // The filter buttons act as one group, so checking 1220 has to clear 1221.
        EXPECT_EQ(IsDlgButtonChecked(page, 1221), BST_UNCHECKED);
        EXPECT_TRUE(ApplyEnabled(sheet));
        // Direct rendering greys the clipper box.
        Press(page, 1116);
        EXPECT_FALSE(Enabled(page, 1106));
        Choose(page, 1191, 6);
        // The index in the thread list is not the stored value: entry 7 is
        // THREAD_PRIORITY_TAMRIKOV, which is stored as 128.
        Choose(page, 1151, 7);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 1);
    EXPECT_EQ(GuiState.ReinitDisplayRequested, 1);
    EXPECT_EQ(GuiSettings.DirectScreenRendering, 1);
    // Greying the clipper box does not clear it. The setting keeps its 1 for when direct rendering
    // is turned off, while ClipperOption, the value in effect, is 0.
    EXPECT_EQ(GuiSettings.ForceWindowedDirectDrawClipper, 1);
    EXPECT_EQ(DisplayState.ClipperOption, 0);
    EXPECT_EQ(FrontOptions.CpuSleep, 6);
    EXPECT_EQ(GuiState.ThreadPriority, 128);
    EXPECT_EQ(GuiState.ReinitSoundRequested, 0);
}

// The probe result and the off-screen choice together decide which boxes can be used: 7 greys all
// three, 3 greys just the non-local box, and with 0 that box depends on the off-screen one.
TEST_F(SettingsSheet, VideoMemoryFallbackGreysTheVramBoxes) {
    struct Case {
        int32 probe;
        uint8 offScreen;
        bool offEnabled, backEnabled, nonLocalEnabled;
    };
    // The row with probe 0 and off-screen 0 has to stay last, because the checks after the loop
    // look at what its script applied.
    static constexpr Case kCases[] = {
        {7, 1, false, false, false}, {3, 1, true, true, false}, {0, 1, true, true, true}, {0, 0, true, true, false}};
    for (const Case &c : kCases) {
        DisplayState.VideoMemoryProbe = c.probe;
        DisplayState.OffScreenVRAM = c.offScreen;
        Run([&](HWND sheet, HWND page) {
            EXPECT_EQ(Enabled(page, 1115), c.offEnabled) << c.probe;
            EXPECT_EQ(Enabled(page, 1114), c.backEnabled) << c.probe;
            EXPECT_EQ(Enabled(page, 1202), c.nonLocalEnabled) << c.probe << ' ' << (int)c.offScreen;
            // The only row whose script changes something. It starts with OffScreenVRAM at 0, so
            // the 1 found after the loop can come only from this press and the OK below.
            if (c.probe == 0 && !c.offScreen) {
                // Reserving the off-screen surface in VRAM offers the non-local box.
                Press(page, 1115);
                EXPECT_TRUE(Enabled(page, 1202));
            }
            Press(sheet, IDOK);
        });
    }
    // OffScreenVRAM is written with the display request.
    EXPECT_EQ(DisplayState.OffScreenVRAM, 1);
    // The baseline cleared this request, and the rows before the last press nothing but OK, so it
    // was raised by the off-screen change.
    EXPECT_EQ(GuiState.ReinitDisplayRequested, 1);
}

// Three clicks starting from 0 switch the box on, off and on again. That gives three notices and a
// final setting of 1.
TEST_F(SettingsSheet, HyperThreadingShowsItsNoticeOnEveryClick) {
    for (uint8 language : {0, 1}) {
        GuiState.UiLanguage = language;
        FrontSettings.DisableSpinWaitLoop = 0;
        // Boxes add up across sheets. Without this the second language would count 6 and look at
        // the notices of the first.
        HeadlessBoxes.clear();
        Run([](HWND sheet, HWND page) {
            Press(page, 1190);
            Press(page, 1190);
            Press(page, 1190);
            Press(sheet, IDOK);
        });
        ASSERT_EQ(HeadlessBoxes.size(), 3u);
        // Box 1 belongs to the second click, the one that unticks the box, which shows that the
        // notice does not depend on the new state.
        EXPECT_EQ(HeadlessBoxes[1].Caption, "Tamrikov - Support Hyper Threading");
        EXPECT_EQ(HeadlessBoxes[1].Text, language ? "この設定は一度終了して再起動後有効になります。"
                                                  : "After it ends once and it reactivates, this setting becomes effective.");
        EXPECT_EQ(HeadlessBoxes[1].Type, (UINT)MB_ICONINFORMATION);
        EXPECT_EQ(FrontSettings.DisableSpinWaitLoop, 1);
    }
}

// Starts from live values that differ from the defaults, so that both a reset of the controls and
// a leak into the live settings would be noticed.
TEST_F(SettingsSheet, LoadDefaultResetsOnceAndCancelKeepsTheLiveSettings) {
    GuiState.SoundMode = 3;
    FrontSettings.SoundBufferLength = 16;
    FrontSettings.SoundMixInterval = 70;
    GuiState.PriorityClass = HIGH_PRIORITY_CLASS;
    GuiState.ThreadPriority = 2;
    FrontOptions.CpuSleep = 4;
    GuiSettings.DoubleRenderingModes16 = 9;
    GuiSettings.ForceWindowedDirectDrawClipper = 0;
    Run([](HWND sheet, HWND page) {
        Press(sheet, SHEET_HELP_BUTTON);
        // The default is mode 21, not the baseline's 5, so this text cannot come from SetUp.
        EXPECT_EQ(Shown(page, 1052), "32000Hz 16bit stereo");
        EXPECT_EQ(Shown(page, 1055), "40 ms");
        EXPECT_EQ(Shown(page, 1056), "10 ms");
        EXPECT_EQ(IsDlgButtonChecked(page, 1221), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(page, 1228), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(page, 1106), BST_CHECKED);
        EXPECT_EQ(Shown(page, 1150), "NORMAL_PRIORITY_CLASS");
        EXPECT_EQ(Shown(page, 1151), "THREAD_PRIORITY_NORMAL");
        EXPECT_EQ(Shown(page, 1191), "Not Cpu Sleep");
        // Loading the defaults counts as a change, although no control of the page was touched.
        EXPECT_TRUE(ApplyEnabled(sheet));
        // A second press resets nothing until a control marks a change.
        Choose(page, 1055, 0);
        EXPECT_EQ(Shown(page, 1055), "10 ms");
        // With this flag at 1 the next press must leave the buffer at "10 ms". A reset would bring
        // back "40 ms".
        SettingsSheetState.DefaultsLoaded = 1;  // as after a choice that marked nothing
        Press(sheet, SHEET_HELP_BUTTON);
        EXPECT_EQ(Shown(page, 1055), "10 ms");
        // Edits of every kind, then Cancel.
        Press(page, 1116);
        Press(page, 1109);
        Press(page, 1235);
        Choose(page, 1151, 6);
        Press(sheet, IDCANCEL);
    });
    // "Load default" and the edits reached only the page's working values. After Cancel the live
    // ones are those set at the top of the test, and no restart is asked for.
    EXPECT_EQ(GuiState.SoundMode, 3);
    EXPECT_EQ(FrontSettings.SoundBufferLength, 16);
    EXPECT_EQ(FrontSettings.SoundMixInterval, 70);
    EXPECT_EQ(GuiState.PriorityClass, (DWORD)HIGH_PRIORITY_CLASS);
    EXPECT_EQ(GuiState.ThreadPriority, 2);
    EXPECT_EQ(FrontOptions.CpuSleep, 4);
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 9);
    EXPECT_EQ(GuiSettings.ForceWindowedDirectDrawClipper, 0);
    EXPECT_EQ(GuiSettings.DirectScreenRendering, 0);
    EXPECT_EQ(GuiState.DoubleBuffering, 0);
    EXPECT_EQ(GuiState.ReinitSoundRequested, 0);
    EXPECT_EQ(GuiState.ReinitDisplayRequested, 0);
}

TEST_F(SettingsSheet, EnterPressesOkAndEscapeCancels) {
    GuiState.SoundMode = 1;
    Run([](HWND, HWND page) {
        Choose(page, 1052, 2);
        // The key is posted, not sent, so it waits in the queue until the script has returned and
        // the sheet's own loop takes it.
        PostMessageA(GetParent(page), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(GuiState.SoundMode, 2);
    Run([](HWND, HWND page) {
        Choose(page, 1052, 4);
        PostMessageA(GetParent(page), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // Still the 2 applied by Enter; the choice of 4 went with Escape.
    EXPECT_EQ(GuiState.SoundMode, 2);
}

}  // namespace

namespace {

// Runs three sheets in a row, each relying on the page and values the one before it left.
TEST_F(SettingsSheet, ReopensOnTheLastPageAndAppliesOnlyThePagesShown) {
    if (SettingsPageRows < 3)
        GTEST_SKIP() << "one page only";
    Run([](HWND sheet, HWND) {
        HostChooseSheetPage(sheet, 2);
        Press(sheet, IDCANCEL);
    });
    // Cancel remembers the page too. StartPage holds the page's Index, which is not necessarily
    // its row in SettingsPages.
    EXPECT_EQ(SettingsSheetState.StartPage, (uint32)SettingsPages[2].Index);
    Run([](HWND sheet, HWND page) {
        HostDialogView view;
        ASSERT_TRUE(HostDialogViewOf(page, &view));
        EXPECT_EQ(view.TemplateId, SettingsPages[2].EnglishTemplate);
        // Back to the first page; the second is never shown.
        HostChooseSheetPage(sheet, 0);
        // Live values the unshown page would write back stay as they are.
        Settings.Mode7Interpolate = (uint8)(Settings.Mode7Interpolate ^ 1);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(SettingsSheetState.StartPage, 0u);
    // The value that is live when the next sheet opens, and so the one its working copy takes.
    const uint8 moved = Settings.Mode7Interpolate;
    // Shown, the page applies its working copy, which was taken at opening.
    Run([](HWND sheet, HWND) {
        HostChooseSheetPage(sheet, 1);
        // Flipped after the copy was taken. If it was 1 at opening it is 0 now, and OK must write
        // the 1 back.
        Settings.Mode7Interpolate = (uint8)(Settings.Mode7Interpolate ^ 1);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(Settings.Mode7Interpolate, moved);
}

// Opens the sheet through the hook instead of Run, because the hook also acts on the restart
// request once the sheet has closed. SoundRing is not in Kept, so its fields are saved and put
// back here.
TEST_F(SettingsSheet, TheLauncherRebuildsTheSoundOutputTheApplyAskedFor) {
    const int32 rate = SoundRing.RequestedRate;
    const uint8 bits = SoundRing.RequestedSixteenBit, stereo = SoundRing.RequestedStereo,
                rebuild = SoundRing.SoundRebuildRequested;
    Script = [](HWND sheet, HWND page) {
        Choose(page, 1052, 23);
        Press(sheet, IDOK);
    };
    ASSERT_NE(ShowSettingsSheetHook, nullptr);
    ShowSettingsSheetHook(nullptr);
    EXPECT_EQ(GuiState.SoundMode, 23);
    // Mode 23 is 3 * 6 + 5: the format 16bit stereo at the rate 48000.
    EXPECT_EQ(SoundRing.RequestedRate, 48000);
    EXPECT_EQ(SoundRing.RequestedSixteenBit, 1);
    EXPECT_EQ(SoundRing.RequestedStereo, 1);
    // After a plain Apply this request stays at 1. Here the hook has carried it out and cleared
    // it.
    EXPECT_EQ(GuiState.ReinitSoundRequested, 0);
    EXPECT_EQ(GuiState.ReinitDisplayRequested, 0);
    SoundRing.RequestedRate = rate;
    SoundRing.RequestedSixteenBit = bits;
    SoundRing.RequestedStereo = stereo;
    SoundRing.SoundRebuildRequested = rebuild;
}

}  // namespace
