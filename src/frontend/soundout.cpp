// Sound output through a looping device buffer, refilled block by block
// ahead of its play cursor.
#include "soundout.h"

#include "desktop.h"

#include "apu.h"
#include "movie.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SoundRingRecord SoundRing;

namespace {

uint8 SilenceByte() { return SoundOutputState.SixteenBit ? 0 : 128; }

// count samples into MixBuffer at sample offset first, in pieces of at most
// MixChunk samples. The caller holds the sound-state lock.
void MixInto(uint32 first, uint32 count)
{
    SoundRingRecord &r = SoundRing;
    const uint32 bytesPerSample = SoundOutputState.SixteenBit ? 2 : 1;
    uint32 at = first * bytesPerSample;
    while (count > 0) {
        const uint32 piece = count > (uint32)r.MixChunk ? (uint32)r.MixChunk : count;
        MixSoundAtLocked(r.MixBuffer, piece, at);
        at += piece * bytesPerSample;
        count -= piece;
    }
}

bool SilentOutput()
{
    const bool movieTurbo = MovieState.State == MOVIE_PLAYING && FrontSettings.MovieFastTurbo && Settings.TurboActive;
    return Settings.MuteSound || GuiState.AviRecorder != nullptr || movieTurbo;
}

// Writes one block of the ring: silence, or the samples mixed for it. False
// when the buffer could not be locked or unlocked. The caller holds the
// sound-state lock.
bool WriteBlockLocked(int32 block)
{
    SoundRingRecord &r = SoundRing;
    LPDIRECTSOUNDBUFFER buffer = DisplayState.SecondaryBuffer;
    LPVOID first = nullptr, second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    const DWORD offset = (DWORD)block * (DWORD)r.SoundBlockBytes;
    HRESULT hr =
        IDirectSoundBuffer_Lock(buffer, offset, (DWORD)r.SoundBlockBytes, &first, &firstBytes, &second, &secondBytes, 0);
    if (hr == DSERR_BUFFERLOST) {
        IDirectSoundBuffer_Restore(buffer);
        hr = IDirectSoundBuffer_Lock(buffer, offset, (DWORD)r.SoundBlockBytes, &first, &firstBytes, &second,
                                     &secondBytes, 0);
    }
    if (FAILED(hr))
        return false;
    const uint8 silence = SilenceByte();
    if (SilentOutput()) {
        memset(first, silence, firstBytes);
        if (second)
            memset(second, silence, secondBytes);
    } else {
        const uint32 needed =
            SoundOutputState.SixteenBit ? (uint32)r.SoundBlockBytes / 2 : (uint32)r.SoundBlockBytes;
        uint32 &ahead = SoundOutputState.MixedAhead;
        if (ahead < needed) {
            if (Settings.SoundSync != 2)
                MixInto(ahead, needed - ahead);
            ahead = 0;
        } else
            ahead -= needed;
        if (Settings.MuteSound) {
            memset(first, silence, firstBytes);
            if (second)
                memset(second, silence, secondBytes);
        } else {
            memcpy(first, r.MixBuffer, firstBytes);
            if (second)
                memcpy(second, r.MixBuffer + firstBytes, secondBytes);
        }
    }
    if (FAILED(IDirectSoundBuffer_Unlock(buffer, first, firstBytes, second, secondBytes)))
        return false;
    r.BlocksWritten++;
    return true;
}

// One refill; the caller holds the sound-state lock.
void RefillLocked()
{
    SoundRingRecord &r = SoundRing;
    DisplayStateRecord &d = DisplayState;
    if (r.SoundRebuildRequested) {
        r.SoundRebuildRequested = 0;
        InitSoundBuffer(r.RequestedRate);
    }
    if (!d.SecondaryBuffer || !r.MixBuffer)
        return;
    const bool started = r.SoundStopped != 0;
    if (r.SoundStopped) {
        if (FAILED(IDirectSoundBuffer_Play(d.SecondaryBuffer, 0, 0, DSBPLAY_LOOPING)))
            return;
        r.LastBlock = 0;
        r.SoundStopped = 0;
    }
    DWORD play = 0, write = 0;
    if (SUCCEEDED(IDirectSoundBuffer_GetCurrentPosition(d.SecondaryBuffer, &play, &write))) {
        const int32 lead = r.AheadBlocks;
        const int32 playing = (int32)(play / (DWORD)r.SoundBlockBytes) % r.BlockCount;
        const int32 target = (playing + lead) % r.BlockCount;
        if (started || target != r.LastBlock) {
            // A refill that runs late (the timer thread, or the emulation
            // thread it was left to, did not get the processor in time)
            // finds the cursor more than one block on. It writes every block
            // it missed that is still ahead of the cursor, oldest first, so
            // none of them plays what it held a lap before; only blocks the
            // cursor has already reached are lost. After a start every block
            // ahead of the cursor is written.
            // A refill as late as the blocks written ahead writes further
            // ahead from then on.
            int32 blocks = (target - r.LastBlock + r.BlockCount) % r.BlockCount;
            if (started) {
                blocks = lead;
                r.OnTimeRefills = 0;
            } else {
                r.LateRefills += blocks > 1;
                r.LongestStep = std::max(r.LongestStep, (uint32)blocks);
                if (blocks >= lead)
                    r.AheadBlocks = std::max(r.AheadBlocks, std::min(blocks + 1, r.BlockCount * 3 / 4));
                if (blocks > lead) {
                    r.BlocksMissed += (uint32)(blocks - lead);
                    blocks = lead;
                }
                r.OnTimeRefills = blocks == 1 ? r.OnTimeRefills + 1 : 0;
                // A grown lead is a lag the player hears: after a while of
                // refills on time it shrinks back a block at a time. This
                // refill then writes nothing, since the block one nearer
                // the cursor than its target is the one written last, so
                // no block is left unwritten.
                if (blocks == 1 && r.OnTimeRefills >= r.LeadDropRefills &&
                    r.AheadBlocks > FrontSettings.SoundBufferLength) {
                    r.AheadBlocks--;
                    r.OnTimeRefills = 0;
                    blocks = 0;
                }
            }
            for (int32 k = blocks - 1; k >= 0; k--) {
                // A block whose lock or unlock failed is skipped; the next
                // refill goes on from it.
                r.LastBlock = (target - k + r.BlockCount) % r.BlockCount;
                if (!WriteBlockLocked(r.LastBlock))
                    return;
            }
        }
    }
    DWORD status = 0;
    IDirectSoundBuffer_GetStatus(d.SecondaryBuffer, &status);
    r.SoundStopped = status == 0;
}

}  // namespace

