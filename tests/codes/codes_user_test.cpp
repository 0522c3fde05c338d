// The user's code sets: read from the per-game code database, chosen,
// switched on and off, repeated at every frame end and undone.
#include "codes_fixture.h"

#include <cstdio>

#include "desktop.h"
#include "gamefix.h"
#include "romname.h"
#include "test_folder.h"

namespace {

class UserCodes : public CodesFixture {
protected:
    KeepGlobals KeptDatabase{Keep(GameDatabaseFolder), Keep(RomNameInfo), Keep(ExtraSettings)};

    // Writes "TOV_CHT.ini" with one section for the running game and reads it.
    void Database(const std::string &keys) {
        const std::string folder = testfolder::Path();
        snprintf(GameDatabaseFolder, sizeof GameDatabaseFolder, "%s", folder.c_str());
        RomNameInfo.Crc32 = 0x1234ABCD;
        ExtraSettings.UseIniDatabases = 1;
        FILE *f = fopen(testfolder::File("TOV_CHT.ini").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fprintf(f, "[00000000]\r\nCODE01-ON=1\r\nCODE01-00=0x7E000101\r\n[1234ABCD]\r\n%s", keys.c_str());
        fclose(f);
        LoadCheatDatabase();
    }

    // Set number index (0-based) with one write.
    UserCodeSet &OneWrite(uint32 index, uint8 kind, uint32 offset, uint8 value) {
        UserCodeSet &set = UserCodeSets[index];
        set = UserCodeSet{};
        set.Kind = kind;
        set.Count = 1;
        set.Offsets[0] = offset;
        set.Values[0] = value;
        return set;
    }

    std::string Action(uint8 action) {
        const char *text = RunUserCodeAction(action);
        return text ? text : "(none)";
    }
};

TEST_F(UserCodes, DatabaseGivesNamesKindsAndWorkRamWrites) {
    const std::string longName(120, 'x');
    Database("CODE01-ON=1\r\nCODE01-NAME=Lives\r\n"
             "CODE01-00=0x7E000000\r\nCODE01-05=0x7DFFFFFF\r\nCODE01-07=2147483648\r\n"
             "CODE01-08=0x7FFFFFFF\r\nCODE01-99=0x7E123456\r\n"
             "CODE02-ON=1\r\nCODE02-00=0x12\r\n"
             "CODE03-ON=4\r\nCODE03-00=0x7E000001\r\n"
             "CODE04-ON=2\r\nCODE04-NAME=" + longName + "\r\nCODE04-00=0x7E000001\r\n"
             "CODE05-ON=3\r\nCODE05-03=0x7E000203\r\n");
    const UserCodeSet &one = UserCodeSets[0];
    EXPECT_STREQ(one.Name, "\"Lives\"");
    EXPECT_EQ(one.Kind, USER_CODE_RESTORE);
    ASSERT_EQ(one.Count, 3);
    struct Write {
        uint32 Offset;
        uint8 Value;
    };
    static constexpr Write writes[] = {{0x00000, 0x00}, {0x1FFFF, 0xFF}, {0x01234, 0x56}};
    for (uint32 i = 0; i < 3; i++) {
        EXPECT_EQ(one.Offsets[i], writes[i].Offset) << i;
        EXPECT_EQ(one.Values[i], writes[i].Value) << i;
    }
    // Set on but without a write it takes: empty, its name kept.
    EXPECT_EQ(UserCodeSets[1].Count, 0);
    EXPECT_EQ(UserCodeSets[1].Kind, 0);
    EXPECT_STREQ(UserCodeSets[1].Name, "\"There is no code name.\"");
    EXPECT_EQ(UserCodeSets[2].Kind, 0);
    EXPECT_STREQ(UserCodeSets[2].Name, " ");
    // A long name is cut to fit with its quotes.
    EXPECT_EQ(std::string(UserCodeSets[3].Name), "\"" + std::string(97, 'x') + "\"");
    EXPECT_EQ(UserCodeSets[4].Kind, USER_CODE_ONCE);
    EXPECT_EQ(UserCodeSets[98].Kind, 0);

    UserCodeState.CurrentSet = 1;
    EXPECT_EQ(Action(USER_CODE_PREVIOUS_SET), "Select User Code #1 [P] \"Lives\"");
    EXPECT_EQ(Action(USER_CODE_NEXT_SET), "Select User Code #2   \"There is no code name.\"");
    EXPECT_EQ(Action(USER_CODE_ON_OFF), "(none)");
}

// Sets of the game before never reach the next one, even when the database
// is off or missing.
TEST_F(UserCodes, EveryLoadStartsWithEmptySets) {
    Database("CODE07-ON=2\r\nCODE07-00=0x7E000101\r\n");
    ASSERT_EQ(UserCodeSets[6].Count, 1);
    ExtraSettings.UseIniDatabases = 0;
    LoadCheatDatabase();
    EXPECT_EQ(UserCodeSets[6].Count, 0);
    EXPECT_EQ(UserCodeSets[6].Kind, 0);
    EXPECT_STREQ(UserCodeSets[6].Name, " ");
}

// How each kind behaves when switched on, at frame ends, and switched off.
TEST_F(UserCodes, KindsApplyRepeatAndUndo) {
    struct Case {
        const char *Name;
        uint8 Kind;
        const char *OnStatus;
        uint8 AfterFrame;  // the byte at $0100 after the game wrote 9 and a frame ended
        const char *OffStatus;
        uint8 AfterOff;    // the byte after switching off
    };
    static constexpr Case cases[] = {
        {"restore", USER_CODE_RESTORE, "Run User Code #1 [P] \"set\"", 0x42, "User Code Off", 0x17},
        {"repeat", USER_CODE_REPEAT, "Run User Code #1 [R] \"set\"", 0x42, "User Code Off", 0x42},
        // Written once; the next press writes it once more.
        {"once", USER_CODE_ONCE, "Run User Code #1 [N] \"set\"", 0x09, "Run User Code #1 [N] \"set\"", 0x42},
    };
    for (const Case &c : cases) {
        SetUp();
        UserCodeSet &set = OneWrite(0, c.Kind, 0x0100, 0x42);
        snprintf(set.Name, sizeof set.Name, "\"set\"");
        W(0x0100) = 0x17;
        EXPECT_EQ(Action(USER_CODE_ON_OFF), c.OnStatus) << c.Name;
        EXPECT_EQ(W(0x0100), 0x42) << c.Name;
        W(0x0100) = 0x09;
        TickCodes();
        EXPECT_EQ(W(0x0100), c.AfterFrame) << c.Name;
        W(0x0100) = 0x42;
        EXPECT_EQ(Action(USER_CODE_ON_OFF), c.OffStatus) << c.Name;
        EXPECT_EQ(W(0x0100), c.AfterOff) << c.Name;
    }
}

// Each write saves the byte just before it writes, so a set that writes one
// offset twice gets its own first value back for the second.
// The saved bytes go back in write order: an offset written twice gets the
// first write's value back (05 -> 11 -> 22 restores 11), not the byte the
// apply first found.
TEST_F(UserCodes, RestorePutsTheSavedBytesBackInWriteOrder) {
    UserCodeSet &set = UserCodeSets[0];
    set = UserCodeSet{};
    set.Kind = USER_CODE_RESTORE;
    set.Count = 2;
    set.Offsets[0] = set.Offsets[1] = 0x0200;
    set.Values[0] = 0x11;
    set.Values[1] = 0x22;
    W(0x0200) = 0x05;
    RunUserCodeCommand(CODE_CMD_APPLY);
    EXPECT_EQ(W(0x0200), 0x22);
    W(0x0200) = 0x99;
    RunUserCodeCommand(CODE_CMD_END_REPEAT);
    EXPECT_EQ(W(0x0200), 0x11);
    EXPECT_EQ(UserCodeState.SavedBytes[0], 0x05);
    EXPECT_EQ(UserCodeState.SavedBytes[1], 0x11);
}

TEST_F(UserCodes, EndRepeatOnlyUndoesRestorableSets) {
    UserCodeSet &set = OneWrite(0, USER_CODE_REPEAT, 0x10, 1);
    UserCodeState.Applied = 7;
    RunUserCodeCommand(CODE_CMD_END_REPEAT);
    EXPECT_EQ(UserCodeState.Applied, 7);
    set.Kind = USER_CODE_RESTORE;
    set.Count = 0;
    RunUserCodeCommand(CODE_CMD_END_REPEAT);
    EXPECT_EQ(UserCodeState.Applied, 0);
}

TEST_F(UserCodes, SelectingEndsTheSetThatIsOnAndWraps) {
    OneWrite(0, USER_CODE_RESTORE, 0x0300, 0x42);
    W(0x0300) = 0x01;
    Action(USER_CODE_ON_OFF);
    EXPECT_EQ(W(0x0300), 0x42);
    EXPECT_EQ(Action(USER_CODE_PREVIOUS_SET), "Select User Code #99   ");
    EXPECT_EQ(W(0x0300), 0x01);
    EXPECT_EQ(UserCodeState.RepeatOn, 0);
    struct Step {
        uint8 Action, From, To;
    };
    static constexpr Step steps[] = {
        {USER_CODE_NEXT_SET, 98, 0}, {USER_CODE_PREVIOUS_SET, 0, 98},
        // Ten on lands on the last set of its ten; from the last set, the first.
        {USER_CODE_SKIP_SETS, 95, 98}, {USER_CODE_SKIP_SETS, 98, 0}, {USER_CODE_SKIP_SETS, 0, 9},
        {USER_CODE_SKIP_SETS, 3, 9}, {USER_CODE_SKIP_SETS, 9, 19}, {USER_CODE_SKIP_SETS, 10, 19},
        {USER_CODE_SKIP_SETS, 79, 89}, {USER_CODE_SKIP_SETS, 87, 89}, {USER_CODE_SKIP_SETS, 88, 98},
        {USER_CODE_SKIP_SETS, 97, 98},
    };
    for (const Step &s : steps) {
        UserCodeState.CurrentSet = s.From;
        Action(s.Action);
        EXPECT_EQ(UserCodeState.CurrentSet, s.To) << (int)s.Action << " from " << (int)s.From;
    }
}

// A movie replays exactly its input: no set is written into it, and a set
// cannot be switched on while one runs.
TEST_F(UserCodes, MoviesStopTheRepeat) {
    OneWrite(0, USER_CODE_REPEAT, 0x0400, 0x42);
    Action(USER_CODE_ON_OFF);
    MovieState.State = MOVIE_RECORDING;
    W(0x0400) = 0;
    TickCodes();
    EXPECT_EQ(W(0x0400), 0);
    EXPECT_EQ(UserCodeState.RepeatOn, 0);
    EXPECT_EQ(Action(USER_CODE_ON_OFF), "(none)");
    EXPECT_EQ(UserCodeState.RepeatOn, 0);
    MovieState.State = 0;
    EXPECT_EQ(Action(USER_CODE_ON_OFF), "Run User Code #1 [R] ");
}

TEST_F(UserCodes, ResetPutsNothingBack) {
    OneWrite(4, USER_CODE_RESTORE, 0x0500, 0x42);
    UserCodeState.CurrentSet = 4;
    Action(USER_CODE_ON_OFF);
    RunUserCodeCommand(CODE_CMD_RESET);
    EXPECT_EQ(UserCodeState.CurrentSet, 0);
    EXPECT_EQ(UserCodeState.RepeatOn, 0);
    EXPECT_EQ(UserCodeState.Applied, 0);
    EXPECT_EQ(W(0x0500), 0x42);
}

// The front end's user code action reports in the title bar.
TEST_F(UserCodes, ActionsReportInTheTitleBar) {
    KeepGlobals keptStatus{Keep(StatusMessages)};
    UserCodeSet &set = OneWrite(2, USER_CODE_REPEAT, 0x0600, 0x42);
    snprintf(set.Name, sizeof set.Name, "\"Energy\"");
    UserCodeState.CurrentSet = 1;
    UserCodeCommand(USER_CODE_NEXT_SET);
    EXPECT_STREQ(StatusMessages.Title.Text, "Select User Code #3 [R] \"Energy\"");
    UserCodeCommand(USER_CODE_ON_OFF);
    EXPECT_STREQ(StatusMessages.Title.Text, "Run User Code #3 [R] \"Energy\"");
    EXPECT_EQ(StatusMessages.Title.Pending, 1);
    UserCodeCommand(USER_CODE_ON_OFF);
    EXPECT_STREQ(StatusMessages.Title.Text, "User Code Off");
    EXPECT_EQ(W(0x0600), 0x42);
}

}  // namespace
