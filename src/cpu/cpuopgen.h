// The 65c816 instruction set as templates over a core policy C, so the main
// processor and the SA-1 share one interpreter. Each handler is generated
// from one template per operation and addressing mode with the accumulator
// width (M8) or the index width (X8) as a bool parameter: no handler tests a
// width at run time.
//
// A policy is a struct of static inline members:
//   R()                      the register file (CpuRegisters)
//   F()                      a record with the flag bytes Carry, Zero, Negative, Overflow
//   PbShifted(), DbShifted() PB << 16, DB << 16
//   SetProgramBank(b), SetDataBank(b)
//   Fetch8(), Fetch16(), Fetch24()    operand bytes at the fetch position
//   CurrentPc(), SetPcInBank(pc), SetPC(a24)
//   Read8(a), Read16(a), Write8(v, a), Write16(v, a)
//   AddCycles(n), SetOpenBus(v), ClearWaitAddress(), SelectTable()
//   AfterIrqUnmask()         after REP, PLP, RTI (I may have been cleared)
//   IdleCheck()              after a taken BRA and JMP abs
//   Brk, Cop, Rti, Cli, Wai, Stp, Wdm, Bpl … Beq   handlers of the irregular opcodes
// and these constants, the places where the two processors differ:
//   EmulationDpWrap   (dp,X) and (dp,Y) stay in page 0 in emulation mode
//   RmwHighFirst      a 16-bit read-modify-write stores the high byte first
//   ByteWiseDecimal   decimal ADC adjusts whole bytes (no invalid-digit quirk)
//   JmlBankInBank0    JML [abs] reads its bank byte within bank 0
#pragma once
#include <type_traits>

#include "cpu.h"
#include "memmap.h"

namespace cpugen {

// Cost of one internal operation in master cycles.
constexpr int32 IO_CYCLES = 6;

// Bits that belong to an operand of the given width: BinaryAdd tests for carry against it, DoSbc
// inverts m with it, and ApplyRmw trims shifted results with it.
constexpr uint32 WidthMask(bool w8) { return w8 ? 0xFFu : 0xFFFFu; }
constexpr uint32 SignBit(bool w8) { return w8 ? 0x80u : 0x8000u; }

// Keeps addresses within 24 bits: an index that runs past 0xFFFFFF continues at 0x000000.
TAMRIKOV_INLINE uint32 Wrap24(uint32 a) { return a & 0xFFFFFF; }

// ---------------------------------------------------------------------------
// Stack, banks and widths

// Stack: bank 0; S moves as a 16-bit value in every mode.
template <class C>
TAMRIKOV_INLINE void Push8(uint8 v)
{
    // S names the next free byte, so the write comes before the decrement. Pull8 mirrors this by
    // incrementing first.
    C::Write8(v, C::R().S);
    C::R().S = (uint16)(C::R().S - 1);
}

template <class C>
TAMRIKOV_INLINE void Push16(uint16 v)
{
    // The high byte goes to the higher address, which leaves a little-endian word that Pull16 can
    // read at S + 1. With S = 0x01FF, pushing 0x1234 puts 0x12 at 0x01FF and 0x34 at 0x01FE and
    // leaves S = 0x01FD.
    C::Write8((uint8)(v >> 8), C::R().S);
    // The cast keeps the second byte in bank 0: with S = 0x0000 it goes to 0xFFFF.
    C::Write8((uint8)v, (uint16)(C::R().S - 1));
    C::R().S = (uint16)(C::R().S - 2);
}

template <class C>
TAMRIKOV_INLINE uint8 Pull8()
{
    C::R().S = (uint16)(C::R().S + 1);
    return C::Read8(C::R().S);
}

template <class C>
TAMRIKOV_INLINE uint16 Pull16()
{
    // S still points at the free byte below the data, so the word starts at S + 1. S moves by two
    // only after the read.
    const uint16 v = C::Read16((uint16)(C::R().S + 1));
    C::R().S = (uint16)(C::R().S + 2);
    return v;
}

// After the widths may have changed: 8-bit index registers have zero high bytes.
template <class C>
TAMRIKOV_INLINE void FixIndexHighBytes()
{
    if (C::R().P & CPU_FLAG_INDEX) {
        C::R().X &= 0xFF;
        C::R().Y &= 0xFF;
    }
}

// The arithmetic handlers update only the flag bytes in F(), so the copies of N, V, Z and C in P
// can be stale until they are packed here. I, D, the width bits and the emulation bit are kept in
// P itself.
template <class C>
TAMRIKOV_INLINE uint16 PackedFlags() { return PackFlagBytes(C::R().P, C::F()); }

// The reverse of PackedFlags, needed whenever P has been loaded as a whole (Plp, Rti). Without it
// the branches would go on testing the old flag bytes.
template <class C>
TAMRIKOV_INLINE void UnpackFlags() { UnpackFlagBytes(C::R().P, C::F()); }

// ---------------------------------------------------------------------------
// Flags, accumulator and data access

template <class C, bool W8>
TAMRIKOV_INLINE void SetNZ(uint32 r)
{
    // The Zero byte is inverted with respect to the Z flag: it holds a value that is 0 exactly
    // when Z is set. Negative counts only by its bit 7. With 8 bits the result itself can serve as
    // both.
    if constexpr (W8) {
        C::F().Zero = (uint8)r;
        C::F().Negative = (uint8)r;
    } else {
        // A 16-bit result has to be reduced to 0 or 1, because its low byte alone would make
        // 0x0100 look like zero. The cast drops a carry above bit 15, so callers may pass an
        // untrimmed sum.
        C::F().Zero = (uint16)r != 0;
        C::F().Negative = (uint8)(r >> 8);
    }
}

template <class C, bool W8>
TAMRIKOV_INLINE uint16 GetA()
{
    // With an 8-bit accumulator the high byte of A still holds data, so it is masked off before it
    // can enter a sum or comparison.
    return W8 ? (uint16)(C::R().A & 0xFF) : C::R().A;
}

template <class C, bool W8>
TAMRIKOV_INLINE void SetA(uint32 v)
{
    // An 8-bit write keeps the high byte of A, which XBA, TCD and 16-bit transfers can still see.
    // Bits of v above the width are dropped, so a sum may be passed with its carry.
    if constexpr (W8)
        C::R().A = (uint16)((C::R().A & 0xFF00) | (v & 0xFF));
    else
        C::R().A = (uint16)v;
}

// Index registers: with X8 only the low byte is written (the high byte is 0).
template <bool W8>
TAMRIKOV_INLINE void SetIndex(uint16 &r, uint32 v)
{
    r = W8 ? (uint16)(v & 0xFF) : (uint16)v;
}

template <class C, bool W8>
TAMRIKOV_INLINE uint16 ReadData(uint32 a)
{
    if constexpr (W8)
        return C::Read8(a);
    else
        return C::Read16(a);
}

template <class C, bool W8>
TAMRIKOV_INLINE void WriteData(uint16 v, uint32 a)
{
    if constexpr (W8)
        C::Write8((uint8)v, a);
    else
        C::Write16(v, a);
}

// Read-modify-write stores at the width of the read.
template <class C, bool W8>
TAMRIKOV_INLINE void WriteBack(uint16 v, uint32 a)
{
    // The byte order of a 16-bit store is visible to hardware registers that react to each write,
    // so the policy picks it here. The high byte's address may carry into the next bank.
    if constexpr (W8) {
        C::Write8((uint8)v, a);
    } else if constexpr (C::RmwHighFirst) {
        C::Write8((uint8)(v >> 8), Wrap24(a + 1));
        C::Write8((uint8)v, a);
    } else {
        C::Write16(v, a);
    }
}

// ---------------------------------------------------------------------------
// Addressing modes. Ea<C, SetsOpenBus>() fetches the operand and returns the
// 24-bit effective address; reading and read-modify-write instructions pass
// true so the last byte of the address operand lands on the open bus, plain
// stores pass false. Pointer modes always leave the pointer's high (or bank)
// byte there.

struct Imm {};

struct Dp {
    template <class C, bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        if (OB) C::SetOpenBus(op);
        // Direct page addresses lie in bank 0 and wrap at 16 bits: D = 0xFFF0 with operand 0x20
        // gives 0x0010.
        return (uint16)(C::R().D + op);
    }
};

