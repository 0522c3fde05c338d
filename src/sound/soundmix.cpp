// Voice mixing (sample-block decoding, envelopes, pitch, noise, interpolation)
// and the output stage (echo ring, FIR, master and echo volumes, smoothing,
// clipping) behind MixSoundAt.
#include "apu.h"
#include "gamefix.h"
#include "settings.h"
#include "trackaudio.h"

// Turns the state of eight voices into PCM in the caller's buffer, in passes of at most
// SOUND_MAX_MIX samples. A pass clears the sum buffers; each sounding voice then steps its
// envelope and position, decodes blocks as it crosses them, and adds itself to the dry mix and an
// echo target. The output stage combines dry mix and echo ring into 8- or 16-bit samples. Voices
// run in index order because one may modulate the pitch of the next. Positions, envelopes, noise
// and echo live in globals that carry over between passes, so mixing must happen under the sound
// state lock.
SoundOutputStateRecord SoundOutputState;
SoundEchoUnit SoundEcho;
int32 MixBuffer[SOUND_MAX_MIX];
int32 EchoInputBuffer[SOUND_MAX_MIX];
// Sink for voices whose EchoTarget is null. It lets the inner loop of MixVoices add to an echo
// pointer without testing it for each sample.
int32 DiscardBuffer[SOUND_MAX_MIX];
// A 16.16 factor applied to the modulator in MixVoices, where 0x10000 leaves it unscaled. It is 64
// bits wide so that the product is formed without overflow before the shift.
int64 PitchRateRatio;
int16 SoundInterpolationTable[256][4];

