// The runner's and the tests' way to open a cartridge and describe it. The
// load itself is the program's own (LoadRomFile).
#include "headless.h"

#include "desktop.h"
#include "files.h"
#include "memmap.h"
#include "settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// ---------------------------------------------------------------------------
// Opening a cartridge
// ---------------------------------------------------------------------------

static void CopyReason(char *reason, uint32 size, const char *text)
{
    if (reason && size) {
        strncpy(reason, text, size - 1);
        reason[size - 1] = 0;
    }
}

bool LoadCartridgeFile(const char *path, char *reason, uint32 reasonSize)
{
    struct stat st;
    // The program takes cartridge paths of fewer than PATH_TEXT_SIZE bytes.
    if (path && strlen(path) >= PATH_TEXT_SIZE) {
        CopyReason(reason, reasonSize, PATH_TOO_LONG_TEXT);
        return false;
    }
    if (!path || !*path || stat(path, &st) != 0) {
        // Something there that cannot be reached (a link loop, a folder on
        // the way that may not be entered) is said with the system's reason,
        // as the program's own loader says it.
        CopyReason(reason, reasonSize, !path || !*path || OpenFailedAsMissing() ? "file not found" : strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        CopyReason(reason, reasonSize, "not a file");
        return false;
    }
    if (st.st_size == 0) {
        CopyReason(reason, reasonSize, "empty file");
        return false;
    }

    const uint8 quiet = HeadlessOptions.QuietMessages;
    HeadlessOptions.QuietMessages = 1;
    LastCoreMessage[0] = 0;
    // A headless run writes nothing: the game before is not saved first.
    GuiState.Idle = 1;
    const bool ok = LoadRomFile(path);
    HeadlessOptions.QuietMessages = quiet;
    if (!ok) {
        // A refusal without a recorded cause still gets a reason line.
        CopyReason(reason, reasonSize,
                   LastLoadError == LOAD_OK ? "not a cartridge image" : LoadErrorText(LastLoadError));
        return false;
    }
    return true;
}

struct ChipName {
    const uint8 *Present;
    const char *Name;
};

void FormatCartridgeInfo(char *out, uint32 size)
{
    if (!out || !size)
        return;
    const ChipName chips[] = {
        {&Settings.DSPPresent, "DSP"},        {&Settings.SuperFXPresent, "SuperFX"},
        {&Settings.SA1Present, "SA-1"},       {&Settings.C4Present, "C4"},
        {&Settings.SDD1Present, "S-DD1"},     {&Settings.SRTCPresent, "S-RTC"},
        {&Settings.SPC7110Present, "SPC7110"}, {&Settings.SPC7110RtcPresent, "SPC7110 RTC"},
        {&Settings.OBC1Present, "OBC1"},      {&Settings.SatellitePresent, "Satellaview"},
        {&Settings.TwoSlotCartridge, "Sufami Turbo"},
    };
    static const char *const SETA_NAMES[] = {"", "ST-010", "ST-011", "ST-018"};
    char list[160] = "";
    auto add = [&list](const char *name) {
        if (list[0])
            strncat(list, ", ", sizeof list - strlen(list) - 1);
        strncat(list, name, sizeof list - strlen(list) - 1);
    };
    for (const ChipName &c : chips)
        if (*c.Present)
            add(c.Name);
    if (Settings.SetaChip >= 1 && Settings.SetaChip <= 3)
        add(SETA_NAMES[Settings.SetaChip]);

    const uint32 saveBytes = Memory.SaveRamMask ? Memory.SaveRamMask + 1 : 0;
    snprintf(out, size,
             "title: %s\nlayout: %s\nROM size: %u\nsave RAM size: %u\nchips: %s\nvideo: %s\nCRC-32: %08X\n",
             Memory.RomName, Memory.IsHiRom ? "HiROM" : "LoROM", (unsigned)Memory.CalculatedSize,
             (unsigned)saveBytes, list[0] ? list : "none", Settings.IsPal ? "PAL" : "NTSC",
             (unsigned)Memory.ImageCrc32);
}
