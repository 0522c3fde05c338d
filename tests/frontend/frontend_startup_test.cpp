// Start-up on the headless backend: the defaults, the window-size table, the
// single-instance rule, the main window's placement and the core's pixel
// format for each output surface.
#include "desktop_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "apu.h"
#include "cpuexec.h"
#include "hostcore.h"
#include "test_folder.h"

namespace {

// A configuration file without keys gives exactly these.
TEST_F(FrontEndRecords, StartupDefaults)
{
    // Both columns are int64, so that flags, byte-sized fields, signed values such as -1 and
    // Windows constants can share one table and one comparison.
    struct Default {
        const char *Name;
        int64 Value;
        int64 Expected;
    };
    // The values are copied while this array is built, so the settings must hold their defaults
    // before this point. The three "sound mode" rows index SoundModes by the default SoundMode, so
    // a changed default mode can fail up to four rows at once.
    const Default DEFAULTS[] = {
        {"SoundMode", GuiState.SoundMode, 21},
        {"sound mode rate", SoundModes[GuiState.SoundMode].Rate, 32000},
        {"sound mode stereo", SoundModes[GuiState.SoundMode].Stereo, 1},
        {"sound mode 16-bit", SoundModes[GuiState.SoundMode].SixteenBit, 1},
        {"SkipFrames", FrontSettings.SkipFrames, 200},
        {"AutoMaxSkipFrames", FrontSettings.AutoMaxSkipFrames, 10},
        {"NTSCtiming", Settings.NTSCtiming, 16},
        {"PALtiming", Settings.PALtiming, 20},
        {"FrameTimeMs", Settings.FrameTimeMs, 16},
        {"TurboSkipFrames", Settings.TurboSkipFrames, 15},
        {"SoundBufferLength", FrontSettings.SoundBufferLength, 4},
        {"SoundMixInterval", FrontSettings.SoundMixInterval, 10},
        {"SoundSync", Settings.SoundSync, 1},
        {"InterpolatedSound", Settings.InterpolatedSound, 1},
        {"SoundEnvelopeHeightReading", Settings.SoundEnvelopeHeightReading, 1},
        {"APUEnabled", Settings.APUEnabled, 1},
        {"CyclesPercentage", Settings.CyclesPercentage, 100},
        {"Transparency", Settings.Transparency, 1},
        {"DefaultPlugedInputDevice", Settings.DefaultPlugedInputDevice, 1},
        {"DisableIRQCycleCount", ExtraSettings.DisableIRQCycleCount, 1},
        {"DoubleRenderingModes16", GuiSettings.DoubleRenderingModes16, 2},
        {"ForceWindowedDirectDrawClipper", GuiSettings.ForceWindowedDirectDrawClipper, 1},
        {"ClipperOption", DisplayState.ClipperOption, 1},
        {"Windowed", DisplayState.Windowed, 1},
        {"ModeWidth", DisplayState.ModeWidth, -1},
        {"ModeDepth", DisplayState.ModeDepth, 0xFF},
        {"Stretch", GuiState.Stretch, 2},
        {"FullStretch", GuiState.FullStretch, 2},
        {"adjustwindow", FrontOptions.adjustwindow, 1},
        {"full_adjustwindow", FrontOptions.full_adjustwindow, 1},
        {"ScanLinesEffect", FrontOptions.ScanLinesEffect, 1},
        {"OutputDepth", GuiState.OutputDepth, 16},
        {"PriorityClass", GuiState.PriorityClass, NORMAL_PRIORITY_CLASS},
        {"ThreadPriority", GuiState.ThreadPriority, 0},
        {"MaxWinJoyButtons", FrontOptions.MaxWinJoyButtons, 32},
        {"CpuSleep", FrontOptions.CpuSleep, 0},
        {"UiLanguage", GuiState.UiLanguage, 0},
        {"OutputWidth", DisplayState.OutputWidth, 512},
        {"OutputScale", DisplayState.OutputScale, 2},
        {"FullScreenWidth", GuiState.FullScreenWidth, 640},
        {"FullScreenHeight", GuiState.FullScreenHeight, 480},
        {"DatabasesEnabled", FrontSettings.DatabasesEnabled, 1},
        {"UseIniDatabases", ExtraSettings.UseIniDatabases, 1},
        {"WindowRect left", FrontOptions.WindowRect.left, -1},
    };
    // EXPECT rather than ASSERT lets one run report every default that differs.
    for (const Default &d : DEFAULTS)
        EXPECT_EQ(d.Value, d.Expected) << d.Name;
}

// The interface is Japanese only on a Japanese system.
TEST_F(FrontEndRecords, JapaneseOnlyOnAJapaneseSystem)
{
    const char *lang = getenv("LANG");
    // The text is copied because setenv may invalidate the pointer that getenv returned. After
    // this, lang serves only to tell whether the variable was set.
    const std::string saved = lang ? lang : "";
    setenv("LANG", "ja_JP.UTF-8", 1);
    // The language is decided while the settings load, so each change of LANG needs another
    // LoadStartupSettings before the checks.
    LoadStartupSettings();
    EXPECT_EQ(FrontOptions.JapaneseSystem, 1);
    EXPECT_EQ(GuiState.UiLanguage, 1);
    // Compared with row 1 of the message table and not with a literal, so this checks which
    // language is chosen and leaves the wording free.
    EXPECT_STREQ(FrontText(FrontMessage::MemoryError), FrontEndMessages[1].Text[(int)FrontMessage::MemoryError]);
    setenv("LANG", "C", 1);
    LoadStartupSettings();
    EXPECT_EQ(GuiState.UiLanguage, 0);
    EXPECT_STREQ(FrontText(FrontMessage::MemoryError), "Memory allocation error! TamrikW shutdown.");
    // An unset variable is not the same as an empty one, so it is removed again when it was not
    // there before. The checks above do not return early, so this restoring is always reached.
    if (lang)
        setenv("LANG", saved.c_str(), 1);
    else
        unsetenv("LANG");
}

// Checks sample rows of the size table: the outer window size that goes with each client size, and
// the picture size for 224 and 239 lines.
TEST_F(FrontEndRecords, WindowSizeTable)
{
    struct Row {
        int Index;
        // The client area can be larger than the picture: row 21 has a 275 x 258 client for a 256
        // x 239 picture, a margin of 19 in each direction, and row 23 has the same 19 around 320 x
        // 239.
        int32 ClientWidth, ClientHeight, Width, Height224, Height239;
    };
    constexpr Row ROWS[] = {
        {0, 256, 239, 256, 224, 239},    {1, 512, 478, 512, 448, 478},     {5, 1536, 1434, 1536, 1344, 1434},
        {6, 576, 478, 576, 448, 478},    {15, 1920, 1434, 1920, 1344, 1434}, {16, 800, 597, 800, 560, 597},
        {18, 1280, 1024, 1280, 958, 1024}, {20, 2048, 1536, 2048, 1440, 1536}, {21, 275, 258, 256, 224, 239},
        {23, 339, 258, 320, 224, 239},
    };
    for (const Row &r : ROWS) {
        SCOPED_TRACE(r.Index);
        // AdjustWindowRect grows the rectangle outwards from the client area, so left and top can
        // become negative. The outer size is therefore a difference of edges and not right and
        // bottom alone.
        RECT outer{0, 0, r.ClientWidth, r.ClientHeight};
        AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW | WS_VISIBLE, TRUE);
        EXPECT_EQ(FrontOptions.OuterWidths[r.Index], outer.right - outer.left);
        EXPECT_EQ(FrontOptions.OuterHeights[r.Index], outer.bottom - outer.top);
        // Without this check, an AdjustWindowRect that added nothing would still satisfy the two
        // comparisons above, as both sides would be the bare client size.
        EXPECT_GT(FrontOptions.OuterHeights[r.Index], r.ClientHeight) << "the frame and the menu bar add height";
        // The first index of WindowSizes selects the quantity: 0 is the width, 1 the height for
        // 224 lines and 2 the height for 239 lines.
        EXPECT_EQ(GuiState.WindowSizes[0][r.Index], r.Width);
        EXPECT_EQ(GuiState.WindowSizes[1][r.Index], r.Height224);
        EXPECT_EQ(GuiState.WindowSizes[2][r.Index], r.Height239);
    }
    // Row 0, the smallest picture, also sets the smallest outer size. MainWindowPlacement relies
    // on this with a saved rectangle of 90 x 90.
    EXPECT_EQ(FrontOptions.MinimumOuterWidth, FrontOptions.OuterWidths[0]);
    EXPECT_EQ(FrontOptions.MinimumOuterHeight, FrontOptions.OuterHeights[0]);
}

