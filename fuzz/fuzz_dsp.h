// Feeds a fuzz input to one DSP-family variant as a stream of bus accesses:
// kind bit 0 writes rather than reads, bit 1 sends the access to the
// variant's data register instead of the given address, kinds 0xFC-0xFF
// also run a console reset. Every input starts from a freshly loaded chip.
#pragma once
#include "dspchip.h"
#include "fuzz_stream.h"

inline void FeedDspStream(DspReadFn read, DspWriteFn write, uint16 dataAddress, const uint8_t *data, size_t size)
{
    DSPInitForCartridge();
    FuzzStream in{data, size};
    FuzzAccess a;
    while (in.Next(a)) {
        const uint16 address = (a.Kind & 2) ? dataAddress : (uint16)a.Address;
        if (a.Kind & 1)
            write(a.Value, address);
        else
            (void)read(address);
        if (a.Kind >= 0xFC)
            DSPReset();
    }
}
