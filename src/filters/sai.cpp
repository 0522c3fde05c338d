// The 2xSaI family: SuperEagle, 2xSaI, Super2xSaI and Scale2xSaI, the blend
// masks of the pixel layout, and the line routines that work four pixels a
// group and skip the groups whose neighbourhood did not change.
#include "filters.h"

#include <cstring>

// Enlarges 16-bit frames by comparing each pixel with its neighbours and continuing or blending
// the edges it finds. BlockFrame turns each visited pixel into a 2 x 2 block, either directly or
// through LineGroups, which redraws only the groups that changed; the rules themselves are the
// three block functions. Scale2xSaiFrame instead walks the output in fixed-point steps and
// interpolates. The masks must match the pixel layout, so InitInterpolationFilters has to run
// whenever it changes. The source needs readable pixels around the picture, because neighbours are
// read past its edges.
SaiMaskSet SaiMasks = {0xF7DEF7DE, 0x08210821, 0xE79CE79C, 0x18631863, 0xF81F, 0x07E0};
uint16 LowBitMask = 0x0821;

// The line routines' own copy of the masks (one 16-bit pattern each).
struct SaiLineMasks {
    // Half leaves out the lowest bit of each channel and HalfLow holds just those bits; Quarter
    // and QuarterLow split off the lowest two. Shifting a masked pixel therefore moves no bits
    // into the neighbouring channel.
    uint16 Half, HalfLow, Quarter, QuarterLow;
};
static SaiLineMasks SaiMmxMasks = {0xF7DE, 0x0821, 0xE79C, 0x1863};

// Returns 0 on success and 1 for an unknown layout, the reverse of InitInterpolationFilters. An
// unknown layout leaves the masks as they were.
int InitSaiMasksMmx(int layout)
{
    if (layout == 565)
        SaiMmxMasks = {0xF7DE, 0x0821, 0xE79C, 0x1863};
    else if (layout == 555)
        SaiMmxMasks = {0x7BDE, 0x0421, 0x739C, 0x0C63};
    else
        return 1;
    return 0;
}

// Sets the masks of the plain and of the line routines together, so both paths blend alike.
// Returns 1 on success; any layout but 565 and 555 returns 0 and changes nothing.
int InitInterpolationFilters(int layout)
{
    if (layout == 565) {
        // The first four values repeat their 16-bit pattern in both halves; PlainMasks takes the
        // lower one. The last two separate red and blue from green for Widen and Narrow.
        SaiMasks = {0xF7DEF7DE, 0x08210821, 0xE79CE79C, 0x18631863, 0xF81F, 0x07E0};
        SetHq2xMasks(16);
    } else if (layout == 555) {
        SaiMasks = {0x7BDE7BDE, 0x04210421, 0x739C739C, 0x0C630C63, 0x7C1F, 0x03E0};
        SetHq2xMasks(15);
    } else {
        return 0;
    }
    InitSaiMasksMmx(layout);
    return 1;
}

int CpuidAvailable()
{
#if defined(__x86_64__) || defined(__i386__)
    // Every 64-bit x86 processor has the identification instruction.
    return 1;
#else
    return 0;
#endif
}

int CpuHasMmx()
{
#if defined(__x86_64__) || defined(__i386__)
    if (!CpuidAvailable())
        return 0;
    // The builtin may return any non-zero value for yes, so the result is reduced to 0 or 1.
    return __builtin_cpu_supports("mmx") ? 1 : 0;
#else
    return 0;
#endif
}

// ---------------------------------------------------------------------------
// Blends
// ---------------------------------------------------------------------------

struct BlendMasks {
    // The 16-bit masks held in 32 bits, so that sums of several pixels have room above the top
    // channel.
    uint32 Half, HalfLow, Quarter, QuarterLow;
};

