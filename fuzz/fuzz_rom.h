// A minimal LoROM cartridge (a program that loops in place) for the fuzz
// targets whose readers need a running console, loaded once per process.
#pragma once
#include <cstring>

#include "cpuexec.h"
#include "fuzz_scratch.h"
#include "headless.h"
#include "settings.h"

inline bool StartFuzzCartridge()
{
    static bool started = false;
    if (started)
        return true;
    SetDefaultSettings();
    Settings.AutoSaveDelay = 0;
    HeadlessOptions.QuietMessages = 1;
    if (!StartCore())
        return false;
    static uint8 image[0x8000];
    for (uint32 i = 0; i < sizeof image; i += 2) {
        image[i] = 0x80;        // BRA -2
        image[i + 1] = 0xFE;
    }
    memcpy(image + 0x7FC0, "FUZZ CARTRIDGE       ", 21);
    image[0x7FD5] = 0x20;
    image[0x7FD6] = 0;
    image[0x7FD7] = 0x08;
    image[0x7FD8] = 0;
    image[0x7FDC] = 0xFF;
    image[0x7FDD] = 0xFF;
    image[0x7FDE] = 0;
    image[0x7FDF] = 0;
    image[0x7FFC] = 0x00;
    image[0x7FFD] = 0x80;
    static const FuzzScratchFile rom("-cart.sfc");
    if (!rom.Write(image, sizeof image))
        return false;
    char reason[CORE_MESSAGE_TEXT_SIZE];
    if (!LoadCartridgeFile(rom.Path.c_str(), reason, sizeof reason))
        return false;
    started = true;
    return true;
}
