// Writing and reading the files a player keeps: every write goes through a
// temporary file of its own name, a failed one leaves the old file, and
// every reader opens plain files only, without waiting on a FIFO.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
#include "config.h"
#include "demo_cart_fixture.h"
#include "desktop.h"
#include "frame_harness.h"
#include "frontend.h"
#include "gamefix.h"
#include "headless.h"
#include "keep_globals.h"
#include "memmap.h"
#include "movie.h"
#include "read_back.h"
#include "files.h"
#include "sdd1.h"
#include "snapshot.h"
#include "spc7110.h"
#include "test_folder.h"
#include "write_failure.h"

namespace {

using testfolder::Entries;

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
        for (const char *suffix : {".tmp", ".new", ".XXXXXX", ".tamrikov-tmp.XXXXXX"})
            ASSERT_EQ(symlink(victim.c_str(), (path + suffix).c_str()), 0);
        EXPECT_TRUE(c.write(path));
        EXPECT_EQ(ReadFileBytes(victim), (std::vector<uint8>{'k', 'e', 'e', 'p'}));
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(Entries(folder.Path).size(), 6u) << "the file, the victim and the four links, nothing else";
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

// The player makes the file read-only while it is being written: the write
// is refused at its end (even for root), the file keeps its old bytes and
// its mode, and the temporary goes.
TEST(SaveFiles, AFileMadeReadOnlyDuringTheWriteIsKept)
{
    testfolder::Folder folder;
    const std::string path = folder.File("game.srm");
    const std::vector<uint8> old(64, 0x11), next(4096, 0x22);
    ASSERT_TRUE(WriteWholeFile(path.c_str(), old.data(), old.size()));
    PendingFile pending;
    ASSERT_TRUE(BeginFile(pending, path.c_str()));
    ASSERT_EQ(std::fwrite(next.data(), 1, next.size(), pending.File), next.size());
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    errno = 0;
    EXPECT_FALSE(FinishFile(pending, true));
    EXPECT_EQ(errno, EACCES) << std::strerror(errno);
    EXPECT_EQ(ReadFileBytes(path), old);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"game.srm"}) << "no temporary is left";
}

bool IsLink(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string LinkText(const std::string &path)
{
    char text[4096];
    const ssize_t n = readlink(path.c_str(), text, sizeof text);
    return n < 0 ? std::string() : std::string(text, (size_t)n);
}

void WriteText(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SaveFiles, ASaveThatIsALinkStaysOneAndTheFileItLeadsToIsReplaced)
{
    struct Case {
        const char *what;
        // Makes game.srm in links/ and returns the file it leads to
        // (empty: the write must fail with ELOOP).
        std::function<std::string(const std::string &links, const std::string &other)> make;
    };
    const Case cases[] = {
        {"a link to a file in another folder",
         [](const std::string &links, const std::string &other) {
             WriteText(other + "/real.srm", "old");
             symlink((other + "/real.srm").c_str(), (links + "/game.srm").c_str());
             return other + "/real.srm";
         }},
        {"a link relative to its folder",
         [](const std::string &links, const std::string &other) {
             WriteText(other + "/real.srm", "old");
             symlink("../other/real.srm", (links + "/game.srm").c_str());
             return other + "/real.srm";
         }},
        {"a chain of links, each relative to its own folder",
         [](const std::string &links, const std::string &other) {
             WriteText(other + "/real.srm", "old");
             symlink("real.srm", (other + "/hop.srm").c_str());
             symlink("../other/hop.srm", (links + "/game.srm").c_str());
             return other + "/real.srm";
         }},
        {"a link to a file not there yet",
         [](const std::string &links, const std::string &other) {
             symlink((other + "/new.srm").c_str(), (links + "/game.srm").c_str());
             return other + "/new.srm";
         }},
        {"a link to itself",
         [](const std::string &links, const std::string &) {
             symlink("game.srm", (links + "/game.srm").c_str());
             return std::string();
         }},
        {"two links to each other",
         [](const std::string &links, const std::string &other) {
             symlink((links + "/game.srm").c_str(), (other + "/back.srm").c_str());
             symlink((other + "/back.srm").c_str(), (links + "/game.srm").c_str());
             return std::string();
         }},
    };
    const std::vector<uint8> bytes(300, 0x5C);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testfolder::Folder folder;
        const std::string links = folder.File("links"), other = folder.File("other");
        ASSERT_EQ(mkdir(links.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
        const std::string target = c.make(links, other);
        const std::string link = links + "/game.srm", linkText = LinkText(link);
        const std::vector<std::string> otherBefore = Entries(other);
        errno = 0;
        const bool written = WriteWholeFile(link.c_str(), bytes.data(), bytes.size());
        EXPECT_TRUE(IsLink(link)) << "the save is still a link";
        EXPECT_EQ(LinkText(link), linkText) << "and it leads where it led";
        EXPECT_EQ(Entries(links), std::vector<std::string>{"game.srm"}) << "nothing beside the link";
        if (target.empty()) {
            EXPECT_FALSE(written);
            EXPECT_EQ(errno, ELOOP);
            EXPECT_EQ(Entries(other), otherBefore) << "nothing written";
            continue;
        }
        EXPECT_TRUE(written);
        EXPECT_EQ(ReadFileBytes(target), bytes);
        EXPECT_EQ(ReadFileBytes(link), bytes);
        std::vector<std::string> expected = otherBefore;
        if (std::find(expected.begin(), expected.end(), "new.srm") == expected.end() &&
            target == other + "/new.srm")
            expected.push_back("new.srm");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(other), expected) << "no temporary beside the file replaced";
    }
    // A plain file and a missing name are written at the name itself.
    testfolder::Folder folder;
    for (const char *name : {"plain.srm", "missing.srm"}) {
        const std::string path = folder.File(name);
        if (std::string(name) == "plain.srm")
            WriteText(path, "old");
        ASSERT_TRUE(WriteWholeFile(path.c_str(), bytes.data(), bytes.size()));
        EXPECT_FALSE(IsLink(path));
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"missing.srm", "plain.srm"}));
}

