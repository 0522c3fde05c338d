// The C4: its window, the ROM-to-RAM copy and the commands, with the
// bounded forms of the cases that would reach outside the RAM or divide by
// zero.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "c4.h"
#include "chip_fixture.h"

namespace {

// Puts a command's inputs straight into the chip's RAM, starts it with a bus write and compares
// the bytes it leaves there. R folds a bus address into the 8 KB array C4, and Word and Long build
// little-endian 16-bit and 24-bit values on top of it. Command must write the sub-mode to 7F4D
// before the command byte to 7F4F, because the second write runs the command at once. Two tests
// point Memory.C4Ram at a guarded copy; from then on R and C4 no longer reach the RAM in use, so
// those tests write through their own lambdas. C4Bitmap adds a source picture and a filled
// background for the bitmap commands.
class C4Chip : public ChipFixture {
protected:
    uint8 &R(uint32 bus) { return C4[(bus - 0x6000) & 0x1FFF]; }
    uint16 Word(uint32 bus) { return (uint16)(R(bus) | (R(bus + 1) << 8)); }
    uint32 Long(uint32 bus) { return Word(bus) | ((uint32)R(bus + 2) << 16); }
    void SetWord(uint32 bus, uint16 v)
    {
        R(bus) = (uint8)v;
        R(bus + 1) = (uint8)(v >> 8);
    }
    void SetLong(uint32 bus, uint32 v)
    {
        SetWord(bus, (uint16)v);
        R(bus + 2) = (uint8)(v >> 16);
    }
    void Command(uint8 v, uint8 subMode = 0)
    {
        C4Write(subMode, 0x7F4D);
        C4Write(v, 0x7F4F);
    }
};

TEST_F(C4Chip, WindowAndCommandByte)
{
    // 7F5E reads as 0 through the bus even though the written byte is stored, so the array has to
    // be checked separately.
    C4Write(0x44, 0x7F5E);
    EXPECT_EQ(C4Read(0x7F5E), 0);
    EXPECT_EQ(R(0x7F5E), 0x44);
    C4Write(0x89, 0x7F4F);
    EXPECT_EQ(C4Read(0x7F80), 0x36);
    EXPECT_EQ(C4Read(0x7F81), 0x43);
    EXPECT_EQ(C4Read(0x7F82), 0x05);
    EXPECT_EQ(C4Read(0x7F4F), 0x89) << "the command byte stays readable";
    // Sub-mode 0E: a command below 0x40 and a multiple of 4 only stores v / 4.
    R(0x7F81) = 0x77;
    // 0x08 / 4 = 2 goes to 7F80 as a single byte; the 0x77 next to it shows that no wider value is
    // written.
    Command(0x08, 0x0E);
    EXPECT_EQ(R(0x7F80), 2);
    EXPECT_EQ(R(0x7F81), 0x77);
    C4ClearRam();
    EXPECT_EQ(std::vector<uint8>(C4.begin(), C4.end()), std::vector<uint8>(0x2000, 0));
}

TEST_F(C4Chip, CopyFromRomStaysInsideTheRam)
{
    for (uint32 i = 0; i < 8; i++)
        Image[0x8000 + i] = (uint8)(0xA0 + i);
    // The 24-bit source $01:8000 is image offset 0x8000, since a bank contributes 0x8000 bytes.
    // 7F43 holds the length and 7F45 the destination, and the write to 7F47 starts the copy, so it
    // has to come last.
    SetLong(0x7F40, 0x018000);
    SetWord(0x7F43, 4);
    SetWord(0x7F45, 0x3FFE);    // 0x1FFE in the RAM: the copy wraps round to 0
    C4Write(0, 0x7F47);
    EXPECT_EQ(C4[0x1FFE], 0xA0);
    EXPECT_EQ(C4[0x1FFF], 0xA1);
    EXPECT_EQ(C4[0x0000], 0xA2);
    EXPECT_EQ(C4[0x0001], 0xA3);

    // The longest copy, from the last bytes of the image buffer: the source
    // runs on at the buffer's start (a read past its end would bring guard
    // bytes into the RAM), and every byte lands inside the RAM.
    for (uint32 k = 0; k < 0x10000; k++) {
        // Mixing in the high byte keeps the pattern from repeating every 256 bytes: offset 0 holds
        // 0x5A and offset 0x100 holds 0x5B. A source that is off by a whole page therefore shows
        // up.
        Image[k] = (uint8)(k ^ (k >> 8) ^ 0x5A);
        Image[MAX_ROM_SIZE - 0x10000 + k] = (uint8)(k * 7 + 3);
    }
    GuardedCopy image(Image, 0x10000), ram(C4, 0x10000);
    Memory.Rom = image.Data();
    Memory.C4Ram = ram.Data();
    // Writes through Memory.C4Ram because the chip now works on the guarded copy, which R does not
    // reach.
    auto set = [&](uint32 bus, uint32 value) {
        for (uint32 i = 0; i < 3; i++)
            Memory.C4Ram[bus - 0x6000 + i] = (uint8)(value >> (8 * i));
    };
    set(0x7F40, 0xFFFFF0);  // image offset 0x7FFFF0
    set(0x7F43, 0xFFFF);
    set(0x7F45, 0);
    // Only 16 source bytes remain before the buffer's end. The destination passes over the RAM
    // about eight times and overwrites the parameters at 0x1F40 to 0x1F46 on the way, so source,
    // length and destination must be taken before the first byte is stored.
    C4Write(0, 0x7F47);
    std::vector<uint8> expected(0x2000);
    // Replays the copy byte by byte, so later passes overwrite earlier ones. The last pass is one
    // byte short: RAM byte 0x1FFF keeps the value from i = 0xDFFF, while byte 0 ends with the one
    // from i = 0xE000.
    for (uint32 i = 0; i < 0xFFFF; i++)
        expected[i & 0x1FFF] = Image[(MAX_ROM_SIZE - 0x10 + i) & (MAX_ROM_SIZE - 1)];
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Memory.C4Ram)) << "the bytes copied";
    EXPECT_TRUE(ram.BelowUntouched()) << "below the RAM";
    EXPECT_TRUE(ram.AboveUntouched()) << "above the RAM";
}

