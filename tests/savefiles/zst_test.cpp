// The foreign ".zst" save state: an export has the format's size and loads
// back into the same machine; a damaged file is refused and changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apu.h"
#include "cpu.h"
#include "demo_cart_fixture.h"
#include "frontend.h"
#include "gfx.h"
#include "headless.h"
#include "ppu.h"
#include "read_back.h"
#include "snapshot.h"
#include "test_folder.h"
#include "zst.h"

namespace {

// These tests compare snapshots of a running demo machine, taken as plain copies of its picture
// and memories, around exports and imports of the state. An image is exported either to a file or
// to a byte vector, and the same vector can be edited to make damaged input. The machine lives in
// globals, so each import acts on the machine the snapshots read, and a snapshot must be taken
// before the step it is compared across.
struct Machine {
    std::vector<uint8> Picture, Wram, Vram, Aram;
};

// Rows are copied one at a time because they lie Renderer.RowBytes apart in the buffer while only
// 512 bytes of each are kept, giving 224 * 512 = 114688 picture bytes.
Machine Take()
{
    Machine m;
    for (uint32 y = 0; y < 224; y++) {
        const uint8 *row = (const uint8 *)Renderer.MainBuffer + y * Renderer.RowBytes;
        m.Picture.insert(m.Picture.end(), row, row + 512);
    }
    m.Wram.assign(Memory.WorkRam, Memory.WorkRam + 0x20000);
    m.Vram.assign(Memory.VideoRam, Memory.VideoRam + 0x10000);
    m.Aram.assign(SoundCpuState.Ram, SoundCpuState.Ram + 0x10000);
    return m;
}

void ExpectSame(const Machine &a, const Machine &b, const char *what)
{
    EXPECT_TRUE(a.Picture == b.Picture) << what << ": picture";
    EXPECT_TRUE(a.Wram == b.Wram) << what << ": work RAM";
    EXPECT_TRUE(a.Vram == b.Vram) << what << ": video RAM";
    EXPECT_TRUE(a.Aram == b.Aram) << what << ": sound RAM";
}

std::vector<uint8> Export()
{
    uint8 *data;
    uint32 size;
    EXPECT_TRUE(ZsnesStateImage(&data, &size));
    std::vector<uint8> v(data, data + size);
    // The image buffer belongs to the caller, so it is released once the vector holds its own
    // copy.
    free(data);
    return v;
}

void WriteFile(const std::string &path, const std::vector<uint8> &data)
{
    FILE *f = fopen(path.c_str(), "wb");
    // A fatal assertion returns from this helper only, which is why it returns void; the calling
    // test goes on.
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

class Zst : public DemoCartTest {
protected:
    void SetUp() override { OpenDemo(25); }
};

TEST_F(Zst, AnExportHasTheFormatsSizeAndLoadsBackIntoTheSameMachine)
{
    testfolder::Folder folder;
    const std::string path = folder.File("demo.zst");
    ASSERT_TRUE(SaveZsnesState(path.c_str()));
    const std::vector<uint8> file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), (size_t)ZST_SOUND_BYTES);
    EXPECT_EQ(0, memcmp(file.data(), ZST_MAGIC, 26));
    EXPECT_EQ(file[0x24], 1);
    EXPECT_EQ(0, memcmp(file.data() + 0xC13, Memory.WorkRam, 0x20000));

    // The file imported twice into a machine that ran on: each time it ends
    // in the same machine after the same frames, and at once holds the
    // exported memories.
    const Machine exported = Take();
    // Running on moves the machine away from the file, so the checks below show what the import
    // put back.
    RunFrames(30);
    ASSERT_TRUE(LoadZsnesState(path.c_str()));
    // The picture is not compared here; it is compared at the end, after both imports have run 20
    // frames.
    EXPECT_TRUE(exported.Wram == Take().Wram);
    EXPECT_TRUE(exported.Vram == Take().Vram);
    EXPECT_TRUE(exported.Aram == Take().Aram);
    const std::vector<uint8> again = Export();
    // Equal sizes keep the index i within both images in the loop below.
    ASSERT_EQ(again.size(), file.size());
    // Not the same: the colours-changed flag, and the timer targets, which
    // the import writes and so marks as written.
    for (size_t i = 0; i < file.size(); i++)
        if (i != 0xB3 && (i < 0x40C4C || i > 0x40C4E)) {
            EXPECT_EQ(again[i], file[i]) << "a loaded export writes the same image again, offset " << i;
        }
    RunFrames(20);
    const Machine first = Take();
    // Seven more frames make the second import start from another state than the first did.
    RunFrames(7);
    ASSERT_TRUE(UnfreezeGame(path.c_str())) << "the snapshot loader recognises the format";
    RunFrames(20);
    ExpectSame(first, Take(), "second import");
}

