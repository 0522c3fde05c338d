// SPC7110 registers: bank windows, data ports, arithmetic, the decompression
// port as DMA and the CPU read it, the clock and its ".rtc" file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend.h"
#include "gamefix.h"
#include "headless.h"
#include "scratch_folder.h"
#include "spc7110_fixture.h"

namespace {

using Spc7110 = Spc7110Fixture;

// Addresses in banks D0-FF select a 1 MiB block through a bank register, and the low 20 bits give
// the place in that block. DataPattern takes positions counted from the start of the data ROM.
TEST_F(Spc7110, BankWindowsReadTheDataRomAndStayInsideTheImage)
{
    UseImage(0x300000);  // two megabytes of data ROM
    EXPECT_EQ(SPC7110ReadDataRom(0xD01234), DataPattern(0x1234));
    EXPECT_EQ(SPC7110ReadDataRom(0xDF0001), DataPattern(0xF0001));
    EXPECT_EQ(SPC7110ReadDataRom(0xE01234), DataPattern(0x101234));  // E0 shows block 1 after reset
    EXPECT_EQ(SPC7110ReadDataRom(0xF01234), OpenBus);                // block 2 lies past the image
    // $4831 chooses the block for banks D0-DF, so 0xD00005 moves from position 5 to 0x100005.
    Write(0x4831, 1);
    EXPECT_EQ(SPC7110ReadDataRom(0xD00005), DataPattern(0x100005));
    // The DMA pointer shows the same bytes the processor reads.
    EXPECT_EQ(SPC7110BankPointer(0xD30000), Image.data() + 0x100000 + 0x100000 + 0x30000);
    // The data ROM begins 0x100000 bytes into the image, so its block 1 starts at image offset
    // 0x200000.
    EXPECT_EQ(SPC7110BankPointer(0xE00000), Image.data() + 0x200000);
    // Block 2 is the first one past the two megabytes. The larger values check that the whole
    // register counts and that a big block number does not wrap back into the image.
    for (uint8 bank : {2, 0x10, 0xFF}) {
        Write(0x4831, bank);
        EXPECT_EQ(SPC7110ReadDataRom(0xD0FFFF), OpenBus) << "bank register " << (int)bank;
        EXPECT_EQ(SPC7110BankPointer(0xD00000), nullptr) << "bank register " << (int)bank;
    }
}

// One row for port 1: the registers to set, where the four reads must land, and what the pointer
// and offset hold afterwards.
struct PortCase {
    const char *Name;
    // As the rows show, bit 0 uses the step, bit 1 adds the offset to the pointer, bit 2 makes the
    // step signed, bit 3 makes the offset signed, and bit 4 moves the offset instead of the
    // pointer. With bit 1 set the offset moves as well.
    uint8 Mode;
    uint32 Pointer;
    uint16 Offset, Step;
    uint32 Reads[4];    // data-ROM positions of the four bytes read
    uint32 EndPointer;
    uint16 EndOffset;
};

constexpr uint32 S = 0x100000;  // data ROM of the 2 MB image

TEST_F(Spc7110, DataPortOneStepsAndWrapsInsideTheDataRom)
{
    // Positions wrap modulo the data ROM size of 0x100000. Pointer S - 1 with offset 0x10 gives S
    // + 0xF and reads position 0xF, while offset 0x8000 taken as signed from pointer 0 reads S -
    // 0x8000. The stored pointer wraps too: 0xFFFFFF reads position 0xFFFFF and stands at 3 after
    // four reads. The offset register is not reduced this way; it just counts on from 0x8000 to
    // 0x8004.
    static constexpr PortCase CASES[] = {
        {"by one, across the end", 0x00, S - 2, 0, 0, {S - 2, S - 1, 0, 1}, 2, 0},
        {"by the step", 0x01, 0x10, 0, 0x100, {0x10, 0x110, 0x210, 0x310}, 0x410, 0},
        {"by a negative step, across the start", 0x05, 1, 0, 0xFFFF, {1, 0, S - 1, S - 2}, S - 3, 0},
        {"the step unsigned", 0x01, 1, 0, 0xFFFF, {1, 0x10000, 0x1FFFF, 0x2FFFE}, 0x3FFFD, 0},
        {"the offset moves by one", 0x10, 0x20, 5, 0, {0x20, 0x20, 0x20, 0x20}, 0x20, 9},
        {"the offset moves by the step", 0x11, 0x20, 5, 3, {0x20, 0x20, 0x20, 0x20}, 0x20, 17},
        {"at pointer + offset", 0x02, 0x40, 3, 0, {0x43, 0x44, 0x45, 0x46}, 0x40, 7},
        {"at pointer + signed offset", 0x0A, 0x40, 0xFFFE, 0, {0x3E, 0x3F, 0x40, 0x41}, 0x40, 2},
        {"pointer + offset past the end", 0x02, S - 1, 0x10, 0, {0xF, 0x10, 0x11, 0x12}, S - 1, 0x14},
        {"pointer + offset before the start", 0x0A, 0, 0x8000, 0, {S - 0x8000, S - 0x7FFF, S - 0x7FFE, S - 0x7FFD},
         0, 0x8004},
        {"a pointer past the data ROM", 0x00, 0xFFFFFF, 0, 0, {0xFFFFF, 0, 1, 2}, 3, 0},
    };
    for (const PortCase &c : CASES) {
        SPC7110Reset();
        // The offset goes in before the mode, since a mode written earlier would be dropped.
        Write16(0x4814, c.Offset);
        Write(0x4818, c.Mode);
        Write16(0x4816, c.Step);
        Write24(0x4811, c.Pointer);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(Read(0x4810), DataPattern(c.Reads[i])) << c.Name << ", byte " << i;
        EXPECT_EQ(Pointer(), c.EndPointer) << c.Name;
        EXPECT_EQ(Offset(), c.EndOffset) << c.Name;
    }
}

TEST_F(Spc7110, DataPortsWaitForTheirAddressBytes)
{
    Write(0x4811, 0x34);
    Write(0x4812, 0x12);
    EXPECT_EQ(Read(0x4810), 0);
    // The pointer still shows just the two bytes written, so the refused read did not step it.
    EXPECT_EQ(Pointer(), 0x1234u);
    Write(0x4813, 0);
    EXPECT_EQ(Read(0x481A), 0);  // port 2 also wants both offset bytes
    EXPECT_EQ(Read(0x4810), DataPattern(0x1234));
    // The mode is taken only once the offset is written.
    Write(0x4818, 0x02);
    EXPECT_EQ(Read(0x4818), 0);
}

TEST_F(Spc7110, DataPortTwoReadsAtPointerPlusOffset)
{
    // Port 2 is read once per case, because a single read already shows whether the pointer or the
    // offset moves.
    struct Case {
        const char *Name;
        uint8 Mode;
        uint32 Pointer;
        uint16 Offset;
        uint32 Read;
        uint32 EndPointer;
        uint16 EndOffset;
    };
    // The offset stays a 16-bit register: 0x9000 doubled is 0x12000 and leaves 0x2000. The read
    // uses the values from before the change, so that row reads 0x100 + 0x9000 = 0x9100. A signed
    // 0xFFF0 is -16 and reads 0xF0.
    static constexpr Case CASES[] = {
        {"nothing moves", 0x00, 0x100, 0x20, 0x120, 0x100, 0x20},
        {"signed offset", 0x08, 0x100, 0xFFF0, 0xF0, 0x100, 0xFFF0},
        {"the pointer takes the sum", 0x60, 0x100, 0x20, 0x120, 0x120, 0x20},
        {"the sum wraps", 0x60, S - 1, 0x20, 0x1F, 0x1F, 0x20},
        {"the offset doubles", 0x70, 0x100, 0x9000, 0x9100, 0x100, 0x2000},
    };
    for (const Case &c : CASES) {
        SPC7110Reset();
        Write16(0x4814, c.Offset);
        Write(0x4818, c.Mode);
        Write24(0x4811, c.Pointer);
        EXPECT_EQ(Read(0x481A), DataPattern(c.Read)) << c.Name;
        EXPECT_EQ(Pointer(), c.EndPointer) << c.Name;
        EXPECT_EQ(Offset(), c.EndOffset) << c.Name;
    }
}

TEST_F(Spc7110, OffsetWritesAddToThePointerInTheAddModes)
{
    struct Case {
        const char *Name;
        uint8 Mode;
        uint16 Offset;
        uint32 EndPointer;
    };
    // Bits 5 and 6 choose what is added: 0x20 takes the low byte, 0x40 the whole offset. In the
    // signed low byte row 0xF0 is -16, so 0x1000 becomes 0x0FF0; in the wrapping row 0xE000 is
    // -0x2000, so the sum is -0x1000 and lands at S - 0x1000. Bit 4 or a missing bit 1 leaves the
    // pointer alone.
    static constexpr Case CASES[] = {
        {"low byte", 0x22, 0x0310, 0x1010},
        {"signed low byte", 0x2A, 0x03F0, 0x0FF0},
        {"whole offset", 0x42, 0x0310, 0x1310},
        {"signed whole offset, wrapping", 0x4A, 0xE000, S - 0x1000},
        {"the offset moves instead", 0x52, 0x0310, 0x1000},
        {"no add without offset mode", 0x20, 0x0310, 0x1000},
    };
    for (const Case &c : CASES) {
        SPC7110Reset();
        // The first offset write only unlocks the mode register. It has to come before the mode
        // and the pointer, so that the second offset write is the one that adds.
        Write16(0x4814, 0);
        Write(0x4818, c.Mode);
        Write24(0x4811, 0x1000);
        Write16(0x4814, c.Offset);
        EXPECT_EQ(Pointer(), c.EndPointer) << c.Name;
    }
}

TEST_F(Spc7110, ASmallImageHasNoDataRomToDivideBy)
{
    // The first 0x100000 bytes of an image do not belong to the data ROM, so an image of up to
    // that size has none. Wrapping a position modulo this size would then divide by zero.
    for (uint32 size : {0x80000u, 0x100000u}) {
        UseImage(size);
        EXPECT_EQ(SPC7110State.DataRomSize, 0u);
        Write16(0x4814, 0x10);
        // 0x62 makes port 1 read at pointer plus offset and makes port 2 store the sum in the
        // pointer, so both ports reach the address arithmetic.
        Write(0x4818, 0x62);
        Write24(0x4811, 0x123456);
        EXPECT_EQ(Read(0x4810), 0);
        EXPECT_EQ(Read(0x481A), 0);
        Write(0x4814, 0x20);
        EXPECT_EQ(SPC7110ReadDataRom(0xD00000), OpenBus);
        EXPECT_EQ(SPC7110BankPointer(0xD00000), nullptr);
        Write(0x480B, 1);  // the entry mode byte has no data ROM either
        // Without an entry to read, the width falls back to one byte.
        EXPECT_EQ(SPC7110State.OutputWidth, 1);
    }
}

TEST_F(Spc7110, Arithmetic)
{
    struct Case {
        const char *Name;
        bool Signed, Divide;
        uint32 A;     // multiplicand ($4820-$4821) or dividend ($4820-$4823)
        uint16 B;     // multiplier ($4824-$4825) or divisor ($4826-$4827)
        uint32 Result;
        uint16 Remainder;
    };
    // The remainder takes the sign of the dividend: -100 is 7 * -14 - 2. The most negative
    // dividend over -1 would give 2^31, which does not fit, so the quotient stays 0x80000000; a
    // plain 32-bit signed division in C++ would overflow there. Dividing by zero gives quotient 0
    // and the low 16 bits of the dividend as remainder.
    static constexpr Case CASES[] = {
        {"unsigned product", false, false, 0xFFFF, 0xFFFF, 0xFFFE0001, 0},
        {"signed product", true, false, 0xFFFE, 3, 0xFFFFFFFA, 0},
        {"signed product of negatives", true, false, 0x8000, 0x8000, 0x40000000, 0},
        {"unsigned quotient", false, true, 100000, 7, 14285, 5},
        {"unsigned quotient, large dividend", false, true, 0xFFFFFFFF, 0xFFFF, 0x10001, 0},
        {"signed quotient toward zero", true, true, (uint32)-100, 7, (uint32)-14, (uint16)-2},
        {"signed quotient of negatives", true, true, (uint32)-100, (uint16)-7, 14, (uint16)-2},
        {"most negative over -1", true, true, 0x80000000, 0xFFFF, 0x80000000, 0},
        {"division by zero", false, true, 0x12345678, 0, 0, 0x5678},
        {"signed division by zero", true, true, 0x8765ABCD, 0, 0, 0xABCD},
    };
    for (const Case &c : CASES) {
        SPC7110Reset();
        // The signed flag must be set before the operands, because a write to $482E clears the
        // unit and would wipe them.
        Write(0x482E, c.Signed ? 1 : 0);
        if (c.Divide) {
            Write16(0x4820, c.A);
            Write16(0x4822, c.A >> 16);
            // The divisor is written last, and likewise the multiplier below, since the result is
            // read straight afterwards with no separate start command.
            Write16(0x4826, c.B);
        } else {
            Write16(0x4820, c.A);
            Write16(0x4824, c.B);
        }
        const uint32 result = Read(0x4828) | (Read(0x4829) << 8) | (Read(0x482A) << 16) | ((uint32)Read(0x482B) << 24);
        EXPECT_EQ(result, c.Result) << c.Name;
        EXPECT_EQ((uint16)(Read(0x482C) | (Read(0x482D) << 8)), c.Remainder) << c.Name;
        // The status shows 0x80 once after an operation, and reading it clears it.
        EXPECT_EQ(Read(0x482F), 0x80) << c.Name;
        EXPECT_EQ(Read(0x482F), 0) << c.Name;
    }
    Write(0x482E, 0);  // clears the unit
    EXPECT_EQ(Read(0x4828), 0);
    EXPECT_EQ(Read(0x4820), 0);
}

TEST_F(Spc7110, DecompressionPortReadsTheOutputBufferByWidthAndCount)
{
    // Mixing in the high byte makes equal offsets in neighbouring 256-byte pages differ, so a read
    // from the wrong page shows up.
    for (uint32 i = 0; i < SPC7110_OUTPUT_BYTES; i++)
        SPC7110State.Output[i] = (uint8)(i ^ (i >> 8));
    // Table 0x001000, entry 2: the entry's mode byte 2 gives a width of 4.
    Image[0x100000 + 0x1000 + 2 * 4] = 2;
    Write24(0x4801, 0x001000);
    Write(0x4804, 2);
    Write(0x480B, 1);
    EXPECT_EQ(SPC7110State.OutputWidth, 4);
    // The offset counts in units of the width: 0x10 * 4 starts the output at byte 0x40.
    Write(0x4805, 0x10);
    Write(0x4806, 0);      // restarts the output and clears $480C bit 7
    EXPECT_EQ(Read(0x480C) & 0x80, 0);
    EXPECT_EQ(Read(0x480C) & 0x80, 0x80);
    // Reads count down from here, and a count of 0 wraps to 0xFFFF on the first one.
    Write16(0x4809, 0);
    EXPECT_EQ(Read(0x4800), SPC7110State.Output[0x40]);
    EXPECT_EQ(Read(0x4809) | (Read(0x480A) << 8), 0xFFFF);
    EXPECT_EQ(Read(0x4800), SPC7110State.Output[0x41]);
    EXPECT_EQ(Read(0x4809) | (Read(0x480A) << 8), 0xFFFE);

    // DMA takes the same bytes, wrapping at the end of the buffer.
    SPC7110State.OutputIndex = 0xFFC0 - 2;
    uint8 out[8];
    SPC7110CopyOutputForDma(out, sizeof out);
    for (uint32 i = 0; i < 8; i++)
        EXPECT_EQ(out[i], SPC7110State.Output[(0xFFFE + i) & 0xFFFF]) << "byte " << i;
    EXPECT_EQ(SPC7110State.OutputIndex, 0xFFC6u);
    // DMA lowers the count by the number of bytes it takes: 0xFFFE - 8 is 0xFFF6.
    EXPECT_EQ(Read(0x4809) | (Read(0x480A) << 8), 0xFFF6);
}

TEST_F(Spc7110, WithoutTheClockItsRegistersRead48)
{
    for (uint16 a : {0x4840, 0x4841, 0x4842})
        EXPECT_EQ(Read(a), 0x48) << std::hex << a;
    // With no clock present, the write must not start one behind the scenes.
    Write(0x4841, 3);
    EXPECT_EQ(SPC7110RtcState.Initialised, 0);
}

TEST_F(Spc7110, TheClockTurnsFastForwardOff)
{
    Settings.TurboActive = 1;
    // The clock setting has to be in place before UseImage, which is the step that has to switch
    // fast forward off.
    Settings.SPC7110RtcPresent = 1;
    UseImage(0x200000);
    EXPECT_EQ(Settings.TurboActive, 0);
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

class Spc7110Clock : public Spc7110Fixture {
protected:
    void SetUp() override
    {
        Spc7110Fixture::SetUp();
        Settings.SPC7110RtcPresent = 1;
        SPC7110RtcState = {};
        // -1 means that no register is chosen yet. It is the one index outside 0-15 that the clock
        // file keeps as well.
        SPC7110RtcState.Index = -1;
    }

    // As a game sets it: write mode, the clock reset and stopped (which
    // restarts the host time), then registers 0-15 with the digits, the week
    // day, D, E and F.
    void SetClock(const CalendarTime &t, uint8 weekday, uint8 d = 0, uint8 f = 0)
    {
        Write(0x4840, 1);
        Write(0x4841, SPC_RTC_WRITE_MODE);
        Write(0x4841, SPC_RTC_CONTROL_F);
        // This write goes to register F, and the index then wraps, so the loop below starts at
        // register 0 without choosing it.
        Write(0x4841, SPC_RTC_RESET | SPC_RTC_STOP);
        const int year = t.Year % 100;
        // Each value takes two registers, units first: 59 seconds are stored as 9 and 5. The last
        // entry, register F, replaces the reset and stop bits written above, so with f at 0 the
        // clock runs again.
        const uint8 regs[16] = {(uint8)(t.Second % 10), (uint8)(t.Second / 10), (uint8)(t.Minute % 10),
                                (uint8)(t.Minute / 10), (uint8)(t.Hour % 10),   (uint8)(t.Hour / 10),
                                (uint8)(t.Day % 10),    (uint8)(t.Day / 10),    (uint8)(t.Month % 10),
                                (uint8)(t.Month / 10),  (uint8)(year % 10),     (uint8)(year / 10),
                                weekday,                d,                      0,
                                f};
        for (uint8 r : regs)
            Write(0x4841, r);
    }

    // Returns year, month, day, hour, minute, second and weekday. Choosing register 0 brings the
    // registers up to date with the host time, and the sixteen reads then step through them. It
    // leaves the clock in read mode.
    std::vector<int> ReadClock()
    {
        Write(0x4840, 1);
        Write(0x4841, SPC_RTC_READ_MODE);
        Write(0x4841, 0);
        uint8 r[16];
        for (uint8 &v : r)
            v = Read(0x4841);
        // The chip holds two year digits, so the century is fixed here: a clock that rolls over
        // from 99 reads as 1900.
        return {1900 + r[10] + 10 * r[11], r[8] + 10 * r[9], r[6] + 10 * r[7], r[4] + 10 * r[5],
                r[2] + 10 * r[3],          r[0] + 10 * r[1], r[12]};
    }
};

TEST_F(Spc7110Clock, ElapsedHostTimeAdvancesTheRegisters)
{
    struct Case {
        const char *Name;
        CalendarTime Start;
        uint8 Weekday;
        int64 Elapsed;
        CalendarTime End;
        uint8 EndWeekday;
    };
    // The weekday counts 0-6 on its own register, so day 6 is followed by 0. The last row adds
    // seven days, which leaves the weekday alone, plus 3661 seconds, or one hour, one minute and
    // one second.
    static constexpr Case CASES[] = {
        {"one second", {1995, 3, 4, 5, 6, 7}, 6, 1, {1995, 3, 4, 5, 6, 8}, 6},
        {"exactly one day", {1995, 3, 4, 5, 6, 7}, 6, 86400, {1995, 3, 5, 5, 6, 7}, 0},
        {"end of a 30-day month", {1995, 6, 30, 23, 59, 59}, 5, 1, {1995, 7, 1, 0, 0, 0}, 6},
        {"leap February", {1996, 2, 28, 8, 0, 0}, 3, 86400, {1996, 2, 29, 8, 0, 0}, 4},
        {"after the leap day", {1996, 2, 29, 8, 0, 0}, 4, 86400, {1996, 3, 1, 8, 0, 0}, 5},
        {"common February", {1997, 2, 28, 8, 0, 0}, 5, 86400, {1997, 3, 1, 8, 0, 0}, 6},
        {"the year wraps to 00", {1999, 12, 31, 23, 59, 59}, 5, 1, {1900, 1, 1, 0, 0, 0}, 6},
        {"a week and a bit", {1995, 3, 4, 5, 6, 7}, 6, 7 * 86400 + 3661, {1995, 3, 11, 6, 7, 8}, 6},
    };
    for (const Case &c : CASES) {
        SetClock(c.Start, c.Weekday);
        Advance(c.Elapsed);
        const CalendarTime &e = c.End;
        EXPECT_EQ(ReadClock(), std::vector<int>({e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, c.EndWeekday}))
            << c.Name;
    }
}

TEST_F(Spc7110Clock, ChoosingARegisterToReadKeepsTheSecondsThatPassed)
{
    SetClock({1995, 3, 4, 5, 6, 7}, 6);
    ReadClock();
    for (int i = 1; i <= 3; i++) {
        Advance(100);
        Write(0x4841, SPC_RTC_MINUTE_UNITS);  // read mode, a register chosen again
        const int minute = Read(0x4841) + 10 * Read(0x4841);
        // The expected minutes are 7, 9 and 11: 107, 207 and 307 seconds hold 1, 3 and 5 whole
        // minutes. An update that threw away the odd seconds would already fall behind at the
        // second read.
        EXPECT_EQ(minute, 6 + (7 + 100 * i) / 60) << "read " << i;
    }
}

TEST_F(Spc7110Clock, BackwardsHoldAndStop)
{
    SetClock({1995, 3, 4, 5, 6, 7}, 6);
    // A host clock set back must not turn the registers back or make a huge elapsed time. The next
    // five seconds count from the new time, so 7 becomes 12.
    Advance(-500);
    EXPECT_EQ(ReadClock(), std::vector<int>({1995, 3, 4, 5, 6, 7, 6}));
    Advance(5);  // counts from the new host time
    EXPECT_EQ(ReadClock()[5], 12);

    SetClock({1995, 3, 4, 5, 6, 7}, 6, SPC_RTC_HOLD);
    Advance(50);
    EXPECT_EQ(ReadClock()[5], 7);

    // Releasing the hold counts one second.
    SetClock({1995, 3, 4, 5, 6, 7}, 6, SPC_RTC_HOLD);
    // No host time passes between setting the clock and this release, so the step from 7 to 8
    // comes from the release alone.
    Write(0x4840, 1);
    Write(0x4841, SPC_RTC_WRITE_MODE);
    Write(0x4841, SPC_RTC_CONTROL_D);
    Write(0x4841, 0);
    EXPECT_EQ(ReadClock()[5], 8);

    SetClock({1995, 3, 4, 5, 6, 7}, 6, 0, SPC_RTC_STOP);
    Advance(50);
    EXPECT_EQ(ReadClock()[5], 7);
}

TEST_F(Spc7110Clock, ThirtySecondAdjustRoundsToTheMinute)
{
    struct Case {
        int Second;
        int EndMinute;
    };
    // Seconds 0-29 drop to the start of the same minute and 30-59 go on to the next. The rows sit
    // on both sides of that border and at both ends.
    static constexpr Case CASES[] = {{29, 6}, {30, 7}, {59, 7}, {0, 6}};
    for (const Case &c : CASES) {
        SetClock({1995, 3, 4, 5, 6, c.Second}, 6);
        Write(0x4840, 1);
        Write(0x4841, SPC_RTC_WRITE_MODE);
        Write(0x4841, SPC_RTC_CONTROL_D);
        Write(0x4841, SPC_RTC_ADJUST_30S);
        // The adjust bit clears itself once it has acted, so a later update does not round again.
        EXPECT_EQ(SPC7110RtcState.Registers[SPC_RTC_CONTROL_D], 0) << c.Second;
        const std::vector<int> t = ReadClock();
        EXPECT_EQ(t[4], c.EndMinute) << c.Second;
        EXPECT_EQ(t[5], 0) << c.Second;
    }
}

TEST_F(Spc7110Clock, RtcFileLayoutAndIndexMask)
{
    SetClock({1995, 3, 4, 5, 6, 7}, 6);
    // Values poked in directly give the index and the host time known contents to look for in the
    // packed bytes.
    SPC7110RtcState.Index = 9;
    SPC7110RtcState.HostTime = 0x1234'5678;
    uint8 file[SPC7110_RTC_FILE_BYTES];
    SPC7110PackRtcFile(SPC7110RtcState, file);
    EXPECT_EQ(file[0], 7);
    // Registers fill the first 16 bytes in order; byte 11 is the tens digit of the year 95.
    EXPECT_EQ(file[11], 9);
    EXPECT_EQ(ReadLe16(file + 16), 9);
    EXPECT_EQ(file[18], SPC_RTC_WRITE_MODE);
    EXPECT_EQ(file[19], 1);
    EXPECT_EQ(ReadLe32(file + 20), 0x1234'5678u);
    SPC7110RtcStateRecord back{};
    SPC7110UnpackRtcFile(file, &back);
    EXPECT_EQ(0, memcmp(back.Registers, SPC7110RtcState.Registers, 16));
    EXPECT_EQ(back.HostTime, 0x1234'5678);
    struct Case {
        uint16 Stored;
        int16 Index;
    };
    // 0xFFFF alone stays as -1. Other values keep their low four bits, so 0x1234 becomes 4 and
    // 0xFFFE becomes 14, and a damaged file cannot make the index point outside the 16 registers.
    static constexpr Case CASES[] = {{0xFFFF, -1}, {15, 15}, {16, 0}, {0x1234, 4}, {0x8000, 0}, {0xFFFE, 14}};
    for (const Case &c : CASES) {
        WriteLe16(file + 16, c.Stored);
        SPC7110UnpackRtcFile(file, &back);
        EXPECT_EQ(back.Index, c.Index) << c.Stored;
    }
}

class Spc7110RtcFile : public Spc7110Clock {
protected:
    ScratchFolder Scratch;
    // Folder is built from Scratch, so it must stay declared after it: members are initialised in
    // the order of declaration.
    const std::filesystem::path Folder = Scratch.Root;
    std::string SavedRomName, SavedSaveFolder;

    void SetUp() override
    {
        Spc7110Clock::SetUp();
        // The strings hold copies of the names, because the path buffers themselves are
        // overwritten below.
        SavedRomName = Memory.RomFileName;
        SavedSaveFolder = SaveFolder;
        // This ROM file need not exist. The clock file takes its base name from it and its folder
        // from SaveFolder.
        CopyPathField(Memory.RomFileName, "/nowhere/clock game.sfc");
        CopyPathField(SaveFolder, Folder.c_str());
        HeadlessOptions.QuietMessages = 1;
    }
    void TearDown() override
    {
        CopyPathField(Memory.RomFileName, SavedRomName.c_str());
        CopyPathField(SaveFolder, SavedSaveFolder.c_str());
        Spc7110Clock::TearDown();
    }
    std::filesystem::path RtcPath() const { return Folder / "clock game.rtc"; }
};

TEST_F(Spc7110RtcFile, RoundTripKeepsCountingAcrossTheGap)
{
    SetClock({1995, 3, 4, 5, 6, 7}, 6);
    SPC7110SaveRtcFile();
    ASSERT_EQ(std::filesystem::file_size(RtcPath()), SPC7110_RTC_FILE_BYTES);
    EXPECT_FALSE(std::filesystem::exists(RtcPath().string() + ".tmp"));
    // Wiping the state proves that the date comes from the file. The hour then passes while
    // nothing is loaded, so it can only be counted from the host time in the file.
    SPC7110RtcState = {};
    Advance(3600);
    SPC7110LoadRtcFile();
    EXPECT_EQ(ReadClock(), std::vector<int>({1995, 3, 4, 6, 6, 7, 6}));
}

TEST_F(Spc7110RtcFile, AFileOfTheWrongLengthChangesNothing)
{
    SetClock({1995, 3, 4, 5, 6, 7}, 6);
    // The whole record is compared later, so a partly loaded file would show as well.
    const SPC7110RtcStateRecord before = SPC7110RtcState;
    // 23 and 25 lie right beside the proper length of 24.
    for (size_t length : {0, 1, 23, 25, 4096}) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded. Opening it also empties what the last round left.
        std::ofstream(RtcPath(), std::ios::binary).write(std::string(length, '\x09').data(), (std::streamsize)length);
        // Clearing the message makes sure that each length reports its own error and does not pass
        // on the text of the one before.
        LastCoreMessage[0] = 0;
        SPC7110LoadRtcFile();
        EXPECT_EQ(0, memcmp(&before, &SPC7110RtcState, sizeof before)) << length;
        char expected[CORE_MESSAGE_TEXT_SIZE];
        snprintf(expected, sizeof expected, CLOCK_FILE_UNREADABLE_TEXT, RtcPath().c_str(), "not 24 bytes long");
        EXPECT_STREQ(LastCoreMessage, expected) << length;
    }
    std::filesystem::remove(RtcPath());
    SPC7110LoadRtcFile();  // a missing file is no error: the clock stays
    EXPECT_EQ(0, memcmp(&before, &SPC7110RtcState, sizeof before));
}

} // namespace
