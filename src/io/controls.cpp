// Controller ports: the front end's pad states turned into the serial bits of
// $4016/$4017, the automatic-read results $4218-$421F and, for the light
// guns, the latched H/V counters.
#include "controls.h"

#include "cpu.h"
#include "cpuexec.h"
#include "gamefix.h"
#include "memmap.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"
#include "frontend.h"

// Collects the input of the chosen device into ControllerState.PadState and presents it to the
// game in two ways. UpdateJoypads fills the words, copies them to the automatic-read registers
// when $4200 enables that, and sets the serial positions; ReadPort1Serial and ReadPort2Serial then
// hand out bits and advance those positions. ControllerState.Type decides which device updates run
// and what port 2 answers. Light guns also latch their aim in the PPU counters, and the Justifier
// keeps a report and bit position of its own.
ControllerStateRecord ControllerState;
uint32 JustifierReport = 0xFFFF00AA;
uint8 JustifierBitPosition;
uint8 JustifierFrameToggle;

// ---------------------------------------------------------------------------
// Device choice
// ---------------------------------------------------------------------------

// The tail of every choice chain: the adapter when allowed, else joypads.
static int32 AdapterOrJoypads()
{
    return Settings.MultiPlayer5Allowed ? CONTROLLER_MULTIPLAYER5 : CONTROLLER_JOYPADS;
}

static int32 JustifierOrLater()
{
    return Settings.JustifierAllowed ? CONTROLLER_JUSTIFIER : AdapterOrJoypads();
}

// The chain returns the first allowed device: with scope and Justifier off but the adapter on, it
// gives CONTROLLER_MULTIPLAYER5.
static int32 ScopeOrLater()
{
    return Settings.SuperScopeAllowed ? CONTROLLER_SUPERSCOPE : JustifierOrLater();
}

int32 ChooseControllerAtReset()
{
    switch (Settings.DefaultPlugedInputDevice) {
    case 0: return AdapterOrJoypads();
    case 1: return CONTROLLER_JOYPADS;
    case 2:
    // The setting's number itself becomes the type here, so 2 and 3 must stay the codes of the two
    // mouse types.
    case 3: return Settings.MouseAllowed ? (int32)Settings.DefaultPlugedInputDevice : ScopeOrLater();
    case 4: return ScopeOrLater();
    case 5: return JustifierOrLater();
    case 6: return AdapterOrJoypads();
    default: return CONTROLLER_JOYPADS;
    }
}

// Steps round adapter, joypads, mouse on port 1, mouse on port 2, scope, Justifier and back,
// passing over what the settings forbid. Only Type changes; pad words and read positions stay.
void NextControllerType()
{
    int32 next;
    switch (ControllerState.Type) {
    case CONTROLLER_MULTIPLAYER5: next = CONTROLLER_JOYPADS; break;
    case CONTROLLER_JOYPADS: next = Settings.MouseAllowed ? CONTROLLER_MOUSE_PORT1 : ScopeOrLater(); break;
    case CONTROLLER_MOUSE_PORT1: next = Settings.MouseAllowed ? CONTROLLER_MOUSE_PORT2 : ScopeOrLater(); break;
    case CONTROLLER_MOUSE_PORT2: next = ScopeOrLater(); break;
    case CONTROLLER_SUPERSCOPE: next = JustifierOrLater(); break;
    case CONTROLLER_JUSTIFIER: next = AdapterOrJoypads(); break;
    default: next = CONTROLLER_JOYPADS; break;
    }
    ControllerState.Type = next;
}

void ResetControllers()
{
    for (uint32 &pad : ControllerState.PadState)
        pad = 0;
    for (int port = 0; port < 2; port++) {
        ControllerState.MouseReport[port] = 0;
        // The stored position is what the next move is measured from; 128 and 112 are the middle
        // of a 256 by 224 picture.
        ControllerState.MouseX[port] = 128;
        ControllerState.MouseY[port] = 112;
    }
    PPU.Port1ReadPosition = 0;
    PPU.Port2ReadPosition = 0;
    PPU.Port2Line2ReadPosition = 0;
    // Must come before the mouse updates, which return at once unless Type is a mouse.
    ControllerState.Type = ChooseControllerAtReset();
    if (Settings.MouseAllowed) {
        UpdateMouse(0);
        UpdateMouse(1);
    }
}

// ---------------------------------------------------------------------------
// Per-frame device updates
// ---------------------------------------------------------------------------

static TAMRIKOV_INLINE bool MouseType(int32 type)
{
    return type == CONTROLLER_MOUSE_PORT1 || type == CONTROLLER_MOUSE_PORT2;
}

// One axis of a mouse move: at most 63 per frame, the rest carried over.
// Returns sign-and-magnitude as the mouse sends it.
static uint32 MouseAxisDelta(int32 position, int32 &from)
{
    // From 128 to 200 is 72: this call sends 63 and moves from to 191, and the next sends the
    // remaining 9. A move of -5 goes out as 0x85.
    int32 delta = position - from;
    if (delta > 63) {
        from += 63;
        delta = 63;
    } else if (delta < -63) {
        from -= 63;
        delta = -63;
    } else {
        from = position;
    }
    return delta < 0 ? (uint32)(0x80 | -delta) : (uint32)delta;
}

