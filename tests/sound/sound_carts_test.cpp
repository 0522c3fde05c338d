// Real cartridges: the sound-CPU instruction tests must never show "FAIL"
// and must show "PASS"; the sound demos must be heard in their first ten
// seconds, without clipping, on the channels their voices use.
#include <gtest/gtest.h>

#include "apu.h"
#include "frame_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Our own cartridge: the boot program receives a sound program that counts
// timer 0 at 500 Hz; 60 frames (262 lines each) give about 500 ticks.
TEST(SoundTimerCartridge, CountsAtTheTimerRate)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("sound_timer")));
    PadStates[0] = PAD_CONNECTED;
    int frame = 0;
    // The upload is done once the work RAM flag holds 0x5A. The limit of 120 frames turns a hung
    // upload into a failed assertion below instead of an endless loop.
    while (Memory.WorkRam[0x12] != 0x5A && frame < 120) {
        RunFrame();
        frame++;
    }
    ASSERT_EQ(Memory.WorkRam[0x12], 0x5A) << "the upload did not finish";
    // Ten frames pass before the first reading, so the start of the counting stays out of the
    // measured window.
    RunFrames(10);
    const uint16 first = WorkRamWord(0x10);
    RunFrames(60);
    // The cast makes the difference right when the 16-bit counter wraps between the readings: from
    // 65500 to 464 it is -65036 as an int and 500 as uint16.
    const uint16 ticks = (uint16)(WorkRamWord(0x10) - first);
    EXPECT_GE(ticks, 480);
    EXPECT_LE(ticks, 520);
}

class SoundCpuCartridge : public ::testing::TestWithParam<const char *> {};

TEST_P(SoundCpuCartridge, ShowsPassAndNeverFail)
{
    const std::string path = std::string("../shared/testroms/CPUTest/SPC700/") + GetParam();
    ASSERT_TRUE(OpenCartridge(path));
    bool passSeen = false;
    // The loop goes on after a PASS, because a later part of the same cartridge can still fail.
    // 1800 frames are about 30 seconds at 60 frames a second.
    for (int frame = 0; frame < 1800; frame++) {
        RunFrame();
        const std::string text = TileMapText();
        ASSERT_EQ(text.find("FAIL"), std::string::npos) << GetParam() << " shows FAIL at frame " << frame;
        // Once true this stays true, so a PASS that is later cleared from the screen still counts.
        passSeen = passSeen || text.find("PASS") != std::string::npos;
    }
    EXPECT_TRUE(passSeen) << GetParam() << " never showed PASS";
}

INSTANTIATE_TEST_SUITE_P(All, SoundCpuCartridge,
                         ::testing::Values("ADC/SPC700ADC.sfc", "AND/SPC700AND.sfc", "DEC/SPC700DEC.sfc",
                                           "INC/SPC700INC.sfc", "ORA/SPC700ORA.sfc", "SBC/SPC700SBC.sfc"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // The test name is the folder before the slash, such as ADC. The
                             // whole path would not do, since gtest names may not hold a slash or
                             // a dot.
                             return std::string(info.param).substr(0, std::string(info.param).find('/'));
                         });

struct ChannelStats {
    // Sums of squared samples, left in 0 and right in 1. One square can reach 2^30, so a 32-bit
    // sum would overflow after a few loud samples.
    double Energy[2] = {0, 0};
    uint32 Clipped = 0;
    // Counts stereo pairs, not single values, so it is the divisor for the mean of each side.
    // Clipped counts single values of both sides together.
    uint32 Samples = 0;
    uint32 ExpectedFrames[2] = {0, 0};   // frames in which some voice used the side
};

// Which sides the sounding voices are set to use, from the DSP registers.
void NoteExpectedSides(ChannelStats &s)
{
    bool side[2] = {false, false};
    const uint8 *regs = SoundUnitState.DspRegisters;
    for (int v = 0; v < 8; v++) {
        // A silent voice is skipped, because its volume registers can still hold values while it
        // adds nothing to the output.
        if (SoundDspState.Voices[v].State == VOICE_SILENT)
            continue;
        // The voice number is the high nibble of a register address, so voice 3 has its left
        // volume at 0x30 | DSP_VOLL. The test is against zero because volumes are signed and a
        // negative one is heard too.
        side[0] = side[0] || regs[(v << 4) | DSP_VOLL] != 0;
        side[1] = side[1] || regs[(v << 4) | DSP_VOLR] != 0;
    }
    // A master volume of zero silences its side whatever the voices ask for, so both levels must
    // be nonzero for the frame to count.
    const bool master[2] = {regs[DSP_MVOLL] != 0, regs[DSP_MVOLR] != 0};
    for (int c = 0; c < 2; c++)
        s.ExpectedFrames[c] += side[c] && master[c];
}

struct SoundDemo {
    const char *Path;
    uint32 PressButtons;    // held on pad 1 for frames 30-39 (0: no input)
};

class SoundDemoCartridge : public ::testing::TestWithParam<SoundDemo> {};

