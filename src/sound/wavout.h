// A standard RIFF WAVE (PCM) writer: header first, samples appended, the
// sizes patched in when the file is closed.
#pragma once
#include "files.h"
#include "port.h"
#include <cstdio>

// The file is written as every save is: beside it until it is closed, then
// in place of what stood at its name.
struct WavWriter {
    PendingFile Pending;
    std::FILE *File;        // Pending's, while open
    uint32 Rate;
    uint16 Channels;
    uint16 Bits;            // 8 (unsigned) or 16 (signed little-endian)
    uint32 DataBytes;       // sample bytes written so far
    bool Failed;            // a write failed: the file is not kept
    int Error;              // its errno
};

// Creates the file and writes a header for the given format. False (and
// nothing open) when the format is not PCM 8/16-bit with 1-2 channels or the
// file cannot be created.
bool WavOpen(WavWriter &w, const char *path, uint32 rate, uint16 channels, uint16 bits);
// Appends sample bytes; false on a write error or when the file would pass
// the format's 4 GB limit (nothing is written then).
bool WavWrite(WavWriter &w, const void *data, uint32 bytes);
// Patches the RIFF and data sizes and closes; false (and the file that
// stood at the name left as it was) when that or an earlier write failed.
bool WavClose(WavWriter &w);
// Builds the 44-byte header for a data size (also used by tests).
void WavBuildHeader(uint8 header[44], uint32 rate, uint16 channels, uint16 bits, uint32 dataBytes);
