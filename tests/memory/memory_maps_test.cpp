// Memory-map builders and cartridge identification: where image bytes,
// save RAM and chip windows appear, checksums, regions, Seta chips, titles
// and the load line.
#include "sa1.h"
#include "memory_fixture.h"
#include "romname.h"

using namespace memtest;

namespace {

// Checks the memory maps by installing an image, running one builder or the whole cartridge
// identification, and then asking what a few chosen bus addresses lead to. A read-map entry is
// either a small block kind or a host pointer, and the helpers of this class turn it into a kind
// or an image offset, so the expectations can be written as plain numbers. The map tests call the
// builders directly, while the later ones prepare header fields and go through Identify or
// IdentifyCartridge. All of it works on global state: SetUp clears some chip flags and the slot
// codes, and tests that change other switches put them back at their end.
class MapsTest : public MemoryTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the zeros written below are what a test body really
        // starts with.
        MemoryTest::SetUp();
        SettingsRecord &s = Settings;
        s.DSPPresent = s.C4Present = s.OBC1Present = s.SetaChip = 0;
        TwoSlotState.SlotASramCode = TwoSlotState.SlotBSramCode = 0;
    }
    // Image offset behind bus address a, or -1 when a is not image memory.
    static long ImageOffset(uint32 a)
    {
        // One entry covers 4 KiB, so the index is the address without its low 12 bits: 0x408000
        // uses entry 0x408.
        uint8 *e = Memory.ReadMap[a >> 12];
        // This test has to come before MapHostAddress, because an entry holding a kind is a small
        // number and not a pointer to build an address from.
        if (MapIsKind(e))
            return -1;
        // The comparison is done on integers since the address may lie in save RAM or work RAM,
        // and ordering pointers into different arrays has no defined result.
        const uintptr_t h = (uintptr_t)MapHostAddress(e, a);
        // The upper bound is the whole image buffer, not the size of the installed image. An entry
        // that points past a small image therefore still gives its offset, which the LoROM tests
        // rely on when they expect 0x200000 from a 1 MiB image.
        if (h < (uintptr_t)Memory.Rom || h >= (uintptr_t)Memory.Rom + MAX_ROM_SIZE)
            return -1;
        return (long)(h - (uintptr_t)Memory.Rom);
    }
    // The complement of ImageOffset: the kind is the entry's own value, and -1 means that the
    // block is backed by host memory of some sort, be it image, save RAM or work RAM.
    static long Kind(uint32 a)
    {
        uint8 *e = Memory.ReadMap[a >> 12];
        return MapIsKind(e) ? (long)(uintptr_t)e : -1;
    }
    // Installs an image of zeros. That is enough wherever a test looks at addresses rather than at
    // the bytes found there.
    static void Prepare(uint32 size)
    {
        std::vector<uint8> image(size, 0);
        Install(image);
    }
};

TEST_F(MapsTest, LoRomImagesAreNotMirrored)
{
    Prepare(0x100000);
    Memory.MapLoRom();
    EXPECT_EQ(ImageOffset(0x008000), 0);
    EXPECT_EQ(ImageOffset(0x018000), 0x8000);
    EXPECT_EQ(ImageOffset(0x400000), 0);
    // Each LoROM bank supplies 0x8000 bytes from its upper half, so bank 0x40 begins at 0x40 *
    // 0x8000 = 0x200000. That is beyond the 1 MiB image, and the offset must not be folded back
    // into it. The lower half of the same bank, tested above, gives offset 0 instead.
    EXPECT_EQ(ImageOffset(0x408000), 0x200000);
    EXPECT_EQ(ImageOffset(0x80FFFF), 0x7FFF);
    EXPECT_EQ(Kind(0x002100), BLOCK_PPU_REGISTERS);
    EXPECT_EQ(Kind(0x804200), BLOCK_CPU_REGISTERS);
    EXPECT_EQ(Kind(0x700000), BLOCK_LOROM_SAVE_RAM);
    EXPECT_EQ(MapHostAddress(Memory.ReadMap[0x006], 0x6000), ExpansionWindowRam);
    // Bank 7F is the second 64 KiB of work RAM, hence the offset 0x10000.
    EXPECT_EQ(MapHostAddress(Memory.ReadMap[0x7F0], 0x7F0000), Memory.WorkRam + 0x10000);
    EXPECT_EQ(Memory.BlockIsWorkRam[0x001], 1);
    EXPECT_EQ(Memory.BlockIsRom[0x008], 1);
}

