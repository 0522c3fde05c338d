// Our own S-RTC cartridge: its header declares the chip, its code sets the
// clock through $2801 and reads it back through $2800 after the host clock
// has moved on; the battery file then carries the clock block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clock_fixture.h"
#include "frame_harness.h"
#include "gamefix.h"
#include "scratch_folder.h"
#include "srtc.h"

namespace {

class SrtcCartridge : public FixedHostClock {
protected:
    ScratchFolder Scratch;
    std::string SavedFolder = SaveFolder;

    void SetUp() override
    {
        FixedHostClock::SetUp();
        CopyPathField(SaveFolder, Scratch.Root.c_str());
    }
    void TearDown() override
    {
        CopyPathField(SaveFolder, SavedFolder.c_str());
        FixedHostClock::TearDown();
    }

    static bool RunUntil(uint32 marker)
    {
        for (int frame = 0; frame < 30 && Memory.WorkRam[marker] != 1; frame++)
            RunFrames(1);
        return Memory.WorkRam[marker] == 1;
    }
};

TEST_F(SrtcCartridge, TheGameSetsTheClockAndReadsTheHostSecondsThatPassed)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("chips_srtc")));
    ASSERT_EQ(Settings.SRTCPresent, 1);
    ASSERT_TRUE(RunUntil(0x180)) << "the clock was not set in 30 frames";
    Advance(15);  // across midnight into March
    Memory.WorkRam[0x181] = 1;
    ASSERT_TRUE(RunUntil(0x182)) << "the clock was not read in 30 frames";
    const std::vector<uint8> read(Memory.WorkRam + 0x100, Memory.WorkRam + 0x10F);
    EXPECT_EQ(read, (std::vector<uint8>{0x0F, 5, 0, 0, 0, 0, 0, 1, 0, 3, 6, 2, 10, 0, 0x0F}));

    const std::string srm = (Scratch.Root / "chips_srtc.srm").string();
    ASSERT_EQ(Memory.SaveBatteryRam(srm.c_str()), 1);
    std::ifstream in(srm, std::ios::binary);
    const std::vector<uint8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 2048u + SRTC_STATE_BYTES);
    uint8 block[SRTC_STATE_BYTES];
    SRTCPackState(SRTCState, block);
    EXPECT_EQ(std::vector<uint8>(file.begin() + 2048, file.end()), std::vector<uint8>(block, block + SRTC_STATE_BYTES));
}

} // namespace
