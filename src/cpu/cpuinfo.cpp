/*
 * Decodes 65c816 machine code into instruction lengths and text, driven by one 256-entry table
 * filled at compile time. The opcode byte picks a row, the row's addressing mode gives the base
 * length and the text form, and the width flags decide whether an immediate operand takes one byte
 * or two. The disassembler works out the length first and reads operand bytes only inside it. The
 * trace formatter hands it the live fetch pointer, bank and flags, then appends the registers.
 * Operands are printed as stored or as branch targets, without following pointers into memory.
 */
#include "cpuinfo.h"

#include "cpu.h"

#include <cstdio>

namespace {

// Indexed by CpuAddressMode, so the order must follow the enum. Lengths include the opcode byte. A
// mode added to the enum without a value here would silently get length 0.
constexpr uint8 MODE_LENGTH[CPU_MODE_COUNT] = {
    1, 1, 2, 2, 2, 2,           // implied, accumulator, immediates, signature
    2, 2, 2, 2, 2, 2, 2, 2,     // direct-page forms
    3, 3, 3, 4, 4,              // absolute, long
    2, 2,                       // stack relative
    2, 3,                       // relative
    3, 3, 3,                    // absolute indirect forms
    3,                          // block move
};

// Takes the length from the mode, so a row cannot disagree with its own addressing mode. Only the
// pointer to the mnemonic is kept, which is why the rows pass string literals.
constexpr CpuOpInfo I(const char *m, CpuAddressMode mode) { return {m, mode, MODE_LENGTH[mode]}; }

// Short names keep sixteen entries on one table row. The mode sets both size and text: PEA uses
// ABS, so it takes 3 bytes and prints its operand as a plain $1234.
constexpr CpuAddressMode IMP = CPU_MODE_IMPLIED, ACC = CPU_MODE_ACCUMULATOR, IMM = CPU_MODE_IMMEDIATE_M,
                         IMX = CPU_MODE_IMMEDIATE_X, IM8 = CPU_MODE_IMMEDIATE_8, SIG = CPU_MODE_SIGNATURE,
                         DP = CPU_MODE_DIRECT, DPX = CPU_MODE_DIRECT_X, DPY = CPU_MODE_DIRECT_Y,
                         IND = CPU_MODE_DIRECT_INDIRECT, IDX = CPU_MODE_DIRECT_X_INDIRECT,
                         IDY = CPU_MODE_DIRECT_INDIRECT_Y, IDL = CPU_MODE_DIRECT_LONG,
                         ILY = CPU_MODE_DIRECT_LONG_Y, ABS = CPU_MODE_ABSOLUTE, ABX = CPU_MODE_ABSOLUTE_X,
                         ABY = CPU_MODE_ABSOLUTE_Y, LNG = CPU_MODE_LONG, LNX = CPU_MODE_LONG_X,
                         SR = CPU_MODE_STACK_RELATIVE, SRY = CPU_MODE_STACK_INDIRECT_Y, REL = CPU_MODE_RELATIVE,
                         RLL = CPU_MODE_RELATIVE_LONG, AIN = CPU_MODE_ABSOLUTE_INDIRECT,
                         AIX = CPU_MODE_ABSOLUTE_X_INDIRECT, AIL = CPU_MODE_ABSOLUTE_LONG_INDIRECT,
                         BLK = CPU_MODE_BLOCK_MOVE;

} // namespace

