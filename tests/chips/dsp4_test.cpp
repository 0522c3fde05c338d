// DSP-4: protocol scripts and their outputs through the chip's routines.
#include <gtest/gtest.h>

#include <vector>

#include "dsp_script.h"

namespace {

constexpr DspPort kDsp4 = {DSP4Read, DSP4Write, 0x6000};

typedef std::vector<uint16> Words;

class Dsp4 : public ::testing::Test {
  protected:
    void SetUp() override { DSPInitForCartridge(); }
    void TearDown() override { DSPInitForCartridge(); }

    // Sends the words, reads a reply of the given length and checks that
    // nothing more is pending.
    static Words Send(std::initializer_list<uint16> words, size_t replyWords)
    {
        kDsp4.Words(words);
        const Words reply = kDsp4.ReadWords(replyWords);
        EXPECT_EQ(kDsp4.ReadByte(), 0xFF) << "a longer reply than " << replyWords << " words";
        return reply;
    }
    // Command 0000 answers: the chip is waiting for a command.
    static void ExpectWaiting(const char *when)
    {
        EXPECT_EQ(Send({0x0000, 3, 5}, 2), (Words{15, 0})) << when;
    }
};

TEST_F(Dsp4, SinglePhaseCommands)
{
    struct Case {
        const char *name;
        std::vector<uint16> in;
        Words out;
    };
    const Case cases[] = {
        {"0000 doubled product wraps", {0x0000, 0x8000, 0x8000}, {0x0000, 0xC000}},
        {"0000 signed product", {0x0000, 0xFFFE, 300}, {0xFDA8, 0xFFFF}},
        {"000A nibbles", {0x000A, 0x1234, 0xAAAA, 0xBBBB}, {96, 48, 192, 144}},
        {"000A negative nibbles", {0x000A, 0x8F9F, 0, 0}, {(uint16)-48, (uint16)-384, (uint16)-48, (uint16)-336}},
        {"000B below the screen", {0x000B, 10, 240, 0x3000}, {0}},
        {"0011 packs four values", {0x0011, 0x7FFF, 0x4000, 0xC000, 0x1234}, {0x0B59}},
        {"0003 has no reply", {0x0003}, {}},
        {"0005 has no reply", {0x0005}, {}},
        {"000E has no reply", {0x000E}, {}},
    };
    for (const Case &c : cases) {
        for (uint16 w : c.in)
            kDsp4.Word(w);
        EXPECT_EQ(kDsp4.ReadWords(c.out.size()), c.out) << c.name;
        EXPECT_EQ(kDsp4.ReadByte(), 0xFF) << c.name;
    }
    ExpectWaiting("after the table");
}

TEST_F(Dsp4, SpritesAndTheHighTable)
{
    Send({0x0005}, 0);
    Send({0x0003}, 0);
    // x = 300 sets the first high bit; the entry carries x and y low bytes.
    EXPECT_EQ(Send({0x000B, 300, 100, 0x3456}, 3), (Words{1, (uint16)(100 << 8 | (300 & 0xFF)), 0x3456}));
    EXPECT_EQ(Send({0x000B, 20, 100, 0x1111}, 3), (Words{1, 100 << 8 | 20, 0x1111}));
    Words high = Send({0x0006}, 16);
    EXPECT_EQ(high[0], 0x0001);
    for (int i = 1; i < 16; i++)
        EXPECT_EQ(high[i], 0) << "high word " << i;
    // Eight sprites fill a high word; the ninth starts the next one.
    for (int i = 0; i < 6; i++)
        Send({0x000B, 256, 0, 0}, 3);
    high = Send({0x0006}, 16);
    EXPECT_EQ(high[0], 0x5551);
    EXPECT_EQ(high[1], 0x0000);
    Send({0x000B, 256, 0, 0}, 3);
    EXPECT_EQ(Send({0x0006}, 16)[1], 0x0001);
    // Row limit 16: sixteen small sprites fit a row, the seventeenth does not.
    Send({0x000E}, 0);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(Send({0x000B, 0, 40, 0}, 3)[0], 1) << "sprite " << i;
    EXPECT_EQ(Send({0x000B, 0, 47, 0}, 1), (Words{0}));
    EXPECT_EQ(Send({0x000B, 0, 48, 0}, 3)[0], 1);
    // 0005 empties the high table.
    Send({0x0005}, 0);
    for (uint16 w : Send({0x0006}, 16))
        EXPECT_EQ(w, 0);
}

TEST_F(Dsp4, ProtocolCases)
{
    EXPECT_EQ(kDsp4.ReadByte(), 0xFF);
    for (uint16 status : {0x0000, 0x5FFF, 0x7000, 0xC000})
        EXPECT_EQ(DSP4Read(status), 0x80) << std::hex << status;
    DSP4Write(0x00, 0x7000);  // outside the data window: not a command byte
    ExpectWaiting("after a status write");
    // Words without a command are ignored, including those above 0011.
    for (uint16 junk : {0x0002, 0x0004, 0x000C, 0x0012, 0x1234, 0xFFFF})
        kDsp4.Word(junk);
    ExpectWaiting("after unknown words");
    // Unread results make writes skip them instead of starting a command.
    kDsp4.Words({0x0000, 2, 2});
    kDsp4.Words({0xAAAA, 0xBBBB});
    EXPECT_EQ(kDsp4.ReadByte(), 0xFF);
    ExpectWaiting("after writes over the results");
    // Both data windows reach the chip.
    for (uint8 b : {0x00, 0x00, 7, 0, 9, 0})
        DSP4Write(b, 0x9234);
    EXPECT_EQ(DSP4Read(0xBFFF), 63);
}

// Op 01 set-up: roadY, bottom, top, centre[1][0], viewportBottom, roadX,
// centre[0][0], pointer, yOffset, stepY, stepX, distance, (ignored),
// xEnvelope, accelY, accelX, yOffsetEnvelope.
Words RoadStart(uint16 bottom)
{
    return {0x0001, 0, 0, bottom, 0, 50, 20, 0, 5, 128, 0x1000, 10, 0, 0, 0, 0, 0x4000, 0, 0, 0, 0, 0, 3};
}

void SendAll(const Words &words)
{
    for (uint16 w : words)
        kDsp4.Word(w);
}

TEST_F(Dsp4, RoadSegmentLines)
{
    // One line: the reciprocal of 1 is -32768, which steps the wrong way, but
    // the line is written before any step, so it sits on the start values.
    SendAll(RoadStart(1));
    const Words one = kDsp4.ReadWords(8);
    // x, projX, y, projY, lines, then pointer, F, E of the line.
    EXPECT_EQ(one, (Words{5, 2, 0, 0, 1, 0x1000, 33, 133}));
    EXPECT_EQ(kDsp4.ReadByte(), 0xFF);
    EXPECT_EQ(Send({0x8000}, 0), Words{});
    ExpectWaiting("after the end word");

    // Two lines step halfway each time.
    SendAll(RoadStart(2));
    EXPECT_EQ(kDsp4.ReadWords(11), (Words{5, 2, 0, 0, 2, 0x1000, 33, 133, 0x0FFC, 32, 132}));
    // The view-turn phase takes three words and replies nothing; a plain
    // distance then a segment phase of three words.
    EXPECT_EQ(Send({0x8001}, 0), Words{});
    EXPECT_EQ(Send({0x4000, 0, 0}, 0), Words{});
    EXPECT_EQ(Send({0x4000}, 0), Words{});
    // Road X moved by step + envelope 0; road Y still 0, so no new lines.
    EXPECT_EQ(Send({0, 0, 0}, 5), (Words{5, 2, 0, 0, 0}));
    Send({0x8000}, 0);
    ExpectWaiting("after the second road");
}

TEST_F(Dsp4, LineFormSegments)
{
    // Op 07: the shared head, distance, then the line set projY, a, projX,
    // b, yOffsetEnvelope; each segment adds a x distance and b x distance.
    const Words start = {0x0007, 0, 0, 2, 0, 50, 20, 0, 5, 128, 0x1000, 10, 0x4000, 0, 0, 4, 0x100, 3};
    SendAll(start);
    EXPECT_EQ(kDsp4.ReadWords(9), (Words{132, 0, 2, 0x1000, 33, 133, 0x0FFC, 32, 197}));
    EXPECT_EQ(kDsp4.ReadByte(), 0xFF);
    EXPECT_EQ(Send({0x4000}, 0), Words{});
    EXPECT_EQ(Send({0, 0, 0, 0, 3}, 3), (Words{0, 0, 0}));
    Send({0x8000}, 0);
    ExpectWaiting("after op 07");

    // Op 10: an ignored word first; its lines wait for four colour requests.
    Words start10 = start;
    start10[0] = 0x0010;
    start10.insert(start10.begin() + 1, 0xBEEF);
    SendAll(start10);
    EXPECT_EQ(kDsp4.ReadWords(3), (Words{132, 0, 2}));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Send({0x7FFF, 0}, 1), (Words{0})) << "colour request " << i;
    EXPECT_EQ(Send({0x7FFF, 0}, 7), (Words{0, 0x1000, 33, 133, 0x0FFC, 32, 197}));
    EXPECT_EQ(Send({0x4000}, 0), Words{});
    EXPECT_EQ(Send({0, 0, 0, 0, 0x7777}, 3), (Words{0, 0, 0}));
    Send({0x8000}, 0);
    ExpectWaiting("after op 10");
}