// Sets a file's (or a link's own) times that many seconds back.
void Age(const std::string &path, int seconds)
{
    const struct timespec then[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), then, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(SaveFiles, TemporariesOfKilledWritesGoWhenTheirTargetIsNextWritten)
{
    testfolder::Folder folder;
    const std::string path = folder.File("game.srm"), victim = folder.File("victim");
    WriteText(victim, "keep");
    // A write that never reached its rename (the process was killed).
    PendingFile killed;
    ASSERT_TRUE(BeginFile(killed, path.c_str()));
    std::fclose(killed.File);
    const std::string killedName = std::filesystem::path(killed.TempPath).filename().string();
    Age(killed.TempPath, 61);
    // Stale temporaries of this file, a plain one and a link; a link is
    // removed, never followed.
    WriteText(path + ".tamrikov-tmp.AbC123", "x");
    Age(path + ".tamrikov-tmp.AbC123", 3600);
    ASSERT_EQ(symlink(victim.c_str(), (path + ".tamrikov-tmp.Zz9999").c_str()), 0);
    Age(path + ".tamrikov-tmp.Zz9999", 3600);
    // What stays: a temporary touched within the minute (another running
    // copy may be writing it), a folder of the form, and names that only
    // look alike, however old.
    const std::vector<std::string> kept = {
        "game.srm.tamrikov-tmp.fresh1", "game.srm.tamrikov-tmp.folder", "game.srm.tamrikov-tmp.ABCDE",
        "game.srm.tamrikov-tmp.ABCDEFG", "game.srm.tamrikov-tmp.AB-DEF", "game.srm.tamrikov-tmp.",
        "game.srm.tamrikov-tmpABCDEF", "game.srm.AbC123", "game.srm2.tamrikov-tmp.ABCDEF",
        "other.srm.tamrikov-tmp.ABCDEF", "xgame.srm.tamrikov-tmp.ABCDEF", "game.sr.tamrikov-tmp.ABCDEF",
    };
    for (const std::string &name : kept) {
        if (name.find("folder") != std::string::npos)
            ASSERT_EQ(mkdir(folder.File(name).c_str(), 0700), 0);
        else
            WriteText(folder.File(name), "not ours to remove");
        if (name.find("fresh") == std::string::npos)
            Age(folder.File(name), 3600);
    }
    Age(folder.File("game.srm.tamrikov-tmp.fresh1"), 30);
    ASSERT_EQ(Entries(folder.Path).size(), kept.size() + 4);

    const std::vector<uint8> bytes(64, 0x3C);
    std::vector<std::string> expected = kept;
    expected.push_back("victim");
    std::sort(expected.begin(), expected.end());
    {
        // A write that fails (the disk is full) removes them as well.
        FileSizeLimit full(16);
        EXPECT_FALSE(WriteWholeFile(path.c_str(), bytes.data(), bytes.size()));
    }
    EXPECT_EQ(Entries(folder.Path), expected) << "only the stale temporaries of game.srm went, " << killedName
                                               << " among them";
    EXPECT_EQ(ReadFileBytes(victim), (std::vector<uint8>{'k', 'e', 'e', 'p'}));
    ASSERT_TRUE(WriteWholeFile(path.c_str(), bytes.data(), bytes.size()));
    expected.push_back("game.srm");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder.Path), expected) << "the fresh temporary stays";
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

