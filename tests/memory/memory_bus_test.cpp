// The main processor's bus over the block maps: costs, block-straddling
// words, save-RAM masks, the idle-loop bookkeeping, SA-1 wake-ups, code fetch
// bases and the DMA path.
#include "sa1.h"
#include "memory_fixture.h"

using namespace memtest;

namespace {

// Each test starts from a patterned 1 MiB image under the LoROM map with filled-in block costs. A
// test that needs another map or mask changes it afterwards.
class BusTest : public MemoryTest {
protected:
    void SetUp() override
    {
        MemoryTest::SetUp();
        std::vector<uint8> image(0x100000);
        // Neighbouring offsets hold different bytes, as do equal offsets in neighbouring pages.
        // Offset 0x7FFF, for example, holds 0xFF ^ 0x7F = 0x80.
        for (size_t i = 0; i < image.size(); i++)
            image[i] = (uint8)(i ^ (i >> 8));
        Install(image);
        Settings.DSPPresent = Settings.C4Present = Settings.OBC1Present = 0;
        Settings.SetaChip = 0;
        Memory.MapLoRom();
        Memory.SetBlockCycles();
        // Zeroed last so that tests can compare with plain totals, such as 16 for two accesses of
        // 8 cycles.
        CpuState.Cycles = 0;
        CpuState.WaitAddress = nullptr;
    }
};

TEST_F(BusTest, WordAcrossWorkRamBlocksReadsTwoBlocksAndLeavesTheLowByte)
{
    Memory.WorkRam[0x0FFF] = 0x12;
    Memory.WorkRam[0x1000] = 0x34;
    OpenBus = 0;
    EXPECT_EQ(BusReadWord(0x7E0FFF), 0x3412);
    // The two bytes come from blocks 0x7E0 and 0x7E1. Open bus must keep the 0x12 of the first,
    // not the 0x34 read after it.
    EXPECT_EQ(OpenBus, 0x12);
    EXPECT_EQ(CpuState.Cycles, 16);
}

TEST_F(BusTest, WordAtBankEndTakesItsHighByteFromTheNextBank)
{
    Memory.WorkRam[0] = 0x9A;
    // $00:FFFF is ROM offset 0x7FFF, and the next address, $01:0000, mirrors the start of work
    // RAM. With the pattern byte 0x80 the word is 0x9A80.
    EXPECT_EQ(BusReadWord(0x00FFFF), (uint16)(Memory.Rom[0x7FFF] | 0x9A << 8));
    // $FF:FFFF wraps to $00:0000 on the 24-bit bus.
    EXPECT_EQ(BusReadWord(0xFFFFFF) >> 8, 0x9A);
}

TEST_F(BusTest, WordWriteAtBlockEndWritesLowThenHigh)
{
    // The write calls take the value first and the address second.
    BusWriteWord(0xBEEF, 0x7E1FFF);
    EXPECT_EQ(Memory.WorkRam[0x1FFF], 0xEF);
    EXPECT_EQ(Memory.WorkRam[0x2000], 0xBE);
    EXPECT_EQ(CpuState.Cycles, 16);
}

TEST_F(BusTest, HiRomSaveRamWordWrapsInsideASmallSaveRam)
{
    Memory.MapHiRom();
    // The mask is the size minus one and is applied to each byte of a word: the high byte at
    // $38:67FF goes to (0x7FF + 1) & 0x7FF = 0.
    Memory.SaveRamMask = 0x7FF;  // 2 KiB
    Memory.SaveRam[0x7FF] = 0x11;
    Memory.SaveRam[0] = 0x22;
    Memory.SaveRam[1] = 0x33;
    EXPECT_EQ(BusReadWord(0x386000), 0x3322);
    EXPECT_EQ(BusReadWord(0x3867FF), 0x2211);
    BusWriteWord(0x5566, 0x3867FF);
    EXPECT_EQ(Memory.SaveRam[0x7FF], 0x66);
    EXPECT_EQ(Memory.SaveRam[0], 0x55);
    EXPECT_EQ(CpuState.SaveRamModified, 1);
}

TEST_F(BusTest, WithoutSaveRamWritesAreDropped)
{
    // A zero mask means no save RAM. Reads still work but collapse to offset 0, so $70:0123
    // returns the 0x44 stored there.
    Memory.SaveRamMask = 0;
    Memory.SaveRam[0] = 0x44;
    CpuState.SaveRamModified = 0;
    BusWriteByte(0x99, 0x700000);
    BusWriteWord(0x9999, 0x700010);
    EXPECT_EQ(Memory.SaveRam[0], 0x44);
    EXPECT_EQ(BusReadByte(0x700123), 0x44);
    EXPECT_EQ(CpuState.SaveRamModified, 0);
}

TEST_F(BusTest, WaitAddressFollowsWorkRamReadsOnly)
{
    uint8 opcode[4] = {};
    // Just the address of this buffer matters: a work RAM read copies it to WaitAddress, while a
    // ROM read leaves WaitAddress as it was.
    CpuState.OpcodeStart = opcode;
    BusReadByte(0x008000);
    EXPECT_EQ(CpuState.WaitAddress, nullptr);
    BusReadByte(0x7E0010);
    EXPECT_EQ(CpuState.WaitAddress, opcode);
    BusWriteByte(1, 0x7F0000);
    EXPECT_EQ(CpuState.WaitAddress, nullptr);
    BusReadWord(0x000100);
    EXPECT_EQ(CpuState.WaitAddress, opcode);
    BusWriteByte(1, 0x700000);  // any write clears it, mapped or not
    EXPECT_EQ(CpuState.WaitAddress, nullptr);
}

TEST_F(BusTest, FastRomCosts)
{
    CpuState.FastRomCycles = 6;
    Memory.ApplyFastRomSpeed();
    struct Case { uint32 Address; uint8 Cost; };
    const Case cases[] = {
        {0x808000, 6}, {0x008000, 8}, {0xC00000, 6}, {0x002100, 6}, {0x004016, 6},
        {0x7E0000, 8}, {0x806000, 8}, {0x800000, 8}, {0xFFFFFF, 6}, {0x408000, 8},
    };
    // Costs are kept per 4 KiB block, so $4016 is looked up as entry 4 and $80:8000 as entry
    // 0x808.
    for (const Case &c : cases)
        EXPECT_EQ(Memory.BlockCycles[c.Address >> 12], c.Cost) << std::hex << c.Address;
    CpuState.Cycles = 0;
    BusReadByte(0x808000);
    EXPECT_EQ(CpuState.Cycles, 6);
    // The costs sit in a table, so a new FastRomCycles is followed by ApplyFastRomSpeed.
    CpuState.FastRomCycles = 8;
    Memory.ApplyFastRomSpeed();
    EXPECT_EQ(Memory.BlockCycles[0x808], 8);
}

TEST_F(BusTest, DmaCostsNothingForKindsButStillForMemory)
{
    Memory.SaveRamMask = 0x1FFF;
    // Save RAM is reached through a kind entry and adds nothing during DMA, while directly mapped
    // work RAM still adds 8.
    CpuState.InDma = 1;
    BusReadByte(0x700000);
    EXPECT_EQ(CpuState.Cycles, 0);
    BusReadByte(0x7E0000);
    EXPECT_EQ(CpuState.Cycles, 8);
    CpuState.InDma = 0;
}

TEST_F(BusTest, RomIsWriteProtected)
{
    const uint8 before = Memory.Rom[0];
    BusWriteByte(~before, 0x808000);
    BusWriteByte(~before, 0x008000);
    EXPECT_EQ(Memory.Rom[0], before);
    EXPECT_EQ(BusReadByte(0x808000), before);
}

TEST_F(BusTest, HostWriteToAWakeAddressRestartsOnlyASetUpSa1)
{
    // The wake address is a host pointer, so writes through $00:0100 and $7E:0100 both match it.
    SA1State.SA1WakeAddress1 = Memory.WorkRam + 0x100;
    SA1State.SA1WakeAddress2 = nullptr;
    SA1State.SA1OpTable = nullptr;
    SA1State.SA1Executing = 1;
    SA1State.SA1WaitCounter = 5;
    BusWriteByte(1, 0x000100);
    // Executing began at 1, so the 0 shows that a match without an opcode table stores "not
    // running" and still clears the wait counter.
    EXPECT_EQ(SA1State.SA1Executing, 0);
    EXPECT_EQ(SA1State.SA1WaitCounter, 0u);
    SA1State.SA1OpTable = &CpuOpTableM8X8;
    SA1State.SA1WaitCounter = 5;
    BusWriteWord(0x0202, 0x7E0100);
    EXPECT_EQ(SA1State.SA1Executing, 1);
    EXPECT_EQ(SA1State.SA1WaitCounter, 0u);
    SA1State.SA1Executing = 0;
    BusWriteByte(1, 0x000101);
    EXPECT_EQ(SA1State.SA1Executing, 0);
    // These are globals. Left set, they would let a later test's work RAM write wake the SA-1.
    SA1State.SA1OpTable = nullptr;
    SA1State.SA1WakeAddress1 = nullptr;
}

TEST_F(BusTest, CodeFetchBases)
{
    CpuSetPC(0x808123);
    EXPECT_EQ(CpuState.PcPtr, Memory.Rom + 0x123);
    EXPECT_EQ(CpuState.FetchCycles, 8u);
    EXPECT_EQ(CpuState.FetchCycles2, 16u);
    CpuSetPC(0x7E1234);
    EXPECT_EQ(CpuState.PcPtr, Memory.WorkRam + 0x1234);
    // Code in the BW-RAM window runs from the selected window.
    Memory.CalculatedSize = 0x100000;
    Memory.MapSa1();
    // Windows are 8 KiB each, so this selects the fourth, and $6010 becomes offset 0x10 within it.
    Memory.BwRam = Memory.SaveRam + 3 * 0x2000;
    CpuSetPC(0x006010);
    EXPECT_EQ(CpuState.PcPtr, Memory.BwRam + 0x10);
    // Register blocks fetch from the register mirror.
    CpuSetPC(0x002100);
    EXPECT_EQ(CpuState.PcPtr, Memory.RegisterMirror + 0x2100);
    Memory.BwRam = Memory.SaveRam;
}

TEST_F(BusTest, BwRamWindowReadsAndWritesTheSelectedBank)
{
    Memory.MapSa1();
    Memory.BwRam = Memory.SaveRam + 0x4000;
    BusWriteWord(0xA1B2, 0x006010);
    EXPECT_EQ(Memory.SaveRam[0x4010], 0xB2);
    EXPECT_EQ(Memory.SaveRam[0x4011], 0xA1);
    // Bank $80 sees the same selected window as bank $00.
    EXPECT_EQ(BusReadWord(0x806010), 0xA1B2);
    Memory.BwRam = Memory.SaveRam;
}

TEST_F(BusTest, DmaPathStoresWhatTheProcessorMayNot)
{
    // The entries are planted by hand so that one address can be tried through both the processor
    // path and the DMA path.
    Memory.WriteMap[0x600] = MapKindEntry(BLOCK_OPEN_BUS_2);
    Memory.WriteMap[0x610] = MapKindEntry(BLOCK_RESERVED_11);
    Memory.ReadMap[0x610] = MapKindEntry(BLOCK_RESERVED_11);
    Memory.SaveRamMask = 0x7FFF;
    SA1State.SA1Halted = 0;
    SA1State.SA1Executing = 0;
    BusWriteByte(0x11, 0x600123);
    EXPECT_NE(Memory.SaveRam[0x123], 0x11);
    DmaPathWriteByte(0x11, 0x600123);
    EXPECT_EQ(Memory.SaveRam[0x123], 0x11);
    EXPECT_EQ(SA1State.SA1Executing, 1);
    OpenBus = 0x5C;
    EXPECT_EQ(BusReadByte(0x610000), 0x5C);
    Memory.SaveRam[LoRomSaveOffset(0x610000) & Memory.SaveRamMask] = 0x77;
    EXPECT_EQ(DmaPathReadByte(0x610000), 0x77);
    // Just the low byte is compared because the test sets no value for the next one.
    EXPECT_EQ(DmaPathReadWord(0x610000) & 0xFF, 0x77);
    SA1State.SA1Executing = 0;
}

} // namespace
