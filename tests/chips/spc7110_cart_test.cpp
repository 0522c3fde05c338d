// Our own SPC7110 cartridge: a 2 MiB image whose header declares the chip;
// its code drives the data ports, bank windows, arithmetic and the
// decompression port (from a pack in the save folder) and DMA, and stores
// what it read in work RAM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_harness.h"
#include "gamefix.h"
#include "pack_folder.h"
#include "settings.h"
#include "spc7110.h"

namespace {

// The cartridge's data ROM, as its source lays it out.
uint8 CartData(uint32 k)
{
    if (k < 0x100)
        return (uint8)(k * 3 + 0x11);
    if (k >= 0xFFF00)
        return (uint8)((k - 0xFFF00) * 5 + 3);
    return (uint8)((k >> 8) * 7);
}

std::vector<uint8> WorkBytes(uint32 address, uint32 count)
{
    return std::vector<uint8>(Memory.WorkRam + address, Memory.WorkRam + address + count);
}

TEST(Spc7110Cartridge, DataPortsArithmeticAndThePackThroughDma)
{
    PackFolder pack;
    const std::filesystem::path folder = pack.Root / "MISC-SP7";
    const std::vector<uint8> table = TableBytes(64, 0x40);
    PackFolder::WriteIndex(folder, {{0, 0x00B700, 4, 32}});
    PackFolder::WriteTable(folder, 0x00B700, table);
    const std::string savedFolder = SaveFolder;
    CopyPathField(SaveFolder, pack.Root.c_str());

    ASSERT_TRUE(OpenCartridge(OwnCartridge("chips_spc7110")));
    EXPECT_EQ(Settings.SPC7110Present, 1);
    EXPECT_EQ(SPC7110State.DataRomSize, 0x100000u);
    for (int frame = 0; frame < 30 && Memory.WorkRam[0x180] != 1; frame++)
        RunFrames(1);
    CopyPathField(SaveFolder, savedFolder.c_str());
    ASSERT_EQ(Memory.WorkRam[0x180], 1) << "the cartridge did not finish in 30 frames";

    EXPECT_EQ(WorkBytes(0x100, 6), (std::vector<uint8>{CartData(0xFFFFE), CartData(0xFFFFF), CartData(0), 1, 0, 0}))
        << "port 1 across the end";
    EXPECT_EQ(WorkBytes(0x106, 3), (std::vector<uint8>{CartData(1), CartData(0), CartData(0xFFFFF)}))
        << "port 1 across the start";
    EXPECT_EQ(WorkBytes(0x109, 3), (std::vector<uint8>{CartData(0x08), CartData(0x18), 0x18})) << "port 2";
    EXPECT_EQ(WorkBytes(0x10C, 2), (std::vector<uint8>{CartData(5), CartData(0xFFF00)})) << "bank windows";
    EXPECT_EQ(WorkBytes(0x110, 6), (std::vector<uint8>{0xFA, 0xFF, 0xFF, 0xFF, 0x80, 0x00})) << "product";
    EXPECT_EQ(WorkBytes(0x116, 6), (std::vector<uint8>{0xCD, 0x37, 0, 0, 5, 0})) << "quotient";
    EXPECT_EQ(WorkBytes(0x11C, 6), (std::vector<uint8>{0, 0, 0, 0, 0x78, 0x56})) << "division by zero";
    EXPECT_EQ(WorkBytes(0x122, 2), (std::vector<uint8>{0x00, 0x80})) << "$480C";
    // Entry bytes 4-35 of the table sit at the start of the output; width 2
    // (the entry's mode byte is 1) and offset 3 start the reads at byte 6.
    EXPECT_EQ(WorkBytes(0x124, 4), std::vector<uint8>(table.begin() + 10, table.begin() + 14)) << "$4800";
    EXPECT_EQ(WorkBytes(0x200, 8), std::vector<uint8>(table.begin() + 14, table.begin() + 22)) << "DMA";
    EXPECT_EQ(WorkBytes(0x128, 2), (std::vector<uint8>{0x04, 0x00})) << "count after 4 reads and 8 by DMA";
}

} // namespace
