// The GSU's opcode map, once: which instruction each (ALT page, opcode) runs,
// with its text and length. The opcode table, the disassembler and the tests
// are all built from it, so they cannot drift apart.
#pragma once
#include "port.h"

// Turns an ALT page and an opcode byte into an instruction, and gives each instruction its print
// format, operand form and byte length. FxDecode picks the enumerator and FxInfo uses its value as
// an index, so the enumerators and the rows of FX_INSTR_INFO must stay in the same order. The
// disassembler goes through both functions at run time, while the opcode table calls FxDecode at
// compile time for its 1024 page and opcode pairs. Bra to Bvs and Getb to Getbs must also stay
// unbroken runs, because the handler choice compares against their ends.
enum class FxInstr : uint8 {
    Stop, Nop, Cache, Lsr, Rol,
    Bra, Bge, Blt, Bne, Beq, Bpl, Bmi, Bcc, Bcs, Bvc, Bvs,
    To, With, Stw, Stb, Loop, Alt1, Alt2, Alt3, Ldw, Ldb,
    Plot, Rpix, Swap, Color, Cmode, Not,
    AddR, AdcR, AddI, AdcI, SubR, SbcR, SubI, CmpR,
    Merge, AndR, BicR, AndI, BicI,
    MultR, UmultR, MultI, UmultI,
    Sbk, Link, Sex, Asr, Div2, Ror, Jmp, Ljmp, Lob, Fmult, Lmult,
    Ibt, Lms, Sms, From, Hib, OrR, XorR, OrI, XorI,
    Inc, Getc, Ramb, Romb, Dec, Getb, Getbh, Getbl, Getbs,
    Iwt, Lm, Sm,
    Count
};

// How the text takes its operands: n is the opcode's low four bits, e and f
// the operand bytes.
enum class FxText : uint8 {
    Plain,       // the text alone
    Number,      // n
    // The offset e is signed and counts from the byte after itself: with e at 8001, a value of FE
    // prints 8000, the branch's own opcode.
    Branch,      // the target address
    Byte,        // n, e
    // The operand byte is a word index, so 10 prints as address 0020 and the highest reachable
    // address is 01FE.
    ShortLoad,   // n, 2e
    ShortStore,  // 2e, n
    Word,        // n, fe
    LongStore,   // fe, n
};

// Text goes to snprintf as the format itself, so Form must name the same arguments, in the same
// order, as the conversions in Text.
struct FxInstrInfo {
    const char *Text;
    FxText Form;
    // Counts the opcode byte too, so 2 means one operand byte and 3 means two.
    uint8 Length;
};

