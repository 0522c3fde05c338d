// The satellite add-on: header test, start-up with and without its BIOS,
// the memory controller's map rebuilds, the pack's flash commands, the
// stream registers, and the broadcast titles' load-time patches and running
// clocks. Images are built in memory; the BIOS and PSRAM files lie in a
// folder of the test's own that serves as the save folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apu.h"
#include "bsx.h"
#include "frame_harness.h"
#include "gamefix.h"
#include "gfx.h"
#include "hostclock.h"
#include "test_folder.h"

namespace {

using Bytes = std::vector<uint8>;

// One megabyte: the default size of a built pack, and the stretch of image memory that must be
// empty after a BIOS cartridge starts.
constexpr uint32 PACK = 0x100000;

// 1 MB of BIOS whose reset code stores 0x5A at $7E:0100 and loops.
Bytes SyntheticBios()
{
    // The length matters: a BIOS file of half this size is refused, as
    // PackWithoutBiosIsRefusedClearly shows.
    Bytes bios(0x100000, 0);
    const uint8 code[] = {0xA9, 0x5A, 0x8F, 0x00, 0x01, 0x7E, 0x80, 0xFE};  // LDA #; STA long; BRA *
    std::memcpy(bios.data(), code, sizeof code);
    bios[0x7FFC] = 0x00;  // reset vector $8000
    bios[0x7FFD] = 0x80;
    // Starts after the first 32 KB so that code and vector survive. The shifted term makes the 32
    // KB banks differ: offset 0x8000 holds 1 and 0x10000 holds 2, where i * 13 alone would give 0
    // in both.
    for (uint32 i = 0x8000; i < bios.size(); i++)
        bios[i] = (uint8)(i * 13 + (i >> 15));
    return bios;
}

// The defaults describe a header that identification accepts as a broadcast title; a test changes
// just the fields it is about.
struct PackHeader {
    // Selects the HiROM form: header at 0xFFC0 and code at 0x8000, instead of 0x7FC0 and 0.
    bool Hi = false;
    Bytes Title;            // up to 20 bytes; byte 21 of the title stays 0
    // The high nibble of Type is the month, so 0x30 is March. With Flags at 0x10 the Zelda image
    // saves to BSXSRAM.BSX; the tests that expect a title's own save file set Flags to 0.
    uint8 Byte15 = 0x80, Type = 0x30, Size = 0x50, Byte18 = 0x20, Flags = 0x10;
    // Written as given and not summed from the image. Some tests set the value that goes with a
    // certain title or episode.
    uint16 Checksum = 0x1234;
    bool PairValid = true;  // checksum + complement = 0xFFFF
};

// A broadcast image whose reset code loops where it starts.
Bytes MakePack(const PackHeader &h, uint32 size = PACK)
{
    Bytes rom(size);
    // The shifted term makes neighbouring 4 KB blocks differ, which i * 7 alone would not. The
    // header, the code and the cleared other header are written over this pattern afterwards.
    for (uint32 i = 0; i < size; i++)
        rom[i] = (uint8)(i * 7 + (i >> 12));
    const uint32 base = h.Hi ? 0xFFC0 : 0x7FC0;
    uint8 *p = rom.data() + base;
    // Short titles end up padded with spaces, which matters for names that are recognised with
    // their trailing spaces.
    std::memset(p, ' ', 21);
    if (!h.Title.empty())
        std::memcpy(p, h.Title.data(), std::min<size_t>(20, h.Title.size()));
    // This is the title's 21st byte, cleared again after the space fill above.
    p[0x14] = 0;
    p[0x15] = h.Byte15;
    p[0x16] = h.Type;
    p[0x17] = h.Size;
    p[0x18] = h.Byte18;
    p[0x19] = h.Flags;
    p[0x1A] = 0x33;
    WriteLe16(p + 0x1E, h.Checksum);
    // The complement lies just below the checksum. For 0x1234 it is 0xEDCB, and the two add up to
    // 0xFFFF.
    WriteLe16(p + 0x1C, (uint16)(h.PairValid ? 0xFFFF - h.Checksum : 0x0101));
    // The image offset that appears at $00:8000 in each layout, so the same reset vector 0x8000
    // serves both.
    const uint32 code = h.Hi ? 0x8000 : 0;
    rom[code] = 0x80;  // BRA *
    rom[code + 1] = 0xFE;
    // Offset 0x3C from the header is the reset vector, at 0x7FFC or 0xFFFC of the image.
    WriteLe16(p + 0x3C, 0x8000);
    // The other header is no broadcast header.
    std::memset(rom.data() + (h.Hi ? 0x7FC0 : 0xFFC0), 0, 32);
    return rom;
}

Bytes Title(std::initializer_list<uint8> b) { return Bytes(b); }
// Takes the characters without the terminating zero, so that MakePack's space padding follows
// directly on the text.
Bytes Title(const char *ascii) { return Bytes(ascii, ascii + std::strlen(ascii)); }

// Broadcast titles, by the Shift-JIS bytes of their headers.
const Bytes ZELDA_PART1 = Title("BS ZELDA PART1");
// Given as numbers so that the bytes do not depend on the encoding of this source file. MakePack
// pads each of them to 20 bytes.
const Bytes ONIGASHIMA = Title({0x82, 0x61, 0x82, 0x72, 0x90, 0x56, 0x81, 0x45, 0x8B, 0x53, 0x83, 0x96, 0x93, 0x87});
const Bytes NICHIBUTSU = Title({0xC6, 0xC1, 0xCC, 0xDE, 0xC2, 0xCF, 0xB0, 0xBC, 0xDE, 0xAC, 0xDD});
const Bytes PALACE = Title({0x83, 0x70, 0x83, 0x8C, 0x83, 0x58, 0x8A, 0xD7, 0x97, 0x8E});
const Bytes MARIO_USA = Title({0x42, 0x53, 0xCF, 0xD8, 0xB5, 0x55, 0x53, 0x41});
const Bytes TANTEI_FIRST =
    Title({0x8D, 0xC4, 0x42, 0x53, 0x92, 0x54, 0x92, 0xE3, 0x8B, 0xE4, 0x8A, 0x79, 0x95, 0x94, 0x91, 0x4F});

// The core keeps its settings and machine state in globals shared by the whole process. SetUp
// saves what the tests change and gives each test its own save folder and a fixed date; TearDown
// puts everything back. The helpers build an image, identify it, reset the console and look into
// the memory map.
class SatelliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the lines after it copy and clear state that belongs to the core.
        StartCoreOnce();
        SavedSettings = Settings;
        SavedExtra = ExtraSettings;
        SavedFixWord = GameFixWord;
        SavedRamFill = RAMInitialValue;
        SavedSramFill = SRAMInitialValue;
        SavedCycleUnit = SoundCpuState.CycleUnit;
        std::memcpy(SavedSaveFolder, SaveFolder, sizeof SaveFolder);
        const std::string made = testfolder::Make();
        // On failure SetUp stops here, before the save folder setting has been redirected.
        ASSERT_FALSE(made.empty());
        Folder = made;
        std::filesystem::create_directories(Folder / "BIOS");
        std::filesystem::create_directories(Folder / "bsxpsrm");
        // The BIOS, PSRAM and shared save files are looked for under this folder, so a test
        // decides which of them exist by writing them or leaving them out.
        std::snprintf(SaveFolder, sizeof SaveFolder, "%s", Folder.c_str());
        HostDateTime date{};
        // Tests rely on this day: they expect 14, 3 and 2026 in the stream packet. The hour 12
        // differs from the broadcast's 18, so the two cannot be confused.
        date.Year = 2026;
        date.Month = 3;
        date.Day = 14;
        date.Hour = 12;
        const int64 fixed = HostMakeTime(date);
        HostTimeInject(&fixed);
        // Mode 0 starts packs under the BIOS. Tests that run a title without it set the mode to 1
        // before identifying the image.
        ExtraSettings.BsxMode = 0;
        // Fresh records, so that registers left pending or flash flags left set by an earlier test
        // do not leak into this one.
        BSXState = BSXStateRecord{};
        BSXSession = BSXSessionRecord{};
        BsxPsramSourceByte = 0;
        std::memset(Memory.SatellitePsramBuffer, 0, 0x80000);
    }
    void TearDown() override
    {
        // A null pointer ends the fixed date set in SetUp.
        HostTimeInject(nullptr);
        Settings = SavedSettings;
        ExtraSettings = SavedExtra;
        GameFixWord = SavedFixWord;
        RAMInitialValue = SavedRamFill;
        SRAMInitialValue = SavedSramFill;
        SoundCpuState.CycleUnit = SavedCycleUnit;
        std::memcpy(SaveFolder, SavedSaveFolder, sizeof SaveFolder);
        BSXState = BSXStateRecord{};
        BSXSession = BSXSessionRecord{};
        BsxPsramSourceByte = 0;
        // Tests compare the message text, so none may be left for the next one.
        Renderer.Message = OnScreenMessage{};
        // Done after SaveFolder points elsewhere again.
        std::filesystem::remove_all(Folder);
    }

    // The path is relative to the test's folder. SetUp has already made the BIOS and bsxpsrm
    // subfolders, which opening a file for writing would not create.
    void WriteFile(const char *relative, const Bytes &data) const
    {
        FILE *f = std::fopen((Folder / relative).c_str(), "wb");
        ASSERT_NE(f, nullptr) << relative;
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    void WriteBios() const { WriteFile("BIOS/BSXBIOS.BIN", SyntheticBios()); }

    // Identifies image as the loader would after choosing its layout.
    static void Identify(const Bytes &image, bool hi)
    {
        // Clears the whole buffer first: a 512 KB image identified after a 2 MB one must not have
        // the old bytes behind it.
        std::memset(Memory.Rom, 0, MAX_ROM_SIZE);
        std::memcpy(Memory.Rom, image.data(), image.size());
        Memory.CalculatedSize = (uint32)image.size();
        Memory.LargeImageLayout = 0;
        Memory.AddOnImageOffset = 0;
        // Both flags are set together, because identification is entered here with the layout
        // already decided.
        Memory.IsHiRom = hi;
        Memory.IsLoRom = !hi;
        Memory.IdentifyCartridge(false);
    }
    // A broadcast pack under the add-on, reset into its BIOS.
    void StartPack(const PackHeader &h = PackHeader{})
    {
        // The BIOS file has to exist before identification, which otherwise refuses the add-on.
        // The memory map is checked after the reset that follows.
        WriteBios();
        Identify(MakePack(h), h.Hi);
        ASSERT_EQ(Settings.SatellitePresent, 1);
        ResetConsole();
    }

    static const uint8 *Host(uint32 a)
    {
        // The map has one entry per 4 KB, so 0x7E1234 uses entry 0x7E1. An entry holds either host
        // memory or a small number naming a kind of block; for a kind this returns null.
        const uint8 *e = Memory.ReadMap[a >> 12];
        return MapIsKind(e) ? nullptr : MapHostAddress(e, a);
    }
    // The counterpart of Host: gives the block kind, or -1 where the page is plain memory. Pass
    // Memory.WriteMap to ask about writes.
    static long Kind(uint32 a, uint8 *const *map = Memory.ReadMap)
    {
        const uint8 *e = map[a >> 12];
        return MapIsKind(e) ? (long)(uintptr_t)e : -1;
    }
    // The controller's registers sit at $5000 of banks 01 to 0E, one per bank: register 5 is
    // address 0x055000.
    static void Register(uint32 r, uint8 v) { BSXWrite(v, (r << 16) | 0x5000); }
    // Register writes stay pending until a non-zero value goes to register 14.
    static void Commit() { Register(14, 1); }

    std::filesystem::path Folder;
    SettingsRecord SavedSettings;
    ExtraSettingsRecord SavedExtra;
    uint32 SavedFixWord;
    uint8 SavedRamFill, SavedSramFill;
    uint32 SavedCycleUnit;
    char SavedSaveFolder[SAVE_FOLDER_SIZE];
};

