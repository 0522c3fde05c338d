// The per-game databases: the game's texts from "TOV_DB.ini", the named code
// sets from "TOV_CHT.ini" and the overrides of "TOV_USER.ini", on files written
// into the test's own folder. Japanese texts are CP932 bytes and must come
// back exactly as the file holds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "codes.h"
#include "cpu.h"
#include "databases.h"
#include "gamefix.h"
#include "keep_globals.h"
#include "memmap.h"
#include "romname.h"
#include "settings.h"
#include "test_folder.h"

namespace {

// "ゲーム" "ソフト" "表示": the second bytes of ソ and 表 are 0x5C, the
// backslash, which a reader that treats the text as ASCII may eat.
constexpr const char *kTitle = "\x83\x51\x81\x5B\x83\x80";
constexpr const char *kMaker = "\x83\x5C\x83\x74\x83\x67";
constexpr const char *kMessage = "\x95\x5C\x8E\xA6 ok";
constexpr const char *kTip = "\x97\xA0\x8B\x5A";  // 裏技

class Databases : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(GameDatabaseFolder), Keep(RomNameInfo), Keep(ExtraSettings), Keep(GameInfo),
                     Keep(GameInfoFilePresent), Keep(GameInfoLoaded), Keep(UserCodeSets), Keep(Settings),
                     Keep(CpuState), Keep(GameFixWord), Keep(RAMInitialValue)};

    void SetUp() override {
        snprintf(GameDatabaseFolder, sizeof GameDatabaseFolder, "%s", testfolder::Path().c_str());
        RomNameInfo.Crc32 = 0x00C0FFEE;
        ExtraSettings.UseIniDatabases = 1;
    }

    static void Write(const char *file, const std::string &body) {
        FILE *f = fopen(testfolder::File(file).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(body.data(), 1, body.size(), f);
        fclose(f);
    }
};

TEST_F(Databases, JapaneseTextsSurviveByteForByte) {
    Write("TOV_DB.ini", std::string("[00C0FFEE]\r\nGAME-NAME=") + kTitle + "\r\nGAME-MAKER=" + kMaker +
                            "\r\nGAME-MESSAGE-01=" + kMessage + "\r\nGAME-TIP-02=" + kTip + "\r\n");
    LoadGameInfoDatabase();
    EXPECT_EQ(GameInfoFilePresent, 1);
    EXPECT_STREQ(GameInfo.Title, kTitle);
    EXPECT_STREQ(GameInfo.Maker, kMaker);
    EXPECT_STREQ(GameInfo.Messages[0], kMessage);
    EXPECT_STREQ(GameInfo.Tips[0], " ");  // missing: one space
    EXPECT_STREQ(GameInfo.Tips[1], kTip);
    EXPECT_STREQ(GameInfo.GameCode, "-");

    Write("TOV_CHT.ini", std::string("[00C0FFEE]\r\nCODE01-ON=1\r\nCODE01-NAME=") + kMaker +
                             "\r\nCODE01-00=0x7E000102\r\n");
    LoadCheatDatabase();
    EXPECT_EQ(std::string(UserCodeSets[0].Name), std::string("\"") + kMaker + "\"");
}

TEST_F(Databases, GameTextsWithoutTheFileSectionOrSwitch) {
    // No file: only the flag changes.
    GameInfoFilePresent = 1;
    strcpy(GameInfo.Title, "kept");
    LoadGameInfoDatabase();
    EXPECT_EQ(GameInfoFilePresent, 0);
    EXPECT_STREQ(GameInfo.Title, "kept");

    // A file without the game's section: the six texts "-", the lists " ".
    Write("TOV_DB.ini", "[11111111]\r\nGAME-NAME=other\r\nGAME-TIP-01=other\r\n");
    LoadGameInfoDatabase();
    EXPECT_EQ(GameInfoFilePresent, 1);
    for (const char *text : {GameInfo.Title, GameInfo.GameCode, GameInfo.Maker, GameInfo.ReleaseDate,
                             GameInfo.Price, GameInfo.Work})
        EXPECT_STREQ(text, "-");
    EXPECT_STREQ(GameInfo.Messages[19], " ");
    EXPECT_STREQ(GameInfo.Tips[98], " ");

    // Switched off: nothing is read, not even the flag.
    ExtraSettings.UseIniDatabases = 0;
    GameInfoFilePresent = 7;
    LoadGameInfoDatabase();
    EXPECT_EQ(GameInfoFilePresent, 7);
    EXPECT_STREQ(GameInfo.Title, "-");
}

TEST_F(Databases, FiveEmptyMessagesEndTheList) {
    Write("TOV_DB.ini",
          "[00C0FFEE]\r\nGAME-MESSAGE-01=\r\nGAME-MESSAGE-02=\r\nGAME-MESSAGE-03=\r\nGAME-MESSAGE-04=\r\n"
          "GAME-MESSAGE-05=\r\nGAME-MESSAGE-06=six\r\nGAME-MESSAGE-07=seven\r\n"
          "GAME-TIP-01=\r\nGAME-TIP-03=\r\nGAME-TIP-04=four\r\n");
    LoadGameInfoDatabase();
    for (uint32 i = 0; i < GAME_INFO_MESSAGES_READ; i++)
        EXPECT_STREQ(GameInfo.Messages[i], "") << "message " << i + 1;
    // Missing keys give " " and never stop the list.
    EXPECT_STREQ(GameInfo.Tips[0], "");
    EXPECT_STREQ(GameInfo.Tips[1], " ");
    EXPECT_STREQ(GameInfo.Tips[2], "");
    EXPECT_STREQ(GameInfo.Tips[3], "four");
    EXPECT_STREQ(GameInfo.Tips[98], " ");
}

