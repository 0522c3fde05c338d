// Controller input: the keyboard and joysticks as the five joypads, turbo
// buttons, and the hot-key poll that posts the hot-key command.
#pragma once
#include "platform.h"
#include "port.h"

// 0 none; bit 15 clear: a virtual-key code; bit 15 set: joystick input,
// bits 8-11 the joystick, the low byte the input (0-48).
typedef uint16 KeyCode;
constexpr KeyCode KEY_JOYSTICK = 0x8000;
constexpr int JOYSTICK_INPUTS = 49;
constexpr int WINMM_JOYSTICKS = 4;
constexpr int HOTKEY_SLOTS = 18;
constexpr WORD HOTKEY_COMMAND_ID = 112;

enum JoypadKey : int {
    KEY_LEFT, KEY_LEFT_UP, KEY_LEFT_DOWN, KEY_RIGHT, KEY_RIGHT_UP, KEY_RIGHT_DOWN, KEY_UP, KEY_DOWN,
    KEY_START, KEY_SELECT, KEY_A, KEY_B, KEY_X, KEY_Y, KEY_L, KEY_R, JOYPAD_KEYS
};
enum JoypadTurbo : int {
    TURBO_LEFT, TURBO_RIGHT, TURBO_UP, TURBO_DOWN, TURBO_START, TURBO_SELECT, TURBO_A, TURBO_B, TURBO_X,
    TURBO_Y, TURBO_L, TURBO_R, JOYPAD_TURBOS
};

struct JoypadConfig {
    int32 Enable;
    KeyCode Keys[JOYPAD_KEYS];
    int32 Turbo[JOYPAD_TURBOS];
};

struct JoystickState {
    uint8 Present;
    UINT DeviceId;
    int32 DeadZone;
    uint32 Low[6], High[6];   // X, Y, Z, R, U, V
    uint8 HasAxis[6];
    uint8 HasPov;
    uint8 Inputs[JOYSTICK_INPUTS];  // codes 0-7, then 41-48, then buttons 0-32
};

struct InputStateRecord {
    JoypadConfig Joypads[5];
    uint32 HotKeyBindings[HOTKEY_SLOTS];  // low 16 bits a KeyCode, high 16 the function
    uint32 TurboMasks[5];
    int32 TurboPhase;
    int32 HotKeyHeldNow, HotKeyHeldBefore;
    uint8 SpeedKeyHeld[HOTKEY_SLOTS];
    JoystickState Joysticks[WINMM_JOYSTICKS];
    void (*PollRoutine)();            // null until SelectInputBackend
    uint32 Polls;                     // device polls made (tests)
};
extern InputStateRecord InputState;

void SetDefaultJoypads();
uint32 ReadJoypad(int pad);
uint32 GetPadState(int pad);
void PollJoypadsWinmm();
int IsKeyUpWinmm(KeyCode code);
KeyCode ScanPressedJoystickWinmm();
void InitWinmmJoysticks();
void InitDirectInputJoysticks(HWND window);
void SelectInputBackend();
void UpdateTurboMasks();
void ToggleTurboButton(int pad);
