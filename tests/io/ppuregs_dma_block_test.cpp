// General DMA into the data ports moves runs of plain memory at once; every
// case here is checked against the same bytes written one at a time through
// the ports' byte forms, with the same source bytes.
#include "ppuregs_fixture.h"

#include <cstring>
#include <string>

namespace {

struct PortState {
    std::vector<uint8> Video, Work, Status[3];
    uint16 VramAddress = 0;
    uint32 WramAddress = 0;
    std::vector<uint16> Cgram, ScreenPalette;
    std::vector<uint32> Red, Green, Blue;
    uint8 CgramAddress = 0, CgramWritePhase = 0;
    std::vector<uint8> Oam, Sprites;
    uint16 OamAddress = 0, OamWriteLatch = 0;
    uint8 OamWritePhase = 0, FirstSprite = 0, SpritesChanged = 0, ColoursChanged = 0;
    uint8 Mirror2104 = 0, Mirror2122 = 0, Mirror2180 = 0;
};

class DmaBlock : public PpuFixture {
protected:
    PortState Capture() const
    {
        PortState s;
        s.Video = Video;
        s.Work = Work;
        for (int d = 0; d < 3; d++)
            s.Status[d] = Status[d];
        s.VramAddress = PPU.VramAddress;
        s.WramAddress = PPU.WramAddress;
        s.Cgram.assign(PPU.Cgram, PPU.Cgram + 256);
        s.ScreenPalette.assign(PPU.ScreenPalette, PPU.ScreenPalette + 256);
        s.Red.assign(PPU.PaletteRed, PPU.PaletteRed + 256);
        s.Green.assign(PPU.PaletteGreen, PPU.PaletteGreen + 256);
        s.Blue.assign(PPU.PaletteBlue, PPU.PaletteBlue + 256);
        s.CgramAddress = PPU.CgramAddress;
        s.CgramWritePhase = PPU.CgramWritePhase;
        s.Oam.assign(PPU.Oam, PPU.Oam + sizeof PPU.Oam);
        for (const SpriteRecord &r : PPU.Sprites) {
            const uint8 fields[] = {(uint8)r.X, (uint8)(r.X >> 8), (uint8)r.Y, (uint8)(r.Y >> 8), (uint8)r.Tile, (uint8)(r.Tile >> 8),
                                    r.Palette, r.Priority, r.HFlip, r.VFlip, r.Large};
            s.Sprites.insert(s.Sprites.end(), fields, fields + sizeof fields);
        }
        s.OamAddress = PPU.OamAddress;
        s.OamWriteLatch = PPU.OamWriteLatch;
        s.OamWritePhase = PPU.OamWritePhase;
        s.FirstSprite = PPU.FirstSprite;
        s.SpritesChanged = PPU.SpritesChanged;
        s.ColoursChanged = PPU.ColoursChanged;
        s.Mirror2104 = Mirror[0x2104];
        s.Mirror2122 = Mirror[0x2122];
        s.Mirror2180 = Mirror[0x2180];
        return s;
    }

    void Restore(const PortState &s, const PpuState &ppu)
    {
        // Copied into the buffers the map and the cache point at.
        std::copy(s.Video.begin(), s.Video.end(), Video.begin());
        std::copy(s.Work.begin(), s.Work.end(), Work.begin());
        for (int d = 0; d < 3; d++)
            std::copy(s.Status[d].begin(), s.Status[d].end(), Status[d].begin());
        PPU = ppu;
        Mirror[0x2104] = s.Mirror2104;
        Mirror[0x2122] = s.Mirror2122;
        Mirror[0x2180] = s.Mirror2180;
    }

    // The source byte at bus address a as a per-byte transfer reads it.
    static uint8 SourceAt(uint32 a)
    {
        const uint8 *entry = Memory.ReadMap[(a >> 12) & 0xFFF];
        const uint8 *p = MapIsKind(entry) ? KindOf(entry).DmaSource(a, false) : MapHostAddress(entry, a);
        return p ? *p : Memory.Rom[a & 0xFFFF];
    }

