// The two-slot adapter and the add-on base cartridge: combined images built
// from the adapter BIOS (or the base cartridge) and the small game images
// that plug into it.
#include <cstdio>
#include <string>

#include "cheats.h"
#include "spc7110.h"
#include "cpuexec.h"
#include "gamefix.h"
#include "memmap.h"
#include "settings.h"
#include "files.h"
#include "frontend.h"

TwoSlotStateRecord TwoSlotState;

static_assert(TWO_SLOT_PATH_SIZE == ROM_PATH_SIZE, "a slot path names the game as RomFileName does");

namespace {

const char kAdapterMagic[] = "BANDAI SFC-ADX";   // 14 bytes at the image start
const char kBiosMagic[] = "SFC-ADX BACKUP";      // 14 bytes at offset 16 of the BIOS

bool IsAdapterImage(const uint8 *image) { return memcmp(image, kAdapterMagic, 14) == 0; }

bool IsAdapterBios(const uint8 *image) { return IsAdapterImage(image) && memcmp(image + 16, kBiosMagic, 14) == 0; }

bool Given(const char *path) { return path && *path; }

std::string BiosPath(const char *name) {
    std::string path = SaveFolder[0] ? SaveFolder : ".";
    path += "/BIOS/";
    path += name;
    return path;
}

// Reads up to limit bytes of a BIOS file to the image start; the count read,
// -1 when the file does not open. A missing file is not reported; anything
// else at its name is refused at once and named with the reason.
long ReadBios(const char *name, uint32 limit, bool *refused = nullptr) {
    const std::string path = BiosPath(name);
    return ReadImageFile(path.c_str(), Memory.Rom, limit, BIOS_FILE_UNREADABLE_TEXT, refused);
}

// A slot game read to the image start moves behind the BIOS; its size is cut
// to what fits between its offset and the end of the image buffer.
uint32 PlaceSlotGame(uint32 size, uint32 offset) {
    if (size > MAX_ROM_SIZE - offset)
        size = MAX_ROM_SIZE - offset;
    memmove(Memory.Rom + offset, Memory.Rom, size);
    return size;
}


// What a two-slot start changes of the cartridge besides its image, kept so
// a start that cannot be made leaves the running game as it was.
struct LoadFields {
    TwoSlotStateRecord TwoSlot;
    char RomFileName[ROM_PATH_SIZE];
    uint32 CopierHeaderCount, CalculatedSize, AddOnImageOffset;
    uint8 LargeImageLayout, IsLoRom, IsHiRom;
};

LoadFields TakeLoadFields() {
    LoadFields f;
    f.TwoSlot = TwoSlotState;
    memcpy(f.RomFileName, Memory.RomFileName, sizeof f.RomFileName);
    f.CopierHeaderCount = Memory.CopierHeaderCount;
    f.CalculatedSize = Memory.CalculatedSize;
    f.AddOnImageOffset = Memory.AddOnImageOffset;
    f.LargeImageLayout = Memory.LargeImageLayout;
    f.IsLoRom = Memory.IsLoRom;
    f.IsHiRom = Memory.IsHiRom;
    return f;
}

void PutLoadFields(const LoadFields &f) {
    TwoSlotState = f.TwoSlot;
    memcpy(Memory.RomFileName, f.RomFileName, sizeof f.RomFileName);
    Memory.CopierHeaderCount = f.CopierHeaderCount;
    Memory.CalculatedSize = f.CalculatedSize;
    Memory.AddOnImageOffset = f.AddOnImageOffset;
    Memory.LargeImageLayout = f.LargeImageLayout;
    Memory.IsLoRom = f.IsLoRom;
    Memory.IsHiRom = f.IsHiRom;
}

// A slot's file that could not be read, named with the loader's reason.
void SaySlotUnread(char slot, const char *path) {
    snprintf(CoreMessageText, sizeof CoreMessageText, TWO_SLOT_GAME_UNREADABLE_TEXT, slot, path,
             LoadErrorText(LastLoadError));
    ShowCoreMessage(4, 0, CoreMessageText);
}

}  // namespace

long ReadImageFile(const char *path, uint8 *buffer, uint32 limit, const char *unreadableText, bool *refused) {
    const char *reason;
    const long got = ReadFileToLimit(path, buffer, limit, &reason);
    if (refused)
        *refused = reason != nullptr;
    if (reason) {
        snprintf(CoreMessageText, sizeof CoreMessageText, unreadableText, path, reason);
        ShowCoreMessage(4, 0, CoreMessageText);
    }
    return got;
}

void ClearTwoSlotState() { memset(&TwoSlotState, 0, sizeof TwoSlotState); }

