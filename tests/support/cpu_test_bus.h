// A flat 16 MB bus for main-processor unit tests: every 4 KB block of the
// 24-bit bus maps onto one host buffer, costs 8 master cycles per byte, and
// nothing is work RAM unless a test marks it.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "apu.h"
#include "cpu.h"
#include "cpuaddr.h"
#include "keep_globals.h"
#include "memmap.h"
#include "settings.h"

class CpuTestBus : public ::testing::Test {
protected:
    static constexpr uint32 BUS_SIZE = 0x1000000;
    std::vector<uint8> Bus;
    std::vector<uint8> Mirror;

    // Every global the fixture or its tests change.
    KeepGlobals Kept{Keep(Memory), Keep(Registers), Keep(Interp), Keep(CpuState), Keep(Settings),
                     Keep(SoundCpuState), Keep(OpenBus)};

    void SetUp() override
    {
        // Padding past the end so a fetch at $FF:FFFF stays defined.
        Bus.assign(BUS_SIZE + 16, 0);
        Mirror.assign(0x8000, 0);
        Memory.RegisterMirror = Mirror.data();
        for (uint32 block = 0; block < 4096; block++) {
            uint8 *bank = Bus.data() + ((block >> 4) << 16);
            Memory.ReadMap[block] = bank;
            Memory.WriteMap[block] = bank;
            Memory.BlockCycles[block] = 8;
            Memory.BlockIsWorkRam[block] = 0;
            Memory.BlockIsRom[block] = 0;
        }
        ResetCpuState();
    }

    // Registers and run state only; the bus keeps its contents.
    void ResetCpuState()
    {
        Registers = {};
        Interp = {};
        CpuState = {};
        CpuState.NextEvent = 1 << 30;
        Settings.IdleLoopSkipEnabled = 0;
        Settings.SoundSkipMethod = 2;
        Settings.SA1Present = 0;
        SoundCpuState.Executing = 0;
        Interp.CpuExecuting = 1;
        OpenBus = 0;
        SetWidths(false, true, true);
        UnpackFlags();
        Registers.S = 0x1FF;
    }

    // emulation: E; m8/x8: M and X flags (forced to 1 in emulation mode).
    void SetWidths(bool emulation, bool m8, bool x8)
    {
        Registers.P &= (uint16) ~(CPU_FLAG_EMULATION | CPU_FLAG_MEMORY | CPU_FLAG_INDEX);
        if (emulation) Registers.P |= CPU_FLAG_EMULATION | CPU_FLAG_MEMORY | CPU_FLAG_INDEX;
        if (m8) Registers.P |= CPU_FLAG_MEMORY;
        if (x8) Registers.P |= CPU_FLAG_INDEX;
        SelectOpTable();
    }

    void Poke(uint32 address, std::initializer_list<uint8> bytes)
    {
        for (uint8 b : bytes) Bus[address++ & 0xFFFFFF] = b;
    }
    uint8 Peek(uint32 address) const { return Bus[address & 0xFFFFFF]; }
    uint16 Peek16(uint32 address) const { return (uint16)(Peek(address) | Peek(address + 1) << 8); }

    // Places code at pc24 and points the processor at it.
    void Code(uint32 pc24, std::initializer_list<uint8> bytes)
    {
        Poke(pc24, bytes);
        Jump(pc24);
    }
    void Jump(uint32 pc24)
    {
        CpuSetProgramBank((uint8)(pc24 >> 16));
        CpuSetPC(pc24);
    }
    uint32 Pc24() const { return Interp.PbShifted | CpuCurrentPc(); }

    // Runs n instructions and returns the master cycles they cost.
    int32 Run(int n = 1)
    {
        const int32 before = CpuState.Cycles;
        for (int i = 0; i < n; i++) CpuExecuteOne();
        return CpuState.Cycles - before;
    }

    bool FlagC() const { return Interp.Carry != 0; }
    bool FlagZ() const { return Interp.Zero == 0; }
    bool FlagN() const { return (Interp.Negative & 0x80) != 0; }
    bool FlagV() const { return Interp.Overflow != 0; }
};
