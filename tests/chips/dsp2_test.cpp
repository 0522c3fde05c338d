// DSP-2: protocol scripts and their outputs through the chip's routines.
#include <gtest/gtest.h>

#include <vector>

#include "dsp1.h"
#include "dsp_script.h"

namespace {

constexpr DspPort kDsp2 = {DSP2Read, DSP2Write, 0x6000};

class Dsp2 : public ::testing::Test {
  protected:
    // The fixture sets up the chip globals anew around each test, because a colour or a pending
    // phase would otherwise outlive the test that left it.
    void SetUp() override { DSPInitForCartridge(); }
    void TearDown() override { DSPInitForCartridge(); }

    static void Send(std::initializer_list<uint8> bytes)
    {
        for (uint8 b : bytes)
            kDsp2.Byte(b);
    }
    static std::vector<uint8> Read(size_t count)
    {
        std::vector<uint8> out;
        for (size_t i = 0; i < count; i++)
            out.push_back(kDsp2.ReadByte());
        return out;
    }
};

struct Script {
    const char *name;
    std::vector<uint8> in;
    std::vector<uint8> out;  // then 0xFF: nothing more pending
};

TEST_F(Dsp2, ProtocolScripts)
{
    // Command 09 returns a 32-bit product, low byte first: 0x1234 * 0x10 = 0x12340 reads 40 23 01
    // 00. Command 06 reverses the bytes and swaps their nibbles. Command 05 lays the second row
    // over the first except where a nibble equals the colour from 03: 0x05 over 0x12 with colour 0
    // gives 0x15.
    const Script scripts[] = {
        {"09 product", {0x09, 0xFF, 0xFF, 0xFF, 0xFF}, {0x01, 0x00, 0xFE, 0xFF}},
        {"09 small", {0x09, 0x34, 0x12, 0x10, 0x00}, {0x40, 0x23, 0x01, 0x00}},
        {"06 mirror", {0x06, 3, 0x12, 0x34, 0x56}, {0x65, 0x43, 0x21}},
        {"03 then 05 overlay", {0x03, 0x00, 0x05, 2, 0x12, 0x34, 0x05, 0x60}, {0x15, 0x64}},
        {"05 with colour 7", {0x03, 0x17, 0x05, 1, 0xAB, 0x77}, {0xAB}},
        {"0D doubles one pixel pair", {0x0D, 1, 2, 0xAB}, {0xAA, 0xBB}},
        {"0D copies", {0x0D, 1, 1, 0xC4}, {0xC4}},
        {"0D without input pixels", {0x0D, 0, 3}, {0x00, 0x00, 0x00}},
        {"0F does nothing", {0x0F}, {}},
    };
    for (const Script &s : scripts) {
        // A colour set by 03 or a phase left by 05 or 0D lasts beyond its command, so each script
        // starts from a new chip.
        DSPInitForCartridge();
        for (uint8 b : s.in)
            kDsp2.Byte(b);
        EXPECT_EQ(Read(s.out.size()), s.out) << s.name;
        EXPECT_EQ(kDsp2.ReadByte(), 0xFF) << s.name;
        // The chip waits for a command again.
        Send({0x09, 2, 0, 3, 0});
        EXPECT_EQ(Read(4), (std::vector<uint8>{6, 0, 0, 0})) << s.name << ": next command";
    }
}

TEST_F(Dsp2, TileConversionAgainstAPlanarEncoder)
{
    uint8 rows[32];
    // The factor 37 is odd, so all 32 bytes differ even after wrapping, and a misplaced byte shows
    // up.
    for (int i = 0; i < 32; i++)
        rows[i] = (uint8)(i * 37 + 11);
    kDsp2.Byte(0x01);
    for (uint8 b : rows)
        kDsp2.Byte(b);
    const std::vector<uint8> tile = Read(32);
    // Plane b of row r: bit (7 - x) is bit b of pixel x.
    for (int r = 0; r < 8; r++) {
        for (int b = 0; b < 4; b++) {
            uint8 plane = 0;
            for (int x = 0; x < 8; x++) {
                const uint8 byte = rows[4 * r + x / 2];
                const uint8 pixel = (x & 1) ? byte & 15 : byte >> 4;
                plane |= ((pixel >> b) & 1) << (7 - x);
            }
            // Planes 0 and 1 alternate in the first 16 bytes and planes 2 and 3 in the last 16, so
            // row 3 of plane 2 is at 16 + 6 = 22.
            const int at = (b < 2 ? 0 : 16) + 2 * r + (b & 1);
            EXPECT_EQ(tile[at], plane) << "row " << r << " plane " << b;
        }
    }
    EXPECT_EQ(kDsp2.ReadByte(), 0xFF);
}

TEST_F(Dsp2, LengthZeroLeavesThePhasePending)
{
    // 05 with n = 0 ends at once; the next 05's byte completes its second phase.
    Send({0x05, 0});
    // Here 0x42 is not taken as a length, or the next 05 would be swallowed as pixel data.
    Send({0x05, 0x42});
    EXPECT_EQ(kDsp2.ReadByte(), 0xFF);
    Send({0x05, 1, 0x12, 0x30});
    EXPECT_EQ(Read(1), (std::vector<uint8>{0x32}));
    // 0D with o = 0 gives nothing, and its pending phase swallows the next 0D.
    Send({0x0D, 4, 0});
    EXPECT_EQ(kDsp2.ReadByte(), 0xFF);
    Send({0x0D, 1, 1});
    EXPECT_EQ(kDsp2.ReadByte(), 0xFF);
    Send({0x0D, 1, 1, 0x5A});
    EXPECT_EQ(Read(1), (std::vector<uint8>{0x5A}));
}

TEST_F(Dsp2, WindowAndUnknownCommands)
{
    // 0x5FFF and 0x7000 lie just outside the data page at 0x6000, so they pin both of its edges.
    for (uint16 status : {0x0000, 0x5FFF, 0x7000, 0xC000, 0xFFFF})
        EXPECT_EQ(DSP2Read(status), 0x80) << std::hex << status;
    DSP2Write(0x09, 0x7000);  // ignored
    DSP2Write(0x09, 0xBFFF);
    for (uint8 b : {1, 0, 5, 0})
        DSP2Write(b, 0x8000);
    EXPECT_EQ(DSP2Read(0x6FFF), 5);
    // Capture has to start before the unknown commands are sent, since each prints its code as it
    // arrives.
    testing::internal::CaptureStdout();
    Send({0x02, 0x2A});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Op02\nOp2A\n");
    Send({0x09, 3, 0, 3, 0});
    EXPECT_EQ(Read(1), (std::vector<uint8>{9}));
    // A console reset drops the command being collected.
    Send({0x09, 1});
    DSPReset();
    // If the lone 1 had survived the reset, the operands would be 0x0901 and 4, and the first byte
    // read would be 4 instead of 16.
    Send({0x09, 4, 0, 4, 0});
    EXPECT_EQ(Read(1), (std::vector<uint8>{16}));
}

} // namespace