TEST_F(C4Chip, Arithmetic)
{
    struct Case {
        const char *Name;
        uint8 Command;
        uint32 In80, In83, In86;    // 3-byte inputs at 7F80, 7F83, 7F86
        uint32 Out;                 // result address
        uint32 Expected;
        uint8 Bytes;                // 2 or 3
    };
    // Angles count 512 steps to a turn, so 0x080 is a quarter and 0x100 a half. Negative inputs
    // are two's complement: 0xFF9C is -100. Some results differ from exact maths and must stay so:
    // scaling (3, 4) to length 50 gives x = 29, not 30, and radius 0x100 at angle 0 gives 255, not
    // 256. The far corner has a squared length of 2^31, too large for a signed 32-bit sum, and its
    // root 46340.95 rounds up. The square of -2^23 is 2^46, whose upper 24 bits are 0x400000.
    static constexpr Case Cases[] = {
        {"05 reciprocal product", 0x05, 0x020000, 0x000100, 0, 0x7F80, 0x0200, 2},
        {"05 by zero gives 0", 0x05, 0x020000, 0, 0, 0x7F80, 0, 2},
        {"0D scaled vector x", 0x0D, 3, 4, 50, 0x7F89, 29, 2},
        {"0D scaled vector y", 0x0D, 3, 4, 50, 0x7F8C, 40, 2},
        {"0D of a zero vector is 0, x", 0x0D, 0, 0, 50, 0x7F89, 0, 2},
        {"0D of a zero vector is 0, y", 0x0D, 0, 0, 50, 0x7F8C, 0, 2},
        {"10 polar x at angle 0", 0x10, 0x000000, 0x100, 0, 0x7F86, 255, 3},
        {"10 polar x at a half turn", 0x10, 0x000100, 0x100, 0, 0x7F86, 0xFFFF00, 3},
        {"10 polar y corrected", 0x10, 0x000080, 0x100, 0, 0x7F89, 252, 3},
        {"13 polar y", 0x13, 0x000080, 0x100, 0, 0x7F89, 0x00FFFE, 3},
        {"15 distance", 0x15, 3, 4, 0, 0x7F80, 5, 2},
        {"15 distance of the far corner", 0x15, 0x8000, 0x8000, 0, 0x7F80, 46341, 2},
        {"1F angle of the origin", 0x1F, 0, 0, 0, 0x7F86, 0x180, 2},
        {"1F straight up", 0x1F, 0, 5, 0, 0x7F86, 0x080, 2},
        {"1F first diagonal", 0x1F, 100, 100, 0, 0x7F86, 0x040, 2},
        {"1F second quadrant", 0x1F, 0xFF9C, 100, 0, 0x7F86, 0x0C0, 2},
        {"1F fourth quadrant", 0x1F, 100, 0xFF9C, 0, 0x7F86, 0x1C0, 2},
        {"25 product, low 24 bits", 0x25, 0x123456, 0x000100, 0, 0x7F80, 0x345600, 3},
        {"54 square of -2", 0x54, 0xFFFFFE, 0, 0, 0x7F83, 4, 3},
        {"54 square of -2^23, low", 0x54, 0x800000, 0, 0, 0x7F83, 0, 3},
        {"54 square of -2^23, high", 0x54, 0x800000, 0, 0, 0x7F86, 0x400000, 3},
    };
    for (const Case &c : Cases) {
        // Clears the previous case's results, which could otherwise satisfy this one, along with
        // parameters outside the three inputs.
        std::fill(C4.begin(), C4.end(), 0);
        SetLong(0x7F80, c.In80);
        SetLong(0x7F83, c.In83);
        SetLong(0x7F86, c.In86);
        Command(c.Command);
        const uint32 got = c.Bytes == 3 ? Long(c.Out) : Word(c.Out);
        EXPECT_EQ(got, c.Expected) << c.Name;
    }
}

