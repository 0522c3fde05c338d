// The WAVE file reader of the track player. Files come from the player's
// folders and are untrusted: every chunk length is checked against the file,
// and a file that does not hold plain 8- or 16-bit PCM in one or two
// channels is refused.
#pragma once
#include "port.h"

struct WaveFormat {
    uint16 Channels;        // 1 or 2
    uint16 Bits;            // 8 or 16
    uint32 Rate;            // frames per second
    uint32 BlockAlign;      // bytes per frame
    uint64 DataOffset;      // first byte of the samples
    uint64 DataBytes;       // whole frames only
};

// Reads n bytes at offset into buffer; false when they are not all there.
typedef bool (*WaveReadRoutine)(void *context, uint64 offset, void *buffer, uint32 n);

// Walks the chunks of a file of fileSize bytes; false for a bad file.
bool ParseWaveHeader(WaveReadRoutine read, void *context, uint64 fileSize, WaveFormat *out);

// Turns whole frames of raw sample bytes into 16-bit stereo frames; returns
// the frames written (bytes / BlockAlign).
uint32 DecodeWaveFrames(const WaveFormat &format, const uint8 *raw, uint32 bytes, int16 *stereo);
