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

// The path is relative, so it depends on the directory the test program is started in. CheckMember
// appends a file name straight to it, which is why the trailing slash has to stay.
const std::string Dir = "../shared/testdata/archives/lzh/";

// A row names one member of one archive. gen_two_lh5.lzh therefore takes two rows, entry 1 with 52
// bytes and entry 2 with 32768.
struct MemberCase {
    const char *File;
    uint32 Entry;      // from 1
    // Compared as text with the method stored in the archive, dashes included. It need not follow
    // the file name: lengths_lz5-0.lzs holds an empty member marked -lz4-.
    const char *Method;
    uint32 Size;
    // CRC-32 of the decoded bytes, computed here with zlib. It is a second check beside the
    // checksum that the archive itself carries.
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

// A failed ASSERT leaves this function but not the loop that calls it, so one bad archive does not
// keep the later rows from being tried.
void CheckMember(const MemberCase &c) {
    std::vector<uint8> out;
    {
        LzhArchive a;
        ASSERT_EQ(LzhOpen((Dir + c.File).c_str(), &a), 0);
        ASSERT_EQ(LzhReadDirectory(&a), 0);
        ASSERT_EQ(LzhSelectEntry(&a, c.Entry), 0);
        EXPECT_STREQ(a.Current->Method, c.Method);
        EXPECT_EQ(a.Current->OriginalSize, c.Size);
        // The 16 spare bytes let a decoder that runs too long show itself: for an 18092-byte
        // member the read may return up to 18108, and the count check then fails.
        out.assign(c.Size + 16, 0);
        uint32 got = LzhRead(&a, out.data(), c.Size + 16);
        EXPECT_EQ(got, c.Size);
        // The checksum covers the bytes actually returned. An empty member gives 0, which is the
        // value its row holds.
        EXPECT_EQ(crc32(0, out.data(), got), c.Crc32);
        // Asked after the read, when the whole entry has been decoded, and before the archive is
        // closed.
        EXPECT_TRUE(LzhEntryCrcMatches(&a));
        EXPECT_EQ(LzhDecoder.Failed, 0);
        LzhClose(&a);
    }
}

TEST(LzhDecoders, EveryMethodDecodesToTheRecordedChecksum) {
    for (const MemberCase &c : Members) {
        // Names the file and entry in a failure message, since every row runs through the same
        // lines.
        SCOPED_TRACE(std::string(c.File) + " entry " + std::to_string(c.Entry));
        CheckMember(c);
    }
}

} // namespace
