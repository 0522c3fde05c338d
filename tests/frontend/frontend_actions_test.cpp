// The actions behind the menus, the hot keys and the keyboard, with a real
// cartridge running: every command of the menu reaches an action, the slots
// and movies go to their files and back, and the hot-key pages, the speed
// steps and the keyboard table do what they say.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "avifile.h"
#include "avirecord.h"
#include "codes.h"
#include "controls.h"
#include "cpu.h"
#include "desktop_fixture.h"
#include "dialogmodel.h"
#include "frame_harness.h"
#include "gamefix.h"
#include "headless.h"
#include "hostcore.h"
#include "keep_globals.h"
#include "memmap.h"
#include "movie.h"
#include "ppu.h"
#include "read_back.h"
#include "sheet.h"
#include "snapshot.h"
#include "test_folder.h"

namespace {

int DialogsShown = 0;

// The Settings page's radio of screen filter 5.
constexpr int FILTER_5_RADIO = 1224;

// The demo cartridge copied into the test's own folder, loaded and run for a
// few frames; snapshots, movies and captures go beside it.
class GameActions : public DesktopWindow {
public:
    void SetUp() override
    {
        DesktopWindow::SetUp();
        StartCoreOnce();
        SuspendState = SuspendStateRecord{};
        MovieState = MovieStateRecord{};
        CodeState = CodeStateRecord{};
        ScopeSwitches = ScopeSwitchesRecord{};
        SaveFolder[0] = ScreenshotFolder[0] = SpcFolder[0] = 0;
        std::filesystem::copy_file(OwnCartridge("demo"), Folder.File("demo.sfc"),
                                   std::filesystem::copy_options::overwrite_existing);
        GuiState.FrameRoutine = RunFrame;
        ASSERT_TRUE(LoadRomFile(Folder.File("demo.sfc").c_str()));
        GuiState.WindowActive = 1;
        GuiState.Suspended = 0;
        DialogsShown = 0;
        ShowSettingsSheetHook = ShowDatabaseWindowHook = ShowMultiCartWindowHook = [](HWND) { DialogsShown++; };
        RunFrames(10);
        ClearStatusMessages();
    }
    void TearDown() override
    {
        if (MovieActive())
            StopMovie();
        if (GuiState.AviRecorder)
            StopAviRecording();
        ShowSettingsSheetHook = ShowDatabaseWindowHook = ShowMultiCartWindowHook = nullptr;
        HeadlessFileAnswers.clear();
        HeadlessFileRequests.clear();
        UpdateFramePeriod();
        DesktopWindow::TearDown();
    }

