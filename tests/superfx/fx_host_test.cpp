// Both SuperFX cores inside the machine, through cartridges of our own: a
// GSU program that never stops costs one line budget per line while the main
// CPU and the frames go on; STOP raises the IRQ through the host (portable)
// or shows only in SFR (fast); VCR reads the version a program finds the
// chip by; the runner chooses the core. A second cartridge reads back the
// acknowledge, the flags and the cache on each core.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "frame_harness.h"
#include "gfx.h"
#include "snapshot.h"
#include "superfx.h"

namespace {

const std::string CART = OwnCartridge("superfx_host");
constexpr uint16 GSU_STOP = 0x8004;

uint16 GsuRegister(uint32 n) { return ReadLe16(Memory.RegisterMirror + 0x3000 + 2 * n); }

// The cartridge loads under the core chosen by the runner's override.
template <uint8 Override>
class CoreChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartCoreOnce();   // the start sets the default settings
        Saved = Settings.SuperFXCoreOverride;
        Settings.SuperFXCoreOverride = Override;
    }
    void TearDown() override { Settings.SuperFXCoreOverride = Saved; }

private:
    uint8 Saved = 0;
};
using SuperFXHost = CoreChoice<2>;
using SuperFXFastHost = CoreChoice<0>;

} // namespace

TEST_F(SuperFXHost, TheRegistersAndCacheReadZeroAfterAResetButTheVersion)
{
    // The picture-register reset fills the rest of the register page with
    // its page numbers, not the chip's window.
    ASSERT_TRUE(OpenCartridge(CART));
    for (uint32 a = 0x3000; a < 0x3300; a++)
        ASSERT_EQ(Memory.RegisterMirror[a], a == 0x303B ? FX_VERSION : 0) << std::hex << a;
    EXPECT_EQ(FX_VERSION, 0x20);
    EXPECT_EQ(Memory.RegisterMirror[0x2F00], 0x2F);
}

// A snapshot whose VCR byte is 0 (taken while the version read 0) loads
// with the version.
TEST_F(SuperFXHost, ASnapshotThatHoldsVersionZeroLoadsWithTheVersion)
{
    ASSERT_TRUE(OpenCartridge(CART));
    Memory.RegisterMirror[0x303B] = 0x00;
    SnapshotWriter w{};
    FreezeToStream(w);
    const std::vector<uint8> image(w.Data, w.Data + w.Size);
    SnapshotWriterFree(w);
    SnapshotReader r{image.data(), (uint32)image.size(), 0};
    ASSERT_EQ(UnfreezeFromStream(r), SNAPSHOT_LOADED);
    EXPECT_EQ(ReadRegisterPagePort(0x303B), FX_VERSION);
}

// A program finds the chip by reading its version: on both cores it reads
// 0x20, so the program has the chip compute its green backdrop and shows it.
TEST(SuperFXVersion, AProgramThatLooksForTheChipByItsVersionFindsItOnBothCores)
{
    StartCoreOnce();
    const uint8 saved = Settings.SuperFXCoreOverride;
    for (const uint8 core : {0, 2}) {
        SCOPED_TRACE(core == 0 ? "fast" : "portable");
        Settings.SuperFXCoreOverride = core;
        RunCartridgeUntilDone("superfx_version");
        ASSERT_EQ(SuperFXUsesPortableCore(), core == 2);
        RunFrames(2);
        EXPECT_EQ(Memory.WorkRam[0], 0x20) << "the version read";
        const uint16 *row = (const uint16 *)((const uint8 *)Renderer.MainBuffer + (size_t)100 * Renderer.RowBytes);
        uint32 r = 0, g = 0, b = 0;
        DecomposePixel(row[128], r, g, b);
        EXPECT_EQ(r, 0u);
        EXPECT_EQ(g, 31u) << "the backdrop is green";
        EXPECT_EQ(b, 0u);
    }
    Settings.SuperFXCoreOverride = saved;
}

