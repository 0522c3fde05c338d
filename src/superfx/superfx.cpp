// SuperFX entry points. Neither core is emulated yet: the chip never runs,
// its registers read back from the register mirror and writes are accepted.
#include "superfx.h"

#include "memmap.h"

void SuperFXInit() {}
void SuperFXRun() {}

uint8 SuperFXReadRegister(uint16 address)
{
    return Memory.RegisterMirror[address & 0x7FFF];
}

void SuperFXWriteRegister(uint8, uint16) {}

void fx_reset(FxInitRecord *) {}
void fx_execute(uint32) {}
void fx_clear_cache() {}
void fx_mark_screen_dirty() {}
void fx_select_ram_bank(uint8) {}
void fx_note_cache_write(uint16) {}