TEST_F(SatelliteTest, HeaderTest)
{
    struct Case {
        const char *Name;
        uint8 B15, Type, Size, B18, B1A;
        // Not a yes or no: 0 is no broadcast header, 1 is one, and 2 is the answer when type and
        // size are both zero.
        int Expected;
    };
    constexpr Case cases[] = {
        {"month 3", 0x80, 0x30, 0x50, 0x20, 0x33, 1},
        {"byte 0x1A 0xFF", 0x00, 0x30, 0x50, 0x21, 0xFF, 1},
        {"byte 0x1A other", 0x00, 0x30, 0x50, 0x20, 0x32, 0},
        {"byte 0x15 0x81", 0x81, 0x30, 0x50, 0x20, 0x33, 0},
        {"byte 0x15 0x84", 0x84, 0x30, 0x50, 0x20, 0x33, 1},
        {"byte 0x15 0x20", 0x20, 0x30, 0x50, 0x20, 0x33, 0},
        {"map byte 0x30", 0x00, 0x30, 0x50, 0x30, 0x33, 1},
        {"map byte 0x31", 0x00, 0x30, 0x50, 0x31, 0x33, 1},
        {"map byte 0x22", 0x00, 0x30, 0x50, 0x22, 0x33, 0},
        {"type 0, size non-zero", 0x00, 0x00, 0x08, 0x20, 0x33, 1},
        {"type and size zero", 0x00, 0x00, 0x00, 0x20, 0x33, 2},
        {"type and size 0xFF", 0x00, 0xFF, 0xFF, 0x20, 0x33, 1},
        {"type 0xFF, size other", 0x00, 0xFF, 0x00, 0x20, 0x33, 0},
        {"type low nibble set", 0x00, 0x31, 0x50, 0x20, 0x33, 0},
        {"month 12", 0x00, 0xC0, 0x50, 0x20, 0x33, 1},
        {"month 13", 0x00, 0xD0, 0x50, 0x20, 0x33, 0},
    };
    for (const Case &c : cases) {
        // The title and checksum bytes stay zero, so the results below rest on these five bytes
        // alone.
        uint8 h[32] = {};
        h[0x15] = c.B15;
        h[0x16] = c.Type;
        h[0x17] = c.Size;
        h[0x18] = c.B18;
        h[0x1A] = c.B1A;
        EXPECT_EQ(BSXIsBsHeader(h), c.Expected) << c.Name;
    }
}

