// S-RTC: the digit protocol of $2800/$2801, the clock advanced by host time
// (injected), the day of week and the 25-byte block behind the save RAM.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clock_fixture.h"
#include "gamefix.h"
#include "scratch_folder.h"
#include "memmap.h"
#include "settings.h"
#include "srtc.h"

namespace {

// Twelve settable digits of a date and time, in the chip's order.
std::vector<uint8> DigitsOf(const CalendarTime &t)
{
    // The year takes three digits, the last counting hundreds from 1000: 2026 gives 6, 2, 10 and
    // 1999 gives 9, 9, 9. The month is one digit from 1 to 12, so a digit here can exceed 9.
    return {(uint8)(t.Second % 10), (uint8)(t.Second / 10), (uint8)(t.Minute % 10), (uint8)(t.Minute / 10),
            (uint8)(t.Hour % 10),   (uint8)(t.Hour / 10),   (uint8)(t.Day % 10),    (uint8)(t.Day / 10),
            (uint8)t.Month,         (uint8)(t.Year % 10),   (uint8)((t.Year / 10) % 10),
            (uint8)((t.Year - 1000) / 100)};
}

// Runs the chip on the injected host clock: a test sets the time digit by digit, moves the host
// clock with Advance, and reads the digits back through the register.
class Srtc : public FixedHostClock {
protected:
    uint8 SavedPresent = 0;

    void SetUp() override
    {
        FixedHostClock::SetUp();
        SavedPresent = Settings.SRTCPresent;
        Settings.SRTCPresent = 1;
        // Power-on stores the host time, so it has to come after the base class has fixed the
        // clock.
        SRTCPowerOn();
    }
    void TearDown() override
    {
        Settings.SRTCPresent = SavedPresent;
        FixedHostClock::TearDown();
    }

    static void Write(uint8 v) { SRTCWriteRegister(v, 0x2801); }
    static uint8 Read() { return SRTCReadRegister(0x2800); }

    static void SetClock(const CalendarTime &t)
    {
        // 0x0E opens a command, 0x00 selects loading and the twelve digits follow in order. 0x0D
        // then puts the chip in read mode, the state the block test expects after a set.
        Write(0x0E);
        Write(0x00);
        for (uint8 d : DigitsOf(t))
            Write(d);
        Write(0x0D);
    }

    // One full read: the frame byte, 13 digits, the frame byte.
    static std::vector<uint8> ReadClock()
    {
        // 0x0D starts the read again from the frame byte, so ReadClock can be called repeatedly in
        // one test.
        Write(0x0D);
        std::vector<uint8> out;
        for (int i = 0; i < 15; i++)
            out.push_back(Read());
        return out;
    }

