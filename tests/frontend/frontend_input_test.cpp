// The controllers, the window procedure's rows and the cartridge loading of
// the desktop program on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "controls.h"
#include "desktop_fixture.h"
#include "frame_harness.h"
#include "hostcore.h"
#include "keep_globals.h"
#include "movie.h"
#include "test_folder.h"

namespace {

// Keys held for one scope; every key goes up again afterwards.
struct HeldKeys {
    std::vector<int> Keys;
    explicit HeldKeys(std::initializer_list<int> keys) : Keys(keys)
    {
        for (int k : Keys)
            HostSetKey(k, true);
    }
    ~HeldKeys()
    {
        for (int k : Keys)
            HostSetKey(k, false);
    }
};

// The hot-key commands waiting in the queue, in order; everything else in
// the queue is dropped.
std::vector<LPARAM> PostedHotKeys()
{
    std::vector<LPARAM> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_COMMAND && LOWORD(msg.wParam) == HOTKEY_COMMAND_ID)
            out.push_back(msg.lParam);
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
    }
    return out;
}

class Input : public DesktopWindow {
protected:
    void SetUp() override
    {
        DesktopWindow::SetUp();
        SetDefaultPadsAndHotKeys();
        ResetInputState();
        SelectInputBackend();
        MovieState.State = 0;
    }
    void TearDown() override
    {
        HeadlessJoysticks.clear();
        InputState.PollRoutine = nullptr;
        DesktopWindow::TearDown();
    }
    KeepGlobals Kept{Keep(InputState), Keep(PadStates), Keep(MovieState), Keep(FrontOptions.JoyReadRate)};
};

TEST_F(Input, TheDefaultKeysDrivePadOne)
{
    struct Case {
        int Key;
        uint32 Bit;
    };
    constexpr Case CASES[] = {
        {VK_LEFT, PAD_LEFT}, {VK_RIGHT, PAD_RIGHT}, {VK_UP, PAD_UP}, {VK_DOWN, PAD_DOWN},
        {VK_RETURN, PAD_START}, {VK_SPACE, PAD_SELECT}, {'D', PAD_A}, {'C', PAD_B},
        {'S', PAD_X}, {'X', PAD_Y}, {'A', PAD_L}, {'Z', PAD_R},
    };
    for (const Case &c : CASES) {
        HeldKeys held{c.Key};
        InputState.TurboPhase = 0;
        EXPECT_EQ(ReadJoypad(0), PAD_CONNECTED | c.Bit) << "key " << c.Key;
        EXPECT_EQ(ReadJoypad(1), 0u) << "pad 2 is disabled";
    }
    // A diagonal key sets both of its directions.
    FrontOptions.JoypadConfig[0].Keys[KEY_RIGHT_UP] = 'Q';
    HeldKeys held{'Q'};
    InputState.TurboPhase = 0;
    EXPECT_EQ(ReadJoypad(0), PAD_CONNECTED | PAD_RIGHT | PAD_UP);
}

TEST_F(Input, ModifiersSilenceThePadsUnlessAMovieRuns)
{
    HeldKeys enter{VK_RETURN};
    for (int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        HeldKeys held{modifier};
        InputState.TurboPhase = 0;
        EXPECT_EQ(ReadJoypad(0), 0u) << "modifier " << modifier;
        MovieState.State = MOVIE_PLAYING;
        InputState.TurboPhase = 0;
        EXPECT_EQ(ReadJoypad(0), PAD_CONNECTED | PAD_START) << "modifier " << modifier << " with a movie";
        MovieState.State = 0;
    }
    EXPECT_EQ(ReadJoypad(5), 0u);
    EXPECT_EQ(ReadJoypad(-1), 0u);
}

// JoyReadRate polls where TurboPhase AND the rate is 0: 9, 4, 2 and 1 of
// nine reads (the text's "every second, fourth or eighth" is not what the
// steps do). A turbo button reads as pressed on the unmasked reads.
TEST_F(Input, JoyReadRateAndTurboPhases)
{
    struct Case {
        int32 Rate;
        uint32 Polls;
        int TurboPressed;
    };
    constexpr Case CASES[] = {{0, 9, 3}, {1, 4, 6}, {3, 2, 6}, {7, 1, 5}};
    FrontOptions.JoypadConfig[0].Turbo[TURBO_A] = 1;
    UpdateTurboMasks();
    HeldKeys held{'D'};
    PollJoypadsWinmm();
    for (const Case &c : CASES) {
        FrontOptions.JoyReadRate = c.Rate;
        InputState.TurboPhase = 0;
        InputState.Polls = 0;
        int pressed = 0;
        for (int read = 0; read < 9; read++)
            pressed += (ReadJoypad(0) & PAD_A) != 0;
        EXPECT_EQ(InputState.Polls, c.Polls) << "rate " << c.Rate;
        EXPECT_EQ(pressed, c.TurboPressed) << "rate " << c.Rate;
    }
    // A disabled pad reads 0 whatever its turbo flags.
    FrontOptions.JoypadConfig[1].Turbo[TURBO_A] = 1;
    UpdateTurboMasks();
    EXPECT_EQ(InputState.TurboMasks[1], ~0u);
}

