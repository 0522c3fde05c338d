// Sound DSP register side: what each register write does to the voice and
// mixer records at once, the computed reads (ENVX, OUTX), key on and off, the
// envelope rate conversion to steps per output sample, and the DSP resets,
// output-rate changes and snapshot restore.
#include "apu.h"
#include "gamefix.h"
#include "settings.h"

#include <cstdlib>

// Turns register writes into changes of the voice and mixer records, and reads back live voice
// values. A write goes from WriteDspPort or WriteDspRegister to WriteRegisterUnlocked, which calls
// a setter and normally stores the byte last, so setters that read the register file still see the
// old value. The setters take no lock: their caller must hold the sound-state lock, which is not
// recursive. Steps and the echo length derive from OutputRate, so a rate change or a restored
// snapshot recomputes them from the stored rates and registers.
SoundDspStateRecord SoundDspState;

// Indexed by the low four bits of ADSR1. ApplyEnvelopeRegisters can turn the last entry, 1 ms,
// into 0, which makes key on skip the attack.
const int32 SoundAttackTimes[16] = {4100, 2600, 1500, 1000, 640, 380, 260, 160, 96, 64, 40, 24, 16, 10, 6, 1};
const int32 SoundDecayTimes[8] = {1200, 740, 440, 290, 180, 110, 74, 37};
// Used for the sustain phase through the low five bits of ADSR2, and at half the time for the
// exponential gain decrease. The -1 at index 0 becomes a step of 0 in SetEnvelopeRate, so the
// level holds.
const int32 SoundDecreaseTimes[32] = {
    -1, 38000, 28000, 24000, 19000, 14000, 12000, 9400, 7100, 5900, 4700, 3500, 2900, 2400, 1800, 1500,
    1200, 880, 740, 590, 440, 370, 290, 220, 180, 150, 110, 92, 74, 55, 37, 18};
// Shared by the gain increases, linear and bent, and by the linear decrease, indexed by the low
// five bits of GAIN.
const int32 SoundLinearTimes[32] = {
    -1, 4100, 3100, 2600, 2000, 1500, 1300, 1000, 770, 640, 510, 380, 320, 260, 190, 160,
    130, 96, 80, 64, 48, 40, 32, 24, 20, 16, 12, 10, 8, 6, 4, 2};
// Steps of a full traverse of each envelope state.
const int32 SoundEnvelopeSteps[10] = {0, 64, 619, 619, 128, 1, 64, 55, 64, 368};
// Indexed by the low five bits of FLG. Entry 0 gives noise voices a Step of 0.
const uint32 SoundNoiseFrequencies[32] = {
    0, 16, 21, 25, 31, 42, 50, 63, 84, 100, 125, 167, 200, 250, 333, 400,
    500, 667, 800, 1000, 1300, 1600, 2000, 2700, 3200, 4000, 5300, 6400, 8000, 10700, 16000, 32000};

namespace {

SoundDspStateRecord &D = SoundDspState;
inline uint8 *Regs() { return SoundUnitState.DspRegisters; }
// Voice registers sit at voice * 16 + r, so ADSR1 of voice 3 is 0x35.
inline uint8 Reg(int voice, int r) { return SoundUnitState.DspRegisters[(voice << 4) | r]; }

// Averages magnitudes, so left and right volumes of opposite sign do not cancel: -64 and 32 give
// 48. Two values of -128 give 128, which needs the int16 result.
inline int16 MonoMean(int l, int r) { return (int16)((std::abs(l) + std::abs(r)) / 2); }

// Sample-directory entry of a source: start (offset 0) or loop address (offset 2).
inline uint32 DirectoryWord(uint32 srcn, uint32 offset)
{
    const uint8 *ram = SoundCpuState.Ram;
    // Entries are four bytes long and the address wraps at 64 KB. With DIR 0x20 and source 3 the
    // start address is read from 0x200C, low byte first, and the loop address from 0x200E.
    const uint32 a = (Regs()[DSP_DIR] * 256u + srcn * 4u + offset) & 0xFFFF;
    return (uint32)(ram[a] | (ram[(a + 1) & 0xFFFF] << 8));
}

} // namespace

// ---------------------------------------------------------------------------
// Envelopes
// ---------------------------------------------------------------------------

