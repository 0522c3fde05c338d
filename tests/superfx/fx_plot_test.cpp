// PLOT and RPIX at every colour mode and screen height, against a bitmap
// encoder of the test's own: tiles numbered down the columns (or in the four
// OBJ quadrants), planes in pairs as the console stores its tiles.
#include "fx_fixture.h"

namespace {

// The test's encoder.
struct Layout {
    uint32 Mode;    // SCMR colour mode 0-3
    uint32 Height;  // 128, 160, 192 or 256 (OBJ)
    uint32 Planes() const { return Mode == 0 ? 2 : Mode == 3 ? 8 : 4; }
    uint32 TileBytes() const { return Mode == 0 ? 16 : Mode == 1 ? 32 : 64; }
    uint32 Tile(uint32 x, uint32 y) const
    {
        const uint32 cx = x / 8, cy = y / 8;
        if (Height == 256)
            return (cy & 16 ? 512 : 0) + (cx & 16 ? 256 : 0) + 16 * (cy & 15) + (cx & 15);
        return cx * (Height / 8) + cy;
    }
    uint32 PlaneByte(uint32 x, uint32 y, uint32 k) const
    {
        return Tile(x, y) * TileBytes() + (k / 2) * 16 + 2 * (y % 8) + (k & 1);
    }
    void Plot(std::vector<uint8> &ram, uint32 base, uint32 x, uint32 y, uint32 colour) const
    {
        const uint8 bit = (uint8)(0x80 >> (x % 8));
        for (uint32 k = 0; k < Planes(); k++) {
            uint8 &b = ram[(base + PlaneByte(x, y, k)) % ram.size()];
            b = (colour >> k) & 1 ? b | bit : b & (uint8)~bit;
        }
    }
};

// A few GSU instructions, assembled.
struct Program {
    std::vector<uint8> Bytes;
    void Iwt(uint32 r, uint32 v) { Bytes.insert(Bytes.end(), {(uint8)(0xF0 | r), (uint8)v, (uint8)(v >> 8)}); }
    void Colour(uint32 c)  // IBT R0,#c; COLOR
    {
        Bytes.insert(Bytes.end(), {0xA0, (uint8)c, 0x4E});
    }
    void Cmode(uint32 por) { Bytes.insert(Bytes.end(), {0xA0, (uint8)por, 0x3D, 0x4E}); }
    void Plot() { Bytes.push_back(0x4C); }
    void Rpix() { Bytes.insert(Bytes.end(), {0x3D, 0x4C}); }
    void StoreR0(uint32 address) { Bytes.insert(Bytes.end(), {0x3E, 0xF0, (uint8)address, (uint8)(address >> 8)}); }
    void RamBank(uint32 bank) { Bytes.insert(Bytes.end(), {0xA0, (uint8)bank, 0x3E, 0xDF}); }
    void Stop() { Bytes.insert(Bytes.end(), {0x00, 0x01}); }
};

uint8 ScmrFor(uint32 mode, uint32 height)
{
    const uint8 h = height == 128 ? 0x00 : height == 160 ? 0x04 : height == 192 ? 0x20 : 0x24;
    return (uint8)(mode | h | FX_SCMR_RON | FX_SCMR_RAN);
}

struct Pixel {
    uint32 X, Y, Colour;
};

std::vector<Pixel> Pixels(uint32 height)
{
    std::vector<Pixel> out = {{0, 0, 0xFF}, {255, 0, 0x5A}, {0, height - 1, 0xA5}, {255, height - 1, 0x3C}};
    uint32 seed = 12345;
    for (int i = 0; i < 200; i++) {
        seed = seed * 1103515245 + 12345;
        out.push_back({(seed >> 8) & 0xFF, ((seed >> 16) & 0xFF) % height, (seed >> 24) & 0xFF});
    }
    return out;
}

} // namespace

