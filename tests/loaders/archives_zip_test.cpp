// ZIP member reader and legacy decoders against archives of known content.
#include <gtest/gtest.h>
#include <unzip.h>
#include <zlib.h>
#include <string>
#include <vector>
#include "archives_test_util.h"
#include "loadzip.h"

namespace {

// The path is relative, so the test program must be started from a folder that has "shared" as its
// sibling. Started from anywhere else, opening the archives fails.
const std::string Dir = "../shared/testdata/archives/zip/";

// One archive member and what must come out of it. File is appended to Dir, and Member must match
// the stored name exactly, letter case included. Size and Crc32 describe the decompressed bytes,
// so rows that hold the same content under different methods share them.
struct MemberCase {
    const char *File;
    const char *Member;
    // The method number from the archive's directory: 0 stored, 1 shrunk, 2 to 5 reduced with
    // factors 1 to 4, 6 imploded, 8 deflated. ReadMember compares it first, so a row cannot pass
    // by exercising the wrong decoder.
    uint32 Method;
    uint32 Size;
    uint32 Crc32;
};

// Sizes and CRC-32 values as the archives' README records them.
constexpr MemberCase Members[] = {
    {"defacto2_hwimpode.zip", "TESTDAT1.TXT", 6, 2009, 0xc71a6911},
    {"defacto2_hwimpode.zip", "TESTDAT2.TXT", 6, 469, 0xc8ddc359},
    {"defacto2_hwimpode.zip", "TESTDAT3.TXT", 6, 81410, 0xc065e9c4},
    {"defacto2_hwreduce.zip", "TESTDAT1.TXT", 5, 2009, 0xc71a6911},
    {"defacto2_hwreduce.zip", "TESTDAT2.TXT", 0, 469, 0xc8ddc359},
    {"defacto2_hwreduce.zip", "TESTDAT3.TXT", 5, 81410, 0xc065e9c4},
    {"defacto2_hwshrink.zip", "TESTDAT1.TXT", 1, 2009, 0xc71a6911},
    {"defacto2_hwshrink.zip", "TESTDAT2.TXT", 1, 469, 0xc8ddc359},
    {"defacto2_hwshrink.zip", "TESTDAT3.TXT", 1, 81410, 0xc065e9c4},
    {"sharpcompress_implode.zip", "EXE/TEST.EXE", 6, 45056, 0xcfb109c8},
    {"sharpcompress_implode.zip", "JPG/TEST.JPG", 0, 40372, 0x088814e3},
    {"sharpcompress_implode.zip", "\xE2\xA5\xE1\xE2.txt", 6, 15498, 0x9bd160fa},
    {"sharpcompress_reduce1.zip", "TECT.TXT", 1, 15498, 0x9bd160fa},
    {"sharpcompress_reduce1.zip", "TEST.EXE", 2, 45056, 0xcfb109c8},
    {"sharpcompress_reduce1.zip", "TEST.JPG", 2, 40372, 0x088814e3},
    {"sharpcompress_reduce2.zip", "TEST.EXE", 3, 45056, 0xcfb109c8},
    {"sharpcompress_reduce2.zip", "TEST.JPG", 3, 40372, 0x088814e3},
    {"sharpcompress_reduce3.zip", "TEST.EXE", 4, 45056, 0xcfb109c8},
    {"sharpcompress_reduce3.zip", "TEST.JPG", 4, 40372, 0x088814e3},
    {"sharpcompress_reduce4.zip", "TEST.EXE", 5, 45056, 0xcfb109c8},
    {"sharpcompress_reduce4.zip", "TEST.JPG", 5, 40372, 0x088814e3},
    {"sharpcompress_shrink.zip", "TECT.TXT", 1, 15498, 0x9bd160fa},
    {"sharpcompress_shrink.zip", "TEST.EXE", 1, 45056, 0xcfb109c8},
    {"sharpcompress_shrink.zip", "TEST.JPG", 0, 40372, 0x088814e3},
    {"zipada_many_formats.zip", "$00store.tmp", 0, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$01PK090.TMP", 2, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$02PK090.TMP", 3, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$03PK090.TMP", 4, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$04PK090.TMP", 5, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$05PK090.TMP", 1, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$06PK101.TMP", 6, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$07PK110.TMP", 6, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$11PK204.TMP", 8, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$12PK250.TMP", 8, 81682, 0x840ff735},
    {"zipada_many_formats.zip", "$13_kzip.tmp", 8, 81682, 0x840ff735},
    {"ziprs_implode.zip", "first.txt", 6, 1092, 0x22957a6e},
    {"ziprs_reduce.zip", "first.txt", 5, 1092, 0x22957a6e},
    {"ziprs_shrink.zip", "FIRST.TXT", 1, 1092, 0x22957a6e},
};

// Reads one member through our reader in pieces of `chunk` bytes.
std::vector<uint8> ReadMember(const MemberCase &c, uint32 chunk, int *closeResult) {
    std::vector<uint8> out;
    // The handle is passed to minizip's own unz calls as well as to the Zip calls below, so
    // ZipOpenArchive has to return one that both accept. If it returns null, closeResult stays
    // unwritten, which is why callers preset it.
    void *h = ZipOpenArchive((Dir + c.File).c_str());
    EXPECT_NE(h, nullptr);
    if (!h) return out;
    // The last argument 1 asks for a case-sensitive match.
    EXPECT_EQ(unzLocateFile(h, c.Member, 1), UNZ_OK);
    unz_file_info info;
    unzGetCurrentFileInfo(h, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(info.compression_method, c.Method);
    EXPECT_EQ(ZipOpenCurrentFile(h), UNZ_OK);
    std::vector<uint8> buf(chunk);
    for (;;) {
        // A positive result is the number of bytes delivered, 0 is the end and a negative value is
        // an error. With chunk 1000 and full reads, a member of 2009 bytes arrives as 1000, 1000,
        // 9 and then 0.
        int n = ZipReadCurrentFile(h, buf.data(), chunk);
        if (n <= 0) {
            EXPECT_EQ(n, 0);
            break;
        }
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    *closeResult = ZipCloseCurrentFile(h);
    // The member is closed before the archive, because closing the member needs the open handle
    // and yields the result that the tests check.
    ZipCloseArchive(h);
    return out;
}

TEST(ZipReader, EveryMethodDecodesToTheRecordedChecksum) {
    for (const MemberCase &c : Members) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Member);
        int closed = -1;
        // The buffer is 100 bytes larger than the member, so a decoder that runs past the declared
        // size shows up as a wrong length instead of being hidden by a full buffer.
        std::vector<uint8> whole = ReadMember(c, c.Size + 100, &closed);
        EXPECT_EQ(whole.size(), c.Size);
        EXPECT_EQ(crc32(0, whole.data(), (uInt)whole.size()), c.Crc32);
        EXPECT_EQ(closed, UNZ_OK);
    }
}

// Decoders have to keep their bit position, window and half-finished copies between calls here.
// The 81410-byte members need at least 82 reads that return data, so many copies are split by the
// end of a buffer.
TEST(ZipReader, SmallReadsGiveTheSameBytes) {
    for (const MemberCase &c : Members) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Member);
        int closed = -1;
        std::vector<uint8> pieces = ReadMember(c, 1000, &closed);
        EXPECT_EQ(pieces.size(), c.Size);
        EXPECT_EQ(crc32(0, pieces.data(), (uInt)pieces.size()), c.Crc32);
        EXPECT_EQ(closed, UNZ_OK);
    }
}

