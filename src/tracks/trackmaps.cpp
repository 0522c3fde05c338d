// The track maps of the three EMIT volumes: a request map (a request number
// on a disc side gives track request + 1, started at once) and a position
// map (a position, a variant and a disc side give a track that starts at
// once or is cued). Both are held as runs and expanded in the order a pass
// tests them; the same expansion serves the passes and the tests.
#include "audiotrack.h"

#include "memmap.h"
#include "settings.h"

#include <span>

namespace {

struct RequestRun {
    uint8 Side, First, Last;
};

// A group of positions First-Last on one side: variant 0 gives tracks from
// FirstTrack, variant 1 continues where variant 0 ends.
struct PositionGroup {
    uint8 Side, First, Last, FirstTrack;
};

struct PositionException {
    uint8 Side, Variant, Position;
    TrackAction Action;
};

struct EmitMap {
    std::span<const RequestRun> Requests;
    uint8 HeadPosition;     // the position that gives track 2 anywhere
    std::span<const PositionGroup> Groups;
    std::span<const PositionException> Exceptions;
};

constexpr RequestRun EMIT1_REQUESTS[] = {
    {0, 25, 32}, {0, 47, 51}, {0, 80, 88}, {0, 97, 97},
    {1, 25, 29}, {1, 46, 48}, {1, 55, 56}, {1, 65, 67}, {1, 80, 82}, {1, 95, 97},
};
constexpr PositionGroup EMIT1_GROUPS[] = {
    {0, 0, 10, 4}, {0, 11, 17, 34}, {0, 18, 31, 53}, {0, 32, 35, 90},
    {1, 36, 46, 4}, {1, 47, 54, 31}, {1, 55, 57, 50}, {1, 58, 61, 58}, {1, 62, 67, 69}, {1, 68, 73, 84},
};
constexpr PositionException EMIT1_EXCEPTIONS[] = {
    {0, 0, 32, TRACK_SHORT_CUE}, {0, 1, 32, TRACK_SHORT_CUE}, {0, 1, 34, TRACK_PLAY},
};

constexpr RequestRun EMIT2_REQUESTS[] = {
    {0, 21, 23}, {0, 42, 47}, {0, 78, 82}, {0, 93, 96},
    {1, 29, 34}, {1, 47, 49}, {1, 64, 66}, {1, 73, 73}, {1, 80, 82}, {1, 97, 97},
};
constexpr PositionGroup EMIT2_GROUPS[] = {
    {0, 0, 8, 4}, {0, 9, 17, 25}, {0, 18, 25, 49}, {0, 26, 32, 65}, {0, 33, 37, 84},
    {1, 38, 50, 4}, {1, 51, 56, 36}, {1, 57, 63, 51}, {1, 64, 66, 68}, {1, 67, 69, 75},
    {1, 70, 72, 84}, {1, 73, 76, 90},
};
constexpr PositionException EMIT2_EXCEPTIONS[] = {
    {0, 1, 32, TRACK_PLAY},
};

constexpr RequestRun EMIT3_REQUESTS[] = {
    {0, 21, 23}, {0, 40, 49}, {0, 68, 69}, {0, 76, 76}, {0, 83, 84},
    {1, 15, 18}, {1, 33, 35}, {1, 46, 48}, {1, 63, 65}, {1, 80, 82}, {1, 93, 93},
};
constexpr PositionGroup EMIT3_GROUPS[] = {
    {0, 0, 8, 4}, {0, 9, 16, 25}, {0, 17, 25, 51}, {0, 26, 28, 71}, {0, 29, 31, 78},
    {1, 32, 37, 4}, {1, 38, 44, 20}, {1, 45, 49, 37}, {1, 50, 51, 50}, {1, 52, 56, 54},
    {1, 57, 59, 67}, {1, 60, 63, 73}, {1, 64, 68, 84},
};

constexpr EmitMap EMIT_MAPS[3] = {
    {EMIT1_REQUESTS, 74, EMIT1_GROUPS, EMIT1_EXCEPTIONS},
    {EMIT2_REQUESTS, 77, EMIT2_GROUPS, EMIT2_EXCEPTIONS},
    {EMIT3_REQUESTS, 69, EMIT3_GROUPS, {}},
};

constexpr const char *GAME_FOLDERS[3][2] = {
    {"EMIT1_1", "EMIT1_2"}, {"EMIT2_1", "EMIT2_2"}, {"EMIT3_1", "EMIT3_2"}};

// Calls visit(entry) for every entry of the map, in the order a pass tests
// them.
template <typename Visit>
void ForEachEntry(const EmitMap &map, bool positionMap, Visit &&visit)
{
    if (!positionMap) {
        for (const RequestRun &run : map.Requests)
            for (int r = run.First; r <= run.Last; r++)
                visit(TrackMapEntry{run.Side, (int16)r, -1, -1, -1, (uint8)(r + 1), TRACK_PLAY, run.Side, 0});
        return;
    }
    visit(TrackMapEntry{-1, -1, 0, -1, 0, 1, TRACK_PLAY_CLEAR_STOP, 0, 1});
    visit(TrackMapEntry{-1, -1, map.HeadPosition, -1, -1, 2, TRACK_PLAY_CLEAR_STOP, 0, 1});
    for (const PositionGroup &g : map.Groups) {
        const int n = g.Last - g.First + 1;
        for (int variant = 0; variant < 2; variant++)
            for (int p = g.First; p <= g.Last; p++) {
                TrackAction action = p == g.First ? TRACK_PLAY_CLEAR_STOP : TRACK_CUE;
                for (const PositionException &e : map.Exceptions)
                    if (e.Side == g.Side && e.Variant == variant && e.Position == p)
                        action = e.Action;
                visit(TrackMapEntry{g.Side, -1, (int16)p, (int16)variant, 1,
                                    (uint8)(g.FirstTrack + variant * n + (p - g.First)), action, g.Side, 0});
            }
    }
}

bool Matches(int16 wanted, uint8 value) { return wanted < 0 || wanted == value; }

void RunEntry(const TrackMapEntry &e, int volume)
{
    const char *folder = GAME_FOLDERS[volume - 1][e.FolderSide];
    bool acted = false;
    switch (e.Action) {
    case TRACK_PLAY:
        acted = PlayTrack(e.Track, folder);
        break;
    case TRACK_PLAY_CLEAR_STOP:
        acted = PlayTrackAndClearStop(e.Track, folder);
        break;
    case TRACK_CUE:
        acted = CueTrack(e.Track, folder);
        break;
    case TRACK_SHORT_CUE:
        acted = CueTrack(e.Track, folder, 1);
        break;
    }
    if (acted && e.SetsCycles)
        Settings.CyclesPerLine = 1162;
}

// One pass of a map: every entry is tested against one reading of the
// bytes; no two entries match the same bytes.
void RunMap(int volume, bool wave, bool positionMap)
{
    TrackPassIsWave = wave;
    const uint8 *ram = Memory.WorkRam;
    const uint8 position = ram[0x214E], variant = ram[0x2150], byte2154 = ram[0x2154];
    const uint8 side = ram[0x2156], request = ram[0x2157], command = ram[0x2159];
    if (command != 1)
        return;
    ForEachEntry(EMIT_MAPS[volume - 1], positionMap, [&](const TrackMapEntry &e) {
        if (Matches(e.Side, side) && Matches(e.Request, request) && Matches(e.Position, position) &&
            Matches(e.Variant, variant) && Matches(e.Byte2154, byte2154))
            RunEntry(e, volume);
    });
}

} // namespace