    void Command(WORD id) { SendMessageA(GuiState.MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    void HotKey(uint32 code, uint32 pad = 0)
    {
        PadStates[0] = pad;
        SendMessageA(GuiState.MainWindow, WM_COMMAND, HOTKEY_COMMAND_ID, (LPARAM)code);
        PadStates[0] = 0;
    }
    void Key(int key, bool ctrl = false, bool shift = false)
    {
        HostSetKey(VK_CONTROL, ctrl);
        HostSetKey(VK_SHIFT, shift);
        MainWindowProc(GuiState.MainWindow, WM_KEYDOWN, (WPARAM)key, 0);
        HostSetKey(VK_CONTROL, false);
        HostSetKey(VK_SHIFT, false);
    }
    std::string Status() const { return StatusMessages.Title.Text; }
    bool Checked(UINT id) { return (GetMenuState(GuiState.MainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    bool Greyed(UINT id) { return (GetMenuState(GuiState.MainMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    bool Exists(const char *name) { return std::filesystem::exists(Folder.File(name)); }

    testfolder::Folder Folder;
    // The settings command's launcher as the program sets it, before the
    // fixture puts a counter in its place.
    void (*const ProgramsSettingsSheet)(HWND) = ShowSettingsSheetHook;
    KeepGlobals Kept{Keep(PortOptions),   Keep(MovieState),   Keep(ControllerState), Keep(PointerInput),
                     Keep(SaveFolder),    Keep(ScreenshotFolder), Keep(SpcFolder),   Keep(CodeState),
                     Keep(UserCodeState), Keep(PadStates),    Keep(GameFixWord),     Keep(FrontOptions),
                     Keep(GuiSettings),   Keep(ShowSettingsSheetHook), Keep(ShowDatabaseWindowHook),
                     Keep(ShowMultiCartWindowHook), Keep(HeadlessBoxAnswer), Keep(ScopeSwitches),
                     Keep(HostDialogOpened),  Keep(SettingsSheetState), Keep(SharedCopies)};
};

// The Super Scope's buttons as the scope reads them.
int64 ScopeButtons()
{
    int32 x, y;
    uint32 buttons = 0;
    GetSuperScopePosition(&x, &y, &buttons);
    return (int64)buttons;
}

// ---------------------------------------------------------------------------
// Every command of the menu does something
// ---------------------------------------------------------------------------

void CollectIds(HMENU menu, std::set<UINT> &ids)
{
    for (int i = 0, n = GetMenuItemCount(menu); i < n; i++) {
        if (HMENU sub = GetSubMenu(menu, i))
            CollectIds(sub, ids);
        else if (const UINT id = GetMenuItemID(menu, i); id != 0 && id != (UINT)-1)
            ids.insert(id);
    }
}

template <typename T>
void AddBytes(std::vector<uint8> &out, const T &value)
{
    const uint8 *p = reinterpret_cast<const uint8 *>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// What a command can change that a player would notice.
std::vector<uint8> Observed(const std::string &folder)
{
    std::vector<uint8> v;
    AddBytes(v, Settings);
    AddBytes(v, ExtraSettings);
    AddBytes(v, PortOptions);
    AddBytes(v, FrontOptions);
    AddBytes(v, GuiSettings);
    AddBytes(v, MovieState);
    AddBytes(v, CodeState);
    AddBytes(v, Registers);
    AddBytes(v, CpuState);
    AddBytes(v, ControllerState.Type);
    AddBytes(v, PPU.LayerSwitchMask);
    const uint8 *front = reinterpret_cast<const uint8 *>(&FrontSettings);
    v.insert(v.end(), front, front + sizeof FrontSettings);
    const int32 gui[] = {GuiState.Paused, GuiState.Fullscreen, GuiState.Stretch, GuiState.FullStretch,
                         GuiState.FilterType, GuiState.WorkCpuCore, GuiState.UiLanguage,
                         GuiState.AviRecorder != nullptr, GuiState.Screen4_3_Mode, GuiState.DoubleBuffering,
                         GuiState.FullScreenWidth, GuiState.FullScreenHeight, GuiState.MenuAttached,
                         DisplayState.DisableHardwareScale, DisplayState.OffScreenVRAM, DisplayState.BackBufferVRAM,
                         DisplayState.NonLocalVideoMem, DialogsShown};
    AddBytes(v, gui);
    const std::string status = StatusMessages.Title.Pending ? StatusMessages.Title.Text : "";
    v.insert(v.end(), status.begin(), status.end());
    MSG msg;
    v.push_back(PeekMessageA(&msg, GuiState.MainWindow, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) ? 1 : 0);
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        v.insert(v.end(), name.begin(), name.end());
    }
    return v;
}

TEST_F(GameActions, EveryCommandOfTheMenuReachesItsAction)
{
    FrontOptions.JapaneseSystem = 1;
    GuiState.AffinityMask = 0b11;
    UpdateMainMenuState();
    std::set<UINT> ids;
    CollectIds(GuiState.MainMenu, ids);
    ASSERT_GT(ids.size(), 220u);
    // Commands with nothing to act on in these states, by the rules of
    // their actions.
    const std::set<UINT> nothingToDo = {
        57601,          // the open dialog: cancelled in a headless run
        40802,          // stop: no movie runs
        40881,          // AVI stop: none records
        40730, 40731,   // the command-frame byte: no movie runs
        40805,          // add record: no movie plays
    };
    // Two starting points, so a command that sets a value the first already
    // has changes the second.
    const auto first = [] {};
    const auto second = [] {
        PortOptions.VolumeLevel = 4;
        MovieState.RecordMode = 2;
        MovieState.ResetStart = 2;
        MovieState.Slot = 7;
        FrontOptions.SoftRenderColor = FrontOptions.ScanLinesEffect = 5;
        FrontOptions.SoftEffect = 3;
        FrontOptions.CpuSleep = 3;
        FrontSettings.InactivateWork = 1;
        GuiSettings.FullscreenDisplayModeIndexDouble16 = 7;
        GuiSettings.FullscreenDisplayModeIndexDouble16_Color = 0;
        GuiSettings.DoubleRenderingModes16 = 9;
        GuiState.WorkCpuCore = 1;
        ControllerState.Type = CONTROLLER_MULTIPLAYER5;
        Settings.SnesMouse = Settings.SnesSuperScope = Settings.SnesJustifier = Settings.SnesMultiPlayer5 = 1;
    };
    Settings.SnesMouse = Settings.SnesSuperScope = Settings.SnesJustifier = Settings.SnesMultiPlayer5 = 1;
    const SettingsRecord settings = Settings;
    const ExtraSettingsRecord extra = ExtraSettings;
    const PortOptionsRecord port = PortOptions;
    const FrontOptionsRecord options = FrontOptions;
    const GuiSettingsRecord gui = GuiSettings;
    std::vector<uint8> front(sizeof FrontSettings);
    memcpy(front.data(), reinterpret_cast<const void *>(&FrontSettings), front.size());
    const int32 controller = ControllerState.Type;

    for (const UINT id : ids) {
        bool changed = false;
        for (const auto &start : {+first, +second}) {
            Settings = settings;
            ExtraSettings = extra;
            PortOptions = port;
            FrontOptions = options;
            GuiSettings = gui;
            memcpy(reinterpret_cast<void *>(&FrontSettings), front.data(), front.size());
            MovieState = MovieStateRecord{};
            CodeState = CodeStateRecord{};
            PPU.LayerSwitchMask = 0;
            ControllerState.Type = controller;
            GuiState.WorkCpuCore = 0;
            start();
            ClearStatusMessages();
            const std::vector<uint8> before = Observed(Folder.Path);
            // The AVI starts are answered in their dialog.
            HeadlessFileAnswers.clear();
            if (id == 40880 || id == 40890 || id == 40891)
                HeadlessFileAnswers.push_back({false, Folder.File("walk.avi"), {}, 0});
            Command((WORD)id);
            changed = changed || Observed(Folder.Path) != before;
            // Back to a running game in a window for the next command.
            if (MovieActive())
                StopMovie();
            if (GuiState.AviRecorder)
                StopAviRecording();
            if (GuiState.Fullscreen)
                ToggleFullScreen();
            if (GuiState.UiLanguage)
                Command(101);
            if (GuiState.Paused)
                Command(40040);
            DrainMessages();
            HeadlessFileAnswers.clear();
            std::filesystem::remove(Folder.File("walk.avi"));
            GuiState.Suspended = 0;
        }
        if (nothingToDo.count(id)) {
            EXPECT_FALSE(changed) << id << " was thought to have nothing to do here";
        } else {
            EXPECT_TRUE(changed) << "command " << id << " did nothing";
        }
    }
}

// ---------------------------------------------------------------------------
// Snapshot slots
// ---------------------------------------------------------------------------

TEST_F(GameActions, ASlotSavedAndLoadedGivesBackTheGame)
{
    Command(40057);  // Save slot 3
    EXPECT_EQ(Status(), "Slot #3 saved");
    ASSERT_TRUE(Exists("demo.002"));
    const std::vector<uint8> saved(Memory.WorkRam, Memory.WorkRam + 0x20000);
    char caption[80];
    GetMenuStringA(GuiState.MainMenu, 40066, caption, sizeof caption, MF_BYCOMMAND);
    EXPECT_EQ(std::string(caption).find("Empty"), std::string::npos) << "the slot menu shows the file: " << caption;
    EXPECT_FALSE(Greyed(40066));

    RunFrames(30);
    ASSERT_NE(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000), saved) << "the game moved on";
    Command(40066);  // Load slot 3
    EXPECT_EQ(Status(), "Slot #3 loaded");
    EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000), saved);

    // A slot with no file reports the error and changes nothing.
    RunFrames(5);
    const std::vector<uint8> now(Memory.WorkRam, Memory.WorkRam + 0x20000);
    Command(40068);
    EXPECT_EQ(Status(), "Error!");
    EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000), now);
}

// The menu state enables the save items with a game; the load items keep
// what the slot menu gave them, greyed for a slot without a file.
TEST_F(GameActions, TheLoadItemsOfEmptySlotsStayGreyed)
{
    Command(40058);  // save slot 4
    ASSERT_TRUE(Exists("demo.003"));
    UpdateMainMenuState();
    for (UINT n = 1; n <= 9; n++) {
        EXPECT_FALSE(Greyed(40054 + n)) << "save slot " << n;
        EXPECT_EQ(Greyed(40063 + n), n != 4) << "load slot " << n;
    }
    GuiState.Paused = 1;
    SetDisplayMode(640, 480, 16, false, false);  // paused in full screen: none
    UpdateMainMenuState();
    for (UINT id = 40055; id <= 40072; id++)
        EXPECT_TRUE(Greyed(id)) << id;
    GuiState.Paused = 0;
    SetDisplayMode(640, 480, 16, true, false);
}

TEST_F(GameActions, SlotKeysHotKeysAndTheirConditions)
{
    struct Case {
        const char *Name;
        void (*Run)(GameActions &);
        const char *Status;   // "" none
        const char *File;     // the slot file that must exist after, or null
    };
    static const Case CASES[] = {
        {"Shift+F2 saves slot 2", [](GameActions &t) { t.Key(VK_F1 + 1, false, true); }, "Slot #2 saved", "demo.001"},
        {"F2 loads it", [](GameActions &t) { t.Key(VK_F1 + 1); }, "Slot #2 loaded", nullptr},
        {"F4 without a file does nothing", [](GameActions &t) { t.Key(VK_F1 + 3); }, "", nullptr},
        {"hot key 0 saves slot 1", [](GameActions &t) { t.HotKey(0); }, "Slot #1 saved", "demo.000"},
        {"hot key 2 loads slot 1", [](GameActions &t) { t.HotKey(2); }, "Slot #1 loaded", nullptr},
        {"hot key 3 without slot 2's file", [](GameActions &t) {
             std::filesystem::remove(t.Folder.File("demo.001"));
             t.HotKey(3);
         }, "", nullptr},
        {"a movie running: no slot is saved", [](GameActions &t) {
             MovieState.State = MOVIE_PLAYING;
             t.Command(40063);
             t.HotKey(1);
             t.Key(VK_F1 + 8, false, true);
             MovieState.State = 0;
         }, "", nullptr},
        {"paused in full screen: nothing", [](GameActions &t) {
             GuiState.Paused = 1;
             DisplayState.Windowed = 0;
             t.Command(40063);
             DisplayState.Windowed = 1;
             GuiState.Paused = 0;
         }, "", nullptr},
        {"Ctrl+Z without a .zst", [](GameActions &t) { t.Key('Z', true); }, "Error!", nullptr},
    };
    for (const Case &c : CASES) {
        ClearStatusMessages();
        c.Run(*this);
        EXPECT_EQ(Status(), c.Status) << c.Name;
        if (c.File) {
            EXPECT_TRUE(Exists(c.File)) << c.Name;
        }
    }
    EXPECT_FALSE(Exists("demo.008")) << "slot 9 was never saved";
}

// ---------------------------------------------------------------------------
// Movies
// ---------------------------------------------------------------------------

// The pad the recording is made with: right for a while, then down.
void PlayPad(int frame) { PadStates[0] = PAD_CONNECTED | (frame < 25 ? PAD_RIGHT : PAD_DOWN); }

TEST_F(GameActions, AMovieRecordedThroughTheMenuPlaysBackTheSameGame)
{
    ASSERT_NE(MovieBuffer, nullptr);
    Command(40812);  // movie slot 2
    Command(40801);  // Record
    EXPECT_EQ(Status(), "Movie Rec Start");
    ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
    EXPECT_TRUE(Exists("demo.m2s"));
    UpdateMainMenuState();  // as the menu does when it opens
    EXPECT_TRUE(Greyed(40800));
    EXPECT_TRUE(Greyed(40812)) << "the slots are fixed while a movie runs";
    EXPECT_FALSE(Greyed(40730));
    EXPECT_TRUE(Checked(40730));
    for (int frame = 0; frame < 50; frame++) {
        PlayPad(frame);
        RunFrame();
    }
    PadStates[0] = PAD_CONNECTED;
    const std::vector<uint8> end(Memory.WorkRam, Memory.WorkRam + 0x2000);
    Command(40802);  // Stop
    EXPECT_EQ(Status(), "Movie Rec Stop");
    EXPECT_EQ(MovieState.State, 0);
    ASSERT_TRUE(Exists("demo.m2t"));

    RunFrames(20);
    Command(40800);  // Play
    EXPECT_EQ(Status(), "Movie Play Start");
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    UpdateMainMenuState();
    EXPECT_FALSE(Greyed(40805));
    RunFrames(50);  // no pad: the movie moves the picture
    EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x2000), end);
    Command(40802);
    EXPECT_EQ(Status(), "Movie Play Stop");

    // Hot key 17 with no movie plays it too; 19 with no movie steps the slot.
    HotKey(19);
    EXPECT_EQ(MovieState.Slot, 3);
    EXPECT_EQ(Status(), "Change Movie Slot #3 ");
    MovieState.Slot = 9;
    HotKey(19);
    EXPECT_EQ(MovieState.Slot, 0);
}

// A recording onto a slot whose snapshot or movie is read-only (by its mode,
// so for root as well) never starts: the game is not reset, both files stay
// as they were, and the text says which file and why, as a snapshot's write
// does.
TEST_F(GameActions, ARecordingOntoReadOnlyFilesKeepsTheGameAndSaysWhy)
{
    HeadlessOptions.QuietMessages = 1;
    for (const char *locked : {"demo.m0s", "demo.m0t"})
        for (const uint8 resetStart : {0, 1, 2}) {
            SCOPED_TRACE(std::string(locked) + ", reset start " + std::to_string(resetStart));
            for (const char *name : {"demo.m0s", "demo.m0t"}) {
                std::ofstream(Folder.File(name), std::ios::binary) << "kept";
                ASSERT_EQ(chmod(Folder.File(name).c_str(), std::string(name) == locked ? 0444 : 0644), 0);
            }
            MovieState.ResetStart = resetStart;
            RunFrames(3);
            const std::vector<uint8> ram(Memory.WorkRam, Memory.WorkRam + 0x20000);
            const auto registers = Registers;
            ClearStatusMessages();
            Command(40801);  // Record
            EXPECT_EQ(MovieState.State, 0);
            EXPECT_EQ(MovieState.PendingReset, 0);
            EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000), ram) << "the game is as it was";
            EXPECT_EQ(memcmp(&Registers, &registers, sizeof Registers), 0);
            char text[600];
            snprintf(text, sizeof text, SNAPSHOT_READ_ONLY_TEXT, Folder.File(locked).c_str());
            EXPECT_EQ(Status(), text);
            EXPECT_EQ(std::string(LastCoreMessage), text);
            for (const char *name : {"demo.m0s", "demo.m0t"})
                EXPECT_EQ(ReadFileBytes(Folder.File(name)), (std::vector<uint8>{'k', 'e', 'p', 't'})) << name;
            RunFrames(3);  // and it runs on
        }
    // Once the files may be written, the recording starts.
    for (const char *name : {"demo.m0s", "demo.m0t"})
        ASSERT_EQ(chmod(Folder.File(name).c_str(), 0644), 0);
    MovieState.ResetStart = 0;
    Command(40801);
    EXPECT_EQ(Status(), "Movie Rec Start");
    EXPECT_EQ(MovieState.State, MOVIE_RECORDING);
    for (const std::string &name : testfolder::Entries(Folder.Path))
        EXPECT_EQ(name.find(".tamrikov-tmp."), std::string::npos) << "a temporary left by the checks: " << name;
}