TEST_F(MapsTest, HiRomImagesAreMirroredBySize)
{
    Prepare(0x100000);
    Memory.MapHiRom();
    EXPECT_EQ(ImageOffset(0xC00000), 0);
    // HiROM banks hold 64 KiB each, so bank D0 is 16 banks after C0, at 0x100000. This equals the
    // image size and wraps to 0.
    EXPECT_EQ(ImageOffset(0xD00000), 0);
    EXPECT_EQ(ImageOffset(0xC1ABCD), 0x1ABCD);
    EXPECT_EQ(ImageOffset(0x008000), 0x8000);
    EXPECT_EQ(Kind(0x306000), BLOCK_HIROM_SAVE_RAM);
    EXPECT_EQ(Kind(0x006000), BLOCK_OPEN_BUS);
    // Sizes that are not powers of two stay inside the image.
    Prepare(0x30000);
    // With three 64 KiB banks the offset is the remainder by the image size: bank C3 would be
    // 0x30000 and becomes 0, bank C4 would be 0x40000 and becomes 0x10000.
    Memory.MapHiRom();
    EXPECT_EQ(ImageOffset(0xC30000), 0);
    EXPECT_EQ(ImageOffset(0xC40000), 0x10000);
}

TEST_F(MapsTest, ExtendedHiRomMainPartFirst)
{
    Prepare(0x600000);
    // The checksum is stored low byte first, so 0x34 followed by 0x12 is read as 0x1234. It is
    // placed in the part after the first 4 MiB, where this layout keeps the header that bank 00
    // shows at 0x00FFC0.
    Memory.Rom[0x40FFDE] = 0x34;
    Memory.Rom[0x40FFDF] = 0x12;
    Memory.MapExtendedHiRom(false);
    EXPECT_EQ(ImageOffset(0xC00000), 0);
    EXPECT_EQ(ImageOffset(0x400000), 0x400000);
    EXPECT_EQ(ImageOffset(0x00FFC0), 0x40FFC0);
    EXPECT_EQ(ImageOffset(0x410000), 0x410000);
    EXPECT_EQ(ImageOffset(0x600000), 0x400000);  // the 2 MiB part repeats
    EXPECT_EQ(Memory.RomChecksum, 0x1234u);
    // With true the smaller part comes first in the image: the 2 MiB at offset 0 appear from bank
    // 40, and the 4 MiB main part, now starting at 0x200000, from bank C0.
    Memory.MapExtendedHiRom(true);
    EXPECT_EQ(ImageOffset(0x400000), 0);
    EXPECT_EQ(ImageOffset(0xC00000), 0x200000);
}

TEST_F(MapsTest, DspLoRomWindows)
{
    Prepare(0x100000);
    // The flag has to be set before the builder runs, since the builder decides on the chip
    // windows. It needs no reset here because SetUp clears it for the next test.
    Settings.DSPPresent = 1;
    Memory.MapLoRom();
    EXPECT_EQ(Kind(0x308000), BLOCK_DSP);
    EXPECT_EQ(Kind(0xB08000), BLOCK_DSP);
    EXPECT_EQ(Kind(0xE00000), BLOCK_DSP);
    EXPECT_EQ(Kind(0x006000), BLOCK_DSP);
    EXPECT_EQ(ImageOffset(0xC08000), 0x200000);
    // A block taken over by the chip window must also lose its image mark, or the two tables would
    // disagree about what 0x308000 is.
    EXPECT_EQ(Memory.BlockIsRom[0x308], 0);
}

