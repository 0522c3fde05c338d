// The per-game databases read at cartridge identification: emulation
// overrides from "TOV_USER.ini" and the user's named code sets from
// "TOV_CHT.ini", both in the start directory, one section per game named by
// the name-database CRC-32 as "%08X".
#include <cstdio>

#include "apu.h"
#include "codes.h"
#include "cpu.h"
#include "gamefix.h"
#include "profile.h"
#include "romname.h"
#include "settings.h"

char GameDatabaseFolder[260];

namespace {

void DatabasePath(char (&path)[300], const char *file) {
    if (GameDatabaseFolder[0])
        snprintf(path, sizeof path, "%s/%s", GameDatabaseFolder, file);
    else
        snprintf(path, sizeof path, "%s", file);
}

void SectionName(char (&section)[9]) { snprintf(section, sizeof section, "%08X", RomNameInfo.Crc32); }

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

void LoadUserGameSettings() {
    char path[300], section[9];
    DatabasePath(path, "TOV_USER.ini");
    if (!ProfileFileExists(path))
        return;
    SectionName(section);
    int32 v;
    // Values that would stall or break the core are refused and the computed
    // value stays: a line that ends before its H-blank starts, a sound cycle
    // unit that never advances, a frame too short to reach V-blank, a
    // negative NMI delay.
    if (ReadOverride(section, "CPU_Speed", path, &v) && v > 0) {
        const int64 cycles = (int64)v * 1368 / 100;
        if (cycles >= Settings.HBlankStart && cycles <= INT32_MAX)
            Settings.CyclesPerLine = (int32)cycles;
    }
    if (ReadOverride(section, "APU_OneCycle", path, &v) && v > 0)
        SoundCpuState.CycleUnit = (uint32)v;
    if (ReadOverride(section, "MAX_NTSC_VCOUNTER", path, &v) && v >= MIN_LINES_PER_FRAME)
        CpuState.LinesPerFrameNtsc = (uint32)v;
    if (ReadOverride(section, "MAX_PAL_VCOUNTER", path, &v) && v >= MIN_LINES_PER_FRAME)
        CpuState.LinesPerFramePal = (uint32)v;
    if (ReadOverride(section, "NMITriggerPoint", path, &v) && v >= 0)
        CpuState.NMITriggerPoint = v;
    if (ReadOverride(section, "DisableIRQCycleCount", path, &v))
        CpuState.DisableIRQCycleCount = (uint8)v;
    if (ReadOverride(section, "TOV_IRQVBeamPos", path, &v))
        MaxVIrqLine = (uint16)v;
    if (ReadOverride(section, "SRAMInitialValue", path, &v))
        SRAMInitialValue = (uint8)v;
    if (ReadOverride(section, "RAMInitialValue", path, &v))
        RAMInitialValue = (uint8)v;
    if (ReadOverride(section, "APURAMInitialValue", path, &v))
        APURAMInitialValue = (uint8)v;
    if (ReadOverride(section, "TOV_Gamefix", path, &v))
        GameFixWord = (uint32)v;
    if (ReadOverride(section, "TriedInterleavedMode2", path, &v))
        CpuState.TriedInterleavedMode2 = (uint8)v;
    if (ReadOverride(section, "Normalsnap", path, &v))
        Settings.NormalSnap = (uint8)v;
    if (ReadOverride(section, "MultiPlayer5Master", path, &v))
        Settings.MultiPlayer5Allowed = (uint8)v;
    if (ReadOverride(section, "LatchedInterlace_Fix", path, &v))
        Settings.LatchedInterlace_Fix = (uint8)v;
    if (ReadOverride(section, "Shutdown", path, &v))
        Settings.IdleLoopSkipEnabled = (uint8)v;
    if (ReadOverride(section, "DaffyDuck", path, &v))
        Settings.DaffyDuck = (uint8)v;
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
        GetPrivateProfileStringA(section, key, "There is no code name.", name, sizeof name, path);
        snprintf(set.Name, sizeof set.Name, "\"%.97s\"", name);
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