// First instance, second instance with its own names, third start refused
// with the box and the two others untouched.
TEST_F(FrontEndRecords, SingleInstanceRule)
{
    // The handles stay open through the test because a named object exists only as long as some
    // handle to it does. Closing one early would free its name for the next claim.
    HANDLE first = nullptr, second = nullptr, third = nullptr;
    ASSERT_TRUE(ClaimInstance(&first));
    EXPECT_EQ(GuiState.SecondInstance, 0);
    ASSERT_TRUE(ClaimInstance(&second));
    EXPECT_EQ(GuiState.SecondInstance, 1);
    EXPECT_TRUE(HeadlessBoxes.empty());

    // The second instance runs on the "-02" semaphore.
    GuiState.TimerPeriod = 1;
    // The semaphore's name depends on GuiState.SecondInstance, which the second claim has just set
    // to 1, so the timers must start after that claim.
    StartFrameTimers();
    ASSERT_NE(GuiState.FrameSemaphore, nullptr);
    // Creating a semaphore under a name in use still succeeds and returns a handle to the existing
    // one. Only the last error tells the two cases apart, so it is read before any other call.
    HANDLE probe = CreateSemaphoreA(nullptr, 0, 10, "TamrikovW - FrameTimerSemaphore-02");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    CloseHandle(probe);
    // Both timers are stopped here so that their callbacks do not go on into the rest of the test.
    timeKillEvent(GuiState.FrameTimerId);
    timeKillEvent(GuiState.SoundTimerId);

    // A refused claim leaves the handle null, so the caller has nothing to close.
    EXPECT_FALSE(ClaimInstance(&third));
    EXPECT_EQ(third, nullptr);
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Caption, "Tamrik - Multiple start error");
    EXPECT_EQ(HeadlessBoxes[0].Text, "This application cannot be started any further.");
    EXPECT_EQ(HeadlessBoxes[0].Type, (UINT)MB_ICONINFORMATION);
    // The instance check comes before the main window exists, so the box has no owner.
    EXPECT_FALSE(HeadlessBoxes[0].Owned);

    // The first two still hold their names.
    for (const char *name : {"Tamrikov-OpenUI-01", "Tamrikov-OpenUI-02"}) {
        // The probe must be closed again in each round: a leftover handle would keep the name
        // alive and make the last check of this test fail.
        HANDLE again = CreateMutexA(nullptr, FALSE, name);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS) << name;
        CloseHandle(again);
    }
    CloseHandle(first);
    CloseHandle(second);
    HANDLE fresh = CreateMutexA(nullptr, FALSE, "Tamrikov-OpenUI-01");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS) << "a closed instance frees its name";
    CloseHandle(fresh);
}

