// Mode 7: the affine layer, drawn pixel by pixel with incremental positions.
// One template serves the ten drawers: colour maths by a compile-time
// operation, smoothing by a compile-time flag.
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

#include <utility>

namespace {

enum Mode7Maths { M7_NONE, M7_ADD, M7_ADD_HALF, M7_SUB, M7_SUB_HALF };

TAMRIKOV_INLINE int32 S13(uint32 v) { return (int32)((v & 0x1FFF) ^ 0x1000) - 0x1000; }
TAMRIKOV_INLINE int32 Clip10(int32 v) { return (v & 0x2000) ? (v & 0x3FF) - 1024 : (v & 0x3FF); }

TAMRIKOV_INLINE uint32 FetchWrapped(const uint8 *vram, int32 x, int32 y)
{
    const uint32 tx = ((uint32)x >> 3) & 127, ty = ((uint32)y >> 3) & 127;
    const uint32 tile = vram[(ty * 128 + tx) * 2];
    return vram[tile * 128 + ((uint32)y & 7) * 16 + ((uint32)x & 7) * 2 + 1];
}

TAMRIKOV_INLINE bool Inside(int32 x, int32 y) { return (uint32)x < 1024 && (uint32)y < 1024; }

struct Mode7Context {
    const uint16 *Palette;
    uint32 ColourMask, PriorityBit;
    uint8 Depth[2];
    uint16 *SubBuffer;
    uint8 *SubDepth;
    uint32 Fixed;
    bool FixedHalves;
};

template <Mode7Maths Maths>
TAMRIKOV_INLINE uint32 ApplyMaths(const Mode7Context &m, uint32 c, int32 j)
{
    if (Maths == M7_NONE)
        return c;
    const uint8 s = m.SubDepth[j];
    if (s == 0)
        return c;
    const bool fixed = s == 1;
    const uint32 operand = fixed ? m.Fixed : m.SubBuffer[j];
    switch (Maths) {
    case M7_ADD: return ColourAdd(c, operand);
    case M7_SUB: return ColourSub(c, operand);
    case M7_ADD_HALF: return (!fixed || m.FixedHalves) ? ColourAverage(c, operand) : ColourAdd(c, operand);
    case M7_SUB_HALF: return (!fixed || m.FixedHalves) ? ColourHalfSub(c, operand) : ColourSub(c, operand);
    default: return c;
    }
}

// Stores colour c at j when index i passes the depth and transparency tests.
template <Mode7Maths Maths>
TAMRIKOV_INLINE void Plot(const Mode7Context &m, uint16 *line, uint8 *depth, int32 j, uint32 i, uint32 colour)
{
    const uint8 d = m.Depth[(i & m.PriorityBit) >> 7];
    if (d > depth[j] && (i & m.ColourMask)) {
        line[j] = (uint16)ApplyMaths<Maths>(m, colour, j);
        depth[j] = d;
    }
}

TAMRIKOV_INLINE uint32 Packed(uint32 c)
{
    return ((c & PixelConstants.MiddleField) << 16) | (c & PixelConstants.OuterFields);
}

TAMRIKOV_INLINE uint32 Blend(uint32 c00, uint32 c10, uint32 c11, uint32 c01, uint32 w00, uint32 w10, uint32 w11,
                             uint32 w01)
{
    // Two channel groups per word; the weights sum to 32, so the unsigned sum
    // of the middle field reaches bit 31 at most.
    const uint32 sum = Packed(c00) * w00 + Packed(c10) * w10 + Packed(c11) * w11 + Packed(c01) * w01;
    return ((sum >> 5) & PixelConstants.OuterFields) | ((sum >> 21) & PixelConstants.MiddleField);
}

TAMRIKOV_INLINE bool Identity(const LineMode7Record &r) { return r.A == 256 && r.B == 0 && r.C == 0 && r.D == 256; }

template <Mode7Maths Maths, bool Smooth>
void DrawMode7Lines(uint16 *target, uint32 layer)
{
    const uint8 *vram = Memory.VideoRam;
    Mode7Context m;
    if (ColourWindowSelect & 1) {
        if (PPU.DirectColourDirty)
            BuildDirectColourTable();
        m.Palette = DirectColourTable[0];
    } else {
        m.Palette = PPU.ScreenPalette;
    }
    Renderer.DrawPalette = m.Palette;
    m.ColourMask = Renderer.Mode7ColourMask;
    m.PriorityBit = Renderer.Mode7PriorityBit & 0x80;
    m.Depth[0] = Mode7LayerDepth[0];
    m.Depth[1] = Mode7LayerDepth[1];
    m.SubBuffer = nullptr;
    m.SubDepth = nullptr;
    m.Fixed = Renderer.FixedColourPixel;
    const uint8 cgwsel = Memory.RegisterMirror[0x2130];
    const uint8 halfMask = Maths == M7_ADD_HALF ? 0xC0 : 0x30;
    m.FixedHalves = PortOptions.GFXengine2 && !(cgwsel & 2) && (cgwsel & halfMask) != halfMask;

    const ClipSpans *clip = Renderer.ActiveClip;
    const uint32 entry = layer & 1;
    const uint32 spanCount = clip ? clip->SpanCount[entry] : 0;
    const uint32 repeat = PPU.Mode7Repeat;
    const bool hflip = PPU.Mode7HFlip, vflip = PPU.Mode7VFlip;
    const uint32 first = Renderer.FirstLine, last = Renderer.LastLine;
    bool unscaledRange = false;
    if (Smooth && !RendererOptions.ForceSmoothAllLines)
        unscaledRange = Identity(PerLineMode7[first]) && Identity(PerLineMode7[last]);

    for (uint32 y = first; y <= last && y < 240; y++) {
        const LineMode7Record &r = PerLineMode7[y];
        uint16 *line = target + y * Renderer.LinePixels;
        uint8 *depth = Renderer.DepthTarget + y * Renderer.LinePixels;
        // The operand is the sub-screen pixel of this line, not of line 0.
        if (Maths != M7_NONE) {
            m.SubBuffer = Renderer.SubBuffer + y * Renderer.LinePixels;
            m.SubDepth = Renderer.SubDepth + y * Renderer.LinePixels;
        }
        const int32 hs = S13(PerLineScroll[y].Values[1]);
        const int32 vs = S13(PerLineScroll[y].Values[0]);
        const int32 cx = S13((uint16)r.CentreX), cy = S13((uint16)r.CentreY);
        const int32 a = r.A, b = r.B, c = r.C, d = r.D;
        const int32 yy = (vflip ? 255 - (int32)y : (int32)y) + Clip10(vs - cy);
        const int32 bb = b * yy + cx * 256;
        const int32 dd = d * yy + cy * 256;
        const bool smoothLine = Smooth && !(unscaledRange && Identity(r));
        for (uint32 sp = 0; sp < (spanCount ? spanCount : 1) && sp < 6; sp++) {
            int32 left = 0, right = 256;
            if (spanCount) {
                left = (int32)clip->SpanLeft[sp][entry];
                right = (int32)clip->SpanRight[sp][entry];
                if (right > 256)
                    right = 256;
            }
            if (left >= right)
                continue;
            int32 start, aa, cc, dir;
            if (hflip) {
                start = right - 1; aa = -a; cc = -c; dir = -1;
            } else {
                start = left; aa = a; cc = c; dir = 1;
            }
            const int32 xx = start + Clip10(hs - cx);
            int32 X = a * xx + bb;
            int32 Y = c * xx + dd;
            int32 tileColumn = start + hs;
            const uint32 tileRow = (uint32)(yy + cy) & 7;
            const bool bilinear = aa >= -459 && aa <= 459 && cc >= -459 && cc <= 459;
            // Offsets of the four samples of the large-step average.
            const int32 ha = aa >> 1, hc = cc >> 1, hb = b >> 1, hd = d >> 1;
            const int32 sx = -(ha >> 1) - (hb >> 1), sy = -(hc >> 1) - (hd >> 1);
            for (int32 j = left; j < right; j++, X += aa, Y += cc, tileColumn += dir) {
                const int32 x = X >> 8, yv = Y >> 8;
                if (repeat != 0 && !Inside(x, yv)) {
                    if (repeat == 3) {
                        const uint32 i = vram[tileRow * 16 + ((uint32)tileColumn & 7) * 2 + 1];
                        Plot<Maths>(m, line, depth, j, i, m.Palette[i & m.ColourMask]);
                    }
                    continue;
                }
                if (!smoothLine) {
                    const uint32 i = FetchWrapped(vram, x, yv);
                    Plot<Maths>(m, line, depth, j, i, m.Palette[i & m.ColourMask]);
                    continue;
                }
                if (repeat == 0 && !bilinear) {
                    const int32 x0 = X + sx, y0 = Y + sy;
                    const uint32 i0 = FetchWrapped(vram, x0 >> 8, y0 >> 8);
                    const uint32 i1 = FetchWrapped(vram, (x0 + ha) >> 8, (y0 + hc) >> 8);
                    const uint32 i2 = FetchWrapped(vram, (x0 + hb) >> 8, (y0 + hd) >> 8);
                    const uint32 i3 = FetchWrapped(vram, (x0 + ha + hb) >> 8, (y0 + hc + hd) >> 8);
                    const uint32 mask = m.ColourMask;
                    const uint32 colour = AverageFourPixels(m.Palette[i0 & mask], m.Palette[i1 & mask],
                                                            m.Palette[i2 & mask], m.Palette[i3 & mask]);
                    Plot<Maths>(m, line, depth, j, i0, colour);
                    continue;
                }
                const uint32 i = FetchWrapped(vram, x, yv);
                const uint8 dtest = m.Depth[(i & m.PriorityBit) >> 7];
                if (!(dtest > depth[j] && (i & m.ColourMask)))
                    continue;
                int32 x2, y2;
                if (repeat == 0) {
                    x2 = (x + dir) & 1023;
                    y2 = vflip ? yv - 1 : yv + 1;
                } else {
                    x2 = (x + dir) & 1023;
                    y2 = (yv + dir) & 1023;
                }
                const uint32 mask = m.ColourMask;
                const uint32 c00 = m.Palette[i & mask];
                const uint32 c10 = m.Palette[FetchWrapped(vram, x2, yv) & mask];
                const uint32 c11 = m.Palette[FetchWrapped(vram, x2, y2) & mask];
                const uint32 c01 = m.Palette[FetchWrapped(vram, x, y2) & mask];
                const uint32 fx = ((uint32)X >> 3) & 31, fy = ((uint32)Y >> 3) & 31;
                const uint32 w = (fx * fy) >> 5;
                uint32 w00 = 32 - fx - fy + w, w10 = fx - w, w11 = w, w01 = fy - w;
                if (repeat == 0) {
                    if (hflip) {
                        std::swap(w00, w10);
                        std::swap(w01, w11);
                    }
                    if (vflip) {
                        std::swap(w00, w01);
                        std::swap(w10, w11);
                    }
                }
                line[j] = (uint16)ApplyMaths<Maths>(m, Blend(c00, c10, c11, c01, w00, w10, w11, w01), j);
                depth[j] = dtest;
            }
        }
    }
    Renderer.DepthTest = m.Depth[0];
}

} // namespace

uint32 AverageFourPixels(uint32 a, uint32 b, uint32 c, uint32 d)
{
    const uint32 t = PixelConstants.ChannelTwoLowBits, q = PixelConstants.UpperBitsQuarter;
    return ((a >> 2) & q) + ((b >> 2) & q) + ((c >> 2) & q) + ((d >> 2) & q) +
           ((((a & t) + (b & t) + (c & t) + (d & t)) >> 2) & t);
}

void DrawMode7(uint16 *t, uint32 l) { DrawMode7Lines<M7_NONE, false>(t, l); }
void DrawMode7Add(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD, false>(t, l); }
void DrawMode7AddHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD_HALF, false>(t, l); }
void DrawMode7Sub(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB, false>(t, l); }
void DrawMode7SubHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB_HALF, false>(t, l); }
void DrawMode7Smooth(uint16 *t, uint32 l) { DrawMode7Lines<M7_NONE, true>(t, l); }
void DrawMode7SmoothAdd(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD, true>(t, l); }
void DrawMode7SmoothAddHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD_HALF, true>(t, l); }
void DrawMode7SmoothSub(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB, true>(t, l); }
void DrawMode7SmoothSubHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB_HALF, true>(t, l); }
