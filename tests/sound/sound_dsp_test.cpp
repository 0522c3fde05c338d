// DSP: sample-block decoding, register semantics, envelopes, key on/off,
// noise, pitch modulation, echo and FIR, volumes, mute and output formats.
#include <gtest/gtest.h>

#include "apu.h"
#include "keep_globals.h"
#include "settings.h"
#include "test_folder.h"
#include "wavout.h"

#include <atomic>
#include <cstdio>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Each test starts from a reset sound unit mixing 16-bit stereo at 32000 Hz. The usual path is to
// build a sample in sound RAM, set a voice up through register writes, mix some values, then look
// at the output or at the voice's state.
class SoundDsp : public ::testing::Test {
protected:
    // The sound memory stays allocated for the binary; the settings return.
    KeepGlobals Kept{Keep(Settings), Keep(APURAMInitialValue)};
    void SetUp() override
    {
        SetDefaultSettings();
        // Set after the defaults, which would overwrite it. Without interpolation a constant
        // sample comes out constant, which the output checks rely on.
        Settings.InterpolatedSound = 0;
        APURAMInitialValue = 0x00;
        SoundCpuState.CycleUnit = 14;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on memory that
        // was not allocated.
        ASSERT_TRUE(AllocateSoundMemory());
        ASSERT_TRUE(InitSound(0, true, 0));
        SoundOutputState.SixteenBit = 1;
        SoundOutputState.Stereo = 1;
        SetSoundOutputRate(32000);
        ResetSoundUnit();
    }
    uint8 *Ram() { return SoundCpuState.Ram; }
    void W(uint8 reg, uint8 value) { WriteDspRegister(reg, value); }
    uint8 R(uint8 reg)
    {
        // The register is chosen through address 0xF2 in sound RAM and read through the port, as a
        // sound program does. The tests thus see the readback rules, such as ENVX reading 0, which
        // a look into DspRegisters could miss.
        Ram()[0xF2] = reg;
        return ReadDspPort();
    }
    // A looping sample at $1000 of constant blocks (range 12, filter 0,
    // nibble 1 -> 2048 stored 4096), directory at $0200.
    void MakeConstantSample(bool loop = true, int blocks = 2, uint8 nibbles = 0x11)
    {
        for (int b = 0; b < blocks; b++) {
            // A block is 9 bytes: one header and eight bytes of two samples each, so 16 samples.
            uint8 *p = Ram() + 0x1000 + 9 * b;
            // Only the last block carries the end bit 1, and loop bit 2 is added for a looping
            // sample. The headers are 0xC0 for inner blocks, then 0xC3 when looping or 0xC1 when
            // not.
            p[0] = (uint8)(0xC0 | ((b == blocks - 1) ? (loop ? 3 : 1) : 0));
            std::memset(p + 1, nibbles, 8);
        }
        // A directory entry is two little-endian words, the start address and the loop address.
        // Both point at the first block, so a loop replays the whole sample. The directory
        // register holds the page, 0x02 for 0x0200.
        WriteLe16(Ram() + 0x200, 0x1000);
        WriteLe16(Ram() + 0x202, 0x1000);
        W(DSP_DIR, 0x02);
    }
    void KeyOnDirectGain(int voice, uint8 level)
    {
        const uint8 b = (uint8)(voice << 4);
        W(b | DSP_VOLL, 127);
        W(b | DSP_VOLR, 127);
        // Pitch 0x1000 plays at 32000 Hz. At the fixture's output rate that is one source sample
        // per stereo pair, so tests can count blocks in mixed pairs.
        W(b | DSP_PITCHL, 0x00);
        W(b | DSP_PITCHH, 0x10);
        W(b | DSP_SRCN, 0);
        // A clear top bit in ADSR1 hands the envelope to GAIN, and a GAIN below 0x80 is a fixed
        // level. Callers therefore pass 0 to 0x7F.
        W(b | DSP_ADSR1, 0x00);
        W(b | DSP_GAIN, level);
        // Key on comes last, so the voice starts with the volume, pitch, source and envelope
        // written above.
        W(DSP_KON, (uint8)(1 << voice));
    }
    void Unmute()
    {
        W(DSP_MVOLL, 127);
        W(DSP_MVOLR, 127);
        W(DSP_FLG, 0x20);   // audible, echo writes off
    }
    std::vector<int16> Mix16(uint32 samples)
    {
        // The count is of single values. In stereo Mix16(2) moves the voices by one output sample,
        // which is how the timing tests step.
        std::vector<int16> out(samples);
        MixSoundAt((uint8 *)out.data(), samples, 0);
        return out;
    }
};

