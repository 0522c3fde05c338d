// The fast core's host side: initialisation and the tables, the cartridge
// class and its budget, the per-line run, the register window 3000-303F and
// the snapshot block.
#include "fastcore.h"
#include "fastinternal.h"
#include "memmap.h"
#include "superfx.h"

#include <cstring>

using namespace superfxfast;

int32 superfxfast::TileTables[4][65536];
uint32 superfxfast::ColourExpansion[4][256];

namespace {

constexpr int32 CLASS_BUDGETS[5] = {1575, 3150, 0x0FFFFFFF, 2700, 2000};

void BuildTables()
{
    BuildDispatchTables();
    for (uint32 c = 0; c < 256; c++)
        for (uint32 k = 0; k < 4; k++)
            ColourExpansion[k][c] = ((c >> (2 * k)) & 1 ? 0x00FFu : 0) | ((c >> (2 * k + 1)) & 1 ? 0xFF00u : 0);
    for (uint32 x = 0; x < 256; x++) {
        for (uint32 y = 0; y < 256; y++) {
            const uint32 i = x << 8 | y;
            TileTables[0][i] = y < 128 ? (int32)((x / 8) * 16 + y / 8) : -1;
            TileTables[1][i] = y < 160 ? (int32)((x / 8) * 20 + y / 8) : -1;
            TileTables[2][i] = y < 192 ? (int32)((x / 8) * 24 + y / 8) : -1;
            TileTables[3][i] = (int32)((y & 0x80) * 4 + (x & 0x80) * 2 + (y & 0x78) * 2 + (x & 0x78) / 8);
        }
    }
    // Each entry addresses a whole 64 KiB window inside the host's buffers:
    // 00-3F the chip view of the image, 40-7F the image read linearly, 70-73
    // GSU RAM; the upper half repeats the lower.
    SuperFXLiveValues &L = SuperFXLive;
    for (uint32 bank = 0; bank < 256; bank++) {
        const uint32 b = bank & 0x7F;
        if (b < 0x40)
            L.BankTable[bank] = L.Rom + 0x200000 + b * 0x10000;
        else if (b >= 0x70 && b <= 0x73)
            L.BankTable[bank] = L.Ram + (b - 0x70) * 0x10000;
        else
            L.BankTable[bank] = L.Rom + (b - 0x40) * 0x10000;
    }
}

bool RomHas(uint32 offset, const char *text)
{
    return std::memcmp(SuperFXLive.Rom + offset, text, 4) == 0;
}

uint32 Classify()
{
    const uint8 type = SuperFXLive.Rom[0x7FD6];
    if (type == 0x13)
        return RomHas(0xD2, "DKSZ") || RomHas(0xCD, "DKSZ") ? 4 : 0;
    if (type == 0x15 || type == 0x1A)
        return 1;
    if (RomHas(0x7FC8, "X FX"))
        return 2;
    if (RomHas(0x7FC5, "RACE"))
        return 3;
    return type == 0x14 ? 1 : 0;
}

// Banks and positions derived from the registers (init and load).
void DeriveBanks()
{
    SuperFXLiveValues &L = SuperFXLive;
    L.ProgramBankBase = L.BankTable[SuperFXFast.Pbr & 0xFF];
    L.RamBankBase = L.Ram + (SuperFXFast.Rambr & 3) * 0x10000;
    L.RomBufferBank = SuperFXFast.Rombr & 0xFF;
    L.RamAddressBank = SuperFXFast.Rambr & 3;
}

// A chain cut by the budget goes on only in the run that follows.
void ForgetChain()
{
    SuperFXLive.FetchMoved = SuperFXLive.R15Written = SuperFXLive.ChainActions = SuperFXLive.ChainNext = 0;
}

TAMRIKOV_INLINE uint8 Byte(uint32 word, uint32 high) { return (uint8)(word >> (high ? 8 : 0)); }

uint8 ReadSfrHigh()
{
    SuperFXFastState &S = SuperFXFast;
    const int32 counter = (int32)SuperFXLive.StopCounter;
    if (SuperFXLive.QuickAcknowledge || counter >= -84000)
        S.Sfr &= ~0x8000u;
    else if (counter < -336000)
        SuperFXLive.StopCounter = (uint32)-336000;
    else
        SuperFXLive.StopCounter += 84000;
    return Byte(S.Sfr, 1);
}

// Code the main CPU placed in the cache RAM runs without ROM or RAM access.
bool StartsInFilledCache()
{
    const uint32 offset = ((SuperFXFast.R[15] - 1) - SuperFXFast.Cbr) & 0xFFFF;
    return offset < 512 && (SuperFXLive.CacheLines >> (((0x100 + offset) & 0x1F0) >> 4)) & 1;
}

} // namespace

