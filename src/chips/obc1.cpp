// OBC1: a sprite-attribute helper. Registers $7FF0-$7FF3 reach the four bytes
// of the selected sprite in the low table, $7FF4 its two bits in the high
// table; $7FF5 bit 0 picks the table base and $7FF6 the sprite.
#include "obc1.h"

#include "memmap.h"

OBC1StateRecord OBC1State;

namespace {

constexpr uint32 OBC1_RAM_BYTES = 0x2000;
constexpr uint32 HIGH_TABLE = 0x200;

TAMRIKOV_INLINE uint8 &RamAt(uint32 offset) { return OBC1State.Ram[offset & (OBC1_RAM_BYTES - 1)]; }

// The derived fields, exactly as writes of the two control bytes set them.
void LoadControl()
{
    const uint8 select = RamAt(0x1FF6);
    OBC1State.Base = (RamAt(0x1FF5) & 1) ? 0x1800 : 0x1C00;
    OBC1State.Index = select & 0x7F;
    OBC1State.Shift = (uint8)((select & 3) << 1);
}

TAMRIKOV_INLINE uint32 RecordByte(uint32 o) { return OBC1State.Base + (OBC1State.Index << 2) + (o & 3); }
TAMRIKOV_INLINE uint32 HighByte() { return OBC1State.Base + HIGH_TABLE + (OBC1State.Index >> 2); }

} // namespace

uint8 OBC1Read(uint32 address)
{
    const uint32 o = address & 0x1FFF;
    if (!OBC1State.Ram)
        return OpenBus;
    switch (o) {
    case 0x1FF0: case 0x1FF1: case 0x1FF2: case 0x1FF3:
        return RamAt(RecordByte(o));
    case 0x1FF4:
        return RamAt(HighByte());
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
        RamAt(RecordByte(o)) = value;
        break;
    case 0x1FF4: {
        uint8 &bits = RamAt(HighByte());
        bits = (uint8)((bits & ~(3 << OBC1State.Shift)) | ((value & 3) << OBC1State.Shift));
        break;
    }
    default:
        break;
    }
    RamAt(o) = value;
    if (o == 0x1FF5 || o == 0x1FF6)
        LoadControl();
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

void OBC1PostLoad() { OBC1Reset(); }