void ResetSoundRing()
{
    SoundRingRecord &r = SoundRing;
    FreeSoundMixBuffer();
    r.SoundRebuildRequested = 0;
    r.RequestedRate = 0;
    r.RequestedSixteenBit = r.RequestedStereo = 0;
    r.BlockMs = 0;
    r.BlockCount = 0;
    r.SoundBlockBytes = 4400;
    r.BlockSamples = 0;
    r.RingBytes = 0;
    r.LastBlock = 0;
    r.SoundStopped = 0;
    r.MixChunk = 0;
    r.LineMixBusy = 0;
    r.RefillDeferred = 0;
    r.BlocksWritten = r.LateRefills = r.LongestStep = r.BlocksMissed = 0;
    r.AheadBlocks = 0;
    r.OnTimeRefills = r.LeadDropRefills = 0;
}

void DescribeSoundOutput(char *out, size_t size)
{
    SoundStateLock();
    const SoundRingRecord &r = SoundRing;
    snprintf(out, size, "sound: %u blocks written %d ahead of %d, %u refills late (at most %u on), %u blocks lost",
             r.BlocksWritten, r.AheadBlocks, r.BlockCount, r.LateRefills, r.LongestStep, r.BlocksMissed);
    SoundStateUnlock();
}

bool ConfigureSoundOutput(int32 rate, bool sixteenBit, bool stereo)
{
    SoundRingRecord &r = SoundRing;
    r.RequestedRate = rate;
    r.RequestedSixteenBit = sixteenBit ? 1 : 0;
    r.RequestedStereo = stereo ? 1 : 0;
    Settings.SoundPlaybackRate = (uint32)rate;
    Settings.SoundSixteenBit = sixteenBit ? 1 : 0;
    Settings.SoundStereo = stereo ? 1 : 0;
    // Last, so the refill that sees the request sees its values.
    r.SoundRebuildRequested = 1;
    return true;
}

