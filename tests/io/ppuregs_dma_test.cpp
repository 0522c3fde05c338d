// General DMA and HDMA on the in-memory console.
#include "ppuregs_fixture.h"

#include "cpuexec.h"
#include "diagnostics.h"
#include "sa1.h"

#include <string>
#include <vector>

namespace {

using Dma = PpuFixture;

constexpr uint32 ROM = 0x018000;  // bank $01 of the image

// Writes through a host pointer that simply steps on, so it knows nothing of bank wrapping. A run
// that crosses $FFFF needs two calls, as the wrap tests below make.
void Fill(uint8 *p, std::initializer_list<uint8> bytes)
{
    for (uint8 b : bytes)
        *p++ = b;
}

TEST_F(Dma, EveryModeFollowsItsRegisterPattern)
{
    // Eight bytes 1..8 to the sound ports: the last byte each port received
    // shows the order the mode wrote them in.
    struct Case { uint8 Mode; uint8 Last[4]; };
    // With eight bytes the four-step pattern runs twice. Mode 3 writes port 0 twice, then port 1
    // twice: bytes 5 and 6 go to port 0 and 7 and 8 to port 1, which leaves 6 and 8. Mode 4
    // spreads each group over four ports and leaves 5 to 8. A 0 stands for a port the mode must
    // not touch.
    constexpr Case cases[] = {
        {0, {8, 0, 0, 0}}, {1, {7, 8, 0, 0}}, {2, {8, 0, 0, 0}}, {3, {6, 8, 0, 0}},
        {4, {5, 6, 7, 8}}, {5, {7, 8, 0, 0}}, {6, {8, 0, 0, 0}}, {7, {6, 8, 0, 0}},
    };
    Fill(Bus(ROM), {1, 2, 3, 4, 5, 6, 7, 8});
    for (const Case &c : cases) {
        // Without clearing, mode 5 would still see the 7 and 8 that mode 4 left in ports 2 and 3.
        for (int p = 0; p < 4; p++)
            Mirror[0x2140 + p] = 0;
        SetChannel(0, c.Mode, 0x40, ROM, 8);
        DoDmaTransfer(0);
        for (int p = 0; p < 4; p++)
            EXPECT_EQ(Mirror[0x2140 + p], c.Last[p]) << "mode " << (int)c.Mode << " port " << p;
    }
}

TEST_F(Dma, VramWordsAndOddCount)
{
    Fill(Bus(ROM), {0x11, 0x22, 0x33, 0x44, 0x55});
    // With $80 the word address steps after the $2119 write, so each low and high byte share a
    // word. Word $1000 is byte 0x2000 of video memory.
    Write(0x2115, 0x80);
    Write(0x2116, 0x00);
    Write(0x2117, 0x10);
    SetChannel(0, 1, 0x18, ROM, 5);
    DoDmaTransfer(0);
    EXPECT_EQ(Video[0x2000], 0x11);
    EXPECT_EQ(Video[0x2001], 0x22);
    EXPECT_EQ(Video[0x2002], 0x33);
    EXPECT_EQ(Video[0x2003], 0x44);
    EXPECT_EQ(Video[0x2004], 0x55);  // the odd last byte went to $2118 only
    EXPECT_EQ(Video[0x2005], 0x00);
    // Two complete pairs moved the address by two. The fifth byte went to $2118, which does not
    // step it in this setting.
    EXPECT_EQ(PPU.VramAddress, 0x1002);
    EXPECT_EQ(Status[0][0x2000 >> 4], TILE_STALE);
}

TEST_F(Dma, FixedSourceRepeatsOneByte)
{
    Bus(ROM)[0] = 0x5A;
    Bus(ROM)[1] = 0x77;
    // With $00 the address steps after each $2118 write. Every byte lands in the low half of its
    // own word, hence the even indexes below.
    Write(0x2115, 0x00);
    Write(0x2116, 0x00);
    Write(0x2117, 0x00);
    SetChannel(0, 0x08, 0x18, ROM, 4);
    DoDmaTransfer(0);
    for (int w = 0; w < 4; w++)
        EXPECT_EQ(Video[w * 2], 0x5A) << "word " << w;
    // A fixed source leaves the A address where it was programmed. Had it stepped, 0x77 would have
    // turned up in the second word.
    EXPECT_EQ(DMA[0].AAddress, 0x8000);
}

TEST_F(Dma, DecrementAndBankWrap)
{
    Fill(Bus(0x01FFFE), {0xA1, 0xA2});
    Fill(Bus(0x010000), {0xA3, 0xA4});
    Write(0x2115, 0x00);
    Write(0x2116, 0x00);
    Write(0x2117, 0x00);
    // Only the 16-bit offset moves: the source runs $01FFFE, $01FFFF, $010000, $010001, and stops
    // at offset $0002 with the bank still $01.
    SetChannel(0, 0, 0x18, 0x01FFFE, 4);
    DoDmaTransfer(0);
    const uint8 expected[] = {0xA1, 0xA2, 0xA3, 0xA4};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Video[i * 2], expected[i]) << "byte " << i;
    EXPECT_EQ(DMA[0].AAddress, 0x0002);
    EXPECT_EQ(DMA[0].ABank, 0x01);

