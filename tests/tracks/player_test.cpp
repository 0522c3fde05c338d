// The track player's commands to the media control interface, and the
// platform's players behind it: WAVE files read from untrusted folders and
// a CD image, both mixed into the sound output.
#include "apu.h"
#include "desktop.h"
#include "gamefix.h"
#include "tracks_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Appends the low byte first, the order WAVE files use, and drops bits above 16. Put32 builds on
// it, low half first, so 8000 (0x1F40) is written as 40 1F 00 00.
void Put16(std::string &s, uint32 v) { s += (char)(v & 0xFF), s += (char)(v >> 8 & 0xFF); }
void Put32(std::string &s, uint32 v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// The length field counts the body without its padding, while an odd body gets one zero byte after
// it so that the next chunk starts at an even offset. Chunk("LIST", "abc") states 3 and takes 4 +
// 4 + 3 + 1 = 12 bytes.
std::string Chunk(const char *id, const std::string &body)
{
    std::string s(id, 4);
    Put32(s, (uint32)body.size());
    s += body;
    if (body.size() & 1)
        s += '\0';
    return s;
}

// Builds the 16-byte body of a fmt chunk. An align of 0 means the right one is worked out: 16-bit
// mono gives 2, and at 8000 Hz a byte rate of 16000. Another value goes in as it is, and into the
// byte rate too, to make a file that contradicts itself.
std::string Format(uint16 tag, uint16 channels, uint32 rate, uint16 bits, uint16 align = 0)
{
    std::string f;
    Put16(f, tag), Put16(f, channels), Put32(f, rate);
    if (!align)
        align = (uint16)(channels * bits / 8);
    Put32(f, rate * align), Put16(f, align), Put16(f, bits);
    return f;
}

// frames of one 16-bit mono value.
std::string Samples(uint32 frames, int16 value)
{
    std::string d;
    for (uint32 i = 0; i < frames; i++)
        Put16(d, (uint16)value);
    return d;
}

// The length counts "WAVE" and the chunks but not the first 8 bytes of the file. sizeSlack is
// added to the stated length alone, so 100 claims bytes the file does not have.
std::string Riff(const std::string &chunks, int32 sizeSlack = 0)
{
    std::string s = "RIFF";
    Put32(s, (uint32)(chunks.size() + 4 + sizeSlack));
    return s + "WAVE" + chunks;
}

// A valid 16-bit mono file at 8000 Hz; the default 800 frames last a tenth of a second.
std::string GoodWave(uint32 frames = 800, int16 value = 1000)
{
    return Riff(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", Samples(frames, value)));
}

// Makes the parent folders first. The stream is a temporary, so the file is flushed and closed
// before the function returns and a track can open it at once.
void WriteFile(const std::string &path, const std::string &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
}

// Base of the playback tests: a folder for the files of one test, and a way to hear what the
// player would add to the sound output.
class Player : public TracksFixture {
protected:
    testfolder::Folder Folder;
    std::string Wave(const char *name) { return Folder.File(name); }

    // Mixes frames of 16-bit stereo at rate into a silent buffer.
    std::vector<int16> Mix(uint32 frames, uint32 rate)
    {
        // Anything not zero afterwards came from the tracks. The wait lets the streams get ready
        // first, so that a slow read does not pass for silence. The mixer's count is of 16-bit
        // samples, two to a frame, not of bytes.
        std::vector<int16> out(frames * 2, 0);
        EXPECT_TRUE(MciWaitForStreams(5000));
        if (TrackAudioMixer)
            TrackAudioMixer((uint8 *)out.data(), frames * 2, true, true, rate);
        return out;
    }
};

// Commands() gives the commands logged since it was last asked and empties the log; a "!" marks
// one that failed. Here the stop closes the device, so the CLOSE that the next start sends first
// fails, and the start goes on regardless.
TEST_F(Player, StoppingAndStartingAWaveTrackIsCloseCloseOpenPlay)
{
    WriteFile(Wave("a.wav"), GoodWave());
    WriteFile(Wave("b.wav"), GoodWave());
    StartWaveTrack(Wave("a.wav").c_str());
    EXPECT_EQ(Commands(), "OPEN:" + Wave("a.wav") + " PLAY:0");
    EXPECT_NE(TrackAudio.WaveDeviceId, 0u);
    StopWaveTrack();
    EXPECT_EQ(ExtraSettings.TrackPlaying, 0);
    StartWaveTrack(Wave("b.wav").c_str());
    EXPECT_EQ(Commands(), "CLOSE CLOSE! OPEN:" + Wave("b.wav") + " PLAY:0");
    EXPECT_EQ(ExtraSettings.TrackPlaying, 1);
    EXPECT_EQ(MciLog.size(), 0u);
    // The track that is playing is closed before the new file is opened, so a missing file leaves
    // no device at all. TrackPlaying still becomes 1: it tells what was asked for, not whether the
    // file opened.
    const MCIDEVICEID playing = TrackAudio.WaveDeviceId;
    StartWaveTrack(Wave("missing.wav").c_str());
    EXPECT_EQ(Commands(), "CLOSE OPEN:" + Wave("missing.wav") + "!");
    EXPECT_EQ(TrackAudio.WaveDeviceId, 0u);
    EXPECT_EQ(ExtraSettings.TrackPlaying, 1);
    EXPECT_NE(playing, 0u);
    EXPECT_EQ(MciOpenDeviceCount(), 0u);
}

// Device ids grow with each open, so 300 starts go past what a byte holds. Were the id cut to 8
// bits, the CLOSE would name another device and the open count would not stay at 1.
TEST_F(Player, TheWholeDeviceIdIsKeptPastTwoHundredAndFiftyFive)
{
    WriteFile(Wave("a.wav"), GoodWave(8));
    for (int i = 0; i < 300; i++)
        StartWaveTrack(Wave("a.wav").c_str());
    EXPECT_GT(TrackAudio.WaveDeviceId, 255u);
    EXPECT_EQ(MciOpenDeviceCount(), 1u);
    // Throws away the log of the 300 starts, so that the next check sees just the stop.
    Commands();
    StopWaveTrack();
    EXPECT_EQ(Commands(), "CLOSE");
    EXPECT_EQ(MciOpenDeviceCount(), 0u);
}

// The pause flag follows the request even when the command fails for want of a device. Closing the
// CD tracks with no CD device open sends nothing, yet still clears TrackPlaying.
TEST_F(Player, PausingWithoutAFileFailsButKeepsTheFlags)
{
    PauseWaveTrack();
    EXPECT_EQ(TrackAudio.WavePaused, 1);
    ResumeWaveTrack();
    EXPECT_EQ(TrackAudio.WavePaused, 0);
    EXPECT_EQ(ExtraSettings.TrackPlaying, 1);
    EXPECT_EQ(Commands(), "PAUSE! RESUME!");
    CloseCdTracks();
    EXPECT_EQ(Commands(), "");
    EXPECT_EQ(ExtraSettings.TrackPlaying, 0);
}

// Files the reader must refuse, each a track that cannot be opened.
struct BadWave {
    const char *Name;
    std::string Bytes;
};

TEST_F(Player, BadWaveFilesCannotBeOpenedAndGoodVariantsCan)
{
    const std::string fmt = Chunk("fmt ", Format(1, 1, 8000, 16)), data = Chunk("data", Samples(16, 5));
    // Claims 1000 bytes where 32 follow. Riff measures the real chunks, so the outer length stays
    // right and the chunk's own length is the one fault.
    std::string longData = "data";
    Put32(longData, 1000);
    longData += Samples(16, 5);
    // A length near the top of 32 bits: the body would start at offset 20, and 20 + 0xFFFFFFF0
    // wraps to 4 in 32-bit arithmetic, which would look as if it lay inside the file.
    std::string longFmt = "fmt ";
    Put32(longFmt, 0xFFFFFFF0u);
    // Each entry departs from a readable file in one respect, so a failure names the check that is
    // missing. In "block align" the stereo 16-bit frames state 3 bytes where 4 are right.
    const BadWave bad[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + Riff(fmt + data).substr(4)},
        {"not WAVE", Riff(fmt + data).replace(8, 4, "AVI ")},
        {"RIFF size past the file", Riff(fmt + data, 100)},
        {"data length past the file", Riff(fmt + longData)},
        {"fmt length past the file", Riff(longFmt + data)},
        {"short fmt", Riff(Chunk("fmt ", Format(1, 1, 8000, 16).substr(0, 14)) + data)},
        {"float samples", Riff(Chunk("fmt ", Format(3, 1, 8000, 32)) + data)},
        {"three channels", Riff(Chunk("fmt ", Format(1, 3, 8000, 16)) + data)},
        {"24-bit", Riff(Chunk("fmt ", Format(1, 1, 8000, 24)) + data)},
        {"block align", Riff(Chunk("fmt ", Format(1, 2, 8000, 16, 3)) + data)},
        {"rate 0", Riff(Chunk("fmt ", Format(1, 1, 0, 16)) + data)},
        {"data before fmt", Riff(data + fmt)},
        {"no data", Riff(fmt)},
        {"two fmt", Riff(fmt + fmt + data)},
    };
    // A refused file must leave neither an id nor an open device behind, whatever the reader had
    // got through before it gave up.
    for (const BadWave &b : bad) {
        SCOPED_TRACE(b.Name);
        WriteFile(Wave("bad.wav"), b.Bytes);
        StartWaveTrack(Wave("bad.wav").c_str());
        EXPECT_EQ(TrackAudio.WaveDeviceId, 0u);
        EXPECT_EQ(MciOpenDeviceCount(), 0u);
    }
    // The longer fmt body of 40 bytes: the 16 common ones, the size of the extension (22), the
    // valid bits, the speaker mask and a 16-byte sub-format. Its first two bytes hold the PCM tag
    // 1; the 14 after them are zero here, so a reader that compared the whole sub-format
    // identifier would refuse this file.
    std::string extensible = Format(0xFFFE, 2, 44100, 16);
    Put16(extensible, 22), Put16(extensible, 16), Put32(extensible, 3);
    Put16(extensible, 1);
    extensible += std::string(14, '\0');
    // The first entry needs the reader to step over the padding byte after "abc"; without that it
    // would look for the data chunk one byte too early.
    const BadWave good[] = {
        {"odd chunk before data", Riff(fmt + Chunk("LIST", "abc") + data)},
        {"extensible PCM", Riff(Chunk("fmt ", extensible) + data)},
        {"8-bit stereo", Riff(Chunk("fmt ", Format(1, 2, 22050, 8)) + Chunk("data", std::string(10, '\x90')))},
    };
    for (const BadWave &g : good) {
        SCOPED_TRACE(g.Name);
        WriteFile(Wave("good.wav"), g.Bytes);
        StartWaveTrack(Wave("good.wav").c_str());
        EXPECT_NE(TrackAudio.WaveDeviceId, 0u);
        StopWaveTrack();
    }
}

TEST_F(Player, WaveTracksAreFoundWhateverTheCaseOfTheirNames)
{
    // The names on disk are in mixed and lower case, while the player asks for
    // EMIT1_1\TRACK_26.WAV, with a backslash; both differences have to be bridged.
    WriteFile(Folder.File("WaveImg/voiwave/emit1_1/track_26.wav"), GoodWave());
    std::snprintf(SaveFolder, SAVE_FOLDER_SIZE, "%s", Folder.Path.c_str());
    // The value 2 picks WAVE files as the source of the tracks, 1 the CD. Request 25 then becomes
    // track 26.
    ExtraSettings.UseAudio = 2;
    SetRequest(1, 0, 25);
    Pass();
    EXPECT_NE(TrackAudio.WaveDeviceId, 0u);
    EXPECT_EQ(Commands(), "CLOSE! OPEN:EMIT1_1\\TRACK_26.WAV PLAY:0");
}

TEST_F(Player, WaveSamplesAreMixedAtTheOutputRateAndStopWhenPaused)
{
    WriteFile(Wave("a.wav"), GoodWave(800, 1000));
    StartWaveTrack(Wave("a.wav").c_str());
    // 8000 Hz mixed at 16000 Hz: 800 frames last 1600 output frames.
    std::vector<int16> out = Mix(2000, 16000);
    uint32 loud = 0;
    for (uint32 i = 0; i < 2000; i++)
        if (out[i * 2] == 1000 && out[i * 2 + 1] == 1000)
            loud++;
    // Up to five of the 1600 frames may differ from the exact value, which leaves room at the ends
    // of the track. More than 1600 would mean the track was stretched or repeated.
    EXPECT_GE(loud, 1595u);
    EXPECT_LE(loud, 1600u);
    EXPECT_EQ(out[1999 * 2], 0);

    StartWaveTrack(Wave("a.wav").c_str());
    PauseWaveTrack();
    out = Mix(100, 8000);
    // 100 stereo frames are 200 samples, and a paused track must leave them all at zero.
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 200);
    ResumeWaveTrack();
    out = Mix(100, 8000);
    EXPECT_EQ(out[50 * 2], 1000);
}

