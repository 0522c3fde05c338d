// The sound output on the headless device: the ring's geometry, the block
// the refill writes, silence, the hand-off between the refill and the
// emulation thread, and the demo cartridge's tone through a refill that runs
// on its own thread while the emulation runs (the ThreadSanitizer build runs
// this binary).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "apu.h"
#include "desktop_fixture.h"
#include "frame_harness.h"
#include "keep_globals.h"

namespace {

class SoundOutput : public FrontEndRecords {
protected:
    void SetUp() override
    {
        FrontEndRecords::SetUp();
        HeadlessAudio = HeadlessAudioRecord{};
        HeadlessAudio.Available = 1;
        CreateDirectSound(nullptr);
        ASSERT_TRUE(DisplayState.SoundAvailable);
    }

    void TearDown() override
    {
        ReleaseDirectSound();
        HeadlessAudio = HeadlessAudioRecord{};
        FrontEndRecords::TearDown();
    }

    // Builds the ring for the format with one refill.
    void Build(int32 rate, bool stereo, bool sixteen, int32 interval = 10)
    {
        FrontSettings.SoundMixInterval = interval;
        ConfigureSoundOutput(rate, sixteen, stereo);
        ServiceSoundBuffer();
    }

    std::vector<uint8> Pull(uint32 bytes)
    {
        std::vector<uint8> out(bytes);
        HeadlessPullAudio(out.data(), bytes);
        return out;
    }