template <bool UseY>
struct DpIndexed {
    template <class C, bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        if (OB) C::SetOpenBus(op);
        // Adding the index costs one internal operation, whichever way the address wraps below.
        C::AddCycles(IO_CYCLES);
        // The sum is formed in 32 bits and masked afterwards. With D = 0, operand 0xF0 and X =
        // 0x20 it is 0x110: the emulation wrap turns that into 0x10, otherwise it stays 0x110.
        const uint32 sum = (uint32)C::R().D + op + (UseY ? C::R().Y : C::R().X);
        // The main processor keeps the address in page 0 in emulation mode
        // (the high byte of D is dropped too).
        if constexpr (C::EmulationDpWrap)
            return (C::R().P & CPU_FLAG_EMULATION) ? (sum & 0xFF) : (sum & 0xFFFF);
        else
            return sum & 0xFFFF;
    }
};
using DpX = DpIndexed<false>;
using DpY = DpIndexed<true>;

template <class C>
TAMRIKOV_INLINE uint16 ReadPointer(uint32 a)
{
    const uint16 w = C::Read16(a);
    C::SetOpenBus((uint8)(w >> 8));
    return w;
}

// Fetches a 24-bit pointer from bank 0. The cast on a + 2 wraps the bank byte's address too: for a
// = 0xFFFE the word comes from 0xFFFE and the bank from 0x0000.
template <class C>
TAMRIKOV_INLINE uint32 ReadLongPointer(uint16 a)
{
    const uint16 w = C::Read16(a);
    const uint8 bank = C::Read8((uint16)(a + 2));
    C::SetOpenBus(bank);
    return ((uint32)bank << 16) | w;
}

struct DpInd {  // (d)
    template <class C, bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        // The pointer has only 16 bits, so adding it to DB << 16 can't leave the bank or exceed 24
        // bits, and no Wrap24 is needed.
        return C::DbShifted() + ReadPointer<C>((uint16)(C::R().D + op));
    }
};

struct DpXInd {  // (d,X)
    template <class C, bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        C::AddCycles(IO_CYCLES);
        // X is added before the pointer is read and selects which pointer is used. The sum wraps
        // at 16 bits, so the pointer is always fetched from bank 0.
        return C::DbShifted() + ReadPointer<C>((uint16)(C::R().D + op + C::R().X));
    }
};

struct DpIndY {  // (d),Y
    template <class C, bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        // Y is added to the full 24-bit address after the pointer is read and may carry into the
        // bank: DB = 0x7E, pointer 0xFFF0 and Y = 0x20 give 0x7F0010.
        return Wrap24(C::DbShifted() + ReadPointer<C>((uint16)(C::R().D + op)) + C::R().Y);
    }
};

struct DpIndLong {  // [d]
    template <class C, bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        return ReadLongPointer<C>((uint16)(C::R().D + op));
    }
};

struct DpIndLongY {  // [d],Y
    template <class C, bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        // The bank comes from the pointer instead of DB, and Y can carry into it.
        return Wrap24(ReadLongPointer<C>((uint16)(C::R().D + op)) + C::R().Y);
    }
};

template <int Index>  // 0 none, 1 X, 2 Y
struct AbsMode {
    template <class C, bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint16 op = C::Fetch16();
        if (OB) C::SetOpenBus((uint8)(op >> 8));
        // Index is a template constant, so the choice is settled when the template is
        // instantiated.
        const uint32 idx = Index == 0 ? 0 : Index == 1 ? C::R().X : C::R().Y;
        // The index carries into the next bank instead of wrapping within DB: DB = 0x01, operand
        // 0xFFFF and X = 1 give 0x020000.
        return Wrap24(C::DbShifted() + op + idx);
    }
};
using Abs = AbsMode<0>;
using AbsX = AbsMode<1>;
using AbsY = AbsMode<2>;

template <bool UseX>
struct LongMode {
    template <class C, bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint32 op = C::Fetch24();
        if (OB) C::SetOpenBus((uint8)(op >> 16));
        // Three operand bytes can't exceed 24 bits, so only the indexed form needs the wrap.
        return UseX ? Wrap24(op + C::R().X) : op;
    }
};
using Long = LongMode<false>;
using LongX = LongMode<true>;

struct StackRel {  // d,S
    template <class C, bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        if (OB) C::SetOpenBus(op);
        C::AddCycles(IO_CYCLES);
        // S names the free byte, so operand 1 addresses the byte pushed last. The address wraps
        // within bank 0.
        return (uint16)(C::R().S + op);
    }
};

struct StackRelIndY {  // (d,S),Y
    template <class C, bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = C::Fetch8();
        C::AddCycles(2 * IO_CYCLES);
        // The pointer itself lies on the stack in bank 0, its target in the data bank. Y is added
        // last and may carry into the next bank.
        return Wrap24(C::DbShifted() + ReadPointer<C>((uint16)(C::R().S + op)) + C::R().Y);
    }
};

template <class C, class Mode, bool W8>
TAMRIKOV_INLINE uint16 LoadOperand()
{
    // Imm has no Ea, so immediates are split off here. Their length follows the width: LDA # takes
    // one operand byte with M8 and two without. A table that didn't match P would therefore lose
    // its place in the instruction stream.
    if constexpr (std::is_same_v<Mode, Imm>) {
        if constexpr (W8)
            return C::Fetch8();
        else
            return C::Fetch16();
    } else {
        return ReadData<C, W8>(Mode::template Ea<C, true>());
    }
}

// ---------------------------------------------------------------------------
// Arithmetic

// Decimal adjust after an addition: r is the 8-bit sum, h and c its carries
// out of bits 3 and 7; returns the adjusted byte and sets carryOut.
TAMRIKOV_INLINE uint8 AdjustAfterAdd(uint8 r, bool h, bool c, uint8 &carryOut)
{
    // Both corrections are decided on the sum as it came in, since adding 6 can already change the
    // high digit. For 0x99 + 0x01 the sum is 0x9A: the low digit gives 0xA0, then 0x9A > 0x99 adds
    // 0x60, for 0x00 with carry 1.
    const uint8 unadjusted = r;
    if ((r & 0x0F) > 9 || h) r = (uint8)(r + 6);
    if (unadjusted > 0x99 || c) {
        r = (uint8)(r + 0x60);
        carryOut = 1;
    } else {
        carryOut = 0;
    }
    return r;
}

// One byte of a decimal addition with carry in and out, adjusted as a whole.
TAMRIKOV_INLINE uint8 DecimalAddByte(uint8 a, uint8 m, uint8 &carry)
{
    // The carry in is used up in both sums before AdjustAfterAdd overwrites it with the carry out.
    // For 0x58 + 0x49 the sum is 0xA1 with a half carry: 6 makes it 0xA7, 0x60 makes it 0x07, and
    // carry 1 stands for the hundred.
    const uint32 sum = (uint32)a + m + carry;
    const uint32 lowSum = (a & 0x0F) + (m & 0x0F) + carry;
    return AdjustAfterAdd((uint8)sum, lowSum > 0x0F, sum > 0xFF, carry);
}

