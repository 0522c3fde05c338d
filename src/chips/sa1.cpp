// SA-1 registers and memory controller, its reset, register set-up and
// post-load, and the work its registers start: DMA, character conversion
// type 2, the arithmetic unit and the bit reader.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cpu.h"
#include "cpuexec.h"
#include "memmap.h"
#include "sa1.h"
#include "settings.h"

uint8 &SA1CharConversionActive = SA1State.CharConversionActive;

namespace {

// Register page bytes the code reads back.
enum : uint16 {
    REG_CONTROL = 0x2200,        // SA-1 control (main CPU)
    REG_MAIN_IRQ_ENABLE = 0x2201,
    REG_MAIN_IRQ_CLEAR = 0x2202,
    REG_RESET_VECTOR = 0x2203,
    REG_MAIN_CONTROL = 0x2209,   // main CPU control (SA-1)
    REG_SA1_IRQ_ENABLE = 0x220A,
    REG_SA1_IRQ_CLEAR = 0x220B,
    REG_ROM_WINDOW = 0x2220,     // $2220-$2223
    REG_MAIN_BWRAM = 0x2224,
    REG_SA1_BWRAM = 0x2225,
    REG_IRAM_PROTECT = 0x2228,
    REG_DMA_CONTROL = 0x2230,
    REG_CHAR_FORMAT = 0x2231,
    REG_DMA_SOURCE = 0x2232,     // $2232-$2234
    REG_DMA_DEST = 0x2235,       // $2235-$2237
    REG_DMA_LENGTH = 0x2238,     // $2238-$2239
    REG_BITMAP_FORMAT = 0x223F,
    REG_BRF = 0x2240,            // $2240-$224F
    REG_BIT_MODE = 0x2258,
    REG_BIT_ADDRESS = 0x2259,    // $2259-$225B
    REG_MAIN_STATUS = 0x2300,    // read: main CPU flags
    REG_SA1_STATUS = 0x2301,     // SA-1 flags
    REG_BIT_RESULT = 0x230C,     // $230C-$230D
    IRAM = 0x3000,
};

constexpr uint32 IRAM_SIZE = 0x800;
// DMA to and from I-RAM reaches its first 1 KiB.
constexpr uint32 DMA_IRAM_MASK = 0x3FF;

// $2200 bits.
constexpr uint8 CONTROL_IRQ = 0b1000'0000;
constexpr uint8 CONTROL_WAIT = 0b0100'0000;
constexpr uint8 CONTROL_RESET = 0b0010'0000;
constexpr uint8 CONTROL_NMI = 0b0001'0000;

// $2230 bits and start patterns.
constexpr uint8 DMA_TO_BWRAM = 0b0000'0100;
constexpr uint8 DMA_START_MASK = 0b1010'0100;
constexpr uint8 DMA_START_IRAM = 0b1000'0000;
constexpr uint8 DMA_START_BWRAM = 0b1000'0100;
constexpr uint8 CHAR_MASK = 0b1011'0000;
constexpr uint8 CHAR_TYPE1 = 0b1011'0000;
constexpr uint8 CHAR_TYPE2 = 0b1010'0000;

TAMRIKOV_INLINE uint8 &Reg(uint32 address) { return Memory.RegisterMirror[address & 0x7FFF]; }

TAMRIKOV_INLINE uint32 Reg24(uint32 address)
{
    return Reg(address) | ((uint32)Reg(address + 1) << 8) | ((uint32)Reg(address + 2) << 16);
}

void RaiseSa1Irq(uint8 bit)
{
    SA1State.Flags |= SA1_IRQ_PENDING;
    SA1State.IrqSources |= bit;
}

// ---------------------------------------------------------------------------
// Memory controller

// Image offset of a window span: the image repeats past its end, and the
// span stays inside the image buffer.
uint32 RomWindowOffset(uint32 offset, uint32 span)
{
    const uint32 size = Memory.CalculatedSize;
    if (size) offset %= size;
    offset &= MAX_ROM_SIZE - 1;
    if (offset > MAX_ROM_SIZE - span) offset &= ~(span - 1);
    return offset;
}

void SetBothReadMaps(uint32 bank, uint32 firstBlock, uint8 *entry)
{
    for (uint32 blk = firstBlock; blk < 16; blk++) {
        Memory.ReadMap[(bank << 4) | blk] = entry;
        SA1State.ReadMap[(bank << 4) | blk] = entry;
    }
}

void RebuildRomWindows()
{
    for (uint32 w = 0; w < 4; w++)
        SA1MapRomBlock(w, Reg(REG_ROM_WINDOW + w));
}

void SelectMainBwRam(uint8 value) { Memory.BwRam = Memory.SaveRam + (value & 7) * 0x2000; }

// ---------------------------------------------------------------------------
// Register writes with an action

void WriteControl(uint8 value)
{
    SA1StateRecord &s = SA1State;
    const uint8 old = Reg(REG_CONTROL);
    s.SA1Halted = (value & (CONTROL_WAIT | CONTROL_RESET)) ? 1 : 0;
    if (!(value & CONTROL_RESET) && (old & CONTROL_RESET))
        SA1Reset();
    if (value & CONTROL_IRQ) {
        Reg(REG_SA1_STATUS) |= CONTROL_IRQ;
        if (Reg(REG_SA1_IRQ_ENABLE) & SA1_IRQ_FROM_MAIN) {
            RaiseSa1Irq(SA1_IRQ_FROM_MAIN);
            s.SA1Executing = (!s.SA1Halted && s.SA1OpTable) ? 1 : 0;
        }
    }
    if (value & CONTROL_NMI)
        Reg(REG_SA1_STATUS) |= CONTROL_NMI;
}

// Main-CPU IRQ enable: a newly enabled source that is flagged rises.
void WriteMainIrqEnable(uint8 value)
{
    const uint8 old = Reg(REG_MAIN_IRQ_ENABLE);
    for (const uint8 bit : {IRQ_SOURCE_SA1, IRQ_SOURCE_SA1_DMA})
        if (((value ^ old) & bit) && (value & bit) && (Reg(REG_MAIN_STATUS) & bit))
            SetIrqSource(bit);
}

void WriteMainIrqClear(uint8 value)
{
    for (const uint8 bit : {IRQ_SOURCE_SA1, IRQ_SOURCE_SA1_DMA})
        if (value & bit) {
            Reg(REG_MAIN_STATUS) &= (uint8)~bit;
            ClearIrqSource(bit);
        }
}

void WriteMainControl(uint8 value)
{
    Reg(REG_MAIN_CONTROL) = value;
    if (value & 0x80) {
        Reg(REG_MAIN_STATUS) |= 0x80;
        if (Reg(REG_MAIN_IRQ_ENABLE) & 0x80)
            SetIrqSource(IRQ_SOURCE_SA1);
    }
}

void WriteSa1IrqEnable(uint8 value)
{
    const uint8 old = Reg(REG_SA1_IRQ_ENABLE);
    for (const uint8 bit : {SA1_IRQ_FROM_MAIN, SA1_IRQ_TIMER, SA1_IRQ_DMA})
        if (((value ^ old) & bit) && (value & bit) && (Reg(REG_SA1_STATUS) & bit))
            RaiseSa1Irq(bit);
}

void WriteSa1IrqClear(uint8 value)
{
    SA1StateRecord &s = SA1State;
    const uint8 sources = value & (SA1_IRQ_FROM_MAIN | SA1_IRQ_TIMER | SA1_IRQ_DMA);
    s.IrqSources &= (uint8)~sources;
    Reg(REG_SA1_STATUS) &= (uint8)~(sources | (value & CONTROL_NMI));
    if (!s.IrqSources)
        s.Flags &= ~(uint32)SA1_IRQ_PENDING;
}

void PrintTimer(const char *name, uint16 low)
{
    std::printf("%s-Timer %04x\n", name, (unsigned)(Reg(low) | (Reg(low + 1) << 8)));
}

void WriteDmaDestHigh(uint8 value)
{
    Reg(REG_DMA_DEST + 1) = value;
    const uint8 control = Reg(REG_DMA_CONTROL);
    if ((control & DMA_START_MASK) == DMA_START_IRAM) {
        SA1RunDma();
    } else if ((control & CHAR_MASK) == CHAR_TYPE1) {
        Reg(REG_MAIN_STATUS) |= IRQ_SOURCE_SA1_DMA;
        if (Reg(REG_MAIN_IRQ_ENABLE) & IRQ_SOURCE_SA1_DMA)
            SetIrqSource(IRQ_SOURCE_SA1_DMA);
        SA1State.CharDmaState = 1;
        SA1CharConversionActive = 1;
    }
}

void WriteMathOperand(int16 &operand, bool high, uint8 value)
{
    const uint16 v = (uint16)operand;
    operand = (int16)(high ? ((v & 0x00FF) | (value << 8)) : ((v & 0xFF00) | value));
}

} // namespace

