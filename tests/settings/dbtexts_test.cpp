// The database window's texts on cartridge headers built in memory: the
// maker and region names in both interfaces, the map line, the sizes, and
// the game's entry from "TOV_DB.ini" with its lists bounded by the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "databases.h"
#include "dbtexts.h"
#include "gamefix.h"
#include "keep_globals.h"
#include "memmap.h"
#include "romname.h"
#include "settings.h"
#include "test_folder.h"

namespace {

// Expected bytes are written as hex escapes, so the comparison does not depend on the encoding
// this source is saved in.
constexpr const char *kNintendoJapanese = "\x94\x43\x93\x56\x93\xB0";
constexpr const char *kJapanJapanese = "\x93\xFA\x96\x7B\x20\x28\x4E\x54\x53\x43\x29";
// The name ends in a space of its own (\x20) and the expected text adds " [Region] " after it, so
// two spaces stand before the bracket.
constexpr const char *kPackInJapanese = "\x83\x70\x83\x62\x83\x4E\x81\x45\x83\x43\x83\x93\x81\x45\x83\x5C\x83\x74\x83\x67\x81\x5E\x83\x70\x83\x62\x83\x4E\x81\x45\x83\x43\x83\x93\x81\x45\x83\x72\x83\x66\x83\x49\x81\x5E\x83\x72\x83\x4E\x83\x5E\x81\x5B\x83\x43\x83\x93\x83\x5E\x83\x89\x83\x4E\x83\x65\x83\x42\x83\x75\x83\x5C\x83\x74\x83\x67\x83\x45\x83\x46\x83\x41\x20";
constexpr const char *kGameTitleJapanese = "\x5B\x20\x83\x51\x81\x5B\x83\x80\x83\x5E\x83\x43\x83\x67\x83\x8B\x20\x5D\x20";

// The texts are built from program globals, which Cartridge and the tests write directly. Kept
// names the globals they write, so a test that sets a further one has to add it there.
class DatabaseTexts : public ::testing::Test {
protected:
    // Cartridge writes through Memory.Rom, so Init has to come before the first test; the memory
    // is then shared by the suite until Deinit.
    static void SetUpTestSuite() { ASSERT_TRUE(Memory.Init()); }
    static void TearDownTestSuite() { Memory.Deinit(); }

    KeepGlobals Kept{Keep(Memory), Keep(Settings), Keep(RomNameInfo), Keep(ExtraSettings), Keep(GameInfo),
                     Keep(GameInfoFilePresent), Keep(GameInfoLoaded), Keep(GameDatabaseFolder),
                     Keep(TwoSlotState), Keep(DatabaseWindowTexts)};

    // A LoROM (or HiROM) image of 1 MiB with the maker byte and region.
    void Cartridge(uint8 maker, const char *makerCode, uint8 region, bool hiRom = false) {
        // The image outlives a single test and a single case, so it is cleared before the few
        // header bytes are set; otherwise a header left at the other map's offset would remain.
        memset(Memory.Rom, 0, 0x100000);
        Memory.CalculatedSize = 0x100000;
        Memory.IsHiRom = hiRom;
        Memory.IsLoRom = !hiRom;
        // The header begins at 0x7FC0 in a LoROM image and at 0xFFC0 in a HiROM one; the maker
        // byte is 0x1A further on, at 0x7FDA or 0xFFDA.
        Memory.Rom[(hiRom ? 0xFFDA : 0x7FDA)] = maker;
        // This is the last byte of the header's title. MapSizesAndSums expects a map line without
        // speed and type while it is 0, and one with both after it is 'X' again.
        Memory.Rom[(hiRom ? 0xFFD4 : 0x7FD4)] = 'X';
        snprintf(Memory.MakerCode, sizeof Memory.MakerCode, "%s", makerCode);
        Memory.RomRegion = region;
        // These fields are given fixed values in each call, so a case in a loop does not inherit
        // what an earlier one left in them.
        Memory.AddOnImageOffset = 0;
        Memory.MapMode = 0x20;
        Memory.RomType = 0;
        Memory.RomSizeCode = 10;
        Memory.SaveRamMask = 0;
        Memory.SaveRamSizeCode = 0;
        snprintf(Memory.RomName, sizeof Memory.RomName, "TEST CART");
        snprintf(Memory.GameCode, sizeof Memory.GameCode, "ABCD");
        Settings.SetaChip = 0;
        TwoSlotState.TwoSlotLoadMode = 0;
    }

