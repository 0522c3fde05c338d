// The chip trailers of the foreign ".zst" save state: an SA-1 or SPC7110
// cartridge's file carries its chip after the image. A trailer built from a
// finished test cartridge loads back into a fresh start of it; a missing one
// leaves the chip as after reset; a damaged one refuses the file and changes
// nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_harness.h"
#include "frontend.h"
#include "gamefix.h"
#include "headless.h"
#include "keep_globals.h"
#include "pack_folder.h"
#include "read_back.h"
#include "superfx.h"
#include "sa1.h"
#include "spc7110.h"
#include "test_folder.h"
#include "zst.h"

namespace {

// Builds the chip part of a foreign save state by hand and checks how the loader takes it. A test
// runs a cartridge, takes the machine image, joins a trailer made from the live chip state to it
// and feeds the bytes to the loader. Accepted files are compared with the state recorded at
// export, for the SA-1 also some frames later; damaged ones are tried from memory and from disk
// and must leave the machine as it was. The chip state is global, so exports are taken before more
// frames run or ports are read.
constexpr uint32 SA1_REGISTERS = 2741;
constexpr uint32 SA1_TRAILER = SA1_REGISTERS + 0x20000;
// A window pointer in the trailer is this base plus the window's offset in save RAM. Blocks are
// 0x2000 bytes, so block 1 is stored as 0x3FC000.
constexpr uint32 SA1_BWRAM_BASE = 0x3FA000;
// 64 KB of output buffer, then 26 values of four bytes: 65536 + 104 = 65640 bytes.
constexpr uint32 SPC7110_TRAILER = 0x10000 + 26 * 4;
constexpr uint32 SUPERFX_TRAILER = 0x20000 + 692;

// Stores the low byte first: 0x1234 with a width of 2 gives 34 12. The vector must already reach
// at + width; a width of 0 writes nothing.
void Put(std::vector<uint8> &b, uint32 at, uint32 width, uint32 value)
{
    for (uint32 i = 0; i < width; i++)
        b[at + i] = (uint8)(value >> (8 * i));
}

std::vector<uint8> Image()
{
    uint8 *data;
    uint32 size;
    EXPECT_TRUE(ZsnesStateImage(&data, &size));
    std::vector<uint8> v(data, data + size);
    // The image buffer belongs to the caller, so it is released here once the vector has its copy.
    free(data);
    return v;
}

uint8 Mirror(uint32 address) { return Memory.RegisterMirror[address]; }

// The SA-1 part as the other program lays it out, from the running SA-1.
std::vector<uint8> Sa1Trailer()
{
    // Called before the registers are read, as in TakeSa1, so that the trailer and the record it
    // is compared with are taken in the same way.
    SA1PreSave();
    std::vector<uint8> t(SA1_TRAILER);
    t[4] = Mirror(0x2200);
    for (uint32 i = 0; i < 6; i++)
        t[12 + i] = Mirror(0x2203 + i);
    // The main CPU's window is a host pointer in the running machine; only its distance from the
    // start of save RAM has a meaning in a file.
    Put(t, 28, 4, SA1_BWRAM_BASE + (uint32)(Memory.BwRam - Memory.SaveRam));
    t[36] = Mirror(0x2201);
    t[41] = Mirror(0x2209);
    const CpuRegisters &r = SA1Registers;
    // The processor registers lie in slots of four bytes and fill the low one or two; the zeros of
    // the new vector supply the rest.
    Put(t, 592, 2, r.A);
    Put(t, 596, 2, r.X);
    Put(t, 600, 2, r.Y);
    Put(t, 604, 2, r.D);
    t[608] = r.DB;
    t[612] = r.PB;
    Put(t, 616, 2, r.S);
    t[620] = (uint8)r.P;
    // P is wider than a byte here: the low eight bits go to 620 and the emulation flag above them
    // to 624, where a value of 2 is refused.
    t[624] = (uint8)(r.P >> 8);
    Put(t, 636, 2, r.PC);
    // I-RAM ends at 692 + 2048 = 2740, which leaves one zero byte before the BW-RAM at 2741.
    memcpy(t.data() + 692, Memory.RegisterMirror + 0x3000, 2048);
    // Fills the lower half of the 128 KB area; the upper 64 KB stay zero.
    memcpy(t.data() + SA1_REGISTERS, Memory.SaveRam, 0x10000);
    return t;
}

// What the SPC7110 part carries: 32-bit value n (from 1) gives its low bytes
// to the registers from first on.
struct Value {
    uint32 N;
    uint16 First;
    // How many of the value's four bytes belong to registers, counted from the lowest. Value 6
    // with 3 bytes covers $4831 to $4833.
    uint32 Bytes;
};
constexpr Value SPC7110_VALUES[] = {
    {1, 0x4820, 4},  {2, 0x4824, 2},  {3, 0x4826, 2},  {4, 0x4828, 4},  {5, 0x482C, 2},  {6, 0x4831, 3},
    {7, 0x4840, 1},  {16, 0x4811, 3}, {18, 0x4814, 2}, {19, 0x4816, 2}, {20, 0x4818, 1}, {21, 0x4801, 4},
    {22, 0x4805, 2}, {23, 0x4809, 2}, {24, 0x480B, 1}, {26, 0x482E, 1},
};
// Value 1 lies right after the output buffer, at 0x10000, and value 25 at 0x10000 + 96 = 0x10060.
uint32 ValueAt(uint32 n) { return 0x10000 + 4 * (n - 1); }

std::vector<uint8> Spc7110Trailer()
{
    const SPC7110StateRecord &s = SPC7110State;
    std::vector<uint8> t(SPC7110_TRAILER);
    memcpy(t.data(), s.Output, 0x10000);
    for (const Value &v : SPC7110_VALUES)
        memcpy(t.data() + ValueAt(v.N), s.Registers + (v.First - 0x4800), v.Bytes);
    // The unused bytes of every value: the reader takes only the low ones.
    for (uint32 n = 1; n <= 26; n++)
        t[ValueAt(n) + 3] |= (n == 1 || n == 4 || n == 21) ? 0 : 0xE0;
    // Value 25 is a single flag for the whole of WrittenFlags: 1 when the flags are 0x1F,
    // otherwise 0, so a partly written state is exported as not written.
    t[ValueAt(25)] = s.WrittenFlags == 0x1F ? 1 : 0;
    return t;
}

// The first part is taken by value, so the caller's image stays as it is and can be joined with
// further trailers.
std::vector<uint8> Joined(std::vector<uint8> a, const std::vector<uint8> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Sa1Machine {
    std::vector<uint8> Wram, Iram, Sram, Registers;
    CpuRegisters Sa1;
    // Kept as an offset in save RAM, so that records can be compared without host addresses.
    uint32 MainWindow;
};

Sa1Machine TakeSa1()
{
    SA1PreSave();
    Sa1Machine m;
    m.Wram.assign(Memory.WorkRam, Memory.WorkRam + 0x20000);
    m.Iram.assign(Memory.RegisterMirror + 0x3000, Memory.RegisterMirror + 0x3800);
    m.Sram.assign(Memory.SaveRam, Memory.SaveRam + 0x10000);
    // The registers the file carries, and the ROM windows.
    for (uint32 r : {0x2200, 0x2201, 0x2203, 0x2204, 0x2205, 0x2206, 0x2207, 0x2208, 0x2209, 0x2220, 0x2221, 0x2222,
                     0x2223, 0x2224})
        m.Registers.push_back(Mirror(r));
    m.Sa1 = SA1Registers;
    m.MainWindow = (uint32)(Memory.BwRam - Memory.SaveRam);
    return m;
}

void ExpectSameSa1(const Sa1Machine &a, const Sa1Machine &b, const std::string &what)
{
    // The comparison is made inside EXPECT_TRUE, so a mismatch prints the name of the memory and
    // not thousands of bytes.
    EXPECT_TRUE(a.Wram == b.Wram) << what << ": work RAM";
    EXPECT_TRUE(a.Iram == b.Iram) << what << ": I-RAM";
    EXPECT_TRUE(a.Sram == b.Sram) << what << ": BW-RAM";
    EXPECT_TRUE(a.Registers == b.Registers) << what << ": SA-1 registers";
    EXPECT_EQ(0, memcmp(&a.Sa1, &b.Sa1, sizeof a.Sa1)) << what << ": SA-1 processor registers";
    EXPECT_EQ(a.MainWindow, b.MainWindow) << what << ": main CPU's BW-RAM window";
}

// Each test opens its cartridge with the save folder in a folder of its own,
// and leaves the settings and the folder as it found them.
class ZstChips : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so the core is started before
    // Kept copies the globals that it puts back later.
    bool Started = [] {
        StartCoreOnce();
        return true;
    }();
    KeepGlobals Kept{Keep(Settings), Keep(SaveFolder), Keep(SPC7110RtcState)};
    PackFolder Pack;

    // Kept already holds the old SaveFolder at this point, so the change is undone when the
    // fixture goes away.
    void SetUp() override { CopyPathField(SaveFolder, Pack.Root.c_str()); }
    // The battery RAM of the chip cartridge is written on the way out, into
    // this test's folder.
    void TearDown() override { OpenCartridge(OwnCartridge("demo")); }

    void Refuse(const std::vector<uint8> &file, const std::string &what)
    {
        // The same bytes are tried from memory and then from a file, because both ways in must
        // refuse them. The message is checked for the file.
        EXPECT_FALSE(LoadZsnesStateImage(file.data(), (uint32)file.size())) << what;
        const std::string path = (Pack.Root / "damaged.zst").string();
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(file.data(), 1, file.size(), f);
        fclose(f);
        LastCoreMessage[0] = 0;
        EXPECT_FALSE(LoadZsnesState(path.c_str())) << what;
        EXPECT_STREQ(LastCoreMessage, ZST_REFUSED_TEXT) << what;
    }
};

TEST_F(ZstChips, AnSa1TrailerLoadsTheSa1BackIntoAFreshStart)
{
    RunCartridgeUntilDone("chips_sa1");
    ASSERT_EQ(Settings.SA1Present, 1);
    // With the window at block 0 its offset would be 0, and a loader that left the field alone
    // could match that by chance.
    ASSERT_EQ(Mirror(0x2224), 1) << "the cartridge moves the main CPU's window";
    const std::vector<uint8> file = Joined(Image(), Sa1Trailer());
    const Sa1Machine exported = TakeSa1();
    // Five more frames from the exported moment give a second reference. The loaded machine must
    // reach the same state, which also tests what the record itself does not hold.
    RunFrames(5);
    const Sa1Machine ranOn = TakeSa1();
    EXPECT_EQ(SA1State.SA1Executing, 1);

    RunCartridgeUntilDone("chips_sa1");
    // A second run of the same cartridge could leave the same bytes in these memories, so they are
    // overwritten first and a match must come from the file.
    memset(Memory.SaveRam, 0x5A, 0x10000);
    memset(Memory.RegisterMirror + 0x3000, 0x5A, 0x800);
    ASSERT_TRUE(LoadZsnesStateImage(file.data(), (uint32)file.size()));
    ExpectSameSa1(exported, TakeSa1(), "at once");
    EXPECT_EQ(SA1State.SA1Executing, 1);
    EXPECT_EQ(SA1State.BitmapFormat, 4);
    RunFrames(5);
    ExpectSameSa1(ranOn, TakeSa1(), "five frames on");
}

TEST_F(ZstChips, AnSa1FileWithoutItsTrailerLeavesTheSa1AsAfterReset)
{
    RunCartridgeUntilDone("chips_sa1");
    const std::vector<uint8> image = Image();
    const std::vector<uint8> wram(Memory.WorkRam, Memory.WorkRam + 0x20000);
    // An image with nothing after it is accepted even though the chip is present, whereas a
    // trailer of a single byte is refused in the next test.
    ASSERT_TRUE(LoadZsnesStateImage(image.data(), (uint32)image.size()));
    EXPECT_EQ(Mirror(0x2200), 0x20) << "held in reset";
    EXPECT_EQ(SA1State.SA1Executing, 0);
    for (uint32 i = 0; i < 4; i++)
        EXPECT_EQ(Mirror(0x2220 + i), i) << "ROM window " << i;
    EXPECT_TRUE(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000) == wram);
}

