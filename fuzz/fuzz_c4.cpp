// Random parameters and commands through the C4's window: plain RAM
// writes, sub-mode and command writes, ROM-to-RAM copies and reads.
#include "c4.h"
#include "fuzz_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzStartMemoryOnce();
    C4ClearRam();
    FuzzStream in{data, size};
    FuzzAccess a;
    while (in.Next(a)) {
        switch (a.Kind & 3) {
        case 0:
            C4Write(a.Value, 0x6000 | (a.Address & 0x1FFF));
            break;
        case 1:     // parameters: fill the register area from the address bytes
            C4Write((uint8)a.Address, 0x7F80 + (a.Value & 0x1F));
            C4Write((uint8)(a.Address >> 8), 0x7F81 + (a.Value & 0x1F));
            C4Write((uint8)(a.Address >> 16), 0x7F82 + (a.Value & 0x1F));
            break;
        case 2:
            C4Write((uint8)a.Address, 0x7F4D);
            C4Write(a.Value, 0x7F4F);
            break;
        default:
            if (a.Value & 1)
                C4Write(0, 0x7F47);
            else
                (void)C4Read(a.Address);
            break;
        }
    }
    return 0;
}
