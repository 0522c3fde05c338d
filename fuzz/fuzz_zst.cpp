// Fuzzes the ".zst" save-state reader on whole file images: the fixed part,
// the sound part and the chip trailers checked, every stored video value
// checked, and a good file installed and run for one frame.
#include <cstdint>

#include "fuzz_rom.h"
#include "snapshot.h"
#include "zst.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!StartFuzzCartridge())
        __builtin_trap();
    if (size > SNAPSHOT_MAX_FILE_BYTES)
        return 0;
    if (LoadZsnesStateImage(data, (uint32)size))
        RunFrame();
    return 0;
}
