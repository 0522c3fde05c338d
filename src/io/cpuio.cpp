// The main CPU's I/O page: controller ports $4016/$4017, the system registers
// $4200-$421F (interrupt enables, H/V timer, multiplier and divider, DMA and
// HDMA start, ROM speed, status flags, auto-read results), the DMA channel
// blocks $4300-$437F and the cartridge-chip ports from $4800.
#include "cpuexec.h"
#include "diagnostics.h"

#include "sdd1.h"
#include "spc7110.h"
#include "controls.h"
#include "dma.h"
#include "gamefix.h"
#include "memmap.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"
#include "superfx.h"

#include <cstdio>

// Slow I/O ports $4000-$41FF cost 6 more master cycles per access.
constexpr int32 SLOW_PORT_EXTRA_CYCLES = 6;

// ---------------------------------------------------------------------------
// H/V timer
// ---------------------------------------------------------------------------

void UpdateHTimerPosition()
{
    // Turns the H position into a master-cycle count and, if it can matter on the current line,
    // replans the next line event around it. Call it after a change to the H position or the timer
    // enables. With the H timer off it does nothing, so the planned event stays as it is.
    if (!PPU.HTimerEnabled)
        return;
    const int32 perLine = Settings.CyclesPerLine;
    const int32 hblank = Settings.HBlankStart;
    // Scales 342 dots to the line length and rounds down: with 1364 cycles per line, position 100
    // gives 136400 / 342 = 398. Positions go up to 511, so the result can lie beyond the line.
    int32 position = (int32)PPU.HIrqPosition * perLine / 342;
    // Never on the same cycle as the line-end or H-blank events.
    if (position == perLine || position == hblank)
        position--;
    PPU.HTimerCycle = (uint16)position;

    // With both timers on, only the V timer's line can fire. The cycle is already stored above,
    // but this line's event plan stays untouched.
    if (PPU.VTimerEnabled && CpuState.VCounter != PPU.VIrqLine)
        return;

    // The pending event tells which half of the line the CPU is in: waiting for the end of
    // H-blank, or for a timer after its start, means that H-blank has begun.
    const uint8 kind = CpuState.NextEventKind;
    const bool afterHBlank = kind == EVENT_HBLANK_END || kind == EVENT_HTIMER_AFTER;
    // A dot past the end of the line never fires; planning it would stretch
    // the line beyond CyclesPerLine.
    if (position < CpuState.Cycles || position >= perLine) {
        // The timer cannot fire in what is left of this line, so the plan falls back to the next
        // fixed event. This also replaces a timer event planned for the old position.
        CpuState.NextEventKind = afterHBlank ? EVENT_HBLANK_END : EVENT_HBLANK_START;
        CpuState.NextEvent = afterHBlank ? perLine : hblank;
    } else if (!afterHBlank) {
        // H-blank start comes before this position, so it must be the next event; planning the
        // timer first would skip it.
        if (position > hblank) {
            CpuState.NextEventKind = EVENT_HBLANK_START;
            CpuState.NextEvent = hblank;
        } else {
            CpuState.NextEventKind = EVENT_HTIMER_BEFORE;
            CpuState.NextEvent = position;
        }
    } else {
        CpuState.NextEventKind = EVENT_HTIMER_AFTER;
        CpuState.NextEvent = position;
    }
}

void RunSuperFXForLine()
{
    // Gives the chip one line's share of instructions, and only while bit 5 of $3030 is set. If
    // bits 3 and 4 of $303A are not both set, it may run only when fx_start_in_filled_cache allows
    // it.
    if (!Settings.SuperFXPresent)
        return;
    if (!(RegisterByte(0x3030) & 0x20))
        return;
    if ((RegisterByte(0x303A) & 0x18) != 0x18 && !fx_start_in_filled_cache())
        return;
    // The budget is a number of instructions for one line; bit 0 of $3039 doubles it.
    uint32 count = SuperFXLineBudget;
    if (RegisterByte(0x3039) & 1)
        count *= 2;
    fx_execute((int32)count);
    // Read again after the run, because the chip may have stopped during it. The interrupt needs
    // bit 15 set and bit 5 clear: 0x8000 raises it, 0x8020 (still running) does not.
    const uint32 status = RegisterByte(0x3030) | (RegisterByte(0x3031) << 8);
    if ((status & 0x8020) == 0x8000)
        SetIrqSource(IRQ_SOURCE_SUPERFX);
}