void SetEnvelopeRate(SoundVoice &v, int32 timeMs, int direction, int32 target)
{
    (void)direction;   // the state decides the direction of each step
    // The target is stored even for a silent voice, whose step is left alone by the return below.
    v.EnvelopeTarget = (int16)target;
    if (timeMs < 0)
        timeMs = 0;
    if (v.State == VOICE_SILENT)
        return;
    const uint32 rate = SoundOutputState.OutputRate;
    // A step of 0 freezes the level. It covers direct gain, the -1 times clamped above, and an
    // output rate not yet set, which would divide by zero. The state check keeps the index inside
    // the ten-entry step table.
    if (timeMs == 0 || rate == 0 || v.State > VOICE_DECREASE_EXPONENTIAL) {
        v.EnvelopeStep = 0;
        return;
    }
    // 65536000 is 1000 ms times 65536, giving 16.16 steps per output sample. An attack of 64 ms at
    // 32000 Hz gives 65536000 * 64 / (64 * 32000) = 2048, or 1/32 step per sample, so its 64 steps
    // take 2048 samples, which is 64 ms.
    v.EnvelopeStep = (uint32)((uint64)65536000 * (uint64)SoundEnvelopeSteps[v.State] / ((uint64)timeMs * rate));
}

void SetVoiceEnvelopeRate(int voice, int32 timeMs, int direction, int32 target)
{
    SetEnvelopeRate(D.Voices[voice & 7], timeMs, direction, target);
}

// Decides which mode changes a voice accepts, and callers touch rates only when it returns true.
// ADSR is accepted from no mode or from ADSR itself, so a voice that went over to gain ignores
// ADSR until key on clears its mode. Release needs some mode to be set, and a releasing voice
// refuses both ADSR and gain.
bool SetEnvelopeMode(int voice, uint32 mode)
{
    SoundVoice &v = D.Voices[voice & 7];
    switch (mode) {
    case ENVELOPE_ADSR:
        if (v.EnvelopeMode != ENVELOPE_NONE && v.EnvelopeMode != ENVELOPE_ADSR)
            return false;
        v.EnvelopeMode = ENVELOPE_ADSR;
        return true;
    case ENVELOPE_RELEASE:
        if (v.EnvelopeMode == ENVELOPE_NONE)
            return false;
        v.EnvelopeMode = ENVELOPE_RELEASE;
        return true;
    default:
        if (mode < VOICE_DIRECT_GAIN || mode > VOICE_DECREASE_EXPONENTIAL || v.EnvelopeMode == ENVELOPE_RELEASE)
            return false;
        v.EnvelopeMode = mode;
        // Gain modes 5 to 9 have the same numbers as their voice states, so the mode is assigned
        // directly. A silent voice only remembers the mode; KeyOnVoice starts it.
        if (v.State != VOICE_SILENT)
            v.State = mode;
        return true;
    }
}

// Stores all the times for later phases but recomputes the step only for the phase now running,
// leaving the current level untouched. In a gain or release state, or in silence, just the stored
// values change.
void SetVoiceAdsr(int voice, int32 attack, int32 decay, int32 sustainTime, int32 sustainLevel)
{
    SoundVoice &v = D.Voices[voice & 7];
    v.AttackTime = attack;
    v.DecayTime = decay;
    v.SustainTime = sustainTime;
    // The register field 0-7 becomes 1-8 eighths of full level. A field of 4 gives 5, so decay
    // aims at 5 * 127 / 8 = 79.
    v.SustainLevel = sustainLevel + 1;
    switch (v.State) {
    case VOICE_ATTACK: SetEnvelopeRate(v, attack, 1, 127); break;
    case VOICE_DECAY: SetEnvelopeRate(v, decay, -1, (v.SustainLevel * 127) / 8); break;
    case VOICE_SUSTAIN: SetEnvelopeRate(v, sustainTime, -1, 0); break;
    default: break;
    }
}

void SetEnvelopeLevel(int voice, int32 level)
{
    SoundVoice &v = D.Voices[voice & 7];
    if (v.State == VOICE_SILENT || v.State == VOICE_RELEASE)
        return;
    v.EnvelopeLevel = level;
    // The fine level must follow the coarse one. The largest level, 127, shifted by 24 still fits
    // a signed 32-bit value.
    v.EnvelopeLevelFine = level << 24;
}

// The result depends on the game fixes and settings. The readback fix takes precedence and returns
// a sixteenth of the level, so 127 reads as 7. Otherwise height reading must be enabled, or the
// stop-at-once fix active, to get anything but 0, and levels up to 7 also read as 0.
uint8 GetEnvelopeLevel(int voice)
{
    const SoundVoice &v = D.Voices[voice & 7];
    if (GameFixWord & FIX_ENVELOPE_READBACK)
        return (uint8)((v.EnvelopeLevel / 16) & 0x7F);
    const bool atOnce = (GameFixWord & FIX_STOP_VOICE_AT_ONCE) != 0;
    if (!Settings.SoundEnvelopeHeightReading && !atOnce)
        return 0;
    if (v.State == VOICE_SILENT)
        return 0;
    if (v.State == VOICE_DIRECT_GAIN && !atOnce)
        return 0;
    return v.EnvelopeLevel > 7 ? (uint8)v.EnvelopeLevel : 0;
}

