// The sound module: the SPC700 sound CPU with its I/O page and timers, the
// sound DSP (voices, envelopes, sample blocks, echo and FIR) and the sample
// output that the front end calls on request.
//
// Threads: everything here runs on the emulation thread except MixSoundAt,
// which the front end also calls from its sound timer. The DSP records are
// guarded by one lock that MixSoundAt holds for a whole mix and that every DSP
// register write, DSP reset, rate change and snapshot restore takes for its own
// short work (SoundStateLock / SoundStateUnlock).
#pragma once
#include "port.h"

// ---------------------------------------------------------------------------
// Sound CPU
// ---------------------------------------------------------------------------

enum : uint8 {
    SPC_FLAG_CARRY = 0x01,
    SPC_FLAG_ZERO = 0x02,
    SPC_FLAG_IRQ = 0x04,
    SPC_FLAG_HALF = 0x08,
    SPC_FLAG_BREAK = 0x10,
    SPC_FLAG_PAGE = 0x20,       // direct page is page 1
    SPC_FLAG_OVERFLOW = 0x40,
    SPC_FLAG_NEGATIVE = 0x80,
};

struct SoundCpuStateRecord {
    uint8 *PcPtr;               // next opcode inside Ram; the architectural PC is PcPtr - Ram
    uint8 *Ram;                 // 64 KB sound RAM
    uint8 *DirectPage;          // Ram or Ram + 256, from P bit 5
    uint8 Executing;            // 1 while the sound CPU is to be run
    uint8 BitIndex;             // bit number of the last mem.bit operand
    uint32 LastAddress;         // last 16-bit effective address (read-modify-write target)
    uint8 *WaitAddress1;        // PcPtr of the latest port or counter read
    uint8 *WaitAddress2;        // the one before
    uint32 WaitCounter;         // activity count of the idle-loop skip
    uint8 Carry;                // 0 or 1
    uint8 Zero;                 // Z when 0, N is bit 7
    uint8 Overflow;             // 0 or 1
    int32 TimerCatchUpPosition; // master-cycle position of the next catch-up tick (x192 scale)
    uint32 TimerCatchUpStep;    // 0-7
    uint32 CycleUnit;           // master cycles per sound-CPU cycle (14)
    uint32 TwoCycleUnits;       // extra cost of a taken branch
    uint8 P;                    // NVPBHIZC; only I, H, B, P valid while running
    uint8 A, Y;
    uint8 X;
    uint8 S;
    uint16 PC;                  // written only when the register file is packed
};

typedef void (*SoundCpuOpHandler)();

extern SoundCpuStateRecord SoundCpuState;
extern const SoundCpuOpHandler SoundCpuOpTable[256];
extern const uint8 SoundCpuOpCycles[256];
extern uint32 SoundCpuCycleTable[256];
extern const uint8 SoundCpuBootRom[64];

// ---------------------------------------------------------------------------
// I/O unit: ports, DSP register file, timers
// ---------------------------------------------------------------------------

struct SoundUnitStateRecord {
    int32 Cycles;               // sound CPU position in master cycles within the line
    uint8 BootRomShown;         // boot ROM mapped at $FFC0-$FFFF
    uint8 KeyedVoices;          // voices keyed on and not yet ended or keyed off
    uint8 OutPorts[4];          // $F4-$F7 as written by the sound CPU
    uint8 DspRegisters[128];
    uint8 RamUnderRom[64];      // RAM behind the boot ROM
    uint16 TimerCount[3];       // stage counters
    uint16 TimerTarget[3];      // 1-256
    uint8 TimerEnabled[3];
    uint8 TimerTargetWritten[3];
};

extern SoundUnitStateRecord SoundUnitState;

// One instruction of the sound CPU: cost first, then the handler.
TAMRIKOV_INLINE void SoundCpuStep()
{
    const uint8 op = *SoundCpuState.PcPtr;
    SoundUnitState.Cycles += (int32)SoundCpuCycleTable[op];
    SoundCpuOpTable[op]();
}

