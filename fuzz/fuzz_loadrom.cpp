// Fuzzes the cartridge loader: image reading, copier headers, layout
// scoring, identification and the memory maps. An input that starts with
// "PATCH" is an IPS patch for a fixed image instead.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "memmap.h"
#include "settings.h"
#include "win/frontend.h"

namespace {

struct ScratchFiles {
    std::string Base = "/tmp/tamrikov-fuzz-loadrom-" + std::to_string(getpid());
    std::string Image = Base + ".sfc";
    std::string Patch = Base + ".ips";
    ~ScratchFiles()
    {
        unlink(Image.c_str());
        unlink(Patch.c_str());
    }
};

void WriteFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// Every host entry of a map lies inside the buffers the loader owns.
void CheckMap(uint8 *const *map)
{
    for (uint32 i = 0; i < 0x1000; i++) {
        if (MapIsKind(map[i]))
            continue;
        const uint8 *p = MapHostAddress(map[i], (i & 0xF) << 12);
        const uint8 *last = p + 0xFFF;
        volatile uint8 sink = *p;
        sink = *last;
        (void)sink;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    static ScratchFiles files;
    if (!started) {
        SetDefaultSettings();
        if (!Memory.Init())
            __builtin_trap();
        HeadlessOptions.QuietMessages = 1;
        SaveFolder[0] = 0;
        started = true;
    }
    unlink(files.Patch.c_str());
    if (size >= 5 && std::memcmp(data, "PATCH", 5) == 0) {
        static uint8 base[0x20000];
        std::memset(base, 0x42, sizeof base);
        WriteFile(files.Image, base, sizeof base);
        WriteFile(files.Patch, data, size);
    } else {
        WriteFile(files.Image, data, size);
    }
    if (Memory.LoadROM(files.Image.c_str())) {
        if (Memory.CalculatedSize > MAX_ROM_SIZE || Memory.SaveRamMask >= SAVE_RAM_SIZE)
            __builtin_trap();
        CheckMap(Memory.ReadMap);
        CheckMap(Memory.WriteMap);
    } else if (LastLoadError == LOAD_OK) {
        __builtin_trap();  // a failure must say why
    }
    return 0;
}