// Picks the envelope source: bit 7 of ADSR1 selects ADSR, otherwise GAIN selects a fixed level
// (0x00-0x7F), linear decrease (0x80), exponential decrease (0xA0), linear increase (0xC0) or bent
// increase (0xE0), the last four with a rate in the low five bits. The mode is set before the
// rate, because SetEnvelopeRate picks its step count from the state.
void ApplyEnvelopeRegisters(int voice, uint8 gain, uint8 adsr1, uint8 adsr2)
{
    if (adsr1 & 0x80) {
        if (!SetEnvelopeMode(voice, ENVELOPE_ADSR))
            return;
        int32 attack = SoundAttackTimes[adsr1 & 15];
        if (attack == 1 && (adsr2 & 15) == 0)
            attack = 0;
        SetVoiceAdsr(voice, attack, SoundDecayTimes[(adsr1 >> 4) & 7], SoundDecreaseTimes[adsr2 & 31], adsr2 >> 5);
    } else if (!(gain & 0x80)) {
        if (SetEnvelopeMode(voice, VOICE_DIRECT_GAIN)) {
            // Time 0 stops any running sweep before the level is set outright.
            SetVoiceEnvelopeRate(voice, 0, 0, gain & 0x7F);
            SetEnvelopeLevel(voice, gain & 0x7F);
        }
    } else if (gain & 0x40) {
        if (SetEnvelopeMode(voice, (gain & 0x20) ? VOICE_INCREASE_BENT : VOICE_INCREASE_LINEAR))
            SetVoiceEnvelopeRate(voice, SoundLinearTimes[gain & 31], 1, 127);
    } else {
        const bool exponential = (gain & 0x20) != 0;
        int32 time = exponential ? SoundDecreaseTimes[gain & 31] : SoundLinearTimes[gain & 31];
        if (exponential && time > 0)
            time /= 2;
        if (SetEnvelopeMode(voice, exponential ? VOICE_DECREASE_EXPONENTIAL : VOICE_DECREASE_LINEAR))
            SetVoiceEnvelopeRate(voice, time, -1, 0);
    }
}

// ---------------------------------------------------------------------------
// Key on / off and voice end
// ---------------------------------------------------------------------------

void KeyOnVoice(int voice)
{
    // Starts a voice from its registers. The envelope registers are applied twice: first while the
    // voice is silent, to choose the mode and store the times, and again once the state is set,
    // since rates and levels are not applied to a silent voice.
    voice &= 7;
    SoundVoice &v = D.Voices[voice];
    v.State = VOICE_SILENT;
    // Clearing the mode lets the call below accept either ADSR or gain, even if the voice was
    // releasing.
    v.EnvelopeMode = ENVELOPE_NONE;
    v.EnvelopeLevel = 0;
    v.EnvelopeLevelFine = 0;
    ApplyEnvelopeRegisters(voice, Reg(voice, DSP_GAIN), Reg(voice, DSP_ADSR1), Reg(voice, DSP_ADSR2));

    v.SourceNumber = Reg(voice, DSP_SRCN);
    // Noise or sample is chosen before the pitch is set, because SetVoicePitch uses the noise
    // frequency for noise voices.
    v.Kind = (Regs()[DSP_NON] >> voice) & 1;
    SetVoicePitch(voice, v.RateHz);

    v.Loop = 0;
    v.NeedsDecode = 1;
    v.LastBlock = 0;
    v.Previous1 = v.Previous2 = 0;
    v.BlockAddress = DirectoryWord(v.SourceNumber, 0);
    v.SampleIndex = 0;
    v.Sample = v.NextSample = 0;
    v.EnvelopeError = 0;
    v.BlockHeader = 0;
    for (int i = 16; i < 20; i++)
        v.BlockSamples[i] = 0;
    v.Looped = 0;
    if (!v.EchoTarget)
        v.EchoTarget = DiscardBuffer;

    // Phases with nothing to do are skipped. ADSR1 0xFF with ADSR2 0xE0 gives attack 0 and sustain
    // level 8, so decay is passed over too; the voice starts in sustain at 8 * 127 / 8 = 127, and
    // the sustain time of -1 holds it there.
    if (v.EnvelopeMode == ENVELOPE_ADSR) {
        int32 level;
        if (v.AttackTime != 0) {
            v.State = VOICE_ATTACK;
            level = 0;
            SetEnvelopeRate(v, v.AttackTime, 1, 127);
        } else if (v.DecayTime != 0 && v.SustainLevel != 8) {
            v.State = VOICE_DECAY;
            level = 127;
            SetEnvelopeRate(v, v.DecayTime, -1, (v.SustainLevel * 127) / 8);
        } else {
            v.State = VOICE_SUSTAIN;
            level = (v.SustainLevel * 127) / 8;
            SetEnvelopeRate(v, v.SustainTime, -1, 0);
        }
        v.EnvelopeLevel = level;
        v.EnvelopeLevelFine = level << 24;
    } else {
        // The mode is one of the gain codes 5 to 9 here. The level is still 0, so a sweep begins
        // from 0, while direct gain gets its level from the second application below.
        v.State = v.EnvelopeMode;
    }
    ApplyEnvelopeRegisters(voice, Reg(voice, DSP_GAIN), Reg(voice, DSP_ADSR1), Reg(voice, DSP_ADSR2));
}

