// Shared set-up of the frame-area tests: the core started once the way the
// front end starts it, cartridges opened through the headless front end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls.h"
#include "cpuexec.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"
#include "headless.h"
#include "test_folder.h"

inline void StartCoreOnce()
{
    static bool started = false;
    if (started)
        return;
    SetDefaultSettings();
    Settings.AutoSaveDelay = 0;
    HeadlessOptions.QuietMessages = 1;
    ASSERT_TRUE(StartCore());
    started = true;
}

// Loads a cartridge; on failure the test fails with the reason.
inline bool OpenCartridge(const std::string &path)
{
    StartCoreOnce();
    char reason[CORE_MESSAGE_TEXT_SIZE] = "";
    const bool ok = LoadCartridgeFile(path.c_str(), reason, sizeof reason);
    EXPECT_TRUE(ok) << path << ": " << reason;
    return ok;
}

inline std::string OwnCartridge(const char *name) { return std::string(TAMRIKOV_CART_DIR) + "/" + name + ".sfc"; }

inline void RunFrames(int count)
{
    for (int i = 0; i < count; i++)
        RunFrame();
}

inline uint16 WorkRamWord(uint32 address) { return ReadLe16(Memory.WorkRam + address); }

inline std::vector<uint8> WorkRamBytes(uint32 address, uint32 count)
{
    return std::vector<uint8>(Memory.WorkRam + address, Memory.WorkRam + address + count);
}

// Opens one of our own cartridges and runs it until its program stores the
// done marker 1 at $7E:0180; fails the test when 30 frames are not enough.
inline void RunCartridgeUntilDone(const char *name)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge(name)));
    for (int frame = 0; frame < 30 && Memory.WorkRam[0x180] != 1; frame++)
        RunFrames(1);
    ASSERT_EQ(Memory.WorkRam[0x180], 1) << name << " did not finish in 30 frames";
}

// The video RAM read as tile-map text: one 16-bit entry per character, the
// ASCII code in its low byte; anything else reads as a blank.
inline std::string TileMapText()
{
    std::string text(0x8000, ' ');
    for (uint32 i = 0; i < 0x8000; i++) {
        const uint8 c = Memory.VideoRam[i * 2];
        text[i] = (c >= 0x20 && c < 0x7F) ? (char)c : ' ';
    }
    return text;
}