static inline uint32 Half(const BlendMasks &m, uint32 p, uint32 q)
{
    // Halves both pixels without their lowest bits, then adds back 1 in each channel where both
    // lowest bits were set, so every channel rounds down. Blue 3 with blue 1 gives 1 + 0 + 1 = 2.
    return (((p & m.Half) >> 1) + ((q & m.Half) >> 1) + (p & q & m.HalfLow)) & 0xFFFF;
}

static inline uint32 Quarter(const BlendMasks &m, uint32 p, uint32 q, uint32 r, uint32 s)
{
    // The upper parts can be quartered exactly. The two low bits of each channel are summed
    // separately and then quartered, so their carry is not lost: blue 7, 7, 7, 6 gives 4 from the
    // upper parts and 11 >> 2 = 2 from the lower, 6 in all.
    const uint32 x = ((p & m.Quarter) >> 2) + ((q & m.Quarter) >> 2) + ((r & m.Quarter) >> 2) + ((s & m.Quarter) >> 2);
    // The mask after the shift removes the bits that slid down into the channel below.
    const uint32 y = (((p & m.QuarterLow) + (q & m.QuarterLow) + (r & m.QuarterLow) + (s & m.QuarterLow)) >> 2) &
                     m.QuarterLow;
    return (x + y) & 0xFFFF;
}

static BlendMasks PlainMasks()
{
    return {SaiMasks.Half & 0xFFFF, SaiMasks.HalfLow & 0xFFFF, SaiMasks.Quarter & 0xFFFF, SaiMasks.QuarterLow & 0xFFFF};
}

uint32 SaiHalfBlend(uint32 p, uint32 q)
{
    const BlendMasks m = PlainMasks();
    // Equal pixels come back unchanged, without passing through the masks.
    return p == q ? p : Half(m, p, q);
}

uint32 SaiQuarterBlend(uint32 p, uint32 q, uint32 r, uint32 s) { return Quarter(PlainMasks(), p, q, r, s); }

// +1 when both pixels equal u, -1 when both equal v.
static inline int PairVote(uint32 p0, uint32 p1, uint32 u, uint32 v)
{
    // A pair that is mixed, or matches neither colour, counts 0. The callers vote only when u and
    // v differ, so the order of the two tests does not affect the result.
    return (p0 == u && p1 == u) ? 1 : (p0 == v && p1 == v) ? -1 : 0;
}

// ---------------------------------------------------------------------------
// The block rules. N[dy + 1][dx + 1] is P(dx, dy); the line routines use
// Line = true, whose rules differ for SuperEagle and Super2xSaI.
// ---------------------------------------------------------------------------

enum SaiRule { RULE_SUPER_EAGLE, RULE_SAI_2X, RULE_SUPER_SAI_2X };

// The four output pixels made from one source pixel: T and B are the upper and lower row, L and R
// the left and right column.
struct Block {
    uint32 TL, TR, BL, BR;
};

// Expects an array called n in the scope where it is used. The offset of 1 maps the coordinates -1
// to 2 onto the indexes 0 to 3.
#define P(dx, dy) n[(dy) + 1][(dx) + 1]