void SuperFXInitWith(uint8 *rom, uint8 *ram, uint8 *registerMirror)
{
    SuperFXLiveValues &L = SuperFXLive;
    SuperFXFastState &S = SuperFXFast;
    L.Rom = rom;
    L.Ram = ram;
    L.RegisterMirror = registerMirror;
    BuildTables();
    S.R[1] = S.R[2] = S.Sfr = 0;
    // SFR cleared reads as cleared: Z too.
    S.Carry = S.Overflow = S.BFlag = 0;
    S.Result = 1;
    S.Scmr = S.Clsr = 0;
    S.RamBankCount = SUPERFX_RAM_BANKS;
    DeriveBanks();
    S.RomBufferPosition = S.R[14] & 0xFFFF;
    S.RamAddress = 0;
    L.CartridgeClass = Classify();
    ForgetChain();
    uint32 word;
    std::memcpy(&word, rom + 0x2B80, 4);
    L.QuickAcknowledge = word == 0xAB6CAB6Cu;
    SuperFXRefreshModes();
}

void SuperFXPowerOn()
{
    SuperFXFast = SuperFXFastState{};
    SuperFXFast.RamBankCount = SUPERFX_RAM_BANKS;
    SuperFXLive.StopCounter = 0;
    SuperFXLive.CacheLines = 0;
    SuperFXLive.CappedCalls = 0;
    ForgetChain();
}

void SuperFXInit() { SuperFXInitWith(FxRom, FxSaveRam, FxRegisterMirror); }

void SuperFXRefreshModes()
{
    SuperFXSelectPlot();
    SuperFXSetScreenBase();
    SuperFXSetRunBudget();
}

void SuperFXSetScreenBase()
{
    SuperFXLive.ScreenBase = (SuperFXFast.Scbr & 0xFF) * 1024;
    SetPlaneMasks();
}

void SuperFXSetRunBudget()
{
    SuperFXLive.ClassBudget = CLASS_BUDGETS[SuperFXLive.CartridgeClass < 5 ? SuperFXLive.CartridgeClass : 0];
}

void SuperFXRunBudget(int32 budget)
{
    const SuperFXFastState &S = SuperFXFast;
    if (!(S.Sfr & 0x20))
        return;
    const uint32 needed = (S.Pbr & 0x7F) < 0x70 ? 0x10 : 0x08;
    if (!(S.Scmr & needed) && !StartsInFilledCache())
        return;
    SuperFXLive.RunBudget = budget;
    SuperFXNotice(SUPERFX_WATCH_RUN);
    Enter();
    if (!(S.Sfr & 0x20))
        SuperFXNotice(SUPERFX_WATCH_STOP);
}

// A class-2 job is meant to run to STOP inside one call; every call is
// capped instead, so a job that never stops cannot freeze the program (it
// goes on at the next line end). No class-2 job of our programs reaches the
// cap; CappedCalls counts the calls it ended, for the tests to show that.
void SuperFXRun()
{
    const int32 budget = SuperFXLive.ClassBudget < SUPERFX_BUDGET_CAP ? SuperFXLive.ClassBudget : SUPERFX_BUDGET_CAP;
    // STOP counts against the class budget, so the cap leaves its arithmetic as it was.
    SuperFXLive.BudgetShortfall = SuperFXLive.ClassBudget - budget;
    const bool capped = budget < SuperFXLive.ClassBudget;
    SuperFXLive.RunBudget = 0;   // stays so when the call runs nothing
    SuperFXRunBudget(budget);
    if (capped && (SuperFXFast.Sfr & 0x20) && SuperFXLive.RunBudget < 0)
        SuperFXLive.CappedCalls++;
    SuperFXLive.BudgetShortfall = 0;
}

uint16 SuperFXComposedSfr()
{
    SuperFXFastState &S = SuperFXFast;
    uint32 sfr = S.Sfr & 0x8F60;
    if (S.Carry & 1) sfr |= 0x04;
    if ((S.Result & 0xFFFF) == 0) sfr |= 0x02;
    if (S.Result & SUPERFX_RESULT_ANY_SIGN) sfr |= 0x08;
    if (S.Overflow & 0xFF) sfr |= 0x10;
    if (S.BFlag & 0xFF) sfr |= 0x1000;
    S.Sfr = sfr;
    return (uint16)sfr;
}

uint8 SuperFXReadRegister(uint16 address)
{
    const SuperFXFastState &S = SuperFXFast;
    const uint32 a = address & 0xFFFF;
    if (a >= 0x3000 && a <= 0x301F)
        return Byte(S.R[(a - 0x3000) >> 1], a & 1);
    switch (a) {
    case 0x3030: return (uint8)SuperFXComposedSfr();
    case 0x3031: return ReadSfrHigh();
    case 0x3033: return (uint8)S.Bramr;
    case 0x3034: return (uint8)S.Pbr;
    case 0x3036: return (uint8)S.Rombr;
    case 0x3037: return (uint8)S.Cfgr;
    case 0x3038: return (uint8)S.Scbr;
    case 0x3039: return (uint8)S.Clsr;
    case 0x303A: return (uint8)S.Scmr;
    case 0x303B: return FX_VERSION;
    case 0x303C: return (uint8)S.Rambr;
    case 0x303E: return Byte(S.Cbr, 0);
    case 0x303F: return Byte(S.Cbr, 1);
    case 0x3032: case 0x3035: case 0x303D: return 0;
    default: return OpenBus;   // 3020-302F answer nothing
    }
}