// ---------------------------------------------------------------------------
// Register page

void SA1WriteRegister(uint8 value, uint16 address)
{
    if (address < 0x2200 || address > 0x22FF)
        return;
    SA1StateRecord &s = SA1State;
    switch (address) {
    case REG_CONTROL: WriteControl(value); break;
    case REG_MAIN_IRQ_ENABLE: WriteMainIrqEnable(value); break;
    case REG_MAIN_IRQ_CLEAR: WriteMainIrqClear(value); break;
    case REG_MAIN_CONTROL: WriteMainControl(value); break;
    case REG_SA1_IRQ_ENABLE: WriteSa1IrqEnable(value); break;
    case REG_SA1_IRQ_CLEAR: WriteSa1IrqClear(value); break;
    case 0x2211: std::printf("Timer reset\n"); break;
    case 0x2212:
    case 0x2213:
        Reg(address) = value;
        PrintTimer("H", 0x2212);
        break;
    case 0x2214:
    case 0x2215:
        Reg(address) = value;
        PrintTimer("V", 0x2214);
        break;
    case 0x2220:
    case 0x2221:
    case 0x2222:
    case 0x2223: SA1MapRomBlock(address - REG_ROM_WINDOW, value); break;
    case REG_MAIN_BWRAM: SelectMainBwRam(value); break;
    case REG_SA1_BWRAM:
        if (value != Reg(REG_SA1_BWRAM)) SA1SetBwramWindow(value);
        break;
    case REG_CHAR_FORMAT:
        if (value & 0x80) {
            s.CharDmaState = 0;
            SA1CharConversionActive = 0;
        }
        break;
    case REG_DMA_DEST + 1: WriteDmaDestHigh(value); break;
    case REG_DMA_DEST + 2:
        Reg(address) = value;
        if ((Reg(REG_DMA_CONTROL) & DMA_START_MASK) == DMA_START_BWRAM) SA1RunDma();
        break;
    case REG_BITMAP_FORMAT: s.BitmapFormat = (value & 0x80) ? 2 : 4; break;
    case REG_BRF + 15:
        Reg(address) = value;
        if ((Reg(REG_DMA_CONTROL) & CHAR_MASK) == CHAR_TYPE2) SA1CharConversion2Step();
        break;
    case 0x2250:
        if (value & 2) s.MathSum = 0;
        s.MathMode = value & 3;
        break;
    case 0x2251: WriteMathOperand(s.MathOperand1, false, value); break;
    case 0x2252: WriteMathOperand(s.MathOperand1, true, value); break;
    case 0x2253: WriteMathOperand(s.MathOperand2, false, value); break;
    case 0x2254:
        WriteMathOperand(s.MathOperand2, true, value);
        SA1MathStep();
        break;
    case REG_BIT_MODE:
        Reg(address) = value;
        SA1ReadBits(true, false);
        break;
    case REG_BIT_ADDRESS:
    case REG_BIT_ADDRESS + 1:
    case REG_BIT_ADDRESS + 2:
        Reg(address) = value;
        s.BitPosition = 0;
        SA1ReadBits(false, true);
        break;
    default: break;
    }
    Reg(address) = value;
}

