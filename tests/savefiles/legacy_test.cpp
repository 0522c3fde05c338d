// The older snapshot generation: files built here from the old record
// layouts (versions 2, 3 and 4) load into the current records; a damaged
// one is refused and changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apu.h"
#include "cpu.h"
#include "dma.h"
#include "demo_cart_fixture.h"
#include "headless.h"
#include "legacy.h"
#include "ppu.h"
#include "read_back.h"
#include "snapshot.h"
#include "test_folder.h"

namespace {

// Writes the low width bytes of value, lowest byte first, over bytes that already exist: b must
// hold at least at + width of them, since nothing here grows it. Negative numbers go in through a
// cast, so -3 at width 2 becomes FD FF.
void Put(std::vector<uint8> &b, uint32 at, uint32 width, uint32 value)
{
    for (uint32 i = 0; i < width; i++)
        b[at + i] = (uint8)(value >> (8 * i));
}

void Block(std::vector<uint8> &file, const char *tag, const std::vector<uint8> &data)
{
    char header[12];
    // Four tag characters, six digits and a colon make 11 bytes; the twelfth is the terminating
    // zero, which is left out of the file. The largest block here, 131072 bytes, fits the six
    // digits.
    snprintf(header, sizeof header, "%s%06u:", tag, (unsigned)data.size());
    file.insert(file.end(), header, header + 11);
    file.insert(file.end(), data.begin(), data.end());
}

std::vector<uint8> Raw(const uint8 *p, uint32 n) { return std::vector<uint8>(p, p + n); }

// A legacy file of the running machine, written from the old layouts.
std::vector<uint8> LegacyFile(uint32 version, bool sound, uint32 spriteBase = 0x2000)
{
    std::vector<uint8> file;
    char line[16];
    // The line is 14 bytes long with the version digits at indexes 9 to 12, which is where the
    // damage test changes one.
    snprintf(line, sizeof line, "#!vodlek:%04u\n", (unsigned)version);
    file.insert(file.end(), line, line + 14);
    // The range runs one past strlen, so the name block includes its terminating zero.
    std::vector<uint8> name(SnapshotBaseName(Memory.RomFileName), SnapshotBaseName(Memory.RomFileName) +
                                                                       strlen(SnapshotBaseName(Memory.RomFileName)) + 1);
    Block(file, "NAM:", name);
    Block(file, "HiR:", std::vector<uint8>(65, 0));

    const CpuStateRecord &c = CpuState;
    std::vector<uint8> cpu(72, 0);
    Put(cpu, 0, 4, c.Flags & ~0x207u);
    cpu[12] = c.BranchSkip;
    cpu[13] = c.NmiActive;
    cpu[14] = c.IrqSources;
    cpu[15] = c.WaitingForInterrupt;
    cpu[17] = c.NextEventKind;
    Put(cpu, 32, 2, c.FastRomCycles);
    // Version 3 keeps these counters as 16-bit fields near the start of the block, while versions
    // 2 and 4 use 32-bit fields from offset 48. The version 3 cycle count is a fixed value rather
    // than the machine's own: 0xFFF0 is 65520, and 65520 - 65536 = -16.
    if (version == 3) {
        Put(cpu, 4, 2, 0xFFF0);         // a cycle count of -16
        Put(cpu, 6, 2, (uint32)c.NextEvent);
        Put(cpu, 10, 2, c.VCounter);
    } else {
        Put(cpu, 48, 4, (uint32)c.Cycles);
        Put(cpu, 52, 4, (uint32)c.NextEvent);
        Put(cpu, 56, 4, c.VCounter);
    }
    Block(file, "CPU:", cpu);
    std::vector<uint8> reg(16, 0);
    // Must run before Registers is read below, so that the block holds the registers as they stand
    // after this call.
    CpuPreSave();
    const CpuRegisters &r = Registers;
    reg[0] = r.PB;
    reg[1] = r.DB;
    Put(reg, 2, 2, r.P);
    Put(reg, 4, 2, r.A);
    Put(reg, 6, 2, r.D);
    Put(reg, 8, 2, r.S);
    Put(reg, 10, 2, r.X);
    Put(reg, 12, 2, r.Y);
    Put(reg, 14, 2, r.PC);
    Block(file, "REG:", reg);

    const PpuState &p = PPU;
    std::vector<uint8> ppu(3124, 0);
    ppu[0] = p.BGMode;
    ppu[2] = p.Brightness;
    ppu[5] = p.VramIncrement;
    Put(ppu, 6, 2, p.VramAddress);
    // Each background takes 22 bytes from offset 20. The last field written, at 20 + 66 + 12 = 98,
    // ends before the palette at 104.
    for (uint32 k = 0; k < 4; k++) {
        Put(ppu, 20 + 22 * k, 2, p.BG[k].MapBase);
        Put(ppu, 20 + 22 * k + 4, 2, p.BG[k].HScroll);
        Put(ppu, 20 + 22 * k + 10, 2, p.BG[k].TileBase);
        Put(ppu, 20 + 22 * k + 12, 2, p.BG[k].MapSize);
    }
    for (uint32 i = 0; i < 256; i++)
        Put(ppu, 104 + 2 * i, 2, p.Cgram[i]);
    Put(ppu, 618 + 14 * 5, 2, (uint32)(int32)-3);   // sprite 5 at x = -3
    ppu[618 + 14 * 5 + 9] = 6;
    Put(ppu, 2464, 2, p.ScreenHeight);
    ppu[3030] = 1;
    // The sprite tile base and the separate select value at 3116 are written for each version, but
    // the load reads them differently: version 2 gives base 2 * 0x2000 = 0x4000 and select 0, the
    // later ones 0x2000 and 0x4000.
    Put(ppu, 2478, 2, spriteBase);
    Put(ppu, 3116, 2, 0x4000);
    memcpy(ppu.data() + 2482, p.Oam, 544);
    ppu[3084 + 4] = 2;                              // sprites: XOR
    Block(file, "PPU:", ppu);

    std::vector<uint8> dma(192, 0);
    // Every channel gets values made from its own number, so a wrong 24-byte stride shows up:
    // channel 5 has its address at 24 * 5 + 6 = 126, holding 0x1005.
    for (uint32 ch = 0; ch < 8; ch++) {
        dma[24 * ch + 3] = (uint8)(ch & 7);
        Put(dma, 24 * ch + 6, 2, 0x1000 + ch);
        dma[24 * ch + 20] = (uint8)ch;
    }
    Block(file, "DMA:", dma);
    Block(file, "VRA:", Raw(Memory.VideoRam, 65536));
    Block(file, "RAM:", Raw(Memory.WorkRam, 131072));
    // A fixed fill instead of the live save RAM, so the tests can recognise bytes that came from
    // the file.
    std::vector<uint8> sram(65536, 0x3C);
    Block(file, "SRA:", sram);
    Block(file, "FIL:", Raw(Memory.RegisterMirror, 32768));
    // A file without sound ends here and lacks the APU, ARE, ARA and SOU blocks altogether.
    if (!sound)
        return file;
    std::vector<uint8> apu(224, 0);
    Put(apu, 0, 4, (uint32)SoundUnitState.Cycles);
    apu[4] = SoundUnitState.BootRomShown;
    memcpy(apu.data() + 11, SoundUnitState.DspRegisters, 128);
    for (uint32 t = 0; t < 3; t++) {
        Put(apu, 210 + 2 * t, 2, SoundUnitState.TimerTarget[t]);
        apu[216 + t] = SoundUnitState.TimerEnabled[t];
    }
    Block(file, "APU:", apu);
    // Comes before the reads of SoundCpuState below, so the block takes the register values this
    // call leaves.
    PackSoundCpuRegisters();
    std::vector<uint8> are(8, 0);
    are[0] = SoundCpuState.P;
    are[2] = SoundCpuState.A;
    are[3] = SoundCpuState.Y;
    are[4] = SoundCpuState.X;
    are[5] = SoundCpuState.S;
    Put(are, 6, 2, SoundCpuState.PC);
    Block(file, "ARE:", are);
    Block(file, "ARA:", Raw(SoundCpuState.Ram, 65536));
    // The size is 48 leading bytes plus eight voices of 8352 bytes: 48 + 66816 = 66864. Voice 3
    // has its pitch at 48 + 25056 + 12 = 25116, set to 8003.
    std::vector<uint8> sou(66864, 0);
    Put(sou, 16, 4, 1);                             // echo length
    for (uint32 v = 0; v < 8; v++) {
        Put(sou, 48 + 8352 * v + 12, 4, 8000 + v);  // pitch in Hz
        Put(sou, 48 + 8352 * v + 8294, 2, 0xFFFE);  // previous sample -2
        Put(sou, 48 + 8352 * v + 8256, 4, 3);
    }
    Block(file, "SOU:", sou);
    return file;
}

class Legacy : public DemoCartTest {
protected:
    void SetUp() override { OpenDemo(25); }
};

TEST_F(Legacy, FilesOfVersionsTwoToFourLoadIntoTheCurrentRecords)
{
    for (uint32 version : {2u, 3u, 4u}) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Opened anew for each version, so that no round builds its file from the state the
        // previous one loaded.
        OpenDemo(25);
        const std::vector<uint8> file = LegacyFile(version, true);
        const std::vector<uint8> wram(Memory.WorkRam, Memory.WorkRam + 0x20000);
        // Copied after LegacyFile, which calls CpuPreSave, so these are the values that went into
        // the file.
        const CpuRegisters regs = Registers;
        const uint16 cgram = PPU.Cgram[1];
        memset(Memory.SaveRam + 0x10000, 0x77, 16);
        // Gives the machine time to move away from the saved state; otherwise the comparisons
        // below could pass without the load restoring anything.
        RunFrames(10);
        ASSERT_TRUE(UnfreezeLegacyImage(file.data(), (uint32)file.size()));
        EXPECT_EQ(0, memcmp(Memory.WorkRam, wram.data(), wram.size()));
        EXPECT_EQ(Registers.PC, regs.PC);
        EXPECT_EQ(Registers.PB, regs.PB);
        EXPECT_EQ(Registers.P, regs.P);
        EXPECT_EQ(PPU.Cgram[1], cgram);
        EXPECT_EQ(PPU.Sprites[5].X, -3);
        EXPECT_EQ(PPU.Sprites[5].Palette, 6);
        EXPECT_EQ(PPU.ClipWindowLogic[4], 2);
        EXPECT_EQ(DMA[5].Mode, 5);
        EXPECT_EQ(DMA[5].AAddress, 0x1005);
        EXPECT_EQ(DMA[6].LineCount, 6);
        EXPECT_EQ(Memory.SaveRam[0], 0x3C);
        EXPECT_EQ(Memory.SaveRam[0x10000], 0x77) << "only the first 64 KB of save RAM come from the file";
        EXPECT_EQ(Settings.SoundCpuEnabled, 1);
        EXPECT_EQ(SoundDspState.Voices[3].RateHz, 8003u);
        EXPECT_EQ(SoundDspState.Voices[3].Previous1, -2) << "previous samples are sign-extended";
        if (version == 2) {
            EXPECT_EQ(PPU.SpriteNameBase, 0x4000) << "version 2 doubles the sprite tile base";
            EXPECT_EQ(PPU.SpriteNameSelect, 0);
        } else {
            EXPECT_EQ(PPU.SpriteNameBase, 0x2000);
            EXPECT_EQ(PPU.SpriteNameSelect, 0x4000);
        }
        if (version == 3) {
            EXPECT_EQ(CpuState.Cycles, -16) << "version 3's 16-bit cycle count is sign-extended";
        }
        RunFrames(5);   // and the machine runs on
    }
}