template <bool Line>
static Block Sai2xBlock(const uint32 (&n)[4][4], const BlendMasks &m)
{
    // Without the equality shortcut the blends give the same values.
    auto H = [&m](uint32 p, uint32 q) { return Line ? Half(m, p, q) : (p == q ? p : Half(m, p, q)); };
    // a is the pixel being enlarged, b lies to its right, c below it and d diagonally below right.
    // The rules first look for an equal pair on one of the two diagonals.
    const uint32 a = P(0, 0), b = P(1, 0), c = P(0, 1), d = P(1, 1);
    Block k;
    k.TL = a;
    // The edge runs from a to d, so the lower right pixel continues it. The other two take a pure
    // only if pixels further out show the same line going on; otherwise they are blended.
    if (a == d && b != c) {
        k.TR = ((a == P(0, -1) && b == P(2, 1)) || (a == c && a == P(1, -1) && b != P(0, -1) && b == P(2, -1)))
                   ? a : H(a, b);
        k.BL = ((a == P(-1, 0) && c == P(1, 2)) || (a == b && a == P(-1, 1) && P(-1, 0) != c && c == P(-1, 2)))
                   ? a : H(a, c);
        k.BR = a;
    } else if (b == c && a != d) {
        // The mirrored case: the edge runs from b to c, and b takes the part a had above.
        k.TR = ((b == P(1, -1) && a == P(-1, 1)) || (b == P(0, -1) && b == d && a != P(1, -1) && a == P(-1, -1)))
                   ? b : H(a, b);
        k.BL = ((c == P(-1, 1) && a == P(1, -1)) || (c == P(-1, 0) && c == d && a != P(-1, 1) && a == P(-1, -1)))
                   ? c : H(a, c);
        k.BR = b;
    } else if (a == d && b == c) {
        // Both diagonals match, so the block is either flat or a checkerboard of two colours.
        if (a == b) {
            k.TR = k.BL = k.BR = a;
        } else {
            k.TR = H(a, b);
            k.BL = H(a, c);
            // Counts which colour dominates around the checkerboard. The corner goes to the rarer
            // one: two pairs of b against one pair of a give r = 1, and a is drawn. A tie blends
            // all four.
            const int r = PairVote(P(-1, 0), P(0, -1), b, a) + PairVote(P(2, 0), P(1, -1), b, a) +
                          PairVote(P(-1, 1), P(0, 2), b, a) + PairVote(P(2, 1), P(1, 2), b, a);
            k.BR = r > 0 ? a : r < 0 ? b : Quarter(m, a, b, c, d);
        }
    } else {
        // With no matching diagonal the corner is the average of the four pixels. The two edge
        // pixels still follow a single colour where the outer pixels show a shallow or steep line,
        // and are blended otherwise.
        k.BR = Quarter(m, a, b, c, d);
        if (a == c && a == P(1, -1) && b != P(0, -1) && b == P(2, -1))
            k.TR = a;
        else if (b == P(0, -1) && b == d && a != P(1, -1) && a == P(-1, -1))
            k.TR = b;
        else
            k.TR = H(a, b);
        if (a == b && a == P(-1, 1) && P(-1, 0) != c && c == P(-1, 2))
            k.BL = a;
        else if (c == P(-1, 0) && c == d && a != P(-1, 1) && a == P(-1, -1))
            k.BL = c;
        else
            k.BL = H(a, c);
    }
    return k;
}

// The vote of the four pairs of Super2xSaI and SuperEagle.
static inline int SuperVote(const uint32 (&n)[4][4], uint32 a, uint32 b)
{
    // Votes with the two outer pixels at each corner of the a, b, c, d square, so the result lies
    // between -4 and 4. Positive means that a dominates the surroundings.
    return PairVote(P(-1, 1), P(0, 2), a, b) + PairVote(P(-1, 0), P(0, -1), a, b) +
           PairVote(P(1, 2), P(2, 1), a, b) + PairVote(P(1, -1), P(2, 0), a, b);
}

