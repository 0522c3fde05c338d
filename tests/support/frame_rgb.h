// The rendered frame as 8-bit RGB, top row first, each channel's five bits
// shifted up with the low three bits 0: what screenshots and recordings hold.
#pragma once
#include <vector>

#include "gfx.h"

inline void AppendFrameRgb5(std::vector<uint8> &rgb, uint32 width, uint32 height)
{
    for (uint32 y = 0; y < height; y++) {
        const uint16 *row = (const uint16 *)((const uint8 *)Renderer.MainBuffer + (size_t)y * Renderer.RowBytes);
        for (uint32 x = 0; x < width; x++) {
            uint32 r, g, b;
            DecomposePixel(row[x], r, g, b);
            rgb.insert(rgb.end(), {(uint8)(r << 3), (uint8)(g << 3), (uint8)(b << 3)});
        }
    }
}
