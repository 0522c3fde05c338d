// Loading cartridge images from LZH archives: entry choice, copier headers,
// header search and broken archives.
#include <gtest/gtest.h>
#include <zlib.h>
#include <string>
#include <vector>
#include "archives_test_util.h"
#include "loadlzh.h"
#include "lzhdecode.h"

using namespace archtest;

namespace {

// Runs the complete loader on LZH files and checks the image, its size and the number of copier
// headers removed. The tests take archives from the sample directory, build them in memory, damage
// good ones or have jlha pack them. Load writes bytes to a scratch file and passes it to LoadPath,
// which calls the loader on a buffer filled with a marker value. Tests of refused input look for
// that marker to see how far the loader wrote.
const std::string Dir = "../shared/testdata/archives/lzh/";

struct LzhLoad {
    bool Ok;
    uint32 Total, Headers;
    std::vector<uint8> Image;
};

// Image is filled with 0xEE and both counters with 77, so bytes the loader left alone can be
// recognised and a counter it never set does not pass for a correct 0 or 1.
LzhLoad LoadPath(const std::string &path, bool forceNoHeader = false, bool forceHeader = false) {
    LzhLoad r;
    r.Image.assign(LZH_IMAGE_LIMIT, 0xEE);
    r.Total = r.Headers = 77;
    r.Ok = LoadRomFromLzh(r.Image.data(), path.c_str(), &r.Total, &r.Headers, forceNoHeader, forceHeader);
    return r;
}

// Each call overwrites the same t.lzh, so the file holds the latest archive. The name has to end
// in .lzh, because the loader refuses other extensions.
LzhLoad Load(const std::vector<uint8> &archive, bool forceNoHeader = false, bool forceHeader = false) {
    std::string path = ScratchDir() + "/t.lzh";
    EXPECT_TRUE(WriteFile(path, archive));
    return LoadPath(path, forceNoHeader, forceHeader);
}

// Covers the first Total bytes, not the whole buffer, so the result means something only after a
// successful load.
uint32 Crc(const LzhLoad &r) {
    return (uint32)crc32(0, r.Image.data(), r.Total);
}

// Packs the test cartridges into one archive per method, then cuts that archive into single-entry
// ones and loads each. The first loop numbers the files so that an entry can be traced back to its
// source whatever the order in the archive.
TEST(LzhLoad, EveryTestCartridgeLoadsTheSameFromLh5Lh6AndLh7) {
    if (!HaveTool("jlha")) GTEST_SKIP() << "jlha is not installed";
    std::vector<std::string> roms = TestRoms();
    ASSERT_GT(roms.size(), 100u);
    std::string src = ScratchDir() + "/lzhsrc";
    Shell("rm -rf '" + src + "' && mkdir -p '" + src + "'");
    std::vector<std::vector<uint8>> raws;
    for (size_t i = 0; i < roms.size(); i++) {
        raws.push_back(ReadFile("../shared/testroms/" + roms[i]));
        char name[32];
        snprintf(name, sizeof name, "/R%03zu.SFC", i);
        ASSERT_TRUE(WriteFile(src + name, raws.back()));
    }
    const struct {
        const char *Options, *Method;
    } kinds[] = {{"c0o5", "-lh5-"}, {"c1o6", "-lh6-"}, {"c2o7", "-lh7-"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.Method);
        std::string archive = src + "/all.lzh";
        // The old archive is removed first. Otherwise a failed jlha run, whose output is
        // discarded, would leave the previous method's file to be tested again.
        Shell("cd '" + src + "' && rm -f all.lzh && jlha " + k.Options + " all.lzh R*.SFC >/dev/null 2>&1");
        std::vector<uint8> bytes = ReadFile(archive);
        ASSERT_FALSE(bytes.empty());
        LzhArchive a;
        ASSERT_EQ(LzhOpen(archive.c_str(), &a), 0);
        // After LzhOpen the file position is the start of the first header. It has to be taken
        // before LzhReadDirectory moves on through the file.
        uint64 headerStart = (uint64)ftell(a.File);
        ASSERT_EQ(LzhReadDirectory(&a), 0);
        ASSERT_EQ(a.Count, roms.size());
        uint32 n = 0;
        for (LzhEntry *e = a.First; e; e = e->Next, n++) {
            SCOPED_TRACE(e->Name);
            // Skips the leading R, so R012.SFC gives 12, the index into raws.
            uint32 index = (uint32)atoi(e->Name + 1);
            ASSERT_LT(index, raws.size());
            const std::vector<uint8> &raw = raws[index];
            EXPECT_STREQ(e->Method, k.Method);
            // Each entry on its own makes a one-entry archive for the loader.
            uint64 end = (uint64)e->DataOffset + e->PackedSize;
            ASSERT_LE(end, bytes.size());
            // The slice runs from the entry's header to the end of its packed data, and the next
            // header follows at once. With a header at 0, data at 40 and 100 packed bytes, the
            // slice is 0 to 139 and the next one starts at 140.
            std::vector<uint8> one(bytes.begin() + (long)headerStart, bytes.begin() + (long)end);
            one.push_back(0);
            headerStart = end;
            LzhLoad r = Load(one);
            ASSERT_TRUE(r.Ok);
            EXPECT_EQ(r.Headers, 0u);
            ASSERT_EQ(r.Total, raw.size());
            EXPECT_EQ(memcmp(r.Image.data(), raw.data(), raw.size()), 0);
        }
        LzhClose(&a);
    }
}

TEST(LzhLoad, GeneratedArchivesLoadForEveryLevelAndMethod) {
    struct Case {
        const char *File;
        // Passed on as forceNoHeader. gen_hdr_lh5.lzh is listed with both settings: 33280 bytes
        // are 512 + 32768, so the default load gives 32768 and one header, and the forced one
        // keeps all 33280 and counts none.
        bool NoHeader;
        uint32 Size, Crc, Headers;
    } cases[] = {
        {"gen_h0_lh0.lzh", false, 32768, 0x2c944648, 0}, {"gen_h0_lh5.lzh", false, 32768, 0x2c944648, 0},
        {"gen_h0_lh6.lzh", false, 32768, 0x2c944648, 0}, {"gen_h0_lh7.lzh", false, 32768, 0x2c944648, 0},
        {"gen_h1_lh0.lzh", false, 32768, 0x2c944648, 0}, {"gen_h1_lh5.lzh", false, 32768, 0x2c944648, 0},
        {"gen_h1_lh6.lzh", false, 32768, 0x2c944648, 0}, {"gen_h1_lh7.lzh", false, 32768, 0x2c944648, 0},
        {"gen_h2_lh0.lzh", false, 32768, 0x2c944648, 0}, {"gen_h2_lh5.lzh", false, 32768, 0x2c944648, 0},
        {"gen_h2_lh6.lzh", false, 32768, 0x2c944648, 0}, {"gen_h2_lh7.lzh", false, 32768, 0x2c944648, 0},
        {"gen_long_lh5.lzh", false, 131072, 0xad76577b, 0}, {"gen_long_lh6.lzh", false, 131072, 0xad76577b, 0},
        {"gen_long_lh7.lzh", false, 131072, 0xad76577b, 0}, {"gen_hdr_lh5.lzh", false, 32768, 0x2c944648, 1},
        {"gen_hdr_lh5.lzh", true, 33280, 0x941a2f34, 0}, {"gen_two_lh5.lzh", false, 32768, 0x2c944648, 0},
        {"lengths_lh1-64k.lzh", false, 65536, 0xd7978eeb, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        LzhLoad r = LoadPath(Dir + c.File, c.NoHeader);
        ASSERT_TRUE(r.Ok);
        EXPECT_STREQ(LzhLastError(), "");
        EXPECT_EQ(r.Total, c.Size);
        EXPECT_EQ(r.Headers, c.Headers);
        EXPECT_EQ(Crc(r), c.Crc);
    }
}

// The same bytes are refused as .lzs and accepted as .LZH, so the name decides, without regard to
// case. The packing method does not matter, as the content is -lz5-.
TEST(LzhLoad, TheExtensionMustBeLzh) {
    std::vector<uint8> bytes = ReadFile(Dir + "lengths_lz5-64k.lzs");
    std::string lzs = ScratchDir() + "/copy.lzs", upper = ScratchDir() + "/COPY.LZH";
    ASSERT_TRUE(WriteFile(lzs, bytes));
    ASSERT_TRUE(WriteFile(upper, bytes));
    EXPECT_FALSE(LoadPath(lzs).Ok);
    LzhLoad r = LoadPath(upper);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(Crc(r), 0xd7978eebu);
}

// Builds an archive of uncompressed entries. A name ending in a slash becomes a directory entry,
// and names must not be empty because back() is called on them.
std::vector<uint8> StoredArchive(const std::vector<std::pair<std::string, std::vector<uint8>>> &entries) {
    std::vector<uint8> v;
    for (auto &e : entries) AppendLzhEntry(v, e.first, e.second, e.first.back() == '/' ? "-lhd-" : "-lh0-");
    v.push_back(0);
    return v;
}

TEST(LzhLoad, OnlyCartridgeSizedEntriesAreTaken) {
    // The two images differ in size as well as content, so taking the wrong entry already shows in
    // Total.
    std::vector<uint8> img = Pattern(32768, 1), other = Pattern(65536, 2);
    struct Case {
        const char *Name;
        std::vector<uint8> Archive;
        bool Ok;
        // Points at the local vectors above, and is null where the load must fail and there is
        // nothing to compare.
        const std::vector<uint8> *Want;
    } cases[] = {
        {"text then image", StoredArchive({{"README.TXT", Pattern(100, 3)}, {"A.SFC", img}}), true, &img},
        {"two images: the first", StoredArchive({{"A.SFC", img}, {"B.SFC", other}}), true, &img},
        {"directory first", StoredArchive({{"DIR/", {}}, {"A.SFC", img}}), true, &img},
        {"24576 bytes skipped", StoredArchive({{"S.SFC", Pattern(24576, 4)}, {"A.SFC", img}}), true, &img},
        {"no cartridge size", StoredArchive({{"S.SFC", Pattern(24576, 4)}, {"T.TXT", Pattern(40000, 5)}}), false, nullptr},
        {"empty archive", std::vector<uint8>{0}, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LzhLoad r = Load(c.Archive);
        ASSERT_EQ(r.Ok, c.Ok);
        if (c.Want) {
            ASSERT_EQ(r.Total, c.Want->size());
            EXPECT_EQ(memcmp(r.Image.data(), c.Want->data(), c.Want->size()), 0);
        }
    }
}

TEST(LzhLoad, CopierHeadersFollowTheSizeAndTheOptions) {
    // 0x100200 is 1 MiB plus a 512-byte header, while 0x8000 has no such surplus.
    std::vector<uint8> data = Pattern(0x100200, 6), plain = Pattern(0x8000, 7);
    std::vector<uint8> headered = StoredArchive({{"G.SMC", data}}), bare = StoredArchive({{"G.SFC", plain}});
    LzhLoad r = Load(headered);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Total, 0x100000u);
    EXPECT_EQ(r.Headers, 1u);
    EXPECT_EQ(memcmp(r.Image.data(), data.data() + 512, 0x100000), 0);
    // With the header option off, the same archive keeps its first 512 bytes as part of the image.
    r = Load(headered, true);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Total, 0x100200u);
    EXPECT_EQ(r.Headers, 0u);
    // Forcing a header removes 512 bytes even from an image whose size does not suggest one: 32768
    // becomes 32256.
    r = Load(bare, false, true);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Total, 0x8000u - 512);
    EXPECT_EQ(r.Headers, 1u);
    EXPECT_EQ(memcmp(r.Image.data(), plain.data() + 512, 0x8000 - 512), 0);
}

