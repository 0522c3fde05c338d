// Built-in database of known cartridge images: turns the image's CRC-32 (and,
// for satellite-broadcast titles, the header checksum and title) into a
// Japanese name, an English name and a tag.
#pragma once
#include "port.h"

struct RomNameInfoRecord {
    char JapaneseName[256];   // Shift-JIS, NUL-terminated
    char EnglishName[256];    // single-byte Shift-JIS, NUL-terminated
    char Tag[256];            // "(UNK)", "(BSX)", "(Japan)" ...
    uint32 Crc32;             // key of the lookup; written by identification only
    uint8 Found;              // the last lookup matched a row
    uint8 ChecksumValid;      // written by identification only
};
extern RomNameInfoRecord RomNameInfo;

struct RomNameRow {
    uint32 Crc32;
    const char *EnglishName;
    const char *JapaneseName;
    const char *Tag;
};

struct SatelliteNameRow {
    uint16 HeaderChecksum;
    uint8 IsHiRom;            // layout whose header holds the title
    uint8 TitleLength;        // bytes of Title compared, 6 to 16
    const char *Title;
    const char *EnglishName;
    const char *JapaneseName;
};

// Rows sorted by ascending key, every key once.
extern const RomNameRow RomNameTable[];
extern const uint32 RomNameTableSize;
extern const SatelliteNameRow SatelliteNameTable[];
extern const uint32 SatelliteNameTableSize;

// Fills RomNameInfo's names, tag and Found for the key, reading the header of
// the loaded image in Memory (checksum word, layout flags, title bytes) and
// the satellite flags of ExtraSettings. Reads no file, allocates nothing.
void LookupRomName(uint32 crc32);

// The row with this key, or nullptr.
const RomNameRow *FindRomNameRow(uint32 crc32);

// The satellite part of the lookup on explicit header values; used by
// LookupRomName and by tests.
struct RomHeaderView {
    const uint8 *HiRomTitle;  // 16 bytes at image 0xFFC0, or nullptr
    const uint8 *LoRomTitle;  // 16 bytes at image 0x7FC0, or nullptr
    uint16 HeaderChecksum;
    uint8 IsHiRom, IsLoRom;
    uint8 SatelliteImage;     // SatelliteTitle or SatelliteBiosTitle
};
void LookupRomNameIn(const RomHeaderView &header, uint32 crc32);
