// Frame timers and frame pacing. The timer thread turns every elapsed frame
// period into one count of the frame semaphore; the end of every emulated
// frame consumes one, waiting when the emulation is ahead, and decides
// whether the next frame is drawn.
#include "desktop.h"

#include "frontend.h"
#include "gfx.h"
#include "movie.h"
#include "ppu.h"
#include "settings.h"

PacingRecord Pacing;

namespace {

constexpr uint32 OLD_TIMER_PATTERN[6] = {16, 17, 17, 16, 17, 17};
constexpr DWORD FRAME_WAIT_MS = 100;

bool EmulationHeld() { return GuiState.Paused || GuiState.Idle || GuiState.Suspended; }

// One frame period has passed: one count more, or while nothing runs one
// count taken back so no backlog builds up.
void CountFramePeriod()
{
    if (EmulationHeld())
        WaitForSingleObject(GuiState.FrameSemaphore, 0);
    else
        ReleaseSemaphore(GuiState.FrameSemaphore, 1, nullptr);
}

// The probe: the counts owed to the emulation, learnt by releasing one.
struct Probe {
    bool Released;
    LONG Pending;
};

Probe ProbeSemaphore()
{
    Probe p{false, 0};
    LONG previous = 0;
    if (ReleaseSemaphore(GuiState.FrameSemaphore, 1, &previous)) {
        p.Released = true;
        p.Pending = previous;
    } else if (GetLastError() == ERROR_TOO_MANY_POSTS) {
        // A full semaphore owes at least its maximum.
        p.Pending = FRAME_SEMAPHORE_MAXIMUM;
    }
    // No semaphore at all: nothing is owed and nothing waits, every frame
    // is drawn.
    return p;
}

void TakeCount(DWORD ms) { WaitForSingleObject(GuiState.FrameSemaphore, ms); }

void Draw()
{
    PPU.RenderThisFrame = 1;
    Pacing.SkipRun = 0;
    Pacing.FrameWaited = 1;
}

void Skip()
{
    Pacing.SkipRun++;
    PPU.RenderThisFrame = 0;
    PPU.SkippedFrames++;
}

void SleepByMeasuredSpeed() { Pacing.SleepMs = SpeedPercent > 249 ? 1 : 0; }

// One frame in n is drawn; n of 0 or 1 draws every frame.
void FixedCycle(uint32 n)
{
    Pacing.SkipCounter++;
    if (n > Pacing.SkipCounter)
        Skip();
    else {
        Pacing.SkipCounter = 0;
        Draw();
    }
}

// Waits for the next period when none is owed; draws.
// The start of the waiting modes: ahead of time (the release succeeded with
// nothing owed) waits for the next period and draws, and true is returned;
// otherwise the probe's own count is taken back and, when consume is set, one
// owed count is consumed.
bool WaitWhenAhead(const Probe &p, bool consume)
{
    if (p.Released)
        TakeCount(0);
    if (p.Released && p.Pending == 0) {
        TakeCount(FRAME_WAIT_MS);
        Draw();
        return true;
    }
    if (consume)
        TakeCount(0);
    return false;
}

void AviPacing()
{
    if (!WaitWhenAhead(ProbeSemaphore(), true))
        Draw();
    Pacing.SkipCounter = 0;
    Settings.TurboActive = 0;
    FrontSettings.SpeedChanged = 0;
    SleepByMeasuredSpeed();
}

void MoviePacing()
{
    const Probe p = ProbeSemaphore();
    if (!WaitWhenAhead(p, true)) {
        Pacing.SkipRun = 0;
        Pacing.FrameWaited = 1;
        PPU.RenderThisFrame = (FrontSettings.SpeedChanged && FrontSettings.AutoMaxSkipFrames != 0 &&
                               p.Pending > 1 && !GuiState.AviRecorder)
                                  ? 0
                                  : 1;
    }
    Pacing.SleepMs = 1;
}

void OldAutomaticSkip()
{
    const Probe p = ProbeSemaphore();
    if (WaitWhenAhead(p, true))
        Pacing.DrawnRun = 0;
    else {
        if (Pacing.SkipRun < (uint32)FrontSettings.AutoMaxSkipFrames && p.Pending > 1) {
            Skip();
            Pacing.DrawnRun = 0;
        } else if (Pacing.SkipRun == 0 && Pacing.DrawnRun > 3) {
            Skip();
            Pacing.SkipRun = 1;
            Pacing.DrawnRun = 0;
        } else {
            Draw();
            Pacing.DrawnRun++;
        }
    }
    Pacing.SleepMs = 1;
}

void AutomaticSkip()
{
    const Probe p = ProbeSemaphore();
    if (!WaitWhenAhead(p, false)) {
        if ((Pacing.SkipRun < (uint32)FrontSettings.AutoMaxSkipFrames && p.Pending > 1) ||
            (Pacing.SkipRun != 0 && p.Pending == 1)) {
            TakeCount(0);
            Skip();
        } else {
            TakeCount(FRAME_WAIT_MS);
            Draw();
        }
    }
    Pacing.SleepMs = 1;
}

void TurboCycle()
{
    SleepByMeasuredSpeed();
    Pacing.SkipCounter++;
    if (Pacing.SkipCounter < Settings.TurboSkipFrames)
        Skip();
    else {
        Pacing.SkipCounter = 0;
        Draw();
    }
}

void CommonTail()
{
    if (GuiState.ThreadPriority == 128 && PPU.FrameCounter == 0 &&
        !(GuiState.Fullscreen && !DisplayState.Windowed && GuiState.DoubleBuffering))
        Sleep(1);
    const int32 level = FrontOptions.CpuSleep + (GuiState.WindowActive ? 0 : 1);
    if (level > 0) {
        const uint32 frame = PPU.FrameCounter;
        switch (level) {
        case 1: if (frame % 8 == 0) Sleep(Pacing.SleepMs); break;
        case 2: if (frame % 4 == 0) Sleep(Pacing.SleepMs); break;
        case 3: if (frame % 2 == 0) Sleep(Pacing.SleepMs); break;
        case 4: Sleep(Pacing.SleepMs); break;
        default:
            Pacing.SleepMs += (uint32)(level - 4);
            Sleep(Pacing.SleepMs);
            break;
        }
        SpinWaitHint();
    }
    if (FrontSettings.InactivateWork && Pacing.FrameWaited && !GuiState.WindowActive)
        RepaintInactiveWindow();
    UpdateAviTitle();
}

}  // namespace

