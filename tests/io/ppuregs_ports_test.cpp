// The register page from $2140 up: sound ports, work-RAM port, chip windows.
#include "ppuregs_fixture.h"

#include "c4.h"
#include "obc1.h"
#include "sa1.h"
#include "spc7110.h"
#include "cpuexec.h"

namespace {

using Ports = PpuFixture;

TEST_F(Ports, WorkRamPortWrapsAt128K)
{
    Write(0x2181, 0xFF);
    Write(0x2182, 0xFF);
    Write(0x2183, 0x01);
    EXPECT_EQ(PPU.WramAddress, 0x1FFFFu);
    Write(0x2180, 0x11);
    Write(0x2180, 0x22);
    Write(0x2180, 0x33);
    EXPECT_EQ(Work[0x1FFFF], 0x11);
    EXPECT_EQ(Work[0x00000], 0x22);
    EXPECT_EQ(Work[0x00001], 0x33);
    Write(0x2183, 0xFE);  // only bit 0 counts
    Write(0x2181, 0x00);
    Write(0x2182, 0x00);
    // 0xFE has bit 0 clear, so bit 16 of the address is cleared and the other seven bits are
    // ignored.
    EXPECT_EQ(PPU.WramAddress, 0u);
    EXPECT_EQ(Read(0x2180), 0x22);
    EXPECT_EQ(PPU.WramAddress, 1u);
    // $2181 cannot be read back, so the read returns whatever was last on the bus.
    OpenBus = 0x4D;
    EXPECT_EQ(Read(0x2181), 0x4D);
}

TEST_F(Ports, SoundPortWriteReachesSoundRam)
{
    std::vector<uint8> ram(0x10000, 0);
    uint8 *saved = SoundCpuState.Ram;
    // The sound RAM is swapped for a local buffer, and the old pointer must be put back before
    // that buffer goes away.
    SoundCpuState.Ram = ram.data();
    Settings.SoundCpuEnabled = 1;
    const uint32 before = SoundCpuState.WaitCounter;
    Write(0x2141, 0x5C);
    Write(0x217E, 0x3A);  // repeats every four bytes: port 2
    // Ports $2140-$2143 appear at $F4-$F7 of sound RAM, so port 1 is $F5. $217E has 2 in its low
    // two bits and reaches $F6.
    EXPECT_EQ(ram[0xF5], 0x5C);
    EXPECT_EQ(ram[0xF6], 0x3A);
    EXPECT_EQ(Mirror[0x2141], 0x5C);
    EXPECT_EQ(SoundCpuState.Executing, 1);
    EXPECT_EQ(SoundCpuState.WaitCounter, before + 2);
    // Reads come from a separate set of latches, not from what the main CPU wrote to the same
    // port.
    SoundUnitState.OutPorts[3] = 0x99;
    EXPECT_EQ(Read(0x2143), 0x99);
    SoundCpuState.Ram = saved;
}

TEST_F(Ports, SoundPortsImitateTheSoundCpuRepeatably)
{
    Settings.SoundCpuEnabled = 0;
    Write(0x2140, 0x42);
    Write(0x2142, 0x24);
    std::vector<uint8> first, second;
    // Seeding again must replay the same answers. The 64 reads go round the four ports, which
    // gives port 0 sixteen chances to show both the echo of the 0x42 written above and the value
    // 0xBB.
    SeedSoundPortNoise(1234);
    for (int i = 0; i < 64; i++)
        first.push_back(Read((uint16)(0x2140 + (i & 3))));
    SeedSoundPortNoise(1234);
    for (int i = 0; i < 64; i++)
        second.push_back(Read((uint16)(0x2140 + (i & 3))));
    EXPECT_EQ(first, second);
    bool sawEcho = false, sawHandshake = false;
    for (int i = 0; i < 64; i++) {
        if ((i & 3) == 0 && first[i] == 0x42)
            sawEcho = true;
        if ((i & 3) == 0 && first[i] == 0xBB)
            sawHandshake = true;
    }
    EXPECT_TRUE(sawEcho);
    EXPECT_TRUE(sawHandshake);
    EXPECT_EQ(SoundCpuState.Executing, 0);
}

TEST_F(Ports, FakedSoundPortSetsBranchSkipByMethod)
{
    struct Case { uint8 Method; uint8 Skip; };
    constexpr Case cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 1}};
    for (const Case &c : cases) {
        Settings.SoundSkipMethod = c.Method;
        // Cleared for each case, or the 1 left by method 1 would hide that method 2 sets nothing.
        CpuState.BranchSkip = 0;
        Read(0x2140);
        EXPECT_EQ(CpuState.BranchSkip, c.Skip) << "method " << (int)c.Method;
    }
}

