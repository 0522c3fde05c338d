// Replay movies: run-length records, the image file's checks, the resume
// state block and the bounds every position from a file is held to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "controls.h"
#include "cpuexec.h"
#include "demo_cart_fixture.h"
#include "desktop.h"
#include "gfx.h"
#include "mci.h"
#include "headless.h"
#include "movie.h"
#include "test_folder.h"

namespace {

uint32 Le32(const uint8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32)p[3] << 24; }

class Movie : public DemoCartTest {
protected:
    KeepGlobals Kept{Keep(MovieState), Keep(ControllerState)};
    testfolder::Folder Folder;

    void SetUp() override
    {
        ASSERT_TRUE(MovieBuffer);
        OpenDemo(0);
        MovieState = MovieStateRecord{};
        memset(MovieBuffer, 0, MOVIE_BUFFER_SIZE);
    }
    void TearDown() override { MovieState = MovieStateRecord{}; }

    // One read in mode 0 with these auto-read bytes.
    void Read(uint8 low)
    {
        RegisterByte(0x4218) = low;
        UpdateMovieInput();
    }
};

TEST_F(Movie, RunsOfEqualReadsBecomeOneRecordAndTheStopClosesTheLast)
{
    MovieState.State = MOVIE_RECORDING;
    ControllerState.Type = 1;   // a joypad: mode 0, the auto-read registers
    Read(0x55);                 // the first read is not stored
    EXPECT_EQ(MovieState.Mode, 0);
    EXPECT_EQ(MovieState.EventsOn, 1);
    for (int i = 0; i < 4; i++)
        Read(0x80);             // one record serving four reads
    Read(0x40);
    Read(0x40);
    EXPECT_EQ(MovieBuffer[0], 0x80);
    EXPECT_EQ(Le32(MovieBuffer + 12), 3u) << "four reads: the count of further reads is three";
    EXPECT_EQ(MovieState.RecordPos, 16u);
    RegisterByte(0x4218) = 0x01;
    StopMovie();
    EXPECT_EQ(MovieBuffer[16], 0x01) << "the last record holds the input at the stop";
    EXPECT_EQ(Le32(MovieBuffer + 28), 2u) << "and the run length as its count";
    EXPECT_EQ(MovieBuffer[MOVIE_TRAILER_END_POS], 16);
    EXPECT_EQ(MovieBuffer[MOVIE_TRAILER_MODE], 0) << "mode 0 leaves the trailer's mode byte";
    for (uint32 i = 8; i < 12; i++)
        EXPECT_EQ(MovieBuffer[i], 0) << "reserved input byte " << i;
    EXPECT_EQ(MovieState.State, 0);
}

TEST_F(Movie, PlaybackEndsWhenTheRecordsRunPastTheInputArea)
{
    // A file whose records never end and whose trailer asks for no events.
    MovieBuffer[MOVIE_TRAILER_EVENTS] = 0;
    MovieBuffer[MOVIE_TRAILER_END_POS] = 0x10;      // end position 0x770010, the last record
    MovieBuffer[MOVIE_TRAILER_END_POS + 2] = 0x77;
    MovieState.State = MOVIE_PLAYING;
    ControllerState.Type = 1;
    UpdateMovieInput();
    MovieState.RecordPos = MOVIE_LAST_RECORD;
    MovieState.RepeatCount = 0;
    UpdateMovieInput();
    EXPECT_EQ(MovieState.State, MOVIE_PLAYING) << "the last record in the area is played";
    MovieState.RepeatCount = 0;
    UpdateMovieInput();
    EXPECT_EQ(MovieState.State, 0) << "the next one lies past the area: playback ends";
}

TEST_F(Movie, ANegativeRepeatCountInTheImageEndsThePlayback)
{
    // An image in memory that no checked file gave: the second record's
    // count is INT32_MIN.
    MovieBuffer[MOVIE_TRAILER_EVENTS] = 0;
    MovieBuffer[MOVIE_TRAILER_END_POS] = 0x40;
    MovieBuffer[16 + 15] = 0x80;
    MovieState.State = MOVIE_PLAYING;
    ControllerState.Type = 1;
    for (int i = 0; i < 4 && MovieState.State == MOVIE_PLAYING; i++) {
        UpdateMovieInput();
        EXPECT_GE(MovieState.RepeatCount, 0);
    }
    EXPECT_EQ(MovieState.State, 0);
}

