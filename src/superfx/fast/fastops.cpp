// The fast core's instructions, its dispatch tables and its run loop.
//
// Every instruction is one body, Exec<Page, Op, Context>. Its threaded handler
// runs the body and takes the budget step; its step twin runs the body and
// returns. A body returns what must run next inside the same handler: nothing
// (DONE), or the instruction now in the pipe, through the step table (a
// prefix or a branch's delay slot), the after-WITH table (after WITH, where
// TO is MOVE and FROM is MOVES) or the R15 table (after FROM R15 and WITH
// R15, where the prefixes keep the R15 word current).
//
// R15 read through Sreg is the R15 word, which only FROM R15, WITH R15 and
// the prefixes of the R15 table store; an operand R15 named in the opcode is
// the fetch position itself. After ALT2 or ALT3 the R15 table hands on to the
// step table, whose prefixes and branches store nothing, so an instruction
// further down such a chain reads the word as it was last stored.
#include "fastcore.h"
#include "fastinternal.h"

#include <array>
#include <utility>

using namespace superfxfast;

SuperFXFastState SuperFXFast;
SuperFXLiveValues SuperFXLive;

namespace {

enum : uint32 { DONE = 0, NEXT_STEP = 1, NEXT_AFTER_WITH = 2, NEXT_R15 = 3 };
enum Context { PLAIN, AFTER_WITH, R15_SYNC };

// What the prefixes of a chain do once its last instruction is done.
enum : uint8 { ACT_ROM_REFRESH = 1, ACT_RELOAD_TO15 = 2, ACT_RELOAD_WITH15 = 4 };

// A chain longer than this inside one handler (a page of prefixes, branches
// into branches) pays for every further link and can end the run.
constexpr uint32 CHAIN_FREE_LINKS = 16;

struct FastNext;
using ThreadedHandler = FastNext (*)();
struct FastNext {
    ThreadedHandler Fn;
};
using StepHandler = uint32 (*)();

ThreadedHandler ThreadedTable[1024];
StepHandler StepTable[1024];
StepHandler AfterWithTable[1024];
// The instruction after FROM R15 and WITH R15.
StepHandler SuperFXR15Table[1024];

// ---------------------------------------------------------------------------
// Operands and results

TAMRIKOV_INLINE uint32 Source() { return SuperFXFast.R[SuperFXLive.SourceReg]; }

// Register n as an operand: R15 is the address after the executing opcode.
template <uint32 N>
TAMRIKOV_INLINE uint32 Reg()
{
    if constexpr (N == 15)
        return SuperFXLive.FetchPointer;
    else
        return SuperFXFast.R[N];
}

TAMRIKOV_INLINE void SetRomBuffer()
{
    SuperFXLive.RomBufferBank = SuperFXFast.Rombr & 0xFF;
    SuperFXFast.RomBufferPosition = SuperFXFast.R[14];
}

// The R15 word as an instruction now running reads it.
TAMRIKOV_INLINE void StoreR15() { SuperFXFast.R[15] = SuperFXLive.FetchPointer; }

// An instruction that names R15 (a jump) moves the fetch position; the
// opcode already in the pipe runs first.
template <uint32 N>
TAMRIKOV_INLINE void WriteReg(uint32 value)
{
    value &= 0xFFFF;
    if constexpr (N == 15) {
        SuperFXLive.FetchPointer = value;
    } else {
        SuperFXFast.R[N] = value;
        if constexpr (N == 14)
            SetRomBuffer();
    }
}
// R15 written through Dreg is the word only; the prefix that pointed Dreg at
// R15 makes it the fetch position when its chain ends.
TAMRIKOV_INLINE void WriteDest(uint32 value)
{
    const uint32 n = SuperFXLive.DestReg;
    value &= 0xFFFF;
    SuperFXFast.R[n] = value;
    if (n >= 14) {
        if (n == 14)
            SetRomBuffer();
        else
            SuperFXLive.R15Written = 1;
    }
}

TAMRIKOV_INLINE void SetResult(uint32 value) { SuperFXFast.Result = value & 0xFFFF; }

TAMRIKOV_INLINE bool FlagZ() { return (SuperFXFast.Result & 0xFFFF) == 0; }
TAMRIKOV_INLINE bool FlagS15() { return (SuperFXFast.Result & SUPERFX_RESULT_SIGN) != 0; }
TAMRIKOV_INLINE bool FlagS() { return (SuperFXFast.Result & SUPERFX_RESULT_ANY_SIGN) != 0; }
TAMRIKOV_INLINE bool FlagCY() { return (SuperFXFast.Carry & 1) != 0; }
TAMRIKOV_INLINE bool FlagOV() { return (SuperFXFast.Overflow & 0xFF) != 0; }

TAMRIKOV_INLINE uint8 *Ram() { return SuperFXLive.RamBankBase; }
TAMRIKOV_INLINE void Latch(uint32 address)
{
    SuperFXFast.RamAddress = address & 0xFFFF;
    SuperFXLive.RamAddressBank = SuperFXFast.Rambr;
}
TAMRIKOV_INLINE uint32 LoadWord(uint32 a)
{
    Latch(a);
    return Ram()[a & 0xFFFF] | (uint32)Ram()[(a ^ 1) & 0xFFFF] << 8;
}
TAMRIKOV_INLINE void StoreWord(uint32 a, uint32 v)
{
    Latch(a);
    Ram()[a & 0xFFFF] = (uint8)v;
    Ram()[(a ^ 1) & 0xFFFF] = (uint8)(v >> 8);
}

TAMRIKOV_INLINE uint8 RomBufferByte()
{
    return SuperFXLive.BankTable[SuperFXLive.RomBufferBank][SuperFXFast.RomBufferPosition & 0xFFFF];
}

TAMRIKOV_INLINE void SetColour(uint32 v)
{
    v &= 0xFF;
    if (SuperFXFast.Por & 0x04)
        v = (v & 0xF0) | (v >> 4);
    if (SuperFXFast.Por & 0x08)
        v = (SuperFXFast.Colr & 0xF0) | (v & 0x0F);
    if (v != SuperFXFast.Colr) {
        SuperFXFast.Colr = v;
        SetPlaneMasks();
    }
}

// The CACHE rule; LJMP clears the flag first.
TAMRIKOV_INLINE void CacheBase(uint32 pc)
{
    const uint32 base = pc & 0xFFF0;
    if (base != SuperFXFast.Cbr && SuperFXFast.CacheFlag != 1) {
        SuperFXFast.Cbr = base;
        SuperFXFast.CacheFlag = 1;
    }
}

TAMRIKOV_INLINE void Add(uint32 a, uint32 b, uint32 carry)
{
    const uint32 r = a + b + carry;
    SuperFXFast.Carry = r > 0xFFFF;
    SuperFXFast.Overflow = ((a ^ r) & (b ^ r) & 0x8000) != 0;
    SetResult(r);
    WriteDest(r);
}
// a - b - borrow; CMP writes no register.
template <bool Write>
TAMRIKOV_INLINE void Sub(uint32 a, uint32 b, uint32 borrow)
{
    const uint32 r = a - b - borrow;
    SuperFXFast.Carry = (int32)r >= 0;
    SuperFXFast.Overflow = ((a ^ b) & (a ^ r) & 0x8000) != 0;
    SetResult(r);
    if constexpr (Write)
        WriteDest(r);
}

TAMRIKOV_INLINE void Logic(uint32 r)
{
    SetResult(r);
    WriteDest(r);
}

// ---------------------------------------------------------------------------
// Plotting: one body per depth, transparency test, dither and freeze high.

template <uint32 Depth, bool Test, bool Dither, bool Freeze>
TAMRIKOV_INLINE void Plot()
{
    const uint32 x = SuperFXFast.R[1] & 0xFF, y = SuperFXFast.R[2] & 0xFF;
    const uint32 colr = SuperFXFast.Colr;
    const int32 tile = SuperFXLive.TileTable[x << 8 | y];
    bool draw = tile >= 0;
    if constexpr (Test) {
        if constexpr (Depth == 2) draw = draw && (colr & 0x03);
        else if constexpr (Depth == 4) draw = draw && (colr & 0x0F);
        else if constexpr (Freeze) draw = draw && (colr & 0x0F);
        else draw = draw && colr;
    }
    if (draw) {
        constexpr uint32 pairs = Depth / 2;
        uint32 row = SuperFXLive.ScreenBase + (uint32)tile * (Depth * 8) + (y & 7) * 2;
        const uint8 bit = (uint8)(0x80 >> (x & 7));
        const bool high = Dither && Depth != 8 && ((x ^ y) & 1);
        uint8 *ram = SuperFXLive.Ram;
        for (uint32 p = 0; p < pairs; p++, row += 16) {
            const uint32 mask = SuperFXLive.PlaneMask[high ? p + 2 : p];
            const uint32 at = row & (SUPERFX_RAM_BANKS * 0x10000 - 1);
            ram[at] = (uint8)((ram[at] & ~bit) | (mask & bit));
            ram[at + 1] = (uint8)((ram[at + 1] & ~bit) | ((mask >> 8) & bit));
        }
    }
    SuperFXFast.R[1] = (SuperFXFast.R[1] + 1) & 0xFFFF;
}

TAMRIKOV_INLINE uint32 ReadPixel()
{
    const uint32 x = SuperFXFast.R[1] & 0xFF, y = SuperFXFast.R[2] & 0xFF;
    const int32 tile = SuperFXLive.TileTable[x << 8 | y];
    if (tile < 0)
        return 0xFF;
    const uint32 mode = SuperFXFast.Scmr & 3;
    const uint32 depth = mode == 0 ? 2 : mode == 3 ? 8 : 4;
    const uint32 shift = 7 - (x & 7);
    uint32 row = SuperFXLive.ScreenBase + (uint32)tile * (depth * 8) + (y & 7) * 2;
    uint32 v = 0;
    for (uint32 p = 0; p < depth / 2; p++, row += 16) {
        const uint32 at = row & (SUPERFX_RAM_BANKS * 0x10000 - 1);
        v |= ((SuperFXLive.Ram[at] >> shift) & 1) << (2 * p);
        v |= ((SuperFXLive.Ram[at + 1] >> shift) & 1) << (2 * p + 1);
    }
    return v;
}

// ---------------------------------------------------------------------------
// The instruction bodies

TAMRIKOV_INLINE void Fetch()
{
    SuperFXLive.PipeByte = ProgramByte(SuperFXLive.FetchPointer);
    SuperFXLive.FetchPointer = (SuperFXLive.FetchPointer + 1) & 0xFFFF;
}
TAMRIKOV_INLINE uint32 Operand()
{
    const uint32 b = ProgramByte(SuperFXLive.FetchPointer);
    SuperFXLive.FetchPointer = (SuperFXLive.FetchPointer + 1) & 0xFFFF;
    return b;
}

TAMRIKOV_INLINE void Stop()
{
    SuperFXFast.Sfr &= ~0x20u;
    if (!(SuperFXFast.Cfgr & 0x80))
        SuperFXFast.Sfr |= 0x8000;
    SuperFXLive.StopCounter += (uint32)SuperFXLive.RunBudget + (uint32)SuperFXLive.BudgetShortfall - 0x10000000u;
    SuperFXLive.RunBudget = 1;
}

template <uint32 Op>
TAMRIKOV_INLINE bool BranchTaken()
{
    if constexpr (Op == 0x05) return true;
    else if constexpr (Op == 0x06) return FlagS15() == FlagOV();
    else if constexpr (Op == 0x07) return FlagS15() != FlagOV();
    else if constexpr (Op == 0x08) return !FlagZ();
    else if constexpr (Op == 0x09) return FlagZ();
    else if constexpr (Op == 0x0A) return !FlagS();
    else if constexpr (Op == 0x0B) return FlagS();
    else if constexpr (Op == 0x0C) return !FlagCY();
    else if constexpr (Op == 0x0D) return FlagCY();
    else if constexpr (Op == 0x0E) return !FlagOV();
    else return FlagOV();
}

// Pages that share a body: the instruction the fast core runs on a page.
constexpr uint32 BodyPage(uint32 page, uint32 op)
{
    const bool ownAlt1Only = (op >= 0x30 && op <= 0x3B) || (op >= 0x40 && op <= 0x4E) || op == 0x96 ||
                             (op >= 0x98 && op <= 0x9D) || op == 0x9F;
    if (ownAlt1Only)
        return page == 1 ? 1 : 0;
    if ((op >= 0xA0 && op <= 0xAF) || op >= 0xF0)
        return page == 3 ? 0 : page;
    if (op == 0xDF)
        return page == 1 ? 0 : page;
    return page;
}

// The entries that the after-WITH table replaces.
constexpr bool AfterWithDiffers(uint32 op)
{
    return (op >= 0x05 && op <= 0x1F) || (op >= 0x3D && op <= 0x3F) || (op >= 0xB0 && op <= 0xBF);
}

template <uint32 P, uint32 Op, Context C>
TAMRIKOV_INLINE uint32 Exec()
{
    constexpr uint32 n = Op & 0x0F;
    constexpr uint32 hi = Op >> 4;
    SuperFXLiveValues &L = SuperFXLive;
    SuperFXFastState &S = SuperFXFast;

    if constexpr (Op == 0x00) {
        Fetch();
        Stop();
        return DONE;
    } else if constexpr (Op == 0x01) {
        Fetch();
        return DONE;
    } else if constexpr (Op == 0x02) {
        CacheBase(L.FetchPointer);
        Fetch();
        return DONE;
    } else if constexpr (Op == 0x03 || Op == 0x04) {
        const uint32 s = Source();
        Fetch();
        const uint32 r = Op == 0x03 ? s >> 1 : ((s << 1) | (S.Carry & 1));
        S.Carry = Op == 0x03 ? (s & 1) : ((s >> 15) & 1);
        Logic(r);
        return DONE;
    } else if constexpr (Op >= 0x05 && Op <= 0x0F) {
        const int32 offset = (int8)Operand();
        const uint32 target = (L.FetchPointer + (uint32)offset) & 0xFFFF;
        Fetch();
        if (BranchTaken<Op>())
            L.FetchPointer = target;
        // The delay slot stays in the context: no R15 store here, so in the
        // R15 context it reads the word stored before the branch.
        return C == AFTER_WITH ? NEXT_AFTER_WITH : C == R15_SYNC ? NEXT_R15 : NEXT_STEP;
    } else if constexpr (hi == 0x1) {
        if constexpr (C == R15_SYNC) {
            // After WITH R15 (B set): MOVE Rn, R15, which places the fetch
            // position itself.
            if (S.BFlag) {
                if constexpr (n == 15) {
                    // MOVE R15, R15: the next byte runs as the delay slot and
                    // again at its own address.
                    L.PipeByte = ProgramByte(L.FetchPointer);
                    L.FetchPointer = Source() & 0xFFFF;
                } else {
                    const uint32 v = Source();
                    Fetch();
                    WriteReg<n>(v);
                }
                L.FetchMoved = 1;
                return DONE;
            }
        }
        if constexpr (C == AFTER_WITH) {
            const uint32 v = Source();
            Fetch();
            WriteReg<n>(v);
            return DONE;
        } else {
            L.DestReg = n;
            Fetch();
            if constexpr (n == 14)
                L.ChainActions |= ACT_ROM_REFRESH;
            if constexpr (n == 15)
                L.ChainActions |= ACT_RELOAD_TO15;
            if constexpr (C == R15_SYNC) {
                StoreR15();
                L.FetchMoved = 1;
                return NEXT_R15;
            }
            return NEXT_STEP;
        }
    } else if constexpr (hi == 0x2) {
        L.SourceReg = L.DestReg = n;
        S.BFlag = 1;
        Fetch();
        if constexpr (n == 14)
            L.ChainActions |= ACT_ROM_REFRESH;
        if constexpr (n == 15) {
            StoreR15();
            L.FetchMoved = 0;
            L.ChainActions |= ACT_RELOAD_WITH15;
            return NEXT_R15;
        }
        return NEXT_AFTER_WITH;
    } else if constexpr (Op >= 0x30 && Op <= 0x3B) {
        const uint32 a = S.R[n], v = Source();
        Fetch();
        if constexpr (P == 1) {
            Latch(a);
            Ram()[a & 0xFFFF] = (uint8)v;
        } else {
            StoreWord(a, v);
        }
        return DONE;
    } else if constexpr (Op == 0x3C) {
        const uint32 r = (S.R[12] - 1) & 0xFFFF;
        S.R[12] = r;
        SetResult(r);
        Fetch();
        if (r != 0)
            L.FetchPointer = S.R[13];
        return DONE;
    } else if constexpr (Op >= 0x3D && Op <= 0x3F) {
        S.BFlag = 0;
        L.AltMode |= Op - 0x3C;
        Fetch();
        if constexpr (C == R15_SYNC) {
            // ALT1 keeps the R15 context; ALT2 and ALT3 hand on to the step
            // table, which stores R15 no more.
            StoreR15();
            return Op == 0x3D ? NEXT_R15 : NEXT_STEP;
        }
        return C == AFTER_WITH ? NEXT_AFTER_WITH : NEXT_STEP;
    } else if constexpr (Op >= 0x40 && Op <= 0x4B) {
        const uint32 a = S.R[n];
        Fetch();
        if constexpr (P == 1) {
            Latch(a);
            WriteDest(Ram()[a & 0xFFFF]);
        } else {
            WriteDest(LoadWord(a));
        }
        return DONE;
    } else if constexpr (Op == 0x4C) {
        // PLOT is patched in by mode; this slot holds RPIX (page 1) and the
        // 4-bit default until the first selection.
        Fetch();
        if constexpr (P == 1)
            WriteDest(ReadPixel());
        else
            Plot<4, false, false, false>();
        return DONE;
    } else if constexpr (Op == 0x4D) {
        const uint32 s = Source();
        Fetch();
        Logic((s >> 8) | ((s & 0xFF) << 8));
        return DONE;
    } else if constexpr (Op == 0x4E) {
        const uint32 s = Source();
        Fetch();
        if constexpr (P == 1) {
            S.Por = s;
            SuperFXSelectPlot();
        } else {
            SetColour(s);
        }
        return DONE;
    } else if constexpr (Op == 0x4F) {
        const uint32 s = Source();
        Fetch();
        Logic(~s);
        return DONE;
    } else if constexpr (hi == 0x5) {
        const uint32 s = Source(), b = P >= 2 ? n : Reg<n>();
        Fetch();
        Add(s, b, (P & 1) ? (S.Carry & 1) : 0);
        return DONE;
    } else if constexpr (hi == 0x6) {
        const uint32 s = Source(), b = P == 2 ? n : Reg<n>();
        Fetch();
        if constexpr (P == 3)
            Sub<false>(s, b, 0);
        else
            Sub<true>(s, b, P == 1 ? 1 - (S.Carry & 1) : 0);
        return DONE;
    } else if constexpr (Op == 0x70) {
        Fetch();
        const uint32 r = (S.R[7] & 0xFF00) | (S.R[8] >> 8);
        S.Result = ((r & 0xF0F0) == 0 ? 1 : 0) | ((r & 0x8080) ? SUPERFX_RESULT_MERGE_SIGN : 0);
        S.Overflow = (r & 0xC0C0) != 0;
        S.Carry = (r & 0xE0E0) != 0;
        WriteDest(r);
        return DONE;
    } else if constexpr (hi == 0x7) {
        const uint32 s = Source(), b = P >= 2 ? n : Reg<n>();
        Fetch();
        Logic((P & 1) ? s & ~b : s & b);
        return DONE;
    } else if constexpr (hi == 0x8) {
        const uint32 s = Source(), b = P >= 2 ? n : Reg<n>();
        Fetch();
        if constexpr (P & 1)
            Logic((s & 0xFF) * (b & 0xFF));
        else
            Logic((uint32)((int32)(int8)s * (int32)(int8)b));
        return DONE;
    } else if constexpr (Op == 0x90) {
        const uint32 v = Source();
        Fetch();
        uint8 *bank = SuperFXLive.Ram + SuperFXLive.RamAddressBank * 0x10000;
        const uint32 a = S.RamAddress & 0xFFFF;
        bank[a] = (uint8)v;
        bank[a ^ 1] = (uint8)(v >> 8);
        return DONE;
    } else if constexpr (Op >= 0x91 && Op <= 0x94) {
        const uint32 r = L.FetchPointer + n;
        Fetch();
        WriteReg<11>(r);
        return DONE;
    } else if constexpr (Op == 0x95) {
        const uint32 s = Source();
        Fetch();
        Logic((uint32)(int32)(int8)s);
        return DONE;
    } else if constexpr (Op == 0x96) {
        const uint32 s = Source();
        Fetch();
        S.Carry = s & 1;
        Logic((P == 1 && s == 0xFFFF) ? 0 : (uint32)((int32)(int16)s >> 1));
        return DONE;
    } else if constexpr (Op == 0x97) {
        const uint32 s = Source();
        Fetch();
        const uint32 r = (s >> 1) | ((S.Carry & 1) << 15);
        S.Carry = s & 1;
        Logic(r);
        return DONE;
    } else if constexpr (Op >= 0x98 && Op <= 0x9D) {
        const uint32 target = S.R[n], s = Source();
        Fetch();
        if constexpr (P == 1) {
            S.Pbr = target & 0x7F;
            L.ProgramBankBase = L.BankTable[S.Pbr];
            L.FetchPointer = s & 0xFFFF;
            S.CacheFlag = 0;
            CacheBase(s);
        } else {
            WriteReg<15>(target);
        }
        return DONE;
    } else if constexpr (Op == 0x9E) {
        const uint32 s = Source();
        Fetch();
        const uint32 r = s & 0xFF;
        S.Result = r << 8;
        WriteDest(r);
        return DONE;
    } else if constexpr (Op == 0x9F) {
        const uint32 s = Source();
        Fetch();
        const uint32 p = (uint32)((int32)(int16)s * (int32)(int16)S.R[6]);
        // LMULT writes R4 (the low half) before Dreg, and its carry is bit 15
        // of R4 as it then stands: into R4 it leaves the high half, with the
        // carry from that. The public LMULT program's picture shows R4 so,
        // where writing Dreg first would leave the low half.
        if constexpr (P == 1)
            WriteReg<4>(p);
        Logic(p >> 16);
        S.Carry = P == 1 ? (S.R[4] >> 15) & 1 : (p >> 15) & 1;
        return DONE;
    } else if constexpr (hi == 0xA) {
        const uint32 k = Operand();
        if constexpr (P == 0) {
            Fetch();
            WriteReg<n>((uint32)(int32)(int8)k);
        } else if constexpr (P == 1) {
            Fetch();
            WriteReg<n>(LoadWord(k << 1));
        } else {
            const uint32 v = Reg<n>() - 1;   // the SMS opcode's address + 1 for R15
            Fetch();
            StoreWord(k << 1, n == 15 ? v : S.R[n]);
        }
        return DONE;
    } else if constexpr (hi == 0xB) {
        // MOVES after WITH (in the R15 table only while B is set: after WITH
        // R15 it writes R15, a jump to Rn).
        if (C == AFTER_WITH || (C == R15_SYNC && S.BFlag)) {
            const uint32 v = Reg<n>();
            Fetch();
            S.Overflow = (v & 0x80) != 0;
            SetResult(v);
            WriteDest(v);
            return DONE;
        }
        L.SourceReg = n;
        Fetch();
        if constexpr (n == 15) {
            StoreR15();
            return NEXT_R15;
        }
        return NEXT_STEP;
    } else if constexpr (Op == 0xC0) {
        const uint32 s = Source();
        Fetch();
        S.Result = s & 0xFF00;
        WriteDest(s >> 8);
        return DONE;
    } else if constexpr (hi == 0xC) {
        const uint32 s = Source(), b = P >= 2 ? n : Reg<n>();
        Fetch();
        Logic((P & 1) ? s ^ b : s | b);
        return DONE;
    } else if constexpr ((hi == 0xD || hi == 0xE) && n != 0xF) {
        const uint32 r = (S.R[n] + (hi == 0xD ? 1 : 0xFFFF)) & 0xFFFF;
        Fetch();
        SetResult(r);
        WriteReg<n>(r);
        return DONE;
    } else if constexpr (Op == 0xDF) {
        const uint32 s = Source();
        Fetch();
        if constexpr (P == 0) {
            SetColour(RomBufferByte());
        } else if constexpr (P == 2) {
            S.Rambr = s & (SUPERFX_RAM_BANKS - 1);
            L.RamBankBase = L.Ram + S.Rambr * 0x10000;
        } else {
            S.Rombr = s & 0x7F;
        }
        return DONE;
    } else if constexpr (Op == 0xEF) {
        const uint32 s = Source(), b = RomBufferByte();
        Fetch();
        if constexpr (P == 0) WriteDest(b);
        else if constexpr (P == 1) WriteDest((s & 0xFF) | b << 8);
        else if constexpr (P == 2) WriteDest((s & 0xFF00) | b);
        else WriteDest((uint32)(int32)(int8)b);
        return DONE;
    } else {
        static_assert(hi == 0xF);
        const uint32 lo = Operand();
        const uint32 w = lo | Operand() << 8;
        if constexpr (P == 0) {
            Fetch();
            WriteReg<n>(w);
        } else if constexpr (P == 1) {
            Fetch();
            WriteReg<n>(LoadWord(w));
        } else {
            const uint32 v = Reg<n>() - 2;   // the SM opcode's address + 1 for R15
            Fetch();
            StoreWord(w, n == 15 ? v : S.R[n]);
        }
        return DONE;
    }
}

// ---------------------------------------------------------------------------
// Chains, the budget step and the handlers

TAMRIKOV_INLINE void RestoreDefaults()
{
    SuperFXLive.SourceReg = SuperFXLive.DestReg = 0;
    SuperFXLive.AltMode = 0;
    SuperFXFast.BFlag = 0;
}

// Runs the instructions a prefix or branch hands on, one after another, then
// restores the prefix defaults. False when the chain spent the budget: the run
// then ends with the prefix state pending, which the next run resumes.
TAMRIKOV_INLINE bool RunChain(uint32 next)
{
    SuperFXLiveValues &L = SuperFXLive;
    uint32 links = 0;
    while (next != DONE) {
        const StepHandler *table =
            next == NEXT_AFTER_WITH ? AfterWithTable : next == NEXT_R15 ? SuperFXR15Table : StepTable;
        next = table[L.AltMode << 8 | L.PipeByte]();
        if (next != DONE && ++links >= CHAIN_FREE_LINKS) {
            L.RunBudget -= 9;
            if (L.RunBudget < 0) {
                L.ChainNext = (uint8)next;
                return false;
            }
        }
    }
    // TO R14 and WITH R14 point the ROM buffer at R14 in the current ROM bank
    // whatever their instruction did.
    const uint8 actions = L.ChainActions;
    if (actions & ACT_ROM_REFRESH)
        SetRomBuffer();
    // TO R15 and WITH R15 make R15 the fetch position only when their chain
    // wrote it: an instruction that wrote something else (a store, a move to
    // another register) or moved the fetch position itself (a branch, an
    // instruction with operand bytes) is not sent back to a stale R15. WITH
    // R15 leaves the position to the R15-table handlers that placed it.
    if (L.R15Written &&
        ((actions & ACT_RELOAD_TO15) || ((actions & ACT_RELOAD_WITH15) && !L.FetchMoved)))
        L.FetchPointer = SuperFXFast.R[15] & 0xFFFF;
    L.ChainActions = L.R15Written = L.FetchMoved = L.ChainNext = 0;
    RestoreDefaults();
    return true;
}

// Between threaded handlers the prefix state is the default, so the next
// handler always comes from page 0. A job that starts with an ALT mode (the
// host wrote it, or a run ended inside a prefix chain) takes its first
// instruction through the step tables at the entry.
TAMRIKOV_INLINE FastNext Continue(int32 cost)
{
    SuperFXLive.RunBudget -= cost;
    if (SuperFXLive.RunBudget < 0)
        return {nullptr};
    return {ThreadedTable[SuperFXLive.PipeByte]};
}

template <uint32 P, uint32 Op>
FastNext Threaded()
{
    constexpr uint32 page = BodyPage(P, Op);
    if constexpr (Op == 0x00) {
        Exec<page, Op, PLAIN>();
        return {nullptr};
    } else {
        const uint32 next = Exec<page, Op, PLAIN>();
        if (next != DONE && !RunChain(next))
            return {nullptr};
        // A branch and its delay slot lower the budget by 8, not raise it:
        // raised, a loop of three instructions would cost one unit a pass and
        // a job that never stops would outrun any budget.
        return Continue(Op >= 0x05 && Op <= 0x0F ? 8 : 9);
    }
}

template <uint32 P, uint32 Op, Context C>
uint32 Step()
{
    constexpr uint32 page = BodyPage(P, Op);
    const uint32 next = Exec<page, Op, C>();
    if constexpr (Op == 0x00)
        SuperFXLive.PipeByte = 0;   // the charge of the caller ends the run at this STOP
    return next;
}

template <uint32 Depth, bool Test, bool Dither, bool Freeze>
FastNext ThreadedPlot()
{
    Fetch();
    Plot<Depth, Test, Dither, Freeze>();
    return Continue(9);
}
template <uint32 Depth, bool Test, bool Dither, bool Freeze>
uint32 StepPlot()
{
    Fetch();
    Plot<Depth, Test, Dither, Freeze>();
    return DONE;
}

// Plot key i = (SCMR AND 3) + 4 x (POR AND 0x0F).
template <uint32 I>
struct PlotChoice {
    static constexpr uint32 Depth = (I & 3) == 0 ? 2 : (I & 3) == 3 ? 8 : 4;
    static constexpr bool Test = !(I & 4);
    static constexpr bool Dither = (I & 8) && Depth != 8;
    static constexpr bool Freeze = (I & 32) && Depth == 8;
};

template <size_t... I>
constexpr std::array<ThreadedHandler, 1024> MakeThreaded(std::index_sequence<I...>)
{
    return {Threaded<(I >> 8), (I & 0xFF)>...};
}
template <Context C, size_t... I>
constexpr std::array<StepHandler, 1024> MakeStep(std::index_sequence<I...>)
{
    return {(C != PLAIN && AfterWithDiffers(I & 0xFF) ? Step<(I >> 8), (I & 0xFF), C>
                                                      : Step<(I >> 8), (I & 0xFF), PLAIN>)...};
}
template <size_t... I>
constexpr std::array<ThreadedHandler, 64> MakeThreadedPlots(std::index_sequence<I...>)
{
    return {ThreadedPlot<PlotChoice<I>::Depth, PlotChoice<I>::Test, PlotChoice<I>::Dither, PlotChoice<I>::Freeze>...};
}
template <size_t... I>
constexpr std::array<StepHandler, 64> MakeStepPlots(std::index_sequence<I...>)
{
    return {StepPlot<PlotChoice<I>::Depth, PlotChoice<I>::Test, PlotChoice<I>::Dither, PlotChoice<I>::Freeze>...};
}

constinit const std::array<ThreadedHandler, 1024> THREADED = MakeThreaded(std::make_index_sequence<1024>{});
constinit const std::array<StepHandler, 1024> STEP = MakeStep<PLAIN>(std::make_index_sequence<1024>{});
constinit const std::array<StepHandler, 1024> AFTER_WITH_STEP = MakeStep<AFTER_WITH>(std::make_index_sequence<1024>{});
constinit const std::array<StepHandler, 1024> R15_STEP = MakeStep<R15_SYNC>(std::make_index_sequence<1024>{});
constinit const std::array<ThreadedHandler, 64> THREADED_PLOTS = MakeThreadedPlots(std::make_index_sequence<64>{});
constinit const std::array<StepHandler, 64> STEP_PLOTS = MakeStepPlots(std::make_index_sequence<64>{});

void Leave()
{
    SuperFXFast.R[15] = SuperFXLive.FetchPointer & 0xFFFF;
    SuperFXFast.PipeByte = SuperFXLive.PipeByte & 0xFF;
    SuperFXFast.Sfr = (SuperFXFast.Sfr & ~0x300u) | (SuperFXLive.AltMode & 3) << 8;
    SuperFXFast.SourceReg = SuperFXLive.SourceReg & 15;
    SuperFXFast.DestReg = SuperFXLive.DestReg & 15;
}

} // namespace

