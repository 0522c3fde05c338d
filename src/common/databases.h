// The per-game databases in the start directory, one section per game named
// by the name-database CRC-32 ("%08X" of RomNameInfo.Crc32): descriptive texts
// from "TOV_DB.ini", the user's named code sets from "TOV_CHT.ini" and the
// emulation overrides from "TOV_USER.ini". The files are only read. The
// console calls the two cartridge-time readers at the end of its per-game
// fixes; the program's settings folder defines them.
#pragma once
#include "port.h"

// Overrides from "TOV_USER.ini", after the built-in per-title fixes.
void LoadUserGameSettings();
// The user's code sets from "TOV_CHT.ini", right after the overrides.
void LoadCheatDatabase();
// The game's texts from "TOV_DB.ini", for the database window.
void LoadGameInfoDatabase();

// Folder the per-game databases are looked for in (the start directory).
// Empty means the current directory.
extern char GameDatabaseFolder[260];

// The value "TOV_USER.ini" keys hold when they mean "not set".
enum : int32 { USER_SETTING_UNSET = 10000 };
// The range each "TOV_USER.ini" key is taken in, in the order they are read.
struct UserSettingBound {
    const char *Key;
    int32 Min, Max;
    void (*Store)(int32 value);
};
extern const UserSettingBound USER_SETTING_BOUNDS[];
extern const uint32 USER_SETTING_BOUND_COUNT;

enum : uint32 {
    GAME_INFO_MESSAGES = 99,       // slots; the first GAME_INFO_MESSAGES_READ are read
    GAME_INFO_MESSAGES_READ = 20,
    GAME_INFO_TIPS = 99,
    GAME_INFO_SLOT_SIZE = 2048,
};

// The game's texts from "TOV_DB.ini", each ending with a zero byte and kept
// as the file's bytes (CP932 on the files players have).
struct GameInfoRecord {
    char Title[256];
    char GameCode[64];
    char Maker[256];
    char ReleaseDate[256];
    char Price[256];
    char Work[512];  // how well the game runs
    char Messages[GAME_INFO_MESSAGES][GAME_INFO_SLOT_SIZE];
    char Tips[GAME_INFO_TIPS][GAME_INFO_SLOT_SIZE];
};
extern GameInfoRecord GameInfo;

// 1 when "TOV_DB.ini" existed at the last read.
extern uint8 GameInfoFilePresent;
// Set by the database window once it has read the game's texts; cleared by
// the front end whenever a ROM is loaded or opened.
extern uint8 GameInfoLoaded;