TEST_F(ZstChips, ADamagedSa1TrailerIsRefusedAndChangesNothing)
{
    RunCartridgeUntilDone("chips_sa1");
    const std::vector<uint8> image = Image();
    const std::vector<uint8> trailer = Sa1Trailer();
    struct Damage {
        const char *What;
        uint32 Keep;       // trailer bytes kept
        // A width of 0 marks the cases that only shorten the trailer.
        uint32 At, Width;  // field to overwrite
        uint32 Value;
    };
    constexpr Damage cases[] = {
        {"one byte short", SA1_TRAILER - 1, 0, 0, 0},
        {"only its first byte", 1, 0, 0, 0},
        {"only the registers", SA1_REGISTERS, 0, 0, 0},
        {"emulation flag 2", SA1_TRAILER, 624, 1, 2},
        {"BW-RAM window below the base", SA1_TRAILER, 28, 4, SA1_BWRAM_BASE - 0x2000},
        {"BW-RAM window past block 7", SA1_TRAILER, 28, 4, SA1_BWRAM_BASE + 8 * 0x2000},
        {"BW-RAM window a null pointer", SA1_TRAILER, 28, 4, 0},
    };
    // Moves the machine past the moment in the image, so a load that took effect before the
    // refusal would show.
    RunFrames(2);
    for (const Damage &d : cases) {
        std::vector<uint8> bad(trailer.begin(), trailer.begin() + d.Keep);
        if (d.Width)
            Put(bad, d.At, d.Width, d.Value);
        const Sa1Machine before = TakeSa1();
        Refuse(Joined(image, bad), d.What);
        ExpectSameSa1(before, TakeSa1(), d.What);
    }
}