// A disc image of two audio tracks, each 10 sectors of one value.
class CdImage : public Player {
protected:
    // A sector of CD audio is 588 stereo frames (44100 / 75), so each track has 5880. The right
    // channel is the negative of the left, which shows swapped channels. The second track's index
    // 00:00:10 is sector 10, just where the values change in the file.
    void SetUp() override
    {
        Player::SetUp();
        std::string bin;
        for (int track = 0; track < 2; track++)
            for (uint32 frame = 0; frame < 10 * 588; frame++) {
                Put16(bin, (uint16)(int16)(track ? 2000 : 1000));
                Put16(bin, (uint16)(int16)(track ? -2000 : -1000));
            }
        WriteFile(Folder.File("disc.bin"), bin);
        WriteFile(Folder.File("disc.cue"), "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n");
    }
    // Made with the fixture, before SetUp writes the files: at that point it gets just a path. The
    // Folder it uses belongs to the base class and so exists already.
    CdImageVariable Image{Folder.File("disc.cue")};
};

// The log entries are checked before Commands() empties them. A second open finds the device there
// and asks just for its status; closing stops the disc before it closes the device.
TEST_F(CdImage, OpeningReadsTheTrackCountOnceWithWaitingCommands)
{
    OpenCdTracks();
    ASSERT_EQ(MciLog.size(), 3u);
    EXPECT_EQ(MciLog[0].Flags, 0x3702u);
    EXPECT_EQ(MciLog[0].Element, "D:");
    EXPECT_EQ(MciLog[1].Flags, 0x2C02u);
    EXPECT_EQ(MciLog[2].Flags, 0x102u);
    EXPECT_EQ(Commands(), "OPEN:D: SET STATUS");
    EXPECT_EQ(TrackAudio.CdTrackCount, 2);
    EXPECT_NE(TrackAudio.CdDeviceId, 0u);
    OpenCdTracks();
    EXPECT_EQ(Commands(), "STATUS");
    CloseCdTracks();
    EXPECT_EQ(Commands(), "STOP CLOSE");
    EXPECT_EQ(TrackAudio.CdDeviceId, 0u);
}

