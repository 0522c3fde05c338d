// Fuzzes the ZIP cartridge reader and the member reader with every method.
#include <unzip.h>
#include <cstdio>
#include <string>
#include <vector>
#include "fuzz_scratch.h"
#include "loadzip.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::vector<uint8> image(ZIP_IMAGE_LIMIT);
    static std::vector<uint8> member(1 << 20);
    static const FuzzScratchFile scratch("-zip.zip");
    const std::string &path = scratch.Path;
    if (!scratch.Write(data, size)) return 0;

    uint32 total = 0, headers = 0;
    // The image buffer holds exactly ZIP_IMAGE_LIMIT bytes, so a successful load reporting a
    // larger total traps; a refused archive is no failure.
    if (LoadZipRom(image.data(), path.c_str(), &total, &headers, false, false) && total > ZIP_IMAGE_LIMIT)
        __builtin_trap();

    // Every member that fits, read in two pieces.
    void *h = ZipOpenArchive(path.c_str());
    if (!h) return 0;
    int r = unzGoToFirstFile(h);
    // Stops after 16 entries; a skipped member still advances, because continue runs the loop's
    // step.
    for (int n = 0; r == UNZ_OK && n < 16; n++, r = unzGoToNextFile(h)) {
        unz_file_info info;
        if (unzGetCurrentFileInfo(h, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (info.uncompressed_size > member.size()) continue;
        if (ZipOpenCurrentFile(h) != UNZ_OK) continue;
        // A declared size of 5 asks for 2 bytes first, then offers all the remaining 1048574 bytes
        // of the buffer, so the second read can meet the member's end.
        uint32 half = (uint32)info.uncompressed_size / 2;
        int a = ZipReadCurrentFile(h, member.data(), half);
        if (a > (int)half) __builtin_trap();
        // A negative result is an error and must not become the second read's offset.
        if (a >= 0) {
            int b = ZipReadCurrentFile(h, member.data() + a, (uint32)(member.size() - a));
            if (b > (int)(member.size() - a)) __builtin_trap();
        }
        ZipCloseCurrentFile(h);
    }
    ZipCloseArchive(h);
    return 0;
}
