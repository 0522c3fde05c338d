// Sound output: a looping ring of equal blocks that the device plays, the
// refill that writes the block a quarter of the ring ahead of the play
// cursor, and the per-line generator that mixes ahead of it.
//
// Threads: the refill runs on the sound timer and the generator on the
// emulation thread. Both work under the sound-state lock; the refill only
// tries it and, when the emulation holds it (a sound-CPU burst or the
// generator), leaves RefillDeferred for the emulation thread, which runs it
// at the next line end or at the frame's end.
#pragma once
#include "gui.h"

#include <atomic>

struct SoundRingRecord {
    std::atomic<uint8> SoundRebuildRequested;
    std::atomic<int32> RequestedRate;
    std::atomic<uint8> RequestedSixteenBit, RequestedStereo;
    int32 BlockMs;
    int32 BlockCount;
    int32 SoundBlockBytes;
    int32 BlockSamples;
    int32 RingBytes;
    int32 LastBlock;
    uint8 SoundStopped;
    int32 MixChunk;
    uint8 *MixAllocation;   // MixBuffer with 32 KB spare before and after it
    uint8 *MixBuffer;
    std::atomic<uint8> LineMixBusy, RefillDeferred;
    // Under the sound-state lock, for the exit summary and the tests: blocks
    // written; refills that found the play cursor more than one block on
    // (the timer or the emulation thread was late) and the most blocks one
    // found; blocks the device played before they were written.
    uint32 BlocksWritten, LateRefills, LongestStep, BlocksMissed;
    // How many blocks the refill writes ahead of the play cursor:
    // SoundBufferLength at a rebuild; a refill later than that makes it one
    // block more than the blocks that refill found the cursor on, up to
    // three quarters of the ring, so a machine that keeps the refill waiting
    // that long once is given that long again. LeadDropRefills refills in a
    // row that find the cursor one block on (OnTimeRefills counts them)
    // take one block of it back, down to SoundBufferLength.
    int32 AheadBlocks;
    int32 OnTimeRefills, LeadDropRefills;
};
extern SoundRingRecord SoundRing;

constexpr uint32 SOUND_MIX_SPARE = 32 * 1024;

bool ConfigureSoundOutput(int32 rate, bool sixteenBit, bool stereo);
bool InitSoundBuffer(int32 rate);
bool CreateSoundBuffers();
void ServiceSoundBuffer();
// Runs a refill the sound timer left to the emulation thread.
void RunDeferredSoundRefill();
// The DirectSound object (start-up) and everything of the sound output
// (exit); without a device the program runs silent.
void CreateDirectSound(HWND window);
void ReleaseSoundBuffers();
void ReleaseDirectSound();
void FreeSoundMixBuffer();
// The sound-output records back to their start (start-up and tests).
void ResetSoundRing();
// "sound: ..." with the counts above, for the debug output at exit.
void DescribeSoundOutput(char *out, size_t size);
