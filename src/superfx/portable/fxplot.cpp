// GSU plotting: the screen geometry from SCBR, SCMR and POR, the tables that
// turn a pixel position into a byte of the planar bitmap, PLOT, RPIX and
// CMODE. Every pixel address is bounded to GSU RAM: the OBJ layout and the
// 64-byte tiles of colour mode 2 reach past the screen size the base was
// placed by.
#include "fx.h"
#include "fxinternal.h"

#include <cstdio>

using namespace fxcore;

namespace {

constexpr uint32 PLOT_HEIGHTS[4] = {128, 160, 192, 256};
// Bytes per tile by colour mode, for the tables and for the screen size.
constexpr uint32 TILE_BYTES[4] = {16, 32, 64, 64};
constexpr uint32 SCREEN_TILE_BYTES[4] = {16, 32, 32, 64};
// Where plane k of a tile row lies, from the row's first byte.
constexpr uint32 PLANE_OFFSETS[8] = {0, 1, 16, 17, 32, 33, 48, 49};

// The bitmap offset of pixel (x, y)'s row within its tile.
TAMRIKOV_INLINE uint32 PixelOffset(uint32 x, uint32 y)
{
    return Fx.ScreenBase + Fx.TileRow[y >> 3] + Fx.TileColumn[x >> 3] + 2 * (y & 7);
}

// Calls f(k, byte) for plane k of the row at bitmap offset p, wrapping
// inside GSU RAM where the row would pass its end.
template <uint32 Planes, typename F>
TAMRIKOV_INLINE void ForEachPlane(uint32 p, F &&f)
{
    if (TAMRIKOV_LIKELY(p + PLANE_OFFSETS[7] < Fx.RamSize)) {
        uint8 *row = Fx.Ram + p;
        for (uint32 k = 0; k < Planes; k++)
            f(k, row[PLANE_OFFSETS[k]]);
    } else {
        for (uint32 k = 0; k < Planes; k++)
            f(k, Fx.Ram[(p + PLANE_OFFSETS[k]) % Fx.RamSize]);
    }
}

template <uint32 Planes>
void Plot()
{
    const uint32 x = Fx.R[1] & 0xFF, y = Fx.R[2] & 0xFF;
    Advance();
    PrefixReset();
    Fx.R[1] = (Fx.R[1] + 1) & 0xFFFF;
    if (y >= Fx.PlotHeight)
        return;
    uint32 c = Fx.Colr & 0xFF;
    if (Planes != 8 && (Fx.Por & 0b0010) && ((x ^ y) & 1))
        c = (Fx.Colr >> 4) & 0x0F;
    if (!(Fx.Por & 0b0001)) {
        const bool transparent = (Planes == 8 && (Fx.Por & 0b1'0000)) ? c == 0 : (c & 0x0F) == 0;
        if (transparent)
            return;
    }
    const uint8 mask = (uint8)(0x80 >> (x & 7));
    ForEachPlane<Planes>(PixelOffset(x, y), [c, mask](uint32 k, uint8 &byte) {
        byte = (c >> k) & 1 ? byte | mask : byte & (uint8)~mask;
    });
}

template <uint32 Planes>
void ReadPixel()
{
    const uint32 x = Fx.R[1] & 0xFF, y = Fx.R[2] & 0xFF;
    Advance();
    if (y >= Fx.PlotHeight) {
        PrefixReset();
        return;
    }
    const uint8 mask = (uint8)(0x80 >> (x & 7));
    uint32 colour = 0;
    ForEachPlane<Planes>(PixelOffset(x, y), [&colour, mask](uint32 k, const uint8 &byte) {
        if (byte & mask)
            colour |= 1u << k;
    });
    WriteDestination(colour);
    if (Planes == 8)
        Fx.ZeroValue = colour;
    PrefixReset();
}

} // namespace

void fx_plot_2bit() { Plot<2>(); }
void fx_plot_4bit() { Plot<4>(); }
void fx_plot_8bit() { Plot<8>(); }
void fx_rpix_2bit() { ReadPixel<2>(); }
void fx_rpix_4bit() { ReadPixel<4>(); }
void fx_rpix_8bit() { ReadPixel<8>(); }

// No colour mode selects these.
void fx_plot_obj() { std::puts("ERROR fx_plot_obj called"); }
void fx_rpix_obj() { std::puts("ERROR fx_rpix_obj called"); }

const FxOp FxPlotTable[10] = {fx_plot_2bit, fx_plot_4bit, fx_plot_4bit, fx_plot_8bit, fx_plot_obj,
                              fx_rpix_2bit, fx_rpix_4bit, fx_rpix_4bit, fx_rpix_8bit, fx_rpix_obj};

void fx_build_screen_tables()
{
    if (Fx.ColourMode == Fx.PrevColourMode && Fx.PlotHeight == Fx.PrevPlotHeight && !Fx.ScreenStale)
        return;
    Fx.ScreenStale = 0;
    const uint32 t = TILE_BYTES[Fx.ColourMode & 3];
    if (Fx.PlotHeight == 256) {
        // Four quadrants of 16 x 16 tiles, each numbered across its rows.
        for (uint32 k = 0; k < 32; k++) {
            Fx.TileRow[k] = t * (32 * (k & 16) + 16 * (k & 15));
            Fx.TileColumn[k] = t * ((k & 15) + 16 * (k & 16));
        }
    } else {
        // Tiles numbered down the columns.
        for (uint32 k = 0; k < 32; k++) {
            Fx.TileRow[k] = k * t;
            Fx.TileColumn[k] = k * (Fx.PlotHeight / 8) * t;
        }
    }
    Fx.PrevColourMode = Fx.ColourMode;
    Fx.PrevPlotHeight = Fx.PlotHeight;
}

void fx_compute_screen_geometry()
{
    const uint8 *regs = Fx.RegisterSpace;
    const uint32 scmr = regs[FX_REG_SCMR];
    const uint32 h = ((scmr >> 4) & 2) | ((scmr >> 2) & 1);
    Fx.ScmrHeight = Fx.PlotHeight = PLOT_HEIGHTS[h];
    Fx.ColourMode = scmr & 3;
    Fx.ScreenSize = h == 3 ? 0x8000 : Fx.ScmrHeight / 8 * 32 * SCREEN_TILE_BYTES[Fx.ColourMode];
    if (Fx.Por & 0b1'0000)
        Fx.PlotHeight = 256;
    // The whole bitmap inside GSU RAM.
    Fx.ScreenBase = 1024 * (uint32)regs[FX_REG_SCBR];
    if (Fx.ScreenBase + Fx.ScreenSize > Fx.RamSize)
        Fx.ScreenBase = Fx.RamSize > Fx.ScreenSize ? Fx.RamSize - Fx.ScreenSize : 0;
    Fx.PlotRoutine = Fx.PlotTable[Fx.ColourMode];
    Fx.RpixRoutine = Fx.PlotTable[Fx.ColourMode + 5];
    Fx.OpTable[0x04C] = Fx.OpTable[0x24C] = Fx.PlotRoutine;
    Fx.OpTable[0x14C] = Fx.OpTable[0x34C] = Fx.RpixRoutine;
    fx_build_screen_tables();
}

// POR takes the whole source register; the plot height follows its OBJ bit.
void fx_cmode()
{
    Fx.Por = SourceValue();
    Fx.PlotHeight = (Fx.Por & 0b1'0000) ? 256 : Fx.ScmrHeight;
    fx_build_screen_tables();
    PrefixReset();
    Advance();
}
