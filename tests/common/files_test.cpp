// Writing and reading the files a player keeps: every write goes through a
// temporary file of its own name, a failed one leaves the old file, and
// every reader opens plain files only, without waiting on a FIFO.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bsx.h"
#include "cheats.h"
#include "files.h"
#include "frame_harness.h"
#include "frontend.h"
#include "gamefix.h"
#include "keep_globals.h"
#include "memmap.h"
#include "movie.h"
#include "read_back.h"
#include "sdd1.h"
#include "snapshot.h"
#include "spc7110.h"
#include "test_folder.h"
#include "write_failure.h"

namespace {

std::vector<std::string> Entries(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveFiles, TwoWritersOfOneFileNeverMeetInATemporaryFile)
{
    testfolder::Folder folder;
    const std::string path = folder.File("game.srm");
    constexpr size_t kBytes = 65536;
    std::atomic<bool> writing{true};
    std::atomic<int> failed{0}, torn{0};
    auto writer = [&](uint8 fill) {
        const std::vector<uint8> data(kBytes, fill);
        for (int i = 0; i < 60; i++)
            if (!WriteWholeFile(path.c_str(), data.data(), data.size()))
                failed++;
    };
    auto reader = [&] {
        while (writing) {
            const std::vector<uint8> seen = ReadFileBytes(path);
            if (seen.empty())
                continue;  // not written yet
            if (seen.size() != kBytes || std::count(seen.begin(), seen.end(), seen[0]) != (long)kBytes)
                torn++;
        }
    };
    std::thread r(reader), a(writer, 0xAA), b(writer, 0x55);
    a.join();
    b.join();
    writing = false;
    r.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0) << "a reader saw a file that was neither write";
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"game.srm"});
}

TEST(SaveFiles, ALinkPlantedAtAFixedTemporaryNameIsNeverFollowed)
{
    struct Case {
        const char *what;
        std::function<bool(const std::string &path)> write;
    };
    const uint8 bytes[CHEAT_RECORD_SIZE * 2] = {1, 2, 3};
    const Case cases[] = {
        {"a whole file", [&](const std::string &p) { return WriteWholeFile(p.c_str(), bytes, sizeof bytes); }},
        {"battery RAM and the chips' files",
         [&](const std::string &p) { return WriteFileAtomically(p.c_str(), bytes, sizeof bytes); }},
        {"a snapshot or a movie", [&](const std::string &p) { return WriteGzipFileAtomically(p.c_str(), bytes, 2); }},
        {"a cheat file",
         [&](const std::string &p) {
             CheatData.Count = 0;
             AddCheat(false, 0x7E0001, 9);
             return SaveCheatFile(p.c_str()) == 1;
         }},
    };
    KeepGlobals kept{Keep(CheatData)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testfolder::Folder folder;
        const std::string path = folder.File("game.bin"), victim = folder.File("victim");
        { std::ofstream(victim) << "keep"; }
        for (const char *suffix : {".tmp", ".new", ".XXXXXX"})
            ASSERT_EQ(symlink(victim.c_str(), (path + suffix).c_str()), 0);
        EXPECT_TRUE(c.write(path));
        EXPECT_EQ(ReadFileBytes(victim), (std::vector<uint8>{'k', 'e', 'e', 'p'}));
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(Entries(folder.Path).size(), 5u) << "the file, the victim and the three links, nothing else";
    }
}

TEST(SaveFiles, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    testfolder::Folder folder;
    const std::string path = folder.File("game.000");
    const std::vector<uint8> old(64, 0x11), next(4096, 0x22);
    ASSERT_TRUE(WriteWholeFile(path.c_str(), old.data(), old.size()));
    const uint32 failures = FileWriteFailures;
    {
        FileSizeLimit full(1024);
        EXPECT_FALSE(WriteWholeFile(path.c_str(), next.data(), next.size()));
    }
    EXPECT_EQ(FileWriteFailures, failures + 1);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"game.000"});
    // A folder that is not there: nothing to make the temporary file in.
    EXPECT_FALSE(WriteWholeFile(folder.File("none/game.000").c_str(), old.data(), old.size()));
}