TEST_F(SuperFXHost, AProgramThatNeverStopsCostsItsLineBudgetAndTheFramesGoOn)
{
    ASSERT_TRUE(OpenCartridge(CART));
    ASSERT_TRUE(Settings.SuperFXPresent);
    // 4378500 instructions a second over 60 frames of 262 lines.
    EXPECT_EQ(SuperFXLineBudget, 278u);
    RunFrames(3);
    for (int frame = 0; frame < 5; frame++) {
        SCOPED_TRACE(frame);
        const uint16 nmis = WorkRamWord(0x10), loops = WorkRamWord(0x12), counted = GsuRegister(5);
        RunFrame();
        EXPECT_EQ((uint16)(WorkRamWord(0x10) - nmis), 1) << "one NMI per frame";
        EXPECT_NE(WorkRamWord(0x12), loops) << "the main CPU's loop goes on";
        EXPECT_TRUE(Memory.RegisterMirror[0x3030] & FX_SFR_GO);
        // INC, BRA and its NOP per count: every line's budget, no more (to
        // within the one loop the frame's end may fall in).
        const int32 instructions = 3 * (uint16)(GsuRegister(5) - counted);
        const int32 budget = (int32)(SuperFXLineBudget * LinesPerFrame());
        EXPECT_LE(instructions, budget + 2);
        EXPECT_GE(instructions, budget - 2);
    }
}

TEST_F(SuperFXHost, StopRaisesTheIrqAndReadingTheHighStatusByteDropsIt)
{
    ASSERT_TRUE(OpenCartridge(CART));
    RunFrames(2);
    // The main CPU stops the chip, then starts it on a STOP.
    WriteRegisterPagePort(0x00, 0x3030);
    EXPECT_FALSE(Memory.RegisterMirror[0x3030] & FX_SFR_GO);
    EXPECT_EQ(CpuState.IrqSources & IRQ_SOURCE_SUPERFX, 0);
    SuperFXRanThisLine = 0;
    WriteRegisterPagePort((uint8)GSU_STOP, 0x301E);
    WriteRegisterPagePort((uint8)(GSU_STOP >> 8), 0x301F);
    EXPECT_FALSE(Memory.RegisterMirror[0x3030] & FX_SFR_GO);
    EXPECT_EQ(CpuState.IrqSources & IRQ_SOURCE_SUPERFX, IRQ_SOURCE_SUPERFX);
    EXPECT_EQ(ReadRegisterPagePort(0x3031) & 0x80, 0x80);
    EXPECT_EQ(Memory.RegisterMirror[0x3031] & 0x80, 0);
    EXPECT_EQ(CpuState.IrqSources & IRQ_SOURCE_SUPERFX, 0);

    // Bank registers keep seven bits; VCR is not written and reads the version.
    WriteRegisterPagePort(0x85, 0x3034);
    EXPECT_EQ(Memory.RegisterMirror[0x3034], 0x05);
    WriteRegisterPagePort(0x42, 0x303B);
    EXPECT_EQ(Memory.RegisterMirror[0x303B], 0x20);
    EXPECT_EQ(ReadRegisterPagePort(0x303B), 0x20);
}