TEST_F(Movie, DamagedMovieFilesAreRefusedAndTheImageKept)
{
    MovieBuffer[123] = 0x5A;
    const std::string shortFile = Folder.File("short.m0t");
    gzFile f = gzopen(shortFile.c_str(), "wb");
    ASSERT_TRUE(f);
    std::vector<uint8> half(MOVIE_BUFFER_SIZE / 2, 0x11);
    gzwrite(f, half.data(), (unsigned)half.size());
    gzclose(f);
    const auto writeImage = [](const std::string &path, const std::vector<uint8> &image) {
        gzFile out = gzopen(path.c_str(), "wb");
        ASSERT_TRUE(out);
        gzwrite(out, image.data(), (unsigned)image.size());
        gzclose(out);
    };
    std::vector<uint8> whole(MOVIE_BUFFER_SIZE, 0);
    whole[MOVIE_TRAILER_END_POS + 2] = 0x78;    // the end position lies in the event area
    const std::string badEnd = Folder.File("end.m0t");
    writeImage(badEnd, whole);
    // A repeat count of 0x80000000 (INT32_MIN as the counter holds it), in
    // the first record and in the last one the input area can hold.
    std::vector<std::string> badCounts;
    for (uint32 at : {0u, (uint32)MOVIE_LAST_RECORD}) {
        std::vector<uint8> image(MOVIE_BUFFER_SIZE, 0);
        image[at + 15] = 0x80;
        badCounts.push_back(Folder.File("count" + std::to_string(at) + ".m0t"));
        writeImage(badCounts.back(), image);
    }

    for (const std::string &path : {shortFile, badEnd, badCounts[0], badCounts[1]}) {
        LastCoreMessage[0] = 0;
        EXPECT_FALSE(LoadMovieFile(path.c_str())) << path;
        EXPECT_STREQ(LastCoreMessage, MOVIE_FILE_BAD_TEXT) << path;
        EXPECT_EQ(MovieState.LoadFailed, 1);
        EXPECT_EQ(MovieBuffer[123], 0x5A) << path << " changed the image";
        const std::vector<uint8> wram(Memory.WorkRam, Memory.WorkRam + 0x20000);
        EXPECT_FALSE(StartMoviePlayback(Folder.File("none.m0s").c_str(), path.c_str()));
        EXPECT_EQ(MovieState.State, 0);
        EXPECT_EQ(0, memcmp(wram.data(), Memory.WorkRam, wram.size())) << path << " changed the game";
    }
    EXPECT_FALSE(LoadMovieFile(Folder.File("missing.m0t").c_str()));
    EXPECT_EQ(MovieState.LoadFailed, 1);

    // The largest count a recording can write is taken, and played down to
    // zero.
    std::vector<uint8> image(MOVIE_BUFFER_SIZE, 0);
    image[12] = image[13] = image[14] = 0xFF;
    image[15] = 0x7F;
    const std::string largest = Folder.File("largest.m0t");
    writeImage(largest, image);
    EXPECT_TRUE(LoadMovieFile(largest.c_str()));
    MovieState.State = MOVIE_PLAYING;
    ControllerState.Type = 1;
    UpdateMovieInput();
    UpdateMovieInput();
    EXPECT_EQ(MovieState.RepeatCount, INT32_MAX);
    MovieState.RepeatCount = 1;
    UpdateMovieInput();
    EXPECT_EQ(MovieState.RepeatCount, 0);
    MovieState.State = 0;
}

