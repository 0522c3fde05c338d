// Controller input: the keyboard and the WinMM or DirectInput joysticks as
// the five pads,
// turbo buttons read as released in six of nine reads, and the hot-key poll.
#include "input.h"

#include "desktop.h"

#include "controls.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"

#include <cmath>
#include <cstring>

// Holds what the polls, the turbo gate and the hot-key scan share. The turbo masks start with all
// bits set, so they hold back no button until UpdateTurboMasks runs. The poll pointer stays null
// until SelectInputBackend sets it, and ReadJoypad tests for that. The values are given by
// position, so they must follow the field order of the record.
InputStateRecord InputState = {{~0u, ~0u, ~0u, ~0u, ~0u}, 0, 0, 0, {}, {}, 0, nullptr, nullptr, 0};

namespace {

// The pad bit of each key of a JoypadConfig (diagonals set two bits).
constexpr uint32 KEY_BITS[PAD_KEY_SLOTS] = {
    PAD_LEFT, PAD_LEFT | PAD_UP, PAD_LEFT | PAD_DOWN, PAD_RIGHT, PAD_RIGHT | PAD_UP, PAD_RIGHT | PAD_DOWN,
    PAD_UP, PAD_DOWN, PAD_START, PAD_SELECT, PAD_A, PAD_B, PAD_X, PAD_Y, PAD_L, PAD_R,
};
// Entry t belongs to Turbo[t] of a pad's configuration. Each entry is a single button, which lets
// ToggleTurboButton find it by plain comparison.
constexpr uint32 TURBO_BITS[TURBO_COUNT] = {
    PAD_LEFT, PAD_RIGHT, PAD_UP, PAD_DOWN, PAD_START, PAD_SELECT, PAD_A, PAD_B, PAD_X, PAD_Y, PAD_L, PAD_R,
};
// ToggleTurboButton's order of the held buttons.
constexpr uint32 TOGGLE_ORDER[TURBO_COUNT] = {
    PAD_R, PAD_L, PAD_X, PAD_A, PAD_RIGHT, PAD_LEFT, PAD_DOWN, PAD_UP, PAD_START, PAD_SELECT, PAD_Y, PAD_B,
};

// The byte of JoystickState::Inputs that holds an input code; -1 for none.
int InputIndex(int code)
{
    // The code order differs from the storage order. Codes 0-7 keep their place, the buttons 8-40
    // go to 16-48, and the further axes 41-48 go to 8-15. So code 8 is byte 16 and code 41 is byte
    // 8.
    if (code <= 7)
        return code;
    if (code <= 40)
        return 16 + (code - 8);
    if (code <= 48)
        return 8 + (code - 41);
    return -1;
}

// The key test of the poll that runs: IsKeyUpWinmm or IsKeyUpDirectInput.
int (*IsKeyUp)(KeyCode) = IsKeyUpWinmm;

// The key tests return nonzero for a key that is up, so held means exactly zero.
bool KeyHeld(KeyCode code) { return IsKeyUp(code) == 0; }

void BuildPadStates(int (*isKeyUp)(KeyCode))
{
    // PollHotKeys reads keys through this pointer too, so both polls must call BuildPadStates
    // first.
    IsKeyUp = isKeyUp;
    for (int pad = 0; pad < 5; pad++) {
        const JoypadConfigRecord &c = FrontOptions.JoypadConfig[pad];
        if (!c.Enable) {
            // A disabled pad reads as 0, without the connected bit that an enabled pad carries
            // even when nothing is pressed.
            PadStates[pad] = 0;
            continue;
        }
        // Bits are collected with OR, so several keys may drive the same direction. A key value of
        // 0 is an unbound slot.
        uint32 word = 0;
        for (int k = 0; k < PAD_KEY_SLOTS; k++)
            if (c.Keys[k] && KeyHeld(c.Keys[k]))
                word |= KEY_BITS[k];
        PadStates[pad] = word | PAD_CONNECTED;
    }
}

void PostHotKey(uint32 function)
{
    // Posted and not sent, so the action runs from the message loop after the poll has finished,
    // and not in the middle of a joypad read.
    PostMessageA(GuiState.MainWindow, WM_COMMAND, HOTKEY_COMMAND_ID, (LPARAM)function);
}

// The first bound key pressed after a poll with none held posts its
// function, one post per poll; function 5 posts again on release.
void PollHotKeys()
{
    InputStateRecord &s = InputState;
    s.HotKeyHeldNow = 0;
    for (int slot = 0; slot < HOTKEY_SLOTS; slot++) {
        // A binding packs the key in the low half and the function in the high half: 0x00050070 is
        // key 0x70 with function 5.
        const KeyCode key = (KeyCode)(FrontOptions.HotKeyBinding[slot] & 0xFFFF);
        const uint32 function = FrontOptions.HotKeyBinding[slot] >> 16;
        const bool held = key != 0 && KeyHeld(key);
        // SpeedKeyHeld remembers that this slot posted function 5, so its release posts exactly
        // once more.
        if (!held && s.SpeedKeyHeld[slot] && function == 5) {
            s.SpeedKeyHeld[slot] = 0;
            // The flag covers just the slots before this one. If none of them is held, another key
            // still down can post on the next poll.
            s.HotKeyHeldBefore = s.HotKeyHeldNow;
            PostHotKey(5);
            return;
        }
        // Only the first held slot of a poll counts; those after it are passed over.
        if (held && !s.HotKeyHeldNow) {
            s.HotKeyHeldNow = 1;
            // A key held across polls does not repeat, because the flag from the earlier poll is
            // still set.
            if (!s.HotKeyHeldBefore) {
                s.HotKeyHeldBefore = 1;
                s.SpeedKeyHeld[slot] = function == 5;
                PostHotKey(function);
                return;
            }
        }
    }
    // With no key held this clears the flag, and the next press can post again.
    s.HotKeyHeldBefore = s.HotKeyHeldNow;
}

// Low and high input of one axis: at or past the thresholds.
void SetAxis(JoystickState &j, int axis, DWORD position)
{
    // The input bytes of the low ends of X, Y (codes 0, 2) and Z, R, U, V
    // (codes 41, 43, 45, 47); the high end follows each.
    constexpr int LOW_INPUT[6] = {0, 2, 8, 10, 12, 14};
    // An axis that was never set up has both thresholds at 0. Without this test, position 0 would
    // satisfy both comparisons and press both ends at once.
    const bool distinct = j.Low[axis] != j.High[axis];
    j.Inputs[LOW_INPUT[axis]] = distinct && position <= j.Low[axis];
    j.Inputs[LOW_INPUT[axis] + 1] = distinct && position >= j.High[axis];
}

}  // namespace

