// The main processor's four width-specialised dispatch tables, built from
// the shared instruction templates (cpuopgen.h) with the main core's policy.
// Costs follow the interpreter's model: each program byte costs FetchCycles,
// each data access what the bus charges, each internal operation 6 master
// cycles.
#include "cpuaddr.h"

CpuRegisters Registers;
CpuInterpreter Interp;
CpuStateRecord CpuState;

void CpuPreSave()
{
    PackFlags();
    if (CpuState.PcPtr) Registers.PC = CpuCurrentPc();
}

void CpuPostLoad()
{
    CpuSetProgramBank(Registers.PB);
    CpuSetDataBank(Registers.DB);
    CpuFixIndexHighBytes();
    UnpackFlags();
    SelectOpTable();
    CpuSetPC(Interp.PbShifted | Registers.PC);
    CpuState.OpcodeStart = CpuState.PcPtr;
    CpuState.WaitAddress = nullptr;
    Interp.CpuExecuting = 1;
}

constinit const CpuOpTable CpuOpTableM8X8 = cpugen::MakeOpTable<MainCore, true, true>();
constinit const CpuOpTable CpuOpTableM8X16 = cpugen::MakeOpTable<MainCore, true, false>();
constinit const CpuOpTable CpuOpTableM16X16 = cpugen::MakeOpTable<MainCore, false, false>();
constinit const CpuOpTable CpuOpTableM16X8 = cpugen::MakeOpTable<MainCore, false, true>();
