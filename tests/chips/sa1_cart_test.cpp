// The SA-1 test cartridge: the header declares the chip, the main CPU starts
// the SA-1 on its own program and both processors leave their results in
// work RAM.
#include <gtest/gtest.h>

#include <vector>

#include "frame_harness.h"
#include "sa1_test_util.h"
#include "settings.h"

namespace {

// Returns a copy, so a mismatch is reported as whole byte strings. Nothing checks the range;
// address + count must stay inside work RAM.
std::vector<uint8> WorkBytes(uint32 address, uint32 count)
{
    return std::vector<uint8>(Memory.WorkRam + address, Memory.WorkRam + address + count);
}

TEST(Sa1Cartridge, BothProcessorsLeaveTheirResults)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("chips_sa1")));
    EXPECT_EQ(Settings.SA1Present, 1);
    // Stops at the first frame that leaves 1 at 0x180; the limit of 30 keeps a stuck program from
    // hanging the test.
    for (int frame = 0; frame < 30 && Memory.WorkRam[0x180] != 1; frame++)
        RunFrames(1);
    ASSERT_EQ(Memory.WorkRam[0x180], 1) << "chips_sa1 did not finish in 30 frames";

    struct Expected {
        const char *what;
        uint32 address;
        std::vector<uint8> bytes;
    };
    // Multi-byte results are low byte first: -3 x 1000 = -3000 is F448 sign-extended to five
    // bytes, and 100 / 7 gives quotient 14, then remainder 2. Dividing by zero is expected to give
    // quotient 0 and the dividend as remainder.
    const Expected cases[] = {
        {"I-RAM store by the SA-1", 0x200, {0xA5}},
        {"bitmap pixel 1 read back", 0x201, {0x0C}},
        {"$2301 in the IRQ from the main CPU", 0x202, {0x80}},
        {"DMA-end IRQs", 0x203, {2}},
        {"multiply -3 x 1000", 0x210, {0x48, 0xF4, 0xFF, 0xFF, 0xFF}},
        {"divide 100 / 7", 0x218, {0x0E, 0x00, 0x02, 0x00}},
        {"divide $1234 / 0", 0x21C, {0x00, 0x00, 0x34, 0x12}},
        {"cumulative sum 2 x 3 + 4 x 5", 0x220, {0x1A, 0x00, 0x00, 0x00, 0x00}},
        {"bit reader", 0x228, {0x21, 0x43, 0x32, 0x54, 0x86, 0xCA, 0xD9, 0x2A}},
        {"DMA ROM to I-RAM", 0x400, {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87}},
        {"DMA BW-RAM to I-RAM", 0x410, {0x11, 0x12, 0x13, 0x14}},
        {"main CPU's BW-RAM window", 0x500, {0x22}},
        {"BW-RAM bank $40", 0x501, {0x11}},
        {"two pixel writes", 0x502, {0xC3}},
        {"$2300 in the main CPU's IRQ", 0x503, {0x80}},
        {"main-CPU IRQs", 0x504, {1}},
    };
    for (const Expected &c : cases)
        EXPECT_EQ(WorkBytes(c.address, (uint32)c.bytes.size()), c.bytes) << c.what;

    uint8 pixels[64];
    // Values 0x40 to 0x7F are all different, so a swapped pixel changes the tile. They must equal
    // the pixels the cartridge converts.
    for (uint32 i = 0; i < 64; i++)
        pixels[i] = (uint8)(0x40 + i);
    const std::vector<uint8> tile = sa1test::PlanarTile8(pixels);
    EXPECT_EQ(WorkBytes(0x300, 64), tile) << "type-2 character conversion";
}

} // namespace