// Forgets held hot keys and restarts the turbo cycle. PadStates keeps its last values until the
// next poll.
void ResetInputState()
{
    InputStateRecord &s = InputState;
    s.HotKeyHeldNow = s.HotKeyHeldBefore = 0;
    memset(s.SpeedKeyHeld, 0, sizeof s.SpeedKeyHeld);
    s.TurboPhase = 0;
    UpdateTurboMasks();
}

void UpdateTurboMasks()
{
    for (int pad = 0; pad < 5; pad++) {
        const JoypadConfigRecord &c = FrontOptions.JoypadConfig[pad];
        // A cleared bit marks a turbo button, which ReadJoypad strips on some of its reads. A
        // disabled pad keeps the full mask.
        uint32 mask = ~0u;
        if (c.Enable)
            for (int t = 0; t < TURBO_COUNT; t++)
                if (c.Turbo[t])
                    mask &= ~TURBO_BITS[t];
        InputState.TurboMasks[pad] = mask;
    }
    // The status line shows pad 1's turbo buttons.
    ExtraSettings.TurboButtonsPad1 = ~InputState.TurboMasks[0] & 0xFFFF;
}

// Flips the turbo setting of one button, the first in TOGGLE_ORDER that the last poll saw held on
// the pad. With A and B both held, A is flipped and B is left alone. With none held, all turbo
// settings of the pad are cleared.
void ToggleTurboButton(int pad)
{
    if (pad < 0 || pad > 4)
        return;
    JoypadConfigRecord &c = FrontOptions.JoypadConfig[pad];
    bool toggled = false;
    for (uint32 bit : TOGGLE_ORDER)
        if (PadStates[pad] & bit) {
            // TOGGLE_ORDER and the Turbo array are ordered differently, so the slot is found by
            // its bit and not by its position.
            for (int t = 0; t < TURBO_COUNT; t++)
                if (TURBO_BITS[t] == bit)
                    c.Turbo[t] = !c.Turbo[t];
            toggled = true;
            break;
        }
    if (!toggled)
        for (int32 &t : c.Turbo)
            t = 0;
    // ReadJoypad looks at the masks and not at the Turbo array, so the change has no effect until
    // they are rebuilt.
    UpdateTurboMasks();
}