TEST_F(Movie, TheStateBlockRoundTripsAndOutOfRangePositionsAreRefused)
{
    MovieState.State = MOVIE_PLAYING;
    MovieState.Mode = 2;
    MovieState.RecordPos = 0x1230;
    MovieState.EventPos = MOVIE_EVENT_AREA + 0x40;
    MovieState.FrameCounter = 777;
    MovieState.RepeatCount = 5;
    MovieState.Input[0] = 0xAB;
    MovieState.LastInput[11] = 0xCD;
    CpuState.WaitCounter = 42;
    ASSERT_TRUE(TransferMovieState(0));
    EXPECT_EQ(MovieBuffer[0x7FFFBF], MOVIE_PLAYING);
    EXPECT_EQ(MovieBuffer[0x7FFFB0], 0xAB) << "input byte 0 at the highest offset";
    EXPECT_EQ(MovieBuffer[0x7FFF95], 0xCD);
    EXPECT_EQ(MovieBuffer[MOVIE_TRAILER_MODE], 0xFE);
    const MovieStateRecord written = MovieState;
    MovieState = MovieStateRecord{};
    CpuState.WaitCounter = 0;
    ASSERT_TRUE(TransferMovieState(1));
    EXPECT_EQ(MovieState.State, written.State);
    EXPECT_EQ(MovieState.RecordPos, written.RecordPos);
    EXPECT_EQ(MovieState.EventPos, written.EventPos);
    EXPECT_EQ(MovieState.FrameCounter, 777u);
    EXPECT_EQ(MovieState.RepeatCount, 5);
    EXPECT_EQ(MovieState.Mode, 2);
    EXPECT_EQ(MovieState.Input[0], 0xAB);
    EXPECT_EQ(CpuState.WaitCounter, 42u);

    struct Bad {
        const char *What;
        uint32 Offset, Bytes, Value;
    };
    static constexpr Bad bad[] = {
        {"a record position past the input area", 0x7FFFBB, 3, 0x770020},
        {"a record position inside a record", 0x7FFFBB, 3, 0x1238},
        {"an event position before the event area", 0x7FFF81, 4, 0x100},
        {"an event position past the event area", 0x7FFF81, 4, 0x780010},
        {"controller mode 3", 0x7FFFBE, 1, 3},
        {"state 0x22", 0x7FFFBF, 1, 0x22},
        {"a negative repeat count", 0x7FFFB3, 4, 0x80000000},
        {"a repeat count of -1", 0x7FFFB3, 4, 0xFFFFFFFF},
    };
    for (const Bad &b : bad) {
        ASSERT_TRUE(TransferMovieState(0));
        for (uint32 i = 0; i < b.Bytes; i++)
            MovieBuffer[b.Offset + i] = (uint8)(b.Value >> (8 * (b.Bytes - 1 - i)));
        MovieState.FrameCounter = 1;
        EXPECT_FALSE(TransferMovieState(1)) << b.What;
        EXPECT_EQ(MovieState.FrameCounter, 1u) << b.What << " changed the state";
    }
    TransferMovieState(2);
    for (uint32 i = MOVIE_STATE_AREA; i < MOVIE_STATE_AREA + 0x100; i++)
        ASSERT_EQ(MovieBuffer[i], 0) << "state area byte " << i;
}

// The state block of a resume file, as TransferMovieState(0) writes it.
void WriteBlock(uint8 state, uint32 repeatCount, uint32 inputReads, uint32 recordPos)
{
    const auto be = [](uint32 at, uint32 bytes, uint32 value) {
        for (uint32 i = 0; i < bytes; i++)
            MovieBuffer[at + i] = (uint8)(value >> (8 * (bytes - 1 - i)));
    };
    be(0x7FFF81, 4, MOVIE_EVENT_AREA);
    be(0x7FFFB3, 4, repeatCount);
    be(0x7FFFB7, 4, inputReads);
    be(0x7FFFBB, 3, recordPos);
    MovieBuffer[0x7FFFBF] = state;
}