uint32 ListTrackMapEntries(int volume, bool positionMap, TrackMapEntry *out, uint32 max)
{
    if (volume < 1 || volume > 3)
        return 0;
    uint32 count = 0;
    ForEachEntry(EMIT_MAPS[volume - 1], positionMap, [&](const TrackMapEntry &e) {
        if (count < max)
            out[count] = e;
        count++;
    });
    return count;
}

void TriggerEmit1CdTracksA() { RunMap(1, false, false); }
void TriggerEmit1CdTracksB() { RunMap(1, false, true); }
void TriggerEmit1WaveTracksA() { RunMap(1, true, false); }
void TriggerEmit1WaveTracksB() { RunMap(1, true, true); }
void TriggerEmit2CdTracksA() { RunMap(2, false, false); }
void TriggerEmit2CdTracksB() { RunMap(2, false, true); }
void TriggerEmit2WaveTracksA() { RunMap(2, true, false); }
void TriggerEmit2WaveTracksB() { RunMap(2, true, true); }
void TriggerEmit3CdTracksA() { RunMap(3, false, false); }
void TriggerEmit3CdTracksB() { RunMap(3, false, true); }
void TriggerEmit3WaveTracksA() { RunMap(3, true, false); }
void TriggerEmit3WaveTracksB() { RunMap(3, true, true); }