    KeepGlobals Kept{Keep(SoundOutputState)};
};

TEST_F(SoundOutput, BlocksAreSizedByRateFormatAndPriority)
{
    struct Case {
        const char *Name;
        int32 Rate;
        bool Stereo, Sixteen;
        int32 ThreadPriority;
        int32 BlockBytes;
    };
    constexpr Case CASES[] = {
        {"32000 Hz stereo 16-bit: 1280 bytes round up", 32000, true, true, THREAD_PRIORITY_NORMAL, 2048},
        {"the same with automatic priority", 32000, true, true, 128, 3680},
        {"the same time-critical", 32000, true, true, THREAD_PRIORITY_TIME_CRITICAL, 3680},
        {"8000 Hz mono 8-bit: 80 bytes", 8000, false, false, THREAD_PRIORITY_NORMAL, 128},
        {"4000 Hz mono 8-bit: 40 bytes", 4000, false, false, THREAD_PRIORITY_NORMAL, 64},
        {"48000 Hz stereo 16-bit", 48000, true, true, THREAD_PRIORITY_NORMAL, 2048},
    };
    for (const Case &c : CASES) {
        GuiState.ThreadPriority = c.ThreadPriority;
        Build(c.Rate, c.Stereo, c.Sixteen);
        EXPECT_EQ(SoundRing.SoundBlockBytes, c.BlockBytes) << c.Name;
        EXPECT_EQ(SoundRing.BlockCount, 16) << c.Name;
        EXPECT_EQ(SoundRing.RingBytes, 16 * c.BlockBytes) << c.Name;
        EXPECT_EQ(SoundRing.BlockSamples, c.Sixteen ? c.BlockBytes / 2 : c.BlockBytes) << c.Name;
        EXPECT_EQ(SoundRing.MixChunk, (c.Sixteen ? 8192 : 16384) / (c.Stereo ? 2 : 1)) << c.Name;
        ASSERT_NE(SoundRing.MixBuffer, nullptr) << c.Name;
        EXPECT_EQ(HeadlessAudio.Rate, (uint32)c.Rate) << c.Name;
        EXPECT_EQ(HeadlessAudio.Channels, c.Stereo ? 2u : 1u) << c.Name;
        EXPECT_EQ(HeadlessAudio.Bits, c.Sixteen ? 16u : 8u) << c.Name;
    }
}

TEST_F(SoundOutput, NoRateOrNoDeviceRunsSilent)
{
    Build(0, true, true);
    EXPECT_EQ(SoundRing.MixBuffer, nullptr);
    EXPECT_EQ(DisplayState.SecondaryBuffer, nullptr);
    ReleaseDirectSound();
    HeadlessAudio.Available = 0;
    CreateDirectSound(nullptr);
    EXPECT_FALSE(DisplayState.SoundAvailable);
    Build(32000, true, true);
    EXPECT_EQ(SoundRing.MixBuffer, nullptr);
    ServiceSoundBuffer();  // every refill returns at once
}

// A device that is there but will not open: the stopped ring is started
// again at every refill, and the device is asked once for its format, not
// at every refill; new sound settings ask once more. The emulation goes on
// silently.
TEST_F(SoundOutput, ADeviceThatWillNotOpenIsAskedOncePerFormat)
{
    HeadlessAudio.Refuses = 1;
    Build(32000, true, true);
    ASSERT_NE(SoundRing.MixBuffer, nullptr);
    for (int i = 0; i < 200; i++)
        ServiceSoundBuffer();
    EXPECT_EQ(HeadlessAudio.Refusals, 1u);
    EXPECT_EQ(HeadlessAudio.Opens, 0u);
    EXPECT_EQ(SoundRing.SoundStopped, 1) << "the ring stays stopped";
    EXPECT_EQ(SoundRing.BlocksWritten, 0u);

    struct Case {
        const char *Name;
        int32 Rate;
        bool Stereo, Sixteen;
        uint8 Refuses;
        uint32 Refusals, Opens;
    };
    constexpr Case CASES[] = {
        {"another format", 22050, false, true, 1, 2, 0},
        {"the same settings again", 22050, false, true, 1, 3, 0},
        {"the device back, with new settings", 32000, true, true, 0, 3, 1},
    };
    for (const Case &c : CASES) {
        HeadlessAudio.Refuses = c.Refuses;
        Build(c.Rate, c.Stereo, c.Sixteen);
        for (int i = 0; i < 50; i++)
            ServiceSoundBuffer();
        EXPECT_EQ(HeadlessAudio.Refusals, c.Refusals) << c.Name;
        EXPECT_EQ(HeadlessAudio.Opens, c.Opens) << c.Name;
    }
    EXPECT_EQ(SoundRing.SoundStopped, 0) << "the ring plays";
    EXPECT_GT(SoundRing.BlocksWritten, 0u);
}

// With SoundSync 2 the refill copies what MixBuffer holds without mixing, so
// a pattern there shows which block of the ring each refill wrote.
TEST_F(SoundOutput, TheRefillWritesTheBlockAQuarterOfTheRingAhead)
{
    Settings.SoundSync = 2;
    // The first refill starts the ring and writes block 4 (silent so far).
    Build(32000, true, true);
    EXPECT_EQ(SoundRing.LastBlock, 4);
    const uint32 block = (uint32)SoundRing.SoundBlockBytes;
    memset(SoundRing.MixBuffer, 0x5A, block);
    EXPECT_EQ(Pull(block), std::vector<uint8>(block, 0));
    // The play cursor is in block 1 now: the refill writes block 5.
    ServiceSoundBuffer();
    EXPECT_EQ(SoundRing.LastBlock, 5);
    // The target did not move: nothing is written.
    memset(SoundRing.MixBuffer, 0x33, block);
    ServiceSoundBuffer();
    EXPECT_EQ(SoundRing.LastBlock, 5);
    for (int b = 1; b < 5; b++)
        EXPECT_EQ(Pull(block), std::vector<uint8>(block, 0)) << "block " << b << " was written";
    EXPECT_EQ(Pull(block), std::vector<uint8>(block, 0x5A)) << "block 5";
}

// A refill that runs late (its thread did not get the processor in time)
// writes every block it missed that is still ahead of the play cursor; only
// the blocks the cursor has already reached are lost, and counted.
TEST_F(SoundOutput, ALateRefillWritesTheBlocksItMissed)
{
    struct Case {
        const char *Name;
        int32 Played;        // blocks the device played since the last refill
        int32 FirstWritten;  // the first block this refill writes
        uint32 Missed;
    };
    constexpr Case CASES[] = {
        {"on time: the cursor one block on", 1, 5, 0},
        {"three blocks on: the two missed blocks too", 3, 5, 0},
        {"six blocks on, past the four ahead: the four ahead of the cursor", 6, 7, 2},
    };
    for (const Case &c : CASES) {
        Settings.SoundSync = 2;
        // A new ring: the first refill writes blocks 1-4, silent.
        Build(32000, true, true);
        ASSERT_EQ(SoundRing.LastBlock, 4) << c.Name;
        const uint32 block = (uint32)SoundRing.SoundBlockBytes;
        const uint32 late = SoundRing.LateRefills, missed = SoundRing.BlocksMissed;
        memset(SoundRing.MixBuffer, 0x5A, block);
        Pull((uint32)c.Played * block);
        ServiceSoundBuffer();
        EXPECT_EQ(SoundRing.LastBlock, c.Played + 4) << c.Name;
        EXPECT_EQ(SoundRing.LateRefills - late, c.Played > 1 ? 1u : 0u) << c.Name;
        EXPECT_GE(SoundRing.LongestStep, (uint32)c.Played) << c.Name;
        EXPECT_EQ(SoundRing.BlocksMissed - missed, c.Missed) << c.Name;
        for (int32 b = c.Played; b <= c.Played + 4; b++)
            EXPECT_EQ(Pull(block), std::vector<uint8>(block, b >= c.FirstWritten ? 0x5A : 0))
                << c.Name << ", block " << b;
    }
}

// A refill as late as the blocks written ahead writes further ahead from
// then on: one block more than it found the cursor on, up to three quarters
// of the ring.
TEST_F(SoundOutput, ARefillAsLateAsTheLeadWritesFurtherAhead)
{
    Settings.SoundSync = 2;
    Build(32000, true, true);
    const uint32 block = (uint32)SoundRing.SoundBlockBytes;
    ASSERT_EQ(SoundRing.AheadBlocks, 4);
    Pull(3 * block);
    ServiceSoundBuffer();
    EXPECT_EQ(SoundRing.AheadBlocks, 4) << "three blocks late: still four ahead";
    Pull(6 * block);
    ServiceSoundBuffer();
    EXPECT_EQ(SoundRing.AheadBlocks, 7) << "six blocks late";
    Pull(block);
    ServiceSoundBuffer();
    EXPECT_EQ(SoundRing.LastBlock, (10 + 7) % 16) << "seven blocks ahead of the cursor";
    Pull(13 * block);
    ServiceSoundBuffer();
    EXPECT_EQ(SoundRing.AheadBlocks, 12) << "thirteen blocks late: three quarters of the ring";
    // A new ring starts at the setting again.
    Build(32000, true, true);
    EXPECT_EQ(SoundRing.AheadBlocks, 4);
}

// After a late refill grew the lead, refills on time give it back a block at
// a time, so the sound does not lag from then on: within two seconds of play
// the refill writes the setting's four blocks ahead again, and every block
// the device plays meanwhile holds what a refill wrote in its own lap.
TEST_F(SoundOutput, RefillsOnTimeGiveTheGrownLeadBack)
{
    for (int32 priority : {(int32)THREAD_PRIORITY_NORMAL, 128}) {
        GuiState.ThreadPriority = priority;
        Settings.SoundSync = 2;
        Build(32000, true, true);
        const uint32 block = (uint32)SoundRing.SoundBlockBytes;
        const uint32 second = 32000 * 4;
        const auto tag = [&](int16 refill) {
            std::fill((int16 *)SoundRing.MixBuffer, (int16 *)(SoundRing.MixBuffer + block), refill);
        };
        tag(1);
        Pull(13 * block);
        ServiceSoundBuffer();
        ASSERT_EQ(SoundRing.AheadBlocks, 12) << "priority " << priority;
        const uint32 missed = SoundRing.BlocksMissed;
        // The device plays on from the first block the late refill wrote; a
        // refill runs after each quarter block (4 ms or 7 ms of sound), as
        // the 5 ms timer does, and writes its own number into the blocks it
        // writes.
        std::vector<int16> played;
        uint32 pulled = 0, backAt = 0;
        for (int16 refill = 2; pulled < 4 * second; refill++) {
            tag(refill);
            ServiceSoundBuffer();
            if (!backAt && SoundRing.AheadBlocks == 4)
                backAt = pulled;
            const std::vector<uint8> bytes = Pull(block / 4);
            for (uint32 i = 0; i < bytes.size(); i += 2)
                played.push_back((int16)(bytes[i] | bytes[i + 1] << 8));
            pulled += block / 4;
        }
        EXPECT_GT(backAt, 0u) << "priority " << priority << ": the lead stayed at " << SoundRing.AheadBlocks;
        EXPECT_LE(backAt, 2 * second) << "priority " << priority;
        EXPECT_EQ(SoundRing.AheadBlocks, 4) << "priority " << priority;
        EXPECT_EQ(SoundRing.BlocksMissed, missed) << "priority " << priority;
        // Block by block after the one the late refill found the cursor in
        // (lost, and counted): a later refill's number or the same one; a
        // block left over from the lap before would hold an older one.
        int16 last = 0;
        for (size_t i = block / 2; i < played.size(); i += block / 2) {
            EXPECT_GE(played[i], last) << "priority " << priority << ": block " << i / (block / 2)
                                       << " was not written in its lap";
            EXPECT_NE(played[i], 0) << "priority " << priority << ": block " << i / (block / 2);
            last = std::max(last, played[i]);
        }
    }
}

TEST_F(SoundOutput, SilenceIsZeroFor16BitAnd128For8Bit)
{
    struct Case {
        const char *Name;
        bool Sixteen;
        uint8 Mute;
        uint8 Expected;
    };
    constexpr Case CASES[] = {
        {"16-bit muted", true, 1, 0},
        {"8-bit muted", false, 1, 128},
        {"8-bit SoundSync 2 replays an untouched buffer", false, 0, 128},
        {"16-bit SoundSync 2 replays an untouched buffer", true, 0, 0},
    };
    for (const Case &c : CASES) {
        Settings.SoundSync = 2;
        Settings.MuteSound = 0;
        Build(32000, false, c.Sixteen);
        const uint32 block = (uint32)SoundRing.SoundBlockBytes;
        // The initial ring is silent too.
        EXPECT_EQ(Pull(block), std::vector<uint8>(block, c.Sixteen ? 0 : 128)) << c.Name;
        Settings.MuteSound = c.Mute;
        if (c.Mute)
            memset(SoundRing.MixBuffer, 0x5A, block);
        for (int b = 0; b < 8; b++) {
            ServiceSoundBuffer();
            const std::vector<uint8> got = Pull(block);
            if (b >= 4) {
                EXPECT_EQ(got, std::vector<uint8>(block, c.Expected)) << c.Name << ", block " << b;
            }
        }
    }
    Settings.MuteSound = 0;
}

TEST_F(SoundOutput, ABusyEmulationGetsTheRefillAndRunsIt)
{
    Settings.SoundSync = 2;
    Build(32000, true, true);
    const uint32 block = (uint32)SoundRing.SoundBlockBytes;
    ASSERT_EQ(SoundRing.LastBlock, 4);
    Pull(block);
    // The per-line generator is mixing.
    SoundRing.LineMixBusy = 1;
    ServiceSoundBuffer();
    EXPECT_EQ(SoundRing.RefillDeferred, 1);
    EXPECT_EQ(SoundRing.LastBlock, 4);
    SoundRing.LineMixBusy = 0;
    // A sound-CPU burst holds the lock: the refill does not wait for it.
    SoundBurstBegin();
    SoundRing.RefillDeferred = 0;
    ServiceSoundBuffer();
    SoundBurstEnd();
    EXPECT_EQ(SoundRing.RefillDeferred, 1);
    EXPECT_EQ(SoundRing.LastBlock, 4);
    // The generator's line end runs it on the emulation thread.
    RenderSoundForLine();
    EXPECT_EQ(SoundRing.RefillDeferred, 0);
    EXPECT_EQ(SoundRing.LastBlock, 5);
}

TEST_F(SoundOutput, TheFrameEndRunsADeferredRefillWithoutLineSync)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
    Settings.SoundSync = 0;
    Settings.TurboActive = 1;
    Build(32000, true, true);
    const uint32 block = (uint32)SoundRing.SoundBlockBytes;
    Pull(4 * block);
    SoundRing.RefillDeferred = 1;
    RunFrames(1);
    EXPECT_EQ(SoundRing.RefillDeferred, 0);
    EXPECT_EQ(SoundRing.LastBlock, 8);
    Settings.TurboActive = 0;
}

