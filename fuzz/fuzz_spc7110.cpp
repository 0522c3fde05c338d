// Fuzzes the SPC7110: an image size, a clock file, then a stream of register
// writes and reads, bank-window reads, DMA from the decompression port and
// host-clock jumps, over a synthetic image; and a graphics pack whose index
// and table come from the input.
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fuzz_scratch.h"
#include "headless.h"
#include "hostclock.h"
#include "memmap.h"
#include "settings.h"
#include "spc7110.h"

namespace {

// The pack folder of this process under $TMPDIR, removed with everything in
// it at exit.
struct PackFolder {
    std::string Path = FuzzScratchFile::Folder() + "/tamrikov-fuzz-" + std::to_string(getpid()) + "-spc7110";
    ~PackFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

constexpr uint32 IMAGE_SIZES[8] = {0x80000, 0x100000, 0x100001, 0x180000, 0x200000, 0x300000, 0x7FFFFF, 0x800000};

void WriteFile(const std::string &path, const uint8_t *data, size_t size)
{
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<uint8> image(ROM_BUFFER_SIZE, 0x3C);
    static const PackFolder folder;
    static uint8 dma[0x10000];
    if (size < 2 + SPC7110_RTC_FILE_BYTES)
        return 0;
    HeadlessOptions.QuietMessages = 1;
    Memory.Rom = image.data();
    Memory.CalculatedSize = IMAGE_SIZES[data[0] & 7];
    Settings.SPC7110Present = 1;
    Settings.SPC7110RtcPresent = (data[0] >> 3) & 1;

    // A pack from the input: the index, then one table file for every
    // table it lists (all the same bytes).
    const bool withPack = (data[0] >> 4) & 1;
    SPC7110PackLoader = nullptr;
    SPC7110Init();
    if (withPack) {
        mkdir(folder.Path.c_str(), 0700);
        const size_t indexBytes = data[1] * 12u < size ? data[1] * 12u : size;
        WriteFile(folder.Path + "/index.bin", data, indexBytes);
        for (size_t i = 0; i + 12 <= indexBytes; i += 12) {
            char name[32];
            snprintf(name, sizeof name, "/%02X%02X%02X.bin", data[i + 3], data[i + 2], data[i + 1]);
            WriteFile(folder.Path + name, data, size);
        }
        SPC7110LoadPack(folder.Path.c_str());
    }
    SPC7110UnpackRtcFile(data + 2, &SPC7110RtcState);
    int64 now = SPC7110RtcState.HostTime;
    HostTimeInject(&now);

    for (size_t i = 2 + SPC7110_RTC_FILE_BYTES; i + 2 < size; i += 3) {
        const uint8 op = data[i], a = data[i + 1], v = data[i + 2];
        switch (op & 7) {
        case 0: case 1: SPC7110WriteRegister(v, (uint16)(0x4800 + a % SPC7110_REGISTER_COUNT)); break;
        case 2: SPC7110ReadRegister((uint16)(0x4800 + a % SPC7110_REGISTER_COUNT)); break;
        case 3: SPC7110ReadDataRom(0xD00000 | ((uint32)a << 16) | ((uint32)v << 8) | op); break;
        case 4: {
            const uint8 *bank = SPC7110BankPointer(0xD00000 | ((uint32)a << 16));
            if (bank && (bank < Memory.Rom || bank + 0x10000 > Memory.Rom + MAX_ROM_SIZE))
                __builtin_trap();
            break;
        }
        case 5: SPC7110CopyOutputForDma(dma, 1u + (((uint32)a << 8) | v)); break;
        case 6:
            now += (int64)(int8)v << (a & 31);
            HostTimeInject(&now);
            SPC7110UpdateRtc();
            break;
        default: SPC7110CopyPackEntry(); break;
        }
        if (SPC7110RtcState.Index < -1 || SPC7110RtcState.Index > 15)
            __builtin_trap();
    }
    HostTimeInject(nullptr);
    if (SPC7110PackRelease)
        SPC7110PackRelease();
    return 0;
}
