// The fast SuperFX (GSU) core: a threaded interpreter over one state block.
//
// Each threaded handler executes one instruction, fetches the next opcode and
// returns the handler of that opcode to a driving loop, so a run is a chain of
// handlers until the budget goes below zero or STOP ends it. A prefix (TO,
// WITH, FROM, ALT1-3) or a branch runs the instruction it governs through the
// step tables inside the same handler; chains of them iterate in one loop.
//
// The state block is a stored format: snapshots carry its 692 bytes in the
// register mirror from offset 0x7000.
#pragma once
#include "port.h"

#include <cstddef>

// The block, little-endian 32-bit words. Byte registers use the low byte.
struct SuperFXFastState {
    uint32 R[16];               // 0x000: low 16 bits, the upper half always 0
    uint32 Sfr;                 // 0x040: GO, ALT bits, IRQ; flags composed on read
    uint32 Bramr;               // 0x044
    uint32 Pbr;                 // 0x048
    uint32 Rombr;               // 0x04C
    uint32 Cfgr;                // 0x050: bit 7 keeps STOP from setting IRQ
    uint32 Scbr;                // 0x054
    uint32 Clsr;                // 0x058
    uint32 Scmr;                // 0x05C
    uint32 Reserved60;          // 0x060
    uint32 Rambr;               // 0x064: 0-3
    uint32 Cbr;                 // 0x068
    uint32 Colr;                // 0x06C
    uint32 Por;                 // 0x070
    uint32 Reserved74;          // 0x074
    uint32 RamAddress;          // 0x078: offset of the last RAM word address (SBK)
    uint32 DestReg;             // 0x07C: 0-15
    uint32 SourceReg;           // 0x080: 0-15
    uint32 RomBufferPosition;   // 0x084: offset of the byte GETB and GETC read
    uint32 PipeByte;            // 0x088: the opcode that runs next
    uint32 Reserved8C;          // 0x08C
    uint32 RamBankCount;        // 0x090: 4
    uint32 Reserved94[3];       // 0x094
    uint32 CacheFlag;           // 0x0A0: 1 once CACHE has loaded CBR
    uint32 Carry;               // 0x0A4: bit 0
    uint32 Result;              // 0x0A8: Z from bits 0-15, S from bit 15 (or 19, 20: below)
    uint32 BFlag;               // 0x0AC: non-zero while a WITH is in effect
    uint32 Overflow;            // 0x0B0: low byte non-zero = OV
    uint8 Reserved[512];        // 0x0B4: carried through save and load
};
static_assert(sizeof(SuperFXFastState) == 692);
static_assert(offsetof(SuperFXFastState, Overflow) == 0xB0);
extern SuperFXFastState SuperFXFast;

// Bits of the result word that carry S besides bit 15: MERGE signs in bit
// 19, which only BPL, BMI and the SFR read see; bit 20 is S beside a zero
// low half, what the main CPU's SFR write of Z and S together leaves, and
// every S test sees it. No instruction result reaches bit 20.
constexpr uint32 SUPERFX_RESULT_MERGE_SIGN = 0x80000;
constexpr uint32 SUPERFX_RESULT_SIGN_AND_ZERO = 0x100000;
constexpr uint32 SUPERFX_RESULT_SIGN = 0x8000 | SUPERFX_RESULT_SIGN_AND_ZERO;
constexpr uint32 SUPERFX_RESULT_ANY_SIGN = SUPERFX_RESULT_SIGN | SUPERFX_RESULT_MERGE_SIGN;

// Where the block lives in a snapshot's register mirror.
constexpr uint32 SUPERFX_STATE_MIRROR_OFFSET = 0x7000;
constexpr uint32 SUPERFX_RAM_BANKS = 4;
// A run call never charges more than this, whatever the cartridge class, so
// a job that never stops still returns at every line end.
constexpr int32 SUPERFX_BUDGET_CAP = 9 * 32768;

