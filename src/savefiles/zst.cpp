// The foreign save-state format ".zst": every field at a fixed offset of one
// little-endian image. The writer computes the other program's derived
// values from our state. The reader checks the whole image first and only
// then resets the console and installs it.
#include "zst.h"

#include <cstdlib>
#include <cstring>

#include "apu.h"
#include "cpu.h"
#include "cpuexec.h"
#include "dma.h"
#include "frontend.h"
#include "memmap.h"
#include "ppu.h"
#include "sa1.h"
#include "settings.h"
#include "snapshot.h"
#include "snapshot_install.h"
#include "spc7110.h"
#include "superfx.h"

namespace {

// Converts between the running console and a byte image whose offsets stand as plain numbers in
// both directions, so a change to one in FillImage needs its partner in the loading code. Saving
// is a single pass over a zeroed buffer. Loading runs ApplyFields twice, first into trial records
// that are validated and freed, then into the live ones. Just before the second pass
// ReplayRegisters sends stored register bytes through the write handlers, and the second pass then
// sets the addresses those writes have moved. The memory blocks follow, and after them the
// trailers of the cartridge's extra chips.
enum : uint32 {
    WRAM_BYTES = 0x20000,
    VRAM_BYTES = 0x10000,
    SOUND_RAM_BYTES = 0x10000,
    ZST_WRAM = 0xC13,
    ZST_VRAM = 0x20C13,
    ZST_ARAM = 0x30C13,
    ZST_SOUND = 0x40C23,
    ZST_DSP = 0x4117F,
    ZST_SUPERFX_TRAILER = 65536 + 65536 + 692,
    ZST_SA1_REGISTERS = 2741,
    ZST_SA1_TRAILER = ZST_SA1_REGISTERS + 65536 + 65536,
    ZST_SA1_IRAM = 692,
    // The other program stored its BW-RAM window as a pointer from this base.
    ZST_SA1_BWRAM_BASE = 0x3FA000,
    ZST_SA1_BWRAM_BLOCKS = 8,
    ZST_SPC7110_TRAILER = SPC7110_OUTPUT_BYTES + 26 * 4,
};

// Stores the low width bytes of value, lowest first, and drops the rest: with a width of 2,
// 0x12345 becomes the bytes 45 23. The width must not pass 4, since the shift would then reach
// beyond the 32 bits of value.
void Put(uint8 *b, uint32 at, uint32 width, uint32 value)
{
    for (uint32 i = 0; i < width; i++)
        b[at + i] = (uint8)(value >> (8 * i));
}

// The inverse of Put: the bytes 45 23 give 0x2345. It checks no bounds, so the caller must already
// know that the image reaches at + width.
uint32 Get(const uint8 *b, uint32 at, uint32 width)
{
    uint32 v = 0;
    // The byte is widened to 32 unsigned bits before the shift, because a byte of 0x80 or more
    // moved up by 24 does not fit a signed int.
    for (uint32 i = 0; i < width; i++)
        v |= (uint32)b[at + i] << (8 * i);
    return v;
}

// The sprite size set by size code: bytes 0x59-0x5B, word 0x5C, byte 0x5E, word 0x5F.
constexpr uint8 SPRITE_SIZE_SET[8][6] = {
    {1, 4, 2, 14, 2, 14},  {1, 16, 2, 14, 4, 12}, {1, 64, 2, 14, 8, 8}, {4, 16, 2, 14, 4, 12},
    {4, 64, 2, 14, 8, 8},  {16, 64, 4, 12, 8, 8}, {1, 4, 2, 14, 2, 14}, {1, 4, 2, 14, 2, 14},
};

// Finds the size code from the first two entries of a SPRITE_SIZE_SET row: 4 and 16 give 3, 16 and
// 64 give 5. A large value other than 4 or 16 is handled as 64, so unknown pairs still end in a
// code from 0 to 6.
uint8 SpriteSizeCode(uint8 small, uint8 large)
{
    if (large == 4)
        return small == 1 ? 0 : 6;
    if (large == 16)
        return small == 1 ? 1 : 3;
    return small == 1 ? 2 : small == 4 ? 4 : 5;
}

// The buffer must come in zeroed, because offsets that are not written here have to read as 0. Its
// length must follow the same SoundCpuEnabled setting that is tested below.
void FillImage(uint8 *z)
{
    const CpuStateRecord &c = CpuState;
    const PpuState &p = PPU;
    memcpy(z, ZST_MAGIC, 26);
    z[0x1A] = 0x1A;
    z[0x1B] = 0x3C;
    z[0x1C] = 0xE4;
    Put(z, 0x1D, 2, c.VCounter);
    const uint8 fixed1F[5] = {0x01, 0x00, 0x00, 0xE4, 0x38};
    memcpy(z + 0x1F, fixed1F, 5);
    z[0x24] = Settings.SoundCpuEnabled ? 1 : 0;
    Put(z, 0x25, 2, 0x1FFF);
    Put(z, 0x27, 2, 0x0100);
    // Called before Registers is read, so that the copies below take the values it leaves there.
    CpuPreSave();
    const CpuRegisters &r = Registers;
    Put(z, 0x29, 2, r.A);
    z[0x2B] = r.DB;
    z[0x2C] = r.PB;
    Put(z, 0x2D, 2, r.S);
    Put(z, 0x2F, 2, r.D);
    Put(z, 0x31, 2, r.X);
    Put(z, 0x33, 2, r.Y);
    Put(z, 0x35, 2, r.P);
    Put(z, 0x37, 2, r.PC);
    // Keeps the low byte of the 65C816's native-mode IRQ vector. It is read over the bus, so the
    // result depends on the memory mapping in force.
    z[0x39] = (uint8)BusReadWord(0x00FFEE);
    z[0x3F] = c.NmiActive;
    Put(z, 0x40, 4, 110);
    Put(z, 0x44, 4, 110);
    // Put together from the timer flags and one bit of the mirror; the loader writes this byte to
    // $4200. With bit 0 of the mirror set, both timers on and NmiActive clear, it is 0x31.
    z[0x4A] = (uint8)((RegisterByte(0x4200) & 1) | (p.HTimerEnabled ? 0x10 : 0) | (p.VTimerEnabled ? 0x20 : 0) |
                      (c.NmiActive ? 0x80 : 0));
    z[0x4B] = RegisterByte(0x4210);
    Put(z, 0x4C, 2, p.VIrqLine);
    z[0x4E] = p.Brightness;
    z[0x50] = p.ForcedBlank ? 0x80 : 0;
    Put(z, 0x51, 4, p.SpriteNameBase);
    // Stored as a sum, not as the offset itself: base 0x4000 with select 0x1000 gives 0x5000.
    // ApplyFields subtracts the base at 0x51 to get the select back.
    Put(z, 0x55, 4, (uint32)p.SpriteNameBase + p.SpriteNameSelect);
    const uint8 *set = SPRITE_SIZE_SET[p.SpriteSizeSelect & 7];
    z[0x59] = set[0];
    z[0x5A] = set[1];
    z[0x5B] = set[2];
    Put(z, 0x5C, 2, set[3]);
    z[0x5E] = set[4];
    Put(z, 0x5F, 2, set[5]);
    Put(z, 0x61, 2, p.OamAddress);
    Put(z, 0x63, 2, p.OamAddressReload);
    z[0x65] = p.FirstSprite;
    z[0x66] = p.BGMode;
    z[0x67] = p.BG3Priority;
    z[0x68] = (uint8)(RegisterByte(0x2105) >> 4);
    // The file counts from 0, so size 1 is stored as 0 and size 16 as 15. A size of 0 wraps to
    // 0xFF, which the loader accepts and which wraps back to 0 when it adds 1.
    z[0x69] = (uint8)(p.MosaicSize - 1);
    z[0x6A] = (uint8)((p.BGMosaic[0] ? 1 : 0) | (p.BGMosaic[1] ? 2 : 0) | (p.BGMosaic[2] ? 4 : 0) |
                      (p.BGMosaic[3] ? 8 : 0));
    // MapBase counts words and the file counts bytes. One 32x32 screen of two-byte entries takes
    // 0x800 bytes, and add holds the distance of the other three screens from the first. With
    // MapBase 0x1000 and MapSize 3 the four stored values are 0x2000, 0x2800, 0x3000 and 0x3800.
    // The loader needs just the first of them and the size.
    for (uint32 k = 0; k < 4; k++) {
        const BGRecord &bg = p.BG[k];
        const uint32 base = (uint32)bg.MapBase * 2;
        Put(z, 0x6B + 2 * k, 2, base);
        uint32 add[3] = {0, 0, 0};
        if (bg.MapSize == 1) {
            add[0] = 0x800;
            add[2] = 0x800;
        } else if (bg.MapSize == 2) {
            add[1] = 0x800;
            add[2] = 0x800;
        } else if (bg.MapSize == 3) {
            add[0] = 0x800;
            add[1] = 0x1000;
            add[2] = 0x1800;
        }
        for (uint32 g = 0; g < 3; g++)
            Put(z, 0x73 + 8 * g + 2 * k, 2, base + add[g]);
        z[0x8B + k] = (uint8)bg.MapSize;
        Put(z, 0x97 + 2 * k, 2, bg.HScroll);
        Put(z, 0xA1 + 2 * k, 2, bg.VScroll);
    }
    // Each nibble of $210B and $210C names a tile base in steps of 0x2000 bytes, and the width of
    // 2 cuts off what the shift pushes above 16 bits. For 0x21 in $210B, 0x21 << 13 is cut to
    // 0x2000 for the first layer, and 0x20 << 9 gives 0x4000 for the second.
    Put(z, 0x8F, 2, (uint32)RegisterByte(0x210B) << 13);
    Put(z, 0x91, 2, (uint32)(RegisterByte(0x210B) & 0xF0) << 9);
    Put(z, 0x93, 2, (uint32)RegisterByte(0x210C) << 13);
    Put(z, 0x95, 2, (uint32)(RegisterByte(0x210C) & 0xF0) << 9);
    Put(z, 0x9F, 2, RegisterByte(0x212A));
    // Words become bytes: the steps 1, 32 and 128 are stored as 2, 64 and 256, the three values
    // StoredVideoValuesValid lets through.
    Put(z, 0xA9, 2, (uint32)p.VramIncrement * 2);
    z[0xAB] = p.VramIncrementOnHigh;
    Put(z, 0xAD, 4, p.VramAddress);
    Put(z, 0xB1, 2, p.CgramAddress);
    z[0xB3] = p.ColoursChanged;
    z[0xB4] = RegisterByte(0x212C);
    z[0xB5] = RegisterByte(0x212D);
    Put(z, 0xB7, 2, p.ScreenHeight);
    z[0xB9] = RegisterByte(0x4202);
    z[0xBA] = RegisterByte(0x4204);
    z[0xBB] = RegisterByte(0x4205);
    z[0xBC] = RegisterByte(0x4214);
    z[0xBD] = RegisterByte(0x4215);
    z[0xBE] = RegisterByte(0x4216);
    z[0xBF] = RegisterByte(0x4217);
    Put(z, 0xC0, 2, p.LatchedHCounter);
    Put(z, 0xC2, 2, p.LatchedVCounter);
    z[0xC4] = p.HCounterReadPhase;
    z[0xC5] = p.VCounterReadPhase;
    z[0xC7] = p.Window1Left;
    z[0xC8] = p.Window1Right;
    z[0xC9] = p.Window2Left;
    z[0xCA] = p.Window2Right;
    // Splits each window register into two bytes, low nibble first: 0xA3 becomes 3 and 0x0A.
    // ReplayRegisters joins them again.
    for (uint32 i = 0; i < 3; i++) {
        z[0xCB + 2 * i] = RegisterByte(0x2123 + i) & 0x0F;
        z[0xCC + 2 * i] = (uint8)(RegisterByte(0x2123 + i) >> 4);
    }
    // ReplayRegisters has the same list in the same order; the two must change together, or bytes
    // go back to the wrong registers.
    const uint16 d1[5] = {0x212A, 0x212B, 0x212E, 0x212F, 0x211A};
    for (uint32 i = 0; i < 5; i++)
        z[0xD1 + i] = RegisterByte(d1[i]);
    // The cast to 16 unsigned bits keeps the sign bit in place, so -2 is stored as 0xFFFE and the
    // loader's cast to int16 gives -2 again.
    const int16 m7[6] = {p.Mode7A, p.Mode7B, p.Mode7C, p.Mode7D, p.Mode7CentreX, p.Mode7CentreY};
    for (uint32 i = 0; i < 6; i++)
        Put(z, 0xD6 + 2 * i, 2, (uint16)m7[i]);
    for (uint32 i = 0; i < 3; i++)
        z[0xE4 + i] = RegisterByte(0x2134 + i);
    Put(z, 0xE9, 4, p.WramAddress);
    for (uint32 i = 0; i < 129; i++)
        z[0xED + i] = RegisterByte(0x4300 + i);
    z[0x16E] = (c.IrqSources & 3) == 3 ? 0x80 : 0;
    z[0x16F] = RegisterByte(0x420C);
    z[0x170] = RegisterByte(0x420C);
    z[0x209] = RegisterByte(0x420C);
    z[0x20A] = p.FixedRed;
    z[0x20B] = p.FixedGreen;
    z[0x20C] = p.FixedBlue;
    z[0x20E] = RegisterByte(0x2130);
    z[0x20F] = RegisterByte(0x2131);
    memset(z + 0x210, 1, 8);
    memcpy(z + 0x218, p.Oam, 544);
    for (uint32 i = 0; i < 256; i++)
        Put(z, 0x618 + 2 * i, 2, p.Cgram[i]);
    const uint8 vmain = RegisterByte(0x2115);
    z[0xA18] = vmain;
    z[0xA19] = (vmain & 0x0C) ? 1 : 0;
    // The loader reads none of these remap values. It writes the byte at 0xA18 to $2115 instead
    // and leaves the derived state to that write.
    uint32 remap[3] = {0, 0, 0};
    switch (vmain & 0x0C) {
    case 4: remap[0] = 1, remap[1] = 0xFE00, remap[2] = 0x01C0; break;
    case 8: remap[0] = 1, remap[1] = 0xFC00, remap[2] = 0x0380; break;
    case 12: remap[0] = 1, remap[1] = 0xF800, remap[2] = 0x0700; break;
    default: break;
    }
    z[0xA1A] = (uint8)remap[0];
    z[0xA1B] = (uint8)p.VramRemapShift;
    z[0xA1C] = 1;
    Put(z, 0xA1D, 2, remap[1]);
    z[0xA1F] = p.SpritePriorityRotation;
    Put(z, 0xA21, 2, remap[2]);
    z[0xA26] = RegisterByte(0x2133);
    z[0xA27] = RegisterByte(0x4207);
    z[0xA28] = RegisterByte(0x4208);
    z[0xA2C] = 1;
    z[0xA2D] = 2;
    z[0xA2E] = 3;
    memcpy(z + ZST_WRAM, Memory.WorkRam, WRAM_BYTES);
    memcpy(z + ZST_VRAM, Memory.VideoRam, VRAM_BYTES);
    // Without sound the buffer ends exactly at ZST_ARAM, so a write past this return would run off
    // its end.
    if (!Settings.SoundCpuEnabled)
        return;

    // Must come before the reads of SoundCpuState below, which copy the packed registers.
    PackSoundCpuRegisters();
    const SoundCpuStateRecord &a = SoundCpuState;
    const SoundUnitStateRecord &u = SoundUnitState;
    memcpy(z + ZST_ARAM, a.Ram, SOUND_RAM_BYTES);
    const uint8 marks[16] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11,
                             0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    memcpy(z + 0x40C13, marks, 16);
    Put(z, 0x40C23, 4, a.PC);
    z[0x40C27] = a.A;
    z[0x40C2B] = a.X;
    z[0x40C2F] = a.Y;
    z[0x40C33] = a.P;
    // The SPC700's stack lies in page 1, so the file holds the full address: S of 0xEF is stored
    // as 0x1EF. The loader takes the low byte back.
    Put(z, 0x40C3B, 4, (uint32)a.S | 0x100);
    Put(z, 0x40C43, 4, (uint32)u.Cycles);
    memcpy(z + 0x40C47, u.OutPorts, 4);
    z[0x40C4B] = (uint8)((u.TimerEnabled[0] ? 1 : 0) | (u.TimerEnabled[1] ? 2 : 0) | (u.TimerEnabled[2] ? 4 : 0));
    for (uint32 t = 0; t < 3; t++) {
        // A target that was never written is stored as 0, whatever the sound RAM holds at that
        // address.
        z[0x40C4C + t] = u.TimerTargetWritten[t] ? a.Ram[0xFA + t] : 0;
        z[0x40C4F + t] = (uint8)u.TimerCount[t];
    }
    memcpy(z + 0x40C53, u.RamUnderRom, 64);
    memcpy(z + ZST_DSP, u.DspRegisters, 128);
}

}  // namespace