TEST_F(Legacy, AFileWithoutSoundTurnsSoundOffAndDamagedFilesChangeNothing)
{
    const std::vector<uint8> quiet = LegacyFile(4, false);
    ASSERT_TRUE(UnfreezeLegacyImage(quiet.data(), (uint32)quiet.size()));
    EXPECT_EQ(Settings.SoundCpuEnabled, 0);

    // The damaged files are built from a newly opened demo, not from the state the quiet file left
    // behind.
    OpenDemo(5);
    const std::vector<uint8> good = LegacyFile(4, true);
    struct Damage {
        const char *What;
        std::vector<uint8> File;
    };
    std::vector<Damage> cases;
    // The last block still announces 66864 bytes, but only 66764 of them remain.
    cases.push_back({"cut in the DSP block", std::vector<uint8>(good.begin(), good.end() - 100)});
    std::vector<uint8> newer = good;
    newer[12] = '5';
    cases.push_back({"version 5", newer});
    std::vector<uint8> bg = good;
    // Offset of the first PPU data byte: the version line, then the NAM, HiR, CPU and REG blocks
    // with their 11-byte headers, then the PPU header. With an eight-character name that is 14 +
    // 20 + 76 + 83 + 27 + 11 = 231. It must follow any change to the order or sizes in LegacyFile.
    const size_t ppuData = 14 + (11 + strlen(SnapshotBaseName(Memory.RomFileName)) + 1) + (11 + 65) + (11 + 72) +
                           (11 + 16) + 11;
    bg[ppuData] = 8;
    cases.push_back({"BG mode 8", bg});
    std::vector<uint8> noReg = good;
    // Steps back over the PPU header, the 16 register bytes and the REG header to the R of its
    // tag, which then reads XEG.
    noReg[ppuData - 11 - 16 - 11] = 'X';
    cases.push_back({"the register block renamed", noReg});

    testfolder::Folder folder;
    for (const Damage &d : cases) {
        // Taken anew for each case, before both attempts, so the checks at the end cover the load
        // from memory and the load from the file together.
        const std::vector<uint8> wram(Memory.WorkRam, Memory.WorkRam + 0x20000);
        const CpuRegisters regs = Registers;
        const uint8 mode = PPU.BGMode;
        EXPECT_FALSE(UnfreezeLegacyImage(d.File.data(), (uint32)d.File.size())) << d.What;
        const std::string path = folder.File("damaged.000");
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(d.File.data(), 1, d.File.size(), f);
        fclose(f);
        // Cleared so that the text checked below can only come from this call and not from an
        // earlier case.
        LastCoreMessage[0] = 0;
        EXPECT_FALSE(UnfreezeGame(path.c_str())) << d.What;
        EXPECT_STREQ(LastCoreMessage, SNAPSHOT_NOT_FORMAT_TEXT) << d.What;
        EXPECT_EQ(0, memcmp(Memory.WorkRam, wram.data(), wram.size())) << d.What;
        EXPECT_EQ(Registers.PC, regs.PC) << d.What;
        EXPECT_EQ(PPU.BGMode, mode) << d.What;
    }
}

