// Sound-unit dumps in the SPC file layout that music players read: the sound
// CPU's registers, its 64 KB RAM, the DSP registers and the RAM under the
// boot ROM.
#pragma once
#include "port.h"

constexpr uint32 SPC_FILE_SIZE = 66048;

// Fills image (SPC_FILE_SIZE bytes) from the sound unit's current state; the
// registers are packed first so that they are current.
void BuildSpcImage(uint8 *image);

// Writes the dump to path, replacing a file there; true when every byte was
// written. A failed write leaves no file. Sound is muted for the dump and
// unmuted afterwards unless keepMuted is set.
bool SaveSpcDump(const char *path, bool keepMuted);