// Without its BIOS the add-on would run zeros: the pack is refused with a
// message and runs as a broadcast title without the add-on.
TEST_F(SatelliteTest, PackWithoutBiosIsRefusedClearly)
{
    WriteFile("BIOS/BSXBIOS.BIN", Bytes(0x80000, 0x42));  // short
    Identify(MakePack(PackHeader{}), false);
    // The short file counts as no BIOS. The image still passes as a broadcast title, but with the
    // flag for running without the add-on.
    EXPECT_EQ(Settings.SatellitePresent, 0);
    EXPECT_EQ(ExtraSettings.SatelliteBiosTitle, 0);
    EXPECT_EQ(ExtraSettings.SatelliteTitle, 1);
    EXPECT_STREQ(LastCoreMessage, BSX_NO_BIOS_TEXT);
    ResetConsole();
    EXPECT_EQ(Kind(0x015000), BLOCK_CPU_REGISTERS) << "the controller must not be mapped";
    // Bank 00 shows the pack itself, as for an ordinary LoROM cartridge, and not a BIOS.
    EXPECT_EQ(Host(0x008000), Memory.Rom);
}

TEST_F(SatelliteTest, PackStartsInTheBiosWithTheResetLayout)
{
    StartPack();
    EXPECT_EQ(ExtraSettings.SatelliteBiosTitle, 1);
    EXPECT_EQ(ExtraSettings.SatelliteTitle, 0);
    // Code 5 means 32 KB, 1 KB shifted left by 5. The map below shows it as 4 KB at $5000 in each
    // of the eight banks 10 to 17.
    EXPECT_EQ(Memory.SaveRamSizeCode, 5);
    EXPECT_EQ(BSXState.BootBios, 1);
    const uint8 *bios = Memory.SatelliteBiosBuffer, *psram = Memory.SatellitePsramBuffer, *rom = Memory.Rom;
    // A row with Host set expects plain memory at that very byte. With Host null it expects the
    // block kind in the read map, and Writable is not looked at.
    struct Where {
        uint32 Address;
        const uint8 *Host;
        long Kind;
        bool Writable;
    };
    // In the 32 KB layout the offset is bank times 0x8000: 0x1FFFFF is bank 1F, 0xF8000 plus
    // 0x7FFF, the last byte of the BIOS. Likewise 0x6F8000 is the sixteenth PSRAM bank, at
    // 0x78000.
    const Where cases[] = {
        {0x008000, bios, -1, false},
        {0x1FFFFF, bios + 0xFFFFF, -1, false},
        {0x808000, bios, -1, false},
        {0x208000, rom, -1, false},  // the pack wraps at 1 MB
        {0x218000, rom + 0x8000, -1, false},
        {0x400000, psram, -1, true},
        {0x408000, psram, -1, true},  // both halves show one 32 KB
        {0x410000, psram + 0x8000, -1, true},
        {0x500000, psram, -1, true},
        {0x6F8000, psram + 0x78000, -1, true},
        {0x700000, psram, -1, true},
        {0x77FFFF, psram + 0x7FFFF, -1, true},
        {0x206000, psram + 0x6000, -1, true},
        {0x216000, psram + 0x16000, -1, true},
        {0xA06000, nullptr, BLOCK_OPEN_BUS, false},
        {0x105000, Memory.SaveRam, -1, true},
        {0x175FFF, Memory.SaveRam + 0x7FFF, -1, true},
        {0x015000, nullptr, BLOCK_SATELLAVIEW, true},
        {0x0E5000, nullptr, BLOCK_SATELLAVIEW, true},
        {0x0F5000, nullptr, BLOCK_CPU_REGISTERS, true},
        {0x002100, nullptr, BLOCK_PPU_REGISTERS, true},
        {0x7E1234, Memory.WorkRam + 0x1234, -1, true},
        {0x7F0000, Memory.WorkRam + 0x10000, -1, true},
        {0xC00000, rom, -1, false},
        {0xC18000, rom + 0x8000, -1, false},
    };
    for (const Where &w : cases) {
        const std::string name = std::to_string(w.Address);
        if (w.Host) {
            EXPECT_EQ(Host(w.Address), w.Host) << name;
            // A page that may not be written must be open bus in the write map, although the read
            // map shows memory there.
            EXPECT_EQ(Kind(w.Address, Memory.WriteMap) == BLOCK_OPEN_BUS, !w.Writable) << name;
        } else {
            EXPECT_EQ(Kind(w.Address), w.Kind) << name;
        }
    }
    // The packet carries the host's date and the stream clock's 18:00.
    EXPECT_EQ(BSXState.StreamPacket[12], 18);
    // Day, month and year come from the date injected in SetUp. The year takes two bytes, low byte
    // first.
    EXPECT_EQ(BSXState.StreamPacket[14], 14);
    EXPECT_EQ(BSXState.StreamPacket[15], 3);
    EXPECT_EQ(ReadLe16(BSXState.StreamPacket + 16), 2026);
    // The BIOS runs from its reset vector.
    Memory.WorkRam[0x100] = 0;
    // The BIOS code is three instructions long, so two frames are ample for the store to happen.
    RunFrames(2);
    EXPECT_EQ(Memory.WorkRam[0x100], 0x5A);
}

// Through the loader, as the open command loads a file: the add-on starts,
// and a title with the shared save RAM reads its file from the save folder.
TEST_F(SatelliteTest, PackOpenedThroughTheLoaderWithItsSharedSave)
{
    // Written before the pack is opened, for the same reason as in StartPack.
    WriteBios();
    PackHeader h;
    h.Title = MARIO_USA;
    h.Flags = 0x00;
    WriteFile("pack.bs", MakePack(h));
    // A pattern over the full 32 KB, so that the comparison below notices a file read short or to
    // the wrong place.
    Bytes shared(0x8000);
    for (uint32 i = 0; i < shared.size(); i++)
        shared[i] = (uint8)(i ^ 0xA5);
    WriteFile("BSL_MUSA.BSX", shared);
    // The option and the title's header flag of 0 go together here; the save file is then shared
    // between titles under a fixed name.
    ExtraSettings.BsxSharingSram = 1;
    // Fixes the layout for the loader, which here has to choose one itself; the Identify helper
    // sets it directly in the other tests.
    Settings.ForceLoROM = 1;
    ASSERT_TRUE(OpenCartridge((Folder / "pack.bs").string()));
    EXPECT_EQ(Settings.SatellitePresent, 1);
    EXPECT_EQ(Settings.SatelliteSharedSramTitle, 1);
    EXPECT_STREQ(BSXSaveFileName(), "BSL_MUSA.BSX");
    EXPECT_EQ(std::memcmp(Memory.SaveRam, shared.data(), shared.size()), 0);
    // Cleared so that a 0x5A left by an earlier test cannot make the check pass.
    Memory.WorkRam[0x100] = 0;
    RunFrames(2);
    EXPECT_EQ(Memory.WorkRam[0x100], 0x5A) << "the BIOS runs";
}