TEST_F(SoundDsp, BlockDecodingFiltersAndRanges)
{
    struct Case { const char *name; uint8 header; uint8 byte; int32 p1, p2; int16 first; };
    // Filter 1 with history 1000 gives 500 + (-1000 >> 5) = 468, doubled to 936. In the clamping
    // case 14336 + 28125 = 42461 is cut to 32767 before the doubling, which then wraps to -2.
    static constexpr Case cases[] = {
        {"range 0 filter 0", 0x00, 0x70, 0, 0, 6},              // (7 >> 1) doubled
        {"range 12 filter 0", 0xC0, 0x10, 0, 0, 4096},
        {"range 13 negative", 0xD0, 0x80, 0, 0, -4096},
        {"range 15 positive", 0xF0, 0x70, 0, 0, 0},
        {"filter 1 history", 0x04, 0x00, 1000, 0, 936},
        {"filter 1 doubling wraps", 0x04, 0x00, 42668, 0, -25536},  // s = 20000
        {"filter 1 clamps first", 0xC4, 0x70, 60000, 0, -2},        // 32767 doubled
    };
    for (const Case &c : cases) {
        SoundVoice v{};
        uint8 *p = Ram() + 0x3000;
        p[0] = c.header;
        // The high nibble of a data byte is decoded first, so byte 0x10 makes the first sample
        // from nibble 1.
        std::memset(p + 1, c.byte, 8);
        v.BlockAddress = 0x3000;
        v.Previous1 = c.p1;
        v.Previous2 = c.p2;
        DecodeSampleBlock(v);
        // The block's first decoded sample is at index 4 of BlockSamples, not at 0.
        EXPECT_EQ(v.BlockSamples[4], c.first) << c.name;
        EXPECT_EQ(v.BlockAddress, 0x3009u) << c.name;
    }
    // Filters 2 and 3 with a history, against the shift formulas.
    for (int filter = 2; filter <= 3; filter++) {
        SoundVoice v{};
        uint8 *p = Ram() + 0x3000;
        // The filter number sits in bits 2 and 3 of the header. With zero data the result is the
        // prediction from the two previous samples alone.
        p[0] = (uint8)(filter << 2);
        std::memset(p + 1, 0, 8);
        v.BlockAddress = 0x3000;
        v.Previous1 = 2000;
        v.Previous2 = 1000;
        DecodeSampleBlock(v);
        const int32 p1 = 2000, p2 = 1000;
        // With these histories filter 2 gives 2000 - 94 - 500 + 31 = 1437, stored as 2874, and
        // filter 3 gives 2000 - 204 - 500 + 93 = 1389, stored as 2778. Right shifts of negative
        // values round down, so -3000 >> 5 is -94.
        const int32 s = filter == 2 ? p1 + ((-(p1 + (p1 >> 1))) >> 5) - (p2 >> 1) + (p2 >> 5)
                                    : p1 + ((-13 * p1) >> 7) - (p2 >> 1) + ((p2 + (p2 >> 1)) >> 4);
        EXPECT_EQ(v.BlockSamples[4], (int16)(2 * s)) << "filter " << filter;
    }
    // A block past the end of RAM ends the sample without reading.
    SoundVoice v{};
    // Nine bytes from 0xFFF8 end one byte beyond 0xFFFF, the smallest overrun there can be.
    v.BlockAddress = 0xFFF8;
    DecodeSampleBlock(v);
    EXPECT_EQ(v.LastBlock, 1);
    EXPECT_EQ(v.Loop, 0);
}

TEST_F(SoundDsp, KeyRegisters)
{
    MakeConstantSample();
    KeyOnDirectGain(0, 0x40);
    EXPECT_EQ(R(DSP_KON), 0x01);
    EXPECT_EQ(SoundDspState.Voices[0].State, (uint32)VOICE_DIRECT_GAIN);
    W(DSP_KON, 0x00);
    EXPECT_EQ(R(DSP_KON), 0x01) << "writing 0 changes nothing";
    // Key off clears the matching KON bits and sends a sounding voice into release. Voice 1 was
    // never started, so it stays silent rather than being released.
    W(DSP_KOFF, 0xFF);
    EXPECT_EQ(R(DSP_KOFF), 0xFF);
    EXPECT_EQ(R(DSP_KON), 0x00);
    EXPECT_EQ(SoundDspState.Voices[0].State, (uint32)VOICE_RELEASE);
    EXPECT_EQ(SoundDspState.Voices[1].State, (uint32)VOICE_SILENT);
    // Any write to ENDX clears it; the value written does not matter.
    W(DSP_ENDX, 0xFF);
    EXPECT_EQ(R(DSP_ENDX), 0x00);
    // Bit 7 is the reset request. It reads back clear with bits 5 and 6 set and the low five bits
    // kept, so 0x9F becomes 0x7F, and all output is muted.
    W(DSP_FLG, 0x9F);
    EXPECT_EQ(R(DSP_FLG), 0x7F);
    EXPECT_EQ(SoundOutputState.Mute, 1);
    EXPECT_EQ(SoundDspState.Voices[0].State, (uint32)VOICE_SILENT);
}