    // The transfer of channel 0 as it is programmed, one byte at a time
    // through the ports' byte forms.
    static void TransferByBytes(uint8 control, uint8 b, uint32 a, uint32 count)
    {
        const uint8 *pattern = DmaBPattern[control & 7];
        const int32 step = (control & 8) ? 0 : (control & 0x10) ? -1 : 1;
        uint16 offset = (uint16)a;
        for (uint32 i = 0; i < count; i++, offset = (uint16)(offset + step)) {
            const uint8 v = SourceAt((a & 0xFF0000) | offset);
            const uint8 reg = (uint8)(b + pattern[i & 3]);
            if (reg == 0x18 || reg == 0x19)
                WriteVramByte(v, reg - 0x18);
            else
                WritePpuRegister(v, (uint16)(0x2100 + reg));
        }
    }

    // Runs the transfer both ways from the state as it stands and expects
    // the same state after each.
    void ExpectSameAsByBytes(uint8 control, uint8 b, uint32 a, uint32 count, const std::string &what)
    {
        const PortState before = Capture();
        const PpuState ppu = PPU;
        SetChannel(0, control, b, a, (uint16)count);
        DoDmaTransfer(0);
        const PortState block = Capture();
        Restore(before, ppu);
        TransferByBytes(control, b, a, count ? count : 0x10000);
        const PortState bytes = Capture();
        SCOPED_TRACE(what);
        EXPECT_TRUE(block.Video == bytes.Video);
        EXPECT_TRUE(block.Work == bytes.Work);
        // A tile whose bytes changed is marked for conversion; one the run
        // left as it was may keep its converted form.
        for (uint32 d = 0; d < 3; d++)
            for (uint32 e = 0; e < block.Status[d].size(); e++) {
                const uint32 size = 16u << d;
                const bool changed = !std::equal(before.Video.begin() + e * size, before.Video.begin() + (e + 1) * size,
                                                 block.Video.begin() + e * size);
                if (changed) {
                    ASSERT_EQ(block.Status[d][e], TILE_STALE) << "depth " << d << " entry " << e;
                }
                if (block.Status[d][e] == TILE_STALE) {
                    ASSERT_EQ(bytes.Status[d][e], TILE_STALE) << "depth " << d << " entry " << e;
                }
            }
        EXPECT_EQ(block.VramAddress, bytes.VramAddress);
        EXPECT_EQ(block.WramAddress, bytes.WramAddress);
        EXPECT_TRUE(block.Cgram == bytes.Cgram);
        EXPECT_TRUE(block.ScreenPalette == bytes.ScreenPalette);
        EXPECT_TRUE(block.Red == bytes.Red && block.Green == bytes.Green && block.Blue == bytes.Blue);
        EXPECT_EQ(block.CgramAddress, bytes.CgramAddress);
        EXPECT_EQ(block.CgramWritePhase, bytes.CgramWritePhase);
        EXPECT_TRUE(block.Oam == bytes.Oam);
        EXPECT_TRUE(block.Sprites == bytes.Sprites);
        EXPECT_EQ(block.OamAddress, bytes.OamAddress);
        EXPECT_EQ(block.OamWriteLatch, bytes.OamWriteLatch);
        EXPECT_EQ(block.OamWritePhase, bytes.OamWritePhase);
        EXPECT_EQ(block.FirstSprite, bytes.FirstSprite);
        EXPECT_EQ(block.SpritesChanged, bytes.SpritesChanged);
        EXPECT_EQ(block.ColoursChanged, bytes.ColoursChanged);
        EXPECT_EQ(block.Mirror2104, bytes.Mirror2104);
        EXPECT_EQ(block.Mirror2122, bytes.Mirror2122);
        EXPECT_EQ(block.Mirror2180, bytes.Mirror2180);
    }

