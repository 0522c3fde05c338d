// Controller input: the keyboard and joysticks as the five joypads, turbo
// buttons, and the hot-key poll that posts the hot-key command.
#pragma once
#include "gui.h"

// 0 none; bit 15 clear: a virtual-key code; bit 15 set: joystick input,
// bits 8-11 the joystick, the low byte the input (0-48).
typedef uint16 KeyCode;
constexpr KeyCode KEY_JOYSTICK = 0x8000;
constexpr int JOYSTICK_INPUTS = 49;
constexpr int WINMM_JOYSTICKS = 4;
// DirectInput devices kept; further ones are left out.
constexpr int DIRECTINPUT_JOYSTICKS = 16;
constexpr WORD HOTKEY_COMMAND_ID = 112;

struct JoystickState {
    uint8 Present;
    UINT DeviceId;
    int32 DeadZone;
    uint32 Low[6], High[6];   // X, Y, Z, R, U, V
    uint8 HasAxis[6];
    uint8 HasPov;
    uint8 Inputs[JOYSTICK_INPUTS];  // codes 0-7, then 41-48, then buttons 0-32
    LPDIRECTINPUTDEVICE2A Device;   // DirectInput only
    int32 Axes, Povs, Buttons;      // DirectInput: the counts the device reports
};

// The run-time state of the input; the pads' keys and the hot-key bindings
// are FrontOptions.JoypadConfig and FrontOptions.HotKeyBinding.
struct InputStateRecord {
    uint32 TurboMasks[5];
    int32 TurboPhase;
    int32 HotKeyHeldNow, HotKeyHeldBefore;
    uint8 SpeedKeyHeld[HOTKEY_SLOTS];
    JoystickState Joysticks[DIRECTINPUT_JOYSTICKS];  // WinMM: the first four
    int32 DirectInputDevices;         // devices in Joysticks when DirectInput serves them
    void (*PollRoutine)();            // null until SelectInputBackend
    KeyCode (*ScanRoutine)();         // the scan the controller settings page calls
    uint32 Polls;                     // device polls made (tests)
};
extern InputStateRecord InputState;

// The poll state back to its start (after the pads' records are set).
void ResetInputState();
uint32 ReadJoypad(int pad);
uint32 GetPadState(int pad);
void PollJoypadsWinmm();
int IsKeyUpWinmm(KeyCode code);
KeyCode ScanPressedJoystickWinmm();
void InitWinmmJoysticks();
void PollJoypadsDirectInput();
int IsKeyUpDirectInput(KeyCode code);
KeyCode ScanPressedJoystickDirectInput();
bool CreateDirectInput();
void InitDirectInputJoysticks(HWND window);
void SelectInputBackend();
void UpdateTurboMasks();
void ToggleTurboButton(int pad);
