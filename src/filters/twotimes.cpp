// The two-times filters: SoftwareX2, ScanlinesX2, the centred line-doubling
// copy, the common entry frame of types 4-13 with its clear and staging, and
// the kernels of TV Mode, ArcadeM-X2 and the SoftEffect filters.
#include "filterrows.h"

// Enlarges 16-bit source frames to about twice their size, leaving out the doubling in a direction
// where the frame already has hi-res detail. The X2 entries write rows straight to the destination
// in either depth. The entries made by ENTRY go through EntryFrame, which settles the frame shape,
// clears on a change, centres the picture and has DrawKernel run a kernel. FilterState carries the
// memory between frames: the clear resets PreviousFilter to NoFilter, which DrawKernel reads as a
// fresh start, so a clear must come before the kernel runs.
void ClearFilterBuffers(uint8 *dst, int32 dstPitch, uint32, uint32 dstHeight)
{
    std::memset(FilterDeltaBuffer, 0, sizeof FilterDeltaBuffer);
    std::memset(FilterStagingBuffer, 0, sizeof FilterStagingBuffer);
    std::memset(dst, 0, (size_t)dstPitch * dstHeight);
    FilterState.FilterNeedsClear = 0;
    FilterState.PreviousFilter = NoFilter;
}

// Pixels are copied once across, so the picture is w wide. Lines are doubled unless the frame is
// both tall and wide: 512x224 becomes 512x448, and 512x448 stays as it is.
template <typename T>
static void CentredDoubled(const uint8 *src, int32 srcPitch, uint32 w, uint32 h, uint8 *dst, int32 dstPitch,
                           uint32 dw, uint32 dh, FilterRect *out)
{
    const bool once = FilterState.TallFrame && FilterState.WideFrame;
    const uint32 down = once ? 1 : 2;
    CentreOut(out, dw, dh, w, h * down);
    for (uint32 y = 0; y < h; y++) {
        const uint16 *s = SourceRow(src, srcPitch, y);
        for (uint32 k = 0; k < down; k++)
            RepeatRow<T, false>(RowAt<T>(dst, dstPitch, out->Top + y * down + k, out->Left), s, w, 1);
    }
    // Scale2xSaiFilter tests this flag on its next ordinary frame and clears the destination
    // before drawing, so nothing of this differently placed picture remains around it.
    FilterState.FilterNeedsClear = 1;
}

FILTER_ROUTINE(CopyFrameCentredDoubled)
{
    DISPATCH_DEPTH(CentredDoubled, src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out);
}

// Draws each pixel two across and each line two down, the lower row through ScanRow when Scan is
// set. The rectangle is fixed at 512 columns while w * 2 pixels are written, so the two agree for
// 256-pixel lines.
template <typename T, bool Scan>
static void DoubleFrame(const uint8 *src, int32 srcPitch, uint32 w, uint32 h, uint8 *dst, int32 dstPitch,
                        uint32 dw, uint32 dh, FilterRect *out)
{
    CentreOut(out, dw, dh, 512, 2 * h);
    for (uint32 y = 0; y < h; y++) {
        const uint16 *s = SourceRow(src, srcPitch, y);
        RepeatRow<T, false>(RowAt<T>(dst, dstPitch, out->Top + 2 * y, out->Left), s, w, 2);
        T *lower = RowAt<T>(dst, dstPitch, out->Top + 2 * y + 1, out->Left);
        if (Scan)
            ScanRow<T>(lower, s, w, 2);
        else
            RepeatRow<T, false>(lower, s, w, 2);
    }
}

// Wide and tall frames go to the hi-res routine; the others are doubled.
template <bool Scan>
static void TwoTimes(FilterRoutine hiRes, const uint8 *src, int32 srcPitch, uint32 w, uint32 h, uint8 *dst,
                     int32 dstPitch, uint32 dw, uint32 dh, FilterRect *out)
{
    if (FilterState.TallFrame || FilterState.WideFrame)
        hiRes(src, srcPitch, w, h, dst, dstPitch, dw, dh, out);
    else if (FilterSettings.OutputDepth == 32)
        DoubleFrame<uint32, Scan>(src, srcPitch, w, h, dst, dstPitch, dw, dh, out);
    else
        DoubleFrame<uint16, Scan>(src, srcPitch, w, h, dst, dstPitch, dw, dh, out);
}

