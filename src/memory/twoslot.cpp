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

bool CMemory::ReadTwoSlotImages(const char *pathA, const char *pathB) {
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

bool CMemory::LoadTwoSlotGame(const char *pathA, const char *pathB) {
    memset(Rom, 0, MAX_ROM_SIZE);
    ClearTwoSlotState();
    CalculatedSize = 0;
    AddOnImageOffset = 0;
    LargeImageLayout = 0;
    if (Given(pathA))
        TwoSlotState.SlotASize = ReadRomFile(Rom, pathA, MAX_ROM_SIZE);
    if (!TwoSlotState.SlotASize && Given(pathB))
        TwoSlotState.SlotBSize = ReadRomFile(Rom, pathB, MAX_ROM_SIZE);
    TwoSlotState.TwoSlotLoadMode = TWO_SLOT_LOAD_ACTIVE;
    if (!ReadTwoSlotImages(pathA, pathB)) {
        ClearTwoSlotState();
        return false;
    }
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