namespace {

// The four quarters of one bell-shaped 1024-point curve: row i of the table
// is (column 0[i], column 1[i], column 2[i], column 3[i]) for the fraction i/256.
const int16 InterpolationColumns[4][256] = {
    {  // c0
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16,
        16, 16, 16, 16, 16, 16, 16, 16, 16, 32, 32, 32, 32, 48, 48, 48,
        48, 64, 64, 64, 64, 80, 80, 80, 80, 80, 96, 96, 96, 96, 96, 96,
        96, 96, 96, 96, 96, 96, 112, 112, 112, 112, 112, 128, 128, 128, 144, 144,
        160, 160, 176, 176, 192, 192, 208, 208, 224, 224, 240, 256, 256, 272, 288, 288,
        304, 320, 320, 336, 352, 368, 368, 384, 400, 416, 432, 432, 448, 464, 480, 496,
        496, 512, 528, 544, 560, 576, 576, 592, 608, 624, 640, 656, 672, 672, 688, 704,
        720, 736, 752, 784, 800, 816, 832, 848, 880, 896, 912, 944, 960, 976, 1008, 1024,
        1056, 1072, 1104, 1120, 1152, 1168, 1200, 1216, 1248, 1264, 1296, 1312, 1344, 1360, 1392, 1424,
        1440, 1472, 1504, 1520, 1552, 1584, 1600, 1632, 1664, 1696, 1712, 1744, 1776, 1792, 1824, 1856,
        1888, 1920, 1936, 1968, 2000, 2032, 2064, 2080, 2112, 2144, 2176, 2208, 2224, 2256, 2288, 2320,
        2352, 2384, 2432, 2464, 2496, 2544, 2576, 2624, 2656, 2704, 2736, 2784, 2816, 2864, 2912, 2944,
        2992, 3040, 3088, 3120, 3168, 3216, 3264, 3312, 3360, 3408, 3456, 3504, 3552, 3600, 3648, 3696,
        3744, 3792, 3840, 3888, 3952, 4000, 4048, 4096, 4144, 4208, 4256, 4304, 4368, 4416, 4464, 4528,
        4576, 4640, 4688, 4736, 4800, 4848, 4912, 4960, 5024, 5088, 5136, 5200, 5248, 5312, 5360, 5424,
    },
    {  // c1
        5488, 5552, 5616, 5680, 5760, 5824, 5888, 5952, 6032, 6128, 6208, 6272, 6352, 6416, 6496, 6576,
        6640, 6704, 6784, 6848, 6912, 6992, 7056, 7136, 7200, 7264, 7344, 7408, 7488, 7552, 7632, 7696,
        7776, 7840, 7920, 7984, 8064, 8128, 8208, 8272, 8352, 8416, 8496, 8576, 8640, 8720, 8784, 8864,
        8944, 9008, 9088, 9168, 9232, 9312, 9392, 9472, 9536, 9616, 9680, 9760, 9808, 9872, 9952, 10000,
        10080, 10160, 10240, 10320, 10368, 10448, 10512, 10592, 10672, 10736, 10816, 10880, 10976, 11056, 11104, 11200,
        11264, 11360, 11440, 11504, 11584, 11680, 11744, 11840, 11920, 12016, 12080, 12160, 12256, 12320, 12400, 12496,
        12576, 12656, 12752, 12832, 12912, 12992, 13088, 13168, 13248, 13328, 13408, 13504, 13584, 13664, 13776, 13824,
        13936, 14016, 14096, 14176, 14256, 14336, 14416, 14496, 14576, 14656, 14736, 14816, 14896, 14976, 15056, 15136,
        15216, 15296, 15360, 15440, 15520, 15584, 15664, 15744, 15808, 15888, 15968, 16032, 16112, 16192, 16256, 16336,
        16416, 16480, 16560, 16640, 16704, 16784, 16848, 16928, 16992, 17072, 17136, 17216, 17280, 17360, 17424, 17488,
        17568, 17632, 17696, 17760, 17824, 17888, 17952, 18016, 18080, 18144, 18208, 18272, 18336, 18384, 18448, 18512,
        18560, 18624, 18672, 18720, 18784, 18832, 18880, 18928, 18976, 19024, 19072, 19120, 19152, 19200, 19248, 19280,
        19312, 19344, 19376, 19408, 19424, 19456, 19504, 19536, 19568, 19600, 19648, 19696, 19728, 19760, 19792, 19840,
        19872, 19904, 19920, 19984, 20000, 20032, 20064, 20096, 20128, 20144, 20176, 20192, 20240, 20256, 20288, 20304,
        20336, 20352, 20384, 20400, 20416, 20432, 20464, 20480, 20496, 20512, 20528, 20560, 20560, 20576, 20608, 20608,
        20624, 20640, 20672, 20688, 20704, 20720, 20736, 20768, 20784, 20800, 20816, 20832, 20832, 20848, 20864, 20880,
    },
    {  // c2
        20880, 20864, 20848, 20832, 20832, 20816, 20800, 20784, 20768, 20736, 20720, 20704, 20688, 20672, 20640, 20624,
        20608, 20608, 20576, 20560, 20560, 20528, 20512, 20496, 20480, 20464, 20432, 20416, 20400, 20384, 20352, 20336,
        20304, 20288, 20256, 20240, 20192, 20176, 20144, 20128, 20096, 20064, 20032, 20000, 19984, 19920, 19904, 19872,
        19840, 19792, 19760, 19728, 19696, 19648, 19600, 19568, 19536, 19504, 19456, 19424, 19408, 19376, 19344, 19312,
        19280, 19248, 19200, 19152, 19120, 19072, 19024, 18976, 18928, 18880, 18832, 18784, 18720, 18672, 18624, 18560,
        18512, 18448, 18384, 18336, 18272, 18208, 18144, 18080, 18016, 17952, 17888, 17824, 17760, 17696, 17632, 17568,
        17488, 17424, 17360, 17280, 17216, 17136, 17072, 16992, 16928, 16848, 16784, 16704, 16640, 16560, 16480, 16416,
        16336, 16256, 16192, 16112, 16032, 15968, 15888, 15808, 15744, 15664, 15584, 15520, 15440, 15360, 15296, 15216,
        15136, 15056, 14976, 14896, 14816, 14736, 14656, 14576, 14496, 14416, 14336, 14256, 14176, 14096, 14016, 13936,
        13824, 13776, 13664, 13584, 13504, 13408, 13328, 13248, 13168, 13088, 12992, 12912, 12832, 12752, 12656, 12576,
        12496, 12400, 12320, 12256, 12160, 12080, 12016, 11920, 11840, 11744, 11680, 11584, 11504, 11440, 11360, 11264,
        11200, 11104, 11056, 10976, 10880, 10816, 10736, 10672, 10592, 10512, 10448, 10368, 10320, 10240, 10160, 10080,
        10000, 9952, 9872, 9808, 9760, 9680, 9616, 9536, 9472, 9392, 9312, 9232, 9168, 9088, 9008, 8944,
        8864, 8784, 8720, 8640, 8576, 8496, 8416, 8352, 8272, 8208, 8128, 8064, 7984, 7920, 7840, 7776,
        7696, 7632, 7552, 7488, 7408, 7344, 7264, 7200, 7136, 7056, 6992, 6912, 6848, 6784, 6704, 6640,
        6576, 6496, 6416, 6352, 6272, 6208, 6128, 6032, 5952, 5888, 5824, 5760, 5680, 5616, 5552, 5488,
    },
    {  // c3
        5424, 5360, 5312, 5248, 5200, 5136, 5088, 5024, 4960, 4912, 4848, 4800, 4736, 4688, 4640, 4576,
        4528, 4464, 4416, 4368, 4304, 4256, 4208, 4144, 4096, 4048, 4000, 3952, 3888, 3840, 3792, 3744,
        3696, 3648, 3600, 3552, 3504, 3456, 3408, 3360, 3312, 3264, 3216, 3168, 3120, 3088, 3040, 2992,
        2944, 2912, 2864, 2816, 2784, 2736, 2704, 2656, 2624, 2576, 2544, 2496, 2464, 2432, 2384, 2352,
        2320, 2288, 2256, 2224, 2208, 2176, 2144, 2112, 2080, 2064, 2032, 2000, 1968, 1936, 1920, 1888,
        1856, 1824, 1792, 1776, 1744, 1712, 1696, 1664, 1632, 1600, 1584, 1552, 1520, 1504, 1472, 1440,
        1424, 1392, 1360, 1344, 1312, 1296, 1264, 1248, 1216, 1200, 1168, 1152, 1120, 1104, 1072, 1056,
        1024, 1008, 976, 960, 944, 912, 896, 880, 848, 832, 816, 800, 784, 752, 736, 720,
        704, 688, 672, 672, 656, 640, 624, 608, 592, 576, 576, 560, 544, 528, 512, 496,
        496, 480, 464, 448, 432, 432, 416, 400, 384, 368, 368, 352, 336, 320, 320, 304,
        288, 288, 272, 256, 256, 240, 224, 224, 208, 208, 192, 192, 176, 176, 160, 160,
        144, 144, 128, 128, 128, 112, 112, 112, 112, 112, 96, 96, 96, 96, 96, 96,
        96, 96, 96, 96, 96, 96, 80, 80, 80, 80, 80, 64, 64, 64, 64, 48,
        48, 48, 48, 32, 32, 32, 32, 16, 16, 16, 16, 16, 16, 16, 16, 16,
        16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    },
};

// Two buffers are enough because a voice is modulated only by its direct predecessor: voice n
// writes buffer n & 1 and reads the other one, which voice n - 1 filled. Voice n + 2 then reuses
// the buffer of voice n.
int32 ModulatorBuffers[2][SOUND_MAX_MIX];

TAMRIKOV_INLINE int32 Clamp16(int32 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

// Reads the loop address of the voice's source, the second little-endian word of its 4-byte
// directory entry. With DSP_DIR 0x10 and source 3 that is 0x1000 + 12 + 2, so the bytes at 0x100E
// and 0x100F. Both byte addresses wrap at 64 KB, which keeps the reads inside sound RAM.
TAMRIKOV_INLINE uint32 LoopAddress(const SoundVoice &v)
{
    const uint8 *ram = SoundCpuState.Ram;
    const uint32 a = (SoundUnitState.DspRegisters[DSP_DIR] * 256u + v.SourceNumber * 4u + 2u) & 0xFFFF;
    return (uint32)(ram[a] | (ram[(a + 1) & 0xFFFF] << 8));
}

// Advances the envelope by one output sample. Returns false when the voice
// was stopped and produces nothing more in this call.
TAMRIKOV_INLINE bool StepEnvelope(SoundVoice &v, int voice)
{
    // EnvelopeError is a 16.16 accumulator and its whole part counts the envelope ticks now due. A
    // step of 0x8000 gives a tick on every second output sample, while a step above 0x10000 can
    // give several ticks at once, which is why the cases below either scale by k or loop.
    v.EnvelopeError += v.EnvelopeStep;
    if (v.EnvelopeError <= 0xFFFF)
        return true;
    const int32 k = (int32)(v.EnvelopeError >> 16);
    switch (v.State) {
    case VOICE_ATTACK:
        v.EnvelopeError &= 0xFFFF;
        v.EnvelopeLevel += 2 * k;
        if (v.EnvelopeLevel <= 125) {
            // The fine level holds the level in its top byte, with 24 bits of fraction below it.
            // The peak is 127, or 0x7F000000, so the value stays positive in a signed 32-bit
            // integer.
            v.EnvelopeLevelFine = v.EnvelopeLevel << 24;
        } else {
            v.EnvelopeLevel = 127;
            v.EnvelopeLevelFine = 0x7F000000;
            // A sustain level of 8 means full volume, so there is nothing to decay to and the
            // decay phase is skipped. Otherwise the target is a fraction of 127: level 4 gives 4 *
            // 127 / 8 = 63.
            if (v.SustainLevel == 8) {
                v.State = VOICE_SUSTAIN;
                SetEnvelopeRate(v, v.SustainTime, -1, 0);
            } else {
                v.State = VOICE_DECAY;
                SetEnvelopeRate(v, v.DecayTime, -1, (v.SustainLevel * 127) / 8);
            }
        }
        return true;
    case VOICE_DECAY:
    case VOICE_SUSTAIN:
        while (v.EnvelopeError > 0xFFFF) {
            v.EnvelopeError -= 0x10000;
            // Each tick keeps 255/256 of the level, an exponential fall. Shifting before
            // multiplying keeps the product within 32 bits: 0x7F000000 becomes 0x7E810000, so the
            // level drops from 127 to 126.
            v.EnvelopeLevelFine = (v.EnvelopeLevelFine >> 8) * 255;
            v.EnvelopeLevel = v.EnvelopeLevelFine >> 24;
            if (v.State == VOICE_SUSTAIN) {
                if (v.EnvelopeLevel <= 0) {
                    StopVoiceAtSampleEnd(voice);
                    return false;
                }
            } else if (v.EnvelopeLevel <= v.EnvelopeTarget) {
                if (v.EnvelopeLevel <= 0) {
                    StopVoiceAtSampleEnd(voice);
                    return false;
                }
                v.State = VOICE_SUSTAIN;
                SetEnvelopeRate(v, v.SustainTime, -1, 0);
                break;
            }
        }
        return true;
    case VOICE_RELEASE:
        while (v.EnvelopeError > 0xFFFF) {
            v.EnvelopeError -= 0x10000;
            // Release is linear, taking 1/256 of the peak per tick. From 0x7F000000 the top byte
            // reaches zero after 254 ticks, and the voice stops there although a small fraction is
            // left.
            v.EnvelopeLevelFine -= 0x7F0000;
            v.EnvelopeLevel = v.EnvelopeLevelFine >> 24;
            if (v.EnvelopeLevel <= 0) {
                StopVoiceAtSampleEnd(voice);
                return false;
            }
        }
        return true;
    case VOICE_DIRECT_GAIN:
        SetEnvelopeRate(v, 0, -1, 0);
        return true;
    case VOICE_INCREASE_LINEAR:
    case VOICE_INCREASE_BENT:
        // The bent increase climbs by 2 per tick up to level 94 and then by 0x7F0000 per tick,
        // just under half a level, so the last stretch runs at about a quarter of the speed.
        if (v.State == VOICE_INCREASE_BENT && v.EnvelopeLevel > 94) {
            // Stops once past the top, so the fine level stays in range.
            while (v.EnvelopeError > 0xFFFF && v.EnvelopeLevelFine < (126 << 24)) {
                v.EnvelopeError -= 0x10000;
                v.EnvelopeLevelFine += 0x7F0000;
            }
            v.EnvelopeError &= 0xFFFF;
            v.EnvelopeLevel = v.EnvelopeLevelFine >> 24;
        } else {
            v.EnvelopeError &= 0xFFFF;
            v.EnvelopeLevel += 2 * k;
            if (v.EnvelopeLevel <= 125)
                v.EnvelopeLevelFine = v.EnvelopeLevel << 24;
        }
        if (v.EnvelopeLevel > 125) {
            v.EnvelopeLevel = 127;
            v.EnvelopeLevelFine = 0x7F000000;
            // At the top the voice settles into direct gain. Both State and EnvelopeMode change,
            // because MixVoices looks at EnvelopeMode to decide whether very low levels are cut to
            // zero.
            v.State = v.EnvelopeMode = VOICE_DIRECT_GAIN;
            SetEnvelopeRate(v, 0, -1, 0);
        }
        return true;
    case VOICE_DECREASE_LINEAR: {
        v.EnvelopeError &= 0xFFFF;
        // The level from before this tick is kept because a voice that only now arrives at zero
        // goes to direct gain. It can turn VOICE_SILENT only if it was already at zero, and a
        // noise voice (Kind not 0) never does so here.
        const int32 fineBefore = v.EnvelopeLevelFine;
        v.EnvelopeLevel -= 2 * k;
        if (v.EnvelopeLevel <= 0) {
            v.State = v.EnvelopeMode = VOICE_DIRECT_GAIN;
            if ((v.EnvelopeLevel == 0 || v.EnvelopeStep == 0x10000) && fineBefore <= 0 && v.Kind == 0)
                v.State = v.EnvelopeMode = VOICE_SILENT;
            v.EnvelopeLevel = 0;
        }
        v.EnvelopeLevelFine = v.EnvelopeLevel << 24;
        return true;
    }
    case VOICE_DECREASE_EXPONENTIAL:
        while (v.EnvelopeError > 0xFFFF) {
            v.EnvelopeError -= 0x10000;
            int32 fine = (v.EnvelopeLevelFine >> 8) * 255;
            // Takes a second 1/256, rounded up, so a tick loses about 1/128 in all: 0x7F000000
            // becomes 0x7E810000 and then 0x7E027F00. Rounding up makes even the smallest positive
            // value shrink, so the fall does reach zero.
            fine -= (fine + 255) >> 8;
            v.EnvelopeLevelFine = fine;
            v.EnvelopeLevel = fine >> 24;
            if (fine <= 0) {
                v.State = v.EnvelopeMode = VOICE_DIRECT_GAIN;
                if ((v.EnvelopeLevel == 0 || v.EnvelopeStep == 0x10000) && v.Kind == 0)
                    v.State = v.EnvelopeMode = VOICE_SILENT;
                v.EnvelopeLevelFine = v.EnvelopeLevel = 0;
                break;
            }
        }
        return true;
    default:
        v.EnvelopeError &= 0xFFFF;
        return true;
    }
}

// Moves the sample position by f (16.16). Returns false when the voice was
// stopped and produces nothing more in this call.
TAMRIKOV_INLINE bool StepSample(SoundVoice &v, int voice, uint32 f)
{
    v.Position += f;
    if (v.Position <= 0xFFFF)
        return true;
    const uint32 n = v.Position >> 16;
    // SAMPLE_ENDED is a marker, not an index, so it must not be advanced; adding to it would turn
    // it into an ordinary position and the voice would seem to be playing again.
    if (v.SampleIndex != SAMPLE_ENDED)
        v.SampleIndex += n;
    v.Position &= 0xFFFF;
    v.Sample = v.NextSample;
    if (v.SampleIndex <= 15) {
        v.NextSample = v.BlockSamples[4 + v.SampleIndex];
    } else if (v.SampleIndex == SAMPLE_ENDED) {
        // Without the fix flag an ended voice is stopped at its next whole step, after its last
        // sample has been held for one. With the flag it stays active at the end marker with its
        // level already set to 0.
        if (!(GameFixWord & FIX_ENVELOPE_READBACK)) {
            StopVoiceAtSampleEnd(voice);
            return false;
        }
    } else {
        // A large step can cross several blocks, and each one must be decoded in turn because its
        // filters build on the samples before it. Index 15 plus a step of 64 gives 79, which takes
        // four decodes to come back to 15.
        while (v.SampleIndex > 15) {
            v.SampleIndex -= 16;
            // LastBlock and Loop still describe the block just finished, so they have to be tested
            // before DecodeSampleBlock replaces them.
            if (v.LastBlock) {
                if (!v.Loop) {
                    v.SampleIndex = SAMPLE_ENDED;
                    v.NextSample = v.Sample;
                    if (GameFixWord & FIX_ENVELOPE_READBACK) {
                        SetVoiceEndFlag(voice);
                        v.EnvelopeLevel = 0;
                        v.LastBlock = 1;
                    }
                    break;
                }
                // The end flag is raised each time a looping sample wraps, not only when a sample
                // finishes. Previous1 and Previous2 are left alone, so the first loop block is
                // predicted from the last samples before the wrap.
                SetVoiceEndFlag(voice);
                v.LastBlock = 0;
                v.BlockAddress = LoopAddress(v);
                v.Looped |= 0x80;
            }
            DecodeSampleBlock(v);
        }
        if (v.SampleIndex != SAMPLE_ENDED)
            v.NextSample = v.BlockSamples[4 + v.SampleIndex];
    }
    // Noise replaces the sample only after the position has walked the blocks as usual, so a noise
    // voice still meets its sample's end. The generator runs once per whole input sample, which
    // ties the noise pitch to the voice's step, and all noise voices advance the same shared
    // state.
    if (v.Kind) {
        uint32 noise = SoundOutputState.NoiseState;
        for (uint32 i = 0; i < n; i++) {
            noise <<= 1;
            if ((int32)noise < 0)
                noise ^= 0x146501;
        }
        SoundOutputState.NoiseState = noise;
        const int32 t = (int16)noise;
        v.Sample = (int16)(t + (t >> 2));
    }
    return true;
}

// The largest step a modulated voice may take: 64 input samples per output
// sample, far above any real pitch, so block advance stays bounded.
constexpr uint64 MAX_MODULATED_STEP = 64u << 16;

// Adds all voices into the mix buffers, which must be zeroed beforehand. In stereo, count covers
// both channels and has to be even, since frames is count / 2 and the samples are interleaved.
template <bool Stereo> void MixVoices(uint32 count)
{
    SoundDspStateRecord &d = SoundDspState;
    const uint32 frames = Stereo ? count / 2 : count;
    const int r = Settings.ReverseStereo ? 1 : 0;
    const uint8 non = SoundUnitState.DspRegisters[DSP_NON];
    // A voice switched to noise is taken out of the modulated set, so its step stays the plain
    // one.
    const uint32 modulated = d.PitchModMask & ~(uint32)non;
    const bool interpolate = Settings.InterpolatedSound != 0;
    for (int voice = 0; voice < 8; voice++) {
        SoundVoice &v = d.Voices[voice];
        const bool writesMod = ((modulated >> (voice + 1)) & 1) != 0;
        int32 *modOut = ModulatorBuffers[voice & 1];
        const int32 *modIn = ModulatorBuffers[(voice + 1) & 1];
        // Cleared before the silence test so that a silent or masked-off modulator supplies zeros
        // rather than what an earlier voice left there. It also covers the tail when a voice stops
        // partway through the pass.
        if (writesMod)
            std::memset(modOut, 0, sizeof(int32) * frames);
        if (v.State == VOICE_SILENT || !((SoundOutputState.VoiceMask >> voice) & 1))
            continue;
        const bool pitchMod = ((modulated >> voice) & 1) != 0;
        // The first block is decoded here, on the voice's first mixed pass. The index starts at
        // the whole part of the step, held to 1 through 15 so that NextSample lies inside this
        // block: a step of 0x2800 starts at 1.
        if (v.NeedsDecode) {
            DecodeSampleBlock(v);
            v.NeedsDecode = 0;
            v.Sample = v.BlockSamples[4];
            uint32 idx = v.Step >> 16;
            v.SampleIndex = idx == 0 ? 1 : idx > 15 ? 15 : idx;
            v.NextSample = v.BlockSamples[4 + v.SampleIndex];
        }
        int32 *echo = v.EchoTarget ? v.EchoTarget : DiscardBuffer;
        for (uint32 j = 0; j < frames; j++) {
            uint32 f = v.Step;
            if (pitchMod) {
                // Turns the modulator into a 2.14 pitch factor between roughly 0 and 2. With m =
                // 16384, (49152 >> 1) + 1 = 24577, about 1.5 times the step; with m = 0 it is
                // 16385, practically unchanged. A factor of zero or less freezes the position,
                // since casting it to unsigned would give a huge step.
                const int64 m = ((int64)(modIn[j] >> 7) * PitchRateRatio) >> 16;
                const int64 factor = ((m + 32768) >> 1) + 1;
                const uint64 step = factor <= 0 ? 0 : ((uint64)factor * v.Step) >> 14;
                f = (uint32)(step > MAX_MODULATED_STEP ? MAX_MODULATED_STEP : step);
            }
            // The envelope goes first, and if it stops the voice the position is not moved. Either
            // failure ends this voice for the rest of the pass.
            if (!StepEnvelope(v, voice) || !StepSample(v, voice, f))
                break;
            if (interpolate && v.Kind == 0) {
                if (v.SampleIndex == SAMPLE_ENDED) {
                    v.Sample = 0;
                } else {
                    // The top 8 bits of the fraction select the weights, and s[4] is the newest
                    // sample, the same one as NextSample. At low indexes the window reaches back
                    // into the four samples carried over from the previous block. Weights in a row
                    // add up to a little under 32768: at fraction 0 they total 31792, so a steady
                    // 1000 comes out as 970.
                    const int16 *c = SoundInterpolationTable[v.Position >> 8];
                    const int16 *s = v.BlockSamples + v.SampleIndex;
                    const int32 out = (s[1] * c[3] + s[2] * c[2] + s[3] * c[1] + s[4] * c[0]) >> 15;
                    v.Sample = (int16)Clamp16(out);
                }
            }
            // Sample 16000 at level 64 gives w = 1024000 and a = 8000; a volume of 64 then gives
            // 4000.
            const int32 w = v.Sample * v.EnvelopeLevel;
            const int32 a = w >> 7;
            // Outside direct gain, levels of 7 and below are cut to silence in the mix. The voice
            // still advances and still feeds the modulator buffer.
            const bool silent = v.EnvelopeMode != VOICE_DIRECT_GAIN && v.EnvelopeLevel <= 7;
            // The modulator is taken after the envelope but before the volumes, so a voice with
            // zero volume can still bend the pitch of the next one.
            if (writesMod)
                modOut[j] = w;
            if (Stereo) {
                const int32 left = silent ? 0 : (v.VolumeLeft * a) >> 7;
                const int32 right = silent ? 0 : (a * v.VolumeRight) >> 7;
                MixBuffer[2 * j + r] += left;
                MixBuffer[2 * j + 1 - r] += right;
                echo[2 * j + r] += left;
                echo[2 * j + 1 - r] += right;
            } else {
                // Mono uses VolumeLeft as the voice's only volume.
                const int32 out = silent ? 0 : (a * v.VolumeLeft) >> 7;
                MixBuffer[j] += out;
                echo[j] += out;
            }
        }
    }
}

// Output stage: EchoMode 0 echo off, 1 identity FIR, 2 FIR.
template <bool Sixteen, bool Stereo, int EchoMode> void OutputSamples(uint8 *out, uint32 count)
{
    SoundDspStateRecord &d = SoundDspState;
    SoundEchoUnit &e = SoundEcho;
    int32 volume = PortOptions.VolumeLevel;
    // The level is an integer gain applied after mixing and limited to 1 through 5, so a setting
    // of 0 plays at gain 1 and does not mute.
    volume = volume < 1 ? 1 : volume > 5 ? 5 : volume;
    // The FIR history holds eight samples per channel. Stereo interleaves the channels, so it
    // needs 16 slots and a stride of 2 to keep each tap on its own channel.
    constexpr uint32 mask = Stereo ? 15 : 7;
    constexpr uint32 stride = Stereo ? 2 : 1;
    uint32 pos = d.EchoPosition;
    // The length is capped to the ring's size. If it has shrunk below the saved position, one
    // sample is handled there before the position wraps to 0; a length of 0 keeps using slot 0.
    const uint32 length = d.EchoLength > SOUND_ECHO_RING ? SOUND_ECHO_RING : d.EchoLength;
    if (pos >= SOUND_ECHO_RING)
        pos = 0;
    for (uint32 j = 0; j < count; j++) {
        const uint32 s = Stereo ? (j & 1) : 0;
        int32 v;
        // With echo off, the ring, the FIR history and the smoothing state are not touched, so
        // they still hold their old contents when echo is turned on again.
        if (EchoMode == 0) {
            v = d.MasterVolumeOut[s] * MixBuffer[j];
        } else {
            // The slot is read before it is overwritten further down, which makes the ring's
            // length the echo delay.
            const int32 echo = e.EchoRing[pos];
            int32 y = echo;
            if (EchoMode == 2) {
                // The newest sample goes in first so that tap 0 applies to it and tap 7 to the
                // oldest. The subtraction below is unsigned, so with the mask it lands on the
                // right slot even when it goes below zero.
                e.FirHistory[e.FirPosition & mask] = echo;
                int32 sum = 0;
                for (uint32 k = 0; k < 8; k++)
                    sum += e.FirHistory[(e.FirPosition - k * stride) & mask] * e.FirTaps[k];
                // Kept to 16 bits, the width of the chip's own filter output:
                // taps adding up to more than 128 would otherwise make the
                // echo louder than any sample can be and feed that back.
                y = Clamp16(sum / 128);
                e.FirPosition++;
            }
            // The ring keeps 16-bit samples, as the chip's echo memory does:
            // with full feedback the unfiltered echo would otherwise grow by
            // the input every lap until its products overflow.
            e.EchoRing[pos] = Clamp16((y * d.EchoFeedback) / 128 + EchoInputBuffer[j]);
            if (++pos >= length)
                pos = 0;
            // The filtered echo takes its own volume here, independent of the feedback. What is
            // stored back in the ring is therefore not affected by the echo or master volumes.
            v = y * d.EchoVolumeOut[s] + d.MasterVolumeOut[s] * MixBuffer[j];
        }
        if (Sixteen) {
            int32 u = v / 128;
            if (EchoMode != 0) {
                // A light low-pass per channel, 7/8 of the new value plus 1/8 of the last output.
                // Starting from 0, a steady 800 gives 700 and then 787.
                e.SmoothingState[s] = (7 * u + e.SmoothingState[s]) >> 3;
                u = e.SmoothingState[s];
            }
            ((int16 *)out)[j] = (int16)Clamp16(u * volume);
        } else {
            // Eight-bit output is unsigned around 128. The division truncates before the gain is
            // applied: v = 100000 gives 3, a gain of 2 makes it 6, and 134 is written.
            int32 u = (v / 32768) * volume;
            u = u < -128 ? -128 : u > 127 ? 127 : u;
            out[j] = (uint8)(u + 128);
        }
    }
    // Saved so that the next pass continues at the same place in the ring. In stereo this depends
    // on an even count, which keeps left and right on alternating slots.
    d.EchoPosition = pos;
}

typedef void (*OutputFn)(uint8 *out, uint32 count);
// [sixteen][stereo][echo mode]
constexpr OutputFn OutputTable[2][2][3] = {
    {{OutputSamples<false, false, 0>, OutputSamples<false, false, 1>, OutputSamples<false, false, 2>},
     {OutputSamples<false, true, 0>, OutputSamples<false, true, 1>, OutputSamples<false, true, 2>}},
    {{OutputSamples<true, false, 0>, OutputSamples<true, false, 1>, OutputSamples<true, false, 2>},
     {OutputSamples<true, true, 0>, OutputSamples<true, true, 1>, OutputSamples<true, true, 2>}},
};

void WriteSilence(uint8 *out, uint32 count, bool sixteen)
{
    // Silence is 0 for signed 16-bit samples but 0x80, the midpoint, for unsigned 8-bit ones. Here
    // count is in samples, not bytes.
    if (sixteen)
        std::memset(out, 0, (size_t)count * 2);
    else
        std::memset(out, 0x80, count);
}

// The emulated sound of one pass of at most SOUND_MAX_MIX samples.
void MixEmulatedChunk(uint8 *out, uint32 count)
{
    SoundOutputStateRecord &o = SoundOutputState;
    const bool sixteen = o.SixteenBit != 0;
    // A muted pass does not run the voices, so envelopes, positions and echo stand still until
    // sound returns. The Ram test is needed because block decoding and loop lookup read through
    // that pointer unchecked.
    if (o.Mute || !SoundCpuState.Ram) {
        WriteSilence(out, count, sixteen);
        return;
    }
    const size_t bytes = sizeof(int32) * count;
    std::memset(MixBuffer, 0, bytes);
    std::memset(EchoInputBuffer, 0, bytes);
    // Never read, but cleared too so its sums stay in range.
    std::memset(DiscardBuffer, 0, bytes);
    if (o.Stereo)
        MixVoices<true>(count);
    else
        MixVoices<false>(count);
    const int echoMode = Settings.EchoOff ? 0 : SoundDspState.FirIsIdentity ? 1 : 2;
    OutputTable[sixteen][o.Stereo ? 1 : 0][echoMode](out, count);
}

// Set while MixSound mixes for a recording: the tracks belong to the sound
// output, and a recording taking their samples would take them from it.
thread_local bool MixingWithoutTracks = false;

// One pass of at most SOUND_MAX_MIX samples, under the lock: the emulated
// sound, and the audio tracks that play joined to it at the output rate.
void MixChunk(uint8 *out, uint32 count)
{
    MixEmulatedChunk(out, count);
    const SoundOutputStateRecord &o = SoundOutputState;
    // Runs even after a muted pass, because Mute only silences the emulated part.
    if (TrackAudioMixer && !MixingWithoutTracks)
        TrackAudioMixer(out, count, o.SixteenBit != 0, o.Stereo != 0, o.OutputRate);
}

} // namespace

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

void DecodeSampleBlock(SoundVoice &v)
{
    // The last four decoded samples move to the front, giving the interpolation its history across
    // the block boundary. This must happen before the new samples overwrite them.
    for (int i = 0; i < 4; i++)
        v.BlockSamples[i] = v.BlockSamples[16 + i];
    if (v.BlockAddress >= 0xFFF7) {
        // The block would run past the end of sound RAM.
        v.LastBlock = 1;
        v.Loop = 0;
        // Leaves the 16 decoded samples as they were, so the voice plays them once more and then
        // ends, as the block now counts as last and not looping.
        return;
    }
    const uint8 *block = SoundCpuState.Ram + v.BlockAddress;
    const uint8 h = block[0];
    v.LastBlock = h & 1;
    // The loop bit is taken only from a last block, the only place where StepSample consults it.
    if (h & 1)
        v.Loop = (h >> 1) & 1;
    const int filter = (h >> 2) & 3;
    const int range = h >> 4;
    int32 p1 = v.Previous1, p2 = v.Previous2;
    int16 *dst = v.BlockSamples + 4;
    for (int i = 0; i < 16; i++) {
        const uint8 byte = block[1 + (i >> 1)];
        // Sign-extends a 4-bit value, high half of the byte first: 0xE5 yields -2 and then 5.
        const int32 n = (int32)((i & 1) ? (byte << 28) : ((byte & 0xF0) << 24)) >> 28;
        int32 s;
        // Ranges up to 12 scale the value by a power of two and halve it, so -8 at range 12 gives
        // -16384. Above 12 only the sign counts, giving -2048 or 0.
        if (range <= 12)
            s = (n * (1 << range)) >> 1;
        else
            s = n < 0 ? -2048 : 0;
        switch (filter) {
        case 1:
            // The history holds stored samples, which are twice the scale of s, so the shifts here
            // amount to 15/16 of the previous sample. With p1 = 3200 and s = 100 this is 100 +
            // 1600 - 100 = 1600, stored as 3200.
            s = Clamp16(s + (p1 >> 1) + ((-p1) >> 5));
            break;
        case 2:
            // In stored scale this predicts 61/32 of the previous sample minus 15/16 of the one
            // before it.
            s = Clamp16(s + p1 + ((-(p1 + (p1 >> 1))) >> 5) - (p2 >> 1) + (p2 >> 5));
            break;
        case 3:
            // In stored scale this predicts 115/64 of the previous sample minus 13/16 of the one
            // before it.
            s = Clamp16(s + p1 + ((-13 * p1) >> 7) - (p2 >> 1) + ((p2 + (p2 >> 1)) >> 4));
            break;
        default:
            break;
        }
        // Doubling wraps to 16 bits instead of saturating: s = 20000 is stored as -25536. The
        // wrapped value also goes into the history, so later predictions build on what was really
        // output.
        const int16 stored = (int16)(uint16)(uint32)(2 * s);
        dst[i] = stored;
        p2 = p1;
        p1 = stored;
    }
    // One header byte plus eight bytes of packed samples.
    v.BlockAddress += 9;
    v.Previous1 = p1;
    v.Previous2 = p2;
    // For ranges of 13 and up, the high half of the previous header is kept and only the low half
    // is updated.
    v.BlockHeader = range >= 13 ? (uint8)((h & 0x0F) | (v.BlockHeader & 0xF0)) : h;
}

// The two wrappers cap count at the buffer size but neither clear the mix buffers nor check that
// sound RAM exists; both are up to the caller.
void MixVoicesStereo(uint32 count) { MixVoices<true>(count > SOUND_MAX_MIX ? SOUND_MAX_MIX : count); }
void MixVoicesMono(uint32 count) { MixVoices<false>(count > SOUND_MAX_MIX ? SOUND_MAX_MIX : count); }

void BuildInterpolationTable()
{
    // Turns the four columns into rows, so the weights for one fraction lie next to each other
    // when MixVoices reads them.
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 4; c++)
            SoundInterpolationTable[i][c] = InterpolationColumns[c][i];
}