TEST_F(SatelliteTest, ControllerCommitsOnlyWhatChanged)
{
    StartPack();
    // After a reset registers 7 and 8 hold 0x80 and the others 0. That is why the BIOS shows in
    // banks 00 and 80.
    for (uint32 r = 1; r <= 14; r++)
        EXPECT_EQ(BSXRead((r << 16) | 0x5000), r == 7 || r == 8 ? 0x80 : 0) << r;
    EXPECT_EQ(BSXRead(0x015001), 0);

    // The value it already holds: nothing to commit.
    Register(5, 0);
    // Register 5 was already 0, so the commit finds nothing changed. Entry 14 of the last map
    // staying 0 shows that no rebuild recorded it.
    Commit();
    EXPECT_EQ(BSXState.MmcDirty, 0);
    EXPECT_EQ(BSXState.MmcAtLastMap[14], 0) << "no rebuild";
    // A zero commit never rebuilds.
    Register(5, 1);
    // The 0 leaves the change of register 5 pending, and bank 40 keeps showing the PSRAM until the
    // real commit below.
    Register(14, 0);
    EXPECT_EQ(BSXState.MmcDirty, 1);
    EXPECT_EQ(Host(0x400000), Memory.SatellitePsramBuffer);
    Commit();
    EXPECT_EQ(BSXState.MmcDirty, 0);
    EXPECT_EQ(Host(0x400000), Memory.Rom);  // the pack, LoROM bank 0
    EXPECT_EQ(Host(0x500000), Memory.SatellitePsramBuffer);

    // Register 8 alone takes the quick path: only banks 00-1F and 80-9F.
    BSXState.Mmc[6] = 1;  // would move banks 50-5F on a full rebuild
    // Register 8 held 0x80, so this is a change. Register 6 was altered directly in the state
    // without marking anything, so bank 50 would move if a full rebuild took place.
    Register(8, 0);
    EXPECT_EQ(BSXState.BiosMmcDirty, 1);
    Commit();
    EXPECT_EQ(BSXState.BiosMmcDirty, 0);
    // Register 8 governs bank 80, which now shows the pack; bank 00 belongs to register 7 and
    // still shows the BIOS.
    EXPECT_EQ(Host(0x808000), Memory.Rom);
    EXPECT_EQ(Host(0x008000), Memory.SatelliteBiosBuffer);
    // Still PSRAM, which proves that the commit did not rebuild everything.
    EXPECT_EQ(Host(0x500000), Memory.SatellitePsramBuffer);
}

TEST_F(SatelliteTest, PackBanksFollowRegistersOneAndTwo)
{
    StartPack();
    uint8 *psram = Memory.SatellitePsramBuffer;
    Register(1, 1);  // the pack banks show the PSRAM, LoROM, wrapped
    Commit();
    EXPECT_EQ(BsxMappedImage, psram);
    // The PSRAM is 512 KB. In 32 KB banks that is 16 of them, so bank D0 comes round to offset 0
    // again.
    EXPECT_EQ(BsxMappedSize, 0x80000u);
    EXPECT_EQ(BSXBasePointer(), psram);
    EXPECT_EQ(Host(0xC00000), psram);
    EXPECT_EQ(Host(0xD00000), psram);
    EXPECT_EQ(Host(0xCF8000), psram + 0x78000);

    Register(2, 1);  // HiROM
    Commit();
    // With 64 KB banks C1 is offset 0x10000, and C8 would be 0x80000, the PSRAM's size, so it
    // wraps to 0.
    EXPECT_EQ(Host(0xC10000), psram + 0x10000);
    EXPECT_EQ(Host(0xC80000), psram);
    // Bank 21 gives 0x10000 plus 0x8000. In the LoROM layout the same address showed offset
    // 0x8000.
    EXPECT_EQ(Host(0x218000), psram + 0x18000);

    // Unwrapped, the PSRAM ends at 512 KB: beyond it is open bus.
    BsxPsramSourceByte = BSX_PSRAM_TEMPLATE;
    // Changing the PSRAM source is no register write. Moving register 2 from 1 to 0 gives the
    // commit something to rebuild for.
    Register(2, 0);
    Commit();
    EXPECT_EQ(Host(0xCF8000), psram + 0x78000);
    EXPECT_EQ(Kind(0xD00000), BLOCK_OPEN_BUS);
    EXPECT_EQ(Kind(0xD00000, Memory.WriteMap), BLOCK_OPEN_BUS);
    // The pack unwrapped reaches 2 MB into the image.
    Register(1, 0);
    Commit();
    // Bank E0 is 0x20 banks of 32 KB, offset 0x100000. Had the pack still wrapped at 1 MB, this
    // would show offset 0.
    EXPECT_EQ(Host(0xE08000), Memory.Rom + 0x100000);

    // Register 13 in the LoROM layout shows a title PSRAM or PSRAM.PSR.
    BsxPsramSourceByte = BSX_PSRAM_FILE;
    Register(13, 1);
    Commit();
    EXPECT_EQ(Host(0xC10000), Memory.SatellitePsramFileBuffer + 0x8000);
    EXPECT_EQ(Kind(0xC00000), BLOCK_SATELLAVIEW);
}

TEST_F(SatelliteTest, FlashCommandsAtBankC0)
{
    StartPack();
    // Register 12 turns on the flash commands: writes to all 16 pages of bank C0 then go to the
    // add-on's handler.
    Register(12, 1);
    Commit();
    for (uint32 block = 0; block < 16; block++)
        EXPECT_EQ(Kind(0xC00000 | block << 12, Memory.WriteMap), BLOCK_SATELLAVIEW) << block;
    uint8 *pack = Memory.Rom;
    // Kept because the sequence below changes this byte of the image.
    const uint8 first = pack[0];
    // The pack is in the LoROM layout, so C08000 is image offset 0. The read goes over the bus to
    // show that the map leads there.
    EXPECT_EQ(BusReadByte(0xC08000), first);
    EXPECT_EQ(BSXRead(0xC00002), pack[2]);

    // The unlock sequence: 0xAA to 5555, 0x55 to 2AAA, then the command. 0xA0 enables writing, and
    // the two addresses below answer with the ready status 0x80 instead of data.
    BSXWrite(0xAA, 0xC05555);
    BSXWrite(0x55, 0xC02AAA);
    BSXWrite(0xA0, 0xC05555);
    EXPECT_EQ(BSXState.FlashWriteEnable, 1);
    EXPECT_EQ(BSXRead(0xC00002), 0x80);
    EXPECT_EQ(BSXRead(0xC05555), 0x80);
    BSXWrite(0x40, 0xC08000);
    EXPECT_EQ(pack[0], first) << "the first write of a pair is a command";
    // The second write of the pair stores its value. It goes over the bus, so the write map's path
    // to the handler is covered as well.
    BusWriteByte(0x12, 0xC08000);
    EXPECT_EQ(pack[0], 0x12);

    // 0xAA55F0 clears the flags without a rebuild; 0x38D0 shows the table.
    const std::pair<uint8, uint32> reset[] = {{0xAA, 0xC05555}, {0x55, 0xC02AAA}, {0xF0, 0xC05555}};
    for (const auto &[v, a] : reset)
        BSXWrite(v, a);
    EXPECT_EQ(BSXState.FlashWriteEnable, 0);
    // With the flags cleared the address gives image data again: 0xFF00 less 0x8000 is 0x7F00.
    EXPECT_EQ(BSXRead(0xC0FF00), pack[0x7F00]);
    BSXWrite(0x38, 0xC00000);
    BSXWrite(0xD0, 0xC00000);
    // The table answers at even addresses from FF00 to FF12. Odd addresses, and FF14 just past its
    // end, still show the pack.
    EXPECT_EQ(BSXRead(0xC0FF00), 0x4D);
    EXPECT_EQ(BSXRead(0xC0FF02), 0x50);
    EXPECT_EQ(BSXRead(0xC0FF06), 0x2A);
    EXPECT_EQ(BSXRead(0xC0FF12), 0x00);
    EXPECT_EQ(BSXRead(0xC0FF01), pack[0x7F01]);
    EXPECT_EQ(BSXRead(0xC0FF14), pack[0x7F14]);
    EXPECT_EQ(BSXRead(0xC00002), 0x80);
    // Other banks read 0 and ignore writes.
    EXPECT_EQ(BSXRead(0xC10000), 0);
    EXPECT_EQ(BSXRead(0x015001), 0);
}

