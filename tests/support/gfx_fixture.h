// In-memory picture fixture for the renderer tests: video memory, palette and
// registers filled directly, frames drawn through the real pipeline.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "gfx.h"
#include "keep_globals.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"
#include "frontend.h"

struct GfxFixture : ::testing::Test {
    std::vector<uint8> Vram = std::vector<uint8>(0x10000 + 64, 0);
    std::vector<uint8> Mirror = std::vector<uint8>(0x8000, 0);
    // Taken when the fixture is made, so a second SetUp keeps them.
    uint8 *const SavedVram = Memory.VideoRam, *const SavedMirror = Memory.RegisterMirror;
    KeepGlobals Kept{Keep(Settings), Keep(PortOptions), Keep(RendererOptions)};

    void SetUp() override
    {
        Memory.VideoRam = Vram.data();
        Memory.RegisterMirror = Mirror.data();
        std::memset(&PPU, 0, sizeof(PPU));
        PPU.ScreenHeight = 224;
        PPU.RenderThisFrame = 1;
        PPU.MosaicSize = 1;
        Settings.Transparency = 1;
        Settings.Mode7Interpolate = 0;
        Settings.DisableGraphicWindows = 0;
        PortOptions.GFXengine2 = 1;
        PortOptions.OBJengine2 = 0;
        RendererOptions = {};
        SetPixelFormat(PIXEL_RGB555);
        InitFrameBuffer();
        FreeRenderer();
        ASSERT_TRUE(InitRenderer());
        ASSERT_TRUE(AllocateTileCache());
        PPU.Brightness = 15;
        SetColour(0, 0, 0, 0);
    }
    void TearDown() override
    {
        Memory.VideoRam = SavedVram;
        Memory.RegisterMirror = SavedMirror;
        if (!SavedVram)
            FreeTileCache();
    }

    // Palette entry i as a pixel of the current format (brightness 15).
    void SetColour(uint32 i, uint32 r, uint32 g, uint32 b)
    {
        PPU.Cgram[i] = (uint16)(r | g << 5 | b << 10);
        PPU.ScreenPalette[i] = (uint16)BuildPixel(r, g, b);
    }
    void Reg(uint32 address, uint8 value) { Mirror[address] = value; }
    void WriteVram(uint32 address, uint8 value)
    {
        Vram[address & 0xFFFF] = value;
        MarkTilesStale(address);
    }
    // A 2/4/8-bpp tile at byte address `at` whose every pixel has colour index `index`.
    void SolidTile(uint32 at, uint32 depth, uint32 index)
    {
        for (uint32 r = 0; r < 8; r++)
            for (uint32 q = 0; q < depth; q++)
                WriteVram(at + 16 * (q >> 1) + 2 * r + (q & 1), ((index >> q) & 1) ? 0xFF : 0x00);
    }
    // Draws one whole frame of `lines` lines with the current state.
    void DrawFrame(uint32 lines = 224)
    {
        BeginFrameRender();
        for (uint32 y = 0; y < lines; y++)
            LatchLineRegisters(y);
        RenderPendingLines();
    }
    uint16 Pixel(uint32 x, uint32 y) const { return Renderer.MainBuffer[y * (Renderer.RowBytes / 2) + x]; }
    std::vector<uint16> Frame(uint32 width = 256, uint32 height = 224) const
    {
        std::vector<uint16> out;
        for (uint32 y = 0; y < height; y++)
            for (uint32 x = 0; x < width; x++)
                out.push_back(Pixel(x, y));
        return out;
    }
};
