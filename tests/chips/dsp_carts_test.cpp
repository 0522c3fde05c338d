// Our own DSP-family cartridges: identification picks the variant, the
// block kinds route the main CPU's accesses, and the reset leaves each chip
// ready; the results the code stored land in work RAM.
#include <gtest/gtest.h>

#include <vector>

#include "dsp1.h"
#include "dspchip.h"
#include "frame_harness.h"

namespace {

TEST(DspCartridge, Dsp1CommandsFromTheMainCpu)
{
    RunCartridgeUntilDone("dsp1");
    EXPECT_EQ(Settings.DSPPresent, 1);
    EXPECT_EQ(DSPVariant, 0);
    EXPECT_EQ(DSPReadHandler, DSP1Read);
    EXPECT_EQ(Memory.WorkRam[0x100], 0x80);
    EXPECT_EQ(Memory.WorkRam[0x101], 0xFF);
    EXPECT_EQ(WorkRamWord(0x102), 0x2000);
    EXPECT_EQ(WorkRamWord(0x104), 0x7FFF);
    EXPECT_EQ(WorkRamWord(0x106), 0x002F);
    EXPECT_EQ(WorkRamWord(0x108), 0x0000);
    EXPECT_EQ(WorkRamWord(0x10A), 0x8000);
    EXPECT_EQ(WorkRamWord(0x10C), 0x0000);
    EXPECT_EQ(Memory.WorkRam[0x10E], 0xFF);
    EXPECT_EQ(Memory.WorkRam[0x110], 0x80);
    EXPECT_EQ(WorkRamWord(0x112), 0x1001);
    for (uint32 w = 0; w < 1024; w++)
        ASSERT_EQ(WorkRamWord(0x1000 + 2 * w), DSP1DataRom[w]) << "dump word " << w;

    // The projection and raster lines match the same commands sent directly.
    DSP1ResetAll();
    const uint16 projection[] = {0x02, 0, 0, 0, 256, 128, 0, 0x2000};
    DSP1Write((uint8)projection[0], 0x6000);
    for (size_t i = 1; i < 8; i++) {
        DSP1Write((uint8)projection[i], 0x6000);
        DSP1Write((uint8)(projection[i] >> 8), 0x6000);
    }
    for (uint32 i = 0; i < 8; i++)
        EXPECT_EQ(Memory.WorkRam[0x118 + i], DSP1Read(0x6000)) << "projection byte " << i;
    DSP1Write(0x0A, 0x6000);
    DSP1Write(0xE0, 0x6000);
    DSP1Write(0xFF, 0x6000);
    for (uint32 i = 0; i < 16; i++)
        EXPECT_EQ(Memory.WorkRam[0x120 + i], DSP1Read(0x6000)) << "raster byte " << i;
    DSP1ResetAll();
}

TEST(DspCartridge, Dsp2ChosenByTitle)
{
    RunCartridgeUntilDone("dsp2");
    EXPECT_EQ(DSPVariant, 1);
    EXPECT_EQ(DSPReadHandler, DSP2Read);
    EXPECT_EQ(DSPWriteHandler, DSP2Write);
    EXPECT_EQ(WorkRamBytes(0x100, 4), (std::vector<uint8>{0x01, 0x00, 0xFE, 0xFF}));
    EXPECT_EQ(WorkRamBytes(0x104, 3), (std::vector<uint8>{0x65, 0x43, 0x21}));
    EXPECT_EQ(WorkRamBytes(0x108, 2), (std::vector<uint8>{0x15, 0x64}));
    EXPECT_EQ(Memory.WorkRam[0x10C], 0x80);
    EXPECT_EQ(Memory.WorkRam[0x10D], 0xFF);
    // The tile matches the same bytes sent directly.
    DSPInitForCartridge();
    DSP2Write(0x01, 0x6000);
    for (int i = 0; i < 32; i++)
        DSP2Write((uint8)(i * 37 + 11), 0x6000);
    for (uint32 i = 0; i < 32; i++)
        EXPECT_EQ(Memory.WorkRam[0x120 + i], DSP2Read(0x6000)) << "tile byte " << i;
    DSPInitForCartridge();
}

TEST(DspCartridge, Dsp3ChosenByTitle)
{
    RunCartridgeUntilDone("dsp3");
    EXPECT_EQ(DSPVariant, 2);
    EXPECT_EQ(DSPReadHandler, DSP3Read);
    EXPECT_STREQ(Memory.RomName, "SD Gundam GX");
    EXPECT_EQ(Memory.WorkRam[0x100], 0x84);
    EXPECT_EQ(WorkRamWord(0x102), 23);
    EXPECT_EQ(WorkRamWord(0x104), 0x0304);
    EXPECT_EQ(WorkRamWord(0x106), 34);
    // Plane j of bitmap bytes 81 42 24 18 FF 00 F0 0F: bit 7 - i is bit j of byte i.
    const uint8 bitmap[8] = {0x81, 0x42, 0x24, 0x18, 0xFF, 0x00, 0xF0, 0x0F};
    for (int j = 0; j < 8; j++) {
        uint8 plane = 0;
        for (int i = 0; i < 8; i++)
            plane |= ((bitmap[i] >> j) & 1) << (7 - i);
        EXPECT_EQ(Memory.WorkRam[0x108 + j], plane) << "plane " << j;
    }
    EXPECT_EQ(Memory.WorkRam[0x110], 0x84);
    EXPECT_EQ(WorkRamWord(0x1000), 0x001F);
    for (uint32 i = 0; i < 16; i++)
        EXPECT_EQ(WorkRamWord(0x1002 + 2 * i), 0x8000 >> i) << "data ROM word " << i;
    EXPECT_EQ(Memory.WorkRam[0x112], 0x84);
}

TEST(DspCartridge, Dsp4ChosenByTitle)
{
    RunCartridgeUntilDone("dsp4");
    EXPECT_EQ(DSPVariant, 3);
    EXPECT_EQ(DSPReadHandler, DSP4Read);
    EXPECT_EQ(WorkRamWord(0x100), 0x0000);
    EXPECT_EQ(WorkRamWord(0x102), 0xC000);
    const uint16 nibbles[4] = {96, 48, 192, 144};
    for (uint32 i = 0; i < 4; i++)
        EXPECT_EQ(WorkRamWord(0x104 + 2 * i), nibbles[i]) << "nibble word " << i;
    EXPECT_EQ(WorkRamWord(0x10C), 0);
    EXPECT_EQ(Memory.WorkRam[0x10E], 0x80);
    EXPECT_EQ(Memory.WorkRam[0x10F], 0xFF);
    const uint16 road[8] = {5, 2, 0, 0, 1, 0x1000, 33, 133};
    for (uint32 i = 0; i < 8; i++)
        EXPECT_EQ(WorkRamWord(0x110 + 2 * i), road[i]) << "road word " << i;
    EXPECT_EQ(WorkRamWord(0x120), 15);
    EXPECT_EQ(WorkRamWord(0x122), 0);
}

TEST(DspCartridge, EachLoadStartsTheChipsAfresh)
{
    // The DSP-2 left with an overlay's second phase pending, which no console
    // reset clears: the next load's first overlay must still be a fresh one.
    RunCartridgeUntilDone("dsp2");
    DSP2Write(0x05, 0x6000);
    DSP2Write(0x00, 0x6000);
    RunCartridgeUntilDone("dsp2");
    EXPECT_EQ(WorkRamBytes(0x108, 2), (std::vector<uint8>{0x15, 0x64}));
    // The DSP-4 left in the middle of a road command, then another game.
    RunCartridgeUntilDone("dsp4");
    DSP4Write(0x01, 0x6000);
    DSP4Write(0x00, 0x6000);
    DSP4Write(0x12, 0x6000);
    RunCartridgeUntilDone("dsp1");
    EXPECT_EQ(WorkRamWord(0x102), 0x2000);
    RunCartridgeUntilDone("dsp4");
    EXPECT_EQ(WorkRamWord(0x110 + 2 * 7), 133);
    EXPECT_EQ(WorkRamWord(0x120), 15);
}

} // namespace
