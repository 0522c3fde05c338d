// Per-game audio tracks started and stopped from what the game writes to
// work RAM: the per-frame trigger pass, the trigger actions and the track
// maps of the titles that ask for tracks. The player they drive is declared
// in trackaudio.h.
#pragma once
#include "port.h"
#include "trackaudio.h"

// The trigger pass, once at the end of every frame of a game with the
// audio-track fix bit while UseAudio is not 0.
void UpdateAudioTrackTriggers();
// Closes and reopens the CD device after a disc change.
void ReopenCdAudio();

// How an entry of a track map starts its track t.
enum TrackAction : uint8 {
    TRACK_PLAY,             // stop, start at once
    TRACK_PLAY_CLEAR_STOP,  // the same, after clearing StopCommandSeen
    TRACK_CUE,              // stop, start 110 passes later
    TRACK_SHORT_CUE,        // stop, start one pass later
};

// The form the trigger actions take: WAVE files, or CD tracks. Set by the
// pass from UseAudio, and by each map pass for its own form.
extern bool TrackPassIsWave;

// The trigger actions. The game folder names the WAVE folder of the entry
// (ignored in CD mode). Each does nothing when CurrentTrack already is t and
// returns whether it acted.
bool PlayTrack(uint8 t, const char *gameFolder);
bool PlayTrackAndClearStop(uint8 t, const char *gameFolder);
bool CueTrack(uint8 t, const char *gameFolder, int32 passes = 110);

// Builds WaveTrackPath for track t in a game folder: the save folder,
// "WAVEIMG", "VOIWAVE", the folder and "TRACK_%02d.WAV", joined by
// backslashes. A path longer than WAVE_TRACK_PATH_MAX is stored empty.
void BuildWaveTrackPath(uint8 t, const char *gameFolder);

// The map passes, one per title, mode (Cd, Wave) and map (A request,
// B position).
void TriggerEmit1CdTracksA();
void TriggerEmit1CdTracksB();
void TriggerEmit1WaveTracksA();
void TriggerEmit1WaveTracksB();
void TriggerEmit2CdTracksA();
void TriggerEmit2CdTracksB();
void TriggerEmit2WaveTracksA();
void TriggerEmit2WaveTracksB();
void TriggerEmit3CdTracksA();
void TriggerEmit3CdTracksB();
void TriggerEmit3WaveTracksA();
void TriggerEmit3WaveTracksB();

// One entry of a map, as a pass tests it. A field of -1 is not tested.
struct TrackMapEntry {
    int16 Side;         // work-RAM byte 0x2156
    int16 Request;      // 0x2157 (request maps)
    int16 Position;     // 0x214E (position maps)
    int16 Variant;      // 0x2150
    int16 Byte2154;     // 0x2154
    uint8 Track;
    TrackAction Action;
    uint8 FolderSide;   // WAVE folder "EMITv_<FolderSide + 1>"
    uint8 SetsCycles;   // CyclesPerLine := 1162 after a start
};

// The entries of a volume's (1-3) request or position map in the order a
// pass tests them; returns how many there are and writes at most max.
uint32 ListTrackMapEntries(int volume, bool positionMap, TrackMapEntry *out, uint32 max);