// The frame loop's burst: runs while Cycles <= limit (Executing tested once by
// the caller). RunSoundCpuBelow is the idle-skip form (Cycles < limit).
// A burst holds the sound-state lock once for all its instructions and the
// DSP accesses they make, so the mixer on the sound timer never sees sound
// RAM or the DSP half-written.
void SoundBurstBegin();
void SoundBurstEnd();
TAMRIKOV_INLINE void RunSoundCpuTo(int32 limit)
{
    if (SoundUnitState.Cycles > limit)
        return;
    SoundBurstBegin();
    while (SoundUnitState.Cycles <= limit)
        SoundCpuStep();
    SoundBurstEnd();
}
TAMRIKOV_INLINE void RunSoundCpuBelow(int32 limit)
{
    if (SoundUnitState.Cycles >= limit)
        return;
    SoundBurstBegin();
    while (SoundUnitState.Cycles < limit)
        SoundCpuStep();
    SoundBurstEnd();
}

// Direct-page read with the I/O rules (page 0 only).
uint8 ReadSoundCpuMemory(uint8 offset);
// Full 16-bit data accesses with the I/O rules (tests, tools).
uint8 SoundCpuReadByte(uint16 address);
void SoundCpuWriteByte(uint16 address, uint8 value);

// Folds Carry/Zero/Overflow into P and writes PC (frame end, snapshot writers).
void PackSoundCpuRegisters();
// Takes the flags out of P, sets DirectPage and PcPtr from P and PC (loaders).
void UnpackSoundCpuRegisters();

void WriteSoundControlPort(uint8 value);
void CatchUpSoundTimers();
void PokeSoundRam(uint16 address, uint8 value);

// Main-CPU side of $2140-$217F (the register page stores the mirror byte
// itself). The write lands in sound RAM $F4 + (address & 3); the read returns
// OutPorts (only meaningful while Settings.SoundCpuEnabled is set). Both wake
// the sound CPU and count activity for its idle-loop skip.
void MainCpuWriteSoundPort(uint16 address, uint8 value);
uint8 MainCpuReadSoundPort(uint16 address);

// Line end, step "cycles": lowers the sound CPU position by the line (or
// zeroes it while stopped) and the timer catch-up position, without wrapping.
void SoundLineEndCycles();
// Line end, timer stepping, after the vertical counter was advanced.
void StepSoundTimersForLine(uint32 newVCounter);

// ---------------------------------------------------------------------------
// DSP
// ---------------------------------------------------------------------------

enum SoundVoiceStateCode : uint32 {
    VOICE_SILENT = 0,
    VOICE_ATTACK = 1,
    VOICE_DECAY = 2,
    VOICE_SUSTAIN = 3,
    VOICE_RELEASE = 4,
    VOICE_DIRECT_GAIN = 5,
    VOICE_INCREASE_LINEAR = 6,
    VOICE_INCREASE_BENT = 7,
    VOICE_DECREASE_LINEAR = 8,
    VOICE_DECREASE_EXPONENTIAL = 9,
};

enum : uint32 {
    ENVELOPE_NONE = 0,
    ENVELOPE_ADSR = 1,
    ENVELOPE_RELEASE = 4,
};

// DSP register numbers.
enum : uint8 {
    DSP_VOLL = 0x00, DSP_VOLR = 0x01, DSP_PITCHL = 0x02, DSP_PITCHH = 0x03, DSP_SRCN = 0x04,
    DSP_ADSR1 = 0x05, DSP_ADSR2 = 0x06, DSP_GAIN = 0x07, DSP_ENVX = 0x08, DSP_OUTX = 0x09,
    DSP_FIR = 0x0F,
    DSP_MVOLL = 0x0C, DSP_MVOLR = 0x1C, DSP_EVOLL = 0x2C, DSP_EVOLR = 0x3C, DSP_KON = 0x4C,
    DSP_KOFF = 0x5C, DSP_FLG = 0x6C, DSP_ENDX = 0x7C, DSP_EFB = 0x0D, DSP_PMON = 0x2D,
    DSP_NON = 0x3D, DSP_EON = 0x4D, DSP_DIR = 0x5D, DSP_ESA = 0x6D, DSP_EDL = 0x7D,
};