TEST_F(FxTest, PlotAndRpixMatchTheEncoderAtEveryDepthAndHeight)
{
    struct Screen {
        uint32 Mode, Height;
        bool ObjByPor;  // OBJ layout through POR bit 4 rather than SCMR
    };
    constexpr Screen SCREENS[] = {
        {0, 128, false}, {0, 160, false}, {0, 192, false}, {0, 256, false}, {1, 128, false},
        {1, 160, false}, {1, 192, false}, {1, 256, false}, {2, 160, false}, {3, 128, false},
        {3, 160, false}, {3, 192, false}, {3, 256, false}, {0, 256, true},  {1, 256, true},
        {3, 256, true},
    };
    for (const Screen &s : SCREENS) {
        SCOPED_TRACE(testing::Message() << "mode " << s.Mode << " height " << s.Height << (s.ObjByPor ? " by POR" : ""));
        fx_reset(&Init);
        std::fill(Ram.begin(), Ram.end(), 0);
        std::fill(Rom.begin() + ROM_VIEW, Rom.begin() + ROM_VIEW + 0x10000, 0);
        const Layout layout{s.Mode, s.Height};
        const std::vector<Pixel> pixels = Pixels(s.Height);

        Program p;
        p.Cmode(s.ObjByPor ? 0x11 : 0x01);  // colour 0 plotted too
        std::vector<uint8> expected(Ram.size(), 0);
        for (const Pixel &px : pixels) {
            p.Iwt(1, px.X);
            p.Iwt(2, px.Y);
            p.Colour(px.Colour);
            p.Plot();
            layout.Plot(expected, 0, px.X, px.Y, px.Colour);
        }
        // Read every pixel back into the second RAM bank.
        p.RamBank(1);
        for (size_t i = 0; i < pixels.size(); i++) {
            p.Iwt(1, pixels[i].X);
            p.Iwt(2, pixels[i].Y);
            p.Rpix();
            p.StoreR0((uint32)(2 * i));
        }
        p.Stop();
        Code(p.Bytes);
        Scmr() = ScmrFor(s.Mode, s.ObjByPor ? 128 : s.Height);
        Start(CODE_START, 100000);
        ASSERT_FALSE(Sfr() & FX_SFR_GO) << "the program did not finish";

        for (size_t a = 0; a < 0x10000; a++)
            ASSERT_EQ(Ram[a], expected[a]) << "bitmap byte " << std::hex << a;
        const uint32 mask = (1u << layout.Planes()) - 1;
        for (size_t i = 0; i < pixels.size(); i++) {
            // The colour of the last plot at that position.
            uint32 colour = 0;
            for (const Pixel &q : pixels)
                if (q.X == pixels[i].X && q.Y == pixels[i].Y)
                    colour = q.Colour & mask;
            ASSERT_EQ(ReadLe16(&Ram[0x10000 + 2 * i]), colour) << "RPIX at " << pixels[i].X << "," << pixels[i].Y;
        }
    }
}

TEST_F(FxTest, PlotOptionsDecideTransparencyAndDither)
{
    struct OptionCase {
        const char *Name;
        uint32 Mode, Por, Colour, X, Y;
        int32 Drawn;  // colour expected at (X, Y); -1: the bitmap is unchanged
    };
    constexpr OptionCase CASES[] = {
        {"low nibble 0 is transparent", 0, 0x00, 0x10, 3, 5, -1},
        {"POR bit 0 plots colour 0", 0, 0x01, 0x10, 3, 5, 0},
        {"mode 0 tests four bits: colour 4 is drawn as 0", 0, 0x00, 0x04, 3, 5, 0},
        {"dither on an even pixel takes the low nibble", 1, 0x02, 0x21, 0, 0, 1},
        {"dither on an odd pixel takes the high nibble", 1, 0x02, 0x21, 1, 0, 2},
        {"mode 3 without OBJ tests the low nibble", 3, 0x00, 0x10, 9, 9, -1},
        {"mode 3 with OBJ tests the whole byte", 3, 0x10, 0x10, 9, 9, 0x10},
        {"mode 3 does not dither", 3, 0x12, 0x21, 1, 0, 0x21},
    };
    for (const OptionCase &c : CASES) {
        SCOPED_TRACE(c.Name);
        fx_reset(&Init);
        std::fill(Ram.begin(), Ram.end(), 0xFF);
        const uint32 height = (c.Por & 0x10) ? 256 : 128;
        const Layout layout{c.Mode, height};
        std::vector<uint8> expected = Ram;
        if (c.Drawn >= 0)
            layout.Plot(expected, 0, c.X, c.Y, (uint32)c.Drawn);
        Program p;
        p.Colour(c.Colour);
        p.Cmode(c.Por);
        p.Iwt(1, c.X);
        p.Iwt(2, c.Y);
        p.Plot();
        p.Stop();
        Code(p.Bytes);
        Scmr() = ScmrFor(c.Mode, 128);
        Start(CODE_START);
        EXPECT_EQ(Ram, expected);
        EXPECT_EQ(Reg(1), c.X + 1);
    }
}

