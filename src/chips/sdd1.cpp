// S-DD1 bank windows, the decompressor behind DMA and the transfer log.
//
// The decompressor is an adaptive binary coder: each bit-plane bit is coded
// in one of 32 contexts chosen by the plane and its previous bits; a context
// state (evolution table) picks the run-length code size, and runs of the
// more probable symbol are read as codewords from the input.
#include "sdd1.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "frontend.h"
#include "memmap.h"

SDD1LogRecord SDD1Log;

namespace {

constexpr uint32 WINDOW_BANKS = 16;
constexpr uint32 BLOCK_BYTES = 0x100000;

TAMRIKOV_INLINE uint8 &Register(uint32 address) { return Memory.RegisterMirror[address & 0x7FFF]; }

// ---------------------------------------------------------------------------
// Decompressor.

struct Evolution {
    uint8 CodeSize, NextMps, NextLps;
};
constexpr Evolution EVOLUTION[33] = {
    {0, 25, 25}, {0, 2, 1},   {0, 3, 1},   {0, 4, 2},   {0, 5, 3},   {1, 6, 4},   {1, 7, 5},
    {1, 8, 6},   {1, 9, 7},   {2, 10, 8},  {2, 11, 9},  {2, 12, 10}, {2, 13, 11}, {3, 14, 12},
    {3, 15, 13}, {3, 16, 14}, {3, 17, 15}, {4, 18, 16}, {4, 19, 17}, {5, 20, 18}, {5, 21, 19},
    {6, 22, 20}, {6, 23, 21}, {7, 24, 22}, {7, 24, 23}, {0, 26, 1},  {1, 27, 2},  {2, 28, 4},
    {3, 29, 8},  {4, 30, 12}, {5, 31, 16}, {6, 32, 18}, {7, 24, 22},
};

// Entry k: 128 - (k with its 7 bits reversed).
constexpr auto RUN_TABLE = [] {
    struct { uint8 V[128]; } t{};
    for (uint32 k = 0; k < 128; k++) {
        uint32 r = 0;
        for (uint32 b = 0; b < 7; b++)
            r |= ((k >> b) & 1) << (6 - b);
        t.V[k] = (uint8)(128 - r);
    }
    return t;
}();
static_assert(RUN_TABLE.V[0] == 128 && RUN_TABLE.V[1] == 64 && RUN_TABLE.V[2] == 96 && RUN_TABLE.V[3] == 32 &&
              RUN_TABLE.V[4] == 112 && RUN_TABLE.V[127] == 1);

enum RunResult { RUN_ZERO, RUN_ONE, RUN_LAST_ZERO };

struct Decoder {
    const uint8 *Input;
    uint32 Left;            // bytes of the span not yet read
    uint16 Shift;
    int32 Valid;
    uint16 HighMask, LowMask;
    uint8 Runs[8];
    uint8 States[32];
    uint8 Mps[32];
    uint16 History[8];

    uint8 NextByte()
    {
        if (Left == 0)
            return 0;
        Left--;
        return *Input++;
    }

    uint32 Codeword(uint32 size)
    {
        if (Valid == 0) {
            Shift |= NextByte();
            Valid = 8;
        }
        Shift = (uint16)((Shift << 1) ^ 0x8000);
        Valid--;
        if (Shift & 0x8000)
            return 0x80 + (1u << size);
        const uint32 t = (uint32)(Shift >> 8) | (0x7Fu >> size);
        Shift = (uint16)(Shift << size);
        Valid -= (int32)size;
        if (Valid < 0) {
            Shift = (uint16)(Shift | (NextByte() << -Valid));
            Valid += 8;
        }
        return RUN_TABLE.V[t];
    }

    RunResult RunBit(uint32 size)
    {
        uint8 &run = Runs[size];
        if (run == 0)
            run = (uint8)Codeword(size);  // 0x100 for size 7 wraps to 0 and counts down alike
        run--;
        if (run == 0x80) {
            run = 0;
            return RUN_LAST_ZERO;
        }
        return run == 0 ? RUN_ONE : RUN_ZERO;
    }

    uint32 ContextBit(uint32 c)
    {
        uint8 &state = States[c];
        const uint8 was = state;
        const Evolution &e = EVOLUTION[was];
        switch (RunBit(e.CodeSize)) {
        case RUN_ONE:
            state = e.NextLps;
            // In the two start states a surprise swaps the likely symbol.
            if (was < 2) {
                Mps[c] ^= 1;
                return Mps[c];
            }
            return Mps[c] ^ 1u;
        case RUN_LAST_ZERO:
            state = e.NextMps;
            return Mps[c];
        default:
            return Mps[c];
        }
    }

    uint32 PlaneBit(uint32 p)
    {
        uint16 &h = History[p];
        const uint32 c = ((p & 1) << 4) | ((h & HighMask) >> 5) | (h & LowMask);
        const uint32 bit = ContextBit(c);
        h = (uint16)((h << 1) | bit);
        return bit;
    }
};

constexpr uint16 CONTEXT_MASKS[4][2] = {{0x1C0, 0x01}, {0x180, 0x01}, {0x0C0, 0x01}, {0x180, 0x03}};

} // namespace

