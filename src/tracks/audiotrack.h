// Per-game audio tracks started and stopped from what the game writes to RAM.
#pragma once
#include "port.h"

void UpdateAudioTrackTriggers();
void StopAudioTrack();
