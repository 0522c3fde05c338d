// Fuzzes the ".cht" reader: any bytes as a cheat file, then the list
// applied to the bus and written back.
#include <cstdint>

#include "cheats.h"
#include "fuzz_rom.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!StartFuzzCartridge())
        __builtin_trap();
    static const FuzzScratchFile file("-cheats.cht");
    if (!file.Write(data, size))
        return 0;
    LoadCheatFile(file.Path.c_str());
    if (CheatData.Count > MAX_CHEATS)
        __builtin_trap();
    for (uint32 i = 0; i < CheatData.Count; i++)
        if (CheatData.Cheats[i].Address > 0xFFFFFF || CheatData.Cheats[i].Name[20] != 0)
            __builtin_trap();
    Settings.ApplyCheats = 1;
    ApplyCheats();
    RemoveAllCheatEffects();
    SaveCheatFile(file.Path.c_str());
    return 0;
}
