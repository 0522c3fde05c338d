// SPC700 sound CPU interpreter: one template per addressing mode, a
// constinit 256-entry table laid out as a 16x16 grid, and the cost table.
//
// Handlers run with PcPtr still on their opcode (port reads record it as the
// wait address) and move it to the next opcode last. Every PC change goes
// through SetPc, so operand fetches and jumps wrap within the 64 KB RAM.
#include "apu.h"
#include "cpu.h"
#include "gamefix.h"
#include "settings.h"

namespace {

// Executes SPC700 instructions against the shared state record, bound here to a short name, with
// one handler per opcode entry in a table. A typical handler forms an address from the operand
// bytes at PcPtr, moves data through Read and Write, which divert the I/O page to port code, and
// then sets the next PC. Carry, overflow and zero/negative are kept unpacked while handlers run
// and are folded into one status byte only when it is pushed. Base costs sit in a parallel table,
// so a handler adds cycles itself only for a taken conditional branch.
SoundCpuStateRecord &C = SoundCpuState;

// ---------------------------------------------------------------------------
// Program counter and operands
// ---------------------------------------------------------------------------

TAMRIKOV_INLINE uint16 Pc() { return (uint16)(C.PcPtr - C.Ram); }
// The cast does the wrapping: a sum of 0x10001 lands on 0x0001, and a negative displacement passed
// as a large unsigned value comes out right too.
TAMRIKOV_INLINE void SetPc(uint32 pc) { C.PcPtr = C.Ram + (uint16)pc; }
TAMRIKOV_INLINE void Advance(uint32 n) { SetPc(Pc() + n); }
// Operand bytes come straight from RAM instead of through Read, so fetching code never triggers a
// port side effect or changes LastAddress.
TAMRIKOV_INLINE uint8 Op1() { return C.Ram[(uint16)(Pc() + 1)]; }
TAMRIKOV_INLINE uint8 Op2() { return C.Ram[(uint16)(Pc() + 2)]; }
TAMRIKOV_INLINE uint16 Op16() { return (uint16)(Op1() | (Op2() << 8)); }
// Yields 0 or 0x100. Handlers need the address as a number, not a pointer, because Read and Write
// recognise the I/O page by address.
TAMRIKOV_INLINE uint16 DpBase() { return (uint16)(C.DirectPage - C.Ram); }

// ---------------------------------------------------------------------------
// Data access with the I/O page rules
// ---------------------------------------------------------------------------

TAMRIKOV_INLINE void RecordWaitAddress()
{
    // Keeps the two latest polling addresses, newest first, so that a loop reading two different
    // ports can still be matched by IdleLoopCheck. The older one must be shifted before the new
    // one is stored.
    C.WaitAddress2 = C.WaitAddress1;
    C.WaitAddress1 = C.PcPtr;
}

uint8 ReadIo(uint16 address)
{
    uint8 *ram = C.Ram;
    switch (address & 0x0F) {
    case 0x3:
        return ReadDspPort();
    case 0x4: case 0x5: case 0x6: case 0x7:
        // Ports 4 to 7 return what is stored in RAM, while WriteIo sends writes to OutPorts. The
        // two directions are separate, so a program does not read back what it wrote.
        RecordWaitAddress();
        return ram[address];
    case 0xD: case 0xE: case 0xF: {
        RecordWaitAddress();
        // These counters clear on read, so the value is saved before the zero is stored. A handler
        // must therefore read such an address exactly once per access.
        const uint8 v = ram[address];
        ram[address] = 0;
        return v;
    }
    default:
        return ram[address];
    }
}

void WriteIo(uint16 address, uint8 value)
{
    uint8 *ram = C.Ram;
    switch (address & 0x0F) {
    case 0x1:
        WriteSoundControlPort(value);
        return;
    case 0x3:
        WriteDspPort(value);
        return;
    case 0x4: case 0x5: case 0x6: case 0x7:
        // The low two bits pick the port: 0xF4 gives index 0 and 0xF7 gives index 3. RAM is left
        // alone because it holds the value seen by reads.
        SoundUnitState.OutPorts[address & 3] = value;
        return;
    case 0xA: case 0xB: case 0xC:
        ram[address] = value;
        // A target of 0 stands for 256, the full range of an 8-bit count. The index runs from 0
        // for 0xFA to 2 for 0xFC.
        SoundUnitState.TimerTarget[address - 0xFA] = value == 0 ? 256 : value;
        return;
    case 0xD: case 0xE: case 0xF:
        // Writes to the counters are dropped, so only a read can clear them from here.
        return;
    default:
        ram[address] = value;
        return;
    }
}

TAMRIKOV_INLINE uint8 Read(uint16 address)
{
    // Recorded for I/O and plain RAM alike, before the dispatch, so the port code already sees the
    // current address.
    C.LastAddress = address;
    if (TAMRIKOV_UNLIKELY((address & 0xFFF0) == 0x00F0))
        return ReadIo(address);
    return C.Ram[address];
}

TAMRIKOV_INLINE void Write(uint16 address, uint8 value)
{
    if (TAMRIKOV_UNLIKELY(address >= 0xFFC0)) {
        // The top 64 bytes have two copies. This one takes each write, even while the boot ROM is
        // shown; the copy in C.Ram changes only when the ROM is hidden, so the visible ROM bytes
        // survive. Address 0xFFC0 maps to index 0 and 0xFFFF to 0x3F.
        SoundUnitState.RamUnderRom[address - 0xFFC0] = value;
        if (!SoundUnitState.BootRomShown)
            C.Ram[address] = value;
        return;
    }
    if (TAMRIKOV_UNLIKELY((address & 0xFFF0) == 0x00F0)) {
        WriteIo(address, value);
        return;
    }
    C.Ram[address] = value;
}

// Stack: page 1, plain RAM.
TAMRIKOV_INLINE void Push(uint8 v) { C.Ram[0x100 + C.S] = v; C.S--; }
// Mirror of Push, which stores first and then decrements: the pointer rests on the next free slot,
// so a pop must increment before it loads.
TAMRIKOV_INLINE uint8 Pop() { C.S++; return C.Ram[0x100 + C.S]; }
TAMRIKOV_INLINE void PushWord(uint16 w)
{
    // The high byte goes to the higher address, as two single pushes would leave it. With S at
    // 0xEF, the high byte lands at 0x1EF, the low byte at 0x1EE, and S ends at 0xED. The cast
    // keeps the low byte in page 1 when S is 0, placing it at 0x1FF.
    C.Ram[0x100 + (uint8)(C.S - 1)] = (uint8)w;
    C.Ram[0x100 + C.S] = (uint8)(w >> 8);
    C.S -= 2;
}
TAMRIKOV_INLINE uint16 PopWord()
{
    // S moves first, so that it points at the high byte and the low byte lies just below, again
    // wrapped within page 1.
    C.S += 2;
    return (uint16)(C.Ram[0x100 + (uint8)(C.S - 1)] | (C.Ram[0x100 + C.S] << 8));
}

TAMRIKOV_INLINE uint8 PackedP()
{
    // Only the bits in 0x3C are taken from C.P. Its negative, overflow, zero and carry bits may be
    // stale, because handlers update the separate fields instead, so code that needs the real
    // status byte must call this.
    return (uint8)((C.P & 0x3C) | (C.Zero & 0x80) | (C.Overflow << 6) | (C.Zero == 0 ? 2 : 0) | C.Carry);
}
TAMRIKOV_INLINE void UnpackP(uint8 p)
{
    C.P = p;
    // C.Zero carries two flags: Z means the whole byte is 0, N is its bit 7. With neither flag set
    // in p it becomes 1, with Z alone 0, and with N alone 0x81.
    C.Zero = (uint8)((p & 0x80) | ((p & SPC_FLAG_ZERO) ? 0 : 1));
    C.Carry = p & 1;
    C.Overflow = (p >> 6) & 1;
    // DirectPage caches the page flag and must change whenever that flag does; SETP and CLRP keep
    // the same pairing.
    C.DirectPage = C.Ram + ((p & SPC_FLAG_PAGE) ? 256 : 0);
}

// Unlike carry and overflow, half-carry has no field of its own and lives directly in C.P.
TAMRIKOV_INLINE void SetHalf(bool h) { C.P = (uint8)(h ? (C.P | SPC_FLAG_HALF) : (C.P & ~SPC_FLAG_HALF)); }
// Folds a word into the C.Zero encoding: 0x8000 gives 0x81 (negative), 0x0080 gives 0x01 (neither
// flag), and only 0x0000 gives 0. Using the low byte alone would report 0x0100 as zero.
TAMRIKOV_INLINE uint8 Zero16(uint16 w) { return (uint8)((w >> 8) | (w != 0 ? 1 : 0)); }

// ---------------------------------------------------------------------------
// Addressing modes: Addr() is the effective address, Len the instruction length
// ---------------------------------------------------------------------------

struct ModeDp { static constexpr uint32 Len = 2; static uint16 Addr() { return (uint16)(DpBase() + Op1()); } };
// The index is added in 8 bits, so the address never leaves the direct page: operand 0xF0 with X =
// 0x20 reaches offset 0x10.
struct ModeDpX { static constexpr uint32 Len = 2; static uint16 Addr() { return (uint16)(DpBase() + (uint8)(Op1() + C.X)); } };
struct ModeDpY { static constexpr uint32 Len = 2; static uint16 Addr() { return (uint16)(DpBase() + (uint8)(Op1() + C.Y)); } };
struct ModeIndX { static constexpr uint32 Len = 1; static uint16 Addr() { return (uint16)(DpBase() + C.X); } };
struct ModeAbs { static constexpr uint32 Len = 3; static uint16 Addr() { return Op16(); } };
// Absolute indexing adds in 16 bits instead, so it crosses pages freely and wraps only at the end
// of RAM.
struct ModeAbsX { static constexpr uint32 Len = 3; static uint16 Addr() { return (uint16)(Op16() + C.X); } };
struct ModeAbsY { static constexpr uint32 Len = 3; static uint16 Addr() { return (uint16)(Op16() + C.Y); } };
// [dp+X]: one word at offset (o + X) & $FF of plain RAM.
struct ModeIndDpX {
    static constexpr uint32 Len = 2;
    static uint16 Addr()
    {
        const uint8 *p = C.DirectPage + (uint8)(Op1() + C.X);
        return (uint16)(p[0] | (p[1] << 8));
    }
};
// [dp]+Y: the pointer's bytes at o and (o + 1) & $FF of plain RAM.
struct ModeIndDpY {
    static constexpr uint32 Len = 2;
    static uint16 Addr()
    {
        const uint8 o = Op1();
        // Y is added to the finished pointer, not to the operand, and the sum wraps at 64 KB. With
        // o = 0xFF the pointer's high byte comes from offset 0 of the same page.
        return (uint16)((C.DirectPage[o] | (C.DirectPage[(uint8)(o + 1)] << 8)) + C.Y);
    }
};

template <class M> TAMRIKOV_INLINE uint8 Fetch() { return Read(M::Addr()); }
struct ModeImm { static constexpr uint32 Len = 2; };
// An immediate operand has no effective address, so ModeImm lacks Addr() and this specialisation
// reads the code byte itself.
template <> TAMRIKOV_INLINE uint8 Fetch<ModeImm>() { return Op1(); }

// ---------------------------------------------------------------------------
// ALU
// ---------------------------------------------------------------------------

typedef uint8 (*AluFn)(uint8 dst, uint8 src);

// H is the carry out of bit 3 (bit 11 for the word forms); for subtraction
// it is set when no borrow came out of that bit. The sound CPU test
// programs check it after every ADC, SBC, ADDW and SUBW.
TAMRIKOV_INLINE bool CarryOutOfBit(uint32 d, uint32 s, uint32 r, uint32 bit) { return ((d ^ s ^ r) & bit) != 0; }

uint8 AluOr(uint8 d, uint8 s) { return C.Zero = (uint8)(d | s); }
uint8 AluAnd(uint8 d, uint8 s) { return C.Zero = (uint8)(d & s); }
uint8 AluEor(uint8 d, uint8 s) { return C.Zero = (uint8)(d ^ s); }
uint8 AluCmp(uint8 d, uint8 s)
{
    // Carry means no borrow: 5 against 5 gives r = 0, so C and Z are set; 3 against 5 gives -2, so
    // C is clear and C.Zero becomes 0xFE, which reads as negative. The old dst is returned so that
    // the function fits AluFn.
    const int32 r = (int32)d - s;
    C.Carry = r >= 0;
    C.Zero = (uint8)r;
    return d;
}
uint8 AluAdc(uint8 d, uint8 s)
{
    // The sum is kept wider than a byte so that carry shows as r > 0xFF, and the old carry is
    // consumed here before the next line replaces it.
    const int32 r = d + s + C.Carry;
    C.Carry = r > 0xFF;
    // Overflow needs operands of equal sign and a result of the other sign: 0x7F + 0x01 = 0x80
    // sets it, 0xFF + 0x01 does not.
    C.Overflow = (~(d ^ s) & (s ^ r) & 0x80) ? 1 : 0;
    SetHalf(CarryOutOfBit(d, s, (uint32)r, 0x10));
    return C.Zero = (uint8)r;
}
uint8 AluSbc(uint8 d, uint8 s)
{
    // A clear carry subtracts one more. With carry set, 0x50 - 0x60 gives -0x10: the result is
    // 0xF0, C is cleared, and H is set because the low nibbles needed no borrow.
    const int32 r = (int32)d + C.Carry - 1 - s;
    C.Carry = r >= 0;
    C.Overflow = ((d ^ s) & (d ^ r) & 0x80) ? 1 : 0;
    SetHalf(!CarryOutOfBit(d, s, (uint32)r, 0x10));
    return C.Zero = (uint8)r;
}
uint8 AluMov(uint8, uint8 s) { return C.Zero = s; }

// reg = F(reg, operand)
template <AluFn F, uint8 SoundCpuStateRecord::*R, class M> void OpReg()
{
    // Fetched once into a local, before the register is read, because a port read may have side
    // effects.
    const uint8 v = Fetch<M>();
    C.*R = F(C.*R, v);
    Advance(M::Len);
}
// CMP reg, operand: no register write.
template <uint8 SoundCpuStateRecord::*R, class M> void OpCmpReg()
{
    AluCmp(C.*R, Fetch<M>());
    Advance(M::Len);
}
// mem = F(mem, src) for dp,dp (opcode ss dd), dp,#imm (opcode ii dd) and
// (X),(Y): the source is read first, then the destination.
struct PairDpDp {
    static constexpr uint32 Len = 3;
    static uint8 Source() { return Read((uint16)(DpBase() + Op1())); }
    static uint16 Dest() { return (uint16)(DpBase() + Op2()); }
};
struct PairDpImm {
    static constexpr uint32 Len = 3;
    static uint8 Source() { return Op1(); }
    static uint16 Dest() { return (uint16)(DpBase() + Op2()); }
};
struct PairIndXIndY {
    static constexpr uint32 Len = 1;
    static uint8 Source() { return Read((uint16)(DpBase() + C.Y)); }
    static uint16 Dest() { return (uint16)(DpBase() + C.X); }
};
template <AluFn F, bool WriteBack, class P> void OpMemAlu()
{
    // The order of the two reads is visible when they hit clear-on-read counters or ports, so they
    // stay in separate statements instead of being arguments of one call.
    const uint8 s = P::Source();
    const uint16 a = P::Dest();
    const uint8 r = F(Read(a), s);
    // Compare instantiations pass false, so they store nothing; writing the unchanged value back
    // could still reach a port.
    if (WriteBack)
        Write(a, r);
    Advance(P::Len);
}

// Stores: mem = reg, no flags.
template <uint8 SoundCpuStateRecord::*R, class M> void OpStore()
{
    // The target is not read first, so a store to a clear-on-read counter leaves it unchanged.
    Write(M::Addr(), C.*R);
    Advance(M::Len);
}
void OpMovDpImm()   // 8F ii dd
{
    Write((uint16)(DpBase() + Op2()), Op1());
    Advance(3);
}
void OpMovDpDp()    // FA ss dd
{
    // This is not built from OpMemAlu with AluMov, because that would also read the destination
    // and set the flags, neither of which happens here.
    const uint8 v = Read((uint16)(DpBase() + Op1()));
    Write((uint16)(DpBase() + Op2()), v);
    Advance(3);
}

// Shifts and increments. RMW on memory, or on a register.
typedef uint8 (*UnaryFn)(uint8 v);
uint8 UnAsl(uint8 v) { C.Carry = v >> 7; return C.Zero = (uint8)(v << 1); }
uint8 UnLsr(uint8 v) { C.Carry = v & 1; return C.Zero = (uint8)(v >> 1); }
// The old carry is saved first, since the outgoing bit overwrites it: 0x80 with carry set becomes
// 0x01, with carry set again.
uint8 UnRol(uint8 v) { const uint8 c = C.Carry; C.Carry = v >> 7; return C.Zero = (uint8)((v << 1) | c); }
uint8 UnRor(uint8 v) { const uint8 c = C.Carry; C.Carry = v & 1; return C.Zero = (uint8)((v >> 1) | (c << 7)); }
// Counting up WaitCounter marks activity, so a loop that steps a counter is not taken for a pure
// polling loop until IdleLoopCheck has worked the count back down.
uint8 UnInc(uint8 v) { C.WaitCounter++; return C.Zero = (uint8)(v + 1); }
uint8 UnDec(uint8 v) { C.WaitCounter++; return C.Zero = (uint8)(v - 1); }

template <UnaryFn F, class M> void OpRmw()
{
    // The address is computed once and reused, so the write cannot go elsewhere even if the
    // operand bytes or index change in between.
    const uint16 a = M::Addr();
    Write(a, F(Read(a)));
    Advance(M::Len);
}
template <UnaryFn F, uint8 SoundCpuStateRecord::*R> void OpUnaryReg()
{
    C.*R = F(C.*R);
    Advance(1);
}

// Register transfers.
template <uint8 SoundCpuStateRecord::*D, uint8 SoundCpuStateRecord::*S, bool Flags> void OpTransfer()
{
    C.*D = C.*S;
    if (Flags)
        C.Zero = C.*D;
    Advance(1);
}

// ---------------------------------------------------------------------------
// Branches
// ---------------------------------------------------------------------------

// The idle-loop skip: a polling loop whose branch returns to the latest
// port/counter read twice without activity stops or fast-forwards the CPU.
TAMRIKOV_INLINE void IdleLoopCheck(uint8 *target)
{
    // The address of the branch target must equal that of a recorded port-reading instruction; a
    // loop that starts with some other instruction runs normally.
    if (!Settings.IdleLoopSkipEnabled || (target != C.WaitAddress1 && target != C.WaitAddress2))
        return;
    // A count of any size above 1 drops to 1, the next pass drops it to 0, and only a pass that
    // finds 0 skips. New activity in between postpones the skip.
    if (C.WaitCounter > 1) {
        C.WaitCounter = 1;
    } else if (C.WaitCounter == 1) {
        C.WaitCounter = 0;
    } else if (Interp.CpuExecuting) {
        // While the main CPU runs, the sound CPU is merely halted. In the other case below,
        // nothing would be gained by waiting, so both clocks jump together to the next event.
        C.Executing = 0;
    } else {
        CpuState.Cycles = CpuState.NextEvent;
        SoundUnitState.Cycles = CpuState.NextEvent;
        // Called after both clocks have moved, because the jump passes over time in which the
        // timers would have been counting.
        CatchUpSoundTimers();
    }
}

// Branch of length Len with its displacement in the last operand byte.
template <bool Skip> TAMRIKOV_INLINE void TakeBranch(uint32 len, uint8 disp)
{
    // The cost table holds the not-taken price, so the extra two cycles are charged here.
    SoundUnitState.Cycles += (int32)C.TwoCycleUnits;
    // The displacement is signed and counts from the next instruction: a two-byte branch at 0x0200
    // with 0xFE returns to 0x0200.
    SetPc(Pc() + len + (int8)disp);
    if (Skip)
        IdleLoopCheck(C.PcPtr);
}

template <int Kind> bool Condition();
// 0 N clear, 1 N set, 2 V clear, 3 V set, 4 C clear, 5 C set, 6 Z clear, 7 Z set
template <> TAMRIKOV_INLINE bool Condition<0>() { return !(C.Zero & 0x80); }
template <> TAMRIKOV_INLINE bool Condition<1>() { return (C.Zero & 0x80) != 0; }
template <> TAMRIKOV_INLINE bool Condition<2>() { return !C.Overflow; }
template <> TAMRIKOV_INLINE bool Condition<3>() { return C.Overflow != 0; }
template <> TAMRIKOV_INLINE bool Condition<4>() { return !C.Carry; }
template <> TAMRIKOV_INLINE bool Condition<5>() { return C.Carry != 0; }
template <> TAMRIKOV_INLINE bool Condition<6>() { return C.Zero != 0; }
template <> TAMRIKOV_INLINE bool Condition<7>() { return C.Zero == 0; }

template <int Kind, bool Skip> void OpBranch()
{
    // Kind is fixed at compile time, so each table entry tests just one flag. Op1 is evaluated
    // before TakeBranch moves the PC.
    if (Condition<Kind>())
        TakeBranch<Skip>(2, Op1());
    else
        Advance(2);
}
// Always taken, so its table cost of 4 already covers the jump and no cycles are added. It makes
// no idle-loop check.
void OpBra() { SetPc(Pc() + 2 + (int8)Op1()); }

template <int Bit, bool Set> void OpBranchBit()  // BBS/BBC dp.bit, rel
{
    const uint8 v = Read((uint16)(DpBase() + Op1()));
    if ((((v >> Bit) & 1) != 0) == Set)
        TakeBranch<false>(3, Op2());
    else
        Advance(3);
}
template <class M> void OpCbne()
{
    const uint8 v = Read(M::Addr());
    // The displacement follows the mode's own operand, at offset M::Len, which makes the
    // instruction M::Len + 1 bytes long. The comparison leaves the flags alone.
    if (v != C.A)
        TakeBranch<true>(M::Len + 1, C.Ram[(uint16)(Pc() + M::Len)]);
    else
        Advance(M::Len + 1);
}
void OpDbnzDp()
{
    const uint16 a = (uint16)(DpBase() + Op1());
    // The decrement wraps, so a starting value of 0 becomes 0xFF and the branch is taken; 256
    // passes bring it back to 0. No flags change.
    const uint8 v = (uint8)(Read(a) - 1);
    Write(a, v);
    if (v != 0)
        TakeBranch<false>(3, Op2());
    else
        Advance(3);
}
void OpDbnzY()
{
    // Y counts down directly instead of through UnDec, so neither the flags nor WaitCounter are
    // touched.
    C.Y--;
    if (C.Y != 0)
        TakeBranch<false>(2, Op1());
    else
        Advance(2);
}

// ---------------------------------------------------------------------------
// Bit operations
// ---------------------------------------------------------------------------

template <int Bit, bool Set> void OpSetClr1()
{
    const uint16 a = (uint16)(DpBase() + Op1());
    const uint8 v = Read(a);
    Write(a, Set ? (uint8)(v | (1 << Bit)) : (uint8)(v & ~(1 << Bit)));
    Advance(2);
}
template <bool Set> void OpTset()
{
    const uint16 a = Op16();
    const uint8 v = Read(a);
    // Flags come from the old memory value, before the write. The game fix changes their source:
    // for A = 1 and v = 2, the AND gives 0 and so Z, while the subtraction gives 0xFF and so N.
    C.Zero = (GameFixWord & FIX_TSET_FLAGS_BY_SUBTRACTION) ? (uint8)(C.A - v) : (uint8)(C.A & v);
    Write(a, Set ? (uint8)(v | C.A) : (uint8)(v & ~C.A));
    Advance(3);
}

// mem.bit operand: 13-bit address, bit number in the top three bits.
TAMRIKOV_INLINE uint16 MemBitAddress()
{
    const uint16 w = Op16();
    // The bit number is left in C.BitIndex as a second result, so this must run before code that
    // uses it. A word of 0xA123 splits into bit 5 and address 0x0123.
    C.BitIndex = (uint8)(w >> 13);
    return (uint16)(w & 0x1FFF);
}
TAMRIKOV_INLINE uint8 MemBit() { const uint16 a = MemBitAddress(); return (Read(a) >> C.BitIndex) & 1; }

template <int Kind> void OpBitCarry()
{
    // Reduced to 0 or 1, as C.Carry is, so that b ^ 1 inverts it and the logic below cannot leave
    // other bits in the carry.
    const uint8 b = MemBit();
    switch (Kind) {
    case 0: C.Carry |= b; break;            // OR1 C,m
    case 1: C.Carry |= b ^ 1; break;        // OR1 C,/m
    case 2: C.Carry &= b; break;            // AND1 C,m
    case 3: C.Carry &= b ^ 1; break;        // AND1 C,/m
    case 4: C.Carry ^= b; break;            // EOR1 C,m
    default: C.Carry = b; break;            // MOV1 C,m
    }
    Advance(3);
}
void OpMov1MemC()
{
    const uint16 a = MemBitAddress();
    const uint8 v = Read(a);
    const uint8 m = (uint8)(1 << C.BitIndex);
    // A read-modify-write that replaces one bit and keeps the other seven; the flags are not
    // affected.
    Write(a, C.Carry ? (uint8)(v | m) : (uint8)(v & ~m));
    Advance(3);
}
void OpNot1()
{
    const uint16 a = MemBitAddress();
    Write(a, (uint8)(Read(a) ^ (1 << C.BitIndex)));
    Advance(3);
}

// ---------------------------------------------------------------------------
// 16-bit operations
// ---------------------------------------------------------------------------

TAMRIKOV_INLINE uint16 YA() { return (uint16)(C.A | (C.Y << 8)); }
TAMRIKOV_INLINE void SetYA(uint16 w) { C.A = (uint8)w; C.Y = (uint8)(w >> 8); }
TAMRIKOV_INLINE uint16 DpWordLow() { return (uint16)(DpBase() + Op1()); }
// The high byte's offset wraps inside the direct page: operand 0xFF pairs offset 0xFF with offset
// 0x00.
TAMRIKOV_INLINE uint16 DpWordHigh() { return (uint16)(DpBase() + (uint8)(Op1() + 1)); }
// The low byte is read in its own statement because C++ does not fix the order of the operands of
// |, and reads of I/O addresses have effects.
TAMRIKOV_INLINE uint16 ReadDpWord() { const uint8 lo = Read(DpWordLow()); return (uint16)(lo | (Read(DpWordHigh()) << 8)); }

void OpMovwYaDp() { const uint16 w = ReadDpWord(); SetYA(w); C.Zero = Zero16(w); Advance(2); }
void OpMovwDpYa() { Write(DpWordLow(), C.A); Write(DpWordHigh(), C.Y); Advance(2); }
template <int Delta> void OpIncDecW()
{
    // Both bytes are read before either is written, so a carry passes between them: 0x00FF + 1
    // stores 0x00 and 0x01. The flags describe the whole word and C is unchanged.
    const uint16 w = (uint16)(ReadDpWord() + Delta);
    Write(DpWordLow(), (uint8)w);
    Write(DpWordHigh(), (uint8)(w >> 8));
    C.Zero = Zero16(w);
    Advance(2);
}
void OpAddw()
{
    const uint32 d = YA(), s = ReadDpWord();
    // The incoming carry is not added, unlike in AluAdc. For 0x7FFF + 1 the result 0x8000 sets V
    // and H and clears C.
    const uint32 r = d + s;
    C.Carry = r > 0xFFFF;
    C.Overflow = (~(d ^ s) & (s ^ r) & 0x8000) ? 1 : 0;
    SetHalf(CarryOutOfBit(d, s, r, 0x1000));
    SetYA((uint16)r);
    C.Zero = Zero16((uint16)r);
    Advance(2);
}
void OpSubw()
{
    // Signed 32-bit operands let a borrow show up as a negative r, which is what the carry test
    // relies on.
    const int32 d = YA(), s = ReadDpWord();
    const int32 r = d - s;
    C.Carry = r >= 0;
    C.Overflow = ((d ^ s) & (d ^ r) & 0x8000) ? 1 : 0;
    SetHalf(!CarryOutOfBit((uint32)d, (uint32)s, (uint32)r, 0x1000));
    SetYA((uint16)r);
    C.Zero = Zero16((uint16)r);
    Advance(2);
}
void OpCmpw()
{
    const int32 d = YA(), s = ReadDpWord();
    // Only carry, zero and negative change; YA, V and H keep their values.
    C.Carry = d >= s;
    C.Zero = Zero16((uint16)(d - s));
    Advance(2);
}
void OpMul()
{
    // The largest product, 0xFF * 0xFF = 0xFE01, fits in 16 bits, so the cast loses nothing.
    const uint16 r = (uint16)(C.Y * C.A);
    SetYA(r);
    C.Zero = Zero16(r);
    Advance(1);
}
void OpDiv()
{
    const uint32 ya = YA();
    // H compares the low nibbles of the divisor and of Y before the divide.
    if (C.X != 0)
        SetHalf((C.X & 15) <= (C.Y & 15));
    // Catches a zero divisor before the host division below, which would be undefined behaviour. A
    // nonzero example: YA = 0x0203 (515) and X = 10 give A = 51 and Y = 5.
    if (C.X == 0) {
        C.Overflow = 1;
        C.A = C.Y = 0xFF;
    } else {
        const uint32 q = ya / C.X;
        C.Y = (uint8)(ya % C.X);
        C.Overflow = q > 0xFF;
        C.A = (uint8)q;
    }
    C.Zero = C.A;
    Advance(1);
}

// ---------------------------------------------------------------------------
// Flow, stack and flags
// ---------------------------------------------------------------------------

void OpNop() { Advance(1); }
void OpJmpAbs() { SetPc(Op16()); }
void OpJmpIndX()
{
    // The index selects the pointer, not the target. Both pointer bytes are read as plain RAM, and
    // the second wraps from 0xFFFF to 0x0000.
    const uint16 p = (uint16)(Op16() + C.X);
    SetPc(C.Ram[p] | (C.Ram[(uint16)(p + 1)] << 8));
}
// The target is fetched before the push, which could overwrite the operand if the code runs in
// page 1. The pushed address is that of the next instruction: a call at 0x0500 saves 0x0503, and
// OpRet uses it unadjusted.
void OpCall() { const uint16 t = Op16(); PushWord((uint16)(Pc() + 3)); SetPc(t); }
// The single operand byte selects an entry in the top page, 0xFF00 to 0xFFFF.
void OpPcall() { const uint8 u = Op1(); PushWord((uint16)(Pc() + 2)); SetPc(0xFF00 + u); }
template <int N> void OpTcall()
{
    PushWord((uint16)(Pc() + 1));
    // RamUnderRom starts at 0xFFC0, so vector 0 lies at 0xFFDE and vector 15 at 0xFFC0, growing
    // downwards. The vectors come from this copy whether or not the boot ROM is shown.
    const uint8 *v = SoundUnitState.RamUnderRom + 0x1E - 2 * N;
    SetPc(v[0] | (v[1] << 8));
}
void OpBrk()
{
    PushWord((uint16)(Pc() + 1));
    // The status is pushed after the return address and before BREAK is set and IRQ cleared, so
    // OpReti, popping in reverse order, restores the flags as they were.
    Push(PackedP());
    C.P = (uint8)((C.P | SPC_FLAG_BREAK) & ~SPC_FLAG_IRQ);
    // Shares its vector with OpTcall<0>.
    const uint8 *v = SoundUnitState.RamUnderRom + 0x1E;
    SetPc(v[0] | (v[1] << 8));
}
void OpRet() { SetPc(PopWord()); }
void OpReti() { UnpackP(Pop()); SetPc(PopWord()); }
void OpPushPsw() { Push(PackedP()); Advance(1); }
// UnpackP is needed instead of a plain store, since the separate flag fields and the direct page
// pointer must follow the popped byte.
void OpPopPsw() { UnpackP(Pop()); Advance(1); }
template <uint8 SoundCpuStateRecord::*R> void OpPush() { Push(C.*R); Advance(1); }
// Popping a register sets no flags, so it does not go through AluMov.
template <uint8 SoundCpuStateRecord::*R> void OpPop() { C.*R = Pop(); Advance(1); }

// The flag and the cached pointer change together; otherwise later direct-page accesses would use
// the wrong page.
void OpClrp() { C.P &= (uint8)~SPC_FLAG_PAGE; C.DirectPage = C.Ram; Advance(1); }
void OpSetp() { C.P |= SPC_FLAG_PAGE; C.DirectPage = C.Ram + 256; Advance(1); }
void OpClrc() { C.Carry = 0; Advance(1); }
void OpSetc() { C.Carry = 1; Advance(1); }
void OpNotc() { C.Carry ^= 1; Advance(1); }
void OpClrv() { C.Overflow = 0; SetHalf(false); Advance(1); }
void OpEi() { C.P |= SPC_FLAG_IRQ; Advance(1); }
void OpDi() { C.P &= (uint8)~SPC_FLAG_IRQ; Advance(1); }
// Serves both opcodes 0xEF and 0xFF. The PC still advances, so execution resumes at the following
// instruction if Executing is set again.
void OpSleep() { C.Executing = 0; Advance(1); }

void OpXcn() { C.A = (uint8)((C.A >> 4) | (C.A << 4)); C.Zero = C.A; Advance(1); }
void OpDaa()
{
    uint32 lo = C.A & 0x0F, hi = C.A >> 4;
    if (lo > 9) { lo -= 10; hi++; }
    if (hi > 9) { hi -= 10; C.Carry = 1; } else { C.Carry = 0; }
    C.A = (uint8)(hi * 16 + lo);
    C.Zero = C.A;
    Advance(1);
}
void OpDas() { Advance(1); }
void OpMovSpX() { C.S = C.X; Advance(1); }
void OpMovXSp() { C.X = C.S; C.Zero = C.X; Advance(1); }
// X is stepped after the access, so the old value forms the address. No flags are set, while the
// load form below sets them from the loaded byte, not from X.
void OpMovIndXIncA() { Write((uint16)(DpBase() + C.X), C.A); C.X++; Advance(1); }
void OpMovAIndXInc() { C.A = C.Zero = Read((uint16)(DpBase() + C.X)); C.X++; Advance(1); }

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

constexpr auto A = &SoundCpuStateRecord::A;
constexpr auto X = &SoundCpuStateRecord::X;
constexpr auto Y = &SoundCpuStateRecord::Y;

// One row of the eight ALU families: column 4-9 of rows 0-F, even rows
// (dp, !abs, (X), [dp+X], #imm, dp,dp) and odd rows (dp+X, !abs+X, !abs+Y,
// [dp]+Y, dp,#imm, (X),(Y)).
#define ALU_EVEN(F, W) OpReg<F, A, ModeDp>, OpReg<F, A, ModeAbs>, OpReg<F, A, ModeIndX>, \
    OpReg<F, A, ModeIndDpX>, OpReg<F, A, ModeImm>, OpMemAlu<F, W, PairDpDp>
#define ALU_ODD(F, W) OpReg<F, A, ModeDpX>, OpReg<F, A, ModeAbsX>, OpReg<F, A, ModeAbsY>, \
    OpReg<F, A, ModeIndDpY>, OpMemAlu<F, W, PairDpImm>, OpMemAlu<F, W, PairIndXIndY>
// Compare needs its own rows, because OpCmpReg discards the ALU result and the memory forms pass
// false for the write-back.
#define CMP_EVEN OpCmpReg<A, ModeDp>, OpCmpReg<A, ModeAbs>, OpCmpReg<A, ModeIndX>, \
    OpCmpReg<A, ModeIndDpX>, OpCmpReg<A, ModeImm>, OpMemAlu<AluCmp, false, PairDpDp>
#define CMP_ODD OpCmpReg<A, ModeDpX>, OpCmpReg<A, ModeAbsX>, OpCmpReg<A, ModeAbsY>, \
    OpCmpReg<A, ModeIndDpY>, OpMemAlu<AluCmp, false, PairDpImm>, OpMemAlu<AluCmp, false, PairIndXIndY>

} // namespace

