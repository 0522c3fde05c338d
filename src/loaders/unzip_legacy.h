// Decoders of the old ZIP methods: 1 shrink, 2-5 reduce, 6 implode. They
// work on the member read state of our ZIP member reader, which publishes it
// before calling them, and decode the rest of the member in one go.
#pragma once
#include <cstdio>
#include "port.h"

constexpr uint32 ZIP_INPUT_BUFFER = 16384;

struct ZipMemberState {
    FILE *File;
    uint8 *Output;              // next output byte
    uint32 OutputSpace;         // bytes the output area still takes
    uint32 TotalOutput;
    uint32 Crc;                 // running CRC-32 of the output
    uint8 Input[ZIP_INPUT_BUFFER];
    uint32 InputPos, InputAvail;
    uint64 FilePos;             // file position of the next compressed chunk
    uint64 CompressedLeft;      // compressed bytes not yet read from the file
    uint64 Remaining;           // uncompressed bytes still to come
    uint32 Method, Flags;
    uint8 Stalled;              // a decoder ran out of input or met corrupt data
};

extern ZipMemberState ZipMember;

// Reads the next chunk of compressed bytes into the input buffer: 1 done,
// 0 at the end of the data, -1 on a seek or read error.
int ZipRefillInput();
// Next compressed byte: 8 with the byte, 0 at the end of the data, -1 on a
// read error.
int ZipReadByte(uint8 *byte);

void ZipUnshrink();
void ZipUnreduce();
// 0, or 1 bad code / incomplete tree, 2 over-subscribed tree, 3 no memory,
// 4 bad tree description, 5 compressed bytes left over.
int ZipExplode();