template <bool Line>
static Block SuperSai2xBlock(const uint32 (&n)[4][4], const BlendMasks &m)
{
    auto H = [&m](uint32 p, uint32 q) { return Line ? Half(m, p, q) : (p == q ? p : Half(m, p, q)); };
    const uint32 a = P(0, 0), b = P(1, 0), c = P(0, 1), d = P(1, 1);
    Block k;
    if constexpr (!Line) {
        // A matching diagonal fills the whole right column with its colour. The left column is
        // settled separately further down.
        if (c == b && a != d) {
            k.TR = k.BR = c;
        } else if (a == d && c != b) {
            k.TR = k.BR = a;
        } else if (a == d && c == b && a != b) {
            const int r = SuperVote(n, a, b);
            // As in Sai2xBlock the rarer colour wins: a positive vote means a surrounds the block,
            // so b is drawn.
            k.TR = k.BR = r > 0 ? b : r < 0 ? a : H(a, b);
        } else {
            // No diagonal matches, so each right pixel is checked for a line ending beside it. If
            // there is one, the blend is weighted three to one towards that line, otherwise it is
            // even.
            if (b == d && d == P(0, 2) && c != P(1, 2) && d != P(-1, 2))
                k.BR = Quarter(m, d, d, d, c);
            else if (a == c && c == P(1, 2) && P(0, 2) != d && c != P(2, 2))
                k.BR = Quarter(m, c, c, c, d);
            else
                k.BR = H(c, d);
            if (b == d && b == P(0, -1) && a != P(1, -1) && b != P(-1, -1))
                k.TR = Quarter(m, b, b, b, a);
            else if (a == c && a == P(1, -1) && P(0, -1) != b && a != P(2, -1))
                k.TR = Quarter(m, b, a, a, a);
            else
                k.TR = H(a, b);
        }
        // The lower left pixel is c and the upper left one is a, unless an edge crosses the left
        // side; then the pixel becomes the half blend of the two.
        k.BL = ((a == d && c != b && P(-1, 0) == a && a != P(1, 2)) ||
                (a == P(-1, 1) && b == a && P(-1, 0) != c && a != P(-1, 2)))
                   ? H(c, a) : c;
        k.TL = ((c == b && a != d && P(-1, 1) == c && c != P(1, -1)) ||
                (P(-1, 0) == c && d == c && P(-1, 1) != a && c != P(-1, -1)))
                   ? H(c, a) : a;
    } else {
        // caseA is the diagonal through b and c, caseB the one through a and d or a flat block.
        // They cannot both be true.
        bool caseA = c == b && a != d;
        bool caseB = (a == d && c != b) || (a == b && b == c && c == d);
        if (a == d && c == b && a != b) {
            // On a checkerboard both flags are false up to here, so the vote alone sets them; a
            // tie leaves them false and leads to the half blends.
            const int r = SuperVote(n, a, b);
            caseA = r > 0;
            caseB = r < 0;
        }
        k.TL = ((caseA && P(-1, 1) == c && c != P(1, -1)) ||
                (P(-1, 0) == c && d == c && P(-1, 1) != a && c != P(-1, -1)))
                   ? H(c, a) : a;
        k.BL = ((caseB && P(-1, 0) == a && a != P(1, 2)) ||
                (a == P(-1, 1) && b == a && P(-1, 0) != c && a != P(-1, 2)))
                   ? H(c, a) : c;
        // Here the tests for a line come before the diagonal cases, whereas in the plain rule a
        // matching diagonal wins.
        if (b == d && d == P(0, 2) && c != P(1, 2) && d != P(-1, 2))
            k.BR = H(d, H(c, d));
        else if (a == c && c == P(1, 2) && P(0, 2) != d && c != P(2, 2))
            k.BR = H(c, H(c, d));
        else
            k.BR = caseB ? d : caseA ? c : H(c, d);
        if (b == d && b == P(0, -1) && a != P(1, -1) && b != P(-1, -1))
            k.TR = H(b, H(a, b));
        else if (a == c && a == P(1, -1) && P(0, -1) != b && a != P(2, -1))
            k.TR = H(a, H(a, b));
        else
            k.TR = caseB ? a : caseA ? b : H(a, b);
    }
    return k;
}