// The values that live outside the block while a run lasts, and the derived
// ones. The fetch position is an offset inside the code bank: every fetch
// wraps at the bank end.
struct SuperFXLiveValues {
    uint32 FetchPointer;        // offset of the next program byte (R15 during a run)
    uint32 PipeByte;
    uint32 AltMode;             // 0-3: the page of the dispatch tables
    uint32 SourceReg, DestReg;
    int32 RunBudget;
    int32 BudgetShortfall;      // class budget minus the capped budget of this call
    uint8 *ProgramBankBase;     // bank pointer table[PBR]
    uint8 *RamBankBase;         // GSU RAM + RAMBR x 64 KiB
    uint32 RomBufferBank;       // ROMBR when R14 was last written by an instruction
    uint32 RamAddressBank;      // RAMBR of the last RAM word access
    uint32 ScreenBase;          // SCBR x 1024, an offset into GSU RAM
    uint32 PlaneMask[4];        // colour-expansion words of COLR
    const int32 *TileTable;     // the tile-number table of the current screen
    uint32 StopCounter;         // wraps modulo 2^32; read as signed
    uint32 CartridgeClass;
    int32 ClassBudget;
    uint8 QuickAcknowledge;
    uint8 *Ram;                 // GSU RAM, SUPERFX_RAM_BANKS x 64 KiB
    uint8 *Rom;                 // the image buffer; its chip view from + 2 MiB
    uint8 *RegisterMirror;      // the snapshot block's home
    uint8 *BankTable[256];
    // 16-byte lines of the cache RAM ($3100-$32FF) that the main CPU wrote
    // since GO was last cleared: code there runs from the cache RAM.
    uint32 CacheLines;
    // Calls of a class whose budget lies above the cap that the cap ended
    // with the job still running.
    uint32 CappedCalls;
    // Inside WITH R15: set by the R15-table handlers that placed the fetch
    // position themselves, so WITH R15 does not move it again.
    uint8 FetchMoved;
    // An instruction of the current chain wrote R15 through Dreg: the prefix
    // that pointed Dreg at R15 makes the written value the fetch position.
    uint8 R15Written;
    // What the prefixes of the current chain do once it ends (ROM buffer
    // refresh, fetch reloads), and the table a chain cut by the budget goes
    // on with at the next run (0: none).
    uint8 ChainActions;
    uint8 ChainNext;
};
extern SuperFXLiveValues SuperFXLive;

// Host entry points (declared for the host in superfx.h as well).
void SuperFXInit();
void SuperFXRun();
uint8 SuperFXReadRegister(uint16 address);
void SuperFXWriteRegister(uint8 value, uint16 address);
void SuperFXSaveState();
void SuperFXAfterSaveState();
void SuperFXLoadState();
// The block as at program start (zero, four RAM banks) and the stop counter
// 0: at every cartridge load.
void SuperFXPowerOn();

// Init over given memories: rom needs 6 MiB (its chip view from + 2 MiB),
// ram four 64 KiB banks, mirror 32 KiB. SuperFXInit passes the host's.
void SuperFXInitWith(uint8 *rom, uint8 *ram, uint8 *registerMirror);
void SuperFXRefreshModes();
void SuperFXSelectPlot();
void SuperFXSetScreenBase();
void SuperFXSetRunBudget();
// Runs one call with the given budget (GO and bus checks as SuperFXRun).
void SuperFXRunBudget(int32 budget);
// SFR as a read of 3030 and 3031 composes it, without the acknowledge rule.
uint16 SuperFXComposedSfr();

// For the tests of the twins: one handler of each kind on the live values,
// entered as the run loop enters it (opcode in PipeByte, fetch past it). The
// threaded one leaves the budget charged and the step one untouched.
void SuperFXRunThreadedHandler(uint32 page, uint32 opcode);
void SuperFXRunStepHandler(uint32 page, uint32 opcode);