uint8 SA1ReadRegister(uint16 address)
{
    const SA1StateRecord &s = SA1State;
    switch (address) {
    case REG_MAIN_STATUS: return (uint8)((Reg(REG_MAIN_CONTROL) & 0x5F) | (CpuState.IrqSources & 0xA0));
    case REG_SA1_STATUS: return (uint8)((Reg(REG_SA1_STATUS) & 0xF0) | (Reg(REG_CONTROL) & 0x0F));
    case 0x2306:
    case 0x2307:
    case 0x2308:
    case 0x2309:
    case 0x230A: return (uint8)((uint64)s.MathSum >> (8 * (address - 0x2306)));
    case REG_BIT_RESULT: return Reg(REG_BIT_RESULT);
    case REG_BIT_RESULT + 1: {
        const uint8 v = Reg(REG_BIT_RESULT + 1);
        if (Reg(REG_BIT_MODE) & 0x80) SA1ReadBits(true, false);
        return v;
    }
    default:
        std::printf("R: %04x\n", (unsigned)address);
        return Reg(address);
    }
}

// ---------------------------------------------------------------------------
// Memory controller

void SA1MapRomBlock(uint32 window, uint8 value)
{
    static constexpr uint8 LOROM_FIRST_BANK[4] = {0x00, 0x20, 0x80, 0xA0};
    if (!Memory.Rom) return;
    window &= 3;
    // A block past the end of a smaller image repeats the image, as the
    // cartridge's ROM does with the address lines it lacks: the windows are
    // set from the registers at every reset (blocks 2 and 3 in banks 80-BF),
    // and a game of 2 MiB or less that runs there finds its own code, not the
    // empty buffer behind its image.
    const uint32 block = (uint32)(value & 7) * 0x100000;
    for (uint32 k = 0; k < 16; k++)
        SetBothReadMaps(0xC0 + 16 * window + k, 0, Memory.Rom + RomWindowOffset(block + k * 0x10000, 0x10000));
    for (uint32 k = 0; k < 32; k++) {
        const uint32 offset = RomWindowOffset(block + k * 0x8000, 0x8000);
        SetBothReadMaps(LOROM_FIRST_BANK[window] + k, 8, MapEntryFor(Memory.Rom + offset, 0x8000));
    }
}