// A recording resumed at the largest count a record holds goes on without
// the count overflowing; a recording block whose counts no recording
// reaches is damaged.
TEST_F(Movie, AResumedRecordingAtTheLargestCountClosesItsRunWithoutOverflow)
{
    ControllerState.Type = 1;
    WriteBlock(MOVIE_RECORDING, 0x7FFFFFFF, 5, 0);
    ASSERT_TRUE(TransferMovieState(1));
    ASSERT_EQ(MovieState.State, MOVIE_RECORDING);
    Read(0);    // unchanged
    EXPECT_EQ(Le32(MovieBuffer + 12), 0x7FFFFFFEu) << "the run closes, serving 2^31 - 1 reads";
    EXPECT_EQ(MovieState.RecordPos, 16u);
    EXPECT_EQ(MovieState.RepeatCount, 1);
    MovieState.State = 0;

    // A recording block that counts no read of its run, or whose read
    // count lies past the point where a recording stops (the next read
    // would wrap it to a first read, which clears the image).
    for (const uint32 reads : {5u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(reads);
        memset(MovieBuffer, 0, MOVIE_BUFFER_SIZE);
        WriteBlock(MOVIE_RECORDING, reads == 5 ? 0 : 1, reads, 0);
        HeadlessOptions.QuietMessages = 1;
        LastCoreMessage[0] = 0;
        MovieState.FrameCounter = 3;
        EXPECT_FALSE(TransferMovieState(1));
        EXPECT_STREQ(LastCoreMessage, MOVIE_FILE_BAD_TEXT);
        EXPECT_EQ(MovieState.FrameCounter, 3u) << "nothing taken from the block";
    }
}

// However long a run of unchanged reads, the stop writes only counts the
// reader takes: the runs at 2^31 - 1 and 2^31 reads.
TEST_F(Movie, TheLongestRunsAreSavedInCountsTheReaderTakes)
{
    ControllerState.Type = 1;
    SetMovieFilePath(Folder.File("long.m0t").c_str());
    struct Case {
        int32 Seeded;          // reads of the run so far
        uint32 Records;        // records the stop leaves
        uint32 FirstCount, LastCount;
    };
    static constexpr Case cases[] = {
        {INT32_MAX - 1, 1, 0x7FFFFFFF, 0x7FFFFFFF},
        {INT32_MAX, 2, 0x7FFFFFFE, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Seeded);
        memset(MovieBuffer, 0, MOVIE_BUFFER_SIZE);
        MovieState = MovieStateRecord{};
        MovieState.State = MOVIE_RECORDING;
        Read(0);    // the first read, not stored
        Read(0);    // the run's first read
        MovieState.RepeatCount = c.Seeded;
        Read(0);
        ASSERT_TRUE(StopMovie());
        const uint32 last = (c.Records - 1) * MOVIE_RECORD_BYTES;
        EXPECT_EQ(Le32(MovieBuffer + 12), c.FirstCount);
        EXPECT_EQ(Le32(MovieBuffer + last + 12), c.LastCount);
        EXPECT_EQ(MovieBuffer[MOVIE_TRAILER_END_POS], last);
        EXPECT_TRUE(MovieImageValid(MovieBuffer));
        EXPECT_TRUE(LoadMovieFile(MovieFilePath())) << "the saved movie reads back";
    }
}

// A movie that cannot be saved says so: the stop's result and the reason.
TEST_F(Movie, AStopThatCannotSaveTheMovieSaysWhy)
{
    ControllerState.Type = 1;
    const std::string path = Folder.File("taken.m0t");
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    SetMovieFilePath(path.c_str());
    MovieState.State = MOVIE_RECORDING;
    Read(0);
    Read(0);
    errno = 0;
    EXPECT_FALSE(StopMovie());
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(MovieState.State, 0) << "the movie stops all the same";
    char text[600];
    snprintf(text, sizeof text, MOVIE_FILE_NOT_SAVED_TEXT, path.c_str(), std::strerror(EISDIR));
    EXPECT_STREQ(MovieNotSavedText(path.c_str(), EISDIR), text);
    EXPECT_TRUE(StopMovie()) << "idle: nothing to save";

    // The recording area full: the automatic stop says it.
    MovieState.State = MOVIE_RECORDING;
    Read(0);
    Read(0);
    MovieState.RecordPos = MOVIE_INPUT_AREA_END;
    HeadlessOptions.QuietMessages = 1;
    LastCoreMessage[0] = 0;
    Read(1);
    EXPECT_EQ(MovieState.State, 0);
    EXPECT_STREQ(LastCoreMessage, text);

    // A playback whose command-frame byte cannot be written into its file.
    MovieState.State = MOVIE_PLAYING;
    LastCoreMessage[0] = 0;
    FixMovieCommandFrame(1);
    EXPECT_EQ(MovieState.State, 0);
    EXPECT_STREQ(LastCoreMessage, text);
}

TEST_F(Movie, AddRecordNeedsAPlaybackThatHasLoadedARecord)
{
    MovieState.State = MOVIE_RECORDING;
    MovieState.RecordPos = 64;
    EXPECT_FALSE(TransferMovieState(4)) << "not while recording";
    MovieState.State = MOVIE_PLAYING;
    MovieState.RecordPos = 0;
    EXPECT_FALSE(TransferMovieState(4)) << "not before the first record";
    MovieState.RecordPos = 32;
    MovieState.LoadedRepeat = 9;
    MovieState.RepeatCount = 4;
    MovieState.EventPos = MOVIE_EVENT_AREA + 16;
    MovieBuffer[MOVIE_EVENT_AREA + 16] = 7;
    MovieBuffer[40] = 1;
    ASSERT_TRUE(TransferMovieState(4));
    EXPECT_EQ(MovieState.RecordPos, 16u);
    EXPECT_EQ(MovieState.RepeatCount, 6) << "reads of the current record used so far";
    EXPECT_EQ(MovieBuffer[0x7FFFBF], MOVIE_RECORDING);
    EXPECT_EQ(MovieBuffer[MOVIE_EVENT_AREA + 16], 0) << "later events are cut";
    EXPECT_EQ(MovieBuffer[40], 0) << "later records are cut";

    // The reads used of a record of the largest count do not fit a
    // recording's count: refused, rather than a block the reader refuses.
    MovieState.State = MOVIE_PLAYING;
    MovieState.RecordPos = 32;
    MovieState.LoadedRepeat = 0x7FFFFFFF;
    MovieState.RepeatCount = 0;
    EXPECT_FALSE(TransferMovieState(4));
    MovieState.RepeatCount = 10;
    MovieState.LoadedRepeat = 9;
    EXPECT_FALSE(TransferMovieState(4)) << "more repeats left than the record holds";

    // A playback resumed from its block knows the count of its record, so
    // add record counts the reads used of it.
    memset(MovieBuffer, 0, MOVIE_BUFFER_SIZE);
    MovieBuffer[16 + 12] = 10;
    WriteBlock(MOVIE_PLAYING, 4, 9, 32);
    MovieState = MovieStateRecord{};
    ASSERT_TRUE(TransferMovieState(1));
    EXPECT_EQ(MovieState.LoadedRepeat, 10u);
    ASSERT_TRUE(TransferMovieState(4));
    EXPECT_EQ(MovieState.RepeatCount, 7);
    MovieState.State = 0;
}

// A movie of two records and no events: its third read ends the playback.
void PlayToTheEnd()
{
    memset(MovieBuffer, 0, MOVIE_BUFFER_SIZE);
    MovieBuffer[MOVIE_TRAILER_EVENTS] = 0;
    MovieState.State = MOVIE_PLAYING;
    ControllerState.Type = 1;
    for (int read = 0; read < 3 && MovieState.State == MOVIE_PLAYING; read++)
        UpdateMovieInput();
}

TEST_F(Movie, TheEndOfAPlaybackStopsTheAviRecordingOnlyWhenAsked)
{
    for (uint8 stop : {0, 1}) {
        SCOPED_TRACE(stop ? "stop AVI at play end" : "AVI goes on");
        MovieState = MovieStateRecord{};
        MovieState.StopAviAtPlayEnd = stop;
        ASSERT_TRUE(StartAviRecording(Folder.File(stop ? "stop.avi" : "on.avi").c_str()));
        ASSERT_NE(GuiState.AviRecorder, nullptr);
        PlayToTheEnd();
        EXPECT_EQ(MovieState.State, 0) << "the playback ended";
        EXPECT_EQ(GuiState.AviRecorder == nullptr, stop == 1);
        EXPECT_STREQ(Renderer.Message.Text, MOVIE_PLAY_FINISHED_TEXT);
        EXPECT_EQ(Renderer.Message.FramesLeft, 100);
        StopAviRecording();
    }
    // The same end through the frame counter, with events.
    MovieState = MovieStateRecord{};
    MovieState.StopAviAtPlayEnd = 1;
    ASSERT_TRUE(StartAviRecording(Folder.File("frames.avi").c_str()));
    MovieState.State = MOVIE_PLAYING;
    MovieState.EventsOn = 1;
    MovieState.FrameTotal = 4;
    MovieState.FrameCounter = 5;
    EndMovieFrame();
    EXPECT_EQ(MovieState.State, 0);
    EXPECT_EQ(GuiState.AviRecorder, nullptr);
}

// A reset the movie carries out, recorded or replayed, stops the track of
// the mode in force: the CD's or the WAVE file's.
TEST_F(Movie, ResetEventsStopTheAudioTrack)
{
    KeepGlobals kept{Keep(ExtraSettings), Keep(MciLogOn), Keep(Renderer.Message)};
    struct Case {
        const char *Name;
        uint8 State, UseAudio;
        uint32 Command;     // the MCI command of the stop
        const char *Text;
    };
    static constexpr Case cases[] = {
        {"recorded, CD", MOVIE_RECORDING, 1, MCI_STOP, "Movie Record - Soft Reset"},
        {"recorded, WAVE", MOVIE_RECORDING, 2, MCI_CLOSE, "Movie Record - Soft Reset"},
        {"replayed, CD", MOVIE_PLAYING, 1, MCI_STOP, "Movie Play - Soft Reset"},
        {"replayed, WAVE", MOVIE_PLAYING, 2, MCI_CLOSE, "Movie Play - Soft Reset"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        MovieState = MovieStateRecord{};
        memset(MovieBuffer + MOVIE_EVENT_AREA, 0, MOVIE_EVENT_AREA_END - MOVIE_EVENT_AREA);
        MovieState.State = c.State;
        MovieState.EventsOn = 1;
        MovieState.FrameCounter = 5;
        MovieState.EventPos = MOVIE_EVENT_AREA;
        if (c.State == MOVIE_PLAYING) {
            MovieState.FixedCommandFrame = 1;
            MovieState.EventFrame = 5;
            MovieState.EventKind = MOVIE_EVENT_SOFT_RESET;
        }
        ExtraSettings.UseAudio = c.UseAudio;
        ExtraSettings.TrackPlaying = 1;
        MciLog.clear();
        MciLogOn = true;
        RecordMovieEvent(0, c.State == MOVIE_RECORDING ? MOVIE_EVENT_SOFT_RESET : 0);
        MciLogOn = false;
        bool stopped = false;
        for (const MciLogEntry &e : MciLog)
            stopped |= e.Command == c.Command;
        EXPECT_TRUE(stopped) << "the track was stopped";
        EXPECT_EQ(ExtraSettings.TrackPlaying, 0);
        EXPECT_EQ(MovieState.EventPos, MOVIE_EVENT_AREA + 16) << "the event was stored or replayed";
        EXPECT_STREQ(Renderer.Message.Text, c.Text);
        EXPECT_EQ(Renderer.Message.FramesLeft, 100);
        MciLog.clear();
    }
}

// The trailer's idle-loop skip byte is the user's setting, not what a game's
// own setting put in force, and the play start compares with the same.
TEST_F(Movie, TheShutdownByteAndItsWarningFollowTheUsersSetting)
{
    KeepGlobals kept{Keep(ExtraSettings), Keep(Renderer.Message)};
    const char *warning = "Warning - Replay file and the setting are different. (Shutdown)";
    struct Case {
        uint8 Setting, InForce, Byte;
    };
    static constexpr Case cases[] = {{1, 0, 0}, {0, 1, 1}, {1, 1, 0}, {0, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.Setting) + ", in force " + std::to_string(c.InForce));
        Settings.IdleLoopSkipSetting = c.Setting;
        Settings.IdleLoopSkipEnabled = c.InForce;
        MovieState = MovieStateRecord{};
        MovieState.State = MOVIE_RECORDING;
        ControllerState.Type = 1;
        Read(0);
        EXPECT_EQ(MovieBuffer[MOVIE_TRAILER_SHUTDOWN], c.Byte);
        StopMovie();

        // Played with the same setting: no warning.
        Renderer.Message.Text = nullptr;
        MovieState = MovieStateRecord{};
        MovieState.State = MOVIE_PLAYING;
        UpdateMovieInput();
        EXPECT_EQ(Renderer.Message.Text, nullptr);
        MovieState = MovieStateRecord{};

        // With the other setting, whatever the game put in force: warned for 2000 frames.
        Settings.IdleLoopSkipSetting = !c.Setting;
        Settings.IdleLoopSkipEnabled = c.Setting;
        MovieState.State = MOVIE_PLAYING;
        UpdateMovieInput();
        EXPECT_STREQ(Renderer.Message.Text, warning);
        EXPECT_EQ(Renderer.Message.FramesLeft, 2000);
        MovieState = MovieStateRecord{};
    }
}

TEST(MovieClock, SecondsSplitIntoHoursMinutesAndSeconds)
{
    SplitSecondsToClock(3725);
    EXPECT_EQ(MovieClockHours, 1);
    EXPECT_EQ(MovieClockMinutes, 2);
    EXPECT_EQ(MovieClockSeconds, 5);
}

}  // namespace