TEST_F(C4Chip, TransformChecksumAndPattern)
{
    SetWord(0x7F81, 100);
    SetWord(0x7F84, 0);
    SetWord(0x7F87, 0);
    // A scale of 256 stands for 1, so with all angles 0 the point (100, 0, 0) comes back
    // unchanged.
    SetWord(0x7F90, 256);
    Command(0x2D);
    EXPECT_EQ(Word(0x7F80), 100);
    EXPECT_EQ(Word(0x7F83), 0);
    // The result word at 7F80 also covers 7F81, the low byte of the x input, so x must be set
    // again before the second run.
    SetWord(0x7F81, 100);
    // Angles here count 128 steps to a turn. The quarter turn takes (100, 0) to (0, -100), and
    // -100 is 0xFF9C.
    R(0x7F8B) = 32;             // a quarter turn about z
    Command(0x2D);
    EXPECT_EQ(Word(0x7F80), 0);
    EXPECT_EQ(Word(0x7F83), 0xFF9C);

    std::fill(C4.begin(), C4.end(), 0);
    // The sum covers the first 0x800 bytes: 0xFF + 0x02 = 0x101. The 0x50 just past the end would
    // make it 0x151 if the range ran one byte too far.
    C4[0x000] = 0xFF;
    C4[0x7FF] = 0x02;
    C4[0x800] = 0x50;
    Command(0x40);
    EXPECT_EQ(Word(0x7F80), 0x101);

    Command(0x5C);
    const std::vector<uint8> head = {0x00, 0x00, 0x00, 0xff, 0xff, 0xff}, tail = {0xfe, 0x00};
    EXPECT_EQ(std::vector<uint8>(C4.begin(), C4.begin() + 6), head);
    EXPECT_EQ(std::vector<uint8>(C4.begin() + 46, C4.begin() + 48), tail);
}