TEST_F(SoundDsp, PitchAndEchoLengthConversions)
{
    // The rate is pitch * 32000 / 4096, so 0x1000 gives 32000. The largest pitch, 0x3FFF, gives
    // 127992.
    W(0x02, 0x00); W(0x03, 0x10);
    EXPECT_EQ(SoundDspState.Voices[0].RateHz, 32000u);
    W(0x02, 0xFF); W(0x03, 0xFF);   // bits 6-7 of PITCHH ignored
    EXPECT_EQ(SoundDspState.Voices[0].RateHz, 127992u);
    // The delay is 16 ms per step and the length counts both channels. At 48000 Hz 15 steps are
    // 240 ms, or 11520 pairs and 23040 values; at 22050 Hz 4 steps are 1411 whole pairs, so 2822.
    // Changing the rate must recompute the length too.
    W(DSP_EDL, 15);
    SetSoundOutputRate(48000);
    EXPECT_EQ(SoundDspState.EchoLength, 23040u);
    W(DSP_EDL, 4);
    SetSoundOutputRate(22050);
    EXPECT_EQ(SoundDspState.EchoLength, 2822u);
    SetSoundOutputRate(200000);   // beyond the table: the ring still bounds it
    W(DSP_EDL, 15);
    EXPECT_LE(SoundDspState.EchoLength, SOUND_ECHO_RING);
    EXPECT_GT(PitchRateRatio, 0);
}

TEST_F(SoundDsp, AdsrImmediateAttackStartsInSustain)
{
    MakeConstantSample();
    // Attack rate 15 is immediate, and the top three bits of ADSR2 ask for the full sustain level.
    // With nothing to decay to, the voice skips both attack and decay.
    W(DSP_ADSR1, 0x8F);
    W(DSP_ADSR2, 0xE0);
    W(DSP_KON, 0x01);
    const SoundVoice &v = SoundDspState.Voices[0];
    EXPECT_EQ(v.State, (uint32)VOICE_SUSTAIN);
    EXPECT_EQ(v.EnvelopeLevel, 127);
}

// Envelope machine: how many output samples each traverse takes.
TEST_F(SoundDsp, EnvelopeTimings)
{
    MakeConstantSample();
    Unmute();
    SoundVoice &v = SoundDspState.Voices[0];

    // Attack with one step per sample reaches 127 after 63 samples.
    W(DSP_ADSR1, 0x80);
    W(DSP_ADSR2, 0xE0);   // sustain level 8: attack goes straight to sustain
    W(DSP_KON, 0x01);
    // Set after key on, which works out its own step. 0x10000 is one whole envelope step per
    // output sample.
    v.EnvelopeStep = 0x10000;
    int n = 0;
    // The cap of 1000 samples makes a stuck envelope fail the count below instead of hanging the
    // test.
    while (v.State == VOICE_ATTACK && n < 1000) {
        Mix16(2);
        n++;
    }
    EXPECT_EQ(n, 63);
    EXPECT_EQ(v.EnvelopeLevel, 127);
    EXPECT_EQ(v.State, (uint32)VOICE_SUSTAIN);

    // Release from 127 stops after 254 samples, whatever the rate.
    for (uint32 rate : {32000u, 11025u}) {
        SetSoundOutputRate(rate);
        W(DSP_KON, 0x01);
        // State and level are forced so that the release starts from exactly 127. The level is
        // held twice, whole and in the top byte of the fine value, and the two must agree.
        v.State = VOICE_SUSTAIN;
        v.EnvelopeLevel = 127;
        v.EnvelopeLevelFine = 127 << 24;
        W(DSP_KOFF, 0x01);
        n = 0;
        while (v.State != VOICE_SILENT && n < 1000) {
            Mix16(2);
            n++;
        }
        // That is two samples for each of 127 levels. The count does not follow the output rate,
        // so the fade lasts about 8 ms at 32000 Hz and 23 ms at 11025 Hz.
        EXPECT_EQ(n, 254) << rate;
        EXPECT_TRUE(R(DSP_ENDX) & 1);
        W(DSP_KOFF, 0x00);
    }
}

