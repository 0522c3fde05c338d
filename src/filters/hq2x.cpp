// HQ2x and LQ2x: each source pixel becomes a 2 x 2 block of blends chosen
// from a 256-entry rule grid by which of its eight neighbours differ. The two
// filters differ only in the difference test.
#include "filters.h"

#include <array>

// FrameOf walks the source rows and hands LineOf each row with the ones above and below. LineOf
// gathers the 3 x 3 neighbourhood of each pixel and marks which neighbours differ from the centre,
// and Corner turns those marks into a rule and BlendByCode into an output pixel. The rule texts
// are parsed once into RULES, so no text is read per pixel. The layout code and masks below are
// shared state: SetHq2xMasks must match the source pixel layout before a frame is drawn, for LQ2x
// too, because its blends use the same masks.
static int32 Hq2xLayoutCode = 16;
static uint32 Hq2xRedBlueMask = 0xF81F;
static uint32 Hq2xGreenMask = 0x07E0;

// A code other than 15 or 16 is stored but leaves the masks as they were, while Hq2xPixelsDiffer
// treats whatever is not 16 as 5-5-5.
void SetHq2xMasks(int code)
{
    Hq2xLayoutCode = code;
    if (code == 15) {
        Hq2xRedBlueMask = 0x7C1F;
        Hq2xGreenMask = 0x03E0;
    } else if (code == 16) {
        Hq2xRedBlueMask = 0xF81F;
        Hq2xGreenMask = 0x07E0;
    }
}

bool Hq2xPixelsDiffer(uint16 a, uint16 b)
{
    if (a == b)
        return false;
    // Channels are scaled to a common 0-255 range, so the thresholds below serve both layouts;
    // six-bit green is multiplied by 4 where five-bit fields are multiplied by 8.
    int ra, ga, ba, rb, gb, bb;
    if (Hq2xLayoutCode == 16) {
        ra = (a >> 11) * 8, ga = ((a >> 5) & 63) * 4, ba = (a & 31) * 8;
        rb = (b >> 11) * 8, gb = ((b >> 5) & 63) * 4, bb = (b & 31) * 8;
    } else {
        ra = ((a >> 10) & 31) * 8, ga = ((a >> 5) & 31) * 8, ba = (a & 31) * 8;
        rb = ((b >> 10) & 31) * 8, gb = ((b >> 5) & 31) * 8, bb = (b & 31) * 8;
    }
    const int dr = ra - rb, dg = ga - gb, db = ba - bb;
    auto abs = [](int v) { return v < 0 ? -v : v; };
    // Three signed measures are tested: overall brightness, red against blue, and green against
    // the other two. Brightness is tolerated far more than hue. A grey step of 64 in each channel
    // gives 192, 0 and 0 and counts as alike, while red alone changing by 32 gives 32 on the
    // second measure and counts as different.
    return abs(dr + dg + db) > 192 || abs(dr - db) > 28 || abs(2 * dg - dr - db) > 48;
}

// Weighted per-field sum of up to three pixels, divided by 1 << shift.
static inline uint16 Mix(uint32 c, uint32 wc, uint32 x, uint32 wx, uint32 y, uint32 wy, uint32 shift)
{
    // Red and blue are summed in one word because the green gap between them absorbs the carry:
    // the weights add up to at most 16, so blue reaches 31 * 16 = 496, nine bits, below red's
    // lowest bit in either layout. The weights must add up to 1 << shift to keep brightness. The
    // final masks drop the fractions, so results round down.
    const uint32 rb = Hq2xRedBlueMask, g = Hq2xGreenMask;
    const uint32 sumRb = (c & rb) * wc + (x & rb) * wx + (y & rb) * wy;
    const uint32 sumG = (c & g) * wc + (x & g) * wx + (y & g) * wy;
    return (uint16)(((sumRb >> shift) & rb) | ((sumG >> shift) & g));
}

// The third pixel has weight 0. Blue 31 against blue 0 gives 93 >> 2 = 23.
uint16 Blend3To1(uint16 a, uint16 b) { return Mix(a, 3, b, 1, 0, 0, 2); }