TEST_F(Dsp4, RepliesPastTheBufferKeepTheirFirst512Bytes)
{
    // 200 lines of 6 bytes each would run far past the 512-byte buffer.
    SendAll(RoadStart(200));
    for (int i = 0; i < 512; i++)
        DSP4Read(0x6000);
    EXPECT_EQ(kDsp4.ReadByte(), 0xFF);
    Send({0x8000}, 0);
    ExpectWaiting("after the long reply");
}

TEST_F(Dsp4, ColourRequestsComeBeforeTheLines)
{
    // Op 0F: one ignored word, then the op 01 set-up; its segment has lines,
    // so four colour requests come first, the fourth reply carrying the lines.
    Words start = RoadStart(1);
    start[0] = 0x000F;
    start.insert(start.begin() + 1, 0xDEAD);
    SendAll(start);
    EXPECT_EQ(kDsp4.ReadWords(5), (Words{5, 2, 0, 0, 1}));
    EXPECT_EQ(kDsp4.ReadByte(), 0xFF);
    EXPECT_EQ(Send({0x4000, 0x7FFF}, 1), (Words{0x3DEF}));
    EXPECT_EQ(Send({0x7FFF, 0x0421}, 1), (Words{0x0000}));
    EXPECT_EQ(Send({0x0000, 0x7FFF}, 1), (Words{0x0000}));
    EXPECT_EQ(Send({0x2000, 0x03E0}, 4), (Words{0x00E0, 0x1000, 33, 133}));
    Send({0x8000}, 0);
    ExpectWaiting("after op 0F");
}

