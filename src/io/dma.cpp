// General DMA and HDMA. A general DMA charges its whole time up front, moves
// its bytes with the register logic called directly (no per-byte bus
// dispatch; runs of plain memory into the VRAM, OAM, palette and work-RAM
// ports through the ports' block forms), then lets the sound CPU and the line
// events catch up.
//
// A-bus addresses are always kept as bank plus a 16-bit offset that wraps
// inside the bank, and each byte is found through the block map of its own
// 4 KB block, so a transfer never reads outside the buffer a block points
// into, whatever the bank layout.
#include "dma.h"

#include "apu.h"
#include "sa1.h"
#include "sdd1.h"
#include "spc7110.h"
#include "cpu.h"
#include "cpuexec.h"
#include "gamefix.h"
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

DmaChannel DMA[8];
HdmaSource DmaSourceCache[8];
const uint8 HDMA_UNIT_BYTES[8] = {1, 2, 2, 4, 4, 4, 2, 4};
const uint8 DmaBPattern[8][4] = {
    {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1},
    {0, 1, 2, 3}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1},
};
uint8 Sdd1DmaBuffer[0x10000];

namespace {

// Scratch of the chip sources that replace the A bus for one transfer.
uint8 CharConversionBuffer[0x10000];
uint8 Spc7110DmaBuffer[0x10000];

// Master cycles of one HDMA unit, by mode.
constexpr int32 HdmaUnitCycles[8] = {8, 16, 16, 32, 32, 32, 16, 32};

TAMRIKOV_INLINE uint8 &Mirror(uint16 address) { return Memory.RegisterMirror[address & 0x7FFF]; }

// Address of the byte at bus address a for DMA and HDMA sources, or null when
// the block has no memory behind it.
const uint8 *SourceByte(uint32 a, bool hdma)
{
    a &= 0xFFFFFF;
    if (Settings.SPC7110Present && (a & 0x7FFFFF) == 0x004800)
        return SPC7110State.Output + (a & 0xFFFF);
    const uint8 *entry = Memory.ReadMap[a >> 12];
    if (!MapIsKind(entry))
        return MapHostAddress(entry, a);
    return KindOf(entry).DmaSource(a, hdma);
}

// Runs the sound CPU up to the main CPU and then every line event the
// transfer's time has passed.
void CatchUpAfterDma()
{
    SoundCpuState.Executing = Settings.SoundCpuEnabled;
    if (SoundCpuState.Executing && SoundCpuState.PcPtr)
        RunSoundCpuTo(CpuState.Cycles);
    while (CpuState.NextEvent < CpuState.Cycles) {
        ProcessLineEvent();
        CatchUpSoundTimers();
    }
}

TAMRIKOV_INLINE void Charge(int32 cycles)
{
    CpuState.Cycles += cycles;
    CatchUpSoundTimers();
}

uint32 ApplyCountFixes(uint32 n)
{
    const uint32 fix = GameFixWord;
    if (fix == 0)
        return n;
    if (fix & FIX_SHORT_64K_DMA) {
        if (n == 0x10000)
            n = 0x1000;
    } else if ((fix & FIX_DROP_64K_DMA) && n == 0x10000) {
        n = 0;
    }
    struct CountFix { uint32 Bit; uint16 Vram; uint32 From, To; };
    static constexpr CountFix Fixes[] = {
        {FIX_DMA_SIZE_DF00, 0x6000, 0x10000, 0xDF00},
        {FIX_DMA_SIZE_853, 0x1DA5, 0x853A, 0x853},
        {FIX_DMA_SIZE_210, 0x4000, 0x2100, 0x210},
        {FIX_DMA_SIZE_2000, 0x6008, 0x5000, 0x2000},
        {FIX_DMA_SIZE_800, 0x4800, 0x8000, 0x800},
    };
    for (const CountFix &f : Fixes)
        if ((fix & f.Bit) && PPU.VramAddress == f.Vram && n == f.From)
            n = f.To;
    return n;
}

// The SA-1's bitmap-to-tile conversion of a DMA from BW-RAM to video RAM.
void ConvertBitmapToTiles(const DmaChannel &d, uint32 n)
{
    const uint8 control = Mirror(0x2231);
    const uint32 depthCode = control & 3;
    const uint32 bpp = depthCode == 0 ? 8 : depthCode == 1 ? 4 : 2;
    const uint32 widthChars = 1u << ((control >> 2) & 7);
    const uint32 lineBytes = bpp * widthChars;
    const uint32 rowBytes = 8 * lineBytes;
    const uint32 tileBytes = 8 * bpp;
    const uint32 pixelsPerByte = 8 / bpp;
    const uint32 mask = (1u << bpp) - 1;

    // The bitmap is the save RAM seen from banks $40-$4F, bounded by its 512 KB.
    const uint32 start = ((uint32)(d.ABank & 0x0F) << 16) | d.AAddress;
    const uint32 rowStart = start - start % rowBytes;
    uint32 column = ((start - rowStart) % lineBytes) / bpp;   // character within the row
    uint32 row = rowStart;
    memset(CharConversionBuffer, 0, sizeof CharConversionBuffer);
    for (uint32 out = 0; out < n; out += tileBytes) {
        if (column >= widthChars) {
            column = 0;
            row += rowBytes;
        }
        uint8 *tile = CharConversionBuffer + (out & 0xFFFF);
        for (uint32 y = 0; y < 8; y++) {
            for (uint32 x = 0; x < 8; x++) {
                const uint32 src = row + y * lineBytes + column * bpp + x / pixelsPerByte;
                const uint8 byte = Memory.SaveRam[src & 0x7FFFF];
                const uint32 pixel = (byte >> ((x % pixelsPerByte) * bpp)) & mask;
                for (uint32 k = 0; k < bpp; k++) {
                    if (!((pixel >> k) & 1))
                        continue;
                    const uint32 at = (k >> 1) * 16 + y * 2 + (k & 1);
                    if (at < tileBytes && (out + at) < sizeof CharConversionBuffer)
                        tile[at] |= (uint8)(0x80 >> x);
                }
            }
        }
        column++;
    }
}

// The SPC7110's decompressed output as a linear source of n bytes.
void CopySpc7110Output(uint32 n) { SPC7110CopyOutputForDma(Spc7110DmaBuffer, n); }

// One B-bus byte written by general DMA.
TAMRIKOV_INLINE void WriteBBus(uint8 reg, uint8 value)
{
    switch (reg) {
    case 0x18: WriteVramByte(value, 0); break;
    case 0x19: WriteVramByte(value, 1); break;
    case 0x80:
        Memory.WorkRam[PPU.WramAddress & 0x1FFFF] = value;
        PPU.WramAddress = (PPU.WramAddress + 1) & 0x1FFFF;
        Mirror(0x2180) = value;
        break;
    default: WritePpuRegister(value, (uint16)(0x2100 + reg)); break;
    }
}

// The data port a channel's whole pattern writes to, when it has a block form.
enum BlockPort : uint8 { PORT_NONE, PORT_VRAM, PORT_OAM, PORT_PALETTE, PORT_WRAM };

BlockPort BlockPortOf(const DmaChannel &d, uint32 &highs)
{
    const uint8 *pattern = DmaBPattern[d.Mode & 7];
    highs = 0;
    bool vram = true, same = true;
    for (uint32 k = 0; k < 4; k++) {
        const uint8 reg = (uint8)(d.BAddress + pattern[k]);
        vram = vram && (reg == 0x18 || reg == 0x19);
        same = same && reg == d.BAddress;
        highs |= (uint32)(reg == 0x19) << k;
    }
    if (vram)
        return PORT_VRAM;
    if (!same)
        return PORT_NONE;
    switch (d.BAddress) {
    case 0x04: return PORT_OAM;
    case 0x22: return PORT_PALETTE;
    case 0x80: return PORT_WRAM;
    default: return PORT_NONE;
    }
}

// One run of count bytes, the first at pattern position phase, through the
// port's block form.
void WriteBBusRun(BlockPort port, uint32 highs, uint32 phase, const uint8 *src, int32 step, uint32 count)
{
    switch (port) {
    case PORT_VRAM: WriteVramBytes(src, step, count, highs, phase); break;
    case PORT_OAM: WriteOamBytes(src, step, count); break;
    case PORT_PALETTE: WritePaletteBytes(src, step, count); break;
    case PORT_WRAM: WriteWramBytes(src, step, count); break;
    default: break;
    }
}

// Bytes from position at of a unit of size bytes (a 4 KB block, a 64 KB
// buffer) to the unit's end in the direction of step (all of them for a fixed
// source), at most left.
TAMRIKOV_INLINE uint32 RunWithin(uint32 at, uint32 size, int32 step, uint32 left)
{
    const uint32 room = step > 0 ? size - at : step < 0 ? at + 1 : left;
    return room < left ? room : left;
}

void FinishDma(uint8 c)
{
    DmaChannel &d = DMA[c];
    const uint16 base = (uint16)(0x4300 + (c << 4));
    Mirror(base + 2) = (uint8)d.AAddress;
    Mirror(base + 3) = (uint8)(d.AAddress >> 8);
    Mirror(base + 5) = 0;
    Mirror(base + 6) = 0;
    d.IndirectAddress = 0;
    d.ByteCount = 0;
    CpuState.InDma = 0;
}

} // namespace

