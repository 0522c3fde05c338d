// An in-memory console for the cartridge-chip tests: register mirror, save
// RAM, C4 RAM and an image of their own behind the Memory pointers, each
// global put back as it was when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "memmap.h"
#include "settings.h"

class ChipFixture : public ::testing::Test {
protected:
    static constexpr uint32 IMAGE_BYTES = MAX_ROM_SIZE;
    std::vector<uint8> Mirror, Save, C4, Image;

    void SetUp() override
    {
        SavedMemory = Memory;
        SavedSettings = Settings;
        Mirror.assign(REGISTER_MIRROR_SIZE, 0);
        Save.assign(SAVE_RAM_SIZE, 0);
        C4.assign(0x2000, 0);
        Image.assign(IMAGE_BYTES, 0);
        Memory.RegisterMirror = Mirror.data();
        Memory.SaveRam = Save.data();
        Memory.C4Ram = C4.data();
        Memory.Rom = Image.data();
        Memory.CalculatedSize = IMAGE_BYTES;
        Memory.SaveRamMask = 0xFFF;
    }

    void TearDown() override
    {
        Memory = SavedMemory;
        Settings = SavedSettings;
    }

    uint16 SaveWord(uint32 offset) const { return ReadLe16(Save.data() + offset); }
    void SetSaveWord(uint32 offset, uint16 v) { WriteLe16(Save.data() + offset, v); }

private:
    CMemory SavedMemory;
    SettingsRecord SavedSettings;
};