FILTER_ROUTINE(SoftwareX2Filter)
{
    TwoTimes<false>(CopyFrameCentredDoubled, src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out);
}

FILTER_ROUTINE(ScanlinesX2Filter)
{
    TwoTimes<true>(ScanlinesX2HiRes, src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out);
}

template <typename T>
static void ScanlinesHiRes(const uint8 *src, int32 srcPitch, uint32 w, uint32 h, uint8 *dst, int32 dstPitch,
                           uint32 dw, uint32 dh, FilterRect *out)
{
    // A frame that is both tall and wide has no spare row to darken, so its odd source lines
    // become the scan rows. Otherwise every line gives a plain row and a scan row beneath it.
    const bool once = FilterState.TallFrame && FilterState.WideFrame;
    CentreOut(out, dw, dh, w, once ? h : 2 * h);
    for (uint32 y = 0; y < h; y++) {
        const uint16 *s = SourceRow(src, srcPitch, y);
        if (once) {
            T *d = RowAt<T>(dst, dstPitch, out->Top + y, out->Left);
            if (y & 1)
                ScanRow<T>(d, s, w, 1);
            else
                RepeatRow<T, false>(d, s, w, 1);
        } else {
            RepeatRow<T, false>(RowAt<T>(dst, dstPitch, out->Top + 2 * y, out->Left), s, w, 1);
            ScanRow<T>(RowAt<T>(dst, dstPitch, out->Top + 2 * y + 1, out->Left), s, w, 1);
        }
    }
    FilterState.FilterNeedsClear = 1;
}

FILTER_ROUTINE(ScanlinesX2HiRes)
{
    DISPATCH_DEPTH(ScanlinesHiRes, src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out);
}

// ---------------------------------------------------------------------------
// The entry frame of types 4-13
// ---------------------------------------------------------------------------

// Draws the kernel straight into the destination, or through the staging
// buffer on a fresh start (the first frame after a selection or a clear).
static void DrawKernel(FilterKernel kernel, const uint8 *src, int32 srcPitch, uint32 w, uint32 h, uint8 *dst,
                       int32 dstPitch, const FilterRect &out, uint32 outRows,
                       void (*kernel9)(const uint8 *, uint32, uint8 *, uint8 *, uint32, uint32, uint32, int, int))
{
    const FilterStateRecord &st = FilterState;
    // Left * 2 is a byte offset for two-byte pixels: this path draws 16-bit output only.
    uint8 *at = dst + (intptr_t)out.Top * dstPitch + (intptr_t)out.Left * 2;
    const bool fresh = st.PreviousFilter != st.ActiveFilter;
    uint8 *target = fresh ? FilterStagingBuffer : at;
    // A staging row is 512 pixels of two bytes, hence 1024. The copy below must use the same row
    // size, and the staging buffer must hold outRows such rows.
    const uint32 pitch = fresh ? 1024 : (uint32)dstPitch;
    // kernel9 takes precedence when given, so kernel may then be null. It also receives the output
    // size, 512 by outRows, ahead of the source size.
    if (kernel9)
        kernel9(src, (uint32)srcPitch, FilterDeltaBuffer, target, pitch, 512, outRows, (int)w, (int)h);
    else
        kernel(src, (uint32)srcPitch, FilterDeltaBuffer, target, pitch, (int)w, (int)h);
    if (fresh)
        for (uint32 i = 0; i < outRows; i++)
            std::memcpy(at + (intptr_t)i * dstPitch, FilterStagingBuffer + i * 1024, 1024);
}

