// Battery RAM files, two-slot image assembly, cartridge information texts and
// the cheat file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "cheats.h"
#include "desktop.h"
#include "gamefix.h"
#include "memmap.h"
#include "sdd1.h"
#include "settings.h"
#include "spc7110.h"
#include "frontend.h"
#include "headless.h"
#include "keep_globals.h"
#include "test_folder.h"
#include "write_failure.h"

namespace {

std::string Temp(const std::string &name) { return testfolder::File(name); }

// Gives -1 when nothing can be found at the path, so -1 serves as "no such file" in the tests. It
// follows links.
long FileSize(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// A file that cannot be opened gives an empty vector, the same as an empty file. Use FileSize
// where the two must be told apart.
std::vector<uint8> ReadAll(const std::string &path) {
    std::vector<uint8> data;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return data;
    // The byte is kept in an int because EOF lies outside the range of a byte; in a narrower type
    // a data byte of 0xFF could end the loop early.
    int c;
    while ((c = fgetc(f)) != EOF)
        data.push_back((uint8)c);
    fclose(f);
    return data;
}

void WriteAll(const std::string &path, const std::vector<uint8> &data) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

// Runs the battery and cheat code on the program's real global Memory. Its buffers are set up once
// for the suite, so their contents carry over from test to test, except for what SetUp resets.
class CartFiles : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(Settings), Keep(ExtraSettings), Keep(TwoSlotState), Keep(SaveFolder),
                     Keep(SRAMInitialValue)};

    static void SetUpTestSuite() { ASSERT_TRUE(Memory.Init()); }
    static void TearDownTestSuite() { Memory.Deinit(); }

    void SetUp() override {
        ClearTwoSlotState();
        ExtraSettings.DisableOutputSram = 0;
        ExtraSettings.SkipSramLoad = 0;
        Settings.SRTCPresent = 0;
        Settings.SDD1Present = 0;
        Settings.SPC7110RtcPresent = 0;
        Settings.SatellitePresent = 0;
        // With no save folder set, the names the program builds land beside the ROM, which is
        // where Game puts its .srm path. TwoSlot sets a folder of its own afterwards.
        SaveFolder[0] = 0;
        memset(Memory.Rom, 0, 0x10000);
        Memory.IsLoRom = 1;
        Memory.IsHiRom = 0;
        Memory.Rom[0x7FD4] = 0x20;  // not a broadcast header
        // Battery RAM that no file fills gets this value. It is unlike the test data used here, so
        // an 0xAA tells that a byte came from the fill.
        SRAMInitialValue = 0xAA;
    }

    // A game with save size code `code` whose battery file is `srm`.
    std::string Game(const std::string &name, uint8 code) {
        // No ROM file is created; the name and the size code are all the battery code is given.
        // Any earlier .srm of that name is removed, so a test starts as a new game unless it
        // writes one.
        std::string rom = Temp(name + ".sfc");
        CopyPathField(Memory.RomFileName, rom.c_str());
        Memory.SaveRamSizeCode = code;
        std::string srm = Temp(name + ".srm");
        remove(srm.c_str());
        return srm;
    }

    // The values wrap at 256, and two different seeds differ at every position, so data left from
    // an earlier pattern cannot pass for the new one. With seed 9, byte 1 is 16.
    static void Pattern(uint32 bytes, uint8 seed) {
        for (uint32 i = 0; i < bytes; i++)
            Memory.SaveRam[i] = (uint8)(i * 7 + seed);
    }
};

TEST_F(CartFiles, SaveRamRoundTrip) {
    // Size code 3 means 1024 << 3 = 8192 bytes.
    std::string srm = Game("roundtrip", 3);
    EXPECT_EQ(Memory.LoadBatteryRam(srm.c_str()), 0);  // no file yet: fill byte
    EXPECT_EQ(Memory.SaveRam[0], 0xAA);
    EXPECT_EQ(Memory.SaveRam[0x7FFFF], 0xAA);
    Pattern(8192, 3);
    ASSERT_EQ(Memory.SaveBatteryRam(srm.c_str()), 1);
    EXPECT_EQ(FileSize(srm), 8192);
    EXPECT_EQ(FileSize(srm + ".tmp"), -1);
    EXPECT_EQ(LastBatteryRamSave.Outcome, BATTERY_RAM_SAVED);
    // Overwrites the RAM with other values, so the load below has to bring the saved ones back
    // from the file.
    Pattern(8192, 99);
    EXPECT_EQ(Memory.LoadBatteryRam(srm.c_str()), 1);
    for (uint32 i = 0; i < 8192; i++)
        ASSERT_EQ(Memory.SaveRam[i], (uint8)(i * 7 + 3)) << i;
    // A load fills the rest of the buffer too: the byte right behind the file's 8192 must hold the
    // fill value again.
    EXPECT_EQ(Memory.SaveRam[8192], 0xAA);
}

TEST_F(CartFiles, CopierHeaderInFrontIsSkipped) {
    std::string srm = Game("header", 3);
    // The file is 8704 bytes, 512 more than the RAM. Those first 512 are 0xEE, so reading without
    // the skip would fail at byte 0.
    std::vector<uint8> data(8192 + 512, 0xEE);
    for (uint32 i = 0; i < 8192; i++)
        data[512 + i] = (uint8)i;
    WriteAll(srm, data);
    EXPECT_EQ(Memory.LoadBatteryRam(srm.c_str()), 1);
    for (uint32 i = 0; i < 8192; i++)
        ASSERT_EQ(Memory.SaveRam[i], (uint8)i) << i;
}