// The fuzz target's complete seed, written by LegacyFile(4, true), still
// reaches the convert and install path rather than stopping at a block.
TEST_F(Legacy, TheFuzzSeedIsAWholeFileThatLoads)
{
    const std::vector<uint8> seed =
        ReadFileBytes(std::string(TAMRIKOV_SOURCE_DIR) + "/fuzz/corpus/legacy/complete-with-sound");
    // The size tells a file with sound from one without: the blocks before the sound part come to
    // about 298 KB, and the sound RAM and DSP blocks add 65536 and 66864 bytes.
    ASSERT_GT(seed.size(), 400000u);
    LastCoreMessage[0] = 0;
    EXPECT_TRUE(UnfreezeLegacyImage(seed.data(), (uint32)seed.size()));
    // Zeroing the byte between two loads proves that the second one writes it, whatever the first
    // left there.
    Memory.SaveRam[0] = 0;
    ASSERT_TRUE(UnfreezeLegacyImage(seed.data(), (uint32)seed.size()));
    EXPECT_EQ(Memory.SaveRam[0], 0x3C) << "the save RAM block was installed";
}

TEST(LegacyBlocks, TheLengthEndsAtTheFirstNonDigitAndTheStreamNeverStepsBack)
{
    // The header is a fixed 11 bytes even when the number is short: 12 ends at the colon and
    // spaces fill the rest, so the data starts at offset 11.
    const std::string file = "CPU:12:    abcdefghijklREG:0:      ";
    SnapshotReader r{(const uint8 *)file.data(), (uint32)file.size(), 0};
    uint8 buf[4] = {};
    // The block has 12 bytes and the buffer takes 4. The other 8 are passed over, which puts the
    // position at 11 + 12 = 23, the start of the REG tag.
    EXPECT_EQ(ReadLegacySnapshotBlock(r, "CPU:", buf, 4), 1);
    EXPECT_EQ(0, memcmp(buf, "abcd", 4));
    EXPECT_EQ(r.Pos, 23u) << "the surplus is skipped";
    EXPECT_EQ(ReadLegacySnapshotBlock(r, "REG:", buf, 4), -1) << "a zero length is absent";
    // The text has no such tag, and the result is the same -1 as for a zero length.
    EXPECT_EQ(ReadLegacySnapshotBlock(r, "APU:", buf, 4), -1);
}

}  // namespace
