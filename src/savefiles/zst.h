// The foreign save-state format ".zst": a fixed-offset image, read and
// written.
#pragma once
#include "port.h"

enum : uint32 {
    ZST_FIXED_BYTES = 199699,   // without the sound part
    ZST_SOUND_BYTES = 266879,   // with it
};
inline constexpr const char ZST_MAGIC[] = "ZSNES Save State File V0.6";
inline constexpr const char ZST_REFUSED_TEXT[] = "Save state file damaged or out of range: not loaded";

// The image of the running machine (ZST_SOUND_BYTES or ZST_FIXED_BYTES long
// by the sound flag); false without memory.
bool ZsnesStateImage(uint8 **data, uint32 *size);
// Writes the image through a temporary file and a rename.
bool SaveZsnesState(const char *fileName);

// True when data starts with the format's magic.
bool LooksLikeZsnesState(const uint8 *data, uint32 size);
// A whole file image: checked first (the fixed part, the sound part when its
// flag is set, every stored video value, the trailers of the cartridge's
// chips that follow the image); only a good one resets the console and is
// installed. False with nothing changed.
bool LoadZsnesStateImage(const uint8 *data, uint32 size);
// Reads the file whole and loads it; a damaged file is named in a message.
bool LoadZsnesState(const char *fileName);