// Decimal adjust after a subtraction of m and borrowIn from a; f receives the
// decimal borrow out.
TAMRIKOV_INLINE uint8 DecimalSubByte(uint8 a, uint8 m, uint8 borrowIn, uint8 &f)
{
    // Signed arithmetic makes a borrow show as a negative difference, for the whole byte (b) and
    // for the low digit (h). Borrow values must be 0 or 1. 0x10 - 0x01 gives 0x0F with h set, and
    // taking off 6 leaves 0x09 without a borrow.
    const int diff = (int)a - (int)m - (int)borrowIn;
    const bool b = diff < 0;
    const bool h = (int)(a & 0x0F) - (int)(m & 0x0F) - (int)borrowIn < 0;
    uint8 r = (uint8)diff;
    const uint8 unadjusted = r;
    f = 0;
    if ((r & 0x0F) > 9 || h) {
        // With valid digits a half borrow leaves at least 6 in the low digit, so r < 6 without b
        // needs a digit above 9 in m. 0x10 - 0x0C gives 4, and subtracting 6 then borrows from the
        // whole byte.
        f = (b || r < 6) ? 1 : 0;
        r = (uint8)(r - 6);
    }
    // As in the addition, the high digit is judged by the value before the low correction. 0x00 -
    // 0x01 gives 0xFF, then 0xF9, then 0x99 with f = 1.
    if (unadjusted > 0x99 || b) {
        r = (uint8)(r - 0x60);
        f = 1;
    }
    return r;
}

// Byte-wise decimal addition (low byte first, its carry into the high byte);
// V follows the binary sum.
template <class C, bool W8>
void ByteWiseDecimalAdc(uint16 m)
{
    auto &f = C::F();
    const uint16 a = GetA<C, W8>();
    // The binary sum and V need the incoming carry and the old A, so they are worked out before
    // either is replaced.
    const uint32 binary = (uint32)a + m + f.Carry;
    f.Overflow = (uint8)((~(a ^ m) & (a ^ binary) & SignBit(W8)) ? 1 : 0);
    // A local carry links the two bytes: the low call leaves its carry out here and the high call
    // takes it in, so the low byte has to come first.
    uint8 carry = f.Carry;
    const uint8 lo = DecimalAddByte((uint8)a, (uint8)m, carry);
    uint16 r = lo;
    if constexpr (!W8)
        r = (uint16)(r | (DecimalAddByte((uint8)(a >> 8), (uint8)(m >> 8), carry) << 8));
    f.Carry = carry;
    SetA<C, W8>(r);
    SetNZ<C, W8>(r);
}

template <class C, bool W8>
void DecimalAdc(uint16 m)
{
    // The policy constant picks the algorithm during compilation. The rest of this method handles
    // digits above 9 differently from the byte-wise form.
    if constexpr (C::ByteWiseDecimal) {
        ByteWiseDecimalAdc<C, W8>(m);
        return;
    }
    auto &f = C::F();
    const uint16 a = GetA<C, W8>();
    if constexpr (W8) {
        uint8 aa = (uint8)a, mm = (uint8)m;
        const uint8 c = f.Carry;
        // Valid digits sum to at most 0x13, so this concerns digits above 9. Reaching 0x1A takes
        // two digits of at least 0xA, which both have bit 3 set; clearing it takes exactly 0x10
        // off the sum. Only one carry then reaches the high digit: 0x0F + 0x0F becomes 0x07 + 0x07
        // = 0x0E, adjusted to 0x14.
        if ((aa & 0x0F) + (mm & 0x0F) + c >= 0x1A) {
            aa &= (uint8)~0x08;
            mm &= (uint8)~0x08;
        }
        const uint32 sum = (uint32)aa + mm + c;
        const uint32 lowSum = (aa & 0x0F) + (mm & 0x0F) + c;
        const uint8 r = AdjustAfterAdd((uint8)sum, lowSum > 0x0F, sum > 0xFF, f.Carry);
        // V as the console computes it: on the sum whose low digit is
        // adjusted and whose high digit is not yet (the final byte would
        // miss the overflow of $49 + $51).
        const uint32 low = lowSum > 9 ? ((lowSum + 6) & 0x0F) | 0x10 : lowSum;
        // For 0x49 + 0x51 the low digits sum to 10, so low is 0x10 and partial is 0x40 + 0x50 +
        // 0x10 = 0xA0. Both operands are positive and bit 7 of partial is set, so V is set
        // although the final byte is 0x00.
        const uint32 partial = (low & 0x0F) + ((uint32)(aa & 0xF0) + (mm & 0xF0) + (low & 0x10));
        f.Overflow = (uint8)(((~(a ^ m) & (a ^ partial)) >> 7) & 1);
        SetA<C, true>(r);
        SetNZ<C, true>(r);
    } else {
        // The 16-bit form works one digit at a time from the lowest, with k carrying from each
        // digit to the next.
        uint8 k = f.Carry;
        uint16 result = 0;
        uint32 partial = 0;  // the sum with the top digit not yet adjusted, for V
        for (int shift = 0; shift < 16; shift += 4) {
            const uint32 md = (m >> shift) & 0x0F, ad = (a >> shift) & 0x0F;
            // At the top digit, result holds the three finished lower digits, so this is the whole
            // sum short of its last correction. A carry above bit 15 does no harm, as V looks only
            // at bit 15.
            if (shift == 12) partial = result | ((md + ad + k) << 12);
            // The 9 placed above the digit lets AdjustAfterAdd serve for a single digit: a digit
            // sum above 9 pushes the byte past 0x99 and sets the carry. 7 + 5 gives 0x9C, which
            // adjusts to 0x02 with k = 1; 4 + 5 stays 0x99 with k = 0.
            const uint32 t = (0x90 | md) + ad + k;
            const uint8 r = AdjustAfterAdd((uint8)t, (md + ad + k) > 0x0F, t > 0xFF, k);
            result |= (uint16)((r & 0x0F) << shift);
        }
        f.Carry = k;
        f.Overflow = (uint8)(((~(a ^ m) & (a ^ partial)) >> 15) & 1);
        SetA<C, false>(result);
        SetNZ<C, false>(result);
    }
}

template <class C, bool W8>
void DecimalSbc(uint16 m)
{
    auto &fl = C::F();
    const uint16 a = GetA<C, W8>();
    // Carry means "no borrow" in a subtraction, hence the inversion here and again at the end.
    // Both rely on the Carry byte being exactly 0 or 1.
    const uint8 borrow = (uint8)(1 - fl.Carry);
    // V follows the binary difference.
    const uint32 binary = (uint32)a - m - borrow;
    // A subtraction overflows when the operands differ in sign and the result's sign differs from
    // that of a.
    fl.Overflow = (uint8)((((a ^ m) & (a ^ binary)) & SignBit(W8)) ? 1 : 0);
    uint8 f;
    if constexpr (W8) {
        const uint8 r = DecimalSubByte((uint8)a, (uint8)m, borrow, f);
        SetA<C, true>(r);
        SetNZ<C, true>(r);
    } else {
        const uint8 lo = DecimalSubByte((uint8)a, (uint8)m, borrow, f);
        // f is both the borrow in and the borrow out. The borrow in is passed by value, so
        // clearing f inside the call doesn't disturb it. For 0x1000 - 0x0001 the low byte gives
        // 0x99 with f = 1 and the high byte 0x09 with f = 0, together 0x0999.
        const uint8 hi = DecimalSubByte((uint8)(a >> 8), (uint8)(m >> 8), f, f);
        const uint16 r = (uint16)((hi << 8) | lo);
        SetA<C, false>(r);
        SetNZ<C, false>(r);
    }
    fl.Carry = (uint8)(1 - f);
}

// Binary addition; a binary subtraction is the addition of the inverted
// operand (carry = no borrow, same overflow rule).
template <class C, bool W8>
TAMRIKOV_INLINE void BinaryAdd(uint32 m)
{
    auto &f = C::F();
    const uint32 a = GetA<C, W8>();
    // m must already be limited to the width, or the carry test below would misfire. The 32-bit
    // sum keeps the carry out visible above the operand.
    const uint32 r = a + m + f.Carry;
    f.Carry = r > WidthMask(W8);
    f.Overflow = (uint8)((~(a ^ m) & (a ^ r) & SignBit(W8)) ? 1 : 0);
    SetA<C, W8>(r);
    SetNZ<C, W8>(r);
}