template <bool Line>
static Block SuperEagleBlock(const uint32 (&n)[4][4], const BlendMasks &m)
{
    auto H = [&m](uint32 p, uint32 q) { return Line ? Half(m, p, q) : (p == q ? p : Half(m, p, q)); };
    const uint32 a = P(0, 0), b = P(1, 0), c = P(0, 1), d = P(1, 1);
    Block k;
    auto threeToOne = [&]() {
        // Each output pixel leans three to one towards its own source pixel and mixes only with
        // its horizontal neighbour: a = 12 and b = 4 give 10 and 6 on the upper row.
        const uint32 t = H(a, b), u = H(c, d);
        return Block{H(a, t), H(b, t), H(c, u), H(d, u)};
    };
    if (c == b && a != d) {
        k.TR = k.BL = c;
        // If the diagonal goes on outside the block, the two remaining corners lean three to one
        // towards its colour; otherwise they are even blends of their row.
        if ((P(-1, 1) == c && c == P(2, 0)) || (c == P(0, 2) && b == P(1, -1))) {
            k.TL = H(c, H(c, a));
            k.BR = H(c, H(c, d));
        } else {
            k.TL = H(a, b);
            k.BR = H(c, d);
        }
    } else if (a == d && c != b) {
        k.TL = k.BR = a;
        if ((P(0, -1) == a && a == P(1, 2)) || (P(-1, 0) == a && d == P(2, 1))) {
            k.TR = H(a, H(a, b));
            k.BL = H(a, H(a, c));
        } else {
            k.TR = H(a, b);
            k.BL = H(c, d);
        }
    } else if (a == d && c == b && a != b) {
        // The diagonal of the rarer colour is drawn pure and the other two pixels are blended. On
        // a tie the line routine mixes each row three to one, while the plain one copies the four
        // pixels as they are.
        const int r = SuperVote(n, a, b);
        if (r > 0) {
            k.TR = k.BL = b;
            k.TL = k.BR = H(a, b);
        } else if (r < 0) {
            k.TL = k.BR = a;
            k.TR = k.BL = H(a, b);
        } else if (Line) {
            k = threeToOne();
        } else {
            k = {a, b, c, d};
        }
    } else if (c == a || d == b) {
        // A vertical pair of equal pixels is taken over unblended. A flat block ends up here too.
        k = {a, b, c, d};
    } else {
        k = threeToOne();
    }
    return k;
}
#undef P

template <SaiRule Rule, bool Line>
static inline Block RuleBlock(const uint32 (&n)[4][4], const BlendMasks &m)
{
    if constexpr (Rule == RULE_SAI_2X)
        return Sai2xBlock<Line>(n, m);
    else if constexpr (Rule == RULE_SUPER_SAI_2X)
        return SuperSai2xBlock<Line>(n, m);
    else
        return SuperEagleBlock<Line>(n, m);
}

// Reads the 4 x 4 neighbourhood of (x, y) from the source as it lies.
static inline void Gather(const uint8 *row, uint32 pitch, int x, uint32 (&n)[4][4])
{
    // Reads one row and column before the pixel and two after it, so the source must have readable
    // memory there. The signed casts matter: with an unsigned pitch, row -1 would wrap to a huge
    // offset.
    for (int dy = -1; dy <= 2; dy++) {
        const uint16 *r = (const uint16 *)(row + (intptr_t)dy * (intptr_t)pitch);
        for (int dx = -1; dx <= 2; dx++)
            n[dy + 1][dx + 1] = r[x + dx];
    }
}

// ---------------------------------------------------------------------------
// Line routines: groups of four source pixels, redrawn only when one of the
// 28 pixels around them changed since the copy was taken.
// ---------------------------------------------------------------------------