    // Bank $01 and work RAM hold bytes that differ from their neighbours.
    void FillSources()
    {
        for (uint32 i = 0; i < 0x10000; i++)
            Image[0x10000 + i] = (uint8)(i * 13 + (i >> 8) + 1);
        for (uint32 i = 0; i < 0x20000; i++)
            Work[i] = (uint8)(i * 7 + (i >> 9));
    }
};

TEST_F(DmaBlock, VramRunsCrossIncrementBoundariesInEveryModeAndRemap)
{
    FillSources();
    // Every increment step and remapping, on either byte; word addresses just
    // before the remapped groups' ends and the top of the address space.
    const uint8 controls[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x0C, 0x80, 0x81, 0x82, 0x83, 0x84, 0x88, 0x8C, 0x8F};
    const uint16 starts[] = {0x001D, 0x00FE, 0x3FFF, 0x7FF9, 0xFFFB};
    // Modes and B registers whose whole pattern lies in $2118/$2119, and
    // mode 4 at $2118, which reaches past them and keeps the per-byte path.
    struct Target { uint8 Mode, B; };
    const Target targets[] = {{0, 0x18}, {0, 0x19}, {1, 0x18}, {3, 0x18}, {2, 0x19}, {4, 0x18}};
    // Source runs that cross a 4 KB block, forwards and backwards, a fixed
    // source, an odd count and a run starting on the high byte of a pair.
    struct Source { uint8 Step; uint32 A; uint32 Count; };
    const Source sources[] = {{0x00, 0x010FF3, 37}, {0x10, 0x01100A, 29}, {0x08, 0x012345, 9}, {0x00, 0x7EFFF0, 0x31}};
    for (uint8 control : controls)
        for (uint16 start : starts)
            for (const Target &t : targets)
                for (const Source &s : sources) {
                    Write(0x2115, control);
                    Write(0x2116, (uint8)start);
                    Write(0x2117, (uint8)(start >> 8));
                    ExpectSameAsByBytes((uint8)(s.Step | t.Mode), t.B, s.A, s.Count,
                                        "$2115 " + std::to_string(control) + " word " + std::to_string(start) +
                                            " mode " + std::to_string(t.Mode) + " B " + std::to_string(t.B) +
                                            " from " + std::to_string(s.A));
                }
}

TEST_F(DmaBlock, VramPairsAfterAnOddRunContinueOnTheHighByte)
{
    FillSources();
    Write(0x2115, 0x80);
    Write(0x2116, 0xF0);
    Write(0x2117, 0x7F);
    // Mode 1 from one byte before a block's end: the first run is one byte
    // ($2118) and the next starts on the pair's high byte.
    ExpectSameAsByBytes(0x01, 0x18, 0x010FFF, 0x41, "one-byte first run");
    // A whole 64 KB bank, wrapping the word address.
    Write(0x2116, 0x00);
    Write(0x2117, 0xC0);
    ExpectSameAsByBytes(0x01, 0x18, 0x7E0000, 0, "64 KB");
}

TEST_F(DmaBlock, VramBytesAlreadyThereKeepTheirTilesConverted)
{
    FillSources();
    std::copy(Work.begin(), Work.begin() + 0x100, Video.begin() + 0x400);
    Work[0x47] ^= 0xFF;  // one changed byte in the second 16-byte group
    Write(0x2115, 0x80);
    Write(0x2116, 0x00);
    Write(0x2117, 0x02);
    SetChannel(0, 0x01, 0x18, 0x7E0000, 0x100);
    DoDmaTransfer(0);
    EXPECT_TRUE(std::equal(Work.begin(), Work.begin() + 0x100, Video.begin() + 0x400));
    EXPECT_EQ(Status[0][0x440 >> 4], TILE_STALE);
    EXPECT_EQ(Status[1][0x440 >> 5], TILE_STALE);
    EXPECT_EQ(Status[2][0x440 >> 6], TILE_STALE);
    EXPECT_EQ(Status[0][0x400 >> 4], TILE_READY);
    EXPECT_EQ(Status[0][0x450 >> 4], TILE_READY);
    EXPECT_EQ(Status[1][0x460 >> 5], TILE_READY);
    EXPECT_EQ(Status[2][0x480 >> 6], TILE_READY);
    EXPECT_EQ(PPU.VramAddress, 0x0280);
}

TEST_F(DmaBlock, PaletteRunStartingOnTheLatchesOddByte)
{
    FillSources();
    Write(0x2121, 0x05);
    Write(0x2122, 0x3C);  // the low byte of entry 5: the run starts on its high byte
    ExpectSameAsByBytes(0x00, 0x22, 0x010FFB, 11, "odd start across a block");
    ExpectSameAsByBytes(0x08, 0x22, 0x010040, 6, "fixed source");
    // Past entry 255 the address wraps to entry 0.
    Write(0x2121, 0xFE);
    ExpectSameAsByBytes(0x02, 0x22, 0x7E1000, 9, "wrap");
    // Bytes equal to what the palette holds change nothing, then one does.
    Write(0x2121, 0x00);
    const uint16 c0 = PPU.Cgram[0];
    Image[0x18000] = (uint8)c0;
    Image[0x18001] = (uint8)(c0 >> 8);
    Image[0x18002] = (uint8)~PPU.Cgram[1];
    Image[0x18003] = 0x11;
    ExpectSameAsByBytes(0x00, 0x22, 0x018000, 4, "unchanged then changed");
}

TEST_F(DmaBlock, OamRunsPastTheTablesEnd)
{
    FillSources();
    struct Case { uint16 Word; uint8 Phase; uint32 Count; bool Rotation; };
    const Case cases[] = {
        {0x0FE, 0, 40, false}, {0x10A, 0, 64, false}, {0x1F8, 1, 40, false}, {0x07F, 0, 300, true},
    };
    for (const Case &c : cases) {
        Write(0x2102, (uint8)c.Word);
        Write(0x2103, (uint8)((c.Word >> 8) | (c.Rotation ? 0x80 : 0)));
        if (c.Phase)
            Write(0x2104, 0x5A);
        ExpectSameAsByBytes(0x00, 0x04, 0x010FE0, c.Count, "OAM word " + std::to_string(c.Word));
    }
    GameFixWord = FIX_DROP_OAM_HIGH_REPEATS;
    Write(0x2102, 0x08);
    Write(0x2103, 0x01);
    ExpectSameAsByBytes(0x00, 0x04, 0x012000, 48, "high repeats dropped");
}

TEST_F(DmaBlock, WorkRamPortWrapsItsAddress)
{
    FillSources();
    struct Case { uint32 Address; uint8 Control; uint32 A; uint32 Count; };
    const Case cases[] = {
        {0x1FFF0, 0x00, 0x010FF8, 40}, {0x1FFFF, 0x10, 0x010004, 12}, {0x0FFFE, 0x08, 0x013333, 5},
        {0x00000, 0x00, 0x010000, 0},
    };
    for (const Case &c : cases) {
        PPU.WramAddress = c.Address;
        ExpectSameAsByBytes(c.Control, 0x80, c.A, c.Count, "WRAM " + std::to_string(c.Address));
    }
}

TEST_F(DmaBlock, SourceBlocksWithoutPlainMemoryFallBackByteByByte)
{
    FillSources();
    for (uint32 i = 0; i < Save.size(); i++)
        Save[i] = (uint8)(0xC0 ^ i);
    // $01:1000-1FFF read save RAM through its kind, $01:2000-2FFF nothing (the
    // image's byte at the offset is read instead).
    Memory.ReadMap[0x011] = MapKindEntry(BLOCK_LOROM_SAVE_RAM);
    Memory.ReadMap[0x012] = MapKindEntry(BLOCK_OPEN_BUS);
    Write(0x2115, 0x80);
    Write(0x2116, 0x00);
    Write(0x2117, 0x20);
    ExpectSameAsByBytes(0x01, 0x18, 0x010FF0, 0x2020, "VRAM");
    EXPECT_EQ(Video[0x4010], Save[0x1000]);
    EXPECT_EQ(Video[0x5010], Image[0x2000]);
    Write(0x2121, 0x00);
    ExpectSameAsByBytes(0x00, 0x22, 0x010FFE, 0x1004, "palette");
    Write(0x2102, 0x00);
    Write(0x2103, 0x00);
    ExpectSameAsByBytes(0x00, 0x04, 0x011FF0, 0x20, "OAM");
    PPU.WramAddress = 0x100;
    ExpectSameAsByBytes(0x00, 0x80, 0x011FF8, 0x10, "WRAM");
}

TEST_F(DmaBlock, WorkRamSourceIntoItsOwnPortRereadsWhatTheRunWrote)
{
    // Bank $00's first 8 KB is work RAM: the port writes two bytes ahead of
    // the source, so from the third byte on the run reads its own bytes.
    for (uint32 block = 0; block < 2; block++)
        Memory.ReadMap[block] = Work.data();
    for (uint32 i = 0; i < 0x100; i++)
        Work[i] = (uint8)(i + 1);
    PPU.WramAddress = 0x0002;
    ExpectSameAsByBytes(0x00, 0x80, 0x000000, 0x40, "overlap");
    PPU.WramAddress = 0x0002;
    SetChannel(0, 0x00, 0x80, 0x000000, 0x10);
    DoDmaTransfer(0);
    EXPECT_EQ(Work[0x11], 0x02);  // byte 15 read back what byte 13 wrote
}

} // namespace