TEST_P(SoundDemoCartridge, IsHeardOnItsChannels)
{
    const SoundDemo demo = GetParam();
    const char *name = demo.Path;
    const std::string path = std::string("../shared/testroms/SPC700/") + name;
    ASSERT_TRUE(OpenCartridge(path));
    // The loop below reads the mixed bytes as interleaved 16-bit pairs, so any other format would
    // make its figures meaningless.
    ASSERT_EQ(SoundOutputState.SixteenBit, 1);
    ASSERT_EQ(SoundOutputState.Stereo, 1u);
    ChannelStats stats;
    uint64 owed = 0;
    std::vector<int16> buffer;
    // Both counts are ten seconds, at 50 and at 60 frames a second.
    const int frames = Settings.IsPal ? 500 : 600;
    for (int frame = 0; frame < frames; frame++) {
        PadStates[0] = PAD_CONNECTED | ((frame >= 30 && frame < 40) ? demo.PressButtons : 0);
        RunFrame();
        // LineStep is the samples per scanline with 16 fraction bits. At 32000 Hz an NTSC frame is
        // worth about 534.02 pairs: 534 are mixed now and the fraction stays in owed, so no time
        // is lost over the run.
        owed += (uint64)SoundOutputState.LineStep * (Settings.IsPal ? 312 : 262);
        const uint32 n = (uint32)(owed >> 16);
        owed &= 0xFFFF;
        buffer.resize((size_t)n * 2);
        // The request counts single values, hence twice the number of pairs, and the buffer was
        // sized to match.
        MixSoundAt((uint8 *)buffer.data(), n * 2, 0);
        for (uint32 i = 0; i < n * 2; i++) {
            const int16 s = buffer[i];
            stats.Energy[i & 1] += (double)s * s;
            stats.Clipped += (s == 32767 || s == -32768);
        }
        stats.Samples += n;
        // Voices are looked at once per frame, after its samples are mixed, so this records the
        // state at the frame's end.
        NoteExpectedSides(stats);
    }
    // Root mean square per side, on the scale of 16-bit samples.
    const double rms[2] = {std::sqrt(stats.Energy[0] / stats.Samples), std::sqrt(stats.Energy[1] / stats.Samples)};
    // The sum of both sides is tested, so a demo that plays on one side only still passes here;
    // the loop below judges the sides one by one.
    EXPECT_GT(rms[0] + rms[1], 50.0) << name << " is silent";
    // A few full-scale values are let through, 16 out of roughly 640000 in ten seconds.
    EXPECT_LE(stats.Clipped, 16u) << name << " clips";
    for (int c = 0; c < 2; c++) {
        // One frame of use is enough to demand sound from a side. A side that was not used in a
        // single frame must stay below 1, which is practically zero.
        if (stats.ExpectedFrames[c])
            EXPECT_GT(rms[c], 10.0) << name << (c ? " right" : " left") << " channel is silent";
        else
            EXPECT_LT(rms[c], 1.0) << name << (c ? " right" : " left") << " channel should be silent";
    }
}