void SA1SetBwramWindow(uint8 value)
{
    SA1StateRecord &s = SA1State;
    const bool bitmap = (value & 0x80) != 0;
    uint8 *const kind = MapKindEntry(bitmap ? BLOCK_BWRAM_BITMAP_WINDOW : BLOCK_BWRAM);
    for (uint32 bank = 0; bank < 0x100; bank++) {
        if (bank & 0x40) continue;  // banks 00-3F and 80-BF
        for (uint32 blk = 6; blk <= 7; blk++)
            s.ReadMap[(bank << 4) | blk] = s.WriteMap[(bank << 4) | blk] = kind;
    }
    s.BwRamWindow = Memory.SaveRam + (bitmap ? (value & 0x7F) * 0x800 : (value & 7) * 0x2000);
}

// ---------------------------------------------------------------------------
// Reset, register set-up, post-load

void SA1Reset()
{
    CpuRegisters &r = SA1Registers;
    SA1StateRecord &s = SA1State;
    r.PB = 0;
    r.PC = (uint16)(Reg(REG_RESET_VECTOR) | (Reg(REG_RESET_VECTOR + 1) << 8));
    r.D = 0;
    r.DB = 0;
    r.S = 0x01FF;
    r.X &= 0xFF;
    r.Y &= 0xFF;
    s.ShiftedPB = s.ShiftedDB = 0;
    r.P = CPU_FLAG_EMULATION | CPU_FLAG_MEMORY | CPU_FLAG_INDEX | CPU_FLAG_IRQ;
    s.WaitingForInterrupt = 0;
    // The window first: a reset vector in 6000-7FFF runs from the window the
    // reset leaves (the start of BW-RAM), not from the one it replaces.
    s.BwRamWindow = Memory.SaveRam;
    SA1LocatePC(r.PC);
    SA1UnpackFlags();
    s.SA1Executing = 1;
    Reg(REG_SA1_BWRAM) = 0;
}

