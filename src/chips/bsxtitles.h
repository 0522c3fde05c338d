// The broadcast titles the satellite add-on's load-time and running code key
// on, as the Shift-JIS bytes their headers hold, and the tests they are
// compared with. Private to bsx.cpp, bsxload.cpp and bsxrun.cpp.
#pragma once
#include <cstring>

#include "memmap.h"
#include "romtitles.h"

// A header title: its first Length bytes are compared.
struct BsxTitle {
    const char *Bytes;
    uint32 Length;
};
#define BSX_TITLE(name, bytes) inline constexpr BsxTitle name{bytes, sizeof(bytes) - 1}

BSX_TITLE(T_ZELDA_PART1, "BS ZELDA PART1");
BSX_TITLE(T_ZELDA_EP3, "\x42\x53\x20\x5A\x45\x4C\x44\x41\x91\xE6\x82\x52\x98\x62");
BSX_TITLE(T_ZELDA_LEGEND2, "\x42\x53\xBE\xDE\xD9\xC0\xDE\x82\xCC\x93\x60\x90\xE0\x82\x51");
BSX_TITLE(T_ZELDA1, "BS ZELDA1      ");
BSX_TITLE(T_ZELDA, "BS ZELDA");
BSX_TITLE(T_TANTEI, TITLE_BS_TANTEI);
BSX_TITLE(T_TANTEI_FIRST, TITLE_BS_TANTEI "\x91\x4F");
BSX_TITLE(T_TANTEI_MIDDLE, TITLE_BS_TANTEI "\x92\x86");
BSX_TITLE(T_TANTEI_LAST, TITLE_BS_TANTEI "\x8C\xE3");
BSX_TITLE(T_ONIGASHIMA, "\x82\x61\x82\x72\x90\x56\x81\x45\x8B\x53\x83\x96\x93\x87");
BSX_TITLE(T_TREASURE, "\xC4\xDA\xBC\xDE\xAC\xB0\xA5\xBA\xDD\xCC\xD8\xB8\xBD");
BSX_TITLE(T_RADICAL, "\xD7\xBC\xDE\xB6\xD9\xA5\xC4\xDE\xD8\xB0\xCF\xB0\xBD\xDE");
BSX_TITLE(T_DYNAMAMI, "\xC0\xDE\xB2\xC5\xCF\xB2\xA5\xC4\xDA\xB0\xBB\xB0");
BSX_TITLE(T_SOUND_JOURNAL4, "\xBB\xB3\xDD\xC4\xDE\xBC\xDE\xAC\xB0\xC5\xD9\x20\x23\x34");
BSX_TITLE(T_SHIREN, "\x95\x97\x97\x88\x82\xCC\x83\x56\x83\x8C\x83\x93\x82\x61\x82\x72");
BSX_TITLE(T_PARLOR, "BS Parlor(");
BSX_TITLE(T_SJ_LOVERS2, "SJ Lovers Vol.2");
BSX_TITLE(T_TAMORI, "\x20\xC0\xD3\xD8\x82\xCC\xCB\xDF\xB8\xDB\xBD");
BSX_TITLE(T_PALACE, "\x83\x70\x83\x8C\x83\x58\x8A\xD7\x97\x8E");
BSX_TITLE(T_RED_KNIGHT, "\x90\xD4\x82\xA2\x97\xB3\x8B\x52\x8E\x6D");
BSX_TITLE(T_THIEVES, "\x90\xB3\x8B\x60\x82\xCC\x93\x90\x91\xAF\x92\x63");
BSX_TITLE(T_BEGINNING, "\x8E\x6E\x82\xDC\x82\xE8\x82\xCC\x82\xC6\x82\xAB");
BSX_TITLE(T_NICHIBUTSU, "\xC6\xC1\xCC\xDE\xC2\xCF\xB0\xBC\xDE\xAC\xDD");
BSX_TITLE(T_SATELLA_WALKER, "\xBB\xC3\xD7\xB3\xAB\xB0\xB6\xB0");
BSX_TITLE(T_SATELLA_WALKER2, "\xBB\xC3\xD7\xB3\xAB\x2D\xB6\x2D");
BSX_TITLE(T_BS_ZELDA, TITLE_BS_ZELDA);
BSX_TITLE(T_FAMITSU, "\x42\x53\x20\xCC\xA7\xD0\x92\xCA");
BSX_TITLE(T_MIGHTY, TITLE_BS_MIGHTY);
BSX_TITLE(T_MIGHTY1, TITLE_BS_MIGHTY "1week");
BSX_TITLE(T_MIGHTY2, TITLE_BS_MIGHTY "2week");
BSX_TITLE(T_MIGHTY3, TITLE_BS_MIGHTY "3week");
BSX_TITLE(T_MARIO_USA, "\x42\x53\xCF\xD8\xB5\x55\x53\x41");
BSX_TITLE(T_FZERO, "BS F-ZERO");
BSX_TITLE(T_FZERO_SPACE, "BS F-ZERO ");
BSX_TITLE(T_EXCITEBIKE, "\x45\x58\xCA\xDE\xB2\xB8\x20\xBD\xC0\xBC\xDE\xB1\xD1");
BSX_TITLE(T_STADIUM, "\x83\x58\x83\x5E\x83\x57\x83\x41\x83\x80");
BSX_TITLE(T_MARVELOUS, TITLE_BS_MARVELOUS);
BSX_TITLE(T_MARVELOUS2, "\x42\x53\x20\xCF\xB0\xB3\x22\xAA\xD7\xBD");
BSX_TITLE(T_SPRIGGAN, "\x42\x53\xBD\xCC\xDF\xD8\xB6\xDE\xDD\xA5\xCA\xDF\xDC\xB0\xC4\xDE");
BSX_TITLE(T_MARIO_COLLECTION, "\x42\x53\xCF\xD8\xB5\xBA\xDA\xB8\xBC\xAE\xDD");
BSX_TITLE(T_DRAGON_QUEST, "BS DRAGON QUEST");
BSX_TITLE(T_MAR, "\x42\x53\x20\xCF\xB0");