    Write(0x2116, 0x00);
    // Bit 4 of the control byte steps the source down. From $0001 it passes $0000, $FFFF and $FFFE
    // and ends one below the last byte read, at $FFFD.
    SetChannel(1, 0x10, 0x18, 0x010001, 4);
    DoDmaTransfer(1);
    const uint8 backwards[] = {0xA4, 0xA3, 0xA2, 0xA1};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Video[i * 2], backwards[i]) << "byte " << i;
    EXPECT_EQ(DMA[1].AAddress, 0xFFFD);
}

TEST_F(Dma, FullBankCostsAtOnceAndLeavesRegistersZeroed)
{
    for (uint32 i = 0; i < 0x10000; i++)
        Image[0x10000 + i] = (uint8)(i * 7);
    PPU.WramAddress = 0x1FFFF;
    // A count of 0 means 0x10000 bytes. Starting the port at its last address makes the first byte
    // land at 0x1FFFF and the second at 0.
    SetChannel(2, 0, 0x80, 0x010000, 0);
    const int32 before = CpuState.Cycles;
    DoDmaTransfer(2);
    // 0x10000 bytes at 8 cycles each are 524288, plus 8 for the channel.
    EXPECT_EQ(CpuState.Cycles - before, 524296);
    EXPECT_EQ(Work[0x1FFFF], 0x00);
    EXPECT_EQ(Work[0x00000], 7);
    EXPECT_EQ(Work[0x0FFFE], (uint8)(0xFFFF * 7));
    // 0x1FFFF + 0x10000 is 0x2FFFF, and keeping 17 bits gives 0x0FFFF. Source byte 0xFFFF was
    // therefore stored one below that, at 0x0FFFE.
    EXPECT_EQ(PPU.WramAddress, 0x0FFFFu);
    EXPECT_EQ(Mirror[0x4325], 0);
    EXPECT_EQ(Mirror[0x4326], 0);
    EXPECT_EQ(Mirror[0x4322], 0x00);
    EXPECT_EQ(Mirror[0x4323], 0x00);
    EXPECT_EQ(DMA[2].ByteCount, 0);
    // The flag has to be down again when the transfer returns, because DoDmaTransfer does nothing
    // while it is set (see NoNestedTransfer).
    EXPECT_EQ(CpuState.InDma, 0);
}

TEST_F(Dma, MovedAddressReadsBack)
{
    SetChannel(3, 0, 0x40, 0x01ABCD, 0x0102);
    DoDmaTransfer(3);
    // $ABCD + $0102 is $ACCF, and the mirror must hold the moved address, low byte first, for the
    // program to read back.
    EXPECT_EQ(Mirror[0x4332], 0xCF);
    EXPECT_EQ(Mirror[0x4333], 0xAC);
    EXPECT_EQ(CpuState.Cycles, 0x102 * 8 + 8);
}

TEST_F(Dma, WorkRamToWorkRamOnlyTakesTime)
{
    Work[0x100] = 0x99;
    PPU.WramAddress = 0x200;
    // The source is work RAM through bank $7E and the target is the work RAM port. No byte is
    // stored and the port's address stays put, yet the source address and the clock advance as for
    // a real transfer. Work RAM mapped into bank $00 is a different case: the block tests expect
    // that one to store.
    SetChannel(0, 0, 0x80, 0x7E0100, 0x10);
    DoDmaTransfer(0);
    EXPECT_EQ(Work[0x200], 0x00);
    EXPECT_EQ(PPU.WramAddress, 0x200u);
    EXPECT_EQ(DMA[0].AAddress, 0x0110);
    EXPECT_EQ(CpuState.Cycles, 0x10 * 8 + 8);
}