// ---------------------------------------------------------------------------
// The rule grid, written for TL. Row: pattern bits 7-4; column: bits 3-0.
// ---------------------------------------------------------------------------

static const char *const RULE_GRID[256] = {
    // 0
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/2", "a:C/2", "3D", "3N", "a:3D/33", "a:C/33",
    // 1
    "2", "2", "3D", "c:3W/5N", "2", "2", "3D", "c:3W/5N", "3D", "3N", "a:C/2", "a:C/2", "3D", "3N", "3D", "a:C/2",
    // 2
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/33", "a:C/33", "3D", "3N", "a:3D/6", "a:C/14",
    // 3
    "2", "2", "3D", "c:3W/5N", "2", "2", "3D", "c:3W/5N", "3D", "3N", "a:3D/6", "a:C/2", "3D", "3N", "3D", "a:C/14",
    // 4
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "b:3N/5W", "a:C/2", "a:C/2", "3D", "b:3N/5W", "a:3D/6", "a:C/2",
    // 5
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/6", "a:C/2", "3D", "3N", "a:3D/6", "a:C/2",
    // 6
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "b:3N/5W", "3D", "a:C/2", "3D", "b:3N/5W", "3D", "a:C/14",
    // 7
    "2", "2", "3D", "3W", "2", "2", "3D", "c:3W/5N", "3D", "3N", "a:3D/6", "a:C/2", "3D", "b:3N/5W", "3D", "a:C/14",
    // 8
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/2", "a:C/2", "3D", "3N", "a:3D/33", "a:C/33",
    // 9
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/6", "a:C/2", "3D", "3N", "a:3D/6", "a:C/2",
    // A
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/33", "a:C/33", "3D", "3N", "a:3D/6", "a:C/14",
    // B
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/6", "a:C/33", "3D", "3N", "3D", "a:C/14",
    // C
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/6", "a:C/2", "3D", "3N", "a:3D/6", "a:C/33",
    // D
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/6", "a:C/2", "3D", "3N", "3D", "a:C/2",
    // E
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "a:3D/6", "a:C/2", "3D", "3N", "3D", "a:C/14",
    // F
    "2", "2", "3D", "3W", "2", "2", "3D", "3W", "3D", "3N", "3D", "a:C/2", "3D", "3N", "3D", "a:C/14",
};

// A plain entry is one blend code. An entry such as "a:3D/2" names a test, then the code when the
// tested pair differs, then the code when it is alike. The mask keeps the index inside the grid.
const char *Hq2xRuleText(uint32 pattern) { return RULE_GRID[pattern & 255]; }

// The number is the centre's weight: 2 or 3 of 4, 5 or 6 of 8, 14 of 16. B_33 is the exception,
// giving the centre 2 of 8 and N and W 3 each. A letter marks the favoured neighbour, D being the
// diagonal NW.
enum BlendCode : uint8 { B_C, B_3D, B_3N, B_3W, B_2, B_5N, B_5W, B_6, B_33, B_14 };
// T_A compares N with W, T_B compares W with S, and T_C compares N with E, all as roles of the
// corner being drawn.
enum RuleTest : uint8 { T_NONE, T_A, T_B, T_C };

struct Rule {
    uint8 Test, Differ, Alike;   // Differ is the code when there is no test
};

// Only the leading characters are examined, so the text may run on into "/" and the second code.
// "2" has no branch of its own and is the fallback, so a misspelt code would silently become B_2.
constexpr uint8 ParseCode(const char *s)
{
    if (s[0] == 'C')
        return B_C;
    if (s[0] == '3' && s[1] == 'D')
        return B_3D;
    if (s[0] == '3' && s[1] == 'N')
        return B_3N;
    if (s[0] == '3' && s[1] == 'W')
        return B_3W;
    if (s[0] == '3' && s[1] == '3')
        return B_33;
    if (s[0] == '5')
        return s[1] == 'N' ? B_5N : B_5W;
    if (s[0] == '6')
        return B_6;
    if (s[0] == '1')
        return B_14;
    return B_2;
}