// Order matters here: the shape code is compared with the previous one before being stored, and
// clearing precedes DrawKernel, so a frame that was cleared for any reason is drawn through
// staging.
static void EntryFrame(FilterKernel kernel, bool zeroFrame, const uint8 *src, int32 srcPitch, uint32 w, uint32 h,
                       uint8 *dst, int32 dstPitch, uint32 dw, uint32 dh, FilterRect *out)
{
    FilterStateRecord &st = FilterState;
    uint32 outRows;
    if (st.TallFrame) {
        // Both codes are set, so the shape test below cannot be what triggers a clear on a tall
        // frame. Leaving the tall shape does trigger it, as 32 or 48 then differs from the stored
        // 16.
        st.FrameShapeCode = st.PreviousFrameShapeCode = 16;
        outRows = h;
    } else {
        // Must match what the kernels write: they judge the shape from width and height alone,
        // giving two rows per line for 256-pixel lines, or for 512-pixel lines with a height up to
        // 239.
        outRows = 2 * h;
        if (st.WideFrame) {
            st.FilterNeedsClear = 1;
            st.FrameShapeCode = 32;
        } else {
            st.FrameShapeCode = 48;
        }
    }
    if (st.PreviousFilter != st.ActiveFilter || st.FrameShapeCode != st.PreviousFrameShapeCode ||
        st.FullHeightFrame != st.PreviousFullHeightFrame)
        ClearFilterBuffers(dst, dstPitch, dw, dh);
    st.PreviousFrameShapeCode = st.FrameShapeCode;
    CentreOut(out, dw, dh, 512, outRows);
    DrawKernel(kernel, src, srcPitch, w, h, dst, dstPitch, *out, outRows, nullptr);
    if (zeroFrame)
        ClearFrameStore();
}

#define ENTRY(name, kernel, zero)                                                                       \
    FILTER_ROUTINE(name) { EntryFrame(kernel, zero, src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out); }
// The first three entries empty the frame store once the kernel has finished; the rest leave it
// alone.
ENTRY(SuperEagleFilter, SuperEagleFrame, true)
ENTRY(Sai2xFilter, Sai2xFrame, true)
ENTRY(SuperSai2xFilter, SuperSai2xFrame, true)
ENTRY(TvModeFilter, TvModeFrame, false)
ENTRY(Hq2xFilter, Hq2xFrame, false)
ENTRY(Lq2xFilter, Lq2xFrame, false)
ENTRY(SoftEffectNFilter, SoftEffectNFrame, false)
ENTRY(SoftEffectSFilter, SoftEffectSFrame, false)
ENTRY(ArcadeMX2Filter, ArcadeMX2Frame, false)
#undef ENTRY

FILTER_ROUTINE(Scale2xSaiFilter)
{
    FilterStateRecord &st = FilterState;
    // Hi-res frames bypass the kernel. The copy sets FilterNeedsClear, and that flag stands in for
    // the shape codes, which this entry neither reads nor updates.
    if (st.TallFrame || st.WideFrame)
        return CopyFrameCentredDoubled(src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out);
    if (st.PreviousFilter != st.ActiveFilter || st.FilterNeedsClear ||
        st.FullHeightFrame != st.PreviousFullHeightFrame)
        ClearFilterBuffers(dst, dstPitch, dstWidth, dstHeight);
    CentreOut(out, dstWidth, dstHeight, 512, 2 * srcHeight);
    DrawKernel(nullptr, src, srcPitch, srcWidth, srcHeight, dst, dstPitch, *out, 2 * srcHeight, Scale2xSaiFrame);
}

// ---------------------------------------------------------------------------
// TV Mode
// ---------------------------------------------------------------------------

