// The old ZIP methods as PKWARE's application note defines them.
#include "unzip_legacy.h"
#include <zlib.h>
#include <cstdlib>

// Decodes shrunk, reduced and imploded ZIP members, each in a single call that runs from the
// compressed input to the output buffer. ZipMember has to be set up beforehand; the decoders pull
// bytes through ZipReadByte and hand results to ZipOutput, which also keeps the CRC and the count
// of bytes still due. Reduce and implode write through a shared sliding window that must be
// flushed at the end. Input that ends too early is noted in Stalled. The state is global, so one
// member is decoded at a time.
ZipMemberState ZipMember;

// Returns 1 with fresh input, 0 when the compressed data is used up and -1 on a file error. The
// counters move only after a complete read.
int ZipRefillInput() {
    ZipMemberState &m = ZipMember;
    if (m.CompressedLeft == 0) return 0;
    uint32 n = m.CompressedLeft < ZIP_INPUT_BUFFER ? (uint32)m.CompressedLeft : ZIP_INPUT_BUFFER;
    if (fseek(m.File, (long)m.FilePos, SEEK_SET) != 0) return -1;
    if (fread(m.Input, 1, n, m.File) != n) return -1;
    m.FilePos += n;
    m.CompressedLeft -= n;
    m.InputPos = 0;
    m.InputAvail = n;
    return 1;
}

// Success is 8, the number of bits delivered, so callers compare with 8; 0 and -1 come from
// ZipRefillInput.
int ZipReadByte(uint8 *byte) {
    ZipMemberState &m = ZipMember;
    if (m.InputPos >= m.InputAvail) {
        int r = ZipRefillInput();
        if (r <= 0) return r;
    }
    *byte = m.Input[m.InputPos++];
    return 8;
}

namespace {

// ---- Output ---------------------------------------------------------------

// Bytes past the output space (a last match running over the member's end,
// or shrink decoding on until its input ends) are dropped.
void ZipOutput(const uint8 *data, uint32 n) {
    ZipMemberState &m = ZipMember;
    uint32 take = n < m.OutputSpace ? n : m.OutputSpace;
    if (take) {
        memcpy(m.Output, data, take);
        m.Crc = (uint32)crc32(m.Crc, data, take);
        m.Output += take;
        m.OutputSpace -= take;
        m.TotalOutput += take;
    }
    // Counts the full n, even when some bytes were dropped, so the loop in ZipUnshrink still comes
    // to its end.
    m.Remaining = m.Remaining > n ? m.Remaining - n : 0;
}

// ---- Bits, least significant first ---------------------------------------

struct LegacyBits {
    uint32 Buffer;
    uint32 Count;
};
LegacyBits Bits;

void StartBits() {
    Bits = {};
}

// False when the input ended before n bits: the member is truncated.
bool NeedBits(uint32 n) {
    while (Bits.Count < n) {
        uint8 b;
        if (ZipReadByte(&b) != 8) {
            ZipMember.Stalled = 1;
            return false;
        }
        Bits.Buffer |= (uint32)b << Bits.Count;
        Bits.Count += 8;
    }
    return true;
}

// The bits must have been secured with NeedBits: from 10110, taking 3 gives 110 and leaves 10.
uint32 TakeBits(uint32 n) {
    uint32 v = Bits.Buffer & ((1u << n) - 1);
    Bits.Buffer >>= n;
    Bits.Count -= n;
    return v;
}

bool ReadBits(uint32 n, uint32 *v) {
    if (!NeedBits(n)) return false;
    *v = TakeBits(n);
    return true;
}

// ---- Sliding window shared by reduce and implode ---------------------------

constexpr uint32 WINDOW_MAX = 32768;
uint8 Window[WINDOW_MAX];
uint32 WindowSize, WindowPos;

// Zeros stand for history before the start of the output.
void StartWindow(uint32 size) {
    memset(Window, 0, size);
    WindowSize = size;
    WindowPos = 0;
}

// Hands out the bytes written since the last flush. The window itself is kept, since later matches
// copy from it.
void ZipOutputWindow() {
    ZipOutput(Window, WindowPos);
    WindowPos = 0;
}

inline void PutByte(uint8 b) {
    Window[WindowPos++] = b;
    if (WindowPos == WindowSize) ZipOutputWindow();
}

// Distance 1 is the byte just written. The mask requires a power of two as window size, and going
// byte by byte lets a match repeat its own output.
void CopyBack(uint32 distance, uint32 length) {
    uint32 src = (WindowPos - distance) & (WindowSize - 1);
    while (length--) {
        uint8 b = Window[src];
        src = (src + 1) & (WindowSize - 1);
        PutByte(b);
    }
}

// ---- Reduce -----------------------------------------------------------------

uint8 FollowerCount[256];
uint8 Followers[256][64];

uint32 FollowerBits(uint32 n) {
    if (n == 0) return 8;
    if (n == 1) return 1;
    uint32 b = 0;
    while ((1u << b) < n) b++;
    return b;
}

} // namespace