TEST_F(SoundDsp, GainModesReachTheirTargets)
{
    MakeConstantSample();
    Unmute();
    SoundVoice &v = SoundDspState.Voices[0];
    struct Case { const char *name; uint8 startGain, gain; uint32 endState; int32 endLevel; };
    // The top three bits of GAIN choose the mode and the low five the rate, here the fastest. Both
    // increases and the linear decrease end as a fixed level that holds the voice, while the
    // exponential decrease ends it.
    static constexpr Case cases[] = {
        {"linear increase", 0x00, 0xDF, VOICE_DIRECT_GAIN, 127},
        {"bent increase", 0x00, 0xFF, VOICE_DIRECT_GAIN, 127},
        {"linear decrease", 0x7F, 0x9F, VOICE_DIRECT_GAIN, 0},
        {"exponential decrease", 0x7F, 0xBF, VOICE_SILENT, 0},
    };
    for (const Case &c : cases) {
        // The voice starts at a fixed level and GAIN is changed while it sounds, so the new mode
        // must take hold without another key on.
        KeyOnDirectGain(0, c.startGain);
        W(DSP_GAIN, c.gain);
        int n = 0;
        // State and level must match together, since the level alone can be right before the mode
        // has ended. Each round mixes 32 output samples.
        while (n < 64000 && !(v.State == c.endState && v.EnvelopeLevel == c.endLevel)) {
            Mix16(64);
            n++;
        }
        EXPECT_EQ(v.State, c.endState) << c.name;
        EXPECT_EQ(v.EnvelopeLevel, c.endLevel) << c.name;
        EXPECT_LT(n, 64000) << c.name;
    }
    // Never (rate index 0) does not move.
    KeyOnDirectGain(0, 0x40);
    W(DSP_GAIN, 0xC0);
    Mix16(2000);
    EXPECT_EQ(v.EnvelopeLevel, 0x40);
}

// Decay falls to the sustain level, then the sustain rate takes the voice
// to silence and the end flag.
TEST_F(SoundDsp, DecayThenSustainEndsTheVoice)
{
    MakeConstantSample();
    Unmute();
    W(DSP_ADSR1, 0xFF);   // fastest attack and decay
    W(DSP_ADSR2, 0x1F);   // sustain level 1 (of 8), fastest sustain rate
    W(DSP_KON, 0x01);
    SoundVoice &v = SoundDspState.Voices[0];
    int n = 0;
    bool decayed = false, sustained = false;
    while (v.State != VOICE_SILENT && n < 20000) {
        Mix16(2);
        // The state is read after every output sample, because at the fastest rates a phase is
        // short and a larger step could jump over it.
        decayed = decayed || v.State == VOICE_DECAY;
        if (v.State == VOICE_SUSTAIN && !sustained) {
            sustained = true;
            // Checked only on the first sample in sustain, as the level goes on falling
            // afterwards. The bound is 31, twice the nominal 127 / 8 = 15, which leaves room for
            // where the decay stops.
            EXPECT_LE(v.EnvelopeLevel, (2 * 127) / 8);
        }
        n++;
    }
    EXPECT_TRUE(decayed);
    EXPECT_TRUE(sustained);
    EXPECT_EQ(v.State, (uint32)VOICE_SILENT);
    EXPECT_TRUE(R(DSP_ENDX) & 1);
}

// A linear gain increase takes about its table time at any output rate.
TEST_F(SoundDsp, GainRatesFollowTheTimeTable)
{
    MakeConstantSample();
    Unmute();
    SoundVoice &v = SoundDspState.Voices[0];
    for (uint32 rate : {8000u, 32000u, 48000u}) {
        for (uint8 index : {(uint8)15, (uint8)20, (uint8)25, (uint8)28}) {
            SetSoundOutputRate(rate);
            KeyOnDirectGain(0, 0x00);
            W(DSP_GAIN, (uint8)(0xC0 | index));
            uint32 samples = 0;
            // The voice leaves this state when the level reaches its top, so the count is the
            // length of the whole rise.
            while (v.State == VOICE_INCREASE_LINEAR && samples < 1000000) {
                Mix16(2);
                samples++;
            }
            // The table is in milliseconds. The extra two samples in the tolerance matter for
            // short times at 8000 Hz, where a tenth of the expected count is very small.
            const double expected = SoundLinearTimes[index] * rate / 1000.0;
            EXPECT_NEAR(samples, expected, expected * 0.1 + 2) << "rate " << rate << " index " << (int)index;
        }
    }
}

TEST_F(SoundDsp, KeyOnRestartsASoundingVoice)
{
    MakeConstantSample(true, 4);
    Unmute();
    KeyOnDirectGain(0, 0x7F);
    // Forty output samples are two and a half blocks of 16, so the voice has left the first block
    // but not yet reached the end of the fourth.
    Mix16(2 * 40);
    SoundVoice &v = SoundDspState.Voices[0];
    EXPECT_GT(v.BlockAddress, 0x1009u);
    // There is no key off in between. The voice must go back to the start address and be marked
    // for decoding, or it would play on from the block it had already decoded.
    W(DSP_KON, 0x01);
    EXPECT_EQ(v.BlockAddress, 0x1000u);
    EXPECT_EQ(v.NeedsDecode, 1);
    EXPECT_EQ(v.SampleIndex, 0u);
}