TEST_F(Ports, ChipWindowsFollowTheirPresentFlags)
{
    OpenBus = 0x66;
    Mirror[0x3000] = 0x12;
    EXPECT_EQ(Read(0x3000), 0x66);  // no SuperFX: open bus
    Write(0x3000, 0x34);
    EXPECT_EQ(Mirror[0x3000], 0x12);  // and writes are dropped
    Settings.SuperFXPresent = 1;
    Settings.SuperFXCoreChoice = 1;
    Write(0x3034, 0xFF);
    EXPECT_EQ(Mirror[0x3034], 0x7F);
    Write(0x303B, 0x55);
    EXPECT_EQ(Mirror[0x303B], 0x30);  // the mirror keeps its reset byte
    Mirror[0x3031] = 0x80;
    CpuState.IrqSources = IRQ_SOURCE_SUPERFX;
    CpuState.Flags = CPU_IRQ_PENDING;
    // The read itself acknowledges the interrupt: it returns the old 0x80 and then clears the
    // byte. As this was the only source, the CPU's pending flag goes down with it.
    EXPECT_EQ(Read(0x3031), 0x80);
    EXPECT_EQ(Mirror[0x3031], 0x00);
    EXPECT_EQ(CpuState.IrqSources, 0);
    EXPECT_EQ(CpuState.Flags & CPU_IRQ_PENDING, 0u);
    // The SA-1 takes every read from $2184 up, even the SuperFX window.
    Settings.SA1Present = 1;
    EXPECT_EQ(Read(0x2800), SA1ReadRegister(0x2800));
    // Left on, the SA-1 would also answer the reads at $2500 below.
    Settings.SA1Present = 0;
    // Without a satellite title, other addresses read open bus.
    EXPECT_EQ(Read(0x2500), 0x66);
    ExtraSettings.SatelliteTitle = 1;
    EXPECT_EQ(Read(0x2500), 0x25);
}

TEST_F(Ports, PortableSuperFXRunsOncePerLine)
{
    Settings.SuperFXPresent = 1;
    Settings.SuperFXCoreChoice = 1;
    SuperFXRanThisLine = 0;
    Mirror[0x3030] = 0;
    // Writing 0x20 to $3030 starts the chip, and the run is noted for this line. The later write
    // to $301F must leave the mark at 1.
    Write(0x3030, 0x20);
    EXPECT_EQ(SuperFXRanThisLine, 1);
    EXPECT_EQ(Mirror[0x3030] & 0x20, 0x20);
    Write(0x301F, 0x01);
    EXPECT_EQ(SuperFXRanThisLine, 1);
}

TEST_F(Ports, C4AndObc1Windows)
{
    Memory.C4Ram[0x1F5E] = 0x44;
    Memory.C4Ram[0x0010] = 0x45;
    // $7F5E reads as 0 whatever the RAM behind it holds. The rest of the window is RAM at the
    // address less $6000.
    EXPECT_EQ(C4Read(0x007F5E), 0);
    EXPECT_EQ(C4Read(0x006010), 0x45);
    C4Write(0x99, 0x007FFF);
    EXPECT_EQ(Memory.C4Ram[0x1FFF], 0x99);

    OBC1Reset();
    OBC1Write(0x00, 0x7FF5);  // base 0x1C00
    OBC1Write(0x05, 0x7FF6);  // sprite 5
    OBC1Write(0xAB, 0x7FF1);
    EXPECT_EQ(Mirror[0x6000 + 0x1C00 + 5 * 4 + 1], 0xAB);
    EXPECT_EQ(OBC1Read(0x7FF1), 0xAB);
    Mirror[0x6000 + 0x1C00 + 0x200 + 1] = 0;
    // Each high byte holds two bits for each of four sprites. Sprite 5 falls in byte 5 / 4 = 1 at
    // shift (5 % 4) * 2 = 2, so 3 becomes 0x0C.
    OBC1Write(0x03, 0x7FF4);  // bits 2-3 of high byte 1
    EXPECT_EQ(Mirror[0x6000 + 0x1C00 + 0x200 + 1], 0x0C);
}

TEST_F(Ports, Spc7110DataRomStaysInsideTheImage)
{
    // 1.5 MiB in all: the data ROM starts at 1 MiB, so only half a MiB of it exists. $D01234 maps
    // to 0x101234, inside the image, while bank $E0 would start at 0x200000, beyond it.
    Memory.CalculatedSize = 0x180000;
    SPC7110Init();
    SPC7110Reset();
    Image[0x100000 + 0x1234] = 0x5E;
    EXPECT_EQ(SPC7110ReadDataRom(0xD01234), 0x5E);
    OpenBus = 0x77;
    EXPECT_EQ(SPC7110ReadDataRom(0xE01234), 0x77);  // bank E0 = data-ROM MiB 1, past the end
    EXPECT_EQ(SPC7110BankPointer(0xD00000), Image.data() + 0x100000);
    // A bank beyond the image has no pointer at all, so code that uses the result must be ready
    // for null.
    EXPECT_EQ(SPC7110BankPointer(0xE00000), nullptr);
}

} // namespace
