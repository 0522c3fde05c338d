// The cheat file, the cheat search and the code decoders.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cheats.h"
#include "headless.h"
#include "keep_globals.h"
#include "read_back.h"
#include "test_folder.h"

namespace {

// The ASSERT makes this helper return, not the test that called it, so a test goes on after a
// failed open with the failure already recorded.
void WriteAll(const std::string &path, const std::vector<uint8> &data)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    // An empty vector may have a null data pointer, so the write is skipped. The "wb" open has
    // already created or truncated the file, which is how the empty-file case gets its zero-length
    // file.
    if (!data.empty())
        fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

// The tests in this fixture work on the global CheatData. The usual path is to fill the list,
// lower Count to the number of cheats wanted, save it, spoil Count or the entries, then load, so
// that what is checked can only have come from the file.
class CheatFile : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(CheatData)};
    testfolder::Folder Folder;

    // Fills all MAX_CHEATS entries with values that tell them apart. Entry 3, for example, gets
    // address 0x7E0963, value 21, saved byte 252, disabled, saved byte valid. The first four
    // entries cover the four combinations of Enabled and SavedValid, and every third entry from 0
    // on is disabled.
    void FillList()
    {
        CheatData.Count = MAX_CHEATS;
        for (uint32 i = 0; i < MAX_CHEATS; i++) {
            CheatEntry &c = CheatData.Cheats[i];
            // Clears what an earlier fill or edit left in the entry, including any bytes after the
            // end of the new name.
            c = CheatEntry{};
            c.Address = 0x7E0000 + i * 0x321;
            // The cast wraps once i * 7 passes 255: i = 37 gives 259, stored as 3.
            c.Value = (uint8)(i * 7);
            c.SavedByte = (uint8)(255 - i);
            c.Enabled = i % 3 != 0;
            c.SavedValid = i % 2;
            snprintf(c.Name, sizeof c.Name, "cheat %02u abcdefghijk", (unsigned)i);  // 20 characters
        }
    }
};

TEST_F(CheatFile, SeventyFiveRecordsRoundTripWithNineteenCharacterNames)
{
    FillList();
    // The expected values are copied out first, because the live array is wiped before the load.
    const std::vector<CheatEntry> saved(CheatData.Cheats, CheatData.Cheats + MAX_CHEATS);
    const std::string path = Folder.File("game.cht");
    ASSERT_EQ(SaveCheatFile(path.c_str()), 1);
    const std::vector<uint8> file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), MAX_CHEATS * CHEAT_RECORD_SIZE);
    // Bytes 6 and 7 of the first record hold 254 and 252, while the same two bytes of the second
    // record are 0. The pair therefore marks the start of the file and is not repeated per record.
    EXPECT_EQ(file[6], 254);
    EXPECT_EQ(file[7], 252);
    EXPECT_EQ(file[CHEAT_RECORD_SIZE + 6], 0);
    EXPECT_EQ(file[CHEAT_RECORD_SIZE + 7], 0);
    // The flag byte stores the negative of Enabled: 0x04 is set for a disabled cheat, and 0x08 is
    // set when the saved byte is valid. Entry 0 is disabled and not valid, giving 0x04; entry 1 is
    // enabled and valid, giving 0x08.
    EXPECT_EQ(file[0], 0x04) << "cheat 0: disabled, saved byte not valid";
    EXPECT_EQ(file[CHEAT_RECORD_SIZE], 0x08) << "cheat 1: enabled, saved byte valid";

    // A wrong count and zeroed entries make sure that the comparisons below cannot pass on what
    // was left in memory.
    CheatData.Count = 3;
    memset(CheatData.Cheats, 0, sizeof CheatData.Cheats);
    ASSERT_EQ(LoadCheatFile(path.c_str()), 1);
    ASSERT_EQ(CheatData.Count, MAX_CHEATS);
    for (uint32 i = 0; i < MAX_CHEATS; i++) {
        const CheatEntry &c = CheatData.Cheats[i];
        EXPECT_EQ(c.Address, saved[i].Address) << "cheat " << i;
        EXPECT_EQ(c.Value, saved[i].Value) << "cheat " << i;
        EXPECT_EQ(c.SavedByte, saved[i].SavedByte) << "cheat " << i;
        EXPECT_EQ(c.Enabled, saved[i].Enabled) << "cheat " << i;
        EXPECT_EQ(c.SavedValid, saved[i].SavedValid) << "cheat " << i;
        // The names were built with 20 characters, so the final 'k' is the one lost: "cheat 00
        // abcdefghijk" comes back as "cheat 00 abcdefghij".
        EXPECT_EQ(std::string(c.Name), std::string(saved[i].Name, 19)) << "a name is kept to 19 characters";
    }

    CheatData.Count = 0;
    ASSERT_EQ(SaveCheatFile(path.c_str()), 1);
    EXPECT_TRUE(ReadFileBytes(path).empty());
    // ReadFileBytes gives an empty vector here, which a zero-length file would give too. The
    // access check is what shows that the file is gone.
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "an empty list deletes the file";
}