// What can stand at a file's name without being a plain file, and the
// reason a reader gives for it.
struct NotAFile {
    const char *What;
    void (*Make)(const std::string &path);
    const char *Reason;  // null: the system's text for a link loop
    // The kind of thing at the name (lstat), which no reader may change.
    mode_t Type;
};
const NotAFile NOT_FILES[] = {
    {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a file", S_IFIFO},
    {"a folder", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, "not a file", S_IFDIR},
    {"a link loop", [](const std::string &p) { ASSERT_EQ(symlink(p.c_str(), p.c_str()), 0); }, nullptr, S_IFLNK},
    {"a link to a device", [](const std::string &p) { ASSERT_EQ(symlink("/dev/null", p.c_str()), 0); }, "not a file",
     S_IFLNK},
};

// Runs read in a thread; fails when it has not returned within 30 seconds,
// after releasing a reader or writer that waits on a FIFO at path by
// opening its other end (and draining what a writer sends).
template <typename Read>
void ReturnsWithoutWaiting(const std::string &path, Read read)
{
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "the reader waited on " << path;
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        close(writer);  // a released reader then sees the end of the file
    char drained[4096];
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (reader >= 0 && ::read(reader, drained, sizeof drained) < 0 && errno != EAGAIN)
            break;
    done.wait();
    if (reader >= 0)
        close(reader);
}

std::string Formatted(const char *format, const std::string &path, const char *reason)
{
    char text[CORE_MESSAGE_TEXT_SIZE];
    snprintf(text, sizeof text, format, path.c_str(), reason);
    return text;
}

// Every reader of a player's or the program's files, each with a FIFO, a
// folder, a link loop and a link to a device at its name: each refuses it at
// once, with its message where it gives one, and leaves it as it is.
class Readers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartCoreOnce(); }
    KeepGlobals Kept{Keep(Settings), Keep(ExtraSettings), Keep(SaveFolder), Keep(Memory.RomFileName),
                     Keep(Memory.SaveRamSizeCode), Keep(CheatData), Keep(SPC7110RtcState), Keep(TwoSlotState),
                     Keep(BsxPsramSourceByte), Keep(LastFileReadFailure), Keep(LastLoadError)};
};

struct Reader {
    const char *What;
    // Sets the reader up in folder; the name it reads.
    std::string (*Place)(const testfolder::Folder &folder);
    // Reads it; checks the refusal (reason: what the reader says why).
    void (*Read)(const std::string &path, const char *reason);
};

// The game's files are named after folder/game.sfc.
std::string GameFile(const testfolder::Folder &folder, const char *extension)
{
    CopyPathField(Memory.RomFileName, folder.File("game.sfc").c_str());
    SaveFolder[0] = 0;
    return folder.File(std::string("game") + extension);
}

std::string SaveFolderFile(const testfolder::Folder &folder, const char *sub, const char *name)
{
    CopyPathField(SaveFolder, folder.Path.c_str());
    mkdir(folder.File(sub).c_str(), 0700);
    return folder.File(std::string(sub) + "/" + name);
}