TEST_F(SoundDsp, MasterAndEchoVolumeSlots)
{
    W(DSP_MVOLL, 100);
    // Volumes are signed bytes: -50 is written as 206 and must come back as -50.
    W(DSP_MVOLR, (uint8)-50);
    EXPECT_EQ(SoundDspState.MasterVolumeOut[0], 100);
    EXPECT_EQ(SoundDspState.MasterVolumeOut[1], -50);
    // The output slots are filled when a register is written, so each setting is changed before
    // the write that should show it.
    Settings.ReverseStereo = 1;
    W(DSP_EVOLL, 20);
    W(DSP_EVOLR, 30);
    EXPECT_EQ(SoundDspState.EchoVolumeOut[0], 30);
    EXPECT_EQ(SoundDspState.EchoVolumeOut[1], 20);
    Settings.ReverseStereo = 0;
    Settings.DisableMasterVolume = 1;
    // One write sets both slots to 127, and the value 10 is ignored.
    W(DSP_MVOLL, 10);
    EXPECT_EQ(SoundDspState.MasterVolumeOut[0], 127);
    EXPECT_EQ(SoundDspState.MasterVolumeOut[1], 127);
    Settings.DisableMasterVolume = 0;
    SoundOutputState.Stereo = 0;
    // The signs are dropped before averaging: (100 + 50) / 2 = 75. A signed mean would be -25.
    W(DSP_MVOLL, (uint8)-100);
    W(DSP_MVOLR, 50);
    EXPECT_EQ(SoundDspState.MasterVolumeLeft, 75) << "mono holds the mean magnitude";
}

TEST_F(SoundDsp, EnvelopeReadbackBySetting)
{
    MakeConstantSample();
    Unmute();
    W(DSP_ADSR1, 0x8F);
    W(DSP_ADSR2, 0xE0);
    W(DSP_KON, 0x01);
    EXPECT_EQ(R(DSP_ENVX), 0) << "ENVX reads 0 unless asked for";
    Settings.SoundEnvelopeHeightReading = 1;
    EXPECT_EQ(R(DSP_ENVX), 127);
    KeyOnDirectGain(1, 0x40);
    // 0x18 is the ENVX register of voice 1, the voice just started with a fixed level.
    EXPECT_EQ(R(0x18), 0) << "direct gain reads 0 with the setting alone";
    Settings.SoundEnvelopeHeightReading = 0;
}

TEST_F(SoundDsp, DirectGainLowLevelIsAudibleOtherModesAreNot)
{
    MakeConstantSample();
    Unmute();
    KeyOnDirectGain(0, 5);
    std::vector<int16> out = Mix16(64);
    // Index 40 is a left value, the twentieth pair counted from 0.
    EXPECT_NE(out[40], 0);
    SoundVoice &v = SoundDspState.Voices[0];
    // The same voice is moved to another mode with a step of 0, which holds its level at 5. Only
    // the mode differs from the first half, so the silence comes from the mode and not from the
    // level.
    v.State = v.EnvelopeMode = VOICE_INCREASE_LINEAR;
    v.EnvelopeStep = 0;
    out = Mix16(64);
    EXPECT_EQ(out[40], 0);
}

TEST_F(SoundDsp, NonLoopingSampleEndsAndSetsEndx)
{
    MakeConstantSample(false, 1);
    Unmute();
    KeyOnDirectGain(0, 0x7F);
    // One block is 16 samples, so after 15 the voice still sounds, and 4 more take it past the
    // end.
    Mix16(2 * 15);
    EXPECT_NE(SoundDspState.Voices[0].State, (uint32)VOICE_SILENT);
    Mix16(2 * 4);
    EXPECT_EQ(SoundDspState.Voices[0].State, (uint32)VOICE_SILENT);
    EXPECT_TRUE(R(DSP_ENDX) & 1);
    // The end of the sample also clears the voice's KON bit, without any key off.
    EXPECT_FALSE(R(DSP_KON) & 1);

    // A looping sample sets ENDX while it keeps playing.
    MakeConstantSample(true, 1);
    KeyOnDirectGain(1, 0x7F);
    // Forty samples pass the end of the single block twice. ENDX bit 1, value 2, belongs to voice
    // 1.
    Mix16(2 * 40);
    EXPECT_TRUE(R(DSP_ENDX) & 2);
    EXPECT_NE(SoundDspState.Voices[1].State, (uint32)VOICE_SILENT);
}