TEST_F(CdImage, PlayRunsFromTheTrackToTheEndOfTheDisc)
{
    OpenCdTracks();
    ExtraSettings.CurrentTrack = 1;
    StartCdTrack();
    // 21 sectors: ten of each track and one past the end. Starting track 1 must run on into track
    // 2 and then fall silent; two frames of each track may be lost at its edges.
    std::vector<int16> out = Mix(21 * 588, 44100);
    uint32 first = 0, second = 0;
    for (uint32 i = 0; i < 21 * 588; i++) {
        first += out[i * 2] == 1000 && out[i * 2 + 1] == -1000;
        second += out[i * 2] == 2000 && out[i * 2 + 1] == -2000;
    }
    EXPECT_GE(first, 10 * 588 - 2u);
    EXPECT_GE(second, 10 * 588 - 2u);
    EXPECT_EQ(out[(21 * 588 - 1) * 2], 0);

    ExtraSettings.CurrentTrack = 2;
    StartCdTrack();
    out = Mix(100, 44100);
    EXPECT_EQ(out[50 * 2], 2000);
    Commands();
    // The disc has two tracks, so playing a third is sent and fails.
    ExtraSettings.CurrentTrack = 3;
    StartCdTrack();
    EXPECT_EQ(Commands(), "PLAY:3!");
    // A device opened afresh plays the disc from its first track on.
    CloseCdTracks();
    OpenCdTracks();
    // Resuming sends a play command without a start position. Frame 50 is then 1000, from track 1,
    // although track 2 was the last one started successfully before the close.
    ResumeCdTrack();
    out = Mix(100, 44100);
    EXPECT_EQ(out[50 * 2], 1000);
}

