// Per-opcode description of the 65c816 instruction set as this interpreter
// runs it: mnemonic, addressing mode and length. One table serves the tests,
// the disassembler and the tracer.
#pragma once
#include <cstddef>

#include "port.h"

enum CpuAddressMode : uint8 {
    CPU_MODE_IMPLIED,           // no operand (also WDM, STP, the flag ops)
    CPU_MODE_ACCUMULATOR,       // A
    CPU_MODE_IMMEDIATE_M,       // #, 1 byte with M = 1, 2 with M = 0
    CPU_MODE_IMMEDIATE_X,       // #, 1 byte with X = 1, 2 with X = 0
    CPU_MODE_IMMEDIATE_8,       // # always 1 byte (REP, SEP)
    CPU_MODE_SIGNATURE,         // BRK, COP: one signature byte
    CPU_MODE_DIRECT,            // d
    CPU_MODE_DIRECT_X,          // d,X
    CPU_MODE_DIRECT_Y,          // d,Y
    CPU_MODE_DIRECT_INDIRECT,   // (d)
    CPU_MODE_DIRECT_X_INDIRECT, // (d,X)
    CPU_MODE_DIRECT_INDIRECT_Y, // (d),Y
    CPU_MODE_DIRECT_LONG,       // [d]
    CPU_MODE_DIRECT_LONG_Y,     // [d],Y
    CPU_MODE_ABSOLUTE,          // a
    CPU_MODE_ABSOLUTE_X,        // a,X
    CPU_MODE_ABSOLUTE_Y,        // a,Y
    CPU_MODE_LONG,              // al
    CPU_MODE_LONG_X,            // al,X
    CPU_MODE_STACK_RELATIVE,    // d,S
    CPU_MODE_STACK_INDIRECT_Y,  // (d,S),Y
    CPU_MODE_RELATIVE,          // r (8-bit branch offset)
    CPU_MODE_RELATIVE_LONG,     // rl (16-bit offset: BRL, PER)
    CPU_MODE_ABSOLUTE_INDIRECT, // (a)
    CPU_MODE_ABSOLUTE_X_INDIRECT, // (a,X)
    CPU_MODE_ABSOLUTE_LONG_INDIRECT, // [a]
    CPU_MODE_BLOCK_MOVE,        // destination bank, source bank
    CPU_MODE_COUNT
};

struct CpuOpInfo {
    const char *Mnemonic;
    CpuAddressMode Mode;
    uint8 Length;               // bytes with 8-bit widths (immediate modes grow by 1 at 16 bits)
};

extern const CpuOpInfo CpuOpInfoTable[256];

// Instruction length in bytes for the given widths (m8: M = 1, x8: X = 1).
uint32 CpuOpLength(uint8 opcode, bool m8, bool x8);

// Formats the instruction at code (at least CpuOpLength bytes readable) as
// text such as "LDA $1234,X" into out; pc24 is its 24-bit address, used to
// resolve branch targets. Returns the instruction's length.
uint32 CpuDisassemble(const uint8 *code, uint32 pc24, bool m8, bool x8, char *out, size_t outSize);

// One trace line for the instruction at the fetch pointer: its address,
// disassembly and the registers with the live flags folded into P (the
// running state is not changed). Returns the length written.
int CpuFormatTraceLine(char *out, size_t outSize);
