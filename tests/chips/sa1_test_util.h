// Helpers of the SA-1 tests.
#pragma once
#include <vector>

#include "port.h"

namespace sa1test {

// One 8-bit-per-pixel tile in the console's planar format from 64 pixels,
// row by row: row r keeps planes 2k and 2k + 1 in bytes 16k + 2r and
// 16k + 2r + 1, pixel 0 in bit 7.
inline std::vector<uint8> PlanarTile8(const uint8 pixels[64])
{
    std::vector<uint8> tile(64, 0);
    for (int r = 0; r < 8; r++)
        for (int plane = 0; plane < 8; plane++) {
            uint8 row = 0;
            for (int p = 0; p < 8; p++)
                if (pixels[8 * r + p] & (1 << plane))
                    row |= (uint8)(0x80 >> p);
            tile[16 * (plane / 2) + 2 * r + (plane % 2)] = row;
        }
    return tile;
}

} // namespace sa1test