// Indexed by FxInstr.
constexpr FxInstrInfo FX_INSTR_INFO[] = {
    {"stop", FxText::Plain, 1},       {"nop", FxText::Plain, 1},         {"cache", FxText::Plain, 1},
    {"lsr", FxText::Plain, 1},        {"rol", FxText::Plain, 1},
    {"bra $%04x", FxText::Branch, 2}, {"bge $%04x", FxText::Branch, 2},  {"blt $%04x", FxText::Branch, 2},
    {"bne $%04x", FxText::Branch, 2}, {"beq $%04x", FxText::Branch, 2},  {"bpl $%04x", FxText::Branch, 2},
    {"bmi $%04x", FxText::Branch, 2}, {"bcc $%04x", FxText::Branch, 2},  {"bcs $%04x", FxText::Branch, 2},
    {"bvc $%04x", FxText::Branch, 2}, {"bvs $%04x", FxText::Branch, 2},
    {"to r%u", FxText::Number, 1},    {"with r%u", FxText::Number, 1},   {"stw (r%u)", FxText::Number, 1},
    {"stb (r%u)", FxText::Number, 1}, {"loop", FxText::Plain, 1},        {"alt1", FxText::Plain, 1},
    {"alt2", FxText::Plain, 1},       {"alt3", FxText::Plain, 1},        {"ldw (r%u)", FxText::Number, 1},
    {"ldb (r%u)", FxText::Number, 1},
    {"plot", FxText::Plain, 1},       {"rpix", FxText::Plain, 1},        {"swap", FxText::Plain, 1},
    {"color", FxText::Plain, 1},      {"cmode", FxText::Plain, 1},       {"not", FxText::Plain, 1},
    {"add r%u", FxText::Number, 1},   {"adc r%u", FxText::Number, 1},    {"add #%u", FxText::Number, 1},
    {"adc #%u", FxText::Number, 1},   {"sub r%u", FxText::Number, 1},    {"sbc r%u", FxText::Number, 1},
    {"sub #%u", FxText::Number, 1},   {"cmp r%u", FxText::Number, 1},
    {"merge", FxText::Plain, 1},      {"and r%u", FxText::Number, 1},    {"bic r%u", FxText::Number, 1},
    {"and #%u", FxText::Number, 1},   {"bic #%u", FxText::Number, 1},
    {"mult r%u", FxText::Number, 1},  {"umult r%u", FxText::Number, 1},  {"mult #%u", FxText::Number, 1},
    {"umult #%u", FxText::Number, 1},
    {"sbk", FxText::Plain, 1},        {"link #%u", FxText::Number, 1},   {"sex", FxText::Plain, 1},
    {"asr", FxText::Plain, 1},        {"div2", FxText::Plain, 1},        {"ror", FxText::Plain, 1},
    {"jmp (r%u)", FxText::Number, 1}, {"ljmp (r%u)", FxText::Number, 1}, {"lob", FxText::Plain, 1},
    {"fmult", FxText::Plain, 1},      {"lmult", FxText::Plain, 1},
    {"ibt r%u,#$%02x", FxText::Byte, 2}, {"lms r%u,($%04x)", FxText::ShortLoad, 2},
    {"sms ($%04x),r%u", FxText::ShortStore, 2},
    {"from r%u", FxText::Number, 1},  {"hib", FxText::Plain, 1},         {"or r%u", FxText::Number, 1},
    {"xor r%u", FxText::Number, 1},   {"or #%u", FxText::Number, 1},     {"xor #%u", FxText::Number, 1},
    {"inc r%u", FxText::Number, 1},   {"getc", FxText::Plain, 1},        {"ramb", FxText::Plain, 1},
    {"romb", FxText::Plain, 1},       {"dec r%u", FxText::Number, 1},    {"getb", FxText::Plain, 1},
    {"getbh", FxText::Plain, 1},      {"getbl", FxText::Plain, 1},       {"getbs", FxText::Plain, 1},
    {"iwt r%u,#$%04x", FxText::Word, 3}, {"lm r%u,($%04x)", FxText::Word, 3},
    {"sm ($%04x),r%u", FxText::LongStore, 3},
};
// Catches a missing or surplus row. Two swapped rows still pass, so the order has to be kept by
// hand.
static_assert(TAMRIKOV_ARRAY_SIZE(FX_INSTR_INFO) == (size_t)FxInstr::Count);

// The argument must be a real instruction; Count would index one past the last row.
constexpr const FxInstrInfo &FxInfo(FxInstr instr) { return FX_INSTR_INFO[(size_t)instr]; }

