// LZH reader and decoders against archives of known content.
#include <gtest/gtest.h>
#include <zlib.h>
#include <cstdio>
#include <string>
#include <vector>
#include "archives_test_util.h"
#include "loadlzh.h"
#include "lzhdecode.h"

namespace {

// Decodes members of sample archives and three hand-built bit streams, then compares the output
// with known content. The table drives CheckMember, which opens an archive, reads its directory,
// selects an entry, reads it and closes it, in that order. DecodeOne takes the same route for
// packed bytes that a test supplies, after wrapping them in a one-entry archive on disk. The
// decoder's failure flag lives in the shared LzhDecoder object, not in the archive handle.
const std::string Dir = "../shared/testdata/archives/lzh/";

// One row stands for one member, not one file: gen_two_lh5.lzh appears twice, as entries 1 and 2.
// Size and Crc32 describe the decoded bytes, so rows that pack the same content by different
// methods repeat the same pair.
struct MemberCase {
    const char *File;
    uint32 Entry;      // from 1
    const char *Method;
    uint32 Size;
    uint32 Crc32;
};

// Expected values are those the archives' README records.
constexpr MemberCase Members[] = {
    {"amiga122_lh4.lzh", 1, "-lh4-", 18092, 0x4e46f4a1},
    {"atari313a_h1_lz5.lzh", 1, "-lz5-", 18092, 0x4e46f4a1},
    {"atari313a_h2_lz5.lzh", 1, "-lz5-", 18092, 0x4e46f4a1},
    {"explzh723_h0_lh0.lzh", 1, "-lh0-", 6829, 0xe4690583},
    {"explzh723_h0_lh5.lzh", 1, "-lh5-", 18092, 0x4e46f4a1},
    {"explzh723_h0_lh6.lzh", 1, "-lh6-", 18092, 0x4e46f4a1},
    {"explzh723_h0_lh7.lzh", 1, "-lh7-", 18092, 0x4e46f4a1},
    {"explzh723_h0_subdir.lzh", 3, "-lh0-", 12, 0xaf083b2d},
    {"explzh723_h1_lh0.lzh", 1, "-lh0-", 6829, 0xe4690583},
    {"explzh723_h1_lh5.lzh", 1, "-lh5-", 18092, 0x4e46f4a1},
    {"explzh723_h1_lh6.lzh", 1, "-lh6-", 18092, 0x4e46f4a1},
    {"explzh723_h1_lh7.lzh", 1, "-lh7-", 18092, 0x4e46f4a1},
    {"explzh723_h1_subdir.lzh", 3, "-lh0-", 12, 0xaf083b2d},
    {"explzh723_h2_lh0.lzh", 1, "-lh0-", 6829, 0xe4690583},
    {"explzh723_h2_lh5.lzh", 1, "-lh5-", 18092, 0x4e46f4a1},
    {"explzh723_h2_lh6.lzh", 1, "-lh6-", 18092, 0x4e46f4a1},
    {"explzh723_h2_lh7.lzh", 1, "-lh7-", 18092, 0x4e46f4a1},
    {"explzh723_h2_subdir.lzh", 3, "-lh0-", 12, 0xaf083b2d},
    {"gen_h0_lh0.lzh", 1, "-lh0-", 32768, 0x2c944648},
    {"gen_h0_lh5.lzh", 1, "-lh5-", 32768, 0x2c944648},
    {"gen_h0_lh6.lzh", 1, "-lh6-", 32768, 0x2c944648},
    {"gen_h0_lh7.lzh", 1, "-lh7-", 32768, 0x2c944648},
    {"gen_h1_lh0.lzh", 1, "-lh0-", 32768, 0x2c944648},
    {"gen_h1_lh5.lzh", 1, "-lh5-", 32768, 0x2c944648},
    {"gen_h1_lh6.lzh", 1, "-lh6-", 32768, 0x2c944648},
    {"gen_h1_lh7.lzh", 1, "-lh7-", 32768, 0x2c944648},
    {"gen_h2_lh0.lzh", 1, "-lh0-", 32768, 0x2c944648},
    {"gen_h2_lh5.lzh", 1, "-lh5-", 32768, 0x2c944648},
    {"gen_h2_lh6.lzh", 1, "-lh6-", 32768, 0x2c944648},
    {"gen_h2_lh7.lzh", 1, "-lh7-", 32768, 0x2c944648},
    {"gen_hdr_lh5.lzh", 1, "-lh5-", 33280, 0x941a2f34},
    {"gen_long_lh5.lzh", 1, "-lh5-", 131072, 0xad76577b},
    {"gen_long_lh6.lzh", 1, "-lh6-", 131072, 0xad76577b},
    {"gen_long_lh7.lzh", 1, "-lh7-", 131072, 0xad76577b},
    {"gen_two_lh5.lzh", 1, "-lh5-", 52, 0x7f91a3ce},
    {"gen_two_lh5.lzh", 2, "-lh5-", 32768, 0x2c944648},
    {"generated_lzs.lzs", 1, "-lzs-", 18092, 0x4e46f4a1},
    {"larc333_initial.lzs", 1, "-lz5-", 4234, 0xfc5d56b6},
    {"larc333_lz4.lzs", 1, "-lz4-", 6829, 0xe4690583},
    {"larc333_lz5.lzs", 1, "-lz5-", 18092, 0x4e46f4a1},
    {"lengths_lh1-0.lzh", 1, "-lh1-", 0, 0},
    {"lengths_lh1-64k.lzh", 1, "-lh1-", 65536, 0xd7978eeb},
    {"lengths_lz5-0.lzs", 1, "-lz4-", 0, 0},
    {"lengths_lz5-64k.lzs", 1, "-lz5-", 65536, 0xd7978eeb},
    {"lharc113_lh1.lzh", 1, "-lh1-", 18092, 0x4e46f4a1},
    {"morphos2717_h1_lh1.lzh", 1, "-lh1-", 18092, 0x4e46f4a1},
    {"morphos2717_h2_lh1.lzh", 1, "-lh1-", 18092, 0x4e46f4a1},
    {"unlha32_lh2.lzh", 1, "-lh2-", 2853, 0x2cfe6fc4},
    {"unlha32_lh3.lzh", 1, "-lh3-", 2853, 0x2cfe6fc4},
};

// Must return void, because a failed ASSERT leaves the function with a plain return. That ends the
// check of this member, and the calling loop still goes on to the next row.
void CheckMember(const MemberCase &c) {
    std::vector<uint8> out;
    {
        LzhArchive a;
        ASSERT_EQ(LzhOpen((Dir + c.File).c_str(), &a), 0);
        ASSERT_EQ(LzhReadDirectory(&a), 0);
        ASSERT_EQ(LzhSelectEntry(&a, c.Entry), 0);
        EXPECT_STREQ(a.Current->Method, c.Method);
        EXPECT_EQ(a.Current->OriginalSize, c.Size);
        // The 16 spare bytes let a decoder that runs past the recorded size show up as a larger
        // count. They also keep the buffer non-empty for the members of size 0.
        out.assign(c.Size + 16, 0);
        uint32 got = LzhRead(&a, out.data(), c.Size + 16);
        EXPECT_EQ(got, c.Size);
        // zlib's CRC-32 is compared with the table, independently of the reader's own check
        // against the checksum in the archive on the next line. For a member of size 0 it stays at
        // the start value 0, as the table expects.
        EXPECT_EQ(crc32(0, out.data(), got), c.Crc32);
        EXPECT_TRUE(LzhEntryCrcMatches(&a));
        EXPECT_EQ(LzhDecoder.Failed, 0);
        LzhClose(&a);
    }
}

TEST(LzhDecoders, EveryMethodDecodesToTheRecordedChecksum) {
    for (const MemberCase &c : Members) {
        SCOPED_TRACE(std::string(c.File) + " entry " + std::to_string(c.Entry));
        CheckMember(c);
    }
}

} // namespace

