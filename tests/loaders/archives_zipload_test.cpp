// Choosing, joining and header handling of cartridge images inside ZIP archives.
#include <gtest/gtest.h>
#include <zlib.h>
#include <string>
#include <vector>
#include "archives_test_util.h"
#include "loadzip.h"

using namespace archtest;

namespace {

// The outcome of one load. Total and Headers are written by the loader alone, so read them only
// when Ok is true; Image has the full buffer size whatever the result.
struct ZipLoad {
    bool Ok;
    uint32 Total, Headers;
    std::vector<uint8> Image;
};

ZipLoad Load(const std::vector<uint8> &archive, bool forceNoHeader = false, bool forceHeader = false,
             const std::string &tag = "t") {
    std::string path = ScratchDir() + "/" + tag + ".zip";
    EXPECT_TRUE(WriteFile(path, archive));
    ZipLoad r;
    // The fill value marks bytes the loader has not touched. Tests that look for writes past the
    // image depend on it, so it has to be set before the load.
    r.Image.assign(ZIP_IMAGE_LIMIT, 0xEE);
    r.Ok = LoadZipRom(r.Image.data(), path.c_str(), &r.Total, &r.Headers, forceNoHeader, forceHeader);
    return r;
}

std::vector<uint8> Concat(std::initializer_list<const std::vector<uint8> *> parts) {
    std::vector<uint8> v;
    for (auto *p : parts) v.insert(v.end(), p->begin(), p->end());
    return v;
}

// Compares the sizes first, then just that many bytes. Whatever lies behind the image in the
// buffer is not looked at; tests that care check for 0xEE themselves.
bool ImageIs(const ZipLoad &r, const std::vector<uint8> &want) {
    return r.Total == want.size() && memcmp(r.Image.data(), want.data(), want.size()) == 0;
}

TEST(ZipLoad, EveryTestCartridgeLoadsTheSameFromStoredAndDeflatedArchives) {
    if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed";
    std::vector<std::string> roms = TestRoms();
    // Without a minimum count, an empty or wrongly located ROM folder would let the loop run zero
    // times and the test pass.
    ASSERT_GT(roms.size(), 100u);
    std::vector<uint8> image(ZIP_IMAGE_LIMIT);
    for (const std::string &rom : roms) {
        std::string src = "../shared/testroms/" + rom;
        std::vector<uint8> raw = ReadFile(src);
        ASSERT_FALSE(raw.empty()) << rom;
        for (const char *level : {"-0", "-9"}) {
            SCOPED_TRACE(rom + " zip " + level);
            std::string zipPath = ScratchDir() + "/rom.zip";
            // The zip tool adds to an archive that already exists, so the previous ROM would
            // otherwise stay in it as a second candidate.
            unlink(zipPath.c_str());
            // With -q the tool prints nothing on success, and 2>&1 brings its error messages
            // along, so any text at all means failure. -j drops the folder part of the name.
            std::string out = Shell("zip -q -j " + std::string(level) + " '" + zipPath + "' '" + src + "' 2>&1");
            ASSERT_EQ(out, "");
            // headers starts at a value the check below does not accept, which proves that the
            // loader writes it.
            uint32 total = 0, headers = 9;
            ASSERT_TRUE(LoadZipRom(image.data(), zipPath.c_str(), &total, &headers, false, false)) << ZipLastError();
            EXPECT_EQ(headers, 0u);
            ASSERT_EQ(total, raw.size());
            EXPECT_EQ(memcmp(image.data(), raw.data(), raw.size()), 0);
        }
    }
}

TEST(ZipLoad, NumberedPartsAreJoinedWhateverTheirOrder) {
    // readme.txt is the largest member, 0x20000 bytes against 0x8000 for a part, yet must not be
    // taken. The parts stand in the archive as 3, 1, 2 and have to come out as 1, 2, 3, stored and
    // deflated ones mixed.
    std::vector<uint8> a = Pattern(0x8000, 1), b = Pattern(0x8000, 2), c = Pattern(0x4000, 3);
    ZipLoad r = Load(BuildZip({{"readme.txt", Pattern(0x20000, 4)},
                               {"game.3", c, true},
                               {"game.1", a},
                               {"game.2", b, true}}));
    ASSERT_TRUE(r.Ok) << ZipLastError();
    EXPECT_TRUE(ImageIs(r, Concat({&a, &b, &c})));
}

TEST(ZipLoad, CopierHeadersFollowTheSizeAndTheOptions) {
    // 0x100200 is 1 MiB plus 512, the size of an image with a copier header. The first 512 bytes
    // are ordinary pattern data, so this case is about the size and the options.
    std::vector<uint8> data = Pattern(0x100200, 5);
    std::vector<uint8> body(data.begin() + 512, data.end());
    std::vector<uint8> plain = Pattern(0x100000, 6);
    std::vector<uint8> plainCut(plain.begin() + 512, plain.end());
    struct Case {
        const char *Name;
        const std::vector<uint8> *Member;
        bool NoHeader, Header;
        const std::vector<uint8> *Want;
        uint32 Headers;
    } cases[] = {
        {"headered image", &data, false, false, &body, 1},
        {"force no header", &data, true, false, &data, 0},
        {"force header", &plain, false, true, &plainCut, 1},
        {"plain image", &plain, false, false, &plain, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Forcing a header on the plain 0x100000-byte image removes 512 real bytes and leaves
        // 0xFFE00. Forcing none on the longer image keeps all 0x100200 bytes and reports 0
        // headers.
        ZipLoad r = Load(BuildZip({{"game.sfc", *c.Member, true}}), c.NoHeader, c.Header);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Headers, c.Headers);
        EXPECT_TRUE(ImageIs(r, *c.Want));
    }
}

TEST(ZipLoad, TheFirstOfEqualLargestMembersIsTaken) {
    std::vector<uint8> a = Pattern(0x8000, 7), b = Pattern(0x8000, 8);
    // The small member in front shows that size decides before position; between the two equal
    // ones the earlier entry wins. Other tests here rely on this tie rule.
    ZipLoad r = Load(BuildZip({{"small.bin", Pattern(100, 9)}, {"first.sfc", a}, {"second.sfc", b}}));
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(ImageIs(r, a));
}

TEST(ZipLoad, CopierStyleNamesAreFollowedOnlyInTheirExactForm) {
    std::vector<uint8> a = Pattern(0x8000, 10), b = Pattern(0x8000, 11);
    struct Case {
        const char *First, *Second;
        bool Joined;
    } cases[] = {
        {"SF16001A", "SF16001B", true},
        {"sf12345a", "sf12345b", true},
        {"SF1600XA", "SF1600XB", true},     // the 7th character of 8 is not examined
        {"SF16001", "SF16002", false},      // ends in a digit
        {"SF1600A1B", "SF1600A1C", false},  // 9 characters
        {"SFX6001A", "SFX6001B", false},    // 3rd character not a digit
        {"game.9", "game.10", false},       // .9 is the last part
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.First);
        ZipLoad r = Load(BuildZip({{c.First, a}, {c.Second, b}}));
        ASSERT_TRUE(r.Ok);
        // When the names do not count as a series, both members are the same size, so the tie rule
        // picks the first one and the image is a alone.
        if (c.Joined)
            EXPECT_TRUE(ImageIs(r, Concat({&a, &b})));
        else
            EXPECT_TRUE(ImageIs(r, a));
    }
}