// The refusal must come when the member is opened, before a byte is read. One handle serves all
// three names, so a refused open must also leave the archive usable for the next lookup.
TEST(ZipReader, MethodsBeyondDeflateAreRefused) {
    const char *names[] = {"$14_df64.tmp", "$15_bzp2.tmp", "$16_lzma.tmp"};
    void *h = ZipOpenArchive((Dir + "zipada_many_formats.zip").c_str());
    ASSERT_NE(h, nullptr);
    for (const char *n : names) {
        SCOPED_TRACE(n);
        ASSERT_EQ(unzLocateFile(h, n, 1), UNZ_OK);
        EXPECT_EQ(ZipOpenCurrentFile(h), UNZ_BADZIPFILE);
    }
    ZipCloseArchive(h);
}

} // namespace

// Hand-made legacy streams for cases the public archives do not hold.
namespace {

using namespace archtest;

// Builds a bit stream in which each byte fills from bit 0 upward. Between calls Count is 0 to 7
// and Acc holds that many pending bits. Put('A', 9) therefore adds byte 0x41 and leaves one zero
// bit waiting.
struct BitWriter {
    std::vector<uint8> Bytes;
    uint32 Acc = 0, Count = 0;
    void Put(uint32 value, uint32 n) {     // least significant bit first, n <= 32
        for (uint32 i = 0; i < n; i++) {
            // A shift by 32 or more is undefined for a 32-bit value, hence the limit on n. For
            // example Put(5, 3) leaves Acc at 5, and a following Put(1, 1) sets bit 3 and makes it
            // 13.
            Acc |= ((value >> i) & 1) << Count;
            if (++Count == 8) Flush();
        }
    }
    void PutCode(uint32 code, uint32 n) {  // a Shannon-Fano code: inverted, top bit first
        // The test comes before the decrement takes effect, so the unsigned i runs from n - 1 to 0
        // and n = 0 writes nothing. PutCode(1, 6) turns 000001 into 111110 and sends 1, 1, 1, 1,
        // 1, 0.
        for (uint32 i = n; i-- > 0;) Put(((code >> i) & 1) ^ 1, 1);
    }
    // Pads the pending bits with zeros to a full byte. With nothing pending it adds no byte, so
    // calling it at a byte boundary is harmless.
    void Flush() {
        if (Count) Bytes.push_back((uint8)Acc);
        Acc = Count = 0;
    }
};

// Reads the single member of an in-memory archive through our reader.
std::vector<uint8> ReadOnlyMember(const ZipMember &m, int *closeResult) {
    // Opening the member is expected to succeed even for a damaged stream, so the decoders have to
    // report bad data from the read and not from the open.
    std::string path = ScratchDir() + "/legacy.zip";
    EXPECT_TRUE(WriteFile(path, BuildZip({m})));
    std::vector<uint8> out(0x10000);
    void *h = ZipOpenArchive(path.c_str());
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(unzGoToFirstFile(h), UNZ_OK);
    EXPECT_EQ(ZipOpenCurrentFile(h), UNZ_OK);
    int n = ZipReadCurrentFile(h, out.data(), (uint32)out.size());
    // A negative result becomes an empty vector. BadImplodeTreesAreRefused relies on that to see
    // an error as "no bytes".
    out.resize(n > 0 ? n : 0);
    *closeResult = ZipCloseCurrentFile(h);
    ZipCloseArchive(h);
    return out;
}

// Wraps a ready-made compressed stream as a member. The size and CRC in its headers come from
// want, not from the stream, so a clean close also confirms that the decoder's output matches what
// the test expects.
ZipMember LegacyMember(uint16 method, uint16 flags, const std::vector<uint8> &stream, const std::vector<uint8> &want) {
    ZipMember m{"data.bin", stream};
    m.Method = method;
    m.Flags = flags;
    m.SizeOverride = (int64)want.size();
    m.CrcOverride = crc32(0, want.data(), (uInt)want.size());
    return m;
}

TEST(LegacyDecoders, ReduceEscapesAndCopiesBeforeTheStartGiveZeros) {
    BitWriter w;
    // Each follower set starts with a 6-bit count. With all 256 counts at 0, every later byte is
    // sent as 8 plain bits, which keeps the rest of the stream readable.
    for (int set = 0; set < 256; set++) w.Put(0, 6);   // every follower set empty
    // 144 is the escape byte. With factor 4, 0x13 gives length 3 in its low four bits and 1 in its
    // high four, so the distance is 1 * 256 + 5 + 1 = 262 and the copy is 3 + 3 bytes. An escape
    // followed by 0 stands for a literal 144.
    for (uint32 b : {0x41u, 144u, 0x13u, 0x05u, 0x42u, 144u, 0u}) w.Put(b, 8);
    w.Flush();
    // 'A', a copy of 3 + 3 bytes from 262 back (before the output: zeros), 'B', 144.
    std::vector<uint8> want = {0x41, 0, 0, 0, 0, 0, 0, 0x42, 144};
    int closed;
    EXPECT_EQ(ReadOnlyMember(LegacyMember(5, 0, w.Bytes, want), &closed), want);
    EXPECT_EQ(closed, UNZ_OK);
}

TEST(LegacyDecoders, ReduceFollowerSetsPickBytesByIndex) {
    BitWriter w;
    // Sets 255 down to 0: the set of 'A' holds {'B', 'C'}; all others are empty.
    for (int set = 255; set >= 0; set--) {
        // The sets are stored from 255 downward. Written upward, the set meant for 'A' (65) would
        // be read as the set of 190 and the one-bit index would be misread.
        w.Put(set == 'A' ? 2 : 0, 6);
        if (set == 'A') {
            w.Put('B', 8);
            w.Put('C', 8);
        }
    }
    w.Put('A', 8);          // after byte 0 (empty set): 8 plain bits
    w.Put(0, 1);            // after 'A': flag 0, then a 1-bit index
    w.Put(1, 1);            // -> 'C'
    w.Put('A', 8);          // after 'C' (empty set): 8 plain bits
    w.Put(1, 1);            // after 'A': flag 1, then 8 plain bits
    w.Put('Z', 8);
    w.Flush();
    std::vector<uint8> want = {'A', 'C', 'A', 'Z'};
    int closed;
    EXPECT_EQ(ReadOnlyMember(LegacyMember(2, 0, w.Bytes, want), &closed), want);
    EXPECT_EQ(closed, UNZ_OK);
}

TEST(LegacyDecoders, ShrinkStopsAtACodeWiderThan13Bits) {
    BitWriter w;
    w.Put('A', 9);
    // Code 256 followed by 1 asks for codes one bit wider. The five pairs are written at widths 9
    // to 13, so the fifth asks for 14, which the format does not allow.
    uint32 size = 9;
    for (int i = 0; i < 5; i++) {   // 9 -> 14 bits: the last raise is refused
        w.Put(256, size);
        w.Put(1, size);
        size++;
    }
    w.Put('B', 14);
    w.Flush();
    std::vector<uint8> want = {'A', 'B'};
    int closed;
    // want has two bytes, so the decoder still has one to deliver when it meets the refused raise.
    // What it decoded before that point is returned, not discarded.
    std::vector<uint8> got = ReadOnlyMember(LegacyMember(1, 0, w.Bytes, want), &closed);
    EXPECT_EQ(got, std::vector<uint8>{'A'});
}

TEST(LegacyDecoders, ShrinkBuildsStringsAndTheSpecialCase) {
    BitWriter w;
    // "AB" then code 257 ("AB") then 259, not yet defined: "AB" + 'A'.
    w.Put('A', 9);
    w.Put('B', 9);
    w.Put(257, 9);
    // Codes from 257 up are handed out as strings form: 'B' defines 257 as "AB", and reading 257
    // defines 258 as "BA". Code 259 is the one about to be defined, so it means the previous
    // string plus its own first byte, "ABA".
    w.Put(259, 9);
    w.Flush();
    std::vector<uint8> want = {'A', 'B', 'A', 'B', 'A', 'B', 'A'};
    int closed;
    EXPECT_EQ(ReadOnlyMember(LegacyMember(1, 0, w.Bytes, want), &closed), want);
    EXPECT_EQ(closed, UNZ_OK);
}

void PutFlatTree(BitWriter &w, uint32 codes) {
    // Every code 6 bits long (a complete code of 64): 16 codes per byte.
    w.Flush();
    // The first byte is the number of tree bytes minus one. In each tree byte the high half is the
    // count minus one and the low half the length minus one, so 0xF5 is 16 codes of 6 bits. For 64
    // codes this writes 3 and then four times 0xF5; codes must be a multiple of 16.
    w.Bytes.push_back((uint8)(codes / 16 - 1));
    for (uint32 i = 0; i < codes / 16; i++) w.Bytes.push_back(0xF5);
}

TEST(LegacyDecoders, ImplodeWithTwoTreesCopiesZerosBeforeTheStart) {
    for (uint16 flags : {0, 2}) {
        SCOPED_TRACE(flags);
        // Flag 2 selects the larger window, which takes 7 low distance bits instead of 6. The
        // distances used below fit in either width, so both rounds expect the same output.
        uint32 low = flags & 2 ? 7 : 6;
        BitWriter w;
        PutFlatTree(w, 64);         // lengths
        PutFlatTree(w, 64);         // distances
        w.Put(1, 1);
        w.Put('A', 8);
        w.Put(0, 1);                // a copy: distance 10, length code 1 (3 bytes)
        // The stored distance is one less than the real one, and the distance code comes before
        // the length code. 9 gives 10 back with one byte written, so three zeros result; 3 gives 4
        // back and repeats 'A', 0, 0, 0.
        w.Put(9, low);
        w.PutCode(0, 6);
        w.PutCode(1, 6);
        w.Put(0, 1);                // a copy of 4 from distance 4 (overlapping)
        w.Put(3, low);
        w.PutCode(0, 6);
        w.PutCode(2, 6);
        w.Put(1, 1);
        w.Put('B', 8);
        w.Flush();
        std::vector<uint8> want = {'A', 0, 0, 0, 'A', 0, 0, 0, 'B'};
        int closed;
        EXPECT_EQ(ReadOnlyMember(LegacyMember(6, flags, w.Bytes, want), &closed), want);
        EXPECT_EQ(closed, UNZ_OK);
    }
}

// A literal-free stream needs exactly 64 codes that fill the code space. The cases give 80 codes,
// 48 codes, 16/32 + 48/64 = 1.25 of the space, 16/128 + 48/64 = 0.875 of it, and a tree that
// announces four bytes but has one.
TEST(LegacyDecoders, BadImplodeTreesAreRefused) {
    struct Case {
        const char *Name;
        std::vector<uint8> Stream;
    } cases[] = {
        {"too many codes", {4, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5}},
        {"too few codes", {2, 0xF5, 0xF5, 0xF5}},
        {"over-subscribed", {3, 0xF4, 0xF5, 0xF5, 0xF5}},
        {"incomplete", {3, 0xF6, 0xF5, 0xF5, 0xF5}},
        {"ends in the tree", {3, 0xF5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // These bytes just supply a size and a CRC for the headers. The size must not be zero, or
        // the decoder would have nothing to produce and the tree might go unread.
        std::vector<uint8> want(100, 'x');
        int closed;
        EXPECT_TRUE(ReadOnlyMember(LegacyMember(6, 0, c.Stream, want), &closed).empty());
    }
}

} // namespace