// The reset events of a recording: the frame and kind of each, in order.
std::vector<std::pair<uint32, uint8>> RecordedResets()
{
    std::vector<std::pair<uint32, uint8>> events;
    for (uint32 pos = MOVIE_EVENT_AREA; pos < MOVIE_EVENT_AREA_END; pos += MOVIE_RECORD_BYTES) {
        const uint8 *e = MovieBuffer + pos;
        if (e[4] == 0)
            break;
        if (e[4] == MOVIE_EVENT_SOFT_RESET || e[4] == MOVIE_EVENT_HARD_RESET)
            events.push_back({(uint32)(e[0] | e[1] << 8 | e[2] << 16 | (uint32)e[3] << 24), e[4]});
    }
    return events;
}

// Records 50 frames with the pad, running what at frame 30, stops, then
// plays the movie back. With the fixed command frame ("It is rewritten.
// Invalidity.") events replay in the frame they were recorded in, and the
// playback must end where the recording did. Gives the playback frame that
// showed the soft reset's message, or -1.
int RecordAndReplay(GameActions &t, void (*what)(GameActions &), bool fixedFrame = true)
{
    t.Command(40801);  // Record
    EXPECT_EQ(MovieState.State, MOVIE_RECORDING);
    if (fixedFrame)
        t.Command(40731);
    for (int frame = 0; frame < 50; frame++) {
        PlayPad(frame);
        if (frame == 30 && what)
            what(t);
        RunFrame();
    }
    PadStates[0] = PAD_CONNECTED;
    const std::vector<uint8> end(Memory.WorkRam, Memory.WorkRam + 0x2000);
    t.Command(40802);  // Stop
    EXPECT_EQ(MovieState.State, 0);
    RunFrames(20);
    t.Command(40800);  // Play
    EXPECT_EQ(MovieState.State, MOVIE_PLAYING);
    int shown = -1;
    for (int frame = 0; frame < 50; frame++) {
        Renderer.Message.Text = nullptr;
        RunFrame();
        if (shown < 0 && Renderer.Message.Text && strcmp(Renderer.Message.Text, "Movie Play - Soft Reset") == 0)
            shown = frame;
    }
    if (fixedFrame) {
        EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x2000), end) << "the playback left the recording";
    }
    t.Command(40802);
    return shown;
}

void (*CurrentWay)(GameActions &);

// A soft reset asked for while a movie records goes into the movie as an
// event (the recorder performs it at the frame end), so the playback
// repeats it; while a movie plays no reset is taken.
TEST_F(GameActions, ASoftResetWhileRecordingIsRecordedAndReplays)
{
    ASSERT_NE(MovieBuffer, nullptr);
    struct Way {
        const char *Name;
        void (*Ask)(GameActions &);
    };
    static const Way WAYS[] = {
        {"Shift+R", [](GameActions &t) { t.Key('R', false, true); }},
        {"the menu's Soft Reset Game", [](GameActions &t) { t.Command(40010); }},
        {"hot-key code 7", [](GameActions &t) { t.HotKey(7); }},
    };
    const auto ask = [](GameActions &t) {
        const std::vector<uint8> before(Memory.WorkRam, Memory.WorkRam + 0x2000);
        CurrentWay(t);
        EXPECT_EQ(MovieState.PendingReset, MOVIE_EVENT_SOFT_RESET) << "waits for the frame end";
        EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x2000), before) << "not reset at once";
    };
    for (const Way &way : WAYS) {
        SCOPED_TRACE(way.Name);
        CurrentWay = way.Ask;
        EXPECT_EQ(RecordAndReplay(*this, ask), 30) << "replayed in the frame it was recorded in";
        EXPECT_EQ(MovieState.PendingReset, 0);
        const auto resets = RecordedResets();
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_EQ(resets[0].second, MOVIE_EVENT_SOFT_RESET);
    }
    // By the default event rule the playback takes it one frame later.
    CurrentWay = WAYS[0].Ask;
    EXPECT_EQ(RecordAndReplay(*this, ask, false), 31);
}

TEST_F(GameActions, NoResetIsTakenWhileAMoviePlaysNorAHardOneWhileRecording)
{
    ASSERT_NE(MovieBuffer, nullptr);
    EXPECT_EQ(RecordAndReplay(*this, [](GameActions &t) {
        t.Key('R', true);   // Ctrl+R: a hard reset is not recorded
        t.Command(40001);   // nor from the menu
        t.HotKey(6);
        EXPECT_EQ(MovieState.PendingReset, 0);
    }), -1);
    EXPECT_TRUE(RecordedResets().empty());
    Command(40800);
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    RunFrames(5);
    Key('R', false, true);
    Command(40010);
    HotKey(7);
    EXPECT_EQ(MovieState.PendingReset, 0);
    UpdateMainMenuState();
    EXPECT_TRUE(Greyed(40010));
    EXPECT_TRUE(Greyed(40001));
}

// "Movie Record from Reset (Extra)": the recording starts from a reset and
// holds a hard reset at its second frame, which the playback repeats.
TEST_F(GameActions, ARecordingFromResetHoldsTheHardResetAtFrameTwo)
{
    ASSERT_NE(MovieBuffer, nullptr);
    Command(40722);
    ASSERT_EQ(MovieState.ResetStart, 2);
    RecordAndReplay(*this, nullptr);
    const auto resets = RecordedResets();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].second, MOVIE_EVENT_HARD_RESET);
    EXPECT_EQ(resets[0].first, 2u);
}

