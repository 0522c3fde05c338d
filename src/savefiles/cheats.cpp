// The cheat list and its ".cht" file.
#include "cheats.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cpu.h"
#include "frontend.h"
#include "memmap.h"
#include "files.h"
#include "settings.h"

CheatDataRecord CheatData;

namespace {

// A block that maps memory directly is patched in place at no cycle cost
// (a ROM address thus patches the loaded image); special blocks go through
// the bus with the effects of an ordinary access.
uint8 *DirectLocation(uint32 address) {
    uint8 *entry = Memory.ReadMap[(address & 0xFFFFFF) >> 12];
    if ((uintptr_t)entry < BLOCK_KIND_COUNT)
        return nullptr;
    return entry + (address & 0xFFFF);
}

uint8 ReadCheatByte(uint32 address) {
    if (uint8 *p = DirectLocation(address))
        return *p;
    return BusReadByte(address & 0xFFFFFF);
}

void WriteCheatByte(uint32 address, uint8 value) {
    if (uint8 *p = DirectLocation(address))
        *p = value;
    else
        BusWriteByte(value, address & 0xFFFFFF);
    // The write may break the wait an idle loop was detected on.
    CpuState.WaitAddress = nullptr;
}

enum : uint8 { CHEAT_FLAG_DISABLED = 0x04, CHEAT_FLAG_SAVED_VALID = 0x08 };

}  // namespace

void InitCheatData() {
    CheatData.WorkRam = Memory.WorkRam;
    CheatData.SaveRam = Memory.SaveRam;
    CheatData.RegisterMirror = Memory.RegisterMirror;
}

void ApplyCheat(uint32 index) {
    if (index >= MAX_CHEATS)
        return;
    CheatEntry &c = CheatData.Cheats[index];
    if (!c.SavedValid)
        c.SavedByte = ReadCheatByte(c.Address);
    WriteCheatByte(c.Address, c.Value);
    c.SavedValid = 1;
}

void ApplyCheats() {
    if (!Settings.ApplyCheats)
        return;
    for (uint32 i = 0; i < CheatData.Count && i < MAX_CHEATS; i++)
        if (CheatData.Cheats[i].Enabled)
            ApplyCheat(i);
}

void RemoveCheatEffect(uint32 index) {
    if (index >= MAX_CHEATS)
        return;
    const CheatEntry &c = CheatData.Cheats[index];
    if (c.SavedValid)
        WriteCheatByte(c.Address, c.SavedByte);
}

void AddCheat(bool readByte, uint32 address, uint8 value) {
    if (CheatData.Count >= MAX_CHEATS)
        return;
    CheatEntry &c = CheatData.Cheats[CheatData.Count];
    c.Address = address & 0xFFFFFF;
    c.Value = value;
    c.Enabled = 1;
    if (readByte) {
        c.SavedByte = ReadCheatByte(c.Address);
        c.SavedValid = 1;
    }
    CheatData.Count++;
}

void EnableCheat(uint32 index) {
    if (index < CheatData.Count && !CheatData.Cheats[index].Enabled) {
        CheatData.Cheats[index].Enabled = 1;
        ApplyCheat(index);
    }
}

void DisableCheat(uint32 index) {
    if (index < CheatData.Count && CheatData.Cheats[index].Enabled) {
        RemoveCheatEffect(index);
        CheatData.Cheats[index].Enabled = 0;
    }
}

void DeleteCheat(uint32 index) {
    if (index >= CheatData.Count)
        return;
    if (CheatData.Cheats[index].Enabled)
        RemoveCheatEffect(index);
    memmove(&CheatData.Cheats[index], &CheatData.Cheats[index + 1],
            (CheatData.Count - index - 1) * sizeof(CheatEntry));
    CheatData.Count--;
}

void RemoveAllCheatEffects() {
    for (uint32 i = 0; i < CheatData.Count && i < MAX_CHEATS; i++)
        if (CheatData.Cheats[i].Enabled)
            RemoveCheatEffect(i);
}

void DeleteAllCheats() {
    RemoveAllCheatEffects();
    CheatData.Count = 0;
}

namespace {

// The same name with the suffix in the other spelling (".cht" <-> ".CHT"),
// or empty when the name has no such suffix.
std::string OtherSuffixSpelling(const char *path) {
    std::string other = path;
    const size_t dot = other.rfind('.');
    if (dot == std::string::npos || other.size() - dot != 4 || strcasecmp(other.c_str() + dot, ".cht") != 0)
        return std::string();
    for (size_t i = dot + 1; i < other.size(); i++)
        other[i] = (char)(other[i] == tolower((unsigned char)other[i]) ? toupper((unsigned char)other[i])
                                                                      : tolower((unsigned char)other[i]));
    return other;
}

}  // namespace

void UnpackCheatRecord(const uint8 *record, CheatEntry &c) {
    c.Enabled = !(record[0] & CHEAT_FLAG_DISABLED);
    c.SavedValid = (record[0] & CHEAT_FLAG_SAVED_VALID) != 0;
    c.Value = record[1];
    c.Address = (record[2] | (record[3] << 8) | ((uint32)record[4] << 16)) & 0xFFFFFF;
    c.SavedByte = record[5];
    memcpy(c.Name, record + 8, 20);
    c.Name[20] = 0;
}

void PackCheatRecord(const CheatEntry &c, bool first, uint8 *record) {
    memset(record, 0, CHEAT_RECORD_SIZE);
    if (first) {
        record[6] = 254;
        record[7] = 252;
    }
    record[0] = (uint8)((c.Enabled ? 0 : CHEAT_FLAG_DISABLED) | (c.SavedValid ? CHEAT_FLAG_SAVED_VALID : 0));
    record[1] = c.Value;
    record[2] = (uint8)c.Address;
    record[3] = (uint8)(c.Address >> 8);
    record[4] = (uint8)(c.Address >> 16);
    record[5] = c.SavedByte;
    // The first 19 characters; a shorter name ends with its NUL.
    memcpy(record + 8, c.Name, strnlen(c.Name, 19));
}

