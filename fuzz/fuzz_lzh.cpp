// Fuzzes the LZH cartridge reader and every entry's decoder.
#include <cstdio>
#include <string>
#include <vector>
#include "fuzz_scratch.h"
#include "loadlzh.h"
#include "lzhdecode.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::vector<uint8> image(LZH_IMAGE_LIMIT);
    static std::vector<uint8> entry(1 << 16);
    static const FuzzScratchFile scratch("-lzh.lzh");
    const std::string &path = scratch.Path;
    if (!scratch.Write(data, size)) return 0;

    uint32 total = 0, headers = 0;
    // The total is checked only when the load reports success.
    if (LoadRomFromLzh(image.data(), path.c_str(), &total, &headers, false, false) && total > LZH_IMAGE_LIMIT)
        __builtin_trap();

    static LzhArchive archive;
    if (LzhOpen(path.c_str(), &archive) == 0 && LzhReadDirectory(&archive) == 0) {
        // Entries are numbered from 1, and only the first eight are decoded, which bounds the work
        // per input.
        for (uint32 n = 1; n <= archive.Count && n <= 8; n++) {
            if (LzhSelectEntry(&archive, n) != 0) continue;
            uint32 want = archive.Current->OriginalSize;
            // The size comes from the archive, so it is cut to the buffer: an entry claiming
            // 100000 bytes is read for 65536.
            if (want > entry.size()) want = (uint32)entry.size();
            if (LzhRead(&archive, entry.data(), want) > want) __builtin_trap();
        }
    }
    // Reached after a failed open or directory read too.
    LzhClose(&archive);
    return 0;
}