TEST_F(MapsTest, RomIsWriteProtectedByEveryBuilder)
{
    using Builder = void (*)();
    // None of the lambdas captures anything, which is what lets them convert to the plain function
    // pointers of this table. A new builder has to be added here by hand to be covered.
    const std::pair<const char *, Builder> builders[] = {
        {"LoROM", [] { Memory.MapLoRom(); }},
        {"HiROM", [] { Memory.MapHiRom(); }},
        {"extended HiROM", [] { Memory.MapExtendedHiRom(false); }},
        {"large LoROM", [] { Memory.MapLargeLoRom(true); }},
        {"SPC7110", [] { Memory.MapSpc7110(); }},
        {"SuperFX", [] { Memory.MapSuperFX(); }},
        {"SA-1", [] { Memory.MapSa1(); }},
        {"SA-1 mirrored", [] { Memory.MapSa1Mirrored(); }},
        {"mode 22", [] { Memory.MapMode22(); }},
        {"Seta", [] { Memory.MapSetaDsp(); }},
        {"LoROM all banks", [] { Memory.MapLoRomAllBanks(); }},
        {"SRAM banks LoROM", [] { Memory.MapSramBanksLoRom(); }},
        {"SRAM banks", [] { Memory.MapSramBanks(); }},
        {"SRAM banks split", [] { Memory.MapSramBanksSplit(); }},
        {"same game", [] { Memory.MapSameGame(); }},
        {"satellite LoROM", [] { Memory.MapSatelliteLoRom(); }},
        {"satellite HiROM", [] { Memory.MapSatelliteHiRom(); }},
        {"satellite BIOS", [] { Memory.MapSatelliteBios(); }},
        {"two-slot", [] { Memory.MapTwoSlot(); }},
        {"two-slot BIOS", [] { Memory.MapTwoSlotBiosOnly(); }},
    };
    // The sizes include 0x2000, which is less than one 32 KiB half bank, 0x146000 and 0x500000,
    // which are no powers of two, and the full buffer, so that mirroring is tried at its edges.
    const uint32 sizes[] = {0x2000, 0x80000, 0x146000, 0x400000, 0x500000, MAX_ROM_SIZE};
    for (uint32 size : sizes) {
        for (const auto &[name, build] : builders) {
            // The image is installed again for every builder, because a builder may itself write
            // into Memory.Rom, as MapSuperFX does.
            Prepare(size);
            build();
            EXPECT_EQ(FirstStrayBlock(Memory.ReadMap), -1) << name << " " << std::hex << size;
            // The SA-1 reads through a table of its own, so a clean main table says nothing about
            // this one.
            EXPECT_EQ(FirstStrayBlock(SA1State.ReadMap), -1) << name << " " << std::hex << size;
            // 0x1000 blocks of 4 KiB make up the whole 24-bit address space.
            for (uint32 i = 0; i < 0x1000; i++) {
                if (Memory.BlockIsRom[i]) {
                    ASSERT_EQ(Memory.WriteMap[i], MapKindEntry(BLOCK_OPEN_BUS)) << name << " block " << i;
                }
            }
            Memory.SaveRamMask = 0x1FFF;
            const uint8 before = BusReadByte(0x808000);
            // Writing the complement guarantees a different value, so a write that got through
            // would show: a byte of 0x00 is sent 0xFF and must still read 0x00.
            BusWriteByte((uint8)~before, 0x808000);
            EXPECT_EQ(BusReadByte(0x808000), before) << name;
            // Banks 7E-7F are work RAM everywhere.
            EXPECT_EQ(MapHostAddress(Memory.ReadMap[0x7E0], 0x7E0000), Memory.WorkRam) << name;
        }
    }
}

TEST_F(MapsTest, Spc7110SaveRamAccessSwitch)
{
    Prepare(0x200000);
    Memory.MapSpc7110();
    Memory.SaveRamMask = 0x1FFF;
    Memory.SaveRam[0] = 0x10;
    // With 0x00 the save RAM can be read but not written: the 0x20 sent below is dropped and the
    // 0x10 put in directly remains. With 0x80 the very same write takes effect.
    Memory.SetSpc7110SaveRamAccess(0x00);
    BusWriteByte(0x20, 0x006000);
    EXPECT_EQ(Memory.SaveRam[0], 0x10);
    EXPECT_EQ(BusReadByte(0x006000), 0x10);
    Memory.SetSpc7110SaveRamAccess(0x80);
    BusWriteByte(0x20, 0x006000);
    EXPECT_EQ(Memory.SaveRam[0], 0x20);
    EXPECT_EQ(Kind(0x500000), BLOCK_SPC7110_DECOMPRESSED);
    EXPECT_EQ(Kind(0xD00000), BLOCK_SPC7110_DATA_ROM);
}