TEST_F(C4Chip, Trapezoid)
{
    struct Case {
        const char *Name;
        uint16 Base, Width;     // word 7F86 (7F80 is 0) and word 7F93
        uint8 Left, Right;      // from line 2 on
    };
    // With the angles at 0 the edges are vertical, at Base and Base + Width, and are clipped to
    // 0..255. A span wholly outside is stored with left greater than right, which marks it empty:
    // 300 to 320 becomes 255 and 254, and -5 to -2 becomes 1 and 0. A partly visible span is only
    // trimmed: -5 to 5 becomes 0 to 5.
    static constexpr Case Cases[] = {
        {"inside", 10, 20, 10, 30},
        {"both past the right edge", 300, 20, 255, 254},
        {"right edge past 255", 250, 20, 250, 255},
        {"both negative", 0xFFFB, 3, 1, 0},
        {"left edge negative", 0xFFFB, 10, 0, 5},
    };
    for (const Case &c : Cases) {
        std::fill(C4.begin(), C4.end(), 0);
        SetWord(0x7F83, 3);
        SetWord(0x7F89, 5);     // y starts at -2: two lines of left 1, right 0
        SetWord(0x7F86, c.Base);
        SetWord(0x7F93, c.Width);
        Command(0x22);
        for (uint32 j = 0; j < 2; j++) {
            EXPECT_EQ(C4[0x800 + j], 1) << c.Name << " line " << j;
            EXPECT_EQ(C4[0x900 + j], 0) << c.Name << " line " << j;
        }
        EXPECT_EQ(C4[0x800 + 2], c.Left) << c.Name;
        EXPECT_EQ(C4[0x900 + 2], c.Right) << c.Name;
        // Offset 224 is the last line checked, so the edges must hold down to the bottom of a
        // 225-line table.
        EXPECT_EQ(C4[0x800 + 224], c.Left) << c.Name;
    }
    // A vertical edge (cosine 0) over every line stays defined.
    SetWord(0x7F8C, 0x80);
    SetWord(0x7F83, 0x7FFF);
    SetWord(0x7F89, 0);
    // Carries no expectation on the table; it passes when the command returns normally.
    Command(0x22);
}

TEST_F(C4Chip, SpriteBuild)
{
    R(0x6626) = 2;              // first OAM entry
    R(0x6620) = 2;              // object records
    // These two words are the scroll position, subtracted from each object's coordinates: object 0
    // lands at (0x30 - 0x10, 0x28 - 0x08) = (0x20, 0x20), and object 1 has its origin at (0x100,
    // 0x10).
    SetWord(0x6621, 0x10);
    SetWord(0x6623, 0x08);
    // Object 0: a single sprite (list count 0 at ROM $00:8000).
    SetWord(0x6220, 0x30);
    SetWord(0x6222, 0x28);
    R(0x6224) = 0x01;
    R(0x6225) = 0x44;
    R(0x6226) = 0x20;
    SetLong(0x6227, 0x008000);
    // Object 1: three sprites from ROM $00:8010, mirrored in x.
    SetWord(0x6230, 0x110);
    SetWord(0x6232, 0x18);
    R(0x6234) = 0x40;
    R(0x6235) = 0x10;
    SetLong(0x6237, 0x008010);
    // A count, then four bytes per sprite: flags, x offset, y offset, tile offset. Flag 0x20
    // selects the large size and 0x80 a vertical flip. The third sprite's y offset 0xC0 is -64,
    // which puts it at -48, above the screen, so it must be dropped without using an entry.
    const uint8 list[] = {3, 0x20, 4, 0xFE, 1, 0x80, 0x50, 0x00, 0, 0x00, 0x00, 0xC0, 0};
    std::copy(std::begin(list), std::end(list), Image.begin() + 0x10);
    C4[1] = C4[5] = 0x33;       // entries before the start keep their Y
    Command(0x00, 0x00);
    // Entries 2 to 4 as x, y, tile, attributes. Mirroring subtracts the offset and the sprite's
    // width from the origin: the large sprite gets 0x100 - 4 - 16 = 0xEC and the small one 0x100 -
    // 0x50 - 8 = 0xA8. Its flip flag joins the object's 0x40 to give 0xC0.
    const std::vector<uint8> oam = {0x20, 0x20, 0x44, 0x21, 0xEC, 0x0E, 0x11, 0x40, 0xA8, 0x10, 0x10, 0xC0};
    EXPECT_EQ(std::vector<uint8>(C4.begin() + 8, C4.begin() + 20), oam);
    EXPECT_EQ(C4[1], 0x33);
    EXPECT_EQ(C4[5], 0x33);
    for (uint32 e = 5; e < 128; e++)
        ASSERT_EQ(C4[e * 4 + 1], 0xE0) << "entry " << e;
    // The high table packs two bits per entry, the upper one being the size. Entries 2 and 3 are
    // large, giving 0xA0; entry 4, in the next byte, is small.
    EXPECT_EQ(C4[0x200], 0xA0);
    EXPECT_EQ(C4[0x201] & 3, 0);

    // A start past the table writes nothing and takes no entry.
    std::fill(C4.begin(), C4.end(), 0);
    R(0x6626) = 200;
    R(0x6620) = 0xFF;
    Command(0x00, 0x00);
    EXPECT_EQ(std::vector<uint8>(C4.begin(), C4.begin() + 0x220), std::vector<uint8>(0x220, 0));
}

