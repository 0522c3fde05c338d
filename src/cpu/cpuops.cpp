// 65c816 opcode handlers and the four width-specialised dispatch tables.
//
// Each handler is generated from one template per operation and addressing
// mode, with the accumulator width (M8) or the index width (X8) as a bool
// parameter, so no handler tests a width at run time. Costs follow the
// interpreter's model: each program byte costs FetchCycles, each data access
// what the bus charges, each internal operation 6 master cycles.
#include <type_traits>

#include "cpuaddr.h"

CpuRegisters Registers;
CpuInterpreter Interp;
CpuStateRecord CpuState;

namespace {

// ---------------------------------------------------------------------------
// Flags, accumulator and width helpers

template <bool W8>
TAMRIKOV_INLINE void SetNZ(uint32 r)
{
    if constexpr (W8) {
        Interp.Zero = (uint8)r;
        Interp.Negative = (uint8)r;
    } else {
        Interp.Zero = (uint16)r != 0;
        Interp.Negative = (uint8)(r >> 8);
    }
}

template <bool W8>
TAMRIKOV_INLINE uint16 GetA()
{
    return W8 ? (uint16)(Registers.A & 0xFF) : Registers.A;
}

template <bool W8>
TAMRIKOV_INLINE void SetA(uint32 v)
{
    if constexpr (W8)
        Registers.A = (uint16)((Registers.A & 0xFF00) | (v & 0xFF));
    else
        Registers.A = (uint16)v;
}

// Index registers: with X8 only the low byte is written (the high byte is 0).
template <bool W8>
TAMRIKOV_INLINE void SetIndex(uint16 &r, uint32 v)
{
    r = W8 ? (uint16)(v & 0xFF) : (uint16)v;
}

constexpr uint32 WidthMask(bool w8) { return w8 ? 0xFFu : 0xFFFFu; }
constexpr uint32 SignBit(bool w8) { return w8 ? 0x80u : 0x8000u; }

TAMRIKOV_INLINE uint32 Wrap24(uint32 a) { return a & 0xFFFFFF; }

template <bool W8>
TAMRIKOV_INLINE uint16 ReadData(uint32 a)
{
    if constexpr (W8)
        return BusReadByte(a);
    else
        return BusReadWord(a);
}

template <bool W8>
TAMRIKOV_INLINE void WriteData(uint16 v, uint32 a)
{
    if constexpr (W8)
        BusWriteByte((uint8)v, a);
    else
        BusWriteWord(v, a);
}

// Read-modify-write stores: a 16-bit result goes out high byte first.
template <bool W8>
TAMRIKOV_INLINE void WriteBack(uint16 v, uint32 a)
{
    if constexpr (W8) {
        BusWriteByte((uint8)v, a);
    } else {
        BusWriteByte((uint8)(v >> 8), Wrap24(a + 1));
        BusWriteByte((uint8)v, a);
    }
}

// ---------------------------------------------------------------------------
// Addressing modes. Ea<SetsOpenBus>() fetches the operand and returns the
// 24-bit effective address; reading and read-modify-write instructions pass
// true so the last byte of the address operand lands on the open bus, plain
// stores pass false. Pointer modes always leave the pointer's high (or bank)
// byte there.

struct Imm {};

struct Dp {
    template <bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        if (OB) OpenBus = op;
        return (uint16)(Registers.D + op);
    }
};

template <bool UseY>
struct DpIndexed {
    template <bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        if (OB) OpenBus = op;
        CpuAddCycles(CPU_IO_CYCLES);
        const uint32 sum = (uint32)Registers.D + op + (UseY ? Registers.Y : Registers.X);
        // Emulation mode keeps the address in page 0 (the high byte of D is dropped too).
        return (Registers.P & CPU_FLAG_EMULATION) ? (sum & 0xFF) : (sum & 0xFFFF);
    }
};
using DpX = DpIndexed<false>;
using DpY = DpIndexed<true>;

TAMRIKOV_INLINE uint16 ReadPointer(uint32 a)
{
    const uint16 w = BusReadWord(a);
    OpenBus = (uint8)(w >> 8);
    return w;
}

TAMRIKOV_INLINE uint32 ReadLongPointer(uint16 a)
{
    const uint16 w = BusReadWord(a);
    const uint8 bank = BusReadByte((uint16)(a + 2));
    OpenBus = bank;
    return ((uint32)bank << 16) | w;
}

struct DpInd {  // (d)
    template <bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        return Interp.DbShifted + ReadPointer((uint16)(Registers.D + op));
    }
};

struct DpXInd {  // (d,X)
    template <bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        CpuAddCycles(CPU_IO_CYCLES);
        return Interp.DbShifted + ReadPointer((uint16)(Registers.D + op + Registers.X));
    }
};

struct DpIndY {  // (d),Y
    template <bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        return Wrap24(Interp.DbShifted + ReadPointer((uint16)(Registers.D + op)) + Registers.Y);
    }
};

struct DpIndLong {  // [d]
    template <bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        return ReadLongPointer((uint16)(Registers.D + op));
    }
};