TEST(ZipLoad, MembersLargerThanTheBufferAreNeverChosen) {
    std::vector<uint8> small = Pattern(0x8000, 12);
    ZipMember huge{"huge.sfc", Pattern(0x8000, 13)};
    // The directory claims one byte more than the buffer holds, although the stored data is just
    // 0x8000 bytes. The member must be passed over on its declared size; when it is the sole
    // member, the load fails.
    huge.SizeOverride = ZIP_IMAGE_LIMIT + 1;
    ZipLoad r = Load(BuildZip({huge, {"small.sfc", small}}));
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(ImageIs(r, small));
    ZipLoad only = Load(BuildZip({huge}));
    EXPECT_FALSE(only.Ok);
}

TEST(ZipLoad, ReadingStopsWhenTheBufferIsFull) {
    std::vector<uint8> full = Pattern(ZIP_IMAGE_LIMIT, 14);
    // The first part fills the buffer to its last byte, so the second has no room, and that still
    // counts as success. Forcing no header keeps header removal out of the comparison.
    ZipLoad r = Load(BuildZip({{"big.1", full, true}, {"big.2", Pattern(0x8000, 15)}}), true);
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(ImageIs(r, full));
}

TEST(ZipLoad, ALaterPartThatDoesNotFitEndsTheImage) {
    std::vector<uint8> first = Pattern(0x600000, 16);
    ZipLoad r = Load(BuildZip({{"big.1", first, true}, {"big.2", Pattern(0x300000, 17), true}}));
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(ImageIs(r, first));
    // The parts would add up to 0x900000 bytes. The second is dropped whole, not cut to fit, so
    // even the free space behind the first part must be untouched.
    for (uint32 i = 0x600000; i < ZIP_IMAGE_LIMIT; i++)
        if (r.Image[i] != 0xEE) FAIL() << "written past the image at " << i;
}