INSTANTIATE_TEST_SUITE_P(All, SoundDemoCartridge,
                         ::testing::Values(SoundDemo{"Axel-F/Axel-F.sfc", 0},
                                           SoundDemo{"FFVIIPrelude/FFVIIPrelude.sfc", 0},
                                           SoundDemo{"ItaloTest/ItaloTest.sfc", 0},
                                           SoundDemo{"PlayBRRSample/PlayBRRSample.sfc", 0},
                                           SoundDemo{"PlayNoise/PlayNoise.sfc", 0},
                                           SoundDemo{"PlayTwoSong/PlayTwoSong.sfc", PAD_B},  // B starts a song
                                           SoundDemo{"SpeechSynth/SpeechSynth.sfc", 0}),
                         [](const ::testing::TestParamInfo<SoundDemo> &info) {
                             const std::string path = info.param.Path;
                             // Axel-F/Axel-F.sfc becomes Axel_F: the folder name is kept and its
                             // hyphens are replaced, since gtest allows only letters, digits and
                             // underscores.
                             std::string name = path.substr(0, path.find('/'));
                             for (char &ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace

namespace {

// Every rate of the sound-mode table in each of the four formats.
struct OutputFormat {
    uint32 Rate;
    bool Stereo;
    bool Sixteen;
};

class SoundOutputFormat : public ::testing::TestWithParam<OutputFormat> {};

TEST_P(SoundOutputFormat, DemoIsHeard)
{
    const OutputFormat f = GetParam();
    StartCoreOnce();
    // The format is chosen before the cartridge opens, so the demo is mixed in it from the first
    // frame.
    SoundOutputState.Stereo = f.Stereo ? 1 : 0;
    SoundOutputState.SixteenBit = f.Sixteen ? 1 : 0;
    SetSoundOutputRate(f.Rate);
    ASSERT_TRUE(OpenCartridge("../shared/testroms/SPC700/Axel-F/Axel-F.sfc"));
    const uint32 channels = f.Stereo ? 2 : 1;
    const uint32 bytes = f.Sixteen ? 2 : 1;
    std::vector<uint8> buffer;
    uint64 owed = 0;
    double energy = 0;
    uint32 clipped = 0, samples = 0;
    for (int frame = 0; frame < 300; frame++) {
        RunFrame();
        owed += (uint64)SoundOutputState.LineStep * 262;
        // Here n counts single values, one per pair member in stereo and one per frame in mono,
        // unlike the pair count in the demo test above.
        const uint32 n = (uint32)(owed >> 16) * channels;
        owed &= 0xFFFF;
        // One guard byte follows the requested bytes. Filling the buffer anew each frame also
        // keeps old samples from passing as new ones.
        buffer.assign((size_t)n * bytes + 1, 0xEE);
        MixSoundAt(buffer.data(), n, 0);
        ASSERT_EQ(buffer[(size_t)n * bytes], 0xEE) << "wrote past the request";
        for (uint32 i = 0; i < n; i++) {
            // 8-bit samples are unsigned around 128. Scaling them to the 16-bit range, such as 228
            // to 25600, lets one loudness limit serve both widths.
            const int32 s = f.Sixteen ? (int16)ReadLe16(&buffer[2 * i]) : (buffer[i] - 128) * 256;
            energy += (double)s * s;
            clipped += f.Sixteen ? (s == 32767 || s == -32768) : (buffer[i] == 0 || buffer[i] == 255);
        }
        samples += n;
    }
    EXPECT_GT(std::sqrt(energy / samples), 50.0);
    EXPECT_LE(clipped, 16u);
    // The output format is global and outlives the test. Later tests, such as the demo test with
    // its format assertions, count on 16-bit stereo.
    SoundOutputState.Stereo = 1;
    SoundOutputState.SixteenBit = 1;
    SetSoundOutputRate(32000);
}

std::vector<OutputFormat> AllFormats()
{
    std::vector<OutputFormat> all;
    // Bit 1 of the format number picks stereo and bit 0 picks 16 bits, so 2 is 8-bit stereo. Six
    // rates by four formats give 24 cases.
    for (uint32 rate : {8000u, 11025u, 22050u, 32000u, 44100u, 48000u})
        for (int format = 0; format < 4; format++)
            all.push_back({rate, (format & 2) != 0, (format & 1) != 0});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, SoundOutputFormat, ::testing::ValuesIn(AllFormats()),
                         [](const ::testing::TestParamInfo<OutputFormat> &info) {
                             return std::to_string(info.param.Rate) + (info.param.Sixteen ? "_16bit" : "_8bit") +
                                    (info.param.Stereo ? "_stereo" : "_mono");
                         });

} // namespace

namespace {

// The runner's --wav output: a standard WAVE file of each frame's samples at
// the chosen rate, 16-bit stereo, with the demo's sound in it.
TEST(SoundRunner, WritesTheFramesSoundAsWave)
{
    for (uint32 rate : {32000u, 22050u}) {
        const std::string wav = testfolder::File("runner_" + std::to_string(rate) + ".wav");
        // The runner is a separate process with its output thrown away, so only its exit status
        // and the file it leaves are judged.
        const std::string command = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --frames 300 --wav " + wav +
                                    " --sound-rate " + std::to_string(rate) +
                                    " ../shared/testroms/SPC700/PlayNoise/PlayNoise.sfc >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::FILE *f = std::fopen(wav.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<uint8> data;
        uint8 chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            data.insert(data.end(), chunk, chunk + n);
        std::fclose(f);
        // The file is removed before its contents are checked, so a failed check leaves nothing
        // behind.
        std::remove(wav.c_str());
        // The reads below use fixed offsets in the 44-byte header, up to byte 43, so a shorter
        // file must stop the test here.
        ASSERT_GE(data.size(), 44u);
        EXPECT_EQ(0, std::memcmp(data.data(), "RIFF", 4));
        EXPECT_EQ(ReadLe32(&data[24]), rate);
        EXPECT_EQ(ReadLe16(&data[22]), 2);
        EXPECT_EQ(ReadLe16(&data[34]), 16);
        const uint32 bytes = ReadLe32(&data[40]);
        // The data size and the header must account for the whole file, with nothing after the
        // samples.
        EXPECT_EQ(bytes + 44, data.size());
        // 300 NTSC frames are 5.006 seconds.
        const double seconds = bytes / 4.0 / rate;
        // A stereo pair takes 4 bytes. The tolerance of 0.01 seconds is 320 pairs at 32000 Hz,
        // which absorbs rounding but not a lost frame at the slightly larger 0.0167 seconds.
        EXPECT_NEAR(seconds, 300 * 1368.0 * 262 / 21477272.0, 0.01);
        int peak = 0;
        // The bound i + 1 keeps the last 16-bit read inside the data. Widening to int before abs
        // makes -32768 come out as 32768.
        for (uint32 i = 44; i + 1 < data.size(); i += 2)
            peak = std::max(peak, std::abs((int)(int16)ReadLe16(&data[i])));
        EXPECT_GT(peak, 1000);
    }
    EXPECT_NE(std::system((std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --sound-rate 12345 x.sfc >/dev/null 2>&1").c_str()), 0);
}

} // namespace
