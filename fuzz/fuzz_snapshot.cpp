// Fuzzes the snapshot reader through its file entry point: gzip or plain
// input, blocks looked up, fields validated, and a good file installed and
// run for one frame.
#include <cstdint>

#include "fuzz_rom.h"
#include "fuzz_scratch.h"
#include "snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!StartFuzzCartridge())
        __builtin_trap();
    static const FuzzScratchFile file("-snapshot.000");
    if (!file.Write(data, size))
        return 0;
    if (UnfreezeGame(file.Path.c_str()))
        RunFrame();
    return 0;
}