template <class C, bool W8>
TAMRIKOV_INLINE void DoAdc(uint16 m)
{
    // The tables are chosen by width alone, so the decimal flag is tested on each execution.
    if (C::R().P & CPU_FLAG_DECIMAL)
        DecimalAdc<C, W8>(m);
    else
        BinaryAdd<C, W8>(m);
}

template <class C, bool W8>
TAMRIKOV_INLINE void DoSbc(uint16 m)
{
    // In binary, a - m is a + ~m + Carry within the width. 0x50 - 0x30 with Carry 1 becomes 0x50 +
    // 0xCF + 1 = 0x120: A gets 0x20, and Carry 1 reports no borrow.
    if (C::R().P & CPU_FLAG_DECIMAL)
        DecimalSbc<C, W8>(m);
    else
        BinaryAdd<C, W8>(m ^ WidthMask(W8));
}

template <class C, bool W8>
TAMRIKOV_INLINE void DoCompare(uint16 reg, uint16 m)
{
    // Both operands must be limited to the width already: GetA masks the accumulator, and X and Y
    // have zero high bytes when 8 bits wide. Comparing 0x10 with 0x20 gives -0x10, so Carry is 0
    // and Negative is 0xF0. V and the decimal flag play no part.
    const int32 r = (int32)reg - (int32)m;
    C::F().Carry = r >= 0;
    SetNZ<C, W8>((uint32)r);
}

// ---------------------------------------------------------------------------
// Accumulator-width instructions on memory or immediate operands

enum class Alu { Ora, And, Eor, Adc, Sbc, Cmp, Lda, Bit };

template <class C, bool M8, class Mode, Alu K>
void OpAlu()
{
    // The operand is read before A is used, at the accumulator width. K is a template constant, so
    // each instance needs just one case of the switch.
    const uint16 m = LoadOperand<C, Mode, M8>();
    switch (K) {
    case Alu::Ora: SetA<C, M8>(GetA<C, M8>() | m); SetNZ<C, M8>(GetA<C, M8>()); break;
    case Alu::And: SetA<C, M8>(GetA<C, M8>() & m); SetNZ<C, M8>(GetA<C, M8>()); break;
    case Alu::Eor: SetA<C, M8>(GetA<C, M8>() ^ m); SetNZ<C, M8>(GetA<C, M8>()); break;
    case Alu::Adc: DoAdc<C, M8>(m); break;
    case Alu::Sbc: DoSbc<C, M8>(m); break;
    case Alu::Cmp: DoCompare<C, M8>(GetA<C, M8>(), m); break;
    case Alu::Lda: SetA<C, M8>(m); SetNZ<C, M8>(m); break;
    case Alu::Bit: {
        const uint16 r = GetA<C, M8>() & m;
        // The result goes only into Zero and A keeps its value. The 16-bit form reduces it to 0 or
        // 1, as SetNZ does.
        C::F().Zero = M8 ? (uint8)r : (uint8)(r != 0);
        // N and V copy the top two bits of the operand in memory, not of the AND result. The
        // immediate form changes only Z.
        if constexpr (!std::is_same_v<Mode, Imm>) {
            C::F().Negative = (uint8)(M8 ? m : m >> 8);
            C::F().Overflow = (uint8)((m >> (M8 ? 6 : 14)) & 1);
        }
        break;
    }
    }
}

// These wrappers fix the operation, so that the opcode table names a handler by policy, width and
// addressing mode alone.
template <class C, bool M8, class M> void Ora() { OpAlu<C, M8, M, Alu::Ora>(); }
template <class C, bool M8, class M> void And() { OpAlu<C, M8, M, Alu::And>(); }
template <class C, bool M8, class M> void Eor() { OpAlu<C, M8, M, Alu::Eor>(); }
template <class C, bool M8, class M> void Adc() { OpAlu<C, M8, M, Alu::Adc>(); }
template <class C, bool M8, class M> void Sbc() { OpAlu<C, M8, M, Alu::Sbc>(); }
template <class C, bool M8, class M> void Cmp() { OpAlu<C, M8, M, Alu::Cmp>(); }
template <class C, bool M8, class M> void Lda() { OpAlu<C, M8, M, Alu::Lda>(); }
template <class C, bool M8, class M> void Bit() { OpAlu<C, M8, M, Alu::Bit>(); }

template <class C, bool M8, class M> void Sta() { WriteData<C, M8>(GetA<C, M8>(), M::template Ea<C, false>()); }
template <class C, bool M8, class M> void Stz() { WriteData<C, M8>(0, M::template Ea<C, false>()); }

// ---------------------------------------------------------------------------
// Read-modify-write (memory and accumulator)

enum class Rmw { Asl, Lsr, Rol, Ror, Inc, Dec, Tsb, Trb };

// Computes the new value and the flags without touching memory or A, so OpRmw and OpRmwA can share
// it. v must be limited to the width.
template <class C, bool W8, Rmw K>
TAMRIKOV_INLINE uint16 ApplyRmw(uint16 v)
{
    auto &f = C::F();
    const uint32 mask = WidthMask(W8);
    const uint32 sign = SignBit(W8);
    uint32 r = 0;
    switch (K) {
    case Rmw::Asl: f.Carry = (v & sign) ? 1 : 0; r = (v << 1) & mask; break;
    case Rmw::Lsr: f.Carry = v & 1; r = v >> 1; break;
    // The old carry enters at the bottom before the bit shifted out replaces it; swapping the two
    // statements would feed the new carry back in. ROL of 0x81 with Carry 0 gives 0x02 and Carry
    // 1.
    case Rmw::Rol: r = ((v << 1) | f.Carry) & mask; f.Carry = (v & sign) ? 1 : 0; break;
    case Rmw::Ror: r = (v >> 1) | (f.Carry ? sign : 0); f.Carry = v & 1; break;
    // INC and DEC leave Carry alone. They count as progress, so the idle-loop candidate is dropped
    // as in StepIndex.
    case Rmw::Inc: r = (v + 1) & mask; C::ClearWaitAddress(); break;
    case Rmw::Dec: r = (v - 1) & mask; C::ClearWaitAddress(); break;
    case Rmw::Tsb:
    case Rmw::Trb: {
        const uint16 a = GetA<C, W8>();
        // Z reports the AND of A and the old memory value, not the value written. With A = 0x0F
        // and memory 0x3C, Zero becomes 0x0C, TSB writes 0x3F and TRB writes 0x30. The early
        // return skips SetNZ, which would overwrite Zero and change N.
        f.Zero = W8 ? (uint8)(a & v) : (uint8)((a & v) != 0);
        r = K == Rmw::Tsb ? (v | a) : (v & ~a & mask);
        return (uint16)r;
    }
    }
    SetNZ<C, W8>(r);
    return (uint16)r;
}

template <class C, bool M8, class Mode, Rmw K>
void OpRmw()
{
    // The address is worked out once and used for both the read and the store, since Ea consumes
    // operand bytes and adds cycles.
    const uint32 a = Mode::template Ea<C, true>();
    const uint16 v = ReadData<C, M8>(a);
    C::AddCycles(IO_CYCLES);
    WriteBack<C, M8>(ApplyRmw<C, M8, K>(v), a);
}

template <class C, bool M8, Rmw K>
void OpRmwA()
{
    C::AddCycles(IO_CYCLES);
    SetA<C, M8>(ApplyRmw<C, M8, K>(GetA<C, M8>()));
}