// The opcode map. Pages: 0 plain, 1 ALT1, 2 ALT2, 3 ALT3.
constexpr FxInstr FxDecode(uint32 page, uint32 opcode)
{
    // Page 3 sets both flags. Rows that test alt1 first therefore treat page 3 like page 1, and
    // rows that test alt1 alone treat page 2 like page 0.
    const bool alt1 = page & 1, alt2 = page & 2;
    const uint32 n = opcode & 0xF;
    switch (opcode >> 4) {
    case 0x0: {
        constexpr FxInstr row[16] = {FxInstr::Stop, FxInstr::Nop, FxInstr::Cache, FxInstr::Lsr,
                                     FxInstr::Rol,  FxInstr::Bra, FxInstr::Bge,   FxInstr::Blt,
                                     FxInstr::Bne,  FxInstr::Beq, FxInstr::Bpl,   FxInstr::Bmi,
                                     FxInstr::Bcc,  FxInstr::Bcs, FxInstr::Bvc,   FxInstr::Bvs};
        return row[n];
    }
    case 0x1: return FxInstr::To;
    case 0x2: return FxInstr::With;
    case 0x3:
        // 3C to 3F mean the same on each page, which leaves only R0 to R11 as address registers
        // for the stores here and, likewise, for the loads in row 4.
        if (n == 0xC) return FxInstr::Loop;
        if (n == 0xD) return FxInstr::Alt1;
        if (n == 0xE) return FxInstr::Alt2;
        if (n == 0xF) return FxInstr::Alt3;
        return alt1 ? FxInstr::Stb : FxInstr::Stw;
    case 0x4:
        if (n == 0xC) return alt1 ? FxInstr::Rpix : FxInstr::Plot;
        if (n == 0xD) return FxInstr::Swap;
        if (n == 0xE) return alt1 ? FxInstr::Cmode : FxInstr::Color;
        if (n == 0xF) return FxInstr::Not;
        return alt1 ? FxInstr::Ldb : FxInstr::Ldw;
    case 0x5: {
        // Page bit 0 adds the carry and bit 1 makes n an immediate: opcode 53 is add r3, adc r3,
        // add #3 and adc #3 on pages 0 to 3.
        constexpr FxInstr row[4] = {FxInstr::AddR, FxInstr::AdcR, FxInstr::AddI, FxInstr::AdcI};
        return row[page & 3];
    }
    case 0x6: {
        // Page 3 breaks the pattern of the ADD row: it is a register compare, not an immediate
        // subtract with borrow.
        constexpr FxInstr row[4] = {FxInstr::SubR, FxInstr::SbcR, FxInstr::SubI, FxInstr::CmpR};
        return row[page & 3];
    }
    case 0x7: {
        constexpr FxInstr row[4] = {FxInstr::AndR, FxInstr::BicR, FxInstr::AndI, FxInstr::BicI};
        // 70 is MERGE on each page, so AND and BIC cannot name R0 or the immediate 0.
        return n == 0 ? FxInstr::Merge : row[page & 3];
    }
    case 0x8: {
        constexpr FxInstr row[4] = {FxInstr::MultR, FxInstr::UmultR, FxInstr::MultI, FxInstr::UmultI};
        return row[page & 3];
    }
    case 0x9:
        if (n == 0x0) return FxInstr::Sbk;
        // Here n is the immediate itself, 1 to 4.
        if (n <= 0x4) return FxInstr::Link;
        if (n == 0x5) return FxInstr::Sex;
        if (n == 0x6) return alt1 ? FxInstr::Div2 : FxInstr::Asr;
        if (n == 0x7) return FxInstr::Ror;
        // Only 98 to 9D arrive here, so the jump register is R8 to R13.
        if (n <= 0xD) return alt1 ? FxInstr::Ljmp : FxInstr::Jmp;
        if (n == 0xE) return FxInstr::Lob;
        return alt1 ? FxInstr::Lmult : FxInstr::Fmult;
    case 0xA:
        if (alt1) return FxInstr::Lms;
        return alt2 ? FxInstr::Sms : FxInstr::Ibt;
    case 0xB: return FxInstr::From;
    case 0xC: {
        constexpr FxInstr row[4] = {FxInstr::OrR, FxInstr::XorR, FxInstr::OrI, FxInstr::XorI};
        return n == 0 ? FxInstr::Hib : row[page & 3];
    }
    case 0xD: {
        // GETC fills two entries because ALT1 does not change it. DF being taken, INC reaches R0
        // to R14 but not R15; DEC is limited in the same way by EF.
        constexpr FxInstr row[4] = {FxInstr::Getc, FxInstr::Getc, FxInstr::Ramb, FxInstr::Romb};
        return n == 0xF ? row[page & 3] : FxInstr::Inc;
    }
    case 0xE: {
        constexpr FxInstr row[4] = {FxInstr::Getb, FxInstr::Getbh, FxInstr::Getbl, FxInstr::Getbs};
        return n == 0xF ? row[page & 3] : FxInstr::Dec;
    }
    // Row F, which has the layout of row A with a word operand in place of the byte.
    default:
        if (alt1) return FxInstr::Lm;
        return alt2 ? FxInstr::Sm : FxInstr::Iwt;
    }
}
