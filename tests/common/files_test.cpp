// Writing and reading the files a player keeps: every write goes through a
// temporary file of its own name, a failed one leaves the old file, and
// readers open plain files only, without waiting on a FIFO.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "cheats.h"
#include "keep_globals.h"
#include "memmap.h"
#include "movie.h"
#include "read_back.h"
#include "files.h"
#include "snapshot.h"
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

// Runs read in a thread; fails (after releasing the reader by opening the
// FIFO's other end) when it has not returned within 30 seconds.
template <typename Read>
void ReturnsWithoutWaiting(const std::string &fifo, Read read)
{
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        done.get();
        return;
    }
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    done.wait();
    close(writer);
    ADD_FAILURE() << "the reader waited for the FIFO's writer";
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

// A snapshot, a movie or a ".zst" named by a FIFO, a folder or a device is
// refused at once with the reason.
TEST(SaveFiles, ReadersOpenPlainFilesOnlyAndNeverWait)
{
    testfolder::Folder folder;
    const std::string fifo = folder.File("pipe.000"), dir = folder.File("folder.000");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    AllocateMovieBuffer();
    struct Case {
        const char *what;
        std::function<bool(const std::string &)> read;
    };
    const Case cases[] = {
        {"whole file",
         [](const std::string &p) {
             uint8 *data = nullptr;
             uint32 size = 0;
             const bool ok = ReadWholeFile(p.c_str(), 1 << 20, &data, &size);
             free(data);
             return ok;
         }},
        {"movie", [](const std::string &p) { return LoadMovieFile(p.c_str()); }},
        {"descriptor", [](const std::string &p) {
             const int fd = OpenRegularFile(p.c_str());
             if (fd >= 0)
                 close(fd);
             return fd >= 0;
         }},
    };
    for (const Case &c : cases)
        for (const std::string &path : {fifo, dir, std::string("/dev/null")}) {
            SCOPED_TRACE(std::string(c.what) + " " + path);
            LastFileReadFailure = FileReadFailureRecord{};
            ReturnsWithoutWaiting(fifo, [&] { EXPECT_FALSE(c.read(path)); });
            // A name without a dot is read with ".000" added.
            if (std::string(c.what) == "whole file" && path != "/dev/null") {
                EXPECT_STREQ(LastFileReadFailure.Reason, "not a file");
            }
        }
    FreeMovieBuffer();
    uint8 *data = nullptr;
    uint32 size = 0;
    EXPECT_FALSE(ReadWholeFile(folder.File("missing.000").c_str(), 1 << 20, &data, &size));
    EXPECT_STREQ(LastFileReadFailure.Reason, "file not found");
    EXPECT_EQ(std::string(LastFileReadFailure.Path), folder.File("missing.000"));
}

}  // namespace
