// The portable SuperFX (GSU) core: a plain interpreter over one state record,
// the reference the fast core is measured against.
//
// The GSU's registers live in the host's register space (the register mirror
// at $3000-$32FF). Each run copies them into Fx, executes up to a budget of
// instructions through the 1024-entry opcode table (ALT page x 256 + opcode)
// and writes them back, so between runs the host sees the registers as of the
// last instruction executed.
#pragma once
#include "port.h"

#include <array>
#include <type_traits>

struct FxInitRecord;

using FxOp = void (*)();
using FxRunRoutine = int32 (*)(int32 budget);

// SFR bits.
constexpr uint32 FX_SFR_Z = 0b0000'0000'0000'0010;
constexpr uint32 FX_SFR_CY = 0b0000'0000'0000'0100;
constexpr uint32 FX_SFR_S = 0b0000'0000'0000'1000;
constexpr uint32 FX_SFR_OV = 0b0000'0000'0001'0000;
constexpr uint32 FX_SFR_GO = 0b0000'0000'0010'0000;
constexpr uint32 FX_SFR_ALT1 = 0b0000'0001'0000'0000;
constexpr uint32 FX_SFR_ALT2 = 0b0000'0010'0000'0000;
constexpr uint32 FX_SFR_B = 0b0001'0000'0000'0000;
constexpr uint32 FX_SFR_IRQ = 0b1000'0000'0000'0000;

// Offsets of the registers within the register space ($3000 + offset).
constexpr uint32 FX_REG_SFR = 0x30;
constexpr uint32 FX_REG_BRAMR = 0x33;
constexpr uint32 FX_REG_PBR = 0x34;
constexpr uint32 FX_REG_ROMBR = 0x36;
constexpr uint32 FX_REG_CFGR = 0x37;
constexpr uint32 FX_REG_SCBR = 0x38;
constexpr uint32 FX_REG_CLSR = 0x39;
constexpr uint32 FX_REG_SCMR = 0x3A;
constexpr uint32 FX_REG_VCR = 0x3B;
constexpr uint32 FX_REG_RAMBR = 0x3C;
constexpr uint32 FX_REG_CBR = 0x3E;
constexpr uint32 FX_REGISTER_SPACE_SIZE = 0x300;
// What VCR reads, whatever is written to it.
constexpr uint8 FX_VERSION = 0x20;

// SCMR bits.
constexpr uint8 FX_SCMR_RAN = 0b0000'1000;
constexpr uint8 FX_SCMR_RON = 0b0001'0000;

// What the host's buffers must hold: the bank table reaches the 4 MiB ROM
// view from ROM + 2 MiB (64 windows of 64 KiB), and at most four RAM banks.
constexpr uint32 FX_ROM_BUFFER_MIN = 0x600000;
constexpr uint32 FX_MAX_RAM_BANKS = 4;
constexpr uint32 FX_MAX_ROM_BANKS = 32;

struct FxState {
    // The chip's own state. R0-R15 always hold 16-bit values.
    uint32 R[16];
    uint32 Colr;
    uint32 Por;
    uint32 Sfr;             // flag bits stale while running: see the flag values
    uint32 Pbr, Rombr, Rambr;
    uint32 Cbr;
    uint32 CacheLineFlags;  // one bit per 16-byte line of the cache RAM
    uint32 LastRamAddress;
    uint8 Dreg, Sreg;       // register numbers selected by TO / FROM / WITH
    uint8 RomBuffer;        // the ROM bank's byte at R14
    uint8 Pipe;             // the byte fetched ahead of execution
    uint32 SignValue;       // S = bit 15
    uint32 ZeroValue;       // Z = low 16 bits all clear
    uint32 Carry;           // 0 or 1
    int32 OverflowValue;    // OV = outside -0x8000..0x7FFF
    int32 ErrorCode;        // -1 once a breakpoint was reached
    uint32 IllegalAddress;  // reported, never set
    uint8 BreakpointEnabled;
    uint32 BreakpointAddress;
    uint32 StepOverAddress;
    uint32 PipeAddress;     // bank << 16 | address the pipe byte came from

    // The host's memories, from the init record.
    uint8 *RegisterSpace;
    uint32 RamBanks;
    uint8 *Ram;
    uint32 RamSize;         // 64 KiB x RamBanks
    uint32 RomBanks;
    uint8 *Rom;