// A small disk of the test's own (root may mount one), filled up: a killed
// write's stale temporary is removed before the next write of its file, so
// a disk that it alone filled takes the write, and on a disk that stays
// full the write fails with the system's reason, the old file whole, the
// stale temporary gone and a fresh one (another copy's write) kept.
TEST(SaveFiles, OnAFullDiskTheStaleTemporaryGoesAndAFreshOneStays)
{
    testfolder::Folder folder;
    const std::string disk = folder.File("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no small disk of our own can be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::string Path;
        ~Unmount() { umount2(Path.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string path = disk + "/game.srm";
    // More than the page the stale temporary frees.
    const std::vector<uint8> old(4096, 0x11), next(16384, 0x22), again(16384, 0x44);
    ASSERT_TRUE(WriteWholeFile(path.c_str(), old.data(), old.size()));
    // Fills the disk with a file at name; what does not fit is cut.
    const auto fill = [&](const std::string &name) {
        std::FILE *f = std::fopen((disk + "/" + name).c_str(), "wb");
        ASSERT_TRUE(f);
        setvbuf(f, nullptr, _IONBF, 0);
        const std::vector<uint8> block(4096, 0x33);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        std::fclose(f);
    };
    const std::string stale = "game.srm.tamrikov-tmp.St4le1", fresh = "game.srm.tamrikov-tmp.Fr3sh1";

    // The stale temporary alone fills the disk.
    fill(stale);
    Age(disk + "/" + stale, 3600);
    EXPECT_TRUE(WriteWholeFile(path.c_str(), next.data(), next.size())) << std::strerror(errno);
    EXPECT_EQ(ReadFileBytes(path), next);
    EXPECT_EQ(Entries(disk), std::vector<std::string>{"game.srm"});

    // Another file fills it: the write fails, and only the stale temporary goes.
    WriteText(disk + "/" + stale, "killed");
    Age(disk + "/" + stale, 3600);
    WriteText(disk + "/" + fresh, "writing");
    Age(disk + "/" + fresh, 20);
    fill("filler");
    errno = 0;
    EXPECT_FALSE(WriteWholeFile(path.c_str(), again.data(), again.size()));
    EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
    EXPECT_EQ(ReadFileBytes(path), next);
    EXPECT_EQ(Entries(disk), (std::vector<std::string>{"filler", "game.srm", fresh}));
}

// The temporary's name within the system's limits on a name and on the whole
// path (Windows: 255 characters a name, 260 the path with its ending zero),
// for a name of any length in a folder of any length.
TEST(SaveFiles, ATemporaryIsShortenedByThePathsLengthOrNotMadeAtAll)
{
    constexpr size_t kMarker = sizeof ".tamrikov-tmp." - 1, kShortest = kMarker + 8 + 1 + TEMPORARY_RANDOM_CHARS;
    struct Case {
        const char *what;
        size_t prefix, name, nameLimit, pathLimit;
        bool whole;  // the whole name kept
        bool fits;   // any temporary made
    };
    const Case cases[] = {
        {"Windows: a short path", 100, 20, 255, 260, true, true},
        {"Windows: the whole name just fits", 259 - 20 - kMarker - 6, 20, 255, 260, true, true},
        {"Windows: one character more", 259 - 20 - kMarker - 5, 20, 255, 260, false, true},
        {"Windows: a path of 245 characters", 200, 45, 255, 260, false, true},
        {"Windows: the shortest temporary just fits", 259 - kShortest, 45, 255, 260, false, true},
        {"Windows: not even the shortest fits", 260 - kShortest, 12, 255, 260, false, false},
        {"Windows: a folder at the limit", 258, 1, 255, 260, false, false},
        {"Windows: a folder past the limit", 400, 1, 255, 260, false, false},
        {"Linux: a long name in a short folder", 40, 250, 255, 4096, false, true},
        {"Linux: a short name near the path's limit", 4095 - 12 - kMarker - 6, 12, 255, 4096, true, true},
        {"Linux: a folder past the path's limit", 4095 - kShortest + 1, 12, 255, 4096, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string name;
        while (name.size() < c.name)
            name += (char)('a' + name.size() % 26);
        const std::string stem = TemporaryStemFor(name, c.prefix, c.nameLimit, c.pathLimit);
        EXPECT_EQ(!stem.empty(), c.fits) << stem;
        if (stem.empty())
            continue;
        const size_t length = stem.size() + TEMPORARY_RANDOM_CHARS;
        EXPECT_LE(length, c.nameLimit) << "within the name's limit";
        EXPECT_LE(c.prefix + length, c.pathLimit - 1) << "within the path's limit";
        EXPECT_EQ(stem == name + ".tamrikov-tmp.", c.whole) << stem;
        if (!c.whole) {
            // The name's start, the marker, 8 hex digits of the whole name.
            const size_t marker = stem.find(".tamrikov-tmp.");
            ASSERT_NE(marker, std::string::npos);
            EXPECT_EQ(name.rfind(stem.substr(0, marker), 0), 0u);
            EXPECT_EQ(stem.size() - marker, kMarker + 9);
            EXPECT_TRUE(c.prefix + length == c.pathLimit - 1 || length == c.nameLimit)
                << "as much of the name as the limits let: " << c.prefix + length;
        }
    }
    // Two long names that start alike get temporaries of their own.
    const std::string a(250, 'q'), b = a.substr(0, 249) + "r";
    EXPECT_NE(TemporaryStemFor(a, 200, 255, 260), TemporaryStemFor(b, 200, 255, 260));
}

TEST(SaveFiles, AFailedWriteLeavesItsReasonInErrno)
{
    testfolder::Folder folder;
    WriteText(folder.File("file"), "a plain file where a folder should be");
    ASSERT_EQ(mkdir(folder.File("folder.srm").c_str(), 0700), 0);
    ASSERT_EQ(symlink("loop.srm", folder.File("loop.srm").c_str()), 0);
    struct Case {
        const char *what;
        std::string path;
        rlim_t limit;  // 0: none
        int error;
    };
    const Case cases[] = {
        {"the disk is full", folder.File("game.srm"), 1024, EFBIG},
        {"a folder that is not there", folder.File("none/game.srm"), 0, ENOENT},
        {"a plain file for the folder", folder.File("file/game.srm"), 0, ENOTDIR},
        {"a folder at the name", folder.File("folder.srm"), 0, EISDIR},
        {"a link loop at the name", folder.File("loop.srm"), 0, ELOOP},
        {"a link loop on the way", folder.File("loop.srm/game.srm"), 0, ELOOP},
        {"no name", "", 0, ENOENT},
    };
    const std::vector<uint8> bytes(4096, 0x77);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errno = 0;
        bool written;
        if (c.limit) {
            FileSizeLimit full(c.limit);
            written = WriteWholeFile(c.path.c_str(), bytes.data(), bytes.size());
        } else {
            written = WriteWholeFile(c.path.c_str(), bytes.data(), bytes.size());
        }
        const int error = errno;
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.error) << FileErrorText(error);
        EXPECT_STREQ(FileErrorText(error), std::strerror(c.error));
    }
    // A caller's own failure keeps its reason through the clean-up.
    PendingFile pending;
    ASSERT_TRUE(BeginFile(pending, folder.File("game.srm").c_str()));
    errno = ENOSPC;
    EXPECT_FALSE(FinishFile(pending, false));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"file", "folder.srm", "loop.srm"}));
}