TEST_F(GameActions, ResumePointsAndTheCommandFrameByte)
{
    Command(40801);
    ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
    RunFrames(10);
    Command(40804);  // Resume Save
    EXPECT_EQ(Status(), "Movie Rec Resume Save");
    EXPECT_TRUE(Exists("demo.r0s"));
    EXPECT_TRUE(Exists("demo.r0t"));
    EXPECT_EQ(MovieState.State, MOVIE_RECORDING);
    const std::vector<uint8> resume(Memory.WorkRam, Memory.WorkRam + 0x2000);
    const uint32 frame = MovieState.FrameCounter;
    RunFrames(15);
    Command(40803);  // Resume Load while recording: back to the point
    EXPECT_EQ(Status(), "Movie Rec Resume Load");
    EXPECT_EQ(MovieState.State, MOVIE_RECORDING);
    EXPECT_EQ(MovieState.FrameCounter, frame);
    EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x2000), resume);

    // The command-frame byte follows the menu while recording.
    Command(40731);
    EXPECT_EQ(MovieState.FixedCommandFrame, 1);
    EXPECT_EQ(MovieBuffer[MOVIE_TRAILER_COMMAND_FRAME], 1);
    UpdateMainMenuState();
    EXPECT_TRUE(Checked(40731));
    EXPECT_FALSE(Checked(40730));
    Command(40802);
    UpdateMainMenuState();
    EXPECT_TRUE(Greyed(40730));
    EXPECT_FALSE(Checked(40731));
    // Idle, it changes nothing.
    Command(40731);
    EXPECT_EQ(MovieState.FixedCommandFrame, 0);

    // A resume point with no files is an error and leaves no movie running.
    MovieState.Slot = 6;
    Command(40803);
    EXPECT_EQ(Status(), "Error!");
    EXPECT_EQ(MovieState.State, 0);
}

// A movie file as it lies on disk.
std::vector<uint8> MovieImageOnDisk(const std::string &path)
{
    std::vector<uint8> image(MOVIE_BUFFER_SIZE);
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return {};
    const int read = gzread(f, image.data(), MOVIE_BUFFER_SIZE);
    gzclose(f);
    return read == (int)MOVIE_BUFFER_SIZE ? image : std::vector<uint8>();
}

uint32 Be(const std::vector<uint8> &image, uint32 at, uint32 bytes)
{
    uint32 v = 0;
    for (uint32 i = 0; i < bytes; i++)
        v = v << 8 | image[at + i];
    return v;
}

std::vector<uint8> WorkRamNow() { return std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x2000); }

void RunWithPad(int frames, uint32 pad)
{
    for (int i = 0; i < frames; i++) {
        PadStates[0] = PAD_CONNECTED | pad;
        RunFrame();
    }
    PadStates[0] = PAD_CONNECTED;
}

// Resume save: the resume snapshot, the movie with its state block in the
// resume file, then back to that point. Resume load: the snapshot, the
// movie and its state, then the state block cleared. Add record: a playback
// cut where it stands and turned into a recording from there.
TEST_F(GameActions, ResumeSaveResumeLoadAndAddRecordRunEndToEnd)
{
    Command(40801);  // Record
    ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
    RunWithPad(12, PAD_RIGHT);

    Command(40804);  // Resume Save
    EXPECT_EQ(Status(), "Movie Rec Resume Save");
    ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
    const uint32 frame = MovieState.FrameCounter, record = MovieState.RecordPos;
    EXPECT_GT(frame, 10u);
    const std::vector<uint8> atResume = WorkRamNow();
    const std::vector<uint8> saved = MovieImageOnDisk(Folder.File("demo.r0t"));
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(Exists("demo.r0s"));
    EXPECT_EQ(saved[0x7FFFBF], MOVIE_RECORDING) << "the block says the movie records";
    EXPECT_EQ(Be(saved, 0x7FFF8D, 4), frame);
    EXPECT_EQ(Be(saved, 0x7FFFBB, 3), record);
    EXPECT_EQ(Be(saved, 0x7FFF85, 4), 0x00780000u);
    for (uint32 i = MOVIE_STATE_AREA; i < MOVIE_STATE_AREA + 0x100; i++)
        ASSERT_EQ(MovieBuffer[i], 0) << "the loaded block is cleared, byte " << i;

    // Recorded on, then back to the resume point: the game, the counters and
    // the record are those of the save.
    RunWithPad(15, PAD_DOWN);
    Command(40803);  // Resume Load (stop, then load)
    EXPECT_EQ(Status(), "Movie Rec Resume Load");
    ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
    EXPECT_EQ(MovieState.FrameCounter, frame);
    EXPECT_EQ(MovieState.RecordPos, record);
    EXPECT_EQ(WorkRamNow(), atResume);

    // The recording goes on from the point and ends; played from its start,
    // the movie gives the game of the stop.
    RunWithPad(10, PAD_LEFT);
    const std::vector<uint8> recorded = WorkRamNow();
    const uint32 total = MovieState.FrameCounter;
    Command(40802);
    ASSERT_EQ(MovieState.State, 0);
    Command(40800);  // Play
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    RunFrames((int)total - 8);
    const uint32 playedFrame = MovieState.FrameCounter;
    const std::vector<uint8> atCut = WorkRamNow();

    // Add record in the middle of the playback: a recording from here.
    Command(40805);
    EXPECT_EQ(Status(), "Movie Add Record");
    ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
    EXPECT_EQ(MovieState.FrameCounter, playedFrame);
    EXPECT_EQ(WorkRamNow(), atCut);
    const std::vector<uint8> cut = MovieImageOnDisk(Folder.File("demo.r0t"));
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut[0x7FFFBF], MOVIE_RECORDING);
    const uint32 cutRecord = Be(cut, 0x7FFFBB, 3);
    EXPECT_EQ(cutRecord, MovieState.RecordPos);
    for (uint32 i = cutRecord + 16; i < cutRecord + 256; i++)
        ASSERT_EQ(cut[i], 0) << "the records after the cut are gone, byte " << i;
    EXPECT_NE(recorded, atCut) << "the cut lies before the end of the first recording";

    // Recorded on with other input and stopped: the movie is the played part
    // and the new one.
    RunWithPad(9, PAD_UP);
    const std::vector<uint8> second = WorkRamNow();
    const uint32 secondTotal = MovieState.FrameCounter;
    Command(40802);
    Command(40800);
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    RunFrames((int)secondTotal);
    EXPECT_EQ(MovieState.FrameCounter, secondTotal);
    EXPECT_EQ(WorkRamNow(), second);

    // A resume point saved during a playback plays on when loaded.
    Command(40802);
    Command(40800);
    RunFrames(6);
    Command(40804);
    EXPECT_EQ(Status(), "Movie Play Resume Save");
    const uint32 playFrame = MovieState.FrameCounter;
    EXPECT_EQ(MovieImageOnDisk(Folder.File("demo.r0t"))[0x7FFFBF], MOVIE_PLAYING);
    RunFrames(4);
    Command(40803);
    EXPECT_EQ(Status(), "Movie Play Resume Load");
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    EXPECT_EQ(MovieState.FrameCounter, playFrame);
    RunFrames((int)(secondTotal - playFrame));
    EXPECT_EQ(WorkRamNow(), second);
}

// During playback the byte is written into the movie's file and the
// playback ends.
TEST_F(GameActions, TheCommandFrameByteRewritesAPlayedMovie)
{
    Command(40801);
    RunFrames(20);
    Command(40802);
    Command(40800);
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    RunFrames(5);
    Command(40731);
    EXPECT_EQ(MovieState.State, 0);
    EXPECT_EQ(MovieState.FixedCommandFrame, 0);
    MovieBuffer[MOVIE_TRAILER_COMMAND_FRAME] = 0;
    ASSERT_TRUE(LoadMovieFile(Folder.File("demo.m0t").c_str()));
    EXPECT_EQ(MovieBuffer[MOVIE_TRAILER_COMMAND_FRAME], 1);
    // Played again, the movie carries the byte.
    Command(40800);
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    RunFrames(2);
    EXPECT_EQ(MovieState.FixedCommandFrame, 1);
}

TEST_F(GameActions, ABuiltInCodeOnKeepsTheMoviesAway)
{
    CodeState.On = 1;
    UpdateMainMenuState();
    for (UINT id = 40800; id <= 40805; id++)
        EXPECT_TRUE(Greyed(id)) << id;
    Command(40801);
    EXPECT_EQ(MovieState.State, 0);
    EXPECT_FALSE(Exists("demo.m0s"));
    CodeState.On = 0;
    UpdateMainMenuState();
    EXPECT_FALSE(Greyed(40801));
    EXPECT_FALSE(Greyed(40803));
}

// ---------------------------------------------------------------------------
// Speed, turbo, volume and the hot-key pages
// ---------------------------------------------------------------------------