TEST_F(CartFiles, FileSizesByCodeAndClockBlock) {
    struct Case { uint8 code; bool srtc; long size; };
    // Codes past 9 (16 marks SuperFX cartridges) stay within the buffer and the file cap.
    const Case cases[] = {{1, true, 2048 + 25}, {3, false, 8192}, {7, true, 131072},
                          {9, false, 131072},   {16, true, 131072}, {30, true, 131072}};
    for (const Case &c : cases) {
        std::string srm = Game("sizes", c.code);
        Settings.SRTCPresent = c.srtc;
        Memory.LoadBatteryRam(srm.c_str());
        ASSERT_EQ(Memory.SaveBatteryRam(srm.c_str()), 1) << (int)c.code;
        EXPECT_EQ(FileSize(srm), c.size) << (int)c.code;
    }
}

TEST_F(CartFiles, AtMost128KiBIsRead) {
    std::string srm = Game("big", 9);
    // The file has 0x30000 bytes. Reading stops after 0x20000, so 0x1FFFF is the last byte from
    // the file and the next one holds the fill value.
    WriteAll(srm, std::vector<uint8>(0x30000, 0x11));
    EXPECT_EQ(Memory.LoadBatteryRam(srm.c_str()), 1);
    EXPECT_EQ(Memory.SaveRam[0x1FFFF], 0x11);
    EXPECT_EQ(Memory.SaveRam[0x20000], 0xAA);
}

TEST_F(CartFiles, NothingWrittenWithoutSaveRamOrWhenDisabled) {
    // Two separate reasons for a save to write nothing: a cartridge without save RAM, and the
    // setting that turns saving off. Both return 0 and leave no file.
    std::string srm = Game("none", 0);
    Memory.LoadBatteryRam(srm.c_str());
    EXPECT_EQ(Memory.SaveBatteryRam(srm.c_str()), 0);
    EXPECT_EQ(FileSize(srm), -1);
    srm = Game("disabled", 3);
    Memory.LoadBatteryRam(srm.c_str());
    ExtraSettings.DisableOutputSram = 1;
    EXPECT_EQ(Memory.SaveBatteryRam(srm.c_str()), 0);
    EXPECT_EQ(FileSize(srm), -1);
}

TEST_F(CartFiles, PreviousGamesSaveRamNeverReachesTheNextGamesFile) {
    std::string first = Game("first", 3);
    Memory.LoadBatteryRam(first.c_str());
    Pattern(8192, 1);
    // The next game is loaded but its battery RAM is not (a failed or partial load).
    std::string second = Game("second", 3);
    WriteAll(second, std::vector<uint8>(8192, 0x42));
    // The buffer still holds the first game's RAM while the current game is the second. A save has
    // to notice that this game's RAM was not loaded and refuse, or the second game's file would be
    // lost.
    EXPECT_EQ(Memory.SaveBatteryRam(second.c_str()), 0);
    EXPECT_EQ(ReadAll(second), std::vector<uint8>(8192, 0x42));
    // Skipping the load starts this game from the fill byte instead.
    ExtraSettings.SkipSramLoad = 1;
    // The skipped load still returns 1 and still claims the buffer for this game. The result is
    // neither the 0x42 of the file nor the first game's pattern.
    EXPECT_EQ(Memory.LoadBatteryRam(second.c_str()), 1);
    EXPECT_EQ(Memory.SaveRam[0], 0xAA);
}

// Names in the test's folder.
std::vector<std::string> FolderEntries() {
    // The order of a directory listing is unspecified, so compare the result directly just when a
    // single name is expected.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(testfolder::Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(CartFiles, FailedSaveLeavesTheOldFileWholeAndSaysSo) {
    std::string srm = Game("atomic", 3);
    WriteAll(srm, std::vector<uint8>(8192, 0x5A));
    Memory.LoadBatteryRam(srm.c_str());
    Pattern(8192, 9);
    {
        // The disk takes no more than 100 bytes of a file.
        FileSizeLimit full(100);
        EXPECT_EQ(Memory.SaveBatteryRam(srm.c_str()), 0);
    }
    EXPECT_EQ(LastBatteryRamSave.Outcome, BATTERY_RAM_SAVE_FAILED);
    EXPECT_EQ(std::string(LastBatteryRamSave.Path), srm);
    EXPECT_EQ(ReadAll(srm), std::vector<uint8>(8192, 0x5A));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"atomic.srm"}) << "no temporary file is left";
    // The failed save must not count as done: the same RAM, unchanged since, is written in full by
    // the next call.
    EXPECT_EQ(Memory.SaveBatteryRam(srm.c_str()), 1);
    EXPECT_EQ(LastBatteryRamSave.Outcome, BATTERY_RAM_SAVED);
    EXPECT_EQ(ReadAll(srm)[1], (uint8)(7 + 9));
}

