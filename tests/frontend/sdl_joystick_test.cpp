// A virtual joystick of SDL's drives pad 1 through the platform layer's
// joysticks: axes past their thresholds give directions, the hat gives
// directions, buttons give buttons; an unplugged one is dropped.
#include <gtest/gtest.h>

#include <SDL.h>

#include "controls.h"
#include "desktop.h"

namespace {

// Two tests build the same SDL virtual joystick, bind six keys of pad 1 to its inputs, then set
// its state, poll and compare the pad's bits, once through the WinMM-style routines and once
// through the DirectInput-style ones. Bindings, device tables and pad states are globals shared by
// both tests, so each starts with a reset and clears the routines and records again at its end.
// The joystick must be attached before a backend is initialised, because that is when devices are
// looked for.
TEST(SdlJoystick, AVirtualJoystickDrivesPadOne)
{
    // Lets SDL deliver joystick input even when no window of the program has keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Two axes, four buttons and one hat. The result is a device index, negative on failure.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick *stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();

    ResetFrontEndRecords();
    // Defaults go in before the bindings below, which then replace six of the pad's keys.
    SetDefaultPadsAndHotKeys();
    FrontOptions.MaxWinJoyButtons = 32;
    JoypadConfigRecord &pad = FrontOptions.JoypadConfig[0];
    // A binding holds the top bit, the joystick number from bit 8 up and an input code in the low
    // bits. With index 1 the base is 0x8100, so button 3, whose code is 8 + 3 = 11, becomes
    // 0x810B.
    const uint16 joystick = (uint16)(0x8000 | index << 8);
    pad.Keys[KEY_LEFT] = joystick | 0;   // X low
    pad.Keys[KEY_RIGHT] = joystick | 1;  // X high
    pad.Keys[KEY_DOWN] = joystick | 3;   // Y high
    pad.Keys[KEY_UP] = joystick | 6;     // hat up
    pad.Keys[KEY_A] = joystick | 8;      // button 0
    pad.Keys[KEY_B] = joystick | 11;     // button 3
    InitWinmmJoysticks();
    SelectInputBackend();
    ASSERT_TRUE(InputState.Joysticks[index].Present);

    struct Case {
        const char *Name;
        Sint16 X, Y;
        Uint8 Hat;
        int Button;  // -1 none
        uint32 Expected;
    };
    // Hat up and left yields only PAD_UP because KEY_LEFT is bound to the X axis, not to the hat.
    constexpr Case CASES[] = {
        {"centred", 0, 0, SDL_HAT_CENTERED, -1, 0},
        {"X far left", -32000, 0, SDL_HAT_CENTERED, -1, PAD_LEFT},
        {"X a little left, inside the dead zone", -20000, 0, SDL_HAT_CENTERED, -1, 0},
        {"X far right", 32000, 0, SDL_HAT_CENTERED, -1, PAD_RIGHT},
        {"Y far down", 0, 32000, SDL_HAT_CENTERED, -1, PAD_DOWN},
        {"hat up", 0, 0, SDL_HAT_UP, -1, PAD_UP},
        {"hat up and left", 0, 0, SDL_HAT_LEFTUP, -1, PAD_UP},
        {"button 0", 0, 0, SDL_HAT_CENTERED, 0, PAD_A},
        {"button 3", 0, 0, SDL_HAT_CENTERED, 3, PAD_B},
    };
    for (const Case &c : CASES) {
        SDL_JoystickSetVirtualAxis(stick, 0, c.X);
        SDL_JoystickSetVirtualAxis(stick, 1, c.Y);
        SDL_JoystickSetVirtualHat(stick, 0, c.Hat);
        // Writes all four buttons each time, so the previous case's button is released; -1 matches
        // none of them.
        for (int b = 0; b < 4; b++)
            SDL_JoystickSetVirtualButton(stick, b, b == c.Button);
        PollJoypadsWinmm();
        EXPECT_EQ(PadStates[0], PAD_CONNECTED | c.Expected) << c.Name;
    }

    // Button 3 is still down from the last case and button 0 joins it, so the bare PAD_CONNECTED
    // expected below cannot come from a joystick at rest.
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    // SDL counts opens, so this gives back only the test's own reference.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    PollJoypadsWinmm();
    EXPECT_FALSE(InputState.Joysticks[index].Present) << "an unplugged joystick is dropped";
    EXPECT_EQ(PadStates[0], PAD_CONNECTED);
    // The routine pointer is global and would otherwise outlive this test.
    InputState.PollRoutine = nullptr;
    ResetFrontEndRecords();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// The same virtual joystick as a DirectInput device: axes in 0-255 past 53
// and 203, the hat through its angle (forward is code 7), buttons.
TEST(SdlJoystick, AVirtualJoystickDrivesPadOneThroughDirectInput)
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick *stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();

    ResetFrontEndRecords();
    SetDefaultPadsAndHotKeys();
    FrontOptions.MaxWinJoyButtons = 32;
    DisplayState.UseDirectInput = 1;
    InitDirectInputJoysticks(nullptr);
    // The device number below relies on every SDL joystick having been taken: with one real
    // joystick attached there are 2 devices and the virtual one is number 1.
    ASSERT_EQ(InputState.DirectInputDevices, SDL_NumJoysticks());
    const int device = InputState.DirectInputDevices - 1;  // the virtual joystick is the last one found
    JoypadConfigRecord &pad = FrontOptions.JoypadConfig[0];
    const uint16 joystick = (uint16)(0x8000 | device << 8);
    pad.Keys[KEY_LEFT] = joystick | 0;   // X low
    pad.Keys[KEY_RIGHT] = joystick | 1;  // X high
    pad.Keys[KEY_DOWN] = joystick | 3;   // Y high
    // Hat up is code 7 here but 6 in the test above, so bindings do not carry over between the two
    // backends.
    pad.Keys[KEY_UP] = joystick | 7;     // hat forward
    pad.Keys[KEY_A] = joystick | 8;      // button 0
    pad.Keys[KEY_B] = joystick | 11;     // button 3
    // SelectInputBackend is not called in this test, so initialisation itself has to install the
    // poll routine.
    EXPECT_EQ(InputState.PollRoutine, &PollJoypadsDirectInput);

    struct Case {
        const char *Name;
        Sint16 X, Y;
        Uint8 Hat;
        int Button;  // -1 none
        uint32 Expected;
    };
    // The axis range maps onto 0-255: -16384 lies 16384 steps above the minimum, and 16384 * 255 /
    // 65535 is 63.75, cut to 63, which is still centred. Hat down gives nothing, since KEY_DOWN is
    // bound to the Y axis alone.
    constexpr Case CASES[] = {
        {"centred", 0, 0, SDL_HAT_CENTERED, -1, 0},
        {"X far left", -32000, 0, SDL_HAT_CENTERED, -1, PAD_LEFT},
        {"X at 63, not below 53", -16384, 0, SDL_HAT_CENTERED, -1, 0},
        {"X far right", 32000, 0, SDL_HAT_CENTERED, -1, PAD_RIGHT},
        {"Y far down", 0, 32000, SDL_HAT_CENTERED, -1, PAD_DOWN},
        {"hat up", 0, 0, SDL_HAT_UP, -1, PAD_UP},
        {"hat up and left", 0, 0, SDL_HAT_LEFTUP, -1, PAD_UP},
        {"hat down", 0, 0, SDL_HAT_DOWN, -1, 0},
        {"button 0", 0, 0, SDL_HAT_CENTERED, 0, PAD_A},
        {"button 3", 0, 0, SDL_HAT_CENTERED, 3, PAD_B},
    };
    for (const Case &c : CASES) {
        SDL_JoystickSetVirtualAxis(stick, 0, c.X);
        SDL_JoystickSetVirtualAxis(stick, 1, c.Y);
        SDL_JoystickSetVirtualHat(stick, 0, c.Hat);
        for (int b = 0; b < 4; b++)
            SDL_JoystickSetVirtualButton(stick, b, b == c.Button);
        PollJoypadsDirectInput();
        EXPECT_EQ(PadStates[0], PAD_CONNECTED | c.Expected) << c.Name;
    }

    // Leaves buttons 0 and 3 held as the device goes away, so a state kept from before would show
    // up as PAD_A or PAD_B.
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    PollJoypadsDirectInput();
    EXPECT_EQ(PadStates[0], PAD_CONNECTED) << "an unplugged device reads as released";
    // Devices are released before the DirectInput object they came from, and its pointer is then
    // cleared so that nothing later uses or releases it again.
    ReleaseDirectInputJoysticks();
    if (DisplayState.DirectInput)
        IDirectInput_Release(DisplayState.DirectInput);
    DisplayState.DirectInput = nullptr;
    InputState.PollRoutine = nullptr;
    InputState.ScanRoutine = nullptr;
    ResetFrontEndRecords();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