void superfxfast::BuildDispatchTables()
{
    for (uint32 i = 0; i < 1024; i++) {
        ThreadedTable[i] = THREADED[i];
        StepTable[i] = STEP[i];
        AfterWithTable[i] = AFTER_WITH_STEP[i];
        SuperFXR15Table[i] = R15_STEP[i];
    }
}

void SuperFXSelectPlot()
{
    const uint32 key = (SuperFXFast.Scmr & 3) + 4 * (SuperFXFast.Por & 0x0F);
    uint32 layout;
    if (SuperFXFast.Por & 0x10)
        layout = 3;
    else
        switch (SuperFXFast.Scmr & 0x24) {
        case 0x00: layout = 0; break;
        case 0x04: layout = 1; break;
        case 0x20: layout = 2; break;
        default: layout = 3; break;
        }
    SuperFXLive.TileTable = TileTables[layout];
    // PLOT after ALT2 or ALT3 is the selected routine too, not a fixed 4-bit
    // one: the same instruction whatever page reaches it. An 8-bit dither
    // bit selects the plain 8-bit routine.
    for (const uint32 page : {0u, 2u, 3u}) {
        ThreadedTable[page << 8 | 0x4C] = THREADED_PLOTS[key];
        StepTable[page << 8 | 0x4C] = STEP_PLOTS[key];
        AfterWithTable[page << 8 | 0x4C] = STEP_PLOTS[key];
        SuperFXR15Table[page << 8 | 0x4C] = STEP_PLOTS[key];
    }
}