// Returns a pad's buttons, stripping the turbo buttons on some reads so that they seem to be
// pressed repeatedly. One phase counter, running from 1 to 9, serves all pads and advances on each
// call, even one that returns 0.
uint32 ReadJoypad(int pad)
{
    InputStateRecord &s = InputState;
    if (s.TurboPhase > 8)
        s.TurboPhase = 0;
    s.TurboPhase++;
    if (pad < 0 || pad > 4)
        return 0;
    // Ctrl, Alt or Shift held on the keyboard blanks the pads, so key shortcuts do not reach the
    // game. During a movie this is skipped. The return comes before the poll, so hot keys are not
    // polled on such a read either.
    if (!MovieActive() && (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0))
        return 0;
    // JoyReadRate is a bit mask over the phase, not a count. At 0 each call takes the lower
    // branch, and phases 1, 4 and 7 return the full word. At 1 the odd phases skip the poll and
    // return the full word.
    if (s.TurboPhase & FrontOptions.JoyReadRate) {
        if (s.TurboPhase & 1)
            return PadStates[pad];
    } else {
        // Only a read of pad 0 polls the devices, and that one poll fills the states of all five
        // pads. It must come before PadStates is returned below.
        if (pad == 0 && s.PollRoutine) {
            s.Polls++;
            s.PollRoutine();
        }
        if (s.TurboPhase == 1 || s.TurboPhase == 4 || s.TurboPhase == 7)
            return PadStates[pad];
    }
    return PadStates[pad] & s.TurboMasks[pad];
}

// The state from the last poll without turbo stripping, so the combination keys see a held turbo
// button at any phase.
uint32 GetPadState(int pad) { return pad >= 0 && pad <= 4 ? PadStates[pad] : 0; }

int IsKeyUpWinmm(KeyCode code)
{
    if (!(code & KEY_JOYSTICK))
        return code <= 0xFF ? !(GetKeyState(code) & 0x80) : 1;
    // Bits 8-11 hold the joystick number and the low byte the input code. Joystick 1 with code 8
    // therefore reads Joysticks[1].Inputs[16].
    const int joystick = (code >> 8) & 0x0F, index = InputIndex(code & 0xFF);
    // Codes beyond the tables read as released.
    if (joystick >= WINMM_JOYSTICKS || index < 0 || (code & 0x7000))
        return 1;
    return !InputState.Joysticks[joystick].Inputs[index];
}