    // Plotting. Screen addresses are offsets into GSU RAM, so no plot can form
    // a pointer outside it.
    uint32 ColourMode, PrevColourMode;
    uint32 ScreenBase;
    uint32 TileRow[32];     // offsets from the screen base by y >> 3
    uint32 TileColumn[32];  // offsets by x >> 3
    uint32 PlotHeight, ScmrHeight, PrevPlotHeight;
    uint32 ScreenSize;
    FxOp PlotRoutine, RpixRoutine;

    // Banks: each pointer addresses a whole 64 KiB window, so any 16-bit
    // address within it stays inside the host's buffer.
    uint8 *RamBank, *RomBank, *ProgramBank;
    uint8 *RamBankTable[4];
    uint8 *BankTable[256];

    uint8 CacheActive;
    int32 Budget;           // instructions left in the current run
    uint8 ScreenStale;

    // The tables of the variant chosen at reset (reset keeps these).
    const FxRunRoutine *RunTable;
    const FxOp *PlotTable;
    FxOp *OpTable;
};
extern FxState Fx;

// The opcode table (index ALT page x 256 + opcode). Slot 4C of each page is
// patched with the current colour mode's PLOT or RPIX at every register load.
extern std::array<FxOp, 1024> FxOpcodeTable;

// ---------------------------------------------------------------------------
// Offered to the host.

void fx_reset(const FxInitRecord *init);
// The register space as a reset leaves it: every register 0 but VCR.
void fx_clear_registers(uint8 *space);
// Runs up to `budget` instructions; returns the error code when one was set,
// 0 when the start check refused, else the run routine's count.
int32 fx_execute(int32 budget);
void fx_clear_cache();                  // the main CPU cleared GO
void fx_note_cache_write(uint16 address);  // after a write to $3100-$32FF
void fx_select_ram_bank(uint8 value);   // after a write to RAMBR
void fx_mark_screen_dirty();            // after a write to SCBR
// R15 in the register space lies in a cache line the main CPU filled: the
// chip can run there without ROM or RAM access.
bool fx_start_in_filled_cache();

// ---------------------------------------------------------------------------
// Inside the core, and for tests and a differential harness.

void fx_load_registers();
void fx_store_registers();
bool fx_can_start();
int32 fx_run(int32 budget);
// Exactly one instruction on the live state, as the run loop executes it
// (no register load or store). A second core is compared step by step with
// fx_execute(1) from the same register space, GSU RAM and image, then
// fx_get_visible_state, the register space and the RAM; fx_disassemble
// names the instruction where they part.
void fx_run_one();
void fx_build_screen_tables();
void fx_cache();
void fx_clear_cache_flags();

// The chip as the main CPU and a comparison see it: registers 16 bits wide,
// SFR with the flags packed, and the internal bytes that shape what follows.
struct FxVisibleState {
    uint16 R[16];
    uint16 Sfr;
    uint16 Cbr;
    uint8 Pbr, Rombr, Rambr;
    uint8 Colr, Por;
    uint8 Pipe, RomBuffer;
    uint8 Sreg, Dreg;
    uint8 CacheActive;
    uint16 LastRamAddress;
};
// Two cores compare equal byte for byte: no padding, nothing left unset.
static_assert(std::has_unique_object_representations_v<FxVisibleState>);
static_assert(sizeof(FxVisibleState) == 48);
void fx_get_visible_state(FxVisibleState *out);

// ---------------------------------------------------------------------------
// Debugging surface.

void fx_set_breakpoint(uint32 address);
void fx_clear_breakpoint();
int32 fx_run_to_breakpoint(int32 budget);
int32 fx_step_over(int32 budget);
int32 fx_step(int32 budget);
int32 fx_get_error();
uint32 fx_get_illegal_address();
uint8 fx_get_colour();
uint8 fx_get_plot_option();
uint8 fx_get_source();
uint8 fx_get_destination();
uint8 fx_get_pipe();

// One line for the instruction in the pipe: bank, address, opcode, operand
// bytes and the mnemonic; at most 32 characters and the terminator.
constexpr size_t FX_DISASSEMBLY_SIZE = 33;
void fx_disassemble(char *text);
// The same for any instruction, for tracers and a differential harness.
struct FxInstructionView {
    uint32 Bank, Address;   // where the opcode lies (shown)
    uint32 OperandAddress;  // where its operands lie: R15 while it is in the pipe
    uint32 Page;            // ALT page 0-3
    uint8 Opcode, E, F;     // the opcode and the two bytes after it
    bool B;                 // a WITH is pending: TO and FROM are MOVE and MOVES
    uint8 Sreg, Dreg;
};
void fx_disassemble_view(const FxInstructionView &view, char *text);