TEST_F(Dma, CountFixesByGame)
{
    struct Case { uint32 Fix; uint16 Vram; uint16 Count; uint32 Moved; };
    // Moved is the byte count left after the fix, and the cycle count reveals it: a dropped
    // transfer still costs the channel's 8. The sound port is the target, so the VRAM address
    // serves only as a condition. FIX_DMA_SIZE_853 cuts 0x853A to 0x853 at word $1DA5 but leaves
    // it whole at $1DA6.
    constexpr Case cases[] = {
        {FIX_SHORT_64K_DMA, 0, 0, 0x1000},     {FIX_DROP_64K_DMA, 0, 0, 0},
        {FIX_DMA_SIZE_853, 0x1DA5, 0x853A, 0x853}, {FIX_DMA_SIZE_853, 0x1DA6, 0x853A, 0x853A},
        {FIX_DMA_SIZE_210, 0x4000, 0x2100, 0x210}, {FIX_DMA_SIZE_800, 0x4800, 0x8000, 0x800},
        {FIX_DMA_SIZE_2000, 0x6008, 0x5000, 0x2000}, {FIX_DMA_SIZE_DF00, 0x6000, 0, 0xDF00},
    };
    for (const Case &c : cases) {
        GameFixWord = c.Fix;
        PPU.VramAddress = c.Vram;
        // Transfers add to the running count, so each case has to start from zero.
        CpuState.Cycles = 0;
        SetChannel(0, 0, 0x40, 0x010000, c.Count);
        DoDmaTransfer(0);
        EXPECT_EQ(CpuState.Cycles, (int32)(c.Moved * 8 + 8)) << "fix " << std::hex << c.Fix;
    }
}

TEST_F(Dma, OamAndPaletteTargets)
{
    Fill(Bus(ROM), {0x10, 0x20, 0x30, 0x40, 0x1F, 0x7C});
    Write(0x2102, 0x00);
    Write(0x2103, 0x00);
    SetChannel(0, 0, 0x04, ROM, 4);
    DoDmaTransfer(0);
    EXPECT_EQ(PPU.Sprites[0].X, 0x10);
    EXPECT_EQ(PPU.Sprites[0].Y, 0x20);
    EXPECT_EQ(PPU.Sprites[0].Tile, 0x30);
    // The OAM address counts words, so four bytes move it by two.
    EXPECT_EQ(PPU.OamAddress, 2);
    Write(0x2121, 0x40);
    SetChannel(1, 2, 0x22, ROM + 4, 2);
    // Mode 2 sends both bytes to $2122, low byte first: 0x1F then 0x7C make the colour 0x7C1F.
    DoDmaTransfer(1);
    EXPECT_EQ(PPU.Cgram[0x40], 0x7C1F);
}

TEST_F(Dma, BusToMemoryReadsTheRegister)
{
    for (int i = 0; i < 4; i++)
        PPU.Oam[i] = (uint8)(0xC0 + i);
    Write(0x2102, 0x00);
    Write(0x2103, 0x00);
    // Bit 7 of the control byte turns the transfer round: $2138 is read four times and the bytes
    // go to $7E1000 onwards. Each read moves on through OAM, so the values come out in order.
    SetChannel(0, 0x80, 0x38, 0x7E1000, 4);
    DoDmaTransfer(0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Work[0x1000 + i], 0xC0 + i) << "byte " << i;
    EXPECT_EQ(DMA[0].AAddress, 0x1004);
}

TEST_F(Dma, NoNestedTransfer)
{
    // Stands for a transfer already in progress. The call must return before it charges cycles or
    // uses up the channel's count, which is why ByteCount is still 4 at the end.
    CpuState.InDma = 1;
    SetChannel(0, 0, 0x40, ROM, 4);
    DoDmaTransfer(0);
    EXPECT_EQ(CpuState.Cycles, 0);
    DoDmaTransfer(9);
    EXPECT_EQ(DMA[0].ByteCount, 4);
}