// An 8 x 8 source with pixel 0 = 15, pixel 1 = 1 and pixel 8 = 2 drawn one
// to one: both commands must give the same tile.
class C4Bitmap : public C4Chip {
protected:
    void SetUp() override
    {
        C4Chip::SetUp();
        // The low nibble is the left pixel, so 0x1F is colour 15 followed by colour 1. A row of
        // eight pixels takes four bytes, which puts pixel 8 at 0x604.
        C4[0x600] = 0x1F;
        C4[0x604] = 0x02;
        // A non-zero background shows both that the tile area is cleared and that nothing after it
        // is touched.
        for (uint32 i = 0; i < 0x600; i++)
            C4[i] = 0xEE;
    }
    void ExpectTile(const char *name)
    {
        // Planes 0 and 1 alternate in bytes 0 to 15, planes 2 and 3 in bytes 16 to 31. Colour 15
        // sets bit 7 in all four planes, colour 1 adds 0x40 to plane 0 only, and colour 2 on the
        // second row sets plane 1, byte 3.
        std::vector<uint8> tile(32, 0);
        tile[0] = 0xC0;
        tile[1] = tile[16] = tile[17] = 0x80;
        tile[3] = 0x80;
        EXPECT_EQ(std::vector<uint8>(C4.begin(), C4.begin() + 32), tile) << name;
        EXPECT_EQ(C4[32], 0xEE) << name << ": cleared past the tile";
    }
};

TEST_F(C4Bitmap, ScaleRotateAndDisintegrate)
{
    SetWord(0x7F80, 0);
    R(0x7F89) = 8;
    R(0x7F8C) = 8;
    // In this sub-mode 0x1000 is a scale of one, whereas the disintegrate command below uses 0x100
    // for it.
    SetWord(0x7F8F, 0x1000);
    SetWord(0x7F92, 0x1000);
    Command(0x00, 0x03);
    ExpectTile("scale-rotate");

    // Restores the background so that the second command cannot pass on the tile left by the
    // first. The width and height of 8 are still in place.
    for (uint32 i = 0; i < 0x600; i++)
        C4[i] = 0xEE;
    SetWord(0x7F80, 0);
    SetWord(0x7F83, 0);
    SetWord(0x7F86, 0x100);
    SetWord(0x7F8F, 0x100);
    Command(0x00, 0x0B);
    ExpectTile("disintegrate");
}

