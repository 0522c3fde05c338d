// Random reads and writes through the OBC1's window, with the register
// mirror replaced behind its back now and then as a snapshot load does.
#include "fuzz_stream.h"
#include "obc1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzStartMemoryOnce();
    memset(Memory.RegisterMirror, 0, REGISTER_MIRROR_SIZE);
    OBC1Reset();
    FuzzStream in{data, size};
    FuzzAccess a;
    while (in.Next(a)) {
        const uint32 address = 0x6000 | (a.Address & 0x1FFF);
        switch (a.Kind & 3) {
        case 0: OBC1Write(a.Value, address); break;
        case 1: (void)OBC1Read(address); break;
        case 2:
            Memory.RegisterMirror[address] = a.Value;
            OBC1PostLoad();
            break;
        default: OBC1Write(a.Value, 0x7FF0 + (a.Value % 7)); break;
        }
        if (OBC1State.Index > 0x7F || (OBC1State.Base != 0x1800 && OBC1State.Base != 0x1C00) || OBC1State.Shift > 6)
            __builtin_trap();
    }
    return 0;
}
