// Per-game behaviour: the fix word and the values that per-title rules and the
// user's per-game overrides choose at every cartridge identification, and the
// two-slot adapter's record.
//
// CMemory::ApplyGameFixes (declared with CMemory in memmap.h, defined in
// gamefix.cpp) runs as the last step of identification; it sets every default
// below and then lets the per-title table, the satellite set-up and the user's
// "TOV_USER.ini" overwrite them in that order.
#pragma once
#include "databases.h"
#include "port.h"

// GameFixWord bits, read by the DMA, timing, controller, sound and renderer code.
enum : uint32 {
    FIX_LATE_NMI_WINDOW           = 0x1,
    FIX_PAD_HIGH_BITS             = 0x2,
    FIX_STOP_VOICE_AT_ONCE        = 0x4,
    FIX_ENVELOPE_READBACK         = 0x8,
    FIX_DROP_64K_DMA              = 0x10,
    FIX_SHORT_64K_DMA             = 0x20,
    FIX_DMA_SIZE_853              = 0x40,
    FIX_DMA_SIZE_210              = 0x80,
    FIX_DMA_SIZE_800              = 0x100,
    FIX_DMA_SIZE_2000             = 0x200,
    FIX_EARLY_VBLANK_FLAG         = 0x400,
    AUDIO_TRACK_FIX_BIT           = 0x800,
    FIX_HDMA_OAM_ADDRESS          = 0x1000,
    FIX_NO_SOUND_CPU              = 0x2000,
    FIX_DMA_SIZE_DF00             = 0x4000,
    FIX_TSET_FLAGS_BY_SUBTRACTION = 0x8000,
    FIX_DROP_OAM_HIGH_REPEATS     = 0x10000,
    FIX_SUB_SCREEN_DEPTH          = 0x20000,
};

// Rebuilt from 0 at every identification; "TOV_Gamefix" replaces it whole.
extern uint32 GameFixWord;

// Highest V-IRQ line a game may set ($4209/$420A), 0 for no limit.
extern uint16 MaxVIrqLine;

// Default values every identification starts the per-game rules from.
enum : int32 {
    DEFAULT_LINES_PER_FRAME_NTSC = 262,
    DEFAULT_LINES_PER_FRAME_PAL  = 312,
    DEFAULT_NMI_TRIGGER_POINT    = 4,
    DEFAULT_CYCLES_PER_LINE      = 1368,
    DEFAULT_HBLANK_START         = 1024,
    DEFAULT_SOUND_CYCLE_UNIT     = 14,
};

// The per-title table; called only by CMemory::ApplyGameFixes after its own rules.
void ApplyTitleFixes();

// The two-slot adapter: slot A's and slot B's game images live behind the
// adapter BIOS in Rom, their save areas in the first two 64 KiB of SaveRam.
enum : uint32 {
    TWO_SLOT_LOAD_NONE = 0,
    TWO_SLOT_LOAD_ACTIVE = 4,
    TWO_SLOT_A_OFFSET = 0x100000,
    TWO_SLOT_B_OFFSET = 0x200000,
    TWO_SLOT_SRAM_AREA = 0x10000,
    TWO_SLOT_BIOS_SIZE = 0x40000,
    // As long as the loader's image path: a shorter copy would name the
    // slot game's battery and cheat files after a cut-off path.
    TWO_SLOT_PATH_SIZE = 4096,
};

struct TwoSlotStateRecord {
    uint32 TwoSlotLoadMode;   // 0 ordinary cartridge, 4 a two-slot load
    uint32 SlotASize, SlotBSize;
    uint32 SlotASramCode, SlotBSramCode;
    uint32 SlotASramMask, SlotBSramMask;   // 0 = no save area
    uint32 SlotAOffset, SlotBOffset;
    uint8 *SlotASram, *SlotBSram;
    char SlotAPath[TWO_SLOT_PATH_SIZE], SlotBPath[TWO_SLOT_PATH_SIZE];
};
extern TwoSlotStateRecord TwoSlotState;

// Clears the record (TwoSlotLoadMode 0); every ordinary load calls it.
void ClearTwoSlotState();

// Copies a path into a fixed field, cut to the field's size.
template <size_t N>
inline void CopyPathField(char (&dest)[N], const char *path) {
    size_t n = path ? strnlen(path, N - 1) : 0;
    if (n)
        memcpy(dest, path, n);
    dest[n] = 0;
}