// The device is opened by the refill.
bool OpenSoundDevice() { return true; }

void FreeSoundMixBuffer()
{
    std::free(SoundRing.MixAllocation);
    SoundRing.MixAllocation = nullptr;
    SoundRing.MixBuffer = nullptr;
}

bool InitSoundBuffer(int32 rate)
{
    SoundRingRecord &r = SoundRing;
    SoundOutputStateRecord &o = SoundOutputState;
    o.Mute = 1;
    FreeSoundMixBuffer();
    r.BlockMs = FrontSettings.SoundMixInterval;
    FrontSettings.SoundBufferLength = FrontSettings.SoundBufferLength < 1    ? 1
                                      : FrontSettings.SoundBufferLength > 64 ? 64
                                                                             : FrontSettings.SoundBufferLength;
    r.BlockCount = 4 * FrontSettings.SoundBufferLength;
    r.AheadBlocks = FrontSettings.SoundBufferLength;
    const bool stereo = r.RequestedStereo != 0, sixteen = r.RequestedSixteenBit != 0;
    const uint32 bytes = (uint32)rate * (uint32)r.BlockMs * (stereo ? 2u : 1u) * (sixteen ? 2u : 1u) / 1000u;
    uint32 block = 64;
    if (bytes > 64) {
        block = 128;
        while (block < bytes && block < (1u << 20))
            block <<= 1;
    }
    r.SoundBlockBytes = (int32)block;
    const bool timeCritical = GuiState.ThreadPriority == THREAD_PRIORITY_TIME_CRITICAL || GuiState.ThreadPriority == 128;
    if (timeCritical || (FrontSettings.InactivateWork && !GuiState.WindowActive))
        r.SoundBlockBytes += 8 * (r.SoundBlockBytes / 10);
    r.RingBytes = r.BlockCount * r.SoundBlockBytes;
    // About a fifth of a second of refills on time per block of lead given
    // back: with the default four blocks the longest lead (twelve) is back
    // at the setting within two seconds; a longer setting takes longer.
    const uint32 bytesPerSecond = (uint32)rate * (stereo ? 2u : 1u) * (sixteen ? 2u : 1u);
    r.LeadDropRefills = std::max<int32>(1, (int32)(bytesPerSecond / 5 / (uint32)r.SoundBlockBytes));
    r.OnTimeRefills = 0;
    r.LastBlock = 0;
    r.SoundStopped = 0;
    o.OutputRate = (uint32)rate;
    o.Stereo = stereo ? 1 : 0;
    o.SixteenBit = sixteen ? 1 : 0;
    o.BlockBytes = (uint32)r.SoundBlockBytes;
    if (DisplayState.SoundAvailable && CreateSoundBuffers()) {
        const size_t size = (size_t)r.RingBytes + 2 * SOUND_MIX_SPARE;
        r.MixAllocation = (uint8 *)std::malloc(size);
        if (r.MixAllocation) {
            // 8-bit silence is 128, also in what SoundSync 2 may replay.
            memset(r.MixAllocation, sixteen ? 0 : 128, size);
            r.MixBuffer = r.MixAllocation + SOUND_MIX_SPARE;
            SetSoundOutputRateLocked((uint32)rate);
        }
    }
    r.BlockSamples = sixteen ? r.SoundBlockBytes / 2 : r.SoundBlockBytes;
    r.MixChunk = (sixteen ? 8192 : 16384) / (stereo ? 2 : 1);
    if (o.MixedAhead >= (uint32)r.MixChunk)
        o.MixedAhead = 0;
    o.Mute = 0;
    return r.MixBuffer != nullptr;
}

void ReleaseSoundBuffers()
{
    DisplayStateRecord &d = DisplayState;
    for (LPDIRECTSOUNDBUFFER *b : {&d.SecondaryBuffer, &d.PrimaryBuffer})
        if (*b) {
            IDirectSoundBuffer_Stop(*b);
            IDirectSoundBuffer_Release(*b);
            *b = nullptr;
        }
}

