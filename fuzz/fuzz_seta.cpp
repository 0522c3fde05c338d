// Random reads and writes through the Seta windows: the ST-010 and ST-011
// handlers behind kind 16 and the ST-018 behind kind 17, with resets.
#include <cstdio>

#include "fuzz_stream.h"
#include "seta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzStartMemoryOnce();
    // The ST-018's trace lines would flood the fuzzer's output.
    static FILE *quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    Memory.SaveRamMask = 0xFFF;
    SetaReset();
    FuzzStream in{data, size};
    FuzzAccess a;
    while (in.Next(a)) {
        const bool st011 = a.Kind & 0x10;
        SetaReadHandler = st011 ? ST011Read : ST010Read;
        SetaWriteHandler = st011 ? ST011Write : ST010Write;
        switch (a.Kind & 7) {
        case 0: SetaWrite(a.Value, a.Address); break;
        case 1: (void)SetaRead(a.Address); break;
        case 2: ST018Write(a.Value, 0x3800 | (a.Address & 7)); break;
        case 3: (void)ST018Read(0x3800 | (a.Address & 7)); break;
        // An ST-010 op with fuzzed operands.
        case 4: SetaWrite(0, 0x600000); SetaWrite(a.Value & 0x0F, 0x680020); SetaWrite(0x80, 0x680021); break;
        case 5: ST018Write(a.Value, a.Address); break;
        case 6: SetaReset(); break;
        default: Memory.SaveRam[a.Address & 0xFFF] = a.Value; break;
        }
        if (ST018State.ParameterIndex > ST018_PARAMETER_BYTES || ST018State.OutputCount > ST018_OUTPUT_BYTES ||
            ST011State.ParameterIndex > ST011_PARAMETER_BYTES)
            __builtin_trap();
    }
    return 0;
}