static const std::array<Rule, 256> RULES = [] {
    std::array<Rule, 256> r{};
    for (int i = 0; i < 256; i++) {
        const char *s = RULE_GRID[i];
        // For a one-character entry s[1] is the terminating zero, so this read stays inside the
        // string.
        if (s[1] == ':') {
            r[i].Test = s[0] == 'a' ? T_A : s[0] == 'b' ? T_B : T_C;
            const char *x = s + 2;
            const char *y = x;
            // The scan has no end check: each entry with a test must contain a slash.
            while (*y != '/')
                y++;
            r[i].Differ = ParseCode(x);
            r[i].Alike = ParseCode(y + 1);
        } else {
            r[i].Test = T_NONE;
            // Both codes are set alike, although Corner reads only Differ when there is no test.
            r[i].Differ = r[i].Alike = ParseCode(s);
        }
    }
    return r;
}();

// Neighbourhood indexes: 0 NW, 1 N, 2 NE, 3 W, 4 C, 5 E, 6 SW, 7 S, 8 SE.
// For each output corner, the neighbour that plays each role of the TL
// grid (NW, N, NE, W, E, SW, S, SE).
static const uint8 CORNER_ROLES[4][8] = {
    {0, 1, 2, 3, 5, 6, 7, 8},   // TL
    {2, 1, 0, 5, 3, 8, 7, 6},   // TR: left-right mirror
    {6, 7, 8, 3, 5, 0, 1, 2},   // BL: top-bottom mirror
    {8, 7, 6, 5, 3, 2, 1, 0},   // BR: both
};

// The choice is made at compile time. LQ2x counts even a one-step change in one channel as a
// difference.
template <bool Lq>
static inline bool Differ(uint16 a, uint16 b)
{
    if constexpr (Lq)
        return a != b;
    else
        return Hq2xPixelsDiffer(a, b);
}

// n, w and nw are already the neighbours in the corner's mirrored roles, so one set of formulas
// serves all four corners. The default case is B_2: half centre, a quarter each of N and W.
static inline uint16 BlendByCode(uint8 code, uint32 c, uint32 nw, uint32 n, uint32 w)
{
    switch (code) {
    case B_C: return (uint16)c;
    case B_3D: return Mix(c, 3, nw, 1, 0, 0, 2);
    case B_3N: return Mix(c, 3, n, 1, 0, 0, 2);
    case B_3W: return Mix(c, 3, w, 1, 0, 0, 2);
    case B_5N: return Mix(c, 5, n, 2, w, 1, 3);
    case B_5W: return Mix(c, 5, n, 1, w, 2, 3);
    case B_6: return Mix(c, 6, n, 1, w, 1, 3);
    case B_33: return Mix(c, 2, n, 3, w, 3, 3);
    case B_14: return Mix(c, 14, n, 1, w, 1, 4);
    default: return Mix(c, 2, n, 1, w, 1, 2);
    }
}

// Mirroring the roles lets the grid written for TL serve every corner. If only the right neighbour
// differs, TL sees it as E, pattern 16, and blends by "2"; TR sees it as W, pattern 8, and blends
// by "3D" with the upper right pixel.
template <bool Lq>
static inline uint16 Corner(const uint16 (&nb)[9], const bool (&diff)[9], int corner)
{
    const uint8 *role = CORNER_ROLES[corner];
    uint32 pattern = 0;
    // Bit i stands for role i, not for neighbourhood index i; the two part ways after W because
    // the roles skip the centre.
    for (int i = 0; i < 8; i++)
        pattern |= (uint32)diff[role[i]] << i;
    const Rule &r = RULES[pattern];
    uint8 code = r.Differ;
    if (r.Test != T_NONE) {
        const uint16 n = nb[role[1]], w = nb[role[3]], e = nb[role[4]], s = nb[role[6]];
        // The pattern only relates neighbours to the centre, so this compares two neighbours with
        // each other. With only N and W differing, pattern 10 holds "a:3D/2": if they match each
        // other the corner is softened towards both, otherwise it takes a quarter of NW.
        const bool d = r.Test == T_A ? Differ<Lq>(n, w) : r.Test == T_B ? Differ<Lq>(w, s) : Differ<Lq>(n, e);
        code = d ? r.Differ : r.Alike;
    }
    return BlendByCode(code, nb[4], nb[role[0]], nb[role[1]], nb[role[3]]);
}

