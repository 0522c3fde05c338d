// Random GSU programs and register files through the portable core, over
// memories of exactly the sizes the core is promised, so that any access
// outside GSU RAM, the image or the register space is caught.
//   input: 64 bytes of registers ($3000-$303F), 512 bytes of cache RAM, then
//   code and data, copied to bank 00 of the chip's view, to GSU RAM and to
//   the raw image.
#include <algorithm>
#include <cstring>
#include <vector>

#include "superfx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<uint8> registers(FX_REGISTER_SPACE_SIZE), ram(0x20000), rom(FX_ROM_BUFFER_MIN);
    std::fill(ram.begin(), ram.end(), 0);
    std::fill(rom.begin(), rom.begin() + 0x10000, 0);
    std::fill(rom.begin() + 0x200000, rom.begin() + 0x210000, 0);
    const FxInitRecord init{0, registers.data(), 2, ram.data(), (uint32)(size % 40), rom.data()};
    fx_reset(&init);

    size_t at = 0;
    for (uint32 i = 0; i < 0x40 && at < size; i++)
        registers[i] = data[at++];
    for (uint32 i = 0; i < 0x200 && at < size; i++) {
        registers[0x100 + i] = data[at++];
        fx_note_cache_write((uint16)(0x3100 + i));
    }
    for (uint32 i = 0; at < size && i < 0x10000; i++, at++)
        rom[i] = rom[0x200000 + i] = ram[i] = data[at];
    registers[FX_REG_SFR] |= FX_SFR_GO;

    char line[FX_DISASSEMBLY_SIZE];
    for (int run = 0; run < 4; run++) {
        fx_execute(2000);
        fx_disassemble(line);
        if (line[FX_DISASSEMBLY_SIZE - 1] != 0 && std::strlen(line) >= FX_DISASSEMBLY_SIZE)
            __builtin_trap();
        registers[FX_REG_SFR] |= FX_SFR_GO;
        fx_step(8);
        fx_select_ram_bank((uint8)run);
        fx_mark_screen_dirty();
    }
    return 0;
}