// Same grid as the dispatch tables in cpuops.cpp.
constinit const CpuOpInfo CpuOpInfoTable[256] = {
/* 0x */ I("BRK",SIG), I("ORA",IDX), I("COP",SIG), I("ORA",SR),  I("TSB",DP),  I("ORA",DP),  I("ASL",DP),  I("ORA",IDL), I("PHP",IMP), I("ORA",IMM), I("ASL",ACC), I("PHD",IMP), I("TSB",ABS), I("ORA",ABS), I("ASL",ABS), I("ORA",LNG),
/* 1x */ I("BPL",REL), I("ORA",IDY), I("ORA",IND), I("ORA",SRY), I("TRB",DP),  I("ORA",DPX), I("ASL",DPX), I("ORA",ILY), I("CLC",IMP), I("ORA",ABY), I("INC",ACC), I("TCS",IMP), I("TRB",ABS), I("ORA",ABX), I("ASL",ABX), I("ORA",LNX),
/* 2x */ I("JSR",ABS), I("AND",IDX), I("JSL",LNG), I("AND",SR),  I("BIT",DP),  I("AND",DP),  I("ROL",DP),  I("AND",IDL), I("PLP",IMP), I("AND",IMM), I("ROL",ACC), I("PLD",IMP), I("BIT",ABS), I("AND",ABS), I("ROL",ABS), I("AND",LNG),
/* 3x */ I("BMI",REL), I("AND",IDY), I("AND",IND), I("AND",SRY), I("BIT",DPX), I("AND",DPX), I("ROL",DPX), I("AND",ILY), I("SEC",IMP), I("AND",ABY), I("DEC",ACC), I("TSC",IMP), I("BIT",ABX), I("AND",ABX), I("ROL",ABX), I("AND",LNX),
/* 4x */ I("RTI",IMP), I("EOR",IDX), I("WDM",SIG), I("EOR",SR),  I("MVP",BLK), I("EOR",DP),  I("LSR",DP),  I("EOR",IDL), I("PHA",IMP), I("EOR",IMM), I("LSR",ACC), I("PHK",IMP), I("JMP",ABS), I("EOR",ABS), I("LSR",ABS), I("EOR",LNG),
/* 5x */ I("BVC",REL), I("EOR",IDY), I("EOR",IND), I("EOR",SRY), I("MVN",BLK), I("EOR",DPX), I("LSR",DPX), I("EOR",ILY), I("CLI",IMP), I("EOR",ABY), I("PHY",IMP), I("TCD",IMP), I("JML",LNG), I("EOR",ABX), I("LSR",ABX), I("EOR",LNX),
/* 6x */ I("RTS",IMP), I("ADC",IDX), I("PER",RLL), I("ADC",SR),  I("STZ",DP),  I("ADC",DP),  I("ROR",DP),  I("ADC",IDL), I("PLA",IMP), I("ADC",IMM), I("ROR",ACC), I("RTL",IMP), I("JMP",AIN), I("ADC",ABS), I("ROR",ABS), I("ADC",LNG),
/* 7x */ I("BVS",REL), I("ADC",IDY), I("ADC",IND), I("ADC",SRY), I("STZ",DPX), I("ADC",DPX), I("ROR",DPX), I("ADC",ILY), I("SEI",IMP), I("ADC",ABY), I("PLY",IMP), I("TDC",IMP), I("JMP",AIX), I("ADC",ABX), I("ROR",ABX), I("ADC",LNX),
/* 8x */ I("BRA",REL), I("STA",IDX), I("BRL",RLL), I("STA",SR),  I("STY",DP),  I("STA",DP),  I("STX",DP),  I("STA",IDL), I("DEY",IMP), I("BIT",IMM), I("TXA",IMP), I("PHB",IMP), I("STY",ABS), I("STA",ABS), I("STX",ABS), I("STA",LNG),
/* 9x */ I("BCC",REL), I("STA",IDY), I("STA",IND), I("STA",SRY), I("STY",DPX), I("STA",DPX), I("STX",DPY), I("STA",ILY), I("TYA",IMP), I("STA",ABY), I("TXS",IMP), I("TXY",IMP), I("STZ",ABS), I("STA",ABX), I("STZ",ABX), I("STA",LNX),
/* Ax */ I("LDY",IMX), I("LDA",IDX), I("LDX",IMX), I("LDA",SR),  I("LDY",DP),  I("LDA",DP),  I("LDX",DP),  I("LDA",IDL), I("TAY",IMP), I("LDA",IMM), I("TAX",IMP), I("PLB",IMP), I("LDY",ABS), I("LDA",ABS), I("LDX",ABS), I("LDA",LNG),
/* Bx */ I("BCS",REL), I("LDA",IDY), I("LDA",IND), I("LDA",SRY), I("LDY",DPX), I("LDA",DPX), I("LDX",DPY), I("LDA",ILY), I("CLV",IMP), I("LDA",ABY), I("TSX",IMP), I("TYX",IMP), I("LDY",ABX), I("LDA",ABX), I("LDX",ABY), I("LDA",LNX),
/* Cx */ I("CPY",IMX), I("CMP",IDX), I("REP",IM8), I("CMP",SR),  I("CPY",DP),  I("CMP",DP),  I("DEC",DP),  I("CMP",IDL), I("INY",IMP), I("CMP",IMM), I("DEX",IMP), I("WAI",IMP), I("CPY",ABS), I("CMP",ABS), I("DEC",ABS), I("CMP",LNG),
/* Dx */ I("BNE",REL), I("CMP",IDY), I("CMP",IND), I("CMP",SRY), I("PEI",DP),  I("CMP",DPX), I("DEC",DPX), I("CMP",ILY), I("CLD",IMP), I("CMP",ABY), I("PHX",IMP), I("STP",IMP), I("JML",AIL), I("CMP",ABX), I("DEC",ABX), I("CMP",LNX),
/* Ex */ I("CPX",IMX), I("SBC",IDX), I("SEP",IM8), I("SBC",SR),  I("CPX",DP),  I("SBC",DP),  I("INC",DP),  I("SBC",IDL), I("INX",IMP), I("SBC",IMM), I("NOP",IMP), I("XBA",IMP), I("CPX",ABS), I("SBC",ABS), I("INC",ABS), I("SBC",LNG),
/* Fx */ I("BEQ",REL), I("SBC",IDY), I("SBC",IND), I("SBC",SRY), I("PEA",ABS), I("SBC",DPX), I("INC",DPX), I("SBC",ILY), I("SED",IMP), I("SBC",ABY), I("PLX",IMP), I("XCE",IMP), I("JSR",AIX), I("SBC",ABX), I("INC",ABX), I("SBC",LNX),
};