// Where the main window goes for a saved rectangle.
TEST_F(FrontEndRecords, MainWindowPlacement)
{
    // The work area is 984 high on a screen of 1024, so a window centred on the whole screen would
    // sit 20 too low and fail.
    HeadlessDesktop = HeadlessDesktopRecord{{0, 0, 1280, 984}, 1280, 1024};
    // Row 1 of the size table is the fallback size when the saved rectangle cannot be used.
    const int32 width1 = FrontOptions.OuterWidths[1], height1 = FrontOptions.OuterHeights[1];
    struct Placement {
        const char *Name;
        RECT Saved;
        RECT Expected;
    };
    // The last case keeps its size of 600 x 550: left is (1280 - 600) / 2 = 340 and top is (984 -
    // 550) / 2 = 217. The case before it shows that overhang alone is allowed: a left edge at 1230
    // stays although 550 pixels lie beyond the screen, while 1240 is moved.
    const Placement CASES[] = {
        {"never saved: row 1 centred", {-1, -1, -1, -1},
         {(1280 - width1) / 2, (984 - height1) / 2, (1280 - width1) / 2 + width1, (984 - height1) / 2 + height1}},
        {"smaller than row 0: row 1 centred", {10, 10, 100, 100},
         {(1280 - width1) / 2, (984 - height1) / 2, (1280 - width1) / 2 + width1, (984 - height1) / 2 + height1}},
        {"inside the work area: stays", {100, 50, 700, 600}, {100, 50, 700, 600}},
        {"left edge 40 short of the right: stays", {1240 - 10, 50, 1240 - 10 + 600, 600},
         {1230, 50, 1830, 600}},
        {"beyond the right edge: re-centred with its size", {1240, 50, 1840, 600}, {340, 217, 940, 767}},
    };
    for (const Placement &c : CASES) {
        SCOPED_TRACE(c.Name);
        // CreateMainWindow reads the saved rectangle, so it must be set first.
        FrontOptions.WindowRect = c.Saved;
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr)));
        RECT r;
        GetWindowRect(GuiState.MainWindow, &r);
        EXPECT_EQ(r.left, c.Expected.left);
        EXPECT_EQ(r.top, c.Expected.top);
        EXPECT_EQ(r.right, c.Expected.right);
        EXPECT_EQ(r.bottom, c.Expected.bottom);
        char title[128];
        GetWindowTextA(GuiState.MainWindow, title, sizeof title);
        EXPECT_STREQ(title, "Tamrikov VL' for Windows");
        // The window goes before its class, as Windows refuses to unregister a class that still
        // has a window. The queue is emptied last, so that messages from this window do not reach
        // the next case.
        DestroyWindow(GuiState.MainWindow);
        UnregisterClassA(WINDOW_CLASS_NAME, GetModuleHandleA(nullptr));
        DrainMessages();
    }
    HeadlessDesktop = HeadlessDesktopRecord{{0, 0, 1920, 1040}, 1920, 1080};
}