void KeyOffVoice(int voice)
{
    SoundVoice &v = D.Voices[voice & 7];
    if (v.State == VOICE_SILENT || v.State == VOICE_RELEASE)
        return;
    // Setting the mode as well as the state blocks later ADSR and gain writes until the voice
    // stops or is keyed on again.
    v.State = v.EnvelopeMode = VOICE_RELEASE;
    SetEnvelopeRate(v, 8, -1, 0);
    // One release step per output sample whatever the rate.
    v.EnvelopeError = 0;
    // Replaces the step that the 8 ms call produced, which would be 0x8000 at 32000 Hz. That call
    // still matters for setting the target to 0.
    v.EnvelopeStep = 0x10000;
}

void SetVoiceEndFlag(int voice)
{
    Regs()[DSP_ENDX] |= (uint8)(1 << (voice & 7));
}

// Ends a voice whose sample ran out. A voice in a gain decrease keeps its state unless the
// stop-at-once fix is set. Either way its keyed bit is cleared, so a later KOFF write passes it
// by.
void StopVoiceAtSampleEnd(int voice)
{
    voice &= 7;
    SoundVoice &v = D.Voices[voice];
    const bool decreasing = v.State == VOICE_DECREASE_LINEAR || v.State == VOICE_DECREASE_EXPONENTIAL;
    if (!decreasing || (GameFixWord & FIX_STOP_VOICE_AT_ONCE))
        v.State = v.EnvelopeMode = VOICE_SILENT;
    const uint8 bit = (uint8)(1 << voice);
    Regs()[DSP_ENDX] |= bit;
    Regs()[DSP_KON] &= (uint8)~bit;
    Regs()[DSP_KOFF] &= (uint8)~bit;
    SoundUnitState.KeyedVoices &= (uint8)~bit;
}

// ---------------------------------------------------------------------------
// Volumes, pitch, echo parameters
// ---------------------------------------------------------------------------

void SetVoiceVolume(int voice, int8 left, int8 right)
{
    SoundVoice &v = D.Voices[voice & 7];
    // In mono the left field holds the combined volume; the right field keeps its own value in
    // both cases.
    v.VolumeLeft = SoundOutputState.Stereo ? (int16)left : MonoMean(left, right);
    v.VolumeRight = right;
}

void SetMasterVolume(int8 left, int8 right)
{
    if (Settings.DisableMasterVolume) {
        D.MasterVolumeLeft = D.MasterVolumeRight = 127;
        D.MasterVolumeOut[0] = D.MasterVolumeOut[1] = 127;
        return;
    }
    // Reversed stereo swaps only the output pair. The left and right fields stay in register
    // order, so RestoreSoundAfterLoad can rebuild the pair from them.
    const int r = Settings.ReverseStereo ? 1 : 0;
    D.MasterVolumeLeft = SoundOutputState.Stereo ? (int16)left : MonoMean(left, right);
    D.MasterVolumeRight = right;
    D.MasterVolumeOut[r] = D.MasterVolumeLeft;
    D.MasterVolumeOut[1 - r] = right;
}

void SetEchoVolume(int8 left, int8 right)
{
    const int r = Settings.ReverseStereo ? 1 : 0;
    D.EchoVolumeLeft = SoundOutputState.Stereo ? (int16)left : MonoMean(left, right);
    D.EchoVolumeRight = right;
    D.EchoVolumeOut[r] = D.EchoVolumeLeft;
    D.EchoVolumeOut[1 - r] = right;
}

void SetEchoFeedback(int value)
{
    D.EchoFeedback = value < -128 ? -128 : value > 127 ? 127 : value;
}

void SetPitchModulation(uint8 mask)
{
    // Bit 0 is dropped because voice 0 has no preceding voice to modulate it.
    D.PitchModMask = mask & 0xFE;
}

