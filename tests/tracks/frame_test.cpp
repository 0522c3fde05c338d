// A HiROM cartridge of our own whose header names "EMIT Vol.1" asks, from
// its program, for request 25 on disc side 0: the frame loop's end-of-frame
// hook then starts CD track 26 once, and keeps the line length at 1368.
#include "frame_harness.h"
#include "gamefix.h"
#include "tracks_fixture.h"

#include <fstream>

namespace {

// 64 KiB: code at $00:8000, the header at $FFC0, vectors at $FFE0.
std::string EmitCartridge()
{
    std::string rom(0x10000, '\0');
    const uint8 code[] = {
        0x78, 0x18, 0xFB, 0xE2, 0x20,       // sei; clc; xce; sep #$20
        0xA9, 0x00, 0x8F, 0x56, 0x21, 0x7E, // disc side 0 -> $7E:2156
        0xA9, 0x19, 0x8F, 0x57, 0x21, 0x7E, // request 25 -> $7E:2157
        0xA9, 0x01, 0x8F, 0x4F, 0x21, 0x7E, // request map -> $7E:214F
        0xA9, 0x01, 0x8F, 0x59, 0x21, 0x7E, // play -> $7E:2159
        0x80, 0xFE,                         // wait
    };
    std::memcpy(&rom[0x8000], code, sizeof code);
    rom[0x8100] = (char)0x40;  // rti
    std::memcpy(&rom[0xFFB0], "00    ", 6);
    std::memcpy(&rom[0xFFC0], "EMIT Vol.1           ", 21);
    rom[0xFFD5] = 0x21;         // HiROM
    rom[0xFFD7] = 0x06;         // 64 KiB
    rom[0xFFDA] = 0x33;
    rom[0xFFDC] = rom[0xFFDD] = (char)0xFF;
    for (uint32 v = 0xFFE4; v < 0x10000; v += 2) {
        rom[v] = 0x00;
        rom[v + 1] = (char)0x81;
    }
    rom[0xFFFC] = 0x00;
    rom[0xFFFD] = (char)0x80;
    uint32 sum = 0;
    for (unsigned char c : rom)
        sum += c;
    sum &= 0xFFFF;
    rom[0xFFDE] = (char)(sum & 0xFF);
    rom[0xFFDF] = (char)(sum >> 8);
    rom[0xFFDC] = (char)(~sum & 0xFF);
    rom[0xFFDD] = (char)((~sum >> 8) & 0xFF);
    return rom;
}

class TrackFrames : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(Settings), Keep(ExtraSettings), Keep(TrackAudio), Keep(MciLogOn), Keep(GameFixWord)};
    testfolder::Folder Folder;
    void TearDown() override
    {
        MciLogOn = false;
        MciLog.clear();
    }
};

TEST_F(TrackFrames, TheFrameEndStartsTheRequestedTrackOnce)
{
    const std::string path = Folder.File("emit1.sfc");
    const std::string rom = EmitCartridge();
    std::ofstream(path, std::ios::binary).write(rom.data(), (std::streamsize)rom.size());
    ASSERT_TRUE(OpenCartridge(path));
    ASSERT_TRUE(Memory.IsHiRom);
    ASSERT_TRUE(GameFixWord & AUDIO_TRACK_FIX_BIT);
    ExtraSettings.UseAudio = 1;
    ExtraSettings.CurrentTrack = 0;
    TrackAudio = TrackAudioStateRecord{};
    Settings.CyclesPerLine = 1300;
    MciLog.clear();
    MciLogOn = true;
    RunFrames(4);
    EXPECT_EQ(ExtraSettings.CurrentTrack, 26);
    EXPECT_EQ(Settings.CyclesPerLine, 1368);
    ASSERT_EQ(MciLog.size(), 2u);
    EXPECT_EQ(MciLog[0].Command, (UINT)MCI_STOP);
    EXPECT_EQ(MciLog[1].Command, (UINT)MCI_PLAY);
    EXPECT_EQ(MciLog[1].From, 26u);
    ExtraSettings.UseAudio = 0;
}

} // namespace