// Checks how the surface's bit count and colour masks become the core's pixel format, the output
// depth and the shifts for red and blue.
TEST_F(FrontEndRecords, CorePixelFormatForEachSurface)
{
    struct FormatCase {
        const char *Name;
        DWORD Bits, Red, Green, Blue;
        uint32 Format;
        int32 Depth;
        uint8 TrueColour;
        int32 RedShift, BlueShift;
    };
    // At 16 bits a shift is the position of the mask's lowest bit, so 0xF800 gives 11. At 24 and
    // 32 bits it is 3 higher, so red at 0xFF0000 gives 16 + 3 = 19: a five-bit component lands in
    // the top of its eight-bit channel. An unknown 16-bit layout falls back to PIXEL_RGB565 but
    // keeps shifts from its own masks, and empty masks give 0.
    constexpr FormatCase CASES[] = {
        {"RGB565", 16, 0xF800, 0x07E0, 0x001F, PIXEL_RGB565, 16, 0, 11, 0},
        {"RGB555", 16, 0x7C00, 0x03E0, 0x001F, PIXEL_RGB555, 16, 0, 10, 0},
        {"15-bit desktop counts as 16", 15, 0x7C00, 0x03E0, 0x001F, PIXEL_RGB555, 16, 0, 10, 0},
        {"BGR565", 16, 0x001F, 0x07E0, 0xF800, 2, 16, 0, 0, 11},
        {"BGR555", 16, 0x001F, 0x03E0, 0x7C00, 3, 16, 0, 0, 10},
        {"other 16-bit layout", 16, 0xF000, 0x0F00, 0x00F0, PIXEL_RGB565, 16, 0, 12, 4},
        {"24-bit", 24, 0xFF0000, 0x00FF00, 0x0000FF, PIXEL_RGB565, 24, 1, 19, 3},
        {"32-bit", 32, 0xFF0000, 0x00FF00, 0x0000FF, PIXEL_RGB565, 32, 1, 19, 3},
        {"8-bit", 8, 0, 0, 0, PIXEL_RGB565, 8, 0, 0, 0},
    };
    for (const FormatCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        DisplayState.SurfacePixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, c.Bits, c.Red, c.Green, c.Blue, 0};
        ChooseCorePixelFormat();
        EXPECT_EQ(PixelFormat, c.Format);
        EXPECT_EQ(GuiState.OutputDepth, c.Depth);
        EXPECT_EQ(GuiState.TrueColourOutput, c.TrueColour);
        EXPECT_EQ(GuiState.RedShift, c.RedShift);
        EXPECT_EQ(GuiState.BlueShift, c.BlueShift);
    }
}

