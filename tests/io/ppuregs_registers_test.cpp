// Picture-processor registers: decoding, the mirror comparison, latches,
// address arithmetic and the read-back rules.
#include "ppuregs_fixture.h"

namespace {

using PpuRegisters = PpuFixture;

TEST_F(PpuRegisters, BrightnessRowsScaleChannels)
{
    for (int c = 0; c < 32; c++) {
        EXPECT_EQ(BrightnessLevels[15][c], c);
        EXPECT_EQ(BrightnessLevels[0][c], 0);
    }
    // Entries are c * level / 15 rounded to nearest, so 16.53 becomes 17 where truncation would
    // give 16. The next two checks sit on either side of one half.
    EXPECT_EQ(BrightnessLevels[8][31], 17);  // 16.53
    EXPECT_EQ(BrightnessLevels[7][1], 0);    // 0.47
    EXPECT_EQ(BrightnessLevels[8][1], 1);    // 0.53
}

TEST_F(PpuRegisters, UnchangedBrightnessWriteDoesNoWork)
{
    Write(0x2100, 0x0F);
    EXPECT_EQ(PPU.Brightness, 15);
    EXPECT_EQ(PPU.FrameBrightness, 15);
    EXPECT_EQ(PPU.BrightnessTable, BrightnessLevels[15]);
    // The flags are cleared by hand because the first write may have set them. The repeated byte
    // equals the mirror's copy, so it must leave both at 0.
    PPU.ColoursChanged = 0;
    PPU.DirectColourDirty = 0;
    Write(0x2100, 0x0F);
    EXPECT_EQ(PPU.ColoursChanged, 0);
    EXPECT_EQ(PPU.DirectColourDirty, 0);
    // Lowering does not lower the frame's brightness; forced blank flips alone.
    Write(0x2100, 0x83);
    EXPECT_EQ(PPU.Brightness, 3);
    EXPECT_EQ(PPU.ForcedBlank, 1);
    EXPECT_EQ(PPU.FrameBrightness, 15);
    EXPECT_EQ(Mirror[0x2100], 0x83);
    Write(0x2100, 0x03);
    EXPECT_EQ(PPU.ForcedBlank, 0);
}

TEST_F(PpuRegisters, BrightnessScalesScreenPalette)
{
    Write(0x2121, 5);
    Write(0x2122, 0x1F);  // red 31
    Write(0x2122, 0x00);
    Write(0x2100, 0x0F);
    EXPECT_EQ(PPU.PaletteRed[5], 31u);
    // Only the brightness changes here, so the stored colour has to be rescaled without another
    // palette write: 31 * 7 / 15 = 14.47 gives 14.
    Write(0x2100, 0x07);
    EXPECT_EQ(PPU.PaletteRed[5], BrightnessLevels[7][31]);
    EXPECT_EQ(PPU.ScreenPalette[5], (uint16)BuildPixel(BrightnessLevels[7][31], 0, 0));
}

TEST_F(PpuRegisters, ScrollLatchJoinsLowThenHigh)
{
    Write(0x210D, 0x34);
    Write(0x210D, 0x01);
    EXPECT_EQ(PPU.BG[0].HScroll, 0x0134);
    // Repeating the pair must give the same scroll value. If the two bytes were joined the wrong
    // way round or the latch fell out of step, 0x3401 could appear instead.
    Write(0x210D, 0x34);
    Write(0x210D, 0x01);
    EXPECT_EQ(PPU.BG[0].HScroll, 0x0134);
    Write(0x2114, 0xFF);
    Write(0x2114, 0x03);
    EXPECT_EQ(PPU.BG[3].VScroll, 0x03FF);
    EXPECT_EQ(PPU.BG[0].HScroll, 0x0134);
}

TEST_F(PpuRegisters, OverscanOnlyWhenLowBitsAreExactlyFour)
{
    struct Case { uint8 Value; uint16 Height; };
    // Bits 0 to 2 must equal 4 and the higher bits do not matter: 0x0C and 0x84 both mask to 4 and
    // give 239 lines, while 0x05 and 0x06 contain bit 2 but give 224.
    constexpr Case cases[] = {{0x04, 239}, {0x05, 224}, {0x06, 224}, {0x0C, 239}, {0x00, 224},
                              {0x84, 239}, {0x07, 224}, {0x01, 224}};
    for (const Case &c : cases) {
        Write(0x2133, 0x40);  // a different byte, so the next write counts as a change
        Write(0x2133, c.Value);
        EXPECT_EQ(PPU.ScreenHeight, c.Height) << "value " << (int)c.Value;
    }
    Write(0x2133, 0x00);
    // Set directly between two differing writes, so that the 0x04 write counts as a change and
    // recomputes the rendered height: 239 * 2 = 478.
    PPU.DoubleHeight = 1;
    Write(0x2133, 0x04);
    EXPECT_EQ(PPU.RenderedHeight, 478);
}

TEST_F(PpuRegisters, InterlaceTakenOnlyInHighResolutionModes)
{
    Write(0x2133, 0x01);
    EXPECT_EQ(PPU.Interlace, 0);
    // Selecting mode 5 must apply the interlace bit already written to 0x2133, with no second
    // write there. The mode write therefore depends on the earlier register value being kept.
    Write(0x2105, 0x05);
    EXPECT_EQ(PPU.Interlace, 1);
    Write(0x2133, 0x00);
    EXPECT_EQ(PPU.Interlace, 0);
}

TEST_F(PpuRegisters, StatusRegisterInvertsOpenBusBit)
{
    struct Case { uint8 OpenBus2; uint8 Mirror; uint8 Pal; uint8 Expected; };
    // The result is the mirror's top two bits, bit 5 of the open bus inverted, 0x10 for PAL, and
    // 3. For {0xDF, 0xC0, 0}, bit 5 of 0xDF is clear, so 0xC0 + 0x20 + 3 = 0xE3. The mirror's low
    // six bits are ignored, as the 0x3F row shows.
    constexpr Case cases[] = {
        {0x00, 0x00, 0, 0x23}, {0x20, 0x00, 0, 0x03}, {0xFF, 0x00, 0, 0x03},
        {0xDF, 0xC0, 0, 0xE3}, {0x00, 0x40, 1, 0x73}, {0x20, 0x3F, 1, 0x13},
    };
    for (const Case &c : cases) {
        PPU.Ppu2OpenBus = c.OpenBus2;
        Mirror[0x213F] = c.Mirror;
        Settings.IsPal = c.Pal;
        // Both phases start at 1 so that the read can be seen to return them to 0, which makes the
        // next counter read begin with its low byte.
        PPU.HCounterReadPhase = PPU.VCounterReadPhase = 1;
        EXPECT_EQ(Read(0x213F), c.Expected) << "open bus " << (int)c.OpenBus2 << " mirror " << (int)c.Mirror;
        EXPECT_EQ(PPU.HCounterReadPhase, 0);
        EXPECT_EQ(PPU.VCounterReadPhase, 0);
    }
}

TEST_F(PpuRegisters, EachMode7RegisterKeepsItsOwnLatch)
{
    Write(0x211B, 0x34);
    Write(0x211C, 0x78);
    // The writes to A and B are interleaved on purpose. With one latch shared between them, this
    // byte would join 0x78 and A would become 0x1278.
    Write(0x211B, 0x12);
    Write(0x211C, 0x56);
    Write(0x211F, 0xCD);
    Write(0x2120, 0x11);
    Write(0x211F, 0xAB);
    EXPECT_EQ((uint16)PPU.Mode7A, 0x1234);
    EXPECT_EQ((uint16)PPU.Mode7B, 0x5678);
    EXPECT_EQ((uint16)PPU.Mode7CentreX, 0xABCD);
    // A single write puts its byte in the high half, above this register's own latched byte, which
    // is still 0.
    EXPECT_EQ((uint16)PPU.Mode7CentreY, 0x1100);
    EXPECT_EQ(PPU.Mode7ProductStale, 1);
}

TEST_F(PpuRegisters, Mode7ProductIsServedFromTheMirror)
{
    // A = -2, B high byte = 0x80 (-128): product 256.
    Write(0x211B, 0xFE);
    Write(0x211B, 0xFF);
    Write(0x211C, 0x00);
    Write(0x211C, 0x80);
    // The first product read does the pending multiplication and clears the stale flag; the later
    // reads take their bytes of 0x000100 from the mirror.
    EXPECT_EQ(Read(0x2134), 0x00);
    EXPECT_EQ(PPU.Mode7ProductStale, 0);
    EXPECT_EQ(Read(0x2135), 0x01);
    EXPECT_EQ(Read(0x2136), 0x00);
    EXPECT_EQ(PPU.Ppu1OpenBus, 0x00);
    // A = 0x7FFF, B = 0x7F: 0x3F7F81.
    Write(0x211B, 0xFF);
    Write(0x211B, 0x7F);
    // One write is enough, since the newest byte becomes B's high byte and only that byte is
    // multiplied.
    Write(0x211C, 0x7F);
    // This time the high byte is read first, so bringing a stale product up to date cannot be left
    // to 0x2134 alone.
    EXPECT_EQ(Read(0x2136), 0x3F);
    EXPECT_EQ(Read(0x2135), 0x7F);
    EXPECT_EQ(Read(0x2134), 0x81);
}

TEST_F(PpuRegisters, ReadOnlyRegistersDropWrites)
{
    // A marker placed straight into the mirror, bypassing the write handler, so that a dropped
    // write can be told from one that stored its byte.
    Mirror[0x2134] = 0x5A;
    Write(0x2134, 0x11);
    Write(0x213F, 0x22);
    EXPECT_EQ(Mirror[0x2134], 0x5A);
    EXPECT_EQ(Mirror[0x213F], 0x00);
}

TEST_F(PpuRegisters, OpenBusOfEachReadGroup)
{
    OpenBus = 0x11;
    PPU.Ppu1OpenBus = 0x22;
    struct Case { uint16 Address; uint8 Expected; };
    // The two bus values differ so that each address shows which one it returns. Neighbours can
    // differ: 0x2116 gives the picture processor's 0x22, but 0x2117 gives the general 0x11.
    constexpr Case cases[] = {{0x2000, 0x11}, {0x2100, 0x11}, {0x2104, 0x22}, {0x2107, 0x11},
                              {0x210A, 0x22}, {0x2116, 0x22}, {0x2117, 0x11}, {0x212A, 0x22},
                              {0x2133, 0x11}, {0x2137, 0x11}};
    for (const Case &c : cases)
        EXPECT_EQ(Read(c.Address), c.Expected) << std::hex << c.Address;
}

TEST_F(PpuRegisters, VramRemappingAndIncrements)
{
    struct Case { uint8 Mode; uint16 Address; uint16 Word; };
    // Mode bits 2 and 3 rotate the low 8, 9 or 10 address bits left by three and leave the rest
    // alone. In mode 0x04, 0x21 shifts to 0x108, and the bit that leaves the low byte returns at
    // the bottom, giving 0x09.
    constexpr Case cases[] = {
        {0x00, 0x0021, 0x0021}, {0x04, 0x0021, 0x0009}, {0x04, 0x12FF, 0x12FF},
        {0x08, 0x0041, 0x0009}, {0x0C, 0x0081, 0x0009}, {0x04, 0x00E0, 0x0007},
    };
    for (const Case &c : cases) {
        Write(0x2115, c.Mode);
        EXPECT_EQ(RemapVramAddress(c.Address), c.Word) << "mode " << (int)c.Mode << " address " << c.Address;
    }
    // Remapped write lands at the remapped word and marks its tiles stale.
    Write(0x2115, 0x04);
    Write(0x2116, 0x21);
    Write(0x2117, 0x00);
    Write(0x2118, 0xAB);
    // Word address 0x21 maps to word 0x09, which is byte 0x12 of video memory.
    EXPECT_EQ(Video[0x0012], 0xAB);
    // The three status tables cover the same memory in tiles of 16, 32 and 64 bytes, so one
    // changed byte must mark an entry in each.
    EXPECT_EQ(Status[0][0x0012 >> 4], TILE_STALE);
    EXPECT_EQ(Status[1][0x0012 >> 5], TILE_STALE);
    EXPECT_EQ(Status[2][0x0012 >> 6], TILE_STALE);
    EXPECT_EQ(Status[0][0x40], TILE_READY);
    // The step applies to the address as written, not to the remapped one: 0x21 becomes 0x22.
    EXPECT_EQ(PPU.VramAddress, 0x0022);
    // Step after the high byte, 32 words.
    Write(0x2115, 0x81);
    Write(0x2116, 0x00);
    Write(0x2118, 0x01);
    // Bit 7 of 0x2115 moves the step to the high-byte write, so the low byte leaves the address
    // alone and both bytes reach the same word.
    EXPECT_EQ(PPU.VramAddress, 0x0000);
    Write(0x2119, 0x02);
    EXPECT_EQ(PPU.VramAddress, 0x0020);
    EXPECT_EQ(Video[0], 0x01);
    EXPECT_EQ(Video[1], 0x02);
    // 128-word steps wrap at 16 bits.
    Write(0x2115, 0x03);
    Write(0x2116, 0xC0);
    Write(0x2117, 0xFF);
    Write(0x2118, 0x00);
    // 0xFFC0 + 0x80 = 0x10040, which keeps only its low 16 bits.
    EXPECT_EQ(PPU.VramAddress, 0x0040);
}

TEST_F(PpuRegisters, VramReadsArePrefetched)
{
    Video[0x0200] = 0x11;
    Video[0x0201] = 0x22;
    Video[0x0202] = 0x33;
    Video[0x0203] = 0x44;
    Write(0x2115, 0x80);
    Write(0x2116, 0x00);
    Write(0x2117, 0x01);
    // Setting the address already fills the buffer from word 0x100, that is bytes 0x200 and 0x201,
    // before any data read.
    EXPECT_EQ(PPU.VramReadBuffer, 0x2211);
    EXPECT_EQ(Read(0x2139), 0x11);
    EXPECT_EQ(PPU.VramAddress, 0x0100);
    EXPECT_EQ(Read(0x213A), 0x22);
    EXPECT_EQ(PPU.VramAddress, 0x0101);
    // The buffer was refilled from the old address before the step.
    EXPECT_EQ(Read(0x213A), 0x22);
    // The second high-byte read refilled the buffer from word 0x101, so its low byte 0x33 appears
    // one access later than the address suggests.
    EXPECT_EQ(Read(0x2139), 0x33);
}

TEST_F(PpuRegisters, PaletteLatchAndReadBack)
{
    Write(0x2100, 0x0F);
    Write(0x2121, 0x10);
    Write(0x2122, 0xE0);
    Write(0x2122, 0xFF);
    // Bit 15 is dropped when the colour is stored: 0xFFE0 becomes 0x7FE0, and the read-back below
    // gives 0x7F for the high byte.
    EXPECT_EQ(PPU.Cgram[0x10], 0x7FE0);
    EXPECT_EQ(PPU.CgramAddress, 0x11);
    EXPECT_EQ(PPU.PaletteBlue[0x10], 31u);
    EXPECT_EQ(PPU.PaletteGreen[0x10], 31u);
    EXPECT_EQ(PPU.PaletteRed[0x10], 0u);
    Write(0x2121, 0x10);
    EXPECT_EQ(Read(0x213B), 0xE0);
    EXPECT_EQ(Read(0x213B), 0x7F);
    EXPECT_EQ(PPU.CgramAddress, 0x11);
    // An unchanged colour leaves the change flag alone but still advances.
    PPU.ColoursChanged = 0;
    Write(0x2121, 0x10);
    Write(0x2122, 0xE0);
    Write(0x2122, 0x7F);
    EXPECT_EQ(PPU.ColoursChanged, 0);
    EXPECT_EQ(PPU.CgramAddress, 0x11);
    // The address wraps at 8 bits.
    Write(0x2121, 0xFF);
    Write(0x2122, 0x01);
    Write(0x2122, 0x00);
    EXPECT_EQ(PPU.CgramAddress, 0x00);
    EXPECT_EQ(PPU.Cgram[0xFF], 0x0001);
}

TEST_F(PpuRegisters, OamLowTableDecodesSprites)
{
    // The address counts 16-bit words and a sprite takes two of them, so word 2 is byte 4, the
    // start of sprite 1.
    Write(0x2102, 0x02);  // word 2: sprite 1
    Write(0x2103, 0x00);
    const uint8 bytes[] = {0x40, 0x50, 0x23, 0xF5};
    for (uint8 b : bytes)
        Write(0x2104, b);
    const SpriteRecord &s = PPU.Sprites[1];
    EXPECT_EQ(s.X, 0x40);
    EXPECT_EQ(s.Y, 0x50);
    // The attribute byte 0xF5 is 1111 0101: vertical and horizontal flip, priority 3, palette 2,
    // and a low bit that supplies tile bit 8, turning 0x23 into 0x123.
    EXPECT_EQ(s.Tile, 0x123);
    EXPECT_EQ(s.Palette, 2);
    EXPECT_EQ(s.Priority, 3);
    EXPECT_EQ(s.HFlip, 1);
    EXPECT_EQ(s.VFlip, 1);
    EXPECT_EQ(PPU.OamAddress, 4);
    EXPECT_EQ(PPU.Oam[4], 0x40);
    EXPECT_EQ(PPU.Oam[7], 0xF5);
}

TEST_F(PpuRegisters, UnchangedOamPairStillAdvances)
{
    Write(0x2102, 0x00);
    Write(0x2103, 0x00);
    PPU.SpritesChanged = 0;
    Write(0x2104, 0x00);
    Write(0x2104, 0x00);
    EXPECT_EQ(PPU.SpritesChanged, 0);
    EXPECT_EQ(PPU.OamAddress, 1);
    // This pair differs from the stored zeros only in its second byte, so the comparison has to
    // cover both bytes.
    Write(0x2104, 0x00);
    Write(0x2104, 0x01);
    EXPECT_EQ(PPU.SpritesChanged, 1);
    EXPECT_EQ(PPU.OamAddress, 2);
}

TEST_F(PpuRegisters, OamHighTableRepeatsAbove0x110)
{
    struct Case { uint16 Address; uint32 Byte; };
    // The high table has 32 bytes, so the byte is twice the low address bits, modulo 32: 0x118
    // gives 0x18 * 2 = 48, hence 16, and 0x1FF gives 510, hence 30.
    constexpr Case cases[] = {{0x100, 0}, {0x10F, 30}, {0x110, 0}, {0x118, 16}, {0x1FF, 30}};
    for (const Case &c : cases) {
        // Addresses 0x100 and 0x110 reach the same byte, so each case starts from a reset and
        // cannot pass on what an earlier one left.
        SoftResetPpu();
        Write(0x2102, (uint8)c.Address);
        Write(0x2103, (uint8)(c.Address >> 8));
        Write(0x2104, 0x03);  // sprite 4k: X high byte set, large
        EXPECT_EQ(PPU.Oam[512 + c.Byte], 0x03) << std::hex << c.Address;
        const SpriteRecord &s = PPU.Sprites[c.Byte * 4];
        // The high X bit is stored sign-extended, making the sprite's X negative. Large likewise
        // keeps the bit's value 2 rather than 1.
        EXPECT_EQ((uint16)s.X, 0xFF00) << std::hex << c.Address;
        EXPECT_EQ(s.Large, 2) << std::hex << c.Address;
        Write(0x2104, 0x00);
        // Two byte writes make one address step, and 0x1FF wraps to 0.
        EXPECT_EQ(PPU.OamAddress, (c.Address + 1) & 0x1FF) << std::hex << c.Address;
    }
}

TEST_F(PpuRegisters, OamHighRepeatsDroppedByGameFix)
{
    GameFixWord = FIX_DROP_OAM_HIGH_REPEATS;
    Write(0x2102, 0x18);
    Write(0x2103, 0x01);
    Write(0x2104, 0x55);
    EXPECT_EQ(PPU.Oam[512 + 16], 0x00);
    EXPECT_EQ(PPU.OamAddress, 0x118);
    // The mirror is still updated although the sprite table ignores the byte.
    EXPECT_EQ(Mirror[0x2104], 0x55);
    // Only the low address byte is rewritten; the high bit from 0x2103 stays, giving 0x108. That
    // reaches the same byte 16 from below 0x110, so the write is kept.
    Write(0x2102, 0x08);
    Write(0x2104, 0x55);
    EXPECT_EQ(PPU.Oam[512 + 16], 0x55);
}

TEST_F(PpuRegisters, OamReadWalksBothTables)
{
    PPU.Oam[0x1FE] = 0xAA;
    PPU.Oam[0x1FF] = 0xBB;
    PPU.Oam[512] = 0xCC;
    Write(0x2102, 0xFF);
    Write(0x2103, 0x00);
    EXPECT_EQ(Read(0x2138), 0xAA);
    EXPECT_EQ(Read(0x2138), 0xBB);
    // Reading past word 0xFF runs straight on into the high table, whose first byte is offset 512.
    EXPECT_EQ(PPU.OamAddress, 0x100);
    EXPECT_EQ(Read(0x2138), 0xCC);
}

TEST_F(PpuRegisters, PriorityRotationFollowsOamAddress)
{
    Write(0x2102, 0x0A);
    Write(0x2103, 0x80);
    EXPECT_EQ(PPU.SpritePriorityRotation, 1);
    // Word address 10 divided by two words per sprite gives sprite 5. Clearing bit 7 of 0x2103
    // puts the first sprite back to 0.
    EXPECT_EQ(PPU.FirstSprite, 5);
    Write(0x2103, 0x00);
    EXPECT_EQ(PPU.FirstSprite, 0);
}

TEST_F(PpuRegisters, ClipWindowRegisters)
{
    // Each layer takes four bits, and Inside holds the opposite of its register bit. The low half,
    // 0110, enables window 1 with inside 1, and leaves window 2 off with inside 0.
    Write(0x2123, 0b1010'0110);
    EXPECT_EQ(PPU.ClipWindow1Enable[0], 1);
    EXPECT_EQ(PPU.ClipWindow1Inside[0], 1);
    EXPECT_EQ(PPU.ClipWindow2Enable[0], 0);
    EXPECT_EQ(PPU.ClipWindow2Inside[0], 0);
    EXPECT_EQ(PPU.ClipWindow1Enable[1], 1);
    EXPECT_EQ(PPU.ClipWindow2Enable[1], 1);
    EXPECT_EQ(PPU.ClipWindow1Inside[1], 1);
    Write(0x212B, 0x0E);
    EXPECT_EQ(PPU.ClipWindowLogic[4], 2);
    EXPECT_EQ(PPU.ClipWindowLogic[5], 3);
    PPU.ClipWindowsDirty = 0;
    Write(0x212B, 0x0E);
    EXPECT_EQ(PPU.ClipWindowsDirty, 0);
    Write(0x2128, 0x40);
    EXPECT_EQ(PPU.Window2Left, 0x40);
    EXPECT_EQ(PPU.ClipWindowsDirty, 1);
}

TEST_F(PpuRegisters, BackgroundAndSpriteSettings)
{
    Write(0x2105, 0xF9);
    EXPECT_EQ(PPU.BGMode, 1);
    EXPECT_EQ(PPU.BG3Priority, 1);
    EXPECT_EQ(PPU.BG[3].LargeTiles, 1);
    Write(0x2106, 0x35);
    // The size field is stored plus one: the upper half of 0x35 is 3, giving 4. The lower half,
    // 0101, selects layers 0 and 2.
    EXPECT_EQ(PPU.MosaicSize, 4);
    EXPECT_EQ(PPU.BGMosaic[0], 1);
    EXPECT_EQ(PPU.BGMosaic[1], 0);
    EXPECT_EQ(PPU.BGMosaic[2], 1);
    Write(0x2109, 0x7F);
    EXPECT_EQ(PPU.BG[2].MapBase, 0x7C00);
    EXPECT_EQ(PPU.BG[2].MapSize, 3);
    Write(0x210C, 0x75);
    EXPECT_EQ(PPU.BG[2].TileBase, 0x5000);
    EXPECT_EQ(PPU.BG[3].TileBase, 0x7000);
    Write(0x2101, 0xBB);
    // 0xBB splits into 101, 11 and 011: size 5, name select 3 * 0x2000 and name base 3 * 0x4000.
    EXPECT_EQ(PPU.SpriteNameBase, 0xC000);
    EXPECT_EQ(PPU.SpriteNameSelect, 0x6000);
    EXPECT_EQ(PPU.SpriteSizeSelect, 5);
    Write(0x211A, 0x43);
    // The top two bits of 0x43 are 01, a value that is treated as 0.
    EXPECT_EQ(PPU.Mode7Repeat, 0);
    EXPECT_EQ(PPU.Mode7HFlip, 1);
    EXPECT_EQ(PPU.Mode7VFlip, 1);
    Write(0x2132, 0xA7);
    // The top three bits of 0xA7 choose channels and the low five give the level. 101 selects blue
    // and red, so green keeps its 0.
    EXPECT_EQ(PPU.FixedBlue, 7);
    EXPECT_EQ(PPU.FixedRed, 7);
    EXPECT_EQ(PPU.FixedGreen, 0);
}

TEST_F(PpuRegisters, CounterLatchAndHalfReads)
{
    CpuState.VCounter = 0x105;
    CpuState.Cycles = 1368 / 2;
    Mirror[0x4213] = 0x80;
    OpenBus = 0x5A;
    EXPECT_EQ(Read(0x2137), 0x5A);
    // The horizontal counter advances once per four cycles: 684 / 4 = 171.
    EXPECT_EQ(PPU.LatchedHCounter, 171);
    EXPECT_EQ(PPU.LatchedVCounter, 0x105);
    EXPECT_EQ(Mirror[0x213F] & 0x40, 0x40);
    EXPECT_EQ(Read(0x213D), 0x05);
    PPU.Ppu2OpenBus = 0xF0;
    // The second read gives only bit 8 of 0x105; the other seven bits come from the open bus, so
    // 0xF0 and 1 make 0xF1.
    EXPECT_EQ(Read(0x213D), 0xF1);
    EXPECT_EQ(Read(0x213C), 171);
    // Without bit 7 of $4213 nothing is latched.
    Mirror[0x4213] = 0x00;
    CpuState.VCounter = 7;
    Read(0x2137);
    EXPECT_EQ(PPU.LatchedVCounter, 0x105);
}

TEST_F(PpuRegisters, SoftResetRefillsMirrorAndPalette)
{
    SoftResetPpu();
    ResetDma();
    // Mirror bytes outside the cleared ranges hold the high byte of their own address, as 0x2240
    // also shows with 0x22.
    EXPECT_EQ(Mirror[0x0512], 0x05);
    EXPECT_EQ(Mirror[0x7FFF], 0x7F);
    EXPECT_EQ(Mirror[0x1234], 0x00);
    EXPECT_EQ(Mirror[0x2140], 0x00);
    EXPECT_EQ(Mirror[0x2240], 0x22);
    EXPECT_EQ(Mirror[0x2133], 0x00);
    EXPECT_EQ(Mirror[0x4201], 0xFF);
    EXPECT_EQ(Mirror[0x4213], 0xFF);
    EXPECT_EQ(Mirror[0x4300], 0xFF);  // channel registers are ResetDma's
    // Reset builds the colour from the bits of its index. 0x8B is 10 001 011: red 3 and green 1
    // are scaled by 4, and blue 2 by 8, which gives 16.
    EXPECT_EQ(PPU.Cgram[0x8B], (3 * 4) | ((1 * 4) << 5) | (16 << 10));
    EXPECT_EQ(PPU.ForcedBlank, 1);
    EXPECT_EQ(PPU.ScreenHeight, 224);
    EXPECT_EQ(PPU.Window1Left, 1);
    // This matches the inverted Inside rule: a cleared window register means inside is 1.
    EXPECT_EQ(PPU.ClipWindow2Inside[5], 1);
    EXPECT_EQ(PPU.HTimerCycle, 1369);
    EXPECT_EQ(Status[1][7], TILE_STALE);
}

} // namespace
