// ZIP member reader and legacy decoders against archives of known content.
#include <gtest/gtest.h>
#include <unzip.h>
#include <zlib.h>
#include <string>
#include <vector>
#include "archives_test_util.h"
#include "loadzip.h"

namespace {

// Relative to the working directory, like the names of the other test data; ReadMember appends the
// file name directly after the slash.
const std::string Dir = "../shared/testdata/archives/zip/";

struct MemberCase {
    const char *File;
    // The name as the bytes the archive holds, so one row spells its name with hex escapes. Letter
    // case counts in the lookup.
    const char *Member;
    // The method number of the ZIP format: 0 stored, 1 shrunk, 2 to 5 reduced, 6 imploded, 8
    // deflated.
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
    void *h = ZipOpenArchive((Dir + c.File).c_str());
    EXPECT_NE(h, nullptr);
    // ASSERT cannot be used in a function that returns a value. On this early return the caller's
    // closeResult keeps its -1, so the caller's size and close checks fail as well.
    if (!h) return out;
    // The last argument 1 asks for a case-sensitive match.
    EXPECT_EQ(unzLocateFile(h, c.Member, 1), UNZ_OK);
    unz_file_info info;
    unzGetCurrentFileInfo(h, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    // Confirms that the member really exercises the decoder its row is meant for, before any data
    // is read.
    EXPECT_EQ(info.compression_method, c.Method);
    EXPECT_EQ(ZipOpenCurrentFile(h), UNZ_OK);
    std::vector<uint8> buf(chunk);
    // A positive result is a byte count, 0 is the end and a negative one an error. With pieces of
    // 1000 that are filled each time, 2009 bytes arrive as 1000, 1000 and 9, then 0.
    for (;;) {
        int n = ZipReadCurrentFile(h, buf.data(), chunk);
        if (n <= 0) {
            EXPECT_EQ(n, 0);
            break;
        }
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    *closeResult = ZipCloseCurrentFile(h);
    // The member is closed first, because its close result is wanted and the archive handle must
    // still be open for it.
    ZipCloseArchive(h);
    return out;
}

// The buffer is 100 bytes larger than the member, so the data can come in one read and surplus
// output would show in the size.
TEST(ZipReader, EveryMethodDecodesToTheRecordedChecksum) {
    for (const MemberCase &c : Members) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Member);
        // Starts at a value that is not UNZ_OK, so a close that was not reached cannot pass for a
        // good one.
        int closed = -1;
        std::vector<uint8> whole = ReadMember(c, c.Size + 100, &closed);
        EXPECT_EQ(whole.size(), c.Size);
        EXPECT_EQ(crc32(0, whole.data(), (uInt)whole.size()), c.Crc32);
        EXPECT_EQ(closed, UNZ_OK);
    }
}

// Pieces of 1000 bytes make a decoder stop and resume in the middle of its output: 81410 bytes
// need at least 82 reads. Size and checksum must equal those of the single large read.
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

// The members are found in the directory, so the refusal has to come from opening them. One handle
// serves all three names, which also shows that a refused member does not spoil the next lookup.
TEST(ZipReader, MethodsBeyondDeflateAreRefused) {
    const char *names[] = {"$14_df64.tmp", "$15_bzp2.tmp", "$16_lzma.tmp"};
    void *h = ZipOpenArchive((Dir + "zipada_many_formats.zip").c_str());
    ASSERT_NE(h, nullptr);
    for (const char *n : names) {
        SCOPED_TRACE(n);
        // Stops the test on a missing name, since the open below would otherwise act on whichever
        // member was current before.
        ASSERT_EQ(unzLocateFile(h, n, 1), UNZ_OK);
        EXPECT_EQ(ZipOpenCurrentFile(h), UNZ_BADZIPFILE);
    }
    ZipCloseArchive(h);
}

} // namespace
