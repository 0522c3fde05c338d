// The cheat search over work RAM, save RAM and I-RAM, and the decoders of
// the three published cheat-code formats.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "cheats.h"

namespace {

// One searched memory: its live bytes, the copy kept from earlier and one candidate bit per byte.
// StartCheatSearch fills the copy and sets the bits, a search pass clears the bit of an address
// that fails its comparison, and CheatSearchCandidate and DumpCheatSearchResults read what is
// left. Passes therefore only narrow the result until the next start. The code decoders at the end
// of the file use none of this state.
struct SearchRegion {
    const char *Format;     // DumpCheatSearchResults line
    uint8 *(*Current)();    // the live bytes, null when the memory is absent
    uint8 *Previous;
    uint32 *Bits;
    uint32 Size;
};

uint8 *CurrentWorkRam() { return CheatData.WorkRam; }
uint8 *CurrentSaveRam() { return CheatData.SaveRam; }
// The null test must come before the offset is added, because null plus 0x3000 would pass the
// callers' check for absent memory.
uint8 *CurrentIram() { return CheatData.RegisterMirror ? CheatData.RegisterMirror + 0x3000 : nullptr; }

// The order is the region number that CheatSearchCandidate takes: 0 work RAM, 1 save RAM, 2 I-RAM.
// A further entry also needs the literal 3 raised there and in DumpCheatSearchResults.
const SearchRegion REGIONS[] = {
    {"WRAM: %05x: %02x\n", CurrentWorkRam, CheatData.PreviousWorkRam, CheatData.WorkRamBits, CHEAT_SEARCH_WRAM_BYTES},
    {"SRAM: %04x: %02x\n", CurrentSaveRam, CheatData.PreviousSaveRam, CheatData.SaveRamBits, CHEAT_SEARCH_SRAM_BYTES},
    {"IRAM: %05x: %02x\n", CurrentIram, CheatData.PreviousIram, CheatData.IramBits, CHEAT_SEARCH_IRAM_BYTES},
};

int64 ReadValue(const uint8 *p, uint32 bytes, bool isSigned)
{
    uint32 v = 0;
    for (uint32 i = 0; i < bytes; i++)
        v |= (uint32)p[i] << (8 * i);
    if (!isSigned)
        return v;
    // Moves the value's top bit up to bit 31 and shifts back with the sign: a single byte 0xFF
    // becomes 0xFF000000, then -1. For four bytes the shift is 0.
    const uint32 shift = 32 - 8 * bytes;
    return (int32)(v << shift) >> shift;
}

// Both sides are 64 bits wide so that unsigned values up to 4294967295 and negative ones order
// correctly in the same code. Every code without a case of its own means "not equal".
bool Compare(uint32 compare, int64 left, int64 right)
{
    switch (compare) {
    case CHEAT_LESS: return left < right;
    case CHEAT_GREATER: return left > right;
    case CHEAT_LESS_EQUAL: return left <= right;
    case CHEAT_GREATER_EQUAL: return left >= right;
    case CHEAT_EQUAL: return left == right;
    default: return left != right;
    }
}

// One pass; a null reference compares with the previous values.
void SearchPass(uint32 compare, uint32 size, const int32 *reference, bool isSigned, bool update)
{
    // Only the low two bits of size count, so 0 to 3 select values of 1 to 4 bytes and ReadValue's
    // shifts stay in range.
    const uint32 bytes = (size & 3) + 1;
    for (const SearchRegion &r : REGIONS) {
        const uint8 *current = r.Current();
        if (!current)
            continue;
        // Values are tested at every address, aligned or not, and the bound keeps the last bytes
        // of a value inside the region.
        for (uint32 i = 0; i + bytes <= r.Size; i++) {
            uint32 &word = r.Bits[i >> 5];
            const uint32 bit = 1u << (i & 31);
            if (!(word & bit))
                continue;
            const int64 left = ReadValue(current + i, bytes, isSigned);
            // An unsigned search takes the reference's bit pattern, so -1 is compared as
            // 4294967295.
            const int64 right = reference ? (isSigned ? (int64)*reference : (int64)(uint32)*reference)
                                          : ReadValue(r.Previous + i, bytes, isSigned);
            // The update stores just the byte at i. Later addresses in this pass read Previous
            // from i + 1 on, so the store cannot disturb their comparisons.
            if (!Compare(compare, left, right))
                word &= ~bit;
            else if (update)
                r.Previous[i] = current[i];
        }
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of count hexadecimal digits, or -1 when one is not.
int64 ReadHex(const char *text, uint32 count)
{
    int64 v = 0;
    for (uint32 i = 0; i < count; i++) {
        const int d = HexDigit(text[i]);
        if (d < 0)
            return -1;
        v = v << 4 | d;
    }
    return v;
}

}  // namespace

void StartCheatSearch()
{
    for (const SearchRegion &r : REGIONS) {
        const uint8 *current = r.Current();
        if (current)
            memcpy(r.Previous, current, r.Size);
        // The bits are set even when the memory is absent; SearchPass and DumpCheatSearchResults
        // skip such a region themselves.
        memset(r.Bits, 0xFF, r.Size / 8);
    }
}

void SearchCheatsForChange(uint32 compare, uint32 size, bool isSigned, bool update)
{
    SearchPass(compare, size, nullptr, isSigned, update);
}

void SearchCheatsForValue(uint32 compare, uint32 size, int32 value, bool isSigned, bool update)
{
    SearchPass(compare, size, &value, isSigned, update);
}

bool CheatSearchCandidate(uint32 region, uint32 address)
{
    if (region >= 3 || address >= REGIONS[region].Size)
        return false;
    return (REGIONS[region].Bits[address >> 5] >> (address & 31)) & 1;
}

void DumpCheatSearchResults()
{
    for (uint32 n = 0; n < 3; n++) {
        const uint8 *current = REGIONS[n].Current();
        for (uint32 i = 0; current && i < REGIONS[n].Size; i++)
            if (CheatSearchCandidate(n, i))
                printf(REGIONS[n].Format, (unsigned)i, (unsigned)current[i]);
    }
}

bool IsHexString(const char *text, uint32 length)
{
    for (uint32 i = 0; i < length; i++)
        if (HexDigit(text[i]) < 0)
            return false;
    return true;
}

// Returns null on success and otherwise the message to show, as the other two decoders do. Digits
// 0 to 4 are the address, 5 to 10 up to three bytes, and a '1' in the last place selects save RAM.
// "00123FFXXXX001" gives address 0x123, the single byte 0xFF and sram true.
const char *DecodeGoldFingerCode(const char *code, uint32 *address, bool *sram, uint8 *numBytes, uint8 bytes[3])
{
    if (strlen(code) != 14)
        return "Invalid Gold Finger code should be 14 hex digits in length.";
    const int64 a = ReadHex(code, 5);
    if (a < 0)
        return "Invalid Gold Finger code.";
    *address = (uint32)a;
    *numBytes = 0;
    // The first pair that is not hexadecimal ends the list without an error, so numBytes may be 0
    // to 3 and the rest of bytes stays unwritten.
    for (uint32 i = 0; i < 3; i++) {
        const int64 b = ReadHex(code + 5 + 2 * i, 2);
        if (b < 0)
            break;
        bytes[i] = (uint8)b;
        (*numBytes)++;
    }
    *sram = code[13] == '1';
    return nullptr;
}

const char *DecodeProActionReplayCode(const char *code, uint32 *address, uint8 *byte)
{
    if (strlen(code) != 8 || !IsHexString(code, 8))
        return "Invalid Pro Action Replay code - should be 8 hex digits in length.";
    // Six address digits, then two for the byte: 7E0DBE05 is 0x05 at 0x7E0DBE.
    const uint32 n = (uint32)ReadHex(code, 8);
    *address = n >> 8;
    *byte = (uint8)n;
    return nullptr;
}

const char *DecodeGameGenieCode(const char *code, uint32 *address, uint8 *byte)
{
    if (strlen(code) != 9 || code[4] != '-' || !IsHexString(code, 4) || !IsHexString(code + 5, 4))
        return "Invalid Game Genie(tm) code - should be 'xxxx-xxxx'.";
    static constexpr char ALPHABET[] = "DF4709156BC8A23E";
    uint32 n = 0;
    for (uint32 i = 0; i < 9; i++) {
        if (i == 4)
            continue;
        // A letter's place in ALPHABET is its value: D is 0, F is 1, E is 15. The alphabet is
        // upper case, hence toupper.
        const char *p = strchr(ALPHABET, toupper((unsigned char)code[i]));
        if (!p || !*p)
            return "Invalid hex-character in Game Genie(tm) code";
        n = n << 4 | (uint32)(p - ALPHABET);
    }
    *byte = (uint8)(n >> 24);
    // The low 24 bits are the address with its bit groups shuffled; the seven masks cover each bit
    // once and their targets do not overlap. FDDD-DDDF gives n = 0x10000001, so the byte is 0x10
    // and bit 0 moves to bit 10, address 0x400.
    const uint32 a = n & 0xFFFFFF;
    *address = ((a & 0x00003C) << 14) | ((a & 0x003C00) << 10) | ((a & 0xF00000) >> 8) | ((a & 0x000003) << 10) |
               ((a & 0x00C000) >> 6) | ((a & 0x0F0000) >> 12) | ((a & 0x0003C0) >> 6);
    return nullptr;
}