// Wave tracks and the CD are separate devices: one CLOSE goes out, one device stays open, and it
// still plays without being opened again.
TEST_F(CdImage, ClosingAllWaveAudioLeavesTheCdDeviceOpen)
{
    WriteFile(Wave("a.wav"), GoodWave());
    OpenCdTracks();
    StartWaveTrack(Wave("a.wav").c_str());
    Commands();
    CloseAllWaveTracks();
    EXPECT_EQ(Commands(), "CLOSE");
    EXPECT_EQ(MciOpenDeviceCount(), 1u);
    ExtraSettings.CurrentTrack = 1;
    StartCdTrack();
    EXPECT_EQ(Commands(), "PLAY:1");
}

// A repeated request is dropped by looking at CdPaused, so four calls send two commands. The CD
// goes on with PLAY, where a wave track uses RESUME.
TEST_F(CdImage, PauseAndResumeFollowTheDevicesFlags)
{
    OpenCdTracks();
    ExtraSettings.UseAudio = 1;
    ExtraSettings.CurrentTrack = 1;
    StartCdTrack();
    Commands();
    SetTrackAudioPaused(true);
    SetTrackAudioPaused(true);
    EXPECT_EQ(TrackAudio.CdPaused, 1);
    SetTrackAudioPaused(false);
    SetTrackAudioPaused(false);
    EXPECT_EQ(Commands(), "PAUSE PLAY");
    EXPECT_EQ(TrackAudio.CdPaused, 0);
    EXPECT_EQ(ExtraSettings.TrackPlaying, 1);
}