TEST_F(C4Bitmap, LargestBitmapsStayInsideTheRam)
{
    // The chip's RAM between guard bytes that no command may change.
    GuardedCopy ram(C4, 0x4000);
    Memory.C4Ram = ram.Data();
    auto at = [&](uint32 bus) -> uint8 & { return Memory.C4Ram[(bus - 0x6000) & 0x1FFF]; };
    // The inputs are set again for each sub-mode because the output can run over them. Sizes of
    // 255 ask for far more than 8 KB of pixels, and the words sit at the signed extremes; only the
    // guard bytes are checked, not the picture.
    for (uint8 mode : {0x03, 0x07, 0x0B}) {
        at(0x7F89) = 0xFF;
        at(0x7F8C) = 0xFF;
        for (auto [bus, value] : {std::pair<uint32, uint16>{0x7F80, 0x37}, {0x7F83, 0x8000}, {0x7F86, 0x7FFF},
                                  {0x7F8F, 0xFFFF}, {0x7F92, 0x8001}}) {
            at(bus) = (uint8)value;
            at(bus + 1) = (uint8)(value >> 8);
        }
        Command(0x00, mode);
        EXPECT_TRUE(ram.BelowUntouched()) << "below the RAM, sub-mode " << (int)mode;
        EXPECT_TRUE(ram.AboveUntouched()) << "above the RAM, sub-mode " << (int)mode;
    }
}

TEST_F(C4Chip, BitplaneWave)
{
    struct Case {
        const char *Name;
        uint8 Wave;             // every wave byte: -16 - it is the first source line
        uint32 Line;            // output line that gets source line 0
    };
    static constexpr Case Cases[] = {{"no shift", 0xF0, 0}, {"one line down", 0xF1, 1}};
    for (const Case &c : Cases) {
        // 0x5A differs from both fill values expected below, 0 and 0xFF00, so an output word that
        // was never written is noticed.
        std::fill(C4.begin(), C4.end(), 0x5A);
        // With every wave byte equal, the whole picture shifts alike and source words reappear
        // intact, so they can be compared as units.
        for (uint32 i = 0; i < 128; i++)
            C4[0xB00 + i] = c.Wave;
        for (uint32 i = 0; i < 32; i++)
            C4[0xA00 + i] = (uint8)(0x80 + i);
        R(0x7F83) = 0;
        Command(0x00, 0x0C);
        auto word = [&](uint32 offset) { return (uint16)(C4[offset] | (C4[offset + 1] << 8)); };
        // The first and last of the 16 columns. A column takes 32 bytes per tile, so the tile
        // below is 16 * 32 = 512 bytes further on.
        for (uint32 column : {0u, 15u}) {
            const uint32 base = 32 * column;
            for (uint32 k = 0; k < 8; k++) {
                const uint32 at = base + 2 * ((c.Line + k) % 8) + ((c.Line + k) / 8) * 512;
                EXPECT_EQ(word(at), word(0xA00 + 2 * k)) << c.Name << " column " << column << " line " << k;
                EXPECT_EQ(word(at + 16), word(0xA10 + 2 * k)) << c.Name << " planes 2/3, line " << k;
            }
            EXPECT_EQ(word(base + 512 + 2 * c.Line + 2), 0xFF00) << c.Name << " past the source";
            if (c.Line) {
                EXPECT_EQ(word(base), 0) << c.Name << " above the source";
            }
        }
    }
}