TEST_F(SatelliteTest, StreamRegisters)
{
    StartPack();
    // A value unlike the 0x77 written below, so a read of the open bus cannot be taken for a
    // stored value.
    OpenBus = 0x5C;
    struct Case {
        uint16 Address;
        bool OpenRead;      // reads the open bus
        bool Stored;        // a write is read back
    };
    // Address 0x2196 has both flags false: it neither keeps the write nor shows the open bus, and
    // reads as 0.
    constexpr Case cases[] = {
        {0x2188, false, true}, {0x2189, false, true}, {0x218A, false, true}, {0x218B, true, false},
        {0x218C, false, true}, {0x218D, true, false}, {0x218E, false, true}, {0x2194, false, true},
        {0x2195, true, false}, {0x2196, false, false}, {0x2197, false, true}, {0x2198, true, false},
        {0x2199, false, true}, {0x219A, true, false}, {0x219F, true, false},
    };
    for (const Case &c : cases) {
        BSXWriteRegister(0x77, c.Address);
        const uint8 v = BSXReadRegister(c.Address);
        if (c.OpenRead)
            EXPECT_EQ(v, 0x5C) << std::hex << c.Address;
        else
            EXPECT_EQ(v, c.Stored ? 0x77 : 0) << std::hex << c.Address;
    }
    // Bits 2 and 3 do not stick: 0xFF comes back as 0xF3.
    BSXWriteRegister(0xFF, 0x2193);
    EXPECT_EQ(BSXReadRegister(0x2193), 0xF3);
    BSXWriteRegister(0x10, 0x218E);
    BSXWriteRegister(0x21, 0x218F);
    // The two registers read back crossed: 0x218E gives the value written to 0x218F less 8, here
    // 0x19, and 0x218F gives the 0x10 written to 0x218E.
    EXPECT_EQ(BSXReadRegister(0x218E), 0x21 - 0x08);
    EXPECT_EQ(BSXReadRegister(0x218F), 0x10);
    EXPECT_EQ(BSXReadRegister(0x2190), 0x80);
    EXPECT_EQ(BSXReadRegister(0x2180), 0);

    // 33 reads give the packet and its first byte again.
    BSXWriteRegister(0, 0x2191);
    // The write to 0x2191 starts the 32-byte packet from its beginning. The index wraps with & 31,
    // so read 32 must return byte 0 again.
    for (uint32 i = 0; i < 33; i++) {
        const uint8 v = BSXReadRegister(0x2192);
        EXPECT_EQ(v, BSXState.StreamPacket[i & 31]) << i;
    }
    // 1000 reads make one second.
    BSXStreamClock.Ticks = 0;
    // The tick count was cleared because the 33 reads above had advanced it. 999 reads must leave
    // the seconds at 0, and one more makes them 1.
    for (int i = 0; i < 999; i++)
        BSXReadRegister(0x2192);
    EXPECT_EQ(BSXState.StreamPacket[10], 0);
    BSXReadRegister(0x2192);
    EXPECT_EQ(BSXState.StreamPacket[10], 1);
    // 23:59:59 wraps to midnight; the date stays.
    BSXStreamClock = {23, 59, 59, 999};
    // The clock stands one tick short of midnight, so a single read carries through seconds,
    // minutes and hours.
    BSXReadRegister(0x2192);
    // The OR is 0 just when all three bytes are 0.
    EXPECT_EQ(BSXState.StreamPacket[10] | BSXState.StreamPacket[11] | BSXState.StreamPacket[12], 0);
    EXPECT_EQ(BSXState.StreamPacket[14], 14);
    BSXWriteRegister(0, 0x2192);
    EXPECT_EQ(BSXReadRegister(0x2190), 0x80);
}

TEST_F(SatelliteTest, BiosCartridgeStartsTheAddOn)
{
    Bytes image(0x100000);
    // A pattern unlike the one in MakePack. No code is placed at the reset address, because this
    // test resets the console but runs no frame.
    for (uint32 i = 0; i < image.size(); i++)
        image[i] = (uint8)(i * 5 + 1);
    std::memcpy(image.data() + 0x7FC0, "Satellaview BS-X     ", 21);
    image[0x7FD5] = 0x30;
    image[0x7FD6] = 0xE5;
    WriteLe16(image.data() + 0x7FFC, 0x8000);
    BsxPsramSourceByte = BSX_PSRAM_FILE;  // left by a title loaded before
    Identify(image, false);
    // Identification must clear the source, or the previous title's PSRAM file would still count
    // for this cartridge.
    EXPECT_EQ(BsxPsramSourceByte, BSX_PSRAM_NONE);
    EXPECT_EQ(Settings.SatellitePresent, 1);
    EXPECT_EQ(Settings.SatelliteBiosImage, 1);
    EXPECT_EQ(Memory.SaveRamSizeCode, 5);
    ResetConsole();
    // No BIOS file was written: the cartridge's own image becomes the BIOS, and the image memory
    // it came from is cleared to serve as the pack.
    EXPECT_EQ(std::memcmp(Memory.SatelliteBiosBuffer, image.data(), image.size()), 0);
    const Bytes zeros(PACK, 0);
    EXPECT_EQ(std::memcmp(Memory.Rom, zeros.data(), PACK), 0) << "the memory pack starts empty";
    EXPECT_EQ(Host(0x008000), Memory.SatelliteBiosBuffer);
    EXPECT_EQ(Kind(0x015000), BLOCK_SATELLAVIEW);
}

TEST_F(SatelliteTest, SnapshotRestoreKeepsPendingRegisters)
{
    StartPack();
    Register(1, 1);
    Commit();
    Register(5, 1);  // pending
    const BSXStateRecord saved = BSXState;
    // Moves the live map away from the saved state, so that the restore has a map to rebuild and
    // cannot pass by doing nothing.
    Register(1, 0);
    Commit();
    BSXState = saved;
    BSXState.StreamPosition = 0xFF;  // from a damaged file
    BSXPostLoad();
    // The packet has 32 bytes, so 31 is the highest position it can be brought back to.
    EXPECT_EQ(BSXState.StreamPosition, 31);
    // The map follows the registers as last committed, where register 1 was 1. The uncommitted
    // register 5 comes back as a pending value without affecting the map.
    EXPECT_EQ(BsxMappedImage, Memory.SatellitePsramBuffer);
    EXPECT_EQ(Host(0x400000), Memory.SatellitePsramBuffer) << "register 5 is still pending";
    EXPECT_EQ(BSXState.Mmc[5], 1);
    EXPECT_EQ(BSXState.MmcDirty, 1);
}

