// S-DD1: four 1 MB windows of the image in banks C0-FF, the real-time
// decompression of DMA sources and the transfer log (".dat") kept beside
// the battery RAM. Its registers $4800-$4807 are bytes of the register
// mirror.
#pragma once
#include "port.h"

// Maps 1 MB block (0-7) of the image into window 0-3 ($4804-$4807): bank
// C0 + 16 w + k shows the image from block x 1 MB + k x 64 KB.
void SDD1MapBank(uint32 window, uint32 block);
// Decompresses count bytes (0 = 65536) from source into destination (64 KB).
// The stream is read from a span of sourceLength bytes: input past it reads
// as 0, so a corrupt stream can never read beyond its block or the image.
void SDD1Decompress(uint8 *destination, const uint8 *source, uint32 sourceLength, uint32 count);
// Registers $4800-$4803 = 0; window w = block w.
void SDD1Reset();
// After a snapshot load: the windows again from $4804-$4807.
void SDD1PostLoad();

// The transfer log: compressed transfers recorded by their source and
// length, 8 bytes each (bank, address high, low, length high, low, two
// unused bytes, window register | 0xF0).
constexpr uint32 SDD1_LOG_ENTRIES = 8192;
constexpr uint32 SDD1_LOG_ENTRY_BYTES = 8;
struct SDD1LogRecord {
    uint32 CountLoaded;     // entries in the file as last read or written
    uint32 CountNow;
    uint8 Entries[SDD1_LOG_ENTRIES][SDD1_LOG_ENTRY_BYTES];
};
extern SDD1LogRecord SDD1Log;

// Reads the cartridge's ".dat" file; a missing file gives an empty log, one
// that is there but cannot be used an empty log and a refused file (the
// battery RAM's rule: ReadKeptFile).
void SDD1LoadLog();
// Writes the log, sorted by source address, when it grew since it was read
// and the file was not refused.
void SDD1SaveLog();
// Records one transfer unless the log is full or holds it already; false
// when nothing was added.
bool SDD1AddLogEntry(uint8 bank, uint16 address, uint16 length, uint8 window);