// ---------------------------------------------------------------------------
// System registers $4200-$421F
// ---------------------------------------------------------------------------

static bool InVBlankWindow(uint32 lastLineAfterHeight)
{
    const uint32 line = CpuState.VCounter;
    const uint32 height = PPU.ScreenHeight;
    return line >= height + 1 && line <= height + lastLineAfterHeight;
}

static void VTimerChanged()
{
    // Alone, the V timer fires for the whole line, so a match with the current line counts at
    // once. With the H timer on, the moment within the line decides, and the event plan is redone
    // instead.
    if (!PPU.HTimerEnabled) {
        if (PPU.VIrqLine == CpuState.VCounter)
            SetIrqSource(IRQ_SOURCE_VTIMER);
    } else {
        UpdateHTimerPosition();
    }
}

static void WriteInterruptEnable(uint8 value)
{
    // A reference to the old value, which the NMI test below needs to see bit 7 go from 0 to 1. It
    // must be overwritten last.
    uint8 &mirror = RegisterByte(0x4200);
    if (!(value & 0x20)) {
        PPU.VTimerEnabled = 0;
    } else if (!PPU.VTimerEnabled) {
        PPU.VTimerEnabled = 1;
        VTimerChanged();
    }
    if (!(value & 0x10)) {
        PPU.HTimerEnabled = 0;
        // One cycle past the line's length, a value that no position within the line can equal.
        PPU.HTimerCycle = (uint16)(Settings.CyclesPerLine + 1);
    } else if (!PPU.HTimerEnabled) {
        PPU.HTimerEnabled = 1;
        UpdateHTimerPosition();
    }
    if (!Settings.DaffyDuck)
        ClearIrqSource(IRQ_SOURCE_HTIMER | IRQ_SOURCE_VTIMER);

    // Enabling NMI early in V-blank while the NMI flag is still up raises it late.
    const uint32 window = (GameFixWord & FIX_LATE_NMI_WINDOW) ? 25 : 15;
    // Needs a 0 to 1 change of the enable bit, a line inside the window, the flag still up in
    // $4210 and no NMI already active. Writing 0x80 twice therefore requests only one NMI.
    if ((value & 0x80) && !(mirror & 0x80) && InVBlankWindow(window) && (RegisterByte(0x4210) & 0x80) &&
        !CpuState.NmiActive) {
        CpuState.Flags |= CPU_NMI_PENDING;
        CpuState.NmiActive = 1;
        CpuState.NmiDelay = (uint32)CpuState.NMITriggerPoint;
    }
    mirror = value;
}

static void WriteHIrqPosition(uint16 position)
{
    // Nine bits, written as two separate halves. Each half takes effect by itself: with 0x150 set,
    // writing 0x20 to $4207 gives 0x120 until $4208 follows.
    position &= 0x1FF;
    const bool changed = position != PPU.HIrqPosition;
    PPU.HIrqPosition = position;
    if (PPU.HTimerEnabled && changed)
        UpdateHTimerPosition();
}

static void WriteVIrqLine(uint16 line)
{
    line &= 0x1FF;
    // A MaxVIrqLine of 0 means no limit. The limit applies before the comparison, so two different
    // lines above it count as no change.
    if (MaxVIrqLine && line > MaxVIrqLine)
        line = MaxVIrqLine;
    const bool changed = line != PPU.VIrqLine;
    PPU.VIrqLine = line;
    if (PPU.VTimerEnabled && changed)
        VTimerChanged();
}