    static CalendarTime Decode(const std::vector<uint8> &r, int *weekday)
    {
        // Skips the frame byte, so d[0] is the seconds' units and d[12] the day of week.
        const uint8 *d = r.data() + 1;
        *weekday = d[12];
        // Undoes DigitsOf: the digits 6, 2, 10 give 1000 + 100 * 10 + 10 * 2 + 6 = 2026.
        return {1000 + 100 * d[11] + 10 * d[10] + d[9], d[8], d[6] + 10 * d[7], d[4] + 10 * d[5],
                d[2] + 10 * d[3], d[0] + 10 * d[1]};
    }
};

TEST_F(Srtc, SettingTheClockComputesTheDayOfWeekAndReadsBackFramed)
{
    SetClock({2026, 12, 27, 10, 20, 30});
    const std::vector<uint8> r = ReadClock();
    std::vector<uint8> expected = {0x0F};
    for (uint8 d : DigitsOf({2026, 12, 27, 10, 20, 30}))
        expected.push_back(d);
    expected.push_back(0);  // a Sunday
    expected.push_back(0x0F);
    EXPECT_EQ(r, expected);
    EXPECT_EQ(SRTCState.NeedsInit, 0);
    EXPECT_EQ(SRTCState.CountEnable, 1);
}

TEST_F(Srtc, OnlyReadModeAnswersAndClearingStopsTheClock)
{
    SetClock({2026, 1, 2, 3, 4, 5});
    Write(0x0E);
    EXPECT_EQ(Read(), 0);  // command mode
    Write(0x04);
    EXPECT_EQ(Read(), 0);  // command done
    // The clear command has stopped the count, so these 5000 seconds must not show in the zeroed
    // digits.
    Advance(5000);
    const std::vector<uint8> r = ReadClock();
    EXPECT_EQ(r, std::vector<uint8>({0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F}));
    EXPECT_EQ(SRTCState.CountEnable, 0);
}

TEST_F(Srtc, DigitsPastTheTwelfthAreNotStored)
{
    Write(0x0E);
    Write(0x00);
    for (int i = 0; i < 40; i++)
        Write((uint8)(i % 10));
    // The index stops at SRTC_DIGITS, past the twelve written digits and the day of week, and the
    // mode stays load however many digits follow.
    EXPECT_EQ(SRTCState.Index, SRTC_DIGITS);
    EXPECT_EQ(SRTCState.Mode, SRTC_MODE_LOAD);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(SRTCState.Digits[i], i % 10) << "digit " << i;
}

TEST_F(Srtc, ElapsedHostTimeAdvancesTheDigits)
{
    struct Case {
        const char *Name;
        CalendarTime Start;
        int64 Elapsed;
        CalendarTime End;
        int Weekday;
    };
    // Some of the elapsed times cross several units at once. 90061 is a day, an hour, a minute and
    // a second, taking 23:59:30 on the 27th to 01:00:31 on the 29th. 7794007 is 90 days and
    // 5:00:07; 961056550 is 11123 days and 8:09:10, with eight leap days on the way.
    static constexpr Case CASES[] = {
        {"one second", {2026, 12, 27, 10, 20, 30}, 1, {2026, 12, 27, 10, 20, 31}, 0},
        {"seconds carry into the hour", {2026, 12, 27, 10, 59, 59}, 1, {2026, 12, 27, 11, 0, 0}, 0},
        {"exactly one minute", {2026, 12, 27, 10, 20, 30}, 60, {2026, 12, 27, 10, 21, 30}, 0},
        {"exactly one hour", {2026, 12, 27, 10, 20, 30}, 3600, {2026, 12, 27, 11, 20, 30}, 0},
        {"exactly one day", {2026, 12, 27, 10, 20, 30}, 86400, {2026, 12, 28, 10, 20, 30}, 1},
        {"exactly one day before midnight", {2026, 12, 31, 23, 0, 0}, 86400, {2027, 1, 1, 23, 0, 0}, 5},
        {"one day and a second", {2026, 12, 27, 10, 20, 30}, 86401, {2026, 12, 28, 10, 20, 31}, 1},
        {"every unit carries", {2026, 12, 27, 23, 59, 30}, 90061, {2026, 12, 29, 1, 0, 31}, 2},
        {"end of a 30-day month", {2026, 4, 30, 23, 59, 59}, 1, {2026, 5, 1, 0, 0, 0}, 5},
        {"end of a 31-day month", {2026, 1, 31, 12, 0, 0}, 86400, {2026, 2, 1, 12, 0, 0}, 0},
        {"end of the year", {2026, 12, 31, 23, 59, 59}, 1, {2027, 1, 1, 0, 0, 0}, 5},
        {"leap February 28th", {2028, 2, 28, 12, 0, 0}, 86400, {2028, 2, 29, 12, 0, 0}, 2},
        {"leap February 29th", {2028, 2, 29, 12, 0, 0}, 86400, {2028, 3, 1, 12, 0, 0}, 3},
        {"common February", {2027, 2, 28, 12, 0, 0}, 86400, {2027, 3, 1, 12, 0, 0}, 1},
        {"into the next century", {1999, 12, 31, 23, 59, 59}, 1, {2000, 1, 1, 0, 0, 0}, 6},
        {"ninety days", {2026, 11, 15, 6, 30, 0}, 7794007, {2027, 2, 13, 11, 30, 7}, 6},
        {"thirty years", {2000, 1, 1, 0, 0, 0}, 961056550, {2030, 6, 15, 8, 9, 10}, 6},
    };
    for (const Case &c : CASES) {
        // Starts each case from power-on, so no digits or stored host time carry over from the one
        // before.
        SRTCPowerOn();
        SetClock(c.Start);
        Advance(c.Elapsed);
        int weekday = -1;
        const CalendarTime t = Decode(ReadClock(), &weekday);
        const CalendarTime e = c.End;
        EXPECT_EQ(std::vector<int>({t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, weekday}),
                  std::vector<int>({e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, c.Weekday}))
            << c.Name;
    }
}

TEST_F(Srtc, AClockGoingBackwardsOnlyMovesTheStoredHostTime)
{
    SetClock({2026, 6, 1, 12, 0, 0});
    const std::vector<uint8> before = ReadClock();
    Advance(-7200);
    EXPECT_EQ(ReadClock(), before);
    // Kept at the later time, the stored value would swallow the next 7200 seconds, and the ten
    // below would not count.
    EXPECT_EQ(SRTCState.HostTime, Now);
    Advance(10);  // counts from the earlier time, not from the lost hours
    int weekday;
    const CalendarTime t = Decode(ReadClock(), &weekday);
    EXPECT_EQ(std::vector<int>({t.Hour, t.Minute, t.Second}), std::vector<int>({12, 0, 10}));
}

TEST_F(Srtc, AClockNotYetSetDoesNotCount)
{
    // More than a day passes, but power-on leaves the count disabled until the digits are loaded.
    Advance(100000);
    const std::vector<uint8> r = ReadClock();
    EXPECT_EQ(r, std::vector<uint8>({0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F}));
}

TEST_F(Srtc, DayOfWeek)
{
    struct Case {
        CalendarTime Date;
        uint8 Weekday;
    };
    static constexpr Case CASES[] = {
        {{1901, 1, 1}, 2},  {{1999, 12, 31}, 5}, {{2000, 1, 1}, 6},  {{2000, 2, 29}, 2},
        {{2000, 3, 1}, 3},  {{2024, 2, 29}, 4},  {{2026, 12, 27}, 0}, {{2027, 1, 1}, 5},
        {{2099, 12, 31}, 4},
        {{2026, 0, 1}, 4},  // no month: counted as January (2026-01-01 was a Thursday)
    };
    for (const Case &c : CASES) {
        // SRTCDayOfWeek works on the chip's digits, not on a date, so month 0 can reach it. Sunday
        // is 0.
        const std::vector<uint8> d = DigitsOf(c.Date);
        EXPECT_EQ(SRTCDayOfWeek(d.data()), c.Weekday) << c.Date.Year << "-" << c.Date.Month << "-" << c.Date.Day;
    }
}

TEST_F(Srtc, StateBlockRoundTripAndLayout)
{
    SetClock({2026, 12, 27, 10, 20, 30});
    SRTCState.HostTime = 0x0000'0001'2345'6789;  // past 2106: the upper half is kept too
    uint8 block[SRTC_STATE_BYTES];
    SRTCPackState(SRTCState, block);
    // Layout: two flag bytes, here equal to NeedsInit and CountEnable, thirteen digits from 2, the
    // index at 15, the mode at 16, then the host time as two little-endian halves at 17 and 21,
    // which ends the block at 25 bytes.
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 1);
    EXPECT_EQ(block[2 + SRTC_MONTH], 12);
    EXPECT_EQ((int8)block[15], -1);
    EXPECT_EQ(block[16], SRTC_MODE_READ);
    EXPECT_EQ(ReadLe32(block + 17), 0x2345'6789u);
    EXPECT_EQ(ReadLe32(block + 21), 1u);
    SRTCStateRecord back{};
    SRTCUnpackState(block, &back);
    EXPECT_EQ(0, memcmp(back.Digits, SRTCState.Digits, SRTC_DIGITS));
    EXPECT_EQ(back.HostTime, SRTCState.HostTime);
    EXPECT_EQ(back.Index, -1);
    EXPECT_EQ(back.CountEnable, 1);

    // A block that no chip could have written: index and mode are reset.
    struct Bad {
        uint8 Index, Mode;
        int8 WantIndex;
        uint8 WantMode;
    };
    // 13 is the highest index kept. 14, 0x80 (-128) and 0xFE (-2) become -1, and modes 4 and 0xFF
    // become 0. Each field is judged alone: index 5 survives beside the bad mode 4.
    static constexpr Bad BAD[] = {{13, 1, 13, 1}, {14, 0, -1, 0}, {0x80, 2, -1, 2}, {5, 4, 5, 0}, {0xFE, 0xFF, -1, 0}};
    for (const Bad &b : BAD) {
        block[15] = b.Index;
        block[16] = b.Mode;
        SRTCUnpackState(block, &back);
        EXPECT_EQ(back.Index, b.WantIndex) << "index " << (int)b.Index;
        EXPECT_EQ(back.Mode, b.WantMode) << "mode " << (int)b.Mode;
    }
}

// The battery file of an S-RTC cartridge, saved and read back by the memory
// object: save RAM, then the 25-byte block; the clock keeps counting across.
class SrtcBattery : public Srtc {
protected:
    ScratchFolder Scratch;
    const std::filesystem::path Folder = Scratch.Root;
    // Has the full save RAM size, because SRTCPreSave puts the clock block behind the 2 KB the
    // cartridge uses.
    std::vector<uint8> Save = std::vector<uint8>(SAVE_RAM_SIZE);
    uint8 *SavedSaveRam = nullptr;
    uint8 SavedCode = 0;
    std::string SavedRomName;