void SpinWaitHint()
{
    if (FrontSettings.DisableSpinWaitLoop)
        YieldProcessor();
}

void CALLBACK FrameTimerTick(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    if (id != GuiState.FrameTimerId)
        return;
    if (!FrontSettings.OldFrameTimer) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        FrameClock.LastCounter = now.QuadPart;
        const int64 period = FrameClock.TicksPerFrame;
        if (period <= 0)
            return;
        int64 deadline = FrameClock.NextDeadline;
        // After a long stall only what the semaphore can hold is owed; the
        // deadline moves forward instead of counting every missed period.
        if (now.QuadPart - deadline > period * (FRAME_SEMAPHORE_MAXIMUM + 1))
            deadline = now.QuadPart - period * (FRAME_SEMAPHORE_MAXIMUM + 1);
        while (now.QuadPart - deadline >= period) {
            CountFramePeriod();
            SpinWaitHint();
            deadline += period;
        }
        FrameClock.NextDeadline = deadline;
        return;
    }
    const DWORD now = timeGetTime();
    // Compared as a signed difference, so the 49-day wrap changes nothing.
    if ((int32)(now - GuiState.FrameDeadlineMs) < 0)
        return;
    if (Settings.FrameTimeMs == 16) {
        if (Pacing.OldTimerPhase > 5)
            Pacing.OldTimerPhase = 0;
        GuiState.FrameDeadlineMs += OLD_TIMER_PATTERN[Pacing.OldTimerPhase];
        Pacing.OldTimerPhase++;
    } else
        GuiState.FrameDeadlineMs += Settings.FrameTimeMs;
    CountFramePeriod();
}

void CALLBACK SoundTimerTick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    if (!FrontSettings.OldFrameTimer) {
        SpinWaitHint();
        ServiceSoundBuffer();
        return;
    }
    const uint32 length = SoundRing.BlockMs > 0 ? (uint32)SoundRing.BlockMs : 10;
    while ((uint32)(timeGetTime() - GuiState.SoundDeadlineMs) >= length) {
        GuiState.SoundDeadlineMs += length;
        ServiceSoundBuffer();
        SpinWaitHint();
    }
}

void UpdateFramePeriod()
{
    if (Settings.FrameTimeMs == Settings.NTSCtiming)
        FrameClock.TicksPerFrame = FrameClock.TicksPerNtscFrame.load();
    else if (Settings.FrameTimeMs == Settings.PALtiming)
        FrameClock.TicksPerFrame = FrameClock.TicksPerPalFrame.load();
    else
        FrameClock.TicksPerFrame = (int64)((float)((int64)Settings.FrameTimeMs * FrameClock.Frequency) * 0.001f);
}

void SyncSpeed()
{
    // A refill the sound timer left to the emulation runs by the frame's end
    // at the latest, whatever the sync mode, frame skip or turbo.
    RunDeferredSoundRefill();
    // Once per emulated frame, drawn or skipped: the scan-line filters clear
    // their black rows on one frame in sixteen.
    AdvanceScanlineRefreshCounter();
    Pacing.FrameWaited = 0;
    const bool avi = GuiState.AviRecorder != nullptr;
    const uint8 movie = MovieState.State == MOVIE_PLAYING || MovieState.State == MOVIE_RECORDING ? MovieState.State : 0;
    if (movie) {
        if (avi && movie == MOVIE_PLAYING) {
            Draw();
            Pacing.SleepMs = 1;
            Settings.TurboActive = 0;
            FrontSettings.SpeedChanged = 0;
        } else if (!avi && movie == MOVIE_PLAYING && FrontSettings.MovieFastTurbo) {
            if (!Settings.TurboActive)
                MoviePacing();
            else {
                Pacing.SkipCounter++;
                if (Pacing.SkipCounter >= (Settings.IsPal ? 40u : 48u)) {
                    Pacing.SkipCounter = 0;
                    Draw();
                } else
                    Skip();
                SleepByMeasuredSpeed();
            }
        } else if (Settings.TurboActive && !avi)
            TurboCycle();
        else
            MoviePacing();
    } else if ((Settings.TurboActive && !ExtraSettings.TrackPlaying) || FrontSettings.SkipFrames != 200) {
        if (avi)
            AviPacing();
        else {
            FixedCycle(Settings.TurboActive ? Settings.TurboSkipFrames : (uint32)FrontSettings.SkipFrames);
            SleepByMeasuredSpeed();
        }
    } else if (avi)
        AviPacing();
    else if (FrontSettings.OldAutoFrame)
        OldAutomaticSkip();
    else
        AutomaticSkip();
    Pacing.FramesRun++;
    Pacing.FramesDrawn += PPU.RenderThisFrame;
    CommonTail();
}