TEST_F(MapsTest, SuperFXDoublesTheFirstTwoMegabytesForTheChip)
{
    std::vector<uint8> image(0x100000);
    // Every byte carries the number of its 32 KiB piece, 0 to 31 in this 1 MiB image, so that a
    // piece can be recognised wherever it is copied.
    for (size_t i = 0; i < image.size(); i++)
        image[i] = (uint8)(i >> 15);
    Install(image);
    Memory.MapSuperFX();
    // The copy for the chip starts at 0x200000 and spreads each 32 KiB piece over a 64 KiB bank,
    // once in each half. Piece 5, found at 0x28000 in the image, must thus appear at both 0x250000
    // and 0x258000.
    EXPECT_EQ(Memory.Rom[0x200000 + 5 * 0x10000], 5);
    EXPECT_EQ(Memory.Rom[0x200000 + 5 * 0x10000 + 0x8000], 5);
    EXPECT_EQ(MapHostAddress(Memory.ReadMap[0x710], 0x710000), Memory.SaveRam + 0x10000);
    EXPECT_EQ(MapHostAddress(Memory.ReadMap[0x006], 0x006000), Memory.SaveRam);
}

TEST_F(MapsTest, TwoSlotSaveAreas)
{
    Prepare(0x400000);
    // The codes are read while the map is built, so they are set before MapTwoSlot, and a later
    // change shows only after building again.
    TwoSlotState.SlotASramCode = 3;
    TwoSlotState.SlotBSramCode = 3;
    Memory.MapTwoSlot();
    EXPECT_EQ(Kind(0x608000), BLOCK_LOROM_SAVE_RAM);
    EXPECT_EQ(Kind(0x63E000), BLOCK_LOROM_SAVE_RAM);
    // The save area of the first slot ends inside bank 63: the block at 0x63E000 still belongs to
    // it, the next 4 KiB block does not.
    EXPECT_NE(Kind(0x63F000), BLOCK_LOROM_SAVE_RAM);
    EXPECT_EQ(Kind(0xF18000), BLOCK_SECOND_SLOT);
    TwoSlotState.SlotBSramCode = 0;
    Memory.MapTwoSlot();
    // Without save RAM in the second slot this block is backed by host memory, for which Kind
    // gives -1.
    EXPECT_EQ(Kind(0x708000), -1);
    TwoSlotState.SlotASramCode = 0;
}

// ---------------------------------------------------------------------------
// Identification.

TEST_F(MapsTest, ChecksumOfImagesThatAreNoPowerOfTwo)
{
    struct Case { uint32 Size; uint8 First, Rest; uint32 Expected; const char *Code; };
    const Case cases[] = {
        {0x300000, 1, 2, (0x200000u * 1 + 2u * 0x100000u * 2) & 0xFFFF, "ABCD"},
        {0x180000, 1, 3, (0x100000u * 1 + 2u * 0x80000u * 3) & 0xFFFF, "ABCD"},
        {0x100000, 1, 1, 0x100000u & 0xFFFF, "ABCD"},
        // Remainder first: bytes [R, R + P) then the first R bytes, weighted.
        {0x300000, 1, 2, (0x100000u * 1 + 0x100000u * 2 + 2u * 0x100000u * 1) & 0xFFFF, "ATVE"},
    };
    for (const Case &c : cases) {
        std::memset(Memory.Rom, c.First, c.Size);
        // p ends as the largest power of two not above the size: for 0x300000 it stops at
        // 0x200000, as the next doubling would give 0x400000.
        uint32 p = 1;
        while (p * 2 <= c.Size)
            p *= 2;
        // For a size that is itself a power of two the length is 0 and the first fill stands for
        // the whole image.
        std::memset(Memory.Rom + p, c.Rest, c.Size - p);
        // The bytes were written straight into Memory.Rom without Install, so the size and the
        // header values that the sum may depend on are set by hand.
        Memory.CalculatedSize = c.Size;
        // Five bytes are the four characters of the code and the terminating zero.
        std::memcpy(Memory.GameCode, c.Code, 5);
        Memory.IsHiRom = 0;
        Memory.IsLoRom = 1;
        Memory.MapMode = 0x20;
        Memory.RomType = 0;
        EXPECT_EQ(Memory.ComputeChecksum(), c.Expected) << std::hex << c.Size << " " << c.Code;
    }
}