static void WriteSystemRegister(uint8 value, uint16 address)
{
    // Cases that end in break also store the written byte at the bottom; those that return have
    // stored what they need or must leave the register alone.
    switch (address) {
    case 0x4200:
        WriteInterruptEnable(value);
        return;
    case 0x4201:
        // The counters latch when bit 7 falls from 1 to 0. $4213 still holds the previous output
        // here, so the test must precede the two stores.
        if ((RegisterByte(0x4213) & 0x80) && !(value & 0x80))
            LatchPpuCounters();
        RegisterByte(0x4201) = value;
        RegisterByte(0x4213) = value;
        return;
    case 0x4203: {
        // The product is ready at once: 0x10 times 0x20 is 0x0200, so $4216 reads 0x00 and $4217
        // reads 0x02. The divider puts its remainder in the same two registers.
        const uint32 product = (uint32)value * RegisterByte(0x4202);
        RegisterByte(0x4216) = (uint8)product;
        RegisterByte(0x4217) = (uint8)(product >> 8);
        break;
    }
    case 0x4206: {
        const uint32 dividend = RegisterByte(0x4204) | (RegisterByte(0x4205) << 8);
        // These starting values are the result of a division by zero: quotient 0xFFFF, remainder
        // equal to the dividend. Otherwise 1000 / 7 gives 142 and 6.
        uint32 quotient = 0xFFFF, remainder = dividend;
        if (value) {
            quotient = dividend / value;
            remainder = dividend % value;
        }
        RegisterByte(0x4214) = (uint8)quotient;
        RegisterByte(0x4215) = (uint8)(quotient >> 8);
        RegisterByte(0x4216) = (uint8)remainder;
        RegisterByte(0x4217) = (uint8)(remainder >> 8);
        break;
    }
    case 0x4207:
        WriteHIrqPosition((uint16)((PPU.HIrqPosition & 0x100) | value));
        break;
    case 0x4208:
        WriteHIrqPosition((uint16)((PPU.HIrqPosition & 0xFF) | ((value & 1) << 8)));
        break;
    case 0x4209:
        WriteVIrqLine((uint16)((PPU.VIrqLine & 0x100) | value));
        break;
    case 0x420A:
        WriteVIrqLine((uint16)((PPU.VIrqLine & 0xFF) | ((value & 1) << 8)));
        break;
    case 0x420B: {
        RegisterByte(0x420B) = value;
        // The HDMA set-up of a frame that an earlier transfer ran into takes
        // its channels: their general DMA no longer starts.
        const uint32 frame = HdmaFrameCount;
        // Channels run in ascending order, each to its end before the next starts. The frame count
        // is compared anew for each channel because a transfer processes line events.
        for (uint8 channel = 0; channel < 8; channel++) {
            const uint8 bit = (uint8)(1u << channel);
            if (!(value & bit) || (HdmaFrameCount != frame && (RegisterByte(0x420C) & bit)))
                continue;
            DoDmaTransfer(channel);
        }
        return;
    }
    case 0x420C:
        PPU.HdmaActive = Settings.DisableHDMA ? 0 : value;
        // StartHdmaFrame reloads the active channels from $420C, so the register holds the
        // filtered value too.
        RegisterByte(0x420C) = PPU.HdmaActive;
        return;
    case 0x420D:
        if ((value ^ RegisterByte(0x420D)) & 1) {
            // The new speed must be set before ApplyFastRomSpeed is called. This runs only when
            // bit 0 changes; the other bits are stored below in either case.
            CpuState.FastRomCycles = (value & 1) ? 6 : 8;
            RegisterByte(0x420D) = value;
            Memory.ApplyFastRomSpeed();
        }
        break;
    case 0x4210:
        RegisterByte(0x4210) = 2;
        return;
    case 0x4211:
        ClearIrqSource(IRQ_SOURCE_HTIMER | IRQ_SOURCE_VTIMER);
        break;
    default:
        if (address >= 0x4212 && address <= 0x421F)
            return;  // read-only results
        break;
    }
    RegisterByte(address) = value;
}