TEST_F(GameActions, GameSpeedSteps)
{
    const int64 frequency = FrameClock.Frequency;
    struct Step {
        int Step;
        bool Pal;
        int64 Ticks;
    };
    const Step STEPS[] = {
        {1, false, frequency / 75}, {8, false, frequency / 600}, {9, false, frequency / 15},
        {12, false, frequency / 54}, {1, true, (int64)(frequency / 62.5)}, {9, true, (int64)(frequency / 12.5)},
        {4, true, frequency / 100},  {0, false, 0},  {13, false, 0},
    };
    for (const Step &s : STEPS)
        EXPECT_EQ(GameSpeedTicks(s.Step, frequency, s.Pal), s.Ticks) << s.Step << (s.Pal ? " PAL" : " NTSC");

    Settings.IsPal = 0;
    FrontSettings.Speedflag = 0;
    FrontSettings.SpeedChanged = 0;
    GuiState.FunctionLock = 1;
    ExtraSettings.TovkeyPage = 5;
    HotKey(22);  // X: select up
    EXPECT_EQ(FrontSettings.Speedflag, 1);
    EXPECT_EQ(Status(), "Select Game Speed 125 %");
    HotKey(25);  // Y: change
    EXPECT_EQ(FrontSettings.SpeedChanged, 1);
    EXPECT_EQ(FrameClock.TicksPerFrame, frequency / 75);
    EXPECT_EQ(Status(), "Change Game Speed 125 %");
    HotKey(14);  // select up while applied: applied at once
    EXPECT_EQ(FrameClock.TicksPerFrame, frequency / 90);
    EXPECT_EQ(Status(), "Change Game Speed 150 %");
    HotKey(4);   // the speed key switches it off
    EXPECT_EQ(FrontSettings.SpeedChanged, 0);
    EXPECT_EQ(FrameClock.TicksPerFrame, FrameClock.TicksPerNtscFrame.load());
    EXPECT_EQ(Status(), "Change Game Speed 100 %");
    FrontSettings.Speedflag = 0;
    HotKey(15);  // down from the turbo step gives 90 %
    EXPECT_EQ(FrontSettings.Speedflag, 12);
    EXPECT_EQ(Status(), "Select Game Speed 90 %");
    FrontSettings.Speedflag = 12;
    HotKey(26, PAD_X | PAD_L);  // Tov Key L with X and L: up, wrapping to the turbo step
    EXPECT_EQ(FrontSettings.Speedflag, 0);
    EXPECT_EQ(Status(), "Select Game Speed / Frame Skip Turbo");
    HotKey(27, PAD_DOWN);  // Tov Key R with Down
    EXPECT_EQ(FrontSettings.Speedflag, 12);
    // The silent speed key holds the speed while it is held.
    HotKey(5);
    EXPECT_EQ(FrontSettings.SpeedChanged, 1);
    ClearStatusMessages();
    HotKey(5);
    EXPECT_EQ(FrontSettings.SpeedChanged, 0);
    EXPECT_EQ(Status(), "");

    // Locked, page 5's speed keys only say so; A toggles turbo of a held button.
    GuiState.FunctionLock = 0;
    HotKey(22);
    EXPECT_EQ(Status(), "This function is locked. If (TOV KEY R) is pushed, the lock can be released. "
                        "(Game Speed Select Up)");
    EXPECT_EQ(FrontSettings.Speedflag, 12);
    HotKey(23, PAD_CONNECTED | PAD_B);
    EXPECT_NE(ExtraSettings.TurboButtonsPad1, 0u);
    HotKey(26, PAD_A | PAD_R);  // through Tov Key L, page 5's A is refused with its text
    EXPECT_EQ(Status(), "Not Use Turbo Button Key (1P) (TOV KEY L Mode)");

    // In the background the speed key works and the reset key does not.
    GuiState.WindowActive = 0;
    const CpuRegisters registers = Registers;
    HotKey(4);
    EXPECT_EQ(FrontSettings.SpeedChanged, 1);
    HotKey(6);
    EXPECT_EQ(memcmp(&registers, &Registers, sizeof registers), 0) << "no reset from the background";
    GuiState.WindowActive = 1;
    HotKey(4);

    // Other timings, or an AVI recording, refuse the speed commands.
    Settings.NTSCtiming = 17;
    HotKey(14);
    EXPECT_EQ(FrontSettings.Speedflag, 12);
    Settings.NTSCtiming = 16;
}

TEST_F(GameActions, TurboVolumeAndTheSmallCommands)
{
    struct Case {
        const char *Name;
        void (*Run)(GameActions &);
        const char *Status;
        int64 (*Value)();
        int64 Expected;
    };
    static const Case CASES[] = {
        {"turbo on", [](GameActions &t) { t.Command(40076); }, "Turbo Mode on (Skip 14)",
         [] { return (int64)Settings.TurboActive * 10 + FrontSettings.SpeedChanged; }, 11},
        {"turbo skip up stops at 15", [](GameActions &t) {
             t.Command(40079);
             t.Key(VK_UP, true);
         }, "TurboSkipFrames 15", [] { return (int64)Settings.TurboSkipFrames; }, 15},
        {"Ctrl+Down: turbo skip down", [](GameActions &t) { t.Key(VK_DOWN, true); }, "TurboSkipFrames 13",
         [] { return (int64)Settings.TurboSkipFrames; }, 13},
        {"turbo skip down stops at 1", [](GameActions &t) {
             Settings.TurboSkipFrames = 1;
             t.Command(40080);
         }, "TurboSkipFrames 1", [] { return (int64)Settings.TurboSkipFrames; }, 1},
        {"volume up from 1", [](GameActions &t) { t.Command(40018); }, "Level 2 Volume Up",
         [] { return (int64)PortOptions.VolumeLevel; }, 2},
        {"volume up at 5 keeps 5", [](GameActions &t) {
             PortOptions.VolumeLevel = 5;
             t.Key(VK_UP, false, true);
         }, "Level 5 Volume Up", [] { return (int64)PortOptions.VolumeLevel; }, 5},
        {"volume down at 1 keeps 1", [](GameActions &t) { t.Command(40019); }, "Level 1 Volume Down",
         [] { return (int64)PortOptions.VolumeLevel; }, 1},
        {"page 7 A: volume cycles 5 to 1", [](GameActions &t) {
             PortOptions.VolumeLevel = 5;
             ExtraSettings.TovkeyPage = 7;
             t.HotKey(23);
         }, "Change Volume - #1 ", [] { return (int64)PortOptions.VolumeLevel; }, 1},
        {"page 6 A: palette 7 wraps to 1", [](GameActions &t) {
             FrontOptions.SoftRenderColor = 7;
             ExtraSettings.TovkeyPage = 6;
             t.HotKey(23);
         }, "Color Palette Change [Normal]", [] { return (int64)FrontOptions.SoftRenderColor; }, 1},
        {"page 6 Y: scan lines", [](GameActions &t) {
             FrontOptions.ScanLinesEffect = 2;
             ExtraSettings.TovkeyPage = 6;
             t.HotKey(25);
         }, "ScanLines Change [50%]", [] { return (int64)FrontOptions.ScanLinesEffect; }, 3},
        {"Shift+H: cheats", [](GameActions &t) { t.Key('H', false, true); }, "Cheat code on",
         [] { return (int64)Settings.ApplyCheats; }, 1},
        {"Ctrl+M: mute", [](GameActions &t) { t.Key('M', true); }, "Mute Sound",
         [] { return (int64)Settings.MuteSound * 10 + FrontSettings.MuteSoundCopy; }, 11},
        {"BG#2 off", [](GameActions &t) { t.Command(40026); }, "BG#2 off", [] { return (int64)PPU.LayerSwitchMask; }, 4},
        {"sprites off", [](GameActions &t) { t.Command(40028); }, "Sprites off",
         [] { return (int64)PPU.LayerSwitchMask; }, 16},
        {"layers need play", [](GameActions &t) {
             GuiState.Paused = 1;
             t.Command(40024);
             GuiState.Paused = 0;
         }, "", [] { return (int64)PPU.LayerSwitchMask; }, 0},
        {"the Super Scope", [](GameActions &t) {
             Settings.SnesSuperScope = 1;
             t.Command(40034);
         }, "Superscope on #1", [] { return (int64)ControllerState.Type; }, CONTROLLER_SUPERSCOPE},
        {"a device not allowed", [](GameActions &t) {
             Settings.SnesJustifier = 0;
             t.Command(40036);
         }, "", [] { return (int64)ControllerState.Type; }, CONTROLLER_JOYPADS},
        {"hot key 20 with the scope flips its turbo switch", [](GameActions &t) {
             ControllerState.Type = CONTROLLER_SUPERSCOPE;
             t.HotKey(20);
             t.HotKey(21);
         }, "", [] { return ScopeButtons() & 12; }, 12},
        {"the turbo switch outlasts the pointer leaving and a middle button", [](GameActions &t) {
             ControllerState.Type = CONTROLLER_SUPERSCOPE;
             t.HotKey(20);
             MainWindowProc(GuiState.MainWindow, WM_MBUTTONDOWN, 0, 0);
             MainWindowProc(GuiState.MainWindow, WM_MBUTTONUP, 0, 0);
             MainWindowProc(GuiState.MainWindow, WM_NCMOUSEMOVE, 0, 0);
             ScopeButtons();  // takes nothing but the pause request
         }, "", [] { return ScopeButtons() & 12; }, 4},
        {"the pause request is read once", [](GameActions &t) {
             ControllerState.Type = CONTROLLER_SUPERSCOPE;
             t.HotKey(21);
             ScopeButtons();
         }, "", [] { return ScopeButtons() & 12; }, 0},
        {"hot key 20 again turns the switch off", [](GameActions &t) {
             ControllerState.Type = CONTROLLER_SUPERSCOPE;
             t.HotKey(20);
             t.HotKey(20);
         }, "", [] { return ScopeButtons() & 12; }, 0},
        {"background layering hack", [](GameActions &t) { t.Command(40037); }, "Backgroung layering hack on",
         [] { return (int64)FrontSettings.BackgroundLayeringHack; }, 1},
        {"disc change needs a track title", [](GameActions &t) {
             ExtraSettings.TovkeyPage = 1;
             t.HotKey(25);
         }, "", [] { return (int64)0; }, 0},
        {"disc change", [](GameActions &t) {
             GameFixWord |= AUDIO_TRACK_FIX_BIT;
             t.HotKey(13);
         }, "Disc Change", [] { return (int64)0; }, 0},
        {"page 4: the slot steps and wraps", [](GameActions &t) {
             ExtraSettings.TovkeyPage = 4;
             ExtraSettings.CurrentSaveSlot = 8;
             t.HotKey(22);
         }, "", [] { return (int64)ExtraSettings.CurrentSaveSlot; }, 0},
        {"page 4: state save is locked", [](GameActions &t) {
             ExtraSettings.TovkeyPage = 4;
             GuiState.FunctionLock = 0;
             t.HotKey(25);
         }, "This function is locked. If (TOV KEY R) is pushed, the lock can be released. (State Save)",
         [] { return (int64)0; }, 0},
        {"page 4: state save of slot 5", [](GameActions &t) {
             ExtraSettings.TovkeyPage = 4;
             ExtraSettings.CurrentSaveSlot = 4;
             GuiState.FunctionLock = 1;
             t.HotKey(25);
         }, "Slot #5 saved", [] { return (int64)0; }, 0},
    };
    for (const Case &c : CASES) {
        TearDown();
        SetUp();
        Settings.TurboSkipFrames = 14;
        ControllerState.Type = CONTROLLER_JOYPADS;
        ClearStatusMessages();
        c.Run(*this);
        EXPECT_EQ(Status(), c.Status) << c.Name;
        EXPECT_EQ(c.Value(), c.Expected) << c.Name;
    }
}