void ResetDma()
{
    for (int c = 0; c < 8; c++) {
        DmaChannel &d = DMA[c];
        d.Direction = 0;
        d.HdmaIndirect = 0;
        d.AFixed = 1;
        d.ADecrement = 0;
        d.Mode = 0xFF;
        d.ABank = 0xFF;
        d.AAddress = 0xFFFF;
        d.TableAddress = 0xFFFF;
        d.BAddress = 0xFF;
        d.ByteCount = 0xFFFF;
        DmaSourceCache[c] = HdmaSource{};
        if (Memory.RegisterMirror) {
            const uint16 base = (uint16)(0x4300 + (c << 4));
            memset(&Mirror(base), 0xFF, 12);
            Mirror(base + 0xF) = 0xFF;
        }
    }
}

void DoDmaTransfer(uint8 c)
{
    if (c > 7 || CpuState.InDma)
        return;
    CpuState.InDma = 1;
    CpuState.WaitAddress = nullptr;
    DmaChannel &d = DMA[c];
    const uint32 n = ApplyCountFixes(d.ByteCount ? d.ByteCount : 0x10000);
    int32 step = d.AFixed ? 0 : d.ADecrement ? -1 : 1;

    if ((d.ABank == 0x7E || d.ABank == 0x7F) && d.BAddress == 0x80) {
        // Work RAM cannot be both ends of one transfer: only the time passes.
        d.AAddress = (uint16)(d.AAddress + d.ByteCount);
        Charge((int32)d.ByteCount * 8 + 8);
        FinishDma(c);
        return;
    }
    if ((d.BAddress == 0x18 || d.BAddress == 0x19) && PPU.RenderThisFrame && PpuLinesPending())
        RenderPendingLines();

    // A chip may replace the A bus by a buffer read from its start.
    const uint8 *buffer = nullptr;
    if (Settings.SDD1Present) {
        if (d.AFixed && Mirror(0x4801)) {
            step = d.ADecrement ? -1 : 1;
            const uint32 a = ((uint32)d.ABank << 16) | d.AAddress;
            // The decoder reads the stream up to the end of the image when it
            // lies there, else up to the end of its 4 KB block; a source with
            // no memory behind it gives an empty stream.
            const uint8 *src = SourceByte(a, false);
            const uintptr_t p = (uintptr_t)src, rom = (uintptr_t)Memory.Rom;
            const uint32 available = !src ? 0
                                     : (p >= rom && p - rom < Memory.CalculatedSize)
                                         ? (uint32)(Memory.CalculatedSize - (p - rom))
                                         : 0x1000u - (d.AAddress & 0xFFFu);
            SDD1Decompress(Sdd1DmaBuffer, src, available, d.ByteCount);
            buffer = Sdd1DmaBuffer;
        }
        Mirror(0x4801) = 0;
    }
    if (Settings.SPC7110Present && (d.AAddress == 0x4800 || d.ABank == 0x50)) {
        CopySpc7110Output(n);
        d.AAddress = (uint16)(d.AAddress - n);
        step = 1;
        buffer = Spc7110DmaBuffer;
    }
    if (d.BAddress == 0x18 && SA1CharConversionActive && (d.ABank & 0xF0) == 0x40) {
        ConvertBitmapToTiles(d, n);
        buffer = CharConversionBuffer;
    }

    const uint8 *pattern = DmaBPattern[d.Mode & 7];
    if (d.Direction == 0) {
        Charge((int32)(n * 8 + 8));
        uint16 offset = buffer ? 0 : d.AAddress;
        const uint32 bank = (uint32)d.ABank << 16;
        if (step)
            d.AAddress = (uint16)(d.AAddress + step * (int32)n);
        uint32 highs;
        const BlockPort port = BlockPortOf(d, highs);
        if (buffer && port != PORT_NONE) {
            for (uint32 i = 0, run; i < n; i += run, offset = (uint16)(offset + step * (int32)run)) {
                run = RunWithin(offset, 0x10000, step, n - i);
                WriteBBusRun(port, highs, i & 3, buffer + offset, step, run);
            }
        } else if (buffer) {
            for (uint32 i = 0; i < n; i++, offset = (uint16)(offset + step))
                WriteBBus((uint8)(d.BAddress + pattern[i & 3]), buffer[offset]);
        } else if (port != PORT_NONE && !Settings.SPC7110Present) {
            // Runs inside one 4 KB block of plain memory go through the port's
            // block form; any other block byte by byte as below.
            for (uint32 i = 0, run; i < n; i += run, offset = (uint16)(offset + step * (int32)run)) {
                const uint8 *entry = Memory.ReadMap[(bank | offset) >> 12];
                if (MapIsKind(entry)) {
                    const uint8 *p = SourceByte(bank | offset, false);
                    WriteBBus((uint8)(d.BAddress + pattern[i & 3]), p ? *p : Memory.Rom[offset]);
                    run = 1;
                    continue;
                }
                run = RunWithin(offset & 0xFFFu, 0x1000, step, n - i);
                WriteBBusRun(port, highs, i & 3, MapHostAddress(entry, offset), step, run);
            }
        } else {
            // Each byte through its own block; a block without memory reads the image.
            const bool chipWindow = Settings.SPC7110Present;
            for (uint32 i = 0; i < n; i++, offset = (uint16)(offset + step)) {
                const uint8 *entry = Memory.ReadMap[(bank | offset) >> 12];
                const uint8 *p = (!MapIsKind(entry) && !chipWindow) ? MapHostAddress(entry, offset)
                                                                    : SourceByte(bank | offset, false);
                WriteBBus((uint8)(d.BAddress + pattern[i & 3]), p ? *p : Memory.Rom[offset]);
            }
        }
    } else {
        const uint32 bank = (uint32)d.ABank << 16;
        for (uint32 i = 0; i < n; i++) {
            const uint8 v = ReadPpuRegister((uint16)(0x2100 + (uint8)(d.BAddress + pattern[i & 3])));
            DmaPathWriteByte(v, bank | d.AAddress);
            d.AAddress = (uint16)(d.AAddress + step);
        }
    }
    CatchUpAfterDma();
    FinishDma(c);
}