static uint8 ReadSystemRegister(uint16 address)
{
    switch (address) {
    case 0x4210: {
        // Bits 4 to 6 come from the open bus, bit 7 is the NMI flag: an open bus of 0x42 with the
        // flag up reads 0xC2. The result is taken before the flag is cleared.
        const uint8 result = (uint8)((OpenBus & 0x70) | 2 | (RegisterByte(0x4210) & 0x80));
        RegisterByte(0x4210) = 2;  // the NMI flag clears on read
        // Notes the instruction that polls this register; a DMA sets the note back to null.
        CpuState.WaitAddress = CpuState.OpcodeStart;
        return result;
    }
    case 0x4211: {
        uint8 result = OpenBus & 0x3F;
        if (CpuState.IrqSources & (IRQ_SOURCE_HTIMER | IRQ_SOURCE_VTIMER))
            result |= 0x80;
        if (CpuState.Cycles >= Settings.HBlankStart)
            result |= 0x40;
        // Reading acknowledges both timer sources, after bit 7 has been taken from them. Other
        // sources, such as the SuperFX, stay raised.
        ClearIrqSource(IRQ_SOURCE_HTIMER | IRQ_SOURCE_VTIMER);
        return result;
    }
    case 0x4212: {
        uint8 result = OpenBus & 0x3E;
        if (InVBlankWindow(3))
            result |= 0x01;  // auto-read busy
        if (CpuState.Cycles >= Settings.HBlankStart)
            result |= 0x40;
        const uint32 height = PPU.ScreenHeight;
        const uint32 first = (GameFixWord & FIX_EARLY_VBLANK_FLAG) ? height - 15 : height + 1;
        if (CpuState.VCounter >= first)
            result |= 0x80;
        CpuState.WaitAddress = CpuState.OpcodeStart;
        return result;
    }
    default:
        break;
    }
    if (address <= 0x420F)
        return OpenBus;
    // The update comes before the load below, so this read sees whatever it changes in the
    // auto-read bytes.
    if (address >= 0x4218 && address <= 0x421F &&
        (MovieState.Mode == 0 || MovieState.Mode == 2))
        UpdateMovieInput();
    return RegisterByte(address);
}

// ---------------------------------------------------------------------------
// DMA channel registers $4300-$437F
// ---------------------------------------------------------------------------

static void WriteDmaRegister(uint8 value, uint16 address)
{
    // Bits 4 to 6 select the channel: $4325 is register 5 of channel 2. Values go both into the
    // channel, which the transfers use, and into the register bytes, which most reads return.
    const int index = (address >> 4) & 7;
    DmaChannel &ch = DMA[index];
    uint32 stored = address;
    switch (address & 0xF) {
    case 0x0:
        ch.Direction = (value >> 7) & 1;
        ch.HdmaIndirect = (value >> 6) & 1;
        ch.ADecrement = (value >> 4) & 1;
        ch.AFixed = (value >> 3) & 1;
        ch.Mode = value & 7;
        break;
    case 0x1: ch.BAddress = value; break;
    case 0x2: ch.AAddress = (uint16)((ch.AAddress & 0xFF00) | value); break;
    case 0x3: ch.AAddress = (uint16)((ch.AAddress & 0x00FF) | (value << 8)); break;
    case 0x4:
        ch.ABank = value;
        InvalidateHdmaSource(index);
        break;
    case 0x5:
        ch.ByteCount = (uint16)((ch.ByteCount & 0xFF00) | value);
        // General DMA's byte count and HDMA's data address share this register pair, so both
        // fields follow each write.
        ch.IndirectAddress = (uint16)((ch.IndirectAddress & 0xFF00) | value);
        // Once a source is no longer valid, DoHdmaLine takes bank and address from the channel
        // again on its next line, so a change in mid-frame takes effect.
        InvalidateHdmaSource(index);
        break;
    case 0x6:
        ch.ByteCount = (uint16)((ch.ByteCount & 0x00FF) | (value << 8));
        ch.IndirectAddress = (uint16)((ch.IndirectAddress & 0x00FF) | (value << 8));
        InvalidateHdmaSource(index);
        break;
    case 0x7:
        ch.IndirectBank = value;
        InvalidateHdmaSource(index);
        break;
    case 0x8:
        ch.TableAddress = (uint16)((ch.TableAddress & 0xFF00) | value);
        InvalidateHdmaSource(index);
        break;
    case 0x9:
        ch.TableAddress = (uint16)((ch.TableAddress & 0x00FF) | (value << 8));
        InvalidateHdmaSource(index);
        break;
    case 0xA:
        // Same split as DoHdmaLine makes of a table entry: 0x83 means 3 lines with data on each,
        // 0x03 means 3 lines with data on the first only.
        ch.LineCount = value & 0x7F;
        ch.FirstLineOnly = (value & 0x80) ? 0 : 1;
        break;
    case 0xB:
    case 0xF:
        stored = address & ~4u;  // $43xF is an alias of $43xB
        Diagnostic("Write %02x to %04x!", value, (unsigned)stored);
        break;
    default:
        break;
    }
    RegisterByte(stored) = value;
}

