// Our own cartridge drives the bus from real code; the results land in work RAM.
#include <gtest/gtest.h>

#include "frame_harness.h"

namespace {

TEST(MemoryCartridge, WordsMirrorsWorkRamCodeAndWriteProtection)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("memory_bus")));
    for (int frame = 0; frame < 10 && Memory.WorkRam[0x180] != 1; frame++)
        RunFrames(1);
    ASSERT_EQ(Memory.WorkRam[0x180], 1) << "the cartridge did not finish in 10 frames";
    EXPECT_EQ(WorkRamWord(0x100), 0x3412);
    EXPECT_EQ(WorkRamWord(0x102), Memory.Rom[0x7FFF] | 0x5A << 8);
    EXPECT_EQ(Memory.WorkRam[0x104], 0xC3);
    EXPECT_EQ(Memory.WorkRam[0x106], 0xA5);
    EXPECT_EQ(Memory.WorkRam[0x108], Memory.Rom[0]);
    EXPECT_EQ(Memory.IsLoRom, 1);
    EXPECT_EQ(Memory.CalculatedSize, 0x8000u);
}

// All 21 title bytes zero: an ordinary LoROM cartridge that runs with the
// region and save RAM of its header, not a broadcast title without its add-on.
TEST(MemoryCartridge, ZeroTitleRunsAsAnOrdinaryCartridge)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("zero_title")));
    EXPECT_EQ(Settings.SatellitePresent, 0);
    EXPECT_EQ(ExtraSettings.SatelliteTitle, 0);
    EXPECT_EQ(ExtraSettings.SatelliteBiosTitle, 0);
    EXPECT_EQ(Settings.IsPal, 1);
    EXPECT_EQ(Memory.RomFramesPerSecond, 50u);
    EXPECT_EQ(Memory.SaveRamSizeCode, 1);
    EXPECT_EQ(Memory.SaveRamMask, 0x7FFu);
    for (int frame = 0; frame < 10 && Memory.WorkRam[0x180] != 1; frame++)
        RunFrames(1);
    ASSERT_EQ(Memory.WorkRam[0x180], 1) << "the cartridge did not run";
    EXPECT_EQ(Memory.WorkRam[0x100], 0x5A);
    EXPECT_EQ(Memory.SaveRam[0], 0x5A);
}

} // namespace
