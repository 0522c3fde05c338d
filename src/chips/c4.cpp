// C4: the RAM window, the ROM-to-RAM copy and the command engine.
//
// Every RAM access goes through one masked index, and the ROM is read through
// the LoROM address rule inside the image buffer, so no parameter the game
// leaves in the RAM can reach outside either. The floating-point commands
// compute in double and round to nearest, ties to even; a result that is not
// finite (a zero-length vector, a point on the eye plane) is 0.
#include "c4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "memmap.h"

namespace {

// The size must stay a power of two: Ram() wraps offsets by masking with RAM_BYTES - 1.
constexpr uint32 RAM_BYTES = 0x2000;
constexpr double PI = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// RAM and ROM access. RAM offsets are bus addresses minus 0x6000.

TAMRIKOV_INLINE uint8 &Ram(uint32 offset) { return Memory.C4Ram[offset & (RAM_BYTES - 1)]; }
// The subtraction is unsigned, so a bus address below 0x6000 also ends up inside the RAM after
// masking. 0x7F80 becomes offset 0x1F80.
TAMRIKOV_INLINE uint8 &At(uint32 bus) { return Ram(bus - 0x6000); }
// Low byte first. Both bytes are masked separately, so a word that starts on the last RAM byte
// takes its high byte from offset 0.
TAMRIKOV_INLINE uint16 Word(uint32 bus) { return (uint16)(At(bus) | (At(bus + 1) << 8)); }
TAMRIKOV_INLINE int16 SignedWord(uint32 bus) { return (int16)Word(bus); }
TAMRIKOV_INLINE uint32 Long(uint32 bus) { return Word(bus) | ((uint32)At(bus + 2) << 16); }
TAMRIKOV_INLINE void SetWord(uint32 bus, uint32 v)
{
    At(bus) = (uint8)v;
    At(bus + 1) = (uint8)(v >> 8);
}
// Stores the low 24 bits; bits 24 to 31 of v are dropped, so a negative result is kept as 24-bit
// two's complement.
TAMRIKOV_INLINE void SetLong(uint32 bus, uint32 v)
{
    SetWord(bus, v);
    At(bus + 2) = (uint8)(v >> 16);
}
TAMRIKOV_INLINE uint16 RamWord(uint32 offset) { return (uint16)(Ram(offset) | (Ram(offset + 1) << 8)); }
TAMRIKOV_INLINE void SetRamWord(uint32 offset, uint32 v)
{
    Ram(offset) = (uint8)v;
    Ram(offset + 1) = (uint8)(v >> 8);
}

// The image offset of a 24-bit LoROM address; it always lies inside the
// image buffer, whatever the image's own size.
TAMRIKOV_INLINE uint32 RomOffset(uint32 a)
{
    a &= 0xFFFFFF;
    // Bit 15 is dropped and the bank counts in 32 KB steps, so 0x018000 and 0x010000 both give
    // 0x8000.
    return ((a & 0xFF0000) >> 1) + (a & 0x7FFF);
}
// RomOffset() peaks at 0x7FFFFF and RomByte() has no mask of its own, so a smaller image buffer
// would break it.
static_assert(((0xFF0000u >> 1) + 0x7FFFu) < MAX_ROM_SIZE);
TAMRIKOV_INLINE uint8 RomByte(uint32 a) { return Memory.Rom[RomOffset(a)]; }
TAMRIKOV_INLINE uint8 RomBankByte(uint32 bank, uint32 p)
{
    return Memory.Rom[((bank & 0xFF) * 0x8000 + (p & 0x7FFF)) & (MAX_ROM_SIZE - 1)];
}
// Point data in the ROM is stored high byte first, unlike the RAM words. The second byte wraps to
// the start of the same 32 KB bank instead of running into the next.
TAMRIKOV_INLINE uint16 RomBankBigWord(uint32 bank, uint32 p)
{
    return (uint16)((RomBankByte(bank, p) << 8) | RomBankByte(bank, p + 1));
}

// ---------------------------------------------------------------------------
// Tables.

struct C4Tables {
    int16 Sine[512];
    int16 Cosine[512];
};

// One turn is 512 entries with 32768 standing for 1.0, truncated toward zero. Entry 128 would be
// 32768, which an int16 cannot hold, so the peaks are clamped to 32767 and -32767.
C4Tables BuildTables()
{
    C4Tables t{};
    for (int i = 0; i < 512; i++) {
        double v = std::trunc(32768.0 * std::sin(2.0 * PI * i / 512.0));
        if (v > 32767)
            v = 32767;
        if (v < -32767)
            v = -32767;
        t.Sine[i] = (int16)v;
    }
    // Cosine is sine a quarter turn (128 entries) further on, so entry 0 is 32767 and entries 128
    // and 384 are exactly 0, a case Trapezoid() has to handle.
    for (int i = 0; i < 512; i++)
        t.Cosine[i] = t.Sine[(i + 128) & 511];
    return t;
}

const C4Tables &Tables()
{
    // Built on the first call and shared from then on.
    static const C4Tables tables = BuildTables();
    return tables;
}

TAMRIKOV_INLINE int32 Sin(uint32 a) { return Tables().Sine[a & 511]; }
TAMRIKOV_INLINE int32 Cos(uint32 a) { return Tables().Cosine[a & 511]; }

// Byte offsets of the 40 lines of one tile column.
constexpr uint32 WaveOffset(uint32 k) { return (k / 8) * 512 + (k % 8) * 2; }

constexpr uint8 REGISTER_TEST_PATTERN[48] = {
    0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00,
    0xff, 0xff, 0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0x00, 0x80, 0x00, 0xff, 0x7f, 0x00, 0xff, 0x7f,
    0xff, 0x7f, 0xff, 0xff, 0x00, 0x00, 0x01, 0xff, 0xff, 0xfe, 0x00, 0x01, 0x00, 0xff, 0xfe, 0x00,
};

// Nearest integer, ties to even; 0 for a value that is not finite, and
// within the 32-bit range for one that is too large to store.
int32 RoundEven(double v)
{
    // This test and the two range checks below must come before the cast, because converting NaN
    // or an out-of-range double to an integer is undefined.
    if (!std::isfinite(v))
        return 0;
    // Ties go to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    v = std::nearbyint(v);
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return -2147483647 - 1;
    return (int32)v;
}

// ---------------------------------------------------------------------------
// Bitmaps and tiles: the source is 4 bits per pixel from 0x600, the output
// 4-bit planar tiles from 0.

constexpr uint32 SOURCE = 0x600;
// One line of a 32-byte tile keeps planes 0 and 1 in adjacent bytes and planes 2 and 3 in the pair
// 16 bytes later.
constexpr uint32 PLANE_OFFSETS[4] = {0, 1, 16, 17};

// The even pixel of a pair is the low nibble: pixel 2 is the low half of byte 0x601 and pixel 3
// its high half.
TAMRIKOV_INLINE uint32 SourcePixel(uint32 pixel)
{
    const uint8 b = Ram(SOURCE + (pixel >> 1));
    return (pixel & 1) ? (uint32)(b >> 4) : (uint32)(b & 0x0F);
}

// Bits are only ever set here, so the callers clear the output first; colour 0 leaves the pixel as
// it was.
TAMRIKOV_INLINE void Plot(uint32 index, uint8 mask, uint32 colour)
{
    for (uint32 p = 0; p < 4; p++)
        if (colour & (1u << p))
            Ram(index + PLANE_OFFSETS[p]) |= mask;
}

void ClearOutput(uint32 bytes)
{
    // Sizes from the game can exceed the RAM: a 248 by 248 bitmap needs 30752 bytes.
    if (bytes > RAM_BYTES)
        bytes = RAM_BYTES;
    memset(Memory.C4Ram, 0, bytes);
}

// ---------------------------------------------------------------------------
// Sprite build (sub-mode 00).

void BuildSprites()
{
    // Sprites below this index are left untouched; the build fills the table from here up to entry
    // 127.
    const uint32 start = At(0x6626);
    const uint32 objects = At(0x6620);
    const uint16 globalX = Word(0x6621), globalY = Word(0x6623);
    for (uint32 e = start; e < 128; e++)
        Ram(e * 4 + 1) = 0xE0;
    int32 free = start < 128 ? (int32)(128 - start) : 0;
    uint32 oam = start * 4;
    // The extra bits sit after the 512 main bytes, two bits per sprite and four sprites per byte.
    // Starting at sprite 5 gives main offset 20, byte 0x201 and shift 2.
    uint32 high = 0x200 + start / 4;
    uint32 shift = (start * 2) & 6;
    // Appends one sprite and moves all the cursors together. It does not check for room, so the
    // loops must test free before calling it.
    auto put = [&](uint32 x, uint32 y, uint32 tile, uint32 attr, uint32 bits) {
        Ram(oam) = (uint8)x;
        Ram(oam + 1) = (uint8)y;
        Ram(oam + 2) = (uint8)tile;
        Ram(oam + 3) = (uint8)attr;
        uint8 &h = Ram(high);
        // Replaces just this sprite's pair of bits; the other three sprites in the byte may
        // already be set. Bit 0 is X bit 8 and bit 1 selects the large size.
        h = (uint8)((h & ~(3u << shift)) | ((bits & 3) << shift));
        oam += 4;
        free--;
        shift += 2;
        if (shift == 8) {
            shift = 0;
            high++;
        }
    };
    for (uint32 i = 0; i < objects && free > 0; i++) {
        const uint32 record = 0x220 + 16 * i;
        // Positions are relative to the global one and wrap at 16 bits, so a sprite left of the
        // screen has an X such as 0xFFF8.
        const uint16 x = (uint16)(RamWord(record) - globalX);
        const uint16 y = (uint16)(RamWord(record + 2) - globalY);
        const uint8 tile = Ram(record + 5);
        const uint8 attr = (uint8)(Ram(record + 4) | Ram(record + 6));
        const uint32 list = Ram(record + 7) | ((uint32)Ram(record + 8) << 8) | ((uint32)Ram(record + 9) << 16);
        const uint32 count = RomByte(list);
        // An empty list means the object is itself one large sprite, written without the screen
        // test used for list entries.
        if (count == 0) {
            put(x, y, tile, attr, (x & 0x100) ? 3 : 2);
            continue;
        }
        for (uint32 s = 0; s < count && free > 0; s++) {
            const uint32 sprite = list + 1 + 4 * s;
            const uint8 flags = RomByte(sprite);
            int32 dx = (int8)RomByte(sprite + 1), dy = (int8)RomByte(sprite + 2);
            const uint8 tileOffset = RomByte(sprite + 3);
            const int32 size = (flags & 0x20) ? 16 : 8;
            // A mirrored object mirrors its parts' offsets too. The size is subtracted because the
            // position is the part's left edge: an 8-pixel part at 4 to 11 moves to -12 to -5.
            if (attr & 0x40)
                dx = -dx - size;
            if (attr & 0x80)
                dy = -dy - size;
            const uint16 sx = (uint16)(x + dx), sy = (uint16)(y + dy);
            // Adding 16 lets one unsigned comparison handle both edges: X from -16 to 272 and Y
            // from -16 to 224 pass. Rejected parts use up no entry.
            if ((uint16)(sx + 16) > 0x120 || (uint16)(sy + 16) > 0xF0)
                continue;
            // The flip bits are combined by XOR, so a part already flipped in a flipped object
            // comes out unflipped. The tile sum is cut to 8 bits by put() and does not carry into
            // the attributes.
            put(sx, sy, tile + tileOffset, attr ^ (flags & 0xC0), ((sx & 0x100) ? 1 : 0) | ((flags & 0x20) ? 2 : 0));
        }
    }
}

// ---------------------------------------------------------------------------
// Scale-rotate (sub-modes 03 and 07) and disintegrate (0B).

void ScaleRotate(uint32 padding)
{
    const uint32 angle = Word(0x7F80);
    auto scale = [](uint16 v) { return (int32)((v & 0x8000) ? 0x7FFF : v); };
    const int32 xs = scale(Word(0x7F8F)), ys = scale(Word(0x7F92));
    int32 a = 0, b = 0, c = 0, d = 0;
    // Exact quarter turns bypass the tables, whose peak is 32767 rather than 32768. With a scale
    // of 0x1000 the table route would give 4095 per pixel instead of 4096, and the picture would
    // drift.
    switch (angle) {
    case 0x000: a = xs; d = ys; break;
    case 0x080: b = -ys; c = xs; break;
    case 0x100: a = -xs; d = -ys; break;
    case 0x180: b = ys; c = -xs; break;
    default: {
        const int32 co = Cos(angle), si = Sin(angle);
        a = (int16)((co * xs) >> 15);
        b = (int16)(-((ys * si) >> 15));
        c = (int16)((xs * si) >> 15);
        d = (int16)((co * ys) >> 15);
        break;
    }
    }
    // Sizes are rounded down to whole tiles; the index arithmetic at the end of each row depends
    // on it.
    const uint32 w = At(0x7F89) & 0xF8, h = At(0x7F8C) & 0xF8;
    // A row of tiles takes 4 * w + padding bytes, and there are h / 8 rows.
    ClearOutput(((padding / 4 + w) * h) / 2);
    // The positions are 20.12 fixed point and wrap at 32 bits.
    const int32 cx = SignedWord(0x7F83), cy = SignedWord(0x7F86);
    uint32 x0 = ((uint32)cx << 12) - (uint32)(cx * a) - (uint32)(cx * b);
    uint32 y0 = ((uint32)cy << 12) - (uint32)(cy * c) - (uint32)(cy * d);
    uint32 index = 0;
    for (uint32 row = 0; row < h; row++) {
        uint32 x = x0, y = y0;
        uint8 mask = 0x80;
        for (uint32 col = 0; col < w; col++) {
            // The signed shift keeps the sign, and the cast then turns a negative position into a
            // huge one, so the single test against w or h rejects both sides.
            const uint32 sx = (uint32)((int32)x >> 12), sy = (uint32)((int32)y >> 12);
            if (sx < w && sy < h)
                Plot(index, mask, SourcePixel(sy * w + sx));
            mask >>= 1;
            if (mask == 0) {
                mask = 0x80;
                index += 32;
            }
            x += (uint32)a;
            y += (uint32)c;
        }
        index += 2 + padding;
        if (index & 0x10)
            index &= ~0x10u;
        else
            index -= 4 * w + padding;
        x0 += (uint32)b;
        y0 += (uint32)d;
    }
}

void Disintegrate()
{
    // Unlike ScaleRotate(), this walks the source pixels and plots each at its moved place, so
    // output pixels may be hit several times or not at all. A pixel lands at centre + (position -
    // centre) * step / 256; a step of 256 leaves it in place.
    const uint32 w = At(0x7F89), h = At(0x7F8C);
    const int32 cx = SignedWord(0x7F80), cy = SignedWord(0x7F83);
    const int32 sx = SignedWord(0x7F86), sy = SignedWord(0x7F8F);
    ClearOutput((w * h) / 2);
    // 24.8 fixed point, wrapping at 32 bits.
    uint32 y = (uint32)(cy * 256) - (uint32)(cy * sy);
    uint32 pixel = 0;
    for (uint32 row = 0; row < h; row++) {
        uint32 x = (uint32)(cx * 256) - (uint32)(cx * sx);
        for (uint32 col = 0; col < w; col++, pixel++) {
            const uint32 px = (uint32)((int32)x >> 8), py = (uint32)((int32)y >> 8);
            if (px < w && py < h && px + py * w < 0x2000) {
                // Two bytes per line, 4 * w per tile row and 32 per tile. With w 32, pixel (9, 10)
                // gives 4 + 128 + 32 = 164.
                const uint32 index = ((py & 7) + ((py >> 3) * w + (px >> 3) * 8) * 2) * 2;
                Plot(index, (uint8)(0x80 >> (px & 7)), SourcePixel(pixel));
            }
            x += (uint32)sx;
        }
        y += (uint32)sy;
    }
}

// ---------------------------------------------------------------------------
// Bit-plane wave (sub-mode 0C).

void BitplaneWave()
{
    // The index is masked to 0x7F after each strip. The 16 * 2 * 4 strips use 128 wave entries,
    // and planes 2 and 3 of a column take the four entries after those of planes 0 and 1.
    uint32 wave = At(0x7F83);
    for (uint32 column = 0; column < 16; column++) {
        const uint32 base = column * 32;
        for (uint32 half = 0; half < 2; half++) {
            const uint32 planes = base + 16 * half, source = 0xA00 + 16 * half;
            // Each pass handles a strip two pixels wide: draw goes through 0xC0C0, 0x3030, 0x0C0C
            // and 0x0303, and keep is its complement, preserving the other strips. After four
            // passes both are back at their starting values.
            uint16 keep = 0x3F3F, draw = 0xC0C0;
            for (uint32 pass = 0; pass < 4; pass++) {
                int32 j = -16 - (int8)Ram(0xB00 + wave);
                for (uint32 k = 0; k < 40; k++, j++) {
                    const uint32 at = planes + WaveOffset(k);
                    uint16 word = (uint16)(RamWord(at) & keep);
                    if (j >= 0)
                        word |= j < 8 ? (uint16)(RamWord(source + 2 * (uint32)j) & draw) : (uint16)(draw & 0xFF00);
                    SetRamWord(at, word);
                }
                wave = (wave + 1) & 0x7F;
                // Both masks rotate right by two bits within each byte.
                keep = (uint16)(((keep >> 2) & 0x3F3F) | ((keep << 6) & 0xC0C0));
                draw = (uint16)(((draw >> 2) & 0x3F3F) | ((draw << 6) & 0xC0C0));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Wireframes.

struct Point {
    int32 X, Y;
};

// Angles count 128 per turn, turning the other way.
TAMRIKOV_INLINE double Radians(uint32 t) { return -2.0 * PI * (double)(t & 0xFF) / 128.0; }

// Kept in double so that rounding happens once, after scaling and projection.
struct Rotated {
    double X, Y, Z;
};

// Turns about X, then Y, then Z. The order matters: each turn works on the previous one's result.
Rotated Rotate(double x, double y, double z, uint32 ax, uint32 ay, uint32 az)
{
    const double a = Radians(ax), b = Radians(ay), c = Radians(az);
    const double y1 = y * std::cos(a) - z * std::sin(a);
    const double z1 = y * std::sin(a) + z * std::cos(a);
    const double x1 = x * std::cos(b) + z1 * std::sin(b);
    const double z2 = -x * std::sin(b) + z1 * std::cos(b);
    return {x1 * std::cos(c) - y1 * std::sin(c), x1 * std::sin(c) + y1 * std::cos(c), z2};
}

// Projects without perspective by dropping Z. A scale of 256 keeps the model's size.
Point Transform(int32 x, int32 y, int32 z, uint32 ax, uint32 ay, uint32 az, uint32 scale)
{
    const Rotated r = Rotate(x, y, z, ax, ay, az);
    return {RoundEven(r.X * scale / 256.0), RoundEven(r.Y * scale / 256.0)};
}

// The eye sits 149 units in front of the model; a point on the eye plane
// divides by zero and projects to 0.
Point Perspective(int32 x, int32 y, int32 z, uint32 ax, uint32 ay, uint32 az, uint32 scale)
{
    // Z is moved before the rotation and the depth gets the 149 back after it. Unrotated, X 144 at
    // Z 149 with scale 100 gives 14400 / 21456 * 149 = 100.
    const Rotated r = Rotate(x, y, z - 149, ax, ay, az);
    const double depth = (r.Z + 149.0) * 144.0;
    if (depth == 0)
        return {0, 0};
    return {RoundEven(r.X * scale / depth * 149.0), RoundEven(r.Y * scale / depth * 149.0)};
}

// Steps are in 1/256 pixel. Length counts the points including both ends, and is 0 when the ends
// coincide.
struct LineSteps {
    int32 Length, StepX, StepY;
};

// The longer axis moves one whole pixel per step and the other a fraction; a tie goes to Y. From
// (0, 0) to (4, 2) gives length 5 and steps 256 and 128.
LineSteps StepsOf(Point from, Point to)
{
    const int32 dx = to.X - from.X, dy = to.Y - from.Y;
    const int32 ax = std::abs(dx), ay = std::abs(dy);
    if (ax > ay)
        return {ax + 1, dx < 0 ? -256 : 256, RoundEven(dy * 256.0 / ax)};
    // Reached with ax no greater than ay, so a zero dy means that dx is zero too; this also guards
    // the division below.
    if (dy == 0)
        return {0, dx, 0};
    return {ay + 1, RoundEven(dx * 256.0 / ay), dy < 0 ? -256 : 256};
}

void ProjectWireframe()
{
    const uint32 ax = At(0x7F83), ay = At(0x7F86), az = At(0x7F89), scale = At(0x7F8C);
    // The point records are 16 bytes each from offset 0: no more fit in the RAM.
    constexpr uint32 MAX_POINTS = RAM_BYTES / 16;
    uint32 points = Word(0x7F80);
    if (points > MAX_POINTS)
        points = MAX_POINTS;
    for (uint32 i = 0; i < points; i++) {
        const uint32 r = 16 * i;
        const Point p = Perspective((int16)RamWord(r + 1), (int16)RamWord(r + 5), (int16)RamWord(r + 9), ax, ay, az, scale);
        // The projected position replaces the model's X and Y in the record, centred on (128, 80).
        // The line loop below reads it back, so the points must be done first.
        SetRamWord(r + 1, (uint32)p.X + 128);
        SetRamWord(r + 5, (uint32)p.Y + 80);
    }
    // Default steps for the first two lines; they survive where the line count does not reach
    // them.
    for (uint32 line : {0x600u, 0x608u}) {
        SetRamWord(line, 23);
        SetRamWord(line + 2, 96);
        SetRamWord(line + 5, 64);
    }
    // Eight bytes of steps per line from 0x600: no more fit in the RAM.
    constexpr uint32 MAX_LINES = (RAM_BYTES - 0x600) / 8;
    uint32 lines = Word(0x6B00);
    if (lines > MAX_LINES)
        lines = MAX_LINES;
    for (uint32 j = 0; j < lines; j++) {
        const uint32 p1 = 16 * Ram(0xB02 + 2 * j), p2 = 16 * Ram(0xB03 + 2 * j);
        const LineSteps s = StepsOf({(int16)RamWord(p1 + 1), (int16)RamWord(p1 + 5)},
                                    {(int16)RamWord(p2 + 1), (int16)RamWord(p2 + 5)});
        SetRamWord(0x600 + 8 * j, (uint32)(s.Length ? s.Length : 1));
        SetRamWord(0x602 + 8 * j, (uint32)s.StepX);
        SetRamWord(0x605 + 8 * j, (uint32)s.StepY);
    }
}

// The wireframe plots where both coordinates lie in 0x100-0x5FFF.
constexpr uint32 DRAW_LOW = 0x100, DRAW_HIGH = 0x5FFF;

// Steps of `step` before a wrapping coordinate at p can first lie in the
// drawing area: 0 when it does, all the line's steps when it never moves.
// A step never jumps over the area (it is at most 256 of its 0x5F00), and a
// larger one only makes this a lower bound, which is all the caller needs.
uint64 StepsIntoDrawingArea(uint32 p, int32 step)
{
    if (p >= DRAW_LOW && p <= DRAW_HIGH)
        return 0;
    if (step == 0)
        return UINT64_MAX;
    // The distance is taken modulo 2^32, the way the position wraps. From 0xFFFFFF00 with step 256
    // it is 0x200, so two steps reach 0x100.
    const uint64 distance = step > 0 ? (uint32)(DRAW_LOW - p) : (uint32)(p - DRAW_HIGH);
    const uint64 size = step > 0 ? (uint64)step : (uint64)(-(int64)step);
    return (distance + size - 1) / size;
}

void DrawWireframe()
{
    // The line list's own bank byte also serves as the bank of the points, so the list's 16-bit
    // pointers address that same bank.
    const uint32 list = Long(0x7F80), bank = At(0x7F82);
    const uint32 ax = At(0x7F86), ay = At(0x7F87), az = At(0x7F88), scale = Word(0x7F90);
    const uint32 lines = At(0x6295);
    auto point = [&](uint32 pointer) {
        return Transform((int16)RomBankBigWord(bank, pointer), (int16)RomBankBigWord(bank, pointer + 2),
                         (int16)RomBankBigWord(bank, pointer + 4), ax, ay, az, scale);
    };
    for (uint32 i = 0; i < lines; i++) {
        const uint32 entry = list + 5 * i;
        uint32 first = (RomByte(entry) << 8) | RomByte(entry + 1);
        const uint32 second = (RomByte(entry + 2) << 8) | RomByte(entry + 3);
        const uint8 colour = RomByte(entry + 4);
        // 0xFFFF continues from the last line that ended at a real point.
        for (uint32 back = i; first == 0xFFFF && back > 0; back--) {
            const uint32 previous = list + 5 * (back - 1);
            first = (RomByte(previous + 2) << 8) | RomByte(previous + 3);
        }
        const Point p1 = point(first), p2 = point(second);
        // Moves the model's origin to the middle of the 96 by 96 pixel picture.
        const Point a = {p1.X + 48, p1.Y + 48}, b = {p2.X + 48, p2.Y + 48};
        const LineSteps s = StepsOf(a, b);
        const uint64 n = s.Length ? (uint32)s.Length : 1;
        // Positions wrap at 32 bits. A line from far off the drawing area (a
        // large scale) walks millions of steps that plot nothing; each such
        // run is passed over in one calculation.
        uint32 x = (uint32)a.X << 8, y = (uint32)a.Y << 8;
        for (uint64 k = 0; k < n;) {
            // Both counts are lower bounds, so no step inside the area is lost by skipping the
            // larger one.
            const uint64 wait = std::max(StepsIntoDrawingArea(x, s.StepX), StepsIntoDrawingArea(y, s.StepY));
            if (wait >= n - k)
                break;
            if (wait) {
                k += wait;
                // Multiplying modulo 2^32 gives the same position as repeated adding. The loop
                // then tests again, because the other axis may have left the area meanwhile.
                x += (uint32)(wait * (uint32)s.StepX);
                y += (uint32)(wait * (uint32)s.StepY);
                continue;
            }
            // Tiles are 16 bytes with 12 to a row (0xC0 bytes). Pixel (9, 10) gives 16 + 192 + 4 =
            // 212.
            const uint32 index = (uint16)((x >> 11) * 16 + (y >> 11) * 0xC0 + ((y >> 7) & 0xE));
            const uint8 mask = (uint8)(0x80 >> ((x >> 8) & 7));
            for (uint32 plane = 0; plane < 2; plane++) {
                uint8 &byte = Ram(0x300 + index + plane);
                // Sets or clears both planes, so a later line replaces an earlier one where they
                // cross, unlike Plot(). Just the low two colour bits count.
                byte = (uint8)((byte & ~mask) | ((colour >> plane) & 1 ? mask : 0));
            }
            x += (uint32)s.StepX;
            y += (uint32)s.StepY;
            k++;
        }
    }
}

// ---------------------------------------------------------------------------
// Trapezoid (command 22).

void Trapezoid()
{
    // The slope in 1/65536 pixel per line: angle 64 gives 0x10000, one pixel per line. A zero
    // cosine would divide by zero and yields the steepest negative slope instead.
    auto tangent = [](uint32 a) -> int32 {
        const int32 c = Cos(a);
        return c ? (int32)(((int64)Sin(a) << 16) / c) : INT32_MIN;
    };
    const int32 t1 = tangent(Word(0x7F8C) & 0x1FF), t2 = tangent(Word(0x7F8F) & 0x1FF);
    int16 y = (int16)(Word(0x7F83) - Word(0x7F89));
    const uint16 base = (uint16)(Word(0x7F86) - Word(0x7F80)), width = Word(0x7F93);
    for (uint32 j = 0; j < 225; j++, y++) {
        // A left edge greater than the right marks an empty line; lines above the trapezoid's
        // origin, where y is negative, keep this.
        int32 left = 1, right = 0;
        if (y >= 0) {
            left = (int16)(uint16)(((int64)t1 * y >> 16) + base);
            right = (int16)(uint16)(((int64)t2 * y >> 16) + base + width);
            // With both edges off the same side the line must be empty. Clamping alone would give
            // 0 to 0 or 255 to 255 and leave a one-pixel column.
            if (left < 0 && right < 0) {
                left = 1;
                right = 0;
            } else {
                if (left < 0)
                    left = 0;
                if (right < 0)
                    right = 0;
            }
            if (left > 255 && right > 255) {
                left = 255;
                right = 254;
            } else {
                if (left > 255)
                    left = 255;
                if (right > 255)
                    right = 255;
            }
        }
        Ram(0x800 + j) = (uint8)left;
        Ram(0x900 + j) = (uint8)right;
    }
}

// ---------------------------------------------------------------------------
// Commands.

void RunSubMode()
{
    switch (At(0x7F4D)) {
    case 0x00: BuildSprites(); break;
    case 0x03: ScaleRotate(0); break;
    case 0x05: ProjectWireframe(); break;
    case 0x07: ScaleRotate(64); break;
    case 0x08: DrawWireframe(); break;
    case 0x0B: Disintegrate(); break;
    case 0x0C: BitplaneWave(); break;
    default: break;
    }
}

void RunCommand(uint8 v)
{
    // Tested before the switch, so in this sub-mode values such as 0x00 and 0x10 do not run their
    // commands; 0x10 stores 4.
    if (At(0x7F4D) == 0x0E && v < 0x40 && (v & 3) == 0) {
        At(0x7F80) = (uint8)(v >> 2);
        return;
    }
    switch (v) {
    case 0x00:
        RunSubMode();
        break;
    case 0x01:
        // Clears the 144 tiles of 16 bytes that DrawWireframe() draws into. Sub-mode 08 calls it
        // without this, adding to what is there.
        memset(Memory.C4Ram + 0x300, 0, 0x900);
        DrawWireframe();
        break;
    case 0x05: {
        const uint32 d = Word(0x7F83);
        // The reciprocal is truncated before the multiplication, and that error is part of the
        // result: 768 over 3 gives 21845 * 768 >> 8 = 65535, not 65536. A zero divisor gives 0.
        SetWord(0x7F80, d ? (uint32)(((uint64)(0x10000 / d) * Word(0x7F81)) >> 8) : 0);
        break;
    }
    case 0x0D: {
        const double x = SignedWord(0x7F80), y = SignedWord(0x7F83), d = SignedWord(0x7F86);
        // Scales the vector to length d, then shrinks the axes slightly. (300, 400) with d 100 has
        // f 0.2 and stores 59 and 79.
        const double f = d / std::sqrt(x * x + y * y);
        SetWord(0x7F89, (uint32)RoundEven(x * f * 0.98));
        SetWord(0x7F8C, (uint32)RoundEven(y * f * 0.99));
        break;
    }
    case 0x10:
    case 0x13: {
        // 64 bits are needed: 65535 * 2 * 32767 does not fit in a signed 32-bit value.
        const int64 r = Word(0x7F83);
        const uint32 a = Word(0x7F80) & 0x1FF;
        const int64 x = r * 2 * Cos(a), y = r * 2 * Sin(a);
        // Command 10 stores whole units and takes 1/64 off Y; command 13 keeps eight fraction
        // bits. Radius 100 at angle 0 stores X as 99 or 25599.
        if (v == 0x10) {
            SetLong(0x7F86, (uint32)(x >> 16));
            SetLong(0x7F89, (uint32)((y >> 16) - ((y >> 16) >> 6)));
        } else {
            SetLong(0x7F86, (uint32)(x >> 8));
            SetLong(0x7F89, (uint32)(y >> 8));
        }
        break;
    }
    case 0x15: {
        const double x = SignedWord(0x7F80), y = SignedWord(0x7F83);
        SetWord(0x7F80, (uint32)RoundEven(std::sqrt(x * x + y * y)));
        break;
    }
    case 0x1F: {
        const int32 x = SignedWord(0x7F80), y = SignedWord(0x7F83);
        int32 angle;
        // A zero X cannot be divided by; the zero vector falls in with negative Y and gets 0x180.
        if (x == 0) {
            angle = y > 0 ? 0x80 : 0x180;
        } else {
            // atan covers half a turn, so a negative X adds the other half, and the mask brings
            // negative angles into 0 to 511. (-1, 1) gives -64 + 256 = 192.
            angle = RoundEven(std::atan((double)y / x) / 6.28318535 * 512.0);
            if (x < 0)
                angle += 0x100;
            angle &= 0x1FF;
        }
        SetWord(0x7F86, (uint32)angle);
        break;
    }
    case 0x22:
        Trapezoid();
        break;
    case 0x25:
        // Overflow of the 32-bit product does not disturb its low 24 bits, which are also the same
        // for signed and unsigned factors.
        SetLong(0x7F80, (Long(0x7F83) * Long(0x7F80)) & 0xFFFFFF);
        break;
    case 0x2D: {
        // The inputs are read before the results are stored, since the result words overlap the X
        // and Y inputs.
        const Point p = Transform(SignedWord(0x7F81), SignedWord(0x7F84), SignedWord(0x7F87), At(0x7F89), At(0x7F8A),
                                  At(0x7F8B), Word(0x7F90));
        SetWord(0x7F80, (uint32)p.X);
        SetWord(0x7F83, (uint32)p.Y);
        break;
    }
    case 0x40: {
        uint32 sum = 0;
        for (uint32 i = 0; i < 0x800; i++)
            sum += Ram(i);
        // The low 16 bits of the sum are kept; 2048 bytes can add up to 522240.
        SetWord(0x7F80, sum);
        break;
    }
    case 0x54: {
        // Shifting up and back extends the sign from bit 23, so 0xFFFFFF is -1. The 48-bit square
        // is stored as two 24-bit halves, low half first.
        const int64 a = (int32)(Long(0x7F80) << 8) >> 8;
        const uint64 square = (uint64)(a * a);
        SetLong(0x7F83, (uint32)(square & 0xFFFFFF));
        SetLong(0x7F86, (uint32)((square >> 24) & 0xFFFFFF));
        break;
    }
    case 0x5C:
        memcpy(Memory.C4Ram, REGISTER_TEST_PATTERN, sizeof REGISTER_TEST_PATTERN);
        break;
    case 0x89:
        At(0x7F80) = 0x36;
        At(0x7F81) = 0x43;
        At(0x7F82) = 0x05;
        break;
    default:
        break;
    }
}

// The ROM-to-RAM copy of $7F47: each byte lands inside the RAM, and the
// source runs on through the image buffer.
void CopyFromRom()
{
    // The parameters are taken into locals first, because a copy that wraps round the RAM can
    // overwrite the registers that hold them.
    const uint32 length = Word(0x7F43);
    // Mapped once: LoROM banks lie end to end in the image, so stepping the offset carries on
    // correctly from one bank to the next.
    const uint32 source = RomOffset(Long(0x7F40));
    const uint32 destination = Word(0x7F45) & 0x1FFF;
    for (uint32 i = 0; i < length; i++)
        Ram(destination + i) = Memory.Rom[(source + i) & (MAX_ROM_SIZE - 1)];
}

} // namespace

uint8 C4Read(uint32 address)
{
    const uint32 o = address & 0xFFFF;
    // This register reads as 0 whatever was last written to it.
    if (o == 0x7F5E)
        return 0;
    return Ram(o - 0x6000);
}

void C4Write(uint8 value, uint32 address)
{
    const uint32 o = address & 0xFFFF;
    // The value is stored before any action. A write to 0x7F4F or 0x7F47 then runs to completion
    // within this call, so parameters and the sub-mode at 0x7F4D must already be in the RAM, and
    // results can be read straight afterwards.
    Ram(o - 0x6000) = value;
    if (o == 0x7F47)
        CopyFromRom();
    else if (o == 0x7F4F)
        RunCommand(value);
}

void C4ClearRam()
{
    // Does nothing while there is no RAM buffer; the read and write paths make no such test and
    // need it in place.
    if (Memory.C4Ram)
        memset(Memory.C4Ram, 0, RAM_BYTES);
}
