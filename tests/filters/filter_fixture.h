// Fixture of the screen-filter tests: keeps every setting, state and table
// the filters read, builds the colour tables for RGB565 and a 16-bit RGB565
// surface, and clears the work pictures on the way out.
#pragma once
#include "filters.h"
#include "keep_globals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class FilterTest : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(FilterSettings), Keep(FilterState),  Keep(FilterOptions), Keep(OutputHooks),
                     Keep(FilterTables),   Keep(SaiMasks),     Keep(LowBitMask),    Keep(ScanlineRefreshCounter)};

    void SetUp() override
    {
        FilterSettings = {0, 16, 11, 5, 0, 7, 1, 1, 0, 0, 0};
        FilterState = {};
        FilterOptions = {1, 0};
        ScanlineRefreshCounter = 0;
        SetFilterPixelLayout(0);
        BuildFilterColourTables();
        ClearWorkPictures();
    }
    void TearDown() override
    {
        ClearWorkPictures();
        FreeFilterDestination();
        // The blend masks of the HQ2x filters live in their own file.
        InitInterpolationFilters(565);
    }
    static void ClearWorkPictures()
    {
        ClearFrameStore();
        std::memset(FilterDeltaBuffer, 0, sizeof FilterDeltaBuffer);
        std::memset(FilterStagingBuffer, 0, sizeof FilterStagingBuffer);
        std::memset(IntermediateBuffer, 0, sizeof IntermediateBuffer);
    }
    // Sets the settings the front end would and rebuilds the tables.
    static void UseDensity(int16 effect)
    {
        FilterSettings.ScanLinesEffect = effect;
        BuildFilterColourTables();
    }
    static void UseDepth(uint32 depth)
    {
        FilterSettings.OutputDepth = depth;
        if (depth == 16) {
            FilterSettings.RedShift = 11, FilterSettings.GreenShift = 5, FilterSettings.BlueShift = 0;
        } else {
            FilterSettings.RedShift = 19, FilterSettings.GreenShift = 11, FilterSettings.BlueShift = 3;
        }
        BuildFilterColourTables();
    }
    // Fills the frame store's first rows with a pattern or a colour.
    static void FillFrame(uint32 width, uint32 height, uint16 (*pixel)(uint32 x, uint32 y))
    {
        for (uint32 y = 0; y < height; y++)
            for (uint32 x = 0; x < width; x++)
                FrameBuffer[y * (FILTER_FRAME_PITCH / 2) + x] = pixel(x, y);
    }
    static void FlagsFor(uint32 width, uint32 height)
    {
        FilterState.WideFrame = width == 512;
        FilterState.TallFrame = height > 240;
        FilterState.FullHeightFrame = height == 239 || height == 478;
    }
};

// A surface of its own, filled with a sentinel so that writes outside the
// picture show.
struct TestSurface {
    std::vector<uint8> Bytes;
    FilterSurface Desc;
    uint32 BytesPerPixel;
    TestSurface(uint32 width, uint32 height, uint32 bytesPerPixel, uint8 fill = 0xA5)
        : Bytes((size_t)width * height * bytesPerPixel, fill), BytesPerPixel(bytesPerPixel)
    {
        Desc = {Bytes.data(), (int32)(width * bytesPerPixel), width, height};
    }
    uint32 At(uint32 x, uint32 y) const
    {
        const uint8 *p = Bytes.data() + (size_t)y * Desc.Pitch + (size_t)x * BytesPerPixel;
        uint32 v = 0;
        std::memcpy(&v, p, BytesPerPixel);
        return v;
    }
    uint32 Sentinel() const
    {
        uint32 v = 0;
        std::memset(&v, 0xA5, BytesPerPixel);
        return v;
    }
};
