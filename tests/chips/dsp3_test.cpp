// DSP-3: protocol scripts and their outputs through the chip's routines.
// Bytes in byte mode, little-endian words in word mode, data at 8000-BFFF.
#include <gtest/gtest.h>

#include <vector>

#include "dsp_script.h"

namespace {

constexpr DspPort kDsp3 = {DSP3Read, DSP3Write, 0x8000};

uint8 Status() { return DSP3Read(0xC000); }

class Dsp3 : public ::testing::Test {
  protected:
    void SetUp() override { DSPInitForCartridge(); }
    void TearDown() override { DSPInitForCartridge(); }

    static void SetWindow(uint8 width, uint8 height)
    {
        kDsp3.Byte(0x06);
        kDsp3.Word((uint16)(height << 8 | width));
    }

    // An 8 x 8 map with its origin at column 3, row 3.
    static void SetOrigin()
    {
        SetWindow(8, 8);
        kDsp3.Byte(0x3E);
        kDsp3.Word(0x0303);
        EXPECT_EQ(kDsp3.ReadWord(), 3 * 8 + 3);
        EXPECT_EQ(Status(), 0x84);
    }

    // A path search of radius 1 round the origin, then its read-out.
    static void SearchFirstRing(const char *when)
    {
        // Six cells, each announced by a word, then terrain and cost bytes.
        kDsp3.Byte(0x1E);
        kDsp3.Word(0x0101);
        for (int k = 0; k < 6; k++) {
            ASSERT_EQ(Status(), 0x80) << when << ", cell " << k;
            kDsp3.ReadWord();
            ASSERT_EQ(Status(), 0x84) << when << ", cell " << k;
            kDsp3.Byte((k & 1) ? 0x01 : 0x10);
            kDsp3.Byte((uint8)(10 + k));
        }
        EXPECT_EQ(kDsp3.ReadWord(), 0xFFFF) << when;
        // Read-out of the same ring, all in words: the transfer that fetches a
        // cell's weight moves on to the next cell at once, so the first word is
        // what was written, each later one the weight of the cell before, and the
        // sixth cell's weight gives way to the end mark.
        kDsp3.Word(0x0101);
        ASSERT_EQ(Status(), 0x80) << when;
        EXPECT_EQ(kDsp3.ReadWord(), 0x0101) << when;
        for (int k = 0; k < 5; k++) {
            ASSERT_EQ(Status(), 0x80) << when << ", cell " << k;
            EXPECT_EQ(kDsp3.ReadWord(), (k & 1) ? 0xFF : 10 + k) << when << ", weight of cell " << k;
        }
        ASSERT_EQ(Status(), 0x80) << when;
        EXPECT_EQ(kDsp3.ReadWord(), 0xFFFF) << when;
        EXPECT_EQ(Status(), 0x84) << when;
    }
};

TEST_F(Dsp3, ResetAndWindowAddress)
{
    DSP3Reset();
    EXPECT_EQ(Status(), 0x84);
    EXPECT_EQ(DSP3Read(0x0000), 0x84);
    EXPECT_EQ(kDsp3.ReadByte(), 0x80);
    DSP3Write(0x03, 0x6000);  // outside the data window: ignored
    EXPECT_EQ(Status(), 0x84);
    SetWindow(10, 8);
    EXPECT_EQ(Status(), 0x84);
    kDsp3.Byte(0x03);
    EXPECT_EQ(Status(), 0x80);
    kDsp3.Word(0x0203);
    EXPECT_EQ(kDsp3.ReadWord(), 23);
    // One transfer after the result the chip is back in byte mode.
    EXPECT_EQ(Status(), 0x84);
    // Unknown command bytes are ignored.
    kDsp3.Byte(0x55);
    EXPECT_EQ(Status(), 0x84);
}

TEST_F(Dsp3, DumpGivesTheDataRom)
{
    kDsp3.Byte(0x1F);
    EXPECT_EQ(kDsp3.ReadWord(), 0x001F);  // the command itself, before the first word
    const std::vector<uint16> rom = kDsp3.ReadWords(1024);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(rom[i], 0x8000 >> i) << "word " << i;
    static constexpr int16 kDirections[8][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    for (int d = 0; d < 8; d++) {
        EXPECT_EQ((int16)rom[0x3B2 + 2 * d], kDirections[d][0]) << "row step of direction " << d;
        EXPECT_EQ((int16)rom[0x3B3 + 2 * d], kDirections[d][1]) << "column step of direction " << d;
    }
    EXPECT_EQ(Status(), 0x84);
}

TEST_F(Dsp3, EchoCommandsEndOnFFFF)
{
    kDsp3.Byte(0x10);
    kDsp3.Word(0x1234);
    EXPECT_EQ(kDsp3.ReadWord(), 0x1234);
    EXPECT_EQ(Status(), 0x80);
    kDsp3.Word(0xFFFF);
    EXPECT_EQ(Status(), 0x84);

    kDsp3.Byte(0x02);
    kDsp3.Words({0xAAAA, 0xBBBB, 0x0001, 5, 7});
    EXPECT_EQ(kDsp3.ReadWords(3), (std::vector<uint16>{1, 5, 7}));
    kDsp3.Word(0);
    EXPECT_EQ(Status(), 0x80);
    kDsp3.Word(0xFFFF);
    EXPECT_EQ(Status(), 0x84);
}

TEST_F(Dsp3, WalkAndSmallCommands)
{
    SetWindow(10, 8);
    struct Walk {
        const char *name;
        uint8 direction;
        uint16 from;  // column | row << 8
        uint16 to;
        uint16 cell;
    };
    static constexpr Walk kWalks[] = {
        {"right from an odd column", 2, 0x0203, 0x0304, 34},
        {"left across the edge", 4, 0x0200, 0x0209, 29},
        {"up across the edge", 0, 0x0004, 0x0704, 74},
    };
    for (const Walk &w : kWalks) {
        kDsp3.Byte(0x07);
        kDsp3.Byte(w.direction);
        kDsp3.Word(w.from);
        EXPECT_EQ(kDsp3.ReadWord(), w.to) << w.name;
        EXPECT_EQ(kDsp3.ReadWord(), w.cell) << w.name;
        EXPECT_EQ(Status(), 0x84) << w.name;
    }
    for (uint8 code : {0x0C, 0x0F}) {
        kDsp3.Byte(code);
        kDsp3.Word(0x1234);
        EXPECT_EQ(kDsp3.ReadWord(), 0) << "command " << (int)code;
        EXPECT_EQ(Status(), 0x84) << "command " << (int)code;
    }
    kDsp3.Byte(0x1C);
    kDsp3.Words({0x1111, 0x2222});
    EXPECT_EQ(kDsp3.ReadWords(2), (std::vector<uint16>{0x2222, 0}));
    EXPECT_EQ(Status(), 0x80);
    kDsp3.ReadWord();
    EXPECT_EQ(Status(), 0x84);
}

TEST_F(Dsp3, BitplanesAgainstATransposer)
{
    const uint8 bitmap[2][8] = {{0x81, 0x42, 0x24, 0x18, 0xFF, 0x00, 0xF0, 0x0F},
                                {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1}};
    kDsp3.Byte(0x18);
    kDsp3.Word(2);
    for (int block = 0; block < 2; block++) {
        for (int i = 0; i < 8; i += 2)
            kDsp3.Word((uint16)(bitmap[block][i] | bitmap[block][i + 1] << 8));
        const std::vector<uint16> planes = kDsp3.ReadWords(4);
        for (int j = 0; j < 8; j++) {
            uint8 expected = 0;
            for (int i = 0; i < 8; i++)
                expected |= ((bitmap[block][i] >> j) & 1) << (7 - i);
            const uint8 got = (uint8)(planes[j / 2] >> (8 * (j & 1)));
            EXPECT_EQ(got, expected) << "block " << block << " plane " << j;
        }
        EXPECT_EQ(Status(), block == 0 ? 0x80 : 0x84) << "block " << block;
    }
}

TEST_F(Dsp3, DecodeASymbolStream)
{
    // Two table codes (65 given in 9 bits, then one more), four base codes
    // of one bit each, then the data: base 0 bit 0, base 0 bit 1.
    kDsp3.Byte(0x38);
    kDsp3.Word(2);
    kDsp3.Word(2);
    EXPECT_EQ(Status(), 0xC0);
    kDsp3.Word(0x0828);
    EXPECT_EQ(Status(), 0xC0);
    kDsp3.Word(0x0001);
    EXPECT_EQ(Status(), 0x80);
    EXPECT_EQ(kDsp3.ReadWord(), 65);
    EXPECT_EQ(kDsp3.ReadWord(), 66);
    EXPECT_EQ(Status(), 0x84);
}

TEST_F(Dsp3, DecodeCopySymbolsAskForTheirLength)
{
    // Table codes 0x100 and 0x101, four one-bit base codes; the data gives
    // each copy symbol (as 0x7F02 more) and then its 12- or 8-bit length,
    // the chip asking for input whenever the current word runs out.
    kDsp3.Byte(0x38);
    kDsp3.Word(2);
    kDsp3.Word(2);
    kDsp3.Word(0x2008);
    EXPECT_EQ(Status(), 0xC0);
    kDsp3.Word(0x0006);
    EXPECT_EQ(kDsp3.ReadWord(), 0x8002);
    EXPECT_EQ(Status(), 0xC0);
    kDsp3.Word(0xAA8B);
    EXPECT_EQ(kDsp3.ReadWord(), 0x0AAA);
    EXPECT_EQ(kDsp3.ReadWord(), 0x8003);
    EXPECT_EQ(Status(), 0xC0);
    kDsp3.Word(0x3000);
    EXPECT_EQ(kDsp3.ReadWord(), 0x00CC);
    EXPECT_EQ(Status(), 0x84);
}

TEST_F(Dsp3, DecodeRequestsPastTheTablesStayInside)
{
    // The path-search state lies beside the code table; a decode request
    // must leave it as it was.
    SetOrigin();
    // 0xFFFF code words of "symbol + 1", eight to a word: far more than the
    // 512-entry table holds. The last word leaves two bits for the length tree.
    kDsp3.Byte(0x38);
    kDsp3.Word(0xFFFF);
    kDsp3.Word(3);
    for (int i = 0; i < 8192; i++)
        kDsp3.Word(0x5555);
    EXPECT_EQ(Status(), 0xC0);
    DSP3Reset();  // the request left waiting for its length tree
    SearchFirstRing("after a decode request past the table");
}

TEST_F(Dsp3, PathSearchOfTheFirstRing)
{
    SetOrigin();
    SearchFirstRing("on a fresh chip");
}

} // namespace
