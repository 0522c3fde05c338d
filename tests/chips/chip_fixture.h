// An in-memory console for the cartridge-chip tests: register mirror, save
// RAM, C4 RAM and an image of their own behind the Memory pointers, each
// global put back as it was when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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

// A copy of a buffer between guard bytes that a bounded routine must leave as
// they are: point the routine at Data() and ask after the run.
class GuardedCopy {
public:
    static constexpr uint8 MARK = 0xA5;

    GuardedCopy(const std::vector<uint8> &inside, uint32 guard) : Guard(guard), Bytes(guard + inside.size() + guard, MARK)
    {
        std::copy(inside.begin(), inside.end(), Bytes.begin() + guard);
    }

    uint8 *Data() { return Bytes.data() + Guard; }
    bool BelowUntouched() const { return std::all_of(Bytes.begin(), Bytes.begin() + Guard, IsMark); }
    bool AboveUntouched() const { return std::all_of(Bytes.end() - Guard, Bytes.end(), IsMark); }

private:
    static bool IsMark(uint8 b) { return b == MARK; }
    uint32 Guard;
    std::vector<uint8> Bytes;
};
