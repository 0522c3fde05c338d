// Helpers the portable core's instructions share: the pipe, the prefix
// reset, register writes with the R14 rule, the flag values and the bounded
// RAM and ROM accessors.
#pragma once
#include "fx.h"

namespace fxcore {

TAMRIKOV_INLINE uint32 SourceValue() { return Fx.R[Fx.Sreg]; }

// Past the pipe byte; the program counter wraps inside its bank.
TAMRIKOV_INLINE void Advance() { Fx.R[15] = (Fx.R[15] + 1) & 0xFFFF; }

// The cache-RAM offset of program address pc when the main CPU has filled
// its 16-byte line (the cache window starts at cbr), else -1.
TAMRIKOV_INLINE int32 CachedOffset(uint32 pc, uint32 cbr = Fx.Cbr)
{
    const uint32 offset = (pc - cbr) & 0xFFFF;
    if (offset >= 512)
        return -1;
    const uint32 line = ((0x100 + offset) & 0x1F0) >> 4;
    return (Fx.CacheLineFlags >> line) & 1 ? (int32)offset : -1;
}

// Code the main CPU placed in the cache RAM runs from there, although the
// chip's fetch is read from the program bank alone: the public cache
// injection program runs code only so. A line counts once its last byte is
// written (fx_note_cache_write); everything else comes from the program bank.
TAMRIKOV_INLINE void FetchPipe()
{
    const uint32 pc = Fx.R[15] & 0xFFFF;
    Fx.PipeAddress = Fx.Pbr << 16 | pc;
    if (TAMRIKOV_UNLIKELY(Fx.CacheLineFlags)) {
        const int32 offset = CachedOffset(pc);
        if (offset >= 0) {
            Fx.Pipe = Fx.RegisterSpace[0x100 + offset];
            return;
        }
    }
    Fx.Pipe = Fx.ProgramBank[pc];
}

// Takes the operand byte in the pipe and moves the pipe past it.
TAMRIKOV_INLINE uint32 TakeOperand()
{
    const uint32 byte = Fx.Pipe;
    Advance();
    FetchPipe();
    return byte;
}

TAMRIKOV_INLINE void PrefixReset()
{
    Fx.Sfr &= ~(FX_SFR_ALT1 | FX_SFR_ALT2 | FX_SFR_B);
    Fx.Sreg = Fx.Dreg = 0;
}

TAMRIKOV_INLINE void ReloadRomBuffer() { Fx.RomBuffer = Fx.RomBank[Fx.R[14] & 0xFFFF]; }

// Every write of R14 reloads the ROM buffer.
TAMRIKOV_INLINE void WriteRegister(uint32 n, uint32 value)
{
    Fx.R[n] = value & 0xFFFF;
    if (n == 14)
        ReloadRomBuffer();
}
TAMRIKOV_INLINE void WriteDestination(uint32 value) { WriteRegister(Fx.Dreg, value); }

TAMRIKOV_INLINE void SetSignZero(uint32 value) { Fx.SignValue = Fx.ZeroValue = value; }

// Overflow value for a flag that is simply set or clear.
constexpr int32 FX_OVERFLOW_SET = 0x100000;

TAMRIKOV_INLINE bool FlagZ() { return (Fx.ZeroValue & 0xFFFF) == 0; }
TAMRIKOV_INLINE bool FlagS() { return (Fx.SignValue & 0x8000) != 0; }
TAMRIKOV_INLINE bool FlagCY() { return Fx.Carry != 0; }
TAMRIKOV_INLINE bool FlagOV() { return (uint32)(Fx.OverflowValue + 0x8000) > 0xFFFF; }

// RAM within the current RAM bank (each bank pointer covers 64 KiB).
TAMRIKOV_INLINE uint8 RamRead(uint32 address) { return Fx.RamBank[address & 0xFFFF]; }
TAMRIKOV_INLINE void RamWrite(uint32 address, uint32 value) { Fx.RamBank[address & 0xFFFF] = (uint8)value; }

// COLOR and GETC: the byte through POR's high-nibble and freeze-high rules.
TAMRIKOV_INLINE void SetColour(uint32 byte)
{
    uint32 c = byte & 0xFF;
    if (Fx.Por & 0b0100)
        c = (c & 0xF0) | (c >> 4);
    Fx.Colr = (Fx.Por & 0b1000) ? (Fx.Colr & 0xF0) | (c & 0x0F) : c;
}

} // namespace fxcore

// Plotting routines (fxplot.cpp), indexed as the plot-routine table.
void fx_plot_2bit();
void fx_plot_4bit();
void fx_plot_8bit();
void fx_plot_obj();
void fx_rpix_2bit();
void fx_rpix_4bit();
void fx_rpix_8bit();
void fx_rpix_obj();
void fx_cmode();
void fx_compute_screen_geometry();
extern const FxOp FxPlotTable[10];