void PollJoypadsWinmm()
{
    // Refreshes the raw inputs of each joystick first, then derives the pads and hot keys from
    // them. Keyboard bindings go through the same two calls at the end, so they work with no
    // joystick present.
    for (JoystickState &j : InputState.Joysticks) {
        if (!j.Present)
            continue;
        JOYINFOEX info{};
        info.dwSize = sizeof info;
        info.dwFlags = JOY_RETURNALL;
        if (joyGetPosEx(j.DeviceId, &info) != JOYERR_NOERROR) {
            // Dropped until the next initialisation.
            j.Present = 0;
            memset(j.Inputs, 0, sizeof j.Inputs);
            continue;
        }
        const int buttons = FrontOptions.MaxWinJoyButtons < 0 ? 0 : FrontOptions.MaxWinJoyButtons > 32 ? 32 : FrontOptions.MaxWinJoyButtons;
        // There are 33 button codes but 32 bits in dwButtons. The last entry therefore stays
        // released, and the shift never reaches 32.
        for (int b = 0; b < 33; b++)
            j.Inputs[16 + b] = b < buttons && b < 32 && (info.dwButtons >> b & 1);
        const DWORD positions[6] = {info.dwXpos, info.dwYpos, info.dwZpos, info.dwRpos, info.dwUpos, info.dwVpos};
        // An axis the device lacks is not read, so its two inputs stay released as
        // InitWinmmJoysticks left them.
        for (int axis = 0; axis < 6; axis++)
            if (axis < 2 || j.HasAxis[axis])
                SetAxis(j, axis, positions[axis]);
        if (j.HasPov) {
            // Hundredths of a degree clockwise from up. A diagonal presses two directions: 4500 is
            // up and right. The centred value matches none of these, so all four are released.
            const DWORD pov = info.dwPOV;
            const bool up = pov == 0 || pov == 4500 || pov == 31500;
            const bool right = pov == 4500 || pov == 9000 || pov == 13500;
            const bool down = pov == 13500 || pov == 18000 || pov == 22500;
            const bool left = pov == 22500 || pov == 27000 || pov == 31500;
            j.Inputs[4] = left;
            j.Inputs[5] = right;
            j.Inputs[6] = up;
            j.Inputs[7] = down;
        }
    }
    BuildPadStates(IsKeyUpWinmm);
    PollHotKeys();
}

void InitWinmmJoysticks()
{
    const bool any = joyGetNumDevs() != 0;
    for (UINT id = 0; id < WINMM_JOYSTICKS; id++) {
        JoystickState &j = InputState.Joysticks[id];
        // Clears an earlier device's record too, so a joystick that fails the queries below is
        // left absent.
        j = JoystickState{};
        j.DeviceId = id;
        j.DeadZone = 75;
        if (!any)
            continue;
        JOYINFOEX info{};
        info.dwSize = sizeof info;
        info.dwFlags = JOY_RETURNALL;
        JOYCAPSA caps{};
        if (joyGetPosEx(id, &info) != JOYERR_NOERROR || joyGetDevCapsA(id, &caps, sizeof caps) != JOYERR_NOERROR)
            continue;
        j.Present = 1;
        const UINT ranges[6][2] = {{caps.wXmin, caps.wXmax}, {caps.wYmin, caps.wYmax}, {caps.wZmin, caps.wZmax},
                                   {caps.wRmin, caps.wRmax}, {caps.wUmin, caps.wUmax}, {caps.wVmin, caps.wVmax}};
        // X and Y are taken as present on any joystick and have no capability bit to test.
        constexpr UINT HAS[6] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
        for (int axis = 0; axis < 6; axis++) {
            j.HasAxis[axis] = axis < 2 || (caps.wCaps & HAS[axis]);
            if (!j.HasAxis[axis])
                continue;
            const uint32 span = ranges[axis][1] - ranges[axis][0];
            // With a dead zone of 75, the low end begins at 12.5% of the span and the high end at
            // 87.5%. A range of 0 to 65535 gives 8191 and 57343. The product is taken in 64 bits
            // so that a wide span cannot overflow it.
            j.Low[axis] = (uint32)((uint64)span * (uint32)(100 - j.DeadZone) / 200);
            j.High[axis] = (uint32)((uint64)span * (uint32)(100 + j.DeadZone) / 200);
        }
        // Both bits are needed: a hat that does not report the discrete directions is ignored.
        j.HasPov = (caps.wCaps & JOYCAPS_HASPOV) && (caps.wCaps & JOYCAPS_POV4DIR);
    }
}

// Sets the poll and the scan as a pair, since both must read the records in the form the chosen
// interface filled them.
void SelectInputBackend()
{
    const bool direct = DisplayState.UseDirectInput != 0;
    InputState.PollRoutine = direct ? PollJoypadsDirectInput : PollJoypadsWinmm;
    InputState.ScanRoutine = direct ? ScanPressedJoystickDirectInput : ScanPressedJoystickWinmm;
}