template <class C, bool M8, class M> void Asl() { OpRmw<C, M8, M, Rmw::Asl>(); }
template <class C, bool M8, class M> void Lsr() { OpRmw<C, M8, M, Rmw::Lsr>(); }
template <class C, bool M8, class M> void Rol() { OpRmw<C, M8, M, Rmw::Rol>(); }
template <class C, bool M8, class M> void Ror() { OpRmw<C, M8, M, Rmw::Ror>(); }
template <class C, bool M8, class M> void Inc() { OpRmw<C, M8, M, Rmw::Inc>(); }
template <class C, bool M8, class M> void Dec() { OpRmw<C, M8, M, Rmw::Dec>(); }
template <class C, bool M8, class M> void Tsb() { OpRmw<C, M8, M, Rmw::Tsb>(); }
template <class C, bool M8, class M> void Trb() { OpRmw<C, M8, M, Rmw::Trb>(); }
template <class C, bool M8> void AslA() { OpRmwA<C, M8, Rmw::Asl>(); }
template <class C, bool M8> void LsrA() { OpRmwA<C, M8, Rmw::Lsr>(); }
template <class C, bool M8> void RolA() { OpRmwA<C, M8, Rmw::Rol>(); }
template <class C, bool M8> void RorA() { OpRmwA<C, M8, Rmw::Ror>(); }
template <class C, bool M8> void IncA() { OpRmwA<C, M8, Rmw::Inc>(); }
template <class C, bool M8> void DecA() { OpRmwA<C, M8, Rmw::Dec>(); }

// ---------------------------------------------------------------------------
// Index-width instructions

template <class C, bool X8, class M> void Ldx() { const uint16 v = LoadOperand<C, M, X8>(); SetIndex<X8>(C::R().X, v); SetNZ<C, X8>(v); }
template <class C, bool X8, class M> void Ldy() { const uint16 v = LoadOperand<C, M, X8>(); SetIndex<X8>(C::R().Y, v); SetNZ<C, X8>(v); }
// LoadOperand reads at the index width, so both sides of the comparison match. Cpx and Cpy share
// the flag rules of CMP.
template <class C, bool X8, class M> void Cpx() { DoCompare<C, X8>(C::R().X, LoadOperand<C, M, X8>()); }
template <class C, bool X8, class M> void Cpy() { DoCompare<C, X8>(C::R().Y, LoadOperand<C, M, X8>()); }
template <class C, bool X8, class M> void Stx() { WriteData<C, X8>(C::R().X, M::template Ea<C, false>()); }
template <class C, bool X8, class M> void Sty() { WriteData<C, X8>(C::R().Y, M::template Ea<C, false>()); }

// Counting clears the idle-loop candidate: a loop that counts is never idle.
template <class C, bool X8, bool IsY, int Delta>
void StepIndex()
{
    C::AddCycles(IO_CYCLES);
    // A reference lets one body update either register in place.
    uint16 &r = IsY ? C::R().Y : C::R().X;
    // The step wraps at the register's width: with X8, 0xFF + 1 becomes 0x00 and 0x00 - 1 becomes
    // 0xFF. The flags are taken from the wrapped value.
    SetIndex<X8>(r, (uint32)(r + Delta));
    SetNZ<C, X8>(r);
    C::ClearWaitAddress();
}
template <class C, bool X8> void Inx() { StepIndex<C, X8, false, 1>(); }
template <class C, bool X8> void Iny() { StepIndex<C, X8, true, 1>(); }
template <class C, bool X8> void Dex() { StepIndex<C, X8, false, -1>(); }
template <class C, bool X8> void Dey() { StepIndex<C, X8, true, -1>(); }

// ---------------------------------------------------------------------------
// Transfers

template <class C, bool X8> void Tax() { C::AddCycles(IO_CYCLES); SetIndex<X8>(C::R().X, C::R().A); SetNZ<C, X8>(C::R().X); }
// Transfers follow the width of the destination. With 16-bit index registers and an 8-bit
// accumulator, all 16 bits of A are copied, which is why this reads A directly instead of through
// GetA.
template <class C, bool X8> void Tay() { C::AddCycles(IO_CYCLES); SetIndex<X8>(C::R().Y, C::R().A); SetNZ<C, X8>(C::R().Y); }
template <class C, bool X8> void Txy() { C::AddCycles(IO_CYCLES); SetIndex<X8>(C::R().Y, C::R().X); SetNZ<C, X8>(C::R().Y); }
template <class C, bool X8> void Tyx() { C::AddCycles(IO_CYCLES); SetIndex<X8>(C::R().X, C::R().Y); SetNZ<C, X8>(C::R().X); }
template <class C, bool X8> void Tsx() { C::AddCycles(IO_CYCLES); SetIndex<X8>(C::R().X, C::R().S); SetNZ<C, X8>(C::R().X); }
// With an 8-bit accumulator the high byte of A survives. With a 16-bit one and 8-bit index
// registers it becomes 0, because X then has a zero high byte.
template <class C, bool M8> void Txa() { C::AddCycles(IO_CYCLES); SetA<C, M8>(C::R().X); SetNZ<C, M8>(GetA<C, M8>()); }
template <class C, bool M8> void Tya() { C::AddCycles(IO_CYCLES); SetA<C, M8>(C::R().Y); SetNZ<C, M8>(GetA<C, M8>()); }

// Into S: emulation mode keeps the stack in page 1.
template <class C>
TAMRIKOV_INLINE void SetStack(uint16 v)
{
    C::R().S = (C::R().P & CPU_FLAG_EMULATION) ? (uint16)(0x100 | (v & 0xFF)) : v;
}
// The flags stay unchanged, unlike in the other transfers. In native mode with 8-bit index
// registers the high byte of S becomes 0.
template <class C> void Txs() { C::AddCycles(IO_CYCLES); SetStack<C>(C::R().X); }
template <class C> void Tcs() { C::AddCycles(IO_CYCLES); SetStack<C>(C::R().A); }
// Transfers between A and D or S move 16 bits whatever the accumulator width, and their flags are
// always 16-bit.
template <class C> void Tcd() { C::AddCycles(IO_CYCLES); C::R().D = C::R().A; SetNZ<C, false>(C::R().D); }
template <class C> void Tdc() { C::AddCycles(IO_CYCLES); C::R().A = C::R().D; SetNZ<C, false>(C::R().A); }
template <class C> void Tsc() { C::AddCycles(IO_CYCLES); C::R().A = C::R().S; SetNZ<C, false>(C::R().A); }
template <class C>
void Xba()
{
    C::AddCycles(2 * IO_CYCLES);
    C::R().A = (uint16)((C::R().A >> 8) | (C::R().A << 8));
    // The flags always describe the new low byte, even with a 16-bit accumulator: A = 0x8012
    // becomes 0x1280, and 0x80 sets N.
    SetNZ<C, true>(C::R().A);
}

// ---------------------------------------------------------------------------
// Stack instructions

template <class C, bool W8>
TAMRIKOV_INLINE void PushW(uint16 v)
{
    if constexpr (W8)
        Push8<C>((uint8)v);
    else
        Push16<C>(v);
}

template <class C, bool W8>
TAMRIKOV_INLINE uint16 PullW()
{
    if constexpr (W8)
        return Pull8<C>();
    else
        return Pull16<C>();
}

template <class C, bool M8> void Pha() { C::AddCycles(IO_CYCLES); PushW<C, M8>(GetA<C, M8>()); }
template <class C, bool X8> void Phx() { C::AddCycles(IO_CYCLES); PushW<C, X8>(C::R().X); }
template <class C, bool X8> void Phy() { C::AddCycles(IO_CYCLES); PushW<C, X8>(C::R().Y); }
template <class C> void Phb() { C::AddCycles(IO_CYCLES); Push8<C>(C::R().DB); }
template <class C> void Phk() { C::AddCycles(IO_CYCLES); Push8<C>(C::R().PB); }
template <class C> void Phd() { C::AddCycles(IO_CYCLES); Push16<C>(C::R().D); }
template <class C>
void Php()
{
    C::AddCycles(IO_CYCLES);
    // P takes in the current flag bytes first, otherwise the byte pushed could hold old N, V, Z
    // and C values.
    C::R().P = PackedFlags<C>();
    Push8<C>((uint8)C::R().P);
}

