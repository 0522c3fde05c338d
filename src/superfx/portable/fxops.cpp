// The GSU instructions of the portable core and the opcode table built from
// the opcode map. Each routine reads its operands, advances R15 past the
// pipe byte, then writes its result, so a result written to R15 leaves the
// pipe alone and the following byte runs as the delay slot.
#include "fx.h"
#include "fxdecode.h"
#include "fxinternal.h"

#include <array>
#include <utility>

using namespace fxcore;

namespace {

// ---------------------------------------------------------------------------
// Control and prefixes

void OpStop()
{
    Fx.Sfr &= ~FX_SFR_GO;
    // Bit 7 of CFGR masks the interrupt: GO drops either way, but the IRQ flag is raised only
    // while that bit is clear.
    if (!(Fx.RegisterSpace[FX_REG_CFGR] & 0x80))
        Fx.Sfr |= FX_SFR_IRQ;
    Fx.Por = 0;
    Fx.Budget = 0;
    // The next start begins with a NOP, whatever R15 then says.
    Fx.Pipe = 0x01;
    PrefixReset();
    Advance();
}

// Besides moving on, NOP cancels pending ALT, WITH, TO and FROM state, since it ends in the prefix
// reset.
void OpNop()
{
    Advance();
    PrefixReset();
}

// Resolved at compile time, so each condition gets its own handler. The signed tests compare S
// with overflow: 8000 minus 1 gives 7FFF with S clear and overflow set, they differ, and BLT is
// taken although the result looks positive.
template <FxInstr I>
TAMRIKOV_INLINE bool BranchTaken()
{
    if constexpr (I == FxInstr::Bra) return true;
    else if constexpr (I == FxInstr::Bge) return FlagS() == FlagOV();
    else if constexpr (I == FxInstr::Blt) return FlagS() != FlagOV();
    else if constexpr (I == FxInstr::Bne) return !FlagZ();
    else if constexpr (I == FxInstr::Beq) return FlagZ();
    else if constexpr (I == FxInstr::Bpl) return !FlagS();
    else if constexpr (I == FxInstr::Bmi) return FlagS();
    else if constexpr (I == FxInstr::Bcc) return !FlagCY();
    else if constexpr (I == FxInstr::Bcs) return FlagCY();
    else if constexpr (I == FxInstr::Bvc) return !FlagOV();
    else return FlagOV();
}

// The prefixes stay: they apply to the instruction in the delay slot.
template <FxInstr I>
void OpBranch()
{
    // TakeOperand leaves the delay slot in the pipe and R15 on it, and Advance steps past it. The
    // -1 on the taken path undoes that second step: with the offset byte at 8001 and an offset of
    // -2, R15 goes 8002, 8003, then 8000.
    const int32 offset = (int8)TakeOperand();
    Advance();
    if (BranchTaken<I>())
        Fx.R[15] = (uint32)((int32)Fx.R[15] - 1 + offset) & 0xFFFF;
}

template <uint32 N>
void OpTo()
{
    // After WITH this is a complete move and ends the prefix state. Otherwise it only selects the
    // destination and returns without a reset, so that choice and any ALT bits reach the next
    // instruction.
    if (Fx.Sfr & FX_SFR_B) {
        // MOVE
        const uint32 value = SourceValue();
        // The source is read before this step because it may be R15, and the write comes after it
        // so that a move into R15 is not advanced again.
        Advance();
        WriteRegister(N, value);
        PrefixReset();
        return;
    }
    Fx.Dreg = N;
    Advance();
}

template <uint32 N>
void OpWith()
{
    // Source and destination both become Rn, so WITH r3 then ADD r4 computes R3 = R3 + R4. The B
    // flag matters only to a TO or FROM that follows.
    Fx.Sreg = Fx.Dreg = N;
    Fx.Sfr |= FX_SFR_B;
    Advance();
}

template <uint32 N>
void OpFrom()
{
    if (Fx.Sfr & FX_SFR_B) {
        // MOVES
        const uint32 value = Fx.R[N];
        Advance();
        WriteDestination(value);
        SetSignZero(value);
        // Overflow copies bit 7 while S comes from bit 15: moving 0080 sets overflow and leaves S
        // clear. Carry is untouched.
        Fx.OverflowValue = (value & 0x80) ? FX_OVERFLOW_SET : 0;
        PrefixReset();
        return;
    }
    Fx.Sreg = N;
    Advance();
}

template <uint32 Bits>
void OpAlt()
{
    // The bits are ORed in, so ALT1 followed by ALT2 selects page 3. Clearing B turns a later TO
    // or FROM back into a plain prefix, but the registers WITH selected stay in force.
    Fx.Sfr = (Fx.Sfr & ~FX_SFR_B) | Bits;
    Advance();
}

void OpLoop()
{
    Advance();
    // The count is tested after the decrement: R12 = 1 falls through, while R12 = 0 wraps to FFFF
    // and keeps looping.
    const uint32 count = (Fx.R[12] - 1) & 0xFFFF;
    Fx.R[12] = count;
    SetSignZero(count);
    if (count)
        Fx.R[15] = Fx.R[13];
    PrefixReset();
}

template <uint32 N>
void OpJmp()
{
    const uint32 target = Fx.R[N];
    Advance();
    Fx.R[15] = target;
    PrefixReset();
}

// PBR from Rn, R15 from Sreg; the delay slot already sits in the pipe, read
// from the old bank. Every LJMP sets the cache base afresh.
template <uint32 N>
void OpLjmp()
{
    // Both registers are read before R15 moves, since the source may be R15 itself.
    const uint32 bank = Fx.R[N], target = SourceValue();
    Advance();
    Fx.Pbr = bank & 0x7F;
    Fx.ProgramBank = Fx.BankTable[Fx.Pbr];
    Fx.R[15] = target;
    Fx.CacheActive = 0;
    fx_cache();
    // fx_cache is also the handler of CACHE and so moves R15 past a pipe byte; this step brings it
    // back to the jump target.
    Fx.R[15] = (Fx.R[15] - 1) & 0xFFFF;
}

template <uint32 N>
void OpLink()
{
    // On entry R15 holds the address of the next instruction. LINK #4 at 8000 sees 8001 and puts
    // 8005 in R11, just past a three-byte IWT to R15 and its delay slot.
    const uint32 value = Fx.R[15] + N;
    Advance();
    Fx.R[11] = value & 0xFFFF;
    PrefixReset();
}

// ---------------------------------------------------------------------------
// RAM

template <uint32 N, bool Word>
void OpStore()
{
    const uint32 address = Fx.R[N], value = SourceValue();
    Advance();
    // Remembered for SBK, which writes back to the address of the latest access; the loads and the
    // other stores record it too.
    Fx.LastRamAddress = address;
    RamWrite(address, value);
    // The high byte goes to the other half of the aligned pair, not to the next address: a word
    // stored at 1001 puts its low byte at 1001 and its high byte at 1000.
    if (Word)
        RamWrite(address ^ 1, value >> 8);
    PrefixReset();
}

template <uint32 N, bool Word>
void OpLoad()
{
    const uint32 address = Fx.R[N];
    Advance();
    Fx.LastRamAddress = address;
    uint32 value = RamRead(address);
    if (Word)
        value |= (uint32)RamRead(address ^ 1) << 8;
    // A byte load arrives with a zero high half. No flags change, and going through
    // WriteDestination keeps the R14 reload and lets a load into R15 act as a jump.
    WriteDestination(value);
    PrefixReset();
}

// Uses the same byte pairing as STW, so after LDW it puts a changed word back exactly where it was
// read, even at an odd address.
void OpSbk()
{
    const uint32 value = SourceValue();
    Advance();
    RamWrite(Fx.LastRamAddress, value);
    RamWrite(Fx.LastRamAddress ^ 1, value >> 8);
    PrefixReset();
}

template <uint32 N>
void OpLms()
{
    // Doubling makes the address even, so address + 1 here names the same byte that address ^ 1
    // would.
    const uint32 address = TakeOperand() << 1;
    Advance();
    Fx.LastRamAddress = address;
    WriteRegister(N, RamRead(address) | (uint32)RamRead(address + 1) << 8);
    PrefixReset();
}

template <uint32 N>
void OpSms()
{
    // Read before the operand is taken, because TakeOperand moves R15 and R15 may be the register
    // being stored.
    const uint32 value = Fx.R[N];
    const uint32 address = TakeOperand() << 1;
    Advance();
    Fx.LastRamAddress = address;
    RamWrite(address, value);
    RamWrite(address + 1, value >> 8);
    PrefixReset();
}

// Low byte first: 34 at 8001 and 12 at 8002 give 1234. On return the pipe holds the byte at 8003
// and R15 is 8004, so the caller can write its result without another Advance.
TAMRIKOV_INLINE uint32 TakeWord()
{
    const uint32 low = TakeOperand();
    const uint32 high = TakeOperand();
    Advance();
    return low | high << 8;
}

template <uint32 N>
void OpLm()
{
    const uint32 address = TakeWord();
    Fx.LastRamAddress = address;
    // The address comes straight from the operand and may be odd, hence the paired high byte
    // instead of address + 1.
    WriteRegister(N, RamRead(address) | (uint32)RamRead(address ^ 1) << 8);
    PrefixReset();
}

template <uint32 N>
void OpSm()
{
    const uint32 value = Fx.R[N];
    const uint32 address = TakeWord();
    Fx.LastRamAddress = address;
    RamWrite(address, value);
    RamWrite(address ^ 1, value >> 8);
    PrefixReset();
}

template <uint32 N>
void OpIbt()
{
    // Sign-extended, so FF loads FFFF and 7F loads 007F; WriteRegister trims the value to 16 bits.
    const uint32 value = (uint32)(int32)(int8)TakeOperand();
    Advance();
    WriteRegister(N, value);
    PrefixReset();
}

template <uint32 N>
void OpIwt()
{
    // TakeWord has finished moving R15 before the write happens, so IWT to R15 is an absolute jump
    // with a delay slot.
    WriteRegister(N, TakeWord());
    PrefixReset();
}

void OpRamb()
{
    const uint32 value = SourceValue();
    Advance();
    Fx.Rambr = value & 3;
    // The RAM accessors go through this pointer alone, so it must change together with Rambr.
    Fx.RamBank = Fx.RamBankTable[Fx.Rambr];
    PrefixReset();
}

// The ROM buffer keeps the byte of the old bank until R14 is written.
void OpRomb()
{
    const uint32 value = SourceValue();
    Advance();
    Fx.Rombr = value & 0x7F;
    Fx.RomBank = Fx.BankTable[Fx.Rombr];
    PrefixReset();
}

// ---------------------------------------------------------------------------
// ROM buffer and colour

void OpGetc()
{
    Advance();
    SetColour(Fx.RomBuffer);
    PrefixReset();
}

void OpColor()
{
    const uint32 value = SourceValue();
    Advance();
    SetColour(value);
    PrefixReset();
}

template <FxInstr I>
void OpGetb()
{
    // The buffer is copied before the result is written, because a result that goes to R14 reloads
    // it. With source 1234 and buffer AB, GETB gives 00AB, GETBH AB34, GETBL 12AB and GETBS FFAB.
    const uint32 source = SourceValue(), buffer = Fx.RomBuffer;
    Advance();
    uint32 value;
    if constexpr (I == FxInstr::Getb) value = buffer;
    else if constexpr (I == FxInstr::Getbh) value = (source & 0xFF) | buffer << 8;
    else if constexpr (I == FxInstr::Getbl) value = (source & 0xFF00) | buffer;
    else value = (uint32)(int32)(int8)buffer;
    WriteDestination(value);
    PrefixReset();
}

// ---------------------------------------------------------------------------
// Arithmetic and logic

// One-operand instructions whose result sets S and Z, with the carry rule
// where the instruction has one.
template <FxInstr I>
void OpUnary()
{
    const uint32 s = SourceValue();
    Advance();
    uint32 r;
    if constexpr (I == FxInstr::Lsr) {
        Fx.Carry = s & 1;
        r = s >> 1;
    } else if constexpr (I == FxInstr::Rol) {
        // The old carry enters at bit 0 before bit 15 replaces it, and ROR keeps the same order.
        // Carry must be exactly 0 or 1, since both OR it into the result.
        r = ((s << 1) | Fx.Carry) & 0xFFFF;
        Fx.Carry = (s >> 15) & 1;
    } else if constexpr (I == FxInstr::Ror) {
        r = (s >> 1) | (Fx.Carry << 15);
        Fx.Carry = s & 1;
    } else if constexpr (I == FxInstr::Asr || I == FxInstr::Div2) {
        Fx.Carry = s & 1;
        r = (uint32)((int32)(int16)s >> 1) & 0xFFFF;
        // An arithmetic shift leaves -1 at -1; DIV2 turns that one input into 0. The carry still
        // takes the shifted-out 1.
        if (I == FxInstr::Div2 && s == 0xFFFF)
            r = 0;
    } else if constexpr (I == FxInstr::Swap) {
        r = (s >> 8) | ((s & 0xFF) << 8);
    } else if constexpr (I == FxInstr::Not) {
        r = s ^ 0xFFFF;
    } else if constexpr (I == FxInstr::Sex) {
        r = (uint32)(int32)(int8)s & 0xFFFF;
    } else {
        static_assert(I == FxInstr::Lob || I == FxInstr::Hib);
        r = I == FxInstr::Lob ? s & 0xFF : s >> 8;
    }
    WriteDestination(r);
    if constexpr (I == FxInstr::Lob || I == FxInstr::Hib) {
        // S from the byte's top bit, Z from the byte.
        Fx.SignValue = r << 8;
        Fx.ZeroValue = r;
    } else {
        SetSignZero(r);
    }
    PrefixReset();
}

template <uint32 N, bool Immediate>
TAMRIKOV_INLINE uint32 SecondOperand()
{
    // As an immediate, N is the opcode's low nibble, so it lies between 0 and 15.
    return Immediate ? N : Fx.R[N];
}

template <uint32 N, bool Immediate, bool WithCarry>
void OpAdd()
{
    const uint32 a = SourceValue(), b = SecondOperand<N, Immediate>();
    const uint32 carry = WithCarry ? Fx.Carry : 0;
    Advance();
    const uint32 r = a + b + carry;
    Fx.Carry = r > 0xFFFF;
    // Keeps the full signed sum, and FlagOV later checks whether it fits 16 bits. For 7FFF + 1 it
    // holds 32768, which is out of range, so overflow reads as set while the carry stays 0.
    Fx.OverflowValue = (int32)(int16)a + (int32)(int16)b + (int32)carry;
    WriteDestination(r);
    SetSignZero(r & 0xFFFF);
    PrefixReset();
}

template <uint32 N, bool Immediate, bool WithBorrow, bool Compare>
void OpSub()
{
    const uint32 a = SourceValue(), b = SecondOperand<N, Immediate>();
    // Carry means no borrow: SBC with carry set equals SUB, and with carry clear it takes one
    // more. 2 - 3 gives FFFF and clears the carry.
    const int32 borrow = WithBorrow ? 1 - (int32)Fx.Carry : 0;
    Advance();
    const int32 r = (int32)a - (int32)b - borrow;
    Fx.Carry = r >= 0;
    Fx.OverflowValue = (int32)(int16)a - (int32)(int16)b - borrow;
    // A compare differs only in skipping this write; its flags are those of SUB.
    if (!Compare)
        WriteDestination((uint32)r);
    SetSignZero((uint32)r & 0xFFFF);
    PrefixReset();
}

template <FxInstr I, uint32 N, bool Immediate>
void OpLogic()
{
    // Only S and Z follow from the result; carry and overflow keep their earlier values.
    const uint32 a = SourceValue(), b = SecondOperand<N, Immediate>();
    Advance();
    uint32 r;
    if constexpr (I == FxInstr::AndR || I == FxInstr::AndI) r = a & b;
    else if constexpr (I == FxInstr::BicR || I == FxInstr::BicI) r = a & ~b & 0xFFFF;
    else if constexpr (I == FxInstr::OrR || I == FxInstr::OrI) r = a | b;
    else r = a ^ b;
    WriteDestination(r);
    SetSignZero(r);
    PrefixReset();
}

template <uint32 N, bool Immediate, bool Signed>
void OpMult()
{
    // Only the low bytes are multiplied. FF times 02 gives FFFE signed and 01FE unsigned.
    const uint32 a = SourceValue() & 0xFF, b = SecondOperand<N, Immediate>() & 0xFF;
    Advance();
    const uint32 r = Signed ? (uint32)((int32)(int8)a * (int32)(int8)b) & 0xFFFF : a * b;
    WriteDestination(r);
    SetSignZero(r);
    PrefixReset();
}

template <bool Long>
void OpFmult()
{
    const int32 p = (int32)(int16)SourceValue() * (int32)(int16)Fx.R[6];
    Advance();
    const uint32 high = ((uint32)p >> 16) & 0xFFFF;
    // R4 gets the low half first, so if R4 is also the destination it ends up with the high half.
    if (Long)
        WriteRegister(4, (uint32)p & 0xFFFF);
    WriteDestination(high);
    // LMULT's carry is bit 15 of R4 as it stands after the destination write.
    Fx.Carry = Long ? (Fx.R[4] >> 15) & 1 : ((uint32)p >> 15) & 1;
    SetSignZero(high);
    PrefixReset();
}

void OpMerge()
{
    Advance();
    const uint32 r = (Fx.R[7] & 0xFF00) | (Fx.R[8] >> 8);
    WriteDestination(r);
    // The flags test the top bits of both bytes. R7 = 1234 and R8 = 5678 merge to 1256: bit 6 of
    // 56 sets overflow and carry, and S stays clear.
    Fx.SignValue = (r & 0x8080) ? 0x8000 : 0;
    Fx.OverflowValue = (r & 0xC0C0) ? FX_OVERFLOW_SET : 0;
    Fx.Carry = (r & 0xE0E0) != 0;
    // Inverted from the usual sense: Z reads as set when either byte has a bit in its high nibble,
    // because a ZeroValue of 0 means set.
    Fx.ZeroValue = (r & 0xF0F0) ? 0 : 1;
    PrefixReset();
}

template <uint32 N, bool Increment>
void OpIncDec()
{
    const uint32 value = (Increment ? Fx.R[N] + 1 : Fx.R[N] - 1) & 0xFFFF;
    Advance();
    // Stepping R14 this way also fetches the next ROM byte, so INC r14 after a GETB readies the
    // following one. Carry is not affected by a wrap from FFFF to 0.
    WriteRegister(N, value);
    SetSignZero(value);
    PrefixReset();
}

// ---------------------------------------------------------------------------
// The table

template <FxInstr I, uint32 N>
consteval FxOp Handler()
{
    using enum FxInstr;
    // The chain runs at compile time and bakes the register number into each handler, so no
    // routine decodes its opcode when it runs.
    if constexpr (I == Stop) return OpStop;
    else if constexpr (I == Nop) return OpNop;
    else if constexpr (I == Cache) return fx_cache;
    else if constexpr (I >= Bra && I <= Bvs) return OpBranch<I>;
    else if constexpr (I == To) return OpTo<N>;
    else if constexpr (I == With) return OpWith<N>;
    else if constexpr (I == From) return OpFrom<N>;
    else if constexpr (I == Alt1) return OpAlt<FX_SFR_ALT1>;
    else if constexpr (I == Alt2) return OpAlt<FX_SFR_ALT2>;
    else if constexpr (I == Alt3) return OpAlt<FX_SFR_ALT1 | FX_SFR_ALT2>;
    else if constexpr (I == Loop) return OpLoop;
    else if constexpr (I == Jmp) return OpJmp<N>;
    else if constexpr (I == Ljmp) return OpLjmp<N>;
    else if constexpr (I == Link) return OpLink<N>;
    else if constexpr (I == Stw) return OpStore<N, true>;
    else if constexpr (I == Stb) return OpStore<N, false>;
    else if constexpr (I == Ldw) return OpLoad<N, true>;
    else if constexpr (I == Ldb) return OpLoad<N, false>;
    else if constexpr (I == Sbk) return OpSbk;
    else if constexpr (I == Lms) return OpLms<N>;
    else if constexpr (I == Sms) return OpSms<N>;
    else if constexpr (I == Lm) return OpLm<N>;
    else if constexpr (I == Sm) return OpSm<N>;
    else if constexpr (I == Ibt) return OpIbt<N>;
    else if constexpr (I == Iwt) return OpIwt<N>;
    else if constexpr (I == Ramb) return OpRamb;
    else if constexpr (I == Romb) return OpRomb;
    else if constexpr (I == Getc) return OpGetc;
    else if constexpr (I == Color) return OpColor;
    else if constexpr (I == Cmode) return fx_cmode;
    else if constexpr (I == Plot) return fx_plot_2bit;  // replaced at every register load
    else if constexpr (I == Rpix) return fx_rpix_2bit;
    else if constexpr (I >= Getb && I <= Getbs) return OpGetb<I>;
    else if constexpr (I == Lsr || I == Rol || I == Ror || I == Asr || I == Div2 || I == Swap || I == Not ||
                       I == Sex || I == Lob || I == Hib)
        return OpUnary<I>;
    else if constexpr (I == AddR) return OpAdd<N, false, false>;
    else if constexpr (I == AdcR) return OpAdd<N, false, true>;
    else if constexpr (I == AddI) return OpAdd<N, true, false>;
    else if constexpr (I == AdcI) return OpAdd<N, true, true>;
    else if constexpr (I == SubR) return OpSub<N, false, false, false>;
    else if constexpr (I == SbcR) return OpSub<N, false, true, false>;
    else if constexpr (I == SubI) return OpSub<N, true, false, false>;
    else if constexpr (I == CmpR) return OpSub<N, false, false, true>;
    else if constexpr (I == AndR || I == BicR || I == OrR || I == XorR) return OpLogic<I, N, false>;
    else if constexpr (I == AndI || I == BicI || I == OrI || I == XorI) return OpLogic<I, N, true>;
    else if constexpr (I == MultR) return OpMult<N, false, true>;
    else if constexpr (I == UmultR) return OpMult<N, false, false>;
    else if constexpr (I == MultI) return OpMult<N, true, true>;
    else if constexpr (I == UmultI) return OpMult<N, true, false>;
    else if constexpr (I == Fmult) return OpFmult<false>;
    else if constexpr (I == Lmult) return OpFmult<true>;
    else if constexpr (I == Merge) return OpMerge;
    else if constexpr (I == Inc) return OpIncDec<N, true>;
    else {
        // An instruction the map can produce but no branch above handles stops the build here.
        static_assert(I == Dec);
        return OpIncDec<N, false>;
    }
}

template <size_t... Index>
consteval std::array<FxOp, 1024> BuildOpcodeTable(std::index_sequence<Index...>)
{
    // The index is the page times 256 plus the opcode: 153 is page 1, opcode 53, which decodes to
    // AdcR and becomes OpAdd for R3 with carry.
    return {Handler<FxDecode(Index >> 8, Index & 0xFF), Index & 0xF>()...};
}

} // namespace

// Writable: the register load patches slot 4C of each page.
constinit std::array<FxOp, 1024> FxOpcodeTable = BuildOpcodeTable(std::make_index_sequence<1024>{});