TEST_F(CheatFile, ATrailingPartialRecordIsIgnoredAndTheWholeOnesKept)
{
    FillList();
    CheatData.Count = 4;
    const std::string path = Folder.File("game.cht");
    ASSERT_EQ(SaveCheatFile(path.c_str()), 1);
    std::vector<uint8> file = ReadFileBytes(path);
    // Adds the start of a fifth record, too short to be a whole one. Its 0xAB filler differs from
    // the real data, so reading it as a cheat would show in the count.
    file.resize(file.size() + 13, 0xAB);
    WriteAll(path, file);
    CheatData.Count = 0;
    ASSERT_EQ(LoadCheatFile(path.c_str()), 1);
    EXPECT_EQ(CheatData.Count, 4u);
    // Entry 3 is the last whole record, directly before the partial one. Its address, 0x7E0963,
    // shows that the tail did not disturb it.
    EXPECT_EQ(CheatData.Cheats[3].Address, 0x7E0000u + 3 * 0x321);
}

TEST_F(CheatFile, TheOtherSpellingOfTheSuffixIsFoundAndAnUnreadableFileEmptiesTheList)
{
    FillList();
    CheatData.Count = 2;
    ASSERT_EQ(SaveCheatFile(Folder.File("old.CHT").c_str()), 1);
    CheatData.Count = 0;
    EXPECT_EQ(LoadCheatFile(Folder.File("old.cht").c_str()), 1);
    EXPECT_EQ(CheatData.Count, 2u);
    // The two cheats from the previous load are still in the list at this point, so the zero count
    // below proves that a failed load clears it.
    EXPECT_EQ(LoadCheatFile(Folder.File("none.cht").c_str()), 0);
    EXPECT_EQ(CheatData.Count, 0u) << "a game without a file has no cheats";

    // A file that opens but cannot be read: the previous game's list must
    // not stay, or its patches would be written into this game every frame.
    CheatData.Count = 2;
    ASSERT_EQ(mkdir(Folder.File("dir.cht").c_str(), 0700), 0);
    HeadlessOptions.QuietMessages = 1;
    // LastCoreMessage is cleared first so that the text compared below must come from this load.
    LastCoreMessage[0] = 0;
    EXPECT_EQ(LoadCheatFile(Folder.File("dir.cht").c_str()), 0);
    EXPECT_STREQ(LastCoreMessage, CHEAT_FILE_UNREADABLE_TEXT);
    EXPECT_EQ(CheatData.Count, 0u);
}

