// Mode 7: the affine layer, drawn pixel by pixel with incremental positions.
// One template serves the ten drawers: colour maths by a compile-time
// operation, smoothing by a compile-time flag.
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

#include <utility>

namespace {

// Draws the lines from FirstLine to LastLine of an affine layer. For each line DrawMode7Lines
// turns scroll, centre and matrix into a start position and a step with 8 fraction bits, then cuts
// the line into clip spans. The two dispatchers turn the repeat rule and the sampling into
// template arguments, and DrawMode7Span walks the pixels, testing depth and transparency before it
// applies colour maths and writes colour and depth. The sub-screen pointers in Mode7Context move
// with each line, so they must be set before its spans are drawn.
enum Mode7Maths { M7_NONE, M7_ADD, M7_ADD_HALF, M7_SUB, M7_SUB_HALF };

// Sign-extends a 13-bit value: flipping bit 12 and subtracting it again maps 0x1FFF to -1 and
// 0x1000 to -4096, while 0x0FFF stays 4095.
TAMRIKOV_INLINE int32 S13(uint32 v) { return (int32)((v & 0x1FFF) ^ 0x1000) - 0x1000; }
// The difference of two 13-bit values fits in 14 bits, so bit 13 is its sign. Only the low ten
// bits are kept besides it: 1025 becomes 1 and -1025 becomes -1.
TAMRIKOV_INLINE int32 Clip10(int32 v) { return (v & 0x2000) ? (v & 0x3FF) - 1024 : (v & 0x3FF); }

// The map is 128 x 128 tiles of 8 x 8 texels. Even bytes hold tile numbers and odd bytes texels,
// so both lookups double their index. The masks wrap coordinates at 1024, and -1 lands on the last
// texel.
TAMRIKOV_INLINE uint32 FetchWrapped(const uint8 *vram, int32 x, int32 y)
{
    const uint32 tx = ((uint32)x >> 3) & 127, ty = ((uint32)y >> 3) & 127;
    const uint32 tile = vram[(ty * 128 + tx) * 2];
    return vram[tile * 128 + ((uint32)y & 7) * 16 + ((uint32)x & 7) * 2 + 1];
}

// FetchWrapped(vram, X >> 8, Y >> 8) of the 8-bit fraction positions, the
// bit fields taken straight from them.
// The Y parts of a texel's address: its map row and its row in the tile.
struct Mode7Row { uint32 Map, Pixel; };
TAMRIKOV_INLINE Mode7Row RowOf(int32 Y) { return {((uint32)Y >> 3) & 0x7F00, ((uint32)Y >> 4) & 0x70}; }

TAMRIKOV_INLINE uint32 FetchWrappedAt(const uint8 *vram, int32 X, Mode7Row row)
{
    const uint32 ux = (uint32)X;
    const uint32 tile = vram[row.Map | ((ux >> 10) & 0xFE)];
    // The tile, row and column fields do not overlap, so OR can replace addition. The + 1 selects
    // the odd bytes, where the texels are.
    return (vram + 1)[(tile << 7) | row.Pixel | ((ux >> 7) & 0x0E)];
}

TAMRIKOV_INLINE uint32 FetchWrappedAt(const uint8 *vram, int32 X, int32 Y) { return FetchWrappedAt(vram, X, RowOf(Y)); }

// Cast to unsigned, a negative coordinate becomes huge, so one comparison covers both ends of the
// range.
TAMRIKOV_INLINE bool Inside(int32 x, int32 y) { return (uint32)x < 1024 && (uint32)y < 1024; }

// The state the pixel loop needs besides its span. It is set up once per call, except that
// SubBuffer and SubDepth advance line by line and stay null when there is no colour maths.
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
    // The sub-screen depth doubles as a selector: 0 leaves the pixel alone, 1 takes the fixed
    // colour and anything higher takes the sub-screen pixel.
    const uint8 s = m.SubDepth[j];
    if (s == 0)
        return c;
    const bool fixed = s == 1;
    const uint32 operand = fixed ? m.Fixed : m.SubBuffer[j];
    switch (Maths) {
    case M7_ADD: return ColourAdd(c, operand);
    case M7_SUB: return ColourSub(c, operand);
    // Halving always applies to a sub-screen pixel, but to the fixed colour only when FixedHalves
    // is set. Otherwise the full sum is used.
    case M7_ADD_HALF: return (!fixed || m.FixedHalves) ? ColourAverage(c, operand) : ColourAdd(c, operand);
    case M7_SUB_HALF: return (!fixed || m.FixedHalves) ? ColourHalfSub(c, operand) : ColourSub(c, operand);
    default: return c;
    }
}

