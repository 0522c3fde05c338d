// LZH method decoders: stored, LZSS ("-lzs-", "-lz5-"), adaptive Huffman
// ("-lh1-", "-lh2-") and static Huffman blocks ("-lh3-" ... "-lh7-").
#include "lzhdecode.h"
#include "loadlzh.h"

// Unpacks one LZH entry at a time into a dictionary that serves both as match history and as
// output block. LzhSelectMethod has to come first: it resets the shared state, seeks to the data
// and runs the method's start routine. Each call of LzhDecodeBlock then writes up to one
// dictionary of bytes from index 0, taking characters and match distances from the routines chosen
// by method. Bit input, Huffman tables and adaptive trees are globals too, so two entries cannot
// be decoded in turns.
LzhDecoderState LzhDecoder;

namespace {

constexpr uint32 DICTIONARY_ALLOC = 1u << 16;
uint8 DictionaryStore[DICTIONARY_ALLOC];

// Rows follow LzhMethodIndex, as they do in MethodDictionaryBits and Routines; a new method needs
// a row at the same place in each.
const char *const MethodNames[LZH_METHOD_COUNT] = {
    "-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lh5-", "-lh6-", "-lh7-",
    "-lzs-", "-lz5-", "-lz4-", "-lhd-",
};
const uint8 MethodDictionaryBits[LZH_METHOD_COUNT] = {13, 12, 13, 13, 12, 13, 15, 16, 11, 12, 13, 13};

// ---- Byte and bit input -------------------------------------------------

// Past the end of the file the stream reads as 0xFF bytes; the count lets the
// CRC check and the tests see that the data ran out.
inline uint8 NextByte() {
    int c = getc(LzhDecoder.File);
    if (c == EOF) {
        // Running out is not an error yet, because the bit input reads ahead and a valid last
        // entry may ask for bytes beyond the file; LzhDecodeBlock judges the count.
        LzhDecoder.BytesPastEnd++;
        return 0xFF;
    }
    return (uint8)c;
}

struct BitInput {
    uint16 Window;      // next 16 bits, most significant first
    uint8 Held;         // byte whose top Count bits are still unused
    uint8 Count;
};
BitInput Bits;

// Drops the top n bits of the window (n is 0 to 16) and shifts in as many from Held, fetching a
// byte whenever Held runs out. With Count 2 and n 5, the two held bits go in first, a byte is
// read, and its top three bits follow, leaving Count 5.
void FillBits(uint32 n) {
    while (n > Bits.Count) {
        n -= Bits.Count;
        Bits.Window = (uint16)((Bits.Window << Bits.Count) | (Bits.Held >> (8 - Bits.Count)));
        Bits.Held = NextByte();
        Bits.Count = 8;
    }
    Bits.Count = (uint8)(Bits.Count - n);
    Bits.Window = (uint16)((Bits.Window << n) | (Bits.Held >> (8 - n)));
    Bits.Held = (uint8)(Bits.Held << n);
}

uint32 GetBits(uint32 n) {
    if (n == 0) return 0;
    uint32 v = Bits.Window >> (16 - n);
    FillBits(n);
    return v;
}

// The file must already stand at the compressed data, since this reads its first two bytes into
// the window.
void StartBits() {
    Bits = {};
    FillBits(16);
}

// ---- Static Huffman tables ----------------------------------------------

// Canonical code over the 16-bit window: a direct table of TableBits and a
// per-length range search for longer codes. Incomplete codes are allowed
// (unassigned ranges decode as invalid); over-subscribed ones are refused.
constexpr uint16 INVALID_SYMBOL = 0xFFFF;
// What a character or position decoder gives for corrupt data; distinct from
// every real value (a "-lh7-" distance reaches 0xFFFF).
constexpr uint32 NO_CODE = 0xFFFFFFFF;

struct HuffTable {
    uint16 Lookup[4096];        // symbol, or INVALID_SYMBOL for longer codes and holes
    uint8 Length[512];
    uint32 Symbols;
    uint32 TableBits;
    uint32 Start[18];           // left-aligned first code of each length
    uint32 Count[17];
    uint32 FirstIndex[17];
    uint16 Sorted[512];
    uint16 Single;              // INVALID_SYMBOL unless the block has one code
};

HuffTable CharTable, PosTable, LenTable;

// For a block that uses one symbol only: HuffDecode returns value without taking any bits and does
// not consult Lookup.
void HuffSetSingle(HuffTable &t, uint32 symbols, uint16 value) {
    t.Symbols = symbols;
    t.Single = value;
    memset(t.Length, 0, sizeof t.Length);
}

// Expects Length to be filled in. Each code takes 1 << (16 - len) of a 0x10000 code space, handed
// out by rising length: lengths 1, 2, 2 give starts 0x0000 and 0x8000 and a total of 0x10000, a
// full code.
bool HuffBuild(HuffTable &t, uint32 symbols, uint32 tableBits) {
    t.Symbols = symbols;
    t.TableBits = tableBits;
    t.Single = INVALID_SYMBOL;
    memset(t.Count, 0, sizeof t.Count);
    for (uint32 i = 0; i < symbols; i++) {
        if (t.Length[i] > 16) return false;
        t.Count[t.Length[i]]++;
    }
    t.Count[0] = 0;
    uint32 total = 0, index = 0;
    for (uint32 len = 1; len <= 16; len++) {
        t.Start[len] = total;
        t.FirstIndex[len] = index;
        total += t.Count[len] << (16 - len);
        index += t.Count[len];
    }
    // Has to be tested before the table is filled: with more than 0x10000 assigned, first + j
    // below could run past the end of Lookup.
    if (total > 0x10000) return false;
    t.Start[17] = total;
    uint32 next[17];
    for (uint32 len = 1; len <= 16; len++) next[len] = t.FirstIndex[len];
    for (uint32 i = 0; i < symbols; i++)
        if (t.Length[i]) t.Sorted[next[t.Length[i]]++] = (uint16)i;
    uint32 size = 1u << tableBits, shift = 16 - tableBits;
    for (uint32 i = 0; i < size; i++) t.Lookup[i] = INVALID_SYMBOL;
    for (uint32 len = 1; len <= tableBits; len++) {
        for (uint32 k = 0; k < t.Count[len]; k++) {
            uint32 code = t.Start[len] + (k << (16 - len));
            uint32 first = code >> shift, span = 1u << (tableBits - len);
            uint16 sym = t.Sorted[t.FirstIndex[len] + k];
            for (uint32 j = 0; j < span; j++) t.Lookup[first + j] = sym;
        }
    }
    return true;
}

// Decodes one symbol at the window and consumes its bits; NO_CODE for
// a code that does not exist.
uint32 HuffDecode(HuffTable &t) {
    if (t.Single != INVALID_SYMBOL) return t.Single;
    uint32 w = Bits.Window;
    uint16 sym = t.Lookup[w >> (16 - t.TableBits)];
    if (sym != INVALID_SYMBOL) {
        FillBits(t.Length[sym]);
        return sym;
    }
    // A longer code is found by the range its length covers. With Start[9] 0xFF00 and Count[9] 2,
    // window 0xFF9A lies in the range and 0x9A >> 7 is 1, so the second 9-bit symbol is taken.
    for (uint32 len = t.TableBits + 1; len <= 16; len++) {
        uint32 end = t.Start[len] + (t.Count[len] << (16 - len));
        if (w < end && w >= t.Start[len]) {
            FillBits(len);
            return t.Sorted[t.FirstIndex[len] + ((w - t.Start[len]) >> (16 - len))];
        }
    }
    return NO_CODE;
}

// Only raises the flag, so the caller has to return by itself; the next LzhDecodeBlock call sees
// it and finishes with an empty block.
void Fail() {
    LzhDecoder.Failed = 1;
}

// ---- "-lh4-" ... "-lh7-" ------------------------------------------------

constexpr uint32 NC = 510;      // 256 literals + 254 match lengths
constexpr uint32 NT = 19;
uint32 PositionCodes, PositionCountBits;
// Symbols left before new tables are read. This counts a compressed block, which may begin or end
// in the middle of a dictionary block.
uint32 BlockRemaining;

// Reads the code lengths of LenTable or PosTable. A count of 0 means one symbol for the whole
// block, given next. After index special - 1, a 2-bit count of further zero lengths is stored; -1
// matches no index and turns that off.
bool ReadPtLen(HuffTable &t, uint32 nn, uint32 nbit, int special) {
    uint32 n = GetBits(nbit);
    if (n == 0) {
        uint32 c = GetBits(nbit);
        if (c >= nn) return false;
        HuffSetSingle(t, nn, (uint16)c);
        return true;
    }
    if (n > nn) return false;
    uint32 i = 0;
    while (i < n) {
        uint32 c = Bits.Window >> 13;
        // Lengths from 7 up continue in unary: 111 followed by 1, 1, 0 gives 9 and takes c - 3 = 6
        // bits. In an all-ones window the mask shifts out to 0, which ends the loop with c at 20,
        // and that is refused.
        if (c == 7) {
            uint32 mask = 1u << 12;
            while (mask & Bits.Window) {
                mask >>= 1;
                c++;
            }
            if (c > 16) return false;
        }
        FillBits(c < 7 ? 3 : c - 3);
        t.Length[i++] = (uint8)c;
        if ((int)i == special) {
            int z = (int)GetBits(2);
            while (--z >= 0 && i < nn) t.Length[i++] = 0;
        }
    }
    while (i < nn) t.Length[i++] = 0;
    return HuffBuild(t, nn, 8);
}

bool ReadCharLen() {
    uint32 n = GetBits(9);
    if (n == 0) {
        uint32 c = GetBits(9);
        if (c >= NC) return false;
        HuffSetSingle(CharTable, NC, (uint16)c);
        return true;
    }
    if (n > NC) return false;
    uint32 i = 0;
    while (i < n) {
        uint32 c = HuffDecode(LenTable);
        if (c >= NT) return false;
        if (c <= 2) {
            // The runs cover 1, 3 to 18, or 20 to 531 zeros; the longest exceeds NC, hence the
            // test before anything is written.
            uint32 zeros = c == 0 ? 1 : c == 1 ? GetBits(4) + 3 : GetBits(9) + 20;
            if (i + zeros > NC) return false;
            while (zeros--) CharTable.Length[i++] = 0;
        } else {
            CharTable.Length[i++] = (uint8)(c - 2);
        }
    }
    while (i < NC) CharTable.Length[i++] = 0;
    return HuffBuild(CharTable, NC, 12);
}

void StartStatic() {
    // Distances of up to 13 bits take 14 codes, zero included, and their count fits in 4 bits;
    // "-lh6-" with 16 codes and "-lh7-" with 17 need 5 bits.
    if (LzhDecoder.DictionaryBits <= 13) {
        PositionCodes = 14;
        PositionCountBits = 4;
    } else {
        PositionCodes = LzhDecoder.DictionaryBits + 1;
        PositionCountBits = 5;
    }
    StartBits();
    BlockRemaining = 0;
}

uint32 DecodeCharStatic() {
    if (BlockRemaining == 0) {
        BlockRemaining = GetBits(16);
        if (!ReadPtLen(LenTable, NT, 5, 3) || !ReadCharLen() ||
            !ReadPtLen(PosTable, PositionCodes, PositionCountBits, -1))
            return NO_CODE;
    }
    BlockRemaining--;
    return HuffDecode(CharTable);
}

// The code is the bit length of the distance, with the leading 1 implied: code 5 means 16 plus
// four more bits, so 16 to 31. Codes 0 and 1 stand for themselves.
uint32 DecodePosStatic() {
    uint32 j = HuffDecode(PosTable);
    if (j == NO_CODE) return j;
    if (j != 0) j = (1u << (j - 1)) + GetBits(j - 1);
    return j;
}

// ---- "-lh3-" ------------------------------------------------------------

constexpr uint32 N1 = 286;
constexpr uint32 LH3_FIXED_CODES = 128;   // 8 KiB / 64
constexpr uint32 LH3_EXPLICIT_CODES = 128;

// Fixed position codes: a starting length, then the indexes at which it grows.
const uint8 FixedTable0[] = {3, 1, 4, 12, 24, 48, 0xFF};
// The repeated 1 raises the length twice at index 1: index 0 has length 2, 1 and 2 have 4, 3 to 5
// have 5, up to 9 from index 78.
const uint8 FixedTable1[] = {2, 1, 1, 3, 6, 13, 31, 78, 0xFF};

void ReadyMade(HuffTable &t, const uint8 *table, uint32 codes) {
    uint32 len = *table++;
    for (uint32 i = 0; i < codes; i++) {
        while (*table == i) {
            len++;
            table++;
        }
        t.Length[i] = (uint8)len;
    }
    HuffBuild(t, codes, 8);
}

uint32 DecodeCharLh3() {
    if (BlockRemaining == 0) {
        BlockRemaining = GetBits(16);
        bool single = false;
        for (uint32 i = 0; i < N1; i++) {
            CharTable.Length[i] = (uint8)(GetBits(1) ? GetBits(4) + 1 : 0);
            // Three codes of length 1 cannot exist together, so this pattern is free to announce a
            // block with a single symbol, whose value follows.
            if (i == 2 && CharTable.Length[0] == 1 && CharTable.Length[1] == 1 && CharTable.Length[2] == 1) {
                uint32 c = GetBits(9);
                if (c >= N1) return NO_CODE;
                HuffSetSingle(CharTable, N1, (uint16)c);
                single = true;
                break;
            }
        }
        if (!single && !HuffBuild(CharTable, N1, 12)) return NO_CODE;
        if (GetBits(1)) {
            bool singlePos = false;
            for (uint32 i = 0; i < LH3_EXPLICIT_CODES; i++) {
                PosTable.Length[i] = (uint8)GetBits(4);
                if (i == 2 && PosTable.Length[0] == 1 && PosTable.Length[1] == 1 && PosTable.Length[2] == 1) {
                    uint32 c = GetBits(7);
                    if (c >= LH3_FIXED_CODES) return NO_CODE;
                    HuffSetSingle(PosTable, LH3_FIXED_CODES, (uint16)c);
                    singlePos = true;
                    break;
                }
            }
            if (!singlePos && !HuffBuild(PosTable, LH3_EXPLICIT_CODES, 8)) return NO_CODE;
        } else {
            ReadyMade(PosTable, FixedTable1, LH3_FIXED_CODES);
        }
    }
    BlockRemaining--;
    uint32 j = HuffDecode(CharTable);
    // The last symbol, 285, carries eight extra bits, giving 285 to 540 and so match lengths 32 to
    // 287.
    if (j == N1 - 1) j += GetBits(8);
    return j;
}

uint32 DecodePosSixBits() {
    uint32 j = HuffDecode(PosTable);
    if (j == NO_CODE) return j;
    return (j << 6) + GetBits(6);
}

void StartLh3() {
    StartBits();
    BlockRemaining = 0;
}

// ---- "-lh1-", "-lh2-": adaptive Huffman ----------------------------------

constexpr int N_CHAR = 314;
constexpr int TREESIZE_C = N_CHAR * 2;
constexpr int TREESIZE_P = 128 * 2;
constexpr int TREESIZE = TREESIZE_C + TREESIZE_P;
constexpr int ROOT_C = 0;
constexpr int ROOT_P = TREESIZE_C;

// Both trees keep their nodes in order of falling frequency. Nodes of equal frequency form a
// block; Edge gives a block's first node, and Stock from Avail on lists the unused block numbers.
// Child holds the higher index of a pair whose other member is one below, or ~symbol for a leaf,
// so a negative value marks a leaf.
struct AdaptiveTree {
    int16 Child[TREESIZE], Parent[TREESIZE], Block[TREESIZE], Edge[TREESIZE], Stock[TREESIZE];
    int16 Leaf[TREESIZE / 2];
    uint16 Freq[TREESIZE];
    uint16 TotalP;
    int Avail, N1Code, MostP, SymbolCount;
    uint32 PositionLimit, NextCount;
};
AdaptiveTree Tree;

void StartCharTree(int symbols) {
    AdaptiveTree &t = Tree;
    t.SymbolCount = symbols;
    // Only "-lh2-" extends its last code with 8 more bits.
    t.N1Code = symbols == N_CHAR ? 512 : symbols - 1;
    for (int i = 0; i < TREESIZE_C; i++) {
        t.Stock[i] = (int16)i;
        t.Block[i] = 0;
    }
    int i, j;
    for (i = 0, j = symbols * 2 - 2; i < symbols; i++, j--) {
        t.Freq[j] = 1;
        t.Child[j] = (int16)~i;
        t.Leaf[i] = (int16)j;
        t.Block[j] = 1;
    }
    t.Avail = 2;
    t.Edge[1] = (int16)(symbols - 1);
    i = symbols * 2 - 2;
    while (j >= 0) {
        int f = t.Freq[j] = (uint16)(t.Freq[i] + t.Freq[i - 1]);
        t.Child[j] = (int16)i;
        t.Parent[i] = t.Parent[i - 1] = (int16)j;
        if (f == t.Freq[j + 1])
            t.Edge[t.Block[j] = t.Block[j + 1]] = (int16)j;
        else
            t.Edge[t.Block[j] = t.Stock[t.Avail++]] = (int16)j;
        i -= 2;
        j--;
    }
}

// Must follow StartCharTree, which fills Stock and resets Avail. The tree starts as one leaf at
// the root for position code 0; its symbols are numbered from N_CHAR up.
void StartPosTree() {
    AdaptiveTree &t = Tree;
    t.Freq[ROOT_P] = 1;
    t.Child[ROOT_P] = (int16)~N_CHAR;
    t.Leaf[N_CHAR] = ROOT_P;
    t.Edge[t.Block[ROOT_P] = t.Stock[t.Avail++]] = ROOT_P;
    t.MostP = ROOT_P;
    t.TotalP = 0;
    t.PositionLimit = 1u << LzhDecoder.DictionaryBits;
    t.NextCount = 64;
}

// Halves the leaf counts and rebuilds the tree in nodes start to end - 1. The leaves are packed to
// the front, then laid out again from the back with each parent inserted where its sum fits, and
// last the links and blocks are renewed.
void Reconstruct(int start, int end) {
    AdaptiveTree &t = Tree;
    int i, j, k, l, b = 0;
    uint32 f, g;
    for (i = j = start; i < end; i++) {
        if ((k = t.Child[i]) < 0) {
            t.Freq[j] = (uint16)((t.Freq[i] + 1) / 2);
            t.Child[j] = (int16)k;
            j++;
        }
        if (t.Edge[b = t.Block[i]] == i) t.Stock[--t.Avail] = (int16)b;
    }
    j--;
    i = end - 1;
    l = end - 2;
    while (i >= start) {
        while (i >= l) {
            t.Freq[i] = t.Freq[j];
            t.Child[i] = t.Child[j];
            i--, j--;
        }
        f = (uint32)t.Freq[l] + t.Freq[l + 1];
        for (k = start; f < t.Freq[k]; k++) {}
        while (j >= k) {
            t.Freq[i] = t.Freq[j];
            t.Child[i] = t.Child[j];
            i--, j--;
        }
        t.Freq[i] = (uint16)f;
        t.Child[i] = (int16)(l + 1);
        i--;
        l -= 2;
    }
    f = 0;
    for (i = start; i < end; i++) {
        if ((j = t.Child[i]) < 0)
            t.Leaf[~j] = (int16)i;
        else
            t.Parent[j] = t.Parent[j - 1] = (int16)i;
        if ((g = t.Freq[i]) == f) {
            t.Block[i] = (int16)b;
        } else {
            t.Edge[b = t.Block[i] = t.Stock[t.Avail++]] = (int16)i;
            f = g;
        }
    }
}

// Adds 1 to node p and returns its parent. To keep the order, p first trades its subtree with the
// first node of its block: with frequencies 5, 3, 3, 3, raising the last 3 moves it to the front
// of the threes and gives 5, 4, 3, 3.
int SwapIncrement(int p) {
    AdaptiveTree &t = Tree;
    int b = t.Block[p], q, r, s;
    if ((q = t.Edge[b]) != p) {
        r = t.Child[p];
        s = t.Child[q];
        t.Child[p] = (int16)s;
        t.Child[q] = (int16)r;
        if (r >= 0)
            t.Parent[r] = t.Parent[r - 1] = (int16)q;
        else
            t.Leaf[~r] = (int16)q;
        if (s >= 0)
            t.Parent[s] = t.Parent[s - 1] = (int16)p;
        else
            t.Leaf[~s] = (int16)p;
        p = q;
        goto adjust;
    } else if (b == t.Block[p + 1]) {
    adjust:
        t.Edge[b]++;
        if (++t.Freq[p] == t.Freq[p - 1])
            t.Block[p] = t.Block[p - 1];
        else
            t.Edge[t.Block[p] = t.Stock[t.Avail++]] = (int16)p;
    } else if (++t.Freq[p] == t.Freq[p - 1]) {
        t.Stock[--t.Avail] = (int16)b;
        t.Block[p] = t.Block[p - 1];
    }
    return t.Parent[p];
}

void UpdateChar(int c) {
    AdaptiveTree &t = Tree;
    if (t.Freq[ROOT_C] == 0x8000) Reconstruct(0, t.SymbolCount * 2 - 1);
    t.Freq[ROOT_C]++;
    int q = t.Leaf[c];
    do {
        q = SwapIncrement(q);
    } while (q != ROOT_C);
}

void UpdatePos(int p) {
    AdaptiveTree &t = Tree;
    if (t.TotalP == 0x8000) {
        Reconstruct(ROOT_P, t.MostP + 1);
        t.TotalP = t.Freq[ROOT_P];
        // The root is set above any real count, so a child's frequency cannot match it in
        // SwapIncrement and join its block. TotalP keeps the real sum.
        t.Freq[ROOT_P] = 0xFFFF;
    }
    int q = t.Leaf[p + N_CHAR];
    while (q != ROOT_P) q = SwapIncrement(q);
    t.TotalP++;
}

// Splits the last leaf: its symbol and count move to r, the new code p gets q with count 0, and
// the old node becomes their parent, its sum unchanged. UpdatePos then brings the new leaf to 1.
// The first call, with p 1, makes nodes 629 and 630.
void MakeNewPosNode(int p) {
    AdaptiveTree &t = Tree;
    int r = t.MostP + 1, q = r + 1;
    t.Leaf[~(t.Child[r] = t.Child[t.MostP])] = (int16)r;
    t.Child[q] = (int16)~(p + N_CHAR);
    t.Child[t.MostP] = (int16)q;
    t.Freq[r] = t.Freq[t.MostP];
    t.Freq[q] = 0;
    t.Block[r] = t.Block[t.MostP];
    if (t.MostP == ROOT_P) {
        t.Freq[ROOT_P] = 0xFFFF;
        t.Edge[t.Block[ROOT_P]]++;
    }
    t.Parent[r] = t.Parent[q] = (int16)t.MostP;
    t.Edge[t.Block[q] = t.Stock[t.Avail++]] = t.Leaf[p + N_CHAR] = (int16)(t.MostP = q);
    UpdatePos(p);
}

// Walks from a root to a leaf, one window bit per level.
int WalkTree(int root) {
    int c = Tree.Child[root];
    uint16 buf = Bits.Window;
    uint32 used = 0;
    while (c > 0) {
        c = Tree.Child[c - (buf >> 15)];
        buf = (uint16)(buf << 1);
        // Adaptive codes can be longer than the window, so it is refilled after 16 bits.
        if (++used == 16) {
            FillBits(16);
            buf = Bits.Window;
            used = 0;
        }
    }
    FillBits(used);
    return ~c;
}

uint32 DecodeCharAdaptive() {
    int c = WalkTree(ROOT_C);
    UpdateChar(c);
    if (c == Tree.N1Code) c += (int)GetBits(8);
    return (uint32)c;
}

uint32 DecodePosAdaptive() {
    AdaptiveTree &t = Tree;
    // A position code is added for each 64 bytes of output, as longer distances become possible:
    // with 65 bytes decoded, code 1 appears. Growth ends at 8192 with code 127, which matches the
    // 128 leaves set aside in TREESIZE_P.
    while (LzhDecoder.DecodedCount > t.NextCount) {
        MakeNewPosNode((int)(t.NextCount / 64));
        if ((t.NextCount += 64) >= t.PositionLimit) t.NextCount = 0xFFFFFFFF;
    }
    int c = WalkTree(ROOT_P) - N_CHAR;
    UpdatePos(c);
    return ((uint32)c << 6) + GetBits(6);
}

void StartLh1() {
    StartBits();
    StartCharTree(N_CHAR);
    ReadyMade(PosTable, FixedTable0, 64);
}

void StartLh2() {
    StartBits();
    StartCharTree(286);
    StartPosTree();
}

// ---- "-lzs-", "-lz5-" ---------------------------------------------------

uint32 MatchPosition;
uint32 FlagByte, FlagCount;

uint32 DecodeCharLzs() {
    if (GetBits(1)) return GetBits(8);
    MatchPosition = GetBits(11);
    return GetBits(4) + 0x100;
}

uint32 DecodePosLzs() {
    // Turns the stored position into a distance, which LzhDecodeBlock turns back: BlockCount - d -
    // 1 comes out as MatchPosition + 17, modulo 2048.
    return (LzhDecoder.BlockCount - MatchPosition - 18) & 0x7FF;
}

uint32 DecodeCharLz5() {
    if (FlagCount == 0) {
        FlagCount = 8;
        FlagByte = NextByte();
    }
    FlagCount--;
    uint32 c = NextByte();
    // A clear flag bit marks a match of two bytes: 0x34, 0x52 give position 0x534 and code 0x102,
    // a length of 5.
    if ((FlagByte & 1) == 0) {
        MatchPosition = c;
        c = NextByte();
        MatchPosition += (c & 0xF0) << 4;
        c = (c & 0x0F) + 0x100;
    }
    FlagByte >>= 1;
    return c;
}

uint32 DecodePosLz5() {
    return (LzhDecoder.BlockCount - MatchPosition - 19) & 0xFFF;
}

void StartLzs() {
    StartBits();
}

// The initial history of "-lz5-". Its first 18 bytes are zero: archives'
// own checksums confirm what the original tool produced there.
void StartLz5() {
    // This method reads whole bytes, so StartBits is not called; it would swallow the first two.
    FlagCount = 0;
    uint8 *d = LzhDecoder.Dictionary;
    memset(d, 0, 18);
    uint32 p = 18;
    for (uint32 i = 0; i < 256; i++)
        for (uint32 j = 0; j < 13; j++) d[p++] = (uint8)i;
    for (uint32 i = 0; i < 256; i++) d[p++] = (uint8)i;
    for (uint32 i = 0; i < 256; i++) d[p++] = (uint8)(255 - i);
    for (uint32 i = 0; i < 128; i++) d[p++] = 0;
    while (p < 4096) d[p++] = ' ';
}

// DecodeChar gives a literal below 256, a match code, or NO_CODE. DecodePos is meant to be called
// right after a match code. LzhDecodeBlock has to deal with methods that have null routines before
// it uses the table.
struct MethodRoutines {
    uint32 (*DecodeChar)();
    uint32 (*DecodePos)();
    void (*Start)();
};

const MethodRoutines Routines[LZH_METHOD_COUNT] = {
    {nullptr, nullptr, nullptr},                            // -lh0-
    {DecodeCharAdaptive, DecodePosSixBits, StartLh1},       // -lh1-
    {DecodeCharAdaptive, DecodePosAdaptive, StartLh2},      // -lh2-
    {DecodeCharLh3, DecodePosSixBits, StartLh3},            // -lh3-
    {DecodeCharStatic, DecodePosStatic, StartStatic},       // -lh4-
    {DecodeCharStatic, DecodePosStatic, StartStatic},       // -lh5-
    {DecodeCharStatic, DecodePosStatic, StartStatic},       // -lh6-
    {DecodeCharStatic, DecodePosStatic, StartStatic},       // -lh7-
    {DecodeCharLzs, DecodePosLzs, StartLzs},                // -lzs-
    {DecodeCharLz5, DecodePosLz5, StartLz5},                // -lz5-
    {nullptr, nullptr, nullptr},                            // -lz4-
    {nullptr, nullptr, nullptr},                            // -lhd-
};

// Copies up to the block end or the entry end; what does not fit stays pending.
void CopyMatch(uint32 source, uint32 length) {
    LzhDecoderState &s = LzhDecoder;
    uint32 room = s.OriginalSize - s.DecodedCount;
    if (length > room) length = room;
    uint32 blockSize = 1u << s.DictionaryBits;
    while (length && s.BlockCount < blockSize) {
        // Copied byte by byte, since the source may overlap the bytes being written; a distance of
        // 0 repeats the last byte.
        s.Dictionary[s.BlockCount++] = s.Dictionary[source];
        source = (source + 1) & s.DictionaryMask;
        s.DecodedCount++;
        length--;
    }
    // With 2 free bytes in the block and length 5, 3 stay pending and open the next block.
    s.PendingLength = length;
    s.PendingSource = source;
}

} // namespace