// A cheat file the load could not use is still the player's: the exit
// neither deletes it nor writes a list over it.
TEST_F(CheatFile, AFileThatCouldNotBeReadIsLeftAsItIs)
{
    // One obstacle at the cheat file's path: make creates it, and message tells whether the load
    // is expected to report CHEAT_FILE_UNREADABLE_TEXT.
    struct Case {
        const char *what;
        void (*make)(const std::string &path);
        bool message;
    };
    // The first three cannot be read as a cheat file: a folder opens but gives no data, a link to
    // itself fails to resolve, and a FIFO has no writer. The empty file is readable and merely
    // holds no cheats, so no message is expected for it.
    const Case cases[] = {
        {"a folder", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, true},
        {"a link that cannot be opened (a loop)",
         [](const std::string &p) { ASSERT_EQ(symlink(p.c_str(), p.c_str()), 0); }, true},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
        {"an empty file", [](const std::string &p) { WriteAll(p, {}); }, false},
    };
    HeadlessOptions.QuietMessages = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder.File("game.cht");
        c.make(path);
        struct stat before;
        // lstat looks at the link itself. stat would try to follow the looped link and fail.
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        // A full list plays the previous game's cheats, so a count of 0 after the load shows that
        // they were dropped.
        FillList();
        LastCoreMessage[0] = 0;
        // The load must not wait for a FIFO's writer.
        auto load = std::async(std::launch::async, [&] { return LoadCheatFile(path.c_str()); });
        // The load runs on its own thread so that a blocked one becomes a test failure. The future
        // made by std::async waits for its thread when destroyed, so merely leaving the test would
        // hang as well.
        if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // With O_NONBLOCK the write end of a FIFO opens only if a reader is there, and fails
            // at once otherwise. A reader stuck in its own open is let through by it.
            const int unblock = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the load blocked";
            load.wait();
            close(unblock);
        }
        EXPECT_EQ(CheatData.Count, 0u);
        EXPECT_STREQ(LastCoreMessage, c.message ? CHEAT_FILE_UNREADABLE_TEXT : "");
        EXPECT_EQ(SaveCheatFile(path.c_str()), 1) << "an empty list: nothing to save";
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << "the file is still there";
        // The same inode and size mean that the entry was neither deleted and made again nor
        // written to.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        // The empty file is left out because it was read without trouble, so the refusal to save
        // that is checked here does not apply to it.
        if (c.message) {
            // Cheats added since are not written in place of the file.
            AddCheat(false, 0x7E0010, 1);
            EXPECT_EQ(SaveCheatFile(path.c_str()), 0);
            ASSERT_EQ(lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        // The next case creates its entry under the same name, and mkdir, symlink and mkfifo fail
        // if the name exists. remove_all also deletes a folder, and it removes a link without
        // following it.
        std::filesystem::remove_all(path);
    }
}

// A file shorter than one record holds no cheat: it reads as an empty list,
// stays as it is while the list stays empty, and takes the cheats the
// player adds.
TEST_F(CheatFile, AFileShorterThanOneRecordIsAnEmptyListThatTheAddedCheatsReplace)
{
    HeadlessOptions.QuietMessages = 1;
    const std::string path = Folder.File("game.cht");
    // The shortest and the longest non-empty lengths that do not make up a whole record.
    for (const size_t size : {size_t{1}, size_t{CHEAT_RECORD_SIZE - 1}}) {
        SCOPED_TRACE(size);
        const std::vector<uint8> bytes(size, 0x04);
        WriteAll(path, bytes);
        FillList();
        LastCoreMessage[0] = 0;
        EXPECT_EQ(LoadCheatFile(path.c_str()), 1);
        EXPECT_EQ(CheatData.Count, 0u);
        EXPECT_STREQ(LastCoreMessage, "") << "nothing is wrong with the file";
        // Saving an empty list deletes a file whose cheats were loaded, but this file gave none,
        // so it has to stay.
        EXPECT_EQ(SaveCheatFile(path.c_str()), 1);
        EXPECT_EQ(ReadFileBytes(path), bytes) << "with no cheat added the file is left as it is";

        AddCheat(false, 0x7E0010, 0x63);
        ASSERT_EQ(SaveCheatFile(path.c_str()), 1) << "the added cheat is saved";
        const std::vector<uint8> saved = ReadFileBytes(path);
        // Exactly one record: the short content was replaced, not added to.
        ASSERT_EQ(saved.size(), CHEAT_RECORD_SIZE);
        // Byte 1 of a record is the value, and bytes 2 to 4 are the address with its low byte
        // first: 0x7E0010 is stored as 10 00 7E.
        EXPECT_EQ(saved[1], 0x63);
        EXPECT_EQ(saved[2], 0x10);
        EXPECT_EQ(saved[4], 0x7E);
        ASSERT_EQ(LoadCheatFile(path.c_str()), 1);
        EXPECT_EQ(CheatData.Count, 1u) << "and read back at the next load";
        std::remove(path.c_str());
    }
}