constexpr uint32 SAMPLE_ENDED = 0xFFFFFF;   // SampleIndex of a finished non-looping sample

struct SoundVoice {
    uint32 State;               // SoundVoiceStateCode
    uint32 Kind;                // 0 sample, 1 noise
    int16 VolumeLeft, VolumeRight;
    uint32 RateHz;
    uint32 Step;                // 16.16 input samples per output sample
    uint32 Position;            // 16.16 fraction
    uint8 Loop;
    uint8 BlockHeader;
    int32 EnvelopeLevel;        // 0-127
    int16 EnvelopeTarget;
    uint32 EnvelopeError;       // 16.16
    uint32 EnvelopeStep;        // 16.16 per output sample
    int32 AttackTime, DecayTime, SustainTime;   // ms, -1 never
    int32 SustainLevel;         // 1-8
    int16 Sample;
    int16 BlockSamples[20];     // 0-3 history, 4-19 current block
    int16 SavedPrevious[2];
    uint16 SourceNumber;
    uint8 LastBlock;
    uint8 NeedsDecode;
    uint32 BlockAddress;
    uint32 SampleIndex;         // 0-15, or SAMPLE_ENDED
    int32 *EchoTarget;          // EchoInputBuffer or DiscardBuffer
    uint32 EnvelopeMode;
    int32 EnvelopeLevelFine;    // level << 24
    int16 NextSample;
    int32 Previous1, Previous2;
    uint8 Looped;
};

struct SoundDspStateRecord {
    int16 MasterVolumeLeft, MasterVolumeRight;
    int16 EchoVolumeLeft, EchoVolumeRight;
    uint32 EchoEnabled;
    int32 EchoFeedback;
    uint32 EchoPosition;
    uint32 EchoLength;
    uint32 EchoWriteEnabled;
    uint32 EchoVoiceMask;
    uint32 PitchModMask;
    SoundVoice Voices[8];
    uint8 FirIsIdentity;
    int32 MasterVolumeOut[2];
    int32 EchoVolumeOut[2];
    uint32 NoiseFrequency;
};

extern SoundDspStateRecord SoundDspState;

// Envelope tables in ms (-1 = never).
extern const int32 SoundAttackTimes[16];
extern const int32 SoundDecayTimes[8];
extern const int32 SoundDecreaseTimes[32];
extern const int32 SoundLinearTimes[32];
extern const int32 SoundEnvelopeSteps[10];
extern const uint32 SoundNoiseFrequencies[32];

void WriteDspPort(uint8 value);
uint8 ReadDspPort();
// Register write without the port (loaders, tests): the same effects.
void WriteDspRegister(uint8 address, uint8 value);

void ApplyEnvelopeRegisters(int voice, uint8 gain, uint8 adsr1, uint8 adsr2);
void KeyOnVoice(int voice);
void KeyOffVoice(int voice);
void StopVoiceAtSampleEnd(int voice);
void SetVoiceEndFlag(int voice);
void SetVoiceVolume(int voice, int8 left, int8 right);
void SetMasterVolume(int8 left, int8 right);
void SetEchoVolume(int8 left, int8 right);
void SetEchoFeedback(int value);
void SetPitchModulation(uint8 mask);
void SetFirTap(int index, int8 value);
void SetVoiceAdsr(int voice, int32 attack, int32 decay, int32 sustainTime, int32 sustainLevel);
void SetEnvelopeLevel(int voice, int32 level);
uint8 GetEnvelopeLevel(int voice);
void SetVoiceSource(int voice, uint8 srcn);
void SetVoicePitch(int voice, uint32 hz);
void SetVoiceRate(int voice, uint32 hz);
void SetVoiceKind(int voice, uint32 kind);
bool SetEnvelopeMode(int voice, uint32 mode);
void SetEnvelopeRate(SoundVoice &v, int32 timeMs, int direction, int32 target);
void SetVoiceEnvelopeRate(int voice, int32 timeMs, int direction, int32 target);
void SetEchoEnable(uint8 mask);
void SetEchoDelay(uint32 edl);
void SetEchoWrite(uint32 on);

