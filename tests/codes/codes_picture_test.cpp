// Headless runs of our own cartridge whose header carries a listed title:
// the code commands' messages appear over the picture, and the code's
// writes go on at every frame end while it repeats.
#include "codes_fixture.h"

#include "ppu.h"

namespace {

using CodesPicture = CodesFixture;

// The text of the message row, read back from the picture by the overlay's
// own glyphs: over the black backdrop exactly the ink cells are lit.
std::string PictureMessage(uint32 characters) {
    const uint32 pitch = Renderer.RowBytes / 2;
    const uint32 top = PPU.RenderedHeight - 60;
    std::string text;
    for (uint32 k = 0; k < characters; k++) {
        char found = '?';
        for (uint32 code = 0x20; code < 0x7F && found == '?'; code++) {
            bool same = true;
            for (uint32 gr = 0; gr < 10 && same; gr++) {
                const char *cells = OverlayFontRow(ExtraSettings.FontType, (code >> 4) * 10 + 1 + gr) + (code & 15) * 6;
                for (uint32 c = 0; c < 6; c++)
                    same &= (cells[c] == '*') == (Renderer.MainBuffer[(top + gr) * pitch + k * 6 + c] != 0);
            }
            if (same)
                found = (char)code;
        }
        text += found;
    }
    return text;
}

TEST_F(CodesPicture, CodeMessagesShowOverThePicture) {
    ASSERT_TRUE(OpenCartridge(OwnCartridge("codes_title")));
    Renderer.Message = OnScreenMessage{};
    RunFrames(2);
    EXPECT_EQ(PictureMessage(24), std::string(24, ' '));

    RunCodeHotKey(CODE_KEY_NEXT);
    RunFrames(1);
    EXPECT_EQ(PictureMessage(24), "[R] The invincibility   ");

    RunCodeHotKey(CODE_KEY_TOGGLE);
    EXPECT_EQ(Memory.WorkRam[0x1497], 0x14);
    RunFrames(1);
    EXPECT_EQ(PictureMessage(24), "*[R] The invincibility  ");
    EXPECT_EQ(Memory.WorkRam[0x1497], 0x15);
    RunFrames(1);
    EXPECT_EQ(Memory.WorkRam[0x1497], 0x14);
    EXPECT_EQ(CodeState.Repeating, 1);

    // The message stays for its 100 frames and then leaves the picture.
    RunFrames(96);
    EXPECT_EQ(PictureMessage(24), "*[R] The invincibility  ");
    RunFrames(2);
    EXPECT_EQ(PictureMessage(24), std::string(24, ' '));

    RunCodeHotKey(CODE_KEY_TOGGLE);
    RunFrames(1);
    EXPECT_EQ(PictureMessage(24), "Rock Code Off           ");
    EXPECT_EQ(CodeState.Repeating, 0);
    const uint8 left = Memory.WorkRam[0x1497];
    RunFrames(2);
    EXPECT_EQ(Memory.WorkRam[0x1497], left);

    RunCodeHotKey(CODE_KEY_NEXT);
    RunFrames(1);
    EXPECT_EQ(PictureMessage(24), "Not Select              ");
}

}  // namespace