TAMRIKOV_INLINE uint32 Packed(uint32 c)
{
    // Moving the middle channel into the upper half leaves free bits above each channel, so one
    // multiplication by a weight of up to 32 scales all three without them running into each
    // other.
    return ((c & PixelConstants.MiddleField) << 16) | (c & PixelConstants.OuterFields);
}

TAMRIKOV_INLINE uint32 Blend(uint32 c00, uint32 c10, uint32 c11, uint32 c01, uint32 w00, uint32 w10, uint32 w11,
                             uint32 w01)
{
    // Two channel groups per word; the weights sum to 32, so the unsigned sum
    // of the middle field reaches bit 31 at most.
    const uint32 sum = Packed(c00) * w00 + Packed(c10) * w10 + Packed(c11) * w11 + Packed(c01) * w01;
    // The shift by 5 divides by the weight total of 32. The middle field needs 16 more to return
    // to its place, hence 21.
    return ((sum >> 5) & PixelConstants.OuterFields) | ((sum >> 21) & PixelConstants.MiddleField);
}

// 256 is 1.0 with 8 fraction bits, so this matrix maps one screen pixel to one texel, and
// smoothing could only blur it.
TAMRIKOV_INLINE bool Identity(const LineMode7Record &r) { return r.A == 256 && r.B == 0 && r.C == 0 && r.D == 256; }

// How a span's pixels are sampled: the nearest texel, the average of four
// samples a step apart (large steps, smoothing on, wrapping), or the blend of
// the four neighbouring texels.
enum Mode7Sampling { M7_NEAREST, M7_AVERAGE, M7_BILINEAR };

// One span of a line: its columns and the matrix position and steps at its
// first column (the right one when flipped).
struct Mode7Span {
    int32 Left, Right;
    int32 X, Y, StepX, StepY;
    // TileColumn and TileRow locate the pixel inside tile 0, which fills the area outside the map
    // when repeat is 3. Dir is -1 on a flipped line.
    int32 TileColumn, Dir;
    uint32 TileRow;
    int32 B, D;
    bool HFlip, VFlip;
};