void SA1InitRegisters()
{
    SA1StateRecord &s = SA1State;
    s.SpareFlag = s.IrqSources = s.WaitingForInterrupt = s.SA1Halted = 0;
    s.Flags = 0;
    s.SA1Executing = 0;
    s.MathOperand1 = s.MathOperand2 = 0;
    s.MathMode = 0;
    s.MathSum = 0;
    s.MathOverflow = 0;
    s.SA1OpTable = nullptr;
    // The bitmap format, the type-2 conversion's row pair and the bit
    // reader's position are left as they were: a game sets each through its
    // register (223F, 2231 bit 7, 2259-225B) before it uses it. A type-1
    // conversion stops, though: 2230 and 2231 read 0 from now on, and the
    // main CPU's DMA from BW-RAM to the picture would still come out as tiles.
    SA1CharConversionActive = 0;
    if (!Memory.RegisterMirror)
        return;
    std::memset(Memory.RegisterMirror + 0x2200, 0, 0x200);
    Reg(REG_CONTROL) = CONTROL_RESET;
    for (uint32 w = 0; w < 4; w++)
        Reg(REG_ROM_WINDOW + w) = (uint8)w;
    Reg(REG_IRAM_PROTECT) = 0xFF;
    // The windows follow the registers again (only an SA-1 cartridge has
    // them), rather than staying as the last 2220-2225 writes left them: after
    // a reset the game reads the windows its registers now give. For BW-RAM
    // there is more to it: a 2225 write that repeats the stored value changes
    // nothing, so an SA-1 left on the bitmap window while 2225 reads 0 could
    // not be written back to plain BW-RAM; and the bit reader, which the
    // main CPU can run before the SA-1 first starts, reads through that window.
    if (Settings.SA1Present && Memory.SaveRam && Memory.Rom) {
        RebuildRomWindows();
        SelectMainBwRam(0);
        SA1SetBwramWindow(0);
    }
}

void SA1PostLoad()
{
    CpuRegisters &r = SA1Registers;
    SA1StateRecord &s = SA1State;
    if (!Memory.RegisterMirror || !Memory.SaveRam || !Memory.Rom)
        return;
    // The ROM windows are rebuilt from the stored 2220-2223 too, not left as
    // the running game had them: a loaded snapshot maps as its registers say.
    RebuildRomWindows();
    s.BitmapFormat = (Reg(REG_BITMAP_FORMAT) & 0x80) ? 2 : 4;
    SelectMainBwRam(Reg(REG_MAIN_BWRAM));
    SA1SetBwramWindow(Reg(REG_SA1_BWRAM));
    s.ShiftedPB = (uint32)r.PB << 16;
    s.ShiftedDB = (uint32)r.DB << 16;
    SA1LocatePC(s.ShiftedPB | r.PC);
    SA1UnpackFlags();
    s.SA1Halted = (Reg(REG_CONTROL) & (CONTROL_WAIT | CONTROL_RESET)) ? 1 : 0;
    s.SA1Executing = (uint8)(1 - s.SA1Halted);
}

// ---------------------------------------------------------------------------
// DMA

namespace {

// Bytes from p to the end of the console buffer it lies in; 0 outside them.
uint32 BytesLeftInBuffer(const uint8 *p)
{
    const CMemory &m = Memory;
    const struct {
        const uint8 *Start;
        uint32 Size;
    } buffers[] = {
        {m.Rom, MAX_ROM_SIZE},
        {m.SaveRam, SAVE_RAM_SIZE},
        {m.WorkRam, WORK_RAM_SIZE},
        {m.RegisterMirror, REGISTER_MIRROR_SIZE},
    };
    for (const auto &b : buffers) {
        const uintptr_t offset = (uintptr_t)p - (uintptr_t)b.Start;
        if (b.Start && offset < b.Size) return (uint32)(b.Size - offset);
    }
    return 0;
}

} // namespace

void SA1RunDma()
{
    CMemory &m = Memory;
    const uint32 saveMask = m.SaveRamMask & (SAVE_RAM_SIZE - 1);
    const uint32 source = Reg24(REG_DMA_SOURCE);
    const uint32 dest = Reg24(REG_DMA_DEST);
    uint32 n = Reg(REG_DMA_LENGTH) | ((uint32)Reg(REG_DMA_LENGTH + 1) << 8);
    const uint8 control = Reg(REG_DMA_CONTROL);

    const uint8 *from;
    switch (control & 3) {
    case 0: {
        const uint8 *entry = SA1State.ReadMap[(source >> 12) & 0xFFF];
        from = MapIsKind(entry) ? m.Rom + (source & 0xFFFF) : MapHostAddress(entry, source);
        break;
    }
    case 1:
        from = m.SaveRam + (source & saveMask);
        n &= saveMask;
        break;
    default:
        from = m.RegisterMirror + IRAM + (source & DMA_IRAM_MASK);
        n &= DMA_IRAM_MASK;
        break;
    }
    uint8 *to;
    if (control & DMA_TO_BWRAM) {
        to = m.SaveRam + (dest & saveMask);
        n &= saveMask;
    } else {
        to = m.RegisterMirror + IRAM + (dest & DMA_IRAM_MASK);
        n &= DMA_IRAM_MASK;
    }
    // Neither end leaves its buffer, whatever the addresses and the length.
    n = std::min({n, BytesLeftInBuffer(from), BytesLeftInBuffer(to)});
    if (n) std::memmove(to, from, n);

    Reg(REG_SA1_STATUS) |= SA1_IRQ_DMA;
    if (Reg(REG_SA1_IRQ_ENABLE) & SA1_IRQ_DMA)
        RaiseSa1Irq(SA1_IRQ_DMA);
}