void SetFirTap(int index, int8 value)
{
    int32 *taps = SoundEcho.FirTaps;
    taps[index & 7] = value;
    // The flag is set when taps 1 to 7 are all 0 and tap 0 is 0 or 127. Every tap write
    // re-evaluates it over the whole set.
    bool identity = taps[0] == 0 || taps[0] == 127;
    for (int i = 1; i < 8 && identity; i++)
        identity = taps[i] == 0;
    D.FirIsIdentity = identity ? 1 : 0;
}

// Computes the 16.16 step through the sample. 32000 Hz at an output rate of 48000 gives 32000 *
// 65536 / 48000 = 43690, about two thirds of a sample. The product is 64-bit because the highest
// pitch, 127992 Hz, would overflow 32 bits.
void SetVoicePitch(int voice, uint32 hz)
{
    SoundVoice &v = D.Voices[voice & 7];
    const uint32 rate = SoundOutputState.OutputRate;
    // Without an output rate the step is left as it is; SetSoundOutputRateLocked computes it for
    // all voices later.
    if (rate == 0)
        return;
    // Noise ignores the given rate. RateHz is not changed here, so the rate from the pitch
    // registers is kept.
    if (v.Kind)
        hz = D.NoiseFrequency;
    v.Step = (uint32)((uint64)hz * 65536 / rate);
}

void SetVoiceRate(int voice, uint32 hz)
{
    D.Voices[voice & 7].RateHz = hz;
    SetVoicePitch(voice, hz);
}

// Only the kind changes; Step keeps its value until the next call of SetVoicePitch.
void SetVoiceKind(int voice, uint32 kind)
{
    D.Voices[voice & 7].Kind = kind ? 1 : 0;
}

void SetVoiceSource(int voice, uint8 srcn)
{
    SoundVoice &v = D.Voices[voice & 7];
    // Takes effect at once only in attack, decay or sustain. The register is stored by the caller
    // in any case, and KeyOnVoice reads it from there.
    if (v.State < VOICE_ATTACK || v.State > VOICE_SUSTAIN)
        return;
    if ((v.Looped & 0x80) && v.EnvelopeStep != 0)
        return;
    v.SourceNumber = srcn;
}

// Keeps the requested mask, but routes voices to the echo input only while echo writing is on and
// the user has not switched echo off. All eight targets are reassigned each time, so callers use
// it to refresh the pointers after either condition changes.
void SetEchoEnable(uint8 mask)
{
    D.EchoVoiceMask = mask;
    const uint32 effective = (!D.EchoWriteEnabled || Settings.EchoOff) ? 0 : mask;
    // The ring and filter history are cleared only when EchoEnabled goes from 0 to 1; later mask
    // changes leave the running echo intact.
    if (effective && !D.EchoEnabled) {
        std::memset(SoundEcho.EchoRing, 0, sizeof SoundEcho.EchoRing);
        std::memset(SoundEcho.FirHistory, 0, sizeof SoundEcho.FirHistory);
        D.EchoEnabled = 1;
    }
    for (int i = 0; i < 8; i++)
        D.Voices[i].EchoTarget = ((effective >> i) & 1) ? EchoInputBuffer : DiscardBuffer;
}

void SetEchoDelay(uint32 edl)
{
    // Each delay unit is 512 samples at 32000 Hz, or 16 ms, scaled to the output rate. Delay 5 at
    // 48000 Hz gives 3840, doubled to 7680 ring entries in stereo. The largest delay, 15, takes
    // 23040 there and still fits the ring.
    uint64 length = (uint64)(edl & 15) * SoundOutputState.OutputRate * 512 / 32000;
    if (SoundOutputState.Stereo)
        length *= 2;
    // The ring is fixed; a rate above the table's highest cannot outgrow it.
    if (length > SOUND_ECHO_RING)
        length = SoundOutputState.Stereo ? (SOUND_ECHO_RING & ~1u) : SOUND_ECHO_RING;
    D.EchoLength = (uint32)length;
    // A shorter ring could leave the position past its end, so it is wrapped. Length 0 is handled
    // apart to avoid a modulo by zero.
    D.EchoPosition = length ? D.EchoPosition % (uint32)length : 0;
    SetEchoEnable(Regs()[DSP_EON]);
}

void SetEchoWrite(uint32 on)
{
    // The flag must be set first: SetEchoDelay goes on to SetEchoEnable, which reads it to route
    // the voices.
    D.EchoWriteEnabled = on ? 1 : 0;
    SetEchoDelay(Regs()[DSP_EDL] & 15);
}

// ---------------------------------------------------------------------------
// Register port
// ---------------------------------------------------------------------------

