// Battery RAM: the cartridge's save RAM in its ".srm" file, with the S-RTC
// clock block riding behind it, one file per slot game for the two-slot
// adapter, and the shared save file of satellite titles.
#include <cstdio>
#include <string>

#include "bsx.h"
#include "sdd1.h"
#include "spc7110.h"
#include "srtc.h"
#include "gamefix.h"
#include "memmap.h"
#include "settings.h"
#include "frontend.h"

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

// Reads up to limit bytes; -1 when the file does not open.
long ReadFileInto(const char *path, uint8 *data, uint32 limit) {
    FILE *f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return -1;
    size_t got = fread(data, 1, limit, f);
    fclose(f);
    return (long)got;
}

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

// Writes a new file beside the old one and renames it over it, so a crash
// or a full disk never leaves a cut-off save in place of a good one.
bool WriteFileAtomically(const char *path, const uint8 *data, uint32 length) {
    if (!path || !*path)
        return false;
    std::string temp = std::string(path) + ".tmp";
    FILE *f = fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, length, f) == length;
    ok = (fflush(f) == 0) && ok;
    ok = (fclose(f) == 0) && ok;
    if (ok && rename(temp.c_str(), path) == 0)
        return true;
    remove(temp.c_str());
    return false;
}

int CMemory::SaveBatteryRam(const char *path) {
    if (ExtraSettings.DisableOutputSram)
        return 0;
    if (!LoadedForThisGame())
        return 0;
    if (TwoSlotState.TwoSlotLoadMode == TWO_SLOT_LOAD_ACTIVE) {
        uint32 bytes;
        if (SlotSramBytes(TwoSlotState.SlotASramCode, &bytes) && TwoSlotState.SlotASram)
            WithSlotName(TwoSlotState.SlotAPath, [&](const char *name) {
                WriteFileAtomically(name, TwoSlotState.SlotASram, bytes);
            });
        if (SlotSramBytes(TwoSlotState.SlotBSramCode, &bytes) && TwoSlotState.SlotBSram)
            WithSlotName(TwoSlotState.SlotBPath, [&](const char *name) {
                WriteFileAtomically(name, TwoSlotState.SlotBSram, bytes);
            });
        return 0;
    }
    uint32 length = SaveRamLength();
    if (SharedSatelliteSave())
        return WriteFileAtomically(SharedSatellitePath().c_str(), SaveRam, length) ? 1 : 0;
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
    if (length == 0 || RomFileName[0] == 0)
        return 0;
    if (!WriteFileAtomically(path, SaveRam, length))
        return 0;
    if (Settings.SPC7110RtcPresent)
        SPC7110SaveRtcFile();
    return 1;
}

int CMemory::LoadBatteryRam(const char *path) {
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
                long got = ReadFileInto(name, slot.area, TWO_SLOT_SRAM_AREA);
                if (got == (long)(bytes + kCopierHeader))
                    memmove(slot.area, slot.area + kCopierHeader, bytes);
            });
        }
        MarkLoaded();
        return 1;
    }
    uint32 length = SaveRamLength();
    memset(SaveRam, BroadcastHeader() ? 0 : SRAMInitialValue, kSaveRamBytes);
    MarkLoaded();
    if (SharedSatelliteSave()) {
        long got = ReadFileInto(SharedSatellitePath().c_str(), SaveRam, kMaxFileBytes);
        SRTCPowerOn();
        return got < 0 ? 0 : 1;
    }
    if (length > kMaxFileBytes)
        length = kMaxFileBytes;
    if (length == 0) {
        if (Settings.SDD1Present)
            SDD1LoadLog();
        return 1;
    }
    long got = ReadFileInto(path, SaveRam, kMaxFileBytes);
    if (got < 0) {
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
    if (Settings.SPC7110RtcPresent)
        SPC7110LoadRtcFile();
    return 1;
}
