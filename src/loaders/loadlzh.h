// Cartridge images inside LZH archives (header levels 0, 1 and 2).
#pragma once
#include <cstdio>
#include "port.h"

constexpr uint32 LZH_IMAGE_LIMIT = 0x800200;

struct LzhEntry {
    char Name[14];          // upper case, at most 13 characters
    char Method[6];         // "-lh5-" ...
    uint32 OriginalSize;    // uncompressed
    uint32 DataOffset;      // file offset of the packed data
    uint32 PackedSize;
    uint16 Crc16;           // CRC-16 of the data as the header stores it
    uint8 HasCrc;           // a short level-0/1 header may not hold one
    LzhEntry *Next;
};

struct LzhArchive {
    char Path[1024];
    FILE *File;
    uint32 FileSize;
    LzhEntry *First, *Current, *Last;
    uint32 Count;
};

// Reads the first cartridge-sized entry of the archive at path (extension
// ".lzh" in any case) into destination, which must hold LZH_IMAGE_LIMIT
// bytes. totalSize and headerCount are set to 0 first. False on any failure.
bool LoadRomFromLzh(uint8 *destination, const char *path, uint32 *totalSize, uint32 *headerCount,
                    bool forceNoHeader, bool forceHeader);

// Text of the last failure of LoadRomFromLzh (for messages and logs).
const char *LzhLastError();

// 0 found (file at the first header), 1 cannot open / no size, 2 no method mark.
int LzhOpen(const char *path, LzhArchive *state);
// 0 ok, 2 bad header, 4 out of memory.
int LzhReadDirectory(LzhArchive *state);
// Makes the n-th entry (from 1) current and sets up its decoder: -1 no such
// entry, 0 ready, 1 cannot seek to its data, 2 unknown method.
int LzhSelectEntry(LzhArchive *state, uint32 n);
// Copies up to length decoded bytes of the current entry; fewer only at its end.
uint32 LzhRead(LzhArchive *state, uint8 *destination, uint32 length);
void LzhClose(LzhArchive *state);
// True when the bytes read so far match the current entry's stored CRC-16.
bool LzhEntryCrcMatches(const LzhArchive *state);