namespace {

void ResetDspUnlocked(bool full);

// Applies one register write; the caller holds the lock and passes an address below 0x80. The low
// nibble selects the kind of register and the high nibble the voice or FIR tap. Cases that break
// end in the store at the bottom, while KON, ENDX and a FLG reset return early because the byte
// kept differs from the byte written.
void WriteRegisterUnlocked(uint8 a, uint8 value)
{
    uint8 *regs = Regs();
    const uint8 old = regs[a];
    const int x = a >> 4;
    switch (a & 0x0F) {
    case DSP_VOLL:
        // The partner volume is taken from the register file, since the setter needs both sides.
        SetVoiceVolume(x, (int8)value, (int8)regs[a + 1]);
        break;
    case DSP_VOLR:
        SetVoiceVolume(x, (int8)regs[a - 1], (int8)value);
        break;
    case DSP_PITCHL:
    case DSP_PITCHH: {
        const uint32 lo = (a & 0x0F) == DSP_PITCHL ? value : regs[(x << 4) | DSP_PITCHL];
        const uint32 hi = (a & 0x0F) == DSP_PITCHH ? value : regs[(x << 4) | DSP_PITCHH];
        // The 14-bit pitch is relative to 0x1000, which plays at 32000 Hz; 0x0800 gives 16000 Hz.
        SetVoiceRate(x, ((hi * 256 + lo) & 0x3FFF) * 32000 / 4096);
        break;
    }
    case DSP_SRCN:
        if (value != old)
            SetVoiceSource(x, value);
        break;
    case DSP_ADSR1:
    case DSP_ADSR2:
    case DSP_GAIN:
        if (value != old) {
            const int base = x << 4;
            // The byte just written is not in the register file yet, so it is passed in place of
            // the stored one.
            ApplyEnvelopeRegisters(x, a == base + DSP_GAIN ? value : regs[base + DSP_GAIN],
                                   a == base + DSP_ADSR1 ? value : regs[base + DSP_ADSR1],
                                   a == base + DSP_ADSR2 ? value : regs[base + DSP_ADSR2]);
        }
        break;
    case DSP_FIR:
        SetFirTap(x, (int8)value);
        break;
    case 0x0C:
        switch (a) {
        case DSP_MVOLL:
            if (value != old) SetMasterVolume((int8)value, (int8)regs[DSP_MVOLR]);
            break;
        case DSP_MVOLR:
            if (value != old) SetMasterVolume((int8)regs[DSP_MVOLL], (int8)value);
            break;
        case DSP_EVOLL:
            if (value != old) SetEchoVolume((int8)value, (int8)regs[DSP_EVOLR]);
            break;
        case DSP_EVOLR:
            if (value != old) SetEchoVolume((int8)regs[DSP_EVOLL], (int8)value);
            break;
        case DSP_KON:
            // Only set bits act: 0x05 keys on voices 0 and 2 and leaves the others alone. Keying
            // on also withdraws the voice's KOFF and ENDX bits.
            for (int v = 0; v < 8; v++) {
                const uint8 bit = (uint8)(1 << v);
                if (!(value & bit))
                    continue;
                SoundUnitState.KeyedVoices |= bit;
                regs[DSP_KON] |= bit;
                regs[DSP_KOFF] &= (uint8)~bit;
                regs[DSP_ENDX] &= (uint8)~bit;
                KeyOnVoice(v);
            }
            return;    // KON keeps its own bits
        case DSP_KOFF:
            for (int v = 0; v < 8; v++) {
                const uint8 bit = (uint8)(1 << v);
                // Voices that are not keyed, such as those whose sample already ended, are
                // skipped.
                if (!(value & bit) || !(SoundUnitState.KeyedVoices & bit))
                    continue;
                SoundUnitState.KeyedVoices &= (uint8)~bit;
                regs[DSP_KON] &= (uint8)~bit;
                KeyOffVoice(v);
            }
            break;
        case DSP_FLG:
            if (value & 0x80) {
                regs[DSP_ENDX] = regs[DSP_KOFF] = regs[DSP_KON] = 0;
                // Echo writing is turned off before the reset, which routes all voices to the
                // discard buffer. The other way round, SetEchoDelay would replace the echo length
                // that the reset sets.
                SetEchoWrite(0);
                ResetDspUnlocked(false);
                // The noise rate is kept, and mute and echo-write-off are forced: 0xE5 is stored
                // as 0x65.
                regs[DSP_FLG] = (uint8)((value & 0x1F) | 0x60);
                return;
            }
            SetEchoWrite((value & 0x20) ? 0 : 1);
            SoundOutputState.Mute = (value & 0x40) ? 1 : 0;
            // Must be set before the loop, because SetVoicePitch reads this field for noise
            // voices.
            D.NoiseFrequency = SoundNoiseFrequencies[value & 0x1F];
            for (int v = 0; v < 8; v++)
                if (D.Voices[v].Kind)
                    SetVoicePitch(v, D.NoiseFrequency);
            break;
        case DSP_ENDX:
            // Any value written clears all end flags, and the value itself is not stored.
            regs[DSP_ENDX] = 0;
            return;
        }
        break;
    case 0x0D:
        switch (a) {
        case DSP_EFB:
            SetEchoFeedback((int8)value);
            break;
        case DSP_PMON:
            if (value != old) SetPitchModulation(value);
            break;
        case DSP_NON:
            if (value != old)
                for (int v = 0; v < 8; v++)
                    SetVoiceKind(v, (value >> v) & 1);
            break;
        case DSP_EON:
            if (value != old) {
                regs[a] = value;
                SetEchoEnable(value);
            }
            break;
        case DSP_EDL:
            regs[a] = value;
            SetEchoDelay(value & 15);
            break;
        // DIR and ESA change no record here; DIR is read when a voice is keyed on.
        default:
            break;
        }
        break;
    // ENVX and OUTX writes land here and are stored, but ReadDspPort computes those two instead of
    // returning the stored byte.
    default:
        break;
    }
    regs[a] = value;
}

// Silences the voices and resets the output counters, with the lock already held. A partial reset,
// used by FLG, keeps volumes, pitch modulation, noise frequency and the echo ring; a full one
// clears those too. The register file is left to the caller.
void ResetDspUnlocked(bool full)
{
    for (int i = 0; i < 8; i++) {
        SoundVoice &v = D.Voices[i];
        v.State = VOICE_SILENT;
        v.EnvelopeMode = ENVELOPE_NONE;
        v.Kind = 0;
        v.VolumeLeft = v.VolumeRight = 0;
        v.RateHz = 0;
        v.Position = 0;
        v.Loop = 0;
        v.EnvelopeTarget = 0;
        v.EnvelopeError = 0;
        v.EnvelopeStep = 0;
        v.EnvelopeLevel = 0;
        v.EnvelopeLevelFine = 0;
        v.AttackTime = v.DecayTime = v.SustainTime = 0;
        v.SustainLevel = 0;
        if (!v.EchoTarget)
            v.EchoTarget = DiscardBuffer;
    }
    D.EchoPosition = 0;
    D.EchoFeedback = 0;
    D.EchoLength = 1;

    int32 *taps = SoundEcho.FirTaps;
    taps[0] = 127;
    for (int i = 1; i < 8; i++)
        taps[i] = 0;
    D.FirIsIdentity = 1;

    SoundOutputStateRecord &o = SoundOutputState;
    o.Mute = 1;
    o.NoiseState = 1;
    o.VoiceMask = 0xFF;
    o.MixedAhead = 0;
    o.LineAccumulator = 0;
    // The same formula as in SetSoundOutputRateLocked. The product needs 64 bits even at ordinary
    // output rates.
    o.LineStep = (uint32)((uint64)o.OutputRate * 417431552ull / 100000000ull);

    if (full) {
        D.MasterVolumeLeft = D.MasterVolumeRight = 0;
        D.EchoVolumeLeft = D.EchoVolumeRight = 0;
        D.MasterVolumeOut[0] = D.MasterVolumeOut[1] = 0;
        D.EchoVolumeOut[0] = D.EchoVolumeOut[1] = 0;
        D.EchoEnabled = 1;
        D.EchoWriteEnabled = 0;
        D.EchoVoiceMask = 0;
        D.PitchModMask = 0;
        D.NoiseFrequency = 0;
        std::memset(SoundEcho.EchoRing, 0, sizeof SoundEcho.EchoRing);
        std::memset(SoundEcho.FirHistory, 0, sizeof SoundEcho.FirHistory);
        std::memset(EchoInputBuffer, 0, sizeof(int32) * SOUND_MAX_MIX);
    }
}

} // namespace

