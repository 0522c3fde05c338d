// Operand fetch, stack and program-counter helpers shared by the two handler
// sources of the main processor (cpuops.cpp, cpuints.cpp). Not for other users.
#pragma once
#include <cstdint>

#include "cpu.h"
#include "memmap.h"

// Cost of one internal operation in master cycles.
constexpr int32 CPU_IO_CYCLES = 6;

TAMRIKOV_INLINE void CpuAddCycles(int32 n) { CpuState.Cycles += n; }

TAMRIKOV_INLINE uint8 CpuFetch8()
{
    const uint8 v = *CpuState.PcPtr++;
    CpuState.Cycles += (int32)CpuState.FetchCycles;
    return v;
}

TAMRIKOV_INLINE uint16 CpuFetch16()
{
    const uint16 v = ReadLe16(CpuState.PcPtr);
    CpuState.PcPtr += 2;
    CpuState.Cycles += (int32)CpuState.FetchCycles2;
    return v;
}

TAMRIKOV_INLINE uint32 CpuFetch24()
{
    const uint8 *p = CpuState.PcPtr;
    const uint32 v = (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16);
    CpuState.PcPtr += 3;
    CpuState.Cycles += (int32)(CpuState.FetchCycles2 + CpuState.FetchCycles);
    return v;
}

// The program counter within PB of the fetch pointer. The code base may be a
// biased pointer (offset 0 of a bank lies before its buffer), so the
// difference is taken on integers.
TAMRIKOV_INLINE uint16 CpuCurrentPc()
{
    return (uint16)((uintptr_t)CpuState.PcPtr - (uintptr_t)CpuState.PcBase);
}

// Moves the fetch pointer within the current bank without re-evaluating the
// block (branches, the WAI/STP/MVN re-runs use plain pointer steps instead).
TAMRIKOV_INLINE void CpuSetPcInBank(uint16 pc)
{
    CpuState.PcPtr = (uint8 *)((uintptr_t)CpuState.PcBase + pc);
}

// Stack: bank 0; S moves as a 16-bit value in every mode.
TAMRIKOV_INLINE void CpuPush8(uint8 v)
{
    BusWriteByte(v, Registers.S);
    Registers.S = (uint16)(Registers.S - 1);
}

TAMRIKOV_INLINE void CpuPush16(uint16 v)
{
    BusWriteByte((uint8)(v >> 8), Registers.S);
    BusWriteByte((uint8)v, (uint16)(Registers.S - 1));
    Registers.S = (uint16)(Registers.S - 2);
}

TAMRIKOV_INLINE uint8 CpuPull8()
{
    Registers.S = (uint16)(Registers.S + 1);
    return BusReadByte(Registers.S);
}

TAMRIKOV_INLINE uint16 CpuPull16()
{
    const uint16 v = BusReadWord((uint16)(Registers.S + 1));
    Registers.S = (uint16)(Registers.S + 2);
    return v;
}

// After the widths may have changed: 8-bit index registers have zero high bytes.
TAMRIKOV_INLINE void CpuFixIndexHighBytes()
{
    if (Registers.P & CPU_FLAG_INDEX) {
        Registers.X &= 0xFF;
        Registers.Y &= 0xFF;
    }
}

TAMRIKOV_INLINE void CpuSetProgramBank(uint8 bank)
{
    Registers.PB = bank;
    Interp.PbShifted = (uint32)bank << 16;
}

TAMRIKOV_INLINE void CpuSetDataBank(uint8 bank)
{
    Registers.DB = bank;
    Interp.DbShifted = (uint32)bank << 16;
}

// Handlers defined in cpuints.cpp and placed in all four tables.
void CpuOpBrk();
void CpuOpCop();
void CpuOpRti();
void CpuOpCli();
void CpuOpWai();
void CpuOpStp();
void CpuOpBpl();
void CpuOpBmi();
void CpuOpBvc();
void CpuOpBvs();
void CpuOpBcc();
void CpuOpBcs();
void CpuOpBne();
void CpuOpBeq();
