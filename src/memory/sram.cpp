// Battery RAM: the cartridge's save RAM in its ".srm" file, with the S-RTC
// clock block riding behind it, one file per slot game for the two-slot
// adapter, and the shared save file of satellite titles.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "bsx.h"
#include "sdd1.h"
#include "spc7110.h"
#include "srtc.h"
#include "gamefix.h"
#include "memmap.h"
#include "settings.h"
#include "frontend.h"
#include "files.h"

namespace {

constexpr uint32 kMaxFileBytes = 0x20000;     // what a ".srm" holds at most
constexpr uint32 kSaveRamBytes = 0x80000;     // the SaveRam buffer
constexpr uint32 kCopierHeader = 512;
constexpr uint32 kSrtcBlock = 25;

// Whose save RAM SaveRam holds: the image file of the game whose battery RAM
// was last loaded (or filled). A save for any other file would write another
// game's data into it, so it is refused.
std::string LoadedFor;
bool Loaded;

void MarkLoaded() {
    LoadedFor = Memory.RomFileName;
    Loaded = true;
}

bool LoadedForThisGame() { return Loaded && LoadedFor == Memory.RomFileName; }

bool BroadcastHeader() {
    return (Memory.IsHiRom && Memory.Rom[0xFFD4] == 0) || (Memory.IsLoRom && Memory.Rom[0x7FD4] == 0);
}

bool SharedSatelliteSave() {
    return Settings.SatellitePresent && !Settings.SatelliteBiosImage && ExtraSettings.BsxSharingSram &&
           Settings.SatelliteSharedSramTitle;
}

std::string SharedSatellitePath() {
    std::string path = SaveFolder[0] ? SaveFolder : ".";
    path += '/';
    path += BSXSaveFileName();
    return path;
}

// The files of the last load that exist but could not be read: a save
// must not put a blank save RAM (or a fresh clock, or a log without the
// file's entries) in place of the player's own.
std::vector<std::string> UnreadableFiles;

bool UnreadableAtLoad(const char *path) {
    for (const std::string &kept : UnreadableFiles)
        if (kept == path)
            return true;
    return false;
}

// A file read again is judged by that read alone.
void ForgetUnreadable(const char *path) { std::erase(UnreadableFiles, std::string(path)); }

const char *const UNREADABLE_TEXTS[KEPT_FILE_KINDS] = {BATTERY_RAM_UNREADABLE_TEXT, CLOCK_FILE_UNREADABLE_TEXT,
                                                       SDD1_LOG_UNREADABLE_TEXT};

// Runs body with RomFileName naming the slot's game, so BuildFileName
// gives that game's file.
template <typename Body>
void WithSlotName(const char *slotPath, Body body) {
    std::string saved = Memory.RomFileName;
    CopyPathField(Memory.RomFileName, slotPath);
    body(BuildFileName(".srm"));
    CopyPathField(Memory.RomFileName, saved.c_str());
}

uint32 SaveRamLength() {
    uint8 code = Memory.SaveRamSizeCode;
    if (code == 0)
        return 0;
    // Codes past 9 would name more than the whole buffer (16 marks SuperFX
    // cartridges, and 22 and up overflow 32 bits); the length never exceeds
    // what SaveRam holds.
    if (code >= 9)
        return kSaveRamBytes;
    return 1u << (code + 10);
}

// Bytes of a slot game's save area, within its 64 KiB; false for no save area.
bool SlotSramBytes(uint32 code, uint32 *bytes) {
    if (code == 0)
        return false;
    *bytes = code >= 6 ? (uint32)TWO_SLOT_SRAM_AREA : 1u << (code + 10);
    return true;
}

}  // namespace

BatteryRamSaveRecord LastBatteryRamSave;