template <SaiRule Rule>
static void LineGroups(const uint8 *src, uint8 *copy, uint32 srcPitch, uint32 width, uint8 *dst, uint32 dstPitch)
{
    // The caller has to keep both copy and dst from frame to frame. A group without changes is not
    // written, so its old picture must still be in dst.
    const SaiLineMasks &lm = SaiMmxMasks;
    const BlendMasks m = {lm.Half, lm.HalfLow, lm.Quarter, lm.QuarterLow};
    // Signed, because a width that is not a multiple of four takes it below 0. The last group is
    // then drawn whole: a width of 254 writes 64 groups, as 256 would.
    int32 counter = (int32)width;
    uint32 g = 0;
    do {
        bool changed = false;
        for (int k = 0; k < 4; k++) {
            // Row k of the copy stands for source row k - 1 and starts one pixel left of the
            // group, hence the 2 bytes subtracted here and not on the copy.
            const uint8 *s = src + (intptr_t)(k - 1) * (intptr_t)srcPitch + (intptr_t)(8 * g) - 2;
            const uint8 *c = copy + (size_t)k * srcPitch + 8 * g;
            uint64 s0, s1, c0, c1;
            std::memcpy(&s0, s, 8);
            // The two 8-byte reads overlap by one pixel and together cover seven pixels, from one
            // left of the group to two right of it; four such rows make the 28. memcpy is used
            // because the addresses need not be aligned to 8 bytes.
            std::memcpy(&s1, s + 6, 8);
            std::memcpy(&c0, c, 8);
            std::memcpy(&c1, c + 6, 8);
            changed |= (s0 != c0) | (s1 != c1);
        }
        // The row above is refreshed after the comparison, always.
        std::memcpy(copy + 8 * g, src - (intptr_t)srcPitch + (intptr_t)(8 * g) - 2, 8);
        // Only the row above could be refreshed, since the next lines still have to compare the
        // others with their old content. Lines must therefore run from top to bottom.
        if (changed) {
            uint16 *top = (uint16 *)(dst + 16 * g);
            uint16 *bottom = (uint16 *)(dst + dstPitch + 16 * g);
            for (int i = 0; i < 4; i++) {
                uint32 n[4][4];
                Gather(src, srcPitch, (int)(4 * g) + i, n);
                const Block k = RuleBlock<Rule, true>(n, m);
                top[2 * i] = (uint16)k.TL;
                top[2 * i + 1] = (uint16)k.TR;
                bottom[2 * i] = (uint16)k.BL;
                bottom[2 * i + 1] = (uint16)k.BR;
            }
        }
        g++;
        counter -= 4;
    } while (counter > 0);
}

// This and the next two functions bind LineGroups to one rule each. They draw two output lines,
// the second one dstPitch bytes below the first.
void SuperEagleLineMmx(const uint8 *src, uint8 *copy, uint32 srcPitch, uint32 width, uint8 *dst, uint32 dstPitch)
{
    LineGroups<RULE_SUPER_EAGLE>(src, copy, srcPitch, width, dst, dstPitch);
}
void Sai2xLineMmx(const uint8 *src, uint8 *copy, uint32 srcPitch, uint32 width, uint8 *dst, uint32 dstPitch)
{
    LineGroups<RULE_SAI_2X>(src, copy, srcPitch, width, dst, dstPitch);
}
void SuperSai2xLineMmx(const uint8 *src, uint8 *copy, uint32 srcPitch, uint32 width, uint8 *dst, uint32 dstPitch)
{
    LineGroups<RULE_SUPER_SAI_2X>(src, copy, srcPitch, width, dst, dstPitch);
}

// ---------------------------------------------------------------------------
// The block kernels
// ---------------------------------------------------------------------------

template <SaiRule Rule>
static void BlockFrame(const uint8 *src, uint32 srcPitch, uint8 *delta, uint8 *dst, uint32 dstPitch, int width,
                       int height)
{
    // The line routines double in both directions every time, so frames 512 wide, which keep their
    // width, take the plain path.
    if (FilterOptions.MmxPresent && !FilterOptions.ForcePlainLines && width != 512) {
        for (int y = 0; y < height; y++)
            LineGroups<Rule>(src + (size_t)y * srcPitch, delta + (size_t)y * srcPitch, srcPitch, (uint32)width,
                             dst + (size_t)(2 * y) * dstPitch, dstPitch);
        return;
    }
    const BlendMasks m = PlainMasks();
    const bool wide = width == 512, tall = height >= 241;
    for (int y = 0; y < height; y++) {
        const uint8 *row = src + (size_t)y * srcPitch;
        // A tall frame already has its full number of lines: row y goes to output row y, and only
        // the upper half of each block is used.
        uint16 *top = (uint16 *)(dst + (size_t)(tall ? y : 2 * y) * dstPitch);
        uint16 *bottom = (uint16 *)((uint8 *)top + dstPitch);
        // In a wide frame only the odd pixels are enlarged, each to two columns, so 512 stay 512:
        // x = 1 fills columns 0 and 1, x = 511 fills 510 and 511.
        for (int x = wide ? 1 : 0; x < width; x += wide ? 2 : 1) {
            uint32 n[4][4];
            Gather(row, srcPitch, x, n);
            const Block k = RuleBlock<Rule, false>(n, m);
            const int column = wide ? x - 1 : 2 * x;
            top[column] = (uint16)k.TL;
            top[column + 1] = (uint16)k.TR;
            // For a tall frame the lower pair would land on the next picture row, and after the
            // last one below the picture.
            if (!tall) {
                bottom[column] = (uint16)k.BL;
                bottom[column + 1] = (uint16)k.BR;
            }
        }
    }
}

