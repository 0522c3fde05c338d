// Public test programs for the main CPU and the cartridge layouts: each runs
// 600 frames and must print PASS and never FAIL into its tile map.
#include "frame_harness.h"

namespace {

// Each listed program becomes one test case. The test loads the cartridge, runs it for 600 frames
// and only then turns the tile map into text, so what counts is what stands on the map at the end.
// The three harness calls work on the same loaded machine and must keep this order.
struct TestProgramCase {
    const char *Path;
};

const TestProgramCase TEST_PROGRAMS[] = {
    {"BANK/HiROMFastROM/BANKHiROMFastROM.sfc"},
    {"BANK/HiROMSlowROM/BANKHiROMSlowROM.sfc"},
    {"BANK/LoROMFastROM/BANKLoROMFastROM.sfc"},
    {"BANK/LoROMSlowROM/BANKLoROMSlowROM.sfc"},
    {"CPUTest/CPU/ADC/CPUADC.sfc"},
    {"CPUTest/CPU/ASL/CPUASL.sfc"},
    {"CPUTest/CPU/BIT/CPUBIT.sfc"},
    {"CPUTest/CPU/BRA/CPUBRA.sfc"},
    {"CPUTest/CPU/CMP/CPUCMP.sfc"},
    {"CPUTest/CPU/EOR/CPUEOR.sfc"},
    {"CPUTest/CPU/INC/CPUINC.sfc"},
    {"CPUTest/CPU/JMP/CPUJMP.sfc"},
    {"CPUTest/CPU/LDR/CPULDR.sfc"},
    {"CPUTest/CPU/MOV/CPUMOV.sfc"},
    {"CPUTest/CPU/MSC/CPUMSC.sfc"},
    {"CPUTest/CPU/ORA/CPUORA.sfc"},
    {"CPUTest/CPU/PHL/CPUPHL.sfc"},
    {"CPUTest/CPU/RET/CPURET.sfc"},
    {"CPUTest/CPU/ROL/CPUROL.sfc"},
    {"CPUTest/CPU/ROR/CPUROR.sfc"},
    {"CPUTest/CPU/SBC/CPUSBC.sfc"},
    {"CPUTest/CPU/TRN/CPUTRN.sfc"},
};

class TestProgram : public ::testing::TestWithParam<TestProgramCase> {};

TEST_P(TestProgram, PrintsPassAndNoFail)
{
    const TestProgramCase &c = GetParam();
    const std::string path = std::string("../shared/testroms/") + c.Path;
    ASSERT_TRUE(OpenCartridge(path));
    RunFrames(600);
    const std::string text = TileMapText();
    EXPECT_NE(text.find("PASS"), std::string::npos) << c.Path << " never printed PASS";
    const size_t fail = text.find("FAIL");
    // Rounds down to the start of a 32-character row, so a hit at 70 shows characters 64 to 95.
    // GoogleTest builds the message only on failure, when fail is a real position.
    EXPECT_EQ(fail, std::string::npos) << c.Path << " printed FAIL: " << text.substr(fail & ~size_t(31), 32);
}

// GoogleTest allows no slashes or dots in case names, so "CPUTest/CPU/ADC/CPUADC.sfc" becomes
// CPUADC. File names must therefore differ across the table.
std::string ProgramName(const ::testing::TestParamInfo<TestProgramCase> &info)
{
    std::string name = info.param.Path;
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Cartridges, TestProgram, ::testing::ValuesIn(TEST_PROGRAMS), ProgramName);

}  // namespace
