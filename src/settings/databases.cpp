// The per-game databases: emulation overrides from "TOV_USER.ini" and the
// user's named code sets from "TOV_CHT.ini", read at cartridge
// identification, and the game's texts from "TOV_DB.ini" for the database
// window. Every value comes from a file the user may have edited by hand, so
// each is checked before it is stored; texts are kept as their bytes.
#include "databases.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "apu.h"
#include "codes.h"
#include "cpu.h"
#include "gamefix.h"
#include "profile.h"
#include "romname.h"
#include "settings.h"

char GameDatabaseFolder[260];
GameInfoRecord GameInfo;
uint8 GameInfoFilePresent;
uint8 GameInfoLoaded;

namespace {

// Each reader starts from the file as it is on disk, so an edit made while
// the program runs counts from the next load.
void DatabasePath(char (&path)[300], const char *file) {
    ProfileForget();
    if (GameDatabaseFolder[0])
        snprintf(path, sizeof path, "%s/%s", GameDatabaseFolder, file);
    else
        snprintf(path, sizeof path, "%s", file);
}

void SectionName(char (&section)[9]) { snprintf(section, sizeof section, "%08X", RomNameInfo.Crc32); }

// A CP932 lead byte: the first of a two-byte character.
bool IsLeadByte(uint8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Cuts text to at most max bytes without splitting a two-byte character, so
// a name cut to its slot never ends in half a character that would swallow
// the byte after it when shown.
void CutText(char *text, size_t max) {
    size_t i = 0, len = strlen(text);
    while (i < len && i < max) {
        size_t step = IsLeadByte((uint8)text[i]) ? 2 : 1;
        if (i + step > len || i + step > max)
            break;
        i += step;
    }
    text[i] = 0;
}

// One text key into a field of N bytes.
template <size_t N>
void ReadText(const char *section, const char *key, const char *def, char (&field)[N], const char *path) {
    GetPrivateProfileStringA(section, key, def, field, N, path);
    CutText(field, N - 1);
}

// The shortest frame the frame loop can run: V-blank starts on the line after
// the picture and the joypads are read two lines later, for the taller
// (overscan) picture a game may switch to at any time.
constexpr int32 TALLEST_PICTURE_LINES = 239;
constexpr int32 MIN_LINES_PER_FRAME = TALLEST_PICTURE_LINES + 4;

// One override: the key's value when it is present and not "unset".
bool ReadOverride(const char *section, const char *key, const char *path, int32 *value) {
    *value = GetPrivateProfileIntA(section, key, USER_SETTING_UNSET, path);
    return *value != USER_SETTING_UNSET;
}

}  // namespace

// Every value the file can set has a range the frame loop and the sound CPU
// can take: at most 1024 lines of at most 13680 master cycles (10 times a
// normal line), sound-CPU cycles of at most 1000 master cycles, so that one
// frame's sums stay far inside 32 bits; bytes and flags within their field.
// A value outside its range, like a missing one, keeps the computed value.
const UserSettingBound USER_SETTING_BOUNDS[] = {
    // Percent of a normal line, and no shorter than the line's H-blank start.
    {"CPU_Speed", 1, 1000,
     [](int32 v) {
         if (v * 1368 / 100 >= Settings.HBlankStart)
             Settings.CyclesPerLine = v * 1368 / 100;
     }},
    {"APU_OneCycle", 1, 1000, [](int32 v) { SoundCpuState.CycleUnit = (uint32)v; }},
    {"MAX_NTSC_VCOUNTER", MIN_LINES_PER_FRAME, 1024, [](int32 v) { CpuState.LinesPerFrameNtsc = (uint32)v; }},
    {"MAX_PAL_VCOUNTER", MIN_LINES_PER_FRAME, 1024, [](int32 v) { CpuState.LinesPerFramePal = (uint32)v; }},
    // Instructions before a V-blank NMI is taken.
    {"NMITriggerPoint", 0, 1000, [](int32 v) { CpuState.NMITriggerPoint = v; }},
    {"DisableIRQCycleCount", 0, 1, [](int32 v) { CpuState.DisableIRQCycleCount = (uint8)v; }},
    {"TOV_IRQVBeamPos", 0, 1024, [](int32 v) { MaxVIrqLine = (uint16)v; }},  // 0: no limit
    {"SRAMInitialValue", 0, 255, [](int32 v) { SRAMInitialValue = (uint8)v; }},
    {"RAMInitialValue", 0, 255, [](int32 v) { RAMInitialValue = (uint8)v; }},
    {"APURAMInitialValue", 0, 255, [](int32 v) { APURAMInitialValue = (uint8)v; }},
    // A word of bits, taken whole.
    {"TOV_Gamefix", INT32_MIN, INT32_MAX, [](int32 v) { GameFixWord = (uint32)v; }},
    {"TriedInterleavedMode2", 0, 1, [](int32 v) { CpuState.TriedInterleavedMode2 = (uint8)v; }},
    {"Normalsnap", 0, 1, [](int32 v) { Settings.NormalSnap = (uint8)v; }},
    {"MultiPlayer5Master", 0, 1, [](int32 v) { Settings.MultiPlayer5Allowed = (uint8)v; }},
    {"LatchedInterlace_Fix", 0, 1, [](int32 v) { Settings.LatchedInterlace_Fix = (uint8)v; }},
    {"Shutdown", 0, 1, [](int32 v) { Settings.IdleLoopSkipEnabled = (uint8)v; }},
    {"DaffyDuck", 0, 1, [](int32 v) { Settings.DaffyDuck = (uint8)v; }},
};
const uint32 USER_SETTING_BOUND_COUNT = TAMRIKOV_ARRAY_SIZE(USER_SETTING_BOUNDS);

void LoadUserGameSettings() {
    char path[300], section[9];
    DatabasePath(path, "TOV_USER.ini");
    if (!ProfileFileExists(path))
        return;
    SectionName(section);
    // In the order of the table; each stores only a value in its range.
    for (const UserSettingBound &b : USER_SETTING_BOUNDS) {
        int32 v;
        if (ReadOverride(section, b.Key, path, &v) && v >= b.Min && v <= b.Max)
            b.Store(v);
    }
}

void LoadCheatDatabase() {
    char path[300], section[9];
    DatabasePath(path, "TOV_CHT.ini");
    // Every load starts with empty sets, so a game never gets the writes of
    // the game before, whether or not the database can be read.
    for (UserCodeSet &set : UserCodeSets) {
        strcpy(set.Name, " ");
        set.Count = 0;
        set.Kind = 0;
    }
    if (!ExtraSettings.UseIniDatabases || !ProfileFileExists(path))
        return;
    SectionName(section);
    for (uint32 s = 0; s < MAX_USER_CODE_SETS; s++) {
        UserCodeSet &set = UserCodeSets[s];
        char key[16];
        snprintf(key, sizeof key, "CODE%02u-ON", s + 1);
        int32 kind = GetPrivateProfileIntA(section, key, 0, path);
        if (kind < 1 || kind > 3)
            continue;
        // The slot holds the name in quotes and a terminator: 97 characters.
        char name[99];
        snprintf(key, sizeof key, "CODE%02u-NAME", s + 1);
        ReadText(section, key, "There is no code name.", name, path);
        CutText(name, sizeof set.Name - 3);
        const size_t n = strlen(name);
        set.Name[0] = '"';
        memcpy(set.Name + 1, name, n);
        set.Name[n + 1] = '"';
        set.Name[n + 2] = 0;
        for (uint32 i = 0; i < MAX_USER_CODES_PER_SET; i++) {
            snprintf(key, sizeof key, "CODE%02u-%02u", s + 1, i);
            uint32 code = (uint32)GetPrivateProfileIntA(section, key, 0, path);
            if (code < 0x7E000000u || code > 0x7FFFFFFFu || set.Count >= MAX_USER_CODES_PER_SET)
                continue;
            set.Values[set.Count] = (uint8)code;
            set.Offsets[set.Count] = (code >> 8) - 0x7E0000u;
            set.Count++;
            set.Kind = (uint8)kind;
        }
    }
}

namespace {

// One list of the game's texts: the keys keyFormat 01..count. Five present
// but empty keys in a row end the list; the slots after them stay empty.
void ReadTextList(const char *section, const char *keyFormat, char (*slots)[GAME_INFO_SLOT_SIZE],
                  uint32 count, const char *path) {
    char scratch[GAME_INFO_SLOT_SIZE] = "";
    uint32 emptyRun = 0;
    for (uint32 i = 0; i < count; i++) {
        if (emptyRun <= 4) {
            char key[24];
            snprintf(key, sizeof key, keyFormat, i + 1);
            ReadText(section, key, " ", scratch, path);
        }
        memcpy(slots[i], scratch, sizeof scratch);
        emptyRun = scratch[0] ? 0 : emptyRun + 1;
    }
}

}  // namespace

void LoadGameInfoDatabase() {
    if (!ExtraSettings.UseIniDatabases)
        return;
    char path[300], section[9];
    DatabasePath(path, "TOV_DB.ini");
    if (!ProfileFileExists(path)) {
        GameInfoFilePresent = 0;
        return;
    }
    GameInfoFilePresent = 1;
    SectionName(section);
    for (uint32 i = 0; i < GAME_INFO_MESSAGES_READ; i++)
        strcpy(GameInfo.Messages[i], " ");
    for (char(&tip)[GAME_INFO_SLOT_SIZE] : GameInfo.Tips)
        strcpy(tip, " ");
    ReadText(section, "GAME-NAME", "-", GameInfo.Title, path);
    ReadText(section, "GAME-ID", "-", GameInfo.GameCode, path);
    ReadText(section, "GAME-MAKER", "-", GameInfo.Maker, path);
    ReadText(section, "GAME-DATE", "-", GameInfo.ReleaseDate, path);
    ReadText(section, "GAME-PRICE", "-", GameInfo.Price, path);
    ReadText(section, "GAME-WORK", "-", GameInfo.Work, path);
    ReadTextList(section, "GAME-MESSAGE-%02u", GameInfo.Messages, GAME_INFO_MESSAGES_READ, path);
    ReadTextList(section, "GAME-TIP-%02u", GameInfo.Tips, GAME_INFO_TIPS, path);
}