// A snapshot taken with only a BIOS register pending lays out again only the
// BIOS banks and the pack banks under them; the other pack banks stay as the
// map had them.
TEST_F(SatelliteTest, SnapshotRestoreWithOnlyTheBiosPendingTakesTheQuickPath)
{
    StartPack();
    Register(1, 1);
    Commit();       // the pack banks show the PSRAM
    Register(7, 0); // pending: a BIOS register alone
    const BSXStateRecord saved = BSXState;
    // Both flags are checked first, because the test is about exactly this combination: a BIOS
    // register pending and no other.
    ASSERT_EQ(saved.BiosMmcDirty, 1);
    ASSERT_EQ(saved.MmcDirty, 0);
    Register(1, 0);
    Commit();       // the pack banks show the memory pack
    // Taken after the second commit, when this bank shows the memory pack. A full rebuild from the
    // saved registers would turn it back to the PSRAM.
    const uint8 *packBank = Host(0x3F8000);
    BSXState = saved;
    BSXPostLoad();
    EXPECT_EQ(Host(0x3F8000), packBank) << "a bank outside the quick path is left as it was";
    EXPECT_EQ(Host(0x008000), Memory.SatelliteBiosBuffer) << "register 7 as it was at the last rebuild";
    EXPECT_EQ(BSXState.Mmc[7], 0) << "the pending value is kept";
    EXPECT_EQ(BSXState.BiosMmcDirty, 1);
    EXPECT_EQ(BSXState.MmcDirty, 0);
}

// ---------------------------------------------------------------------------
// Broadcast titles.

// The titles run without the BIOS (BsxMode 1): patches, timing and tables.
TEST_F(SatelliteTest, TitlesWithoutTheBiosArePatched)
{
    ExtraSettings.BsxMode = 1;
    PackHeader h;
    h.Hi = true;
    h.Title = ZELDA_PART1;
    Bytes image = MakePack(h, 0x100000);
    // A long call to $10:5C08 in 65816 code, low address byte first. The load must replace its
    // four bytes with 0xEA, which does nothing.
    const uint8 call[] = {0x22, 0x08, 0x5C, 0x10};
    std::memcpy(image.data() + 0x1234, call, 4);
    // Two bytes of the call lie at the end of the first megabyte and two at the start of the
    // second, so the image is grown to 2 MB to hold them.
    std::memcpy(image.data() + 0xFFFFE, call, 2);  // runs past the first megabyte
    Bytes grown = image;
    grown.resize(0x200000, 0);
    grown[0x100000] = 0x5C;
    grown[0x100001] = 0x10;
    // The cell with the week of the broadcast; loading has to set it back to 0.
    grown[0x5BC9B] = 2;
    Identify(grown, true);
    EXPECT_EQ(ExtraSettings.SatelliteTitle, 1);
    EXPECT_EQ(Settings.SatellitePresent, 0);
    EXPECT_EQ(Settings.CyclesPerLine, 1266);
    for (uint32 at : {0x1234u, 0xFFFFEu})
        for (uint32 i = 0; i < 4; i++)
            EXPECT_EQ(Memory.Rom[at + i], 0xEA) << std::hex << at + i;
    EXPECT_EQ(Memory.Rom[0x5C20D], 0xFF);
    EXPECT_EQ(Memory.Rom[0x5C211], 0xFF);
    EXPECT_EQ(Memory.Rom[0x5BC9B], 0);
    EXPECT_STREQ(BSXSaveFileName(), "BSXSRAM.BSX");

    h.Title = ONIGASHIMA;
    Identify(MakePack(h), true);
    EXPECT_EQ(SoundCpuState.CycleUnit, 16u);
    EXPECT_EQ(Memory.Rom[0x5C5], 0xE2);
    EXPECT_EQ(Memory.Rom[0x5CE], 0x20);
    // The 14 values go into every eighth byte, from 0x2971 to 0x29D9. Unlike the LOW table further
    // down they belong to the HiROM title.
    constexpr uint8 HIGH[14] = {0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x3A, 0x3B, 0x3C, 0x3C, 0x3D, 0x3D, 0x3E, 0x3F};
    for (uint32 k = 0; k < 14; k++)
        EXPECT_EQ(Memory.Rom[0x2971 + k * 8], HIGH[k]) << k;

    h.Hi = false;
    h.Title = NICHIBUTSU;
    // This title is given its checksum as well as its name before the patches are expected.
    h.Checksum = 0x1DD3;
    h.Flags = 0x00;  // shared save RAM
    Identify(MakePack(h), false);
    constexpr uint8 LOW[14] = {0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x61, 0x62, 0x63, 0x63, 0x64, 0x64, 0x65, 0x66};
    for (uint32 k = 0; k < 14; k++)
        EXPECT_EQ(Memory.Rom[0xD0BB0 + k * 8], LOW[k]) << k;
    EXPECT_STREQ(BSXSaveFileName(), "BSL_NM.BSX");
}

TEST_F(SatelliteTest, SaveFileNames)
{
    struct Case {
        const char *Name;
        bool Hi;
        Bytes Title;
        const char *File;
    };
    // The name and the layout must both fit, otherwise the general name BSL_SRAM.BSX is used.
    // MakePack pads with spaces, so "BS F-ZERO" passes with the space after it and fails with an X
    // in that place.
    const Case cases[] = {
        {"palace", false, PALACE, "BSL_FE.BSX"},
        {"F-ZERO with its space", false, Title("BS F-ZERO "), "BSL_FZER.BSX"},
        {"F-ZERO without", false, Title("BS F-ZEROX"), "BSL_SRAM.BSX"},
        {"ZELDA1 with six spaces", true, Title("BS ZELDA1      "), "BSL_ZEL2.BSX"},
        {"ZELDA1 otherwise", true, Title("BS ZELDA1      X"), "BSL_ZEL2.BSX"},
        {"ZELDA1 cut short", true, Title("BS ZELDA1  X"), "BSL_SRAM.BSX"},
        {"a LoROM title in a HiROM image", true, PALACE, "BSL_SRAM.BSX"},
        {"Mario USA", false, MARIO_USA, "BSL_MUSA.BSX"},
        {"Onigashima", true, ONIGASHIMA, "BSL_ONI.BSX"},
        {"NP magazine", true, Title("NP Magazine"), "BSM_4M.BSX"},
    };
    ExtraSettings.BsxMode = 1;
    for (const Case &c : cases) {
        PackHeader h;
        h.Hi = c.Hi;
        h.Title = c.Title;
        h.Flags = 0x00;
        // Half a megabyte here, so the names are also shown not to need a full-size pack.
        Identify(MakePack(h, 0x80000), c.Hi);
        EXPECT_STREQ(BSXSaveFileName(), c.File) << c.Name;
    }
}