namespace {

// One kind of input per call on every present joystick, in a cycle of eight.
KeyCode ScanPressedJoystick(void (*poll)(), int joysticks)
{
    // Both values last between calls, and the two interfaces share them. An input that is already
    // held when its kind is first checked counts as a new press.
    static int kind;
    static uint8 before[DIRECTINPUT_JOYSTICKS][JOYSTICK_INPUTS];
    // The first code and number of codes for each kind: the hat, X, Y, the four further axes, then
    // the buttons. Together they cover codes 0 to 48.
    constexpr int FIRST[8] = {4, 0, 2, 41, 43, 45, 47, 8}, COUNT[8] = {4, 2, 2, 2, 2, 2, 2, 33};
    // This is the normal poll, so it also updates the pads and may post a hot key.
    poll();
    const int k = kind;
    kind = (kind + 1) % 8;
    for (int id = 0; id < joysticks; id++) {
        const JoystickState &j = InputState.Joysticks[id];
        KeyCode found = 0;
        // The loop goes on after a find so that the remembered state of the whole kind stays
        // current. A press shows up when its kind comes round, which can take eight calls.
        for (int code = FIRST[k]; code < FIRST[k] + COUNT[k]; code++) {
            const int i = InputIndex(code);
            if (i < 0)
                continue;
            if (j.Present && j.Inputs[i] && !before[id][i] && !found)
                found = (KeyCode)(KEY_JOYSTICK | id << 8 | code);
            before[id][i] = j.Present && j.Inputs[i];
        }
        // Later joysticks are not looked at in this call and their remembered state stays old, so
        // a press there can still be reported in a later cycle.
        if (found)
            return found;
    }
    return 0;
}

}  // namespace

KeyCode ScanPressedJoystickWinmm() { return ScanPressedJoystick(PollJoypadsWinmm, WINMM_JOYSTICKS); }

KeyCode ScanPressedJoystickDirectInput()
{
    return ScanPressedJoystick(PollJoypadsDirectInput, InputState.DirectInputDevices);
}

int IsKeyUpDirectInput(KeyCode code)
{
    // Keyboard codes are tested just as in the WinMM version. Joystick codes are limited by the
    // number of opened devices and not by a fixed count.
    if (!(code & KEY_JOYSTICK))
        return code <= 0xFF ? !(GetKeyState(code) & 0x80) : 1;
    const int joystick = (code >> 8) & 0x0F, index = InputIndex(code & 0xFF);
    // Codes beyond the devices kept read as released.
    if (joystick >= InputState.DirectInputDevices || index < 0 || (code & 0x7000))
        return 1;
    return !InputState.Joysticks[joystick].Inputs[index];
}