void ZipUnreduce() {
    ZipMemberState &m = ZipMember;
    // Methods 2 to 5 give factors 1 to 4. A higher factor moves bits from length to distance: the
    // length mask falls from 127 to 15 while the distance mask grows from 1 to 15.
    const uint32 factor = m.Method - 1;
    const uint32 lengthMask = 0x7Fu >> (factor - 1);
    const uint32 distanceMask = (1u << factor) - 1;
    StartBits();
    StartWindow(16384);
    memset(Followers, 0, sizeof Followers);
    for (int set = 255; set >= 0; set--) {
        uint32 n;
        if (!ReadBits(6, &n)) return;
        FollowerCount[set] = (uint8)n;
        for (uint32 i = 0; i < n; i++) {
            uint32 v;
            if (!ReadBits(8, &v)) return;
            Followers[set][i] = (uint8)v;
        }
    }
    // Counted separately, because Remaining only changes when the window is flushed.
    uint64 left = m.Remaining;
    uint32 last = 0, state = 0, length = 0, v = 0;
    while (left > 0) {
        uint32 c, bit;
        if (FollowerCount[last] == 0) {
            if (!ReadBits(8, &c)) break;
        } else {
            if (!ReadBits(1, &bit)) break;
            if (bit) {
                if (!ReadBits(8, &c)) break;
            } else {
                uint32 index;
                if (!ReadBits(FollowerBits(FollowerCount[last]), &index)) break;
                c = Followers[last][index];
            }
        }
        last = c;
        switch (state) {
        case 0:
            if (c != 144) {
                PutByte((uint8)c);
                left--;
            } else {
                state = 1;
            }
            break;
        case 1:
            // 144 introduces a match, so a real byte 144 is stored as 144, 0.
            if (c == 0) {
                PutByte(144);
                left--;
                state = 0;
            } else {
                v = c;
                length = c & lengthMask;
                state = length == lengthMask ? 2 : 3;
            }
            break;
        case 2:
            length += c;
            state = 3;
            break;
        default: {
            // With factor 1, v 0x85 and c 0x10, the top bit of v adds 256, so the distance is 256
            // + 16 + 1 = 273, and the low seven bits give length 5 + 3 = 8.
            uint32 distance = ((v >> (8 - factor)) & distanceMask) * 256 + c + 1;
            uint32 n = length + 3;
            CopyBack(distance, n);
            left = left > n ? left - n : 0;
            state = 0;
            break;
        }
        }
    }
    ZipOutputWindow();
}

// ---- Shrink -------------------------------------------------------------------

namespace {

constexpr uint32 SHRINK_CODES = 8192;
constexpr uint16 FREE_CODE = 0xFFFF;
uint16 Prefix[SHRINK_CODES];
uint8 Suffix[SHRINK_CODES];
uint8 Marked[SHRINK_CODES];
uint8 Stack[SHRINK_CODES];

// Code 256 is the control code and must not count as free, although its Prefix holds FREE_CODE.
inline bool IsFree(uint32 code) {
    return code > 256 && Prefix[code] == FREE_CODE;
}

uint32 NextFreeFrom(uint32 code) {
    while (code < SHRINK_CODES && !IsFree(code)) code++;
    return code;
}

// Frees the leaves: codes below the next free one that no other code extends.
void PartialClear(uint32 *nextFree) {
    for (uint32 c = 257; c < *nextFree; c++) Marked[c] = !IsFree(c);
    // Marks are removed only after all are set. If 257 extends a literal and 258 extends 257, then
    // 257 loses its mark and only 258 is freed.
    for (uint32 c = 257; c < *nextFree; c++)
        if (!IsFree(c) && Prefix[c] > 256) Marked[Prefix[c]] = 0;
    for (uint32 c = 257; c < *nextFree; c++)
        if (Marked[c]) Prefix[c] = FREE_CODE;
    *nextFree = NextFreeFrom(257);
}

} // namespace

