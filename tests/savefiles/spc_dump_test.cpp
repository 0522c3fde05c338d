// Sound-unit dumps read back by a parser written from the public SPC file
// description, and by file(1).
#include <gtest/gtest.h>

#include "apu.h"
#include "desktop.h"
#include "frame_harness.h"
#include "keep_globals.h"
#include "read_back.h"
#include "spcdump.h"
#include "test_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The public layout: 33-byte signature, 26, 26, tag flag (26 tagged, 27 not),
// minor version; registers PC (LE), A, X, Y, PSW, SP at 0x25; 64 KB RAM at
// 0x100; 128 DSP registers at 0x10100; 64 bytes of extra RAM at 0x101C0.
struct SpcFile {
    std::string Signature;
    uint8 Marks[2], TagFlag, Minor;
    uint16 PC;
    uint8 A, X, Y, PSW, SP;
    std::vector<uint8> Ram, Dsp, ExtraRam;
};

bool ParseSpc(const std::vector<uint8> &f, SpcFile &out)
{
    if (f.size() < 0x10200)
        return false;
    out.Signature.assign((const char *)f.data(), 33);
    out.Marks[0] = f[0x21];
    out.Marks[1] = f[0x22];
    out.TagFlag = f[0x23];
    out.Minor = f[0x24];
    out.PC = (uint16)(f[0x25] | f[0x26] << 8);
    out.A = f[0x27];
    out.X = f[0x28];
    out.Y = f[0x29];
    out.PSW = f[0x2A];
    out.SP = f[0x2B];
    out.Ram.assign(f.begin() + 0x100, f.begin() + 0x10100);
    out.Dsp.assign(f.begin() + 0x10100, f.begin() + 0x10180);
    out.ExtraRam.assign(f.begin() + 0x101C0, f.begin() + 0x10200);
    return true;
}

class SpcDumpTest : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(SoundOutputState), Keep(SoundUnitState)};
    testfolder::Folder Folder;
};

// A running cartridge's sound state lands at the published offsets, and the
// parts the layout leaves unused stay zero.
TEST_F(SpcDumpTest, RunningCartridgeStateAtThePublishedOffsets)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
    RunFrames(30);
    const std::string path = Folder.File("demo_000.spc");
    ASSERT_TRUE(SaveSpcDump(path.c_str(), false));
    const std::vector<uint8> f = ReadFileBytes(path);
    ASSERT_EQ(f.size(), SPC_FILE_SIZE);
    SpcFile spc;
    ASSERT_TRUE(ParseSpc(f, spc));
    EXPECT_EQ(spc.Signature, "SNES-SPC700 Sound File Data v0.30");
    EXPECT_EQ(spc.Marks[0], 26);
    EXPECT_EQ(spc.Marks[1], 26);
    EXPECT_EQ(spc.TagFlag, 27) << "no ID666 tag is written";
    EXPECT_EQ(spc.Minor, 30);
    EXPECT_EQ(spc.PC, SoundCpuState.PC);
    EXPECT_EQ(spc.PC, (uint16)(SoundCpuState.PcPtr - SoundCpuState.Ram));
    EXPECT_EQ(spc.A, SoundCpuState.A);
    EXPECT_EQ(spc.X, SoundCpuState.X);
    EXPECT_EQ(spc.Y, SoundCpuState.Y);
    EXPECT_EQ(spc.PSW, SoundCpuState.P);
    EXPECT_EQ(spc.SP, SoundCpuState.S);
    EXPECT_EQ(0, memcmp(spc.Ram.data(), SoundCpuState.Ram, 0x10000));
    EXPECT_EQ(0, memcmp(spc.Dsp.data(), SoundUnitState.DspRegisters, 128));
    EXPECT_EQ(0, memcmp(spc.ExtraRam.data(), SoundUnitState.RamUnderRom, 64));
    EXPECT_EQ(0, memcmp(f.data() + 0x10180, SoundUnitState.RamUnderRom, 64)) << "the hidden RAM is there twice";
    for (uint32 i = 0x2C; i < 0x100; i++)
        ASSERT_EQ(f[i], 0) << "byte " << i;
    EXPECT_NE(spc.Dsp[0x4C] | spc.Dsp[0x5C] | spc.Dsp[0x0C], 0) << "the demo's tone has keyed a voice";
    EXPECT_FALSE(SoundOutputState.Mute) << "the sound is unmuted afterwards";

    const std::string kind = CommandOutput("file -b " + path);
    EXPECT_NE(kind.find("SPC700"), std::string::npos) << kind;
}