// The default core: a job that never stops runs its class budget at every
// line end (1575 units at 9 each: 176 instructions); STOP leaves IRQ in SFR
// for four reads of 3031 and the fifth drops it; the main CPU's interrupt is
// never raised.
TEST_F(SuperFXFastHost, AJobThatNeverStopsRunsItsClassBudgetPerLineAndStopIsSeenThroughSfr)
{
    ASSERT_TRUE(OpenCartridge(CART));
    ASSERT_EQ(Settings.SuperFXCoreChoice, 0);
    ASSERT_FALSE(SuperFXUsesPortableCore());
    RunFrames(3);
    for (int frame = 0; frame < 3; frame++) {
        SCOPED_TRACE(frame);
        const uint16 nmis = WorkRamWord(0x10), counted = (uint16)SuperFXFast.R[5];
        RunFrame();
        EXPECT_EQ((uint16)(WorkRamWord(0x10) - nmis), 1);
        EXPECT_TRUE(SuperFXFast.Sfr & 0x20);
        // INC, BRA and its NOP: 9 + 8 units per count.
        const int32 units = 17 * (uint16)(SuperFXFast.R[5] - counted);
        const int32 budget = 1575 * (int32)LinesPerFrame();
        EXPECT_LE(units, budget + 17 * (int32)LinesPerFrame());
        EXPECT_GE(units, budget - 17 * (int32)LinesPerFrame());
    }

    WriteRegisterPagePort(0x00, 0x3030);
    EXPECT_FALSE(ReadRegisterPagePort(0x3030) & FX_SFR_GO);
    WriteRegisterPagePort((uint8)GSU_STOP, 0x301E);
    WriteRegisterPagePort((uint8)(GSU_STOP >> 8), 0x301F);
    EXPECT_TRUE(ReadRegisterPagePort(0x3030) & FX_SFR_GO) << "the job waits for the line end";
    WriteRegisterPagePort(0x20, 0x3030);
    EXPECT_FALSE(ReadRegisterPagePort(0x3030) & FX_SFR_GO) << "a GO write runs at once";
    for (int read = 0; read < 4; read++)
        EXPECT_EQ(ReadRegisterPagePort(0x3031) & 0x80, 0x80) << read;
    EXPECT_EQ(ReadRegisterPagePort(0x3031) & 0x80, 0);
    EXPECT_EQ(CpuState.IrqSources & IRQ_SOURCE_SUPERFX, 0);
}

TEST_F(SuperFXHost, TheRunnerChoosesTheCore)
{
    struct RunnerCase {
        const char *Option;
        int Status;
        const char *Error;
    };
    constexpr RunnerCase CASES[] = {
        {"--superfx-core portable", 0, ""},
        {"--superfx-core fast", 0, ""},
        {"--superfx-core slow", 2, "--superfx-core needs portable or fast\n"},
    };
    testfolder::Folder folder;
    for (const RunnerCase &c : CASES) {
        SCOPED_TRACE(c.Option);
        const std::string err = folder.File("stderr.txt");
        const std::string command = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --frames 5 " + c.Option +
                                    " " + CART + " >/dev/null 2>" + err;
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.Status);
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), c.Error);
    }
}

// What the main CPU reads of the window after four jobs of our window
// cartridge, on each core: the acknowledge of each (six reads of 3031 after
// a STOP that raises IRQ), the flags written into SFR before a job that sets
// none, and code in the cache RAM, whose partly written second line runs
// from the program bank on both.
TEST(SuperFXWindow, EachCoreReadsBackWhatItsRulesSay)
{
    struct CoreCase {
        uint8 Override;
        const char *Name;
        uint8 Acknowledge[6];
    };
    constexpr CoreCase CASES[] = {
        {0, "fast", {0x80, 0x80, 0x80, 0x80, 0x00, 0x00}},
        {2, "portable", {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    StartCoreOnce();
    const uint8 saved = Settings.SuperFXCoreOverride;
    for (const CoreCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        Settings.SuperFXCoreOverride = c.Override;
        RunCartridgeUntilDone("superfx_window");
        EXPECT_EQ(WorkRamBytes(0x20, 6), std::vector<uint8>(c.Acknowledge, c.Acknowledge + 6));
        EXPECT_EQ(WorkRamWord(0x26), 0x005A);         // job 1's R0
        EXPECT_EQ((int)Memory.WorkRam[0x28], 0x1C);   // S, CY and OV as written
        EXPECT_EQ(WorkRamWord(0x2E), 0x0033);         // R0 from the program bank
        EXPECT_EQ(WorkRamWord(0x30), 0x0044);         // R1 from the whole line
        EXPECT_EQ((int)Memory.WorkRam[0x32], 0x80);   // STOP raised IRQ: the first read shows it
    }
    Settings.SuperFXCoreOverride = saved;
}