// Names compared over the whole trimmed title, terminator included.
#define BSX_NAME(name, bytes) inline constexpr BsxTitle name{bytes, sizeof(bytes)}
BSX_NAME(N_GURUGURU, "\x82\xAE\x82\xE9\x82\xAE\x82\xE9\x83\x7B\x81\x5B\x83\x8B");
BSX_NAME(N_BASEBALL, "\x83\x78\x81\x5B\x83\x58\x83\x7B\x81\x5B\x83\x8B");
BSX_NAME(N_KIRBY_BASEBALL, "\xB6\xB0\xCB\xDE\xA8\x82\xCC\xCD\xDE\xB0\xBD\xCE\xDE\xB0\xD9");
BSX_NAME(N_ARRANGE_BALL, "\x83\x41\x83\x8C\x83\x93\x83\x57\x83\x7B\x81\x5B\x83\x8B");
BSX_NAME(N_CANNON_BALL, "\x83\x4C\x83\x83\x83\x6D\x83\x93\x83\x7B\x81\x5B\x83\x8B");
BSX_NAME(N_HOSHIKUZUSHI, "\x90\xAF\x82\xAD\x82\xB8\x82\xB5");
BSX_NAME(N_KIRBY_PACHINKO, "\xB6\xB0\xCB\xDE\xA8\x82\xCC\xCA\xDF\xC1\xDD\xBA");
BSX_NAME(N_PINBALL, "\x83\x73\x83\x93\x83\x7B\x81\x5B\x83\x8B");
BSX_NAME(N_FZERO, "F-ZERO");
BSX_NAME(N_FZERO2_PRACTICE, "\x42\x53\x46\x2D\x5A\x45\x52\x4F\x32\xCC\xDF\xD7\xB8\xC3\xA8\xBD");

inline bool HeaderHas(uint32 base, const BsxTitle &t)
{
    return std::memcmp(Memory.Rom + base, t.Bytes, t.Length) == 0;
}
// Tests on one layout's header; they fail for an image of the other layout.
inline bool HiTitle(const BsxTitle &t) { return Memory.IsHiRom && HeaderHas(0xFFC0, t); }
inline bool LoTitle(const BsxTitle &t) { return Memory.IsLoRom && HeaderHas(0x7FC0, t); }
inline bool NameIs(const BsxTitle &t) { return std::memcmp(Memory.RomName, t.Bytes, t.Length) == 0; }

// The week of the four-week titles, in their image.
constexpr uint32 BSX_WEEK_BYTE = 0x5BC9B;

// The layout's header in the broadcast form (title byte 21 zero).
inline bool HiBroadcast() { return Memory.IsHiRom && Memory.Rom[0xFFD4] == 0; }
inline bool LoBroadcast() { return Memory.IsLoRom && Memory.Rom[0x7FD4] == 0; }

// The header marks the title's save RAM as the add-on's shared save RAM.
inline bool SharedSaveHeader()
{
    return (Memory.IsHiRom && !(Memory.Rom[0xFFD9] & 0x10)) || (Memory.IsLoRom && !(Memory.Rom[0x7FD9] & 0x10));
}

// Reads up to limit bytes of a file under the save folder (relative uses
// "/"); -1 when it cannot be read (ReadImageFile: a missing file silently).
long BSXReadSaveFolderFile(const char *relative, uint8 *buffer, uint32 limit);

// The stream clock at 18:00:00 on the host's local date.
void BSXSetStreamClockFromHost();