void PollJoypadsDirectInput()
{
    const int buttons = FrontOptions.MaxWinJoyButtons < 0 ? 0 : FrontOptions.MaxWinJoyButtons > 32 ? 32 : FrontOptions.MaxWinJoyButtons;
    for (int id = 0; id < InputState.DirectInputDevices; id++) {
        JoystickState &j = InputState.Joysticks[id];
        if (!j.Present || !j.Device)
            continue;
        // Released unless the device answers: six axes centred, POVs centred.
        DIJOYSTATE state{};
        // The axis range is set to 0-255 when a device is opened, so 128 is the centre and presses
        // neither end.
        state.lX = state.lY = state.lZ = state.lRx = state.lRy = state.lRz = 128;
        for (DWORD &pov : state.rgdwPOV)
            pov = 0xFFFFFFFF;
        IDirectInputDevice2_Poll(j.Device);
        const HRESULT hr = IDirectInputDevice_GetDeviceState(j.Device, sizeof state, &state);
        // Acquiring again helps the next poll. This one still treats the device as released.
        if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED)
            IDirectInputDevice_Acquire(j.Device);
        if (FAILED(hr)) {
            // The failed read may have left anything in the buffer, so the released state is built
            // again.
            state = DIJOYSTATE{};
            state.lX = state.lY = state.lZ = state.lRx = state.lRy = state.lRz = 128;
            for (DWORD &pov : state.rgdwPOV)
                pov = 0xFFFFFFFF;
        }
        for (int b = 0; b < 33; b++)
            j.Inputs[16 + b] = b < buttons && b < 32 && (state.rgbButtons[b] & 0x80);
        // The first six axes: codes 0/1, 2/3, 41/42, 43/44, 45/46, 47/48.
        constexpr int LOW_INPUT[6] = {0, 2, 8, 10, 12, 14};
        const LONG axes[6] = {state.lX, state.lY, state.lZ, state.lRx, state.lRy, state.lRz};
        for (int axis = 0; axis < 6; axis++) {
            // Position 52 presses the low end, 53 to 203 press neither, and 204 presses the high
            // end.
            j.Inputs[LOW_INPUT[axis]] = axes[axis] < 53;
            j.Inputs[LOW_INPUT[axis] + 1] = axes[axis] > 203;
        }
        // Cleared once before the loop because up to four hats add their directions to the same
        // four inputs.
        j.Inputs[4] = j.Inputs[5] = j.Inputs[6] = j.Inputs[7] = 0;
        for (int p = 0; p < j.Povs && p < 4; p++) {
            const DWORD v = state.rgdwPOV[p];
            // Only the low word is compared, so both 0xFFFF and 0xFFFFFFFF count as centred.
            if ((v & 0xFFFF) == 0xFFFF)
                continue;
            const int degrees = (int)((36000 - (v + 27000) % 36000) % 36000) / 100;
            const double radians = degrees * 3.14159265358979323846 / 180.0;
            const int x = (int)(std::cos(radians) * 127) + 128, y = (int)(std::sin(radians) * 127) + 128;
            if (x <= 52)
                j.Inputs[4] = 1;
            if (x > 203)
                j.Inputs[5] = 1;
            if (y <= 52)
                j.Inputs[6] = 1;
            if (y > 203)
                j.Inputs[7] = 1;
        }
    }
    BuildPadStates(IsKeyUpDirectInput);
    PollHotKeys();
}

// Creates the DirectInput object once and keeps it for later calls. It asks for version 5 first
// and then version 3, and leaves the pointer null if both fail.
bool CreateDirectInput()
{
    DisplayStateRecord &d = DisplayState;
    if (d.DirectInput)
        return true;
    HINSTANCE instance = (HINSTANCE)GetModuleHandleA(nullptr);
    if (SUCCEEDED(DirectInputCreateA(instance, 0x0500, &d.DirectInput, nullptr)) && d.DirectInput)
        return true;
    d.DirectInput = nullptr;
    if (SUCCEEDED(DirectInputCreateA(instance, 0x0300, &d.DirectInput, nullptr)) && d.DirectInput)
        return true;
    d.DirectInput = nullptr;
    return false;
}

// Touches only records that own a device, so WinMM records keep their contents. Each device is
// unacquired before its release, and wiping the record drops the dead pointer.
void ReleaseDirectInputJoysticks()
{
    for (JoystickState &j : InputState.Joysticks)
        if (j.Device) {
            IDirectInputDevice_Unacquire(j.Device);
            IDirectInputDevice_Release(j.Device);
            j = JoystickState{};
        }
    InputState.DirectInputDevices = 0;
}