// The pixels of one span, with what stays the same along it (the out-of-range
// rule, the sampling, whether the texel's top bit is its priority, a row of
// the map that does not change along an unrotated line) fixed at compile time.
template <Mode7Maths Maths, uint32 Repeat, Mode7Sampling Sampling, bool Extbg, bool FlatY = false>
void DrawMode7Span(const Mode7Context &m, const uint8 *vram, uint16 *line, uint8 *depth, const Mode7Span &s)
{
    // These two are used only when FlatY is set. That requires a StepY of 0, so that the start row
    // holds for the whole span.
    const Mode7Row flatRow = RowOf(s.Y);
    const bool flatInside = (uint32)(s.Y >> 8) < 1024;
    const int32 aa = s.StepX, cc = s.StepY, dir = s.Dir, right = s.Right;
    const uint32 mask = m.ColourMask, tileRow = s.TileRow;
    const uint16 *palette = m.Palette;
    const uint8 depth0 = m.Depth[0], depth1 = m.Depth[1];
    // Offsets of the four samples of the large-step average.
    const int32 ha = aa >> 1, hc = cc >> 1, hb = s.B >> 1, hd = s.D >> 1;
    // The four samples are centred on the pixel. With a step of 1024 and B at 0, ha is 512 and sx
    // is -256, so they fall one texel left and one texel right of X.
    const int32 sx = -(ha >> 1) - (hb >> 1), sy = -(hc >> 1) - (hd >> 1);
    int32 X = s.X, Y = s.Y, tileColumn = s.TileColumn;
    // Four pixels a turn: the steps and the test of the loop cost as much as a
    // texel fetch.
#pragma GCC unroll 4
    for (int32 j = s.Left; j < right; j++, X += aa, Y += cc, tileColumn += dir) {
        const int32 x = X >> 8, yv = Y >> 8;
        uint32 i, colour;
        // Repeat 0 wraps and never comes in here. Outside the map, repeat 3 draws tile 0 and the
        // remaining rule leaves the pixel untouched.
        if (Repeat != 0 && !(FlatY ? (uint32)x < 1024 && flatInside : Inside(x, yv))) {
            if (Repeat != 3)
                continue;
            i = vram[tileRow * 16 + ((uint32)tileColumn & 7) * 2 + 1];
            colour = palette[i & mask];
        } else if (Sampling == M7_NEAREST) {
            i = FlatY ? FetchWrappedAt(vram, X, flatRow) : FetchWrappedAt(vram, X, Y);
            colour = palette[i & mask];
        } else if (Sampling == M7_AVERAGE) {
            const int32 x0 = X + sx, y0 = Y + sy;
            // This first sample alone decides priority and transparency in the test below; the
            // other three only contribute colour.
            i = FetchWrappedAt(vram, x0, y0);
            const uint32 i1 = FetchWrappedAt(vram, x0 + ha, y0 + hc);
            const uint32 i2 = FetchWrappedAt(vram, x0 + hb, y0 + hd);
            const uint32 i3 = FetchWrappedAt(vram, x0 + ha + hb, y0 + hc + hd);
            colour = AverageFourPixels(palette[i & mask], palette[i1 & mask], palette[i2 & mask],
                                       palette[i3 & mask]);
        } else {
            i = FetchWrapped(vram, x, yv);
            const uint8 dtest = Extbg && (i & 0x80) ? depth1 : depth0;
            // The test comes before the three extra fetches, so hidden or transparent pixels do
            // not pay for them. The texel at the position itself decides, even if its neighbours
            // are opaque.
            if (!(dtest > depth[j] && (i & mask)))
                continue;
            const int32 x2 = (x + dir) & 1023;
            // On a wrapping map y2 may step to -1 or 1024, which FetchWrapped masks back into
            // range.
            const int32 y2 = Repeat == 0 ? (s.VFlip ? yv - 1 : yv + 1) : (yv + dir) & 1023;
            const uint32 c00 = palette[i & mask];
            const uint32 c10 = palette[FetchWrapped(vram, x2, yv) & mask];
            const uint32 c11 = palette[FetchWrapped(vram, x2, y2) & mask];
            const uint32 c01 = palette[FetchWrapped(vram, x, y2) & mask];
            // The top five fraction bits give weights in 32nds. With fx = 16 and fy = 8, w is 4
            // and the weights are 12, 12, 4 and 4. They add up to 32 whatever the rounding of w.
            const uint32 fx = ((uint32)X >> 3) & 31, fy = ((uint32)Y >> 3) & 31;
            const uint32 w = (fx * fy) >> 5;
            uint32 w00 = 32 - fx - fy + w, w10 = fx - w, w11 = w, w01 = fy - w;
            if (Repeat == 0) {
                // The neighbour now lies at x - 1, so a growing fraction means moving away from
                // it. Without the swap the blend would jump at each texel border: fx = 8, fy = 0
                // turns 24/8 into 8/24.
                if (s.HFlip) {
                    std::swap(w00, w10);
                    std::swap(w01, w11);
                }
                if (s.VFlip) {
                    std::swap(w00, w01);
                    std::swap(w10, w11);
                }
            }
            line[j] = (uint16)ApplyMaths<Maths>(m, Blend(c00, c10, c11, c01, w00, w10, w11, w01), j);
            depth[j] = dtest;
            continue;
        }
        // The depth and transparency tests, then the colour maths.
        const uint8 d = Extbg && (i & 0x80) ? depth1 : depth0;
        // The comparison is strict, so at equal depth the pixel already there stays. A masked
        // index of 0 is transparent and changes neither colour nor depth.
        if (d > depth[j] && (i & mask)) {
            line[j] = (uint16)ApplyMaths<Maths>(m, colour, j);
            depth[j] = d;
        }
    }
}

