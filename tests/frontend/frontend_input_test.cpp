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
    // The copy is what the destructor releases from; the array behind the initializer_list is gone
    // once the declaration that made the object has finished.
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
        // The low word of wParam is the command identifier. lParam carries the function number, so
        // a binding of 4u << 16 | 'W' shows up here as 4.
        if (msg.message == WM_COMMAND && LOWORD(msg.wParam) == HOTKEY_COMMAND_ID)
            out.push_back(msg.lParam);
        // PM_REMOVE does not take a WM_PAINT off the queue while its window still has an area to
        // redraw. Without validating the window this loop could meet the same message forever.
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
    }
    return out;
}

class Input : public DesktopWindow {
protected:
    void SetUp() override
    {
        // The base fixture goes first; the calls after it put the input globals into a known state
        // on top of what it set up.
        DesktopWindow::SetUp();
        SetDefaultPadsAndHotKeys();
        ResetInputState();
        SelectInputBackend();
        // A playing movie lets the pads read through held modifier keys, so a state left over from
        // elsewhere would change the results.
        MovieState.State = 0;
    }
    void TearDown() override
    {
        // The joystick list is global to the backend. A pad left in it would be found by the next
        // test that initialises joysticks.
        HeadlessJoysticks.clear();
        InputState.PollRoutine = nullptr;
        DesktopWindow::TearDown();
    }
    // Built together with the fixture, before SetUp overwrites these globals, and destroyed after
    // TearDown, which writes to InputState once more.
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
        // The scope is one pass of the loop, so each key is up again before the next goes down and
        // exactly one button bit is expected.
        HeldKeys held{c.Key};
        // Whether ReadJoypad polls depends on TurboPhase, so every case starts from the same phase
        // whatever reads came before it.
        InputState.TurboPhase = 0;
        EXPECT_EQ(ReadJoypad(0), PAD_CONNECTED | c.Bit) << "key " << c.Key;
        // A disabled pad lacks even PAD_CONNECTED, while an enabled pad with nothing pressed still
        // has that bit.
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
    // Return stays down through the whole test, so a 0 below comes from the modifier and not from
    // a pad without a pressed button.
    HeldKeys enter{VK_RETURN};
    for (int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        HeldKeys held{modifier};
        InputState.TurboPhase = 0;
        EXPECT_EQ(ReadJoypad(0), 0u) << "modifier " << modifier;
        MovieState.State = MOVIE_PLAYING;
        // The read above may have moved the phase on, so it is set back before the same keys are
        // read again with a movie playing.
        InputState.TurboPhase = 0;
        EXPECT_EQ(ReadJoypad(0), PAD_CONNECTED | PAD_START) << "modifier " << modifier << " with a movie";
        MovieState.State = 0;
    }
    // Pad numbers outside the range, negative ones included, give 0 rather than an index into the
    // pad array.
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
    // Any phase AND 0 is 0, so rate 0 polls on all nine reads. Rates 1, 3 and 7 need an even
    // phase, a multiple of 4 and a multiple of 8. The counts 4, 2 and 1 fit phases 1 to 9; phases
    // 0 to 8 would give 5, 3 and 2.
    constexpr Case CASES[] = {{0, 9, 3}, {1, 4, 6}, {3, 2, 6}, {7, 1, 5}};
    FrontOptions.JoypadConfig[0].Turbo[TURBO_A] = 1;
    // The flag alone is not what the reads use: the masks are worked out from the flags, so this
    // call has to follow each change of a Turbo entry.
    UpdateTurboMasks();
    HeldKeys held{'D'};
    // Puts the held key into the pad state beforehand, since at the higher rates the first reads
    // of a case may pass without a poll.
    PollJoypadsWinmm();
    for (const Case &c : CASES) {
        FrontOptions.JoyReadRate = c.Rate;
        InputState.TurboPhase = 0;
        // Cleared here so that the count covers only this case's nine reads, without the poll
        // before the loop.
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
    // All bits set takes no button away, although the pad's TURBO_A flag is on.
    EXPECT_EQ(InputState.TurboMasks[1], ~0u);
}

TEST_F(Input, CodesOutOfRangeReadAsReleased)
{
    // Both axes at 0, four buttons held and the hat at 0: nearly every control is active, so a
    // code that was wrapped or cut to a valid one would read as held.
    HeadlessJoysticks.push_back(HeadlessJoystick{{"pad", 2, 4, 1}, {{0, 0, 32767, 32767, 32767, 32767}, 0xF, 0}, true});
    InitWinmmJoysticks();
    PollJoypadsWinmm();
    // The routine answers "is it up", so 0 means held. This shows the joystick was found before
    // the codes below are expected to give 1.
    ASSERT_EQ(IsKeyUpWinmm(0x8000 | 8), 0) << "button 0 is held";
    // In a joystick code bit 15 is the mark, the low byte the control and the bits between them
    // the joystick. The first code is a keyboard value over 255, the next two name controls too
    // high, the last three joysticks that are not there.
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
    // Joysticks are looked for only during initialisation, so the pad has to be in the list before
    // this call.
    InitWinmmJoysticks();
    struct Case {
        const char *Name;
        uint32 X, Y, Buttons, Pov;
        uint32 Expected;
    };
    // The low X threshold lies between 8000 and 9000. Hat angles are in hundredths of a degree,
    // 0xFFFF being centred: 4500 is 45 degrees and gives two directions, while 1000 gives none on
    // this backend.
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
    // Button 0 is held while the pad is unplugged, so a reading still taken from it would show as
    // PAD_A.
    HeadlessJoysticks[0].Reading.Buttons = 1;
    HeadlessJoysticks[0].Attached = false;
    PollJoypadsWinmm();
    EXPECT_FALSE(InputState.Joysticks[0].Present);
    EXPECT_EQ(PadStates[0], PAD_CONNECTED);
    // Attaching alone changes nothing, as the poll passes over a joystick marked not present. The
    // held button counts again only after the next initialisation.
    HeadlessJoysticks[0].Attached = true;
    PollJoypadsWinmm();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED) << "dropped until the next initialisation";
    InitWinmmJoysticks();
    PollJoypadsWinmm();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED | PAD_A);
}

