// Header titles that the loader and identification key on, as the Shift-JIS
// bytes the cartridges hold, and the byte comparison they are tested with.
// Private to loadrom.cpp, identify.cpp and the satellite add-on's files.
#pragma once
#include <cstring>

#include "memmap.h"

// The n bytes at image offset offset are text (offset + n lies inside the
// image buffer for every offset used here).
inline bool RomHas(uint32 offset, const char *text, uint32 n)
{
    return std::memcmp(Memory.Rom + offset, text, n) == 0;
}

// Full-width and half-width titles.
#define TITLE_BS_TANTEI "\x8D\xC4\x42\x53\x92\x54\x92\xE3\x8B\xE4\x8A\x79\x95\x94"           // 14
#define TITLE_ZOO_WIDE "\x82\x79\x82\x8F\x82\x8F\x82\xC1\x82\xC6\x96\x83\x90\x9D\x81\x49"     // 16
#define TITLE_ZOO_IVT "\x5A\x6F\x6F\x82\xC1\x82\xC6\x96\x83\x90\x9D\x21\x49\x56\x54"          // 15
#define TITLE_MATEN "\xCF\xC3\xDD\x20\xC3\xDE\xDD\xBE\xC2"                                   // 9
#define TITLE_SAMEGAME_ROM "\x82\xB3\x82\xDF\x82\xAA\x82\xDF\x82\x71\x82\x6E\x82\x6C\x81\x49" // 16
#define TITLE_SAMEGAME_TENGAI "\x93\x56\x8A\x4F\x82\xB3\x82\xDF\x82\xAA\x82\xDF\x81\x49\x81\x49" // 16
#define TITLE_TORA "\x8C\xD5\x82\xCC\x91\xBE\x8C\xDB\x94\xBB"                                // 10
#define TITLE_SANJI "\x33\x8E\x9E\x82\xCC\x57\x49\x44\x45\x8F\xDC"                           // 11
#define TITLE_KOUBO "\x8C\xF6\x95\xE5\x81\x45\x8C\x9C\x8F\xDC\xCF\xB6\xDE\xBC\xDE\xDD"        // 16
#define TITLE_GOODS "\xB8\xDE\xAF\xBD\xDE\xCC\xDF\xDA\xBD"                                   // 9
#define TITLE_BS_ZELDA "\x42\x53\x20\xBE\xDE\xD9\xC0\xDE"                                    // 8
#define TITLE_BS_MARVELOUS "\x42\x53\x20\xCF\xB0\xCD\xDE\xD7\xBD"                            // 9
#define TITLE_BS_MARVELOUS2 "\x42\x53\x20\xCF\xB0\xB3\xDE\xAA\xD7\xBD"                       // 10
#define TITLE_BS_ZELDA_ANCIENT "\x8D\xC4\x42\x53\xBE\xDE\xD9\xC0\xDE\x20\x8C\xC3\x91\xE3"     // 14
#define TITLE_BS_MIGHTY "\x42\x53\xCF\xB2\xC3\xA8\xCE\xDF\xB9\xAF\xC2"                       // 11
#define TITLE_BS_MARIO "\x42\x53\xCF\xD8\xB5\xBA\xDA\xB8\xBC\xAE\xDD\x20\x33\x8F\x54"         // 15
#define TITLE_SATELLITE_BIOS "Satellaview BS-X     "                                   // 21
#define TITLE_PRO_MAHJONG "\x83\x76\x83\x8D\x96\x83\x90\x9D\x81\x40\x8B\xC9\x82\x52"          // 14

// The broadcast magazines and shopping titles that share one satellite save
// area, with their title block at base ($7FC0 or $FFC0).
inline bool IsSharedSaveMagazine(uint32 base)
{
    return RomHas(base, "NP Magazine", 11) || RomHas(base + 4, TITLE_TORA, 10) ||
           RomHas(base + 5, TITLE_TORA, 10) || RomHas(base + 6, TITLE_TORA, 10) ||
           RomHas(base, TITLE_SANJI, 11) || RomHas(base, TITLE_KOUBO, 16) ||
           RomHas(base, TITLE_GOODS, 9) || RomHas(base, "FENEK", 5);
}

// Two-slot adapter game cartridge (not the adapter's own BIOS).
inline bool IsTwoSlotGame()
{
    return RomHas(0, "BANDAI SFC-ADX", 14) && !RomHas(16, "SFC-ADX BACKUP", 14);
}

inline bool IsTwoSlotBios()
{
    return RomHas(0, "BANDAI SFC-ADX", 14) && RomHas(16, "SFC-ADX BACKUP", 14);
}