TEST_F(SoundDsp, OutputFormatsAndVolumes)
{
    MakeConstantSample();
    Unmute();
    W(0x00, 127);
    KeyOnDirectGain(0, 0x7F);
    // Written after key on, because the helper sets both volumes to 127.
    W(0x01, 0);   // right silent: channels as set
    std::vector<int16> out = Mix16(256);
    // Even indexes are left and odd ones right, so 200 and 201 are the two sides of one pair.
    EXPECT_GT(out[200], 1000);
    EXPECT_EQ(out[201], 0);

    // 8-bit stereo, centre 128.
    SoundOutputState.SixteenBit = 0;
    uint8 bytes[256];
    MixSoundAt(bytes, 256, 0);
    EXPECT_GT(bytes[200], 128);
    EXPECT_EQ(bytes[201], 128);

    // Mono 16-bit: one sample per frame from the mean volume.
    SoundOutputState.SixteenBit = 1;
    SoundOutputState.Stereo = 0;
    W(0x00, 100); W(0x01, 100);
    // In mono the 128 values are 128 output samples, so two neighbours are both loud, whereas the
    // odd ones were zero in the stereo part.
    out = Mix16(128);
    EXPECT_GT(out[100], 1000);
    EXPECT_GT(out[101], 1000);
}

TEST_F(SoundDsp, MuteWritesSilenceAndFreezesVoices)
{
    MakeConstantSample();
    Unmute();
    KeyOnDirectGain(0, 0x7F);
    Mix16(64);
    SoundVoice before = SoundDspState.Voices[0];
    // The call returns the former state, which is what the test hands back at the end to restore
    // it.
    const bool previous = SetSoundMute(true);
    EXPECT_FALSE(previous);
    std::vector<uint8> buf(300, 0x55);
    SoundOutputState.SixteenBit = 1;
    // The count is in samples but the offset is in bytes: 100 samples of 2 bytes from byte 50 fill
    // bytes 50 to 249. The bytes on either side must keep their fill.
    MixSoundAt(buf.data(), 100, 50);
    for (int i = 50; i < 250; i++)
        ASSERT_EQ(buf[i], 0) << i;
    EXPECT_EQ(buf[49], 0x55);
    EXPECT_EQ(buf[250], 0x55);
    SoundOutputState.SixteenBit = 0;
    MixSoundAt(buf.data(), 10, 0);
    // Silence in 8 bits is the centre value 0x80, not 0.
    EXPECT_EQ(buf[0], 0x80);
    EXPECT_EQ(SoundDspState.Voices[0].Position, before.Position);
    EXPECT_EQ(SoundDspState.Voices[0].SampleIndex, before.SampleIndex);
    SetSoundMute(previous);
    EXPECT_EQ(SoundOutputState.Mute, 0);
}

TEST_F(SoundDsp, LargeRequestsAreSplit)
{
    MakeConstantSample();
    Unmute();
    KeyOnDirectGain(0, 0x7F);
    // The fill value shows whether the last part of the request was written at all, and the second
    // check that it holds sound.
    std::vector<int16> out(40000, 0x1234);
    MixSoundAt((uint8 *)out.data(), 40000, 0);
    EXPECT_NE(out[39999], 0x1234);
    EXPECT_NE(out[39998], 0);
}

TEST_F(SoundDsp, NoiseVoicesShareTheRegister)
{
    Unmute();
    W(DSP_FLG, 0x20 | 0x1F);   // noise at 32 kHz
    // Noise is switched on for voices 0 and 1, but only voice 0 is keyed on in the first run.
    W(DSP_NON, 0x03);
    KeyOnDirectGain(0, 0x7F);
    Mix16(20);
    const uint32 afterOne = SoundOutputState.NoiseState;
    ResetSoundUnit();
    SetSoundOutputRate(32000);
    Unmute();
    W(DSP_FLG, 0x20 | 0x1F);
    W(DSP_NON, 0x03);
    KeyOnDirectGain(0, 0x7F);
    KeyOnDirectGain(1, 0x7F);
    Mix16(20);
    // Both runs mix ten output samples from a fresh reset. The state differs because each sounding
    // noise voice moves the shared register on.
    EXPECT_NE(SoundOutputState.NoiseState, afterOne);
    std::vector<int16> out = Mix16(64);
    int changes = 0;
    // Compares left values with the one before, 31 comparisons in all. A constant or slowly
    // stepping output would change far less often.
    for (int i = 2; i < 64; i += 2)
        changes += out[i] != out[i - 2];
    EXPECT_GT(changes, 20);
}