namespace {

// Opens one enumerated joystick into the next record.
BOOL CALLBACK OpenDirectInputDevice(LPCDIDEVICEINSTANCEA instance, LPVOID)
{
    InputStateRecord &s = InputState;
    // The records are full, so there is no point in going through the remaining devices.
    if (s.DirectInputDevices >= DIRECTINPUT_JOYSTICKS)
        return DIENUM_STOP;
    // Both names must match for a device to be skipped.
    if (!strcmp(instance->tszProductName, "ACT LABS GS") && !strcmp(instance->tszInstanceName, "ACT LABS GS"))
        return DIENUM_CONTINUE;
    // Polling needs the second device interface, asked of the first.
    LPDIRECTINPUTDEVICEA first = nullptr;
    if (FAILED(IDirectInput_CreateDevice(DisplayState.DirectInput, instance->guidInstance, &first, nullptr)) || !first)
        return DIENUM_CONTINUE;
    LPDIRECTINPUTDEVICE2A device = nullptr;
    const HRESULT asked = IDirectInputDevice_QueryInterface(first, IID_IDirectInputDevice2A, (LPVOID *)&device);
    // The second interface holds its own reference, so the first is released whether or not the
    // query succeeded.
    IDirectInputDevice_Release(first);
    if (FAILED(asked) || !device)
        return DIENUM_CONTINUE;
    // The poll's centre of 128 and its limits of 53 and 203 rely on this range. The dead zone is
    // set to 0 so that those limits alone decide.
    DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0, 255};
    DIPROPDWORD zone{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    // All of this has to be done before the device is acquired. If one step fails the device is
    // released and the enumeration goes on with the next. Background access keeps the joystick
    // readable while another window is in front.
    if (FAILED(IDirectInputDevice_SetCooperativeLevel(device, GuiState.MainWindow, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)) ||
        FAILED(IDirectInputDevice_SetDataFormat(device, &c_dfDIJoystick)) ||
        FAILED(IDirectInputDevice_SetProperty(device, DIPROP_RANGE, &range.diph)) ||
        FAILED(IDirectInputDevice_SetProperty(device, DIPROP_DEADZONE, &zone.diph)) ||
        FAILED(IDirectInputDevice_GetCapabilities(device, &caps))) {
        IDirectInputDevice_Release(device);
        return DIENUM_CONTINUE;
    }
    // The result is not checked: a device that is not acquired is tried again by the poll.
    IDirectInputDevice_Acquire(device);
    // The count rises only for a device that passed every step, so the records fill without gaps.
    // The index is also the joystick number in key codes.
    JoystickState &j = s.Joysticks[s.DirectInputDevices++];
    j = JoystickState{};
    j.Present = 1;
    j.Device = device;
    j.DeviceId = (UINT)(s.DirectInputDevices - 1);
    j.DeadZone = 75;
    j.Axes = (int32)caps.dwAxes;
    j.Povs = (int32)caps.dwPOVs;
    j.Buttons = (int32)caps.dwButtons;
    return DIENUM_CONTINUE;
}

}  // namespace

void InitDirectInputJoysticks(HWND window)
{
    // Must come before the records are wiped, or the device pointers would be lost unreleased.
    ReleaseDirectInputJoysticks();
    if (DisplayState.UseDirectInput) {
        // The records serve the devices now, none the WinMM joysticks.
        for (JoystickState &j : InputState.Joysticks)
            j = JoystickState{};
        // Finding no joystick is not a failure, as the enumeration itself still succeeds.
        // DirectInput then stays selected with zero devices.
        const bool ok = CreateDirectInput() &&
                        SUCCEEDED(IDirectInput_EnumDevices(DisplayState.DirectInput, DIDEVTYPE_JOYSTICK,
                                                           OpenDirectInputDevice, nullptr, DIEDFL_ATTACHEDONLY));
        if (!ok) {
            MessageBoxA(GuiState.MainWindow ? GuiState.MainWindow : window, FrontText(FrontMessage::DirectInput),
                        "Tamrik - DirectInput", MB_OK | MB_ICONINFORMATION);
            // Cleared before SelectInputBackend runs below, so the WinMM routines are the ones
            // chosen.
            DisplayState.UseDirectInput = 0;
            // Devices opened before the failure are released first, then the DirectInput object
            // that created them.
            ReleaseDirectInputJoysticks();
            if (DisplayState.DirectInput) {
                IDirectInput_Release(DisplayState.DirectInput);
                DisplayState.DirectInput = nullptr;
            }
            InitWinmmJoysticks();
        }
    } else {
        InitWinmmJoysticks();
    }
    // Comes last because a failure above may have changed UseDirectInput.
    SelectInputBackend();
}