TEST_F(FxTest, PixelsBelowThePlotHeightAreSkipped)
{
    // PLOT at y = 128 draws nothing but still advances R1; RPIX there keeps
    // its destination (TO R5).
    Program p;
    p.Cmode(0x01);
    p.Iwt(1, 7);
    p.Iwt(2, 128);
    p.Plot();
    p.Iwt(5, 0x1234);
    p.Bytes.insert(p.Bytes.end(), {0x15, 0x3D, 0x4C});
    p.Stop();
    Code(p.Bytes);
    Scmr() = ScmrFor(1, 128);
    std::fill(Ram.begin(), Ram.end(), 0x00);
    Start(CODE_START);
    EXPECT_EQ(Ram, std::vector<uint8>(Ram.size(), 0x00));
    EXPECT_EQ(Reg(1), 8);
    EXPECT_EQ(Reg(5), 0x1234);
}

TEST_F(FxTest, RpixGoesToItsDestinationAndSetsZeroInMode3)
{
    Program p;
    p.Iwt(1, 4);
    p.Iwt(2, 4);
    p.Bytes.insert(p.Bytes.end(), {0x15, 0x3D, 0x4C});  // TO R5; RPIX
    p.Stop();
    Code(p.Bytes);
    Scmr() = ScmrFor(3, 128);
    SetReg(5, 0x7777);
    Start(CODE_START);
    EXPECT_EQ(Reg(5), 0);
    EXPECT_TRUE(Sfr() & FX_SFR_Z);
}

TEST_F(FxTest, TheScreenBaseStaysInsideGsuRam)
{
    // SCBR 7F would start a 48 KiB bitmap at 0x1FC00: it moves down to 0x14000.
    Registers[FX_REG_SCBR] = 0x7F;
    Program p;
    p.Cmode(0x01);
    p.Iwt(1, 0);
    p.Iwt(2, 0);
    p.Colour(0xFF);
    p.Plot();
    p.Stop();
    Code(p.Bytes);
    Scmr() = ScmrFor(3, 192);
    Start(CODE_START);
    EXPECT_EQ(Fx.ScreenBase, 0x14000u);
    EXPECT_EQ(Ram[0x14000], 0x80);
    EXPECT_EQ(Ram[0x14000 + 49], 0x80);
}

TEST_F(FxTest, TheObjLayoutPastTheEndOfGsuRamWrapsInsideIt)
{
    // SCMR asks for 128 lines of 256 colours (32 KiB, base moved to 0x18000);
    // POR's OBJ bit then reaches 64 KiB from that base. Every byte lands
    // inside GSU RAM, wrapped; nothing outside it is formed or touched.
    Registers[FX_REG_SCBR] = 0x7F;
    const Layout layout{3, 256};
    std::vector<uint8> expected(Ram.size(), 0);
    Program p;
    p.Cmode(0x11);
    for (uint32 y : {0u, 130u, 255u})
        for (uint32 x : {0u, 200u, 255u}) {
            p.Iwt(1, x);
            p.Iwt(2, y);
            p.Colour(0xC3);
            p.Plot();
            layout.Plot(expected, 0x18000, x, y, 0xC3);
        }
    p.Stop();
    Code(p.Bytes);
    Scmr() = ScmrFor(3, 128);
    Start(CODE_START);
    EXPECT_EQ(Fx.ScreenBase, 0x18000u);
    EXPECT_EQ(Ram, expected);
}

TEST_F(FxTest, CmodeSwitchesToTheObjLayoutAndBackWithinARun)
{
    // Pixel (130, 20) at 16 colours: OBJ layout tile 288, then the 128-line
    // layout's tile 16 x 16 + 2 = 258.
    Program p;
    p.Cmode(0x11);
    p.Iwt(1, 130);
    p.Iwt(2, 20);
    p.Colour(0x0F);
    p.Plot();
    p.Cmode(0x01);
    p.Iwt(1, 130);
    p.Iwt(2, 20);
    p.Plot();
    p.Stop();
    Code(p.Bytes);
    Scmr() = ScmrFor(1, 128);
    Start(CODE_START);
    for (uint32 offset : {9224u, 9225u, 9240u, 9241u})
        EXPECT_EQ(Ram[offset], 0x20) << "OBJ byte " << offset;
    for (uint32 offset : {258u * 32 + 8, 258u * 32 + 9, 258u * 32 + 24, 258u * 32 + 25})
        EXPECT_EQ(Ram[offset], 0x20) << "128-line byte " << offset;
}