void UpdateMouse(int port)
{
    if (port < 0 || port > 1 || !MouseType(ControllerState.Type))
        return;
    int32 x = 0, y = 0;
    uint32 buttons = 0;
    if (!GetMousePosition(port, &x, &y, &buttons))
        return;
    // The low four bits, 0001, mark a mouse; speed sits in bits 4-5 and buttons in 6-7, with X and
    // Y in the top two bytes. Button value 1 at speed 2 gives 0x61.
    uint32 report = ((buttons & 3) << 6) | ((PPU.MouseSpeed[port] & 3u) << 4) | 1;
    report |= MouseAxisDelta(x, ControllerState.MouseX[port]) << 16;
    report |= MouseAxisDelta(y, ControllerState.MouseY[port]) << 24;
    ControllerState.MouseReport[port] = report;
    ControllerState.PadState[ControllerState.Type == CONTROLLER_MOUSE_PORT1 ? 0 : 1] = report;
}

static void LatchGunPosition(int32 x, int32 y)
{
    PPU.LatchedVCounter = (uint16)(y + 1);
    PPU.LatchedHCounter = (uint16)x;
    PPU.CountersLatched = 1;
    // Bit 6 of $213F tells the game that the counters were latched.
    RegisterByte(0x213F) |= 0x43;
}

void UpdateSuperScope()
{
    int32 x = 0, y = 0;
    uint32 buttons = 0;
    GetSuperScopePosition(&x, &y, &buttons);
    // The aim is latched only while bit 7 of $4201 is set; the buttons below are reported either
    // way.
    if (RegisterByte(0x4201) & 0x80) {
        x += 40;
        if (x < 40) x = 40;
        // Adding 40 and clamping maps picture columns 0-255 to counts 40-295; an x of 300 becomes
        // 340, then 295.
        if (x > 295) x = 295;
        const int32 lastLine = (int32)PPU.ScreenHeight - 1;
        if (y > lastLine) y = lastLine;
        if (y < 0) y = 0;
        LatchGunPosition(x, y);
    }
    // Button bits 0-3 land reversed in bits 15-12 over a low byte of ones, so 5 gives 0xA0FF.
    ControllerState.PadState[1] = 0xFF | ((buttons & 1) << 15) | (((buttons >> 1) & 1) << 14) |
                                  (((buttons >> 2) & 1) << 13) | (((buttons >> 3) & 1) << 12);
}

void UpdateJustifier()
{
    JustifierBitPosition = 0;
    JustifierReport = 0xFFFF00AA;
    ApplyMouseButtonsToPad(&JustifierReport);
    if (JustifierFrameToggle)
        JustifierReport |= 0x1000;
    JustifierFrameToggle ^= 1;

    int32 x = 0, y = 0;
    uint32 buttons = 0;
    GetSuperScopePosition(&x, &y, &buttons);
    // The old latch is dropped first, so with the right button held the game finds no latched
    // position.
    PPU.CountersLatched = 0;
    RegisterByte(0x213F) = 3;
    if (!IsRightMouseButtonDown())
        LatchGunPosition(x, y);
}

void UpdateJoypads()
{
    ControllerStateRecord &cs = ControllerState;
    const bool adapter = cs.Type == CONTROLLER_MULTIPLAYER5;
    const int count = adapter ? 5 : 2;
    for (int i = 0; i < count; i++)
        cs.PadState[i] = ReadJoypad(i);

    // Mode 1 runs before the cleanup and register writes, so pad changes made here pass through
    // both; mode 2 runs at the end, once everything is settled.
    if (MovieState.Mode == 1)
        UpdateMovieInput();

    for (int i = 0; i < count; i++) {
        uint32 &pad = cs.PadState[i];
        // Opposite directions can't be pressed together on a real pad; left wins over right, and
        // up over down.
        if (pad & PAD_LEFT)
            pad &= ~(uint32)PAD_RIGHT;
        if (pad & PAD_UP)
            pad &= ~(uint32)PAD_DOWN;
    }

    if ((GameFixWord & FIX_PAD_HIGH_BITS) && adapter)
        for (uint32 &pad : cs.PadState)
            if (pad)
                pad |= 0xFFFF0000u;

    // Mouse and scope words replace joypad words read above, so these updates must follow the
    // reading and precede the register writes.
    if (Settings.MouseAllowed && MouseType(cs.Type)) {
        UpdateMouse(0);
        UpdateMouse(1);
    }
    if (Settings.SuperScopeAllowed && cs.Type == CONTROLLER_SUPERSCOPE)
        UpdateSuperScope();
    if ((GameFixWord & AUDIO_TRACK_FIX_BIT) && ExtraSettings.UseAudio)
        cs.PadState[1] = 0xD;

    if (RegisterByte(0x4200) & 1) {
        const bool latch = (RegisterByte(0x4201) & 0x80) != 0;
        // The automatic read has already used up 16 bits, so serial reads carry on from 16. On
        // port 2 only the line chosen by bit 7 of $4201 was read; the other starts at 0.
        PPU.Port1ReadPosition = 16;
        PPU.Port2ReadPosition = latch ? 16 : 0;
        PPU.Port2Line2ReadPosition = latch ? 0 : 16;
        const int s = Settings.SwapJoypads ? 1 : 0;
        WriteLe16(&RegisterByte(0x4218), (uint16)cs.PadState[s]);
        WriteLe16(&RegisterByte(0x421A), (uint16)cs.PadState[1 - s]);
        WriteLe16(&RegisterByte(0x421C), (uint16)(latch ? cs.PadState[s] : cs.PadState[3]));
        WriteLe16(&RegisterByte(0x421E), (uint16)(latch ? cs.PadState[2] : cs.PadState[4]));
    }

    if (Settings.JustifierAllowed && cs.Type == CONTROLLER_JUSTIFIER) {
        // Overwrites the second pad's result just stored, so it has to come after the block above.
        RegisterByte(0x421A) = 0x0E;
        RegisterByte(0x421B) = 0;
        UpdateJustifier();
    }

    if (MovieState.Mode == 2)
        UpdateMovieInput();
}

