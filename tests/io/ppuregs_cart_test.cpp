// Our own cartridge drives DMA and HDMA through the channel registers; the
// results land in work RAM.
#include <gtest/gtest.h>

#include <vector>

#include "dma.h"
#include "frame_harness.h"

namespace {

std::vector<uint8> WorkBytes(uint32 address, uint32 count)
{
    return std::vector<uint8>(Memory.WorkRam + address, Memory.WorkRam + address + count);
}

class DmaCartridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenCartridge(OwnCartridge("dma_modes")));
        for (int frame = 0; frame < 20 && Memory.WorkRam[0x1000] != 1; frame++)
            RunFrames(1);
        ASSERT_EQ(Memory.WorkRam[0x1000], 1) << "the cartridge did not finish in 20 frames";
    }
};

TEST_F(DmaCartridge, VideoRamWrittenAndReadBack)
{
    // The address write loads the prefetch, and the stepping read reloads it
    // from the address before stepping: the first word comes back twice.
    std::vector<uint8> expected;
    for (int k = 0; k < 16; k++) {
        const int w = k == 0 ? 0 : k - 1;
        expected.push_back((uint8)(w * 2));
        expected.push_back((uint8)(0x11 + w));
    }
    EXPECT_EQ(WorkBytes(0x2000, 32), expected);
    for (int w = 0; w < 16; w++) {
        EXPECT_EQ(Memory.VideoRam[0x2000 + w * 2], 0x00 + w * 2) << "word " << w;
        EXPECT_EQ(Memory.VideoRam[0x2000 + w * 2 + 1], 0x11 + w) << "word " << w;
    }
    for (int w = 0; w < 8; w++) {
        EXPECT_EQ(Memory.VideoRam[0x4000 + w * 2], 0xA5) << "fixed word " << w;
        EXPECT_EQ(Memory.VideoRam[0x4000 + w * 2 + 1], 0x00) << "fixed word " << w;
    }
    EXPECT_EQ(Memory.VideoRam[0x4010], 0x00);
    const std::vector<uint8> fixed = {0xA5, 0x00, 0xA5, 0x00, 0xA5, 0x00, 0xA5, 0x00,
                                      0xA5, 0x00, 0xA5, 0x00, 0xA5, 0x00, 0xA5, 0x00};
    EXPECT_EQ(WorkBytes(0x2020, 16), fixed);
}

TEST_F(DmaCartridge, PaletteAndOamReadBack)
{
    const std::vector<uint8> colours = {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F};
    EXPECT_EQ(WorkBytes(0x2040, 8), colours);
    EXPECT_EQ(PPU.Cgram[3], 0x7FFF);
    const std::vector<uint8> sprites = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    EXPECT_EQ(WorkBytes(0x2060, 8), sprites);
    EXPECT_EQ(PPU.Sprites[1].X, 0x50);
}

TEST_F(DmaCartridge, WorkRamPortByDmaAndHdma)
{
    const std::vector<uint8> port = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8};
    EXPECT_EQ(WorkBytes(0x3000, 8), port);
    // One frame of HDMA: the first-line-only entry writes once, the repeat
    // entry on both its lines, then the table ends.
    const std::vector<uint8> hdma = {0x41, 0x42, 0x43, 0x44};
    EXPECT_EQ(WorkBytes(0x4000, 4), hdma);
    EXPECT_EQ(Memory.WorkRam[0x4004], Memory.WorkRam[0x4100]) << "HDMA wrote past its table";
    EXPECT_EQ(Memory.RegisterMirror[0x420C], 0);
}

} // namespace

// A general DMA long enough to run into the next frame: the HDMA set-up at
// that frame's start takes the HDMA channels, and their general DMA in the
// same $420B write no longer starts.
TEST(DmaAcrossAFrame, TheHdmaSetUpTakesItsChannelsFromAWaitingTransfer)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("dma_modes")));
    RunFrames(1);
    struct Case {
        uint8 Hdma;
        uint16 SecondAddressAfter;
    };
    constexpr Case CASES[] = {{0x00, 0x1010}, {0x02, 0x1000}};
    for (const Case &c : CASES) {
        SCOPED_TRACE(testing::Message() << "HDMA channels " << (int)c.Hdma);
        WriteCpuRegister(c.Hdma, 0x420C);
        // Channel 0: 64 KiB from work RAM to $2104, some 384 lines.
        const uint8 first[] = {0x00, 0x04, 0x00, 0x00, 0x7E, 0x00, 0x00};
        // Channel 1: 16 bytes from $7E:1000 to $2126.
        const uint8 second[] = {0x00, 0x26, 0x00, 0x10, 0x7E, 0x10, 0x00};
        for (uint16 i = 0; i < 7; i++) {
            WriteCpuRegister(first[i], (uint16)(0x4300 + i));
            WriteCpuRegister(second[i], (uint16)(0x4310 + i));
        }
        WriteCpuRegister(0x03, 0x420B);
        EXPECT_EQ(DMA[1].AAddress, c.SecondAddressAfter);
    }
}
