// SuperFX cores side by side: the same GSU loop (plots, arithmetic, prefixed
// instructions, LOOP and a branch back) that never stops, run for a fixed
// number of instructions on each core over memories of its own; prints
// millions of GSU instructions per second.
#include <chrono>
#include <cstdio>
#include <vector>

#include "superfx.h"

namespace {

constexpr uint32 ROM_VIEW = 0x200000;
// Ten opcodes a pass (prefixes counted as the portable core counts them),
// six charges of 9 on the fast core. Both cores run the same passes.
constexpr int32 PASSES = 4'000'000;
constexpr int32 PASSES_PER_CALL = 200;   // about a line's worth
constexpr int32 OPCODES_PER_PASS = 10, FAST_UNITS_PER_PASS = 6 * 9;

// 8000: IBT R12,#0; IWT R13,#8005 / 8005: PLOT; FROM R3; TO R4; ADD R5;
// WITH R6; ADD R7; ALT1; ADC R8; INC R2; LOOP; NOP; BRA 8000; NOP
const uint8 PROGRAM[] = {0xAC, 0x00, 0xFD, 0x05, 0x80, 0x4C, 0xB3, 0x14, 0x55, 0x26, 0x57,
                         0x3D, 0x58, 0xD2, 0x3C, 0x01, 0x05, 0xEE, 0x01};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main()
{
    std::vector<uint8> rom(FX_ROM_BUFFER_MIN), ram(0x10000 * SUPERFX_RAM_BANKS), mirror(0x8000),
        registers(FX_REGISTER_SPACE_SIZE);
    for (uint32 i = 0; i < sizeof PROGRAM; i++)
        rom[ROM_VIEW + 0x8000 + i] = PROGRAM[i];

    FxInitRecord init{0, registers.data(), SUPERFX_RAM_BANKS, ram.data(), FX_MAX_ROM_BANKS, rom.data()};
    fx_reset(&init);
    WriteLe16(&registers[30], 0x8000);
    registers[FX_REG_SCMR] = 0x18 | 0x01;
    auto start = std::chrono::steady_clock::now();
    for (int32 done = 0; done < PASSES; done += PASSES_PER_CALL) {
        WriteLe16(&registers[FX_REG_SFR], (uint16)(ReadLe16(&registers[FX_REG_SFR]) | FX_SFR_GO));
        fx_execute(PASSES_PER_CALL * OPCODES_PER_PASS);
    }
    const double portable = Seconds(start);

    SuperFXPowerOn();
    SuperFXInitWith(rom.data(), ram.data(), mirror.data());
    SuperFXFast.R[15] = 0x8000;
    SuperFXFast.PipeByte = 0x01;
    SuperFXFast.Sfr = 0x20;
    SuperFXFast.Scmr = 0x18 | 0x01;
    SuperFXSelectPlot();
    start = std::chrono::steady_clock::now();
    for (int32 done = 0; done < PASSES; done += PASSES_PER_CALL)
        SuperFXRunBudget(PASSES_PER_CALL * FAST_UNITS_PER_PASS - 1);
    const double fast = Seconds(start);

    const double opcodes = (double)PASSES * OPCODES_PER_PASS / 1e6;
    std::printf("superfx cores: portable %.1f M opcodes/s, fast %.1f M opcodes/s (%.2fx)\n", opcodes / portable,
                opcodes / fast, portable / fast);
    return 0;
}
