// The fast SuperFX core over memories of exactly the sizes it is promised:
// a snapshot block taken as it comes, register writes, then random code and
// data, run for a few budgets, so that any access outside GSU RAM, the image
// or the register mirror is caught.
//   input: 692 bytes of state block, 32 (address, value) register writes of
//   three bytes each, then code and data copied to bank 00 of the chip's
//   view, to the raw image and to GSU RAM.
#include <algorithm>
#include <vector>

#include "superfx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<uint8> rom(FX_ROM_BUFFER_MIN), ram(0x10000 * SUPERFX_RAM_BANKS), mirror(0x8000);
    std::fill(ram.begin(), ram.end(), 0);
    std::fill(rom.begin(), rom.begin() + 0x10000, 0);
    std::fill(rom.begin() + 0x200000, rom.begin() + 0x210000, 0);
    std::fill(mirror.begin(), mirror.end(), 0);
    SuperFXPowerOn();
    SuperFXInitWith(rom.data(), ram.data(), mirror.data());

    size_t at = 0;
    for (uint32 i = 0; i < sizeof(SuperFXFastState) && at < size; i++)
        mirror[SUPERFX_STATE_MIRROR_OFFSET + i] = data[at++];
    SuperFXLoadState();
    for (uint32 i = 0; i < 32 && at + 3 <= size; i++, at += 3) {
        // 3000-32FF, the GO write (which runs at once) included.
        const uint16 address = (uint16)(0x3000 + ((data[at] | data[at + 1] << 8) % 0x300));
        mirror[address] = data[at + 2];
        SuperFXWriteRegister(data[at + 2], address);
        (void)SuperFXReadRegister(address);
    }
    for (uint32 i = 0; at < size && i < 0x10000; i++, at++)
        rom[i] = rom[0x200000 + i] = ram[i] = data[at];

    for (int run = 0; run < 4; run++) {
        SuperFXFast.Sfr |= 0x20;
        SuperFXFast.Scmr |= 0x18;
        SuperFXRunBudget(20000);
        SuperFXRun();
        SuperFXSaveState();
        SuperFXLoadState();
    }
    return 0;
}
