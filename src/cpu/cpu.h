// The 65c816 main processor: register file, interpreter state, the run state
// shared with the frame loop, the four opcode tables and the interrupt entries.
//
// Working copies. The interpreter keeps no private copies of the cycle count,
// the fetch pointer or P: the handlers work directly on CpuState.Cycles,
// CpuState.PcPtr and Registers.P. So the "store the working copies before a
// handler call, reload them after" steps that the bus, DMA and the frame loop
// perform around register and chip handlers are no-ops and may be left out;
// any code that changes Cycles, PcPtr or P while an instruction runs (DMA,
// line events, SetIrqSource releasing WAI) changes the live values at once.
// Only C, Z, N and V live apart from P, in Interp, while the machine runs:
// PackFlags folds them into Registers.P (PHP, interrupt entries, frame end) and
// UnpackFlags takes them out again (PLP, RTI, reset, snapshot load).
// The architectural PC is computed only when needed: PcPtr - PcBase.
#pragma once
#include <type_traits>

#include "port.h"

// P bits (bit 8 is the emulation flag E).
enum : uint16 {
    CPU_FLAG_CARRY = 0x01,
    CPU_FLAG_ZERO = 0x02,
    CPU_FLAG_IRQ = 0x04,
    CPU_FLAG_DECIMAL = 0x08,
    CPU_FLAG_INDEX = 0x10,      // X: 8-bit index registers
    CPU_FLAG_MEMORY = 0x20,     // M: 8-bit accumulator
    CPU_FLAG_OVERFLOW = 0x40,
    CPU_FLAG_NEGATIVE = 0x80,
    CPU_FLAG_EMULATION = 0x100,
};

// CpuStateRecord::Flags bits.
enum : uint32 {
    CPU_FRAME_DONE = 0x10,
    CPU_NMI_PENDING = 0x80,
    CPU_IRQ_PENDING = 0x800,
};

// IRQ source bits (CpuStateRecord::IrqSources).
enum : uint8 {
    IRQ_SOURCE_HTIMER = 0x01,
    IRQ_SOURCE_VTIMER = 0x02,
    IRQ_SOURCE_SUPERFX = 0x04,
    IRQ_SOURCE_SA1_DMA = 0x20,  // SA-1 DMA / character-conversion IRQ
    IRQ_SOURCE_SA1 = 0x80,      // SA-1 IRQ to the main processor
};

// Kinds of the next line event (CpuStateRecord::NextEventKind).
enum LineEvent : uint8 {
    EVENT_HBLANK_START = 0,
    EVENT_HBLANK_END = 1,       // end of the line
    EVENT_HTIMER_BEFORE = 2,    // H-timer position before HBlankStart
    EVENT_HTIMER_AFTER = 3,     // H-timer position at or after HBlankStart
};

// Architectural register file; saved as snapshot block "REG" in this order.
// The SA-1 uses the same layout.
struct CpuRegisters {
    uint8 PB;       // program bank
    uint8 DB;       // data bank
    uint16 P;       // bits 0-7 NVMXDIZC (bit 7 to bit 0), bit 8 E
    uint16 A;       // accumulator (high byte is B)
    uint16 D;       // direct page
    uint16 S;       // stack pointer
    uint16 X, Y;
    uint16 PC;      // within PB; valid only after the frame loop packed it
};

typedef void (*CpuOpHandler)();

// One of the four 256-entry handler tables, indexed by opcode.
struct CpuOpTable {
    CpuOpHandler Op[256];
};

// Fast state of the running interpreter.
struct CpuInterpreter {
    const CpuOpTable *OpTable;  // table of the current register widths
    uint8 Carry;                // 0 or 1
    uint8 Zero;                 // Z is set when this byte is 0
    uint8 Negative;             // N is bit 7 of this byte
    uint8 Overflow;             // 0 or 1
    uint8 CpuExecuting;         // 0 while the sound CPU runs ahead inside WAI or an idle-loop skip
    uint32 PbShifted;           // PB << 16
    uint32 DbShifted;           // DB << 16
};

// Run state of the main processor shared with the frame loop, the bus, the
// registers and DMA. The first group (up to FastRomCycles, skipping the
// pointers and InDma/WaitCounter) is what snapshots store as block "CPU".
struct CpuStateRecord {
    uint32 Flags;               // CPU_NMI_PENDING, CPU_IRQ_PENDING, CPU_FRAME_DONE
    uint8 BranchSkip;           // set by a faked sound-port read, consumed by the next conditional branch
    uint8 NmiActive;            // an NMI was raised in this frame's V-blank
    uint8 IrqSources;           // IRQ_SOURCE_* bits
    uint8 WaitingForInterrupt;  // WAI is executing
    uint8 InDma;                // DMA or HDMA is running
    uint8 NextEventKind;        // LineEvent of NextEvent
    uint8 *PcPtr;               // the live fetch pointer
    uint8 *PcBase;              // host address of offset 0 of the code bank
    uint8 *OpcodeStart;         // fetch pointer at the current opcode
    uint8 *WaitAddress;         // idle-loop candidate; nullptr = none
    uint32 WaitCounter;         // line events since the idle loop was last confirmed
    int32 Cycles;               // the live master-cycle position within the line
    int32 NextEvent;            // cycle position of the next line event
    uint32 VCounter;            // current scan line
    uint32 FetchCycles;         // cost of one program byte in the current code block
    uint32 FetchCycles2;        // twice FetchCycles
    uint32 FastRomCycles;       // 8, or 6 after $420D bit 0 is set
    uint32 AutoSaveCountdown;   // frames left before the battery-RAM auto-save
    uint8 SaveRamModified;      // set by every write into save RAM, BW-RAM or slot B
    int32 NMITriggerPoint;      // instructions from V-blank start to NMI entry (4 by default)
    uint8 BrkSeen;              // a BRK was executed
    uint8 TriedInterleavedMode2;// the de-interleave retry after a BRK is used up or forbidden
    uint32 NmiDelay;            // NMI countdown in instructions
    uint32 IrqDelay;            // IRQ countdown in instructions
    uint32 LinesPerFramePal;    // 312 unless a per-game value applies
    uint32 LinesPerFrameNtsc;   // 262 unless a per-game value applies
    uint8 DisableIRQCycleCount; // IRQs are raised with no delay
};

