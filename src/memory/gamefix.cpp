// Per-game fixes: the timing, chip handlers, idle-loop choices and fill bytes
// that individual cartridges need, chosen once per identification. The rules
// here run first, then the per-title table, the satellite set-up, and last
// the user's "TOV_USER.ini" overrides; every step simply overwrites what an
// earlier one stored.
#include "gamefix.h"

#include <strings.h>

#include "apu.h"
#include "bsx.h"
#include "dspchip.h"
#include "sa1.h"
#include "cpu.h"
#include "memmap.h"
#include "settings.h"

namespace {

bool TitleIs(const char *title) { return strcmp(Memory.RomName, title) == 0; }

bool TitleBegins(const char *prefix) { return strncmp(Memory.RomName, prefix, strlen(prefix)) == 0; }

bool GameCodeIs(const char *code) { return memcmp(Memory.GameCode, code, 4) == 0; }

bool GameCodeBegins(const char *code) { return memcmp(Memory.GameCode, code, 3) == 0; }

// "SDｶﾞﾝﾀﾞﾑGX"
const char kSdGundamGxKana[] = "SD\xB6\xDE\xDD\xC0\xDE\xD1GX";

void ChooseDspVariant() {
    DSPVariant = 0;
    if (TitleBegins("DUNGEON MASTER")) {
        DSPVariant = 1;
        DSPWriteHandler = DSP2Write;
        DSPReadHandler = DSP2Read;
    }
    if (TitleBegins(kSdGundamGxKana)) {
        // Later title rules compare against the new title.
        strcpy(Memory.RomName, "SD Gundam GX");
        DSPVariant = 2;
        DSPWriteHandler = DSP3Write;
        DSPReadHandler = DSP3Read;
        DSP3Reset();
    }
    if (TitleBegins("TOP GEAR 3000") || TitleBegins("PLANETS CHAMP TG3000")) {
        DSPVariant = 3;
        DSPWriteHandler = DSP4Write;
        DSPReadHandler = DSP4Read;
    }
}

void ChooseIdleLoopSkip() {
    static const char *const kNoSkipTitles[] = {"EARTHWORM JIM 2", "PRIMAL RAGE", "CLAY FIGHTER",
                                                "ClayFighter 2", "WeaponLord"};
    bool off = strncasecmp(Memory.RomName, "MADDEN", 6) == 0 || TitleBegins("NHL");
    for (const char *title : kNoSkipTitles)
        off = off || TitleIs(title);
    if (off)
        Settings.IdleLoopSkipEnabled = 0;
}

void ChooseLineLength() {
    Settings.CyclesPerLine = (int32)((uint32)Settings.CyclesPercentage * 1368u / 100u);
    bool normalSpeed = Settings.CyclesPercentage == 100;
    if (GameCodeIs("ASRJ") && normalSpeed)
        Settings.CyclesPerLine = 1299;
    if (GameCodeBegins("A3R"))
        Settings.CyclesPerLine = 1409;
    if (GameCodeIs("AWVP") || GameCodeIs("AWVE") || GameCodeIs("AWVJ")) {
        if (normalSpeed)
            Settings.CyclesPerLine = 1915;
        SoundCpuState.CycleUnit = 30;
    }
    if (GameCodeBegins("A3M") && normalSpeed)
        Settings.CyclesPerLine = 1504;
    // The only place the H-blank start follows the line length; later
    // per-title and user values of the line length leave it as it is here.
    Settings.HBlankStart = Settings.CyclesPerLine * 256 / 342;
}

// Where the SA-1 program of a title waits, and the bytes the main CPU writes
// to wake it. Wake addresses below 0x10000 with the I-RAM flag are bytes of
// the register mirror ($3xxx), others are offsets into the BW-RAM.
enum : uint8 { WAKE_NONE, WAKE_IRAM, WAKE_BWRAM };
struct Sa1IdleRow {
    char Code[5];
    uint32 IdlePc;
    uint8 Kind1;
    uint16 Wake1;
    uint8 Kind2;
    uint16 Wake2;
};
const Sa1IdleRow kSa1IdleRows[] = {
    {"ZBPJ", 0x0093F1, WAKE_IRAM, 0x304A, WAKE_NONE, 0},
    {"AEVJ", 0x0ED18D, WAKE_IRAM, 0x3000, WAKE_NONE, 0},
    {"A2DJ", 0x008B62, WAKE_NONE, 0, WAKE_NONE, 0},
    {"AZIJ", 0x008083, WAKE_IRAM, 0x3020, WAKE_NONE, 0},
    {"ZX3J", 0x0087F2, WAKE_IRAM, 0x30C4, WAKE_NONE, 0},
    {"AARJ", 0xC1F85A, WAKE_BWRAM, 0x0C64, WAKE_BWRAM, 0x0C66},
    {"A23J", 0xC25037, WAKE_BWRAM, 0x0C06, WAKE_BWRAM, 0x0C08},
    {"AIIJ", 0xC100BE, WAKE_BWRAM, 0x1002, WAKE_BWRAM, 0x1004},
    {"AITJ", 0x0080B7, WAKE_NONE, 0, WAKE_NONE, 0},
    {"AJ6J", 0xC0F74A, WAKE_NONE, 0, WAKE_NONE, 0},
    {"AJUJ", 0x00D926, WAKE_NONE, 0, WAKE_NONE, 0},
    {"AKAJ", 0x00F070, WAKE_NONE, 0, WAKE_NONE, 0},
    {"AFJJ", 0x0082D4, WAKE_BWRAM, 0x72A4, WAKE_NONE, 0},
    {"AFJE", 0x0082D4, WAKE_BWRAM, 0x72A4, WAKE_NONE, 0},
    {"AKFJ", 0x008C93, WAKE_IRAM, 0x300A, WAKE_IRAM, 0x300E},
    {"AKFE", 0x008CB8, WAKE_IRAM, 0x300A, WAKE_IRAM, 0x300E},
    {"ARWJ", 0xC0816F, WAKE_IRAM, 0x3000, WAKE_NONE, 0},
    {"ARWE", 0xC0816F, WAKE_IRAM, 0x3000, WAKE_NONE, 0},
    {"AVRJ", 0x0085F2, WAKE_IRAM, 0x3024, WAKE_NONE, 0},
    {"AO3J", 0x00DDDB, WAKE_IRAM, 0x37B4, WAKE_NONE, 0},
    {"AJOJ", 0x8084E5, WAKE_NONE, 0, WAKE_NONE, 0},
    {"APBJ", 0x00857A, WAKE_NONE, 0, WAKE_NONE, 0},
    {"AONJ", 0x00DF33, WAKE_IRAM, 0x37B4, WAKE_NONE, 0},
    {"AEPE", 0x003700, WAKE_IRAM, 0x3102, WAKE_NONE, 0},
    {"A3GE", 0x003700, WAKE_IRAM, 0x3102, WAKE_NONE, 0},
    {"A4RE", 0x009899, WAKE_IRAM, 0x3000, WAKE_NONE, 0},
    {"AGFJ", 0x0181BC, WAKE_NONE, 0, WAKE_NONE, 0},
    {"ASYJ", 0x00F2CC, WAKE_BWRAM, 0x7FFE, WAKE_BWRAM, 0x7FFC},
    {"AX2J", 0x00D675, WAKE_NONE, 0, WAKE_NONE, 0},
    {"A4WJ", 0xC048BE, WAKE_NONE, 0, WAKE_NONE, 0},
    {"AHJJ", 0xC1002A, WAKE_BWRAM, 0x0806, WAKE_BWRAM, 0x0808},
};

uint8 *WakeLocation(uint8 kind, uint16 offset) {
    switch (kind) {
    case WAKE_IRAM:
        return Memory.RegisterMirror ? Memory.RegisterMirror + offset : nullptr;
    case WAKE_BWRAM:
        return Memory.SaveRam ? Memory.SaveRam + offset : nullptr;
    }
    return nullptr;
}

// The idle-loop address is kept as the SA-1 bus address (bank in bits
// 16-23); the SA-1 core compares its program counter with it.
void ChooseSa1IdleLoop() {
    SA1State.SA1IdleLoopPc = 0;
    SA1State.SA1WakeAddress1 = nullptr;
    SA1State.SA1WakeAddress2 = nullptr;
    for (const Sa1IdleRow &row : kSa1IdleRows) {
        if (!GameCodeIs(row.Code))
            continue;
        SA1State.SA1IdleLoopPc = row.IdlePc;
        SA1State.SA1WakeAddress1 = WakeLocation(row.Kind1, row.Wake1);
        SA1State.SA1WakeAddress2 = WakeLocation(row.Kind2, row.Wake2);
    }
}

}  // namespace

void CMemory::ApplyGameFixes() {
    ChooseDspVariant();
    Settings.SRTCPresent = (RomType >> 4) == 5;
    CpuState.NMITriggerPoint = DEFAULT_NMI_TRIGGER_POINT;
    ChooseIdleLoopSkip();
    if (TitleIs("BATMAN--REVENGE JOKER")) {
        IsHiRom = 0;
        IsLoRom = 1;
        MapLoRom();
    }
    Settings.DaffyDuck = TitleIs("DAFFY DUCK: MARV MISS");
    ChooseLineLength();
    ChooseSa1IdleLoop();

    ApplyTitleFixes();

    if (ExtraSettings.SatelliteTitle) {
        BSXPatchRom();
        BSXPatchBroadcastTimeTables();
        Settings.SRTCPresent = 0;
    }
    if (ExtraSettings.SatelliteBiosTitle) {
        bool fixHeader = BSXSetupBroadcastGame();
        BSXFixRomHeader((uint16)ComputeChecksum(), fixHeader);
    }

    LoadUserGameSettings();
    LoadCheatDatabase();
}