void ZipUnshrink() {
    ZipMemberState &m = ZipMember;
    StartBits();
    for (uint32 c = 0; c < SHRINK_CODES; c++) {
        Prefix[c] = c < 256 ? 0 : FREE_CODE;
        Suffix[c] = (uint8)c;
    }
    memset(Marked, 0, sizeof Marked);
    uint32 codeSize = 9, nextFree = 257;
    uint32 oldCode;
    if (!ReadBits(codeSize, &oldCode)) return;
    if (oldCode > 255) {
        m.Stalled = 1;
        return;
    }
    uint8 firstByte = (uint8)oldCode;
    ZipOutput(&firstByte, 1);
    uint32 code;
    while (m.Remaining > 0 && ReadBits(codeSize, &code)) {
        if (code == 256) {
            uint32 control;
            if (!ReadBits(codeSize, &control)) break;
            if (control == 1) {
                // Valid members never go past 13 bits; a wider code is corrupt.
                if (++codeSize > 13) {
                    m.Stalled = 1;
                    break;
                }
            } else if (control == 2) {
                PartialClear(&nextFree);
            }
            continue;
        }
        uint32 inCode = code;
        uint32 sp = SHRINK_CODES;
        // The code may be the one about to be defined: the previous string plus its own first
        // byte. Codes 65, 257 at the start give "A", then "AA", and 257 is entered as 65 plus "A".
        if (IsFree(code)) {
            Stack[--sp] = firstByte;
            code = oldCode;
        }
        // Unwind the string backwards; a freed code in the chain stands for
        // the previous string again. The stack bounds a corrupt cycle.
        while (code > 255 && sp > 1) {
            if (IsFree(code) || code == 256) {
                Stack[--sp] = firstByte;
                code = oldCode;
            } else {
                Stack[--sp] = Suffix[code];
                code = Prefix[code];
            }
        }
        if (code > 255) {
            m.Stalled = 1;
            break;
        }
        Stack[--sp] = (uint8)code;
        firstByte = (uint8)code;
        ZipOutput(Stack + sp, SHRINK_CODES - sp);
        if (nextFree < SHRINK_CODES) {
            // The new entry is the previous string plus the first byte of this one, so it can only
            // be made after the unwinding.
            Prefix[nextFree] = (uint16)oldCode;
            Suffix[nextFree] = firstByte;
            nextFree = NextFreeFrom(nextFree + 1);
        }
        oldCode = inCode;
    }
}

// ---- Implode --------------------------------------------------------------------

