// Picture-processor registers $2100-$213F: decode into PpuState, keep the raw
// bytes in the register mirror, and draw the already-latched lines before any
// change that would alter how they look.
#include "ppu.h"

#include <algorithm>

#include "controls.h"
#include "cpu.h"
#include "gamefix.h"
#include "gfx.h"
#include "memmap.h"
#include "settings.h"

// Turns register writes into decoded state for the renderer and answers register reads from that
// state, the mirror or an open-bus value. WritePpuRegister compares each byte with the mirror,
// draws pending lines where a change would alter them, decodes, and stores the new mirror byte
// last. The block writers share the inline byte routines of the data ports, so both ways in keep
// the same addresses, phases and stale marks. Reads can change state too, since several ports step
// an address or flip a phase. SoftResetPpu must run before colours are written, because it sets
// the brightness table.
PpuState PPU;

namespace {

// Row b, column c holds colour level c scaled by brightness b. For b = 7 and c = 31 the sum is
// (434 + 15) / 30 = 14, row 15 leaves each level as it is, and row 0 is all zero.
constexpr auto MakeBrightnessLevels()
{
    struct Table { uint8 v[16][32]; } t{};
    for (int b = 0; b < 16; b++)
        for (int c = 0; c < 32; c++)
            t.v[b][c] = (uint8)((c * b * 2 + 15) / 30);  // c * b / 15, halves up
    return t;
}
constexpr auto BrightnessLevelsData = MakeBrightnessLevels();

TAMRIKOV_INLINE uint8 &Mirror(uint16 address) { return Memory.RegisterMirror[address & 0x7FFF]; }

// Decodes one low-table word into the sprite it belongs to.
void DecodeLowOamWord(uint16 wordAddress)
{
    // A sprite takes two words: the even one holds X and Y, the odd one tile and attributes. Word
    // 5 is therefore the tile word of sprite 2.
    const uint8 first = PPU.Oam[wordAddress * 2];
    const uint8 second = PPU.Oam[wordAddress * 2 + 1];
    SpriteRecord &s = PPU.Sprites[(wordAddress >> 1) & 127];
    if ((wordAddress & 1) == 0) {
        // Only the low byte of X is replaced, because its upper part comes from the high table
        // through DecodeHighOamByte.
        s.X = (int16)((s.X & 0xFF00) | first);
        s.Y = second;
    } else {
        // Bit 0 of the attribute byte is the ninth tile bit, so bytes 0x10 and 0x01 select tile
        // 0x110.
        s.Tile = (uint16)((first | (second << 8)) & 0x1FF);
        s.Palette = (second >> 1) & 7;
        s.Priority = (second >> 4) & 3;
        s.HFlip = (second >> 6) & 1;
        s.VFlip = (second >> 7) & 1;
    }
}

void DecodeHighOamByte(uint32 index, uint8 value)
{
    // Each byte serves four sprites with two bits apiece. The lower bit of a pair is the sign of
    // X: with a low byte of 0xF0 it gives 0xFFF0, or -16. The upper bit is the size, kept in
    // place, so Large is zero or nonzero (2, 8, 32 or 128) and not just 0 or 1.
    for (uint32 j = 0; j < 4; j++) {
        SpriteRecord &s = PPU.Sprites[(index * 4 + j) & 127];
        s.X = (int16)((s.X & 0x00FF) | ((value >> (2 * j)) & 1 ? 0xFF00 : 0));
        s.Large = (uint8)(value & (2 << (2 * j)));
    }
}

// With rotation on, the sprite the OAM address points at becomes the first one. It must be called
// after each change of the address, as the read and write paths do.
void CheckSpriteRotation()
{
    if (PPU.SpritePriorityRotation && PPU.FirstSprite != (PPU.OamAddress >> 1)) {
        PPU.FirstSprite = (uint8)((PPU.OamAddress & 0xFE) >> 1);
        PPU.SpritesChanged = 1;
    }
}

TAMRIKOV_INLINE uint16 ReadVramWord(uint16 wordAddress)
{
    // Word addresses wrap at 32K words: 0x8000 reads the same bytes as 0. The result is even, so b
    // + 1 stays inside the 64 KB.
    const uint32 b = (uint32)(wordAddress * 2) & 0xFFFF;
    return (uint16)(Memory.VideoRam[b] | (Memory.VideoRam[b + 1] << 8));
}

TAMRIKOV_INLINE void StorePalettePixel(uint32 i)
{
    PPU.ScreenPalette[i] = (uint16)BuildPixel(PPU.PaletteRed[i], PPU.PaletteGreen[i], PPU.PaletteBlue[i]);
}

// Palette entry i of the brightness-scaled tables and the screen palette.
TAMRIKOV_INLINE void ConvertColour(uint32 i)
{
    // Five bits per component with red lowest. BrightnessTable must already point at the row for
    // the current brightness.
    const uint16 c = PPU.Cgram[i];
    const uint8 *t = PPU.BrightnessTable;
    PPU.PaletteRed[i] = t[c & 31];
    PPU.PaletteGreen[i] = t[(c >> 5) & 31];
    PPU.PaletteBlue[i] = t[(c >> 10) & 31];
    StorePalettePixel(i);
}

void WriteScroll(uint8 value, uint16 address)
{
    const uint32 index = address - 0x210D;
    BGRecord &bg = PPU.BG[index >> 1];
    uint16 &scroll = (index & 1) ? bg.VScroll : bg.HScroll;
    // Mirror still holds this register's previous byte here, since it is updated only after the
    // decode. A different byte takes its low half from this register's own last write, even if
    // another scroll register was written in between. Writing 0x34 and then 0x01 ends with a
    // scroll of 0x0134.
    if (value != Mirror(address))
        PPU.ScrollLatch = (uint8)(scroll >> 8);
    scroll = (uint16)((value << 8) | PPU.ScrollLatch);
    PPU.ScrollLatch = value;
}

// Each Mode 7 register shifts the new byte in above its own previous high byte.
TAMRIKOV_INLINE void ShiftMode7(int16 &field, uint8 value)
{
    // The old value is shifted as unsigned, because a negative one would fill the upper byte with
    // ones and spoil the new byte. Writing 0x34 over 0x1200 gives 0x3412.
    field = (int16)(uint16)((value << 8) | ((uint16)field >> 8));
}

void WriteClipEnables(uint8 value, uint32 firstTarget)
{
    // The low nibble belongs to the first target and the high nibble to the second. The inside
    // flags are the inverted register bits: 0x23 enables window 1 for both targets, with inside 0
    // for the first and 1 for the second.
    for (uint32 k = 0; k < 2; k++) {
        const uint32 t = firstTarget + k;
        const uint8 v = (uint8)(value >> (4 * k));
        PPU.ClipWindow1Enable[t] = (v >> 1) & 1;
        PPU.ClipWindow2Enable[t] = (v >> 3) & 1;
        PPU.ClipWindow1Inside[t] = (~v) & 1;
        PPU.ClipWindow2Inside[t] = (~v >> 2) & 1;
    }
    PPU.ClipWindowsDirty = 1;
}

void WriteDisplayMode(uint8 value)
{
    // The mirror still holds the previous byte, because the caller stores the new one after this
    // returns.
    const uint8 old = Mirror(0x2133);
    if ((value & 7) == 4) {
        PPU.ScreenHeight = 239;
        PPU.RenderedHeight = PPU.DoubleHeight ? 478 : 239;
    } else {
        PPU.ScreenHeight = 224;
    }
    if ((value ^ old) & 3) {
        FlushPendingLines();
        if ((value ^ old) & 2)
            PPU.SpritesChanged = 1;
        // In the other modes the bit waits in the mirror, and the $2105 write picks it up when
        // mode 5 or 6 is selected.
        if (PPU.BGMode == 5 || PPU.BGMode == 6)
            PPU.Interlace = value & 1;
        PPU.OBJInterlace = 0;
    }
}

void LatchedHalfRead(uint16 counter, uint8 &phase)
{
    // The first read gives the low byte. The second gives bit 8 in bit 0, with the other bits left
    // over from the chip's last value: counter 0x154 reads as 0x54 and then, with nothing in
    // between, 0x55.
    if (phase == 0)
        PPU.Ppu2OpenBus = (uint8)counter;
    else
        PPU.Ppu2OpenBus = (uint8)(((counter >> 8) & 1) | (PPU.Ppu2OpenBus & 0xFE));
    phase ^= 1;
}

// Registers of $2100-$2133 whose reads return the first chip's open bus.
constexpr uint64 PPU1_OPEN_BUS_READS =
    (1ull << 0x04) | (1ull << 0x05) | (1ull << 0x06) | (1ull << 0x08) | (1ull << 0x09) | (1ull << 0x0A) |
    (1ull << 0x14) | (1ull << 0x15) | (1ull << 0x16) | (1ull << 0x18) | (1ull << 0x19) | (1ull << 0x1A) |
    (1ull << 0x24) | (1ull << 0x25) | (1ull << 0x26) | (1ull << 0x28) | (1ull << 0x29) | (1ull << 0x2A);

// The byte forms of the data ports, inline so the block forms loop over them.
TAMRIKOV_INLINE void StoreVramByte(uint8 value, uint32 high)
{
    // The remapping applies only to where the byte lands. VramAddress itself stays unmapped and
    // steps linearly.
    const uint32 b = ((uint32)RemapVramAddress(PPU.VramAddress) * 2 + high) & 0xFFFF;
    Memory.VideoRam[b] = value;
    MarkTilesStale(b);
    // Only the half chosen by $2115 bit 7 moves the address on, so a low and high pair reaches the
    // same word when the high byte is the one that steps.
    if (PPU.VramIncrementOnHigh == high)
        PPU.VramAddress = (uint16)(PPU.VramAddress + PPU.VramIncrement);
}

TAMRIKOV_INLINE void StoreOamByte(uint8 value)
{
    // With this game fix the write vanishes whole: neither the address nor the phase moves.
    if ((GameFixWord & FIX_DROP_OAM_HIGH_REPEATS) && PPU.OamAddress >= 0x110)
        return;
    if ((PPU.OamAddress & 0x100) == 0) {
        if ((PPU.OamWritePhase & 1) == 0) {
            // In the low table the first byte of a word is only latched. OAM and the decoded
            // sprites change when the second byte arrives.
            PPU.OamWriteLatch = (uint16)((PPU.OamWriteLatch & 0xFF00) | value);
            PPU.OamWritePhase |= 1;
            if (PPU.SpritePriorityRotation && (PPU.OamAddress & 1))
                PPU.SpritesChanged = 1;
            return;
        }
        PPU.OamWriteLatch = (uint16)((PPU.OamWriteLatch & 0x00FF) | (value << 8));
        const uint32 o = (uint32)PPU.OamAddress * 2;
        const uint8 first = (uint8)PPU.OamWriteLatch;
        // An unchanged word skips the flush and the decode, but the address and phase below still
        // advance.
        if (first != PPU.Oam[o] || value != PPU.Oam[o + 1]) {
            // The lines already latched must be drawn while the old sprite data is still in place.
            FlushPendingLines();
            PPU.Oam[o] = first;
            PPU.Oam[o + 1] = value;
            PPU.SpritesChanged = 1;
            DecodeLowOamWord(PPU.OamAddress);
        }
        // Not masked: word 0xFF steps into the high table.
        PPU.OamAddress++;
        // Only bit 0 is the byte phase, so the other bits are left alone.
        PPU.OamWritePhase &= ~1;
        CheckSpriteRotation();
        return;
    }
    // 0x110-0x1FF repeat the 32-byte high table.
    const uint32 phase = PPU.OamWritePhase & 1;
    // High-table bytes are stored at once, without the latch. Address 0x103 in phase 1 gives index
    // 7, which holds sprites 28 to 31.
    const uint32 index = (PPU.OamAddress & 0xF) * 2 + phase;
    if (value != PPU.Oam[512 + index]) {
        FlushPendingLines();
        PPU.Oam[512 + index] = value;
        PPU.SpritesChanged = 1;
        DecodeHighOamByte(index, value);
    }
    PPU.OamWritePhase ^= 1;
    if (phase) {
        // The address wraps from 0x1FF back to the first word of the low table.
        PPU.OamAddress = (PPU.OamAddress + 1) & 0x1FF;
        CheckSpriteRotation();
    } else if (PPU.SpritePriorityRotation && (PPU.OamAddress & 1)) {
        PPU.SpritesChanged = 1;
    }
}

TAMRIKOV_INLINE void StorePaletteByte(uint8 value)
{
    const uint32 i = PPU.CgramAddress;
    uint16 &c = PPU.Cgram[i];
    const uint8 *t = PPU.BrightnessTable;
    // Each half takes effect at once. The low byte holds red and three bits of green, the high
    // byte the other two bits of green and blue, so green is rebuilt in both branches. Bytes 0xE0
    // and 0x03 make 0x03E0, full green.
    if (PPU.CgramWritePhase == 0) {
        if (value != (uint8)c) {
            FlushPendingLines();
            c = (uint16)((c & 0x7F00) | value);
            PPU.ColoursChanged = 1;
            PPU.PaletteRed[i] = t[value & 31];
            PPU.PaletteGreen[i] = t[(c >> 5) & 31];
            StorePalettePixel(i);
        }
    } else {
        // Colours have 15 bits. Bit 7 is removed before the comparison, so it can't make an
        // unchanged colour look changed.
        const uint8 high = value & 0x7F;
        if (high != (c >> 8)) {
            FlushPendingLines();
            c = (uint16)((c & 0x00FF) | (high << 8));
            PPU.ColoursChanged = 1;
            PPU.PaletteBlue[i] = t[(high >> 2) & 31];
            PPU.PaletteGreen[i] = t[(c >> 5) & 31];
            StorePalettePixel(i);
        }
        // The address moves only after the high byte, even when the colour stayed the same.
        PPU.CgramAddress++;
    }
    PPU.CgramWritePhase ^= 1;
}

// Marks the cache entries of every depth that hold a byte of VRAM bytes
// [b, b + n), n >= 1, inside one pass of the 64 KB.
void MarkTileRangeStale(uint32 b, uint32 n)
{
    for (uint32 d = 0; d < 3; d++) {
        // An entry at depth d covers 16 << d bytes. For b = 0x30 and n = 0x20 this marks entries
        // 3-4, 1-2 and 0-1. With n = 0 the subtraction would go below the start of the range.
        const uint32 first = b >> (4 + d), last = (b + n - 1) >> (4 + d);
        memset(TileCache.Status[d] + first, TILE_STALE, last - first + 1);
    }
}

// Copies n bytes to VRAM bytes [b, b + n) inside one pass of the 64 KB, 16
// bytes (the smallest cached tile) at a time: a group whose bytes are already
// there is left alone, so its tiles stay converted. Programs that send a
// whole frame buffer every frame often send much of what VRAM holds.
void CopyChangedVram(const uint8 *src, uint32 b, uint32 n)
{
    uint8 *vram = Memory.VideoRam;
    for (uint32 k = 0; k < n;) {
        const uint32 at = b + k;
        // The first piece may be short so that later ones start on a 16-byte boundary: b = 0x1C
        // and n = 16 gives pieces of 4 and 12.
        const uint32 chunk = std::min(n - k, 16 - (at & 15));
        if (memcmp(vram + at, src + k, chunk) != 0) {
            memcpy(vram + at, src + k, chunk);
            MarkTilesStale(at);  // the group lies in one cache entry of each depth
        }
        k += chunk;
    }
}

// The bytes of word pairs (low then high) to consecutive word addresses: the
// $2115 = $80 case with no remapping, as one copy into VRAM.
void CopyVramPairs(const uint8 *src, int32 step, uint32 bytes)
{
    uint32 b = ((uint32)PPU.VramAddress * 2) & 0xFFFF;
    for (uint32 done = 0; done < bytes;) {
        // A run past the end of VRAM is split there. From word 0x7FFF, four bytes go to
        // 0xFFFE-0xFFFF and then 0-1.
        const uint32 n = std::min(bytes - done, 0x10000 - b);
        if (step) {
            CopyChangedVram(src + done, b, n);
        } else {
            // A step of 0 repeats one source byte, so the run is a fill. It skips the comparison
            // and marks the whole range stale.
            memset(Memory.VideoRam + b, *src, n);
            MarkTileRangeStale(b, n);
        }
        done += n;
        b = (b + n) & 0xFFFF;
    }
    // Two bytes make one word, and the caller has checked that the increment is 1.
    PPU.VramAddress = (uint16)(PPU.VramAddress + bytes / 2);
}

} // namespace