TEST_F(CheatFile, OnlyAListReadFromTheFileAndThenEmptiedDeletesIt)
{
    const std::string path = Folder.File("game.cht");
    FillList();
    CheatData.Count = 3;
    ASSERT_EQ(SaveCheatFile(path.c_str()), 1);
    // The load ties the list to this file. Emptying the list afterwards is then taken as the
    // player deleting the file's cheats.
    ASSERT_EQ(LoadCheatFile(path.c_str()), 1);
    for (uint32 i = 0; i < CheatData.Count; i++)
        CheatData.Cheats[i].Enabled = 0;  // nothing to undo in memory
    DeleteAllCheats();
    EXPECT_EQ(SaveCheatFile(path.c_str()), 1);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the player deleted every cheat of the file";

    // Found under the other spelling of its suffix, the file read is the one deleted.
    const std::string upper = Folder.File("other.CHT");
    FillList();
    CheatData.Count = 1;
    ASSERT_EQ(SaveCheatFile(upper.c_str()), 1);
    ASSERT_EQ(LoadCheatFile(Folder.File("other.cht").c_str()), 1);
    CheatData.Count = 0;
    // Both calls name other.cht, yet the file on disk is other.CHT, so the save has to act on the
    // file that the load found.
    EXPECT_EQ(SaveCheatFile(Folder.File("other.cht").c_str()), 1);
    EXPECT_NE(access(upper.c_str(), F_OK), 0);

    // A cheat file that is a link: the file it leads to is deleted and the
    // link stays, so the next cheats go where the link points.
    std::filesystem::create_directory(Folder.File("synced"));
    const std::string linked = Folder.File("linked.cht"), target = Folder.File("synced/linked.cht");
    // The relative target is resolved from the link's own folder. It does not exist yet, so the
    // first save has to create it through the dangling link.
    std::filesystem::create_symlink("synced/linked.cht", linked);
    FillList();
    CheatData.Count = 2;
    ASSERT_EQ(SaveCheatFile(linked.c_str()), 1);
    ASSERT_EQ(ReadFileBytes(target).size(), 2 * CHEAT_RECORD_SIZE);
    ASSERT_EQ(LoadCheatFile(linked.c_str()), 1);
    CheatData.Count = 0;
    EXPECT_EQ(SaveCheatFile(linked.c_str()), 1);
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the file the link leads to holds no cheat any more";
    EXPECT_TRUE(std::filesystem::is_symlink(linked)) << "the save is still a link";
    // The link is dangling again. That counts as a game without a file, unlike the looped link of
    // the earlier test, so the cheat added next may be saved.
    ASSERT_EQ(LoadCheatFile(linked.c_str()), 0);
    AddCheat(false, 0x7E0021, 3);
    EXPECT_EQ(SaveCheatFile(linked.c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_EQ(ReadFileBytes(target).size(), CHEAT_RECORD_SIZE);

    // A file the player made read-only keeps its cheats though all were
    // deleted (by its mode, so for root too): 0, with the reason.
    const std::string locked = Folder.File("locked.cht");
    FillList();
    CheatData.Count = 2;
    ASSERT_EQ(SaveCheatFile(locked.c_str()), 1);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(LoadCheatFile(locked.c_str()), 1);
    CheatData.Count = 0;
    EXPECT_EQ(SaveCheatFile(locked.c_str()), 0);
    // Deleting a file needs write permission on its folder, not on the file, so a plain unlink
    // would succeed here. The refusal comes from the mode of the file itself.
    EXPECT_EQ(CheatFileSaveError, EACCES);
    EXPECT_TRUE(CheatFileRemoveFailed);
    EXPECT_EQ(ReadFileBytes(locked).size(), 2 * CHEAT_RECORD_SIZE) << "the file and its cheats stay";

    // A game whose file was not there: its first cheats make the file.
    ASSERT_EQ(LoadCheatFile(path.c_str()), 0);
    AddCheat(false, 0x7E0020, 2);
    EXPECT_EQ(SaveCheatFile(path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path).size(), CHEAT_RECORD_SIZE);
}

// The file is written only when the list changed since it was read: a
// list as read leaves the file as it is, a read-only one too (by its mode,
// so for root as well), however often the game has changed the saved byte
// and its flag; each change the player makes is written, or refused with
// the reason by a read-only file.
TEST_F(CheatFile, OnlyAListChangedSinceItWasReadIsWritten)
{
    // One edit made between load and save. make works on the global CheatData, and changed tells
    // whether the save must treat the list as different from its file.
    struct Change {
        const char *what;
        void (*make)();
        bool changed;
    };
    // The list has three cheats: entry 0 is disabled, 1 and 2 are enabled. Enabling therefore uses
    // entry 0 and disabling entry 1, since the other way round nothing would change. The XOR edits
    // always give a new value, such as 14 to 15 for entry 2.
    const Change changes[] = {
        {"none", [] {}, false},
        {"the saved bytes and their flags, as the game leaves them",
         [] {
             // Both fields are stored in the record, so the bytes to be written would differ from
             // the file. The save must leave these two out when it decides whether the list
             // changed.
             for (uint32 i = 0; i < CheatData.Count; i++) {
                 CheatData.Cheats[i].SavedByte ^= 0x5A;
                 CheatData.Cheats[i].SavedValid ^= 1;
             }
         },
         false},
        {"a cheat added", [] { AddCheat(false, 0x7E0100, 0x42); }, true},
        {"a cheat deleted",
         [] {
             CheatData.Cheats[1].Enabled = 0;  // nothing to undo in memory
             DeleteCheat(1);
         },
         true},
        {"every cheat deleted",
         [] {
             for (uint32 i = 0; i < CheatData.Count; i++)
                 CheatData.Cheats[i].Enabled = 0;
             DeleteAllCheats();
         },
         true},
        {"a cheat enabled", [] { CheatData.Cheats[0].Enabled = 1; }, true},
        {"a cheat disabled", [] { CheatData.Cheats[1].Enabled = 0; }, true},
        {"a value edited", [] { CheatData.Cheats[2].Value ^= 1; }, true},
        {"an address edited", [] { CheatData.Cheats[2].Address ^= 0x10; }, true},
        {"a name edited", [] { CheatData.Cheats[2].Name[0] = 'X'; }, true},
    };
    const std::string path = Folder.File("game.cht");
    for (const bool readOnly : {false, true})
        for (const Change &c : changes) {
            SCOPED_TRACE(std::string(c.what) + (readOnly ? ", read-only" : ""));
            FillList();
            CheatData.Count = 3;
            // Saving under another name and renaming means that SaveCheatFile has not been called
            // with this path in this round before the load.
            ASSERT_EQ(SaveCheatFile(Folder.File("other.cht").c_str()), 1);  // not the file below
            ASSERT_EQ(rename(Folder.File("other.cht").c_str(), path.c_str()), 0);
            // An old modification time makes a rewrite visible. st_mtime counts whole seconds, so
            // a file written and rewritten within one second could otherwise show the same time.
            const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
            if (readOnly) {
                ASSERT_EQ(chmod(path.c_str(), 0444), 0);
            }
            const std::vector<uint8> before = ReadFileBytes(path);
            struct stat was;
            ASSERT_EQ(stat(path.c_str(), &was), 0);
            ASSERT_EQ(LoadCheatFile(path.c_str()), 1);
            c.make();
            const int saved = SaveCheatFile(path.c_str());
            struct stat now;
            const bool there = stat(path.c_str(), &now) == 0;
            if (!c.changed || readOnly) {
                // An unchanged list returns 1 even for a read-only file, because nothing has to be
                // written. A changed list gets here only when the file is read-only, and then
                // returns 0 with EACCES.
                EXPECT_EQ(saved, c.changed ? 0 : 1);
                EXPECT_EQ(CheatFileSaveError, c.changed ? EACCES : 0);
                ASSERT_TRUE(there);
                EXPECT_EQ(now.st_ino, was.st_ino) << "the file is left as it is";
                EXPECT_EQ(now.st_mtime, was.st_mtime);
                EXPECT_EQ(ReadFileBytes(path), before);
            } else {
                EXPECT_EQ(saved, 1);
                // The file is gone only after "every cheat deleted"; the other changes leave at
                // least two cheats.
                EXPECT_EQ(there, CheatData.Count > 0) << "written, or removed with its last cheat";
                // Saved, the list is as its file holds it again: a second
                // exit writes nothing.
                EXPECT_EQ(SaveCheatFile(path.c_str()), 1);
                if (there) {
                    EXPECT_NE(ReadFileBytes(path), before);
                    struct stat again;
                    ASSERT_EQ(stat(path.c_str(), &again), 0);
                    // The inode is compared with the one taken after the first save, so a second
                    // save that replaced the file would show.
                    EXPECT_EQ(again.st_ino, now.st_ino) << "a second exit writes nothing";
                } else {
                    EXPECT_NE(access(path.c_str(), F_OK), 0);
                }
            }
            // After "every cheat deleted" there may be no file. Both calls then simply fail, and
            // their results are not used.
            chmod(path.c_str(), 0644);
            std::remove(path.c_str());
        }
}

TEST(CheatRecords, AddressesAreMaskedTo24Bits)
{
    KeepGlobals kept{Keep(CheatData)};
    CheatData.Count = 0;
    AddCheat(false, 0xFF7E1234, 5);
    EXPECT_EQ(CheatData.Cheats[0].Address, 0x7E1234u);
    // A hand-made record: flags 0, value 1, address bytes 34 12 7E, saved byte 9. The address
    // reads as 0x7E1234, and with the 0x04 flag clear the cheat is enabled.
    uint8 record[CHEAT_RECORD_SIZE] = {0, 1, 0x34, 0x12, 0x7E, 9};
    CheatEntry c{};
    UnpackCheatRecord(record, c);
    EXPECT_EQ(c.Address, 0x7E1234u);
    EXPECT_TRUE(c.Enabled);
}

// ---------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------

class CheatSearch : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(CheatData)};
    // The three memory regions a search covers, as buffers owned by the test. CheatData only
    // borrows the pointers, so they must not be used after the fixture is gone.
    std::unique_ptr<uint8[]> Wram = std::make_unique<uint8[]>(0x20000);
    std::unique_ptr<uint8[]> Sram = std::make_unique<uint8[]>(0x10000);
    std::unique_ptr<uint8[]> Mirror = std::make_unique<uint8[]>(0x8000);
    void SetUp() override
    {
        // 31 is odd, so each run of 256 bytes holds each byte value once, and a given value occurs
        // 512 times in the whole region.
        for (uint32 i = 0; i < 0x20000; i++)
            Wram[i] = (uint8)(i * 31);
        memset(Sram.get(), 0, 0x10000);
        memset(Mirror.get(), 0, 0x8000);
        CheatData.WorkRam = Wram.get();
        CheatData.SaveRam = Sram.get();
        CheatData.RegisterMirror = Mirror.get();
    }
    // Counts the addresses of region 0, the work RAM, that the passes so far have left as
    // candidates.
    uint32 WorkRamCandidates()
    {
        uint32 n = 0;
        for (uint32 i = 0; i < 0x20000; i++)
            n += CheatSearchCandidate(0, i);
        return n;
    }
};