template <class C, bool M8> void Pla() { C::AddCycles(2 * IO_CYCLES); const uint16 v = PullW<C, M8>(); SetA<C, M8>(v); SetNZ<C, M8>(v); }
template <class C, bool X8> void Plx() { C::AddCycles(2 * IO_CYCLES); SetIndex<X8>(C::R().X, PullW<C, X8>()); SetNZ<C, X8>(C::R().X); }
template <class C, bool X8> void Ply() { C::AddCycles(2 * IO_CYCLES); SetIndex<X8>(C::R().Y, PullW<C, X8>()); SetNZ<C, X8>(C::R().Y); }
// The data bank is a byte, so the flags are 8-bit whatever M and X say.
template <class C> void Plb() { C::AddCycles(2 * IO_CYCLES); C::SetDataBank(Pull8<C>()); SetNZ<C, true>(C::R().DB); }
template <class C> void Pld() { C::AddCycles(2 * IO_CYCLES); C::R().D = Pull16<C>(); SetNZ<C, false>(C::R().D); }
template <class C>
void Plp()
{
    C::AddCycles(2 * IO_CYCLES);
    // The emulation bit is not part of the pulled byte, so it is carried over from the old P.
    C::R().P = (uint16)((C::R().P & CPU_FLAG_EMULATION) | Pull8<C>());
    // P has to be loaded by now: the flag bytes, the trimming of X and Y and the choice of table
    // are all derived from its new value.
    UnpackFlags<C>();
    FixIndexHighBytes<C>();
    C::SelectTable();
    C::AfterIrqUnmask();
}

// Pushes the operand itself; no data is read at that address.
template <class C> void Pea() { Push16<C>(C::Fetch16()); }
template <class C>
void Pei()
{
    const uint8 op = C::Fetch8();
    C::SetOpenBus(op);
    // Pushes the word found in the direct page, always 16 bits wide.
    Push16<C>(C::Read16((uint16)(C::R().D + op)));
}
template <class C>
void Per()
{
    const uint16 op = C::Fetch16();
    C::AddCycles(IO_CYCLES);
    // Once the operand is fetched, CurrentPc is the address of the next instruction, so the fetch
    // has to come first. With 0x8003 there and operand 0xFFFD, the word pushed is 0x8000.
    Push16<C>((uint16)(C::CurrentPc() + op));
}

// ---------------------------------------------------------------------------
// Status-register instructions

// After a change of P's width bits: emulation mode forces M and X, 8-bit
// index registers lose their high bytes, and the table follows.
template <class C>
TAMRIKOV_INLINE void WidthsChanged()
{
    // Comes first, because both steps below read the width bits of P. In emulation mode a REP that
    // cleared M or X is undone here.
    if (C::R().P & CPU_FLAG_EMULATION) C::R().P |= CPU_FLAG_MEMORY | CPU_FLAG_INDEX;
    FixIndexHighBytes<C>();
    C::SelectTable();
}

template <class C>
void Rep()
{
    auto &f = C::F();
    const uint8 op = C::Fetch8();
    C::AddCycles(IO_CYCLES);
    // The cast gives a mask with its upper byte set, so bits of P above the operand's eight stay
    // as they are.
    C::R().P &= (uint16)~op;
    // The flag bytes must follow P. Only bit 7 of Negative is tested by the branches and Carry is
    // 0 or 1, so masking with the whole operand has the right effect on both.
    f.Negative &= (uint8)~op;
    f.Carry &= (uint8)~op;
    // Clearing Z means a nonzero Zero byte, because that byte is inverted.
    if (op & CPU_FLAG_ZERO) f.Zero = 1;
    if (op & CPU_FLAG_OVERFLOW) f.Overflow = 0;
    WidthsChanged<C>();
    C::AfterIrqUnmask();
}

template <class C>
void Sep()
{
    auto &f = C::F();
    const uint8 op = C::Fetch8();
    C::AddCycles(IO_CYCLES);
    C::R().P |= op;
    // ORing in the whole operand sets bit 7 exactly when the operand asks for N; the other bits
    // aren't tested by the branches.
    f.Negative |= op;
    f.Overflow |= (op >> 6) & 1;
    // A Zero byte of 0 is what sets Z.
    if (op & CPU_FLAG_ZERO) f.Zero = 0;
    f.Carry |= op & 1;
    WidthsChanged<C>();
}

template <class C>
void Xce()
{
    auto &f = C::F();
    C::AddCycles(IO_CYCLES);
    // Carry and the emulation bit trade places, so the old carry is saved before it is
    // overwritten.
    const uint8 oldCarry = f.Carry;
    f.Carry = (C::R().P & CPU_FLAG_EMULATION) ? 1 : 0;
    if (oldCarry) {
        C::R().P |= CPU_FLAG_EMULATION;
        // Entering emulation mode forces the stack into page 1: S = 0x1FF0 becomes 0x01F0. Leaving
        // it keeps S as it is, and M and X stay set until an instruction clears them.
        C::R().S = (uint16)(0x100 | (C::R().S & 0xFF));
    } else {
        C::R().P &= (uint16)~CPU_FLAG_EMULATION;
    }
    WidthsChanged<C>();
}

template <class C> void Clc() { C::AddCycles(IO_CYCLES); C::F().Carry = 0; }
template <class C> void Sec() { C::AddCycles(IO_CYCLES); C::F().Carry = 1; }
template <class C> void Clv() { C::AddCycles(IO_CYCLES); C::F().Overflow = 0; }
template <class C> void Sei() { C::AddCycles(IO_CYCLES); C::R().P |= CPU_FLAG_IRQ; }
template <class C> void Cld() { C::AddCycles(IO_CYCLES); C::R().P &= (uint16)~CPU_FLAG_DECIMAL; }
template <class C> void Sed() { C::AddCycles(IO_CYCLES); C::R().P |= CPU_FLAG_DECIMAL; }
template <class C> void Nop() { C::AddCycles(IO_CYCLES); }

// ---------------------------------------------------------------------------
// Jumps, calls, returns and block moves