struct DpIndLongY {  // [d],Y
    template <bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        return Wrap24(ReadLongPointer((uint16)(Registers.D + op)) + Registers.Y);
    }
};

template <int Index>  // 0 none, 1 X, 2 Y
struct AbsMode {
    template <bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint16 op = CpuFetch16();
        if (OB) OpenBus = (uint8)(op >> 8);
        const uint32 idx = Index == 0 ? 0 : Index == 1 ? Registers.X : Registers.Y;
        return Wrap24(Interp.DbShifted + op + idx);
    }
};
using Abs = AbsMode<0>;
using AbsX = AbsMode<1>;
using AbsY = AbsMode<2>;

template <bool UseX>
struct LongMode {
    template <bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint32 op = CpuFetch24();
        if (OB) OpenBus = (uint8)(op >> 16);
        return UseX ? Wrap24(op + Registers.X) : op;
    }
};
using Long = LongMode<false>;
using LongX = LongMode<true>;

struct StackRel {  // d,S
    template <bool OB>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        if (OB) OpenBus = op;
        CpuAddCycles(CPU_IO_CYCLES);
        return (uint16)(Registers.S + op);
    }
};

struct StackRelIndY {  // (d,S),Y
    template <bool>
    static TAMRIKOV_INLINE uint32 Ea()
    {
        const uint8 op = CpuFetch8();
        CpuAddCycles(2 * CPU_IO_CYCLES);
        return Wrap24(Interp.DbShifted + ReadPointer((uint16)(Registers.S + op)) + Registers.Y);
    }
};

template <class Mode, bool W8>
TAMRIKOV_INLINE uint16 LoadOperand()
{
    if constexpr (std::is_same_v<Mode, Imm>) {
        if constexpr (W8)
            return CpuFetch8();
        else
            return CpuFetch16();
    } else {
        return ReadData<W8>(Mode::template Ea<true>());
    }
}

// ---------------------------------------------------------------------------
// Arithmetic