TEST_F(Dma, Sa1BitmapConvertsToPlanarTiles)
{
    // 2 bits per pixel, two characters per bitmap line: 4 bytes a line.
    Mirror[0x2231] = 0x02 | (1 << 2);
    SA1CharConversionActive = 1;
    // The leftmost pixel sits in the lowest two bits, whereas a planar byte has it in bit 7.
    // Pixels 1 and 3 have their low bit set, giving 0x50 in plane 0; pixels 2 and 3 have their
    // high bit set, giving 0x30 in plane 1.
    Save[0] = 0b11'10'01'00;  // pixels 0-3 of character 0 = 0, 1, 2, 3
    Save[2] = 0xFF;           // pixels 0-3 of character 1 = 3
    Save[4 * 7] = 0x03;       // character 0, line 7, pixel 0 = 3
    Write(0x2115, 0x80);
    Write(0x2116, 0x00);
    Write(0x2117, 0x00);
    SetChannel(0, 1, 0x18, 0x400000, 32);
    DoDmaTransfer(0);
    SA1CharConversionActive = 0;
    EXPECT_EQ(Video[0], 0x50);
    EXPECT_EQ(Video[1], 0x30);
    EXPECT_EQ(Video[14], 0x80);
    EXPECT_EQ(Video[15], 0x80);
    EXPECT_EQ(Video[16], 0xF0);
    EXPECT_EQ(Video[17], 0xF0);
    EXPECT_EQ(Video[18], 0x00);
}

TEST_F(Dma, SpecialSourcesReadTheirOwnBuffers)
{
    // The map entry holds a small kind number instead of a memory pointer, and the kind decides
    // which buffer the address indexes. The five source bytes differ from one another, so reading
    // the wrong buffer, or storing nothing and leaving the previous case's byte, shows up.
    struct Case { const char *Name; uintptr_t Kind; uint32 Address; uint8 *Expected; };
    C4[0x10] = 0xC4;
    Mirror[0x2000] = 0xD5;
    Save[0x0010] = 0x5A;
    Save[0x6010] = 0x3B;
    Image[0x6010] = 0x1D;
    const Case cases[] = {
        {"C4 window", BLOCK_C4, 0x056010, &C4[0x10]},
        {"DSP above $8000", BLOCK_DSP, 0x058000, &Mirror[0x2000]},
        {"HiROM save RAM", BLOCK_HIROM_SAVE_RAM, 0x056010, &Save[0x0010]},
        {"LoROM save RAM", BLOCK_LOROM_SAVE_RAM, 0x056010, &Save[0x6010]},
        {"open bus reads the image", BLOCK_OPEN_BUS, 0x056010, &Image[0x6010]},
    };
    for (const Case &c : cases) {
        const uint32 block = c.Address >> 12;
        uint8 *saved = Memory.ReadMap[block];
        Memory.ReadMap[block] = (uint8 *)c.Kind;
        Write(0x2116, 0x00);
        Write(0x2117, 0x00);
        SetChannel(0, 0x08, 0x18, c.Address, 1);
        DoDmaTransfer(0);
        EXPECT_EQ(Video[0], *c.Expected) << c.Name;
        // Four of the cases share block 0x056, so its entry is put back after each one.
        Memory.ReadMap[block] = saved;
    }
}

TEST_F(Dma, SmallSecondSlotSaveAreaWrapsByItsMask)
{
    std::vector<uint8> slot(0x800, 0);
    slot[0x7FF] = 0xB1;
    slot[0x000] = 0xB2;
    TwoSlotState.SlotBSram = slot.data();
    TwoSlotState.SlotBSramMask = 0x7FF;
    Memory.ReadMap[0x600] = MapKindEntry(BLOCK_SECOND_SLOT);
    Write(0x2116, 0x00);
    Write(0x2117, 0x00);
    // $6007FF reads the last byte of the area. $600800 is still in the same 4 KB block, so it is
    // the mask, not the map, that brings the index back to 0.
    SetChannel(0, 0, 0x18, 0x6007FF, 2);
    DoDmaTransfer(0);
    EXPECT_EQ(Video[0], 0xB1);
    EXPECT_EQ(Video[2], 0xB2);
    // The vector dies with this test, so the global must not keep pointing into it.
    TwoSlotState.SlotBSram = nullptr;
    TwoSlotState.SlotBSramMask = 0;
}