TEST_F(Input, CodesOutOfRangeReadAsReleased)
{
    HeadlessJoysticks.push_back(HeadlessJoystick{{"pad", 2, 4, 1}, {{0, 0, 32767, 32767, 32767, 32767}, 0xF, 0}, true});
    InitWinmmJoysticks();
    PollJoypadsWinmm();
    ASSERT_EQ(IsKeyUpWinmm(0x8000 | 8), 0) << "button 0 is held";
    constexpr KeyCode RELEASED[] = {0x01FF, 0x8000 | 49, 0x8000 | 0xFF, 0x8000 | (5 << 8) | 8, 0x8000 | (15 << 8),
                                    0xF000 | 8};
    for (KeyCode code : RELEASED)
        EXPECT_EQ(IsKeyUpWinmm(code), 1) << std::hex << code;
}

TEST_F(Input, AJoystickDrivesPadOneAndIsDroppedWhenUnplugged)
{
    JoypadConfigRecord &pad = FrontOptions.JoypadConfig[0];
    pad.Keys[KEY_LEFT] = 0x8000 | 0;    // X low
    pad.Keys[KEY_DOWN] = 0x8000 | 3;    // Y high
    pad.Keys[KEY_UP] = 0x8000 | 6;      // hat up
    pad.Keys[KEY_RIGHT] = 0x8000 | 5;   // hat right
    pad.Keys[KEY_A] = 0x8000 | 8;       // button 0
    pad.Keys[KEY_B] = 0x8000 | 9;       // button 1
    HeadlessJoysticks.push_back(
        HeadlessJoystick{{"pad", 2, 4, 1}, {{32767, 32767, 32767, 32767, 32767, 32767}, 0, 0xFFFF}, true});
    InitWinmmJoysticks();
    struct Case {
        const char *Name;
        uint32 X, Y, Buttons, Pov;
        uint32 Expected;
    };
    constexpr Case CASES[] = {
        {"centred", 32767, 32767, 0, 0xFFFF, 0},
        {"X below its threshold", 8000, 32767, 0, 0xFFFF, PAD_LEFT},
        {"X inside the dead zone", 9000, 32767, 0, 0xFFFF, 0},
        {"Y past its high threshold", 32767, 58000, 0, 0xFFFF, PAD_DOWN},
        {"hat up", 32767, 32767, 0, 0, PAD_UP},
        {"hat up and right", 32767, 32767, 0, 4500, PAD_UP | PAD_RIGHT},
        {"hat at an odd angle", 32767, 32767, 0, 1000, 0},
        {"buttons 0 and 1", 32767, 32767, 3, 0xFFFF, PAD_A | PAD_B},
    };
    for (const Case &c : CASES) {
        HostJoystickReading &r = HeadlessJoysticks[0].Reading;
        r.Axes[0] = c.X;
        r.Axes[1] = c.Y;
        r.Buttons = c.Buttons;
        r.Pov = c.Pov;
        PollJoypadsWinmm();
        EXPECT_EQ(PadStates[0], PAD_CONNECTED | c.Expected) << c.Name;
    }
    HeadlessJoysticks[0].Reading.Buttons = 1;
    HeadlessJoysticks[0].Attached = false;
    PollJoypadsWinmm();
    EXPECT_FALSE(InputState.Joysticks[0].Present);
    EXPECT_EQ(PadStates[0], PAD_CONNECTED);
    HeadlessJoysticks[0].Attached = true;
    PollJoypadsWinmm();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED) << "dropped until the next initialisation";
    InitWinmmJoysticks();
    PollJoypadsWinmm();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED | PAD_A);
}

TEST_F(Input, HotKeysFireOnTheFirstPressOnly)
{
    DrainMessages();
    FrontOptions.HotKeyBinding[3] = 23u << 16 | 'Q';
    FrontOptions.HotKeyBinding[1] = 4u << 16 | 'W';
    FrontOptions.HotKeyBinding[0] = 5u << 16 | 'E';
    {
        HeldKeys both{'Q', 'W'};
        PollJoypadsWinmm();
        EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{4}) << "the lower slot wins, one post per poll";
        PollJoypadsWinmm();
        EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{}) << "still held";
    }
    {
        HeldKeys q{'Q'};
        PollJoypadsWinmm();
        EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{}) << "a poll after the release comes first";
    }
    PollJoypadsWinmm();
    {
        HeldKeys q{'Q'};
        PollJoypadsWinmm();
        EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{23});
    }
    PollJoypadsWinmm();
    {
        HeldKeys e{'E'};
        PollJoypadsWinmm();
        EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{5}) << "function 5 on press";
    }
    PollJoypadsWinmm();
    EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{5}) << "and again on release";
    PollJoypadsWinmm();
    EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{});
}

TEST_F(Input, TheHotKeyCommandReachesItsAction)
{
    static std::vector<uint32> ran;
    ran.clear();
    HotKeyCommandHook = [](uint32 function) { ran.push_back(function); };
    FrontOptions.HotKeyBinding[2] = 22u << 16 | 'Q';
    {
        HeldKeys q{'Q'};
        PollJoypadsWinmm();
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    HotKeyCommandHook = nullptr;
    EXPECT_EQ(ran, std::vector<uint32>{22});
}

}  // namespace
