// The OBC1's register window over its sprite table in the register mirror.
#include "chip_fixture.h"
#include "obc1.h"

namespace {

class Obc1 : public ChipFixture {
protected:
    void SetUp() override
    {
        ChipFixture::SetUp();
        SavedState = OBC1State;
        OBC1Reset();
    }
    void TearDown() override
    {
        OBC1State = SavedState;
        ChipFixture::TearDown();
    }
    uint8 &Ram(uint32 offset) { return Mirror[0x6000 + offset]; }

private:
    OBC1StateRecord SavedState;
};

TEST_F(Obc1, RegistersReachTheSelectedSprite)
{
    struct Case {
        const char *Name;
        uint8 Base, Select;         // bytes written to $7FF5 and $7FF6
        uint32 Record, High;        // RAM offsets of the record and its high-table byte
        uint8 Shift;
    };
    static constexpr Case Cases[] = {
        {"table at 0x1800, sprite 5", 0x01, 0x05, 0x1814, 0x1A01, 2},
        {"table at 0x1C00, sprite 5", 0x00, 0x05, 0x1C14, 0x1E01, 2},
        {"sprite 127", 0x00, 0x7F, 0x1DFC, 0x1E1F, 6},
        {"bit 7 of the selection ignored", 0x03, 0x80, 0x1800, 0x1A00, 0},
    };
    for (const Case &c : Cases) {
        std::fill(Mirror.begin(), Mirror.end(), 0);
        OBC1Write(c.Base, 0x7FF5);
        OBC1Write(c.Select, 0x7FF6);
        for (uint32 k = 0; k < 4; k++)
            OBC1Write((uint8)(0xA0 + k), 0x7FF0 + k);
        for (uint32 k = 0; k < 4; k++) {
            EXPECT_EQ(Ram(c.Record + k), 0xA0 + k) << c.Name << " byte " << k;
            EXPECT_EQ(OBC1Read(0x7FF0 + k), 0xA0 + k) << c.Name << " byte " << k;
        }
        Ram(c.High) = 0xFF;
        OBC1Write(0x02, 0x7FF4);
        EXPECT_EQ(Ram(c.High), (uint8)(0xFF & ~(1 << c.Shift))) << c.Name;
        EXPECT_EQ(OBC1Read(0x7FF4), Ram(c.High)) << c.Name;
    }
}

TEST_F(Obc1, EveryWriteAlsoLandsAtItsOwnOffset)
{
    OBC1Write(0x00, 0x7FF5);
    OBC1Write(0x00, 0x7FF6);
    OBC1Write(0x5A, 0x7FF0);
    EXPECT_EQ(Ram(0x1FF0), 0x5A);
    EXPECT_EQ(Ram(0x1C00), 0x5A);
    OBC1Write(0x03, 0x7FF4);
    EXPECT_EQ(Ram(0x1FF4), 0x03);
    OBC1Write(0x77, 0x6123);
    EXPECT_EQ(Ram(0x0123), 0x77);
    EXPECT_EQ(OBC1Read(0x6123), 0x77);
    // $7FF0 reads the sprite's byte, not the stored copy at 0x1FF0.
    Ram(0x1C00) = 0x11;
    EXPECT_EQ(OBC1Read(0x7FF0), 0x11);
}

TEST_F(Obc1, RestoredMirrorRebuildsBaseIndexAndShift)
{
    OBC1Write(0x00, 0x7FF5);
    OBC1Write(0x00, 0x7FF6);
    // A snapshot puts back a mirror in which sprite 6 of the 0x1800 table is
    // selected; the chip must follow it, not the selection it had before.
    Ram(0x1FF5) = 0x01;
    Ram(0x1FF6) = 0x06;
    OBC1PostLoad();
    EXPECT_EQ(OBC1State.Base, 0x1800);
    EXPECT_EQ(OBC1State.Index, 6);
    EXPECT_EQ(OBC1State.Shift, 4);
    OBC1Write(0x42, 0x7FF2);
    EXPECT_EQ(Ram(0x1800 + 6 * 4 + 2), 0x42);
    OBC1Write(0x01, 0x7FF4);
    EXPECT_EQ(Ram(0x1A01), 0x10);
}

} // namespace