TEST_F(Dma, BusToDroppedKindsStoresInSaveRam)
{
    // The two kinds differ for stores: BLOCK_OPEN_BUS_2 puts the byte in save RAM at the address's
    // offset, while BLOCK_OPEN_BUS discards it.
    Memory.WriteMap[0x600] = MapKindEntry(BLOCK_OPEN_BUS_2);
    Memory.WriteMap[0x610] = MapKindEntry(BLOCK_OPEN_BUS);
    PPU.Oam[0] = 0x6B;
    PPU.Oam[1] = 0x6C;
    Write(0x2102, 0x00);
    Write(0x2103, 0x00);
    SetChannel(0, 0x80, 0x38, 0x600123, 1);
    DoDmaTransfer(0);
    EXPECT_EQ(Save[0x0123], 0x6B);
    SetChannel(1, 0x80, 0x38, 0x610124, 1);
    DoDmaTransfer(1);
    EXPECT_EQ(Save[0x0124], 0x00);  // a plain open-bus block drops it
}

// ---- HDMA ----

class Hdma : public PpuFixture {
protected:
    // Runs lines until every channel ended or the limit; returns the values
    // the probe read after each line.
    template <typename Probe>
    std::vector<uint32> RunLines(uint8 channels, int lines, Probe probe)
    {
        // The frame start takes its channels from the $420C mirror, so that is set first.
        // DoHdmaLine returns the channels still running. The line on which the last one meets its
        // zero count is probed too, so expected lists end with a repeated value. The line limit
        // stops a table that never ends.
        Mirror[0x420C] = channels;
        StartHdmaFrame();
        std::vector<uint32> seen;
        for (int line = 0; line < lines && PPU.HdmaActive; line++) {
            PPU.HdmaActive = DoHdmaLine(PPU.HdmaActive);
            seen.push_back(probe());
        }
        return seen;
    }
};

TEST_F(Hdma, DirectTableChangesRegisterPerLine)
{
    // The low seven bits of a count byte give the lines, and bit 7 asks for a transfer on each of
    // them. So 0x03 writes 0x11 once and holds it for three lines, while 0x82 writes 0x22 and 0x33
    // on two lines.
    Fill(Bus(0x019000), {0x03, 0x11, 0x82, 0x22, 0x33, 0x01, 0x44, 0x00});
    SetChannel(0, 0x00, 0x26, 0x019000, 0);
    const auto seen = RunLines(1, 20, [] { return (uint32)PPU.Window1Left; });
    const std::vector<uint32> expected = {0x11, 0x11, 0x11, 0x22, 0x33, 0x44, 0x44};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(PPU.HdmaActive, 0);
    // The address stops on the zero count itself, the eighth byte of the table.
    EXPECT_EQ(DMA[0].TableAddress, 0x9007);
}

TEST_F(Hdma, TwoRegisterModeAndWordScroll)
{
    // Mode 2 writes one register twice: a scroll value per line.
    Fill(Bus(0x019000), {0x82, 0x34, 0x01, 0x78, 0x02, 0x00});
    SetChannel(1, 0x02, 0x0D, 0x019000, 0);
    const auto seen = RunLines(2, 10, [] { return (uint32)PPU.BG[0].HScroll; });
    const std::vector<uint32> expected = {0x0134, 0x0278, 0x0278};
    EXPECT_EQ(seen, expected);
}

TEST_F(Hdma, EntryOf0x80RunsOneTransferFor128Lines)
{
    // Bit 7 alone leaves a line count of zero, which stands for 128 lines with a single transfer,
    // not one per line. The line that reads the end marker makes it 129.
    Fill(Bus(0x019000), {0x80, 0x55, 0x00});
    SetChannel(0, 0x00, 0x26, 0x019000, 0);
    int writes = 0;
    uint8 last = 0;
    const auto seen = RunLines(1, 200, [&] {
        if (PPU.Window1Left != last)
            writes++;
        last = PPU.Window1Left;
        return (uint32)PPU.Window1Left;
    });
    EXPECT_EQ(seen.size(), 129u);
    EXPECT_EQ(writes, 1);
}