// One source row; lower may be null (tall frames drop the lower outputs).
template <bool Lq>
static void LineOf(uint16 *upper, uint16 *lower, const uint16 *above, const uint16 *current, const uint16 *below,
                   uint32 width)
{
    // A 512-pixel row already has the output width, so it yields one pixel per column, the left
    // corner. Other widths need room for 2 * width pixels in each output row.
    const bool wide = width == 512;
    for (uint32 x = 0; x < width; x++) {
        uint16 nb[9];
        nb[1] = above[x], nb[4] = current[x], nb[7] = below[x];
        if (x > 0)
            nb[0] = above[x - 1], nb[3] = current[x - 1], nb[6] = below[x - 1];
        else
            nb[0] = nb[1], nb[3] = nb[4], nb[6] = nb[7];
        if (x + 1 < width)
            nb[2] = above[x + 1], nb[5] = current[x + 1], nb[8] = below[x + 1];
        else
            nb[2] = nb[1], nb[5] = nb[4], nb[8] = nb[7];
        bool diff[9];
        // The marks are computed once per source pixel and shared by its corners, which spares
        // repeating the costlier HQ2x test.
        for (int i = 0; i < 9; i++)
            diff[i] = i != 4 && Differ<Lq>(nb[i], nb[4]);
        if (wide) {
            upper[x] = Corner<Lq>(nb, diff, 0);
            if (lower)
                lower[x] = Corner<Lq>(nb, diff, 2);
        } else {
            upper[2 * x] = Corner<Lq>(nb, diff, 0);
            upper[2 * x + 1] = Corner<Lq>(nb, diff, 1);
            if (lower) {
                lower[2 * x] = Corner<Lq>(nb, diff, 2);
                lower[2 * x + 1] = Corner<Lq>(nb, diff, 3);
            }
        }
    }
}

void Hq2xLine(uint16 *u, uint16 *l, const uint16 *a, const uint16 *c, const uint16 *b, uint32 w) { LineOf<false>(u, l, a, c, b, w); }
void Lq2xLine(uint16 *u, uint16 *l, const uint16 *a, const uint16 *c, const uint16 *b, uint32 w) { LineOf<true>(u, l, a, c, b, w); }

template <bool Lq>
static void FrameOf(const uint8 *src, uint32 srcPitch, uint8 *dst, uint32 dstPitch, int width, int height)
{
    // Frames above 240 lines keep their line count: source row y goes to output row y. Shorter
    // ones fill rows 2y and 2y + 1, so 224 lines become 448.
    const bool tall = height > 240;
    for (int y = 0; y < height; y++) {
        const uint16 *cur = (const uint16 *)(src + (size_t)y * srcPitch);
        // The first and last rows stand in for their missing neighbours, so the kernel does not
        // depend on margin rows around the picture.
        const uint16 *above = y > 0 ? (const uint16 *)((const uint8 *)cur - srcPitch) : cur;
        const uint16 *below = y + 1 < height ? (const uint16 *)((const uint8 *)cur + srcPitch) : cur;
        uint16 *upper = (uint16 *)(dst + (size_t)(tall ? y : 2 * y) * dstPitch);
        uint16 *lower = tall ? nullptr : (uint16 *)((uint8 *)upper + dstPitch);
        LineOf<Lq>(upper, lower, above, cur, below, (uint32)width);
    }
}

// The unnamed parameter is the delta buffer of the FilterKernel signature; this kernel recomputes
// every pixel and keeps nothing between frames.
void Hq2xFrame(const uint8 *src, uint32 srcPitch, uint8 *, uint8 *dst, uint32 dstPitch, int width, int height)
{
    FrameOf<false>(src, srcPitch, dst, dstPitch, width, height);
}

void Lq2xFrame(const uint8 *src, uint32 srcPitch, uint8 *, uint8 *dst, uint32 dstPitch, int width, int height)
{
    FrameOf<true>(src, srcPitch, dst, dstPitch, width, height);
}