bool CreateSoundBuffers()
{
    SoundRingRecord &r = SoundRing;
    DisplayStateRecord &d = DisplayState;
    ReleaseSoundBuffers();
    if (r.RequestedRate == 0 || !d.SoundAvailable || !d.DirectSound)
        return false;
    WAVEFORMATEX &f = d.WaveFormat;
    f = WAVEFORMATEX{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = r.RequestedStereo ? 2 : 1;
    f.nSamplesPerSec = (DWORD)r.RequestedRate;
    f.nBlockAlign = (WORD)(f.nChannels * (r.RequestedSixteenBit ? 2 : 1));
    f.wBitsPerSample = r.RequestedSixteenBit ? 16 : 8;
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    f.cbSize = 0;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (FAILED(IDirectSound8_CreateSoundBuffer(d.DirectSound, &desc, &d.PrimaryBuffer, nullptr))) {
        d.PrimaryBuffer = nullptr;
        return false;
    }
    IDirectSoundBuffer_SetFormat(d.PrimaryBuffer, &f);
    IDirectSoundBuffer_Play(d.PrimaryBuffer, 0, 0, DSBPLAY_LOOPING);

    desc = DSBUFFERDESC{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = (DWORD)r.RingBytes;
    desc.lpwfxFormat = &f;
    if (FAILED(IDirectSound8_CreateSoundBuffer(d.DirectSound, &desc, &d.SecondaryBuffer, nullptr))) {
        d.SecondaryBuffer = nullptr;
        IDirectSoundBuffer_Stop(d.PrimaryBuffer);
        IDirectSoundBuffer_Release(d.PrimaryBuffer);
        d.PrimaryBuffer = nullptr;
        return false;
    }
    // The ring starts playing at the first refill.
    r.SoundStopped = 1;
    return true;
}

void ServiceSoundBuffer()
{
    SoundRingRecord &r = SoundRing;
    // The emulation is mixing or running the sound CPU: it runs this refill
    // itself once it is done.
    if (r.LineMixBusy || !SoundStateTryLock()) {
        r.RefillDeferred = 1;
        return;
    }
    r.RefillDeferred = 0;
    RefillLocked();
    SoundStateUnlock();
}

void RunDeferredSoundRefill()
{
    if (SoundRing.RefillDeferred.exchange(0))
        ServiceSoundBuffer();
}

void RenderSoundForLine()
{
    SoundRingRecord &r = SoundRing;
    SoundOutputStateRecord &o = SoundOutputState;
    r.LineMixBusy = 1;
    SoundStateLock();
    if (r.MixBuffer && o.MixedAhead < (uint32)r.BlockSamples && !o.Mute) {
        o.LineAccumulator += o.LineStep;
        if (o.LineAccumulator > 0xFFFF) {
            uint32 n = o.LineAccumulator >> 16;
            o.LineAccumulator &= 0xFFFF;
            if (o.Stereo)
                n *= 2;
            if (o.MixedAhead + n > (uint32)r.BlockSamples)
                n = (uint32)r.BlockSamples - o.MixedAhead;
            MixInto(o.MixedAhead, n);
            o.MixedAhead += n;
        }
    }
    SoundStateUnlock();
    r.LineMixBusy = 0;
    RunDeferredSoundRefill();
}

void CreateDirectSound(HWND window)
{
    DisplayStateRecord &d = DisplayState;
    d.SoundAvailable = 0;
    if (FAILED(DirectSoundCreate8(nullptr, &d.DirectSound, nullptr))) {
        d.DirectSound = nullptr;
        return;
    }
    // The priority level sets the primary buffer's format, all the program
    // needs; the exclusive level is taken as priority by every current
    // system, and where it is not it would silence the other programs.
    if (FAILED(IDirectSound8_SetCooperativeLevel(d.DirectSound, window, DSSCL_PRIORITY))) {
        IDirectSound8_Release(d.DirectSound);
        d.DirectSound = nullptr;
        return;
    }
    d.SoundAvailable = 1;
}

void ReleaseDirectSound()
{
    DisplayStateRecord &d = DisplayState;
    // The refill must not see buffers that are going away.
    SoundStateLock();
    ReleaseSoundBuffers();
    if (d.DirectSound)
        IDirectSound8_Release(d.DirectSound);
    d.DirectSound = nullptr;
    d.SoundAvailable = 0;
    FreeSoundMixBuffer();
    SoundStateUnlock();
}
