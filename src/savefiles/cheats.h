// The cheat list: up to 75 single-byte patches of the bus, written again at
// the end of every frame, kept per game in a ".cht" file of 28-byte records.
#pragma once
#include <cstddef>

#include "port.h"

enum : uint32 { MAX_CHEATS = 75, CHEAT_RECORD_SIZE = 28 };

struct CheatEntry {
    uint32 Address;      // 24-bit bus address
    uint8 Value;
    uint8 SavedByte;     // the byte found before the cheat first wrote
    uint8 Enabled;
    uint8 SavedValid;
    char Name[21];
};

enum : uint32 {
    CHEAT_SEARCH_WRAM_BYTES = 0x20000,
    CHEAT_SEARCH_SRAM_BYTES = 0x10000,
    CHEAT_SEARCH_IRAM_BYTES = 0x2000,   // the register mirror from 0x3000
};

struct CheatDataRecord {
    CheatEntry Cheats[MAX_CHEATS];
    uint32 Count;
    uint8 *WorkRam;
    uint8 *SaveRam;
    uint8 *RegisterMirror;
    // Cheat search: the values of the last pass and one candidate bit per
    // address (bit i % 32 of word i / 32).
    uint8 PreviousWorkRam[CHEAT_SEARCH_WRAM_BYTES];
    uint8 PreviousSaveRam[CHEAT_SEARCH_SRAM_BYTES];
    uint8 PreviousIram[CHEAT_SEARCH_IRAM_BYTES];
    uint32 WorkRamBits[CHEAT_SEARCH_WRAM_BYTES / 32];
    uint32 SaveRamBits[CHEAT_SEARCH_SRAM_BYTES / 32];
    uint32 IramBits[CHEAT_SEARCH_IRAM_BYTES / 32];
};
extern CheatDataRecord CheatData;

void InitCheatData();
// Replaces the list with the file's whole records (at most 75; a trailing
// partial record is ignored). The list is emptied first, so it is never the
// previous game's. 0 when the file cannot be opened or read (the list is
// then empty, as for a game without cheats; a file that is there but cannot
// be read is named in a message and left as it is); when it is found under
// the other spelling of its ".cht" suffix, that file is read.
int LoadCheatFile(const char *path);
// A file image of whole records (the fuzz target and tests feed it directly).
int LoadCheatFileImage(const uint8 *data, size_t size);
void UnpackCheatRecord(const uint8 *record, CheatEntry &c);
void PackCheatRecord(const CheatEntry &c, bool first, uint8 *record);
inline constexpr const char CHEAT_FILE_UNREADABLE_TEXT[] = "Cheat file could not be read: the file is left as it is";
// Written through a temporary file and a rename, only when the list changed
// since the last load read it from this file (a cheat added, deleted,
// enabled, disabled or edited; the saved byte and its flag, which the game
// changes, do not count): a list as read leaves the file as it is. An empty
// list deletes the file only when the last load read its records from it
// (the player has deleted them since); otherwise the file is left as it is.
// A list is never written over a file the last load could not read: 0
// then, as for a failed write. 1 on success.
int SaveCheatFile(const char *path);
// Why the last SaveCheatFile returned 0: its failed write's (or removal's)
// errno, or 0 when it left a file that could not be read at load as it is.
extern int CheatFileSaveError;
// Set when that 0 came from a file whose cheats were all deleted but which
// could not be removed, and so still holds them.
extern bool CheatFileRemoveFailed;
void ApplyCheats();
void ApplyCheat(uint32 index);
void RemoveCheatEffect(uint32 index);
void AddCheat(bool readByte, uint32 address, uint8 value);
void EnableCheat(uint32 index);
void DisableCheat(uint32 index);
void DeleteCheat(uint32 index);
void RemoveAllCheatEffects();
void DeleteAllCheats();

// ---------------------------------------------------------------------------
// Cheat search and code decoders
// ---------------------------------------------------------------------------

enum CheatCompare : uint32 {
    CHEAT_LESS = 0,
    CHEAT_GREATER = 1,
    CHEAT_LESS_EQUAL = 2,
    CHEAT_GREATER_EQUAL = 3,
    CHEAT_EQUAL = 4,
    CHEAT_NOT_EQUAL = 5,    // and any other value
};

// Copies work RAM, save RAM and I-RAM and makes every address a candidate.
void StartCheatSearch();
// Keeps the candidates whose current value (size 0-3: 1 to 4 bytes,
// little-endian) compares as asked with the value of the last pass, or with
// value. With update set, each kept candidate's byte becomes its new
// previous value.
void SearchCheatsForChange(uint32 compare, uint32 size, bool isSigned, bool update);
void SearchCheatsForValue(uint32 compare, uint32 size, int32 value, bool isSigned, bool update);
// Prints every candidate with its current byte to standard output.
void DumpCheatSearchResults();
// The candidate bit of a region's address (0 work RAM, 1 save RAM, 2 I-RAM).
bool CheatSearchCandidate(uint32 region, uint32 address);

bool IsHexString(const char *text, uint32 length);
// Each returns null on success, else the reason the code was refused.
const char *DecodeGoldFingerCode(const char *code, uint32 *address, bool *sram, uint8 *numBytes, uint8 bytes[3]);
const char *DecodeProActionReplayCode(const char *code, uint32 *address, uint8 *byte);
const char *DecodeGameGenieCode(const char *code, uint32 *address, uint8 *byte);