// delta matters only when BlockFrame takes the line routines; the plain path does not touch it.
void SuperEagleFrame(const uint8 *s, uint32 sp, uint8 *delta, uint8 *d, uint32 dp, int w, int h)
{
    BlockFrame<RULE_SUPER_EAGLE>(s, sp, delta, d, dp, w, h);
}
void Sai2xFrame(const uint8 *s, uint32 sp, uint8 *delta, uint8 *d, uint32 dp, int w, int h)
{
    BlockFrame<RULE_SAI_2X>(s, sp, delta, d, dp, w, h);
}
void SuperSai2xFrame(const uint8 *s, uint32 sp, uint8 *delta, uint8 *d, uint32 dp, int w, int h)
{
    BlockFrame<RULE_SUPER_SAI_2X>(s, sp, delta, d, dp, w, h);
}

// ---------------------------------------------------------------------------
// Scale2xSaI
// ---------------------------------------------------------------------------

static inline uint32 Widen(uint32 p) { return ((p & SaiMasks.Green) << 16) | (p & SaiMasks.RedBlue); }
// Undoes Widen after a multiplication by weights that add up to 32. Widen moves green into the
// upper half, which leaves five free bits above each channel, so the products do not run into each
// other.
static inline uint32 Narrow(uint32 s) { return ((s >> 5) & SaiMasks.RedBlue) | ((s >> 21) & SaiMasks.Green); }

static inline uint32 Bilinear2(uint32 p, uint32 q, uint32 distance)
{
    if (p == q)
        return p;
    // Keeps the top five bits of a 16-bit fraction as the weight of q, from 0 to 31: a distance of
    // 0x8000 gives t = 16, an even blend. q does not reach the full weight of 32.
    const uint32 t = (distance >> 11) & 31;
    return Narrow(Widen(p) * (32 - t) + Widen(q) * t);
}

static inline uint32 Bilinear4(uint32 p, uint32 q, uint32 r, uint32 s, uint32 x, uint32 y)
{
    // The four weights add up to 32 even though this product is rounded down, because xy cancels
    // out. With x = y = 16, xy is 8 and every pixel weighs 8.
    const uint32 xy = (x * y) >> 5;
    return Narrow(Widen(p) * (32 + xy - x - y) + Widen(q) * (x - xy) + Widen(r) * (y - xy) + Widen(s) * xy);
}