int LoadCheatFileImage(const uint8 *data, size_t size) {
    CheatData.Count = 0;
    for (size_t pos = 0; CheatData.Count < MAX_CHEATS && size - pos >= CHEAT_RECORD_SIZE; pos += CHEAT_RECORD_SIZE)
        UnpackCheatRecord(data + pos, CheatData.Cheats[CheatData.Count++]);
    return 1;
}

namespace {

// What the last load found at its file: an exit may delete the file only
// when the list came from it, and may write it only when it was read or
// was not there.
struct CheatFileRecord {
    std::string Path;
    std::string Opened;  // the file read: Path or its other suffix spelling
    bool ReadRecords;    // opened and read without error, with at least one record
    bool Unreadable;     // there, but could not be opened or read
    std::string List;    // ListImage of the list as read (or last saved)
};
CheatFileRecord LoadedCheatFile;

// The list as the player sees it, to tell whether it changed since it was
// read: the records without the saved byte and its flag, which the running
// game alone changes.
std::string ListImage() {
    std::string image;
    uint8 record[CHEAT_RECORD_SIZE];
    for (uint32 i = 0; i < CheatData.Count && i < MAX_CHEATS; i++) {
        PackCheatRecord(CheatData.Cheats[i], i == 0, record);
        record[0] &= (uint8)~CHEAT_FLAG_SAVED_VALID;
        record[5] = 0;
        image.append((const char *)record, sizeof record);
    }
    return image;
}

}  // namespace

int CheatFileSaveError;
bool CheatFileRemoveFailed;

namespace {

FILE *OpenCheatFile(const char *path, FileOpenResult &opened) {
    FILE *f = OpenFileToRead(path, &opened);
    LoadedCheatFile.Opened = path;
    if (!f && opened == FILE_MISSING) {
        const std::string other = OtherSuffixSpelling(path);
        if (!other.empty()) {
            f = OpenFileToRead(other.c_str(), &opened);
            if (f || opened == FILE_UNREADABLE)
                LoadedCheatFile.Opened = other;
        }
    }
    return f;
}

}  // namespace

int LoadCheatFile(const char *path) {
    // The list is the file's or empty, never the previous game's.
    CheatData.Count = 0;
    LoadedCheatFile = CheatFileRecord{path ? path : "", "", false, false, ""};
    if (!path)
        return 0;
    FileOpenResult opened = FILE_MISSING;
    FILE *f = OpenCheatFile(path, opened);
    if (!f) {
        if (opened == FILE_UNREADABLE) {
            LoadedCheatFile.Unreadable = true;
            ShowCoreMessage(4, 0, CHEAT_FILE_UNREADABLE_TEXT);
        }
        return 0;
    }
    // The whole file first (no more than the list can take), so a file that
    // fails half way gives no list rather than part of one.
    uint8 image[MAX_CHEATS * CHEAT_RECORD_SIZE];
    const size_t size = fread(image, 1, sizeof image, f);
    const bool failed = ferror(f) != 0;
    fclose(f);
    // A file shorter than one record holds no cheat: an empty list, and
    // the file stays unless the player adds cheats, which are saved over it.
    if (failed) {
        LoadedCheatFile.Unreadable = true;
        ShowCoreMessage(4, 0, CHEAT_FILE_UNREADABLE_TEXT);
        return 0;
    }
    LoadCheatFileImage(image, size);
    LoadedCheatFile.ReadRecords = CheatData.Count > 0;
    LoadedCheatFile.List = ListImage();
    return 1;
}

int SaveCheatFile(const char *path) {
    if (!path)
        return 0;
    const bool loadedHere = LoadedCheatFile.Path == path;
    CheatFileSaveError = 0;
    CheatFileRemoveFailed = false;
    // A list as it was read is in its file already: the file is left
    // alone (a read-only one too, which the player locked on purpose).
    if (loadedHere && ListImage() == LoadedCheatFile.List)
        return 1;
    if (CheatData.Count == 0) {
        // Only a list read from the file and since emptied deletes it; a
        // file that stays (read-only, or in a folder that may not be
        // written) keeps its cheats, which the caller says.
        if (loadedHere && LoadedCheatFile.ReadRecords) {
            if (!RemoveSavedFile(LoadedCheatFile.Opened.c_str())) {
                CheatFileSaveError = errno ? errno : EIO;
                CheatFileRemoveFailed = true;
                return 0;
            }
            LoadedCheatFile.ReadRecords = false;
            LoadedCheatFile.List.clear();
        }
        return 1;
    }
    if (loadedHere && LoadedCheatFile.Unreadable)
        return 0;  // never a list in place of a file that was not read
    uint8 image[MAX_CHEATS * CHEAT_RECORD_SIZE];
    const uint32 count = CheatData.Count < MAX_CHEATS ? CheatData.Count : MAX_CHEATS;
    for (uint32 i = 0; i < count; i++)
        PackCheatRecord(CheatData.Cheats[i], i == 0, image + i * CHEAT_RECORD_SIZE);
    if (!WriteFileAtomically(path, image, count * CHEAT_RECORD_SIZE)) {
        CheatFileSaveError = errno;
        return 0;
    }
    if (loadedHere) {
        // The file now holds this list.
        LoadedCheatFile.ReadRecords = true;
        LoadedCheatFile.Unreadable = false;
        LoadedCheatFile.Opened = path;
        LoadedCheatFile.List = ListImage();
    }
    return 1;
}
