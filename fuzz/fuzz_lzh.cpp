// Fuzzes the LZH cartridge reader and every entry's decoder.
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>
#include "loadlzh.h"
#include "lzhdecode.h"

// The readers take a path: each input goes through one scratch file,
// removed when the fuzzer exits.
struct ScratchFile {
    std::string Path = "/tmp/tamrikov-fuzz-lzh-" + std::to_string(getpid()) + ".lzh";
    ~ScratchFile() { unlink(Path.c_str()); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::vector<uint8> image(LZH_IMAGE_LIMIT);
    static std::vector<uint8> entry(1 << 16);
    static ScratchFile scratch;
    const std::string &path = scratch.Path;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);

    uint32 total = 0, headers = 0;
    if (LoadRomFromLzh(image.data(), path.c_str(), &total, &headers, false, false) && total > LZH_IMAGE_LIMIT)
        __builtin_trap();

    static LzhArchive archive;
    if (LzhOpen(path.c_str(), &archive) == 0 && LzhReadDirectory(&archive) == 0) {
        for (uint32 n = 1; n <= archive.Count && n <= 8; n++) {
            if (LzhSelectEntry(&archive, n) != 0) continue;
            uint32 want = archive.Current->OriginalSize;
            if (want > entry.size()) want = (uint32)entry.size();
            if (LzhRead(&archive, entry.data(), want) > want) __builtin_trap();
        }
    }
    LzhClose(&archive);
    return 0;
}