// Frequency of the left channel by its upward zero crossings, and the
// longest run of near-silent samples.
void MeasureTone(const std::vector<int16> &left, uint32 rate, double *hz, uint32 *quietRun)
{
    std::vector<size_t> ups;
    for (size_t i = 1; i < left.size(); i++)
        if (left[i - 1] < 0 && left[i] >= 0)
            ups.push_back(i);
    *hz = ups.size() < 2 ? 0.0 : (double)rate * (double)(ups.size() - 1) / (double)(ups.back() - ups.front());
    uint32 run = 0;
    *quietRun = 0;
    for (int16 s : left) {
        run = std::abs((int)s) < 64 ? run + 1 : 0;
        *quietRun = std::max(*quietRun, run);
    }
}

// The device thread plays one block after each refill, which runs on that
// same thread as the sound timer does; the emulation runs frames meanwhile.
TEST_F(SoundOutput, TheDemoToneReachesTheDeviceWhileTheEmulationRuns)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
    Settings.TurboActive = 1;
    // The cartridge has started its tone.
    RunFrames(60);
    for (uint8 sync : {0, 1, 2}) {
        Settings.SoundSync = sync;
        Build(32000, true, true);
        const uint32 block = (uint32)SoundRing.SoundBlockBytes;
        std::atomic<bool> done{false};
        std::atomic<uint32> frames{0};
        std::vector<int16> left;
        std::thread device([&] {
            std::vector<uint8> bytes(block);
            for (int b = 0; b < 160; b++) {
                // A real device plays no faster than the frames make sound
                // (a frame's worth of samples fills about two blocks): on a
                // busy machine the emulation may be starved for a while.
                while (frames.load() < (uint32)b * block / 4 / 533)
                    std::this_thread::yield();
                // Waits for the refill of the block ahead, done here or left
                // to the emulation.
                for (;;) {
                    ServiceSoundBuffer();
                    SoundStateLock();
                    const int32 count = SoundRing.BlockCount;
                    const int32 ahead = (SoundRing.LastBlock - b % count + count) % count;
                    SoundStateUnlock();
                    // Four blocks or more ahead of the cursor: further when
                    // a late refill made the lead grow.
                    if (ahead >= 4 && ahead <= count * 3 / 4)
                        break;
                    std::this_thread::yield();
                }
                HeadlessPullAudio(bytes.data(), block);
                for (uint32 i = 0; i + 3 < block; i += 4)
                    left.push_back((int16)(bytes[i] | bytes[i + 1] << 8));
            }
            done = true;
        });
        while (!done) {
            RunFrames(1);
            frames++;
        }
        device.join();
        ASSERT_EQ(left.size(), 160u * block / 4);
        const std::vector<int16> settled(left.begin() + 32000, left.end());
        double hz = 0;
        uint32 quiet = 0;
        MeasureTone(settled, 32000, &hz, &quiet);
        if (sync == 2) {
            // The refill copies only what the lines made: sound, not silence.
            EXPECT_GT(hz, 0.0) << "SoundSync 2";
            continue;
        }
        EXPECT_NEAR(hz, 440.0, 2.0) << "SoundSync " << (int)sync;
        EXPECT_LT(quiet, 4u) << "SoundSync " << (int)sync << ": a gap in the tone";
    }
    Settings.TurboActive = 0;
    Settings.SoundSync = 1;
}

}  // namespace