long ReadKeptFile(KeptFileKind kind, const char *path, uint8 *data, uint32 limit) {
    if (!path)
        return -1;
    ForgetUnreadable(path);
    const char *reason;
    const long got = ReadFileToLimit(path, data, limit, &reason);
    if (reason)
        RefuseKeptFile(kind, path, reason);
    return got;
}

void RefuseKeptFile(KeptFileKind kind, const char *path, const char *reason) {
    if (!UnreadableAtLoad(path))
        UnreadableFiles.push_back(path);
    snprintf(CoreMessageText, sizeof CoreMessageText, UNREADABLE_TEXTS[kind], path, reason);
    ShowCoreMessage(4, 0, CoreMessageText);
}

// The record keeps the worst result of the save and its file, and a note of
// every file not written.
bool SaveKeptFile(KeptFileKind kind, const char *path, const uint8 *data, uint32 length) {
    uint8 outcome = BATTERY_RAM_SAVED;
    int error = 0;
    if (UnreadableAtLoad(path))
        outcome = BATTERY_RAM_KEPT;
    else if (!WriteFileAtomically(path, data, length)) {
        outcome = BATTERY_RAM_SAVE_FAILED;
        error = errno;
    }
    BatteryRamSaveRecord &record = LastBatteryRamSave;
    if (outcome > record.Outcome) {
        record.Outcome = outcome;
        if (outcome != BATTERY_RAM_SAVED)
            snprintf(record.Path, sizeof record.Path, "%s", path);
    }
    if (outcome != BATTERY_RAM_SAVED && record.NoteCount < KEPT_FILE_NOTES) {
        KeptFileNote &note = record.Notes[record.NoteCount++];
        note.Kind = kind;
        note.Outcome = outcome;
        note.Error = error;
        snprintf(note.Path, sizeof note.Path, "%s", path);
    }
    return outcome == BATTERY_RAM_SAVED;
}

// Writes a new file beside the old one and renames it over it, so a crash
// or a full disk never leaves a cut-off save in place of a good one.
bool WriteFileAtomically(const char *path, const uint8 *data, uint32 length) {
    return WriteWholeFile(path, data, length);
}

// path is often BuildFileName's buffer, which the chips' own file names
// reuse: a copy keeps it naming the battery file.
int CMemory::SaveBatteryRam(const char *given) {
    const std::string name = given ? given : "";
    const char *path = given ? name.c_str() : nullptr;
    LastBatteryRamSave.Outcome = BATTERY_RAM_NOT_SAVED;
    LastBatteryRamSave.Path[0] = 0;
    LastBatteryRamSave.NoteCount = 0;
    if (ExtraSettings.DisableOutputSram)
        return 0;
    if (!LoadedForThisGame())
        return 0;
    if (TwoSlotState.TwoSlotLoadMode == TWO_SLOT_LOAD_ACTIVE) {
        uint32 bytes;
        if (SlotSramBytes(TwoSlotState.SlotASramCode, &bytes) && TwoSlotState.SlotASram)
            WithSlotName(TwoSlotState.SlotAPath, [&](const char *name) {
                SaveKeptFile(KEPT_BATTERY_RAM, name, TwoSlotState.SlotASram, bytes);
            });
        if (SlotSramBytes(TwoSlotState.SlotBSramCode, &bytes) && TwoSlotState.SlotBSram)
            WithSlotName(TwoSlotState.SlotBPath, [&](const char *name) {
                SaveKeptFile(KEPT_BATTERY_RAM, name, TwoSlotState.SlotBSram, bytes);
            });
        return 0;
    }
    uint32 length = SaveRamLength();
    if (SharedSatelliteSave())
        return SaveKeptFile(KEPT_BATTERY_RAM, SharedSatellitePath().c_str(), SaveRam, length) ? 1 : 0;
    if (Settings.SRTCPresent) {
        // The clock block goes right behind the save RAM, when that still
        // lies inside the file; a larger save RAM carries no clock block.
        if (length + kSrtcBlock <= kMaxFileBytes) {
            SRTCPreSave();
            length += kSrtcBlock;
        }
    }
    if (Settings.SDD1Present)
        SDD1SaveLog();
    if (length > kMaxFileBytes)
        length = kMaxFileBytes;
    if (RomFileName[0] == 0)
        return 0;
    const bool saved = length != 0 && SaveKeptFile(KEPT_BATTERY_RAM, path, SaveRam, length);
    // The clock's file is its own: saved whatever became of the battery
    // file (left as it was at load, or a write that failed), so the clock is
    // not lost with it. Its own failure is noted for the exit.
    if (Settings.SPC7110RtcPresent)
        SPC7110SaveRtcFile();
    return saved ? 1 : 0;
}

