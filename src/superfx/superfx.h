// SuperFX co-processor: the entry points of its two cores.
#pragma once
#include "port.h"

struct FxInitRecord;

// Fast core (SuperFXCoreChoice 0).
void SuperFXInit();
void SuperFXRun();
uint8 SuperFXReadRegister(uint16 address);
void SuperFXWriteRegister(uint8 value, uint16 address);

// Portable core (SuperFXCoreChoice 1); its registers live in the register
// mirror at $3000-$303F.
void fx_reset(FxInitRecord *init);
void fx_execute(uint32 instructions);
void fx_clear_cache();
void fx_mark_screen_dirty();
void fx_select_ram_bank(uint8 value);
void fx_note_cache_write(uint16 address);
