// S-DD1 bank windows and the DMA decompression entry. The decoder is not
// emulated yet: the stream is passed through as it stands, never read past
// the bound the caller gives.
#include "sdd1.h"

#include <cstring>

#include "memmap.h"

namespace {
uint8 Sdd1Windows[4] = {0, 1, 2, 3};
}

void SDD1MapBank(uint32 window, uint32 block)
{
    Sdd1Windows[window & 3] = (uint8)(block & 7);
}

void SDD1Decompress(uint8 *destination, const uint8 *source, uint32 sourceLength, uint32 count)
{
    if (count == 0 || count > 0x10000)
        count = 0x10000;
    const uint32 copied = source ? (sourceLength < count ? sourceLength : count) : 0;
    if (copied)
        memcpy(destination, source, copied);
    memset(destination + copied, 0, count - copied);
}

void SDD1Reset()
{
    if (Memory.RegisterMirror)
        Memory.RegisterMirror[0x4800] = 0;
    for (uint32 w = 0; w < 4; w++)
        Sdd1Windows[w] = (uint8)w;
}

void SDD1SaveLog() {}
void SDD1LoadLog() {}
