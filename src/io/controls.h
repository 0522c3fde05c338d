// The console's two controller ports: joypads, the five-player adapter, the
// mouse, the Super Scope and the Justifier, the serial reads of $4016/$4017
// and the automatic read into $4218-$421F.
#pragma once
#include "port.h"

// ControllerState.Type: the device in the ports.
enum ControllerKind : int32 {
    CONTROLLER_MULTIPLAYER5 = 0,    // five-player adapter in port 2
    CONTROLLER_JOYPADS = 1,         // joypads in both ports
    CONTROLLER_MOUSE_PORT1 = 2,     // mouse, report in pad 0
    CONTROLLER_MOUSE_PORT2 = 3,     // mouse, report in pad 1
    CONTROLLER_SUPERSCOPE = 4,      // Super Scope in port 2
    CONTROLLER_JUSTIFIER = 5,       // Justifier in port 2
};

// Pad state bits (the PadStates layout of the front end). Bits 0-3 are the
// device signature, 0 for a joypad.
enum : uint32 {
    PAD_R = 0x10,
    PAD_L = 0x20,
    PAD_X = 0x40,
    PAD_A = 0x80,
    PAD_RIGHT = 0x100,
    PAD_LEFT = 0x200,
    PAD_DOWN = 0x400,
    PAD_UP = 0x800,
    PAD_START = 0x1000,
    PAD_SELECT = 0x2000,
    PAD_Y = 0x4000,
    PAD_B = 0x8000,
    PAD_CONNECTED = 0x80000000u,
};

struct ControllerStateRecord {
    int32 Type;             // ControllerKind
    uint32 PadState[5];     // pads as read this frame (or a device report)
    uint32 MouseReport[2];
    int32 MouseX[2];        // pointer position the last report was measured from
    int32 MouseY[2];
};
extern ControllerStateRecord ControllerState;

// The Justifier's serial report; kept across resets.
extern uint32 JustifierReport;      // 0xFFFF00AA at the start of each frame
extern uint8 JustifierBitPosition;
extern uint8 JustifierFrameToggle;

// Once per frame at line ScreenHeight + 3.
void UpdateJoypads();
// The menu's "next controller": steps through the enabled devices.
void NextControllerType();
// Device chosen at reset from Settings.DefaultPlugedInputDevice.
int32 ChooseControllerAtReset();
// The controller part of the picture-processor reset: pads and mouse reports
// 0, pointer at 128/112, read positions 0, the device from the setting, and
// with the mouse allowed one UpdateMouse per port.
void ResetControllers();

void UpdateMouse(int port);
void UpdateSuperScope();
void UpdateJustifier();

// Serial reads with the strobe rule, called by ReadCpuRegister.
uint8 ReadPort1Serial();
uint8 ReadPort2Serial();
// The data bit of a 32-bit state at serial read position p.
TAMRIKOV_INLINE uint8 SerialBit(uint32 state, uint8 position)
{
    return (uint8)((state >> ((position ^ 15) & 31)) & 1);
}
