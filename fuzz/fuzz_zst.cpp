// Fuzzes the ".zst" save-state reader on whole file images: the fixed part,
// the sound part and the chip trailers checked, every stored video value
// checked, and a good file installed and run for one frame.
//
// Byte 0x3A of the image, which the reader skips, picks the cartridge the
// file goes into: 1 an SA-1 one, 2 an SPC7110 one with its clock, anything
// else the plain one; so the inputs reach each chip's trailer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_rom.h"
#include "snapshot.h"
#include "spc7110.h"
#include "zst.h"

namespace {

struct FuzzCartridge {
    const char *Suffix;
    uint32 Size;
    uint32 Header;   // image offset of the header's title
    uint8 MapMode, RomType, SizeCode;
};
constexpr FuzzCartridge CARTRIDGES[] = {
    {"-zst-plain.sfc", 0x8000, 0x7FC0, 0x20, 0x00, 0x08},
    {"-zst-sa1.sfc", 0x80000, 0x7FC0, 0x23, 0x34, 0x09},
    {"-zst-spc7110.sfc", 0x200000, 0xFFC0, 0x3A, 0xF9, 0x0B},
};
constexpr uint32 CARTRIDGE_COUNT = sizeof CARTRIDGES / sizeof CARTRIDGES[0];

// A program that loops in place everywhere, under the cartridge's header.
std::vector<uint8> CartridgeImage(const FuzzCartridge &c)
{
    std::vector<uint8> image(c.Size);
    for (uint32 i = 0; i < c.Size; i += 2) {
        image[i] = 0x80;        // BRA -2
        image[i + 1] = 0xFE;
    }
    uint8 *h = image.data() + c.Header;
    memcpy(h, "FUZZ CARTRIDGE       ", 21);
    h[0x15] = c.MapMode;
    h[0x16] = c.RomType;
    h[0x17] = c.SizeCode;
    h[0x18] = 0;                // no battery RAM to write out
    h[0x19] = 1;
    h[0x1A] = 0x33;
    h[0x1B] = 0;
    h[0x1C] = 0xFF;             // checksum complement and checksum
    h[0x1D] = 0xFF;
    h[0x1E] = 0;
    h[0x1F] = 0;
    h[0x3C] = 0x00;             // reset vector $8000
    h[0x3D] = 0x80;
    return image;
}

bool Identified(uint32 which)
{
    switch (which) {
    case 1: return Settings.SA1Present == 1;
    case 2: return Settings.SPC7110Present == 1 && Settings.SPC7110RtcPresent == 1;
    default: return true;
    }
}

// Loads the cartridge the input asks for when another one is running (the
// plain one of StartFuzzCartridge at first); false when it cannot be loaded
// or does not identify as the chip it was built for.
bool UseCartridge(uint32 which)
{
    static uint32 running = 0;
    static std::vector<FuzzScratchFile> files;
    if (files.empty()) {
        files.reserve(CARTRIDGE_COUNT);
        for (const FuzzCartridge &c : CARTRIDGES) {
            files.emplace_back(c.Suffix);
            const std::vector<uint8> image = CartridgeImage(c);
            if (!files.back().Write(image.data(), image.size()))
                return false;
        }
    }
    if (which == running)
        return true;
    char reason[CORE_MESSAGE_TEXT_SIZE];
    if (!LoadCartridgeFile(files[which].Path.c_str(), reason, sizeof reason))
        return false;
    running = which;
    return Identified(which);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!StartFuzzCartridge())
        __builtin_trap();
    // Nothing of the fuzzer's cartridges is written beside them, and no
    // graphics pack is looked for.
    ExtraSettings.DisableOutputSram = 1;
    SPC7110PackLoader = nullptr;
    if (size > SNAPSHOT_MAX_FILE_BYTES)
        return 0;
    const uint32 which = size > 0x3A && (data[0x3A] == 1 || data[0x3A] == 2) ? data[0x3A] : 0;
    if (!UseCartridge(which))
        __builtin_trap();
    if (LoadZsnesStateImage(data, (uint32)size))
        RunFrame();
    return 0;
}