TEST_F(CheatSearch, ASearchFindsTheWorkRamByteThatChanged)
{
    StartCheatSearch();
    // The byte at 0x1234 starts as 76 and becomes 79. It does not wrap, so it compares as greater
    // than the value that StartCheatSearch recorded.
    Wram[0x1234] += 3;          // lives go up
    SearchCheatsForChange(CHEAT_GREATER, 0, false, true);
    EXPECT_EQ(WorkRamCandidates(), 1u);
    EXPECT_TRUE(CheatSearchCandidate(0, 0x1234));
    // The previous pass had true as its last argument, which makes the current memory the new
    // reference. Against the original 76 this comparison would drop the address.
    SearchCheatsForChange(CHEAT_EQUAL, 0, false, true);
    EXPECT_TRUE(CheatSearchCandidate(0, 0x1234)) << "unchanged since the last pass";
    Wram[0x1234] = 99;
    // The fill pattern holds 99 at 512 other addresses. One candidate remains because a pass only
    // narrows the earlier result and does not bring dropped addresses back.
    SearchCheatsForValue(CHEAT_EQUAL, 0, 99, false, false);
    EXPECT_TRUE(CheatSearchCandidate(0, 0x1234));
    EXPECT_EQ(WorkRamCandidates(), 1u);
}