template <class C>
void JmpAbs()
{
    C::SetPC(C::PbShifted() | C::Fetch16());
    C::IdleCheck();
}
template <class C>
void JmpInd()
{
    const uint16 op = C::Fetch16();
    C::SetOpenBus((uint8)(op >> 8));
    // The pointer is read from bank 0, but the target lies in the current program bank.
    C::SetPC(C::PbShifted() | C::Read16(op));
}
template <class C>
void JmpIndX()
{
    const uint16 op = C::Fetch16();
    C::SetOpenBus((uint8)(op >> 8));
    C::AddCycles(IO_CYCLES);
    // Here the pointer is in the program bank, and operand plus X wraps within it: 0xFFF0 with X =
    // 0x20 reads from offset 0x0010 of that bank.
    C::SetPC(C::PbShifted() | C::Read16(C::PbShifted() | (uint16)(op + C::R().X)));
}
template <class C>
void JmlAbs()
{
    const uint32 op = C::Fetch24();
    C::SetProgramBank((uint8)(op >> 16));
    C::SetPC(op);
}
template <class C>
void JmlInd()
{
    const uint16 op = C::Fetch16();
    C::SetOpenBus((uint8)(op >> 8));
    C::AddCycles(2 * IO_CYCLES);
    const uint16 w = C::Read16(op);
    // For operand 0xFFFE the bank byte comes from 0x000000 if the policy wraps, otherwise from
    // 0x010000.
    C::SetProgramBank(C::Read8(C::JmlBankInBank0 ? (uint32)(uint16)(op + 2) : (uint32)op + 2));
    // PbShifted has to be evaluated after SetProgramBank, so that the target uses the new bank.
    C::SetPC(C::PbShifted() | w);
}
// The return address pushed is that of the call's last operand byte.
template <class C>
void JsrAbs()
{
    C::AddCycles(IO_CYCLES);
    // The operand isn't fetched yet, so CurrentPc is its first byte and + 1 its last. A JSR at
    // 0x8000 pushes 0x8002, and RTS adds 1 to resume at 0x8003.
    Push16<C>((uint16)(C::CurrentPc() + 1));
    C::SetPC(C::PbShifted() | C::Fetch16());
}
template <class C>
void JsrIndX()
{
    C::AddCycles(IO_CYCLES);
    // The push must come before Fetch16, as in JsrAbs, or the return address would be two too
    // high.
    Push16<C>((uint16)(C::CurrentPc() + 1));
    const uint16 op = C::Fetch16();
    C::SetOpenBus((uint8)(op >> 8));
    C::SetPC(C::PbShifted() | C::Read16(C::PbShifted() | (uint16)(op + C::R().X)));
}
template <class C>
void Jsl()
{
    // PB is pushed first, since Rtl pulls the address before the bank. The operand has three
    // bytes, so its last one is at CurrentPc + 2: a JSL at 0x8000 pushes 0x8003.
    Push8<C>(C::R().PB);
    Push16<C>((uint16)(C::CurrentPc() + 2));
    const uint32 op = C::Fetch24();
    C::SetProgramBank((uint8)(op >> 16));
    C::SetPC(op);
}
template <class C>
void Rts()
{
    C::AddCycles(3 * IO_CYCLES);
    // The stored address is that of the call's last byte, hence the + 1. The cast wraps it within
    // the bank.
    C::SetPC(C::PbShifted() | (uint16)(Pull16<C>() + 1));
}
template <class C>
void Rtl()
{
    C::AddCycles(2 * IO_CYCLES);
    const uint16 w = Pull16<C>();
    // The bank is pulled after the address and set before PbShifted is used, so the return lands
    // in the caller's bank.
    C::SetProgramBank(Pull8<C>());
    C::SetPC(C::PbShifted() | (uint16)(w + 1));
}
template <class C>
void Bra()
{
    const int8 op = (int8)C::Fetch8();
    C::AddCycles(IO_CYCLES);
    // The offset is signed and counts from the next instruction: 0xFE at 0x8000 gives 0x8002 - 2,
    // a branch to itself. The cast keeps the target in the program bank.
    C::SetPcInBank((uint16)(C::CurrentPc() + op));
    C::IdleCheck();
}
template <class C>
void Brl()
{
    const uint16 op = C::Fetch16();
    C::AddCycles(IO_CYCLES);
    // A 16-bit offset needs no sign extension, because the sum wraps at 16 bits: 0xFFFD moves back
    // by 3.
    C::SetPC(C::PbShifted() | (uint16)(C::CurrentPc() + op));
}

// Pulls P, the return address and (native mode) PB; emulation mode keeps PB
// and sets M and X.
template <class C>
void Rti()
{
    C::AddCycles(2 * IO_CYCLES);
    // P is pulled first and keeps the current emulation bit, which decides below whether a bank
    // byte is on the stack.
    C::R().P = (uint16)((C::R().P & CPU_FLAG_EMULATION) | Pull8<C>());
    const uint16 pc = Pull16<C>();
    if (C::R().P & CPU_FLAG_EMULATION)
        C::R().P |= CPU_FLAG_MEMORY | CPU_FLAG_INDEX;
    else
        C::SetProgramBank(Pull8<C>());
    // Comes after the bank has been pulled, so that PbShifted is that of the interrupted code.
    C::SetPC(C::PbShifted() | pc);
    // Runs after M and X have been forced, so the index registers are trimmed by the final width
    // bits. SelectTable needs them settled too.
    FixIndexHighBytes<C>();
    UnpackFlags<C>();
    C::SelectTable();
    C::AfterIrqUnmask();
}

// One byte per execution; the instruction re-runs until A wraps to 0xFFFF.
template <class C, bool X8, int Delta>
void BlockMove()
{
    // The destination bank comes first in the instruction, the source bank second.
    const uint8 dst = C::Fetch8();
    const uint8 src = C::Fetch8();
    C::AddCycles(2 * IO_CYCLES);
    // DB keeps the destination bank after the move, and the write below relies on it through
    // DbShifted.
    C::SetDataBank(dst);
    C::SetOpenBus(src);
    const uint8 v = C::Read8(((uint32)src << 16) | C::R().X);
    C::Write8(v, C::DbShifted() | C::R().Y);
    // With 8-bit index registers the addresses wrap within the first 256 bytes of their banks;
    // with 16-bit ones, within the bank.
    SetIndex<X8>(C::R().X, (uint32)(C::R().X + Delta));
    SetIndex<X8>(C::R().Y, (uint32)(C::R().Y + Delta));
    // The count is all 16 bits of A whatever the accumulator width, and one less than the number
    // of bytes: A = 0 moves one byte and ends at 0xFFFF.
    C::R().A = (uint16)(C::R().A - 1);
    // The instruction is three bytes long, so this returns to its opcode. The operands are fetched
    // and the cycles charged again for each byte.
    if (C::R().A != 0xFFFF) C::SetPcInBank((uint16)(C::CurrentPc() - 3));
}
template <class C, bool X8> void Mvn() { BlockMove<C, X8, 1>(); }
template <class C, bool X8> void Mvp() { BlockMove<C, X8, -1>(); }

// ---------------------------------------------------------------------------
// Conditional branches

enum class Cond { Pl, Mi, Vc, Vs, Cc, Cs, Ne, Eq };

template <class C, Cond K>
TAMRIKOV_INLINE bool Holds()
{
    // Reads the flag bytes, not P, so it sees the result of the last instruction without packing.
    // Ne and Eq look swapped because the Zero byte is nonzero when Z is clear.
    const auto &f = C::F();
    switch (K) {
    case Cond::Pl: return !(f.Negative & 0x80);
    case Cond::Mi: return (f.Negative & 0x80) != 0;
    case Cond::Vc: return !f.Overflow;
    case Cond::Vs: return f.Overflow != 0;
    case Cond::Cc: return !f.Carry;
    case Cond::Cs: return f.Carry != 0;
    case Cond::Ne: return f.Zero != 0;
    case Cond::Eq: return f.Zero == 0;
    }
    return false;
}

// A plain conditional branch; every taken one but BCC and BCS runs the idle check.
template <class C, Cond K>
void Branch()
{
    // The offset is fetched before the test, so a branch not taken still steps over it. Only a
    // taken branch pays for the internal operation.
    const int8 offset = (int8)C::Fetch8();
    if (!Holds<C, K>()) return;
    C::AddCycles(IO_CYCLES);
    C::SetPcInBank((uint16)(C::CurrentPc() + offset));
    if constexpr (K != Cond::Cc && K != Cond::Cs) C::IdleCheck();
}

// ---------------------------------------------------------------------------
// The tables: one 16 x 16 grid, instantiated for the four width pairs.