// Snapshots copy these records field by field from their tables.
static_assert(std::is_trivially_copyable_v<CpuRegisters>);
static_assert(std::is_trivially_copyable_v<CpuInterpreter>);
static_assert(std::is_trivially_copyable_v<CpuStateRecord>);

extern CpuRegisters Registers;
extern CpuInterpreter Interp;
extern CpuStateRecord CpuState;

extern const CpuOpTable CpuOpTableM8X8;    // also every opcode in emulation mode
extern const CpuOpTable CpuOpTableM8X16;
extern const CpuOpTable CpuOpTableM16X16;
extern const CpuOpTable CpuOpTableM16X8;

// The table of the widths in p (emulation mode: always M8X8).
template <class Table>
inline const Table *TableForWidths(uint16 p, const Table &m8x8, const Table &m8x16, const Table &m16x16,
                                   const Table &m16x8)
{
    if (p & CPU_FLAG_EMULATION)
        return &m8x8;
    if (p & CPU_FLAG_MEMORY)
        return (p & CPU_FLAG_INDEX) ? &m8x8 : &m8x16;
    return (p & CPU_FLAG_INDEX) ? &m16x8 : &m16x16;
}

// Picks the table of the current widths.
inline void SelectOpTable()
{
    Interp.OpTable = TableForWidths(Registers.P, CpuOpTableM8X8, CpuOpTableM8X16, CpuOpTableM16X16, CpuOpTableM16X8);
}

// p with the flag bytes of f (a record with Carry, Zero, Negative and
// Overflow) folded in; E and I, D, X, M as in p.
template <class Flags>
inline uint16 PackFlagBytes(uint16 p, const Flags &f)
{
    return (uint16)((p & 0x13C) | (f.Negative & 0x80) | (f.Overflow << 6) | (f.Zero == 0 ? 2 : 0) | f.Carry);
}

// Takes C, Z, N, V out of p into the flag bytes of f.
template <class Flags>
inline void UnpackFlagBytes(uint16 p, Flags &f)
{
    f.Negative = (uint8)p;
    f.Zero = (p & CPU_FLAG_ZERO) ? 0 : 1;
    f.Carry = p & CPU_FLAG_CARRY;
    f.Overflow = (p >> 6) & 1;
}

// P with the live C, Z, N, V folded in, without changing anything.
inline uint16 PackedFlags() { return PackFlagBytes(Registers.P, Interp); }

// Folds C, Z, N, V into Registers.P (E and I, D, X, M unchanged).
inline void PackFlags() { Registers.P = PackedFlags(); }

// Takes C, Z, N, V out of Registers.P.
inline void UnpackFlags() { UnpackFlagBytes(Registers.P, Interp); }

// One instruction: record its start, cost and consume the opcode byte, run its
// handler. The frame loop's dispatch step; tests use it too.
TAMRIKOV_INLINE void CpuExecuteOne()
{
    uint8 *pc = CpuState.PcPtr;
    CpuState.OpcodeStart = pc;
    const uint8 op = *pc;
    CpuState.PcPtr = pc + 1;
    CpuState.Cycles += (int32)CpuState.FetchCycles;
    Interp.OpTable->Op[op]();
}

// Interrupt entries, called by the frame loop between instructions (and
// CpuEnterIrq by CLI). They leave the fetch pointer at the handler.
void CpuEnterIrq();
void CpuEnterNmi();

// Snapshot hooks. CpuPreSave brings the register file up to date (packed P,
// PC from the fetch pointer); CpuPostLoad rebuilds everything derived from a
// restored register file: the shifted banks, the unpacked flags, the opcode
// table and the fetch pointer (through CpuSetPC), and drops the idle-loop
// candidate, which pointed into the old state.
void CpuPreSave();
void CpuPostLoad();

// Runs the sound CPU ahead to NextEvent after setting Cycles = NextEvent: the
// shared step of WAI and the idle-loop skip.
void CpuSkipToNextEvent();

// A run state restored from a file: the next line event is one of the four
// kinds, the vertical counter lies inside a frame of lines lines, and the
// fast-ROM cost is one the memory map can charge (0: not yet set).
inline bool CpuStateValid(const CpuStateRecord &s, uint32 lines)
{
    // The line position stays near the line: a long DMA carries it past
    // the line's end, and older snapshots hold a little below 0, but never
    // a million cycles either way. A position billions of cycles below
    // would keep the frame running for billions of cycles.
    return s.NextEventKind <= EVENT_HTIMER_AFTER && s.VCounter < lines && s.Cycles > -(1 << 20) &&
           s.Cycles < (1 << 20) && (s.FastRomCycles == 0 || s.FastRomCycles == 6 || s.FastRomCycles == 8);
}
