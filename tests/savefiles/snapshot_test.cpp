// Snapshot files: field packing, block lookup, the block layout read back by
// a reader of the test's own, and damaged files refused without a trace.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apu.h"
#include "cpu.h"
#include "demo_cart_fixture.h"
#include "headless.h"
#include "snapshot.h"
#include "spc7110.h"
#include "test_folder.h"
#include "write_failure.h"

namespace {

// Checks the snapshot format from three sides: field tables that pack records into big-endian
// bytes, the named-block reader, and complete file images of a running cartridge. The field tests
// fill a record, pack it through a table and look at fixed byte positions. The cartridge tests
// freeze the global machine state into memory, walk the result with a separate parser, then run
// frames or damage bytes before loading it again. The machine, Settings and LastCoreMessage are
// shared globals, so a test takes its reference image before it moves the machine on, and clears
// the message before a call whose message it judges.
std::vector<uint8> Bytes(const std::string &s) { return std::vector<uint8>(s.begin(), s.end()); }

// ---------------------------------------------------------------------------
// Field packing
// ---------------------------------------------------------------------------

struct PackRecord {
    // Word ends at offset 2 and Wide is aligned to 8, so Gap names the six bytes between them. The
    // table has no entry for Gap, which lets the test see that packing skips it and unpacking
    // leaves it alone.
    uint16 Word;
    uint8 Gap[6];
    uint64 Wide;
    int16 Signed;
    uint16 Words[2];
    uint32 Dwords[2];
    uint8 Raw[3];
};

TEST(SnapshotFields, IntegersAreBigEndianArraysElementwiseAndGapsPackBackToBack)
{
    // Entries are stored in table order. For FIELD_INT the second number is a width in bytes, for
    // the array kinds it is an element count, so a 2 can mean 2, 4 or 8 bytes. SNAPSHOT_SPARE
    // takes the place of an offset and makes the packer store a zero byte.
    static constexpr SnapshotFieldDesc fields[] = {
        {offsetof(PackRecord, Word), 2, FIELD_INT},
        {offsetof(PackRecord, Wide), 8, FIELD_INT},
        {SNAPSHOT_SPARE, 1, FIELD_INT},
        {offsetof(PackRecord, Signed), 2, FIELD_INT},
        {offsetof(PackRecord, Words), 2, FIELD_WORD_ARRAY},
        {offsetof(PackRecord, Dwords), 2, FIELD_DWORD_ARRAY},
        {offsetof(PackRecord, Raw), 3, FIELD_BYTE_ARRAY},
    };
    // The block length is 40 against 28 packed bytes; the 12 left over belong to the block too and
    // have to be written.
    const SnapshotTable table{"TST", fields, 7, 40};
    EXPECT_EQ(SnapshotPackedSize(table), 2u + 8 + 1 + 2 + 4 + 8 + 3);

    PackRecord r{};
    r.Word = 0x1234;
    // The two 32-bit halves differ, 1 and 2, so swapped halves would show in the packed bytes 00
    // 00 00 01 00 00 00 02.
    r.Wide = 0x0000000100000002ull;
    r.Signed = -1;
    r.Words[0] = 0xA1B2;
    r.Words[1] = 0x0102;
    r.Dwords[0] = 0x11223344;
    r.Dwords[1] = 0xDEADBEEF;
    memcpy(r.Raw, "xyz", 3);
    uint8 packed[40];
    // Filling with 0x77 first shows which bytes the packer writes: bytes 28 to 39 come out as zero
    // only if it clears the tail of the block itself.
    memset(packed, 0x77, sizeof packed);
    PackSnapshotFields(&r, table, packed);
    static constexpr uint8 expected[] = {0x12, 0x34, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0xFF, 0xFF, 0xA1, 0xB2,
                                         0x01, 0x02, 0x11, 0x22, 0x33, 0x44, 0xDE, 0xAD, 0xBE, 0xEF, 'x', 'y', 'z'};
    ASSERT_EQ(sizeof expected, SnapshotPackedSize(table));
    EXPECT_EQ(0, memcmp(packed, expected, sizeof expected));
    for (uint32 i = sizeof expected; i < 40; i++)
        EXPECT_EQ(packed[i], 0) << "byte " << i << " past the packed fields";

    PackRecord back{};
    memset(back.Gap, 0x5A, sizeof back.Gap);
    UnpackSnapshotFields(&back, table, packed);
    EXPECT_EQ(back.Word, r.Word);
    EXPECT_EQ(back.Wide, r.Wide);
    EXPECT_EQ(back.Signed, -1);
    EXPECT_EQ(back.Words[0], r.Words[0]);
    EXPECT_EQ(back.Dwords[1], r.Dwords[1]);
    EXPECT_EQ(0, memcmp(back.Raw, "xyz", 3));
    EXPECT_EQ(back.Gap[0], 0x5A) << "a gap in the record is not written";
}

// Every block's entry count, packed size and length on disk as the format has them.
TEST(SnapshotFields, EveryBlockHasTheFormatsEntriesPackedSizeAndLength)
{
    struct Case {
        const SnapshotTable *Table;
        const char *Name;
        // Length is the block's size on disk and Packed the number of bytes its fields fill. SOU,
        // for example, packs 48 + 8 * 117 = 984 bytes into a block of 1592.
        uint32 Entries, Length, Packed;
    };
    const Case cases[] = {
        {&SnapshotCpuTable, "CPU", 12, 56, 33},     {&SnapshotRegTable, "REG", 9, 16, 16},
        {&SnapshotPpuTable, "PPU", 1139, 2774, 2625}, {&SnapshotDmaTable, "DMA", 120, 176, 152},
        {&SnapshotApuTable, "APU", 11, 222, 221},   {&SnapshotAreTable, "ARE", 5, 8, 7},
        {&SnapshotSouTable, "SOU", 236, 1592, 984}, {&SnapshotSa1Table, "SA1", 9, 32849, 24},
        {&SnapshotSarTable, "SAR", 9, 16, 16},      {&SnapshotSp7Table, "SP7", 52, 65596, 65596},
        {&SnapshotRtcTable, "RTC", 5, 24, 24},      {&SnapshotBsxTable, "BSX", 15, 149, 147},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(c.Table->Name, c.Name);
        EXPECT_EQ(c.Table->Count, c.Entries) << c.Name;
        EXPECT_EQ(c.Table->Length, c.Length) << c.Name;
        EXPECT_EQ(SnapshotPackedSize(*c.Table), c.Packed) << c.Name;
    }
    // The PPU and DMA field lists can be reached by their own names as well as through their
    // tables; both ways must lead to the same array, not to a copy.
    EXPECT_EQ(SnapshotPpuFields, SnapshotPpuTable.Fields);
    EXPECT_EQ(SnapshotDmaFields, SnapshotDmaTable.Fields);
}

// Fields at the positions the format gives them: a few landmarks per block.
TEST(SnapshotFields, LandmarkFieldsSitWhereTheFormatPutsThem)
{
    static PpuState ppu;
    memset(&ppu, 0, sizeof ppu);
    ppu.BGMode = 5;
    ppu.BG[3].MapSize = 0x0203;
    ppu.Cgram[255] = 0x7C1F;
    ppu.Sprites[0].X = -1;
    ppu.Sprites[127].Large = 9;
    ppu.OamAddress = 0x10F;
    ppu.Mode7ProductStale = 0x42;
    ppu.Oam[543] = 0xEE;
    ppu.MouseSpeed[1] = 2;
    std::vector<uint8> b(SnapshotPpuTable.Length);
    PackSnapshotFields(&ppu, SnapshotPpuTable, b.data());
    EXPECT_EQ(b[0], 5);
    // Backgrounds take 11 bytes each from byte 13, so BG[3] starts at 13 + 33 = 46 and its MapSize
    // lies in bytes 55 and 56, high byte first.
    EXPECT_EQ(b[13 + 33 + 9], 0x02);
    EXPECT_EQ(b[13 + 33 + 10], 0x03);
    // Cgram starts at byte 58 with two bytes a colour, so colour 255 is at 58 + 510 = 568.
    EXPECT_EQ(b[568], 0x7C);
    EXPECT_EQ(b[569], 0x1F);
    EXPECT_EQ(b[571], 0xFF) << "a sprite at -1 is stored as FF FF";
    EXPECT_EQ(b[572], 0xFF);
    // Sprites take 11 bytes each from byte 571, with Large as the last of them; for sprite 127
    // that is 571 + 1397 + 10 = 1978.
    EXPECT_EQ(b[571 + 11 * 127 + 10], 9);
    EXPECT_EQ(b[1980], 0x01);
    EXPECT_EQ(b[1981], 0x0F);
    // Mode7ProductStale is expected in two places, here and at byte 2622, so a change to the table
    // has to keep both.
    EXPECT_EQ(b[2073], 0x42);
    EXPECT_EQ(b[2622], 0x42);
    // Oam starts at byte 2078, which puts its last byte, number 543, at 2621.
    EXPECT_EQ(b[2621], 0xEE);
    // MouseSpeed[1] is the last packed byte: the PPU fields fill 2625 bytes, 0 to 2624.
    EXPECT_EQ(b[2624], 2);

    SoundCpuStateRecord cpu{};
    cpu.P = 0x81;
    cpu.A = 0x12;
    cpu.Y = 0x34;
    cpu.X = 0x56;
    cpu.S = 0xEF;
    cpu.PC = 0xFFC0;
    uint8 are[8];
    PackSnapshotFields(&cpu, SnapshotAreTable, are);
    // Seven bytes are packed and the eighth is the zero tail of the block. A and Y hold different
    // values, 0x12 and 0x34, so that their order shows.
    static constexpr uint8 expectedAre[] = {0x81, 0x34, 0x12, 0x56, 0xEF, 0xFF, 0xC0, 0};
    EXPECT_EQ(0, memcmp(are, expectedAre, 8)) << "Y is stored before A";
}

// "SP7": bytes 21-41 are $4820-$4834, and $482F's slot (byte 36) carries the
// arithmetic status that register reads as; byte 43 is spare.
TEST(SnapshotFields, TheSpc7110ArithmeticStatusSitsInTheSlotOf482F)
{
    static SPC7110StateRecord chip;
    memset(&chip, 0, sizeof chip);
    // Each register gets 0x40 plus its number, so a byte in a wrong slot tells which register it
    // came from: $4820 holds 0x60 and $4834 holds 0x74.
    for (uint32 a = 0x20; a <= 0x34; a++)
        chip.Registers[a] = (uint8)(0x40 + a);
    chip.Registers[0x2F] = 0x11;    // a byte no read returns
    chip.Registers[0x40] = 0x5A;
    chip.Registers[0x42] = 0x6B;
    chip.MathStatus = 0x80;
    std::vector<uint8> b(SnapshotSp7Table.Length);
    PackSnapshotFields(&chip, SnapshotSp7Table, b.data());
    for (uint32 a = 0x20; a <= 0x34; a++)
        if (a != 0x2F) {
            EXPECT_EQ(b[21 + a - 0x20], 0x40 + a) << "register $48" << std::hex << a;
        }
    EXPECT_EQ(b[36], 0x80) << "the status in $482F's slot";
    EXPECT_EQ(b[42], 0x5A);
    EXPECT_EQ(b[43], 0) << "the spare byte";
    EXPECT_EQ(b[44], 0x6B);

    b[36] = 0x80;
    b[43] = 0x77;   // whatever a file holds there changes nothing
    static SPC7110StateRecord back;
    memset(&back, 0, sizeof back);
    UnpackSnapshotFields(&back, SnapshotSp7Table, b.data());
    EXPECT_EQ(back.MathStatus, 0x80);
    // The neighbours of $482F must come back from their own slots, 0x40 + 0x2E = 0x6E and 0x40 +
    // 0x30 = 0x70, which shows that the status slot shifts nothing.
    EXPECT_EQ(back.Registers[0x2E], 0x6E);
    EXPECT_EQ(back.Registers[0x30], 0x70);
    // The registers given values above are left out. The others were zero when packed, so a
    // nonzero byte here means that a field was unpacked to a wrong offset.
    for (uint32 i = 0; i < SPC7110_REGISTER_COUNT; i++)
        if (i != 0x2F && i != 0x40 && i != 0x42 && (i < 0x20 || i > 0x34)) {
            EXPECT_EQ(back.Registers[i], 0) << "register " << i;
        }
}

// ---------------------------------------------------------------------------
// Block lookup
// ---------------------------------------------------------------------------

TEST(SnapshotBlocks, LookupAcceptsTruncatesSkipsAndStepsBack)
{
    // The blocks begin at 0, 15 and 34: an 11-byte header with 4 bytes of data, a header with 8
    // bytes, then a header with no data.
    const std::vector<uint8> file = Bytes("SA1:000004:abcdAPU:000008:12345678CPU:000000:");
    SnapshotReader r{file.data(), (uint32)file.size(), 0};
    uint8 buf[8] = {};
    EXPECT_EQ(ReadSnapshotBlock(r, "APU", buf, 8), -1) << "another name is absent";
    EXPECT_EQ(r.Pos, 0u) << "and leaves the stream at its header";
    EXPECT_EQ(ReadSnapshotBlock(r, "SA1", buf, 8), 1);
    EXPECT_EQ(0, memcmp(buf, "abcd", 4));
    // The dots show whether bytes past the 4 asked for are touched.
    memset(buf, '.', sizeof buf);
    EXPECT_EQ(ReadSnapshotBlock(r, "APU", buf, 4), 1) << "a longer block fills the buffer";
    EXPECT_EQ(0, memcmp(buf, "1234....", 8)) << "and its surplus is skipped";
    // 15 + 11 + 8 = 34: the position moves by the block's own length, not by the 4 bytes asked
    // for. Otherwise the next header would be looked for in the middle of the data.
    EXPECT_EQ(r.Pos, 34u);
    EXPECT_EQ(ReadSnapshotBlock(r, "CPU", buf, 8), -1) << "a zero length is absent";
    EXPECT_EQ(r.Pos, 34u);
    r.Pos = (uint32)file.size();
    EXPECT_EQ(ReadSnapshotBlock(r, "CPU", buf, 8), -1) << "nothing at the end";
    EXPECT_EQ(r.Pos, file.size());

    // A block cut off by the end of the file.
    std::vector<uint8> cut = Bytes("VRA:065536:");
    // The header promises 65536 bytes and 100 follow. The block must count as absent and the
    // position go back to 0, so that a caller cannot take a partly filled buffer for a loaded one.
    cut.resize(cut.size() + 100, 0x11);
    SnapshotReader c{cut.data(), (uint32)cut.size(), 0};
    std::vector<uint8> big(65536);
    EXPECT_EQ(ReadSnapshotBlock(c, "VRA", big.data(), 65536), -1);
    EXPECT_EQ(c.Pos, 0u);
    // One fault per string: a letter among the length digits, a wrong second separator, a wrong
    // first separator.
    for (const char *bad : {"RAM:00001x:abcdefghijk", "RAM:000001-a", "RAMX000001:a"}) {
        const std::vector<uint8> f = Bytes(bad);
        SnapshotReader b{f.data(), (uint32)f.size(), 0};
        EXPECT_EQ(ReadSnapshotBlock(b, "RAM", buf, 8), -1) << bad;
    }
}

// ---------------------------------------------------------------------------
// Whole files on a running cartridge
// ---------------------------------------------------------------------------

// The file image of the running machine, uncompressed.
std::vector<uint8> FreezeImage()
{
    // The writer owns the buffer that FreezeToStream fills, so the bytes are copied out before
    // SnapshotWriterFree releases it.
    SnapshotWriter w{};
    FreezeToStream(w);
    std::vector<uint8> image(w.Data, w.Data + w.Size);
    SnapshotWriterFree(w);
    return image;
}

// One block as ParseLayout finds it. Length counts the data without the 11-byte header.
struct BlockSeen {
    std::string Name;
    uint32 Length;
};

// A reader of the test's own: the header line, then "XXX:nnnnnn:" blocks to the end.
bool ParseLayout(const std::vector<uint8> &f, std::vector<BlockSeen> &blocks)
{
    // The header line is 14 bytes with its newline. Testing the size first keeps memcmp inside the
    // data.
    if (f.size() < 14 || memcmp(f.data(), "#!tamrik:0001\n", 14) != 0)
        return false;
    size_t pos = 14;
    while (pos < f.size()) {
        // A block header is three name letters, a colon, six digits and a colon. The remaining
        // size is tested first, so that the indexing at pos + 3 and pos + 10 stays within the
        // file.
        if (f.size() - pos < 11 || f[pos + 3] != ':' || f[pos + 10] != ':')
            return false;
        const uint32 length = (uint32)std::stoul(std::string(f.begin() + pos + 4, f.begin() + pos + 10));
        blocks.push_back({std::string(f.begin() + pos, f.begin() + pos + 3), length});
        pos += 11 + length;
    }
    // A block whose data is cut short leaves pos beyond the end of the file, so it is refused
    // here; a rest too short for a header is refused in the loop.
    return pos == f.size();
}

// Where two file images first differ, as a block name and a byte in it.
std::string FirstDifference(const std::vector<uint8> &a, const std::vector<uint8> &b)
{
    std::vector<BlockSeen> blocks;
    if (!ParseLayout(a, blocks))
        return "not a file";
    size_t pos = 14;
    for (const BlockSeen &block : blocks) {
        // i counts from the start of the block's header, so subtracting 11 numbers the data from 0
        // and gives header bytes negative numbers. The first length digit, at i = 4, is reported
        // as byte -7.
        for (uint32 i = 0; i < block.Length + 11; i++)
            if (pos + i >= b.size() || a[pos + i] != b[pos + i])
                return block.Name + " byte " + std::to_string((int)i - 11);
        pos += 11 + block.Length;
    }
    // The blocks of a have matched to their end here and a shorter b was caught in the loop, so
    // unequal sizes mean that b is longer.
    return a.size() == b.size() ? "none" : "the length";
}

class SnapshotCart : public DemoCartTest {
protected:
    // A game is in place before each test body, so FreezeImage has a machine to write and
    // RunFrames can move it on.
    void SetUp() override { OpenDemo(20); }
};

TEST_F(SnapshotCart, BlocksComeInTheFormatsOrderWithTheirLengths)
{
    struct Expect {
        const char *Name;
        uint32 Length;
    };
    const std::string rom = SnapshotBaseName(Memory.RomFileName);
    // The length of NAM counts the terminating NUL. The last four entries, APU, ARE, ARA and SOU,
    // are the sound group, and 13 - 4 gives the 9 blocks expected further down.
    const Expect expected[] = {{"NAM", (uint32)rom.size() + 1}, {"CPU", 56}, {"REG", 16}, {"PPU", 2774},
                               {"DMA", 176}, {"VRA", 65536}, {"RAM", 131072}, {"SRA", 524288},
                               {"FIL", 32768}, {"APU", 222}, {"ARE", 8}, {"ARA", 65536}, {"SOU", 1592}};
    ASSERT_TRUE(Settings.SoundCpuEnabled);
    const std::vector<uint8> image = FreezeImage();
    std::vector<BlockSeen> blocks;
    ASSERT_TRUE(ParseLayout(image, blocks));
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (size_t i = 0; i < blocks.size(); i++) {
        EXPECT_EQ(blocks[i].Name, expected[i].Name) << "block " << i;
        EXPECT_EQ(blocks[i].Length, expected[i].Length) << expected[i].Name;
    }
    // NAM is the first block, so its data starts after the 14-byte line and its own 11-byte
    // header, at byte 25.
    EXPECT_EQ(0, memcmp(image.data() + 14 + 11, rom.c_str(), rom.size() + 1)) << "the ROM's base name and a NUL";

    Settings.SoundCpuEnabled = 0;
    std::vector<BlockSeen> quiet;
    ASSERT_TRUE(ParseLayout(FreezeImage(), quiet));
    EXPECT_EQ(quiet.size(), 9u) << "no sound group without the sound CPU";
}

TEST_F(SnapshotCart, ALoadRestoresTheMachineAndTheFlagBytesFollowP)
{
    const std::vector<uint8> image = FreezeImage();
    const std::vector<uint8> wram(Memory.WorkRam, Memory.WorkRam + 0x20000);
    const CpuRegisters regs = Registers;
    // Fifteen frames move the machine away from the saved moment, so a load that did nothing would
    // not pass the comparisons by standing still.
    RunFrames(15);
    SnapshotReader r{image.data(), (uint32)image.size(), 0};
    ASSERT_EQ(UnfreezeFromStream(r), SNAPSHOT_LOADED);
    EXPECT_EQ(0, memcmp(Memory.WorkRam, wram.data(), wram.size()));
    EXPECT_EQ(Registers.PC, regs.PC);
    EXPECT_EQ(Registers.P, regs.P);
    // The interpreter keeps its flags apart from P, so a load has to derive them again. Zero is
    // held inverted: it is 0 when bit 1 of P is set.
    EXPECT_EQ(Interp.Carry, Registers.P & 1);
    EXPECT_EQ(Interp.Zero == 0, (Registers.P & 2) != 0);
    // The opcode table depends on the register widths in P. With a table left from before the
    // load, instructions would run with the wrong operand sizes.
    EXPECT_EQ(Interp.OpTable, TableForWidths(Registers.P, CpuOpTableM8X8, CpuOpTableM8X16, CpuOpTableM16X16,
                                             CpuOpTableM16X8));
    EXPECT_EQ(SoundCpuState.Carry, SoundCpuState.P & 1);
}

// Each voice's envelope direction (bytes 39-42) follows its state, and its
// release rate (55-58) is the one key-off rate; a file's own values there are
// not taken, so a loaded file writes the same bytes again.
TEST_F(SnapshotCart, TheVoicesEnvelopeDirectionAndReleaseRateFollowTheirState)
{
    struct Voice {
        // State is written into the live voice. Direction is what the frozen image must derive
        // from it: 1 for rising, -1 for falling, 0 for steady.
        uint32 State;
        int32 Direction;
    };
    static constexpr Voice voices[8] = {
        {VOICE_SILENT, 0},         {VOICE_ATTACK, 1},          {VOICE_DECAY, -1},
        {VOICE_SUSTAIN, -1},       {VOICE_RELEASE, -1},        {VOICE_DIRECT_GAIN, 0},
        {VOICE_INCREASE_BENT, 1},  {VOICE_DECREASE_EXPONENTIAL, -1},
    };
    for (uint32 v = 0; v < 8; v++)
        SoundDspState.Voices[v].State = voices[v].State;
    const std::vector<uint8> image = FreezeImage();
    std::vector<BlockSeen> blocks;
    ASSERT_TRUE(ParseLayout(image, blocks));
    size_t sou = 14;
    for (const BlockSeen &b : blocks) {
        if (b.Name == "SOU")
            break;
        // If SOU were missing, sou would end up at the end of the file and the size assertion
        // below would stop the test before anything is read.
        sou += 11 + b.Length;
    }
    sou += 11;
    ASSERT_LT(sou + 1592, image.size() + 1);
    // Rebuilds a signed number from four big-endian bytes, so FF FF FF FF comes back as -1.
    auto be32 = [&](size_t at) {
        return (int32)((uint32)image[at] << 24 | (uint32)image[at + 1] << 16 | (uint32)image[at + 2] << 8 |
                       image[at + 3]);
    };
    for (uint32 v = 0; v < 8; v++) {
        // Voices start 48 bytes into the block and take 117 bytes each; voice 2 begins at 48 + 234
        // = 282.
        const size_t voice = sou + 48 + 117 * v;
        EXPECT_EQ(be32(voice), (int32)voices[v].State) << "voice " << v;
        EXPECT_EQ(be32(voice + 39), voices[v].Direction) << "voice " << v << " direction";
        EXPECT_EQ(be32(voice + 55), 8) << "voice " << v << " release rate";
    }

    // The copy differs only in the two derived fields, which get 0x5C5C5C5C and 0x33333333. The
    // states stay valid, so the load has to accept the file.
    std::vector<uint8> other = image;
    for (uint32 v = 0; v < 8; v++) {
        memset(&other[sou + 48 + 117 * v + 39], 0x5C, 4);
        memset(&other[sou + 48 + 117 * v + 55], 0x33, 4);
    }
    SnapshotReader r{other.data(), (uint32)other.size(), 0};
    ASSERT_EQ(UnfreezeFromStream(r), SNAPSHOT_LOADED);
    for (uint32 v = 0; v < 8; v++)
        EXPECT_EQ(SoundDspState.Voices[v].State, voices[v].State) << "voice " << v;
    const std::vector<uint8> again = FreezeImage();
    ASSERT_EQ(again.size(), image.size());
    // Just the derived bytes are compared, since a load also changes other voice data.
    for (uint32 v = 0; v < 8; v++)
        for (size_t at : {(size_t)39, (size_t)55})
            for (size_t i = 0; i < 4; i++) {
                const size_t byte = sou + 48 + 117 * v + at + i;
                EXPECT_EQ(again[byte], image[byte]) << "voice " << v << " byte " << at + i;
            }
}

// Each damaged file is refused with its message, and nothing in the running
// game changes: not the memories, not the registers, not the run state.
TEST_F(SnapshotCart, DamagedFilesAreRefusedWithTheirMessageAndChangeNothing)
{
    const std::vector<uint8> good = FreezeImage();
    std::vector<BlockSeen> blocks;
    ASSERT_TRUE(ParseLayout(good, blocks));
    // Gives the offset of a block's data, or 0 if the name is absent. The edits below add
    // positions within the block to it; the block's name lies 11 bytes before.
    auto blockStart = [&](const char *name) {
        size_t pos = 14;
        for (const BlockSeen &b : blocks) {
            if (b.Name == name)
                return pos + 11;
            pos += 11 + b.Length;
        }
        return (size_t)0;
    };
    struct Damage {
        const char *What;
        const char *Message;
        std::vector<uint8> File;
    };
    std::vector<Damage> cases;
    // The ARA header and 100 of its 65536 bytes stay, so the fault comes after many good blocks. A
    // loader that applied blocks as it read them would have changed the machine by then.
    cases.push_back({"cut inside the sound RAM", SNAPSHOT_NOT_FORMAT_TEXT,
                     std::vector<uint8>(good.begin(), good.begin() + (long)blockStart("ARA") + 100)});
    cases.push_back({"cut inside the header", SNAPSHOT_NOT_FORMAT_TEXT,
                     std::vector<uint8>(good.begin(), good.begin() + 10)});
    std::vector<uint8> magic = good;
    magic[2] = 'T';
    cases.push_back({"another magic", SNAPSHOT_NOT_FORMAT_TEXT, magic});
    std::vector<uint8> newer = good;
    // Byte 12 is the last digit of the version in the header line, so 0001 becomes 0002. This has
    // a message of its own, apart from the one for a wrong magic.
    newer[12] = '2';
    cases.push_back({"a newer version", SNAPSHOT_VERSION_TEXT, newer});
    std::vector<uint8> bgMode = good;
    bgMode[blockStart("PPU")] = 9;
    cases.push_back({"BG mode 9", SNAPSHOT_BAD_FIELDS_TEXT, bgMode});
    std::vector<uint8> dmaMode = good;
    // Eight channels share 152 packed bytes, 19 each, so this is byte 3 of channel 3, at 57 + 3 =
    // 60.
    dmaMode[blockStart("DMA") + 19 * 3 + 3] = 8;
    cases.push_back({"DMA mode 8", SNAPSHOT_BAD_FIELDS_TEXT, dmaMode});
    std::vector<uint8> voice = good;
    // This is the low byte of voice 2's four-byte state, at 48 + 234 + 3 = 285.
    voice[blockStart("SOU") + 48 + 117 * 2 + 3] = 10;
    cases.push_back({"envelope state 10", SNAPSHOT_BAD_FIELDS_TEXT, voice});
    std::vector<uint8> line = good;
    line[blockStart("CPU") + 17] = 0x7F;
    cases.push_back({"vertical counter past the frame", SNAPSHOT_BAD_FIELDS_TEXT, line});
    std::vector<uint8> farBack = good;
    farBack[blockStart("CPU") + 9] = 0xAB;  // the line position a billion and a half cycles below 0
    cases.push_back({"a line position far below the line", SNAPSHOT_BAD_FIELDS_TEXT, farBack});
    std::vector<uint8> renamed = good;
    // SOU becomes XOU and keeps its length, so the file still splits into whole blocks and only
    // the name is wrong.
    renamed[blockStart("SOU") - 11] = 'X';
    cases.push_back({"the DSP block missing after the sound RAM", SNAPSHOT_NOT_FORMAT_TEXT, renamed});

    testfolder::Folder folder;
    for (const Damage &d : cases) {
        const std::string path = folder.File("damaged.001");
        // The image is written uncompressed, so the damage sits at the offsets computed above.
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(d.File.data(), 1, d.File.size(), f);
        fclose(f);
        // The game moves on before each attempt, so its state differs from the image the damaged
        // files were made from. If a refused load had copied some blocks, the comparison could
        // then see it.
        RunFrames(3);
        const std::vector<uint8> before = FreezeImage();
        LastCoreMessage[0] = 0;
        EXPECT_FALSE(UnfreezeGame(path.c_str())) << d.What;
        EXPECT_STREQ(LastCoreMessage, d.Message) << d.What;
        EXPECT_EQ(FirstDifference(FreezeImage(), before), "none") << d.What << " changed the running game";
    }
}

TEST_F(SnapshotCart, FilesAreGzipStreamsAndPlainOnesLoadTheSame)
{
    testfolder::Folder folder;
    const std::string path = folder.File("game");
    ASSERT_TRUE(FreezeGame(path.c_str()));
    // No frame runs between writing the file and taking this image, so both hold the same moment.
    const std::vector<uint8> image = FreezeImage();
    uint8 *data;
    uint32 size;
    ASSERT_TRUE(ReadWholeFile((path + ".000").c_str(), SNAPSHOT_MAX_FILE_BYTES, &data, &size))
        << "a name without an extension gets .000";
    EXPECT_EQ(std::vector<uint8>(data, data + size), image);
    free(data);
    FILE *f = fopen((path + ".000").c_str(), "rb");
    ASSERT_TRUE(f);
    // A gzip stream starts with the bytes 1F 8B.
    EXPECT_EQ(fgetc(f), 0x1F);
    EXPECT_EQ(fgetc(f), 0x8B);
    fclose(f);

    const std::string plain = folder.File("plain.002");
    f = fopen(plain.c_str(), "wb");
    fwrite(image.data(), 1, image.size(), f);
    fclose(f);
    // A load marks every voice's first block for decoding, so the two loads
    // are compared with each other.
    RunFrames(10);
    ASSERT_TRUE(UnfreezeGame((path + ".000").c_str()));
    const std::vector<uint8> fromGzip = FreezeImage();
    // Leaves the first loaded state behind, so the plain file has to restore it by itself.
    RunFrames(10);
    ASSERT_TRUE(UnfreezeGame(plain.c_str()));
    EXPECT_EQ(FirstDifference(FreezeImage(), fromGzip), "none");
}

// The message names the cause the write met: a full disk is not a file that
// exists but is read only.
TEST_F(SnapshotCart, AWriteThatCannotBeDoneIsReportedWithItsCauseAndLeavesNoFile)
{
    testfolder::Folder folder;
    { std::ofstream(folder.File("game.000")) << "old"; }
    { std::ofstream(folder.File("file")) << "a file where a folder should be"; }
    ASSERT_EQ(mkdir(folder.File("folder.000").c_str(), 0700), 0);
    // The link points to its own name, so following it never ends and gives ELOOP.
    ASSERT_EQ(symlink("loop.000", folder.File("loop.000").c_str()), 0);
    // Builds the expected message. The error text is always passed; a format that names just the
    // path ignores the extra argument, as snprintf permits.
    const auto text = [](const char *format, const std::string &path, int error = 0) {
        char out[1000];
        snprintf(out, sizeof out, format, path.c_str(), strerror(error));
        return std::string(out);
    };
    struct Case {
        const char *what;
        // Each path has its extension already, so no .000 is added and the message shows this same
        // path.
        std::string path;
        bool full;
        std::string message;
    };
    const Case cases[] = {
        {"a folder that is not there", folder.File("no-such-folder/game.003"), false,
         text(SNAPSHOT_NO_FOLDER_TEXT, folder.File("no-such-folder/game.003"))},
        {"a plain file for the folder", folder.File("file/game.003"), false,
         text(SNAPSHOT_NO_FOLDER_TEXT, folder.File("file/game.003"))},
        {"a full disk, the file there", folder.File("game.000"), true,
         text(SNAPSHOT_NOT_SAVED_TEXT, folder.File("game.000"), EFBIG)},
        {"a folder at the name", folder.File("folder.000"), false,
         text(SNAPSHOT_NOT_SAVED_TEXT, folder.File("folder.000"), EISDIR)},
        {"a link loop at the name", folder.File("loop.000"), false,
         text(SNAPSHOT_NOT_SAVED_TEXT, folder.File("loop.000"), ELOOP)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LastCoreMessage[0] = 0;
        bool ok;
        if (c.full) {
            // A limit of 100 bytes on the file size plays the full disk. The guard lives for this
            // one call, because it goes out of scope with the branch.
            FileSizeLimit full(100);
            ok = FreezeGame(c.path.c_str());
        } else {
            ok = FreezeGame(c.path.c_str());
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(std::string(LastCoreMessage), c.message);
    }
    std::ifstream old(folder.File("game.000"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    // Counts what was set up at the start: game.000, file, folder.000 and loop.000. One more would
    // be left over from a failed write.
    const auto entries = std::distance(std::filesystem::directory_iterator(folder.Path), {});
    EXPECT_EQ(entries, 4) << "no temporary file is left";
}

TEST_F(SnapshotCart, ASnapshotWithoutSoundTurnsSoundEmulationOffAndOneWithSoundOn)
{
    Settings.SoundCpuEnabled = 0;
    const std::vector<uint8> quiet = FreezeImage();
    // The setting stays 1 from here, so the 0 after the first load can only come from the
    // snapshot, and the second load has to turn it back on.
    Settings.SoundCpuEnabled = 1;
    const std::vector<uint8> loud = FreezeImage();
    SnapshotReader q{quiet.data(), (uint32)quiet.size(), 0};
    ASSERT_EQ(UnfreezeFromStream(q), SNAPSHOT_LOADED);
    EXPECT_EQ(Settings.SoundCpuEnabled, 0);
    SnapshotReader l{loud.data(), (uint32)loud.size(), 0};
    ASSERT_EQ(UnfreezeFromStream(l), SNAPSHOT_LOADED);
    EXPECT_EQ(Settings.SoundCpuEnabled, 1);
    EXPECT_EQ(SoundCpuState.Executing, 1);
}

}  // namespace
