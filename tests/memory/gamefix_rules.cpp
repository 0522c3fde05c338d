// Per-game rules on cartridge images built in memory, and the user's
// per-game overrides from "TOV_USER.ini".
#include <gtest/gtest.h>


#include <unistd.h>

#include <cstdio>
#include <string>

#include "apu.h"
#include "dspchip.h"
#include "sa1.h"
#include "cpu.h"
#include "databases.h"
#include "gamefix.h"
#include "memmap.h"
#include "romname.h"
#include "settings.h"
#include "keep_globals.h"
#include "test_folder.h"

namespace {

// Describes one cartridge for Load. The tests fill it by position, as in {false, "ANY", nullptr,
// "AWVJ"}, so the order of the fields matters, and a new field belongs at the end.
struct Image {
    bool hiRom = false;
    const char *header = "";     // bytes at $7FC0 / $FFC0 (space padded to 21)
    const char *title = nullptr; // RomName; defaults to the trimmed header
    // Load copies exactly four bytes from here, so the text must hold at least four characters,
    // blanks included.
    const char *gameCode = "    ";
    uint8 romType = 0;
    // The tests with a user file write their settings under "[12345678]", which is this default in
    // hex. Changing it without changing those sections would leave the overrides unmatched.
    uint32 crc = 0x12345678;
};

// A test calls Load, then changes single bytes or settings, then runs Memory.ApplyGameFixes and
// reads the globals. Changes made before Load would be lost, because Load clears the low part of
// the image and resets the settings the rules start from.
class GameFixes : public ::testing::Test {
protected:
    // Memory is set up once for the whole suite, so its image buffer and maps carry over from one
    // test to the next. Load has to put back whatever a test depends on.
    static void SetUpTestSuite() { ASSERT_TRUE(Memory.Init()); }
    static void TearDownTestSuite() { Memory.Deinit(); }

    // What the fixture, its tests and the fixes change.
    KeepGlobals Kept{Keep(Settings), Keep(ExtraSettings), Keep(CpuState), Keep(SoundCpuState), Keep(SA1State),
                     Keep(RomNameInfo), Keep(GameFixWord), Keep(GameDatabaseFolder), Keep(RAMInitialValue),
                     Keep(SRAMInitialValue), Keep(APURAMInitialValue)};

    // The databases sit in the test's own folder.
    static std::string Folder() { return testfolder::Path() + "/"; }

    void SetUp() override {
        snprintf(GameDatabaseFolder, sizeof GameDatabaseFolder, "%s", Folder().c_str());
    }

    // What identification leaves behind before the fixes run.
    void Load(const Image &img) {
        // Only the first 0x20000 bytes are cleared, which covers both header positions. A test
        // that uses a higher offset, such as 0xE24C5, must set those bytes itself.
        memset(Memory.Rom, 0, 0x20000);
        uint8 *h = Memory.Rom + (img.hiRom ? 0xFFC0 : 0x7FC0);
        // The title field is filled with blanks first, so a short header ends in padding as on a
        // real cartridge. A header text over 21 characters would run into the bytes behind the
        // field.
        memset(h, ' ', 21);
        memcpy(h, img.header, strlen(img.header));
        h[0x16] = img.romType;
        Memory.IsHiRom = img.hiRom;
        Memory.IsLoRom = !img.hiRom;
        const char *title = img.title ? img.title : img.header;
        snprintf(Memory.RomName, sizeof Memory.RomName, "%s", title);
        // Trailing blanks are cut from the name but stay in the image, so a rule can see "STAR FOX
        // " in the header while RomName holds "STAR FOX".
        size_t n = strlen(Memory.RomName);
        while (n && Memory.RomName[n - 1] == ' ')
            Memory.RomName[--n] = 0;
        memcpy(Memory.GameCode, img.gameCode, 4);
        Memory.GameCode[4] = 0;
        Memory.RomType = img.romType;
        Memory.ImageCrc32 = img.crc;
        RomNameInfo.Crc32 = img.crc;
        // Known starting values, so that one case can't pass on what the case before it left. The
        // three fill bytes differ from each other, which shows in the results which of them a rule
        // has changed.
        Settings.CyclesPercentage = 100;
        Settings.IdleLoopSkipEnabled = 1;
        SoundCpuState.CycleUnit = DEFAULT_SOUND_CYCLE_UNIT;
        SRAMInitialValue = 0xAA;
        RAMInitialValue = 0x55;
        APURAMInitialValue = 0xFF;
        CpuState.TriedInterleavedMode2 = 0;
        ExtraSettings.DisableIRQCycleCount = 0;
        GameFixWord = 0xFFFFFFFF;  // must not survive
        // The map is built before the fixes run, because some of them redirect single blocks of
        // it. The layout flags and the image must be in place by then.
        if (img.hiRom)
            Memory.MapHiRom();
        else
            Memory.MapLoRom();
    }

