// Audio-track triggers. The track player is built later; without one no
// track starts, and the game runs with its own music.
#include "audiotrack.h"

#include "settings.h"

void UpdateAudioTrackTriggers() {
    if (!ExtraSettings.UseAudio)
        return;
}

void StopAudioTrack() { ExtraSettings.CurrentAudioTrack = 0; }