namespace {

using namespace archtest;

// Uses EXPECT throughout, since ASSERT cannot be used in a function that returns a value. Without
// crcOk a checksum mismatch fails the test; with it the result goes to the caller, for streams
// that are meant to be bad.
std::vector<uint8> DecodeOne(const char *method, const std::vector<uint8> &packed, const std::vector<uint8> &want,
                             bool *crcOk = nullptr) {
    std::vector<uint8> archive;
    AppendLzhPacked(archive, "X.BIN", method, packed, want);
    // A zero where the next header size would stand ends the archive.
    archive.push_back(0);
    std::string path = ScratchDir() + "/one.lzh";
    EXPECT_TRUE(WriteFile(path, archive));
    LzhArchive a;
    std::vector<uint8> out(want.size() + 64);
    EXPECT_EQ(LzhOpen(path.c_str(), &a), 0);
    EXPECT_EQ(LzhReadDirectory(&a), 0);
    EXPECT_EQ(LzhSelectEntry(&a, 1), 0);
    // The buffer starts 64 bytes longer than want and is cut to the count read, so surplus output
    // makes the returned vector differ from want.
    out.resize(LzhRead(&a, out.data(), (uint32)out.size()));
    if (crcOk)
        *crcOk = LzhEntryCrcMatches(&a);
    else
        EXPECT_TRUE(LzhEntryCrcMatches(&a));
    LzhClose(&a);
    return out;
}

TEST(LzhDecoders, AMatchAtTheStartReadsTheInitialDictionary) {
    // "-lzs-": flag 0, position 0, count 0 -> two bytes of the space-filled
    // dictionary; then flag 1 and the literal 'A'.
    std::vector<uint8> lzs = {0x00, 0x00, 0xA0, 0x80};
    // The first 16 zero bits are the match. A0 80 is 1, then 01000001 ('A'), then seven padding
    // bits.
    EXPECT_EQ(DecodeOne("-lzs-", lzs, {' ', ' ', 'A'}), (std::vector<uint8>{' ', ' ', 'A'}));

    // "-lz5-": position 0xFEE reaches dictionary offsets 0-17 (zeros), then
    // position 0 reaches offset 18 (13 zeros of value 0, then 13 ones ...).
    std::vector<uint8> want(18, 0);
    // The second match copies 18 bytes, which are these 13 zeros and the 5 ones after them.
    for (int i = 0; i < 13; i++) want.push_back(0);
    for (int i = 0; i < 5; i++) want.push_back(1);
    want.push_back('Q');
    // The flag byte 0x04 is used from its lowest bit: 0, 0, 1 means two matches and a literal. In
    // EE FF the high half of the second byte extends the position to 0xFEE, and the low half gives
    // the length 15 + 3 = 18.
    std::vector<uint8> lz5 = {0x04, 0xEE, 0xFF, 0x00, 0x0F, 'Q'};
    EXPECT_EQ(DecodeOne("-lz5-", lz5, want), want);
}

TEST(LzhDecoders, StaticHuffmanTablesThatOverflowAreRefused) {
    struct MsbBits {
        std::vector<uint8> Bytes;
        uint32 Count = 0;
        // Appends the low n bits of v, highest first, and starts a new byte whenever Count reaches
        // a multiple of 8. On an empty writer, Put(5, 3) leaves the byte 0xA0.
        void Put(uint32 v, uint32 n) {
            for (uint32 i = n; i-- > 0;) {
                if (Count % 8 == 0) Bytes.push_back(0);
                if ((v >> i) & 1) Bytes.back() |= (uint8)(0x80 >> (Count % 8));
                Count++;
            }
        }
    };
    // A "-lh5-" block whose code-length code gives 19 codes the length 1.
    MsbBits w;
    // The block header: 16 symbols in the block, then 19 code lengths of 3 bits each. Only two
    // codes of length 1 can exist, so 19 of them cannot form a prefix code.
    w.Put(16, 16);
    w.Put(19, 5);
    for (int i = 0; i < 19; i++) {
        w.Put(1, 3);
        // The format has a 2-bit skip count after the third length; 0 skips nothing, so all 19
        // lengths are read.
        if (i == 2) w.Put(0, 2);
    }
    w.Put(0, 16);
    std::vector<uint8> want(1000, 'x');
    // Starts as true so that the final check proves the call has set it to false.
    bool crcOk = true;
    std::vector<uint8> got = DecodeOne("-lh5-", w.Bytes, want, &crcOk);
    EXPECT_LT(got.size(), want.size());
    // Read after DecodeOne has closed the archive, so closing must leave the flag as it was.
    EXPECT_EQ(LzhDecoder.Failed, 1);
    EXPECT_FALSE(crcOk);
}

} // namespace