TEST_F(GameActions, JapaneseTextsAndTheLanguageKey)
{
    FrontOptions.JapaneseSystem = 1;
    Key('U', true);
    EXPECT_EQ(GuiState.UiLanguage, 1);
    char text[80];
    GetMenuStringA(GuiState.MainMenu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "ファイル(&F)");
    Command(40076);
    EXPECT_EQ(Status(), "ターボモード オン (スキップ " + std::to_string(Settings.TurboSkipFrames) + ")");
    Command(40083);
    EXPECT_EQ(Status(), "チートコード有効");
    Command(40027);
    EXPECT_EQ(Status(), "BG#3 オフ");
    Command(40031);
    EXPECT_EQ(Status(), "Joypad オン #0");
    // In full screen the texts are drawn on the picture, in English.
    DisplayState.Windowed = 0;
    Command(40083);
    DisplayState.Windowed = 1;
    EXPECT_EQ(Status(), "Cheat code off");
    Key('U', true);
    EXPECT_EQ(GuiState.UiLanguage, 0);
}

TEST_F(GameActions, TheMenuShowsLayersAndDevices)
{
    Settings.SnesMouse = 0;
    Settings.SnesSuperScope = 1;
    PPU.LayerSwitchMask = 0b00010;
    ControllerState.Type = CONTROLLER_SUPERSCOPE;
    UpdateMainMenuState();
    EXPECT_TRUE(Checked(40024));
    EXPECT_FALSE(Checked(40025));
    EXPECT_FALSE(Greyed(40025));
    EXPECT_TRUE(Checked(40034));
    EXPECT_FALSE(Checked(40031));
    EXPECT_TRUE(Greyed(40032));
    EXPECT_TRUE(Greyed(40033));
    EXPECT_FALSE(Greyed(40034));
    EXPECT_FALSE(Greyed(40031));
    // With no game, every layer is checked and greyed, and the device of the
    // reset is marked.
    GuiState.Idle = 1;
    Settings.DefaultPlugedInputDevice = CONTROLLER_SUPERSCOPE;
    ControllerState.Type = CONTROLLER_JOYPADS;
    UpdateMainMenuState();
    EXPECT_TRUE(Checked(40025));
    EXPECT_TRUE(Greyed(40025));
    EXPECT_TRUE(Checked(40034));
    EXPECT_TRUE(Greyed(40031));
    GuiState.Idle = 0;
    // A window at 8 bits per pixel marks and greys the full-screen item.
    GuiState.OutputDepth = 8;
    UpdateMainMenuState();
    EXPECT_TRUE(Checked(40007));
    EXPECT_TRUE(Greyed(40007));
    GuiState.OutputDepth = 16;
    UpdateMainMenuState();
    EXPECT_FALSE(Checked(40007));
    EXPECT_FALSE(Greyed(40007));
}

}  // namespace

namespace {

// Page 1 and codes 10-13 reach the built-in codes of a title that has them.
TEST_F(GameActions, PageOneRunsTheBuiltInCodes)
{
    std::filesystem::copy_file(OwnCartridge("codes_title"), Folder.File("codes_title.sfc"));
    ASSERT_TRUE(LoadRomFile(Folder.File("codes_title.sfc").c_str()));
    RunFrames(2);
    ExtraSettings.TovkeyPage = 1;
    HotKey(22);  // X: the next code
    EXPECT_EQ(CodeState.SelectedIndex, 1);
    HotKey(10);
    EXPECT_NE(CodeState.SelectedIndex, 1);
    HotKey(12);  // B: the previous one
    EXPECT_EQ(CodeState.SelectedIndex, 1);
    EXPECT_EQ(CodeState.StepBack, 0) << "the step flag is set only around the command";
    HotKey(23);  // A: on
    EXPECT_EQ(CodeState.On, 1);
    UpdateMainMenuState();
    EXPECT_TRUE(Greyed(40801)) << "no movie starts while a code is on";
    HotKey(11);
    EXPECT_EQ(CodeState.On, 0);
    // While a movie plays the keys leave the codes alone.
    MovieState.State = MOVIE_PLAYING;
    HotKey(10);
    MovieState.State = 0;
    EXPECT_EQ(CodeState.SelectedIndex, 1);
}

}  // namespace

namespace {

// The movie and AVI items together; the AVI file is asked for in the save
// dialog, which starts in the game's folder.
TEST_F(GameActions, MovieAndAviRecordTogether)
{
    Command(40801);
    RunFrames(20);
    Command(40802);
    HeadlessFileRequests.clear();
    HeadlessFileAnswers = {{false, "demo", {}, 0}};
    Command(40890);  // play and record AVI
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    EXPECT_EQ(HeadlessFileRequests[0].Folder, Folder.Path);
    ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
    ASSERT_NE(GuiState.AviRecorder, nullptr);
    EXPECT_TRUE(Exists("demo.avi"));
    UpdateMainMenuState();
    EXPECT_TRUE(Greyed(40880));
    EXPECT_FALSE(Greyed(40881));
    EXPECT_FALSE(Greyed(40892));
    EXPECT_TRUE(Greyed(40890));
    RunFrames(5);
    Command(40892);  // stop AVI and save the resume point
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
    EXPECT_EQ(Status(), "Movie Play Resume Save");
    EXPECT_TRUE(Exists("demo.r0t"));
    Command(40802);
    // An existing file is replaced only when the person says yes.
    HeadlessBoxAnswer = IDNO;
    HeadlessFileAnswers = {{false, "demo.avi", {}, 0}, {false, "second.avi", {}, 0}};
    Command(40880);
    ASSERT_NE(GuiState.AviRecorder, nullptr);
    EXPECT_TRUE(Exists("second.avi"));
    ASSERT_FALSE(HeadlessBoxes.empty());
    EXPECT_NE(HeadlessBoxes.back().Text.find("already exists"), std::string::npos);
    Command(40881);
    // Cancelled, nothing starts; while paused the dialog is not shown.
    HeadlessFileAnswers = {{true, "", {}, 0}};
    Command(40880);
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
    HeadlessFileRequests.clear();
    GuiState.Paused = 1;
    Command(40880);
    GuiState.Paused = 0;
    EXPECT_TRUE(HeadlessFileRequests.empty());
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
}

}  // namespace