// ---------------------------------------------------------------------------
// Serial reads
// ---------------------------------------------------------------------------

static TAMRIKOV_INLINE bool StrobeHeld() { return (RegisterByte(0x4016) & 1) != 0; }

// A mouse on this port answers strobed reads by stepping its speed.
static void CycleMouseSpeedIfOn(bool portTwo)
{
    const int32 type = ControllerState.Type;
    const bool swapped = Settings.SwapJoypads != 0;
    // Swapping the joypads moves the mouse to the other port, so type and swap together decide
    // which port answers.
    const bool onPortTwo = (type == CONTROLLER_MOUSE_PORT1 && swapped) || (type == CONTROLLER_MOUSE_PORT2 && !swapped);
    const bool onPortOne = (type == CONTROLLER_MOUSE_PORT1 && !swapped) || (type == CONTROLLER_MOUSE_PORT2 && swapped);
    if (portTwo ? onPortTwo : onPortOne)
        PPU.MouseSpeed[0] = (uint8)((PPU.MouseSpeed[0] + 1) % 3);
}

uint8 ReadPort1Serial()
{
    // A held strobe returns before the read position is touched, so no bits are consumed.
    if (StrobeHeld()) {
        CycleMouseSpeedIfOn(false);
        return 0;
    }
    const ControllerStateRecord &cs = ControllerState;
    if ((GameFixWord & FIX_PAD_HIGH_BITS) && cs.Type == CONTROLLER_JOYPADS && cs.PadState[0])
        return 1;
    const int s = Settings.SwapJoypads ? 1 : 0;
    return SerialBit(cs.PadState[s], PPU.Port1ReadPosition++);
}

uint8 ReadPort2Serial()
{
    const ControllerStateRecord &cs = ControllerState;
    if (StrobeHeld()) {
        if (cs.Type == CONTROLLER_MULTIPLAYER5)
            return 2;  // the adapter's presence bit
        if (MouseType(cs.Type))
            CycleMouseSpeedIfOn(true);
        return 0;
    }
    if ((GameFixWord & AUDIO_TRACK_FIX_BIT) && ExtraSettings.UseAudio)
        return 0xFF;
    if ((GameFixWord & FIX_PAD_HIGH_BITS) && cs.Type == CONTROLLER_JOYPADS && cs.PadState[1])
        return 1;
    const int s = Settings.SwapJoypads ? 1 : 0;
    if (cs.Type == CONTROLLER_MULTIPLAYER5) {
        // Each read carries two pads, in bits 0 and 1. Bit 7 of $4201 selects the pair, and each
        // pair has its own position, so switching between them loses no place.
        if (RegisterByte(0x4201) & 0x80) {
            const uint8 p = PPU.Port2ReadPosition++;
            return (uint8)((SerialBit(cs.PadState[2], p) << 1) | SerialBit(cs.PadState[1 - s], p));
        }
        const uint8 p = PPU.Port2Line2ReadPosition++;
        return (uint8)((SerialBit(cs.PadState[4], p) << 1) | SerialBit(cs.PadState[3], p));
    }
    if (cs.Type == CONTROLLER_JUSTIFIER) {
        const uint8 bit = (uint8)((JustifierReport >> JustifierBitPosition) & 1);
        // The report goes out lowest bit first and repeats after 32 reads, until UpdateJustifier
        // restarts it.
        JustifierBitPosition = (uint8)((JustifierBitPosition + 1) & 31);
        return bit;
    }
    return SerialBit(cs.PadState[1 - s], PPU.Port2ReadPosition++);
}
