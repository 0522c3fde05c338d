// Decoders of the LZH compression methods ("-lh0-" ... "-lh7-", "-lzs-",
// "-lz5-", "-lz4-", "-lhd-"). One entry is decoded at a time, block by block
// into the dictionary, which doubles as the output block.
#pragma once
#include <cstdio>
#include "port.h"

struct LzhArchive;

enum LzhMethodIndex {
    LZH_LH0, LZH_LH1, LZH_LH2, LZH_LH3, LZH_LH4, LZH_LH5, LZH_LH6, LZH_LH7,
    LZH_LZS, LZH_LZ5, LZH_LZ4, LZH_LHD, LZH_METHOD_COUNT
};

struct LzhDecoderState {
    int Method;                 // LzhMethodIndex
    FILE *File;                 // compressed bytes are read straight from the archive
    uint8 *Dictionary;          // 2^DictionaryBits bytes (64 KiB allocated)
    uint32 DictionaryBits;
    uint32 DictionaryMask;
    uint32 OriginalSize;
    uint32 DecodedCount;
    uint32 BlockCount;          // bytes in the current block
    uint32 ReadPosition;        // next byte the reader takes from the block
    uint8 Finished;
    uint8 Failed;               // corrupt stream (bad table, short stored data)
    uint32 PendingLength;       // copy left over when a block filled
    uint32 PendingSource;
    uint32 MatchOffset;         // 254 for "-lzs-", else 253
    uint16 Crc16;               // CRC-16 of the bytes handed out so far
    uint32 BytesPastEnd;        // bytes asked for beyond the end of the file
};

extern LzhDecoderState LzhDecoder;

// The bit input holds up to three bytes beyond the last bit it has used; a
// stream that needs more than that past the end of the file is truncated.
constexpr uint32 LZH_LOOKAHEAD_BYTES = 3;

// Sets up the current entry's decoder: 0 ready, 1 cannot seek to the data,
// 2 unknown method.
int LzhSelectMethod(LzhArchive *state);
// Decodes the next block into the dictionary (BlockCount bytes).
void LzhDecodeBlock();
// Index of a five-byte method name, or -1.
int LzhFindMethod(const char *method);
// CRC-16 (polynomial 0xA001, start 0) of the archive format.
uint16 LzhCrc16(uint16 crc, const uint8 *data, size_t length);
