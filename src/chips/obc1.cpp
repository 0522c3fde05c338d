// OBC1: a sprite-attribute helper. Registers $7FF0-$7FF3 reach the four bytes
// of the selected sprite in the low table, $7FF4 its two bits in the high
// table; $7FF5 bit 0 picks the table base and $7FF6 the sprite.
#include "obc1.h"

#include "memmap.h"

OBC1StateRecord OBC1State;

namespace {

constexpr uint32 OBC1_RAM_BYTES = 0x2000;

TAMRIKOV_INLINE uint8 &RamAt(uint32 offset) { return OBC1State.Ram[offset & (OBC1_RAM_BYTES - 1)]; }

void LoadControl()
{
    OBC1State.Base = (RamAt(0x1FF5) & 1) ? 0x1800 : 0x1C00;
    OBC1State.Index = RamAt(0x1FF6) & 0x7F;
    OBC1State.Shift = (uint8)((OBC1State.Index & 3) << 1);
}

} // namespace

uint8 OBC1Read(uint32 address)
{
    const uint32 o = address & 0x1FFF;
    if (!OBC1State.Ram)
        return OpenBus;
    switch (o) {
    case 0x1FF0: case 0x1FF1: case 0x1FF2: case 0x1FF3:
        return RamAt(OBC1State.Base + (OBC1State.Index << 2) + (o & 3));
    case 0x1FF4:
        return RamAt(OBC1State.Base + (OBC1State.Index >> 2) + 0x200);
    default:
        return RamAt(o);
    }
}

void OBC1Write(uint8 value, uint32 address)
{
    const uint32 o = address & 0x1FFF;
    if (!OBC1State.Ram)
        return;
    switch (o) {
    case 0x1FF0: case 0x1FF1: case 0x1FF2: case 0x1FF3:
        RamAt(OBC1State.Base + (OBC1State.Index << 2) + (o & 3)) = value;
        return;
    case 0x1FF4: {
        uint8 &bits = RamAt(OBC1State.Base + (OBC1State.Index >> 2) + 0x200);
        bits = (uint8)((bits & ~(3 << OBC1State.Shift)) | ((value & 3) << OBC1State.Shift));
        return;
    }
    case 0x1FF5: case 0x1FF6:
        RamAt(o) = value;
        LoadControl();
        return;
    default:
        RamAt(o) = value;
        return;
    }
}

uint8 *OBC1BasePointer(uint32) { return Memory.RegisterMirror; }

// The chip RAM sits at mirror offset 0x6000, so offset 0 of the bank is the
// mirror's start as well.
uint8 *OBC1RamPointer(uint32) { return Memory.RegisterMirror; }

void OBC1Reset()
{
    OBC1State.Ram = Memory.RegisterMirror ? Memory.RegisterMirror + 0x6000 : nullptr;
    if (OBC1State.Ram)
        LoadControl();
}