uint32 HdmaFrameCount;

void StartHdmaFrame()
{
    HdmaFrameCount++;
    if (Settings.DisableHDMA) {
        PPU.HdmaActive = 0;
    } else {
        PPU.HdmaActive = Mirror(0x420C);
        if (PPU.HdmaActive)
            Charge(18);
    }
    for (int c = 0; c < 8; c++) {
        if (PPU.HdmaActive & (1 << c)) {
            DmaChannel &d = DMA[c];
            Charge(8);
            if (d.HdmaIndirect)
                Charge(32);
            d.LineCount = 0;
            d.FirstLine = 1;
            d.TableAddress = d.AAddress;
        }
        DmaSourceCache[c].Valid = 0;
    }
}

uint8 DoHdmaLine(uint8 mask)
{
    CpuState.InDma = 1;
    CpuState.WaitAddress = nullptr;
    Charge(18);
    for (int c = 0; c < 8; c++) {
        const uint8 bit = (uint8)(1 << c);
        if (!(mask & bit))
            continue;
        DmaChannel &d = DMA[c];
        HdmaSource &src = DmaSourceCache[c];
        const uint16 base = (uint16)(0x4300 + (c << 4));
        Charge(8);
        if (d.LineCount == 0) {
            const uint8 count = DmaPathReadByte(((uint32)d.ABank << 16) | d.TableAddress);
            if (count == 0x80) {
                d.FirstLineOnly = 1;
                d.LineCount = 128;
            } else {
                d.FirstLineOnly = !(count & 0x80);
                d.LineCount = count & 0x7F;
            }
            if (count == 0 || d.BAddress == 0x18) {
                // End of the table (and HDMA never writes $2118): the data
                // address as it stands is what $43x5/$43x6 read back.
                mask &= (uint8)~bit;
                Mirror(base + 5) = (uint8)d.IndirectAddress;
                Mirror(base + 6) = (uint8)(d.IndirectAddress >> 8);
                continue;
            }
            d.TableAddress++;
            d.FirstLine = 1;
            if (!d.HdmaIndirect) {
                d.IndirectBank = d.ABank;
                d.IndirectAddress = d.TableAddress;
            } else {
                d.IndirectBank = Mirror(base + 7);
                Charge(32);
                const uint32 bank = (uint32)d.ABank << 16;
                const uint8 lo = DmaPathReadByte(bank | d.TableAddress);
                const uint8 hi = DmaPathReadByte(bank | (uint16)(d.TableAddress + 1));
                d.IndirectAddress = (uint16)(lo | (hi << 8));
                d.TableAddress = (uint16)(d.TableAddress + 2);
            }
            src.Bank = d.IndirectBank;
            src.Offset = src.EntryStart = d.IndirectAddress;
            src.Valid = SourceByte(((uint32)src.Bank << 16) | src.Offset, true) != nullptr;
        }
        if (!src.Valid) {
            if (!d.HdmaIndirect) {
                d.IndirectBank = d.ABank;
                d.IndirectAddress = d.TableAddress;
            }
            src.Bank = d.IndirectBank;
            src.Offset = src.EntryStart = d.IndirectAddress;
            if (!SourceByte(((uint32)src.Bank << 16) | src.Offset, true)) {
                mask &= (uint8)~bit;
                continue;
            }
            src.Valid = 1;
        }
        if (!d.FirstLineOnly || d.FirstLine) {
            if ((GameFixWord & FIX_HDMA_OAM_ADDRESS) && d.BAddress == 0x04) {
                PPU.OamAddress = 0x10C;
                PPU.OamWritePhase = 0;
            }
            const uint32 mode = d.Mode & 7;
            const uint32 unit = HDMA_UNIT_BYTES[mode];
            const uint32 bank = (uint32)src.Bank << 16;
            for (uint32 i = 0; i < unit; i++) {
                const uint8 *p = SourceByte(bank | (uint16)(src.Offset + i), true);
                WritePpuRegister(p ? *p : OpenBus, (uint16)(0x2100 + (uint8)(d.BAddress + DmaBPattern[mode][i])));
            }
            Charge(HdmaUnitCycles[mode]);
            src.Offset = (uint16)(src.Offset + unit);
            if (!d.HdmaIndirect)
                d.TableAddress = (uint16)(d.TableAddress + unit);
            d.IndirectAddress = (uint16)(d.IndirectAddress + unit);
            d.FirstLine = 0;
        }
        d.LineCount--;
    }
    CpuState.InDma = 0;
    return mask;
}