const uint8 (&BrightnessLevels)[16][32] = BrightnessLevelsData.v;

// Does nothing when no line is waiting, so callers need no test. It has to run before the state is
// changed, as the renderer would otherwise draw old lines with new values.
void FlushPendingLines()
{
    if (PpuLinesPending())
        RenderPendingLines();
}

uint16 RemapVramAddress(uint16 a)
{
    if (PPU.VramRemapCount == 0)
        return a;
    const uint16 m = PPU.VramRemapMask;
    // Rotates the low bits of the address: the bits below the count move up by three and the three
    // above them drop to the bottom. With count 32, shift 5 and mask 255, address 0x21 becomes 0 +
    // 1 + 8 = 9.
    return (uint16)((a & ~m) + ((a & m) >> PPU.VramRemapShift) + ((a & m & (PPU.VramRemapCount - 1)) << 3));
}

// Bit k of highs tells whether the byte at pattern position k goes to the high half, and phase is
// the position of the first byte. The value 10 (binary 1010) means low, high, low, high.
void WriteVramBytes(const uint8 *src, int32 step, uint32 count, uint32 highs, uint32 phase)
{
    uint32 i = 0;
    // Low and high bytes in turn to consecutive words: after a leading high
    // byte, whole pairs are one copy, and a trailing low byte is written alone.
    if (step >= 0 && (highs & 15) == 10 && PPU.VramRemapCount == 0 && PPU.VramIncrement == 1 &&
        PPU.VramIncrementOnHigh == 1) {
        if (phase & 1)
            StoreVramByte(src[i++], 1);
        // Rounded down to whole words. With count 6 and an odd phase, one high byte goes first,
        // four bytes are copied, and the loop below writes the last low byte.
        const uint32 pairs = (count - i) & ~1u;
        CopyVramPairs(src + (step ? i : 0), step, pairs);
        i += pairs;
    }
    // Also handles every transfer the fast path refuses. The cast to a signed type matters for a
    // negative step, which would otherwise be multiplied as an unsigned number.
    for (; i < count; i++)
        StoreVramByte(src[(ptrdiff_t)i * step], (highs >> ((phase + i) & 3)) & 1);
}