TEST_F(Player, NoDriveIsTheNoDevicePath)
{
    CdImageVariable none("");
    // Drives count from 0 for A:, so 25 is Z:.
    ExtraSettings.CDDrv = 25;
    OpenCdTracks();
    EXPECT_EQ(Commands(), "OPEN:Z:! STATUS!");
    EXPECT_EQ(TrackAudio.CdDeviceId, 0u);
    ExtraSettings.CurrentTrack = 4;
    // With no device the play command is still sent and fails, and TrackPlaying is set all the
    // same, as with a wave file that is missing.
    StartCdTrack();
    EXPECT_EQ(Commands(), "PLAY:4!");
    EXPECT_EQ(ExtraSettings.TrackPlaying, 1);
}

} // namespace

namespace {

// Puts the sound output's settings back after the test, since the test changes them for the whole
// process.
class SoundMix : public Player {
protected:
    KeepGlobals KeptSound{Keep(SoundOutputState)};
};

// The emulated sound's mix carries the track: here over muted emulation, at
// the output's rate and format.
TEST_F(SoundMix, TheTrackJoinsTheEmulatedSoundInTheMix)
{
    WriteFile(Wave("a.wav"), GoodWave(800, 1000));
    // With the emulation muted, whatever is heard is the track. The output rate equals the file's,
    // so one frame of the file makes one frame of output and the value arrives unchanged.
    SoundOutputState.Mute = 1;
    SoundOutputState.SixteenBit = 1;
    SoundOutputState.Stereo = 1;
    SoundOutputState.OutputRate = 8000;
    StartWaveTrack(Wave("a.wav").c_str());
    ASSERT_TRUE(MciWaitForStreams(5000));
    std::vector<int16> out(400 * 2, 0);
    MixSoundAt((uint8 *)out.data(), 400 * 2, 0);
    EXPECT_EQ(out[100 * 2], 1000);
    EXPECT_EQ(out[100 * 2 + 1], 1000);
    // A recording's mix leaves the track to the sound output.
    std::fill(out.begin(), out.end(), 0);
    // This mix must not use up the track. The first call took 400 of its 800 frames; had this one
    // taken the other 400, the next MixSoundAt would find the track at its end and frame 100 would
    // be 0.
    MixSound((uint8 *)out.data(), 400 * 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 800);
    MixSoundAt((uint8 *)out.data(), 400 * 2, 0);
    EXPECT_EQ(out[100 * 2], 1000);
    StopWaveTrack();
    // The buffer still holds the track from the last call, so the zeros expected here also show
    // that a mix overwrites what was there.
    MixSoundAt((uint8 *)out.data(), 400 * 2, 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 800);
}

} // namespace

