// Fuzzes the reader of the older snapshot generation on whole file images:
// blocks found by tag, every old field converted and checked, and a good
// file installed and run for one frame.
#include <cstdint>

#include "fuzz_rom.h"
#include "legacy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!StartFuzzCartridge())
        __builtin_trap();
    if (size > SNAPSHOT_MAX_FILE_BYTES)
        return 0;
    if (UnfreezeLegacyImage(data, (uint32)size))
        RunFrame();
    return 0;
}