void superfxfast::Enter()
{
    SuperFXLiveValues &L = SuperFXLive;
    L.FetchPointer = SuperFXFast.R[15] & 0xFFFF;
    L.PipeByte = SuperFXFast.PipeByte & 0xFF;
    L.AltMode = (SuperFXFast.Sfr >> 8) & 3;
    L.SourceReg = SuperFXFast.SourceReg & 15;
    L.DestReg = SuperFXFast.DestReg & 15;
    L.RamBankBase = L.Ram + (SuperFXFast.Rambr & (SUPERFX_RAM_BANKS - 1)) * 0x10000;
    // A job that ended inside a prefix chain (or was given prefix state by
    // the host) finishes that instruction first, as one: an ALT mode pending
    // at the start applies to the first instruction only, after which the
    // page is 0 and the exit stores 0. A pending Dreg of R14 or R15 acts as
    // TO R14 or TO R15 would.
    if (L.AltMode || L.SourceReg || L.DestReg || SuperFXFast.BFlag || L.ChainNext) {
        uint32 next = SuperFXFast.BFlag ? NEXT_AFTER_WITH : NEXT_STEP;
        if (L.ChainNext)
            next = L.ChainNext;
        if (L.DestReg == 14)
            L.ChainActions |= ACT_ROM_REFRESH;
        else if (L.DestReg == 15)
            L.ChainActions |= ACT_RELOAD_TO15;
        if (!RunChain(next)) {
            Leave();
            return;
        }
        L.RunBudget -= 9;
        if (L.RunBudget < 0) {
            Leave();
            return;
        }
    }
    ThreadedHandler h = ThreadedTable[L.PipeByte];
    while (h)
        h = h().Fn;
    Leave();
}

void SuperFXRunThreadedHandler(uint32 page, uint32 opcode)
{
    ThreadedTable[(page & 3) << 8 | (opcode & 0xFF)]();
}

void SuperFXRunStepHandler(uint32 page, uint32 opcode)
{
    // A prefix hands its instruction on; the test sees the chain as one.
    const uint32 next = StepTable[(page & 3) << 8 | (opcode & 0xFF)]();
    if (next != DONE)
        RunChain(next);
}