namespace {

TEST_F(CdImage, LeavingWaveModeForCdKeepsTheCdDevicePlayable)
{
    WriteFile(Wave("a.wav"), GoodWave());
    ExtraSettings.UseAudio = 2;
    StartWaveTrack(Wave("a.wav").c_str());
    Commands();
    // The CD is opened before the wave device is closed, so the last CLOSE has to name the wave
    // device. Had it named the CD, the PLAY:2 below would fail.
    ApplyTrackAudioSettings(1, ExtraSettings.CDDrv);
    EXPECT_EQ(Commands(), "OPEN:D: SET STATUS STOP CLOSE");
    EXPECT_EQ(ExtraSettings.UseAudio, 1);
    ExtraSettings.CurrentTrack = 2;
    StartCdTrack();
    EXPECT_EQ(Commands(), "PLAY:2");
    // Another drive: the device is closed and opened on it.
    ApplyTrackAudioSettings(1, 4);
    EXPECT_EQ(Commands(), "STOP CLOSE OPEN:E: SET STATUS STOP");
    // Mode 0 turns the tracks off and must leave no device open.
    ApplyTrackAudioSettings(0, 4);
    EXPECT_EQ(Commands(), "STOP CLOSE");
    EXPECT_EQ(MciOpenDeviceCount(), 0u);
}

class DiscChange : public TracksFixture {
protected:
    KeepGlobals KeptFix{Keep(GameFixWord), Keep(StatusMessages)};
    // Clears the message the test put up before the base fixture cleans up. The saved globals come
    // back later still, when the fixture is destroyed.
    void TearDown() override
    {
        ClearStatusMessages();
        TracksFixture::TearDown();
    }
};

// Without the fix bit in GameFixWord the request leaves the CD device alone; with it, the reopen
// is just marked as pending.
TEST_F(DiscChange, OnlyAGameWithAudioTracksAsksForTheReopen)
{
    GameFixWord = 0;
    RequestDiscChange();
    EXPECT_EQ(TrackAudio.CdReopenPending, 0);
    GameFixWord = AUDIO_TRACK_FIX_BIT;
    RequestDiscChange();
    EXPECT_EQ(TrackAudio.CdReopenPending, 1);
    EXPECT_STREQ(StatusMessages.Title.Text, "Disc Change");
}

} // namespace