TEST_F(CartFiles, ATemporaryFileOfAFixedNameIsNeverUsed) {
    std::string srm = Game("planted", 3);
    Memory.LoadBatteryRam(srm.c_str());
    Pattern(8192, 4);
    // A link at the name a fixed temporary file would have, and a folder at
    // the other: neither is followed nor stops the save.
    const std::string victim = Temp("victim");
    WriteAll(victim, std::vector<uint8>(16, 0x33));
    // If the save opened this name for writing, it would follow the link and overwrite the victim
    // file; the check on the victim's bytes would show it.
    ASSERT_EQ(symlink(victim.c_str(), (srm + ".tmp").c_str()), 0);
    ASSERT_EQ(mkdir((srm + ".new").c_str(), 0700), 0);
    EXPECT_EQ(Memory.SaveBatteryRam(srm.c_str()), 1);
    EXPECT_EQ(ReadAll(victim), std::vector<uint8>(16, 0x33));
    EXPECT_EQ(FileSize(srm), 8192);
    struct stat st;
    // lstat looks at the link itself; stat would report on the victim file instead.
    ASSERT_EQ(lstat((srm + ".tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A battery file that is there but cannot be read: the game runs with the
// fill byte, the load says why, and the save leaves the file as it is.
TEST_F(CartFiles, AnUnreadableSaveIsNeverWrittenOver) {
    // One kind of obstacle at the battery file's name. make puts it there, unchanged tells after
    // the save whether it still stands, and reason is the text the load's message must contain.
    struct Case {
        const char *what;
        void (*make)(const std::string &path);
        bool (*unchanged)(const std::string &path);
        const char *reason;
    };
    const Case cases[] = {
        {"a folder in its place", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
         [](const std::string &p) {
             struct stat st;
             return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
         },
         "not a file"},
        {"a link that cannot be opened (a loop)",
         [](const std::string &p) { ASSERT_EQ(symlink(p.c_str(), p.c_str()), 0); },
         [](const std::string &p) {
             char target[4200] = "";
             // readlink does not add a terminating zero, so the returned length n decides where
             // the target ends.
             const ssize_t n = readlink(p.c_str(), target, sizeof target - 1);
             return n > 0 && p == std::string(target, (size_t)n);
         },
         strerror(ELOOP)},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const std::string &p) {
             struct stat st;
             return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
         },
         "not a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string srm = Game("locked", 3);
        // The previous round may have left a folder or a link here, and remove_all handles these
        // as well as plain files.
        std::filesystem::remove_all(srm);
        c.make(srm);
        LastCoreMessage[0] = 0;
        // The RAM starts with a pattern, so finding 0xAA afterwards proves that the refused load
        // really refilled it.
        Pattern(8192, 77);
        // The read must not wait for a writer that never comes.
        auto load = std::async(std::launch::async, [&] { return Memory.LoadBatteryRam(srm.c_str()); });
        if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Opening the write end releases a load that is stuck on the FIFO. O_NONBLOCK makes
            // this open fail at once when no reader is waiting, so the rescue cannot block in
            // turn.
            const int unblock = open(srm.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the load blocked";
            load.wait();
            close(unblock);
            continue;
        }
        EXPECT_EQ(load.get(), 0);
        EXPECT_EQ(Memory.SaveRam[0], 0xAA) << "the game starts with the fill byte";
        EXPECT_EQ(Memory.SaveRam[8191], 0xAA);
        char expected[CORE_MESSAGE_TEXT_SIZE];
        snprintf(expected, sizeof expected, BATTERY_RAM_UNREADABLE_TEXT, srm.c_str(), c.reason);
        EXPECT_STREQ(LastCoreMessage, expected);
        Pattern(8192, 5);
        // The game has changed its RAM by now, yet the save returns 0. The outcome is KEPT rather
        // than FAILED: the file was left alone on purpose, no write was tried.
        EXPECT_EQ(Memory.SaveBatteryRam(srm.c_str()), 0);
        EXPECT_EQ(LastBatteryRamSave.Outcome, BATTERY_RAM_KEPT);
        EXPECT_EQ(std::string(LastBatteryRamSave.Path), srm);
        EXPECT_TRUE(c.unchanged(srm));
        std::filesystem::remove_all(srm);
    }
    // A save that is not there yet is a new game's: written as always.
    std::string srm = Game("locked", 3);
    // The contrast to the cases above: this load also returns 0, but because nothing is there. The
    // code must remember which of the two it was, as the save has to go ahead here.
    EXPECT_EQ(Memory.LoadBatteryRam(srm.c_str()), 0);
    EXPECT_EQ(Memory.SaveBatteryRam(srm.c_str()), 1);
    EXPECT_EQ(FileSize(srm), 8192);
}

// The chips' own files beside the battery file follow its rule: a clock
// file or a transfer log that is there but cannot be read is named at load,
// left as it is by every save after, and named again at the exit.
class ChipFiles : public CartFiles {
protected:
    KeepGlobals KeptChips{Keep(SDD1Log), Keep(SPC7110RtcState), Keep(CheatData), Keep(HeadlessOptions)};
    void SetUp() override {
        CartFiles::SetUp();
        CheatData.Count = 0;
        HeadlessOptions.QuietMessages = 1;
        HeadlessBoxes.clear();
    }
    // The exit's one box, or "" when none was shown.
    static std::string ExitBox() {
        // This is a real exit save, so it writes files as well as collecting the message. The
        // program must put all its problems in one box, one per line. Old boxes are cleared first
        // so that just this call's box is seen.
        HeadlessBoxes.clear();
        SaveRunningGameFiles();
        EXPECT_LE(HeadlessBoxes.size(), 1u);
        return HeadlessBoxes.empty() ? std::string() : HeadlessBoxes[0].Text;
    }
    static std::string Text(const char *format, const std::string &path, const char *reason = "") {
        char text[CORE_MESSAGE_TEXT_SIZE + 200];
        // Both arguments are passed whatever the format uses; a format with just the path ignores
        // the extra one.
        snprintf(text, sizeof text, format, path.c_str(), reason);
        return text;
    }
};

// What the thing at a name is: its kind, and a plain file's bytes.
std::string Snapshot(const std::string &path) {
    struct stat st;
    // lstat keeps links from being followed, so a link that points to itself can be described too.
    // A FIFO would reach the read at the end and block there, so do not use this on one.
    if (lstat(path.c_str(), &st) != 0)
        return "nothing";
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISLNK(st.st_mode)) {
        char target[4200] = "";
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        return "a link to " + std::string(target, n > 0 ? (size_t)n : 0);
    }
    const std::vector<uint8> bytes = ReadAll(path);
    return "a file of " + std::string(bytes.begin(), bytes.end());
}

TEST_F(ChipFiles, AChipFileThatCannotBeReadIsNeverWrittenOverAndTheExitSaysSo) {
    // The table mixes two kinds of unreadable file: things that are not a plain file or cannot be
    // opened, and plain files whose length is wrong for their content.
    struct Case {
        const char *what;
        bool clock;  // the SPC7110 clock's file, else the S-DD1 log
        const char *extension;
        void (*make)(const std::string &path);
        const char *reason;
    };
    const Case cases[] = {
        {"a clock file of 23 bytes", true, ".rtc", [](const std::string &p) { WriteAll(p, std::vector<uint8>(23, 7)); },
         "not 24 bytes long"},
        {"a folder at the clock file's name", true, ".rtc",
         [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, "not a file"},
        {"a link loop at the log's name", false, ".dat",
         [](const std::string &p) { ASSERT_EQ(symlink(p.c_str(), p.c_str()), 0); }, strerror(ELOOP)},
        {"a log not of whole entries", false, ".dat", [](const std::string &p) { WriteAll(p, std::vector<uint8>(12, 5)); },
         "not a log of whole entries"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string srm = Game("chip", 3), file = Temp(std::string("chip") + c.extension);
        std::filesystem::remove_all(file);
        // Exactly one of the two chips is present in each round, which decides whether the .rtc or
        // the .dat file is looked for at load.
        Settings.SPC7110RtcPresent = c.clock;
        Settings.SDD1Present = !c.clock;
        c.make(file);
        const std::string before = Snapshot(file);
        LastCoreMessage[0] = 0;
        // Named as the program names it, in the buffer the chips' names reuse.
        EXPECT_EQ(Memory.LoadBatteryRam(BuildFileName(".srm")), 0) << "no battery file yet";
        EXPECT_EQ(std::string(LastCoreMessage),
                  Text(c.clock ? CLOCK_FILE_UNREADABLE_TEXT : SDD1_LOG_UNREADABLE_TEXT, file, c.reason));
        // The game runs: the clock is set, the log finds new transfers,
        // the battery RAM is saved now and then.
        SPC7110RtcState.Initialised = 1;
        SDD1AddLogEntry(0xC0, 0x8000, 0x100, 0);
        // A refused chip file must not hold back the battery RAM, so this save still succeeds in
        // full.
        EXPECT_EQ(Memory.SaveBatteryRam(BuildFileName(".srm")), 1);
        EXPECT_EQ(FileSize(srm), 8192) << "the battery file itself is saved";
        EXPECT_EQ(Snapshot(file), before);
        EXPECT_EQ(ExitBox(), Text(c.clock ? CLOCK_FILE_KEPT_TEXT : SDD1_LOG_KEPT_TEXT, file));
        EXPECT_EQ(Snapshot(file), before) << "the exit left it as it is";
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(srm);
    }

    // The log and the battery file both refused: the exit names each.
    const std::string srm = Game("both", 3), dat = Temp("both.dat");
    Settings.SPC7110RtcPresent = 0;
    Settings.SDD1Present = 1;
    ASSERT_EQ(mkdir(srm.c_str(), 0700), 0);
    ASSERT_EQ(symlink(dat.c_str(), dat.c_str()), 0);
    Memory.LoadBatteryRam(BuildFileName(".srm"));
    SDD1AddLogEntry(0xC0, 0x8000, 0x100, 0);
    // Both refusals go into the same box, the log's line before the battery file's, separated by a
    // line break.
    EXPECT_EQ(ExitBox(), Text(SDD1_LOG_KEPT_TEXT, dat) + "\n" + Text(BATTERY_RAM_KEPT_TEXT, srm));
    Settings.SDD1Present = 0;
}

// A chip's file whose write fails is said with the reason, as the battery
// file's is, and the file before is left whole.
TEST_F(ChipFiles, AFailedWriteOfAChipFileIsSaidWithItsReason) {
    // The log of a cartridge without save RAM: only its own file is written.
    const std::string srm = Game("log", 0), dat = Temp("log.dat");
    Settings.SDD1Present = 1;
    // One entry takes 8 bytes, so this is a valid log with a single entry, which the count after
    // loading confirms.
    const std::vector<uint8> old = {0xC0, 0x10, 0x00, 0x00, 0x10, 0, 0, 0xF0};
    WriteAll(dat, old);
    Memory.LoadBatteryRam(srm.c_str());
    ASSERT_EQ(SDD1Log.CountLoaded, 1u);
    SDD1AddLogEntry(0xC1, 0x2000, 0x200, 1);
    SDD1AddLogEntry(0xC2, 0x3000, 0x300, 2);
    std::string box;
    {
        // The full log would be 3 entries * 8 = 24 bytes. The limit of 12 stops the write in the
        // middle of the second entry, and the system reports EFBIG.
        FileSizeLimit full(12);  // the disk takes no more than 12 bytes of a file
        box = ExitBox();
    }
    EXPECT_EQ(box, Text(SDD1_LOG_NOT_SAVED_TEXT, dat, strerror(EFBIG)));
    EXPECT_EQ(ReadAll(dat), old);
    // This second exit save is what writes the log. The two new entries must have stayed pending
    // after the failure, so the file now has 24 bytes and there is nothing to report.
    EXPECT_EQ(ExitBox(), "") << "written at the next save";
    EXPECT_EQ(FileSize(dat), 24);

    // The clock's file: a folder put in its place while the game ran.
    const std::string game = Game("clock", 3), rtc = Temp("clock.rtc");
    Settings.SDD1Present = 0;
    Settings.SPC7110RtcPresent = 1;
    Memory.LoadBatteryRam(game.c_str());
    // The folder appears after the load, which therefore saw no clock file and refused nothing.
    // The save then tries to write and fails, so the message is "could not be saved" with a
    // reason, not the one for a file left alone.
    ASSERT_EQ(mkdir(rtc.c_str(), 0700), 0);
    const std::string text = ExitBox();
    // rfind with start position 0 matches at the very beginning or not at all. The wording is
    // spelled out here, so a change of the shared text constant does not go unnoticed.
    EXPECT_EQ(text.rfind("Clock file could not be saved to \"" + rtc + "\": ", 0), 0u) << text;
    EXPECT_EQ(text, Text(CLOCK_FILE_NOT_SAVED_TEXT, rtc, strerror(EISDIR)));
    EXPECT_EQ(FileSize(game), 8192) << "the battery file is saved all the same";
    EXPECT_TRUE(std::filesystem::is_directory(rtc));
    Settings.SPC7110RtcPresent = 0;
}

// The clock's file is its own: saved whatever became of the battery file,
// so the clock is not lost with a battery file left as it was or one whose
// write failed; each file not written is named at exit.
TEST_F(ChipFiles, TheClockFileIsSavedWhateverBecameOfTheBatteryFile) {
    Settings.SPC7110RtcPresent = 1;
    // Builds the 24 bytes the clock file should have. It works on a copy of the current clock with
    // register 0 replaced, so the running clock is not changed.
    const auto clockFile = [](uint8 seconds) {
        SPC7110RtcStateRecord clock = SPC7110RtcState;
        clock.Registers[0] = seconds;
        uint8 file[SPC7110_RTC_FILE_BYTES];
        SPC7110PackRtcFile(clock, file);
        return std::vector<uint8>(file, file + sizeof file);
    };
    struct Case {
        const char *what;
        // 100 lets the 24-byte clock file through but not the 8192-byte battery file; 16 stops
        // both. The two files can so fail separately.
        rlim_t limit;                // the most a file may grow to; 0 for no limit
        bool srmThere;               // a folder stands at the battery file's name from the load on
        bool rtcWritten;
        std::vector<std::string> said;  // the exit's lines ({srm}, {rtc}: the paths)
    };
    const Case cases[] = {
        {"a disk that takes the clock's 24 bytes but not the battery file's 8192", 100, false, true,
         {"srm failed"}},
        {"a battery file refused at load", 0, true, true, {"srm kept"}},
        {"a disk that takes neither", 16, false, false, {"srm failed", "rtc failed"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string srm = Game("timed", 3), rtc = Temp("timed.rtc");
        std::filesystem::remove_all(srm);
        std::filesystem::remove_all(rtc);
        if (c.srmThere) {
            ASSERT_EQ(mkdir(srm.c_str(), 0700), 0);
        }
        Memory.LoadBatteryRam(BuildFileName(".srm"));
        SPC7110RtcState.Initialised = 1;
        SPC7110RtcState.Registers[0] = 7;  // the clock the game set
        std::string box;
        if (c.limit) {
            // The limit has to cover the exit save and nothing else. Declared here it ends with
            // the branch, before the test reads the files and before the next round writes its
            // own.
            FileSizeLimit full(c.limit);
            box = ExitBox();
        } else {
            box = ExitBox();
        }
        std::string expected;
        // Turns the short marks into the full lines, in table order. The battery file's line comes
        // before the clock's, so the order in said matters.
        for (const std::string &line : c.said) {
            if (!expected.empty())
                expected += '\n';
            expected += line == "srm failed" ? Text(BATTERY_RAM_NOT_SAVED_TEXT, srm, strerror(EFBIG))
                        : line == "srm kept" ? Text(BATTERY_RAM_KEPT_TEXT, srm)
                                             : Text(CLOCK_FILE_NOT_SAVED_TEXT, rtc, strerror(EFBIG));
        }
        EXPECT_EQ(box, expected);
        if (c.rtcWritten) {
            EXPECT_EQ(ReadAll(rtc), clockFile(7)) << "the clock is saved";
        } else {
            EXPECT_FALSE(std::filesystem::exists(rtc));
        }
        if (c.srmThere) {
            EXPECT_TRUE(std::filesystem::is_directory(srm)) << "the battery file's name is left as it is";
        } else {
            // There was no battery file before, so a failed write must leave none behind, not even
            // a shortened one.
            EXPECT_FALSE(std::filesystem::exists(srm));
        }
        std::filesystem::remove_all(srm);
        std::filesystem::remove_all(rtc);
    }
    Settings.SPC7110RtcPresent = 0;
}

// ---------------------------------------------------------------------------

class TwoSlot : public CartFiles {
protected:
    void SetUp() override {
        // This has to run first: the base SetUp empties SaveFolder, which is filled in just below.
        CartFiles::SetUp();
        std::string folder = Temp("twoslot");
        mkdir(folder.c_str(), 0700);
        mkdir((folder + "/BIOS").c_str(), 0700);
        CopyPathField(SaveFolder, folder.c_str());
        biosPath = folder + "/BIOS/SFMTBIOS.BIN";
        // A BIOS image of 256 KiB with a mark at offset 0 and another at 16, the rest filled with
        // 0xB1. The tests look for the second mark to see that the BIOS is in place.
        std::vector<uint8> bios(0x40000, 0xB1);
        memcpy(bios.data(), "BANDAI SFC-ADX", 14);
        memcpy(bios.data() + 16, "SFC-ADX BACKUP", 14);
        WriteAll(biosPath, bios);
        // The base fixture clears just the first 0x10000 bytes, but slot games are placed at
        // 0x100000 and beyond, so the whole image buffer is cleared here.
        memset(Memory.Rom, 0, MAX_ROM_SIZE);
    }
    std::string biosPath;
};

TEST_F(TwoSlot, BiosAloneAndMissingBios) {
    ASSERT_TRUE(Memory.ReadTwoSlotImages("", ""));
    EXPECT_EQ(Memory.CalculatedSize, 0x40000u);
    // With no slot game there is no add-on image, so its offset is 0 and the calculated size is
    // that of the BIOS.
    EXPECT_EQ(Memory.AddOnImageOffset, 0u);
    EXPECT_EQ(Memory.IsLoRom, 1);
    remove(biosPath.c_str());
    EXPECT_FALSE(Memory.ReadTwoSlotImages("", ""));
}

TEST_F(TwoSlot, SlotGameMovesBehindTheBios) {
    // The slot game starts out at the front of the buffer, where the BIOS has to go, so it must be
    // moved before the BIOS is read in. The marks at its first and last byte, 0 and 0x7FFFF, show
    // that all 0x80000 bytes moved.
    memcpy(Memory.Rom, "BANDAI SFC-ADX  POYON", 21);
    Memory.Rom[0x7FFFF] = 0x77;
    TwoSlotState.SlotASize = 0x80000;
    std::string slotA = Temp("slota.st");
    ASSERT_TRUE(Memory.ReadTwoSlotImages(slotA.c_str(), ""));
    EXPECT_EQ(memcmp(Memory.Rom + 0x100000, "BANDAI SFC-ADX  POYON", 21), 0);
    EXPECT_EQ(Memory.Rom[0x100000 + 0x7FFFF], 0x77);
    EXPECT_EQ(memcmp(Memory.Rom + 16, "SFC-ADX BACKUP", 14), 0);
    // The calculated size is the slot game's, not that of BIOS and game together. The RAM mask
    // 0x1FFF stands for 8192 bytes, and slot B's RAM begins 0x10000 behind slot A's.
    EXPECT_EQ(Memory.CalculatedSize, 0x80000u);
    EXPECT_EQ(Memory.AddOnImageOffset, 0x100000u);
    EXPECT_STREQ(Memory.RomFileName, slotA.c_str());
    EXPECT_EQ(TwoSlotState.SlotASramMask, 0x1FFFu);
    EXPECT_EQ(TwoSlotState.SlotBSram, Memory.SaveRam + 0x10000);
}

TEST_F(TwoSlot, LongSlotPathsNameTheirFilesWhole) {
    // Paths the loader accepts (up to its 4 KiB limit) must reach the battery
    // and cheat file names uncut, for both slots.
    std::string deep = Temp("");
    // Adds 12 folder names of 61 characters with their slash, 732 in all. Nothing is created on
    // disk; the paths are just names the loader has to carry without cutting them.
    for (int i = 0; i < 12; i++)
        deep += std::string(60, (char)('a' + i)) + "/";
    const std::string longA = deep.substr(0, 5 * 61) + "gameA.st", longB = deep + "gameB.st";
    struct Case { const char *name; bool slotB; const std::string &path; };
    const Case cases[] = {{"slot A", false, longA}, {"slot B", true, longB}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, slot A's size and path from the first round would still be set in the
        // second, which is meant to have slot B alone.
        ClearTwoSlotState();
        memcpy(Memory.Rom, "BANDAI SFC-ADX  POYON", 21);
        (c.slotB ? TwoSlotState.SlotBSize : TwoSlotState.SlotASize) = 0x80000;
        ASSERT_TRUE(Memory.ReadTwoSlotImages(c.slotB ? "" : c.path.c_str(), c.slotB ? c.path.c_str() : ""));
        EXPECT_EQ(std::string(c.slotB ? TwoSlotState.SlotBPath : TwoSlotState.SlotAPath), c.path);
        // With just one slot in use, that slot's path becomes the ROM name, for slot B as well as
        // for slot A.
        EXPECT_EQ(std::string(Memory.RomFileName), c.path);
    }
}

TEST_F(TwoSlot, OversizedSlotImagesStayInsideTheImageBuffer) {
    TwoSlotState.SlotASize = MAX_ROM_SIZE;
    ASSERT_TRUE(Memory.ReadTwoSlotImages(Temp("huge.st").c_str(), ""));
    // Slot A starts at 0x100000 and slot B at 0x200000, so that much of the buffer is out of reach
    // for them. A size equal to the whole buffer must be cut by the slot's start, or the move
    // would write past the end.
    EXPECT_EQ(TwoSlotState.SlotASize, MAX_ROM_SIZE - 0x100000);
    ClearTwoSlotState();
    TwoSlotState.SlotBSize = MAX_ROM_SIZE;
    ASSERT_TRUE(Memory.ReadTwoSlotImages("", Temp("huge.st").c_str()));
    EXPECT_EQ(TwoSlotState.SlotBSize, MAX_ROM_SIZE - 0x200000);
    EXPECT_EQ(Memory.AddOnImageOffset, 0x200000u);
}

TEST_F(TwoSlot, OneFilePerSlotGame) {
    TwoSlotState.TwoSlotLoadMode = TWO_SLOT_LOAD_ACTIVE;
    TwoSlotState.SlotASramCode = 3;
    // Both slots have 8192 bytes of RAM, 0x10000 apart in the same buffer. Each is saved under the
    // name of its own slot's path, in SaveFolder.
    TwoSlotState.SlotASram = Memory.SaveRam;
    TwoSlotState.SlotBSramCode = 3;
    TwoSlotState.SlotBSram = Memory.SaveRam + 0x10000;
    std::string a = Temp("twoslot/gameA.st"), b = Temp("twoslot/gameB.st");
    CopyPathField(TwoSlotState.SlotAPath, a.c_str());
    CopyPathField(TwoSlotState.SlotBPath, b.c_str());
    CopyPathField(Memory.RomFileName, a.c_str());
    // The path argument is empty because the names come from the slots. Neither file exists yet,
    // but the load is still needed so that the RAM counts as this game's when it is saved.
    Memory.LoadBatteryRam("");
    memset(Memory.SaveRam, 0x1A, 8192);
    memset(Memory.SaveRam + 0x10000, 0x1B, 8192);
    EXPECT_EQ(Memory.SaveBatteryRam(""), 0);  // two-slot saves report 0 all the same
    std::string folder = SaveFolder;  // the fixture saves into a folder of its own
    EXPECT_EQ(ReadAll(folder + "/gameA.srm"), std::vector<uint8>(8192, 0x1A));
    EXPECT_EQ(ReadAll(folder + "/gameB.srm"), std::vector<uint8>(8192, 0x1B));
    EXPECT_STREQ(Memory.RomFileName, a.c_str());
    // Clears both areas so that the values checked next can have come from the files alone.
    memset(Memory.SaveRam, 0, 0x20000);
    Memory.LoadBatteryRam("");
    EXPECT_EQ(Memory.SaveRam[8191], 0x1A);
    EXPECT_EQ(Memory.SaveRam[0x10000 + 8191], 0x1B);
    // Unlike a load for a single cartridge, this one leaves the bytes behind a slot's file alone:
    // the value is the 0 set above, not 0xAA.
    EXPECT_EQ(Memory.SaveRam[8192], 0);
}

// ---------------------------------------------------------------------------

TEST_F(CartFiles, ChipTexts) {
    // The low digit of the type tells about RAM and battery and the high digit names the chip:
    // 0x55 gives RAM, battery and S-RTC, while 0x03 gives DSP1 without either. A high digit with
    // no name of its own is printed as a number, as in CoPro#9.
    struct Case { uint8 romType; const char *text; };
    const Case cases[] = {{0x00, "ROM only"},         {0x55, "ROM+RAM+BAT+S-RTC"}, {0x35, "ROM+RAM+BAT+SA-1"},
                          {0x02, "ROM+RAM+BAT"},      {0x03, "ROM+DSP1"},          {0x13, "ROM+SuperFX"},
                          {0xF5, "ROM+RAM+BAT+CoPro-Custom"}, {0x93, "ROM+CoPro#9"}};
    // These flags can change the text, as the SetaChip case below shows, so they are cleared
    // before the type alone is tested.
    Settings.SPC7110Present = Settings.TwoSlotCartridge = Settings.C4Present = Settings.SetaChip = 0;
    for (const Case &c : cases) {
        Memory.RomType = c.romType;
        EXPECT_STREQ(Memory.ChipText(), c.text) << std::hex << (int)c.romType;
    }
    Memory.RomType = 0x02;
    Settings.SetaChip = 2;
    EXPECT_STREQ(Memory.ChipText(), "ROM+RAM+BAT+ST-011");
    Settings.SetaChip = 0;
}

TEST_F(CartFiles, BroadcastChipText) {
    Memory.RomType = 0x00;
    // SetUp puts 0x20 here so that the header does not look like a broadcast one; 0 makes it count
    // as one again.
    Memory.Rom[0x7FD4] = 0;
    Memory.Rom[0x7FD9] = 0x10;
    Settings.SatellitePresent = 1;
    ExtraSettings.SatelliteMonth = 4;
    ExtraSettings.SatelliteDay = 15;
    EXPECT_STREQ(Memory.ChipText(), "ROM+BSXBIOS+BSX (Full-Size/Normal) [Date] 4/15");
    // Two things change at once: the day of 0 makes the whole date unknown although the month is
    // still 4, and the missing satellite unit removes BSXBIOS from the text.
    ExtraSettings.SatelliteDay = 0;
    Settings.SatellitePresent = 0;
    EXPECT_STREQ(Memory.ChipText(), "ROM+BSX (Full-Size/Normal) [Date] Unknown");
}

TEST_F(CartFiles, SizeAndLayoutTexts) {
    struct Case { uint8 code; const char *text; };
    // The size is 1 << (code - 7) megabits: 7 gives 1 and 12 gives 32. Codes below 7 and far
    // above, like 31, are reported as corrupt instead of being shifted.
    for (const Case &c : {Case{12, "32Mbits"}, Case{7, "1Mbits"}, Case{6, "Corrupt"}, Case{31, "Corrupt"}}) {
        Memory.RomSizeCode = c.code;
        EXPECT_STREQ(Memory.RomSizeText(), c.text) << (int)c.code;
    }
    // Code 16 is not a plain shift; the size follows from the mask, 0xFFFF + 1 = 65536 bytes or 64
    // KB. Code 17 is already out of range.
    Memory.SaveRamSizeCode = 16;
    Memory.SaveRamMask = 0xFFFF;
    EXPECT_STREQ(Memory.SaveRamSizeText(), "64Kb");
    Memory.SaveRamSizeCode = 17;
    EXPECT_STREQ(Memory.SaveRamSizeText(), "Corrupt");
    // The printed value leaves out bit 0x10, so 0x31 reads as 21. The layout text is LoROM all the
    // same, in line with the IsLoRom flag from SetUp.
    Memory.MapMode = 0x31;
    EXPECT_STREQ(Memory.MapModeText(), "21");
    EXPECT_STREQ(Memory.MapTypeText(), "LoROM");
    const char *kept = Memory.StoreInfoString("first text");
    // The first result is checked before the second text is stored and not used after it, so the
    // test does not depend on an earlier pointer staying valid. A null text gives null back.
    EXPECT_STREQ(kept, "first text");
    EXPECT_STREQ(Memory.StoreInfoString("a much longer second text"), "a much longer second text");
    EXPECT_EQ(Memory.StoreInfoString(nullptr), nullptr);
}

// ---------------------------------------------------------------------------

TEST_F(CartFiles, CheatFileRoundTripAndApply) {
    DeleteAllCheats();
    // Address 0x7E0010 belongs to map entry 0x7E0, its upper 12 bits. Pointing that entry at the
    // work RAM makes the cheat change WorkRam[0x10], which the test can see.
    Memory.ReadMap[0x7E0] = Memory.WorkRam;
    Memory.WorkRam[0x10] = 0x33;
    AddCheat(false, 0x7E0010, 0x99);
    // The name has 20 letters, one more than the file keeps. The last letter, T, is gone after
    // loading.
    snprintf(CheatData.Cheats[0].Name, sizeof CheatData.Cheats[0].Name, "%s", "ABCDEFGHIJKLMNOPQRST");
    AddCheat(true, 0x7E0011, 0x01);
    CheatData.Cheats[1].Enabled = 0;
    Settings.ApplyCheats = 1;
    ApplyCheats();
    EXPECT_EQ(Memory.WorkRam[0x10], 0x99);
    EXPECT_EQ(CheatData.Cheats[0].SavedByte, 0x33);
    std::string cht = Temp("cheats.cht");
    ASSERT_EQ(SaveCheatFile(cht.c_str()), 1);
    std::vector<uint8> data = ReadAll(cht);
    // Each cheat is a record of 28 bytes: flags at 0, the name from offset 8 to the end. Bytes 6
    // and 7 hold a mark in the first record; the second has 0 in byte 6.
    ASSERT_EQ(data.size(), 56u);
    EXPECT_EQ(data[6], 254);
    EXPECT_EQ(data[7], 252);
    EXPECT_EQ(data[28 + 6], 0);
    EXPECT_EQ(data[0], 0x08);        // saved byte valid
    EXPECT_EQ(data[28], 0x04 | 0x08);// disabled, saved byte valid
    EXPECT_EQ(data[8 + 18], 'S');    // 19 characters of the name
    EXPECT_EQ(data[8 + 19], 0);
    // Disabling puts back the byte saved when the cheat was applied, so the RAM shows 0x33 again.
    DisableCheat(0);
    EXPECT_EQ(Memory.WorkRam[0x10], 0x33);
    ASSERT_EQ(LoadCheatFile(cht.c_str()), 1);
    ASSERT_EQ(CheatData.Count, 2u);
    EXPECT_EQ(CheatData.Cheats[0].Address, 0x7E0010u);
    EXPECT_EQ(CheatData.Cheats[0].Enabled, 1);
    EXPECT_EQ(CheatData.Cheats[1].Enabled, 0);
    EXPECT_STREQ(CheatData.Cheats[0].Name, "ABCDEFGHIJKLMNOPQRS");
    Settings.ApplyCheats = 0;
    // The loaded cheat is enabled, but cheats as a whole are switched off, so applying them must
    // leave this byte alone.
    Memory.WorkRam[0x10] = 0x44;
    ApplyCheats();
    EXPECT_EQ(Memory.WorkRam[0x10], 0x44);
    // A partial record at the end is ignored; an empty list deletes the file.
    data.resize(28 + 10);
    WriteAll(cht, data);
    ASSERT_EQ(LoadCheatFile(cht.c_str()), 1);
    EXPECT_EQ(CheatData.Count, 1u);
    DeleteAllCheats();
    // Saving an empty list returns success and removes the file, so that old cheats do not return
    // at the next load. That load then reports 0, as for any missing file.
    EXPECT_EQ(SaveCheatFile(cht.c_str()), 1);
    EXPECT_EQ(FileSize(cht), -1);
    EXPECT_EQ(LoadCheatFile(cht.c_str()), 0);
}

}  // namespace