// The DirectInput devices: the backend joysticks but the one skipped by
// name, axes in 0-255 past 53 and 203, POV angles to directions, buttons;
// an unplugged device reads as released and is acquired again when back.
TEST_F(Input, DirectInputDevicesDrivePadOne)
{
    KeepGlobals kept{Keep(DisplayState.UseDirectInput), Keep(FrontOptions.MaxWinJoyButtons)};
    FrontOptions.MaxWinJoyButtons = 32;
    JoypadConfigRecord &pad = FrontOptions.JoypadConfig[0];
    pad.Keys[KEY_LEFT] = 0x8000 | 0;   // X low
    pad.Keys[KEY_RIGHT] = 0x8000 | 1;  // X high
    // The hat is numbered differently here: forward is control 7 and backward 6, whereas the other
    // backend's test uses 6 for hat up.
    pad.Keys[KEY_UP] = 0x8000 | 7;     // POV forward
    pad.Keys[KEY_DOWN] = 0x8000 | 6;   // POV backward
    pad.Keys[KEY_L] = 0x8000 | 4;      // POV left
    pad.Keys[KEY_R] = 0x8000 | 5;      // POV right
    pad.Keys[KEY_A] = 0x8000 | 8;      // button 0
    pad.Keys[KEY_B] = 0x8000 | 42;     // Z high
    pad.Keys[KEY_X] = 0x8000 | 47;     // sixth axis low
    pad.Keys[KEY_Y] = 0x8000 | 3;      // Y high
    const HostJoystickReading centred{{32767, 32767, 32767, 32767, 32767, 32767}, 0, 0xFFFF};
    HeadlessJoysticks.push_back(HeadlessJoystick{{"ACT LABS GS", 6, 4, 1}, centred, true});
    // Second in the backend's list but device 0 to the program, as the one before it is skipped.
    // The readings are therefore changed at index 1 while the key codes name joystick 0.
    HeadlessJoysticks.push_back(HeadlessJoystick{{"pad", 6, 4, 1}, centred, true});
    DisplayState.UseDirectInput = 1;
    InitDirectInputJoysticks(GuiState.MainWindow);
    ASSERT_EQ(InputState.DirectInputDevices, 1) << "the device of that name is skipped";
    EXPECT_EQ(InputState.PollRoutine, &PollJoypadsDirectInput);
    EXPECT_EQ(InputState.ScanRoutine, &ScanPressedJoystickDirectInput);
    EXPECT_EQ(DisplayState.UseDirectInput, 1);

    struct Case {
        const char *Name;
        uint32 X, Y, Z, V, Buttons, Pov;
        uint32 Expected;
    };
    constexpr uint32 C = 32767;
    // An axis is scaled from 0-65535 to 0-255 by dividing by 257 and dropping the rest: 13620
    // gives 52 and 13621 gives 53, 52427 gives 203 and 52428 gives 204. Below 53 and above 203
    // count as pressed. Unlike the other backend, an angle of 10 degrees still counts as forward.
    constexpr Case CASES[] = {
        {"centred", C, C, C, C, 0, 0xFFFF, 0},
        {"X at 52", 13620, C, C, C, 0, 0xFFFF, PAD_LEFT},
        {"X at 53", 13621, C, C, C, 0, 0xFFFF, 0},
        {"X at 204", 52428, C, C, C, 0, 0xFFFF, PAD_RIGHT},
        {"X at 203", 52427, C, C, C, 0, 0xFFFF, 0},
        {"Y at 255", C, 65535, C, C, 0, 0xFFFF, PAD_Y},
        {"Z at 255", C, C, 65535, C, 0, 0xFFFF, PAD_B},
        {"the sixth axis at 0", C, C, C, 0, 0, 0xFFFF, PAD_X},
        {"POV forward", C, C, C, C, 0, 0, PAD_UP},
        {"POV forward and right", C, C, C, C, 0, 4500, PAD_UP | PAD_R},
        {"POV right", C, C, C, C, 0, 9000, PAD_R},
        {"POV backward", C, C, C, C, 0, 18000, PAD_DOWN},
        {"POV left", C, C, C, C, 0, 27000, PAD_L},
        {"POV at 10 degrees", C, C, C, C, 0, 1000, PAD_UP},
        {"button 0", C, C, C, C, 1, 0xFFFF, PAD_A},
        {"button 1 unbound", C, C, C, C, 2, 0xFFFF, 0},
    };
    for (const Case &c : CASES) {
        HostJoystickReading &r = HeadlessJoysticks[1].Reading;
        // Starts from the centred reading, so the axes no case sets, numbers 3 and 4, stay in the
        // middle.
        r = centred;
        r.Axes[0] = c.X;
        r.Axes[1] = c.Y;
        r.Axes[2] = c.Z;
        r.Axes[5] = c.V;
        r.Buttons = c.Buttons;
        r.Pov = c.Pov;
        PollJoypadsDirectInput();
        EXPECT_EQ(PadStates[0], PAD_CONNECTED | c.Expected) << c.Name;
    }
    EXPECT_EQ(IsKeyUpDirectInput(0x8000 | 8), 1);
    // The shift binds tighter than the OR, so this is 0x8108: button 0 of joystick 1.
    EXPECT_EQ(IsKeyUpDirectInput(0x8000 | 1 << 8 | 8), 1) << "no second device";

    // A press the scan learns within one cycle of eight.
    HeadlessJoysticks[1].Reading = centred;
    // Eight calls with nothing pressed take the scan through a full cycle, so what it learns next
    // can only come from the new press.
    for (int i = 0; i < 8; i++)
        ScanPressedJoystickDirectInput();
    HeadlessJoysticks[1].Reading.Buttons = 2;
    KeyCode learnt = 0;
    for (int i = 0; i < 8 && !learnt; i++)
        learnt = ScanPressedJoystickDirectInput();
    EXPECT_EQ(learnt, 0x8000 | 9);

    HeadlessJoysticks[1].Reading.Buttons = 1;
    HeadlessJoysticks[1].Attached = false;
    PollJoypadsDirectInput();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED) << "an unplugged device reads as released";
    HeadlessJoysticks[1].Attached = true;
    // The first poll after the return only acquires the device again and reports nothing pressed;
    // the held button appears with the second poll.
    PollJoypadsDirectInput();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED) << "acquired again, released meanwhile";
    PollJoypadsDirectInput();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED | PAD_A);
    EXPECT_EQ(ReadJoypad(0) & PAD_A, PAD_A) << "ReadJoypad runs the DirectInput poll";

    ReleaseDirectInputJoysticks();
    EXPECT_EQ(InputState.DirectInputDevices, 0);
    // Releasing the joysticks leaves the DirectInput object itself alive. It goes last, and the
    // pointer is cleared so that nothing reaches it afterwards.
    IDirectInput_Release(DisplayState.DirectInput);
    DisplayState.DirectInput = nullptr;
}