TEST_F(SatelliteTest, TitlesUnderTheBiosAndTheirHeaderRepair)
{
    PackHeader h;
    h.Title = Title({0x42, 0x53, 0x20, 0xBE, 0xDE, 0xD9, 0xC0, 0xDE});  // the four-episode title
    h.Checksum = 0x98DA;                                              // episode 2
    // The episode number is part of the file name: the checksum set above stands for episode 2,
    // hence BS_ZEL_2.
    WriteFile("bsxpsrm/BS_ZEL_2.PSR", Bytes(0x100, 0x33));
    WriteBios();
    Identify(MakePack(h), false);
    EXPECT_EQ(Settings.SatellitePresent, 1);
    EXPECT_EQ(Memory.Rom[0x97A], 0x99);
    EXPECT_EQ(BsxPsramSourceByte, BSX_PSRAM_TITLE);
    // The file is 0x100 bytes long: 0xFF is its last byte in the buffer, and the byte after it
    // must be 0.
    EXPECT_EQ(Memory.SatellitePsramBuffer[0xFF], 0x33);
    EXPECT_EQ(Memory.SatellitePsramBuffer[0x100], 0);
    // Patched: the header checksum follows the patched image.
    const uint8 *hdr = Memory.Rom + 0x7FC0;
    // Loading changes the header too, so the old sum no longer holds. A new pair must be written
    // that again adds up to 0xFFFF.
    EXPECT_EQ(hdr[0x16], 0xA0);
    EXPECT_EQ(hdr[0x10], 0xFF);
    EXPECT_EQ((uint32)(ReadLe16(hdr + 0x1E) + ReadLe16(hdr + 0x1C)), 0xFFFFu);
    EXPECT_NE(ReadLe16(hdr + 0x1E), 0x98DA);

    // Without the episode's file: the template patches and "DUMMY"-free
    // template for the episode, then PSRAM.PSR.
    std::filesystem::remove(Folder / "bsxpsrm/BS_ZEL_2.PSR");
    // A full megabyte, since the template is expected twice: behind the pack at 0x100000 of the
    // image, and in the PSRAM buffer.
    Bytes tmpl(0x100000, 0x44);
    WriteFile("bsxpsrm/BS_ZEL_2.XXX", tmpl);
    WriteFile("bsxpsrm/PSRAM.PSR", Bytes(0x10, 0x55));
    // The image is built anew, because the first identification patched the copy in memory.
    Identify(MakePack(h), false);
    EXPECT_EQ(Memory.Rom[0xB110], 0x22);
    EXPECT_EQ(Memory.Rom[0xF8F21], 0x42);
    EXPECT_EQ(Memory.Rom[0x100000], 0x44);
    EXPECT_EQ(Memory.SatellitePsramBuffer[0], 0x44);
    // PSRAM.PSR goes into a buffer of its own and does not replace the template. It has 16 bytes,
    // so 0xF is the last and 0x10 is 0.
    EXPECT_EQ(BsxPsramSourceByte, BSX_PSRAM_FILE);
    EXPECT_EQ(Memory.SatellitePsramFileBuffer[0xF], 0x55);
    EXPECT_EQ(Memory.SatellitePsramFileBuffer[0x10], 0);

    // A title the set-up does not patch keeps its pair.
    h.Title = MARIO_USA;
    h.Checksum = 0x1234;
    Identify(MakePack(h), false);
    EXPECT_EQ(BsxPsramSourceByte, BSX_PSRAM_TEMPLATE);
    EXPECT_EQ(ReadLe16(Memory.Rom + 0x7FDE), 0x1234);

    // The pair is compared as identification read it.
    struct Repair {
        const char *Name;
        uint16 Sum, Complement, Checksum;
        bool Patched, Written;
    };
    // The pair is rewritten when the image was patched and the pair is either inconsistent or not
    // the wanted sum. 0x4321 and 0xBCDE add up to 0xFFFF, so the second row stays as it is.
    constexpr Repair repairs[] = {
        {"not patched, inconsistent", 0x1111, 0x2222, 0x4321, false, false},
        {"patched, consistent and equal", 0x4321, 0xBCDE, 0x4321, true, false},
        {"patched, consistent but other", 0x1234, 0xEDCB, 0x4321, true, true},
        {"patched, inconsistent", 0x4321, 0x0000, 0x4321, true, true},
    };
    for (const Repair &r : repairs) {
        uint8 *hdr2 = Memory.Rom + 0x7FC0;
        WriteLe16(hdr2 + 0x1E, r.Sum);
        WriteLe16(hdr2 + 0x1C, r.Complement);
        Memory.RomChecksum = r.Sum;
        Memory.RomComplementChecksum = r.Complement;
        BSXFixRomHeader(r.Checksum, r.Patched);
        EXPECT_EQ(ReadLe16(hdr2 + 0x1E), r.Written ? r.Checksum : r.Sum) << r.Name;
        // A written complement is 0xFFFF less the checksum: 0xBCDE for 0x4321.
        EXPECT_EQ(ReadLe16(hdr2 + 0x1C), r.Written ? 0xFFFF - r.Checksum : r.Complement) << r.Name;
    }
}

// ---------------------------------------------------------------------------
// Running.

TEST_F(SatelliteTest, ClockCellsAndTheBroadcastTime)
{
    ExtraSettings.BsxMode = 1;
    PackHeader h;
    h.Title = PALACE;
    Identify(MakePack(h), false);
    ASSERT_EQ(ExtraSettings.SatelliteTitle, 1);
    // The clock is set before the session starts, because the start puts its time into the game's
    // cells, hour 18 and minute side 0 as checked below.
    BSXResetBroadcastClock();
    BSXStartSession();
    EXPECT_EQ(BSXSession.SessionStarted, 1);
    EXPECT_EQ(Settings.NormalSnap, 1);
    EXPECT_EQ(Memory.WorkRam[0x1FFFA], 0);
    EXPECT_EQ(Memory.WorkRam[0x1FFFB], 18);
    // The cell is a byte that wraps: 0 steps back to 0xFF, and two steps forward give 0 and then
    // 1. The next frame copies that 1 to the mirror.
    BSXStepTimeBack();
    EXPECT_EQ(Memory.WorkRam[0x1FFFA], 0xFF);
    BSXStepTimeForward();
    BSXStepTimeForward();
    BSXBroadcastFrame();
    EXPECT_EQ(BsxBroadcastTimeMirror, 1);

    // A title whose name ends in "BS ﾏｰ" gets the host date every frame.
    h.Title = Title({0x42, 0x53, 0x20, 0xCF, 0xB0, 0x41});
    Identify(MakePack(h), false);
    BSXBroadcastFrame();
    // March the 14th from SetUp's date, written by the single frame call above.
    EXPECT_EQ(Memory.WorkRam[0x1FFF1], 3);
    EXPECT_EQ(Memory.WorkRam[0x1FFF2], 14);
}