// A copy of results that live in globals, so a caller can keep them while another cartridge is
// identified.
struct Identified {
    uint8 HiRom, Pal, Seta;
    uint32 Fps;
};

// Builds an image from the header fields, installs it and identifies it. The layout flags are set
// here from the fields and must be opposites, since they tell IdentifyCartridge which layout to
// work with. The default size is also used by the CRC test, which builds the same image a second
// time.
Identified Identify(const HeaderFields &fields, uint32 size = 0x80000)
{
    MemoryTest::Install(MakeImage(size, fields));
    Memory.IsHiRom = fields.HiRom;
    Memory.IsLoRom = !fields.HiRom;
    Memory.IdentifyCartridge(false);
    return {Memory.IsHiRom, Settings.IsPal, Settings.SetaChip, Memory.RomFramesPerSecond};
}

// Each header and chip combination reaches its own wiring: one bus address
// per case that only the chosen builder maps that way.
TEST_F(MapsTest, EachHeaderChoosesItsBuilder)
{
    // Each row uses one of the last three columns. They are tried in the order Kind, Offset, Host,
    // so a row that wants a later one must leave the earlier ones at -1.
    struct Case {
        const char *Name;
        bool Hi;
        uint8 Mode, Type;
        const char *Title;
        uint32 Size;
        uint8 Large;
        uint32 Address;
        long Kind;           // the block kind, or -1
        long Offset;         // else the image offset, or -1
        const uint8 *Host;   // else this host byte
    };
    const uint8 *sram = Memory.SaveRam;
    // The address is chosen to tell neighbouring layouts apart. At 0x408000, for example, plain
    // LoROM gives offset 0x200000, while LoROM in all banks gives 0 for an image of the same size.
    const Case cases[] = {
        {"LoROM", false, 0x20, 0x02, "GAME", 0x100000, 0, 0x408000, -1, 0x200000, nullptr},
        {"LoROM with DSP", false, 0x20, 0x03, "GAME", 0x100000, 0, 0x308000, BLOCK_DSP, -1, nullptr},
        {"SuperFX", false, 0x20, 0x13, "GAME", 0x100000, 0, 0x006000, -1, -1, sram},
        {"SA-1", false, 0x23, 0x35, "GAME", 0x100000, 0, 0x006000, BLOCK_BWRAM, -1, nullptr},
        {"SA-1 type 0x32", false, 0x23, 0x32, "GAME", 0x100000, 0, 0x006000, BLOCK_BWRAM, -1, nullptr},
        {"map 0x23 with type 0x31 is plain LoROM", false, 0x23, 0x31, "GAME", 0x100000, 0, 0x006000, -1, -1,
         ExpansionWindowRam},
        {"SA-1 by title", false, 0x20, 0x02, "SFC SDGUNDAMGNEXT", 0x100000, 0, 0x500000, BLOCK_PPU_REGISTERS, -1,
         nullptr},
        {"LoROM header with map 0x25", false, 0x25, 0x02, "GAME", 0x100000, 0, 0x400000, -1, 0x400000, nullptr},
        {"large LoROM", false, 0x20, 0x02, "GAME", 0x600000, 2, 0x808000, -1, 0, nullptr},
        {"satellite BIOS", false, 0x20, 0xE5, "GAME", 0x100000, 0, 0x105000, -1, -1, sram},
        {"save banks split", false, 0x20, 0x02, "DERBY STALLION 96", 0x400000, 0, 0xA08000, -1, 0x100000, nullptr},
        {"save banks", false, 0x20, 0x02, "RPG-TCOOL 2", 0x400000, 0, 0x710000, -1, -1, sram + 0x8000},
        {"save banks LoROM", false, 0x20, 0x02, "DEZAEMON  ", 0x100000, 0, 0x748000, -1, 0x1A0000, nullptr},
        {"LoROM in all banks", false, 0x20, 0x02, "demon's crest", 0x100000, 0, 0x408000, -1, 0, nullptr},
        {"LoROM map 0x22", false, 0x22, 0x02, "GAME", 0x100000, 0, 0x006000, BLOCK_DSP, -1, nullptr},
        {"LoROM map 0x32", false, 0x32, 0x43, "GAME", 0x100000, 0, 0x006000, BLOCK_DSP, -1, nullptr},
        {"map 0x22 of the listed title", false, 0x22, 0x02, "Super Street Fighter", 0x100000, 0, 0x006000, -1, -1,
         ExpansionWindowRam},
        {"C4", false, 0x20, 0xF3, "MEGAMAN X3", 0x100000, 0, 0x006000, BLOCK_C4, -1, nullptr},
        {"OBC1", false, 0x30, 0x25, "GAME", 0x100000, 0, 0x006000, BLOCK_OBC1, -1, nullptr},
        {"HiROM", true, 0x21, 0x02, "GAME", 0x100000, 0, 0x306000, BLOCK_HIROM_SAVE_RAM, -1, nullptr},
        {"HiROM with DSP", true, 0x21, 0x03, "GAME", 0x100000, 0, 0x006000, BLOCK_DSP, -1, nullptr},
        {"SPC7110", true, 0x3A, 0xF5, "GAME", 0x100000, 0, 0x500000, BLOCK_SPC7110_DECOMPRESSED, -1, nullptr},
        {"extended HiROM", true, 0x25, 0x02, "GAME", 0x600000, 0, 0x400000, -1, 0x400000, nullptr},
        {"HiROM map 0x22", true, 0x22, 0x02, "GAME", 0x100000, 0, 0x006000, BLOCK_DSP, -1, nullptr},
    };
    for (const Case &c : cases) {
        HeaderFields fields;
        fields.HiRom = c.Hi;
        fields.MapMode = c.Mode;
        fields.RomType = c.Type;
        fields.Title = c.Title;
        Install(MakeImage(c.Size, fields));
        // Written for every row, zeros included, so that the row with the large layout does not
        // affect those after it.
        Memory.LargeImageLayout = c.Large;
        Memory.IsHiRom = c.Hi;
        Memory.IsLoRom = !c.Hi;
        Memory.IdentifyCartridge(false);
        if (c.Kind >= 0)
            EXPECT_EQ(Kind(c.Address), c.Kind) << c.Name;
        else if (c.Offset >= 0)
            EXPECT_EQ(ImageOffset(c.Address), c.Offset) << c.Name;
        else
            EXPECT_EQ(MapHostAddress(Memory.ReadMap[c.Address >> 12], c.Address), c.Host) << c.Name;
        EXPECT_EQ(FirstStrayBlock(Memory.ReadMap), -1) << c.Name;
    }
    // Identification switched these on for some rows, and they are not among the flags that SetUp
    // above clears.
    Settings.SuperFXPresent = Settings.SA1Present = Settings.SPC7110Present = Settings.SDD1Present = 0;
    Memory.LargeImageLayout = 0;
}