int LzhFindMethod(const char *method) {
    for (int i = 0; i < LZH_METHOD_COUNT; i++)
        if (memcmp(method, MethodNames[i], 5) == 0) return i;
    return -1;
}

uint16 LzhCrc16(uint16 crc, const uint8 *data, size_t length) {
    static uint16 table[256];
    if (table[1] == 0) {
        for (uint32 i = 0; i < 256; i++) {
            uint32 r = i;
            for (int k = 0; k < 8; k++) r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
            table[i] = (uint16)r;
        }
    }
    for (size_t i = 0; i < length; i++) crc = (uint16)((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

int LzhSelectMethod(LzhArchive *state) {
    LzhDecoderState &s = LzhDecoder;
    const LzhEntry *e = state->Current;
    int m = LzhFindMethod(e->Method);
    if (m < 0) return 2;
    s = {};
    s.Method = m;
    s.File = state->File;
    s.Dictionary = DictionaryStore;
    s.DictionaryBits = MethodDictionaryBits[m];
    s.OriginalSize = e->OriginalSize;
    // The seek comes before Start, because StartBits already reads from the file.
    if (fseek(state->File, (long)e->DataOffset, SEEK_SET) != 0) return 1;
    // Matches may reach back before the first output byte and find spaces there. StartLz5 lays its
    // own history over this, so the fill must come first.
    memset(DictionaryStore, ' ', sizeof DictionaryStore);
    if (Routines[m].Start) Routines[m].Start();
    s.DictionaryMask = (1u << s.DictionaryBits) - 1;
    s.MatchOffset = m == LZH_LZS ? 254 : 253;
    return 0;
}

// Fills the dictionary from index 0 until it is full, the entry ends or the data fail. Finished is
// set by the call after the last bytes, with BlockCount 0. Old contents are not cleared, because
// matches still reach into them.
void LzhDecodeBlock() {
    LzhDecoderState &s = LzhDecoder;
    s.BlockCount = 0;
    s.ReadPosition = 0;
    if (s.DecodedCount >= s.OriginalSize || s.Failed) {
        s.Finished = 1;
        return;
    }
    uint32 blockSize = 1u << s.DictionaryBits;
    if (s.Method == LZH_LHD) {
        Fail();             // a directory has no data to give
        s.Finished = 1;
        return;
    }
    if (s.Method == LZH_LH0 || s.Method == LZH_LZ4) {
        uint32 n = s.OriginalSize - s.DecodedCount;
        if (n > blockSize) n = blockSize;
        size_t got = fread(s.Dictionary, 1, n, s.File);
        s.BlockCount = (uint32)got;
        s.DecodedCount += (uint32)got;
        if (got < n) Fail();
        return;
    }
    if (s.PendingLength) {
        CopyMatch(s.PendingSource, s.PendingLength);
        if (s.PendingLength) return;
    }
    const MethodRoutines &r = Routines[s.Method];
    while (s.DecodedCount < s.OriginalSize) {
        uint32 c = r.DecodeChar();
        if (c == NO_CODE || s.BytesPastEnd > LZH_LOOKAHEAD_BYTES) {
            Fail();
            return;
        }
        if (c < 256) {
            s.Dictionary[s.BlockCount++] = (uint8)c;
            s.DecodedCount++;
            if (s.BlockCount == blockSize) return;
        } else {
            uint32 length = c - s.MatchOffset;
            uint32 d = r.DecodePos();
            if (d == NO_CODE) {
                Fail();
                return;
            }
            // A distance of 0 means the byte just written; at BlockCount 0 the mask wraps it to
            // the last byte of the previous full block.
            CopyMatch((s.BlockCount - d - 1) & s.DictionaryMask, length);
            if (s.PendingLength || s.BlockCount == blockSize) return;
        }
    }
}
