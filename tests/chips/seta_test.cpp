// The Seta chips: the ST-010's maths in its RAM, the ST-011 and ST-018
// command handshakes, the argument order of the two write forms, resets.
#include "chip_fixture.h"
#include "seta.h"

namespace {

// Gives the tests a freshly reset set of Seta chips and puts the emulator's own back afterwards.
// The handler pointers and the three state records are globals, so SetUp saves them before it
// installs the ST-010 handlers and resets. A test may then swap a handler or poke a state record
// directly without affecting the tests that run after it.
class Seta : public ChipFixture {
protected:
    void SetUp() override
    {
        ChipFixture::SetUp();
        SavedRead = SetaReadHandler;
        SavedWrite = SetaWriteHandler;
        Saved010 = ST010State;
        Saved011 = ST011State;
        Saved018 = ST018State;
        SetaReadHandler = ST010Read;
        SetaWriteHandler = ST010Write;
        SetaReset();
    }
    void TearDown() override
    {
        SetaReadHandler = SavedRead;
        SetaWriteHandler = SavedWrite;
        ST010State = Saved010;
        ST011State = Saved011;
        ST018State = Saved018;
        ChipFixture::TearDown();
    }

    // Runs an ST-010 op the way the game does: control on, op, execute.
    void RunOp(uint8 op)
    {
        // SetaWrite takes the value first and the address second. The write to 0x600000 has to
        // come first, because the op register ignores the op byte until control is on.
        SetaWrite(0x00, 0x600000);
        SetaWrite(op, 0x680020);
        SetaWrite(0x80, 0x680021);
    }
    uint32 SaveLong(uint32 offset) const { return ReadLe32(Save.data() + offset); }

private:
    SetaReadFn SavedRead;
    SetaWriteFn SavedWrite;
    ST010StateRecord Saved010;
    ST011StateRecord Saved011;
    ST018StateRecord Saved018;
};

uint32 LastAddress;
uint8 LastValue;
// Stands in for a chip handler and keeps its last arguments, so a test can see in which order
// SetaWrite passes them on.
void RecordWrite(uint32 address, uint8 value)
{
    LastAddress = address;
    LastValue = value;
}

TEST_F(Seta, WindowWriteSwapsToAddressThenValue)
{
    SetaWriteHandler = RecordWrite;
    SetaWrite(0x12, 0x680345);
    EXPECT_EQ(LastAddress, 0x680345u);
    EXPECT_EQ(LastValue, 0x12);
    // The chip handlers themselves take the address first.
    SetaWriteHandler = ST010Write;
    ST010Write(0x680101, 0x5A);
    EXPECT_EQ(Save[0x101], 0x5A);
    SetaWrite(0xA5, 0x680102);
    EXPECT_EQ(Save[0x102], 0xA5);
    // ST018Write takes the value first, unlike ST010Write above: 0x77 has to land at 0x3123.
    ST018Write(0x77, 0x003123);
    EXPECT_EQ(Save[0x3123], 0x77);
}

TEST_F(Seta, St010RegistersAndControlPort)
{
    EXPECT_EQ(SetaRead(0x600000), 0x80);
    EXPECT_EQ(SetaRead(0x670123), 0x80);
    // Without control enabled the op byte only reaches RAM.
    SetaWrite(0x03, 0x680020);
    // The op register still reads 0 although the same byte is in RAM, so the read comes from the
    // register and not from the RAM behind it.
    EXPECT_EQ(SetaRead(0x680020), 0x00);
    EXPECT_EQ(Save[0x020], 0x03);
    SetaWrite(0x00, 0x600000);
    SetaWrite(0x04, 0x680020);
    EXPECT_EQ(SetaRead(0x680020), 0x04);
    // The register shows again 0x1000 higher.
    EXPECT_EQ(SetaRead(0x681020), 0x04);
    Save[0x456] = 0x9C;
    EXPECT_EQ(SetaRead(0x680456), 0x9C);
    // An unknown op runs and clears both registers.
    SetaWrite(0x00, 0x680020);
    SetaWrite(0x80, 0x680021);
    EXPECT_EQ(SetaRead(0x680020), 0x00);
    EXPECT_EQ(SetaRead(0x680021), 0x00);
}

TEST_F(Seta, St010Ops)
{
    // One op with up to three input words and a single result to check. Ops with several results
    // take several rows.
    struct Case {
        const char *Name;
        uint8 Op;
        uint16 In[3];           // words 0x0000, 0x0002, 0x0004
        uint32 Offset;          // result
        uint32 Expected;
        bool Long;
    };
    // Both products come out doubled: 0x1234 * -2 * 2 is -0x48D0, or 0xFFFFB730, and -32768 *
    // -32768 * 2 is 2^31, which fills the sign bit. The distance is cut to a whole number: the far
    // corner is 46340.95 away and gives 46340. Rotating by 0 turns 1000 into 999, so the factor
    // lies just under one. The scale tables hold 176 words each and follow one another at 0x00F0,
    // 0x0250 and 0x03B0; the inverted sine is the bitwise complement, 895 (0x037F) becoming
    // 0xFC80.
    static constexpr Case Cases[] = {
        {"angle of the origin", 1, {0, 0, 0}, 0x0010, 0xC000, false},
        {"angle quadrant of the origin", 1, {0, 0, 0}, 0x0004, 0x4000, false},
        {"angle keeps y at 6", 1, {0, 0x1234, 0}, 0x0006, 0x1234, false},
        // -32768 has no table row of its own: it halves down like 32768.
        {"angle of -32768, 5", 1, {0x8000, 5, 0}, 0x0010, 0x4300, false},
        {"angle of -32768 halved x", 1, {0x8000, 5, 0}, 0x0000, 1, false},
        {"angle of -32768 halved y", 1, {0x8000, 5, 0}, 0x0002, 16, false},
        {"product wraps to 32 bits", 3, {0x8000, 3, 0x8000}, 0x0010, 0x80000000u, true},
        {"second product", 3, {0x8000, 3, 0x8000}, 0x0014, 0xFFFD0000u, true},
        {"distance 3-4-5", 4, {3, 4, 0}, 0x0010, 5, false},
        {"distance of the far corner", 4, {0x8000, 0x8000, 0}, 0x0010, 46340, false},
        {"signed product", 6, {0x1234, 0xFFFE, 0}, 0x0010, 0xFFFFB730u, true},
        {"rotate at angle 0, x", 8, {1000, 500, 0}, 0x0010, 999, false},
        {"rotate at angle 0, y", 8, {1000, 500, 0}, 0x0012, 499, false},
        {"scale table moves the angle byte", 7, {0x4000, 0, 0}, 0x0000, 0x0040, false},
        {"scale table sine", 7, {0x4000, 0, 0}, 0x0250, 895, false},
        {"scale table inverted sine", 7, {0x4000, 0, 0}, 0x03B0, 0xFC80, false},
        {"scale table cosine", 7, {0x4000, 0, 0}, 0x00F0, 0, false},
        {"scale table last entry", 7, {0x4000, 0, 0}, 0x0250 + 2 * 175, 42, false},
    };
    for (const Case &c : Cases) {
        // Ops overwrite their own inputs, as op 1 does with words 0x0000 and 0x0002, so each case
        // starts from cleared RAM.
        std::fill(Save.begin(), Save.end(), 0);
        for (int i = 0; i < 3; i++)
            SetSaveWord(2 * i, c.In[i]);
        RunOp(c.Op);
        const uint32 got = c.Long ? SaveLong(c.Offset) : SaveWord(c.Offset);
        EXPECT_EQ(got, c.Expected) << c.Name;
    }
}

TEST_F(Seta, St010SortsDriversDescending)
{
    const uint16 positions[] = {3, 9, 1, 9};
    // The count is at 0x24, the positions start at 0x40 and the driver indexes at 0x80. Both lists
    // must be moved together.
    SetSaveWord(0x24, 4);
    for (int i = 0; i < 4; i++) {
        SetSaveWord(0x40 + 2 * i, positions[i]);
        SetSaveWord(0x80 + 2 * i, (uint16)i);
    }
    RunOp(2);
    // The two drivers at position 9 keep their order, index 1 before index 3, so the sort must not
    // swap equal positions.
    const uint16 sorted[] = {9, 9, 3, 1}, indexes[] = {1, 3, 0, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(SaveWord(0x40 + 2 * i), sorted[i]) << "position " << i;
        EXPECT_EQ(SaveWord(0x80 + 2 * i), indexes[i]) << "index " << i;
    }
    // A count beyond the 32 drivers the position list holds sorts those 32
    // and leaves the index list for what it is.
    for (int i = 0; i < 32; i++)
        SetSaveWord(0x40 + 2 * i, (uint16)i);
    // The 32 words from 0x40 end at 0x7F, right below the index list. Following the count of
    // 0xFFFF would run on through that list and past it.
    SetSaveWord(0x24, 0xFFFF);
    RunOp(2);
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(SaveWord(0x40 + 2 * i), 31 - i) << "position " << i;
}

TEST_F(Seta, St010DriverStep)
{
    // A PositionY of 0 means that the case does not check the position.
    struct Case {
        const char *Name;
        uint16 Direction, Speed;
        uint16 NewDirection, NewSpeed, Flags, TargetX;
        uint32 PositionY;
    };
    // Target and position coincide (target angle 0xC000), so each step
    // arrives and takes the next target.
    static constexpr Case Cases[] = {
        {"on course: speeds up to the limit", 0xC000, 0x100, 0xC000, 0x105, 8, 0x0765, 0x100800},
        {"far off: slows through zero to 0", 0x8000, 0x010, 0x8280, 0x000, 8, 0x0765, 0x100000},
        {"across the wrap: turns back", 0x1000, 0x600, 0x0D80, 0x100, 8, 0x0765, 0},
    };
    for (const Case &c : Cases) {
        std::fill(Save.begin(), Save.end(), 0);
        // The targets are whole numbers and the positions carry 16 fraction bits: 16 matches
        // 0x100000 and 32 matches 0x200000.
        SetSaveWord(0xC0, 16);
        SetSaveWord(0xC2, 32);
        WriteLe32(Save.data() + 0xC4, 0x100000);
        WriteLe32(Save.data() + 0xC8, 0x200000);
        SetSaveWord(0xCC, c.Direction);
        SetSaveWord(0xD4, c.Speed);
        // Speed gains 0x10 a step up to the limit at 0xD8: 0x100 + 0x10 would be 0x110, so the
        // first case stops at 0x105.
        SetSaveWord(0xD6, 0x10);
        SetSaveWord(0xD8, 0x105);
        SetSaveWord(0xDA, 0x1234);
        SetSaveWord(0xDE, 0x1234);
        SetSaveWord(0xE0, 0x8765);
        RunOp(5);
        // A step turns by at most 0x280 here, the short way round. From 0x1000 the target 0xC000
        // is 0x5000 away downwards through zero but 0xB000 upwards, so the direction falls to
        // 0x0D80.
        EXPECT_EQ(SaveWord(0xCC), c.NewDirection) << c.Name;
        EXPECT_EQ(SaveWord(0xD4), c.NewSpeed) << c.Name;
        EXPECT_EQ(SaveWord(0xDC), c.Flags) << c.Name;
        EXPECT_EQ(SaveWord(0xC0), 0x1234) << c.Name;
        // The new target comes from 0xE0 without its top bit: 0x8765 becomes 0x0765.
        EXPECT_EQ(SaveWord(0xC2), c.TargetX) << c.Name;
        EXPECT_EQ(SaveWord(0xD2), 0xFFFF) << c.Name;
        EXPECT_EQ(SaveWord(0xDA), 0) << c.Name;
        if (c.PositionY) {
            EXPECT_EQ(SaveLong(0xC4), c.PositionY) << c.Name;
        }
    }
}

TEST_F(Seta, St011CommandsAndParameters)
{
    EXPECT_EQ(ST011Read(0x0001), 0xFF);
    Save[0x12C] = Save[0x12D] = Save[0x12E] = 0x55;
    ST011Write(0x0000, 0x02);       // four parameters follow
    for (int i = 0; i < 3; i++)
        ST011Write(0x0000, (uint8)(0x10 + i));
    // After three of the four parameters the chip is still collecting; the fourth completes the
    // command and makes it wait for the next one.
    EXPECT_FALSE(ST011State.Waiting);
    ST011Write(0x0000, 0x13);
    EXPECT_TRUE(ST011State.Waiting);
    EXPECT_EQ(ST011State.Parameters[3], 0x13);
    ST011Write(0x0000, 0x0E);
    EXPECT_EQ(Save[0x12C], 0);
    EXPECT_EQ(Save[0x12D], 0);
    // Command 0x0E clears two bytes and has to leave the third, which command 0x04 clears further
    // down.
    EXPECT_EQ(Save[0x12E], 0x55);
    // The finished command runs again after any write while the counts match.
    ST011Write(0x012C, 0x66);
    // The 0x66 just written is gone again because command 0x0E ran once more after the write.
    EXPECT_EQ(Save[0x12C], 0);
    ST011Write(0x0000, 0x04);
    EXPECT_EQ(Save[0x12E], 0);
    EXPECT_EQ(ST011State.Accesses, 9u);  // one read and eight writes
}

TEST_F(Seta, St018StartUpHandshake)
{
    // The start-up command takes three bytes on the same port, and its answer is read back from
    // that port too.
    for (uint8 b : {0x00, 0x01, 0x00})
        ST018Write(b, 0x003804);
    EXPECT_EQ(ST018Read(0x003804), 0x81);
    EXPECT_EQ(ST018Read(0x003804), 0x81);
    EXPECT_EQ(ST018State.OutputCount, 0u);
    // With the output used up, a further read repeats the last answer and the count must not drop
    // below zero.
    EXPECT_EQ(ST018Read(0x003804), 0x81);
    ST018State.Status = 0x44;
    EXPECT_EQ(ST018Read(0x003800), 0x44);
    EXPECT_EQ(ST018Read(0x003806), 0x00);
    // The parameter list ends at its buffer, however many bytes come.
    for (int i = 0; i < 1000; i++)
        ST018Write((uint8)i, 0x003802);
    EXPECT_LE(ST018State.ParameterIndex, ST018_PARAMETER_BYTES);
}

TEST_F(Seta, ResetStartsEveryChipAfresh)
{
    // Each chip is left halfway: the ST-011 has one of four parameters, the ST-018 one byte of a
    // command, and the ST-010 has control on and an op in its register.
    ST011Write(0x0000, 0x02);
    ST011Write(0x0000, 0x10);
    ST018Write(0x00, 0x003804);
    SetaWrite(0x00, 0x600000);
    SetaWrite(0x05, 0x680020);
    SetaReset();
    EXPECT_TRUE(ST011State.Waiting);
    EXPECT_EQ(ST011State.ParameterIndex, 0u);
    EXPECT_TRUE(ST018State.Waiting);
    EXPECT_EQ(ST018State.CommandPart, 0);
    EXPECT_EQ(SetaRead(0x680020), 0x00);
    // Control is off again: the op byte is not taken.
    SetaWrite(0x05, 0x680020);
    EXPECT_EQ(SetaRead(0x680020), 0x00);
}

} // namespace