int CMemory::LoadBatteryRam(const char *given) {
    const std::string name = given ? given : "";
    const char *path = given ? name.c_str() : nullptr;
    UnreadableFiles.clear();
    if (ExtraSettings.SkipSramLoad) {
        // Start from the fill byte rather than with the previous game's data,
        // which a later save would otherwise write into this game's file.
        memset(SaveRam, SRAMInitialValue, kSaveRamBytes);
        MarkLoaded();
        return 1;
    }
    if (TwoSlotState.TwoSlotLoadMode == TWO_SLOT_LOAD_ACTIVE) {
        memset(SaveRam, 0, 2 * TWO_SLOT_SRAM_AREA);
        struct Slot { uint32 code; uint8 *area; const char *path; };
        const Slot slots[2] = {{TwoSlotState.SlotASramCode, TwoSlotState.SlotASram, TwoSlotState.SlotAPath},
                               {TwoSlotState.SlotBSramCode, TwoSlotState.SlotBSram, TwoSlotState.SlotBPath}};
        for (const Slot &slot : slots) {
            uint32 bytes;
            if (!SlotSramBytes(slot.code, &bytes) || !slot.area)
                continue;
            WithSlotName(slot.path, [&](const char *name) {
                long got = ReadKeptFile(KEPT_BATTERY_RAM, name, slot.area, TWO_SLOT_SRAM_AREA);
                if (got < 0)
                    memset(slot.area, 0, TWO_SLOT_SRAM_AREA);  // nothing of a half-read file
                if (got == (long)(bytes + kCopierHeader))
                    memmove(slot.area, slot.area + kCopierHeader, bytes);
            });
        }
        MarkLoaded();
        return 1;
    }
    uint32 length = SaveRamLength();
    const uint8 fill = BroadcastHeader() ? 0 : SRAMInitialValue;
    memset(SaveRam, fill, kSaveRamBytes);
    MarkLoaded();
    if (SharedSatelliteSave()) {
        long got = ReadKeptFile(KEPT_BATTERY_RAM, SharedSatellitePath().c_str(), SaveRam, kMaxFileBytes);
        if (got < 0)
            memset(SaveRam, fill, kMaxFileBytes);
        SRTCPowerOn();
        return got < 0 ? 0 : 1;
    }
    if (length > kMaxFileBytes)
        length = kMaxFileBytes;
    // The chips' own files are read whatever the battery file holds: every
    // save writes them, and must never write one that was not read (nor
    // another game's log, left from before).
    if (Settings.SDD1Present)
        SDD1LoadLog();
    if (Settings.SPC7110RtcPresent)
        SPC7110LoadRtcFile();
    if (length == 0)
        return 1;
    long got = ReadKeptFile(KEPT_BATTERY_RAM, path, SaveRam, kMaxFileBytes);
    if (got < 0) {
        memset(SaveRam, fill, kMaxFileBytes);
        SRTCPowerOn();
        return 0;
    }
    if (got == (long)(length + kCopierHeader))
        memmove(SaveRam, SaveRam + kCopierHeader, length);
    if (got == (long)(length + kSrtcBlock)) {
        SRTCPostLoad();
        SRTCReset();
    } else {
        SRTCPowerOn();
    }
    return 1;
}