TEST_F(C4Chip, ProjectedLineStepsRoundHalfToEven)
{
    // Angles 0, scale 144 and depth 149 project every point onto itself.
    R(0x7F83) = R(0x7F86) = R(0x7F89) = 0;
    R(0x7F8C) = 144;
    // Spans of 512 by 1 and 512 by 5 put the y steps exactly halfway between two integers, where
    // rounding half up would give 1 and 3.
    const int16 points[][2] = {{0, 0}, {512, 1}, {512, 5}, {0, 0}};
    SetWord(0x7F80, 4);
    for (uint32 i = 0; i < 4; i++) {
        WriteLe16(&C4[16 * i + 1], (uint16)points[i][0]);
        WriteLe16(&C4[16 * i + 5], (uint16)points[i][1]);
        WriteLe16(&C4[16 * i + 9], 149);
    }
    SetWord(0x6B00, 3);
    const uint8 lines[3][2] = {{0, 1}, {0, 2}, {0, 3}};
    for (uint32 j = 0; j < 3; j++) {
        C4[0xB02 + 2 * j] = lines[j][0];
        C4[0xB03 + 2 * j] = lines[j][1];
    }
    Command(0x00, 0x05);
    // The projected points replace the inputs in place, moved by (128, 80). The offset cancels in
    // the line steps, which depend on differences only.
    EXPECT_EQ(ReadLe16(&C4[1]), 128);
    EXPECT_EQ(ReadLe16(&C4[5]), 80);
    EXPECT_EQ(ReadLe16(&C4[16 + 1]), 512 + 128);
    struct Steps { uint16 Length, X, Y; };
    // Length is the larger span plus one, and steps are in 1/256 of a pixel, so 256 along x is one
    // whole pixel.
    const Steps expected[3] = {
        {513, 256, 0},          // 256 / 512 = 0.5 rounds to 0
        {513, 256, 2},          // 1280 / 512 = 2.5 rounds to 2
        {1, 0, 0},              // no length at all counts as 1
    };
    for (uint32 j = 0; j < 3; j++) {
        EXPECT_EQ(ReadLe16(&C4[0x600 + 8 * j]), expected[j].Length) << "line " << j;
        EXPECT_EQ(ReadLe16(&C4[0x602 + 8 * j]), expected[j].X) << "line " << j;
        EXPECT_EQ(ReadLe16(&C4[0x605 + 8 * j]), expected[j].Y) << "line " << j;
    }
    // A point on the eye plane projects to 0 rather than to infinity, and
    // counts far past the RAM stop at its end.
    WriteLe16(&C4[9], 0);
    SetWord(0x7F80, 0xFFFF);
    SetWord(0x6B00, 0xFFFF);
    Command(0x00, 0x05);
    EXPECT_EQ(ReadLe16(&C4[1]), 128);
}

TEST_F(C4Chip, DrawWireframe)
{
    // Lines from ROM $01:8000, points in bank 1 at $8100, $8106 and $810C.
    const uint8 list[] = {0x81, 0x00, 0x81, 0x06, 3, 0xFF, 0xFF, 0x81, 0x0C, 1};
    std::copy(std::begin(list), std::end(list), Image.begin() + 0x8000);
    // Six bytes per point, x, y and z with the high byte first: (0, 0, 0), (16, 0, 0) and (16, 16,
    // 0). Drawing adds 48 to x and y.
    const uint8 points[] = {0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 16, 0, 16, 0, 0};
    std::copy(std::begin(points), std::end(points), Image.begin() + 0x8100);
    SetLong(0x7F80, 0x018000);
    R(0x7F86) = R(0x7F87) = R(0x7F88) = 0;
    SetWord(0x7F90, 256);
    R(0x6295) = 2;
    C4[0x300 + 50] = 0x77;      // cleared by command 01
    Command(0x01);
    EXPECT_EQ(C4[0x300 + 50], 0);
    // From (48, 48) to (64, 48) in colour 3, then down to (64, 64) in colour 1.
    EXPECT_EQ(C4[0x300 + 1248], 0xFF);
    EXPECT_EQ(C4[0x301 + 1248], 0xFF);
    EXPECT_EQ(C4[0x300 + 1264], 0xFF);
    EXPECT_EQ(C4[0x301 + 1264], 0xFF);
    EXPECT_EQ(C4[0x300 + 1280], 0x80);
    EXPECT_EQ(C4[0x300 + 1664], 0x80);
    EXPECT_EQ(C4[0x301 + 1664], 0x00);
}