void WriteOamBytes(const uint8 *src, int32 step, uint32 count)
{
    for (uint32 i = 0; i < count; i++) {
        const uint8 v = src[(ptrdiff_t)i * step];
        StoreOamByte(v);
        // Leaves the mirror as a single write to $2104 would, because WriteOamByte does not touch
        // it.
        Mirror(0x2104) = v;
    }
}

void WritePaletteBytes(const uint8 *src, int32 step, uint32 count)
{
    for (uint32 i = 0; i < count; i++) {
        const uint8 v = src[(ptrdiff_t)i * step];
        StorePaletteByte(v);
        Mirror(0x2122) = v;
    }
}

// A byte at a time: the source may be work RAM itself (banks $00-$3F), and a
// byte written early in the run is then read again later in it.
void WriteWramBytes(const uint8 *src, int32 step, uint32 count)
{
    // The address is kept in a local during the run and stored back once at the end.
    uint32 a = PPU.WramAddress;
    uint8 *wram = Memory.WorkRam;
    uint8 v = 0;
    for (uint32 i = 0; i < count; i++) {
        v = src[(ptrdiff_t)i * step];
        wram[a & 0x1FFFF] = v;
        a = (a + 1) & 0x1FFFF;
    }
    PPU.WramAddress = a;
    // An empty run must leave the mirror alone, since v would still be its initial 0.
    if (count)
        Mirror(0x2180) = v;
}