template <Mode7Maths Maths, uint32 Repeat, bool Extbg>
void DrawMode7SpanSampled(Mode7Sampling sampling, const Mode7Context &m, const uint8 *vram, uint16 *line,
                          uint8 *depth, const Mode7Span &s)
{
    switch (sampling) {
    case M7_NEAREST:
        // On a line where Y does not move, the map row and the range test can be worked out once
        // ahead of the loop.
        if (s.StepY == 0)
            DrawMode7Span<Maths, Repeat, M7_NEAREST, Extbg, true>(m, vram, line, depth, s);
        else
            DrawMode7Span<Maths, Repeat, M7_NEAREST, Extbg>(m, vram, line, depth, s);
        break;
    case M7_AVERAGE: DrawMode7Span<Maths, Repeat, M7_AVERAGE, Extbg>(m, vram, line, depth, s); break;
    default: DrawMode7Span<Maths, Repeat, M7_BILINEAR, Extbg>(m, vram, line, depth, s); break;
    }
}

template <Mode7Maths Maths, bool Extbg>
void DrawMode7SpanRepeat(uint32 repeat, Mode7Sampling sampling, const Mode7Context &m, const uint8 *vram,
                         uint16 *line, uint8 *depth, const Mode7Span &s)
{
    // Repeat values other than 0 and 3 share one instance, so 1 behaves exactly like 2.
    if (repeat == 0)
        DrawMode7SpanSampled<Maths, 0, Extbg>(sampling, m, vram, line, depth, s);
    else if (repeat == 3)
        DrawMode7SpanSampled<Maths, 3, Extbg>(sampling, m, vram, line, depth, s);
    else
        DrawMode7SpanSampled<Maths, 2, Extbg>(sampling, m, vram, line, depth, s);
}