TEST_F(CheatSearch, SignedSizesAndTheUntestedTailOfEachRegion)
{
    memset(Wram.get(), 200, 0x20000);
    StartCheatSearch();
    // The byte 200 read as signed is -56, so no address matches.
    SearchCheatsForValue(CHEAT_EQUAL, 0, 200, true, false);
    EXPECT_EQ(WorkRamCandidates(), 0u) << "a signed byte never reads 200";
    StartCheatSearch();
    SearchCheatsForValue(CHEAT_EQUAL, 0, 200, false, false);
    EXPECT_EQ(WorkRamCandidates(), 0x20000u);
    StartCheatSearch();
    // Size 1 compares two bytes. Each pair reads 0xC8C8, not 1, so the tested addresses drop out;
    // 0x1FFFF has no second byte in the region, is not tested and stays a candidate.
    SearchCheatsForValue(CHEAT_EQUAL, 1, 1, false, false);
    EXPECT_EQ(WorkRamCandidates(), 1u) << "a two-byte search never tests the last address";
    EXPECT_TRUE(CheatSearchCandidate(0, 0x1FFFF));
    // The low byte comes first, so these two bytes form the word 0xFFFE.
    Wram[0x100] = 0xFE;
    Wram[0x101] = 0xFF;
    StartCheatSearch();
    SearchCheatsForValue(CHEAT_EQUAL, 1, -2, true, false);
    EXPECT_TRUE(CheatSearchCandidate(0, 0x100)) << "0xFFFE reads -2 as a signed word";
}

