// Shared set-up of the chip fuzz targets: the core's memories once, and the
// input read as a stream of (kind, address, value) records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "memmap.h"
#include "settings.h"

inline void FuzzStartMemoryOnce()
{
    static bool started = false;
    if (started)
        return;
    SetDefaultSettings();
    if (!Memory.Init())
        __builtin_trap();
    started = true;
}

// One access of the stream: a kind byte, a 24-bit address, a value byte.
struct FuzzAccess {
    uint8 Kind;
    uint32 Address;
    uint8 Value;
};

struct FuzzStream {
    const uint8_t *Data;
    size_t Size;
    size_t Pos = 0;

    bool Next(FuzzAccess &a)
    {
        if (Size - Pos < 5)
            return false;
        const uint8_t *p = Data + Pos;
        Pos += 5;
        a.Kind = p[0];
        a.Address = (uint32)p[1] | ((uint32)p[2] << 8) | ((uint32)p[3] << 16);
        a.Value = p[4];
        return true;
    }
};