// M and X act independently: opcode A9 (LDA #) is 2 bytes with m8 and 3 without, whatever x8 says,
// while A2 (LDX #) follows x8 alone. REP and SEP have their own mode and stay at 2.
uint32 CpuOpLength(uint8 opcode, bool m8, bool x8)
{
    const CpuOpInfo &info = CpuOpInfoTable[opcode];
    uint32 length = info.Length;
    if ((info.Mode == CPU_MODE_IMMEDIATE_M && !m8) || (info.Mode == CPU_MODE_IMMEDIATE_X && !x8)) length += 1;
    return length;
}

// In emulation mode the caller must pass both widths as true, since the E flag is not a parameter.
// Output that does not fit is cut off and still terminated by snprintf.
uint32 CpuDisassemble(const uint8 *code, uint32 pc24, bool m8, bool x8, char *out, size_t outSize)
{
    const uint8 opcode = code[0];
    const CpuOpInfo &info = CpuOpInfoTable[opcode];
    const uint32 length = CpuOpLength(opcode, m8, x8);
    // Each operand byte is read only if the length covers it, so a one-byte instruction at the end
    // of a buffer is not overrun. Absent bytes count as 0.
    const uint32 b1 = length > 1 ? code[1] : 0;
    // Operands are stored low byte first: AD 34 12 gives w = 0x1234.
    const uint32 w = b1 | (length > 2 ? (uint32)code[2] << 8 : 0);
    const uint32 l = w | (length > 3 ? (uint32)code[3] << 16 : 0);
    const uint32 bank = pc24 & 0xFF0000;
    // Branch offsets count from the following instruction. The 16-bit cast makes this address wrap
    // within the bank.
    const uint16 next = (uint16)(pc24 + length);
    const char *m = info.Mnemonic;
    // With no room even for a terminator, out is left untouched, but the length still lets a
    // caller step through code.
    if (outSize == 0) return length;
    switch (info.Mode) {
    case CPU_MODE_IMPLIED: snprintf(out, outSize, "%s", m); break;
    case CPU_MODE_ACCUMULATOR: snprintf(out, outSize, "%s A", m); break;
    case CPU_MODE_IMMEDIATE_M:
    case CPU_MODE_IMMEDIATE_X:
    case CPU_MODE_IMMEDIATE_8:
        // The length already reflects the widths, so it selects the digits: A9 34 12 with M = 0
        // prints LDA #$1234, A9 34 with M = 1 prints LDA #$34.
        if (length == 3)
            snprintf(out, outSize, "%s #$%04X", m, w);
        else
            snprintf(out, outSize, "%s #$%02X", m, b1);
        break;
    case CPU_MODE_SIGNATURE: snprintf(out, outSize, "%s #$%02X", m, b1); break;
    case CPU_MODE_DIRECT: snprintf(out, outSize, "%s $%02X", m, b1); break;
    case CPU_MODE_DIRECT_X: snprintf(out, outSize, "%s $%02X,X", m, b1); break;
    case CPU_MODE_DIRECT_Y: snprintf(out, outSize, "%s $%02X,Y", m, b1); break;
    case CPU_MODE_DIRECT_INDIRECT: snprintf(out, outSize, "%s ($%02X)", m, b1); break;
    case CPU_MODE_DIRECT_X_INDIRECT: snprintf(out, outSize, "%s ($%02X,X)", m, b1); break;
    case CPU_MODE_DIRECT_INDIRECT_Y: snprintf(out, outSize, "%s ($%02X),Y", m, b1); break;
    case CPU_MODE_DIRECT_LONG: snprintf(out, outSize, "%s [$%02X]", m, b1); break;
    case CPU_MODE_DIRECT_LONG_Y: snprintf(out, outSize, "%s [$%02X],Y", m, b1); break;
    case CPU_MODE_ABSOLUTE: snprintf(out, outSize, "%s $%04X", m, w); break;
    case CPU_MODE_ABSOLUTE_X: snprintf(out, outSize, "%s $%04X,X", m, w); break;
    case CPU_MODE_ABSOLUTE_Y: snprintf(out, outSize, "%s $%04X,Y", m, w); break;
    case CPU_MODE_LONG: snprintf(out, outSize, "%s $%06X", m, l); break;
    case CPU_MODE_LONG_X: snprintf(out, outSize, "%s $%06X,X", m, l); break;
    case CPU_MODE_STACK_RELATIVE: snprintf(out, outSize, "%s $%02X,S", m, b1); break;
    case CPU_MODE_STACK_INDIRECT_Y: snprintf(out, outSize, "%s ($%02X,S),Y", m, b1); break;
    case CPU_MODE_RELATIVE:
        // The sum is cut to 16 bits before the bank is added, so a branch cannot carry into
        // another bank. D0 FE at $808000 has next = 0x8002 and offset -2, giving BNE $808000.
        snprintf(out, outSize, "%s $%06X", m, bank | (uint16)(next + (int8)b1));
        break;
    case CPU_MODE_RELATIVE_LONG:
        // No sign extension is needed, as the 16-bit wrap handles backward offsets: 82 FD FF at
        // $808000 gives 0x8003 + 0xFFFD = 0x18000, cut to 0x8000.
        snprintf(out, outSize, "%s $%06X", m, bank | (uint16)(next + w));
        break;
    case CPU_MODE_ABSOLUTE_INDIRECT: snprintf(out, outSize, "%s ($%04X)", m, w); break;
    case CPU_MODE_ABSOLUTE_X_INDIRECT: snprintf(out, outSize, "%s ($%04X,X)", m, w); break;
    case CPU_MODE_ABSOLUTE_LONG_INDIRECT: snprintf(out, outSize, "%s [$%04X]", m, w); break;
    // For example, 54 7E 80 prints MVN $80,$7E.
    case CPU_MODE_BLOCK_MOVE:
        // Source bank is written first in the assembler form, stored second.
        snprintf(out, outSize, "%s $%02X,$%02X", m, (uint32)code[2], b1);
        break;
    // Every mode in the table has a case above; this one keeps out filled if a new mode lacks its
    // own.
    default: snprintf(out, outSize, "%s ?", m); break;
    }
    return length;
}