// Must not be called inside a sound-CPU burst: the burst already holds the lock, and taking it
// again would spin forever. Addresses from 0x80 up are ignored, as the register file has 128
// entries.
void WriteDspRegister(uint8 address, uint8 value)
{
    if (address >= 0x80)
        return;
    SoundStateLock();
    WriteRegisterUnlocked(address, value);
    SoundStateUnlock();
}

extern bool SoundBurstHoldsLock;

// The address comes from sound RAM at 0xF2, so the RAM must be allocated. Inside a burst the write
// goes straight through under the burst's lock.
void WriteDspPort(uint8 value)
{
    const uint8 address = SoundCpuState.Ram[0xF2];
    if (!SoundBurstHoldsLock) {
        WriteDspRegister(address, value);
        return;
    }
    if (address < 0x80)
        WriteRegisterUnlocked(address, value);
}

uint8 ReadDspPort()
{
    // Reads mirror the upper half of the address range, so 0x8C reads register 0x0C, whereas
    // writes there are dropped.
    const uint8 a = SoundCpuState.Ram[0xF2] & 0x7F;
    const bool lock = !SoundBurstHoldsLock;
    if (lock)
        SoundStateLock();
    uint8 r;
    if ((a & 0x0F) == DSP_ENVX) {
        r = GetEnvelopeLevel(a >> 4);
    } else if ((a & 0x0F) == DSP_OUTX) {
        const SoundVoice &v = D.Voices[a >> 4];
        r = v.State == VOICE_SILENT ? 0 : (uint8)((v.Sample >> 8) | (v.Sample & 0xFF));
    } else {
        r = Regs()[a];
    }
    if (lock)
        SoundStateUnlock();
    return r;
}