const Reader READERS[] = {
    {"battery RAM",
     [](const testfolder::Folder &f) {
         Memory.SaveRamSizeCode = 3;
         Settings.SDD1Present = Settings.SPC7110RtcPresent = Settings.SRTCPresent = Settings.SatellitePresent = 0;
         TwoSlotState.TwoSlotLoadMode = 0;
         ExtraSettings.SkipSramLoad = 0;
         return GameFile(f, ".srm");
     },
     [](const std::string &path, const char *reason) {
         EXPECT_EQ(Memory.LoadBatteryRam(path.c_str()), 0);
         EXPECT_EQ(std::string(LastCoreMessage), Formatted(BATTERY_RAM_UNREADABLE_TEXT, path, reason));
     }},
    {"cheat file", [](const testfolder::Folder &f) { return GameFile(f, ".cht"); },
     [](const std::string &path, const char *) {
         EXPECT_EQ(LoadCheatFile(path.c_str()), 0);
         EXPECT_STREQ(LastCoreMessage, CHEAT_FILE_UNREADABLE_TEXT);
     }},
    {"snapshot", [](const testfolder::Folder &f) { return GameFile(f, ".000"); },
     [](const std::string &path, const char *) {
         EXPECT_FALSE(UnfreezeGame(path.c_str()));
         EXPECT_EQ(std::string(LastFileReadFailure.Path), path);
         ASSERT_NE(LastFileReadFailure.Reason, nullptr);
         EXPECT_STRNE(LastFileReadFailure.Reason, "file not found");
     }},
    {"ZSNES state", [](const testfolder::Folder &f) { return GameFile(f, ".zst"); },
     [](const std::string &path, const char *) {
         EXPECT_FALSE(UnfreezeGame(path.c_str()));
         ASSERT_NE(LastFileReadFailure.Reason, nullptr);
         EXPECT_STRNE(LastFileReadFailure.Reason, "file not found");
     }},
    {"movie", [](const testfolder::Folder &f) { return GameFile(f, ".m0t"); },
     [](const std::string &path, const char *) {
         AllocateMovieBuffer();
         EXPECT_FALSE(LoadMovieFile(path.c_str()));
         FreeMovieBuffer();
         ASSERT_NE(LastFileReadFailure.Reason, nullptr);
         EXPECT_STRNE(LastFileReadFailure.Reason, "file not found");
     }},
    {"whole file",
     [](const testfolder::Folder &f) { return f.File("whole.bin"); },
     [](const std::string &path, const char *reason) {
         uint8 *data = nullptr;
         uint32 size = 0;
         EXPECT_FALSE(ReadWholeFile(path.c_str(), 1 << 20, &data, &size));
         free(data);
         if (strcmp(reason, "not a file") == 0) {
             EXPECT_STREQ(LastFileReadFailure.Reason, "not a file");
         }
     }},
    {"descriptor",
     [](const testfolder::Folder &f) { return f.File("plain.bin"); },
     [](const std::string &path, const char *) {
         const int fd = OpenRegularFile(path.c_str());
         EXPECT_LT(fd, 0);
         EXPECT_FALSE(OpenFailedAsMissing());
         if (fd >= 0)
             close(fd);
     }},
    {"IPS patch",
     [](const testfolder::Folder &f) {
         std::filesystem::copy_file(OwnCartridge("demo"), f.File("patched.sfc"));
         return f.File("patched.ips");
     },
     [](const std::string &path, const char *) {
         const std::string rom = path.substr(0, path.size() - 4) + ".sfc";
         EXPECT_TRUE(Memory.LoadROM(rom.c_str())) << "the game loads without the patch";
     }},
    {"cartridge image", [](const testfolder::Folder &f) { return f.File("game.sfc"); },
     [](const std::string &path, const char *reason) {
         EXPECT_FALSE(Memory.LoadROM(path.c_str()));
         EXPECT_EQ(LastLoadError, LOAD_UNREADABLE);
         EXPECT_STREQ(LoadErrorText(LastLoadError), reason);
     }},
    {"S-DD1 log", [](const testfolder::Folder &f) { return GameFile(f, ".dat"); },
     [](const std::string &path, const char *reason) {
         SDD1LoadLog();
         EXPECT_EQ(SDD1Log.CountNow, 0u);
         EXPECT_EQ(std::string(LastCoreMessage), Formatted(SDD1_LOG_UNREADABLE_TEXT, path, reason));
     }},
    {"SPC7110 clock file", [](const testfolder::Folder &f) { return GameFile(f, ".rtc"); },
     [](const std::string &path, const char *reason) {
         const SPC7110RtcStateRecord before = SPC7110RtcState;
         SPC7110LoadRtcFile();
         EXPECT_EQ(memcmp(&before, &SPC7110RtcState, sizeof before), 0) << "the clock is left as it is";
         EXPECT_EQ(std::string(LastCoreMessage), Formatted(CLOCK_FILE_UNREADABLE_TEXT, path, reason));
     }},
    {"SPC7110 graphics pack index",
     [](const testfolder::Folder &f) { return f.File("index.bin"); },
     [](const std::string &path, const char *reason) {
         SPC7110LoadPack(path.substr(0, path.rfind('/')).c_str());
         SPC7110FreePack();
         EXPECT_EQ(std::string(LastCoreMessage), Formatted(GRAPHICS_PACK_INDEX_UNREADABLE_TEXT, path, reason));
     }},
    {"satellite save-folder file",
     [](const testfolder::Folder &f) { return SaveFolderFile(f, "bsxpsrm", "PSRAM.PSR"); },
     [](const std::string &path, const char *reason) {
         BsxPsramSourceByte = 0;
         BSXLoadPsram();
         EXPECT_EQ(BsxPsramSourceByte, 0) << "no image was read";
         EXPECT_EQ(std::string(LastCoreMessage), Formatted(SATELLITE_FILE_UNREADABLE_TEXT, path, reason));
     }},
    {"BIOS image",
     [](const testfolder::Folder &f) { return SaveFolderFile(f, "BIOS", "SFMTBIOS.BIN"); },
     [](const std::string &path, const char *reason) {
         EXPECT_FALSE(Memory.ReadTwoSlotImages("", ""));
         EXPECT_EQ(std::string(LastCoreMessage), Formatted(BIOS_FILE_UNREADABLE_TEXT, path, reason));
     }},
    {"the freeze probe (a write that failed)", [](const testfolder::Folder &f) { return f.File("game.000"); },
     [](const std::string &path, const char *) {
         FileSizeLimit full(64);  // the disk is full
         EXPECT_FALSE(FreezeGame(path.c_str()));
         EXPECT_NE(std::string(LastCoreMessage).find(path), std::string::npos) << LastCoreMessage;
     }},
    {"the snapshot stream's probe (FileExists)", [](const testfolder::Folder &f) { return f.File("game.001"); },
     [](const std::string &path, const char *) {
         gzFile stream = nullptr;
         EXPECT_FALSE(OpenSnapshotFile(path.c_str(), false, &stream));
         if (stream)
             gzclose(stream);
         EXPECT_NE(std::string(LastCoreMessage).find(path), std::string::npos) << LastCoreMessage;
     }},
};