// The opcode is the index: high nibble for the row, low nibble for the column. Each ALU or CMP
// macro fills columns 4 to 9, so 0x68 is the fifth entry of CMP_EVEN, the immediate compare. Keep
// 16 entries per row: one too few shifts every later opcode and leaves a null handler at the end
// without a compile error.
constinit const SoundCpuOpHandler SoundCpuOpTable[256] = {
    // 0x
    OpNop, OpTcall<0>, OpSetClr1<0, true>, OpBranchBit<0, true>, ALU_EVEN(AluOr, true),
    OpBitCarry<0>, OpRmw<UnAsl, ModeDp>, OpRmw<UnAsl, ModeAbs>, OpPushPsw, OpTset<true>, OpBrk,
    // 1x
    OpBranch<0, true>, OpTcall<1>, OpSetClr1<0, false>, OpBranchBit<0, false>, ALU_ODD(AluOr, true),
    OpIncDecW<-1>, OpRmw<UnAsl, ModeDpX>, OpUnaryReg<UnAsl, A>, OpUnaryReg<UnDec, X>, OpCmpReg<X, ModeAbs>, OpJmpIndX,
    // 2x
    OpClrp, OpTcall<2>, OpSetClr1<1, true>, OpBranchBit<1, true>, ALU_EVEN(AluAnd, true),
    OpBitCarry<1>, OpRmw<UnRol, ModeDp>, OpRmw<UnRol, ModeAbs>, OpPush<A>, OpCbne<ModeDp>, OpBra,
    // 3x
    OpBranch<1, true>, OpTcall<3>, OpSetClr1<1, false>, OpBranchBit<1, false>, ALU_ODD(AluAnd, true),
    OpIncDecW<1>, OpRmw<UnRol, ModeDpX>, OpUnaryReg<UnRol, A>, OpUnaryReg<UnInc, X>, OpCmpReg<X, ModeDp>, OpCall,
    // 4x
    OpSetp, OpTcall<4>, OpSetClr1<2, true>, OpBranchBit<2, true>, ALU_EVEN(AluEor, true),
    OpBitCarry<2>, OpRmw<UnLsr, ModeDp>, OpRmw<UnLsr, ModeAbs>, OpPush<X>, OpTset<false>, OpPcall,
    // 5x
    OpBranch<2, false>, OpTcall<5>, OpSetClr1<2, false>, OpBranchBit<2, false>, ALU_ODD(AluEor, true),
    OpCmpw, OpRmw<UnLsr, ModeDpX>, OpUnaryReg<UnLsr, A>, OpTransfer<X, A, true>, OpCmpReg<Y, ModeAbs>, OpJmpAbs,
    // 6x
    OpClrc, OpTcall<6>, OpSetClr1<3, true>, OpBranchBit<3, true>, CMP_EVEN,
    OpBitCarry<3>, OpRmw<UnRor, ModeDp>, OpRmw<UnRor, ModeAbs>, OpPush<Y>, OpDbnzDp, OpRet,
    // 7x
    OpBranch<3, false>, OpTcall<7>, OpSetClr1<3, false>, OpBranchBit<3, false>, CMP_ODD,
    OpAddw, OpRmw<UnRor, ModeDpX>, OpUnaryReg<UnRor, A>, OpTransfer<A, X, true>, OpCmpReg<Y, ModeDp>, OpReti,
    // 8x
    OpSetc, OpTcall<8>, OpSetClr1<4, true>, OpBranchBit<4, true>, ALU_EVEN(AluAdc, true),
    OpBitCarry<4>, OpRmw<UnDec, ModeDp>, OpRmw<UnDec, ModeAbs>, OpReg<AluMov, Y, ModeImm>, OpPopPsw, OpMovDpImm,
    // 9x
    OpBranch<4, true>, OpTcall<9>, OpSetClr1<4, false>, OpBranchBit<4, false>, ALU_ODD(AluAdc, true),
    OpSubw, OpRmw<UnDec, ModeDpX>, OpUnaryReg<UnDec, A>, OpMovXSp, OpDiv, OpXcn,
    // Ax
    OpEi, OpTcall<10>, OpSetClr1<5, true>, OpBranchBit<5, true>, ALU_EVEN(AluSbc, true),
    OpBitCarry<5>, OpRmw<UnInc, ModeDp>, OpRmw<UnInc, ModeAbs>, OpCmpReg<Y, ModeImm>, OpPop<A>, OpMovIndXIncA,
    // Bx
    OpBranch<5, true>, OpTcall<11>, OpSetClr1<5, false>, OpBranchBit<5, false>, ALU_ODD(AluSbc, true),
    OpMovwYaDp, OpRmw<UnInc, ModeDpX>, OpUnaryReg<UnInc, A>, OpMovSpX, OpDas, OpMovAIndXInc,
    // Cx
    OpDi, OpTcall<12>, OpSetClr1<6, true>, OpBranchBit<6, true>,
    OpStore<A, ModeDp>, OpStore<A, ModeAbs>, OpStore<A, ModeIndX>, OpStore<A, ModeIndDpX>,
    OpCmpReg<X, ModeImm>, OpStore<X, ModeAbs>, OpMov1MemC, OpStore<Y, ModeDp>, OpStore<Y, ModeAbs>,
    OpReg<AluMov, X, ModeImm>, OpPop<X>, OpMul,
    // Dx
    OpBranch<6, true>, OpTcall<13>, OpSetClr1<6, false>, OpBranchBit<6, false>,
    OpStore<A, ModeDpX>, OpStore<A, ModeAbsX>, OpStore<A, ModeAbsY>, OpStore<A, ModeIndDpY>,
    OpStore<X, ModeDp>, OpStore<X, ModeDpY>, OpMovwDpYa, OpStore<Y, ModeDpX>,
    OpUnaryReg<UnDec, Y>, OpTransfer<A, Y, true>, OpCbne<ModeDpX>, OpDaa,
    // Ex
    OpClrv, OpTcall<14>, OpSetClr1<7, true>, OpBranchBit<7, true>,
    OpReg<AluMov, A, ModeDp>, OpReg<AluMov, A, ModeAbs>, OpReg<AluMov, A, ModeIndX>, OpReg<AluMov, A, ModeIndDpX>,
    OpReg<AluMov, A, ModeImm>, OpReg<AluMov, X, ModeAbs>, OpNot1, OpReg<AluMov, Y, ModeDp>,
    OpReg<AluMov, Y, ModeAbs>, OpNotc, OpPop<Y>, OpSleep,
    // Fx
    OpBranch<7, true>, OpTcall<15>, OpSetClr1<7, false>, OpBranchBit<7, false>,
    OpReg<AluMov, A, ModeDpX>, OpReg<AluMov, A, ModeAbsX>, OpReg<AluMov, A, ModeAbsY>, OpReg<AluMov, A, ModeIndDpY>,
    OpReg<AluMov, X, ModeDp>, OpReg<AluMov, X, ModeDpY>, OpMovDpDp, OpReg<AluMov, Y, ModeDpX>,
    OpUnaryReg<UnInc, Y>, OpTransfer<Y, A, true>, OpDbnzY, OpSleep,
};

