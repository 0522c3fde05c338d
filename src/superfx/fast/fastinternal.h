// What the fast core's two sources share: the plot tables and the run entry.
#pragma once
#include "fastcore.h"

namespace superfxfast {

// Tile numbers by x x 256 + y: 128, 160 and 192 lines, then the OBJ layout;
// -1 below the screen.
extern int32 TileTables[4][65536];
extern uint32 ColourExpansion[4][256];

TAMRIKOV_INLINE void SetPlaneMasks()
{
    for (uint32 k = 0; k < 4; k++)
        SuperFXLive.PlaneMask[k] = ColourExpansion[k][SuperFXFast.Colr & 0xFF];
}

// The program byte at pc of the code bank, or of the cache RAM where the
// main CPU filled the line that holds it (its last byte written), although
// the chip's fetch is read from the code bank alone: the public cache
// injection program runs code only so, and both cores do the same.
TAMRIKOV_INLINE uint8 ProgramByte(uint32 pc)
{
    pc &= 0xFFFF;
    if (TAMRIKOV_UNLIKELY(SuperFXLive.CacheLines)) {
        const uint32 offset = (pc - SuperFXFast.Cbr) & 0xFFFF;
        if (offset < 512 && (SuperFXLive.CacheLines >> (((0x100 + offset) & 0x1F0) >> 4)) & 1)
            return SuperFXLive.RegisterMirror[0x3100 + offset];
    }
    return SuperFXLive.ProgramBankBase[pc];
}

void BuildDispatchTables();
// Loads the live values, runs handlers until the budget is spent or STOP,
// and stores the live values back.
void Enter();

} // namespace superfxfast
