// The check the map-building fuzz targets share: every host entry of a block
// map reaches 4 KB that lie inside a real buffer (the sanitizer sees a read
// of its first and last byte).
#pragma once
#include "memmap.h"

inline void FuzzCheckMap(uint8 *const *map)
{
    for (uint32 i = 0; i < 0x1000; i++) {
        if (MapIsKind(map[i]))
            continue;
        const uint8 *p = MapHostAddress(map[i], (i & 0xF) << 12);
        volatile uint8 sink = p[0];
        sink = p[0xFFF];
        (void)sink;
    }
}