TEST_F(MapsTest, RegionsAndSetaChips)
{
    struct Case { const char *Name; uint8 Type, SizeCode, Region; bool Hi; uint8 Pal, Seta; };
    // Region 2 means PAL by itself, whereas 0x0D does so only in the row with a Seta chip. Type
    // 0xF6 stands for two chips, told apart by the size code: 0x09 gives chip 2 and 0x0A chip 1.
    // Type 0xF5 with these map modes gives chip 3.
    const Case cases[] = {
        {"region 0", 0x00, 0x0A, 0x00, false, 0, 0},
        {"region 1", 0x00, 0x0A, 0x01, false, 0, 0},
        {"region 2", 0x00, 0x0A, 0x02, false, 1, 0},
        {"region 0x0D LoROM", 0x00, 0x0A, 0x0D, false, 0, 0},
        {"region 0x0D HiROM", 0x00, 0x0A, 0x0D, true, 0, 0},
        {"region 0x0D with Seta", 0xF6, 0x0A, 0x0D, false, 1, 1},
        {"ST-011", 0xF6, 0x09, 0x00, false, 0, 2},
        {"ST-010", 0xF6, 0x0A, 0x00, false, 0, 1},
        {"ST-018", 0xF5, 0x0A, 0x00, false, 0, 3},
    };
    for (const Case &c : cases) {
        HeaderFields fields;
        fields.RomType = c.Type;
        fields.SizeCode = c.SizeCode;
        fields.Region = c.Region;
        fields.HiRom = c.Hi;
        fields.MapMode = c.Hi ? 0x21 : 0x20;
        const Identified r = Identify(fields);
        EXPECT_EQ(r.Pal, c.Pal) << c.Name;
        // The frame rate has no column because it must follow the PAL flag: 50 with it, 60
        // without.
        EXPECT_EQ(r.Fps, c.Pal ? 50u : 60u) << c.Name;
        EXPECT_EQ(r.Seta, c.Seta) << c.Name;
        EXPECT_EQ(FirstStrayBlock(Memory.ReadMap), -1) << c.Name;
    }
    // ST-011 and ST-010 use the Seta map; ST-018 keeps LoROM with its window.
    HeaderFields fields;
    fields.RomType = 0xF5;
    Identify(fields);
    EXPECT_EQ(Kind(0x003000), BLOCK_ST018);
    // Only the type changes between the two calls, so the different window comes from the chip
    // alone.
    fields.RomType = 0xF6;
    Identify(fields);
    EXPECT_EQ(Kind(0x600000), BLOCK_SETA_DSP);
    EXPECT_EQ(Memory.SaveRamSizeCode, 2);
}

