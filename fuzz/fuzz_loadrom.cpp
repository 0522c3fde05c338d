// Fuzzes the cartridge loader: image reading, copier headers, layout
// scoring, identification and the memory maps. An input that starts with
// "PATCH" is an IPS patch for a fixed image instead.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_maps.h"
#include "fuzz_scratch.h"
#include "memmap.h"
#include "settings.h"
#include "headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    // The patch lies beside the image under the same base name.
    static const FuzzScratchFile image("-loadrom.sfc"), patch("-loadrom.ips");
    if (!started) {
        SetDefaultSettings();
        if (!Memory.Init())
            __builtin_trap();
        HeadlessOptions.QuietMessages = 1;
        SaveFolder[0] = 0;
        started = true;
    }
    unlink(patch.Path.c_str());
    if (size >= 5 && std::memcmp(data, "PATCH", 5) == 0) {
        static uint8 base[0x20000];
        std::memset(base, 0x42, sizeof base);
        image.Write(base, sizeof base);
        patch.Write(data, size);
    } else {
        image.Write(data, size);
    }
    if (Memory.LoadROM(image.Path.c_str())) {
        if (Memory.CalculatedSize > MAX_ROM_SIZE || Memory.SaveRamMask >= SAVE_RAM_SIZE)
            __builtin_trap();
        FuzzCheckMap(Memory.ReadMap);
        FuzzCheckMap(Memory.WriteMap);
    } else if (LastLoadError == LOAD_OK) {
        __builtin_trap();  // a failure must say why
    }
    return 0;
}