namespace {

// A name that does not fit the dialog's buffer is refused with a message of
// its own, and nothing is recorded.
TEST_F(GameActions, AnAviNameTooLongForTheDialogIsSaidAndNotRecorded)
{
    std::string deep = Folder.Path;
    while (deep.size() < 300)
        deep += "/" + std::string(40, 'a');
    std::filesystem::create_directories(deep);
    HeadlessFileAnswers = {{false, deep + "/long.avi", {}, 0}};
    LastCoreMessage[0] = 0;
    Command(40880);
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
    EXPECT_STREQ(LastCoreMessage, AVI_PATH_TOO_LONG_TEXT);
    EXPECT_EQ(Status(), AVI_PATH_TOO_LONG_TEXT);
    EXPECT_FALSE(std::filesystem::exists(deep + "/long.avi"));
    EXPECT_EQ(GuiState.Suspended, 0);
}

// AVI Record Start on a read-only file, replacing it when asked: the file
// stays as it was and a box says why.
TEST_F(GameActions, AnAviStartOnAReadOnlyFileKeepsItAndSaysWhy)
{
    const std::string file = Folder.File("kept.avi");
    std::ofstream(file) << "keep";
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    HeadlessBoxAnswer = IDYES;
    HeadlessBoxes.clear();
    HeadlessFileAnswers = {{false, "kept.avi", {}, 0}};
    Command(40880);
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
    ASSERT_FALSE(HeadlessBoxes.empty());
    const std::string said = HeadlessBoxes.back().Text;
    EXPECT_NE(said.find("kept.avi"), std::string::npos) << said;
    const std::string reason = std::string(": ") + std::strerror(EACCES);
    EXPECT_TRUE(said.size() > reason.size() && said.substr(said.size() - reason.size()) == reason) << said;
    EXPECT_EQ(said.rfind("AVI recording not started: ", 0), 0u) << said;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    EXPECT_EQ(GuiState.Suspended, 0);
}

// A write that fails (the writer's size limit, as a full disk) stops the
// recording: the picture and the title say at which frame and why, the
// title then goes back to the game's and stays there, the file keeps every
// frame written, and AVI Record Stop says it again in a box.
TEST_F(GameActions, AFailedAviWriteIsSaidAndTheStopSaysItAgain)
{
    KeepGlobals limit{Keep(AviFileSizeLimit), Keep(Settings.MuteSound)};
    Settings.MuteSound = 1;  // frames only: the frame that fails is the one written
    AviFileSizeLimit = 256 * 224 * 3 * 40;
    HeadlessFileAnswers = {{false, "full.avi", {}, 0}};
    Command(40880);
    ASSERT_NE(GuiState.AviRecorder, nullptr);
    const AviRecorder *recorder = (const AviRecorder *)GuiState.AviRecorder;
    for (int n = 0; n < 100 && recorder->Recording; n++)
        RunFrames(1);
    ASSERT_FALSE(recorder->Recording);
    const uint32 written = recorder->FrameCount;
    char expected[200];
    snprintf(expected, sizeof expected, AVI_STOPPED_TEXT, (unsigned)written + 1, std::strerror(EFBIG));
    EXPECT_EQ(std::string(LastCoreMessage), expected);
    EXPECT_EQ(Status(), expected);
    ClearStatusMessages();  // the status text's time is up
    RunFrames(70);          // past the title's 32-frame turn, twice
    char title[512];
    GetWindowTextA(GuiState.MainWindow, title, sizeof title);
    EXPECT_STREQ(title, WindowTitle) << "the game's title, no \"AVI Recording\"";
    EXPECT_EQ(std::string(title).find("AVI"), std::string::npos) << title;
    UpdateMainMenuState();
    EXPECT_FALSE(Greyed(40881)) << "the recording is still there to stop";
    HeadlessBoxes.clear();
    Command(40881);
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, expected);
    const std::vector<uint8> avi = ReadFileBytes(Folder.File("full.avi"));
    ASSERT_GT(avi.size(), 56u);
    EXPECT_EQ(ReadLe32(&avi[48]), written) << "the header's frame count: the frames written";
    // A recording that ends well says nothing at its stop.
    AviFileSizeLimit = 0xFFFFFFFFull;
    HeadlessFileAnswers = {{false, "fine.avi", {}, 0}};
    Command(40880);
    RunFrames(5);
    HeadlessBoxes.clear();
    Command(40881);
    EXPECT_TRUE(HeadlessBoxes.empty());
}

// A recording whose movie file cannot be written (a folder stands at its
// name) is said with the file and the reason wherever it stops or is saved.
TEST_F(GameActions, AMovieThatCannotBeSavedIsSaidWithItsFileAndReason)
{
    const std::string movie = Folder.File("demo.m0t"), resume = Folder.File("demo.r0t");
    const std::string movieText = MovieNotSavedText(movie.c_str(), EISDIR);
    const std::string resumeText = MovieNotSavedText(resume.c_str(), EISDIR);
    HeadlessOptions.QuietMessages = 1;
    // The folder comes after each start, which would refuse it.
    const auto record = [&] {
        std::filesystem::remove(movie);
        Command(40801);
        ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
        ASSERT_TRUE(std::filesystem::create_directory(movie));
    };

    // The stop command.
    record();
    RunFrames(5);
    Command(40802);
    EXPECT_EQ(MovieState.State, 0);
    EXPECT_EQ(Status(), movieText);
    EXPECT_EQ(std::string(LastCoreMessage), movieText);

    // A resume save whose movie cannot be written.
    record();
    RunFrames(5);
    ASSERT_TRUE(std::filesystem::create_directory(resume));
    Command(40804);
    EXPECT_EQ(Status(), resumeText);
    std::filesystem::remove(resume);

    // A resume load while recording stops the recording first.
    Command(40804);
    ASSERT_TRUE(Exists("demo.r0t"));
    RunFrames(5);
    ClearStatusMessages();
    Command(40803);
    EXPECT_EQ(Status(), movieText) << "the lost recording is said over the load's text";
    EXPECT_EQ(MovieState.State, MOVIE_RECORDING) << "the resume point was loaded";

    // A game change and the exit name it in their one box.
    RunFrames(5);
    HeadlessBoxes.clear();
    ASSERT_TRUE(LoadRomFile(Folder.File("demo.sfc").c_str()));
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_NE(HeadlessBoxes[0].Text.find(movieText), std::string::npos) << HeadlessBoxes[0].Text;
    EXPECT_EQ(MovieState.State, 0);
    record();
    RunFrames(5);
    HeadlessBoxes.clear();
    SaveRunningGameFiles();
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_NE(HeadlessBoxes[0].Text.find(movieText), std::string::npos) << HeadlessBoxes[0].Text;
    EXPECT_TRUE(std::filesystem::is_directory(movie));
}

}  // namespace