void TvModeFrame(const uint8 *src, uint32 srcPitch, uint8 *, uint8 *dst, uint32 dstPitch, int width, int height)
{
    // Works on two pixels packed in one 32-bit word. Dropping the low bit of every channel before
    // the shift keeps it from sliding into the top of the neighbouring channel or pixel.
    const uint32 low = LowBitMask, keep = ~(low | low << 16);
    auto half = [keep](uint32 x) { return (x & keep) >> 1; };
    // Adds a half, a quarter and an eighth, close to 7/8 brightness. A channel of 31 gives 15 + 7
    // + 3 = 25; the sum stays below the input, so no carry crosses channels.
    auto dark = [&half](uint32 x) {
        const uint32 h = half(x), q = half(h);
        return h + q + half(q);
    };
    const uint16 *table = FilterTables.OutputTable16;
    for (int y = 0; y < height; y++) {
        const uint16 *s = (const uint16 *)(src + (size_t)y * srcPitch);
        if (width == 256) {
            uint16 *upper = (uint16 *)(dst + (size_t)(2 * y) * dstPitch);
            uint16 *lower = (uint16 *)(dst + (size_t)(2 * y + 1) * dstPitch);
            // Stops at 254 because each step reads the pixel to the right. The last source pixel
            // has no such neighbour, and its two output columns are set to black after the loop.
            for (int k = 0; k < 255; k++) {
                const uint32 a = table[s[k]], b = table[s[k + 1]];
                // Average per channel without overflow: the halves are added, plus one only where
                // both low bits were set. 5 and 7 give 2 + 3 + 1 = 6, while 5 and 6 round down to
                // 5.
                const uint32 mean = (a & b & low) + half(a) + half(b);
                const uint32 pair = a | (mean & 0xFFFF) << 16;
                upper[2 * k] = (uint16)pair;
                upper[2 * k + 1] = (uint16)(pair >> 16);
                const uint32 d = dark(pair);
                lower[2 * k] = (uint16)d;
                lower[2 * k + 1] = (uint16)(d >> 16);
            }
            upper[510] = upper[511] = lower[510] = lower[511] = 0;
        } else if (width == 512 && height <= 239) {
            uint16 *upper = (uint16 *)(dst + (size_t)(2 * y) * dstPitch);
            uint16 *lower = (uint16 *)(dst + (size_t)(2 * y + 1) * dstPitch);
            for (int x = 0; x < 512; x += 2) {
                // Already 512 across, so no in-between pixels are made; only the lines are
                // doubled, with the darkened copy below.
                const uint32 pair = table[s[x]] | (uint32)table[s[x + 1]] << 16;
                upper[x] = (uint16)pair;
                upper[x + 1] = (uint16)(pair >> 16);
                const uint32 d = dark(pair);
                lower[x] = (uint16)d;
                lower[x + 1] = (uint16)(d >> 16);
            }
        } else {
            // One output row per line, so the darkening falls on rows 0, 2, 4 and so on, whereas
            // the doubled shapes darken the odd rows.
            uint16 *row = (uint16 *)(dst + (size_t)y * dstPitch);
            const bool darken = (y & 1) == 0;
            for (int x = 0; x + 1 < width; x += 2) {
                uint32 pair = table[s[x]] | (uint32)table[s[x + 1]] << 16;
                if (darken)
                    pair = dark(pair);
                row[x] = (uint16)pair;
                row[x + 1] = (uint16)(pair >> 16);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// ArcadeM-X2
// ---------------------------------------------------------------------------

void ArcadeMX2Frame(const uint8 *src, uint32 srcPitch, uint8 *, uint8 *dst, uint32 dstPitch, int width, int height)
{
    const uint32 across = width == 256 ? 2 : 1;
    // Has to agree with the row count EntryFrame used for centring and for copying out of staging.
    const bool tall = !(width == 256 || (width == 512 && height <= 239));
    const uint32 down = tall ? 1 : 2;
    for (int y = 0; y < height; y++) {
        const uint16 *s = (const uint16 *)(src + (size_t)y * srcPitch);
        for (uint32 k = 0; k < down; k++) {
            const uint32 r = y * down + k;
            uint16 *d = (uint16 *)(dst + (size_t)r * dstPitch);
            for (int x = 0; x < width; x++)
                for (uint32 a = 0; a < across; a++) {
                    const uint32 c = x * across + a;
                    d[c] = (uint16)ArcadeMask(s[x], c, r, tall);
                }
        }
    }
}

// ---------------------------------------------------------------------------
// SoftEffect
// ---------------------------------------------------------------------------

static uint32 Blend85(uint32 a, uint32 b)
{
    // Each share is truncated separately, so the sum never exceeds the channel mask, but equal
    // inputs can lose a step: 31 with 31 gives 26 + 4 = 30.
    auto f = [a, b](uint32 shift, uint32 mask) {
        return ((((a >> shift) & mask) * 85 / 100) + (((b >> shift) & mask) * 15 / 100)) << shift;
    };
    return f(11, 31) | f(5, 63) | f(0, 31);
}

// Softens each pixel towards its left neighbour, with SoftEffect choosing how: 1 and 2 are steady,
// 3 and 4 alternate between frames, and 5 or a value out of range does no softening. The scan
// variant darkens through ScanlineTable16.
template <bool Scan>
static void SoftEffectFrame(const uint8 *src, uint32 srcPitch, uint8 *dst, uint32 dstPitch, int width, int height)
{
    FilterStateRecord &st = FilterState;
    const int mode = FilterSettings.SoftEffect;
    // The field flips every frame and the phase only when the field turns on, giving a four-frame
    // cycle. From 0/0 the pairs run 1/1, 0/1, 1/0, 0/0, so blendFrame holds for one frame in four.
    // Must run once per drawn frame.
    if (mode == 3 || mode == 4) {
        st.FakeInterlaceField ^= 1;
        if (st.FakeInterlaceField)
            st.FakeInterlacePhase ^= 1;
    }
    const bool field = st.FakeInterlaceField, phase = st.FakeInterlacePhase;
    const bool blendFrame = field && phase;
    const uint16 *table = FilterTables.ScanlineTable16;
    auto D = [table](uint32 p) { return (uint32)table[p]; };
    auto A = [](uint32 a, uint32 b) { return Average565(a, b); };
    const bool normal = width == 256, tall = !(normal || (width == 512 && height <= 239));
    for (int y = 0; y < height; y++) {
        const uint16 *s = (const uint16 *)(src + (size_t)y * srcPitch);
        if (normal) {
            uint16 *up = (uint16 *)(dst + (size_t)(2 * y) * dstPitch);
            uint16 *lo = (uint16 *)(dst + (size_t)(2 * y + 1) * dstPitch);
            for (int x = 0; x < width; x++) {
                const uint32 p = s[x];
                uint32 u0, u1, l0, l1;
                // The first two pixels are copied unsoftened, which also keeps s[x - 1] inside the
                // row.
                if (x < 2 || mode == 5 || mode < 1 || mode > 5) {
                    u0 = u1 = l0 = l1 = p;
                    if (Scan)
                        l0 = l1 = D(p);
                } else {
                    const uint32 left = s[x - 1], a = A(left, p);
                    // Pixels pair up as (2,3), (4,5) and so on, so the highest read, from x = 254,
                    // is pixel 255, still within the line.
                    const uint32 partner = (x & 1) ? s[x - 1] : s[x + 1];
                    if (mode == 1) {
                        u0 = l0 = a;
                        // The right half leans towards the pixel itself, three quarters to one:
                        // left 8 and p 16 give 12, then 14.
                        u1 = l1 = A(p, a);
                        if (Scan) {
                            l0 = D(a);
                            l1 = A(D(p), D(a));
                        }
                    } else if (mode == 2) {
                        u0 = l0 = a;
                        u1 = l1 = p;
                        if (Scan) {
                            l0 = D(a);
                            l1 = D(p);
                        }
                    } else {
                        const uint32 soft0 = a, soft1 = mode == 3 ? a : p;
                        uint32 other0 = a;
                        // Comparing with the left pixel keeps flat areas exact, since Blend85 of
                        // two equal colours may come out slightly darker.
                        if (blendFrame)
                            other0 = p != left ? Blend85(p, partner) : p;
                        // The field decides which of the two rows gets the soft pair; the other
                        // row ends in the pure pixel.
                        if (field) {
                            u0 = other0, u1 = p, l0 = soft0, l1 = soft1;
                        } else {
                            u0 = soft0, u1 = soft1, l0 = other0, l1 = p;
                        }
                        if (Scan) {
                            // Darkening comes after the swap, so it stays on the lower row in both
                            // fields.
                            l0 = D(l0);
                            l1 = D(l1);
                        }
                    }
                }
                up[2 * x] = (uint16)u0;
                up[2 * x + 1] = (uint16)u1;
                lo[2 * x] = (uint16)l0;
                lo[2 * x + 1] = (uint16)l1;
            }
        } else {
            const uint32 rows = tall ? 1 : 2;
            uint16 *up = (uint16 *)(dst + (size_t)(rows * y) * dstPitch);
            uint16 *lo = (uint16 *)(dst + (size_t)(rows * y + 1) * dstPitch);
            const bool evenRow = (y & 1) == 0;
            // Each step handles two source pixels, which map to two output columns, so softening
            // blends whole source pixels instead of creating new ones.
            for (int i = 0; 2 * i + 1 < width; i++) {
                const uint32 Ap = s[2 * i], g = s[2 * i + 1];
                uint32 u0 = Ap, u1 = g, l0 = Ap, l1 = g;
                const bool first = i == 0;
                // The first pair has no pixel before it. The zeros are only placeholders, as each
                // branch that reads v or a excludes the first pair.
                const uint32 v = first ? 0 : s[2 * i - 1], a = first ? 0 : A(v, Ap);
                if (!tall) {
                    if (first || mode == 5 || mode < 1 || mode > 5) {
                        if (Scan)
                            l0 = D(Ap), l1 = D(g);
                    } else if (mode == 1) {
                        u0 = l0 = a;
                        u1 = l1 = A(a, g);
                        if (Scan)
                            l0 = D(a), l1 = A(D(a), D(g));
                    } else if (mode == 2) {
                        u0 = l0 = a;
                        u1 = l1 = A(Ap, g);
                        if (Scan)
                            l0 = D(a), l1 = A(D(Ap), D(g));
                    } else {
                        // Testing phase alone is enough, because b is read only in the branches
                        // where field is set.
                        const uint32 b = (phase && Ap != v) ? Blend85(Ap, g) : a;
                        if (!Scan) {
                            const uint32 softRight = mode == 3 ? a : Ap;
                            if (field)
                                u0 = b, u1 = g, l0 = a, l1 = softRight;
                            else
                                u0 = a, u1 = softRight, l0 = a, l1 = g;
                        } else if (field) {
                            u0 = b, u1 = g, l0 = D(a), l1 = mode == 3 ? D(a) : D(g);
                        } else {
                            u0 = a, u1 = mode == 3 ? a : g, l0 = D(a), l1 = D(g);
                        }
                    }
                } else if (Scan && mode == 5) {
                    // Mode 5 darkens the even rows of a tall frame; the other scan branches below
                    // darken the odd ones.
                    if (evenRow)
                        u0 = D(Ap), u1 = D(g);
                } else if (first || mode < 1 || mode > 5 || mode == 5) {
                    if (Scan && !evenRow)
                        u0 = D(Ap), u1 = D(g);
                } else if (Scan && !evenRow) {
                    // Averages values that are already darkened instead of darkening the average,
                    // and takes no part in the 85/15 blend, which is kept to even rows.
                    const uint32 d = A(D(v), D(Ap));
                    u0 = d;
                    u1 = (mode == 1 || mode == 3) ? A(d, D(g)) : A(D(Ap), D(g));
                } else {
                    const uint32 c = (mode >= 3 && blendFrame && evenRow && Ap != v) ? Blend85(Ap, g) : a;
                    u0 = mode >= 3 ? c : a;
                    u1 = (mode == 1 || mode == 3) ? A(a, g) : A(Ap, g);
                }
                up[2 * i] = (uint16)u0;
                up[2 * i + 1] = (uint16)u1;
                // On tall frames lo points at the next line's row, past the picture for the last
                // line, so it must not be written.
                if (!tall) {
                    lo[2 * i] = (uint16)l0;
                    lo[2 * i + 1] = (uint16)l1;
                }
            }
        }
    }
}

// Ignores the delta buffer and redraws everything, yet keeps the parameter so that it fits
// FilterKernel.
void SoftEffectNFrame(const uint8 *src, uint32 srcPitch, uint8 *, uint8 *dst, uint32 dstPitch, int width, int height)
{
    SoftEffectFrame<false>(src, srcPitch, dst, dstPitch, width, height);
}

void SoftEffectSFrame(const uint8 *src, uint32 srcPitch, uint8 *, uint8 *dst, uint32 dstPitch, int width, int height)
{
    SoftEffectFrame<true>(src, srcPitch, dst, dstPitch, width, height);
}
