// Pixel and row helpers shared by the copying filters and the scalers. T is
// the destination pixel: uint16 at 16 bits, uint32 at 32 bits (the
// true-colour word, blue in the low byte, whatever the surface's order).
#pragma once
#include "filters.h"

#include <cstring>

template <typename T>
inline T OutputPixel(uint32 v)
{
    if constexpr (sizeof(T) == 4)
        return FilterTables.TrueColour32[v & 0xFFFF];
    else
        return (T)v;
}
inline uint32 PlainValue(uint16 s) { return FilterTables.OutputTable16[s]; }
inline uint32 DimValue(uint16 s) { return FilterTables.ScanlineTable16[FilterTables.OutputTable16[s]]; }

template <typename T>
inline T *RowAt(uint8 *base, int32 pitch, uint32 row, uint32 column)
{
    return (T *)(base + (intptr_t)row * pitch) + column;
}
inline const uint16 *SourceRow(const uint8 *src, int32 pitch, uint32 row)
{
    return (const uint16 *)(src + (intptr_t)row * pitch);
}

// Density 100 %: scan-line rows are black and cleared only on the frames at
// which the refresh counter reads 0.
inline bool ScanlinesBlack() { return FilterSettings.ScanLinesEffect == 1; }
template <typename T>
inline void ClearScanRow(T *row, uint32 pixels)
{
    if (ScanlineRefreshCounter == 0)
        std::memset(row, 0, (size_t)pixels * sizeof(T));
}

// Each source pixel's plain (or dim) value Across times side by side.
template <typename T, bool Dim>
inline void RepeatRow(T *d, const uint16 *s, uint32 width, uint32 across)
{
    for (uint32 x = 0; x < width; x++) {
        const T p = OutputPixel<T>(Dim ? DimValue(s[x]) : PlainValue(s[x]));
        for (uint32 a = 0; a < across; a++)
            *d++ = p;
    }
}

// A scan-line row of width x across pixels.
template <typename T>
inline void ScanRow(T *d, const uint16 *s, uint32 width, uint32 across)
{
    if (ScanlinesBlack())
        ClearScanRow(d, width * across);
    else
        RepeatRow<T, true>(d, s, width, across);
}

// out := rect of columns x rows centred in the destination.
inline void CentreOut(FilterRect *out, uint32 dstWidth, uint32 dstHeight, uint32 columns, uint32 rows)
{
    const uint32 left = (dstWidth - columns) >> 1, top = (dstHeight - rows) >> 1;
    *out = {(int32)left, (int32)top, (int32)(left + columns), (int32)(top + rows)};
}

// The phosphor mask at output column c and row r (exchanged swaps the two
// masks of the odd rows).
inline uint32 ArcadeMask(uint32 p, uint32 c, uint32 r, bool exchanged)
{
    const FilterTablesRecord &t = FilterTables;
    if (!(c & 1))
        return p;
    if (!(r & 1))
        return t.ScanlineTable16[p];
    const bool even = (((c >> 1) + (r >> 1)) & 1) == 0;
    return (even != exchanged) ? t.ScanlineTableRed16[p] : t.ScanlineTableGreenBlue16[p];
}

// Calls F with the destination pixel type of the output depth.
#define DISPATCH_DEPTH(F, ...)                                                                      \
    (FilterSettings.OutputDepth == 32 ? F<uint32>(__VA_ARGS__) : F<uint16>(__VA_ARGS__))