// ---------------------------------------------------------------------------
// Decoders
// ---------------------------------------------------------------------------

// The Game Genie transform run forwards, to build codes for known addresses.
std::string EncodeGameGenie(uint32 address, uint8 value)
{
    // Moves the address bits to their places in the code; the seven fields fill 24 bits without
    // overlap. Address 0x7E1234 becomes 0x139D38.
    const uint32 a = ((address >> 16 & 0xF) << 2) | ((address >> 20 & 0xF) << 10) | ((address >> 12 & 0xF) << 20) |
                     ((address >> 10 & 0x3) << 0) | ((address >> 8 & 0x3) << 14) | ((address >> 4 & 0xF) << 16) |
                     ((address & 0xF) << 6);
    // The value takes the top byte and so the first two characters. Value 0x63 with the address
    // above gives 0x63139D38, which the alphabet turns into "17F7-B276".
    const uint32 n = (uint32)value << 24 | a;
    static constexpr char ALPHABET[] = "DF4709156BC8A23E";
    std::string code;
    for (int shift = 28; shift >= 0; shift -= 4) {
        code += ALPHABET[(n >> shift) & 0xF];
        // Shift 16 is the fourth digit, so the hyphen lands in the middle.
        if (shift == 16)
            code += '-';
    }
    return code;
}