// Lines from points far off the drawing area at the largest scale: the
// picture is the one a walk of every step gives, whatever the steps' count.
TEST_F(C4Chip, WireframeLinesFromFarOffDrawTheSamePicture)
{
    struct Case {
        const char *Name;
        int16 X1, Y1, X2, Y2;
    };
    static constexpr Case Cases[] = {
        {"diagonal through the area", -32768, -32768, 32767, 32767},
        {"diagonal back through it", 32767, 32767, -32768, -32768},
        {"level line across it", -32768, 0, 32767, 0},
        {"steep line across it", 0, -32768, 1, 32767},
        {"level line below it", -32768, -32768, 32767, -32768},
    };
    constexpr uint32 SCALE = 0xFFFF;
    auto transformed = [](int32 v) { return (int32)std::nearbyint(v * (double)SCALE / 256.0); };
    for (const Case &c : Cases) {
        const uint8 list[] = {0x81, 0x00, 0x81, 0x06, 3};
        std::copy(std::begin(list), std::end(list), Image.begin() + 0x8000);
        const uint8 points[] = {(uint8)(c.X1 >> 8), (uint8)c.X1, (uint8)(c.Y1 >> 8), (uint8)c.Y1, 0, 0,
                                (uint8)(c.X2 >> 8), (uint8)c.X2, (uint8)(c.Y2 >> 8), (uint8)c.Y2, 0, 0};
        std::copy(std::begin(points), std::end(points), Image.begin() + 0x8100);
        SetLong(0x7F80, 0x018000);
        R(0x7F86) = R(0x7F87) = R(0x7F88) = 0;
        SetWord(0x7F90, (uint16)SCALE);
        R(0x6295) = 1;
        Command(0x01);

        // Every step walked, the positions wrapping at 32 bits.
        const int32 x1 = transformed(c.X1) + 48, y1 = transformed(c.Y1) + 48;
        const int32 dx = transformed(c.X2) + 48 - x1, dy = transformed(c.Y2) + 48 - y1;
        int64 n, sx, sy;
        if (std::abs(dx) > std::abs(dy)) {
            // The longer axis moves one pixel, 256, per step and the other by a rounded fraction.
            // The level line across needs 16776705 steps.
            n = std::abs(dx) + 1, sx = dx < 0 ? -256 : 256, sy = (int64)std::nearbyint(dy * 256.0 / std::abs(dx));
        } else if (dy == 0) {
            // Reached only when dx is 0 as well; it keeps the last branch from dividing by zero.
            n = 1, sx = dx, sy = 0;
        } else {
            n = std::abs(dy) + 1, sy = dy < 0 ? -256 : 256, sx = (int64)std::nearbyint(dx * 256.0 / std::abs(dy));
        }
        std::vector<uint8> expected(0x2000, 0);
        uint32 x = (uint32)x1 << 8, y = (uint32)y1 << 8, plotted = 0;
        for (int64 k = 0; k < n; k++, x += (uint32)sx, y += (uint32)sy) {
            // Pixels 1 to 95 are drawn on both axes; column and row 0 are left out. Negative
            // positions are huge as unsigned values and fail the same upper test.
            if (x < 0x100 || x > 0x5FFF || y < 0x100 || y > 0x5FFF)
                continue;
            // Shifting by 11 drops 8 fraction bits and 3 pixel bits, leaving the tile number; the
            // last term is twice the pixel row within the tile.
            const uint32 index = (uint16)((x >> 11) * 16 + (y >> 11) * 0xC0 + ((y >> 7) & 0xE));
            expected[0x300 + index] |= (uint8)(0x80 >> ((x >> 8) & 7));
            expected[0x301 + index] |= (uint8)(0x80 >> ((x >> 8) & 7));
            plotted++;
        }
        EXPECT_TRUE(std::equal(expected.begin() + 0x300, expected.begin() + 0xC00, C4.begin() + 0x300)) << c.Name;
        // Makes sure the comparison is not between two blank pictures: only the line below the
        // area may plot nothing.
        EXPECT_EQ(plotted == 0, std::string(c.Name) == "level line below it") << c.Name << ": " << plotted;
    }
}

} // namespace