int CpuFormatTraceLine(char *out, size_t outSize)
{
    // Works on a returned copy of the flags, so tracing leaves Registers.P as the handlers keep
    // it.
    const uint16 p = PackedFlags();
    const bool e = p & CPU_FLAG_EMULATION;
    const uint16 pc = (uint16)((uintptr_t)CpuState.PcPtr - (uintptr_t)CpuState.PcBase);
    // The longest form, such as LDA $123456,X, needs 13 characters and a terminator, so nothing is
    // cut here.
    char text[32];
    // Emulation mode forces 8-bit widths, hence e overrides both flags. The bytes are read
    // straight from the fetch pointer, which neither advances it nor adds cycles.
    CpuDisassemble(CpuState.PcPtr, Interp.PbShifted | pc, e || (p & CPU_FLAG_MEMORY), e || (p & CPU_FLAG_INDEX), text,
                   sizeof text);
    // The text is padded to 16 characters so the registers line up between lines. The result is
    // snprintf's count, which is the full line length without the terminator even if out was too
    // small to hold it.
    return snprintf(out, outSize, "%02X:%04X %-16s A:%04X X:%04X Y:%04X S:%04X D:%04X DB:%02X P:%03X V:%3u C:%4d",
                    Registers.PB, pc, text, Registers.A, Registers.X, Registers.Y, Registers.S, Registers.D,
                    Registers.DB, p, CpuState.VCounter, CpuState.Cycles);
}
