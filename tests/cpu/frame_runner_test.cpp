// The headless runner as a user runs it: error lines, --info, dumps, pads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_folder.h"

namespace {

// Starts the built program through the shell and judges it from outside, by its exit status, its
// two output streams and the files it dumps. RunRunner sends both streams to files of fixed names,
// reads them back and deletes them, so runs must follow one another. The tests split the captured
// text with Lines and check it line by line.
struct RunResult {
    int Status;
    std::string Out;    // standard output
    std::string Err;    // standard error
};

// Binary mode keeps dump sizes exact. A file that cannot be opened gives an empty string, so a
// missing dump shows up in the size checks.
std::string ReadFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string TempPath(const char *name) { return testfolder::File(name); }

RunResult RunRunner(const std::string &args)
{
    const std::string out = TempPath("stdout.txt"), err = TempPath("stderr.txt");
    // The shell splits this text, so options and paths must hold no spaces or shell characters of
    // their own.
    const std::string command = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless " + args + " >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    RunResult r;
    // Without a normal exit there is no exit code to read; -1 lies outside 0 to 255 and so matches
    // none.
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = ReadFile(out);
    r.Err = ReadFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// A final newline adds no empty entry: "a\nb\n" gives two, so the counts checked below are counts
// of printed lines.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

const std::string DEMO = std::string(TAMRIKOV_CART_DIR) + "/demo.sfc";

TEST(Runner, FilesItCannotLoadGiveOneLine)
{
    std::ofstream(TempPath("empty.sfc"), std::ios::binary).close();
    {
        // The inner block closes the stream, so all 300 bytes are written out before the runner
        // reads them.
        std::ofstream f(TempPath("junk.sfc"), std::ios::binary);
        for (int i = 0; i < 300; i++)
            f.put((char)(i * 37));
    }
    {
        std::ofstream f(TempPath("broken.zip"), std::ios::binary);
        f << "PK\x03\x04 this is not really an archive";
    }
    // Something that is there but cannot be reached: the system's reason,
    // as the program's own loader gives it, not "not found".
    ASSERT_EQ(symlink("loop.sfc", TempPath("loop.sfc").c_str()), 0);
    // The link's relative target is its own name, so opening it fails with ELOOP. The text needs a
    // named string, as the table keeps only a pointer into it.
    const std::string loop = TempPath("loop.sfc") + ": " + std::strerror(ELOOP);
    const struct {
        std::string File;
        const char *Says;
    } cases[] = {
        {TempPath("missing.sfc"), "not found"},
        {TempPath("loop.sfc"), loop.c_str()},
        {TempPath("empty.sfc"), "empty"},
        {TempPath("junk.sfc"), ""},
        {TempPath("broken.zip"), ""},
        {std::string(TAMRIKOV_BINARY_DIR), ""},
    };
    for (const auto &c : cases) {
        const RunResult r = RunRunner("--frames 1 " + c.File);
        EXPECT_EQ(r.Status, 1) << c.File;
        const std::vector<std::string> lines = Lines(r.Err);
        // Stops here when nothing was printed, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.File << ":\n" << r.Err;
        EXPECT_NE(lines[0].find(c.Says), std::string::npos) << lines[0];
        EXPECT_GT(lines[0].size(), c.File.size() + 2) << "the line says why: " << lines[0];
    }
    for (const char *name : {"empty.sfc", "junk.sfc", "broken.zip", "loop.sfc"})
        std::remove(TempPath(name).c_str());
}

TEST(Runner, InfoDescribesTheCartridge)
{
    const RunResult r = RunRunner("--info --frames 3 " + DEMO);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 8u) << r.Out;
    EXPECT_EQ(lines[0], "title: TAMRIKOV DEMO");
    EXPECT_EQ(lines[1], "layout: LoROM");
    EXPECT_EQ(lines[2], "ROM size: 131072");
    EXPECT_EQ(lines[3], "save RAM size: 0");
    EXPECT_EQ(lines[4], "chips: none");
    EXPECT_EQ(lines[5], "video: NTSC");
    ASSERT_EQ(lines[6].size(), std::string("CRC-32: 01234567").size());
    EXPECT_EQ(lines[6].substr(0, 8), "CRC-32: ");
    EXPECT_EQ(lines[6].find_first_not_of("0123456789ABCDEF", 8), std::string::npos) << lines[6];
    EXPECT_EQ(lines[7].rfind("frames=3 seconds=", 0), 0u) << lines[7];
    EXPECT_NE(lines[7].find(" fps="), std::string::npos);
}

TEST(Runner, DumpsAndPadSchedule)
{
    const std::string vram = TempPath("vram.bin"), wram = TempPath("wram.bin");
    // Old dumps must go first, or a run that writes none could pass on them.
    std::remove(vram.c_str());
    std::remove(wram.c_str());
    const RunResult r = RunRunner("--frames 20 --pad 0:Up,10:Left+Down,15: --dump-vram " + vram + " --dump-wram " + wram + " " + DEMO);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string v = ReadFile(vram), w = ReadFile(wram);
    ASSERT_EQ(v.size(), 0x10000u);
    ASSERT_EQ(w.size(), 0x20000u);
    // The demo's tile map at word $0400 holds its pattern of tiles 0-3.
    EXPECT_EQ((uint8_t)v[0x800 + 4 * 2], 1);
    // Word $0400 is byte 0x800 and an entry takes two bytes, so entry 8 has its low byte at 0x810.
    EXPECT_EQ((uint8_t)v[0x800 + 8 * 2], 2);
    std::remove(vram.c_str());
    std::remove(wram.c_str());
}

TEST(Runner, BadOptionsAreRefused)
{
    const char *const cases[] = {"--frames", "--frames x " , "--pad 3:Jump ", "--pad nonsense ", "--nope "};
    for (const char *c : cases) {
        // "--frames" goes last on the command so that it lacks a value; a cartridge path behind it
        // would stand in the value's place.
        const RunResult r = RunRunner(std::string(c) + (std::string(c) == "--frames" ? "" : DEMO));
        EXPECT_NE(r.Status, 0) << c;
        EXPECT_FALSE(r.Err.empty()) << c;
    }
}

}  // namespace
