// The cheat list: up to 75 single-byte patches of the bus, written again at
// the end of every frame, kept per game in a ".cht" file of 28-byte records.
#pragma once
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

struct CheatDataRecord {
    CheatEntry Cheats[MAX_CHEATS];
    uint32 Count;
    uint8 *WorkRam;
    uint8 *SaveRam;
    uint8 *RegisterMirror;
};
extern CheatDataRecord CheatData;

void InitCheatData();
int LoadCheatFile(const char *path);   // 0 when it cannot be opened; replaces the list
int SaveCheatFile(const char *path);   // an empty list deletes the file
void ApplyCheats();
void ApplyCheat(uint32 index);
void RemoveCheatEffect(uint32 index);
void AddCheat(bool readByte, uint32 address, uint8 value);
void EnableCheat(uint32 index);
void DisableCheat(uint32 index);
void DeleteCheat(uint32 index);
void RemoveAllCheatEffects();
void DeleteAllCheats();