TEST_F(SoundDsp, PitchModulationStaysForward)
{
    // Voice 0 plays the most negative and the most positive samples and
    // modulates voice 1, which plays slowly from a sample of its own.
    for (uint8 nibbles : {(uint8)0x88, (uint8)0x77}) {
        // Nibble 8 is -8 and decodes to -32768, nibble 7 to 28672, so the modulator is driven near
        // both ends of its range.
        MakeConstantSample(true, 2, nibbles);
        for (int b = 0; b < 2; b++) {
            uint8 *p = Ram() + 0x2000 + 9 * b;
            p[0] = (uint8)(0xC0 | (b == 1 ? 3 : 0));
            std::memset(p + 1, 0x11, 8);
        }
        WriteLe16(Ram() + 0x204, 0x2000);
        WriteLe16(Ram() + 0x206, 0x2000);
        Unmute();
        SetSoundOutputRate(48000);
        KeyOnDirectGain(0, 0x7F);
        KeyOnDirectGain(1, 0x7F);
        // The helper chose source 0, so the source and pitch are changed and the voice is keyed on
        // again to start on its own sample at 0x2000.
        W(0x14, 1);                 // voice 1 source 1
        W(0x12, 0x00); W(0x13, 0x01); // 2000 Hz
        W(DSP_KON, 0x02);
        W(DSP_PMON, 0x03);
        EXPECT_EQ(SoundDspState.PitchModMask, 0x02u) << "voice 0 is never modulated";
        const SoundVoice &v = SoundDspState.Voices[1];
        Mix16(8);
        for (int i = 0; i < 20; i++) {
            // Joins the sample index and its 16-bit fraction into one position, so a step that
            // crosses from one sample to the next still measures correctly.
            const uint64 before = (uint64)v.SampleIndex * 65536 + v.Position;
            Mix16(2);
            const uint64 after = (uint64)v.SampleIndex * 65536 + v.Position;
            if (after < before)
                continue;   // crossed into the next block
            // Modulation may speed a voice up to at most four times its own step, and the unsigned
            // difference is only meaningful because backward moves were skipped above.
            EXPECT_LE(after - before, 4ull * v.Step) << (int)nibbles;
        }
        EXPECT_LE(v.SampleIndex, 15u);
    }
}

TEST_F(SoundDsp, EchoRingFirAndFeedback)
{
    MakeConstantSample();
    // With the master volume at zero the voice is not heard directly, so whatever reaches the
    // output comes from the echo.
    W(DSP_MVOLL, 0); W(DSP_MVOLR, 0);
    W(DSP_EVOLL, 127); W(DSP_EVOLR, 127);
    W(DSP_EDL, 1);
    W(DSP_EFB, 0x40);
    W(DSP_FLG, 0x00);   // echo writes on
    W(DSP_EON, 0x01);
    KeyOnDirectGain(0, 0x7F);
    EXPECT_EQ(SoundDspState.Voices[0].EchoTarget, EchoInputBuffer);
    const uint32 len = SoundDspState.EchoLength;
    // One delay step is 16 ms, or 512 pairs at 32000 Hz. Mixing exactly this many values goes
    // round the ring once.
    ASSERT_EQ(len, 2u * 512u);
    std::vector<int16> first = Mix16(len);
    EXPECT_EQ(first[len / 2], 0) << "the delayed signal has not come round";
    std::vector<int16> second = Mix16(len);
    EXPECT_GT(second[len - 2], 1000) << "the echo of the first pass";

    // A filter that is not identity is applied and never leaves 16 bits.
    for (int i = 0; i < 8; i++)
        W((uint8)((i << 4) | DSP_FIR), 127);
    // Eight taps of 127 together amplify nearly eightfold, and the near-full feedback set next
    // sends that back in. Over 50 passes the ring would overflow 16 bits unless it is clamped.
    EXPECT_EQ(SoundDspState.FirIsIdentity, 0);
    W(DSP_EFB, 0x7F);
    for (int i = 0; i < 50; i++)
        Mix16(len);
    for (uint32 i = 0; i < len; i++) {
        ASSERT_GE(SoundEcho.EchoRing[i], -32768);
        ASSERT_LE(SoundEcho.EchoRing[i], 32767);
    }
    // All-zero taps count as identity.
    for (int i = 0; i < 8; i++)
        W((uint8)((i << 4) | DSP_FIR), 0);
    EXPECT_EQ(SoundDspState.FirIsIdentity, 1);
}

TEST_F(SoundDsp, EchoOffLeavesTheRingAlone)
{
    MakeConstantSample();
    Unmute();
    SoundEcho.EchoRing[0] = 1234;
    Settings.EchoOff = 1;
    KeyOnDirectGain(0, 0x7F);
    W(DSP_EDL, 1);
    Mix16(512);
    EXPECT_EQ(SoundEcho.EchoRing[0], 1234);
    Settings.EchoOff = 0;
}

TEST_F(SoundDsp, VolumeLevelSaturates)
{
    MakeConstantSample(true, 2, 0x77);
    Unmute();
    PortOptions.VolumeLevel = 5;
    for (int v = 0; v < 8; v++)
        KeyOnDirectGain(v, 0x7F);
    std::vector<int16> out = Mix16(512);
    // Eight loud positive voices at this volume level go far beyond 16 bits. The sum must stop at
    // 32767, where a wrap could come out negative.
    EXPECT_EQ(out[400], 32767);
    // PortOptions is not among the globals the fixture keeps, so the test puts the level back
    // itself.
    PortOptions.VolumeLevel = 1;
}