template <Mode7Maths Maths, bool Smooth>
void DrawMode7Lines(uint16 *target, uint32 layer)
{
    const uint8 *vram = Memory.VideoRam;
    Mode7Context m;
    if (ColourWindowSelect & 1) {
        // The direct colour table is rebuilt only when it is marked dirty, and this must happen
        // before its pointer is handed to the pixel loop.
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
    // The fixed colour is halved only if the option is on, bit 1 of the register is clear and the
    // two halfMask bits are not both set. For add-half, 0x40 passes and 0xC0 does not.
    m.FixedHalves = PortOptions.GFXengine2 && !(cgwsel & 2) && (cgwsel & halfMask) != halfMask;

    const ClipSpans *clip = Renderer.ActiveClip;
    const uint32 entry = layer & 1;
    const uint32 spanCount = clip ? clip->SpanCount[entry] : 0;
    const uint32 repeat = PPU.Mode7Repeat;
    const bool hflip = PPU.Mode7HFlip, vflip = PPU.Mode7VFlip;
    const uint32 first = Renderer.FirstLine, last = Renderer.LastLine;
    bool unscaledRange = false;
    // Smoothing is dropped only for identity lines in a range whose first and last lines are
    // identity too. Such a line inside a scaled range is still smoothed, so the picture does not
    // switch between sharp and soft there.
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
        // The part of the position that depends only on the line, so each span merely adds its
        // column term. The centre is scaled by 256 to match the matrix's fraction bits.
        const int32 bb = b * yy + cx * 256;
        const int32 dd = d * yy + cy * 256;
        const bool smoothLine = Smooth && !(unscaledRange && Identity(r));
        // Without clip spans the loop runs once over the full 256 columns. At most six spans are
        // read, and empty ones are skipped.
        for (uint32 sp = 0; sp < (spanCount ? spanCount : 1) && sp < 6; sp++) {
            Mode7Span s;
            s.Left = 0;
            s.Right = 256;
            if (spanCount) {
                s.Left = (int32)clip->SpanLeft[sp][entry];
                s.Right = (int32)clip->SpanRight[sp][entry];
                if (s.Right > 256)
                    s.Right = 256;
            }
            if (s.Left >= s.Right)
                continue;
            int32 start;
            if (hflip) {
                // The pixels are still written from left to right, but the map is walked
                // backwards: a full-width line starts at 255 with negated steps.
                start = s.Right - 1; s.StepX = -a; s.StepY = -c; s.Dir = -1;
            } else {
                start = s.Left; s.StepX = a; s.StepY = c; s.Dir = 1;
            }
            const int32 xx = start + Clip10(hs - cx);
            // With an identity matrix, a centre of 0, a scroll of 10 and start 5, xx is 15 and X
            // is 3840, which is texel 15.
            s.X = a * xx + bb;
            s.Y = c * xx + dd;
            s.TileColumn = start + hs;
            s.TileRow = (uint32)(yy + cy) & 7;
            s.B = b;
            s.D = d;
            s.HFlip = hflip;
            s.VFlip = vflip;
            // 459 is about 1.8 texels per pixel. Beyond that, blending adjacent texels would skip
            // others, so a wrapping map averages samples spread over the step. The other repeat
            // rules stay bilinear at any step.
            const bool bilinear = s.StepX >= -459 && s.StepX <= 459 && s.StepY >= -459 && s.StepY <= 459;
            const Mode7Sampling sampling = !smoothLine                  ? M7_NEAREST
                                           : repeat == 0 && !bilinear ? M7_AVERAGE
                                                                      : M7_BILINEAR;
            if (m.PriorityBit)
                DrawMode7SpanRepeat<Maths, true>(repeat, sampling, m, vram, line, depth, s);
            else
                DrawMode7SpanRepeat<Maths, false>(repeat, sampling, m, vram, line, depth, s);
        }
    }
    Renderer.DepthTest = m.Depth[0];
}

} // namespace

uint32 AverageFourPixels(uint32 a, uint32 b, uint32 c, uint32 d)
{
    const uint32 t = PixelConstants.ChannelTwoLowBits, q = PixelConstants.UpperBitsQuarter;
    // Quarters are added without the low two bits of each channel, which are summed apart so that
    // their carry is not lost. For 7, 5, 6 and 6 the quarters give 4 and the low bits 8 / 4 = 2,
    // making 6. The masks remove bits shifted in from the next channel.
    return ((a >> 2) & q) + ((b >> 2) & q) + ((c >> 2) & q) + ((d >> 2) & q) +
           ((((a & t) + (b & t) + (c & t) + (d & t)) >> 2) & t);
}

// The low bit of the layer argument selects which set of clip spans applies.
void DrawMode7(uint16 *t, uint32 l) { DrawMode7Lines<M7_NONE, false>(t, l); }
void DrawMode7Add(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD, false>(t, l); }
void DrawMode7AddHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD_HALF, false>(t, l); }
void DrawMode7Sub(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB, false>(t, l); }
void DrawMode7SubHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB_HALF, false>(t, l); }
// The smoothing drawers can still fall back to the nearest texel on unscaled lines, unless
// ForceSmoothAllLines is set.
void DrawMode7Smooth(uint16 *t, uint32 l) { DrawMode7Lines<M7_NONE, true>(t, l); }
void DrawMode7SmoothAdd(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD, true>(t, l); }
void DrawMode7SmoothAddHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_ADD_HALF, true>(t, l); }
void DrawMode7SmoothSub(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB, true>(t, l); }
void DrawMode7SmoothSubHalf(uint16 *t, uint32 l) { DrawMode7Lines<M7_SUB_HALF, true>(t, l); }