    void SetUp() override
    {
        Srtc::SetUp();
        SavedSaveRam = Memory.SaveRam;
        SavedCode = Memory.SaveRamSizeCode;
        SavedRomName = Memory.RomFileName;
        Memory.SaveRam = Save.data();
        Memory.SaveRamSizeCode = 1;  // 2 KB
        CopyPathField(Memory.RomFileName, (Folder / "clock.sfc").c_str());
    }
    void TearDown() override
    {
        // Memory.SaveRam must stop pointing at Save before this object, and Save with it, is
        // destroyed.
        Memory.SaveRam = SavedSaveRam;
        Memory.SaveRamSizeCode = SavedCode;
        CopyPathField(Memory.RomFileName, SavedRomName.c_str());
        Srtc::TearDown();
    }
    std::string SrmPath() const { return (Folder / "clock.srm").string(); }
};

TEST_F(SrtcBattery, TheClockRidesBehindTheSaveRamAndKeepsCounting)
{
    const std::string path = SrmPath();
    ASSERT_EQ(Memory.LoadBatteryRam(path.c_str()), 0);  // no file yet
    SetClock({2026, 2, 28, 23, 0, 0});
    Save[0] = 0x42;
    Advance(1800);
    ASSERT_EQ(Memory.SaveBatteryRam(path.c_str()), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 2048u + SRTC_STATE_BYTES);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Power-on wipes the clock, so the time read below has to come from the file. 1800 seconds
    // before the save and 3600 after it take 23:00 on February 28th to 00:30 on March 1st, a
    // Sunday.
    SRTCPowerOn();
    Advance(3600);
    ASSERT_EQ(Memory.LoadBatteryRam(path.c_str()), 1);
    EXPECT_EQ(Save[0], 0x42);
    int weekday;
    const CalendarTime t = Decode(ReadClock(), &weekday);
    EXPECT_EQ(std::vector<int>({t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, weekday}),
              std::vector<int>({2026, 3, 1, 0, 30, 0, 0}));
}

TEST_F(SrtcBattery, ABlockWithAnImpossibleIndexLoadsIdle)
{
    const std::string path = SrmPath();
    SetClock({2026, 5, 5, 5, 5, 5});
    // Puts the clock block into Save behind the save RAM, so the file can be built and damaged by
    // hand.
    SRTCPreSave();
    std::vector<uint8> file(Save.begin(), Save.begin() + 2048 + SRTC_STATE_BYTES);
    file[2048 + 15] = 0x7F;
    file[2048 + 16] = 9;
    std::ofstream(path, std::ios::binary).write((const char *)file.data(), (std::streamsize)file.size());
    SRTCPowerOn();
    ASSERT_EQ(Memory.LoadBatteryRam(path.c_str()), 1);
    EXPECT_EQ(SRTCState.Index, -1);
    EXPECT_EQ(SRTCState.Mode, SRTC_MODE_READ);
    // Only the index and mode are reset; the hour digit is still the 5 that was set. The 1 skips
    // the frame byte.
    EXPECT_EQ(ReadClock()[1 + SRTC_HOUR_UNITS], 5);
}

TEST_F(SrtcBattery, AFileWithoutTheBlockPowersTheClockOn)
{
    const std::string path = SrmPath();
    SetClock({2026, 5, 5, 5, 5, 5});
    std::ofstream(path, std::ios::binary).write((const char *)Save.data(), 2048);
    // The clock was set before the load, so the power-on values below show that a file of bare
    // save RAM resets it and still loads with 1.
    ASSERT_EQ(Memory.LoadBatteryRam(path.c_str()), 1);
    EXPECT_EQ(SRTCState.NeedsInit, 1);
    EXPECT_EQ(SRTCState.CountEnable, 0);
    EXPECT_EQ(SRTCState.HostTime, Now);
}

} // namespace