TEST(ZipLoad, BrokenArchivesFail) {
    std::vector<uint8> a = Pattern(0x8000, 18);
    ZipMember badCrc{"game.sfc", a};
    badCrc.CrcOverride = 0x12345678;
    ZipMember badCrcDeflated = badCrc;
    badCrcDeflated.Deflate = true;
    ZipMember method7{"game.sfc", a};
    method7.Method = 7;
    ZipMember method9{"game.sfc", a};
    method9.Method = 9;
    ZipMember mismatch{"game.sfc", a};
    // The local header in front of the data says method 8 while the directory says stored; the two
    // must agree.
    mismatch.LocalMethod = 8;
    ZipMember encrypted{"game.sfc", a};
    // Bit 0 of the flags marks an encrypted member.
    encrypted.Flags = 1;
    ZipMember longer{"game.sfc", a};
    longer.SizeOverride = 0x10000;
    // The first part of this series is intact, yet the load must fail: a corrupt later part is an
    // error, whereas a part that is absent merely ends the image.
    ZipMember laterBad = badCrc;
    laterBad.Name = "g.2";
    std::vector<uint8> good = BuildZip({{"game.sfc", a, true}});
    // The directory sits at the end of a ZIP file, so the first half alone has lost it.
    std::vector<uint8> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8> cutData = good;
    // Removes 1900 bytes but keeps the end of the archive, so a directory is still found while its
    // offsets no longer fit the file.
    cutData.erase(cutData.begin() + 100, cutData.begin() + 2000);
    struct Case {
        const char *Name;
        std::vector<uint8> Archive;
    } cases[] = {
        {"bad CRC stored", BuildZip({badCrc})},
        {"bad CRC deflated", BuildZip({badCrcDeflated})},
        {"method 7", BuildZip({method7})},
        {"method 9", BuildZip({method9})},
        {"local method differs", BuildZip({mismatch})},
        {"encrypted", BuildZip({encrypted})},
        {"size larger than the data", BuildZip({longer})},
        {"truncated archive", truncated},
        {"data cut out", cutData},
        {"empty archive", BuildZip({})},
        {"not an archive", Pattern(5000, 19)},
        {"empty file", {}},
        {"later part corrupt", BuildZip({{"g.1", a}, laterBad})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ZipLoad r = Load(c.Archive);
        EXPECT_FALSE(r.Ok);
        EXPECT_STRNE(ZipLastError(), "");
        // 0x10000 is the most these cases could write: one member declared that large, or two
        // parts of 0x8000. Testing each 4099th byte keeps the scan of the big buffer short.
        for (uint32 i = 0x10000; i < ZIP_IMAGE_LIMIT; i += 4099)
            ASSERT_EQ(r.Image[i], 0xEE) << "written past the member at " << i;
    }
}

TEST(ZipLoad, AMissingNextPartEndsTheImage) {
    std::vector<uint8> a = Pattern(0x8000, 20);
    // Part 2 is absent, so the series stops after part 1 and part 3 must not be pulled forward.
    ZipLoad r = Load(BuildZip({{"game.1", a}, {"game.3", Pattern(0x8000, 21)}}));
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(ImageIs(r, a));
}

TEST(ZipLoad, LegacyMembersLoadThroughTheCartridgeReader) {
    // Each row gives the size and CRC of the largest member in its archive, since that is the one
    // the loader picks. In sharpcompress_implode.zip it is the 45056-byte member, not the stored
    // one of 40372.
    struct Case {
        const char *File;
        uint32 Size, Crc;
    } cases[] = {
        {"defacto2_hwimpode.zip", 81410, 0xc065e9c4},
        {"defacto2_hwreduce.zip", 81410, 0xc065e9c4},
        {"defacto2_hwshrink.zip", 81410, 0xc065e9c4},
        {"sharpcompress_reduce3.zip", 45056, 0xcfb109c8},
        {"sharpcompress_implode.zip", 45056, 0xcfb109c8},
    };
    std::vector<uint8> image(ZIP_IMAGE_LIMIT);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        uint32 total, headers;
        std::string path = std::string("../shared/testdata/archives/zip/") + c.File;
        ASSERT_TRUE(LoadZipRom(image.data(), path.c_str(), &total, &headers, false, false)) << ZipLastError();
        EXPECT_EQ(total, c.Size);
        EXPECT_EQ(crc32(0, image.data(), total), c.Crc);
    }
}

