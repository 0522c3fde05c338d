// SuperFX co-processor: the records the host shares with its two cores and
// the entry points of both.
#pragma once
#include "port.h"
#include "settings.h"
#include "portable/fx.h"

// Start-up record of the portable core (fx_reset), filled by CMemory::Init
// and by identification.
struct FxInitRecord {
    uint32 Flags;           // bits 0-1 the core variant (only 0 exists)
    uint8 *RegisterSpace;   // RegisterMirror + 0x3000: $3000-$32FF
    uint32 RamBanks;        // 64 KiB banks of GSU RAM
    uint8 *Ram;             // SaveRam
    uint32 RomBanks;        // image size in 32 KiB units
    uint8 *Rom;             // the image; the chip's view of it from + 2 MiB
};
extern FxInitRecord FxInit;

// Copies read by the fast core.
extern uint8 *FxSaveRam;
extern uint8 *FxRom;
extern uint8 *FxRegisterMirror;
extern uint8 *SuperFXScratch;      // Rom + 0x400000; unused: it overlaps the C4 RAM,
                                   // so the fast core keeps its tile tables itself

// Fast core (SuperFXCoreChoice 0): SuperFXInit, SuperFXRun, the register
// window and the snapshot block.
#include "fast/fastcore.h"

// What a test may watch of the SuperFX, on either core; never set by the
// program. Each event is reported after it took effect: a main-CPU read of
// the window 3000-32FF (with the byte it got) or write there, a run call
// that passed the start check, and the end of one that a STOP ended.
enum SuperFXWatchEvent : uint8 { SUPERFX_WATCH_READ, SUPERFX_WATCH_WRITE, SUPERFX_WATCH_RUN, SUPERFX_WATCH_STOP };
extern void (*SuperFXWatch)(SuperFXWatchEvent event, uint16 address, uint8 value);
TAMRIKOV_INLINE void SuperFXNotice(SuperFXWatchEvent event, uint16 address = 0, uint8 value = 0)
{
    if (TAMRIKOV_UNLIKELY(SuperFXWatch != nullptr))
        SuperFXWatch(event, address, value);
}

inline bool SuperFXUsesPortableCore() { return Settings.SuperFXCoreChoice == 1; }