namespace {

// While an AVI records a playing movie, every 32nd recorded frame writes
// the title with the speed, the recorded time and the movie's place; with
// "The Screen is Thinned Out" only those frames reach the screen.
TEST_F(GameActions, TheAviTitleAndTheThinnedScreenOfARecordedPlayback)
{
    Command(40801);
    for (int frame = 0; frame < 130; frame++) {
        PlayPad(frame);
        RunFrame();
    }
    PadStates[0] = PAD_CONNECTED;
    Command(40802);
    for (const bool thinned : {false, true}) {
        SCOPED_TRACE(thinned ? "thinned" : "every frame shown");
        FrontSettings.AviReplayThinning = thinned ? 1 : 0;
        HeadlessFileAnswers = {{false, thinned ? "thinned.avi" : "whole.avi", {}, 0}};
        Command(40890);  // play and record AVI
        ASSERT_EQ(MovieState.State, MOVIE_PLAYING);
        ASSERT_NE(GuiState.AviRecorder, nullptr);
        const uint32 presents = HeadlessPresents;
        RunFrames(64);
        const uint32 shown = HeadlessPresents - presents;
        if (thinned) {
            EXPECT_LE(shown, 3u);
        } else {
            EXPECT_GE(shown, 60u);
        }
        char title[512];
        GetWindowTextA(GuiState.MainWindow, title, sizeof title);
        const std::string text = title;
        EXPECT_EQ(text.substr(0, 15), "AVI Recording [");
        const size_t mark = text.find('\x1F');
        ASSERT_NE(mark, std::string::npos) << text;
        EXPECT_EQ(text.substr(mark), "\x1F 00:00:01] / Replay [00:00:01/00:00:02]");
        Command(40881);
        Command(40802);
    }
}

// A public test program through the slot keys: what it left in work RAM and
// video RAM comes back whole after the memories were scribbled over.
TEST_F(GameActions, APublicTestProgramComesBackFromItsSlot)
{
    const std::string rom = "../shared/testroms/HelloWorld/HelloWorld.sfc";
    ASSERT_TRUE(std::filesystem::exists(rom)) << "run from the project root";
    std::filesystem::copy_file(rom, Folder.File("hello.sfc"));
    ASSERT_TRUE(LoadRomFile(Folder.File("hello.sfc").c_str()));
    RunFrames(60);
    Key(VK_F1 + 2, false, true);  // Shift+F3
    EXPECT_EQ(Status(), "Slot #3 saved");
    ASSERT_TRUE(Exists("hello.002"));
    const std::vector<uint8> ram(Memory.WorkRam, Memory.WorkRam + 0x20000);
    const std::vector<uint8> vram(Memory.VideoRam, Memory.VideoRam + 0x10000);
    RunFrames(30);
    for (uint32 i = 0; i < 0x20000; i += 7)
        Memory.WorkRam[i] ^= 0x5A;
    for (uint32 i = 0; i < 0x10000; i += 5)
        Memory.VideoRam[i] ^= 0xA5;
    Key(VK_F1 + 2);  // F3
    EXPECT_EQ(Status(), "Slot #3 loaded");
    EXPECT_EQ(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000), ram);
    EXPECT_EQ(std::vector<uint8>(Memory.VideoRam, Memory.VideoRam + 0x10000), vram);
}

}  // namespace

namespace {

// The commands that have no menu item (accelerators, keys and the recent
// list) reach their actions too.
TEST_F(GameActions, CommandsWithoutAMenuItem)
{
    Settings.SnesMouse = 1;
    ControllerState.Type = CONTROLLER_JOYPADS;
    Command(40041);  // the "7" key: the next device, with its text
    EXPECT_NE(ControllerState.Type, CONTROLLER_JOYPADS);
    EXPECT_NE(Status().find(" on #"), std::string::npos) << Status();

    const int32 stretch = GuiState.Stretch;
    Command(40074);
    EXPECT_NE(GuiState.Stretch, stretch);

    GuiState.FilterType = GuiSettings.DoubleRenderingModes16 = 5;
    Command(40100);
    EXPECT_EQ(GuiState.Stretch, 0);
    EXPECT_EQ(FrontOptions.adjustwindow, 0);
    Command(40200);
    EXPECT_EQ(GuiState.FullStretch, 0);
    EXPECT_EQ(FrontOptions.full_adjustwindow, 0);

    std::filesystem::copy_file(OwnCartridge("pad_start"), Folder.File("pad_start.sfc"));
    snprintf(GuiSettings.RecentRoms[3], sizeof GuiSettings.RecentRoms[3], "%s", Folder.File("pad_start.sfc").c_str());
    Command(105);
    EXPECT_STREQ(SuspendState.RomFileTitle, "pad_start.sfc");
}

// The pointer the cursor deadline hid over the running game comes back with
// the pause and stays while paused; going on hides it again a second later.
TEST_F(GameActions, PauseShowsThePointer)
{
    KeepGlobals keptPointer{Keep(HeadlessPointerShown)};
    ControllerState.Type = CONTROLLER_JOYPADS;
    const auto deadlinePasses = [] {
        HeadlessAdvance(1050);
        SendMessageA(GuiState.MainWindow, WM_TIMER, STATUS_TIMER_ID, 0);
    };
    SendMessageA(GuiState.MainWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    SendMessageA(GuiState.MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(HeadlessPointerShown) << "a click shows it";
    deadlinePasses();
    ASSERT_FALSE(HeadlessPointerShown) << "a second later the game hides it";

    Command(40040);
    ASSERT_EQ(GuiState.Paused, 1);
    EXPECT_TRUE(HeadlessPointerShown) << "paused, the pointer is back";
    deadlinePasses();
    EXPECT_TRUE(HeadlessPointerShown) << "and stays while paused";

    Command(40040);
    ASSERT_EQ(GuiState.Paused, 0);
    EXPECT_TRUE(HeadlessPointerShown);
    deadlinePasses();
    EXPECT_FALSE(HeadlessPointerShown) << "going on hides it again";
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

namespace {

// A display setting from the menu makes the display again in a window; in
// full-screen mode the game stays in the temporary window until Escape, in
// window mode the emulation resumes. The clipper option follows its item at
// once.
TEST_F(GameActions, DisplaySettingsFromTheMenuKeepTheMode)
{
    Command(40602);  // Force Windowed DirectDrawClipper
    EXPECT_EQ(DisplayState.ClipperOption, GuiSettings.ForceWindowedDirectDrawClipper);
    Command(40600);  // DirectScreenRendering: no clipper kept
    EXPECT_EQ(GuiSettings.DirectScreenRendering, 1);
    EXPECT_EQ(DisplayState.ClipperOption, 0);
    Command(40600);
    EXPECT_EQ(DisplayState.ClipperOption, GuiSettings.ForceWindowedDirectDrawClipper);

    SuspendEmulation(1);
    Command(40591);  // a colour setting in window mode
    EXPECT_EQ(GuiState.Fullscreen, 0);
    EXPECT_EQ(GuiState.Suspended, 0) << "window mode resumes";
    EXPECT_EQ(SuspendState.DisplayResetFailed, 0);
    EXPECT_EQ(SuspendState.RepresentRequest, 1);

    Command(40007);  // full screen
    ASSERT_EQ(GuiState.Fullscreen, 1);
    ASSERT_EQ(DisplayState.Windowed, 0);
    ASSERT_EQ(PrepareForModal(), 1);  // the menu opens: the temporary window
    ASSERT_EQ(DisplayState.Windowed, 1);
    Command(40592);
    EXPECT_EQ(GuiState.Fullscreen, 1) << "still full-screen mode";
    EXPECT_EQ(DisplayState.Windowed, 1) << "in the temporary window";
    EscapeKeyCommand(GuiState.MainWindow);
    EXPECT_EQ(DisplayState.Windowed, 0) << "Escape goes back to full screen";
    EXPECT_EQ(GuiState.Fullscreen, 1);
    ToggleFullScreen();
    EXPECT_EQ(GuiState.Fullscreen, 0);
}

// What the settings sheet asks for is made after it closes, in each display
// state: the display with the filter chosen on the sheet, full-screen mode
// kept. The sheet is the program's own, chosen from the menu and answered as
// a person would: a filter picked on its Settings page, then OK.
TEST_F(GameActions, TheSettingsSheetsDisplayRebuildKeepsTheMode)
{
    ASSERT_NE(ProgramsSettingsSheet, nullptr);
    ShowSettingsSheetHook = ProgramsSettingsSheet;
    static int sheetsShown;
    sheetsShown = 0;
    HostDialogOpened = [](HWND sheet, int) {
        sheetsShown++;
        HostChooseSheetPage(sheet, 0);
        const HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        HostClickControl(GetDlgItem(page, FILTER_5_RADIO));
        HostClickControl(GetDlgItem(sheet, IDOK));
    };
    struct Case {
        const char *Name;
        void (*Enter)();
        uint8 Fullscreen, Windowed;
    };
    static const Case CASES[] = {
        {"window mode", [] {}, 0, 1},
        {"real full screen", [] { ToggleFullScreen(); }, 1, 0},
        {"the temporary window", [] {
             ToggleFullScreen();
             PrepareForModal();
         }, 1, 1},
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.Name);
        GuiSettings.DoubleRenderingModes16 = 1;
        GuiState.FilterType = 1;
        c.Enter();
        const int shown = sheetsShown;
        Command(40005);  // Configuration Settings
        EXPECT_EQ(sheetsShown, shown + 1);
        EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 5);
        EXPECT_EQ(GuiState.FilterType, 5) << "the display is made again with the sheet's filter";
        EXPECT_EQ(GuiState.Fullscreen, c.Fullscreen);
        EXPECT_EQ(DisplayState.Windowed, c.Windowed);
        EXPECT_EQ(SuspendState.DisplayResetFailed, 0);
        EXPECT_EQ(GuiState.ReinitDisplayRequested, 0);
        // Back to window mode.
        if (GuiState.Fullscreen && DisplayState.Windowed)
            EscapeKeyCommand(GuiState.MainWindow);
        if (GuiState.Fullscreen)
            ToggleFullScreen();
        ASSERT_EQ(DisplayState.Windowed, 1);
        GuiState.Suspended = 0;
    }
}

}  // namespace