// Puts filler in front of a good archive. A header may start at offsets 0 to 2047; at 2048 it is
// out of reach. The filler of dashes makes every stub byte look like the start of a method name,
// and the search still has to arrive at the real one.
TEST(LzhLoad, TheFirstHeaderIsFoundWithinTheSearchWindow) {
    std::vector<uint8> archive = ReadFile(Dir + "gen_h1_lh5.lzh");
    ASSERT_FALSE(archive.empty());
    struct Case {
        uint32 Stub;
        char Fill;
        bool Found;
    } cases[] = {{0, 'x', true}, {100, 'x', true}, {2047, 'x', true}, {2048, 'x', false}, {3000, 'x', false},
                 {2047, '-', true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Stub);
        std::vector<uint8> v(c.Stub, (uint8)c.Fill);
        v.insert(v.end(), archive.begin(), archive.end());
        LzhLoad r = Load(v);
        EXPECT_EQ(r.Ok, c.Found);
        if (c.Found) {
            EXPECT_EQ(Crc(r), 0x2c944648u);
        }
    }
    // A "-" in the fourth place of a failed candidate does not begin a new one.
    std::vector<uint8> v = {'M', 'Z', '-', 'l', 'h', '-', 'l', 'h', '5', '-'};
    // Without this filler the file would end right after the method name, and its shortness alone
    // could explain the refusal.
    v.insert(v.end(), 200, 'x');
    std::string path = ScratchDir() + "/mark.lzh";
    ASSERT_TRUE(WriteFile(path, v));
    LzhArchive a;
    // The result 2, unlike the 0 of a successful open, reports that no header was found.
    EXPECT_EQ(LzhOpen(path.c_str(), &a), 2);
    LzhClose(&a);
}