// The true-colour table of each colour mode, at two pixels.
TEST_F(FrontEndRecords, TrueColourTableByColourMode)
{
    // The expected bytes are in the table's own order, blue first.
    struct Mode {
        int16 ColourMode;
        uint16 Pixel;
        uint8 Blue, Green, Red;
    };
    // Mode 1 turns full five-bit components into 31 << 3 = 248. Mode 7 inverts: black becomes 248,
    // 252, 248, where green keeps six bits and gives 63 << 2 = 252. Mode 5 turns pure red into an
    // even grey, and mode 6 gives black a tint with more red than blue.
    constexpr Mode MODES[] = {
        {1, 0xFFFF, 248, 248, 248}, {1, 0x0000, 0, 0, 0},     {7, 0xFFFF, 0, 0, 0},
        {7, 0x0000, 248, 252, 248}, {5, 0xF800, 96, 96, 96},  {2, 0x0000, 4, 4, 4},
        {2, 0xFFFF, 255, 255, 255}, {6, 0x0000, 0, 8, 16},
    };
    DisplayState.SurfacePixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    ChooseCorePixelFormat();
    for (const Mode &m : MODES) {
        SCOPED_TRACE(m.ColourMode);
        SCOPED_TRACE(m.Pixel);
        // The table holds one colour mode at a time, so it is rebuilt after each change of the
        // setting.
        FrontOptions.SoftRenderColor = m.ColourMode;
        BuildColourConversion();
        EXPECT_EQ(GuiState.TrueColourTable[m.Pixel][0], m.Blue);
        EXPECT_EQ(GuiState.TrueColourTable[m.Pixel][1], m.Green);
        EXPECT_EQ(GuiState.TrueColourTable[m.Pixel][2], m.Red);
    }
}

// The command line's first argument after the program's name.
TEST(CommandLine, FirstArgument)
{
    struct Case {
        const char *Line;
        const char *Expected;  // null: none
    };
    // The program's name is skipped even when it is quoted and has spaces, quotes are stripped
    // from the argument, and later arguments are ignored. Trailing spaces and an empty pair of
    // quotes count as no argument.
    constexpr Case CASES[] = {
        {"tamrikov game.sfc", "game.sfc"},
        {"\"/opt/my programs/tamrikov\" \"/roms/a b.sfc\" more", "/roms/a b.sfc"},
        {"tamrikov", nullptr},
        {"tamrikov   ", nullptr},
        {"tamrikov \"\"", nullptr},
    };
    for (const Case &c : CASES) {
        char out[64];
        const bool found = FirstCommandLineArgument(c.Line, out, sizeof out);
        EXPECT_EQ(found, c.Expected != nullptr) << c.Line;
        // The buffer is read only after a success, since nothing here fills it beforehand.
        if (found && c.Expected) {
            EXPECT_STREQ(out, c.Expected) << c.Line;
        }
    }
    // "game.sfc" needs nine bytes with its terminator. The call must fail instead of returning a
    // shortened name, which would point to another file.
    char small[4];
    EXPECT_FALSE(FirstCommandLineArgument("tamrikov game.sfc", small, sizeof small)) << "too long is refused";
}

}  // namespace