void MixSoundAt(uint8 *buffer, uint32 count, uint32 byteOffset)
{
    if (!buffer)
        return;
    SoundStateLock();
    MixSoundAtLocked(buffer, count, byteOffset);
    SoundStateUnlock();
}

// The caller must already hold the sound state lock. Here count is in samples, with both channels
// counted in stereo, while byteOffset is in bytes.
void MixSoundAtLocked(uint8 *buffer, uint32 count, uint32 byteOffset)
{
    if (!buffer)
        return;
    // Large requests are split here, so no caller can overrun the buffers.
    const uint32 bytesPerSample = SoundOutputState.SixteenBit ? 2 : 1;
    // In 16-bit output an odd offset is rounded down, so 5 becomes 4 and samples stay on 2-byte
    // boundaries relative to the buffer.
    uint8 *out = buffer + (SoundOutputState.SixteenBit ? (byteOffset & ~1u) : byteOffset);
    while (count > 0) {
        const uint32 chunk = count > SOUND_MAX_MIX ? SOUND_MAX_MIX : count;
        MixChunk(out, chunk);
        out += (size_t)chunk * bytesPerSample;
        count -= chunk;
    }
}

void MixSound(uint8 *buffer, uint32 count)
{
    // The flag is per thread, so sound output running on another thread keeps its tracks
    // meanwhile. Mixing this way still advances the shared voices, noise and echo just as normal
    // output does.
    MixingWithoutTracks = true;
    MixSoundAt(buffer, count, 0);
    MixingWithoutTracks = false;
}

bool SetSoundMute(bool mute)
{
    // The mixer on the sound timer reads the flag under the lock.
    SoundStateLock();
    const bool previous = SoundOutputState.Mute != 0;
    SoundOutputState.Mute = mute ? 1 : 0;
    SoundStateUnlock();
    // Returning the old state lets a caller mute for a while and then put back what was there
    // before.
    return previous;
}
