// An in-memory console for picture-register and DMA tests: work RAM, video
// RAM, save RAM, a register mirror, a 4 MB image and the tile-cache status
// arrays, with a block map of flat banks. Bank $7E/$7F is work RAM, banks
// $00-$3F map the image 64 KB per bank at every offset, so each bank is one
// linear host buffer.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "apu.h"
#include "cpu.h"
#include "dma.h"
#include "gamefix.h"
#include "gfx.h"
#include "keep_globals.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

class PpuFixture : public ::testing::Test {
protected:
    static constexpr uint32 IMAGE_BYTES = 0x400000;
    std::vector<uint8> Work, Video, Save, Mirror, Image, C4;
    std::vector<uint8> Status[3];

    // Every global the fixture or its tests change.
    KeepGlobals Kept{Keep(Memory), Keep(TileCache), Keep(Settings), Keep(ExtraSettings), Keep(GameFixWord),
                     Keep(CpuState), Keep(SoundCpuState), Keep(OpenBus), Keep(PPU), Keep(DMA)};

    void SetUp() override
    {
        Work.assign(0x20000, 0);
        Video.assign(0x10000, 0);
        Save.assign(0x80000, 0);
        Mirror.assign(0x8000, 0);
        Image.assign(IMAGE_BYTES + 0x10000, 0);
        C4.assign(0x2000, 0);
        for (int d = 0; d < 3; d++) {
            Status[d].assign(0x1000u >> d, TILE_READY);
            TileCache.Status[d] = Status[d].data();
        }
        Memory.WorkRam = Work.data();
        Memory.VideoRam = Video.data();
        Memory.SaveRam = Save.data();
        Memory.RegisterMirror = Mirror.data();
        Memory.Rom = Image.data();
        Memory.C4Ram = C4.data();
        Memory.SaveRamMask = 0x7FFF;
        for (uint32 block = 0; block < 4096; block++) {
            const uint32 bank = block >> 4;
            uint8 *p = (bank == 0x7E || bank == 0x7F) ? Work.data() + ((bank - 0x7E) << 16)
                                                      : Image.data() + ((bank & 0x3F) << 16);
            Memory.ReadMap[block] = p;
            Memory.WriteMap[block] = p;
            Memory.BlockCycles[block] = 8;
            Memory.BlockIsWorkRam[block] = bank == 0x7E || bank == 0x7F;
            Memory.BlockIsRom[block] = 0;
        }
        Settings.SoundCpuEnabled = 0;
        Settings.SoundSkipMethod = 2;
        Settings.SA1Present = Settings.SuperFXPresent = Settings.SRTCPresent = 0;
        Settings.SatellitePresent = Settings.SDD1Present = Settings.SPC7110Present = 0;
        Settings.DisableHDMA = 0;
        Settings.IsPal = 0;
        Settings.CyclesPerLine = 1368;
        ExtraSettings.SatelliteTitle = 0;
        GameFixWord = 0;
        CpuState = {};
        CpuState.NextEvent = INT_MAX;
        SoundCpuState.Executing = 0;
        OpenBus = 0;
        SoftResetPpu();
        ResetDma();
        for (int d = 0; d < 3; d++)
            std::fill(Status[d].begin(), Status[d].end(), (uint8)TILE_READY);
        // Nothing latched: writes never have lines to draw.
        PPU.FirstUndrawnLine = PPU.LatchedLineCount = 0;
    }

    void Write(uint16 address, uint8 value) { WritePpuRegister(value, address); }
    uint8 Read(uint16 address) { return ReadPpuRegister(address); }

    // Programs channel c through the decoded record, as the $43xx writes do.
    void SetChannel(int c, uint8 control, uint8 b, uint32 a, uint16 count)
    {
        DmaChannel &d = DMA[c];
        d.Direction = control >> 7;
        d.HdmaIndirect = (control >> 6) & 1;
        d.ADecrement = (control >> 4) & 1;
        d.AFixed = (control >> 3) & 1;
        d.Mode = control & 7;
        d.BAddress = b;
        d.ABank = (uint8)(a >> 16);
        d.AAddress = (uint16)a;
        d.ByteCount = count;
        InvalidateHdmaSource(c);
    }

    uint8 *Bus(uint32 a) { return Memory.ReadMap[(a >> 12) & 0xFFF] + (a & 0xFFFF); }
};
