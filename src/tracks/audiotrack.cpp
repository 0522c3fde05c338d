// Audio-track triggers: once per frame the pass compares the header title,
// reads the game's command bytes in work RAM and starts, cues or stops
// tracks on the player. Everything runs on the main thread.
#include "audiotrack.h"

#include "frontend.h"
#include "memmap.h"
#include "settings.h"

#include <cstdio>
#include <cstring>
#include <string>

TrackAudioStateRecord TrackAudio;
TrackAudioMixRoutine TrackAudioMixer = nullptr;

namespace {

constexpr int32 CYCLES_PER_LINE_NORMAL = 1368;

// Header titles at image offset 0xFFC0, in the order the pass compares them.
constexpr uint32 TITLE_OFFSET = 0xFFC0;
constexpr const char *EMIT_TITLES[3] = {"EMIT Vol.1", "EMIT Vol.2", "EMIT Vol.3"};
constexpr uint32 EMIT_TITLE_LENGTH = 10;
// ｱﾝｼﾞｪﾘｰｸ ｳﾞｫｲｽﾌｧﾝﾀｼﾞｰ in half-width katakana.
constexpr char VOICE_TITLE[] =
    "\xB1\xDD\xBC\xDE\xAA\xD8\xB0\xB8\x20\xB3\xDE\xAB\xB2\xBD\xCC\xA7\xDD\xC0\xBC\xDE\xB0";
constexpr uint32 VOICE_TITLE_LENGTH = 21;
static_assert(sizeof VOICE_TITLE - 1 == VOICE_TITLE_LENGTH);
constexpr const char *VOICE_FOLDER = "A_VOICEF";

// Trigger bytes in work RAM.
constexpr uint32 EMIT_SELECTOR = 0x214F, EMIT_COMMAND = 0x2159;
constexpr uint32 VOICE_TRACK = 0x7C66, VOICE_GATE = 0x7C67, VOICE_COMMAND = 0x7C68;

bool IsStopCommand(uint8 command) { return command == 0 || command == 2; }

} // namespace

bool TrackPassIsWave;

namespace {

bool WaveMode() { return TrackPassIsWave; }

void StopTrack()
{
    if (WaveMode())
        StopWaveTrack();
    else
        StopCdTrack();
}

// A game's stop command: the track stops and none is chosen.
void StopChosenTrack()
{
    StopTrack();
    ExtraSettings.CurrentTrack = 0;
}

// Starts CurrentTrack. A WAVE track is a file of the game's folder, track 0
// (TRACK_00.WAV) as any other; a disc numbers its audio tracks from 1, so in
// CD mode track 0 starts nothing.
void StartCurrentTrack(const char *gameFolder)
{
    const uint8 t = ExtraSettings.CurrentTrack;
    if (WaveMode()) {
        BuildWaveTrackPath(t, gameFolder);
        StartWaveTrack(TrackAudio.WaveTrackPath);
    } else if (t != 0)
        StartCdTrack();
}

// The cued start, run at the end of every EMIT pass.
void RunDelayedStart()
{
    if (!TrackAudio.DelayedStartPending)
        return;
    if (TrackAudio.DelayedStartFrames != 0 && TrackAudio.StopCommandSeen != 1) {
        TrackAudio.DelayedStartFrames--;
        return;
    }
    // A stop command makes the start due at once. The WAVE form plays the
    // file the cue kept (a stop that still stands stops it in the next
    // pass); the CD form plays CurrentTrack, which the stop has set to 0, a
    // track no disc has, so it starts nothing.
    if (WaveMode())
        StartWaveTrack(TrackAudio.WaveTrackPath);
    else if (ExtraSettings.CurrentTrack != 0)
        StartCdTrack();
    TrackAudio.DelayedStartPending = 0;
    TrackAudio.StopCommandSeen = 0;
}

typedef void (*MapPass)();
constexpr MapPass MAP_PASSES[3][2][2] = {
    // [volume][wave][position]
    {{TriggerEmit1CdTracksA, TriggerEmit1CdTracksB}, {TriggerEmit1WaveTracksA, TriggerEmit1WaveTracksB}},
    {{TriggerEmit2CdTracksA, TriggerEmit2CdTracksB}, {TriggerEmit2WaveTracksA, TriggerEmit2WaveTracksB}},
    {{TriggerEmit3CdTracksA, TriggerEmit3CdTracksB}, {TriggerEmit3WaveTracksA, TriggerEmit3WaveTracksB}},
};

void RunEmitHandling(int volume)
{
    const uint8 selector = Memory.WorkRam[EMIT_SELECTOR];
    const uint8 command = Memory.WorkRam[EMIT_COMMAND];
    Settings.CyclesPerLine = CYCLES_PER_LINE_NORMAL;
    if (IsStopCommand(command)) {
        StopChosenTrack();
        TrackAudio.StopCommandSeen = 1;
    } else if (command == 1)
        MAP_PASSES[volume - 1][WaveMode()][(selector & 3) == 0]();
    RunDelayedStart();
}

void RunVoiceHandling()
{
    const uint8 t = Memory.WorkRam[VOICE_TRACK];
    const uint8 gate = Memory.WorkRam[VOICE_GATE];
    const uint8 command = Memory.WorkRam[VOICE_COMMAND];
    Settings.CyclesPerLine = CYCLES_PER_LINE_NORMAL;
    if (IsStopCommand(command))
        StopChosenTrack();
    else if (command == 1 && gate == 0)
        PlayTrack(t, VOICE_FOLDER);
}

bool TitleIs(const uint8 *title, const char *name, uint32 length)
{
    return std::memcmp(title, name, length) == 0;
}

} // namespace

