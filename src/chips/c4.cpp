// C4: the RAM window. Its command engine is not emulated yet; commands
// written to the register bytes are stored and not run.
#include "c4.h"

#include "memmap.h"

uint8 C4Read(uint32 address)
{
    const uint32 o = address & 0xFFFF;
    if (o == 0x7F5E)
        return 0;
    return Memory.C4Ram[(o - 0x6000) & 0x1FFF];
}

void C4Write(uint8 value, uint32 address)
{
    Memory.C4Ram[((address & 0xFFFF) - 0x6000) & 0x1FFF] = value;
}

void C4ClearRam()
{
    if (Memory.C4Ram)
        memset(Memory.C4Ram, 0, 0x2000);
}