// Every writer of a player's file, run the way the program runs it, with its
// file a link into another folder, with a disk that takes no more bytes, and
// with the file made read-only or private.
class PlayersFiles : public DemoCartTest {
protected:
    KeepGlobals Kept{Keep(SaveFolder), Keep(CheatData), Keep(ConfigState), Keep(Memory.SaveRamSizeCode),
                     Keep(SDD1Log), Keep(GuiState.Idle), Keep(MovieState)};
    testfolder::Folder Folder;
    std::string Saves = Folder.File("tamrikov"), Elsewhere = Folder.File("elsewhere");
    std::string OldXdg;
    bool HadXdg = false;

    void SetUp() override
    {
        ASSERT_EQ(mkdir(Saves.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(Elsewhere.c_str(), 0700), 0);
        snprintf(SaveFolder, sizeof SaveFolder, "%s", Saves.c_str());
        OpenDemo(1);
        if (!MovieBuffer)
            AllocateMovieBuffer();
        // The user's configuration folder is the save folder, so the
        // configuration's only file is the one in the table.
        if (const char *x = getenv("XDG_CONFIG_HOME")) {
            OldXdg = x;
            HadXdg = true;
        }
        setenv("XDG_CONFIG_HOME", Folder.Path.c_str(), 1);
        HeadlessBoxes.clear();
    }
    void TearDown() override
    {
        if (HadXdg)
            setenv("XDG_CONFIG_HOME", OldXdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        HeadlessBoxes.clear();
    }
};

std::string LastBoxText() { return HeadlessBoxes.empty() ? std::string() : HeadlessBoxes.back().Text; }

std::string Formatted(const char *format, const std::string &path, const char *reason)
{
    char text[CORE_MESSAGE_TEXT_SIZE];
    snprintf(text, sizeof text, format, path.c_str(), reason);
    return text;
}

struct stat StatOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

unsigned ModeOf(const std::string &path) { return StatOf(path).st_mode & 07777; }

// A folder's times change with every name made or removed in it.
bool SameTimes(const struct stat &a, const struct stat &b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(PlayersFiles, EveryWriterKeepsALinkAndSaysWhyAWriteFailed)
{
    struct Writer {
        const char *what;
        const char *name;  // the file in the save folder
        // Saves with bytes that differ for each seed; returns the message
        // the program gives the player about it ("" for none).
        std::function<std::string(uint8 seed)> save;
        // Whether bytes are what that save wrote.
        std::function<bool(const std::vector<uint8> &bytes, uint8 seed)> wrote;
    };
    const auto path = [&](const char *name) { return Saves + "/" + name; };
    const auto gzip = [](const std::vector<uint8> &b, uint8) { return b.size() > 2 && b[0] == 0x1F && b[1] == 0x8B; };
    const Writer writers[] = {
        {"battery RAM", "demo.srm",
         [&](uint8 seed) {
             Memory.SaveRamSizeCode = 3;
             CheatData.Count = 0;
             memset(Memory.SaveRam, seed, 8192);
             HeadlessBoxes.clear();
             SaveRunningGameFiles();
             return LastBoxText();
         },
         [](const std::vector<uint8> &b, uint8 seed) { return b == std::vector<uint8>(8192, seed); }},
        {"cheats", "demo.cht",
         [&](uint8 seed) {
             Memory.SaveRamSizeCode = 0;
             CheatData.Count = 0;
             AddCheat(false, 0x7E0001, seed);
             HeadlessBoxes.clear();
             SaveRunningGameFiles();
             return LastBoxText();
         },
         [](const std::vector<uint8> &b, uint8 seed) { return b.size() == CHEAT_RECORD_SIZE && b[1] == seed; }},
        {"snapshot", "demo.000",
         [&](uint8 seed) {
             Memory.WorkRam[0] = seed;
             LastCoreMessage[0] = 0;
             return FreezeGame(path("demo.000").c_str()) ? std::string() : std::string(LastCoreMessage);
         },
         gzip},
        // A recording the exit stops and saves.
        {"movie", "demo.m0t",
         [&](uint8 seed) {
             Memory.SaveRamSizeCode = 0;
             CheatData.Count = 0;
             SetMovieFilePath(path("demo.m0t").c_str());
             MovieState.State = MOVIE_RECORDING;
             MovieBuffer[0] = seed;
             HeadlessBoxes.clear();
             SaveRunningGameFiles();
             return LastBoxText();
         },
         gzip},
        {"configuration", "tamrikov.ini",
         [&](uint8 seed) {
             ConfigState = ConfigStateRecord{};
             snprintf(ConfigState.ConfigFilePath, sizeof ConfigState.ConfigFilePath, "%s", path("tamrikov.ini").c_str());
             GuiState.Idle = seed & 1;
             HeadlessBoxes.clear();
             SaveConfigFile();
             return LastBoxText();
         },
         [](const std::vector<uint8> &b, uint8) { return std::string(b.begin(), b.end()).rfind(";Config File", 0) == 0; }},
        // The chips' files, said with the battery RAM's at exit.
        {"SPC7110 clock", "demo.rtc",
         [&](uint8 seed) {
             SPC7110RtcState.Registers[0] = seed & 0x0F;
             LastBatteryRamSave.NoteCount = 0;
             SPC7110SaveRtcFile();
             std::string said;
             AddKeptFileNotes(said);
             return said;
         },
         [](const std::vector<uint8> &b, uint8 seed) { return b.size() == SPC7110_RTC_FILE_BYTES && b[0] == (seed & 0x0F); }},
        {"S-DD1 log", "demo.dat",
         [&](uint8 seed) {
             SDD1Log = SDD1LogRecord{};
             SDD1Log.CountNow = 1;
             SDD1Log.Entries[0][0] = seed;
             LastBatteryRamSave.NoteCount = 0;
             SDD1SaveLog();
             std::string said;
             AddKeptFileNotes(said);
             return said;
         },
         [](const std::vector<uint8> &b, uint8 seed) { return b.size() == SDD1_LOG_ENTRY_BYTES && b[0] == seed; }},
    };
    const std::string reason = std::strerror(EFBIG);
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.what);
        const std::string link = path(w.name), target = Elsewhere + "/" + w.name;
        WriteText(target, "old bytes");
        ASSERT_EQ(symlink((std::string("../elsewhere/") + w.name).c_str(), link.c_str()), 0);
        // (a) The save replaces the file the link leads to.
        EXPECT_EQ(w.save(0x21), "");
        EXPECT_TRUE(IsLink(link)) << "the save is still a link";
        EXPECT_TRUE(w.wrote(ReadFileBytes(target), 0x21)) << "the file it leads to holds the new save";
        EXPECT_EQ(Entries(Elsewhere), std::vector<std::string>{w.name});
        // (b) A disk that takes no more: the file before stays whole, no
        // temporary is left, and the message ends with the reason.
        const std::vector<uint8> before = ReadFileBytes(target);
        std::string message;
        {
            FileSizeLimit full(4);
            message = w.save(0x42);
        }
        EXPECT_EQ(ReadFileBytes(target), before);
        EXPECT_TRUE(IsLink(link));
        EXPECT_EQ(Entries(Elsewhere), std::vector<std::string>{w.name}) << "no temporary beside the file";
        EXPECT_TRUE(EndsWith(message, reason)) << "\"" << message << "\" ends with \"" << reason << "\"";
        printf("  %-14s a link stays a link; on a full disk: %s\n", w.what,
               message.empty() ? "(no message of its own)" : message.c_str());
        // (c) A file the player made read-only (by its mode, which holds for
        // root too): refused before anything is written (the folder is not
        // touched), left as it is, and said.
        ASSERT_EQ(chmod(target.c_str(), 0444), 0);
        const struct stat folderBefore = StatOf(Elsewhere);
        message = w.save(0x63);
        EXPECT_EQ(ReadFileBytes(target), before);
        EXPECT_EQ(ModeOf(target), 0444u);
        EXPECT_TRUE(IsLink(link));
        EXPECT_TRUE(SameTimes(StatOf(Elsewhere), folderBefore)) << "nothing was made beside the file";
        if (std::string(w.what) == "snapshot")
            EXPECT_EQ(message, Formatted(SNAPSHOT_READ_ONLY_TEXT, link, ""));
        else
            EXPECT_TRUE(EndsWith(message, std::strerror(EACCES))) << "\"" << message << "\"";
        printf("  %-14s read-only: %s\n", w.what, message.c_str());
        // (d) A private file stays private when it is replaced.
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        EXPECT_EQ(w.save(0x84), "");
        EXPECT_TRUE(w.wrote(ReadFileBytes(target), 0x84));
        EXPECT_EQ(ModeOf(target), 0600u);
        std::remove(link.c_str());
        std::remove(target.c_str());
    }
    std::vector<std::string> leftover = Entries(Saves);
    EXPECT_TRUE(leftover.empty()) << leftover.front();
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

// A snapshot whose name leaves no room for the usual temporary's (about 80
// Japanese characters): written through the runner all the same, and the
// write removes its own stale temporaries of the short form, nothing else.
TEST(RunnerWriters, ASnapshotOfALongNameIsWrittenAndOnlyItsOwnStaleTemporariesGo)
{
    const std::string runner = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless";
    testfolder::Folder folder;
    std::string name;
    while (name.size() < 246)
        name += "\xe3\x82\xbb";  // a katakana letter, three bytes
    const std::string path = folder.File(name + ".000");
    ASSERT_EQ((name + ".000").size(), 250u);
    // Killed writes of this name and of another long name that starts the
    // same: the short forms, aged past the minute.
    const auto killed = [](const std::string &target) {
        PendingFile pending;
        EXPECT_TRUE(BeginFile(pending, target.c_str())) << std::strerror(errno);
        if (pending.File)
            std::fclose(pending.File);
        Age(pending.TempPath, 3600);
        return std::filesystem::path(pending.TempPath).filename().string();
    };
    const std::string own = killed(path), other = killed(folder.File(name + ".001"));
    ASSERT_FALSE(own.empty() || other.empty()) << "no temporary could be made for the long name";
    EXPECT_LE(own.size(), 255u);
    const std::string start = own.substr(0, own.find(".tamrikov-tmp."));
    EXPECT_TRUE(start.size() % 3 == 0 && name.rfind(start, 0) == 0 && start.size() > 200)
        << own << ": the name's start, in whole letters";
    // Look-alikes of the short form.
    const std::string stem = own.substr(0, own.size() - 6);
    for (const std::string &look : {stem + "ABCDEFG", stem + "ABCDE", stem + "AB-DEF",
                                    stem.substr(0, stem.size() - 10) + ".ABCDEF"}) {
        WriteText(folder.File(look), "not ours to remove");
        Age(folder.File(look), 3600);
    }
    std::vector<std::string> expected = Entries(folder.Path);
    const auto ownAt = std::find(expected.begin(), expected.end(), own);
    ASSERT_NE(ownAt, expected.end()) << "the killed write's temporary " << own << " is not in the folder";
    expected.erase(ownAt);
    expected.push_back(name + ".000");
    std::sort(expected.begin(), expected.end());

    // What it says on its error output, and whether it failed.
    const std::string out =
        CommandOutput("(" + runner + " --frames 5 --save-state '" + path + "' " + OwnCartridge("demo") + " 2>&1 >/dev/null)");
    EXPECT_EQ(out, "");
    const std::vector<uint8> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 2u) << "the snapshot was written";
    EXPECT_EQ(bytes[0], 0x1F);
    EXPECT_EQ(Entries(folder.Path), expected) << "only the stale temporary of this snapshot went";
    EXPECT_NE(std::find(expected.begin(), expected.end(), other), expected.end());
}

// Where the system refuses a write as it does an ordinary user (as root it
// refuses nothing): the runner, run as such a user, keeps a read-only
// snapshot and a snapshot in a read-only folder, and says which is read-only;
// a private snapshot it replaces stays private.
TEST(RunnerWriters, AsAnOrdinaryUserAReadOnlySnapshotOrFolderIsKeptAndNamed)
{
    std::string as;  // what runs the runner as an ordinary user
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody || system("setpriv --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no user \"nobody\" or no setpriv to run as it";
        as = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
             " --clear-groups ";
    }
    testfolder::Folder folder;
    // The user works in the folder: it goes there as root, so the folders
    // above (the test's own, which the user may not enter) are not on its way.
    const std::string runner = folder.File("tamrikov-headless"), cart = folder.File("demo.sfc");
    std::filesystem::copy_file(std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless", runner);
    std::filesystem::copy_file(OwnCartridge("demo"), cart);
    ASSERT_EQ(mkdir(folder.File("locked").c_str(), 0755), 0);
    WriteText(folder.File("read-only.000"), "kept");
    WriteText(folder.File("private.000"), "old");
    WriteText(folder.File("locked/state.000"), "kept");
    struct Mode {
        const char *name;
        mode_t mode;
    };
    const Mode modes[] = {{"read-only.000", 0444}, {"private.000", 0600}, {"locked/state.000", 0644},
                          {"locked", 0555}, {"tamrikov-headless", 0755}, {"demo.sfc", 0644}, {".", 0755}};
    for (const Mode &m : modes) {
        if (geteuid() == 0) {
            ASSERT_EQ(chown(folder.File(m.name).c_str(), getpwnam("nobody")->pw_uid, getpwnam("nobody")->pw_gid), 0);
        }
        ASSERT_EQ(chmod(folder.File(m.name).c_str(), m.mode), 0);
    }
    const auto run = [&](const char *snapshot) {
        // What it says on its error output, and whether it failed.
        return CommandOutput("(cd '" + folder.Path + "' && " + as + "./tamrikov-headless --frames 5 --save-state " +
                             snapshot + " demo.sfc 2>&1 >/dev/null)");
    };
    EXPECT_EQ(run("read-only.000"), Formatted(SNAPSHOT_READ_ONLY_TEXT, "read-only.000", "") + "\n(exit status not 0)");
    EXPECT_EQ(ReadFileBytes(folder.File("read-only.000")), (std::vector<uint8>{'k', 'e', 'p', 't'}));
    EXPECT_EQ(ModeOf(folder.File("read-only.000")), 0444u);
    // The file could be written; the folder is the read-only part.
    EXPECT_EQ(run("locked/state.000"),
              Formatted(SNAPSHOT_NO_FOLDER_TEXT, "locked/state.000", "") + "\n(exit status not 0)");
    EXPECT_EQ(ReadFileBytes(folder.File("locked/state.000")), (std::vector<uint8>{'k', 'e', 'p', 't'}));
    EXPECT_EQ(Entries(folder.File("locked")), std::vector<std::string>{"state.000"});
    EXPECT_EQ(run("private.000"), "");
    EXPECT_EQ(ReadFileBytes(folder.File("private.000"))[0], 0x1F) << "the snapshot was written";
    EXPECT_EQ(ModeOf(folder.File("private.000")), 0600u);
    chmod(folder.File("locked").c_str(), 0755);  // so the folder can be removed
}

// Every file the runner writes goes through the writers' rules, as root and
// as an ordinary user: a read-only file is refused with the system's reason
// and kept, a link stays a link and the file it leads to is written, and a
// FIFO is refused at once and stays. A refused movie writes no snapshot.
TEST(RunnerWriters, EveryOutputKeepsAReadOnlyFileALinkAndAFifo)
{
    struct Output {
        const char *Option;
        const char *Extension;
    };
    const Output outputs[] = {{"--png", ".png"},        {"--wav", ".wav"},        {"--avi", ".avi"},
                              {"--dump-vram", ".vram"}, {"--dump-wram", ".wram"}, {"--dump-aram", ".aram"},
                              {"--record-movie", ".m0t"}};
    const passwd *nobody = getpwnam("nobody");
    for (const bool asRoot : {true, false}) {
        std::string as;  // what runs the runner as an ordinary user
        if (!asRoot && geteuid() == 0) {
            if (!nobody || system("setpriv --version >/dev/null 2>&1") != 0) {
                ADD_FAILURE() << "no user \"nobody\" or no setpriv to run as it";
                continue;
            }
            as = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
                 " --clear-groups ";
        } else if (asRoot && geteuid() != 0) {
            continue;  // the one user there is runs the cases below
        }
        SCOPED_TRACE(asRoot ? "as root" : "as an ordinary user");
        testfolder::Folder folder;
        std::filesystem::copy_file(std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless",
                                   folder.File("tamrikov-headless"));
        std::filesystem::copy_file(OwnCartridge("demo"), folder.File("demo.sfc"));
        ASSERT_EQ(mkdir(folder.File("elsewhere").c_str(), 0755), 0);
        for (const Output &o : outputs) {
            const std::string e = o.Extension;
            WriteText(folder.File("read-only" + e), "keep");
            WriteText(folder.File("elsewhere/target" + e), "old");
            ASSERT_EQ(symlink(("elsewhere/target" + e).c_str(), folder.File("link" + e).c_str()), 0);
            ASSERT_EQ(mkfifo(folder.File("fifo" + e).c_str(), 0666), 0);
        }
        if (!as.empty()) {
            const std::string owner = std::to_string(nobody->pw_uid) + ":" + std::to_string(nobody->pw_gid);
            ASSERT_EQ(system(("chown -hR " + owner + " '" + folder.Path + "'").c_str()), 0);
        }
        for (const Output &o : outputs) {
            const std::string e = o.Extension;
            ASSERT_EQ(chmod(folder.File("read-only" + e).c_str(), 0444), 0);
        }
        // What it says on its error output, and whether it failed; a wait
        // on a FIFO ends after the deadline, with status 124.
        const auto run = [&](const Output &o, const std::string &name) {
            return CommandOutput("(cd '" + folder.Path + "' && " + as + "timeout 30 ./tamrikov-headless --frames 3 " +
                                 o.Option + " " + name + " demo.sfc 2>&1 >/dev/null; echo \"status $?\")");
        };
        const auto refusal = [](const std::string &name, int error) {
            return "cannot write " + name + ": " + std::strerror(error) + "\nstatus 1\n";
        };
        for (const Output &o : outputs) {
            SCOPED_TRACE(o.Option);
            const std::string e = o.Extension;
            const bool movie = e == ".m0t";
            EXPECT_EQ(run(o, "read-only" + e), refusal("read-only" + e, EACCES));
            EXPECT_EQ(ReadFileBytes(folder.File("read-only" + e)), (std::vector<uint8>{'k', 'e', 'e', 'p'}));
            EXPECT_EQ(ModeOf(folder.File("read-only" + e)), 0444u);
            if (movie) {
                EXPECT_FALSE(std::filesystem::exists(folder.File("read-only.m0s"))) << "no snapshot was written";
            }
            EXPECT_EQ(run(o, "link" + e), "status 0\n");
            EXPECT_TRUE(IsLink(folder.File("link" + e)));
            const std::vector<uint8> written = ReadFileBytes(folder.File("elsewhere/target" + e));
            EXPECT_GT(written.size(), 3u) << "the file the link leads to was written";
            EXPECT_EQ(run(o, "fifo" + e), refusal("fifo" + e, ENOTSUP));
            struct stat st;
            ASSERT_EQ(lstat(folder.File("fifo" + e).c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
    }
}

// The runner's usage, asked for.
TEST(RunnerWriters, HelpPrintsTheUsage)
{
    const std::string runner = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless";
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const std::string out = CommandOutput(runner + " " + option + " 2>/dev/null");
        EXPECT_EQ(out.rfind("usage: tamrikov-headless [options] CARTRIDGE\n", 0), 0u) << out;
        EXPECT_NE(out.find("--avi FILE"), std::string::npos) << out;
        EXPECT_EQ(out.find("(exit status not 0)"), std::string::npos) << out;
    }
}

}  // namespace