    void WriteUserIni(const std::string &body) {
        // Opening with "wb" replaces the earlier file, so each call leaves only its own sections.
        // The ASSERT below ends this helper alone, not the test that called it.
        FILE *f = fopen((Folder() + "TOV_USER.ini").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(body.c_str(), f);
        fclose(f);
    }
};

// Each case: an image, then the fields the rules must leave.
struct RuleCase {
    // Rows are filled by position, so the columns must keep this order. The PAL line count has no
    // column because the test expects 312 for each row.
    const char *name;
    Image image;
    int32 cyclesPerLine, hblankStart;
    uint32 cycleUnit, fixWord, ntscLines;
    int32 nmiTrigger;
    // A value equal to the one Load sets means that the rules left it alone. STAR FOX, for
    // example, expects a ramFill of 0 instead of the starting 0x55.
    uint8 sramFill, ramFill, apuFill, tried, disableIrq, idleSkip;
    uint16 maxVIrq;
};

// The same bytes Load puts into the SRAM, RAM and sound-RAM fills, named so that untouched columns
// stand out in the table.
constexpr uint8 kAA = 0xAA, k55 = 0x55, kFF = 0xFF;

// Scaled line lengths drop the fraction. AWVJ matches 140 percent: 1368 gives 1915.2, stored as
// 1915, and 1024 gives 1433.6, stored as 1433. The YOSHI'S ISLAND title changes the line length to
// 1477 but leaves the H-blank start at 1024, so the two columns must be set separately.
const RuleCase kCases[] = {
    {"plain title keeps the defaults", {false, "NOTHING SPECIAL"}, 1368, 1024, 14, 0, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"ACCELEBRID", {false, "ACCELEBRID"}, 1290, 1024, 14, 0, 262, 4, 0x60, k55, kFF, 0, 0, 1, 0},
    {"DRAGON KNIGHT 4", {false, "DRAGON KNIGHT 4"}, 1368, 1024, 20, 0, 261, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"HOME IMPROVEMENT header and title", {false, "HOME IMPROVEMENT"}, 2736, 1024, 14, 0, 262, 4, kAA, k55, kFF, 0, 0, 1, 224},
    {"STAR FOX with two blanks", {false, "STAR FOX  ", "STAR FOX"}, 1368, 1024, 14, 0, 262, 4, kAA, 0, kFF, 1, 0, 1, 0},
    {"YOSHI'S ISLAND title", {false, "YOSHI'S ISLAND"}, 1477, 1024, 14, 0, 262, 4, kAA, k55, kFF, 0, 1, 1, 0},
    {"HiROM header on a LoROM image never matches", {false, "LETs PACHINKO"}, 1368, 1024, 14, 0, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"LETs PACHINKO HiROM", {true, "LETs PACHINKO"}, 1368, 1024, 14, FIX_DROP_64K_DMA, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    // "ﾊﾟﾈﾙ ﾃﾞ ﾎﾟﾝ" as a LoROM header
    {"kana header key", {false, "\xCA\xDF\xC8\xD9 \xC3\xDE \xCE\xDF\xDD"}, 1368, 1024, 14, FIX_STOP_VOICE_AT_ONCE, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    // "桃太郎電鉄II"
    {"kanji header key", {false, "\x93\x8D\x91\xBE\x98Y\x93" "d\x93SII"}, 1368, 1024, 14, FIX_TSET_FLAGS_BY_SUBTRACTION, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"ULTIMATE KOMBAT 3", {false, "ULTIMATE KOMBAT 3"}, 1368, 1024, 30, FIX_STOP_VOICE_AT_ONCE, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"ALIEN vs. PREDATOR", {false, "ALIEN vs. PREDATOR"}, 1778, 1024, 14, FIX_LATE_NMI_WINDOW, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"EARTHWORM JIM 2 idle skip off", {false, "EARTHWORM JIM 2"}, 1368, 1024, 30, 0, 262, 4, kAA, k55, kFF, 0, 0, 0, 0},
    {"madden in lower case", {false, "madden 64"}, 1368, 1024, 14, 0, 262, 4, kAA, k55, kFF, 0, 0, 0, 0},
    {"NHL STANLEY CUP", {false, "NHL STANLEY CUP"}, 1368, 1024, 20, 0, 262, 4, kAA, k55, kFF, 0, 0, 0, 0},
    {"CACOMA KNIGHT", {false, "CACOMA KNIGHT"}, 1368, 1024, 14, 0, 262, 45, kAA, k55, kFF, 0, 0, 1, 0},
    {"CRC key", {false, "ANY", nullptr, "    ", 0, 0xD49090EE}, 1368, 1024, 14, 0, 262, 40, kAA, k55, kFF, 0, 0, 1, 0},
    {"CRC sound-RAM fill", {false, "ANY", nullptr, "    ", 0, 0x78BCD558}, 1368, 1024, 14, 0, 262, 4, kAA, k55, 0, 0, 0, 1, 0},
    {"game code A3R", {false, "ANY", nullptr, "A3RE"}, 1409, 1054, 14, 0, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"game code AWVJ", {false, "ANY", nullptr, "AWVJ"}, 1915, 1433, 30, 0, 262, 4, kAA, k55, kFF, 0, 0, 1, 0},
    {"Bahamut Lagoon", {true, "Bahamut Lagoon"}, 1368, 1024, 14, 0, 262, 4, kAA, 0xAA, kFF, 0, 0, 1, 0},
    {"SUPER PINBALL", {false, "SUPER PINBALL"}, 1436, 1024, 14, 0, 262, 4, kAA, 0, kFF, 0, 0, 1, 0},
};

// Load does not reset the line length, the lines per frame, the NMI trigger point or MaxVIrqLine,
// so the fixes must compute them afresh for each image. DRAGON KNIGHT 4 leaves 261 lines, for
// example, and the next row expects 262 again.
TEST_F(GameFixes, TableOfTitles) {
    for (const RuleCase &c : kCases) {
        Load(c.image);
        Memory.ApplyGameFixes();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Settings.CyclesPerLine, c.cyclesPerLine);
        EXPECT_EQ(Settings.HBlankStart, c.hblankStart);
        EXPECT_EQ(SoundCpuState.CycleUnit, c.cycleUnit);
        EXPECT_EQ(GameFixWord, c.fixWord);
        EXPECT_EQ(CpuState.LinesPerFrameNtsc, c.ntscLines);
        EXPECT_EQ(CpuState.LinesPerFramePal, 312u);
        EXPECT_EQ(CpuState.NMITriggerPoint, c.nmiTrigger);
        EXPECT_EQ(SRAMInitialValue, c.sramFill);
        EXPECT_EQ(RAMInitialValue, c.ramFill);
        EXPECT_EQ(APURAMInitialValue, c.apuFill);
        EXPECT_EQ(CpuState.TriedInterleavedMode2, c.tried);
        // Load clears the field of this name in ExtraSettings, while the result is read from the
        // one in CpuState.
        EXPECT_EQ(CpuState.DisableIRQCycleCount, c.disableIrq);
        EXPECT_EQ(Settings.IdleLoopSkipEnabled, c.idleSkip);
        EXPECT_EQ(MaxVIrqLine, c.maxVIrq);
    }
}

// The maker is found either in the byte at 0x7FDA or in the two characters at 0x7FB0, and each
// pair of cases leaves the other place neutral. The last case, 0x01 with "01", matches no rule and
// keeps the default unit of 14.
TEST_F(GameFixes, MakerCodesPickTheSoundCycleUnit) {
    struct Case { uint8 makerByte; const char *makerText; uint32 unit; };
    const Case cases[] = {{0x18, "  ", 13}, {0x00, "18", 13}, {0xDE, "  ", 20}, {0x00, "16", 20}, {0x01, "01", 14}};
    for (const Case &c : cases) {
        Load({false, "ANY"});
        Memory.Rom[0x7FDA] = c.makerByte;
        memcpy(Memory.Rom + 0x7FB0, c.makerText, 2);
        Memory.ApplyGameFixes();
        EXPECT_EQ(SoundCpuState.CycleUnit, c.unit) << "maker " << (int)c.makerByte << " " << c.makerText;
    }
}

TEST_F(GameFixes, SpeedPercentageAndTitleLineLength) {
    Load({false, "ANY"});
    // Must follow Load, which sets the speed back to 100. At 150 percent, 1368 becomes 2052 and
    // 1024 becomes 1536.
    Settings.CyclesPercentage = 150;
    Memory.ApplyGameFixes();
    EXPECT_EQ(Settings.CyclesPerLine, 2052);
    EXPECT_EQ(Settings.HBlankStart, 1536);
    // The cycle unit follows the code at any speed, the line length only at 100.
    Load({false, "ANY", nullptr, "AWVJ"});
    Settings.CyclesPercentage = 120;
    Memory.ApplyGameFixes();
    // 1368 at 120 percent is 1641.6, cut to 1641. The 1915 that AWVJ gets at normal speed does not
    // appear.
    EXPECT_EQ(Settings.CyclesPerLine, 1641);
    EXPECT_EQ(SoundCpuState.CycleUnit, 30u);
}

TEST_F(GameFixes, KanaTitleIsRenamedBeforeLaterRules) {
    // "SDｶﾞﾝﾀﾞﾑGX"
    Load({false, "SD\xB6\xDE\xDD\xC0\xDE\xD1GX"});
    Memory.ApplyGameFixes();
    EXPECT_STREQ(Memory.RomName, "SD Gundam GX");
    // The image keeps a RomType of 0, so the DSP3 handlers have to come from the title and not
    // from the cartridge type byte.
    EXPECT_EQ(DSPWriteHandler, &DSP3Write);
    EXPECT_EQ(DSPReadHandler, &DSP3Read);
}

// The title is "OTHER", so only the header text can match here. The byte at 0x7FD9 must be exactly
// 1; both neighbours, 0 and 2, leave the flag clear.
TEST_F(GameFixes, YoshiHeaderNeedsCountryOne) {
    for (uint8 country : {1, 0, 2}) {
        Load({false, "YOSHI'S ISLAND", "OTHER"});
        Memory.Rom[0x7FD9] = country;
        Memory.ApplyGameFixes();
        EXPECT_EQ(CpuState.TriedInterleavedMode2, country == 1 ? 1 : 0) << (int)country;
    }
}

TEST_F(GameFixes, StarFoxLineLengthNeedsItsCode) {
    // The code may sit at either of two offsets. The 0 is no offset but the control case, in which
    // nothing is written and the line stays at 1368. The RAM fill becomes 0 in all three cases, as
    // it depends on the title alone.
    for (uint32 at : {0xD2u, 0xCDu, 0u}) {
        Load({false, "STAR FOX", "STAR FOX"});
        if (at)
            memcpy(Memory.Rom + at, "DKSZ", 4);
        Memory.ApplyGameFixes();
        EXPECT_EQ(Settings.CyclesPerLine, at ? 1641 : 1368) << at;
        EXPECT_EQ(RAMInitialValue, 0);
    }
}

TEST_F(GameFixes, ImagePatchesTestTheirBytes) {
    Load({false, "Tetsuwan Atom"});
    // This offset lies above the part Load clears, so both bytes are written here to give the
    // patch what it looks for. Only the first one is replaced.
    Memory.Rom[0xE24C5] = 0x90;
    Memory.Rom[0xE24C6] = 0x00;
    Memory.ApplyGameFixes();
    EXPECT_EQ(Memory.Rom[0xE24C5], 0xEA);
    EXPECT_EQ(Memory.Rom[0xE24C6], 0x00);
}

TEST_F(GameFixes, MapPatchPointsBank7DAtSaveRam) {
    Load({false, "DRAGON KNIGHT 4"});
    Memory.ApplyGameFixes();
    // The map has one entry per 4 KB, so bank 7D covers the sixteen entries 0x7D0 to 0x7DF. All of
    // them hold the same SaveRam base, not addresses that rise with the block.
    for (uint32 block = 0x7D0; block < 0x7E0; block++) {
        EXPECT_EQ(Memory.ReadMap[block], Memory.SaveRam) << block;
        EXPECT_EQ(Memory.BlockIsWorkRam[block], 1) << block;
        EXPECT_EQ(Memory.BlockIsRom[block], 0) << block;
    }
}

TEST_F(GameFixes, MapPatchPointsSystemBankWindowAtSaveRam) {
    Load({false, "GALAXY ROBO"});
    // A marker in bank 40, just past the banks the patch covers. It must still be null afterwards,
    // which shows that the loop over the banks stops at 3F.
    Memory.ReadMap[0x406] = nullptr;
    Memory.ApplyGameFixes();
    // Samples from the edges of the window: $6000 and $7000 in bank 00, then banks 3F, 80 and BF.
    for (uint32 block : {0x006u, 0x007u, 0x3F6u, 0x806u, 0xBF7u})
        EXPECT_EQ(Memory.ReadMap[block], Memory.SaveRam) << std::hex << block;
    EXPECT_EQ(Memory.ReadMap[0x406], nullptr);
    // Its code patch lands too.
    EXPECT_EQ(Memory.Rom[0xC5B6], 0xEA);
    // Load left zeros here, so this patch is written without asking for the original code first.
    EXPECT_EQ(Memory.Rom[0x7228], 0xEA);
}

TEST_F(GameFixes, Sa1IdleLoopByGameCode) {
    Load({false, "ANY", nullptr, "AKFJ"});
    Memory.ApplyGameFixes();
    EXPECT_EQ(SA1State.SA1IdleLoopPc, 0x008C93u);
    EXPECT_EQ(SA1State.SA1WakeAddress1, Memory.RegisterMirror + 0x300A);
    EXPECT_EQ(SA1State.SA1WakeAddress2, Memory.RegisterMirror + 0x300E);
    // The second image has no rule for its code. SA1State still holds the values from AKFJ, so the
    // fixes must clear them.
    Load({false, "ANY", nullptr, "ZZZZ"});
    Memory.ApplyGameFixes();
    EXPECT_EQ(SA1State.SA1IdleLoopPc, 0u);
    EXPECT_EQ(SA1State.SA1WakeAddress1, nullptr);
}

TEST_F(GameFixes, UserOverridesComeLast) {
    // The first section belongs to the default checksum of Image. The second belongs to another
    // game; if it were read, its 200 percent would give 2736 cycles.
    WriteUserIni("[12345678]\nCPU_Speed=80\nTOV_Gamefix=0x800\nShutdown=0\nSRAMInitialValue=0xFE\n"
                 "MAX_NTSC_VCOUNTER=270\nDaffyDuck=10000\n[87654321]\nCPU_Speed=200\n");
    Load({false, "ULTIMATE KOMBAT 3"});
    Memory.ApplyGameFixes();
    // 1368 at 80 percent is 1094.4, cut to 1094.
    EXPECT_EQ(Settings.CyclesPerLine, 1094);
    EXPECT_EQ(Settings.HBlankStart, 1024);   // stays as the rules computed it
    // The word from the file replaces the one from the rules: the voice fix bit that ULTIMATE
    // KOMBAT 3 sets is gone, not combined with the new bit.
    EXPECT_EQ(GameFixWord, (uint32)AUDIO_TRACK_FIX_BIT);
    EXPECT_EQ(Settings.IdleLoopSkipEnabled, 0);
    EXPECT_EQ(SRAMInitialValue, 0xFE);
    EXPECT_EQ(CpuState.LinesPerFrameNtsc, 270u);
    EXPECT_EQ(Settings.DaffyDuck, 0);        // 10000 leaves it alone
}

TEST_F(GameFixes, UserValuesThatWouldStallTheCoreAreRefused) {
    struct Case { const char *key; const char *value; };
    const Case cases[] = {{"CPU_Speed", "0"},        {"CPU_Speed", "-100"},    {"APU_OneCycle", "0"},
                          {"APU_OneCycle", "-3"},    {"MAX_NTSC_VCOUNTER", "0"}, {"MAX_PAL_VCOUNTER", "0"},
                          {"MAX_PAL_VCOUNTER", "-1"}, {"NMITriggerPoint", "-1"}};
    // All five values are checked for each key, so a refused setting must not disturb the others
    // either.
    for (const Case &c : cases) {
        WriteUserIni(std::string("[12345678]\n") + c.key + "=" + c.value + "\n");
        Load({false, "NOTHING SPECIAL"});
        Memory.ApplyGameFixes();
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_EQ(Settings.CyclesPerLine, 1368);
        EXPECT_EQ(SoundCpuState.CycleUnit, 14u);
        EXPECT_EQ(CpuState.LinesPerFrameNtsc, 262u);
        EXPECT_EQ(CpuState.LinesPerFramePal, 312u);
        EXPECT_EQ(CpuState.NMITriggerPoint, 4);
    }
    // Sound values are still taken.
    WriteUserIni("[12345678]\nAPU_OneCycle=21\nNMITriggerPoint=0\nMAX_PAL_VCOUNTER=313\n");
    Load({false, "NOTHING SPECIAL"});
    Memory.ApplyGameFixes();
    EXPECT_EQ(SoundCpuState.CycleUnit, 21u);
    // Zero is a valid trigger point, although it is refused for the speed, the sound cycle unit
    // and the line counts.
    EXPECT_EQ(CpuState.NMITriggerPoint, 0);
    EXPECT_EQ(CpuState.LinesPerFramePal, 313u);
}

// A frame or line shape the frame loop cannot run keeps the computed value:
// fewer lines than the taller picture, its V-blank line and the joypad read
// after it (239 + 4), or a line that ends before its H-blank starts (1024).
TEST_F(GameFixes, UserFrameShapesAreClampedToWhatTheFrameLoopCanRun) {
    struct Case { const char *line; int32 cyclesPerLine; uint32 ntscLines, palLines; };
    const Case cases[] = {
        {"CPU_Speed=74", 1368, 262, 312},             // 1012 cycles: ends before H-blank
        {"CPU_Speed=75", 1026, 262, 312},             // the shortest line taken
        {"CPU_Speed=1", 1368, 262, 312},
        {"CPU_Speed=200", 2736, 262, 312},
        {"MAX_NTSC_VCOUNTER=225", 1368, 262, 312},    // V-blank only for the short picture
        {"MAX_NTSC_VCOUNTER=242", 1368, 262, 312},    // no joypad read in an overscan frame
        {"MAX_NTSC_VCOUNTER=243", 1368, 243, 312},
        {"MAX_PAL_VCOUNTER=240", 1368, 262, 312},
        {"MAX_PAL_VCOUNTER=243", 1368, 262, 243},
        {"MAX_PAL_VCOUNTER=400", 1368, 262, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        WriteUserIni(std::string("[12345678]\n") + c.line + "\n");
        Load({false, "NOTHING SPECIAL"});
        Memory.ApplyGameFixes();
        EXPECT_EQ(Settings.CyclesPerLine, c.cyclesPerLine);
        // The H-blank start does not follow the speed from the file. That is why 1026 cycles still
        // fit and 1012 do not.
        EXPECT_EQ(Settings.HBlankStart, 1024);
        EXPECT_EQ(CpuState.LinesPerFrameNtsc, c.ntscLines);
        EXPECT_EQ(CpuState.LinesPerFramePal, c.palLines);
    }
}

// Every value the file can set is taken only inside the range the frame loop
// and the sound CPU can run with; outside it (the file's 2147483647 lines,
// which hung the runner, or a sound-CPU cycle of 2000000000 master cycles,
// which overflowed a sum) the value the rules computed stays.
TEST_F(GameFixes, EveryUserValueIsBounded) {
    // One key with its inclusive range and a function that reads back the value it sets. The field
    // read can have another name than the key, as with "Shutdown" and IdleLoopSkipEnabled.
    struct Field {
        const char *key;
        int32 min, max;
        int64 (*read)();
    };
    // CPU_Speed is worked back from the line length, which is exact at both ends: 75 gives 1026
    // cycles and 1000 gives 13680. A speed such as 80 would read back as 79, because its line
    // length was already cut.
    const Field fields[] = {
        {"CPU_Speed", 75, 1000, [] { return (int64)Settings.CyclesPerLine * 100 / 1368; }},
        {"APU_OneCycle", 1, 1000, [] { return (int64)SoundCpuState.CycleUnit; }},
        {"MAX_NTSC_VCOUNTER", 243, 1024, [] { return (int64)CpuState.LinesPerFrameNtsc; }},
        {"MAX_PAL_VCOUNTER", 243, 1024, [] { return (int64)CpuState.LinesPerFramePal; }},
        {"NMITriggerPoint", 0, 1000, [] { return (int64)CpuState.NMITriggerPoint; }},
        {"DisableIRQCycleCount", 0, 1, [] { return (int64)CpuState.DisableIRQCycleCount; }},
        {"TOV_IRQVBeamPos", 0, 1024, [] { return (int64)MaxVIrqLine; }},
        {"SRAMInitialValue", 0, 255, [] { return (int64)SRAMInitialValue; }},
        {"RAMInitialValue", 0, 255, [] { return (int64)RAMInitialValue; }},
        {"APURAMInitialValue", 0, 255, [] { return (int64)APURAMInitialValue; }},
        {"TriedInterleavedMode2", 0, 1, [] { return (int64)CpuState.TriedInterleavedMode2; }},
        {"Normalsnap", 0, 1, [] { return (int64)Settings.NormalSnap; }},
        {"MultiPlayer5Master", 0, 1, [] { return (int64)Settings.MultiPlayer5Allowed; }},
        {"LatchedInterlace_Fix", 0, 1, [] { return (int64)Settings.LatchedInterlace_Fix; }},
        {"Shutdown", 0, 1, [] { return (int64)Settings.IdleLoopSkipEnabled; }},
        {"DaffyDuck", 0, 1, [] { return (int64)Settings.DaffyDuck; }},
    };
    // The table the reader uses holds the same ranges (CPU_Speed's lower
    // end is the line's H-blank start, 75 percent of 1368 cycles).
    for (const Field &f : fields) {
        // A key absent from the table fails through this flag. The search runs from this list to
        // the table only, so a new table row needs an entry here to be tested.
        bool found = false;
        for (uint32 i = 0; i < USER_SETTING_BOUND_COUNT; i++)
            if (std::string(USER_SETTING_BOUNDS[i].Key) == f.key) {
                found = true;
                EXPECT_EQ(USER_SETTING_BOUNDS[i].Max, f.max) << f.key;
                if (std::string(f.key) != "CPU_Speed") {
                    EXPECT_EQ(USER_SETTING_BOUNDS[i].Min, f.min) << f.key;
                }
            }
        EXPECT_TRUE(found) << f.key;
    }
    const auto loadWith = [&](const std::string &key, int64 value) {
        WriteUserIni("[12345678]\n" + key + "=" + std::to_string(value) + "\n");
        Load({false, "NOTHING SPECIAL"});
        Memory.ApplyGameFixes();
    };
    for (const Field &f : fields) {
        // An empty section first gives the value the rules compute on their own, which each
        // refused value must leave in place.
        Load({false, "NOTHING SPECIAL"});
        WriteUserIni("[12345678]\n");
        Memory.ApplyGameFixes();
        const int64 computed = f.read();
        // One step outside each end, then the 32-bit extremes. The sums are done in int64, and the
        // lowest value is written as a subtraction because 2147483648 does not fit an int.
        const int64 refused[] = {(int64)f.min - 1, (int64)f.max + 1, 2147483647, -2147483647 - 1};
        for (int64 v : refused) {
            if (v == USER_SETTING_UNSET)
                continue;
            loadWith(f.key, v);
            EXPECT_EQ(f.read(), computed) << f.key << "=" << v << " is refused";
        }
        // The accepted values come after the refused ones because Load does not reset fields such
        // as DaffyDuck and NormalSnap. A 1 taken earlier could otherwise be mistaken for a refused
        // value getting through.
        for (int64 v : {(int64)f.min, (int64)f.max}) {
            loadWith(f.key, v);
            EXPECT_EQ(f.read(), v) << f.key << "=" << v << " is taken";
        }
    }
    // The whole word of fix bits is taken as it is.
    loadWith("TOV_Gamefix", -1);
    // -1 sets all 32 bits, so this word has no range check, unlike the fields above, which refuse
    // negative numbers.
    EXPECT_EQ(GameFixWord, 0xFFFFFFFFu);
}

}  // namespace