// ---------------------------------------------------------------------------
// Resets, rates and restore
// ---------------------------------------------------------------------------

void ResetSoundDsp(bool full)
{
    SoundStateLock();
    ResetDspUnlocked(full);
    SoundStateUnlock();
}

void SetSoundOutputRate(uint32 hz)
{
    SoundStateLock();
    SetSoundOutputRateLocked(hz);
    SoundStateUnlock();
}

void SetSoundOutputRateLocked(uint32 hz)
{
    // The rate is stored first because the echo length and voice steps below are computed from it.
    SoundOutputState.OutputRate = hz;
    SoundOutputState.LineStep = (uint32)((uint64)hz * 417431552ull / 100000000ull);
    SetEchoDelay(Regs()[DSP_EDL] & 15);
    for (int v = 0; v < 8; v++)
        SetVoicePitch(v, D.Voices[v].RateHz);
    // 64-bit, so 44100 and 48000 Hz keep a positive ratio.
    PitchRateRatio = (int64)hz * 65536 / 32000;
}

// Rebuilds what can be derived from the restored registers and records. The echo-write flag comes
// before SetEchoDelay, which depends on it, and the echo targets are reassigned because pointers
// from a snapshot mean nothing in this process.
void RestoreSoundAfterLoad()
{
    SoundStateLock();
    uint8 *regs = Regs();
    D.EchoWriteEnabled = (regs[DSP_FLG] & 0x20) ? 0 : 1;
    D.EchoVoiceMask = regs[DSP_EON];
    SetEchoDelay(regs[DSP_EDL] & 15);
    SetEchoFeedback((int8)regs[DSP_EFB]);
    for (int i = 0; i < 8; i++)
        SetFirTap(i, (int8)regs[(i << 4) | DSP_FIR]);
    SetEchoVolume((int8)D.EchoVolumeLeft, (int8)D.EchoVolumeRight);
    SetEchoEnable(regs[DSP_EON]);
    for (int i = 0; i < 8; i++) {
        SoundVoice &v = D.Voices[i];
        // Restored records come from a file: keep every index in range.
        if (v.State > VOICE_DECREASE_EXPONENTIAL)
            v.State = VOICE_SILENT;
        if (v.EnvelopeMode > VOICE_DECREASE_EXPONENTIAL)
            v.EnvelopeMode = ENVELOPE_NONE;
        if (v.SampleIndex > 15 && v.SampleIndex != SAMPLE_ENDED)
            v.SampleIndex = 15;
        if (v.EnvelopeLevel < 0 || v.EnvelopeLevel > 127)
            v.EnvelopeLevel = v.EnvelopeLevel < 0 ? 0 : 127;
        v.BlockAddress &= 0xFFFF;
        // The current block is to be decoded again, so the decoder history is put back from
        // SavedPrevious below.
        v.NeedsDecode = 1;
        SetVoicePitch(i, v.RateHz);
        // Derived only after the clamp above, so the shift cannot leave the signed range.
        v.EnvelopeLevelFine = v.EnvelopeLevel << 24;
        v.NextSample = 0;
        v.Previous1 = v.SavedPrevious[0];
        v.Previous2 = v.SavedPrevious[1];
    }
    // The output pairs are rebuilt so that they follow the present stereo setting, not the one in
    // force when the snapshot was made.
    const int r = Settings.ReverseStereo ? 1 : 0;
    D.MasterVolumeOut[r] = D.MasterVolumeLeft;
    D.MasterVolumeOut[1 - r] = D.MasterVolumeRight;
    D.EchoVolumeOut[r] = D.EchoVolumeLeft;
    D.EchoVolumeOut[1 - r] = D.EchoVolumeRight;
    SoundStateUnlock();
}
