// Headless runs of our own cartridge whose header carries a listed title:
// the code commands' messages appear over the picture, and the code's
// writes go on at every frame end while it repeats.
#include "codes_fixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "movie.h"
#include "ppu.h"
#include "reference_picture.h"
#include "test_folder.h"

namespace {

using CodesPicture = CodesFixture;

// The text of the message row, read back from a picture by the overlay's
// own glyphs: over the black backdrop exactly the ink cells are lit.
template <typename Lit>
std::string MessageRow(uint32 height, uint32 characters, Lit lit) {
    const uint32 top = height - 60;
    std::string text;
    for (uint32 k = 0; k < characters; k++) {
        char found = '?';
        for (uint32 code = 0x20; code < 0x7F && found == '?'; code++) {
            bool same = true;
            for (uint32 gr = 0; gr < 10 && same; gr++) {
                const char *cells = OverlayFontRow(ExtraSettings.FontType, (code >> 4) * 10 + 1 + gr) + (code & 15) * 6;
                for (uint32 c = 0; c < 6; c++)
                    same &= (cells[c] == '*') == lit(k * 6 + c, top + gr);
            }
            if (same)
                found = (char)code;
        }
        text += found;
    }
    return text;
}

std::string PictureMessage(uint32 characters) {
    const uint32 pitch = Renderer.RowBytes / 2;
    return MessageRow(PPU.RenderedHeight, characters,
                      [&](uint32 x, uint32 y) { return Renderer.MainBuffer[y * pitch + x] != 0; });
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

// The runner presses the code keys at the frames it is told.
TEST_F(CodesPicture, RunnerPressesCodeKeys) {
    const std::string png = testfolder::File("last.png"), wram = testfolder::File("wram.bin");
    const std::string command = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --frames 3 --code 1:next,2:on --png " +
                                png + " --dump-wram " + wram + " " + OwnCartridge("codes_title") + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream in(wram, std::ios::binary);
    const std::vector<uint8> ram((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(ram.size(), WORK_RAM_SIZE);
    // Applied before the third frame, written again at its end.
    EXPECT_EQ(ram[0x1497], 0x15);
    uint32 width = 0, height = 0;
    std::vector<uint8> rgb;
    ASSERT_TRUE(ReadPicture(png, width, height, rgb));
    EXPECT_EQ(MessageRow(height, 24, [&](uint32 x, uint32 y) {
                  const uint8 *p = &rgb[((size_t)y * width + x) * 3];
                  return (p[0] | p[1] | p[2]) != 0;
              }),
              "*[R] The invincibility  ");
}

// Code keys pressed while a movie records come back from its playback at
// the same frames, with the same writes; the keys themselves do nothing then.
TEST_F(CodesPicture, MoviesRecordAndReplayCodeCommands) {
    KeepGlobals keptMovie{Keep(MovieState)};
    ASSERT_TRUE(MovieBuffer);
    ASSERT_TRUE(OpenCartridge(OwnCartridge("codes_title")));
    RunFrames(2);
    const std::string snapshot = testfolder::File("codes.m0s"), movie = testfolder::File("codes.m0t");
    ASSERT_TRUE(StartMovieRecording(snapshot.c_str(), movie.c_str()));
    struct Press {
        uint32 Frame;
        uint8 Key;
    };
    static constexpr Press presses[] = {
        {2, CODE_KEY_NEXT}, {4, CODE_KEY_TOGGLE}, {8, CODE_KEY_TOGGLE}, {10, CODE_KEY_NEXT}, {11, CODE_KEY_PREVIOUS},
    };
    constexpr uint32 FRAMES = 14;
    std::vector<uint8> written, selected, on;
    for (uint32 f = 0; f < FRAMES; f++) {
        for (const Press &p : presses)
            if (p.Frame == f)
                RunCodeHotKey(p.Key);
        RunFrames(1);
        written.push_back(Memory.WorkRam[0x1497]);
        selected.push_back(CodeState.SelectedIndex);
        on.push_back(CodeState.On);
    }
    StopMovie();
    // Applied before frame 4, then one toggle value per frame end until off.
    EXPECT_EQ(written[4], 0x15);
    EXPECT_EQ(written[5], 0x14);
    EXPECT_EQ(selected[11], 1) << "the previous-code key from none selects code 1";

    CodeState = CodeStateRecord{};
    ASSERT_TRUE(StartMoviePlayback(snapshot.c_str(), movie.c_str()));
    for (uint32 f = 0; f < FRAMES; f++) {
        RunCodeHotKey(CODE_KEY_NEXT);
        RunFrames(1);
        EXPECT_EQ(Memory.WorkRam[0x1497], written[f]) << "frame " << f;
        EXPECT_EQ(CodeState.SelectedIndex, selected[f]) << "frame " << f;
        EXPECT_EQ(CodeState.On, on[f]) << "frame " << f;
        EXPECT_EQ(CodeState.StepBack, 0) << "frame " << f;
    }
    StopMovie();
}

}  // namespace