    static std::string Info(bool japanese) {
        char text[CART_INFO_TEXT_SIZE];
        CartridgeInfoText(text, sizeof text, japanese);
        return text;
    }
};

TEST_F(DatabaseTexts, MakerAndRegionInBothInterfaces) {
    struct Case {
        const char *name;
        uint8 maker;
        const char *makerCode;
        uint8 region;
        bool japanese;
        // Only the beginning of the text is compared. A start ending in "\r\n" pins the whole
        // first line, one ending in "[Region] " leaves the region open.
        std::string start;
    };
    // A Japanese name needs both the Japanese interface and region 0; the US cart stays English in
    // either. A maker without a Japanese name falls back to the English one (0x04), while an empty
    // Japanese name is shown as empty (0xCF). With maker 0x33 the two-character code decides.
    // Region 15 still has a text, 16 gives nothing.
    const Case cases[] = {
        {"US cart, English", 0x01, "", 1, false, "[Company] Nintendo [Region] USA/Canada (NTSC)\r\n"},
        {"US cart, Japanese", 0x01, "", 1, true, "[Company] Nintendo [Region] USA/Canada (NTSC)\r\n"},
        {"JP cart, Japanese", 0x01, "", 0, true, std::string("[Company] ") + kNintendoJapanese + " [Region] " +
                                                       kJapanJapanese + "\r\n"},
        {"JP cart, English", 0x01, "", 0, false, "[Company] Nintendo [Region] Japan (NTSC)\r\n"},
        {"long Japanese name", 0x99, "", 0, true, std::string("[Company] ") + kPackInJapanese + " [Region] "},
        {"no Japanese name", 0x04, "", 0, true, "[Company] Chris Gray Enterprises Inc. [Region] "},
        {"empty Japanese name", 0xCF, "", 0, true, "[Company]  [Region] "},
        {"extended 0G", 0x33, "0G", 1, false, "[Company] Shouei System [Region] "},
        {"extended 0Z", 0x33, "0Z", 1, false, "[Company]  [Region] "},
        {"extended 0U", 0x33, "0U", 1, false, "[Company] Unknown Company  [Region] "},
        {"extended, bad first", 0x33, "Z1", 1, false, "[Company]  [Region] "},
        {"empty row 24", 0x24, "", 1, false, "[Company]  [Region] "},
        {"empty row 42", 0x42, "", 1, false, "[Company]  [Region] "},
        {"empty row 43", 0x43, "", 1, false, "[Company]  [Region] "},
        {"5B", 0x5B, "", 1, false, "[Company] Romstar, Inc. [Region] "},
        {"region 15", 0x01, "", 15, false, "[Company] Nintendo [Region] Unknown region 15\r\n"},
        {"region 16", 0x01, "", 16, false, "[Company] Nintendo [Region] \r\n"},
    };
    for (const Case &c : cases) {
        Cartridge(c.maker, c.makerCode, c.region);
        // substr shortens rather than throws when the text is too short, so such a case fails with
        // its name instead of ending the loop.
        EXPECT_EQ(Info(c.japanese).substr(0, c.start.size()), c.start) << c.name;
    }
}

TEST_F(DatabaseTexts, MapSizesAndSums) {
    Cartridge(0x01, "", 1, true);
    Memory.Rom[0xFFD4] = 0;
    // 0x1FFF + 1 is 8192 bytes, the 8Kb and 64Kbit expected below.
    Memory.SaveRamMask = 0x1FFF;
    Memory.SaveRamSizeCode = 3;
    Memory.CalculatedChecksum = 0x1234;
    Memory.RomChecksum = 0x1234;
    // The complement is the checksum with its bits inverted: 0x1234 + 0xEDCB = 0xFFFF, the A+B
    // figure in the sum line.
    Memory.RomComplementChecksum = 0xEDCB;
    RomNameInfo.ChecksumValid = 1;
    const std::string info = Info(false);
    // The two spaces after HiROM are where speed and type would stand.
    EXPECT_NE(info.find("\r\n[Map] HiROM  [Kart contents] "), std::string::npos) << info;
    // 0x100000 bytes times 8 bits is 8 Mbit.
    EXPECT_NE(info.find("[CalculatedROM] 8Mbits"), std::string::npos) << info;
    EXPECT_NE(info.find("[SRAM] 8Kb (64Kbit)"), std::string::npos) << info;
    EXPECT_NE(info.find("\r\n[Sum] OK [Actual Sum A] 1234 [Header Sum A] 1234 [Header Sum B] EDCB "
                        "[Header Sum A+B] FFFF"),
              std::string::npos)
        << info;

    Memory.Rom[0xFFD4] = 'X';
    Memory.MapMode = 0x31;
    Memory.RomType = 0x2A;
    EXPECT_NE(Info(false).find("[Map] HiROM [Speed] 31/FastROM [Type] 2a [Kart contents]"), std::string::npos);
    // SaveRamSizeCode is still 3 here, so the 0 shows that the Kbit figure follows the mask and
    // not the code.
    Memory.SaveRamMask = 0;
    EXPECT_STREQ(SaveRamSizeKbitText(), " (0Kbit)");
}

// A header the image is too short to hold reads as zero bytes.
TEST_F(DatabaseTexts, HeaderBytesAreReadOnlyInsideTheImage) {
    Cartridge(0x01, "", 1, true);
    // The HiROM maker byte at 0xFFDA still holds 0x01 in memory but now lies past the image's end.
    // The empty company name shows that the size is checked before the read.
    Memory.CalculatedSize = 0x8000;
    EXPECT_EQ(Info(false).substr(0, 20), "[Company]  [Region] ");
    char small[24];
    // The result counts the characters written without the ending zero: 23 for a buffer of 24.
    EXPECT_EQ(CartridgeInfoText(small, sizeof small, false), sizeof small - 1);
}

TEST_F(DatabaseTexts, TheGamesEntryAndItsLists) {
    Cartridge(0x01, "", 0, false);
    // The byte after the maker is the version's minor part; 0x02 shows as 1.02.
    Memory.Rom[0x7FDB] = 0x02;
    // The checksum in eight hex digits is also the name of the game's section in the file written
    // below.
    RomNameInfo.Crc32 = 0xAB12CD34;
    strcpy(RomNameInfo.EnglishName, "Test Game");
    strcpy(RomNameInfo.JapaneseName, "\x83\x51\x81\x5B\x83\x80");
    snprintf(GameDatabaseFolder, sizeof GameDatabaseFolder, "%s", testfolder::Path().c_str());
    ExtraSettings.UseIniDatabases = 1;
    GameInfoLoaded = 0;

    // No file: the information only; the lists keep what they held.
    strcpy(DatabaseWindowTexts.Messages, "before");
    BuildDatabaseWindowTexts(false);
    EXPECT_FALSE(DatabaseWindowTexts.Lists);
    EXPECT_STREQ(DatabaseWindowTexts.Messages, "before");
    // The text stops inside "[Company]" to show that the cartridge information follows directly
    // after the names.
    const std::string plain =
              "[Game Name] Test Game\r\n[Cart Name] \"TEST CART\" [RomID] ABCD [Ver] 1.02 [Cart-Crc32] AB12CD34\r\n"
              "[Com";
    EXPECT_EQ(std::string(DatabaseWindowTexts.Info).substr(0, plain.size()), plain);

    std::string tips;
    // 99 values of 2000 characters are 198,000 in all, meant to overrun the window's text so that
    // its bound is reached. The keys carry two digits, hence the added zero below 10.
    for (int i = 1; i <= 99; i++)
        tips += "GAME-TIP-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=" + std::string(2000, 'a') +
                "\r\n";
    FILE *f = fopen(testfolder::File("TOV_DB.ini").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f, "[AB12CD34]\r\nGAME-NAME=\x83\x51\r\nGAME-MESSAGE-01=one\r\nGAME-MESSAGE-02=\r\n"
               "GAME-MESSAGE-03=three\r\n%s",
            tips.c_str());
    // The file has to be closed before the next build, or part of it could still be in the
    // stream's buffer.
    fclose(f);
    // Read once per loaded ROM: the flag keeps the texts read before.
    BuildDatabaseWindowTexts(true);
    EXPECT_FALSE(DatabaseWindowTexts.Lists);
    GameInfoLoaded = 0;
    BuildDatabaseWindowTexts(true);
    ASSERT_TRUE(DatabaseWindowTexts.Lists);
    const std::string info = DatabaseWindowTexts.Info;
    // The 4 added are the two bytes of the name and the line end.
    EXPECT_EQ(info.substr(0, strlen(kGameTitleJapanese) + 4), std::string(kGameTitleJapanese) + "\x83\x51\r\n");
    EXPECT_NE(info.find("[Game Name] \x83\x51\x81\x5B\x83\x80\r\n"), std::string::npos);
    // Slot 1 is empty and left out; the missing ones are " ".
    EXPECT_EQ(std::string(DatabaseWindowTexts.Messages).substr(0, 13), "one\r\nthree\r\n ");
    // The list is cut to the buffer, with the last byte kept for the ending zero.
    EXPECT_EQ(strlen(DatabaseWindowTexts.Tips), DATABASE_WINDOW_TEXT_SIZE - 1);
}

}  // namespace