namespace {

struct CodeTable {
    uint16 Count[17];
    uint16 Symbol[256];
};

// Shannon-Fano trees as canonical codes: the stored codes are the complement
// of canonical ones, so the input bits are inverted while decoding.
int ZipBuildCodeTable(CodeTable &t, const uint8 *lengths, uint32 n) {
    memset(t.Count, 0, sizeof t.Count);
    for (uint32 i = 0; i < n; i++) t.Count[lengths[i]]++;
    // Tracks unused codes per length: below 0 there are too many codes (result 2), above 0 at the
    // end the set is incomplete (1). ZipExplode refuses both.
    int left = 1;
    for (uint32 len = 1; len <= 16; len++) {
        left <<= 1;
        left -= t.Count[len];
        if (left < 0) return 2;
    }
    uint16 offs[17];
    offs[1] = 0;
    for (uint32 len = 1; len < 16; len++) offs[len + 1] = (uint16)(offs[len] + t.Count[len]);
    for (uint32 i = 0; i < n; i++)
        if (lengths[i]) t.Symbol[offs[lengths[i]]++] = (uint16)i;
    return left > 0 ? 1 : 0;
}

// The first byte is the number of run bytes less 1. In a run byte the low half is the length less
// 1 and the high half the repeat less 1: 0x35 means length 6 four times. It bypasses the bit
// buffer, so it must run before any ReadBits call.
int ZipReadBitLengths(uint8 *lengths, uint32 n) {
    uint8 b;
    if (ZipReadByte(&b) != 8) return 4;
    uint32 bytes = b + 1u, k = 0;
    for (uint32 i = 0; i < bytes; i++) {
        if (ZipReadByte(&b) != 8) return 4;
        uint32 len = (b & 15) + 1u, count = (b >> 4) + 1u;
        if (k + count > n) return 4;
        while (count--) lengths[k++] = (uint8)len;
    }
    return k == n ? 0 : 4;
}

// INVALID for a code that does not exist or input that ended.
constexpr uint32 NO_SYMBOL = 0xFFFF;

// Reads one bit at a time. first is the lowest code of the current length and index its place in
// Symbol; if code lies within count of first, the symbol is found, otherwise both move on to the
// next length.
uint32 DecodeSymbol(const CodeTable &t) {
    int code = 0, first = 0, index = 0;
    for (uint32 len = 1; len <= 16; len++) {
        uint32 bit;
        if (!ReadBits(1, &bit)) return NO_SYMBOL;
        code |= (int)(bit ^ 1);
        int count = t.Count[len];
        if (code - first < count) return t.Symbol[index + code - first];
        index += count;
        first += count;
        first <<= 1;
        code <<= 1;
    }
    return NO_SYMBOL;
}

CodeTable LiteralTree, LengthTree, DistanceTree;

int ReadTree(CodeTable &t, uint32 n) {
    uint8 lengths[256];
    int r = ZipReadBitLengths(lengths, n);
    if (r) return r;
    return ZipBuildCodeTable(t, lengths, n);
}

} // namespace

int ZipExplode() {
    ZipMemberState &m = ZipMember;
    const bool threeTrees = (m.Flags & 4) != 0;
    const bool bigWindow = (m.Flags & 2) != 0;
    StartBits();
    StartWindow(WINDOW_MAX);
    int r;
    if (threeTrees && (r = ReadTree(LiteralTree, 256)) != 0) return r;
    if ((r = ReadTree(LengthTree, 64)) != 0) return r;
    if ((r = ReadTree(DistanceTree, 64)) != 0) return r;
    // With 6-bit distance codes this reaches back 8192 or 4096 bytes, both well inside the
    // 32768-byte window.
    const uint32 lowBits = bigWindow ? 7 : 6;
    const uint32 minLength = threeTrees ? 3 : 2;
    uint64 left = m.Remaining;
    while (left > 0) {
        uint32 bit;
        if (!ReadBits(1, &bit)) break;
        if (bit) {
            uint32 c;
            if (threeTrees) {
                c = DecodeSymbol(LiteralTree);
                if (c == NO_SYMBOL) break;
            } else if (!ReadBits(8, &c)) {
                break;
            }
            PutByte((uint8)c);
            left--;
        } else {
            uint32 low, extra = 0;
            if (!ReadBits(lowBits, &low)) break;
            uint32 dcode = DecodeSymbol(DistanceTree);
            if (dcode == NO_SYMBOL) break;
            uint32 lcode = DecodeSymbol(LengthTree);
            if (lcode == NO_SYMBOL) break;
            // Length code 63 means another byte is added, so matches reach 63 + 3 + 255 = 321
            // bytes with three trees.
            if (lcode == 63 && !ReadBits(8, &extra)) break;
            uint32 distance = (dcode << lowBits) + low + 1;
            uint32 length = lcode + minLength + extra;
            CopyBack(distance, length);
            left = left > length ? left - length : 0;
        }
    }
    ZipOutputWindow();
    if (left > 0) {
        m.Stalled = 1;
        return 1;
    }
    // The member is complete, but 5 reports compressed bytes not yet fetched from the file; those
    // already in the input buffer are not counted.
    return m.CompressedLeft > 0 ? 5 : 0;
}
