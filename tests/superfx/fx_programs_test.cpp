// The public GSU test programs through the whole machine, on both cores:
// the SFR high byte each program reads after its jobs stop, and the fast
// core's cap on a run call, which no job of our programs reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_harness.h"
#include "superfx.h"

namespace {

const std::string GSU_PROGRAMS = "../shared/testroms/CHIP/GSU";

// Every SuperFX program we have: the public ones and our own.
std::vector<std::string> SuperFXPrograms()
{
    std::vector<std::string> out;
    std::error_code error;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(GSU_PROGRAMS, error))
        if (entry.is_regular_file() && entry.path().extension() == ".sfc")
            out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    for (const char *own : {"superfx_host", "superfx_version", "superfx_long_job"})
        out.push_back(OwnCartridge(own));
    return out;
}

// Loads under the given override (0: the fast core, 2: the portable one) and
// runs the frames; the override is put back.
bool RunProgram(const std::string &path, uint8 coreOverride, int frames)
{
    StartCoreOnce();
    const uint8 saved = Settings.SuperFXCoreOverride;
    Settings.SuperFXCoreOverride = coreOverride;
    const bool ok = OpenCartridge(path);
    if (ok)
        RunFrames(frames);
    Settings.SuperFXCoreOverride = saved;
    return ok;
}

} // namespace

// Each instruction program starts its jobs with a write of R15's high byte
// and CFGR bit 7 set, waits for GO to clear and keeps SFR at $7E:0002. The
// portable core sets IRQ only at a STOP that CFGR allows, and the host's
// first read of 3031 clears it: $00. The fast core sets IRQ with the R15
// write and its stop counter keeps it for the first reads: $80. The cache
// injection program lets STOP raise IRQ: both show it. No other bit of the
// high byte is set by either core.
TEST(GsuTestPrograms, TheSfrHighByteAfterStopIsEachCoresOwn)
{
    const char *const NAMES[] = {"ADC", "ADD", "ASR", "BIC", "CACHEINJECT", "CMP", "DIV2", "FMULT", "HIB",
                                 "IBT", "IWT", "LMULT", "LOB", "LSR", "MOVE", "MOVES", "MULT", "NOT",
                                 "ROL", "ROR", "SBC", "SEX", "SWAP", "UMULT", "XOR"};
    for (const char *name : NAMES) {
        SCOPED_TRACE(name);
        const std::string path = GSU_PROGRAMS + "/GSUTest/" + name + "/GSU" + name + ".sfc";
        const bool inject = std::string(name) == "CACHEINJECT";
        ASSERT_TRUE(RunProgram(path, 0, 30));
        EXPECT_EQ(Memory.WorkRam[3], 0x80) << "fast";
        ASSERT_TRUE(RunProgram(path, 2, 30));
        EXPECT_EQ(Memory.WorkRam[3], inject ? 0x80 : 0x00) << "portable";
    }
}

// Every call of the fast core is capped, so a job that never stops cannot
// freeze the program; a class-2 job should run to STOP within one call, and
// none of ours is ended by the cap. Only class 2 can reach it: our long-job
// cartridge is of that class, and its jobs run far longer than a line's
// budget of the others.
TEST(SuperFXPrograms, NoJobOfOurProgramsReachesTheFastCoresCap)
{
    const std::vector<std::string> programs = SuperFXPrograms();
    ASSERT_GT(programs.size(), 40u);
    uint32 classTwo = 0;
    for (const std::string &path : programs) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(RunProgram(path, 0, 120));
        ASSERT_TRUE(Settings.SuperFXPresent);
        ASSERT_FALSE(SuperFXUsesPortableCore());
        if (SuperFXLive.CartridgeClass == 2)
            classTwo++;
        EXPECT_EQ(SuperFXLive.CappedCalls, 0u);
        if (path == OwnCartridge("superfx_long_job")) {
            // Its eight jobs ran their 1000 counts each, to STOP.
            EXPECT_EQ(SuperFXLive.CartridgeClass, 2u);
            EXPECT_EQ(Memory.WorkRam[0x180], 1);
            EXPECT_EQ(SuperFXFast.R[5], 8000u);
        }
    }
    EXPECT_GE(classTwo, 1u) << "no program can reach the cap";
    std::printf("%zu SuperFX programs, %u of class 2, none capped\n", programs.size(), classTwo);
}