void SuperFXWriteRegister(uint8 value, uint16 address)
{
    SuperFXFastState &S = SuperFXFast;
    SuperFXLiveValues &L = SuperFXLive;
    const uint32 a = address & 0xFFFF;
    if (a >= 0x3100 && a <= 0x32FF) {
        // The host keeps the byte in its mirror. Code the main CPU placed in
        // the cache RAM runs from there, although the chip's fetch is read
        // from the program bank alone: the cache-injection program needs it.
        // A line counts as filled once its last byte is written, as on the
        // portable core, so a partly uploaded line runs from the bank on both.
        if ((a & 0xF) == 0xF)
            L.CacheLines |= 1u << ((a & 0x1F0) >> 4);
        return;
    }
    if (a >= 0x3000 && a <= 0x301E) {
        uint32 &r = S.R[(a - 0x3000) >> 1];
        r = (a & 1) ? (r & 0x00FF) | (uint32)value << 8 : (r & 0xFF00) | value;
        return;
    }
    switch (a) {
    case 0x301F:
        S.R[15] = (S.R[15] & 0x00FF) | (uint32)value << 8;
        L.ProgramBankBase = L.BankTable[S.Pbr & 0xFF];
        S.PipeByte = ProgramByte(S.R[15]);
        S.R[15] = (S.R[15] + 1) & 0xFFFF;
        S.Sfr |= 0x8020;
        return;
    case 0x3030:
        if ((S.Sfr & ~value) & 0x20)
            L.CacheLines = 0;   // clearing GO empties the cache
        // The flag bits written become the lazy carry, result and overflow,
        // as the portable core takes them at its next start. Left out, the
        // next read would recompose the flags of the last job: the public
        // BIC program clears them so before its job, and its picture shows
        // them clear. Z and S written together need the result word's own
        // sign bit, since no 16-bit value is zero and negative at once.
        S.Sfr = (S.Sfr & 0xFF00) | value;
        S.Carry = (value >> 2) & 1;
        S.Result = (value & 0x02) ? ((value & 0x08) ? SUPERFX_RESULT_SIGN_AND_ZERO : 0) : (value & 0x08) ? 0x8000 : 1;
        S.Overflow = (value >> 4) & 1;
        if (value & 0x20)
            SuperFXRun();
        return;
    case 0x3031: S.Sfr = (S.Sfr & 0x00FF) | (uint32)value << 8; return;
    case 0x3033: S.Bramr = value & 0xFE; return;
    case 0x3034:
        S.Pbr = value;
        L.ProgramBankBase = L.BankTable[value];
        return;
    case 0x3036: S.Rombr = value; return;
    case 0x3037: S.Cfgr = value; return;
    case 0x3038:
        S.Scbr = value;
        SuperFXSetScreenBase();
        return;
    case 0x3039:
        S.Clsr = value;
        SuperFXSetRunBudget();
        return;
    case 0x303A:
        S.Scmr = value;
        SuperFXSelectPlot();
        return;
    case 0x303C:
        S.Rambr = value & (SUPERFX_RAM_BANKS - 1);
        L.RamBankBase = L.Ram + S.Rambr * 0x10000;
        return;
    case 0x303E: S.Cbr = (S.Cbr & 0xFF00) | value; return;
    case 0x303F: S.Cbr = (S.Cbr & 0x00FF) | (uint32)value << 8; return;
    default: return;
    }
}

// The block holds the two positions as offsets already (their banks live
// outside it), so the stored form is the block as it stands.
void SuperFXSaveState()
{
    if (SuperFXLive.RegisterMirror)
        std::memcpy(SuperFXLive.RegisterMirror + SUPERFX_STATE_MIRROR_OFFSET, &SuperFXFast, sizeof SuperFXFast);
}

void SuperFXAfterSaveState() {}

// Every field that indexes a table or a bank is cut to its width, so a
// damaged snapshot cannot reach outside them.
void SuperFXLoadState()
{
    if (!SuperFXLive.RegisterMirror || !SuperFXLive.Ram)
        return;
    SuperFXFastState &S = SuperFXFast;
    std::memcpy(&S, SuperFXLive.RegisterMirror + SUPERFX_STATE_MIRROR_OFFSET, sizeof S);
    for (uint32 &r : S.R)
        r &= 0xFFFF;
    S.Sfr &= 0xFFFF;
    S.Cbr &= 0xFFFF;
    for (uint32 *byte : {&S.Bramr, &S.Pbr, &S.Rombr, &S.Cfgr, &S.Scbr, &S.Clsr, &S.Scmr, &S.Colr, &S.PipeByte})
        *byte &= 0xFF;
    S.Rambr &= SUPERFX_RAM_BANKS - 1;
    S.DestReg &= 15;
    S.SourceReg &= 15;
    S.RamAddress &= 0xFFFF;
    S.RomBufferPosition &= 0xFFFF;
    S.RamBankCount = SUPERFX_RAM_BANKS;
    DeriveBanks();
    ForgetChain();
    SuperFXRefreshModes();
}