// The end of a four-week broadcast restarts the game, at the frame's end.
TEST_F(SatelliteTest, WeekEndRestartsAtTheFrameBoundary)
{
    ExtraSettings.BsxMode = 1;
    PackHeader h;
    h.Hi = true;
    h.Title = ZELDA_PART1;
    Identify(MakePack(h), true);
    ASSERT_EQ(ExtraSettings.SatelliteTitle, 1);
    BSXResetBroadcastClock();
    BSXStartSession();
    ASSERT_EQ(Memory.WorkRam[0x1FFF9], 18);
    struct Step {
        uint8 Week, Next;
        const char *Message;
    };
    // Week 3 is the last and repeats itself. Week 1 is missing here because the frame loop below
    // covers it.
    constexpr Step steps[] = {
        {0, 1, "Next Week - Bs Zelda 2Weeks"},
        {2, 3, "Next Week - Bs Zelda 4Weeks"},
        {3, 3, "Retry - Bs Zelda 4Weeks"},
    };
    for (const Step &s : steps) {
        Memory.Rom[0x5BC9B] = s.Week;
        // A marker in the save RAM, which the change of week must clear.
        Memory.SaveRam[0x25A4] = 0x77;
        Memory.WorkRam[0x1FFFF] = 0x39;
        // An hour other than 18 shows when the restart happens: it must outlast the frame call and
        // turn to 18 at the frame boundary.
        Memory.WorkRam[0x1FFF9] = 5;
        BSXBroadcastFrame();
        EXPECT_EQ(Memory.Rom[0x5BC9B], s.Next) << s.Message;
        EXPECT_STREQ(Renderer.Message.Text, s.Message);
        EXPECT_EQ(Memory.SaveRam[0x25A4], 0) << s.Message;
        EXPECT_EQ(Memory.WorkRam[0x1FFF9], 5) << "no reset inside the frame";
        BSXFrameBoundary();
        EXPECT_EQ(Memory.WorkRam[0x1FFFF], 0) << s.Message;
        EXPECT_EQ(Memory.WorkRam[0x1FFF9], 18) << s.Message;
        EXPECT_EQ(BSXSession.RestartPending, 0);
    }
    // Through the frame loop: the frame ends, then the restart runs.
    Memory.Rom[0x5BC9B] = 1;
    Memory.WorkRam[0x1FFFF] = 0x39;
    // One real frame does both halves: it detects the end of the week and, once finished, carries
    // out the restart.
    RunFrames(1);
    EXPECT_EQ(Memory.Rom[0x5BC9B], 2);
    EXPECT_EQ(Memory.WorkRam[0x1FFFF], 0);

    // X steps through the weeks: 3 goes back to 0.
    Memory.Rom[0x5BC9B] = 3;
    BSXHotKey(BSX_KEY_X);
    EXPECT_EQ(Memory.Rom[0x5BC9B], 0);
    EXPECT_STREQ(Renderer.Message.Text, "Bs Zelda 1Weeks Mode");
}

TEST_F(SatelliteTest, SceneTimes)
{
    // The Y key moves the scene clock on to the next time in a fixed list.
    ExtraSettings.BsxMode = 1;
    PackHeader h;
    h.Hi = true;
    h.Title = TANTEI_FIRST;
    Identify(MakePack(h), true);
    struct Case {
        uint8 Minutes, Seconds, NextMinutes, NextSeconds;
        const char *Message;
    };
    // Each row starts from cells set by hand. 55:17 is the end of the list and goes back to 0:00;
    // the message pads both numbers to two places with spaces.
    constexpr Case cases[] = {
        {0, 0, 4, 8, "Set Time [ 4: 8]"},
        {4, 8, 6, 32, "Set Time [ 6:32]"},
        {55, 16, 55, 17, "Set Time [55:17]"},
        {55, 17, 0, 0, "Set Time [ 0: 0]"},
    };
    for (const Case &c : cases) {
        Memory.WorkRam[0x4183] = c.Minutes;
        Memory.WorkRam[0x4184] = c.Seconds;
        BSXHotKey(BSX_KEY_Y);
        EXPECT_EQ(Memory.WorkRam[0x4183], c.NextMinutes) << c.Message;
        EXPECT_EQ(Memory.WorkRam[0x4184], c.NextSeconds) << c.Message;
        EXPECT_STREQ(Renderer.Message.Text, c.Message);
    }
}

TEST_F(SatelliteTest, StartTimeAndEpisodeWeeksUnderTheBios)
{
    PackHeader h;
    h.Title = MARIO_USA;
    h.Flags = 0x00;
    StartPack(h);
    BSXSetClockFromHost();
    // The start minute runs from 6 to 59 in a ring: B from 6 goes to 59, and A from 59 comes back
    // to 6.
    EXPECT_EQ(BSXSession.GameStartMinute, 6);
    BSXHotKey(BSX_KEY_B);
    EXPECT_EQ(BSXSession.GameStartMinute, 59);
    EXPECT_STREQ(Renderer.Message.Text, "Game Start Time 18:59");
    BSXHotKey(BSX_KEY_A);
    EXPECT_EQ(BSXSession.GameStartMinute, 6);
    // Once the game runs: the game's minute, not while a track plays.
    BSXState.Mmc[7] = 0;
    // From here the keys change the game's own minute cell. B at 0 leaves it at 0 and does not
    // wrap.
    Memory.WorkRam[0x1FFFF] = 0;
    BSXHotKey(BSX_KEY_B);
    EXPECT_EQ(Memory.WorkRam[0x1FFFF], 0);
    ExtraSettings.TrackPlaying = 1;
    BSXHotKey(BSX_KEY_A);
    EXPECT_EQ(Memory.WorkRam[0x1FFFF], 0);
    ExtraSettings.TrackPlaying = 0;
    BSXHotKey(BSX_KEY_A);
    EXPECT_EQ(Memory.WorkRam[0x1FFFF], 1);
    Memory.WorkRam[0x1FFFF] = 6;
    BSXSession.GameStartMinute = 10;
    // The cell lags behind the chosen start minute, 6 against 10, and one call brings it to 10 and
    // sets the hour to 18.
    BSXClockFrame();
    EXPECT_EQ(Memory.WorkRam[0x1FFFF], 10);
    EXPECT_EQ(Memory.WorkRam[0x1FFF9], 18);

    // The four-week title keeps its checksum pair consistent.
    PackHeader z;
    z.Hi = true;
    z.Title = ZELDA_PART1;
    z.Byte18 = 0x21;
    // A second start within the same test: the BIOS file is written again and the console reset
    // for the new pack.
    StartPack(z);
    ASSERT_EQ(ExtraSettings.SatelliteBiosTitle, 1);
    // Adds checksum and complement of the HiROM header in 32 bits, so a carry past 16 bits would
    // show.
    const auto pair = [] { return (uint32)ReadLe16(Memory.Rom + 0xFFDE) + ReadLe16(Memory.Rom + 0xFFDC); };
    const uint32 before = pair();
    const uint16 sum = ReadLe16(Memory.Rom + 0xFFDE);
    Memory.Rom[0x5BC9B] = 0;
    // Four presses go through weeks 1, 2 and 3 and back to 0. The patched byte is then as it was,
    // so sum and pair must be too.
    for (int i = 0; i < 4; i++)
        BSXHotKey(BSX_KEY_X);
    EXPECT_EQ(Memory.Rom[0x5BC9B], 0);
    EXPECT_EQ(pair(), before);
    EXPECT_EQ(ReadLe16(Memory.Rom + 0xFFDE), sum);
    // A week outside 0 to 3 is left alone: no step, no message and no change to the checksum. The
    // message is cleared first so that a null text proves none was set.
    Memory.Rom[0x5BC9B] = 4;
    Renderer.Message = OnScreenMessage{};
    BSXHotKey(BSX_KEY_X);
    EXPECT_EQ(Memory.Rom[0x5BC9B], 4);
    EXPECT_EQ(Renderer.Message.Text, nullptr);
    EXPECT_EQ(ReadLe16(Memory.Rom + 0xFFDE), sum);
}

} // namespace