TEST_F(ZstChips, AnSpc7110TrailerLoadsTheChipBackIntoAFreshStart)
{
    const std::filesystem::path folder = Pack.Root / "MISC-SP7";
    PackFolder::WriteIndex(folder, {{0, 0x00B700, 4, 32}});
    PackFolder::WriteTable(folder, 0x00B700, TableBytes(64, 0x40));
    RunCartridgeUntilDone("chips_spc7110");
    ASSERT_EQ(Settings.SPC7110Present, 1);
    // Banks the cartridge left at their reset values, and a mode that reads
    // through the offset, so the ports below depend on what was loaded.
    SPC7110WriteRegister(0x02, 0x4818);
    // Gives the offset a low byte of 0x20, so that an offset lost in the load changes what the
    // ports return.
    SPC7110WriteRegister(0x20, 0x4805);
    SPC7110WriteRegister(0x03, 0x4804);
    SPC7110WriteRegister(0x01, 0x480B);
    const std::vector<uint8> image = Image();
    std::vector<uint8> trailer = Spc7110Trailer();
    const std::vector<uint8> file = Joined(image, trailer);
    // Copied before the port reads below, because those reads can change the chip's state.
    const SPC7110StateRecord exported = SPC7110State;
    const std::vector<uint8> wram(Memory.WorkRam, Memory.WorkRam + 0x20000);
    std::vector<uint8> reads;
    // Five reads of the data ports, then two of the decompression port. The same sequence is
    // repeated after the load, so its order has to stay.
    const uint16 ports[] = {0x4810, 0x4810, 0x481A, 0x4810, 0x481A, 0x4800, 0x4800};
    for (uint16 p : ports)
        reads.push_back(SPC7110ReadRegister(p));

    RunCartridgeUntilDone("chips_spc7110");
    // Makes the output buffer wrong beforehand, so that its later match must come from the
    // trailer.
    memset(SPC7110State.Output, 0x5A, sizeof SPC7110State.Output);
    ASSERT_TRUE(LoadZsnesStateImage(file.data(), (uint32)file.size()));
    const SPC7110StateRecord &s = SPC7110State;
    for (const Value &v : SPC7110_VALUES)
        for (uint32 i = 0; i < v.Bytes; i++)
            EXPECT_EQ(s.Registers[v.First - 0x4800 + i], exported.Registers[v.First - 0x4800 + i])
                << "register " << std::hex << v.First + i;
    EXPECT_EQ(0, memcmp(s.Output, exported.Output, sizeof s.Output)) << "output buffer";
    EXPECT_EQ(s.WrittenFlags, 0x1F);
    EXPECT_EQ(s.OutputWidth, exported.OutputWidth);
    EXPECT_EQ(s.OutputIndex, 0u) << "not in the file: as after a $4806 write";
    EXPECT_TRUE(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000) == wram);
    // The decompression port reads from the output index, which the file
    // does not carry; the data ports read the same bytes as before.
    std::vector<uint8> again;
    for (uint16 p : ports)
        again.push_back(SPC7110ReadRegister(p));
    EXPECT_TRUE(std::equal(reads.begin(), reads.begin() + 5, again.begin())) << "data ports";
    // The first $4800 read after a load starts at offset times width, wrapped to 64 KB. An offset
    // of 0x20 with a width of 2 gives byte 0x40.
    const uint32 offset = exported.Registers[5] | exported.Registers[6] << 8;
    EXPECT_EQ(again[5], exported.Output[(offset * exported.OutputWidth) & 0xFFFF]) << "decompression port";

    // Pointer and offset not marked as written: the data ports read nothing.
    trailer[ValueAt(25)] = 0;
    const std::vector<uint8> unwritten = Joined(image, trailer);
    ASSERT_TRUE(LoadZsnesStateImage(unwritten.data(), (uint32)unwritten.size()));
    EXPECT_EQ(SPC7110State.WrittenFlags, 0);
    EXPECT_EQ(SPC7110ReadRegister(0x4810), 0);
}