TEST_F(SoundDsp, MixAndRegisterWritesFromTwoThreads)
{
    MakeConstantSample();
    Unmute();
    KeyOnDirectGain(0, 0x7F);
    std::atomic<bool> stop{false};
    // The mixer pauses between blocks, as the output's timer does: a thread
    // that takes the lock again the moment it lets it go starves the writer
    // on a busy machine.
    std::thread mixer([&] {
        std::vector<int16> buf(2048);
        while (!stop) {
            MixSoundAt((uint8 *)buf.data(), 2048, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // The writes key voices on, change their gain and resize the echo while the mixer runs. A
    // shorter echo can leave the ring position beyond the new length, which is why the position is
    // checked at the end.
    for (int i = 0; i < 20000; i++) {
        W(DSP_KON, (uint8)(1 << (i & 7)));
        W((uint8)(((i & 7) << 4) | DSP_GAIN), (uint8)(i & 0x7F));
        W(DSP_EDL, (uint8)(i & 15));
    }
    // The mixer uses stop by reference, so it has to be told to end and joined before the variable
    // goes out of scope.
    stop = true;
    mixer.join();
    EXPECT_LE(SoundDspState.EchoPosition, SOUND_ECHO_RING);
}

// Records restored from a damaged snapshot: the restore brings every index
// back in range, so mixing and timer stepping stay inside their buffers.
TEST_F(SoundDsp, RestoreFromGarbageRecordsIsSafe)
{
    // The seed is fixed, so each run feeds in the same garbage and a failure can be repeated.
    uint32 seed = 12345;
    auto next = [&] { seed = seed * 1103515245u + 12345u; return (uint8)(seed >> 16); };
    for (int round = 0; round < 20; round++) {
        for (SoundVoice &v : SoundDspState.Voices) {
            uint8 *bytes = (uint8 *)&v;
            // The whole record is overwritten, the EchoTarget pointer included. Nothing may use
            // the voices until the restore has rebuilt that pointer.
            for (size_t i = 0; i < sizeof v; i++)
                bytes[i] = next();
        }
        for (uint8 &r : SoundUnitState.DspRegisters)
            r = next();
        // The shifts make these positions zero or at least 65536, so nearly every round starts far
        // out of range.
        SoundDspState.EchoPosition = (uint32)next() << 16;
        SoundEcho.FirPosition = (uint32)next() << 20;
        for (int t = 0; t < 3; t++) {
            SoundUnitState.TimerTarget[t] = (uint16)(next() << 8);
            SoundUnitState.TimerEnabled[t] = 1;
        }
        RestoreSoundAfterLoad();
        // Random flag bits can leave the output muted, and a muted mix does not move the voices.
        // Unmuting makes the mixer really use the restored records.
        SoundOutputState.Mute = 0;
        // Alternate rounds run with and without interpolation, so both ways of reading the block
        // buffer are tried.
        Settings.InterpolatedSound = round & 1;
        Mix16(4096);
        StepSoundTimersForLine(1);
        for (const SoundVoice &v : SoundDspState.Voices) {
            ASSERT_TRUE(v.EchoTarget == EchoInputBuffer || v.EchoTarget == DiscardBuffer);
            // Decoding moves the address on by one block of 9 bytes, so it may stand that far past
            // the end of RAM but no further.
            ASSERT_LT(v.BlockAddress, 0x10000u + 9);
        }
    }
}

TEST(SoundWav, HeaderAndSizes)
{
    const std::string path = testfolder::File("sound_test.wav");
    WavWriter w;
    ASSERT_TRUE(WavOpen(w, path.c_str(), 32000, 2, 16));
    int16 samples[6] = {1, -1, 2, -2, 3, -3};
    ASSERT_TRUE(WavWrite(w, samples, sizeof samples));
    ASSERT_TRUE(WavClose(w));
    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8 buf[64];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    // The buffer is larger than the 56 bytes expected, so extra bytes in the file would show in
    // the count.
    ASSERT_EQ(n, 44u + 12u);
    EXPECT_EQ(0, std::memcmp(buf, "RIFF", 4));
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of header and 12 of data.
    EXPECT_EQ(ReadLe32(buf + 4), 36u + 12u);
    EXPECT_EQ(0, std::memcmp(buf + 8, "WAVEfmt ", 8));
    EXPECT_EQ(ReadLe16(buf + 22), 2);
    EXPECT_EQ(ReadLe32(buf + 24), 32000u);
    // Bytes per second are 32000 * 2 channels * 2 bytes, and the next check has the 4 bytes of one
    // pair.
    EXPECT_EQ(ReadLe32(buf + 28), 128000u);
    EXPECT_EQ(ReadLe16(buf + 32), 4);
    EXPECT_EQ(ReadLe32(buf + 40), 12u);
    // Three channels must be refused.
    EXPECT_FALSE(WavOpen(w, path.c_str(), 32000, 3, 16));
    std::remove(path.c_str());
}

} // namespace