#undef ALU_EVEN
#undef ALU_ODD
#undef CMP_EVEN
#undef CMP_ODD

// Published base costs in sound-CPU cycles (branches: not taken); MOVW dp,YA 4.
constinit const uint8 SoundCpuOpCycles[256] = {
    //0 1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 4, 6, 8, // 0x
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 6, 5, 2, 2, 4, 6, // 1x
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 4, 5, 4, // 2x
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 6, 5, 2, 2, 3, 8, // 3x
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 4, 6, 6, // 4x
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 4, 5, 2, 2, 4, 3, // 5x
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 4, 5, 5, // 6x
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 3, 6, // 7x
    2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 2, 4, 5, // 8x
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 12, 5, // 9x
    3, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 2, 4, 4, // Ax
    2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 3, 4, // Bx
    3, 8, 4, 5, 4, 5, 4, 7, 2, 5, 6, 4, 5, 2, 4, 9, // Cx
    2, 8, 4, 5, 5, 6, 6, 7, 4, 5, 4, 5, 2, 2, 6, 3, // Dx
    2, 8, 4, 5, 3, 4, 3, 6, 2, 4, 5, 3, 4, 3, 4, 3, // Ex
    2, 8, 4, 5, 4, 5, 5, 6, 3, 4, 5, 4, 2, 2, 4, 3, // Fx
};

// ---------------------------------------------------------------------------
// Entry points for direct-page and tool accesses
// ---------------------------------------------------------------------------

uint8 ReadSoundCpuMemory(uint8 offset)
{
    // The offset is relative to the current direct page, so with page 0 selected, offsets from
    // 0xF0 up reach the I/O registers.
    return Read((uint16)(DpBase() + offset));
}

// Not a passive peek: it clears counters when they are read, sets LastAddress and may record the
// current PcPtr as a wait address.
uint8 SoundCpuReadByte(uint16 address) { return Read(address); }
// Follows the same rules as an executed store, so it can trigger port writes, and bytes from
// 0xFFC0 up stay hidden while the boot ROM is shown.
void SoundCpuWriteByte(uint16 address, uint8 value) { Write(address, value); }
