// S-DD1: bank windows and the real-time decompression of DMA sources.
#pragma once
#include "port.h"

// Maps 1 MB block (0-7) of the image into window 0-3 ($4804-$4807).
void SDD1MapBank(uint32 window, uint32 block);
// Decompresses count bytes (0 = 65536) from source into destination. The
// source holds at most sourceLength readable bytes: input past it reads as 0,
// so a corrupt stream can never read beyond the image.
void SDD1Decompress(uint8 *destination, const uint8 *source, uint32 sourceLength, uint32 count);
// Register $4800 = 0, windows 0-3 = blocks 0-3.
void SDD1Reset();
// The decompression log (".dat") kept beside the battery RAM.
void SDD1SaveLog();
void SDD1LoadLog();