void WriteVramByte(uint8 value, uint32 high) { StoreVramByte(value, high); }
void WriteOamByte(uint8 value) { StoreOamByte(value); }
void WritePaletteByte(uint8 value) { StorePaletteByte(value); }

void RebuildPalette()
{
    // The row has to be chosen before the loop, because ConvertColour reads through this pointer.
    PPU.BrightnessTable = BrightnessLevels[PPU.Brightness & 15];
    for (uint32 i = 0; i < 256; i++)
        ConvertColour(i);
}

void LatchPpuCounters()
{
    PPU.CountersLatched = 1;
    PPU.LatchedVCounter = (uint16)CpuState.VCounter;
    const int64 perLine = Settings.CyclesPerLine;
    // A negative cycle count is taken as the start of the line, so the cast below can't turn it
    // into a large position.
    const int64 cycles = CpuState.Cycles < 0 ? 0 : CpuState.Cycles;
    // Scales the cycles to 342 positions a line: with 1364 cycles per line, cycle 682 gives 171. A
    // line length of zero gives 0 and avoids the division.
    PPU.LatchedHCounter = perLine > 0 ? (uint16)(cycles * 342 / perLine) : 0;
    Mirror(0x213F) |= 0x40;
}

void WritePpuRegister(uint8 value, uint16 address)
{
    if (address < 0x2100 || address >= 0x2140) {
        WriteRegisterPagePort(value, address);
        return;
    }
    uint8 &mirror = Mirror(address);
    // The cases rely on the mirror holding the old byte until the end of the function. Those that
    // break get the new byte stored there, and those that return keep the old one.
    const bool changed = value != mirror;
    switch (address) {
    case 0x2100:
        if (!changed)
            break;
        FlushPendingLines();
        if ((value & 15) != PPU.Brightness) {
            PPU.ColoursChanged = 1;
            PPU.DirectColourDirty = 1;
            PPU.Brightness = value & 15;
            RebuildPalette();
            // Keeps the highest brightness seen, so fading down again doesn't lower it.
            if (PPU.Brightness > PPU.FrameBrightness)
                PPU.FrameBrightness = PPU.Brightness;
        }
        if ((value ^ mirror) & 0x80) {
            PPU.ColoursChanged = 1;
            PPU.ForcedBlank = value >> 7;
        }
        break;
    case 0x2101:
        if (!changed)
            break;
        FlushPendingLines();
        PPU.SpriteNameBase = (uint16)((value & 3) << 14);
        PPU.SpriteNameSelect = (uint16)(((value >> 3) & 3) << 13);
        PPU.SpriteSizeSelect = value >> 5;
        PPU.SpritesChanged = 1;
        break;
    case 0x2102:
        // There is no test for a changed value: writing the same byte again must still reload the
        // address and restart the byte phase.
        PPU.OamAddressReload = (uint16)(((Mirror(0x2103) & 1) << 8) | value);
        PPU.OamAddress = PPU.OamAddressReload;
        PPU.OamWritePhase = 2;
        if (PPU.SpritePriorityRotation && PPU.FirstSprite != (PPU.OamAddressReload >> 1)) {
            PPU.FirstSprite = (value & 0xFE) >> 1;
            PPU.SpritesChanged = 1;
        }
        break;
    case 0x2103:
        // The address has to be set before CheckSpriteRotation below, which derives the first
        // sprite from it.
        PPU.OamAddress = (uint16)(((value & 1) << 8) | Mirror(0x2102));
        if (value & 0x80) {
            PPU.SpritePriorityRotation = 1;
            CheckSpriteRotation();
        } else {
            PPU.SpritePriorityRotation = 0;
            if (PPU.FirstSprite != 0) {
                PPU.FirstSprite = 0;
                PPU.SpritesChanged = 1;
            }
        }
        PPU.OamWritePhase = 0;
        PPU.OamAddressReload = PPU.OamAddress;
        break;
    case 0x2104:
        WriteOamByte(value);
        break;
    case 0x2105:
        if (!changed)
            break;
        FlushPendingLines();
        for (int i = 0; i < 4; i++)
            PPU.BG[i].LargeTiles = (value >> (4 + i)) & 1;
        PPU.BGMode = value & 7;
        // True only for mode 1 with bit 3 set; the same bit in another mode has no effect here.
        PPU.BG3Priority = (value & 15) == 9;
        // WriteDisplayMode ignores the interlace bit outside modes 5 and 6, so it is fetched from
        // the mirror on entering them.
        if (PPU.BGMode == 5 || PPU.BGMode == 6)
            PPU.Interlace = Mirror(0x2133) & 1;
        break;
    case 0x2106:
        if (!changed)
            break;
        FlushPendingLines();
        PPU.MosaicSize = (uint8)((value >> 4) + 1);
        // A block size of 1 changes nothing, so it counts as off. Value 0x31 gives size 4 on the
        // first background only.
        for (int i = 0; i < 4; i++)
            PPU.BGMosaic[i] = ((value >> i) & 1) && PPU.MosaicSize > 1;
        break;
    case 0x2107: case 0x2108: case 0x2109: case 0x210A:
        if (!changed)
            break;
        FlushPendingLines();
        PPU.BG[address - 0x2107].MapSize = value & 3;
        PPU.BG[address - 0x2107].MapBase = (uint16)((value & 0x7C) << 8);
        break;
    case 0x210B: case 0x210C: {
        if (!changed)
            break;
        FlushPendingLines();
        // Each register serves two backgrounds. Writing 0x52 to $210C sets BG[2] to 0x2000 and
        // BG[3] to 0x5000.
        const uint32 first = (address - 0x210B) * 2;
        PPU.BG[first].TileBase = (uint16)((value & 7) << 12);
        PPU.BG[first + 1].TileBase = (uint16)(((value >> 4) & 7) << 12);
        break;
    }
    case 0x210D: case 0x210E: case 0x210F: case 0x2110:
    case 0x2111: case 0x2112: case 0x2113: case 0x2114:
        WriteScroll(value, address);
        break;
    case 0x2115: {
        static constexpr uint8 Steps[4] = {1, 32, 128, 128};
        PPU.VramIncrementOnHigh = value >> 7;
        PPU.VramIncrement = Steps[value & 3];
        const uint32 remap = (value >> 2) & 3;
        // A count of 0 is what RemapVramAddress tests for no remapping. The shift and mask keep
        // their old values and are not used then.
        if (remap == 0) {
            PPU.VramRemapCount = 0;
        } else {
            // Settings 1, 2 and 3 give counts 32, 64 and 128 with shifts 5, 6 and 7 and masks 255,
            // 511 and 1023.
            PPU.VramRemapCount = (uint16)(16 << remap);
            PPU.VramRemapShift = (uint16)(4 + remap);
            PPU.VramRemapMask = (uint16)(PPU.VramRemapCount * 8 - 1);
        }
        break;
    }
    case 0x2116:
        PPU.VramAddress = (uint16)((PPU.VramAddress & 0xFF00) | value);
        // Setting either half of the address also fills the read buffer, so the first read from
        // the port returns the word at the new address.
        PPU.VramReadBuffer = ReadVramWord(RemapVramAddress(PPU.VramAddress));
        break;
    case 0x2117:
        PPU.VramAddress = (uint16)((PPU.VramAddress & 0x00FF) | (value << 8));
        PPU.VramReadBuffer = ReadVramWord(RemapVramAddress(PPU.VramAddress));
        break;
    case 0x2118:
        WriteVramByte(value, 0);
        break;
    case 0x2119:
        WriteVramByte(value, 1);
        break;
    case 0x211A: {
        if (!changed)
            break;
        FlushPendingLines();
        const uint8 repeat = value >> 6;
        // Value 1 is handled as 0, which leaves 0, 2 and 3 for the renderer.
        PPU.Mode7Repeat = repeat == 1 ? 0 : repeat;
        PPU.Mode7VFlip = (value >> 1) & 1;
        PPU.Mode7HFlip = value & 1;
        break;
    }
    // A and B are the factors of the product at $2134-$2136. It is worked out on the next read, so
    // a run of writes costs no multiplications.
    case 0x211B: ShiftMode7(PPU.Mode7A, value); PPU.Mode7ProductStale = 1; break;
    case 0x211C: ShiftMode7(PPU.Mode7B, value); PPU.Mode7ProductStale = 1; break;
    case 0x211D: ShiftMode7(PPU.Mode7C, value); break;
    case 0x211E: ShiftMode7(PPU.Mode7D, value); break;
    case 0x211F: ShiftMode7(PPU.Mode7CentreX, value); break;
    case 0x2120: ShiftMode7(PPU.Mode7CentreY, value); break;
    case 0x2121:
        // Choosing an entry also restarts both byte phases, so the next read or write begins with
        // the low byte.
        PPU.CgramAddress = value;
        PPU.CgramWritePhase = 0;
        PPU.CgramReadPhase = 0;
        break;
    case 0x2122:
        WritePaletteByte(value);
        break;
    case 0x2123: case 0x2124: case 0x2125:
        if (!changed)
            break;
        FlushPendingLines();
        // The three registers start at targets 0, 2 and 4, two targets each.
        WriteClipEnables(value, (address - 0x2123) * 2);
        break;
    case 0x2126: case 0x2127: case 0x2128: case 0x2129: {
        if (!changed)
            break;
        FlushPendingLines();
        uint8 *edges[4] = {&PPU.Window1Left, &PPU.Window1Right, &PPU.Window2Left, &PPU.Window2Right};
        *edges[address - 0x2126] = value;
        PPU.ClipWindowsDirty = 1;
        break;
    }
    case 0x212A:
        if (!changed)
            break;
        FlushPendingLines();
        for (int i = 0; i < 4; i++)
            PPU.ClipWindowLogic[i] = (value >> (2 * i)) & 3;
        PPU.ClipWindowsDirty = 1;
        break;
    case 0x212B:
        if (!changed)
            break;
        FlushPendingLines();
        PPU.ClipWindowLogic[4] = value & 3;
        PPU.ClipWindowLogic[5] = (value >> 2) & 3;
        PPU.ClipWindowsDirty = 1;
        break;
    // Nothing is decoded here: the value lives on only in the mirror, and the dirty flag has the
    // windows worked out again.
    case 0x212C: case 0x212D: case 0x212E: case 0x212F: case 0x2130:
        if (!changed)
            break;
        FlushPendingLines();
        PPU.ClipWindowsDirty = 1;
        break;
    case 0x2131:
        if (changed)
            FlushPendingLines();
        break;
    case 0x2132:
        if (!changed)
            break;
        FlushPendingLines();
        // Bits 5-7 choose which components take the level, and one write may set several: 0xE0
        // sets all three to 0.
        if (value & 0x80)
            PPU.FixedBlue = value & 31;
        if (value & 0x40)
            PPU.FixedGreen = value & 31;
        if (value & 0x20)
            PPU.FixedRed = value & 31;
        break;
    case 0x2133:
        // Must run before the mirror is updated, because it compares the new byte with the old one
        // there.
        if (changed)
            WriteDisplayMode(value);
        break;
    default:
        // $2134-$213F are read-only: the write is dropped, the mirror keeps its byte.
        return;
    }
    mirror = value;
}