TEST_F(Zst, AnExportWithSoundOffIsTheShortLayoutAndTurnsSoundOff)
{
    Settings.SoundCpuEnabled = 0;
    const std::vector<uint8> quiet = Export();
    ASSERT_EQ(quiet.size(), (size_t)ZST_FIXED_BYTES);
    EXPECT_EQ(quiet[0x24], 0);
    // Sound is switched on again so that the 0 expected below can only come from the import.
    Settings.SoundCpuEnabled = 1;
    ASSERT_TRUE(LoadZsnesStateImage(quiet.data(), (uint32)quiet.size()));
    EXPECT_EQ(Settings.SoundCpuEnabled, 0);
}

TEST_F(Zst, TheSpriteSizeSetAndScreenQuadrantsFollowTheRegisters)
{
    PPU.SpriteSizeSelect = 6;
    PPU.BG[1].MapSize = 3;
    PPU.BG[1].MapBase = 0x800;
    const std::vector<uint8> file = Export();
    // Set 6 goes out as the bytes 1 and 4, and the import turns that pair into set 0, so the
    // number itself does not survive the round trip.
    EXPECT_EQ(file[0x59], 1);
    EXPECT_EQ(file[0x5A], 4);
    // The map base counts words and the file holds byte addresses: 0x800 words is 0x1000 bytes,
    // and each further screen adds 0x800 bytes, giving 0x1800, 0x2000 and 0x2800. The + 2 selects
    // background 1 in a table of two-byte entries.
    EXPECT_EQ(ReadLe16(file.data() + 0x73 + 2), 0x1800);
    EXPECT_EQ(ReadLe16(file.data() + 0x7B + 2), 0x2000);
    EXPECT_EQ(ReadLe16(file.data() + 0x83 + 2), 0x2800);
    ASSERT_TRUE(LoadZsnesStateImage(file.data(), (uint32)file.size()));
    EXPECT_EQ(PPU.SpriteSizeSelect, 0);
    EXPECT_EQ(PPU.BG[1].MapBase, 0x800);
    EXPECT_EQ(PPU.BG[1].MapSize, 3);
}

TEST_F(Zst, ADamagedFileIsRefusedWithItsMessageAndChangesNothing)
{
    const std::vector<uint8> good = Export();
    struct Damage {
        const char *What;
        std::vector<uint8> File;
    };
    std::vector<Damage> cases;
    // Work RAM fills 0xC13 up to 0x20C13, so a cut at 0x20000 falls inside it.
    cases.push_back({"cut in the fixed part", std::vector<uint8>(good.begin(), good.begin() + 0x20000)});
    cases.push_back({"cut in the sound part", std::vector<uint8>(good.begin(), good.end() - 1)});
    std::vector<uint8> magic = good;
    // Offset 25 is the last of the 26 magic bytes, so a comparison one byte short would miss this
    // change.
    magic[25] = '7';
    cases.push_back({"bad magic", magic});
    std::vector<uint8> mode = good;
    // Background modes run from 0 to 7, so 8 is the first value out of range.
    mode[0x66] = 8;
    cases.push_back({"BG mode 8", mode});
    std::vector<uint8> step = good;
    step[0xA9] = 3;
    cases.push_back({"video-RAM step", step});
    std::vector<uint8> height = good;
    height[0xB7] = 100;
    cases.push_back({"screen height", height});
    std::vector<uint8> size = good;
    // The screen size is a two-bit value, 0 to 3, so 4 is the first one past it.
    size[0x8B + 2] = 4;
    cases.push_back({"screen size 4", size});
    std::vector<uint8> oam = good;
    oam[0x62] = 2;
    cases.push_back({"OAM address", oam});

    testfolder::Folder folder;
    // The machine moves on from the exported state, so that even a partly applied file would show
    // as a difference.
    RunFrames(3);
    for (const Damage &d : cases) {
        const Machine before = Take();
        const CpuRegisters regs = Registers;
        const uint8 bgMode = PPU.BGMode;
        EXPECT_FALSE(LoadZsnesStateImage(d.File.data(), (uint32)d.File.size())) << d.What;
        const std::string path = folder.File("damaged.zst");
        WriteFile(path, d.File);
        // Clearing the message ensures that the text compared below comes from this load and not
        // from the case before.
        LastCoreMessage[0] = 0;
        EXPECT_FALSE(LoadZsnesState(path.c_str())) << d.What;
        EXPECT_STREQ(LastCoreMessage, ZST_REFUSED_TEXT) << d.What;
        EXPECT_FALSE(UnfreezeGame(path.c_str())) << d.What;
        ExpectSame(before, Take(), d.What);
        // The program counter and background mode are not part of the snapshot, so they are
        // checked separately.
        EXPECT_EQ(Registers.PC, regs.PC) << d.What;
        EXPECT_EQ(PPU.BGMode, bgMode) << d.What;
    }
}

}  // namespace