// Collects damaged copies of good archives and expects each to fail with an error message. The
// edits rely on fixed header offsets: 0 is the header size, 2 the method, 20 the level and 21 the
// name length in levels 0 and 1.
TEST(LzhLoad, BrokenArchivesFail) {
    std::vector<uint8> level1 = ReadFile(Dir + "gen_h1_lh5.lzh"), level2 = ReadFile(Dir + "gen_h2_lh5.lzh");
    ASSERT_GT(level1.size(), 100u);
    // A level 1 size byte does not count the first two bytes, so the header ends at h1 + 1 and its
    // last two bytes are at h1 and h1 + 1.
    uint32 h1 = level1[0];  // the first extended size sits at the base header's end
    struct Case {
        const char *Name;
        std::vector<uint8> Archive;
    };
    std::vector<Case> cases;
    // An extended header needs a type byte and the two-byte size of the next one, so 1 and 2 are
    // too small. 0 would be valid, as it ends the chain.
    for (uint16 size : {1, 2}) {
        std::vector<uint8> v = level1;
        v[h1] = (uint8)size;
        v[h1 + 1] = 0;
        cases.push_back({size == 1 ? "extended header of size 1" : "extended header of size 2", v});
        v = level2;
        // In level 2 the first extended size has a fixed place, bytes 24 and 25.
        v[24] = (uint8)size;
        v[25] = 0;
        cases.push_back({size == 1 ? "level 2, extended size 1" : "level 2, extended size 2", v});
    }
    {
        std::vector<uint8> v = level1;
        v[v.size() / 2] ^= 0x5A;
        cases.push_back({"corrupt data", v});
        v = level1;
        v.resize(v.size() - 2000);
        cases.push_back({"truncated data", v});
        v = level1;
        // Keeps the whole base header, which is h1 + 2 bytes, and two bytes of what follows.
        v.resize(h1 + 4);
        cases.push_back({"truncated in the extended headers", v});
        v = level1;
        v.resize(12);
        cases.push_back({"truncated base header", v});
        v = level1;
        memcpy(v.data() + 2, "-lhx-", 5);
        cases.push_back({"unknown method", v});
        v = level1;
        v[20] = 3;
        cases.push_back({"level 3", v});
        v = level1;
        // Claims a name of 120 bytes while the header's own size stays as it was.
        v[21] = 120;
        cases.push_back({"name too long", v});
    }
    {
        // A level-0 header too short to hold the CRC-16, over truncated data.
        std::vector<uint8> v = ReadFile(Dir + "gen_h0_lh5.lzh");
        uint32 n = v[21];
        // In level 0 the CRC-16 follows the name, which starts at 22. For a name of 8 bytes this
        // removes bytes 30 and 31, and the size byte then drops by 2 to match.
        v.erase(v.begin() + 22 + n, v.begin() + 24 + n);
        v[0] = (uint8)(v[0] - 2);
        // Loading the complete file first shows that a missing CRC is accepted, so the later
        // failure must come from the lost data.
        LzhLoad whole = Load(v);
        EXPECT_TRUE(whole.Ok);
        EXPECT_EQ(Crc(whole), 0x2c944648u);
        v.resize(v.size() - 3000);
        cases.push_back({"truncated data without a CRC", v});
    }
    cases.push_back({"level 3 archive", ReadFile(Dir + "os2208_h3_lh5.lzh")});
    cases.push_back({"no archive", Pattern(5000, 9)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LzhLoad r = Load(c.Archive);
        EXPECT_FALSE(r.Ok);
        EXPECT_STRNE(LzhLastError(), "");
        // The gen_ archives unpack to 32768 bytes, so a decode that fails midway may have written
        // below 0x8000. Beyond that the marker must remain; the step of 4099 samples the buffer
        // instead of reading all of it.
        for (uint32 i = 0x8000; i < LZH_IMAGE_LIMIT; i += 4099) ASSERT_EQ(r.Image[i], 0xEE) << i;
    }
}

TEST(LzhLoad, AnEntryLargerThanTheBufferIsRefused) {
    LzhLoad r = LoadPath(Dir + "morphos2717_h2_huge.lzh");
    EXPECT_FALSE(r.Ok);
    // Starts at 0, unlike the check for broken archives: an entry that cannot fit must be refused
    // before any output is written.
    for (uint32 i = 0; i < LZH_IMAGE_LIMIT; i += 4099) ASSERT_EQ(r.Image[i], 0xEE) << i;
}

TEST(LzhDecoders, MatchesReachAcrossBlockBoundaries) {
    // 1 MiB of -lh5- in 8 KiB blocks: built from repeating 3000-byte runs, so
    // matches keep crossing block ends.
    if (!HaveTool("jlha")) GTEST_SKIP() << "jlha is not installed";
    // The run of 3000 bytes is shorter than the 8 KiB window of -lh5-, so the previous copy stays
    // within reach, and it does not divide 8192, so copies straddle the block ends.
    std::vector<uint8> unit = Pattern(3000, 11), data;
    while (data.size() < 0x100000) data.insert(data.end(), unit.begin(), unit.end());
    // The loop stops at 350 runs, 1050000 bytes; trimming to exactly 1 MiB leaves no surplus that
    // could be taken for a copier header.
    data.resize(0x100000);
    std::string src = ScratchDir() + "/blocks";
    Shell("rm -rf '" + src + "' && mkdir -p '" + src + "'");
    ASSERT_TRUE(WriteFile(src + "/BIG.SFC", data));
    for (const char *m : {"o5", "o6", "o7"}) {
        SCOPED_TRACE(m);
        Shell("cd '" + src + "' && rm -f big.lzh && jlha c2" + std::string(m) + " big.lzh BIG.SFC >/dev/null 2>&1");
        LzhLoad r = LoadPath(src + "/big.lzh");
        ASSERT_TRUE(r.Ok);
        ASSERT_EQ(r.Total, data.size());
        EXPECT_EQ(memcmp(r.Image.data(), data.data(), data.size()), 0);
    }
}

} // namespace