TEST_F(ZstChips, ADamagedSpc7110TrailerIsRefusedAndChangesNothing)
{
    RunCartridgeUntilDone("chips_spc7110");
    const std::vector<uint8> image = Image();
    const std::vector<uint8> trailer = Spc7110Trailer();
    struct Damage {
        const char *What;
        uint32 Keep;
        uint32 At;
        uint8 Value;
    };
    // Larger than the size of a trailer here, so the cases that only shorten it skip the
    // overwrite.
    constexpr uint32 NONE = 0xFFFFFFFF;
    const Damage cases[] = {
        {"one byte short", SPC7110_TRAILER - 1, NONE, 0},
        {"only the output buffer", 0x10000, NONE, 0},
        {"only its first byte", 1, NONE, 0},
        {"bank $4831 8", SPC7110_TRAILER, ValueAt(6), 8},
        {"bank $4832 $FF", SPC7110_TRAILER, ValueAt(6) + 1, 0xFF},
        {"bank $4833 $10", SPC7110_TRAILER, ValueAt(6) + 2, 0x10},
    };
    for (const Damage &d : cases) {
        std::vector<uint8> bad(trailer.begin(), trailer.begin() + d.Keep);
        // Value 6 holds the three bank registers, one byte each, and each of the last three cases
        // puts a bank number above 7 in one of them.
        if (d.At < bad.size())
            bad.at(d.At) = d.Value;
        const SPC7110StateRecord before = SPC7110State;
        const std::vector<uint8> wram(Memory.WorkRam, Memory.WorkRam + 0x20000);
        Refuse(Joined(image, bad), d.What);
        EXPECT_EQ(0, memcmp(&before, &SPC7110State, sizeof before)) << d.What;
        EXPECT_TRUE(std::vector<uint8>(Memory.WorkRam, Memory.WorkRam + 0x20000) == wram) << d.What;
    }
}