TEST_F(Readers, NothingButAPlainFileIsReadAndNothingIsWaitedFor)
{
    for (const Reader &reader : READERS)
        for (const NotAFile &thing : NOT_FILES) {
            SCOPED_TRACE(std::string(reader.What) + " with " + thing.What + " at its name");
            testfolder::Folder folder;
            const std::string path = reader.Place(folder);
            thing.Make(path);
            LastCoreMessage[0] = 0;
            LastFileReadFailure = FileReadFailureRecord{};
            const char *reason = thing.Reason ? thing.Reason : strerror(ELOOP);
            ReturnsWithoutWaiting(path, [&] { reader.Read(path, reason); });
            struct stat st;
            ASSERT_EQ(lstat(path.c_str(), &st), 0) << "the thing at the name is still there";
            EXPECT_EQ(st.st_mode & S_IFMT, thing.Type) << "and of its kind";
        }
    uint8 *data = nullptr;
    uint32 size = 0;
    testfolder::Folder folder;
    EXPECT_FALSE(ReadWholeFile(folder.File("missing.000").c_str(), 1 << 20, &data, &size));
    EXPECT_STREQ(LastFileReadFailure.Reason, "file not found");
    EXPECT_EQ(std::string(LastFileReadFailure.Path), folder.File("missing.000"));
}

// The runner, a fresh process, with a FIFO where it reads or probes a file:
// it ends on its own (under a deadline that would stop a wait) and the FIFO
// is left as it is.
TEST(RunnerReaders, AFifoAtAFileTheRunnerReadsOrProbesIsNeverWaitedFor)
{
    const std::string runner = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless";
    testfolder::Folder folder;
    struct Case {
        const char *What;
        std::string Fifo, Command;
        bool Succeeds;
    };
    const std::string sdd1 = folder.File("chips_sdd1.sfc");
    std::filesystem::copy_file(OwnCartridge("chips_sdd1"), sdd1);
    const std::string demo = OwnCartridge("demo");
    const Case cases[] = {
        {"the S-DD1 log beside the cartridge", folder.File("chips_sdd1.dat"), runner + " --frames 5 " + sdd1, true},
        // A disk that takes 512 bytes of a file: the snapshot's write fails
        // and its probe meets the FIFO.
        {"a snapshot that cannot be written", folder.File("state.000"),
         "trap '' XFSZ; ulimit -f 1; exec " + runner + " --frames 5 --save-state " + folder.File("state.000") + " " +
             demo,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(mkfifo(c.Fifo.c_str(), 0600), 0);
        const std::string out = CommandOutput("(timeout 30 sh -c \"" + c.Command + "\" 2>&1; echo status $?)");
        EXPECT_EQ(out.find("status 124"), std::string::npos) << "the runner waited on the FIFO";
        EXPECT_NE(out.find(c.Succeeds ? "status 0" : "status 1"), std::string::npos) << out;
        if (!c.Succeeds) {
            EXPECT_NE(out.find(c.Fifo), std::string::npos) << "the failure names the file: " << out;
        }
        struct stat st;
        ASSERT_EQ(lstat(c.Fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

}  // namespace