uint8 ReadPpuRegister(uint16 address)
{
    if (address < 0x2100)
        return OpenBus;
    if (address >= 0x2140)
        return ReadRegisterPagePort(address);
    const uint32 reg = address & 0x3F;
    switch (reg) {
    case 0x34: case 0x35: case 0x36:
        if (PPU.Mode7ProductStale) {
            // Signed 16-bit A times the signed high byte of B. With A = 0x0100 and a high byte of
            // 0xFF (-1) the product is -256, read back as 0x00, 0xFF, 0xFF.
            const int32 product = (int32)PPU.Mode7A * (int8)((uint16)PPU.Mode7B >> 8);
            Mirror(0x2134) = (uint8)product;
            Mirror(0x2135) = (uint8)(product >> 8);
            Mirror(0x2136) = (uint8)(product >> 16);
            PPU.Mode7ProductStale = 0;
        }
        return PPU.Ppu1OpenBus = Mirror(address);
    case 0x37:
        // Bit 7 of the $4213 mirror decides whether this read latches the counters. The value
        // returned is open bus either way.
        if (Mirror(0x4213) & 0x80)
            LatchPpuCounters();
        return OpenBus;
    case 0x38: {
        // Reads share the address and byte phase with writes, so mixing the two moves both along.
        const uint32 phase = PPU.OamWritePhase & 1;
        if ((PPU.OamAddress & 0x100) == 0) {
            PPU.Ppu1OpenBus = PPU.Oam[PPU.OamAddress * 2 + phase];
            if (phase) {
                PPU.OamAddress++;
                CheckSpriteRotation();
            }
        } else {
            PPU.Ppu1OpenBus = PPU.Oam[512 + (PPU.OamAddress & 0xF) * 2 + phase];
            if (phase) {
                PPU.OamAddress = (PPU.OamAddress + 1) & 0x1FF;
                CheckSpriteRotation();
            }
        }
        PPU.OamWritePhase ^= 1;
        return PPU.Ppu1OpenBus;
    }
    case 0x39: case 0x3A: {
        const uint32 high = reg - 0x39;
        PPU.Ppu1OpenBus = (uint8)(PPU.VramReadBuffer >> (8 * high));
        if (PPU.VramIncrementOnHigh == high) {
            // The buffer is refilled before the address steps, so reads lag by one word. After
            // setting address 0x100, the first two reads return word 0x100 and the third returns
            // word 0x101.
            PPU.VramReadBuffer = ReadVramWord(RemapVramAddress(PPU.VramAddress));
            PPU.VramAddress = (uint16)(PPU.VramAddress + PPU.VramIncrement);
        }
        return PPU.Ppu1OpenBus;
    }
    case 0x3B:
        if (PPU.CgramReadPhase == 0) {
            PPU.Ppu2OpenBus = (uint8)PPU.Cgram[PPU.CgramAddress];
        } else {
            PPU.Ppu2OpenBus = (uint8)(PPU.Cgram[PPU.CgramAddress] >> 8);
            PPU.CgramAddress++;
        }
        PPU.CgramReadPhase ^= 1;
        return PPU.Ppu2OpenBus;
    case 0x3C:
        LatchedHalfRead(PPU.LatchedHCounter, PPU.HCounterReadPhase);
        return PPU.Ppu2OpenBus;
    case 0x3D:
        LatchedHalfRead(PPU.LatchedVCounter, PPU.VCounterReadPhase);
        return PPU.Ppu2OpenBus;
    case 0x3E:
        // The waiting lines are drawn first, so the overflow status is not read ahead of them.
        FlushPendingLines();
        return PPU.Ppu1OpenBus = PPU.SpriteOverflowStatus | 1;
    case 0x3F:
        // Both counter ports start again with their low byte after this read.
        PPU.HCounterReadPhase = 0;
        PPU.VCounterReadPhase = 0;
        return (uint8)((~PPU.Ppu2OpenBus & 0x20) | 3 | (Mirror(0x213F) & 0xC0) | (Settings.IsPal ? 0x10 : 0));
    default:
        return (PPU1_OPEN_BUS_READS >> reg) & 1 ? PPU.Ppu1OpenBus : OpenBus;
    }
}