bool CMemory::ReadTwoSlotImages(const char *pathA, const char *pathB, const char **unread) {
    TwoSlotStateRecord &ts = TwoSlotState;
    ts.SlotAOffset = TWO_SLOT_A_OFFSET;
    ts.SlotBOffset = TWO_SLOT_B_OFFSET;
    ts.SlotASram = SaveRam;
    ts.SlotBSram = SaveRam + TWO_SLOT_SRAM_AREA;
    if (ts.SlotASize) {
        ts.SlotASramCode = 3;
        ts.SlotASramMask = 0x1FFF;
        ApplyIpsPatch(pathA, CopierHeaderCount != 0, ts.SlotASize);
        CopyPathField(ts.SlotAPath, pathA);
        ts.SlotASize = PlaceSlotGame(ts.SlotASize, ts.SlotAOffset);
        if (ts.SlotASize && !ts.SlotBSize && Given(pathB)) {
            ts.SlotBSize = ReadRomFile(Rom, pathB, MAX_ROM_SIZE);
            if (!ts.SlotBSize && unread) {
                *unread = pathB;
                return false;
            }
            // A second copy of the BIOS, or anything but a slot game, is ignored.
            if (!IsAdapterImage(Rom) || IsAdapterBios(Rom))
                ts.SlotBSize = 0;
        }
    }
    if (ts.SlotBSize) {
        ts.SlotBSramCode = 3;
        ts.SlotBSramMask = 0x1FFF;
        ApplyIpsPatch(pathB, CopierHeaderCount != 0, ts.SlotBSize);
        CopyPathField(ts.SlotBPath, pathB);
        ts.SlotBSize = PlaceSlotGame(ts.SlotBSize, ts.SlotBOffset);
    }
    bool refused = false;
    if (ReadBios("SFMTBIOS.BIN", TWO_SLOT_BIOS_SIZE, &refused) < 30 || !IsAdapterBios(Rom)) {
        // One that could not be read was named with its reason already.
        if (!refused) {
            snprintf(CoreMessageText, sizeof CoreMessageText, TWO_SLOT_NO_BIOS_TEXT, BiosPath("SFMTBIOS.BIN").c_str());
            ShowCoreMessage(4, 0, CoreMessageText);
        }
        return false;
    }
    if (ts.SlotASize)
        CopyPathField(RomFileName, ts.SlotAPath);
    else if (ts.SlotBSize)
        CopyPathField(RomFileName, ts.SlotBPath);
    else
        CopyPathField(RomFileName, BiosPath("SFMTBIOS.BIN").c_str());
    IsLoRom = 1;
    IsHiRom = 0;
    if (ts.SlotASize) {
        CalculatedSize = ts.SlotASize;
        AddOnImageOffset = TWO_SLOT_A_OFFSET;
    } else if (ts.SlotBSize) {
        CalculatedSize = ts.SlotBSize;
        AddOnImageOffset = TWO_SLOT_B_OFFSET;
    } else {
        CalculatedSize = TWO_SLOT_BIOS_SIZE;
        AddOnImageOffset = 0;
    }
    return true;
}

bool CMemory::LoadTwoSlotGame(const char *pathA, const char *pathB, void (*leaveRunningGame)()) {
    // The images are put together apart from the running game's, which
    // goes on as it was when any of them cannot be read.
    uint8 *scratch = (uint8 *)calloc(ROM_BUFFER_SIZE, 1);
    if (!scratch) {
        LastLoadError = LOAD_OUT_OF_MEMORY;
        return false;
    }
    const LoadFields running = TakeLoadFields();
    uint8 *const image = Rom;
    Rom = scratch;
    ClearTwoSlotState();
    CalculatedSize = 0;
    AddOnImageOffset = 0;
    LargeImageLayout = 0;
    if (Given(pathA))
        TwoSlotState.SlotASize = ReadRomFile(Rom, pathA, MAX_ROM_SIZE);
    // A slot named but not read is refused with its file: the start would
    // be another game than the one chosen.
    const char *unread = Given(pathA) && !TwoSlotState.SlotASize ? pathA : nullptr;
    if (!unread && !TwoSlotState.SlotASize && Given(pathB) &&
        !(TwoSlotState.SlotBSize = ReadRomFile(Rom, pathB, MAX_ROM_SIZE)))
        unread = pathB;
    TwoSlotState.TwoSlotLoadMode = TWO_SLOT_LOAD_ACTIVE;
    const bool read = !unread && ReadTwoSlotImages(pathA, pathB, &unread);
    if (unread)
        SaySlotUnread(unread == pathA ? 'A' : 'B', unread);
    Rom = image;
    if (!read) {
        PutLoadFields(running);
        free(scratch);
        return false;
    }
    const LoadFields started = TakeLoadFields();
    PutLoadFields(running);
    if (leaveRunningGame)
        leaveRunningGame();
    PutLoadFields(started);
    memcpy(Rom, scratch, MAX_ROM_SIZE);
    free(scratch);
    FreeSdd1Tables();
    if (SPC7110PackRelease)
        SPC7110PackRelease();
    SRAMInitialValue = 0x60;
    LoadCheatFile(BuildFileName(".cht"));
    IdentifyCartridge(false);
    InitCheatData();
    ApplyCheats();
    ResetConsole();
    return true;
}

void CMemory::ReadSufamiTurboBios() {
    memmove(Rom + TWO_SLOT_A_OFFSET, Rom, 0x100000);
    ReadBios("SFMTBIOS.BIN", TWO_SLOT_BIOS_SIZE);
}

void CMemory::ReadSameGameBase() {
    memmove(Rom + 0x200000, Rom, 0x80000);
    ReadBios("SAMEGAME.BIN", 0x100000);
}
