// The S-DD1: random compressed streams through the decoder, each in a buffer
// of exactly its own size so any read past the span shows, and random window
// register writes followed by reads of the banks they map.
#include <vector>

#include "fuzz_stream.h"
#include "sdd1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzStartMemoryOnce();
    if (size < 3)
        return 0;
    static uint8 output[0x10000];
    if (data[0] & 1) {
        const uint32 count = data[1] | ((uint32)data[2] << 8);
        const std::vector<uint8> stream(data + 3, data + size);
        SDD1Decompress(output, stream.empty() ? nullptr : stream.data(), (uint32)stream.size(), count);
        return 0;
    }
    Settings.SDD1Present = 1;
    SDD1Reset();
    FuzzStream in{data + 1, size - 1};
    FuzzAccess a;
    volatile uint8 sink = 0;
    while (in.Next(a)) {
        if (a.Kind & 1) {
            Memory.RegisterMirror[0x4804 + (a.Address & 3)] = a.Value;
            SDD1PostLoad();
        } else {
            SDD1MapBank(a.Address & 3, a.Value);
        }
        sink = BusReadByte(0xC00000 | (a.Address & 0x3FFFFF));
    }
    (void)sink;
    return 0;
}