// On success the caller owns *data and releases it with free. On failure *size is already set, but
// there is no buffer.
bool ZsnesStateImage(uint8 **data, uint32 *size)
{
    *size = Settings.SoundCpuEnabled ? ZST_SOUND_BYTES : ZST_FIXED_BYTES;
    *data = (uint8 *)calloc(*size, 1);
    if (!*data)
        return false;
    FillImage(*data);
    return true;
}

bool SaveZsnesState(const char *fileName)
{
    uint8 *data;
    uint32 size;
    if (!ZsnesStateImage(&data, &size))
        return false;
    // The result is kept so that the image can be freed whether or not the write worked.
    const bool ok = WriteFileAtomically(fileName, data, size);
    free(data);
    return ok;
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

namespace {

// The stored values the console keeps as indexes, steps and counts, checked
// as they are in the file before anything is cut to width.
bool StoredVideoValuesValid(const uint8 *z)
{
    // Wide fields are compared at their stored width. A VRAM address of 0x10000 is refused here,
    // where ApplyFields would cut it to 0. The mosaic byte may be 0xFF because the writer stores a
    // size of 0 that way.
    if (z[0x4E] > 15 || z[0x66] > 7 || (z[0x69] > 15 && z[0x69] != 0xFF) || Get(z, 0x61, 2) > 0x1FF || Get(z, 0x63, 2) > 0x1FF ||
        z[0x65] > 127 || z[0xAB] > 1 || Get(z, 0xAD, 4) > 0xFFFF || Get(z, 0xB1, 2) > 0xFF ||
        Get(z, 0xE9, 4) > 0x1FFFF || z[0x20A] > 31 || z[0x20B] > 31 || z[0x20C] > 31)
        return false;
    const uint32 step = Get(z, 0xA9, 2);
    if (step != 2 && step != 64 && step != 256)
        return false;
    const uint32 height = Get(z, 0xB7, 2);
    if (height != 224 && height != 239)
        return false;
    for (uint32 k = 0; k < 4; k++)
        if (z[0x8B + k] > 3)
            return false;
    return true;
}

// The fields the file gives directly, into the records of t.
void ApplyFields(const uint8 *z, bool sound, const SnapshotTargets &t)
{
    // Writes go through t alone, since this runs once on trial records and once on the live ones.
    // A direct write to a global would change the machine before the file has been accepted.
    CpuStateRecord &c = *t.Cpu;
    c.VCounter = Get(z, 0x1D, 2);
    // Bits are added and never cleared, so a zero byte leaves IrqSources as it already stands in
    // the target.
    if (z[0x16E])
        c.IrqSources |= 3;
    CpuRegisters &r = *t.Registers;
    r.A = (uint16)Get(z, 0x29, 2);
    r.DB = z[0x2B];
    r.PB = z[0x2C];
    r.S = (uint16)Get(z, 0x2D, 2);
    r.D = (uint16)Get(z, 0x2F, 2);
    r.X = (uint16)Get(z, 0x31, 2);
    r.Y = (uint16)Get(z, 0x33, 2);
    r.P = (uint16)(Get(z, 0x35, 2) & 0x1FF);
    r.PC = (uint16)Get(z, 0x37, 2);

    PpuState &p = *t.Ppu;
    p.VIrqLine = (uint16)(Get(z, 0x4C, 2) & 0x1FF);
    // Nine bits spread over two bytes: 0x12 at 0xA27 and 0x01 at 0xA28 give position 0x112.
    // ReplayRegisters puts the same two bytes into the mirror of $4207 and $4208.
    p.HIrqPosition = (uint16)(Get(z, 0xA27, 2) & 0x1FF);
    p.Brightness = z[0x4E];
    p.ForcedBlank = (uint8)(z[0x50] >> 7);
    p.SpriteNameBase = (uint16)Get(z, 0x51, 2);
    p.SpriteNameSelect = (uint16)(Get(z, 0x55, 4) - Get(z, 0x51, 4));
    p.SpriteSizeSelect = SpriteSizeCode(z[0x59], z[0x5A]);
    p.OamAddress = (uint16)Get(z, 0x61, 2);
    p.OamAddressReload = (uint16)Get(z, 0x63, 2);
    // The image has no write phase for sprite memory, so the next write starts on a fresh pair.
    // The palette's phase below is cleared in the same way.
    p.OamWritePhase = 0;
    p.FirstSprite = z[0x65];
    p.BGMode = z[0x66];
    p.BG3Priority = z[0x67] ? 1 : 0;
    p.MosaicSize = (uint8)(z[0x69] + 1);
    // Undoes the writer's packing: bit k of 0x68 and 0x6A belongs to layer k, and byte addresses
    // are halved into words, so a stored tile base of 0x2000 becomes 0x1000.
    for (uint32 k = 0; k < 4; k++) {
        BGRecord &bg = p.BG[k];
        bg.LargeTiles = (uint8)((z[0x68] >> k) & 1);
        p.BGMosaic[k] = (uint8)((z[0x6A] >> k) & 1);
        bg.MapBase = (uint16)(Get(z, 0x6B + 2 * k, 2) >> 1);
        bg.MapSize = z[0x8B + k];
        bg.TileBase = (uint16)(Get(z, 0x8F + 2 * k, 2) >> 1);
        bg.HScroll = (uint16)Get(z, 0x97 + 2 * k, 2);
        bg.VScroll = (uint16)Get(z, 0xA1 + 2 * k, 2);
    }
    p.VramIncrement = (uint8)(Get(z, 0xA9, 2) >> 1);
    p.VramIncrementOnHigh = z[0xAB];
    p.VramAddress = (uint16)Get(z, 0xAD, 4);
    p.CgramAddress = z[0xB1];
    p.CgramWritePhase = 0;
    p.ScreenHeight = (uint16)Get(z, 0xB7, 2);
    p.LatchedHCounter = (uint16)Get(z, 0xC0, 2);
    p.LatchedVCounter = (uint16)Get(z, 0xC2, 2);
    p.Window1Left = z[0xC7];
    p.Window1Right = z[0xC8];
    p.Window2Left = z[0xC9];
    p.Window2Right = z[0xCA];
    int16 *m7[6] = {&p.Mode7A, &p.Mode7B, &p.Mode7C, &p.Mode7D, &p.Mode7CentreX, &p.Mode7CentreY};
    for (uint32 i = 0; i < 6; i++)
        *m7[i] = (int16)Get(z, 0xD6 + 2 * i, 2);
    p.WramAddress = Get(z, 0xE9, 4);
    p.FixedRed = z[0x20A];
    p.FixedGreen = z[0x20B];
    p.FixedBlue = z[0x20C];
    // The offsets below lie past the end of an image without sound, so this return also keeps the
    // reads within bounds.
    if (!sound)
        return;

    SoundCpuStateRecord &a = *t.SoundCpu;
    a.PC = (uint16)Get(z, 0x40C23, 4);
    a.A = z[0x40C27];
    a.X = z[0x40C2B];
    a.Y = z[0x40C2F];
    a.P = z[0x40C33];
    a.S = z[0x40C3B];
    SoundUnitStateRecord &u = *t.SoundUnit;
    u.Cycles = (int32)Get(z, 0x40C43, 4);
    // Bit 7 of the SPC700's control register $F1 says whether the boot ROM is mapped; it is taken
    // from the sound RAM in the image.
    u.BootRomShown = (uint8)(z[ZST_ARAM + 0xF1] >> 7);
    memcpy(u.OutPorts, z + 0x40C47, 4);
    for (uint32 i = 0; i < 3; i++) {
        u.TimerEnabled[i] = (uint8)((z[0x40C4B] >> i) & 1);
        u.TimerCount[i] = z[0x40C4F + i];
    }
    memcpy(u.RamUnderRom, z + 0x40C53, 64);
}

// The register writes whose side effects rebuild derived state, on the
// freshly reset console.
void ReplayRegisters(const uint8 *z)
{
    // The two arrays run in parallel: entry i of at is the image offset for entry i of mirrored.
    // They must keep the same length and order.
    const uint16 mirrored[] = {0x4210, 0x4202, 0x4204, 0x4205, 0x4214, 0x4215, 0x4216, 0x4217, 0x2133};
    const uint32 at[] = {0x4B, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xA26};
    for (uint32 i = 0; i < sizeof mirrored / sizeof mirrored[0]; i++)
        RegisterByte(mirrored[i]) = z[at[i]];
    RegisterByte(0x212C) = z[0xB4];
    RegisterByte(0x212D) = z[0xB5];
    for (uint32 i = 0; i < 3; i++)
        RegisterByte(0x2134 + i) = z[0xE4 + i];
    RegisterByte(0x4207) = z[0xA27];
    RegisterByte(0x4208) = z[0xA28];
    WriteCpuRegister(z[0x4A], 0x4200);

    // The 544 writes have to begin at byte 0 to fill the table in order, and they move the address
    // as they go. ApplyFields runs afterwards and sets the stored address.
    PPU.OamAddress = 0;
    PPU.OamWritePhase = 0;
    for (uint32 i = 0; i < 544; i++)
        WritePpuRegister(z[0x218 + i], 0x2104);
    // Colours arrive as two writes, low byte first. If the phase did not start at 0, the bytes
    // would pair up across neighbouring colours.
    PPU.CgramAddress = 0;
    PPU.CgramWritePhase = 0;
    for (uint32 i = 0; i < 512; i++)
        WritePpuRegister(z[0x618 + i], 0x2122);
    WritePpuRegister(z[0xA18], 0x2115);
    for (uint32 i = 0; i < 3; i++)
        WritePpuRegister((uint8)(z[0xCC + 2 * i] << 4 | (z[0xCB + 2 * i] & 0x0F)), (uint16)(0x2123 + i));
    const uint16 d1[5] = {0x212A, 0x212B, 0x212E, 0x212F, 0x211A};
    for (uint32 i = 0; i < 5; i++)
        WritePpuRegister(z[0xD1 + i], d1[i]);
    // The channel registers the console has ($43x0-$43xA) are written; the
    // unused ones only into the mirror.
    for (uint32 i = 0; i < 128; i++) {
        if ((i & 0x0F) <= 0x0A)
            WriteCpuRegister(z[0xED + i], (uint16)(0x4300 + i));
        else
            RegisterByte(0x4300 + i) = z[0xED + i];
    }
    // HDMA is enabled after the loop above, when the channels already hold their stored settings.
    WriteCpuRegister(z[0x170], 0x420C);
    WritePpuRegister(z[0x20E], 0x2130);
    WritePpuRegister(z[0x20F], 0x2131);
}

void ReplaySound(const uint8 *z)
{
    // The sound RAM must already hold the file's bytes when this function is called. The timer
    // targets go through PokeSoundRam instead of straight into the array.
    for (uint32 t = 0; t < 3; t++)
        PokeSoundRam((uint16)(0xFA + t), z[0x40C4C + t]);
    uint8 *ram = SoundCpuState.Ram;
    // The loop selects DSP registers through $F2, so the program's own selection is kept here and
    // put back at the end.
    const uint8 address = ram[0xF2];
    for (uint32 reg = 0; reg < 0x80; reg++) {
        // 0x4C is key-on and 0x5C is key-off. Key-on is held back until after the loop, so that
        // voices start with their other registers in place; key-off is not replayed at all.
        if (reg == 0x4C || reg == 0x5C)
            continue;
        ram[0xF2] = (uint8)reg;
        // Bit 7 of register 0x6C is the DSP's soft reset, so it is masked off before the write.
        WriteDspPort(reg == 0x6C ? (uint8)(z[ZST_DSP + reg] & 0x7F) : z[ZST_DSP + reg]);
    }
    ram[0xF2] = 0x4C;
    WriteDspPort(z[ZST_DSP + 0x4C]);
    ram[0xF2] = address;
}

// Where the trailers of the cartridge's chips start in the file (0: not
// there), in the file's order, each continuing from the one before.
struct ChipTrailers {
    uint32 SuperFX, Sa1, Spc7110;
};

// A trailer with no byte of it in the file is absent, and so are those after
// it: the chip keeps its after-reset state. One cut short is damage.
bool FindChipTrailers(uint32 end, uint32 size, ChipTrailers &t)
{
    t = {};
    const struct {
        bool Present;
        uint32 Bytes;
        uint32 *Start;
    } chips[] = {
        {Settings.SuperFXPresent != 0, ZST_SUPERFX_TRAILER, &t.SuperFX},
        {Settings.SA1Present != 0, ZST_SA1_TRAILER, &t.Sa1},
        {Settings.SPC7110Present != 0, ZST_SPC7110_TRAILER, &t.Spc7110},
    };
    uint32 at = end;
    for (const auto &c : chips) {
        // The loaded cartridge decides which trailers are expected, not the file. A chip it lacks
        // takes no space, and the next trailer follows directly.
        if (!c.Present)
            continue;
        if (at == size)
            return true;
        // The subtraction cannot wrap: the caller has checked that size reaches end, and at grows
        // just by amounts found to fit. With sound and a SuperFX the trailer starts at 266879, so
        // the file needs at least 398643 bytes.
        if (size - at < c.Bytes)
            return false;
        *c.Start = at;
        at += c.Bytes;
    }
    return true;
}

// The emulation flag is one bit, and the BW-RAM window one of the eight
// blocks $2224 selects.
bool Sa1TrailerValid(const uint8 *s)
{
    // An address below the base wraps to a huge unsigned number and fails the same comparison as
    // one that is too high.
    const uint32 window = Get(s, 28, 4) - ZST_SA1_BWRAM_BASE;
    return s[624] <= 1 && window < ZST_SA1_BWRAM_BLOCKS * 0x2000;
}

// The SA-1 registers whose writes rebuild its vectors, windows and IRQ
// lines go through its register path, on the freshly reset console.
void InstallSa1(const uint8 *s)
{
    SA1WriteRegister(s[4], 0x2200);
    for (uint32 i = 0; i < 6; i++)
        SA1WriteRegister(s[12 + i], (uint16)(0x2203 + i));
    // A block is 0x2000 bytes, so a shift by 13 gives its number: 0x3FE000 is 0x4000 past the
    // base, which is block 2. Sa1TrailerValid has already limited the result to 0 to 7.
    SA1WriteRegister((uint8)((Get(s, 28, 4) - ZST_SA1_BWRAM_BASE) >> 13), 0x2224);
    SA1WriteRegister(s[36], 0x2201);
    SA1WriteRegister(s[41], 0x2209);
    // The processor registers are set after the register writes above, so the file's values are
    // the ones that remain.
    CpuRegisters &r = SA1Registers;
    r.A = (uint16)Get(s, 592, 2);
    r.X = (uint16)Get(s, 596, 2);
    r.Y = (uint16)Get(s, 600, 2);
    r.D = (uint16)Get(s, 604, 2);
    r.DB = s[608];
    r.PB = s[612];
    r.S = (uint16)Get(s, 616, 2);
    // P carries the emulation flag as bit 8, above the eight status bits, which is why the flag
    // byte must be 0 or 1.
    r.P = (uint16)(s[624] << 8 | s[620]);
    r.PC = (uint16)Get(s, 636, 2);
    memcpy(Memory.RegisterMirror + 0x3000, s + ZST_SA1_IRAM, 2048);
    memcpy(Memory.SaveRam, s + ZST_SA1_REGISTERS, 65536);
}

// The 32-bit values after the SPC7110's output buffer: value n (from 1)
// gives its low bytes to the registers from first on.
struct Spc7110Value {
    uint8 Value;
    uint16 First;
    uint8 Bytes;
};
constexpr Spc7110Value SPC7110_VALUES[] = {
    {1, 0x4820, 4},  {2, 0x4824, 2},  {3, 0x4826, 2},  {4, 0x4828, 4},  {5, 0x482C, 2},  {6, 0x4831, 3},
    {7, 0x4840, 1},  {16, 0x4811, 3}, {18, 0x4814, 2}, {19, 0x4816, 2}, {20, 0x4818, 1}, {21, 0x4801, 4},
    {22, 0x4805, 2}, {23, 0x4809, 2}, {24, 0x480B, 1}, {26, 0x482E, 1},
};
constexpr uint32 SPC7110_BANKS_VALUE = 6, SPC7110_CLOCK_VALUE = 8, SPC7110_WRITTEN_VALUE = 25;
constexpr uint32 SPC7110_BANKS = 8;  // 1 MB blocks of data ROM the bank registers reach

// Values count from 1, so value 1 starts right behind the output buffer and value 6 lies 20 bytes
// further on. The 26 values end exactly at the end of the trailer.
const uint8 *ValueAt(const uint8 *s, uint32 n) { return s + SPC7110_OUTPUT_BYTES + 4 * (n - 1); }

// The bank registers name data-ROM blocks the chip can reach, and the clock
// digits are four bits.
bool Spc7110TrailerValid(const uint8 *s)
{
    const uint8 *banks = ValueAt(s, SPC7110_BANKS_VALUE);
    for (uint32 i = 0; i < 3; i++)
        if (banks[i] >= SPC7110_BANKS)
            return false;
    const uint8 *clock = ValueAt(s, SPC7110_CLOCK_VALUE);
    // The clock digits are checked when the cartridge has the clock chip; otherwise ApplySpc7110
    // does not read them either.
    if (Settings.SPC7110RtcPresent)
        for (uint32 i = 0; i < SPC_RTC_REGISTER_COUNT; i++)
            if (clock[i] > 0x0F)
                return false;
    return true;
}

// Like ApplyFields, this runs on the trial records and then on the live ones, so it must write
// through its parameters alone.
void ApplySpc7110(const uint8 *s, SPC7110StateRecord &c, SPC7110RtcStateRecord &rtc)
{
    memcpy(c.Output, s, SPC7110_OUTPUT_BYTES);
    for (const Spc7110Value &v : SPC7110_VALUES)
        memcpy(c.Registers + (v.First - 0x4800), ValueAt(s, v.Value), v.Bytes);
    // The file has one value where the console keeps several flags, so a non-zero byte sets them
    // all to 0x1F.
    c.WrittenFlags = ValueAt(s, SPC7110_WRITTEN_VALUE)[0] ? 0x1F : 0;
    if (Settings.SPC7110RtcPresent)
        memcpy(rtc.Registers, ValueAt(s, SPC7110_CLOCK_VALUE), SPC_RTC_REGISTER_COUNT);
}

}  // namespace

bool LooksLikeZsnesState(const uint8 *data, uint32 size)
{
    // The length is tested first so that the comparison cannot read past a short file. 26 is the
    // length of the magic without its terminator.
    return size >= 26 && memcmp(data, ZST_MAGIC, 26) == 0;
}

// Refusals all come before SnapshotInstallBegin; from there on no path returns false. A new check
// belongs above that call, or a bad file could leave the console half loaded.
bool LoadZsnesStateImage(const uint8 *z, uint32 size)
{
    // The fixed part must be there whole, and the sound part when its flag says so.
    if (!LooksLikeZsnesState(z, size) || size < ZST_FIXED_BYTES)
        return false;
    // Whether the image has sound comes from the file's own flag, not from the current setting,
    // and it also moves the place where the chip trailers begin.
    const bool sound = z[0x24] != 0;
    if (sound && size < ZST_SOUND_BYTES)
        return false;
    if (!StoredVideoValuesValid(z))
        return false;
    if (sound) {
        const int32 soundCycles = (int32)Get(z, 0x40C43, 4);
        if (soundCycles < -(1 << 20) || soundCycles > (1 << 20))
            return false;
    }
    ChipTrailers t;
    if (!FindChipTrailers(sound ? ZST_SOUND_BYTES : ZST_FIXED_BYTES, size, t))
        return false;
    if ((t.Sa1 && !Sa1TrailerValid(z + t.Sa1)) || (t.Spc7110 && !Spc7110TrailerValid(z + t.Spc7110)))
        return false;
    // Tells the record check and the final install step which optional parts this file brings.
    uint32 present = sound ? (uint32)SNAPSHOT_HAS_SOUND : 0u;
    if (t.Sa1)
        present |= SNAPSHOT_HAS_SA1;
    if (t.Spc7110)
        present |= SNAPSHOT_HAS_SP7 | (Settings.SPC7110RtcPresent ? (uint32)SNAPSHOT_HAS_RTC : 0u);

    SnapshotRecords *s = NewSnapshotRecords();
    if (!s)
        return false;
    // A trial run on separate records, so that SnapshotRecordsValid sees the values as they will
    // be installed while the live console is still untouched.
    ApplyFields(z, sound, CopySnapshotTargets(*s));
    if (t.Spc7110)
        ApplySpc7110(z + t.Spc7110, s->Spc7110, s->Rtc);
    const bool valid = SnapshotRecordsValid(*s, present);
    free(s);
    if (!valid)
        return false;

    SnapshotInstallMemo memo;
    SnapshotInstallBegin(memo);
    // This order matters: the replay moves the sprite and palette addresses, and ApplyFields then
    // puts the stored ones in place.
    ReplayRegisters(z);
    ApplyFields(z, sound, LiveSnapshotTargets());
    memcpy(Memory.WorkRam, z + ZST_WRAM, WRAM_BYTES);
    memcpy(Memory.VideoRam, z + ZST_VRAM, VRAM_BYTES);
    if (sound) {
        memcpy(SoundCpuState.Ram, z + ZST_ARAM, SOUND_RAM_BYTES);
        ReplaySound(z);
        // The replays went through the ports; the RAM is the file's.
        memcpy(SoundCpuState.Ram, z + ZST_ARAM, SOUND_RAM_BYTES);
    }
    // The first 64 KB of the trailer is the save RAM and the register block starts at 131072. The
    // 64 KB between them is not used.
    if (t.SuperFX) {
        memcpy(Memory.SaveRam, z + t.SuperFX, 65536);
        memcpy(Memory.RegisterMirror + 0x7000, z + t.SuperFX + 131072, 692);
    }
    if (t.Sa1)
        InstallSa1(z + t.Sa1);
    if (t.Spc7110) {
        ApplySpc7110(z + t.Spc7110, SPC7110State, SPC7110RtcState);
        // Runs once the live registers hold the file's values.
        SPC7110ComputeOutputWidth();
    }
    SnapshotInstallFinish(memo, present);
    RebuildNextLineEvent(CpuState.NextEvent);
    return true;
}

bool LoadZsnesState(const char *fileName)
{
    uint8 *data;
    uint32 size;
    // A file that cannot be read returns without a message here; the message below is for content
    // that was refused.
    if (!ReadWholeFile(fileName, SNAPSHOT_MAX_FILE_BYTES, &data, &size))
        return false;
    const bool ok = LoadZsnesStateImage(data, size);
    free(data);
    if (!ok)
        ShowCoreMessage(4, 13, ZST_REFUSED_TEXT);
    return ok;
}