template <class C, bool M, bool X>
constexpr CpuOpTable MakeOpTable()
{
    // An entry's position is its opcode, with the high digit as row and the low digit as column:
    // row Ax, column 9 is 0xA9, LDA immediate. Accumulator and memory handlers take M, index
    // handlers take X; a handler given the wrong one would use the wrong operand width.
    // Conditional branches and the other irregular opcodes come from the policy.
    return CpuOpTable{{
/* 0x */ C::Brk,        Ora<C,M,DpXInd>, C::Cop,        Ora<C,M,StackRel>, Tsb<C,M,Dp>,  Ora<C,M,Dp>,  Asl<C,M,Dp>,  Ora<C,M,DpIndLong>,  Php<C>,  Ora<C,M,Imm>,  AslA<C,M>, Phd<C>,  Tsb<C,M,Abs>,  Ora<C,M,Abs>,  Asl<C,M,Abs>,  Ora<C,M,Long>,
/* 1x */ C::Bpl,        Ora<C,M,DpIndY>, Ora<C,M,DpInd>, Ora<C,M,StackRelIndY>, Trb<C,M,Dp>, Ora<C,M,DpX>, Asl<C,M,DpX>, Ora<C,M,DpIndLongY>, Clc<C>, Ora<C,M,AbsY>, IncA<C,M>, Tcs<C>, Trb<C,M,Abs>,  Ora<C,M,AbsX>, Asl<C,M,AbsX>, Ora<C,M,LongX>,
/* 2x */ JsrAbs<C>,     And<C,M,DpXInd>, Jsl<C>,        And<C,M,StackRel>, Bit<C,M,Dp>,  And<C,M,Dp>,  Rol<C,M,Dp>,  And<C,M,DpIndLong>,  Plp<C>,  And<C,M,Imm>,  RolA<C,M>, Pld<C>,  Bit<C,M,Abs>,  And<C,M,Abs>,  Rol<C,M,Abs>,  And<C,M,Long>,
/* 3x */ C::Bmi,        And<C,M,DpIndY>, And<C,M,DpInd>, And<C,M,StackRelIndY>, Bit<C,M,DpX>, And<C,M,DpX>, Rol<C,M,DpX>, And<C,M,DpIndLongY>, Sec<C>, And<C,M,AbsY>, DecA<C,M>, Tsc<C>, Bit<C,M,AbsX>, And<C,M,AbsX>, Rol<C,M,AbsX>, And<C,M,LongX>,
/* 4x */ C::Rti,        Eor<C,M,DpXInd>, C::Wdm,        Eor<C,M,StackRel>, Mvp<C,X>,     Eor<C,M,Dp>,  Lsr<C,M,Dp>,  Eor<C,M,DpIndLong>,  Pha<C,M>, Eor<C,M,Imm>, LsrA<C,M>, Phk<C>,  JmpAbs<C>,     Eor<C,M,Abs>,  Lsr<C,M,Abs>,  Eor<C,M,Long>,
/* 5x */ C::Bvc,        Eor<C,M,DpIndY>, Eor<C,M,DpInd>, Eor<C,M,StackRelIndY>, Mvn<C,X>,    Eor<C,M,DpX>, Lsr<C,M,DpX>, Eor<C,M,DpIndLongY>, C::Cli, Eor<C,M,AbsY>, Phy<C,X>,  Tcd<C>,  JmlAbs<C>,     Eor<C,M,AbsX>, Lsr<C,M,AbsX>, Eor<C,M,LongX>,
/* 6x */ Rts<C>,        Adc<C,M,DpXInd>, Per<C>,        Adc<C,M,StackRel>, Stz<C,M,Dp>,  Adc<C,M,Dp>,  Ror<C,M,Dp>,  Adc<C,M,DpIndLong>,  Pla<C,M>, Adc<C,M,Imm>, RorA<C,M>, Rtl<C>,  JmpInd<C>,     Adc<C,M,Abs>,  Ror<C,M,Abs>,  Adc<C,M,Long>,
/* 7x */ C::Bvs,        Adc<C,M,DpIndY>, Adc<C,M,DpInd>, Adc<C,M,StackRelIndY>, Stz<C,M,DpX>, Adc<C,M,DpX>, Ror<C,M,DpX>, Adc<C,M,DpIndLongY>, Sei<C>, Adc<C,M,AbsY>, Ply<C,X>, Tdc<C>, JmpIndX<C>, Adc<C,M,AbsX>, Ror<C,M,AbsX>, Adc<C,M,LongX>,
/* 8x */ Bra<C>,        Sta<C,M,DpXInd>, Brl<C>,        Sta<C,M,StackRel>, Sty<C,X,Dp>,  Sta<C,M,Dp>,  Stx<C,X,Dp>,  Sta<C,M,DpIndLong>,  Dey<C,X>, Bit<C,M,Imm>, Txa<C,M>, Phb<C>,  Sty<C,X,Abs>,  Sta<C,M,Abs>,  Stx<C,X,Abs>,  Sta<C,M,Long>,
/* 9x */ C::Bcc,        Sta<C,M,DpIndY>, Sta<C,M,DpInd>, Sta<C,M,StackRelIndY>, Sty<C,X,DpX>, Sta<C,M,DpX>, Stx<C,X,DpY>, Sta<C,M,DpIndLongY>, Tya<C,M>, Sta<C,M,AbsY>, Txs<C>, Txy<C,X>, Stz<C,M,Abs>, Sta<C,M,AbsX>, Stz<C,M,AbsX>, Sta<C,M,LongX>,
/* Ax */ Ldy<C,X,Imm>,  Lda<C,M,DpXInd>, Ldx<C,X,Imm>,  Lda<C,M,StackRel>, Ldy<C,X,Dp>,  Lda<C,M,Dp>,  Ldx<C,X,Dp>,  Lda<C,M,DpIndLong>,  Tay<C,X>, Lda<C,M,Imm>, Tax<C,X>, Plb<C>,  Ldy<C,X,Abs>,  Lda<C,M,Abs>,  Ldx<C,X,Abs>,  Lda<C,M,Long>,
/* Bx */ C::Bcs,        Lda<C,M,DpIndY>, Lda<C,M,DpInd>, Lda<C,M,StackRelIndY>, Ldy<C,X,DpX>, Lda<C,M,DpX>, Ldx<C,X,DpY>, Lda<C,M,DpIndLongY>, Clv<C>, Lda<C,M,AbsY>, Tsx<C,X>, Tyx<C,X>, Ldy<C,X,AbsX>, Lda<C,M,AbsX>, Ldx<C,X,AbsY>, Lda<C,M,LongX>,
/* Cx */ Cpy<C,X,Imm>,  Cmp<C,M,DpXInd>, Rep<C>,        Cmp<C,M,StackRel>, Cpy<C,X,Dp>,  Cmp<C,M,Dp>,  Dec<C,M,Dp>,  Cmp<C,M,DpIndLong>,  Iny<C,X>, Cmp<C,M,Imm>, Dex<C,X>, C::Wai,  Cpy<C,X,Abs>,  Cmp<C,M,Abs>,  Dec<C,M,Abs>,  Cmp<C,M,Long>,
/* Dx */ C::Bne,        Cmp<C,M,DpIndY>, Cmp<C,M,DpInd>, Cmp<C,M,StackRelIndY>, Pei<C>,      Cmp<C,M,DpX>, Dec<C,M,DpX>, Cmp<C,M,DpIndLongY>, Cld<C>, Cmp<C,M,AbsY>, Phx<C,X>, C::Stp,  JmlInd<C>,     Cmp<C,M,AbsX>, Dec<C,M,AbsX>, Cmp<C,M,LongX>,
/* Ex */ Cpx<C,X,Imm>,  Sbc<C,M,DpXInd>, Sep<C>,        Sbc<C,M,StackRel>, Cpx<C,X,Dp>,  Sbc<C,M,Dp>,  Inc<C,M,Dp>,  Sbc<C,M,DpIndLong>,  Inx<C,X>, Sbc<C,M,Imm>, Nop<C>,   Xba<C>,  Cpx<C,X,Abs>,  Sbc<C,M,Abs>,  Inc<C,M,Abs>,  Sbc<C,M,Long>,
/* Fx */ C::Beq,        Sbc<C,M,DpIndY>, Sbc<C,M,DpInd>, Sbc<C,M,StackRelIndY>, Pea<C>,      Sbc<C,M,DpX>, Inc<C,M,DpX>, Sbc<C,M,DpIndLongY>, Sed<C>, Sbc<C,M,AbsY>, Plx<C,X>, Xce<C>,  JsrIndX<C>,    Sbc<C,M,AbsX>, Inc<C,M,AbsX>, Sbc<C,M,LongX>,
    }};
}

} // namespace cpugen