TEST_F(Hdma, IndirectTableReadsThroughDataAddress)
{
    // Here a count is followed by the 16-bit address of the data, whose bank comes from $4307. The
    // second entry is 0x02, without bit 7, so 0x62 is written once and held; 0x63 is not used and
    // the data address ends at $A011.
    Fill(Bus(0x019000), {0x81, 0x00, 0xA0, 0x02, 0x10, 0xA0, 0x00});
    Fill(Bus(0x02A000), {0x61});
    Fill(Bus(0x02A010), {0x62, 0x63});
    SetChannel(0, 0x40, 0x26, 0x019000, 0);
    Mirror[0x4307] = 0x02;
    const auto seen = RunLines(1, 10, [] { return (uint32)PPU.Window1Left; });
    const std::vector<uint32> expected = {0x61, 0x62, 0x62, 0x62};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(DMA[0].IndirectBank, 0x02);
    // The data address as it stood at the end is what $4305/$4306 read back.
    EXPECT_EQ(Mirror[0x4305], 0x11);
    EXPECT_EQ(Mirror[0x4306], 0xA0);
}

TEST_F(Hdma, VramTargetEndsAtFirstEntry)
{
    Fill(Bus(0x019000), {0x01, 0x12, 0x00});
    SetChannel(0, 0x00, 0x18, 0x019000, 0);
    const auto seen = RunLines(1, 10, [] { return 0u; });
    // On an ordinary target this table would last two lines. With $2118 as the target the channel
    // is dropped on the first, and nothing is stored.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(Video[0], 0);
}

TEST_F(Hdma, TableAddressWrittenMidFrameIsFollowed)
{
    Fill(Bus(0x019000), {0x85, 0x01, 0x02, 0x03, 0x04, 0x05});
    Fill(Bus(0x019100), {0x71, 0x72});
    SetChannel(0, 0x00, 0x26, 0x019000, 0);
    Mirror[0x420C] = 1;
    StartHdmaFrame();
    PPU.HdmaActive = DoHdmaLine(PPU.HdmaActive);
    EXPECT_EQ(PPU.Window1Left, 0x01);
    // The entry in progress keeps its line count: 0x85 has four lines left, so 0x71 at the new
    // address is taken as data, not as a count. Setting the field directly bypasses the register
    // write, so the source must be invalidated by hand.
    DMA[0].TableAddress = 0x9100;  // what a $4308/$4309 write decodes to
    InvalidateHdmaSource(0);
    PPU.HdmaActive = DoHdmaLine(PPU.HdmaActive);
    EXPECT_EQ(PPU.Window1Left, 0x71);
    PPU.HdmaActive = DoHdmaLine(PPU.HdmaActive);
    EXPECT_EQ(PPU.Window1Left, 0x72);
}

TEST_F(Hdma, TableWrapsInsideItsBank)
{
    // The second entry lies past $FFFF, at the start of the same bank, so the table must carry on
    // at $010000 and not in bank $02.
    Fill(Bus(0x01FFFE), {0x01, 0x2A});
    Fill(Bus(0x010000), {0x01, 0x2B, 0x00});
    SetChannel(0, 0x00, 0x26, 0x01FFFE, 0);
    const auto seen = RunLines(1, 10, [] { return (uint32)PPU.Window1Left; });
    const std::vector<uint32> expected = {0x2A, 0x2B, 0x2B};
    EXPECT_EQ(seen, expected);
}

TEST_F(Hdma, CostsOfSetUpAndLines)
{
    Fill(Bus(0x019000), {0x01, 0x00, 0x00, 0x00, 0x00});
    Fill(Bus(0x019100), {0x01, 0x00, 0x90, 0x00});
    SetChannel(0, 0x04, 0x40, 0x019000, 0);  // mode 4, direct
    SetChannel(1, 0x40, 0x40, 0x019100, 0);  // mode 0, indirect
    Mirror[0x4317] = 0x01;
    Mirror[0x420C] = 3;
    StartHdmaFrame();
    // 18 for the frame, 8 for each of the two channels, and 32 more for the indirect one.
    EXPECT_EQ(CpuState.Cycles, 18 + 8 + 8 + 32);
    CpuState.Cycles = 0;
    PPU.HdmaActive = DoHdmaLine(PPU.HdmaActive);
    // Line: 18; each channel 8; channel 1's indirect address 32; units 32 and 8;
    // plus the table bytes read from plain memory at 8 each (two counts and
    // channel 1's two address bytes).
    EXPECT_EQ(CpuState.Cycles, 18 + 8 + 32 + 8 + 32 + 8 + 8 * 4);
    Settings.DisableHDMA = 1;
    StartHdmaFrame();
    EXPECT_EQ(PPU.HdmaActive, 0);
}