TEST_F(ZstChips, TheClockDigitsOfAnSpc7110WithItsClockAreLoadedAndChecked)
{
    // Our SPC7110 cartridge with the clock declared in its header.
    std::vector<uint8> rom = ReadFileBytes(OwnCartridge("chips_spc7110"));
    // The size is checked before the header byte is changed, so that the index 0xFFD6 is known to
    // lie inside the ROM.
    ASSERT_EQ(rom.size(), 0x200000u);
    rom[0xFFD6] = 0xF9;
    const std::filesystem::path clockRom = Pack.Root / "clock.sfc";
    PackFolder::WriteFile(clockRom, rom);
    ASSERT_TRUE(OpenCartridge(clockRom.string()));
    ASSERT_EQ(Settings.SPC7110RtcPresent, 1);
    // Not initialised: the clock stands still and keeps the digits loaded.
    SPC7110RtcState.Initialised = 0;
    const std::vector<uint8> image = Image();
    std::vector<uint8> trailer = Spc7110Trailer();
    const uint8 digits[16] = {5, 4, 3, 2, 1, 1, 7, 2, 2, 1, 6, 9, 3, 0, 0, 0};
    // Values 8 to 11 hold the 16 digits, one per byte. The copy also replaces the 0xE0 that
    // Spc7110Trailer puts in the top byte of each of these values, which does not fit a digit of
    // four bits.
    memcpy(trailer.data() + ValueAt(8), digits, 16);
    const std::vector<uint8> file = Joined(image, trailer);
    ASSERT_TRUE(LoadZsnesStateImage(file.data(), (uint32)file.size()));
    EXPECT_EQ(0, memcmp(SPC7110RtcState.Registers, digits, 16));

    // Tries the first digit, one in the middle and the last. 0x10 is the smallest value that needs
    // five bits.
    for (uint32 i : {0u, 7u, 15u}) {
        std::vector<uint8> bad = trailer;
        bad[ValueAt(8) + i] = 0x10;
        const SPC7110RtcStateRecord before = SPC7110RtcState;
        Refuse(Joined(image, bad), "clock digit " + std::to_string(i) + " of five bits");
        EXPECT_EQ(0, memcmp(&before, &SPC7110RtcState, sizeof before)) << i;
    }
}