// ---------------------------------------------------------------------------
// Character conversion type 2: rows of 8-bit pixels into one 8-bit-per-pixel
// planar tile per four row pairs.

void SA1CharConversion2Step()
{
    SA1StateRecord &s = SA1State;
    std::memcpy(s.CharStaging + (s.CharDmaState & 7) * 16, &Reg(REG_BRF), 16);
    s.CharDmaState = (uint8)((s.CharDmaState + 1) & 7);
    if ((s.CharDmaState & 3) != 0 || (Reg(REG_CHAR_FORMAT) & 3) != 0)
        return;
    const uint32 half = s.CharDmaState == 0 ? 1 : 0;
    const uint8 *src = s.CharStaging + 64 * half;
    uint8 tile[64] = {};
    for (uint32 r = 0; r < 8; r++) {
        for (uint32 p = 0; p < 8; p++) {
            const uint8 q = src[8 * r + p];
            for (uint32 plane = 0; plane < 8; plane++) {
                uint8 &b = tile[2 * r + (plane >> 1) * 0x10 + (plane & 1)];
                b = (uint8)((b << 1) | ((q >> plane) & 1));
            }
        }
    }
    // The tile lands in I-RAM; an address past its end wraps within it.
    const uint32 dest = (Reg(REG_DMA_DEST) | ((uint32)Reg(REG_DMA_DEST + 1) << 8)) + 64 * half;
    for (uint32 i = 0; i < 64; i++)
        Reg(IRAM + ((dest + i) & (IRAM_SIZE - 1))) = tile[i];
}

// ---------------------------------------------------------------------------
// Arithmetic

void SA1MathStep()
{
    SA1StateRecord &s = SA1State;
    const int32 a = s.MathOperand1;
    const int32 b = s.MathOperand2;
    switch (s.MathMode) {
    case 0:
        s.MathSum = (int64)(a * b);
        break;
    case 1: {
        const uint32 divisor = (uint16)s.MathOperand2;
        uint32 result;
        if (divisor == 0) {
            result = (uint32)(uint16)s.MathOperand1 << 16;
        } else {
            const int32 q = a / (int32)divisor;
            const int32 r = a - q * (int32)divisor;
            result = ((uint32)(uint16)r << 16) | (uint16)q;
        }
        s.MathSum = (int64)(int32)result;
        break;
    }
    default:
        s.MathSum = (int64)((uint64)s.MathSum + (uint64)(int64)(a * b));
        if (((uint64)s.MathSum >> 32) & 0xFFFFFF)
            s.MathOverflow = 1;
        break;
    }
}

// ---------------------------------------------------------------------------
// Bit reader

void SA1ReadBits(bool advance, bool fixed)
{
    SA1StateRecord &s = SA1State;
    uint32 a = Reg24(REG_BIT_ADDRESS);
    uint32 width = 0;
    if (!fixed) {
        width = Reg(REG_BIT_MODE) & 0x0F;
        if (width == 0) width = 16;
    }
    uint32 shift = width + s.BitPosition;
    if (shift >= 16) {
        a = (a + (shift >> 4) * 2) & 0xFFFFFF;
        shift &= 15;
    }
    const uint32 v = (SA1GetWord(a) | ((uint32)SA1GetWord(a + 2) << 16)) >> shift;
    Reg(REG_BIT_RESULT) = (uint8)v;
    Reg(REG_BIT_RESULT + 1) = (uint8)(v >> 8);
    if (advance) {
        s.BitPosition = (uint8)((s.BitPosition + width) & 15);
        Reg(REG_BIT_ADDRESS) = (uint8)a;
        Reg(REG_BIT_ADDRESS + 1) = (uint8)(a >> 8);
        Reg(REG_BIT_ADDRESS + 2) = (uint8)(a >> 16);
    }
}
