// The name database: default texts, satellite titles and CRC-32 rows.
#include <gtest/gtest.h>

#include "romname.h"

namespace {

// "Unregistration Rom Image (ｺﾉ ﾃﾞｰﾀﾍﾞｰｽ ﾆ ﾄｳﾛｸｻﾚﾃｲﾅｲ ﾛﾑｲﾒｰｼﾞ)"
const char kDefaultEnglish[] = "Unregistration Rom Image (\xBA\xC9 \xC3\xDE\xB0\xC0\xCD\xDE\xB0\xBD \xC6 \xC4\xB3\xDB\xB8\xBB\xDA\xC3\xB2\xC5\xB2 \xDB\xD1\xB2\xD2\xB0\xBC\xDE)";
// "Bsx Rom Image (ｻﾃﾗﾋﾞｭｰ ﾖｳ ﾛﾑｲﾒｰｼﾞ)"
const char kSatelliteEnglish[] = "Bsx Rom Image (\xBB\xC3\xD7\xCB\xDE\xAD\xB0 \xD6\xB3 \xDB\xD1\xB2\xD2\xB0\xBC\xDE)";

struct Header {
    uint8 hi[16], lo[16];
};

RomHeaderView View(Header &h, uint16 checksum, bool hiRom, bool satellite) {
    RomHeaderView v{};
    v.HiRomTitle = h.hi;
    v.LoRomTitle = h.lo;
    v.HeaderChecksum = checksum;
    v.IsHiRom = hiRom;
    v.IsLoRom = !hiRom;
    v.SatelliteImage = satellite;
    return v;
}

TEST(RomName, TableIsSortedWithUniqueKeysAndShortTexts) {
    ASSERT_GT(RomNameTableSize, 0u);
    for (uint32 i = 0; i < RomNameTableSize; i++) {
        if (i) {
            EXPECT_LT(RomNameTable[i - 1].Crc32, RomNameTable[i].Crc32) << i;
        }
        EXPECT_LT(strlen(RomNameTable[i].EnglishName), 256u);
        EXPECT_LT(strlen(RomNameTable[i].JapaneseName), 256u);
        EXPECT_EQ(FindRomNameRow(RomNameTable[i].Crc32), &RomNameTable[i]);
    }
    for (uint32 i = 0; i < SatelliteNameTableSize; i++) {
        EXPECT_GE(SatelliteNameTable[i].TitleLength, 6);
        EXPECT_LE(SatelliteNameTable[i].TitleLength, 16);
        EXPECT_GE(strlen(SatelliteNameTable[i].Title), SatelliteNameTable[i].TitleLength);
    }
}

TEST(RomName, RowsOfTheTable) {
    struct Case { uint32 crc; const char *english, *tag; };
    const Case cases[] = {
        {0x0BAE0941, "Star Fox (Ver1.00)", "(USA)"},
        {0x5D40CB37, "Super Castlevania IV", "(PAL)"},
        {0x6FB8A4DF, "Terranigma (Ver1.01)", "(GER/PAL)"},
        {0x002FA245, "\xBD\xB0\xCA\xDF\xB0\xCE\xDE\xDD\xCA\xDE\xB0\xCF\xDD" "3 (CRC32:002FA245)", "(Japan)"},
        {0x9ECB0FE6, "\xBD\xB0\xCA\xDF\xB0\xCE\xDE\xDD\xCA\xDE\xB0\xCF\xDD" "3 (CRC32:9ECB0FE6)", "(Japan)"},
        {0x38C9626C, "\xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4 / Mario Paint", "(Japan/USA)"},
    };
    Header h{};
    RomNameInfo.ChecksumValid = 1;
    for (const Case &c : cases) {
        LookupRomNameIn(View(h, 0, false, false), c.crc);
        EXPECT_STREQ(RomNameInfo.EnglishName, c.english) << std::hex << c.crc;
        EXPECT_STREQ(RomNameInfo.Tag, c.tag) << std::hex << c.crc;
        EXPECT_EQ(RomNameInfo.Found, 1) << std::hex << c.crc;
    }
    // "マリオペイント / Mario Paint"
    LookupRomNameIn(View(h, 0, false, false), 0x38C9626C);
    EXPECT_STREQ(RomNameInfo.JapaneseName, "\x83}\x83\x8A\x83I\x83y\x83" "C\x83\x93\x83g / Mario Paint");
    LookupRomNameIn(View(h, 0, false, false), 0x0BAE0941);
    EXPECT_STREQ(RomNameInfo.JapaneseName, "Star Fox (Ver1.00)");
}

TEST(RomName, DefaultsAndTheirOrder) {
    Header h{};
    // A hit first, then a miss: nothing of the hit stays visible.
    RomNameInfo.ChecksumValid = 1;
    LookupRomNameIn(View(h, 0, false, false), 0x0BAE0941);
    for (uint32 key : {0x00000000u, 0xFFFFFFFFu}) {
        LookupRomNameIn(View(h, 0, false, false), key);
        EXPECT_STREQ(RomNameInfo.EnglishName, kDefaultEnglish);
        EXPECT_STREQ(RomNameInfo.Tag, "(UNK)");
        EXPECT_EQ(RomNameInfo.Found, 0);
    }
    RomNameInfo.ChecksumValid = 0;
    LookupRomNameIn(View(h, 0, false, false), 0);
    EXPECT_EQ(strncmp(RomNameInfo.EnglishName, "Check Sum NG Rom Image (", 24), 0);
    EXPECT_STREQ(RomNameInfo.Tag, "(UNK)");
    // A satellite image that matches no row, whatever the checksum.
    LookupRomNameIn(View(h, 0x1234, false, true), 0);
    EXPECT_STREQ(RomNameInfo.EnglishName, kSatelliteEnglish);
    EXPECT_STREQ(RomNameInfo.Tag, "(UNK)");
    EXPECT_EQ(RomNameInfo.Found, 0);
}

TEST(RomName, SatelliteTitles) {
    Header h{};
    memset(h.lo, ' ', 16);
    memcpy(h.lo, "BS F-ZERO KNIGHT", 16);
    RomNameInfo.ChecksumValid = 1;
    LookupRomNameIn(View(h, 0x07BC, false, true), 0);
    EXPECT_STREQ(RomNameInfo.EnglishName, "BS F-ZERO GRAND PRIX KNIGHT LEAGUE");
    EXPECT_STREQ(RomNameInfo.Tag, "(BSX)");
    EXPECT_EQ(RomNameInfo.Found, 1);
    // Wrong layout, or not a satellite image: the row does not match.
    LookupRomNameIn(View(h, 0x07BC, true, true), 0);
    EXPECT_EQ(RomNameInfo.Found, 0);
    LookupRomNameIn(View(h, 0x07BC, false, false), 0);
    EXPECT_EQ(RomNameInfo.Found, 0);
    // Only the first TitleLength bytes count: "BS ｾﾞﾙﾀﾞ" then anything.
    memcpy(h.lo, "BS \xBE\xDE\xD9\xC0\xDE" "XXXXXXXX", 16);
    LookupRomNameIn(View(h, 0x98DA, false, true), 0);
    EXPECT_EQ(RomNameInfo.Found, 1);
    EXPECT_NE(strstr(RomNameInfo.EnglishName, "2\xBC\xAD\xB3"), nullptr);
    // A CRC-32 row wins over the satellite row.
    LookupRomNameIn(View(h, 0x98DA, false, true), 0x5D40CB37);
    EXPECT_STREQ(RomNameInfo.EnglishName, "Super Castlevania IV");
    EXPECT_STREQ(RomNameInfo.Tag, "(PAL)");
    // Rows sharing checksum and layout are told apart by their title.
    memcpy(h.lo, "\xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4" "BS\x94\xC5" "    ", 16);
    LookupRomNameIn(View(h, 0x7E89, false, true), 0);
    EXPECT_STREQ(RomNameInfo.EnglishName, "BS \xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4");
}

TEST(RomName, LongerEarlierTextLeavesItsTailBehindTheTerminator) {
    Header h{};
    RomNameInfo.ChecksumValid = 1;
    LookupRomNameIn(View(h, 0, false, false), 0x5D40CB37);
    EXPECT_STREQ(RomNameInfo.EnglishName, "Super Castlevania IV");
    // The default text was longer; its bytes remain after the new terminator.
    EXPECT_EQ(RomNameInfo.EnglishName[21], kDefaultEnglish[21]);
}

}  // namespace