// A zero last title byte makes a broadcast title only when the broadcast
// header test accepts the header; a zero title otherwise is an ordinary
// cartridge with its own region and save RAM.
TEST_F(MapsTest, ZeroTitleIsBroadcastOnlyForAnAcceptedHeader)
{
    // Byte15 and Byte18 are named by their offset in the header. An ordinary cartridge reads them
    // as map mode and save-RAM code, which is how they are passed to MakeImage below.
    struct Case {
        const char *Name;
        bool Hi;
        uint8 Byte15, Type, Size, Byte18, Region;
        bool Extended;
        uint8 Satellite, SizeCode, Pal;
    };
    // The row without the 0x33 byte and the broadcast LoROM row differ only in Extended. The first
    // stays ordinary, keeping its code 0x20 and the PAL region; the second becomes a broadcast
    // title with size code 5 and PAL off, although its region byte is 2 as well.
    constexpr Case cases[] = {
        {"LoROM header, zero title", false, 0x20, 0x00, 0x0A, 0x01, 0x02, true, 0, 1, 1},
        {"HiROM header, zero title", true, 0x21, 0x00, 0x0A, 0x03, 0x02, true, 0, 3, 1},
        {"type and size both zero", false, 0x00, 0x00, 0x00, 0x20, 0x02, true, 0, 0x20, 1},
        {"no 0x33 byte", false, 0x80, 0x30, 0x50, 0x20, 0x02, false, 0, 0x20, 1},
        {"broadcast LoROM header", false, 0x80, 0x30, 0x50, 0x20, 0x02, true, 1, 5, 0},
        {"broadcast HiROM header", true, 0x00, 0x10, 0x08, 0x21, 0x02, true, 1, 5, 0},
        {"broadcast HiROM header, type 0xFF", true, 0x00, 0xFF, 0xFF, 0x30, 0x02, true, 1, 5, 0},
    };
    ExtraSettings.BsxMode = 1;  // the broadcast titles take the map of their own
    for (const Case &c : cases) {
        HeaderFields fields;
        fields.HiRom = c.Hi;
        fields.MapMode = c.Byte15;
        fields.RomType = c.Type;
        fields.SizeCode = c.Size;
        fields.SramCode = c.Byte18;
        fields.Region = c.Region;
        fields.Extended = c.Extended;
        std::vector<uint8> image = MakeImage(0x80000, fields);
        const uint32 base = c.Hi ? 0xFFC0 : 0x7FC0;
        // The title is cleared after MakeImage has filled in the header. Its 21 bytes are offsets
        // 0 to 0x14, so the byte at 0x15 that the rows vary is left alone.
        std::memset(image.data() + base, 0, 21);
        // The other place where a header can stand is blanked, leaving header bytes only at the
        // location that matches the layout.
        std::memset(image.data() + (c.Hi ? 0x7FC0 : 0xFFC0), 0, 32);
        Install(image);
        Memory.IsHiRom = c.Hi;
        Memory.IsLoRom = !c.Hi;
        Memory.IdentifyCartridge(false);
        EXPECT_EQ(ExtraSettings.SatelliteTitle, c.Satellite) << c.Name;
        EXPECT_EQ(Memory.SaveRamSizeCode, c.SizeCode) << c.Name;
        EXPECT_EQ(Settings.IsPal, c.Pal) << c.Name;
        // SatellitePresent is separate from SatelliteTitle and stays 0 even for the accepted
        // broadcast headers.
        EXPECT_EQ(Settings.SatellitePresent, 0) << c.Name;
        EXPECT_EQ(FirstStrayBlock(Memory.ReadMap), -1) << c.Name;
        if (!c.Satellite) {
            EXPECT_EQ(Kind(c.Hi ? 0x306000 : 0x700000), c.Hi ? BLOCK_HIROM_SAVE_RAM : BLOCK_LOROM_SAVE_RAM)
                << c.Name;
        }
    }
    ExtraSettings.BsxMode = 0;
    ExtraSettings.SatelliteTitle = 0;
}