// Random bytes declared as each legacy method: the decoders must end and the
// load must fail, without writing past the member's size.
TEST(ZipLoad, GarbageLegacyStreamsFailAndStayInBounds) {
    for (uint16 method = 1; method <= 6; method++) {
        for (uint32 seed = 0; seed < 8; seed++) {
            SCOPED_TRACE("method " + std::to_string(method) + " seed " + std::to_string(seed));
            ZipMember m{"game.sfc", Pattern(3000 + seed * 500, 100 + seed)};
            m.Method = method;
            // Gives flags 0, 2, 4 and 6, each for two of the eight seeds. For implode these bits
            // choose the window size and whether there is a literal tree, so all four layouts are
            // fed with garbage.
            m.Flags = (uint16)((seed & 3) << 1);
            m.SizeOverride = 0x8000;
            // A decoder may well turn garbage into the full 0x8000 bytes without noticing. The CRC
            // of 0 is then what makes the load fail.
            m.CrcOverride = 0;
            ZipLoad r = Load(BuildZip({m}));
            EXPECT_FALSE(r.Ok);
            for (uint32 i = 0x8000; i < 0x8000 + 4096; i++) ASSERT_EQ(r.Image[i], 0xEE) << i;
        }
    }
}

} // namespace

namespace {

TEST(ZipLoad, ANameTooLongForTheBufferIsReadButNotFollowed) {
    std::string name(200, 'n');
    name += ".1";
    std::string next = name;
    // The names are 202 characters long and differ in the last one, so apart from their length
    // they form a series like game.1 and game.2. The first must load and the second must not be
    // joined.
    next.back() = '2';
    std::vector<uint8> a = Pattern(0x8000, 30);
    ZipLoad r = Load(BuildZip({{name, a}, {next, Pattern(0x8000, 31)}}));
    ASSERT_TRUE(r.Ok) << ZipLastError();
    EXPECT_TRUE(ImageIs(r, a));
}

TEST(ZipLoad, AnArchiveAfterAStubLoads) {
    std::vector<uint8> a = Pattern(0x8000, 40);
    for (bool deflate : {false, true}) {
        SCOPED_TRACE(deflate);
        // With 1000 bytes in front, every offset recorded in the archive is 1000 too small. The
        // reader has to work out that shift and add it to find the directory and the member.
        std::vector<uint8> v(1000, 'M');
        std::vector<uint8> zip = BuildZip({{"game.sfc", a, deflate}});
        v.insert(v.end(), zip.begin(), zip.end());
        ZipLoad r = Load(v);
        ASSERT_TRUE(r.Ok) << ZipLastError();
        EXPECT_TRUE(ImageIs(r, a));
    }
}

} // namespace