namespace {

// The whole program on the headless backend: start-up, the command-line
// cartridge loaded at the first paint, the frames paced by the frame timer
// on the fake clock, then the close and the exit sequence in its order.
class WholeProgram : public FrontEndRecords {
protected:
    void TearDown() override
    {
        // The hook is removed first, so that no message pumping during the clean-up can post
        // another close.
        HeadlessPumpHook = nullptr;
        char *argv[] = {(char *)"tamrikov"};
        HostSetCommandLine(1, argv);
        UnregisterClassA(WINDOW_CLASS_NAME, GetModuleHandleA(nullptr));
        FrontEndRecords::TearDown();
    }

    // Runs the program until fake time reaches closeAtMs; its exit code.
    int Run(const std::string &cartridge, uint64 closeAtMs)
    {
        // The hook is a lambda without captures, so its state lives in statics. They outlast a
        // call and are therefore set anew for each run.
        static uint64 closeAt;
        static bool closed;
        // The deadline counts from the clock's present reading, in microseconds: 5000 ms adds
        // 5,000,000.
        closeAt = HeadlessClock.Microseconds + closeAtMs * 1000;
        closed = false;
        HeadlessPumpHook = [](uint32) {
            // The flag makes the close go out once, although the hook runs again and again after
            // the deadline. The window test covers pumping while no main window exists.
            if (!closed && HeadlessClock.Microseconds >= closeAt && GuiState.MainWindow) {
                closed = true;
                PostMessageA(GuiState.MainWindow, WM_CLOSE, 0, 0);
            }
        };
        char *argv[] = {(char *)"tamrikov", (char *)cartridge.c_str()};
        // With an empty cartridge the count is 1, so the empty second entry is not taken as an
        // argument.
        HostSetCommandLine(cartridge.empty() ? 1 : 2, argv);
        // Frames returns the first matching line, so lines from before this run must be gone.
        HeadlessDebugLines.clear();
        return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    }

    // The frames line of the debugger's output: run, drawn and milliseconds.
    bool Frames(unsigned long long *run, unsigned long long *drawn, unsigned *ms)
    {
        for (const std::string &line : HeadlessDebugLines)
            if (sscanf(line.c_str(), "frames: %llu run, %llu drawn in %u ms", run, drawn, ms) == 3)
                return true;
        return false;
    }

