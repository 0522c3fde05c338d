// Operand fetch, stack and program-counter helpers shared by the two handler
// sources of the main processor (cpuops.cpp, cpuints.cpp). Not for other users.
#pragma once
#include <cstdint>

#include "cpu.h"
#include "cpuopgen.h"
#include "memmap.h"

// Cost of one internal operation in master cycles.
constexpr int32 CPU_IO_CYCLES = cpugen::IO_CYCLES;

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

// New PC a (24-bit) for a jump, call or return. A target whose block the
// current code base already maps, at the same cost, moves only the fetch
// pointer: the block map would give the same base and costs again. Tight
// loops jump to their own block every few instructions.
TAMRIKOV_INLINE void CpuJump(uint32 a)
{
    const uint32 block = (a >> 12) & 0xFFF;
    const uint8 *entry = Memory.ReadMap[block];
    if (entry == CpuState.PcBase && !MapIsKind(entry) && Memory.BlockCycles[block] == CpuState.FetchCycles) {
        CpuState.PcPtr = MapHostAddress(entry, a);
        return;
    }
    CpuSetPC(a);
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
void CpuOpWdm();
void CpuOpBpl();
void CpuOpBmi();
void CpuOpBvc();
void CpuOpBvs();
void CpuOpBcc();
void CpuOpBcs();
void CpuOpBne();
void CpuOpBeq();

// The main processor as a core of the shared instruction templates: it
// counts cycles, drives the open bus and the idle-loop candidate, and takes
// IRQs only in the frame loop.
struct MainCore {
    static TAMRIKOV_INLINE CpuRegisters &R() { return Registers; }
    static TAMRIKOV_INLINE CpuInterpreter &F() { return Interp; }
    static TAMRIKOV_INLINE uint32 PbShifted() { return Interp.PbShifted; }
    static TAMRIKOV_INLINE uint32 DbShifted() { return Interp.DbShifted; }
    static TAMRIKOV_INLINE void SetProgramBank(uint8 bank) { CpuSetProgramBank(bank); }
    static TAMRIKOV_INLINE void SetDataBank(uint8 bank) { CpuSetDataBank(bank); }
    static TAMRIKOV_INLINE uint8 Fetch8() { return CpuFetch8(); }
    static TAMRIKOV_INLINE uint16 Fetch16() { return CpuFetch16(); }
    static TAMRIKOV_INLINE uint32 Fetch24() { return CpuFetch24(); }
    static TAMRIKOV_INLINE uint16 CurrentPc() { return CpuCurrentPc(); }
    static TAMRIKOV_INLINE void SetPcInBank(uint16 pc) { CpuSetPcInBank(pc); }
    static TAMRIKOV_INLINE void SetPC(uint32 a) { CpuJump(a); }
    static TAMRIKOV_INLINE uint8 Read8(uint32 a) { return BusReadByte(a); }
    static TAMRIKOV_INLINE uint16 Read16(uint32 a) { return BusReadWord(a); }
    static TAMRIKOV_INLINE void Write8(uint8 v, uint32 a) { BusWriteByte(v, a); }
    static TAMRIKOV_INLINE void Write16(uint16 v, uint32 a) { BusWriteWord(v, a); }
    static TAMRIKOV_INLINE void AddCycles(int32 n) { CpuState.Cycles += n; }
    static TAMRIKOV_INLINE void SetOpenBus(uint8 v) { OpenBus = v; }
    static TAMRIKOV_INLINE void ClearWaitAddress() { CpuState.WaitAddress = nullptr; }
    static TAMRIKOV_INLINE void SelectTable() { SelectOpTable(); }
    static TAMRIKOV_INLINE void AfterIrqUnmask() {}
    static TAMRIKOV_INLINE void IdleCheck() {}

    static constexpr bool EmulationDpWrap = true;
    static constexpr bool RmwHighFirst = true;
    static constexpr bool ByteWiseDecimal = false;
    static constexpr bool JmlBankInBank0 = true;

    static constexpr CpuOpHandler Brk = CpuOpBrk, Cop = CpuOpCop, Rti = CpuOpRti, Cli = CpuOpCli,
                                  Wai = CpuOpWai, Stp = CpuOpStp, Wdm = CpuOpWdm;
    static constexpr CpuOpHandler Bpl = CpuOpBpl, Bmi = CpuOpBmi, Bvc = CpuOpBvc, Bvs = CpuOpBvs,
                                  Bcc = CpuOpBcc, Bcs = CpuOpBcs, Bne = CpuOpBne, Beq = CpuOpBeq;
};

TAMRIKOV_INLINE void CpuPush8(uint8 v) { cpugen::Push8<MainCore>(v); }
TAMRIKOV_INLINE void CpuPush16(uint16 v) { cpugen::Push16<MainCore>(v); }
TAMRIKOV_INLINE uint8 CpuPull8() { return cpugen::Pull8<MainCore>(); }
TAMRIKOV_INLINE uint16 CpuPull16() { return cpugen::Pull16<MainCore>(); }
TAMRIKOV_INLINE void CpuFixIndexHighBytes() { cpugen::FixIndexHighBytes<MainCore>(); }
