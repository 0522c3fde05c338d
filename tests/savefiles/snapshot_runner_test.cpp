// Snapshots through the runner, each run a fresh process: a run of 600
// frames and a run of 300 that saves, then a second process that loads and
// runs 300 more, end with the same picture and memories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "movie.h"
#include "read_back.h"
#include "test_folder.h"

namespace {

const std::string RUNNER = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless";

std::vector<std::string> Cartridges()
{
    std::vector<std::string> carts;
    for (const char *own : {"demo", "chips_sa1", "chips_spc7110", "chips_sdd1", "chips_c4", "chips_obc1",
                            "chips_srtc", "dma_modes", "frame_events", "frame_nmi", "sound_timer", "dsp1",
                            "superfx_host", "cpu_interrupts", "memory_bus"})
        carts.push_back(std::string(TAMRIKOV_CART_DIR) + "/" + own + ".sfc");
    std::ifstream manifest("../shared/testroms/manifest.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line))
        carts.push_back("../shared/testroms/" + line.substr(0, line.find('\t')));
    return carts;
}

int RunRunner(const std::string &args)
{
    const std::string command = RUNNER + " " + args + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

std::string Dumps(const std::string &prefix)
{
    return " --dump-wram " + prefix + ".wram --dump-vram " + prefix + ".vram --dump-aram " + prefix +
           ".aram --png " + prefix + ".png";
}

void ExpectSameDumps(const std::string &a, const std::string &b, const std::string &what)
{
    for (const char *kind : {".wram", ".vram", ".aram", ".png"}) {
        const std::vector<uint8> x = ReadFileBytes(a + kind), y = ReadFileBytes(b + kind);
        EXPECT_FALSE(x.empty()) << what << kind;
        EXPECT_TRUE(x == y) << what << ": " << kind << " differs";
    }
}

// A case per cartridge, so the runs spread over the test runner's jobs.
class SnapshotRunnerCart : public ::testing::TestWithParam<std::string> {};

std::string CaseName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param.substr(info.param.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (char &c : name)
        if (!isalnum((unsigned char)c))
            c = '_';
    return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(All, SnapshotRunnerCart, ::testing::ValuesIn(Cartridges()), CaseName);

TEST_P(SnapshotRunnerCart, SaveAndLoadInAFreshProcessContinueTheRunExactly)
{
    testfolder::Folder folder;
    const std::string dir = folder.Path;
    const std::string &cart = GetParam();
    // Pad input from frame 100 on, so the game's state depends on it.
    const std::string pad = " --pad 100:A+Right,200:B,280:Start,350:Up+Y,450: ";
    std::vector<std::string> runs{cart};
    // The SuperFX pictures again under the other core.
    if (cart.find("/GSU/") != std::string::npos || cart.find("superfx") != std::string::npos)
        runs.push_back("--superfx-core portable " + cart);
    for (const std::string &run : runs) {
        ASSERT_EQ(RunRunner("--frames 600" + pad + Dumps(dir + "/whole") + " " + run), 0) << run;
        ASSERT_EQ(RunRunner("--frames 300" + pad + " --save-state " + dir + "/half.000 " + run), 0) << run;
        // The second process's pad schedule is counted from its own first frame.
        ASSERT_EQ(RunRunner("--frames 300 --pad 0:Start,50:Up+Y,150: --load-state " + dir + "/half.000" +
                            Dumps(dir + "/split") + " " + run), 0)
            << run;
        ExpectSameDumps(dir + "/whole", dir + "/split", run);
    }
}

TEST_P(SnapshotRunnerCart, AMovieRecordedWithPadInputPlaysBackExactlyInAFreshProcess)
{
    testfolder::Folder folder;
    const std::string dir = folder.Path;
    const std::string &cart = GetParam();
    const std::string pad = " --pad 10:A+Right,100:B,200:Start,350:Up+Y,450: ";
    ASSERT_EQ(RunRunner("--frames 600" + pad + "--record-movie " + dir + "/game.m0t" + Dumps(dir + "/recorded") + " " +
                        cart), 0)
        << cart;
    // No pad input of its own: everything comes from the movie.
    ASSERT_EQ(RunRunner("--frames 600 --play-movie " + dir + "/game.m0t" + Dumps(dir + "/played") + " " + cart), 0)
        << cart;
    ExpectSameDumps(dir + "/recorded", dir + "/played", cart);
}

TEST(SnapshotRunner, ACutMovieIsRefused)
{
    testfolder::Folder folder;
    const std::string dir = folder.Path;
    const std::string cart = std::string(TAMRIKOV_CART_DIR) + "/demo.sfc";
    ASSERT_EQ(RunRunner("--frames 600 --pad 10:A+Right,100:B,200:Start,350:Up+Y,450: --record-movie " + dir +
                        "/game.m0t " + cart), 0);
    ASSERT_EQ(std::system(("head -c 1000 " + dir + "/game.m0t > " + dir + "/cut.m0t").c_str()), 0);
    ASSERT_EQ(std::system(("cp " + dir + "/game.m0s " + dir + "/cut.m0s").c_str()), 0);
    EXPECT_NE(RunRunner("--frames 1 --play-movie " + dir + "/cut.m0t " + cart), 0) << "a cut movie is refused";
}

TEST(SnapshotRunner, GzipToolsReadOurFilesAndRecompressedOrPlainCopiesLoadTheSame)
{
    testfolder::Folder folder;
    const std::string dir = folder.Path;
    const std::string cart = std::string(TAMRIKOV_CART_DIR) + "/demo.sfc";
    ASSERT_EQ(RunRunner("--frames 120 --save-state " + dir + "/s.000 " + cart), 0);
    ASSERT_EQ(std::system(("gzip -t " + dir + "/s.000").c_str()), 0);
    ASSERT_EQ(std::system(("python3 -c 'import gzip,sys; d=gzip.open(sys.argv[1]).read(); "
                           "sys.exit(0 if d.startswith(b\"#!tamrik:0001\\n\") else 1)' " + dir + "/s.000")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("gzip -dc < " + dir + "/s.000 > " + dir + "/plain.000 && gzip -9c < " + dir +
                           "/plain.000 > " + dir + "/again.000").c_str()),
              0);
    for (const char *copy : {"s", "plain", "again"})
        ASSERT_EQ(RunRunner("--frames 60 --load-state " + dir + "/" + copy + ".000" + Dumps(dir + "/" + copy) + " " +
                      cart), 0)
            << copy;
    ExpectSameDumps(dir + "/s", dir + "/plain", "a plain copy");
    ExpectSameDumps(dir + "/s", dir + "/again", "a copy the gzip tool compressed");
    EXPECT_NE(RunRunner("--frames 1 --load-state " + dir + "/none.000 " + cart), 0) << "a missing file fails the run";
}

// A snapshot or a movie that cannot be read fails the run with one line:
// the file and the real reason, never a message left from the cartridge's
// load nor the same message twice.
TEST(SnapshotRunner, AFileThatCannotBeReadOrWrittenIsNamedWithItsReasonOnOneLine)
{
    testfolder::Folder folder;
    const std::string dir = folder.Path;
    const std::string cart = std::string(TAMRIKOV_CART_DIR) + "/demo.sfc";
    ASSERT_EQ(RunRunner("--frames 30 --save-state " + dir + "/good.000 --record-movie " + dir + "/good.m0t " + cart),
              0);
    ASSERT_EQ(mkdir((dir + "/folder.000").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe.000").c_str(), 0600), 0);
    std::ofstream(dir + "/bad.000", std::ios::binary) << std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10)
                                                       << std::string(64, '\xff');
    ASSERT_EQ(std::system(("cp " + dir + "/good.m0t " + dir + "/lone.m0t").c_str()), 0);
    struct Case {
        std::string Options, Line;
    };
    const Case cases[] = {
        {"--load-state " + dir + "/none.000", dir + "/none.000: file not found"},
        {"--load-state " + dir + "/folder.000", dir + "/folder.000: not a file"},
        {"--load-state " + dir + "/pipe.000", dir + "/pipe.000: not a file"},
        {"--load-state " + dir + "/bad.000", dir + "/bad.000: cannot be read (damaged or cut short)"},
        // A name without a dot is read with ".000" added.
        {"--load-state " + dir + "/nodot", dir + "/nodot.000: file not found"},
        {"--play-movie " + dir + "/none.m0t", dir + "/none.m0t: file not found"},
        {"--play-movie " + dir + "/lone.m0t", dir + "/lone.m0s: file not found"},
    };
    for (const Case &c : cases) {
        // A reader that waited on the FIFO would be stopped by the deadline.
        const std::string out = CommandOutput("timeout 30 " + RUNNER + " --frames 1 " + c.Options + " " + cart);
        EXPECT_EQ(out, c.Line + "\n(exit status not 0)") << c.Options;
    }
    EXPECT_EQ(RunRunner("--frames 1 --load-state " + dir + "/good " + cart), 0) << "good.000 is read";

    // A recording that could not be saved at the end is refused before it
    // starts, with the reason, and writes no snapshot.
    ASSERT_EQ(mkdir((dir + "/taken.m0t").c_str(), 0700), 0);
    const std::string out = CommandOutput(RUNNER + " --frames 5 --record-movie " + dir + "/taken.m0t " + cart);
    EXPECT_EQ(out, "cannot write " + dir + "/taken.m0t: " + std::strerror(EISDIR) + "\n(exit status not 0)");
    EXPECT_FALSE(std::filesystem::exists(dir + "/taken.m0s"));

    // The runner's other files, each with a folder at its name: the line
    // names the file and the system's reason.
    for (const char *option : {"--spc-dump", "--png", "--dump-vram", "--wav", "--avi"}) {
        const std::string taken = dir + "/taken" + (option + 1);
        ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
        const std::string said = CommandOutput(RUNNER + " --frames 2 " + option + " " + taken + " " + cart);
        EXPECT_NE(said.find("cannot write " + taken + ": " + std::strerror(EISDIR) + "\n"), std::string::npos)
            << option << ": " << said;
    }
}

}  // namespace
