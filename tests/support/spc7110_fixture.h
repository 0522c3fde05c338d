// SPC7110 tests: a synthetic image whose data ROM bytes follow a pattern,
// the chip initialised over it without a graphics pack, and every global the
// chip touches put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clock_fixture.h"
#include "memmap.h"
#include "settings.h"
#include "spc7110.h"

// Data-ROM byte k of the synthetic image.
inline uint8 DataPattern(uint32 k) { return (uint8)(k * 7 + (k >> 8) * 3 + (k >> 16) * 0x45); }

// SetUp copies the chip's state, the ROM pointer and the pack hooks into the Saved members before
// changing them, and TearDown writes them back. A test may call UseImage again for another image
// size.
class Spc7110Fixture : public FixedHostClock {
protected:
    // Memory.Rom points into this buffer until TearDown, so it is refilled in place and never
    // resized.
    std::vector<uint8> Image = std::vector<uint8>(ROM_BUFFER_SIZE);
    std::unique_ptr<SPC7110StateRecord> SavedState = std::make_unique<SPC7110StateRecord>();
    SPC7110RtcStateRecord SavedRtc{};
    uint8 *SavedRom = nullptr;
    uint32 SavedSize = 0;
    uint8 SavedPresent = 0, SavedRtcPresent = 0, SavedTurbo = 0;
    void (*SavedLoader)(const char *) = nullptr;
    void (*SavedCopy)() = nullptr;
    void (*SavedRelease)() = nullptr;

    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its clock surrounds all the work
        // done here.
        FixedHostClock::SetUp();
        *SavedState = SPC7110State;
        SavedRtc = SPC7110RtcState;
        SavedRom = Memory.Rom;
        SavedSize = Memory.CalculatedSize;
        SavedPresent = Settings.SPC7110Present;
        SavedRtcPresent = Settings.SPC7110RtcPresent;
        SavedTurbo = Settings.TurboActive;
        SavedLoader = SPC7110PackLoader;
        SavedCopy = SPC7110PackCopy;
        SavedRelease = SPC7110PackRelease;
        // Cleared before UseImage runs SPC7110Init, so the chip starts with no pack loader
        // installed.
        SPC7110PackLoader = nullptr;
        Settings.SPC7110Present = 1;
        Settings.SPC7110RtcPresent = 0;
        UseImage(0x200000);
        OpenBus = 0x5A;
    }
    void TearDown() override
    {
        SPC7110State = *SavedState;
        SPC7110RtcState = SavedRtc;
        Memory.Rom = SavedRom;
        Memory.CalculatedSize = SavedSize;
        Settings.SPC7110Present = SavedPresent;
        Settings.SPC7110RtcPresent = SavedRtcPresent;
        Settings.TurboActive = SavedTurbo;
        SPC7110PackLoader = SavedLoader;
        SPC7110PackCopy = SavedCopy;
        SPC7110PackRelease = SavedRelease;
        FixedHostClock::TearDown();
    }

    // An image of size bytes: 1 MB of program, then the pattern.
    void UseImage(uint32 size)
    {
        // Clearing the whole buffer keeps a smaller image from inheriting pattern bytes of a
        // larger one. size must not exceed ROM_BUFFER_SIZE; at 1 MB or less no pattern is written.
        // Image[0x100100] holds DataPattern(0x100), which is 0x03.
        std::fill(Image.begin(), Image.end(), 0);
        for (uint32 i = 0x100000; i < size; i++)
            Image[i] = DataPattern(i - 0x100000);
        Memory.Rom = Image.data();
        Memory.CalculatedSize = size;
        // Runs last, once the ROM pointer and size describe the new image.
        SPC7110Init();
    }

    static void Write(uint16 address, uint8 v) { SPC7110WriteRegister(v, address); }
    static uint8 Read(uint16 address) { return SPC7110ReadRegister(address); }
    static void Write16(uint16 address, uint32 v)
    {
        // Low byte first, so a register that acts on its high byte already has the low one.
        Write(address, (uint8)v);
        Write(address + 1, (uint8)(v >> 8));
    }
    static void Write24(uint16 address, uint32 v)
    {
        Write16(address, v);
        Write(address + 2, (uint8)(v >> 16));
    }
    static uint32 Pointer() { return Read(0x4811) | (Read(0x4812) << 8) | ((uint32)Read(0x4813) << 16); }
    // Unsigned: bytes FF FF give 65535, not -1.
    static uint32 Offset() { return Read(0x4814) | (Read(0x4815) << 8); }
};
