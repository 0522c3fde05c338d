// The trigger pass and the track maps over a fake work RAM: which track each
// title's bytes choose, the commands that reach the player, the cue count,
// and the state that survives loads and stops.
#include "desktop.h"
#include "tracks_fixture.h"

namespace {

// Entry and action counts of every map.
struct MapCount {
    // The triggers have three numbered volumes, each with a request map and a position map, which
    // makes the six rows of MAP_COUNTS.
    int Volume;
    bool Position;
    // The four action counts of a row add up to Entries. The position map of volume 1, for
    // example, has 20 + 1 + 127 + 2 = 150.
    uint32 Entries, PlayClearStop, Play, Cue, ShortCue;
};
constexpr MapCount MAP_COUNTS[] = {
    {1, false, 42, 0, 42, 0, 0}, {1, true, 150, 20, 1, 127, 2},
    {2, false, 35, 0, 35, 0, 0}, {2, true, 156, 26, 1, 129, 0},
    {3, false, 35, 0, 35, 0, 0}, {3, true, 140, 28, 0, 112, 0},
};

// Checks the shape of the maps without running a pass: their size, the mix of actions, the
// request-to-track rule, and that a set of RAM bytes can match at most one entry, so the order of
// entries cannot decide which track is chosen.
TEST(TrackMaps, EntryAndActionCountsAndNoTwoEntriesShareTheirBytes)
{
    for (const MapCount &c : MAP_COUNTS) {
        SCOPED_TRACE("volume " + std::to_string(c.Volume) + (c.Position ? " position map" : " request map"));
        TrackMapEntry entries[200];
        const uint32 n = ListTrackMapEntries(c.Volume, c.Position, entries, 200);
        // Has to be an ASSERT: the loops below index entries[] up to n, and the array holds 200.
        // The largest map expected has 156 entries.
        ASSERT_EQ(n, c.Entries);
        // Indexed directly by the action value, so the four TRACK_ constants checked below have to
        // stay within 0 to 3. A fifth action would need a larger array.
        uint32 counts[4] = {};
        for (uint32 i = 0; i < n; i++) {
            counts[entries[i].Action]++;
            // In a request map the track follows from the request byte: request 25 gives track 26.
            // Position maps have no such rule, so their tracks are not checked here.
            if (!c.Position) {
                EXPECT_EQ(entries[i].Track, entries[i].Request + 1) << "entry " << i + 1;
            }
            for (uint32 j = 0; j < i; j++) {
                const TrackMapEntry &a = entries[i], &b = entries[j];
                // A negative field in an entry matches any byte, so it overlaps with everything.
                // Two non-negative fields overlap when they are equal.
                auto overlap = [](int16 x, int16 y) { return x < 0 || y < 0 || x == y; };
                // Two entries clash when all five fields overlap at once. One differing field is
                // enough to keep them apart, such as the same position with variant 0 in one and
                // variant 1 in the other.
                const bool same = overlap(a.Side, b.Side) && overlap(a.Request, b.Request) &&
                                  overlap(a.Position, b.Position) && overlap(a.Variant, b.Variant) &&
                                  overlap(a.Byte2154, b.Byte2154);
                EXPECT_FALSE(same) << "entries " << j + 1 << " and " << i + 1;
            }
        }
        EXPECT_EQ(counts[TRACK_PLAY_CLEAR_STOP], c.PlayClearStop);
        EXPECT_EQ(counts[TRACK_PLAY], c.Play);
        EXPECT_EQ(counts[TRACK_CUE], c.Cue);
        EXPECT_EQ(counts[TRACK_SHORT_CUE], c.ShortCue);
    }
}

// The immediate starts of the groups, by entry number (1-based).
TEST(TrackMaps, ImmediateStartsStandWhereTheRunsBegin)
{
    // The lists are as long as the TRACK_PLAY and TRACK_PLAY_CLEAR_STOP counts in MAP_COUNTS
    // together: 21 for volume 1, 27 for volume 2 and 28 for volume 3. An entry inserted into a map
    // shifts all later numbers of its list.
    const std::vector<uint32> starts[3] = {
        {1, 2, 3, 14, 25, 32, 39, 53, 73, 75, 86, 97, 105, 113, 116, 119, 123, 127, 133, 139, 145},
        {1, 2, 3, 12, 21, 30, 39, 47, 55, 62, 68, 69, 74, 79, 92, 105, 111, 117, 124, 131, 134, 137, 140, 143,
         146, 149, 153},
        {1, 2, 3, 12, 21, 29, 37, 46, 55, 58, 61, 64, 67, 73, 79, 86, 93, 98, 103, 105, 107, 112, 117, 120, 123,
         127, 131, 136},
    };
    for (int v = 1; v <= 3; v++) {
        TrackMapEntry entries[200];
        const uint32 n = ListTrackMapEntries(v, true, entries, 200);
        std::vector<uint32> found;
        for (uint32 i = 0; i < n; i++)
            if (entries[i].Action == TRACK_PLAY || entries[i].Action == TRACK_PLAY_CLEAR_STOP)
                found.push_back(i + 1);
        EXPECT_EQ(found, starts[v - 1]) << "volume " << v;
    }
}

// One pass with track command 1. For the voice title (volume 0) Request is
// the track byte 0x7C66 and Variant the gate byte 0x7C67.
struct TriggerCase {
    const char *Name;
    int Volume;
    uint8 Mode;         // 1 CD, 2 WAVE
    // In the rows below, 1, 2 and 3 read the request map, while 0 and 4 read the position map.
    uint8 Selector;     // 0x214F
    // Position 0 on side 0 of volume 1 shows how the bytes combine: it chooses track 1 when
    // Byte2154 is 0 and track 4 when it is 1. Position 74 chooses track 2 even with side 7,
    // variant 5 and Byte2154 9.
    uint8 Side, Request, Position, Variant, Byte2154;
    // Rows that expect no match mostly start from 7, so an untouched CurrentTrack can be told from
    // one that was cleared. A row whose track is already current expects no command.
    uint8 Before;       // CurrentTrack
    // With 1, a stop came before this pass, and an ordinary cue starts at once instead of waiting:
    // position 1 then logs "STOP! PLAY:5!" where it otherwise logs "STOP!" alone.
    int32 StopBefore;   // StopCommandSeen
    // Changes as soon as a track is chosen, even when the player's command fails or the track is
    // still waiting as a cue.
    uint8 Track;        // CurrentTrack after
    // The whole log of the pass, in order. CD mode stops before it plays, WAVE mode closes before
    // it opens, and an empty string means that nothing was sent.
    const char *Commands;
    // An ordinary cue counts from 110 and loses one in its own pass, hence 109. A short cue waits
    // with 0 frames left. A cue started at once leaves 110 with nothing pending. StopAfter stays 1
    // where the chosen action does not clear the stop.
    int32 Pending, Frames, StopAfter, Cycles;
};
// Without a CD device every CD command fails; without the files every WAVE
// open does.
constexpr TriggerCase TRIGGER_CASES[] = {
    {"v1 request 25 side 0", 1, 1, 1, 0, 25, 0, 0, 0, 0, 0, 26, "STOP! PLAY:26!", 0, 0, 0, 1368},
    {"v1 request 25 side 0 wave", 1, 2, 1, 0, 25, 0, 0, 0, 0, 0, 26, "CLOSE! OPEN:EMIT1_1\\TRACK_26.WAV!", 0, 0, 0, 1368},
    {"v1 request 97 side 1 wave", 1, 2, 3, 1, 97, 0, 0, 0, 0, 0, 98, "CLOSE! OPEN:EMIT1_2\\TRACK_98.WAV!", 0, 0, 0, 1368},
    {"v1 request 46 side 1", 1, 2, 2, 1, 46, 0, 0, 0, 0, 0, 47, "CLOSE! OPEN:EMIT1_2\\TRACK_47.WAV!", 0, 0, 0, 1368},
    {"v1 request 46 side 0 has none", 1, 1, 1, 0, 46, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 request 33 side 0 gap", 1, 1, 1, 0, 33, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 request 30 side 1 gap", 1, 1, 1, 1, 30, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 request side 2", 1, 1, 1, 2, 25, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 request of the current track", 1, 1, 1, 1, 25, 0, 0, 0, 26, 0, 26, "", 0, 0, 0, 1368},
    {"v1 selector 0x04 is the position map", 1, 1, 4, 0, 25, 0, 0, 0, 0, 1, 1, "STOP! PLAY:1!", 0, 0, 0, 1162},
    {"v1 head 1 side 1 wave", 1, 2, 0, 1, 0, 0, 1, 0, 0, 1, 1, "CLOSE! OPEN:EMIT1_1\\TRACK_01.WAV!", 0, 0, 0, 1162},
    {"v1 head 2 whatever else", 1, 1, 0, 7, 0, 74, 5, 9, 0, 0, 2, "STOP! PLAY:2!", 0, 0, 0, 1162},
    {"v1 head 1 already current", 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, 0, 0, 1368},
    {"v1 position 0 starts 4", 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 4, "STOP! PLAY:4!", 0, 0, 0, 1368},
    {"v1 position 1 cues 5", 1, 1, 0, 0, 0, 1, 0, 1, 4, 0, 5, "STOP!", 1, 109, 0, 1368},
    {"v1 cue after a stop starts at once", 1, 1, 0, 0, 0, 1, 0, 1, 0, 1, 5, "STOP! PLAY:5!", 0, 110, 0, 1368},
    {"v1 position 32 short cue", 1, 1, 0, 0, 0, 32, 0, 1, 0, 0, 90, "STOP!", 1, 0, 0, 1368},
    {"v1 position 32 variant 1 short cue", 1, 2, 0, 0, 0, 32, 1, 1, 0, 0, 94, "CLOSE!", 1, 0, 0, 1368},
    {"v1 position 33 variant 1 cue", 1, 1, 0, 0, 0, 33, 1, 1, 0, 0, 95, "STOP!", 1, 109, 0, 1368},
    {"v1 position 34 variant 1 plays, stop kept", 1, 1, 0, 0, 0, 34, 1, 1, 0, 1, 96, "STOP! PLAY:96!", 0, 0, 1, 1368},
    {"v1 position 68 side 1", 1, 2, 0, 1, 0, 68, 0, 1, 0, 0, 84, "CLOSE! OPEN:EMIT1_2\\TRACK_84.WAV!", 0, 0, 0, 1368},
    {"v1 position 36 side 0", 1, 1, 0, 0, 0, 36, 0, 1, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 position 1 side 1", 1, 1, 0, 1, 0, 1, 0, 1, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 position 0 side 1", 1, 1, 0, 1, 0, 0, 0, 1, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 variant 2", 1, 1, 0, 0, 0, 3, 2, 1, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 position 75", 1, 1, 0, 0, 0, 75, 0, 1, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v1 byte 2154 of 2", 1, 1, 0, 0, 0, 3, 0, 2, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v2 request 21 side 0", 2, 2, 1, 0, 21, 0, 0, 0, 0, 0, 22, "CLOSE! OPEN:EMIT2_1\\TRACK_22.WAV!", 0, 0, 0, 1368},
    {"v2 request 97 side 1", 2, 2, 1, 1, 97, 0, 0, 0, 0, 0, 98, "CLOSE! OPEN:EMIT2_2\\TRACK_98.WAV!", 0, 0, 0, 1368},
    {"v2 request 24 side 0", 2, 1, 1, 0, 24, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v2 request 21 side 1", 2, 1, 1, 1, 21, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v2 head 2", 2, 2, 0, 1, 0, 77, 1, 0, 0, 0, 2, "CLOSE! OPEN:EMIT2_1\\TRACK_02.WAV!", 0, 0, 0, 1162},
    {"v2 position 26 variant 1", 2, 1, 0, 0, 0, 26, 1, 1, 0, 1, 72, "STOP! PLAY:72!", 0, 0, 0, 1368},
    {"v2 position 27 variant 1 cue", 2, 1, 0, 0, 0, 27, 1, 1, 0, 0, 73, "STOP!", 1, 109, 0, 1368},
    {"v2 position 32 variant 1 plays, stop kept", 2, 1, 0, 0, 0, 32, 1, 1, 0, 1, 78, "STOP! PLAY:78!", 0, 0, 1, 1368},
    {"v2 position 67 variant 1 side 1", 2, 2, 0, 1, 0, 67, 1, 1, 0, 0, 78, "CLOSE! OPEN:EMIT2_2\\TRACK_78.WAV!", 0, 0, 0, 1368},
    {"v2 position 38 side 1", 2, 1, 0, 1, 0, 38, 0, 1, 0, 0, 4, "STOP! PLAY:4!", 0, 0, 0, 1368},
    {"v2 position 78", 2, 1, 0, 0, 0, 78, 0, 1, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v3 request 21 side 0", 3, 2, 1, 0, 21, 0, 0, 0, 0, 0, 22, "CLOSE! OPEN:EMIT3_1\\TRACK_22.WAV!", 0, 0, 0, 1368},
    {"v3 request 93 side 1", 3, 2, 1, 1, 93, 0, 0, 0, 0, 0, 94, "CLOSE! OPEN:EMIT3_2\\TRACK_94.WAV!", 0, 0, 0, 1368},
    {"v3 request 24 side 0", 3, 1, 1, 0, 24, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v3 request 15 side 0", 3, 1, 1, 0, 15, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v3 request 19 side 1", 3, 1, 1, 1, 19, 0, 0, 0, 7, 0, 7, "", 0, 0, 0, 1368},
    {"v3 head 2", 3, 1, 0, 0, 0, 69, 3, 3, 0, 0, 2, "STOP! PLAY:2!", 0, 0, 0, 1162},
    {"v3 head 1 side 1", 3, 2, 0, 1, 0, 0, 0, 0, 0, 0, 1, "CLOSE! OPEN:EMIT3_1\\TRACK_01.WAV!", 0, 0, 0, 1162},
    {"v3 position 50 variant 1 side 1", 3, 2, 0, 1, 0, 50, 1, 1, 0, 0, 52, "CLOSE! OPEN:EMIT3_2\\TRACK_52.WAV!", 0, 0, 0, 1368},
    {"v3 position 51 variant 1 side 1 cue", 3, 2, 0, 1, 0, 51, 1, 1, 0, 0, 53, "CLOSE!", 1, 109, 0, 1368},
    {"v3 position 9 variant 1", 3, 1, 0, 0, 0, 9, 1, 1, 0, 0, 33, "STOP! PLAY:33!", 0, 0, 0, 1368},
    {"v3 position 70", 3, 1, 0, 0, 0, 70, 0, 1, 7, 0, 7, "", 0, 0, 0, 1368},
    {"voice track 12", 0, 1, 0, 0, 12, 0, 0, 0, 0, 0, 12, "STOP! PLAY:12!", 0, 0, 0, 1368},
    {"voice track 12 wave", 0, 2, 0, 0, 12, 0, 0, 0, 0, 0, 12, "CLOSE! OPEN:A_VOICEF\\TRACK_12.WAV!", 0, 0, 0, 1368},
    {"voice gate set", 0, 1, 0, 0, 12, 0, 1, 0, 0, 0, 0, "", 0, 0, 0, 1368},
    {"voice track 0 plays nothing", 0, 1, 0, 0, 0, 0, 0, 0, 5, 1, 0, "STOP!", 0, 0, 1, 1368},
    {"voice track 0 wave plays its file", 0, 2, 0, 0, 0, 0, 0, 0, 5, 1, 0, "CLOSE! OPEN:A_VOICEF\\TRACK_00.WAV!", 0, 0, 1, 1368},
};

class TriggerPass : public TracksFixture {};

TEST_F(TriggerPass, MapCasesChooseTheirTracksAndCommands)
{
    // All rows share one fixture object, so whatever a pass can change is set again at the top of
    // the loop. Otherwise a cue or stop left by one row would alter the next.
    for (const TriggerCase &c : TRIGGER_CASES) {
        SCOPED_TRACE(c.Name);
        TrackAudio = TrackAudioStateRecord{};
        ExtraSettings.UseAudio = c.Mode;
        ExtraSettings.CurrentTrack = c.Before;
        TrackAudio.StopCommandSeen = c.StopBefore;
        // 1000 is neither of the two values expected afterwards, 1368 and 1162, so the check below
        // proves that the pass wrote the line length.
        Settings.CyclesPerLine = 1000;
        std::fill(Ram.begin(), Ram.end(), 0);
        if (c.Volume == 0) {
            SetTitle(VOICE_TITLE_BYTES, 21);
            Ram[0x7C66] = c.Request;
            Ram[0x7C67] = c.Variant;
            // The voice title reads other addresses than the EMIT titles and has its own command
            // byte at 0x7C68. The variant column is reused for its gate: a 1 there keeps track 12
            // from being chosen.
            Ram[0x7C68] = 1;
        } else {
            SetEmit(c.Volume);
            Ram[0x214F] = c.Selector;
            Ram[0x2156] = c.Side;
            Ram[0x2157] = c.Request;
            Ram[0x214E] = c.Position;
            Ram[0x2150] = c.Variant;
            Ram[0x2154] = c.Byte2154;
            Ram[0x2159] = 1;
        }
        MciLog.clear();
        Pass();
        EXPECT_EQ(ExtraSettings.CurrentTrack, c.Track);
        EXPECT_EQ(Commands(), c.Commands);
        EXPECT_EQ(TrackAudio.DelayedStartPending, c.Pending);
        EXPECT_EQ(TrackAudio.DelayedStartFrames, c.Frames);
        EXPECT_EQ(TrackAudio.StopCommandSeen, c.StopAfter);
        EXPECT_EQ(Settings.CyclesPerLine, c.Cycles);
        // The same bytes again change nothing.
        Pass();
        EXPECT_EQ(ExtraSettings.CurrentTrack, c.Track);
        // A waiting cue is left out because the second pass may rightly start it: a short cue
        // already stands at 0 frames after the first.
        if (!c.Pending) {
            EXPECT_EQ(Commands(), "");
        }
        mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
        MciLog.clear();
    }
}

// Track 0 is a file like any other in WAVE mode; no disc has it.
TEST_F(TriggerPass, TrackZeroIsTheFileTrack00InWaveModeAndNothingOnACd)
{
    SetTitle(VOICE_TITLE_BYTES, 21);
    Ram[0x7C66] = 0;
    Ram[0x7C68] = 1;
    // Any track but 0 will do. The pass acts on a change, so with 0 already current the zero byte
    // would be taken for the track in play.
    ExtraSettings.CurrentTrack = 9;
    ExtraSettings.UseAudio = 2;
    Pass();
    EXPECT_EQ(Commands(), "CLOSE! OPEN:A_VOICEF\\TRACK_00.WAV!");
    EXPECT_STREQ(TrackAudio.WaveTrackPath, "\\WAVEIMG\\VOIWAVE\\A_VOICEF\\TRACK_00.WAV");
    // The open failed, yet the track counts as playing: TrackPlaying records that a start was
    // made, not that a device accepted it.
    EXPECT_EQ(ExtraSettings.TrackPlaying, 1);
    // The first pass made track 0 current, so 9 is put back to give the CD pass a change to act
    // on.
    ExtraSettings.CurrentTrack = 9;
    ExtraSettings.UseAudio = 1;
    Pass();
    EXPECT_EQ(Commands(), "STOP!");
    EXPECT_EQ(ExtraSettings.CurrentTrack, 0);
    EXPECT_EQ(ExtraSettings.TrackPlaying, 0);
}

TEST_F(TriggerPass, WaveTrackPathJoinsTheSaveFolderWithBackslashes)
{
    ExtraSettings.UseAudio = 2;
    SetEmit(1);
    // The trailing backslash is deliberate. The join adds its own separator without looking for
    // one, so the expected path has two in a row.
    std::strcpy(SaveFolder, "saves\\");
    Ram[0x214F] = 1;
    Ram[0x2157] = 25;
    Ram[0x2159] = 1;
    Pass();
    EXPECT_STREQ(TrackAudio.WaveTrackPath, "saves\\\\WAVEIMG\\VOIWAVE\\EMIT1_1\\TRACK_26.WAV");
    // The track number is padded to two digits but not cut to them: 5 becomes 05, and 100 keeps
    // all three.
    BuildWaveTrackPath(100, "EMIT1_1");
    EXPECT_STREQ(TrackAudio.WaveTrackPath, "saves\\\\WAVEIMG\\VOIWAVE\\EMIT1_1\\TRACK_100.WAV");
    SaveFolder[0] = 0;
    BuildWaveTrackPath(5, "A_VOICEF");
    // An empty save folder still gets the separator, so the path begins with a backslash.
    EXPECT_STREQ(TrackAudio.WaveTrackPath, "\\WAVEIMG\\VOIWAVE\\A_VOICEF\\TRACK_05.WAV");
    // A path that does not fit is kept empty: a file no device opens.
    std::memset(SaveFolder, 'x', 250);
    // memset writes no terminator. With it the folder is 250 characters long, and the 38 of
    // "\WAVEIMG\VOIWAVE\A_VOICEF\TRACK_05.WAV" would bring the path to 288.
    SaveFolder[250] = 0;
    BuildWaveTrackPath(5, "A_VOICEF");
    EXPECT_STREQ(TrackAudio.WaveTrackPath, "");
}

// Leaves each test with track 4 current in WAVE mode and position 1 already in RAM but not yet
// seen by a pass. The first Pass() of a test is therefore the one that cues track 5.
class CueCount : public TracksFixture {
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        ExtraSettings.UseAudio = 2;
        SetEmit(1);
        // Needed for position 0 to mean track 4; with 0 here it would choose track 1.
        Ram[0x2154] = 1;
        Ram[0x2159] = 1;
        Ram[0x214E] = 0;  // position 0: track 4 at once
        Pass();
        Ram[0x214E] = 1;  // position 1: track 5 cued
        // Drops the commands of track 4's start, so a test reads its own commands alone.
        Commands();
    }

    // A stop command in the pass the cue waits: the cue ends with these
    // player commands and the track playing or not.
    void StopWhileTheCueWaits(const char *commands, uint8 playing)
    {
        Commands();
        // Command 0 is the stop. The position byte stays as it was, so the cued track can be asked
        // for again by setting the command back to 1.
        Ram[0x2159] = 0;
        Pass();
        EXPECT_EQ(Commands(), commands);
        // Holds in WAVE mode too, where track 5 has just been started: the stop clears the track
        // number first, and the start of the waiting file does not put it back.
        EXPECT_EQ(ExtraSettings.CurrentTrack, 0);
        EXPECT_EQ(TrackAudio.DelayedStartPending, 0);
        EXPECT_EQ(TrackAudio.StopCommandSeen, 0);
        EXPECT_EQ(ExtraSettings.TrackPlaying, playing);
    }
};

TEST_F(CueCount, TheCuedTrackStartsInTheHundredAndTenthPassAfterTheCue)
{
    Pass();
    EXPECT_EQ(Commands(), "CLOSE!");
    EXPECT_EQ(ExtraSettings.CurrentTrack, 5);
    EXPECT_EQ(ExtraSettings.TrackPlaying, 0);
    // The cue's own pass left 109 frames, so these 109 passes bring the count to 0 without a
    // command. Position 1 stays in RAM meanwhile, but track 5 is already current and is not cued
    // again.
    for (int pass = 1; pass < 110; pass++)
        Pass();
    EXPECT_EQ(Commands(), "");
    EXPECT_EQ(TrackAudio.DelayedStartFrames, 0);
    Pass();
    EXPECT_EQ(Commands(), "CLOSE! OPEN:EMIT1_1\\TRACK_05.WAV!");
    EXPECT_EQ(TrackAudio.DelayedStartPending, 0);
    EXPECT_EQ(ExtraSettings.TrackPlaying, 1);
}

// After 50 passes the first cue has 59 frames left. The second sets the count back to 110 rather
// than using up the rest, and track 5 is never opened.
TEST_F(CueCount, ASecondCueCountsAfreshAndOnlyItsTrackStarts)
{
    Pass();
    for (int pass = 0; pass < 50; pass++)
        Pass();
    Ram[0x214E] = 2;  // track 6 cued
    Pass();
    EXPECT_EQ(TrackAudio.DelayedStartFrames, 109);
    for (int pass = 0; pass < 110; pass++)
        Pass();
    // One close for each of the two cues, then the close that comes before opening the file.
    EXPECT_EQ(Commands(), "CLOSE! CLOSE! CLOSE! OPEN:EMIT1_1\\TRACK_06.WAV!");
}

// WAVE mode: the stop makes the cue due in its own pass, and the cued file
// starts there; a stop that still stands stops it in the next pass.
TEST_F(CueCount, AStopCommandWhileACueWaitsStartsTheCuedFileForOnePass)
{
    Pass();
    // The stop, then the cued file's start (a start closes the device first).
    StopWhileTheCueWaits("CLOSE! CLOSE! OPEN:EMIT1_1\\TRACK_05.WAV!", 1);
    // A stop that stands stops in every pass.
    Pass();
    EXPECT_EQ(Commands(), "CLOSE!");
    EXPECT_EQ(ExtraSettings.TrackPlaying, 0);
    // The flag was still 0 after the pass that ended the cue. It is set from the first pass in
    // which the stop finds no cue waiting.
    EXPECT_EQ(TrackAudio.StopCommandSeen, 1);
    Pass();
    EXPECT_EQ(Commands(), "CLOSE!");
    EXPECT_EQ(ExtraSettings.CurrentTrack, 0);
    // Back to the cued position: after a stop it starts at once.
    Ram[0x2159] = 1;
    Pass();
    // The first close belongs to the cue, the second to the start made in the same pass.
    EXPECT_EQ(Commands(), "CLOSE! CLOSE! OPEN:EMIT1_1\\TRACK_05.WAV!");
    EXPECT_EQ(TrackAudio.StopCommandSeen, 0);
}

// CD mode: the start falls due with CurrentTrack at 0, a track no disc has,
// so the cue ends without a start.
TEST_F(CueCount, InCdModeAStopCommandWhileACueWaitsStartsNothing)
{
    ExtraSettings.UseAudio = 1;
    Ram[0x214E] = 1;
    ExtraSettings.CurrentTrack = 4;
    // SetUp ran its pass in WAVE mode. A fresh record, with track 4 current, lets the cue begin in
    // CD mode with no stop remembered.
    TrackAudio = TrackAudioStateRecord{};
    Pass();
    // Without a waiting cue the stop below would log the same "STOP!" and the test would prove
    // nothing.
    ASSERT_EQ(TrackAudio.DelayedStartPending, 1);
    StopWhileTheCueWaits("STOP!", 0);
}

TEST_F(CueCount, OtherCommandsOnlyCountAndResetTheLineLength)
{
    Pass();
    Commands();
    // Neither the stop (0) nor the track command (1). The pass still takes one frame off the
    // waiting cue, from 109 to 108.
    Ram[0x2159] = 3;
    // The cue's pass already set 1368, so the value is changed to show that this pass writes it
    // again.
    Settings.CyclesPerLine = 1000;
    Pass();
    EXPECT_EQ(Commands(), "");
    EXPECT_EQ(TrackAudio.DelayedStartFrames, 108);
    EXPECT_EQ(Settings.CyclesPerLine, 1368);
    EXPECT_EQ(ExtraSettings.CurrentTrack, 5);
}

TEST_F(TriggerPass, TheCurrentTrackSurvivesLoadsAndResets)
{
    ExtraSettings.UseAudio = 1;
    // Request 21 on side 0 of volume 2 chooses track 22.
    SetRequest(2, 0, 21);
    Pass();
    EXPECT_EQ(ExtraSettings.CurrentTrack, 22);
    ControlTrackAudio(0);   // before another ROM
    ControlTrackAudio(2);   // after it loaded
    ControlTrackAudio(1);   // a reset
    EXPECT_EQ(ExtraSettings.CurrentTrack, 22);
    EXPECT_EQ(ExtraSettings.TrackPlaying, 0);
    Commands();
    // The RAM bytes still ask for track 22, which is still current, so no start follows even
    // though nothing is playing.
    Pass();
    EXPECT_EQ(Commands(), "");
}

TEST_F(TriggerPass, TitlesOutsideTheListAndLoRomImagesOnlyReopenTheCd)
{
    // The path names no existing file, so the outcome does not depend on a disc image set in the
    // environment. The old value returns when the test ends.
    CdImageVariable image("/nonexistent/disc.cue");
    ExtraSettings.UseAudio = 1;
    SetTitle("EMIT Vol.4", 10);
    // For a listed title this byte would be a stop and would reach the player. Here neither a
    // command nor a new line length may follow.
    Ram[0x2159] = 0;
    Pass();
    EXPECT_EQ(Settings.CyclesPerLine, 1000);
    EXPECT_EQ(Commands(), "");
    Memory.IsHiRom = 0;
    // A listed title this time, so the HiROM flag alone keeps the triggers from running.
    SetEmit(1);
    TrackAudio.CdReopenPending = 1;
    Pass();
    // No disc could be read: the device opened on "D:" is closed again.
    EXPECT_EQ(Commands(), "OPEN:D: SET STATUS! CLOSE");
    // A failed reopen also uses up the request, so it is not tried again in each following pass.
    EXPECT_EQ(TrackAudio.CdReopenPending, 0);
    EXPECT_EQ(TrackAudio.CdDeviceId, 0u);
    EXPECT_EQ(Settings.CyclesPerLine, 1000);
    // In WAVE mode the reopen waits.
    ExtraSettings.UseAudio = 2;
    TrackAudio.CdReopenPending = 1;
    Pass();
    EXPECT_EQ(TrackAudio.CdReopenPending, 1);
}

} // namespace