void UpdateAudioTrackTriggers()
{
    const uint8 mode = ExtraSettings.UseAudio;
    if (mode == 1 && TrackAudio.CdReopenPending)
        ReopenCdAudio();
    if ((mode != 1 && mode != 2) || !Memory.IsHiRom || !Memory.Rom || !Memory.WorkRam)
        return;
    TrackPassIsWave = mode == 2;
    const uint8 *title = Memory.Rom + TITLE_OFFSET;
    for (int v = 1; v <= 3; v++)
        if (TitleIs(title, EMIT_TITLES[v - 1], EMIT_TITLE_LENGTH)) {
            RunEmitHandling(v);
            return;
        }
    if (TitleIs(title, VOICE_TITLE, VOICE_TITLE_LENGTH))
        RunVoiceHandling();
}

void ReopenCdAudio()
{
    CloseCdTracks();
    OpenCdTracks();
    TrackAudio.CdReopenPending = 0;
}

void BuildWaveTrackPath(uint8 t, const char *gameFolder)
{
    char name[24];
    std::snprintf(name, sizeof name, "TRACK_%02d.WAV", t);
    std::string path(SaveFolder, strnlen(SaveFolder, SAVE_FOLDER_SIZE));
    path += "\\WAVEIMG\\VOIWAVE\\";
    path += gameFolder;
    path += '\\';
    path += name;
    // A path the field cannot hold names no file the player may open.
    if (path.size() > WAVE_TRACK_PATH_MAX)
        path.clear();
    std::memcpy(TrackAudio.WaveTrackPath, path.c_str(), path.size() + 1);
}

bool PlayTrack(uint8 t, const char *gameFolder)
{
    if (ExtraSettings.CurrentTrack == t)
        return false;
    ExtraSettings.CurrentTrack = t;
    StopTrack();
    StartCurrentTrack(gameFolder);
    return true;
}

bool PlayTrackAndClearStop(uint8 t, const char *gameFolder)
{
    if (ExtraSettings.CurrentTrack == t)
        return false;
    ExtraSettings.CurrentTrack = t;
    TrackAudio.StopCommandSeen = 0;
    StopTrack();
    StartCurrentTrack(gameFolder);
    return true;
}

bool CueTrack(uint8 t, const char *gameFolder, int32 passes)
{
    if (ExtraSettings.CurrentTrack == t)
        return false;
    ExtraSettings.CurrentTrack = t;
    StopTrack();
    if (WaveMode())
        BuildWaveTrackPath(t, gameFolder);
    TrackAudio.DelayedStartPending = 1;
    TrackAudio.DelayedStartFrames = passes;
    return true;
}