void SDD1Decompress(uint8 *destination, const uint8 *source, uint32 sourceLength, uint32 count)
{
    if (count == 0 || count > 0x10000)
        count = 0x10000;
    Decoder d{};
    d.Input = source;
    d.Left = source ? sourceLength : 0;
    const uint8 header = d.NextByte();
    const uint8 second = d.NextByte();
    const uint32 type = header >> 6;
    d.HighMask = CONTEXT_MASKS[(header >> 4) & 3][0];
    d.LowMask = CONTEXT_MASKS[(header >> 4) & 3][1];
    d.Shift = (uint16)((header << 11) | (second << 3));
    d.Valid = 5;

    uint8 *out = destination;
    uint8 *const end = destination + count;
    if (type == 3) {
        while (out < end) {
            uint32 byte = 0;
            for (uint32 i = 0; i < 8; i++)
                byte |= d.PlaneBit(i) << i;
            *out++ = (uint8)byte;
        }
        return;
    }
    // Types 0-2: byte pairs of two interleaved planes; 1 and 2 move to
    // other planes after every 16 bytes.
    uint32 plane = 0;
    while (out < end) {
        for (uint32 pair = 0; pair < 8 && out < end; pair++) {
            uint32 first = 0, second = 0;
            for (uint32 i = 0; i < 8; i++) {
                first = (first << 1) | d.PlaneBit(plane);
                second = (second << 1) | d.PlaneBit(plane + 1);
            }
            *out++ = (uint8)first;
            if (out < end)
                *out++ = (uint8)second;
        }
        if (type == 1)
            plane = (plane + 2) & 7;
        else if (type == 2)
            plane ^= 2;
    }
}

// ---------------------------------------------------------------------------
// Windows.

void SDD1MapBank(uint32 window, uint32 block)
{
    window &= 3;
    block &= 7;
    // Eight 1 MB blocks fill exactly the image buffer, so every window lies
    // inside it whatever the image's own size.
    static_assert(8 * BLOCK_BYTES <= MAX_ROM_SIZE);
    for (uint32 k = 0; k < WINDOW_BANKS; k++) {
        const uint32 bank = 0xC0 + WINDOW_BANKS * window + k;
        uint8 *base = Memory.Rom + block * BLOCK_BYTES + k * 0x10000;
        for (uint32 j = 0; j < 16; j++)
            Memory.ReadMap[(bank << 4) | j] = base;
    }
}

void SDD1Reset()
{
    for (uint32 r = 0x4800; r < 0x4804; r++)
        Register(r) = 0;
    for (uint32 w = 0; w < 4; w++) {
        Register(0x4804 + w) = (uint8)w;
        SDD1MapBank(w, w);
    }
}

void SDD1PostLoad()
{
    for (uint32 w = 0; w < 4; w++)
        SDD1MapBank(w, Register(0x4804 + w));
}

// ---------------------------------------------------------------------------
// Transfer log.

namespace {

struct LogEntry {
    uint8 Bytes[SDD1_LOG_ENTRY_BYTES];
};
static_assert(sizeof(LogEntry) == SDD1_LOG_ENTRY_BYTES);

TAMRIKOV_INLINE uint32 SourceKey(const uint8 *e) { return ((uint32)e[0] << 16) | ((uint32)e[1] << 8) | e[2]; }

} // namespace

void SDD1LoadLog()
{
    SDD1LogRecord &log = SDD1Log;
    log.CountLoaded = log.CountNow = 0;
    const std::string path = BuildFileName(".dat");
    // A file that is there but cannot be used is neither used nor written
    // over: it stays as the user has it.
    // One byte more than a full log tells a too-long file from a full one.
    static uint8 scratch[sizeof log.Entries + 1];
    const long got = ReadKeptFile(KEPT_SDD1_LOG, path.c_str(), scratch, sizeof scratch);
    if (got < 0)
        return;
    if (got % SDD1_LOG_ENTRY_BYTES != 0 || got > (long)sizeof log.Entries) {
        RefuseKeptFile(KEPT_SDD1_LOG, path.c_str(), "not a log of whole entries");
        return;
    }
    memcpy(log.Entries, scratch, (size_t)got);
    log.CountLoaded = log.CountNow = (uint32)(got / SDD1_LOG_ENTRY_BYTES);
}

void SDD1SaveLog()
{
    SDD1LogRecord &log = SDD1Log;
    if (log.CountNow == log.CountLoaded || log.CountNow > SDD1_LOG_ENTRIES)
        return;
    LogEntry *entries = reinterpret_cast<LogEntry *>(log.Entries);
    std::sort(entries, entries + log.CountNow,
              [](const LogEntry &a, const LogEntry &b) { return SourceKey(a.Bytes) < SourceKey(b.Bytes); });
    // A log not written stays unsaved, so the next save tries again.
    if (SaveKeptFile(KEPT_SDD1_LOG, BuildFileName(".dat"), &log.Entries[0][0], log.CountNow * SDD1_LOG_ENTRY_BYTES))
        log.CountLoaded = log.CountNow;
}

bool SDD1AddLogEntry(uint8 bank, uint16 address, uint16 length, uint8 window)
{
    SDD1LogRecord &log = SDD1Log;
    const uint8 entry[SDD1_LOG_ENTRY_BYTES] = {bank, (uint8)(address >> 8), (uint8)address, (uint8)(length >> 8),
                                               (uint8)length, 0, 0, (uint8)(window | 0xF0)};
    if (log.CountNow >= SDD1_LOG_ENTRIES)
        return false;
    for (uint32 i = 0; i < log.CountNow; i++) {
        const uint8 *e = log.Entries[i];
        if (memcmp(e, entry, 5) == 0 && e[7] == entry[7])
            return false;
    }
    memcpy(log.Entries[log.CountNow++], entry, sizeof entry);
    return true;
}