TEST_F(MapsTest, TitlesGameCodesAndSaveRamMasks)
{
    HeaderFields fields;
    fields.Title = "SUPER MARIOWORLD";
    fields.SramCode = 1;
    Identify(fields);
    EXPECT_STREQ(Memory.RomName, "SUPER MARIOWORLD");
    // The size is 1024 shifted left by the code, and the mask is one less: code 1 gives 2048 bytes
    // and 0x7FF.
    EXPECT_EQ(Memory.SaveRamMask, 0x7FFu);
    EXPECT_STREQ(Memory.GameCode, "ATST");

    fields.Title = "ABCDEFGHIJKLMNOPQRSTU";  // 21 characters and map mode 0x20
    fields.SramCode = 0x0C;                   // larger than the save-RAM buffer
    fields.Extended = false;
    Identify(fields);
    // The title fills its whole field, and the map mode 0x20 right behind it is also the code of a
    // space. Reading one byte too many would show up as a trailing space.
    EXPECT_STREQ(Memory.RomName, "ABCDEFGHIJKLMNOPQRSTU");
    // Code 0x0C would ask for 4 MiB, so the mask is held to the buffer; otherwise save-RAM
    // accesses could run past its end.
    EXPECT_EQ(Memory.SaveRamMask, SAVE_RAM_SIZE - 1);
    EXPECT_STREQ(Memory.GameCode, "----");

    fields.RomType = 0x13;  // SuperFX
    fields.Extended = true;
    Identify(fields);
    EXPECT_EQ(Settings.SuperFXPresent, 1);
    // SuperFX cartridges get a fixed 64 KiB here, even though the header still carries the code
    // 0x0C from above.
    EXPECT_EQ(Memory.SaveRamMask, 0xFFFFu);
    EXPECT_EQ(Memory.SaveRamSizeCode, 16);
    Settings.SuperFXPresent = 0;
}

TEST_F(MapsTest, LoadLineAndCrc)
{
    HeaderFields fields;
    // Must have the same fields and size as the image Identify builds by default, or the checksums
    // below would be of different data.
    const std::vector<uint8> image = MakeImage(0x80000, fields);
    Identify(fields);
    EXPECT_EQ(Memory.ImageCrc32, Crc(image));
    EXPECT_EQ(RomNameInfo.Crc32, Crc(image));
    EXPECT_EQ(RomNameInfo.ChecksumValid, 1);
    EXPECT_EQ(Memory.CalculatedChecksum, Memory.RomChecksum);
    const std::string line = CoreMessageText;
    EXPECT_NE(line.find("\"TEST CARTRIDGE\""), std::string::npos) << line;
    EXPECT_NE(line.find("[sum ok]"), std::string::npos) << line;
    // Just large enough: 7 characters of label and space, 8 digits and the terminating zero make
    // 16.
    char crc[16];
    std::snprintf(crc, sizeof crc, "CRC32: %08X", Memory.ImageCrc32);
    EXPECT_NE(line.find(crc), std::string::npos) << line;

    // The switch is put back before the check, so a failure cannot leave it on for other tests.
    // The text must be empty and not merely unchanged, which means that the line from the first
    // load has to be cleared as well.
    ExtraSettings.SkipRomLoadInfo = 1;
    Identify(fields);
    ExtraSettings.SkipRomLoadInfo = 0;
    EXPECT_STREQ(CoreMessageText, "");
}

} // namespace