namespace {

// The first command each track operation sends, with its flag word.
struct FlagCase {
    const char *Name;
    // A plain function pointer, so that the operations can be listed by name; StartWaveTrack needs
    // a file name and is wrapped in a lambda that captures nothing.
    void (*Run)();
    UINT Command;
    DWORD Flags;
};
constexpr FlagCase FLAG_CASES[] = {
    {"StopCdTrack", StopCdTrack, MCI_STOP, MCI_NOTIFY},
    {"PauseCdTrack", PauseCdTrack, MCI_PAUSE, MCI_NOTIFY},
    {"ResumeCdTrack", ResumeCdTrack, MCI_PLAY, MCI_NOTIFY},
    {"StartCdTrack", StartCdTrack, MCI_PLAY, MCI_NOTIFY | MCI_FROM},
    {"StopWaveTrack", StopWaveTrack, MCI_CLOSE, 0},
    {"CloseAllWaveTracks", CloseAllWaveTracks, MCI_CLOSE, 0},
    {"PauseWaveTrack", PauseWaveTrack, MCI_PAUSE, 0},
    {"ResumeWaveTrack", ResumeWaveTrack, MCI_RESUME, 0},
    {"StartWaveTrack", [] { StartWaveTrack("none.wav"); }, MCI_OPEN, 0x13201},
};

// No device is open at the start and none.wav does not exist, but a command is logged even when it
// fails, so its flags can be checked without any media.
TEST_F(Player, EachOperationSendsItsFlagWord)
{
    ExtraSettings.CurrentTrack = 12;
    for (const FlagCase &c : FLAG_CASES) {
        SCOPED_TRACE(c.Name);
        // Emptied for each case, so that entry 0 is the first command of this operation and not
        // one left by the last.
        MciLog.clear();
        c.Run();
        ASSERT_FALSE(MciLog.empty());
        EXPECT_EQ(MciLog[0].Command, c.Command);
        EXPECT_EQ(MciLog[0].Flags, c.Flags);
    }
    MciLog.clear();
    StartCdTrack();
    // The packed position has the track number in its lowest byte, so track 12 from its beginning
    // is simply 12.
    EXPECT_EQ(MciLog[0].From, (DWORD)MCI_MAKE_TMSF(12, 0, 0, 0));
}

} // namespace

namespace {

// The sound output mixes on its own thread while the main thread starts,
// pauses and stops tracks; a race here is one the thread sanitizer names.
TEST_F(CdImage, TracksChangeWhileAnotherThreadMixes)
{
    WriteFile(Wave("a.wav"), GoodWave(4000, 1000));
    OpenCdTracks();
    // Both threads use these two, so they are atomic; otherwise the test would have a race of its
    // own.
    std::atomic<bool> done{false};
    std::atomic<uint32> loud{0};
    std::thread mixer([&] {
        std::vector<int16> out(512 * 2);
        while (!done.load()) {
            // Cleared on every turn, so that a sample counted below was mixed in this turn and is
            // not left from the one before.
            std::fill(out.begin(), out.end(), 0);
            TrackAudioMixer((uint8 *)out.data(), 512 * 2, true, true, 22050);
            loud += (uint32)std::count_if(out.begin(), out.end(), [](int16 v) { return v != 0; });
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 40; round++) {
        StartWaveTrack(Wave("a.wav").c_str());
        PauseWaveTrack();
        ResumeWaveTrack();
        // Alternates between tracks 1 and 2, so the CD position jumps while the mixer may be
        // reading it.
        ExtraSettings.CurrentTrack = (uint8)(1 + round % 2);
        StartCdTrack();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PauseCdTrack();
        ResumeCdTrack();
        StopCdTrack();
        StopWaveTrack();
    }
    // After the rounds a track is left playing, to show that sound still comes out. The loop waits
    // for the count to rise, up to 30 seconds, so a busy machine makes the test slower but does
    // not fail it early.
    const uint32 before = loud.load();
    StartWaveTrack(Wave("a.wav").c_str());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (loud.load() == before && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The mixer is stopped and joined before anything is checked or closed: it uses this
    // function's locals, and a thread still joinable when its object is destroyed ends the
    // process.
    done = true;
    mixer.join();
    EXPECT_GT(loud.load(), before);
    CloseAllWaveTracks();
    CloseCdTracks();
    EXPECT_EQ(MciOpenDeviceCount(), 0u);
}

} // namespace
