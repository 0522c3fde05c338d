// Frame pacing on the fake clock: each branch of the frame end with the
// counts it finds owed, and the frame timer in both of its modes.
#include "desktop_fixture.h"

#include "movie.h"

namespace {

LONG SemaphoreCount(HANDLE semaphore)
{
    LONG previous = -1;
    if (!ReleaseSemaphore(semaphore, 1, &previous))
        return FRAME_SEMAPHORE_MAXIMUM;
    WaitForSingleObject(semaphore, 0);
    return previous;
}

class FramePacing : public FrontEndRecords {
protected:
    void SetUp() override
    {
        FrontEndRecords::SetUp();
        GuiState.Idle = 0;
        GuiState.WindowActive = 1;
        GuiState.FrameSemaphore = CreateSemaphoreA(nullptr, 0, FRAME_SEMAPHORE_MAXIMUM, nullptr);
        ASSERT_NE(GuiState.FrameSemaphore, nullptr);
        MovieState.State = 0;
    }

    void Owe(LONG count)
    {
        if (count > 0) {
            ASSERT_TRUE(ReleaseSemaphore(GuiState.FrameSemaphore, count, nullptr));
        }
    }
};

struct SyncCase {
    const char *Name;
    int32 SkipFrames;
    uint8 Turbo;
    LONG Owed;          // counts pending when the frame ends
    uint32 SkipRun;     // frames skipped in a row before
    uint8 Draws;
    uint32 SkipRunAfter;
    LONG OwedAfter;
    uint32 WaitedMs;    // fake time the frame end waited
};

constexpr SyncCase SYNC_CASES[] = {
    // Automatic skip: ahead of time waits for the next period (none comes
    // here, so the wait ends at its 100 ms bound) and draws.
    {"automatic, ahead: waits and draws", 200, 0, 0, 0, 1, 0, 0, 100},
    {"automatic, behind: skips, one count consumed", 200, 0, 3, 0, 0, 1, 2, 0},
    {"automatic, skip run at the cap: draws", 200, 0, 3, 10, 1, 0, 2, 0},
    {"automatic, one owed after a skip: skips", 200, 0, 1, 2, 0, 3, 0, 0},
    {"automatic, one owed, none skipped: draws", 200, 0, 1, 0, 1, 0, 0, 0},
    {"automatic, semaphore full: ten owed, skips", 200, 0, 10, 0, 0, 1, 9, 0},
    // Fixed skip and turbo never wait and leave the counts alone.
    {"fixed skip 1: draws without waiting", 1, 0, 0, 0, 1, 0, 0, 0},
    {"fixed skip 3, first frame: skips", 3, 0, 4, 0, 0, 1, 4, 0},
    {"turbo, first frame of 15: skips", 200, 1, 0, 0, 0, 1, 0, 0},
};

TEST_F(FramePacing, EachBranchOfTheFrameEnd)
{
    for (const SyncCase &c : SYNC_CASES) {
        SCOPED_TRACE(c.Name);
        while (WaitForSingleObject(GuiState.FrameSemaphore, 0) == WAIT_OBJECT_0) {
        }
        Owe(c.Owed);
        FrontSettings.SkipFrames = c.SkipFrames;
        Settings.TurboActive = c.Turbo;
        Settings.TurboSkipFrames = 15;
        FrontSettings.AutoMaxSkipFrames = 10;
        Pacing.SkipRun = c.SkipRun;
        Pacing.SkipCounter = 0;
        const uint64 before = HeadlessClock.Microseconds;
        SyncSpeed();
        EXPECT_EQ(PPU.RenderThisFrame, c.Draws);
        EXPECT_EQ(Pacing.SkipRun, c.SkipRunAfter);
        EXPECT_EQ(SemaphoreCount(GuiState.FrameSemaphore), c.OwedAfter);
        EXPECT_EQ((HeadlessClock.Microseconds - before) / 1000, c.WaitedMs);
    }
}

// One frame in N is drawn, for fixed skip and for turbo.
TEST_F(FramePacing, FixedSkipAndTurboDrawOneFrameInN)
{
    struct Cycle {
        const char *Name;
        int32 SkipFrames;
        uint8 Turbo;
        uint32 N;
    };
    constexpr Cycle CYCLES[] = {{"fixed 1", 1, 0, 1}, {"fixed 4", 4, 0, 4}, {"fixed 10", 10, 0, 10},
                                {"turbo 15", 200, 1, 15}};
    for (const Cycle &c : CYCLES) {
        SCOPED_TRACE(c.Name);
        FrontSettings.SkipFrames = c.SkipFrames;
        Settings.TurboActive = c.Turbo;
        Settings.TurboSkipFrames = 15;
        Pacing.SkipCounter = 0;
        uint32 drawn = 0;
        const uint64 before = HeadlessClock.Microseconds;
        for (uint32 i = 0; i < c.N * 6; i++) {
            SyncSpeed();
            drawn += PPU.RenderThisFrame;
            if (i % c.N == c.N - 1) {
                EXPECT_EQ(PPU.RenderThisFrame, 1) << "frame " << i;
            }
        }
        EXPECT_EQ(drawn, 6u);
        EXPECT_EQ(HeadlessClock.Microseconds, before) << "fixed skip and turbo never wait";
    }
}

// At half speed every frame end finds two counts owed: frames are skipped
// while more than one is owed, at most AutoMaxSkipFrames in a row.
TEST_F(FramePacing, AutomaticSkipIsCappedAtAutoMaxSkipFrames)
{
    for (int32 cap : {0, 3, 10}) {
        SCOPED_TRACE(cap);
        FrontSettings.SkipFrames = 200;
        FrontSettings.AutoMaxSkipFrames = cap;
        Pacing.SkipRun = 0;
        uint32 run = 0, longest = 0, drawn = 0;
        for (int frame = 0; frame < 60; frame++) {
            while (WaitForSingleObject(GuiState.FrameSemaphore, 0) == WAIT_OBJECT_0) {
            }
            Owe(5);
            SyncSpeed();
            run = PPU.RenderThisFrame ? 0 : run + 1;
            longest = std::max(longest, run);
            drawn += PPU.RenderThisFrame;
        }
        EXPECT_EQ(longest, (uint32)cap);
        EXPECT_EQ(drawn, 60u / (uint32)(cap + 1));
    }
}

// Without a frame semaphore nothing waits and every frame is drawn (the
// runner and a start-up whose timer failed).
TEST_F(FramePacing, WithoutASemaphoreEveryFrameIsDrawnUnpaced)
{
    CloseHandle(GuiState.FrameSemaphore);
    GuiState.FrameSemaphore = nullptr;
    FrontSettings.SkipFrames = 200;
    const uint64 before = HeadlessClock.Microseconds;
    for (int i = 0; i < 20; i++) {
        SyncSpeed();
        EXPECT_EQ(PPU.RenderThisFrame, 1);
    }
    EXPECT_EQ(HeadlessClock.Microseconds, before);
}

// The performance-counter timer: a 3,579,545 Hz counter gives 59,710 ticks
// per NTSC frame and 71,590 per PAL frame, and 60 seconds of emulation that
// keeps up consume about 3597 counts.
TEST_F(FramePacing, CounterModeCountsOnePerFramePeriod)
{
    HeadlessClock.CounterFrequency = 3579545;
    InitFrameClock();
    EXPECT_EQ(FrameClock.TicksPerNtscFrame.load(), 59710);
    EXPECT_EQ(FrameClock.TicksPerPalFrame.load(), 71590);
    GuiState.FrameTimerId = timeSetEvent(1, 0, FrameTimerTick, 0, TIME_PERIODIC);
    ASSERT_NE(GuiState.FrameTimerId, 0u);
    uint32 consumed = 0;
    for (int ms = 0; ms < 60000; ms++) {
        HeadlessAdvance(1);
        while (WaitForSingleObject(GuiState.FrameSemaphore, 0) == WAIT_OBJECT_0)
            consumed++;
    }
    timeKillEvent(GuiState.FrameTimerId);
    EXPECT_GE(consumed, 3596u);
    EXPECT_LE(consumed, 3597u);
}

// A long stall owes at most what the semaphore holds, and the periods after
// it are counted one by one again.
TEST_F(FramePacing, CounterModeAfterAStallOwesOnlyTheMaximum)
{
    HeadlessClock.CounterFrequency = 1000000;
    InitFrameClock();
    GuiState.FrameTimerId = 77;
    HeadlessClock.Microseconds += 5'000'000;  // five seconds without a tick
    FrameTimerTick(77, 0, 0, 0, 0);
    EXPECT_EQ(SemaphoreCount(GuiState.FrameSemaphore), FRAME_SEMAPHORE_MAXIMUM);
    while (WaitForSingleObject(GuiState.FrameSemaphore, 0) == WAIT_OBJECT_0) {
    }
    HeadlessClock.Microseconds += 16'681;
    FrameTimerTick(77, 0, 0, 0, 0);
    EXPECT_EQ(SemaphoreCount(GuiState.FrameSemaphore), 1);
    FrameTimerTick(78, 0, 0, 0, 0);  // another timer's tick is not ours
    EXPECT_EQ(SemaphoreCount(GuiState.FrameSemaphore), 1);
}

// While idle the timer takes counts back instead of releasing them.
TEST_F(FramePacing, HeldEmulationTakesCountsBack)
{
    InitFrameClock();
    GuiState.FrameTimerId = 5;
    Owe(3);
    GuiState.Paused = 1;
    HeadlessClock.Microseconds += 2 * (uint64)(1000000 / 59.948742) + 10;
    FrameTimerTick(5, 0, 0, 0, 0);
    EXPECT_EQ(SemaphoreCount(GuiState.FrameSemaphore), 1);
}

// The millisecond timer: 16 ms frames advance the deadline 16, 17, 17, 16,
// 17, 17 (six frames in 100 ms), one count per tick, across the 32-bit wrap
// of timeGetTime.
TEST_F(FramePacing, MillisecondModeFollowsTheSixteenSeventeenPattern)
{
    constexpr uint32 PATTERN[] = {16, 17, 17, 16, 17, 17, 16, 17, 17, 16, 17, 17};
    FrontSettings.OldFrameTimer = 1;
    Settings.FrameTimeMs = 16;
    GuiState.FrameTimerId = 9;
    // 50 ms before timeGetTime wraps.
    HeadlessClock.Microseconds = (0x100000000ull - 50) * 1000;
    GuiState.FrameDeadlineMs = timeGetTime();
    for (uint32 step : PATTERN) {
        const uint32 deadline = GuiState.FrameDeadlineMs;
        FrameTimerTick(9, 0, 0, 0, 0);
        EXPECT_EQ(GuiState.FrameDeadlineMs - deadline, step);
        EXPECT_EQ(SemaphoreCount(GuiState.FrameSemaphore), 1);
        WaitForSingleObject(GuiState.FrameSemaphore, 0);
        FrameTimerTick(9, 0, 0, 0, 0);  // not due yet: nothing
        EXPECT_EQ(SemaphoreCount(GuiState.FrameSemaphore), 0);
        HeadlessClock.Microseconds += (uint64)step * 1000;
    }
    Settings.FrameTimeMs = 20;
    const uint32 deadline = GuiState.FrameDeadlineMs;
    HeadlessClock.Microseconds += 20'000;
    FrameTimerTick(9, 0, 0, 0, 0);
    EXPECT_EQ(GuiState.FrameDeadlineMs - deadline, 20u);
}

}  // namespace