    testfolder::Folder Dir;
};

TEST_F(WholeProgram, RunsTheCommandLineCartridgeAtSixtyFramesASecondAndExitsInOrder)
{
    // BuildFileName places saved files beside the cartridge when no save folder is set. Running a
    // copy keeps such files out of the shared cartridge folder.
    const std::string copy = Dir.File("demo.sfc");
    std::filesystem::copy_file(std::string(TAMRIKOV_CART_DIR) + "/demo.sfc", copy);
    ASSERT_EQ(Run(copy, 5000), 0);
    EXPECT_TRUE(HeadlessBoxes.empty());
    unsigned long long run = 0, drawn = 0;
    unsigned ms = 0;
    ASSERT_TRUE(Frames(&run, &drawn, &ms));
    // This bounds the error of the rate below: one unfinished frame in 3000 ms is about 0.33
    // frames a second, inside the tolerance of 0.5. It also rules out a division by zero.
    ASSERT_GT(ms, 3000u);
    // The fake clock makes the rate exact but for the period in progress.
    EXPECT_NEAR(run * 1000.0 / ms, 59.95, 0.5);
    EXPECT_EQ(drawn, run) << "a machine that keeps up draws every frame";

    constexpr const char *STEPS[] = {
        "exit: save battery RAM", "exit: save cheats", "exit: close audio tracks", "exit: stop movie",
        "exit: wait for the timer callbacks", "exit: stop timers", "exit: save configuration",
        "exit: shut down the core",
    };
    // Each search starts where the last step was found, so a step logged too early is not seen
    // again. Other lines may stand between the steps. After a missing step the index is at the
    // end, so the later steps fail as well.
    size_t at = 0;
    for (const char *step : STEPS) {
        size_t found = at;
        while (found < HeadlessDebugLines.size() && HeadlessDebugLines[found] != step)
            found++;
        EXPECT_LT(found, HeadlessDebugLines.size()) << "missing or out of order: " << step;
        at = found;
    }
    // The exit sequence also clears the timer's id and the semaphore's handle, so nothing stale is
    // left in GuiState.
    EXPECT_EQ(GuiState.FrameTimerId, 0u);
    EXPECT_EQ(GuiState.FrameSemaphore, nullptr);
}

// Without a cartridge nothing runs: the loop only waits for messages and the
// exit sequence has no game to save.
TEST_F(WholeProgram, WithoutACartridgeTheLoopOnlyWaits)
{
    ASSERT_EQ(Run("", 1000), 0);
    // Starting at 1 means that the zero checked below must come from the parsed line.
    unsigned long long run = 1, drawn = 1;
    unsigned ms = 0;
    ASSERT_TRUE(Frames(&run, &drawn, &ms));
    EXPECT_EQ(run, 0u);
    for (const std::string &line : HeadlessDebugLines)
        EXPECT_NE(line, "exit: save battery RAM");
}

// A cartridge that cannot be read leaves the program idle, and it still
// closes normally.
TEST_F(WholeProgram, AMissingCartridgeLeavesTheProgramIdle)
{
    // The exit code is 0 here too: a failed load is not a failed run.
    ASSERT_EQ(Run(Dir.File("missing.sfc"), 1000), 0);
    unsigned long long run = 1, drawn = 1;
    unsigned ms = 0;
    ASSERT_TRUE(Frames(&run, &drawn, &ms));
    EXPECT_EQ(run, 0u);
}

// The core's start builds the output's colour tables for the scan-line
// setting and gives the sound output its block size (its default before the
// device's buffer is built).
TEST_F(FrontEndRecords, CoreStartBuildsTheColourTablesAndTheSoundBlock)
{
    FrontOptions.ScanLinesEffect = 3;  // 50 %
    // The tables and the block size are cleared first, so the values checked below can only come
    // from StartCore.
    memset(GuiState.ScanlineRemap, 0, sizeof GuiState.ScanlineRemap);
    memset(GuiState.ColourRemap, 0, sizeof GuiState.ColourRemap);
    SoundOutputState.BlockBytes = 0;
    ASSERT_TRUE(StartCore());
    EXPECT_EQ(SoundOutputState.BlockBytes, 4400u);
    EXPECT_EQ(GuiState.ColourRemap[0x1234], 0x1234) << "the colour remap is the identity";
    // In RGB565, white has the components 31, 63 and 31. Halved and rounded down they are 15, 31
    // and 15, which pack to 0x7BEF.
    EXPECT_EQ(GuiState.ScanlineRemap[0][0xFFFF], (15 << 11) | (31 << 5) | 15) << "white at half";
    ShutdownCore();
}

// Checks the conversion of a frame time in milliseconds to counter ticks, including the one value
// that is not converted plainly.
TEST_F(FrontEndRecords, FramePeriodFollowsTheFrameTime)
{
    HeadlessClock.CounterFrequency = 3579545;
    // The clock is initialised after the frequency is changed, so that the periods are based on
    // the new one.
    InitFrameClock();
    struct Period {
        uint32 FrameTimeMs;
        int64 Ticks;
    };
    // Most rows are frequency * ms / 1000 rounded down: 20 ms gives 71590.9, so 71590. The 16 ms
    // row differs: the plain result would be 57272, or 62.5 frames a second, but 59710 ticks give
    // about 59.95, the rate that the whole-program test measures.
    constexpr Period PERIODS[] = {{16, 59710}, {20, 71590}, {25, 89488}, {10, 35795}};
    for (const Period &p : PERIODS) {
        Settings.FrameTimeMs = p.FrameTimeMs;
        UpdateFramePeriod();
        EXPECT_EQ(FrameClock.TicksPerFrame.load(), p.Ticks) << p.FrameTimeMs;
    }
}

}  // namespace