// Texts longer than their fields are cut there, never inside a two-byte
// character; a code-set name keeps its quotes inside its 100-byte slot.
TEST_F(Databases, LongTextsAreCutOnCharacterBoundaries) {
    std::string wide = "A";
    for (int i = 0; i < 400; i++)
        wide += kTitle + 2 * (i % 3);  // two-byte characters after one ASCII byte
    Write("TOV_DB.ini", "[00C0FFEE]\r\nGAME-WORK=" + wide + "\r\nGAME-ID=" + wide + "\r\n");
    Write("TOV_CHT.ini", "[00C0FFEE]\r\nCODE02-ON=2\r\nCODE02-NAME=" + wide + "\r\nCODE02-00=0x7F000001\r\n");
    LoadGameInfoDatabase();
    LoadCheatDatabase();
    struct Cut {
        const char *name, *text;
        size_t field;
    };
    const Cut cuts[] = {{"work", GameInfo.Work, sizeof GameInfo.Work},
                        {"game code", GameInfo.GameCode, sizeof GameInfo.GameCode},
                        {"set name", UserCodeSets[1].Name + 1, sizeof UserCodeSets[1].Name - 2}};
    for (const Cut &c : cuts) {
        std::string text = c.text;
        if (c.text == UserCodeSets[1].Name + 1) {
            ASSERT_EQ(text.back(), '"') << c.name;
            text.pop_back();
        }
        EXPECT_LT(text.size(), c.field) << c.name;
        EXPECT_GE(text.size() + 2, c.field - 1) << c.name;
        EXPECT_EQ(text, wide.substr(0, text.size())) << c.name;
        EXPECT_EQ(text.size() % 2, 1u) << c.name << ": ends inside a character";
    }
    EXPECT_EQ(UserCodeSets[1].Name[0], '"');
    EXPECT_EQ(UserCodeSets[1].Kind, USER_CODE_REPEAT);
}

TEST_F(Databases, CodeSetsAsTheFileNamesThem) {
    Write("TOV_CHT.ini",
          "[00C0FFEE]\r\nCODE01-ON=4\r\nCODE01-00=0x7E000001\r\n"
          "CODE03-ON=3\r\nCODE03-NAME=Lives\r\nCODE03-00=0x7E0DBE63\r\nCODE03-05=0x7F000001\r\n"
          "CODE03-06=0x7DFFFFFF\r\nCODE03-07=0x80000000\r\n"
          "CODE04-ON=1\r\nCODE04-00=0x12\r\n"
          "CODE99-ON=2\r\nCODE99-99=0x7FFFFFFF\r\n");
    LoadCheatDatabase();
    EXPECT_EQ(UserCodeSets[0].Kind, 0);
    EXPECT_STREQ(UserCodeSets[0].Name, " ");
    const UserCodeSet &lives = UserCodeSets[2];
    EXPECT_STREQ(lives.Name, "\"Lives\"");
    EXPECT_EQ(lives.Kind, USER_CODE_ONCE);
    ASSERT_EQ(lives.Count, 2);
    EXPECT_EQ(lives.Offsets[0], 0x0DBEu);
    EXPECT_EQ(lives.Values[0], 0x63);
    EXPECT_EQ(lives.Offsets[1], 0x10000u);
    EXPECT_EQ(lives.Values[1], 0x01);
    // A valid switch without a valid write: only the name.
    EXPECT_STREQ(UserCodeSets[3].Name, "\"There is no code name.\"");
    EXPECT_EQ(UserCodeSets[3].Count, 0);
    EXPECT_EQ(UserCodeSets[3].Kind, 0);
    EXPECT_EQ(UserCodeSets[98].Offsets[0], 0x1FFFFu);
    EXPECT_EQ(UserCodeSets[98].Values[0], 0xFF);
}

// An edit of "TOV_USER.ini" counts from the next load of the cartridge, even
// when it keeps the file's size and lands within the same clock tick; the
// file is read whatever the database switch says.
TEST_F(Databases, UserOverridesTakeEffectOnTheNextLoad) {
    ASSERT_TRUE(Memory.Init());
    memset(Memory.Rom, 0, 0x10000);
    Memory.IsLoRom = 1;
    Memory.IsHiRom = 0;
    Memory.MapLoRom();
    ExtraSettings.UseIniDatabases = 0;
    struct Step {
        const char *file;  // null: no file
        uint8 ramFill;
        int32 cyclesPerLine;
    };
    constexpr Step steps[] = {
        {nullptr, 0x55, DEFAULT_CYCLES_PER_LINE},
        {"[00C0FFEE]\nRAMInitialValue=0x11\nCPU_Speed=80\n", 0x11, 1094},
        {"[00C0FFEE]\nRAMInitialValue=0x22\nCPU_Speed=80\n", 0x22, 1094},
        {"[00C0FFEE]\nRAMInitialValue=0x22\nCPU_Speed=99\n", 0x22, 1354},
        {"[00C0FFEE]\nRAMInitialValue=10000\nCPU_Speed=0\n", 0x55, DEFAULT_CYCLES_PER_LINE},
    };
    for (const Step &s : steps) {
        if (s.file)
            Write("TOV_USER.ini", s.file);
        Settings.CyclesPercentage = 100;
        RAMInitialValue = 0x55;  // the loader's fill before the fixes
        Memory.ApplyGameFixes();
        EXPECT_EQ(RAMInitialValue, s.ramFill) << (s.file ? s.file : "no file");
        EXPECT_EQ(Settings.CyclesPerLine, s.cyclesPerLine) << (s.file ? s.file : "no file");
    }
    Memory.Deinit();
}

}  // namespace