TEST_F(SpcDumpTest, KeepMutedLeavesTheSoundMuted)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
    SetSoundMute(false);
    ASSERT_TRUE(SaveSpcDump(Folder.File("a.spc").c_str(), true));
    EXPECT_TRUE(SoundOutputState.Mute);
}

// A file that cannot be written gives false, leaves nothing behind and still
// gives the sound back.
TEST_F(SpcDumpTest, UnwritableFileFailsWithoutAFile)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
    const std::string missing = Folder.File("no/such/folder.spc");
    EXPECT_FALSE(SaveSpcDump(missing.c_str(), false));
    EXPECT_FALSE(SoundOutputState.Mute);
    // The file that had the name stays as it was when the dump fails.
    std::filesystem::create_directory(Folder.File("taken.spc"));
    EXPECT_FALSE(SaveSpcDump(Folder.File("taken.spc").c_str(), false));
    EXPECT_TRUE(std::filesystem::is_directory(Folder.File("taken.spc")));
    std::filesystem::remove(Folder.File("taken.spc"));
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path));
}

// The runner's --spc-dump writes the same layout after its last frame.
TEST_F(SpcDumpTest, RunnerWritesTheDump)
{
    const std::string path = Folder.File("run.spc");
    const std::string command = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --frames 20 --spc-dump " +
                                path + " " + OwnCartridge("demo") + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8> f = ReadFileBytes(path);
    SpcFile spc;
    ASSERT_TRUE(ParseSpc(f, spc));
    EXPECT_EQ(f.size(), SPC_FILE_SIZE);
    EXPECT_EQ(spc.Signature, "SNES-SPC700 Sound File Data v0.30");
}

}  // namespace

namespace {

// The desktop command: the next free "_NNN" name; with all 1000 taken the
// dump is refused and "_999" keeps its bytes.
TEST_F(SpcDumpTest, NumberedNamesAndAllNamesTaken)
{
    KeepGlobals kept{Keep(Memory.RomFileName), Keep(SpcFolder), Keep(SpcCounter), Keep(StatusMessages)};
    ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
    snprintf(Memory.RomFileName, sizeof Memory.RomFileName, "%s", Folder.File("Game.sfc").c_str());
    SpcFolder[0] = 0;
    ASSERT_TRUE(SpcDumpToNextName(false));
    EXPECT_EQ(ReadFileBytes(Folder.File("Game_000.spc")).size(), SPC_FILE_SIZE);
    EXPECT_STREQ(StatusMessages.Title.Text, "Game_000.spc saved");
    ASSERT_TRUE(SpcDumpToNextName(false));
    EXPECT_TRUE(std::filesystem::exists(Folder.File("Game_001.spc")));

    for (int n = 2; n < 1000; n++) {
        char name[32];
        snprintf(name, sizeof name, "Game_%03d.spc", n);
        std::ofstream(Folder.File(name)) << "kept";
    }
    EXPECT_FALSE(SpcDumpToNextName(false));
    EXPECT_EQ(ReadFileBytes(Folder.File("Game_999.spc")).size(), 4u) << "the last name was written over";
    EXPECT_NE(std::string(StatusMessages.Title.Text).find("Error!"), std::string::npos);
}

}  // namespace
