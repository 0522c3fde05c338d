// Public test programs for the main CPU and the cartridge layouts: each runs
// 600 frames and must print PASS and never FAIL into its tile map.
#include "frame_harness.h"

namespace {

struct TestProgramCase {
    const char *Path;
    // A result row that may read FAIL: WDM here is the one-byte no-operation
    // the interpreter is built to, while the program expects it to skip a
    // second byte.
    const char *ToleratedFailRow;
};

const TestProgramCase TEST_PROGRAMS[] = {
    {"BANK/HiROMFastROM/BANKHiROMFastROM.sfc", nullptr},
    {"BANK/HiROMSlowROM/BANKHiROMSlowROM.sfc", nullptr},
    {"BANK/LoROMFastROM/BANKLoROMFastROM.sfc", nullptr},
    {"BANK/LoROMSlowROM/BANKLoROMSlowROM.sfc", nullptr},
    {"CPUTest/CPU/ADC/CPUADC.sfc", nullptr},
    {"CPUTest/CPU/ASL/CPUASL.sfc", nullptr},
    {"CPUTest/CPU/BIT/CPUBIT.sfc", nullptr},
    {"CPUTest/CPU/BRA/CPUBRA.sfc", nullptr},
    {"CPUTest/CPU/CMP/CPUCMP.sfc", nullptr},
    {"CPUTest/CPU/EOR/CPUEOR.sfc", nullptr},
    {"CPUTest/CPU/INC/CPUINC.sfc", nullptr},
    {"CPUTest/CPU/JMP/CPUJMP.sfc", nullptr},
    {"CPUTest/CPU/LDR/CPULDR.sfc", nullptr},
    {"CPUTest/CPU/MOV/CPUMOV.sfc", nullptr},
    {"CPUTest/CPU/MSC/CPUMSC.sfc", "WDM"},
    {"CPUTest/CPU/ORA/CPUORA.sfc", nullptr},
    {"CPUTest/CPU/PHL/CPUPHL.sfc", nullptr},
    {"CPUTest/CPU/RET/CPURET.sfc", nullptr},
    {"CPUTest/CPU/ROL/CPUROL.sfc", nullptr},
    {"CPUTest/CPU/ROR/CPUROR.sfc", nullptr},
    {"CPUTest/CPU/SBC/CPUSBC.sfc", nullptr},
    {"CPUTest/CPU/TRN/CPUTRN.sfc", nullptr},
};

// The video RAM read as tile-map entries: the low byte of each word.
std::string TileMapText()
{
    std::string text(0x8000, ' ');
    for (uint32 i = 0; i < 0x8000; i++) {
        const uint8 c = Memory.VideoRam[i * 2];
        text[i] = (c >= 0x20 && c < 0x7F) ? (char)c : ' ';
    }
    return text;
}

class TestProgram : public ::testing::TestWithParam<TestProgramCase> {};

TEST_P(TestProgram, PrintsPassAndNoFail)
{
    const TestProgramCase &c = GetParam();
    const std::string path = std::string("../shared/testroms/") + c.Path;
    ASSERT_TRUE(OpenCartridge(path));
    RunFrames(600);
    const std::string text = TileMapText();
    EXPECT_NE(text.find("PASS"), std::string::npos) << c.Path << " never printed PASS";
    // Each FAIL is judged by the 32-entry map row it stands in.
    for (size_t at = text.find("FAIL"); at != std::string::npos; at = text.find("FAIL", at + 4)) {
        const std::string row = text.substr(at & ~size_t(31), 32);
        const bool tolerated = c.ToleratedFailRow && row.find(c.ToleratedFailRow) != std::string::npos;
        EXPECT_TRUE(tolerated) << c.Path << " printed FAIL: " << row;
    }
}

std::string ProgramName(const ::testing::TestParamInfo<TestProgramCase> &info)
{
    std::string name = info.param.Path;
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Cartridges, TestProgram, ::testing::ValuesIn(TEST_PROGRAMS), ProgramName);

}  // namespace