void Scale2xSaiFrame(const uint8 *src, uint32 srcPitch, uint8 *, uint8 *dst, uint32 dstPitch, uint32 outWidth,
                     uint32 outHeight, int width, int height)
{
    // Under 2 columns or rows either way the steps below would be 0 and the
    // walk would never end.
    if (outWidth < 2 || outHeight < 2 || width < 2 || height < 2)
        return;
    // Positions are 16.16 fixed point. They end before the last source column and row, so x + 1
    // and the row below always lie inside the picture.
    const uint32 wfinish = (uint32)(width - 1) << 16, hfinish = (uint32)(height - 1) << 16;
    // The step between output pixels: 256 columns to 512 give 255 * 65536 / 511 = 32703, about
    // half a source pixel.
    const uint32 dw = wfinish / (outWidth - 1), dh = hfinish / (outHeight - 1);
    if (dw == 0 || dh == 0)
        return;
    uint32 n = 0;
    for (uint32 hpos = 0; hpos < hfinish; hpos += dh, n++) {
        uint16 *out = (uint16 *)(dst + (size_t)n * dstPitch);
        // y1 is the fraction below the source row and y2 its complement, which the mirrored
        // diagonal case measures from the other side.
        const uint32 y1 = hpos & 0xFFFF, y2 = 0x10000 - y1;
        const uint8 *row = src + (size_t)(hpos >> 16) * srcPitch;
        uint32 i = 0;
        for (uint32 wpos = 0; wpos < wfinish; wpos += dw, i++) {
            const int x = (int)(wpos >> 16);
            const uint32 x1 = wpos & 0xFFFF, x2 = 0x10000 - x1;
            // The outer neighbours reach one row and one column past the picture on every side, so
            // the source needs readable memory there.
            const uint16 *up = (const uint16 *)(row - srcPitch), *r0 = (const uint16 *)row;
            const uint16 *r1 = (const uint16 *)(row + srcPitch), *r2 = (const uint16 *)(row + 2 * srcPitch);
            const uint32 a = r0[x], b = r0[x + 1], c = r1[x], d = r1[x + 1];
            const uint32 aboveA = up[x], aboveB = up[x + 1], leftA = r0[x - 1], leftC = r1[x - 1];
            const uint32 rightB = r0[x + 2], rightD = r1[x + 2], belowC = r2[x], belowD = r2[x + 1];
            uint32 p;
            // Two lines through the centre of the cell, f1 with half the slope of the diagonal and
            // f2 the same with the axes exchanged. Both stay between 0x4000 and 0xBFFF.
            const uint32 f1 = (x1 >> 1) + 0x4000, f2 = (y1 >> 1) + 0x4000;
            if (a == b && c == d && a == c) {
                p = a;
            } else if (a == d && b != c) {
                // If an outer pixel shows the edge continuing at a flatter or steeper angle, the
                // blend starts at f1 or f2 instead of the diagonal. At x1 = 0x8000 and y1 = 0, f1
                // is 0x8000, so a and b mix evenly. Without such a sign the distance counts from
                // the diagonal itself.
                if (y1 <= f1 && a == rightD && a != aboveA)
                    p = Bilinear2(a, b, f1 - y1);
                else if (y1 >= f1 && a == leftA && a != belowD)
                    p = Bilinear2(a, c, y1 - f1);
                else if (x1 >= f2 && a == aboveA && a != rightD)
                    p = Bilinear2(a, b, x1 - f2);
                else if (x1 <= f2 && a == belowD && a != leftA)
                    p = Bilinear2(a, c, f2 - x1);
                else if (y1 >= x1)
                    p = Bilinear2(a, c, y1 - x1);
                else
                    p = Bilinear2(a, b, x1 - y1);
            } else if (b == c && a != d) {
                // The same tests mirrored for the diagonal through b and c: b is the edge colour,
                // y2 and x2 replace y1 and x1, and the blend goes towards a on one side and d on
                // the other.
                if (y2 >= f1 && b == leftC && b != aboveB)
                    p = Bilinear2(b, a, y2 - f1);
                else if (y2 <= f1 && b == rightB && b != belowC)
                    p = Bilinear2(b, d, f1 - y2);
                else if (x2 >= f2 && b == aboveB && b != leftC)
                    p = Bilinear2(b, a, x2 - f2);
                else if (x2 <= f2 && b == belowC && b != rightB)
                    p = Bilinear2(b, d, f2 - x2);
                else if (y2 >= x1)
                    p = Bilinear2(b, a, y2 - x1);
                else
                    p = Bilinear2(b, d, x1 - y2);
            } else {
                // No diagonal to follow, so this is plain interpolation between the four pixels;
                // the shift reduces the fractions to the range 0 to 31 that Bilinear4 works with.
                p = Bilinear4(a, b, c, d, x1 >> 11, y1 >> 11);
            }
            out[i] = (uint16)p;
        }
    }
}
