// Our own chip cartridges: each header declares its chip, the code drives
// it, and the results land in work RAM.
#include <gtest/gtest.h>

#include <vector>

#include "frame_harness.h"
#include "sdd1.h"
#include "seta.h"
#include "settings.h"

namespace {

// The cartridge runs to its end before anything is checked, because Settings and work RAM hold its
// results only then.
TEST(ChipCartridges, Obc1SpriteTable)
{
    RunCartridgeUntilDone("chips_obc1");
    EXPECT_EQ(Settings.OBC1Present, 1);
    const std::vector<uint8> records = {0x00, 0x01, 0x40, 0x30, 0x08, 0x09, 0x41, 0x30,
                                        0x10, 0x11, 0x42, 0x30, 0x18, 0x19, 0x43, 0x30};
    EXPECT_EQ(WorkRamBytes(0x100, 16), records);
    // Each sprite takes two bits with sprite 0 lowest, so 3<<6 | 2<<4 | 1<<2 | 0 gives 0xE4.
    EXPECT_EQ(Memory.WorkRam[0x110], 0xE4) << "high bits 0, 1, 2, 3 of sprites 0-3";
    EXPECT_EQ(Memory.WorkRam[0x111], 0xAB);
    EXPECT_EQ(Memory.WorkRam[0x112], 0xAB);
    EXPECT_EQ(Memory.WorkRam[0x113], 0x08);
}

TEST(ChipCartridges, St010Operations)
{
    RunCartridgeUntilDone("chips_st010");
    EXPECT_EQ(Settings.SetaChip, 1);
    EXPECT_EQ(WorkRamWord(0x100), 5);
    EXPECT_EQ(WorkRamWord(0x102), 0xC000);
    EXPECT_EQ(WorkRamWord(0x104), 0xB730);
    EXPECT_EQ(WorkRamWord(0x106), 0xFFFF);
    // Taken as little-endian words, the first four fall 9, 9, 3, 1, so equal keys are both kept,
    // and the other four are 1, 3, 0, 2.
    const std::vector<uint8> sorted = {9, 0, 9, 0, 3, 0, 1, 0, 1, 0, 3, 0, 0, 0, 2, 0};
    EXPECT_EQ(WorkRamBytes(0x108, 16), sorted);
    EXPECT_EQ(Memory.WorkRam[0x118], 0x80);
    EXPECT_EQ(Memory.WorkRam[0x119], 0x00);
}

TEST(ChipCartridges, EachLoadStartsTheSetaChipsAfresh)
{
    RunCartridgeUntilDone("chips_st010");
    EXPECT_EQ(ST010State.ControlEnabled, 1);
    ST011Write(0x0000, 0x02);   // a command left waiting for its parameters
    ST011Write(0x0000, 0x10);
    ST018Write(0x00, 0x003804);
    // The second cartridge is opened but not run, so the cleared states below can only come from
    // loading. A failed load ends the test here, since the states would then prove nothing.
    ASSERT_TRUE(OpenCartridge(OwnCartridge("chips_obc1")));
    EXPECT_EQ(ST010State.ControlEnabled, 0);
    EXPECT_TRUE(ST011State.Waiting);
    EXPECT_EQ(ST011State.ParameterIndex, 0u);
    EXPECT_TRUE(ST018State.Waiting);
    EXPECT_EQ(ST018State.CommandPart, 0);
}

TEST(ChipCartridges, Sdd1WindowsAndDecompressedDma)
{
    RunCartridgeUntilDone("chips_sdd1");
    EXPECT_EQ(Settings.SDD1Present, 1);
    EXPECT_EQ(WorkRamBytes(0x100, 6), (std::vector<uint8>{0xB1, 0xB3, 0xC3, 0x0B, 0xB2, 0x00}));
    // The DMA carried the stream's decoded bytes, not the stream itself.
    const uint8 *stream = Memory.Rom + 0x8000;
    // The decoder gets a full 64 KiB to write into, and the buffer is then cut to the 32 bytes
    // that the comparison needs.
    std::vector<uint8> decoded(0x10000);
    SDD1Decompress(decoded.data(), stream, Memory.CalculatedSize - 0x8000, 32);
    decoded.resize(32);
    EXPECT_EQ(WorkRamBytes(0x200, 32), decoded);
    // The expected bytes came from the emulator's own decoder, so this literal ties the result to
    // a value that doesn't depend on it.
    EXPECT_EQ(Memory.WorkRam[0x200], 0x55);
    EXPECT_NE(WorkRamBytes(0x200, 16), std::vector<uint8>(stream, stream + 16));
}

TEST(ChipCartridges, C4Commands)
{
    RunCartridgeUntilDone("chips_c4");
    EXPECT_EQ(Settings.C4Present, 1);
    EXPECT_EQ(WorkRamBytes(0x100, 3), (std::vector<uint8>{0x36, 0x43, 0x05}));
    EXPECT_EQ(WorkRamWord(0x103), 5);
    EXPECT_EQ(WorkRamWord(0x105), 0x180);
    EXPECT_EQ(WorkRamBytes(0x107, 3), (std::vector<uint8>{0x00, 0x56, 0x34}));
    EXPECT_EQ(WorkRamBytes(0x10A, 4), (std::vector<uint8>{'C', '4', 'O', 'K'}));
    EXPECT_EQ(Memory.WorkRam[0x10E], 0x00);
}

} // namespace