// SetCursor(NULL) and the ShowCursor counter hide and show the pointer.
TEST_F(Input, TheCursorCallsHideAndShowThePointer)
{
    KeepGlobals kept{Keep(HeadlessPointerShown)};
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR before = SetCursor(arrow);
    EXPECT_TRUE(HeadlessPointerShown);
    SetCursor(nullptr);
    EXPECT_FALSE(HeadlessPointerShown);
    SetCursor(arrow);
    EXPECT_TRUE(HeadlessPointerShown);
    // ShowCursor returns the new counter, and the pointer shows while that is 0 or more. The
    // expected -1 relies on the counter standing at 0 here, which the later call brings back.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(HeadlessPointerShown);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(HeadlessPointerShown);
    SetCursor(before);
}

TEST_F(Input, HotKeysFireOnTheFirstPressOnly)
{
    DrainMessages();
    // A binding holds the function in its high 16 bits and the key in the low ones. Slot 3 with
    // 'Q' posts 23, slot 1 with 'W' posts 4.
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
        // Q was up between the two scopes, but no poll ran then, so to the program the key never
        // left its held state.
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
    // E is up now, and this poll posts function 5 a second time. The functions of the other
    // bindings post nothing on release.
    PollJoypadsWinmm();
    EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{5}) << "and again on release";
    PollJoypadsWinmm();
    EXPECT_EQ(PostedHotKeys(), std::vector<LPARAM>{});
}

TEST_F(Input, TheHotKeyCommandReachesItsAction)
{
    // Static, so that the lambda can reach it without a capture and still convert to a plain
    // function pointer. It outlives the test, hence the clear.
    static std::vector<uint32> ran;
    ran.clear();
    HotKeyCommandHook = [](uint32 function) { ran.push_back(function); };
    FrontOptions.HotKeyBinding[2] = 22u << 16 | 'Q';
    {
        HeldKeys q{'Q'};
        PollJoypadsWinmm();
    }
    MSG msg;
    // The poll only posts the command; the action runs when the window procedure gets it from this
    // dispatch, after the key has already gone up.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    HotKeyCommandHook = nullptr;
    EXPECT_EQ(ran, std::vector<uint32>{22});
}

}  // namespace