// ---------------------------------------------------------------------------
// Voices, echo and output
// ---------------------------------------------------------------------------

constexpr uint32 SOUND_MAX_MIX = 16384;     // samples per internal mix pass
constexpr uint32 SOUND_ECHO_RING = 24000;   // echo ring entries

struct SoundOutputStateRecord {
    uint32 VoiceMask;
    uint32 OutputRate;
    uint32 BlockBytes;
    uint32 NoiseState;
    uint8 Mute;
    uint32 Stereo;
    uint8 SixteenBit;
    uint32 MixedAhead;
    uint32 LineAccumulator;
    uint32 LineStep;
};

struct SoundEchoUnit {
    int32 EchoRing[SOUND_ECHO_RING];
    int32 FirTaps[8];
    int32 FirHistory[16];
    uint32 FirPosition;
    int32 SmoothingState[2];
};

extern SoundOutputStateRecord SoundOutputState;
extern SoundEchoUnit SoundEcho;
extern int32 MixBuffer[SOUND_MAX_MIX];
extern int32 EchoInputBuffer[SOUND_MAX_MIX];
extern int32 DiscardBuffer[SOUND_MAX_MIX];
extern int64 PitchRateRatio;
extern int16 SoundInterpolationTable[256][4];

void DecodeSampleBlock(SoundVoice &v);
void MixVoicesStereo(uint32 count);
void MixVoicesMono(uint32 count);
void BuildInterpolationTable();

// count samples (both channels counted) at buffer + byteOffset; any count.
// Both carry the playing audio tracks, MixSoundAt for the sound output;
// MixSound, the recordings' mix, carries the emulated sound alone.
void MixSoundAt(uint8 *buffer, uint32 count, uint32 byteOffset);
void MixSound(uint8 *buffer, uint32 count);

// ---------------------------------------------------------------------------
// Start-up, reset and rates
// ---------------------------------------------------------------------------

bool AllocateSoundMemory();
void FreeSoundMemory();
bool InitSound(int mode, bool stereo, int blockSize);
void ResetSoundUnit();
void ResetSoundDsp(bool full);
void SetSoundOutputRate(uint32 hz);
void RestoreSoundAfterLoad();
bool SetSoundMute(bool mute);

// The lock shared by the mixer and the DSP writers. The public DSP entry
// points (WriteDspPort, ResetSoundDsp, SetSoundOutputRate, RestoreSoundAfterLoad,
// MixSoundAt) take it themselves; the setters above run under theirs.
void SoundStateLock();
void SoundStateUnlock();
// The sound timer's form: false at once when the emulation holds the lock.
bool SoundStateTryLock();
// MixSoundAt and SetSoundOutputRate for a caller that holds the lock.
void MixSoundAtLocked(uint8 *buffer, uint32 count, uint32 byteOffset);
void SetSoundOutputRateLocked(uint32 hz);

// Front-end service that InitSound calls to open the host device.
bool OpenSoundDevice();

// Records restored from a file: every envelope state and mode, sample index,
// sample address and echo position the mixer uses as an index or a count is
// in range, and the timers' targets are ones the ports can set (0 for 256).
inline bool SoundDspStateValid(const SoundDspStateRecord &d)
{
    if (d.EchoLength > SOUND_ECHO_RING || d.EchoPosition >= SOUND_ECHO_RING)
        return false;
    for (const SoundVoice &v : d.Voices)
        if (v.State > VOICE_DECREASE_EXPONENTIAL || v.EnvelopeMode > VOICE_DECREASE_EXPONENTIAL ||
            (v.SampleIndex > 15 && v.SampleIndex != SAMPLE_ENDED) || v.BlockAddress > 0xFFFF ||
            v.EnvelopeLevel < 0 || v.EnvelopeLevel > 127 || v.SustainLevel < 0 || v.SustainLevel > 8 ||
            v.Kind > 1)
            return false;
    return true;
}
inline bool SoundUnitStateValid(const SoundUnitStateRecord &u)
{
    for (int t = 0; t < 3; t++)
        if (u.TimerTarget[t] > 256)
            return false;
    return true;
}