static uint8 ReadDmaRegister(uint16 address)
{
    const int index = (address >> 4) & 7;
    switch (address & 0xF) {
    case 0x7:
        // Read from the channel, because direct HDMA puts the table's bank here without updating
        // the register byte.
        return DMA[index].IndirectBank;
    case 0xA:
        // An active channel shows the lines left in its current entry, without bit 7; an idle one
        // returns the byte last stored.
        if (PPU.HdmaActive & (1u << index))
            return DMA[index].LineCount;
        return RegisterByte(address);
    case 0xB:
    case 0xF:
        return RegisterByte(address & ~4u);
    case 0xC:
    case 0xD:
    case 0xE:
        return OpenBus;
    default:
        return RegisterByte(address);
    }
}

// ---------------------------------------------------------------------------
// Cartridge-chip ports from $4380
// ---------------------------------------------------------------------------

static bool IsSpc7110Port(uint16 address)
{
    return (address >= 0x4800 && address <= 0x480C) || (address >= 0x4810 && address <= 0x4818) ||
           address == 0x481A || (address >= 0x4820 && address <= 0x4834) ||
           (address >= 0x4840 && address <= 0x4842);
}

static void WriteChipPort(uint8 value, uint16 address)
{
    // Stored whatever the chip: DoDmaTransfer looks at $4801 to decide whether a transfer is
    // decompressed.
    RegisterByte(address) = value;
    if (Settings.SPC7110Present) {
        if (IsSpc7110Port(address))
            SPC7110WriteRegister(value, address);
    } else if (address >= 0x4804 && address <= 0x4807) {
        // $4804 to $4807 become slots 0 to 3, and only the low three bits of the value select the
        // bank.
        SDD1MapBank(address - 0x4804u, value & 7u);
    }
}

static uint8 ReadChipPort(uint16 address)
{
    if (address >= 0x4800) {
        if (Settings.SPC7110Present)
            return SPC7110ReadRegister(address);
        if (Settings.SDD1Present && address <= 0x4807)
            return RegisterByte(address);
    }
    return OpenBus;
}

// ---------------------------------------------------------------------------
// Block kind 1 handlers
// ---------------------------------------------------------------------------

void WriteCpuRegister(uint8 value, uint16 address)
{
    // The ranges are tested in ascending order, so each test needs only its upper bound; keep that
    // order when adding one.
    if (address < 0x4200) {
        if (address >= 0x4000) {
            CpuState.Cycles += SLOW_PORT_EXTRA_CYCLES;
            // Only a rise of the strobe bit rewinds the serial reads, so the old byte is compared
            // before the store below replaces it.
            if (address == 0x4016 && (value & 1) && !(RegisterByte(0x4016) & 1)) {
                PPU.Port1ReadPosition = 0;
                PPU.Port2ReadPosition = 0;
                PPU.Port2Line2ReadPosition = 0;
            }
        }
        RegisterByte(address) = value;
        return;
    }
    if (address < 0x4220) {
        WriteSystemRegister(value, address);
        return;
    }
    if (address < 0x4300) {
        RegisterByte(address) = value;
        return;
    }
    if (address < 0x4380) {
        WriteDmaRegister(value, address);
        return;
    }
    WriteChipPort(value, address);
}

uint8 ReadCpuRegister(uint16 address)
{
    if (address < 0x4200) {
        if (address < 0x4000)
            return OpenBus;
        // The extra time is charged before the address is decoded, so open-bus addresses in this
        // range cost it as well.
        CpuState.Cycles += SLOW_PORT_EXTRA_CYCLES;
        if (address == 0x4016)
            return ReadPort1Serial();
        if (address == 0x4017)
            return ReadPort2Serial();
        return OpenBus;
    }
    if (address < 0x4220)
        return ReadSystemRegister(address);
    // Writes to $4220-$42FF are kept in the register bytes, but reads do not return them.
    if (address < 0x4300)
        return OpenBus;
    if (address < 0x4380)
        return ReadDmaRegister(address);
    return ReadChipPort(address);
}