// Decimal adjust after an addition: r is the 8-bit sum, h and c its carries
// out of bits 3 and 7; returns the adjusted byte and sets carryOut.
TAMRIKOV_INLINE uint8 AdjustAfterAdd(uint8 r, bool h, bool c, uint8 &carryOut)
{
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

// Decimal adjust after a subtraction of m and borrowIn from a; f receives the
// decimal borrow out.
TAMRIKOV_INLINE uint8 DecimalSubByte(uint8 a, uint8 m, uint8 borrowIn, uint8 &f)
{
    const int diff = (int)a - (int)m - (int)borrowIn;
    const bool b = diff < 0;
    const bool h = (int)(a & 0x0F) - (int)(m & 0x0F) - (int)borrowIn < 0;
    uint8 r = (uint8)diff;
    const uint8 unadjusted = r;
    f = 0;
    if ((r & 0x0F) > 9 || h) {
        f = (b || r < 6) ? 1 : 0;
        r = (uint8)(r - 6);
    }
    if (unadjusted > 0x99 || b) {
        r = (uint8)(r - 0x60);
        f = 1;
    }
    return r;
}

template <bool W8>
void DecimalAdc(uint16 m)
{
    const uint16 a = GetA<W8>();
    if constexpr (W8) {
        uint8 aa = (uint8)a, mm = (uint8)m;
        const uint8 c = Interp.Carry;
        if ((aa & 0x0F) + (mm & 0x0F) + c >= 0x1A) {
            aa &= (uint8)~0x08;
            mm &= (uint8)~0x08;
        }
        const uint32 sum = (uint32)aa + mm + c;
        const uint32 lowSum = (aa & 0x0F) + (mm & 0x0F) + c;
        const uint8 r = AdjustAfterAdd((uint8)sum, lowSum > 0x0F, sum > 0xFF, Interp.Carry);
        // V as the console computes it: on the sum whose low digit is
        // adjusted and whose high digit is not yet (the final byte would
        // miss the overflow of $49 + $51).
        const uint32 low = lowSum > 9 ? ((lowSum + 6) & 0x0F) | 0x10 : lowSum;
        const uint32 partial = (low & 0x0F) + ((uint32)(aa & 0xF0) + (mm & 0xF0) + (low & 0x10));
        Interp.Overflow = (uint8)(((~(a ^ m) & (a ^ partial)) >> 7) & 1);
        SetA<true>(r);
        SetNZ<true>(r);
    } else {
        uint8 k = Interp.Carry;
        uint16 result = 0;
        uint32 partial = 0;  // the sum with the top digit not yet adjusted, for V
        for (int shift = 0; shift < 16; shift += 4) {
            const uint32 md = (m >> shift) & 0x0F, ad = (a >> shift) & 0x0F;
            if (shift == 12) partial = result | ((md + ad + k) << 12);
            const uint32 t = (0x90 | md) + ad + k;
            const uint8 r = AdjustAfterAdd((uint8)t, (md + ad + k) > 0x0F, t > 0xFF, k);
            result |= (uint16)((r & 0x0F) << shift);
        }
        Interp.Carry = k;
        Interp.Overflow = (uint8)(((~(a ^ m) & (a ^ partial)) >> 15) & 1);
        SetA<false>(result);
        SetNZ<false>(result);
    }
}

template <bool W8>
void DecimalSbc(uint16 m)
{
    const uint16 a = GetA<W8>();
    const uint8 borrow = (uint8)(1 - Interp.Carry);
    // V follows the binary difference.
    const uint32 binary = (uint32)a - m - borrow;
    Interp.Overflow = (uint8)((((a ^ m) & (a ^ binary)) & SignBit(W8)) ? 1 : 0);
    uint8 f;
    if constexpr (W8) {
        const uint8 r = DecimalSubByte((uint8)a, (uint8)m, borrow, f);
        SetA<true>(r);
        SetNZ<true>(r);
    } else {
        const uint8 lo = DecimalSubByte((uint8)a, (uint8)m, borrow, f);
        const uint8 hi = DecimalSubByte((uint8)(a >> 8), (uint8)(m >> 8), f, f);
        const uint16 r = (uint16)((hi << 8) | lo);
        SetA<false>(r);
        SetNZ<false>(r);
    }
    Interp.Carry = (uint8)(1 - f);
}

// Binary addition; a binary subtraction is the addition of the inverted
// operand (carry = no borrow, same overflow rule).
template <bool W8>
TAMRIKOV_INLINE void BinaryAdd(uint32 m)
{
    const uint32 a = GetA<W8>();
    const uint32 r = a + m + Interp.Carry;
    Interp.Carry = r > WidthMask(W8);
    Interp.Overflow = (uint8)((~(a ^ m) & (a ^ r) & SignBit(W8)) ? 1 : 0);
    SetA<W8>(r);
    SetNZ<W8>(r);
}

template <bool W8>
TAMRIKOV_INLINE void DoAdc(uint16 m)
{
    if (Registers.P & CPU_FLAG_DECIMAL)
        DecimalAdc<W8>(m);
    else
        BinaryAdd<W8>(m);
}

template <bool W8>
TAMRIKOV_INLINE void DoSbc(uint16 m)
{
    if (Registers.P & CPU_FLAG_DECIMAL)
        DecimalSbc<W8>(m);
    else
        BinaryAdd<W8>(m ^ WidthMask(W8));
}

template <bool W8>
TAMRIKOV_INLINE void DoCompare(uint16 reg, uint16 m)
{
    const int32 r = (int32)reg - (int32)m;
    Interp.Carry = r >= 0;
    SetNZ<W8>((uint32)r);
}

// ---------------------------------------------------------------------------
// Accumulator-width instructions on memory or immediate operands

enum class Alu { Ora, And, Eor, Adc, Sbc, Cmp, Lda, Bit };

template <bool M8, class Mode, Alu K>
void OpAlu()
{
    const uint16 m = LoadOperand<Mode, M8>();
    switch (K) {
    case Alu::Ora: SetA<M8>(GetA<M8>() | m); SetNZ<M8>(GetA<M8>()); break;
    case Alu::And: SetA<M8>(GetA<M8>() & m); SetNZ<M8>(GetA<M8>()); break;
    case Alu::Eor: SetA<M8>(GetA<M8>() ^ m); SetNZ<M8>(GetA<M8>()); break;
    case Alu::Adc: DoAdc<M8>(m); break;
    case Alu::Sbc: DoSbc<M8>(m); break;
    case Alu::Cmp: DoCompare<M8>(GetA<M8>(), m); break;
    case Alu::Lda: SetA<M8>(m); SetNZ<M8>(m); break;
    case Alu::Bit: {
        const uint16 r = GetA<M8>() & m;
        Interp.Zero = M8 ? (uint8)r : (uint8)(r != 0);
        if constexpr (!std::is_same_v<Mode, Imm>) {
            Interp.Negative = (uint8)(M8 ? m : m >> 8);
            Interp.Overflow = (uint8)((m >> (M8 ? 6 : 14)) & 1);
        }
        break;
    }
    }
}

template <bool M8, class M> void Ora() { OpAlu<M8, M, Alu::Ora>(); }
template <bool M8, class M> void And() { OpAlu<M8, M, Alu::And>(); }
template <bool M8, class M> void Eor() { OpAlu<M8, M, Alu::Eor>(); }
template <bool M8, class M> void Adc() { OpAlu<M8, M, Alu::Adc>(); }
template <bool M8, class M> void Sbc() { OpAlu<M8, M, Alu::Sbc>(); }
template <bool M8, class M> void Cmp() { OpAlu<M8, M, Alu::Cmp>(); }
template <bool M8, class M> void Lda() { OpAlu<M8, M, Alu::Lda>(); }
template <bool M8, class M> void Bit() { OpAlu<M8, M, Alu::Bit>(); }

template <bool M8, class M> void Sta() { WriteData<M8>(GetA<M8>(), M::template Ea<false>()); }
template <bool M8, class M> void Stz() { WriteData<M8>(0, M::template Ea<false>()); }

// ---------------------------------------------------------------------------
// Read-modify-write (memory and accumulator)

enum class Rmw { Asl, Lsr, Rol, Ror, Inc, Dec, Tsb, Trb };

template <bool W8, Rmw K>
TAMRIKOV_INLINE uint16 ApplyRmw(uint16 v)
{
    const uint32 mask = WidthMask(W8);
    const uint32 sign = SignBit(W8);
    uint32 r = 0;
    switch (K) {
    case Rmw::Asl: Interp.Carry = (v & sign) ? 1 : 0; r = (v << 1) & mask; break;
    case Rmw::Lsr: Interp.Carry = v & 1; r = v >> 1; break;
    case Rmw::Rol: r = ((v << 1) | Interp.Carry) & mask; Interp.Carry = (v & sign) ? 1 : 0; break;
    case Rmw::Ror: r = (v >> 1) | (Interp.Carry ? sign : 0); Interp.Carry = v & 1; break;
    case Rmw::Inc: r = (v + 1) & mask; CpuState.WaitAddress = nullptr; break;
    case Rmw::Dec: r = (v - 1) & mask; CpuState.WaitAddress = nullptr; break;
    case Rmw::Tsb:
    case Rmw::Trb: {
        const uint16 a = GetA<W8>();
        Interp.Zero = W8 ? (uint8)(a & v) : (uint8)((a & v) != 0);
        r = K == Rmw::Tsb ? (v | a) : (v & ~a & mask);
        return (uint16)r;
    }
    }
    SetNZ<W8>(r);
    return (uint16)r;
}

template <bool M8, class Mode, Rmw K>
void OpRmw()
{
    const uint32 a = Mode::template Ea<true>();
    const uint16 v = ReadData<M8>(a);
    CpuAddCycles(CPU_IO_CYCLES);
    WriteBack<M8>(ApplyRmw<M8, K>(v), a);
}

template <bool M8, Rmw K>
void OpRmwA()
{
    CpuAddCycles(CPU_IO_CYCLES);
    SetA<M8>(ApplyRmw<M8, K>(GetA<M8>()));
}

template <bool M8, class M> void Asl() { OpRmw<M8, M, Rmw::Asl>(); }
template <bool M8, class M> void Lsr() { OpRmw<M8, M, Rmw::Lsr>(); }
template <bool M8, class M> void Rol() { OpRmw<M8, M, Rmw::Rol>(); }
template <bool M8, class M> void Ror() { OpRmw<M8, M, Rmw::Ror>(); }
template <bool M8, class M> void Inc() { OpRmw<M8, M, Rmw::Inc>(); }
template <bool M8, class M> void Dec() { OpRmw<M8, M, Rmw::Dec>(); }
template <bool M8, class M> void Tsb() { OpRmw<M8, M, Rmw::Tsb>(); }
template <bool M8, class M> void Trb() { OpRmw<M8, M, Rmw::Trb>(); }
template <bool M8> void AslA() { OpRmwA<M8, Rmw::Asl>(); }
template <bool M8> void LsrA() { OpRmwA<M8, Rmw::Lsr>(); }
template <bool M8> void RolA() { OpRmwA<M8, Rmw::Rol>(); }
template <bool M8> void RorA() { OpRmwA<M8, Rmw::Ror>(); }
template <bool M8> void IncA() { OpRmwA<M8, Rmw::Inc>(); }
template <bool M8> void DecA() { OpRmwA<M8, Rmw::Dec>(); }

// ---------------------------------------------------------------------------
// Index-width instructions

template <bool X8, class M> void Ldx() { const uint16 v = LoadOperand<M, X8>(); SetIndex<X8>(Registers.X, v); SetNZ<X8>(v); }
template <bool X8, class M> void Ldy() { const uint16 v = LoadOperand<M, X8>(); SetIndex<X8>(Registers.Y, v); SetNZ<X8>(v); }
template <bool X8, class M> void Cpx() { DoCompare<X8>(Registers.X, LoadOperand<M, X8>()); }
template <bool X8, class M> void Cpy() { DoCompare<X8>(Registers.Y, LoadOperand<M, X8>()); }
template <bool X8, class M> void Stx() { WriteData<X8>(Registers.X, M::template Ea<false>()); }
template <bool X8, class M> void Sty() { WriteData<X8>(Registers.Y, M::template Ea<false>()); }

// Counting clears the idle-loop candidate: a loop that counts is never idle.
template <bool X8, bool IsY, int Delta>
void StepIndex()
{
    CpuAddCycles(CPU_IO_CYCLES);
    uint16 &r = IsY ? Registers.Y : Registers.X;
    SetIndex<X8>(r, (uint32)(r + Delta));
    SetNZ<X8>(r);
    CpuState.WaitAddress = nullptr;
}
template <bool X8> void Inx() { StepIndex<X8, false, 1>(); }
template <bool X8> void Iny() { StepIndex<X8, true, 1>(); }
template <bool X8> void Dex() { StepIndex<X8, false, -1>(); }
template <bool X8> void Dey() { StepIndex<X8, true, -1>(); }

// ---------------------------------------------------------------------------
// Transfers

template <bool X8> void Tax() { CpuAddCycles(CPU_IO_CYCLES); SetIndex<X8>(Registers.X, Registers.A); SetNZ<X8>(Registers.X); }
template <bool X8> void Tay() { CpuAddCycles(CPU_IO_CYCLES); SetIndex<X8>(Registers.Y, Registers.A); SetNZ<X8>(Registers.Y); }
template <bool X8> void Txy() { CpuAddCycles(CPU_IO_CYCLES); SetIndex<X8>(Registers.Y, Registers.X); SetNZ<X8>(Registers.Y); }
template <bool X8> void Tyx() { CpuAddCycles(CPU_IO_CYCLES); SetIndex<X8>(Registers.X, Registers.Y); SetNZ<X8>(Registers.X); }
template <bool X8> void Tsx() { CpuAddCycles(CPU_IO_CYCLES); SetIndex<X8>(Registers.X, Registers.S); SetNZ<X8>(Registers.X); }
template <bool M8> void Txa() { CpuAddCycles(CPU_IO_CYCLES); SetA<M8>(Registers.X); SetNZ<M8>(GetA<M8>()); }
template <bool M8> void Tya() { CpuAddCycles(CPU_IO_CYCLES); SetA<M8>(Registers.Y); SetNZ<M8>(GetA<M8>()); }

// Into S: emulation mode keeps the stack in page 1.
TAMRIKOV_INLINE void SetStack(uint16 v)
{
    Registers.S = (Registers.P & CPU_FLAG_EMULATION) ? (uint16)(0x100 | (v & 0xFF)) : v;
}
void Txs() { CpuAddCycles(CPU_IO_CYCLES); SetStack(Registers.X); }
void Tcs() { CpuAddCycles(CPU_IO_CYCLES); SetStack(Registers.A); }
void Tcd() { CpuAddCycles(CPU_IO_CYCLES); Registers.D = Registers.A; SetNZ<false>(Registers.D); }
void Tdc() { CpuAddCycles(CPU_IO_CYCLES); Registers.A = Registers.D; SetNZ<false>(Registers.A); }
void Tsc() { CpuAddCycles(CPU_IO_CYCLES); Registers.A = Registers.S; SetNZ<false>(Registers.A); }
void Xba()
{
    CpuAddCycles(2 * CPU_IO_CYCLES);
    Registers.A = (uint16)((Registers.A >> 8) | (Registers.A << 8));
    SetNZ<true>(Registers.A);
}

// ---------------------------------------------------------------------------
// Stack instructions

template <bool W8>
TAMRIKOV_INLINE void PushW(uint16 v)
{
    if constexpr (W8)
        CpuPush8((uint8)v);
    else
        CpuPush16(v);
}

template <bool W8>
TAMRIKOV_INLINE uint16 PullW()
{
    if constexpr (W8)
        return CpuPull8();
    else
        return CpuPull16();
}

template <bool M8> void Pha() { CpuAddCycles(CPU_IO_CYCLES); PushW<M8>(GetA<M8>()); }
template <bool X8> void Phx() { CpuAddCycles(CPU_IO_CYCLES); PushW<X8>(Registers.X); }
template <bool X8> void Phy() { CpuAddCycles(CPU_IO_CYCLES); PushW<X8>(Registers.Y); }
void Phb() { CpuAddCycles(CPU_IO_CYCLES); CpuPush8(Registers.DB); }
void Phk() { CpuAddCycles(CPU_IO_CYCLES); CpuPush8(Registers.PB); }
void Phd() { CpuAddCycles(CPU_IO_CYCLES); CpuPush16(Registers.D); }
void Php()
{
    CpuAddCycles(CPU_IO_CYCLES);
    PackFlags();
    CpuPush8((uint8)Registers.P);
}

template <bool M8> void Pla() { CpuAddCycles(2 * CPU_IO_CYCLES); const uint16 v = PullW<M8>(); SetA<M8>(v); SetNZ<M8>(v); }
template <bool X8> void Plx() { CpuAddCycles(2 * CPU_IO_CYCLES); SetIndex<X8>(Registers.X, PullW<X8>()); SetNZ<X8>(Registers.X); }
template <bool X8> void Ply() { CpuAddCycles(2 * CPU_IO_CYCLES); SetIndex<X8>(Registers.Y, PullW<X8>()); SetNZ<X8>(Registers.Y); }
void Plb() { CpuAddCycles(2 * CPU_IO_CYCLES); CpuSetDataBank(CpuPull8()); SetNZ<true>(Registers.DB); }
void Pld() { CpuAddCycles(2 * CPU_IO_CYCLES); Registers.D = CpuPull16(); SetNZ<false>(Registers.D); }
void Plp()
{
    CpuAddCycles(2 * CPU_IO_CYCLES);
    Registers.P = (uint16)((Registers.P & CPU_FLAG_EMULATION) | CpuPull8());
    UnpackFlags();
    CpuFixIndexHighBytes();
    SelectOpTable();
}

void Pea() { CpuPush16(CpuFetch16()); }
void Pei()
{
    const uint8 op = CpuFetch8();
    OpenBus = op;
    CpuPush16(BusReadWord((uint16)(Registers.D + op)));
}
void Per()
{
    const uint16 op = CpuFetch16();
    CpuAddCycles(CPU_IO_CYCLES);
    CpuPush16((uint16)(CpuCurrentPc() + op));
}

// ---------------------------------------------------------------------------
// Status-register instructions

// After a change of P's width bits: emulation mode forces M and X, 8-bit
// index registers lose their high bytes, and the table follows.
TAMRIKOV_INLINE void WidthsChanged()
{
    if (Registers.P & CPU_FLAG_EMULATION) Registers.P |= CPU_FLAG_MEMORY | CPU_FLAG_INDEX;
    CpuFixIndexHighBytes();
    SelectOpTable();
}

void Rep()
{
    const uint8 op = CpuFetch8();
    CpuAddCycles(CPU_IO_CYCLES);
    Registers.P &= (uint16)~op;
    Interp.Negative &= (uint8)~op;
    Interp.Carry &= (uint8)~op;
    if (op & CPU_FLAG_ZERO) Interp.Zero = 1;
    if (op & CPU_FLAG_OVERFLOW) Interp.Overflow = 0;
    WidthsChanged();
}

void Sep()
{
    const uint8 op = CpuFetch8();
    CpuAddCycles(CPU_IO_CYCLES);
    Registers.P |= op;
    Interp.Negative |= op;
    Interp.Overflow |= (op >> 6) & 1;
    if (op & CPU_FLAG_ZERO) Interp.Zero = 0;
    Interp.Carry |= op & 1;
    WidthsChanged();
}

void Xce()
{
    CpuAddCycles(CPU_IO_CYCLES);
    const uint8 oldCarry = Interp.Carry;
    Interp.Carry = (Registers.P & CPU_FLAG_EMULATION) ? 1 : 0;
    if (oldCarry) {
        Registers.P |= CPU_FLAG_EMULATION;
        Registers.S = (uint16)(0x100 | (Registers.S & 0xFF));
    } else {
        Registers.P &= (uint16)~CPU_FLAG_EMULATION;
    }
    WidthsChanged();
}

void Clc() { CpuAddCycles(CPU_IO_CYCLES); Interp.Carry = 0; }
void Sec() { CpuAddCycles(CPU_IO_CYCLES); Interp.Carry = 1; }
void Clv() { CpuAddCycles(CPU_IO_CYCLES); Interp.Overflow = 0; }
void Sei() { CpuAddCycles(CPU_IO_CYCLES); Registers.P |= CPU_FLAG_IRQ; }
void Cld() { CpuAddCycles(CPU_IO_CYCLES); Registers.P &= (uint16)~CPU_FLAG_DECIMAL; }
void Sed() { CpuAddCycles(CPU_IO_CYCLES); Registers.P |= CPU_FLAG_DECIMAL; }

void Nop() { CpuAddCycles(CPU_IO_CYCLES); }
// WDM carries a signature byte like BRK and COP; the processor skips it.
void Wdm() { (void)CpuFetch8(); }

// ---------------------------------------------------------------------------
// Jumps, calls, returns and block moves

void JmpAbs() { CpuSetPC(Interp.PbShifted | CpuFetch16()); }
void JmpInd()
{
    const uint16 op = CpuFetch16();
    OpenBus = (uint8)(op >> 8);
    CpuSetPC(Interp.PbShifted | BusReadWord(op));
}
void JmpIndX()
{
    const uint16 op = CpuFetch16();
    OpenBus = (uint8)(op >> 8);
    CpuAddCycles(CPU_IO_CYCLES);
    CpuSetPC(Interp.PbShifted | BusReadWord(Interp.PbShifted | (uint16)(op + Registers.X)));
}
void JmlAbs()
{
    const uint32 op = CpuFetch24();
    CpuSetProgramBank((uint8)(op >> 16));
    CpuSetPC(op);
}
void JmlInd()
{
    const uint16 op = CpuFetch16();
    OpenBus = (uint8)(op >> 8);
    CpuAddCycles(2 * CPU_IO_CYCLES);
    const uint16 w = BusReadWord(op);
    CpuSetProgramBank(BusReadByte((uint16)(op + 2)));
    CpuSetPC(Interp.PbShifted | w);
}
// The return address pushed is that of the call's last operand byte.
void JsrAbs()
{
    CpuAddCycles(CPU_IO_CYCLES);
    CpuPush16((uint16)(CpuCurrentPc() + 1));
    CpuSetPC(Interp.PbShifted | CpuFetch16());
}
void JsrIndX()
{
    CpuAddCycles(CPU_IO_CYCLES);
    CpuPush16((uint16)(CpuCurrentPc() + 1));
    const uint16 op = CpuFetch16();
    OpenBus = (uint8)(op >> 8);
    CpuSetPC(Interp.PbShifted | BusReadWord(Interp.PbShifted | (uint16)(op + Registers.X)));
}
void Jsl()
{
    CpuPush8(Registers.PB);
    CpuPush16((uint16)(CpuCurrentPc() + 2));
    const uint32 op = CpuFetch24();
    CpuSetProgramBank((uint8)(op >> 16));
    CpuSetPC(op);
}
void Rts()
{
    CpuAddCycles(3 * CPU_IO_CYCLES);
    CpuSetPC(Interp.PbShifted | (uint16)(CpuPull16() + 1));
}
void Rtl()
{
    CpuAddCycles(2 * CPU_IO_CYCLES);
    const uint16 w = CpuPull16();
    CpuSetProgramBank(CpuPull8());
    CpuSetPC(Interp.PbShifted | (uint16)(w + 1));
}
void Bra()
{
    const int8 op = (int8)CpuFetch8();
    CpuAddCycles(CPU_IO_CYCLES);
    CpuSetPcInBank((uint16)(CpuCurrentPc() + op));
}
void Brl()
{
    const uint16 op = CpuFetch16();
    CpuAddCycles(CPU_IO_CYCLES);
    CpuSetPC(Interp.PbShifted | (uint16)(CpuCurrentPc() + op));
}

// One byte per execution; the instruction re-runs until A wraps to 0xFFFF.
template <bool X8, int Delta>
void BlockMove()
{
    const uint8 dst = CpuFetch8();
    const uint8 src = CpuFetch8();
    CpuAddCycles(2 * CPU_IO_CYCLES);
    CpuSetDataBank(dst);
    OpenBus = src;
    const uint8 v = BusReadByte(((uint32)src << 16) | Registers.X);
    BusWriteByte(v, Interp.DbShifted | Registers.Y);
    SetIndex<X8>(Registers.X, (uint32)(Registers.X + Delta));
    SetIndex<X8>(Registers.Y, (uint32)(Registers.Y + Delta));
    Registers.A = (uint16)(Registers.A - 1);
    if (Registers.A != 0xFFFF) CpuState.PcPtr -= 3;
}
template <bool X8> void Mvn() { BlockMove<X8, 1>(); }
template <bool X8> void Mvp() { BlockMove<X8, -1>(); }

// ---------------------------------------------------------------------------
// The tables: one 16 x 16 grid, instantiated for the four width pairs.

template <bool M, bool X>
constexpr CpuOpTable MakeOpTable()
{
    return CpuOpTable{{
/* 0x */ CpuOpBrk,   Ora<M,DpXInd>, CpuOpCop,   Ora<M,StackRel>, Tsb<M,Dp>,  Ora<M,Dp>,  Asl<M,Dp>,  Ora<M,DpIndLong>,  Php,  Ora<M,Imm>,  AslA<M>, Phd,     Tsb<M,Abs>,  Ora<M,Abs>,  Asl<M,Abs>,  Ora<M,Long>,
/* 1x */ CpuOpBpl,   Ora<M,DpIndY>, Ora<M,DpInd>, Ora<M,StackRelIndY>, Trb<M,Dp>, Ora<M,DpX>, Asl<M,DpX>, Ora<M,DpIndLongY>, Clc, Ora<M,AbsY>, IncA<M>, Tcs,     Trb<M,Abs>,  Ora<M,AbsX>, Asl<M,AbsX>, Ora<M,LongX>,
/* 2x */ JsrAbs,     And<M,DpXInd>, Jsl,        And<M,StackRel>, Bit<M,Dp>,  And<M,Dp>,  Rol<M,Dp>,  And<M,DpIndLong>,  Plp,  And<M,Imm>,  RolA<M>, Pld,     Bit<M,Abs>,  And<M,Abs>,  Rol<M,Abs>,  And<M,Long>,
/* 3x */ CpuOpBmi,   And<M,DpIndY>, And<M,DpInd>, And<M,StackRelIndY>, Bit<M,DpX>, And<M,DpX>, Rol<M,DpX>, And<M,DpIndLongY>, Sec, And<M,AbsY>, DecA<M>, Tsc,     Bit<M,AbsX>, And<M,AbsX>, Rol<M,AbsX>, And<M,LongX>,
/* 4x */ CpuOpRti,   Eor<M,DpXInd>, Wdm,        Eor<M,StackRel>, Mvp<X>,     Eor<M,Dp>,  Lsr<M,Dp>,  Eor<M,DpIndLong>,  Pha<M>, Eor<M,Imm>, LsrA<M>, Phk,     JmpAbs,      Eor<M,Abs>,  Lsr<M,Abs>,  Eor<M,Long>,
/* 5x */ CpuOpBvc,   Eor<M,DpIndY>, Eor<M,DpInd>, Eor<M,StackRelIndY>, Mvn<X>,   Eor<M,DpX>, Lsr<M,DpX>, Eor<M,DpIndLongY>, CpuOpCli, Eor<M,AbsY>, Phy<X>, Tcd,   JmlAbs,      Eor<M,AbsX>, Lsr<M,AbsX>, Eor<M,LongX>,
/* 6x */ Rts,        Adc<M,DpXInd>, Per,        Adc<M,StackRel>, Stz<M,Dp>,  Adc<M,Dp>,  Ror<M,Dp>,  Adc<M,DpIndLong>,  Pla<M>, Adc<M,Imm>, RorA<M>, Rtl,     JmpInd,      Adc<M,Abs>,  Ror<M,Abs>,  Adc<M,Long>,
/* 7x */ CpuOpBvs,   Adc<M,DpIndY>, Adc<M,DpInd>, Adc<M,StackRelIndY>, Stz<M,DpX>, Adc<M,DpX>, Ror<M,DpX>, Adc<M,DpIndLongY>, Sei, Adc<M,AbsY>, Ply<X>, Tdc, JmpIndX, Adc<M,AbsX>, Ror<M,AbsX>, Adc<M,LongX>,
/* 8x */ Bra,        Sta<M,DpXInd>, Brl,        Sta<M,StackRel>, Sty<X,Dp>,  Sta<M,Dp>,  Stx<X,Dp>,  Sta<M,DpIndLong>,  Dey<X>, Bit<M,Imm>, Txa<M>,  Phb,     Sty<X,Abs>,  Sta<M,Abs>,  Stx<X,Abs>,  Sta<M,Long>,
/* 9x */ CpuOpBcc,   Sta<M,DpIndY>, Sta<M,DpInd>, Sta<M,StackRelIndY>, Sty<X,DpX>, Sta<M,DpX>, Stx<X,DpY>, Sta<M,DpIndLongY>, Tya<M>, Sta<M,AbsY>, Txs, Txy<X>,  Stz<M,Abs>,  Sta<M,AbsX>, Stz<M,AbsX>, Sta<M,LongX>,
/* Ax */ Ldy<X,Imm>, Lda<M,DpXInd>, Ldx<X,Imm>, Lda<M,StackRel>, Ldy<X,Dp>,  Lda<M,Dp>,  Ldx<X,Dp>,  Lda<M,DpIndLong>,  Tay<X>, Lda<M,Imm>, Tax<X>,  Plb,     Ldy<X,Abs>,  Lda<M,Abs>,  Ldx<X,Abs>,  Lda<M,Long>,
/* Bx */ CpuOpBcs,   Lda<M,DpIndY>, Lda<M,DpInd>, Lda<M,StackRelIndY>, Ldy<X,DpX>, Lda<M,DpX>, Ldx<X,DpY>, Lda<M,DpIndLongY>, Clv, Lda<M,AbsY>, Tsx<X>, Tyx<X>, Ldy<X,AbsX>, Lda<M,AbsX>, Ldx<X,AbsY>, Lda<M,LongX>,
/* Cx */ Cpy<X,Imm>, Cmp<M,DpXInd>, Rep,        Cmp<M,StackRel>, Cpy<X,Dp>,  Cmp<M,Dp>,  Dec<M,Dp>,  Cmp<M,DpIndLong>,  Iny<X>, Cmp<M,Imm>, Dex<X>,  CpuOpWai, Cpy<X,Abs>, Cmp<M,Abs>,  Dec<M,Abs>,  Cmp<M,Long>,
/* Dx */ CpuOpBne,   Cmp<M,DpIndY>, Cmp<M,DpInd>, Cmp<M,StackRelIndY>, Pei,      Cmp<M,DpX>, Dec<M,DpX>, Cmp<M,DpIndLongY>, Cld, Cmp<M,AbsY>, Phx<X>, CpuOpStp, JmlInd, Cmp<M,AbsX>, Dec<M,AbsX>, Cmp<M,LongX>,
/* Ex */ Cpx<X,Imm>, Sbc<M,DpXInd>, Sep,        Sbc<M,StackRel>, Cpx<X,Dp>,  Sbc<M,Dp>,  Inc<M,Dp>,  Sbc<M,DpIndLong>,  Inx<X>, Sbc<M,Imm>, Nop,     Xba,     Cpx<X,Abs>,  Sbc<M,Abs>,  Inc<M,Abs>,  Sbc<M,Long>,
/* Fx */ CpuOpBeq,   Sbc<M,DpIndY>, Sbc<M,DpInd>, Sbc<M,StackRelIndY>, Pea,      Sbc<M,DpX>, Inc<M,DpX>, Sbc<M,DpIndLongY>, Sed, Sbc<M,AbsY>, Plx<X>, Xce, JsrIndX, Sbc<M,AbsX>, Inc<M,AbsX>, Sbc<M,LongX>,
    }};
}

} // namespace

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

constinit const CpuOpTable CpuOpTableM8X8 = MakeOpTable<true, true>();
constinit const CpuOpTable CpuOpTableM8X16 = MakeOpTable<true, false>();
constinit const CpuOpTable CpuOpTableM16X16 = MakeOpTable<false, false>();
constinit const CpuOpTable CpuOpTableM16X8 = MakeOpTable<false, true>();
