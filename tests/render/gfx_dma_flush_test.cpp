// A general DMA into the palette or video RAM while lines are latched but not
// drawn: those lines show what they showed before the first byte that
// changes them, exactly as when the same bytes are written one by one.
#include "gfx_fixture.h"

#include <climits>

#include "cpu.h"
#include "dma.h"
#include "apu.h"
#include "gamefix.h"

namespace {

struct GfxDma : GfxFixture {
    std::vector<uint8> Work = std::vector<uint8>(0x20000, 0);
    KeepGlobals KeptMachine{Keep(Memory), Keep(CpuState), Keep(DMA), Keep(SoundCpuState), Keep(GameFixWord)};

    // BG1 of mode 1 filled with tile 0 (solid colour 3, red), ten lines
    // latched and not drawn, and the DMA source in work RAM.
    void Prepare()
    {
        std::memset(&PPU, 0, sizeof(PPU));
        PPU.ScreenHeight = 224;
        PPU.RenderThisFrame = 1;
        PPU.MosaicSize = 1;
        PPU.Brightness = 15;
        PPU.BrightnessTable = BrightnessLevels[15];
        PPU.VramIncrement = 1;
        PPU.VramIncrementOnHigh = 1;
        std::fill(Vram.begin(), Vram.end(), 0);
        for (int d = 0; d < 3; d++)
            std::memset(TileCache.Status[d], TILE_STALE, 4096u >> d);
        PPU.BGMode = 1;
        PPU.BG[0].MapBase = 0x0400;
        PPU.BG[0].TileBase = 0x1000;
        SolidTile(0x2000, 4, 3);
        SetColour(0, 0, 0, 0);
        SetColour(3, 31, 0, 0);
        Reg(0x212C, 0x01);
        Memory.WorkRam = Work.data();
        for (uint32 block = 0x7E0; block < 0x800; block++)
            Memory.ReadMap[block] = Work.data() + ((block >> 4) - 0x7E) * 0x10000;
        GameFixWord = 0;
        CpuState = {};
        CpuState.NextEvent = INT_MAX;
        Settings.SoundCpuEnabled = 0;
        Settings.SDD1Present = Settings.SPC7110Present = Settings.SA1Present = 0;
        BeginFrameRender();
        for (uint32 y = 0; y < 10; y++)
            LatchLineRegisters(y);
    }

    // The rest of the frame after the transfer.
    std::vector<uint16> Finish()
    {
        for (uint32 y = 10; y < 224; y++)
            LatchLineRegisters(y);
        RenderPendingLines();
        return Frame();
    }

    // One transfer of the bytes from $7E:0000 to register B (mode 1 for
    // VRAM, else 0), through DMA or byte by byte, from the prepared state and
    // what `more` adds to it; returns the frame.
    template <class More>
    std::vector<uint16> Run(uint8 b, bool byDma, const std::vector<uint8> &bytes, More more)
    {
        Prepare();
        more();
        std::copy(bytes.begin(), bytes.end(), Work.begin());
        if (byDma) {
            DmaChannel &d = DMA[0];
            d = DmaChannel{};
            d.Mode = b == 0x18 ? 1 : 0;
            d.BAddress = b;
            d.ABank = 0x7E;
            d.AAddress = 0;
            d.ByteCount = (uint16)bytes.size();
            DoDmaTransfer(0);
        } else {
            // A transfer into VRAM draws the latched lines before its first byte.
            if (b == 0x18)
                FlushPendingLines();
            for (uint32 i = 0; i < bytes.size(); i++) {
                if (b == 0x18)
                    WriteVramByte(bytes[i], i & 1);
                else
                    WritePpuRegister(bytes[i], (uint16)(0x2100 + b));
            }
        }
        return Finish();
    }
};

TEST_F(GfxDma, PaletteRunFlushesTheLatchedLinesAtItsFirstChangingByte)
{
    // Entries 0-2 rewritten with what they hold, then entry 3 turned green.
    Prepare();
    std::vector<uint8> bytes;
    for (uint32 i = 0; i < 3; i++) {
        bytes.push_back((uint8)PPU.Cgram[i]);
        bytes.push_back((uint8)(PPU.Cgram[i] >> 8));
    }
    bytes.push_back(0xE0);
    bytes.push_back(0x03);
    const uint16 red = (uint16)BuildPixel(31, 0, 0), green = (uint16)BuildPixel(0, 31, 0);
    auto nothing = [] {};
    const std::vector<uint16> byDma = Run(0x22, true, bytes, nothing);
    for (uint32 y = 0; y < 10; y++)
        EXPECT_EQ(byDma[y * 256 + 100], red) << "line " << y;
    EXPECT_EQ(byDma[50 * 256 + 100], green);
    EXPECT_TRUE(byDma == Run(0x22, false, bytes, nothing));
}

TEST_F(GfxDma, VramRunFlushesTheLatchedLinesBeforeItsFirstByte)
{
    // Tile 0's first row becomes colour 1 (blue); the latched lines keep red.
    std::vector<uint8> bytes(16, 0);
    bytes[0] = 0xFF;
    auto blueAtTile0 = [this] {
        SetColour(1, 0, 0, 31);
        PPU.VramAddress = 0x1000;  // byte 0x2000: tile 0
    };
    const std::vector<uint16> byDma = Run(0x18, true, bytes, blueAtTile0);
    const uint16 red = (uint16)BuildPixel(31, 0, 0), blue = (uint16)BuildPixel(0, 0, 31);
    uint32 blueBefore = 0, blueAfter = 0;
    for (uint32 y = 0; y < 224; y++) {
        if (y < 10) {
            EXPECT_EQ(byDma[y * 256 + 100], red) << "line " << y;
        }
        (y < 10 ? blueBefore : blueAfter) += byDma[y * 256 + 100] == blue;
    }
    EXPECT_EQ(blueBefore, 0u);
    EXPECT_GT(blueAfter, 0u);
    EXPECT_TRUE(byDma == Run(0x18, false, bytes, blueAtTile0));
}

} // namespace