TEST_F(ZstChips, ASuperFXTrailerLoadsItsSaveRamAndACutOneIsRefused)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("superfx_host")));
    ASSERT_EQ(Settings.SuperFXPresent, 1);
    RunFrames(3);
    // 7 * 256 is a multiple of 256, so i * 7 alone would repeat on each 256-byte page. Adding i >>
    // 8 sets the pages apart: byte 0x100 gets 1 where byte 0 gets 0.
    for (uint32 i = 0; i < 0x10000; i++)
        Memory.SaveRam[i] = (uint8)(i * 7 + (i >> 8));
    const std::vector<uint8> sram(Memory.SaveRam, Memory.SaveRam + 0x10000);
    // Without the portable core the state is saved first, since the trailer takes its registers
    // from the mirror at 0x7000.
    if (!SuperFXUsesPortableCore())
        SuperFXSaveState();
    std::vector<uint8> trailer(SUPERFX_TRAILER);
    memcpy(trailer.data(), Memory.SaveRam, 0x10000);
    // The register part starts after a RAM area of 128 KB, of which the first 64 KB are filled.
    memcpy(trailer.data() + 0x20000, Memory.RegisterMirror + 0x7000, 692);
    const std::vector<uint8> file = Joined(Image(), trailer);
    RunFrames(2);
    // Zeros differ from the pattern in the file and so serve both checks: the refused file must
    // leave them and the accepted one must replace them.
    memset(Memory.SaveRam, 0, 0x10000);

    const std::vector<uint8> cut(file.begin(), file.end() - 1);
    Refuse(cut, "SuperFX trailer one byte short");
    EXPECT_TRUE(std::vector<uint8>(Memory.SaveRam, Memory.SaveRam + 0x10000) == std::vector<uint8>(0x10000, 0));
    ASSERT_TRUE(LoadZsnesStateImage(file.data(), (uint32)file.size()));
    EXPECT_TRUE(std::vector<uint8>(Memory.SaveRam, Memory.SaveRam + 0x10000) == sram);
    RunFrames(2);
}

// A cartridge without the chips reads no trailer: bytes after the image are
// not looked at.
TEST_F(ZstChips, ACartridgeWithoutTheChipsIgnoresTheTrailers)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("demo")));
    RunFrames(3);
    // The length is seven bytes short of an SA-1 trailer, so an SA-1 cartridge would have to
    // refuse it.
    std::vector<uint8> file = Joined(Image(), std::vector<uint8>(SA1_TRAILER - 7, 0xEE));
    EXPECT_TRUE(LoadZsnesStateImage(file.data(), (uint32)file.size()));
}

}  // namespace