TEST_F(Dsp4, TwoViewsClipTheRoadEdges)
{
    Words start = {0x0008, 200, 200, 200, 200, 10, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0,
                   100, 150, 100, 150, 0x2000, 0x2100, 0x3000, 0x3100, 0, 0, 0, 0, 0, 0, 0, 0,
                   0, 0, 0, 0, 0x4000, 0, 100, 0, 100, 5, 7, 0, 0};
    ASSERT_EQ(start.size(), 46u);
    SendAll(start);
    EXPECT_EQ(kDsp4.ReadWords(1), (Words{105 | 157 << 8}));
    EXPECT_EQ(Send({0x4000}, 0), Words{});
    // Side 0 gains two lines whose edges step by -4; side 1 none.
    EXPECT_EQ(Send({8, 98, 0, 100, 16, 0, 0, 0}, 6), (Words{2, 0x2000, 104 | 146 << 8, 0x1FFC, 100 | 142 << 8, 0}));
    // The end word replies a word 0.
    EXPECT_EQ(Send({0x8000}, 1), (Words{0}));
    ExpectWaiting("after op 08");
}

TEST_F(Dsp4, CarPlacement)
{
    Send({0x0003}, 0);
    // Origin (100, 50), clip 0..255 and from 0, viewport bottom 200.
    EXPECT_EQ(Send({0x0009, 100, 50, 0, 0, 255, 0, 200}, 0), Words{});
    // Car at 10, distance 0x4000: the placement phase of five words.
    EXPECT_EQ(Send({10, 0x4000}, 0), Words{});
    EXPECT_EQ(Send({0, 0, 0x100, 0x200, 0x0500}, 0), Words{});
    // An attribute word leads to one offset: a big sprite at (228, 36), then the end.
    EXPECT_EQ(Send({0x2000}, 0), Words{});
    EXPECT_EQ(Send({(uint16)-280, 0}, 4), (Words{1, 228 | 36 << 8, 0x2500, 0}));
    Send({0x8000}, 0);
    ExpectWaiting("after op 09");
}

TEST_F(Dsp4, ResetsAbandonCommands)
{
    SendAll(RoadStart(2));
    kDsp4.ReadByte();
    kDsp4.Byte(0x00);  // a byte over the reply, most of which is still unread
    DSPReset();
    ExpectWaiting("after a console reset");
    // A cartridge load starts the chip afresh: the sprite rows are empty again.
    Send({0x000E}, 0);
    for (int i = 0; i < 16; i++)
        Send({0x000B, 0, 40, 0}, 3);
    DSPInitForCartridge();
    Send({0x000E}, 0);
    EXPECT_EQ(Send({0x000B, 0, 40, 0}, 3)[0], 1);
}

} // namespace
