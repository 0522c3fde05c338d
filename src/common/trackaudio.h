// Track audio shared by the core's trigger pass and the program's track
// player: the state record, the player's track operations the triggers call,
// and the hook through which played tracks join the emulated sound.
// Settings UseAudio, CDDrv, CurrentTrack and TrackPlaying live in
// ExtraSettings. Everything but the mix hook runs on the main thread.
#pragma once
#include "port.h"

// The longest WAVE track path the player hands on; a longer one is kept as
// the empty path, which no device opens.
constexpr uint32 WAVE_TRACK_PATH_MAX = 259;

struct TrackAudioStateRecord {
    uint32 CdDeviceId;          // open CD device; 0 none
    uint32 WaveDeviceId;        // WAVE device opened last, the whole id; 0 none
    uint8 WaveOpen;             // a WAVE device was opened since start-up
    uint8 WavePaused;
    uint8 CdPaused;
    uint8 CdTrackCount;         // tracks of the disc read last
    uint8 CdReopenPending;      // close and reopen the CD device (disc change)
    int32 DelayedStartPending;  // a cued track waits for its start
    int32 DelayedStartFrames;   // passes before the cued start
    int32 StopCommandSeen;      // a stop command came since the last start
    char WaveTrackPath[WAVE_TRACK_PATH_MAX + 1];
};
extern TrackAudioStateRecord TrackAudio;

// Track operations of the player (program side). None reports a failure;
// each sets ExtraSettings.TrackPlaying as the request asks, whatever the
// device did.
void OpenCdTracks();
void CloseCdTracks();
void StopCdTrack();
void PauseCdTrack();
void ResumeCdTrack();
void StartCdTrack();             // plays CD track CurrentTrack to the disc's end
void CloseAllWaveTracks();
void StopWaveTrack();
void PauseWaveTrack();
void ResumeWaveTrack();
void StartWaveTrack(const char *path);

// Mixes played track audio into count samples (both channels counted) of
// the sound output at out, in the output's format. Called by the sound mix
// on whichever thread mixes; null while no player is present.
typedef void (*TrackAudioMixRoutine)(uint8 *out, uint32 count, bool sixteenBit, bool stereo, uint32 rate);
extern TrackAudioMixRoutine TrackAudioMixer;