void SoftResetPpu()
{
    // The one field carried over the reset; everything else is cleared or set below.
    const uint16 remapMask = PPU.VramRemapMask;
    // Every field not listed below starts at zero.
    PPU = PpuState{};
    PPU.VramRemapMask = remapMask;
    PPU.VramIncrement = 1;
    for (int t = 0; t < CLIP_TARGET_COUNT; t++) {
        // Matches window registers of zero, since WriteClipEnables stores these flags inverted.
        PPU.ClipWindow1Inside[t] = 1;
        PPU.ClipWindow2Inside[t] = 1;
    }
    for (uint32 i = 0; i < 256; i++) {
        // Start-up colours come from the entry number: bits 0-2 give red, bits 3-5 green and bit 7
        // blue. Entry 0x89 gets red 4, green 4 and blue 16.
        const uint32 r = (i & 7) * 4, g = ((i >> 3) & 7) * 4, b = (i & 0x80) ? 16 : 0;
        PPU.Cgram[i] = (uint16)(r | (g << 5) | (b << 10));
        PPU.PaletteRed[i] = r;
        PPU.PaletteGreen[i] = g;
        PPU.PaletteBlue[i] = b;
        PPU.ScreenPalette[i] = (uint16)i;
    }
    PPU.LastSprite = 127;
    PPU.ScreenHeight = 224;
    PPU.ForcedBlank = 1;
    // One cycle beyond the length of a line, so the position lies outside it.
    PPU.HTimerCycle = (uint16)(Settings.CyclesPerLine + 1);
    PPU.Window1Left = 1;
    PPU.Window2Left = 1;
    PPU.ClipWindowsDirty = 1;
    PPU.ColoursChanged = 1;
    PPU.SpritesChanged = 1;
    PPU.RenderThisFrame = 1;
    PPU.DirectColourDirty = 1;
    PPU.RenderedWidth = 256;
    PPU.RenderedHeight = 224;

    // The three caches have 4096, 2048 and 1024 entries, one per 16, 32 and 64 bytes of VRAM. A
    // table that is not allocated is skipped.
    for (int d = 0; d < 3; d++)
        if (TileCache.Status[d])
            memset(TileCache.Status[d], TILE_STALE, 0x1000u >> d);
    memset(&MainClip, 0, sizeof MainClip);
    memset(&SubClip, 0, sizeof SubClip);
    ResetControllers();

    // Comes after the clearing, which also wiped the BrightnessTable pointer that palette writes
    // read through. Brightness is 0 at this point, so the scaled tables become 0 while Cgram keeps
    // its colours.
    RebuildPalette();
    SeedSoundPortNoise(1);

    uint8 *m = Memory.RegisterMirror;
    if (m) {
        // Each byte starts as the high byte of its own address, for example 0x43 at 0x4300. The
        // ranges cleared below must come after this loop.
        for (uint32 a = 0; a < 0x8000; a++)
            m[a] = (uint8)(a >> 8);
        memset(m + 0x1000, 0, 0x1000);
        memset(m + 0x2100, 0, 0x100);
        memset(m + 0x4000, 0, 0x100);
        memset(m + 0x4200, 0, 0x100);
        m[0x4201] = 0xFF;
        // Bit 7 set here lets a read of $2137 latch the counters straight after a reset.
        m[0x4213] = 0xFF;
    }
}