TEST(CheatCodes, PublishedFormatsDecodeToTheirAddressesAndValues)
{
    uint32 address = 0;
    uint8 byte = 0;
    // The decoders return nullptr on success and the error text otherwise. Here the first six
    // digits are the address and the last two the value.
    ASSERT_EQ(DecodeProActionReplayCode("7E0DBE05", &address, &byte), nullptr);
    EXPECT_EQ(address, 0x7E0DBEu);
    EXPECT_EQ(byte, 0x05);
    ASSERT_EQ(DecodeProActionReplayCode("00ffd263", &address, &byte), nullptr);
    EXPECT_EQ(address, 0x00FFD2u);
    EXPECT_EQ(byte, 0x63);
    EXPECT_STREQ(DecodeProActionReplayCode("7E0DBE0", &address, &byte),
                 "Invalid Pro Action Replay code - should be 8 hex digits in length.");
    EXPECT_STREQ(DecodeProActionReplayCode("7E0DBE0G", &address, &byte),
                 "Invalid Pro Action Replay code - should be 8 hex digits in length.");

    // D is the alphabet's digit 0: the all-D code writes 0 at address 0.
    ASSERT_EQ(DecodeGameGenieCode("DDDD-DDDD", &address, &byte), nullptr);
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(byte, 0);
    struct Case {
        uint32 Address;
        uint8 Value;
    };
    // Encoding and then decoding must give back each pair. The last one sets all 32 bits, so a bit
    // lost on the way would show.
    static constexpr Case cases[] = {{0x008000, 0xA9}, {0x7E1234, 0x63}, {0xC0FFEE, 0x01}, {0xFFFFFF, 0xFF}};
    for (const Case &c : cases) {
        const std::string code = EncodeGameGenie(c.Address, c.Value);
        ASSERT_EQ(DecodeGameGenieCode(code.c_str(), &address, &byte), nullptr) << code;
        EXPECT_EQ(address, c.Address) << code;
        EXPECT_EQ(byte, c.Value) << code;
        std::string lower = code;
        for (char &ch : lower)
            ch = (char)tolower((unsigned char)ch);
        ASSERT_EQ(DecodeGameGenieCode(lower.c_str(), &address, &byte), nullptr) << lower;
        EXPECT_EQ(address, c.Address) << "lower case decodes like upper case: " << lower;
    }
    // Nine characters, the length of a valid code, but without the hyphen in the middle.
    EXPECT_STREQ(DecodeGameGenieCode("DDDDDDDDD", &address, &byte),
                 "Invalid Game Genie(tm) code - should be 'xxxx-xxxx'.");

    bool sram = false;
    uint8 count = 0, bytes[3] = {};
    // Five address digits come first, then up to three bytes as digit pairs: 1A2B3, C4, D5, E6.
    // The final digit 1 sets the save RAM flag, which the code below ending in 0 leaves false.
    ASSERT_EQ(DecodeGoldFingerCode("1A2B3C4D5E6F71", &address, &sram, &count, bytes), nullptr);
    EXPECT_EQ(address, 0x1A2B3u);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(bytes[0], 0xC4);
    EXPECT_EQ(bytes[1], 0xD5);
    EXPECT_EQ(bytes[2], 0xE6);
    EXPECT_TRUE(sram);
    ASSERT_EQ(DecodeGoldFingerCode("1A2B3C4XX00000", &address, &sram, &count, bytes), nullptr);
    EXPECT_EQ(count, 1) << "reading stops at the first pair that is not hexadecimal";
    EXPECT_FALSE(sram);
    EXPECT_STREQ(DecodeGoldFingerCode("1A2B3", &address, &sram, &count, bytes),
                 "Invalid Gold Finger code should be 14 hex digits in length.");
    // The length is right but the address has a G in it, which gives a different message from a
    // code that is too short.
    EXPECT_STREQ(DecodeGoldFingerCode("1A2G3C4D5E6F71", &address, &sram, &count, bytes), "Invalid Gold Finger code.");
}

}  // namespace