TEST_F(Hdma, OamAddressGameFix)
{
    Fill(Bus(0x019000), {0x01, 0x77, 0x00});
    GameFixWord = FIX_HDMA_OAM_ADDRESS;
    SetChannel(0, 0x00, 0x04, 0x019000, 0);
    RunLines(1, 1, [] { return 0u; });
    // The byte goes to the second OAM table even though the test sets no address. Word 0x10C is
    // byte 536, which is 512 + 24, and a single byte leaves the write phase on the odd half.
    EXPECT_EQ(PPU.Oam[512 + 24], 0x77);
    EXPECT_EQ(PPU.OamAddress, 0x10C);
    EXPECT_EQ(PPU.OamWritePhase & 1, 1);
}

} // namespace

namespace {

// HDMA changes scroll and the Mode 7 matrix line by line; the renderer's
// per-line latch sees each line's values.
TEST_F(Hdma, PerLineLatchSeesEachLinesValues)
{
    Fill(Bus(0x019000), {0x01, 0x10, 0x00, 0x01, 0x20, 0x00, 0x82, 0x30, 0x00, 0x40, 0x01, 0x00});
    Fill(Bus(0x019100), {0x81, 0x00, 0x01, 0x81, 0x80, 0xFF, 0x83, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00});
    Write(0x2105, 0x07);
    SetChannel(0, 0x02, 0x0D, 0x019000, 0);
    SetChannel(1, 0x02, 0x1B, 0x019100, 0);
    PPU.RenderThisFrame = 1;
    Mirror[0x420C] = 3;
    StartHdmaFrame();
    for (uint32 line = 0; line < 6; line++) {
        // HDMA has to run before the latch, or each line would record the values of the line
        // above.
        PPU.HdmaActive = DoHdmaLine(PPU.HdmaActive);
        LatchLineRegisters(line);
    }
    // The scroll table supplies four lines and the matrix table five; after that the registers
    // keep their last value. 0xFF80 is a negative matrix entry, compared as its 16-bit pattern.
    const uint16 scroll[] = {0x0010, 0x0020, 0x0030, 0x0140, 0x0140, 0x0140};
    const uint16 matrixA[] = {0x0100, 0xFF80, 0x0200, 0x0300, 0x0400, 0x0400};
    for (uint32 line = 0; line < 6; line++) {
        EXPECT_EQ(PerLineScroll[line].Values[1], scroll[line]) << "line " << line;
        EXPECT_EQ((uint16)PerLineMode7[line].A, matrixA[line]) << "line " << line;
    }
    EXPECT_EQ(PPU.LatchedLineCount, 6);
}

// The unused $43xB and its alias $43xF keep what is written; the trace of
// such a write goes to the diagnostic sink, which is off unless a host
// turns it on, and never to standard error.
std::vector<std::string> TraceLines;
// A plain function fits the sink pointer but cannot capture anything, so the lines go to a
// namespace variable. Each is stored as a string of its own and does not depend on the caller's
// buffer.
void KeepTraceLine(const char *line) { TraceLines.push_back(line); }

TEST_F(Dma, AWriteToTheUnusedRegisterIsTracedOnlyWhenTheSinkIsOn)
{
    ASSERT_EQ(DiagnosticSink, nullptr) << "off by default";
    testing::internal::CaptureStderr();
    WriteCpuRegister(0x12, 0x430B);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Mirror[0x430B], 0x12);
    TraceLines.clear();
    DiagnosticSink = KeepTraceLine;
    WriteCpuRegister(0x34, 0x435B);
    WriteCpuRegister(0x56, 0x437F);
    // Turned off again before the checks, since the assertion at the top needs to find it off if
    // the test is repeated.
    DiagnosticSink = nullptr;
    // $437F is folded onto $437B before the trace is made, so the message names the register that
    // was written in the end.
    EXPECT_EQ(TraceLines, (std::vector<std::string>{"Write 34 to 435b!", "Write 56 to 437b!"}));
    EXPECT_EQ(Mirror[0x437B], 0x56) << "$43xF writes $43xB";
}

} // namespace
