// DSP-1: a command protocol over one data register and the chip's 16-bit
// fixed-point geometry. Every command completes inside the write of its
// last parameter byte.
#include "dsp1.h"

#include "dspchip.h"
#include "dspfixed.h"

// Takes a command byte and little-endian parameter words through the register, runs the matching
// routine from a table and leaves the result words for reading. DSP1Write gathers the bytes,
// RunCommand unpacks and dispatches them, and DSP1Read drains the output. Attitude must come
// before the commands that multiply by a matrix, and Parameter before Raster, Project and Target,
// because these work from what those two stored. Inside the geometry a number is a 16-bit
// coefficient with a separate exponent, which DSP1Truncate turns back into a plain word.
DSP1StateRecord DSP1State;

namespace {

// Names ending in C and E pair a coefficient with its exponent. Parameter fills everything here
// except Vs, which Raster sets and RasterLine advances.
struct Dsp1ProjectionRecord {
    int16 SinAzim, CosAzim, SinZen, CosZen;
    int16 NormalX, NormalY, NormalZ;
    int16 CentreX, CentreY;
    int16 EyeX, EyeY, EyeZ;
    int16 DistC, DistE, DistRaw;
    int16 PlaneC, PlaneE;
    int16 SinZenClip, CosZenClip;
    int16 VOffset;
    int16 Sec1C, Sec1E, Sec2C, Sec2E;
    int16 Vs;  // raster line counter
};

struct Dsp1MathsRecord {
    int16 Matrices[3][3][3];  // A, B, C; [row][column]
    Dsp1ProjectionRecord Projection;
};
Dsp1MathsRecord Dsp1Maths;

constexpr uint32 DSP1_DUMP_BYTES = 2 * TAMRIKOV_ARRAY_SIZE(DSP1DataRom);

constexpr auto Mul15 = DSPMul15;
constexpr auto Wrap32 = DSPWrap32;

TAMRIKOV_INLINE int32 Square(int16 v) { return (int32)v * v; }

// Bits from bit 14 downward that equal the sign bit, up to the first that differs.
int SignBits(int16 m)
{
    const int sign = (m >> 15) & 1;
    int count = 0;
    for (int bit = 14; bit >= 0 && ((m >> bit) & 1) == sign; bit--)
        count++;
    return count;
}

void Multiply(const int16 *in, int16 *out, int) { out[0] = Mul15(in[0], in[1]); }
void MultiplyPlusOne(const int16 *in, int16 *out, int) { out[0] = (int16)(Mul15(in[0], in[1]) + 1); }
void Inverse(const int16 *in, int16 *out, int) { DSP1Inverse(in[0], in[1], out[0], out[1]); }

void Triangle(const int16 *in, int16 *out, int)
{
    out[0] = Mul15(in[1], DSP1Sin(in[0]));
    out[1] = Mul15(in[1], DSP1Cos(in[0]));
}

// Three squares can reach 3 x 2^30, past a signed 32-bit value, so the sum is unsigned.
uint32 SquareSum(const int16 *in) { return (uint32)Square(in[0]) + (uint32)Square(in[1]) + (uint32)Square(in[2]); }

void Radius(const int16 *in, int16 *out, int)
{
    const uint32 d = SquareSum(in) * 2u;
    out[0] = (int16)(uint16)d;
    out[1] = (int16)(uint16)(d >> 16);
}

// The unsigned difference is read as signed before the shift, so a small vector inside the radius
// in[3] gives a negative result. (256, 0, 0) with radius 0 gives 65536 >> 15 = 2.
int16 RangeOf(const int16 *in) { return (int16)((int32)(SquareSum(in) - (uint32)Square(in[3])) >> 15); }
void Range(const int16 *in, int16 *out, int) { out[0] = RangeOf(in); }
void RangePlusOne(const int16 *in, int16 *out, int) { out[0] = (int16)(RangeOf(in) + 1); }

// Square root by table: the sum is normalised, its coefficient looked up, and half its exponent
// applied as a right shift.
void Distance(const int16 *in, int16 *out, int)
{
    const uint32 r = SquareSum(in);
    if (r == 0) {
        out[0] = 0;
        return;
    }
    int16 c, e;
    DSP1NormalizeDouble((int32)r, c, e);
    // An odd exponent cannot be halved exactly, so it gives up one bit to the coefficient. The
    // vector (1, 2, 2) has r = 9 and e = 26, which ends in a shift of 13.
    if (e & 1)
        c = (int16)(c >> 1);
    // A sum past 2^30 normalises as negative; keep the lookup on the table.
    int32 p = c >> 9;
    p = p < 0x10 ? 0x10 : p > 0x3F ? 0x3F : p;
    const int32 a = DSP1DataRom[0xD5 + p];
    const int32 b = DSP1DataRom[0xD6 + p];
    out[0] = (int16)((a + (((b - a) * (c & 0x1FF)) >> 9)) >> (e >> 1));
}

void Rotate(const int16 *in, int16 *out, int)
{
    const int16 s = DSP1Sin(in[0]), c = DSP1Cos(in[0]);
    out[0] = (int16)(Mul15(in[1], c) + Mul15(in[2], s));
    out[1] = (int16)(Mul15(in[2], c) - Mul15(in[1], s));
}

// Three plane rotations in a row. Intermediate values are cut to 16 bits before the next rotation
// uses them, so a merged formula or another order would change the result.
void Polar(const int16 *in, int16 *out, int)
{
    const int16 sz = DSP1Sin(in[0]), cz = DSP1Cos(in[0]);
    const int16 sy = DSP1Sin(in[1]), cy = DSP1Cos(in[1]);
    const int16 sx = DSP1Sin(in[2]), cx = DSP1Cos(in[2]);
    const int16 x1 = (int16)(Mul15(in[3], cz) + Mul15(in[4], sz));
    const int16 y1 = (int16)(Mul15(in[4], cz) - Mul15(in[3], sz));
    const int16 x2 = (int16)(Mul15(x1, cy) - Mul15(in[5], sy));
    const int16 z1 = (int16)(Mul15(x1, sy) + Mul15(in[5], cy));
    out[0] = x2;
    out[1] = (int16)(Mul15(z1, sx) + Mul15(y1, cx));
    out[2] = (int16)(Mul15(z1, cx) - Mul15(y1, sx));
}

void Attitude(const int16 *in, int16 *, int matrix)
{
    // The matrix is stored at half scale, 32767 being used as 16383, so Subjective and Objective
    // return halved vectors.
    const int16 m = (int16)(in[0] >> 1);
    const int16 sz = DSP1Sin(in[1]), cz = DSP1Cos(in[1]);
    const int16 sy = DSP1Sin(in[2]), cy = DSP1Cos(in[2]);
    const int16 sx = DSP1Sin(in[3]), cx = DSP1Cos(in[3]);
    const int16 mcz = Mul15(m, cz), msz = Mul15(m, sz);
    int16(&a)[3][3] = Dsp1Maths.Matrices[matrix];
    a[0][0] = Mul15(mcz, cy);
    a[0][1] = (int16)-Mul15(msz, cy);
    a[0][2] = Mul15(m, sy);
    a[1][0] = (int16)(Mul15(msz, cx) + Mul15(Mul15(mcz, sx), sy));
    a[1][1] = (int16)(Mul15(mcz, cx) - Mul15(Mul15(msz, sx), sy));
    a[1][2] = (int16)-Mul15(Mul15(m, sx), cy);
    a[2][0] = (int16)(Mul15(msz, sx) - Mul15(Mul15(mcz, cx), sy));
    a[2][1] = (int16)(Mul15(mcz, sx) + Mul15(Mul15(msz, cx), sy));
    a[2][2] = Mul15(Mul15(m, cx), cy);
}

// Multiplies by the rows, where Objective uses the columns. For a pure rotation the columns undo
// the rows, apart from the scale, which is then applied twice.
void Subjective(const int16 *in, int16 *out, int matrix)
{
    const int16(&a)[3][3] = Dsp1Maths.Matrices[matrix];
    for (int i = 0; i < 3; i++)
        out[i] = (int16)(Mul15(in[0], a[i][0]) + Mul15(in[1], a[i][1]) + Mul15(in[2], a[i][2]));
}

void Objective(const int16 *in, int16 *out, int matrix)
{
    const int16(&a)[3][3] = Dsp1Maths.Matrices[matrix];
    for (int j = 0; j < 3; j++)
        out[j] = (int16)(Mul15(in[0], a[0][j]) + Mul15(in[1], a[1][j]) + Mul15(in[2], a[2][j]));
}

void Scalar(const int16 *in, int16 *out, int matrix)
{
    const int16(&a)[3][3] = Dsp1Maths.Matrices[matrix];
    // Three products of up to 2^30 pass the int32 range, hence 64 bits. The sum is shifted once,
    // so the result can differ slightly from out[0] of Subjective.
    const int64 sum = (int64)in[0] * a[0][0] + (int64)in[1] * a[0][1] + (int64)in[2] * a[0][2];
    out[0] = (int16)(Wrap32(sum) >> 15);
}

// Turns three angles by the rates u, f and l: the first grows by (u cos ay - f sin ay) / cos ax,
// the second by u sin ay + f cos ay, and the third by l - (u cos ay + f sin ay) tan ax.
void Gyrate(const int16 *in, int16 *out, int)
{
    const int16 az = in[0], ax = in[1], ay = in[2], u = in[3], f = in[4], l = in[5];
    const int16 sy = DSP1Sin(ay), cy = DSP1Cos(ay);
    int16 cSec, eSec, c, e;
    DSP1Inverse(DSP1Cos(ax), 0, cSec, eSec);

    DSP1NormalizeDouble(Wrap32((int64)u * cy - (int64)f * sy), c, e);
    // DSP1NormalizeDouble reports how far it shifted up, so the count comes off the secant's
    // exponent. The DSP1Normalize call below lowers the same e further.
    e = (int16)(eSec - e);
    DSP1Normalize(Mul15(c, cSec), c, e);
    out[0] = (int16)(az + DSP1Truncate(c, e));

    out[1] = (int16)(ax + Mul15(u, sy) + Mul15(f, cy));

    DSP1NormalizeDouble(Wrap32((int64)u * cy + (int64)f * sy), c, e);
    e = (int16)(eSec - e);
    int16 cSin;
    DSP1Normalize(DSP1Sin(ax), cSin, e);
    DSP1Normalize((int16)-Mul15(c, Mul15(cSec, cSin)), c, e);
    out[2] = (int16)(ay + DSP1Truncate(c, e) + l);
}

void Parameter(const int16 *in, int16 *out, int)
{
    Dsp1ProjectionRecord &p = Dsp1Maths.Projection;
    const int16 baseX = in[0], baseY = in[1], baseZ = in[2];
    const int16 centreDist = in[3], eyeDist = in[4], azimuth = in[5], zenith = in[6];

    p.SinAzim = DSP1Sin(azimuth);
    p.CosAzim = DSP1Cos(azimuth);
    p.SinZen = DSP1Sin(zenith);
    p.CosZen = DSP1Cos(zenith);
    p.NormalX = (int16)((-(int32)p.SinAzim * p.SinZen) >> 15);
    p.NormalY = Mul15(p.CosAzim, p.SinZen);
    p.NormalZ = Mul15(p.CosZen, 0x7FFF);

    p.CentreX = (int16)(baseX + Mul15(centreDist, p.NormalX));
    p.CentreY = (int16)(baseY + Mul15(centreDist, p.NormalY));
    const int16 centreZ = (int16)(baseZ + Mul15(centreDist, p.NormalZ));
    p.EyeX = (int16)(p.CentreX - Mul15(eyeDist, p.NormalX));
    p.EyeY = (int16)(p.CentreY - Mul15(eyeDist, p.NormalY));
    p.EyeZ = (int16)(centreZ - Mul15(eyeDist, p.NormalZ));

    p.DistE = 0;
    DSP1Normalize(eyeDist, p.DistC, p.DistE);
    p.DistRaw = eyeDist;
    int16 c, e = 0;
    // e becomes 0 to -15, the negated count of spare sign bits in the height, and also picks the
    // zenith limit: a centreZ of 1 gives -14 and entry 14.
    DSP1Normalize(centreZ, c, e);
    p.PlaneC = c;
    p.PlaneE = e;

    // The zenith is clipped by the centre height so the horizon stays on screen.
    const int16 limit = DSP1ZenithLimitTable[(-e) & 15];
    int16 signedLimit, clipped = zenith;
    if (zenith >= 0) {
        signedLimit = limit;
        if (clipped > limit)
            clipped = limit;
    } else {
        // The negative side stops one step short of -limit, so a zenith of exactly -limit is
        // clipped. A zenith equal to the positive limit is not, hence the equality test further
        // down.
        signedLimit = (int16)-limit;
        if (clipped < signedLimit + 1)
            clipped = (int16)(signedLimit + 1);
    }
    p.SinZenClip = DSP1Sin(clipped);
    p.CosZenClip = DSP1Cos(clipped);

    // Moves the centre by height times the tangent of the clipped zenith, as secant times sine. e
    // still holds the height's exponent, so the two exponents add up.
    DSP1Inverse(p.CosZenClip, 0, p.Sec1C, p.Sec1E);
    DSP1Normalize(Mul15(c, p.Sec1C), c, e);
    e = (int16)(e + p.Sec1E);
    c = Mul15(DSP1Truncate(c, e), p.SinZenClip);
    p.CentreX = (int16)(p.CentreX + Mul15(c, p.SinAzim));
    p.CentreY = (int16)(p.CentreY - Mul15(c, p.CosAzim));

    int16 horizon = 0;
    if (clipped != zenith || zenith == signedLimit) {
        const int16 z = zenith == -32768 ? (int16)-32767 : zenith;
        // d is the overshoot past the limit, less one when it is not negative. A zenith 10 above a
        // positive limit gives d = 9 and aux = ~36 = -37; 10 below a negative one gives -10 and
        // 39.
        int16 d = (int16)(z - signedLimit);
        if (d >= 0)
            d = (int16)(d - 1);
        int16 aux = (int16) ~(int16)(d << 2);
        // An odd polynomial in aux, scaled by eyeDist, gives the horizon offset. The even one
        // after it raises CosZenClip, which VOffset and Sec2C below are built from.
        int16 t = (int16)(Mul15(Mul15(aux, 5292), aux) + 25736);
        horizon = (int16)(horizon - Mul15(Mul15(t, aux), eyeDist));
        t = Mul15(aux, aux);
        aux = (int16)(Mul15(t, 2598) + 10106);
        p.CosZenClip = (int16)(p.CosZenClip + Mul15(Mul15(t, aux), p.CosZenClip));
    }

    p.VOffset = Mul15(eyeDist, p.CosZenClip);
    int16 cSec;
    DSP1Inverse(p.SinZenClip, 0, cSec, e);
    DSP1Normalize(p.VOffset, c, e);
    DSP1Normalize(Mul15(c, cSec), c, e);
    // -32768 has no positive 16-bit counterpart; halving it and raising the exponent by 1 keeps
    // its value for the negation below.
    if (c == -32768) {
        c = -16384;
        e = (int16)(e + 1);
    }
    const int16 vScale = DSP1Truncate((int16)-c, e);
    // Taken after CosZenClip may have been raised, so it can differ from Sec1C. RasterLine uses
    // this secant, Target the earlier one.
    DSP1Inverse(p.CosZenClip, 0, p.Sec2C, p.Sec2E);

    out[0] = horizon;
    out[1] = vScale;
    out[2] = p.CentreX;
    out[3] = p.CentreY;
}

// Gives the four matrix words of one screen line: two scales from the line's reciprocal, turned by
// the azimuth. Advancing Vs lets DSP1Read produce the following line without new parameters.
void RasterLine(int16 *out)
{
    Dsp1ProjectionRecord &p = Dsp1Maths.Projection;
    int16 c, e;
    DSP1Inverse((int16)(Mul15(p.Vs, p.SinZen) + p.VOffset), 7, c, e);
    e = (int16)(e + p.PlaneE);
    const int16 c1 = Mul15(c, p.PlaneC);
    // Copied out before DSP1Normalize lowers e, because the second scale starts from the same
    // exponent.
    int16 e1 = (int16)(e + p.Sec2E);
    DSP1Normalize(c1, c, e);
    c = DSP1Truncate(c, e);
    out[0] = Mul15(c, p.CosAzim);
    out[2] = Mul15(c, p.SinAzim);
    DSP1Normalize(Mul15(c1, p.Sec2C), c, e1);
    c = DSP1Truncate(c, e1);
    out[1] = Mul15(c, (int16)-p.SinAzim);
    out[3] = Mul15(c, p.CosAzim);
    p.Vs = (int16)(p.Vs + 1);
}

void Raster(const int16 *in, int16 *out, int)
{
    Dsp1Maths.Projection.Vs = in[0];
    RasterLine(out);
}

// Subtracts in 32 bits, as two coordinates can lie 65535 apart. Halving the coefficient and
// lowering the count by one keep the value and leave a spare bit for later sums.
int16 ExponentOfDifference(int16 v, int16 eye, int16 &e)
{
    int16 c;
    DSP1NormalizeDouble((int32)v - eye, c, e);
    e = (int16)(e - 1);
    return (int16)(c >> 1);
}

void Project(const int16 *in, int16 *out, int)
{
    const Dsp1ProjectionRecord &p = Dsp1Maths.Projection;
    int16 ex, ey, ez;
    int16 px = ExponentOfDifference(in[0], p.EyeX, ex);
    int16 py = ExponentOfDifference(in[1], p.EyeY, ey);
    int16 pz = ExponentOfDifference(in[2], p.EyeZ, ez);
    // The smallest count belongs to the largest difference. Shifting the others down to it puts
    // the three on one exponent, so they can be added.
    int16 refE = ex < ey ? ex : ey;
    refE = ez < refE ? ez : refE;
    px = DSP1ShiftRight(px, ex - refE);
    py = DSP1ShiftRight(py, ey - refE);
    pz = DSP1ShiftRight(pz, ez - refE);

    const int16 c12 = (int16)(-Mul15(px, p.NormalX) - Mul15(py, p.NormalY) - Mul15(pz, p.NormalZ));
    // refE lies between 13 and 29, so the shift runs from 3 down to -13. It yields twice the
    // depth, and the halving below removes the extra bit.
    const int32 shift = 16 - refE;
    int32 aux4 = c12;
    if (shift >= 0)
        aux4 = (int32)((uint32)aux4 << (shift > 31 ? 31 : shift));
    else
        aux4 >>= (-shift > 31 ? 31 : -shift);
    if (aux4 == -1)
        aux4 = 0;
    aux4 >>= 1;
    const int32 aux = (int32)((uint32)(uint16)p.DistRaw + (uint32)aux4);
    int16 c10, e2;
    DSP1NormalizeDouble(aux, c10, e2);
    e2 = (int16)(15 - e2);

    int16 c4, e4;
    DSP1Inverse(c10, 0, c4, e4);
    const int16 c2 = Mul15(c4, p.DistC);
    const int32 scale = p.DistE - e2 + (16 - refE);

    const int16 c17 = (int16)(Mul15(px, Mul15(p.CosAzim, 0x7FFF)) + Mul15(py, Mul15(p.SinAzim, 0x7FFF)));
    int16 c19, e7 = 0;
    DSP1Normalize(Mul15(c17, c2), c19, e7);
    out[0] = DSP1Truncate(c19, scale + e7);

    const int16 c24 = (int16)(Mul15(px, Mul15(p.CosZen, (int16)-p.SinAzim)) + Mul15(py, Mul15(p.CosZen, p.CosAzim)) +
                              Mul15(pz, Mul15((int16)-p.SinZen, 0x7FFF)));
    int16 c25, e6 = 0;
    DSP1Normalize(Mul15(c24, c2), c25, e6);
    out[1] = DSP1Truncate(c25, scale + e6);

    int16 c6;
    DSP1Normalize(c2, c6, e4);
    // The -7 leaves eight fraction bits, so a magnification of one comes out as about 256.
    out[2] = DSP1Truncate(c6, e4 + p.DistE - e2 - 7);
}

void Target(const int16 *in, int16 *out, int)
{
    const Dsp1ProjectionRecord &p = Dsp1Maths.Projection;
    const int16 h = in[0], v = in[1];
    int16 c, e;
    DSP1Inverse((int16)(Mul15(v, p.SinZen) + p.VOffset), 8, c, e);
    e = (int16)(e + p.PlaneE);
    const int16 c1 = Mul15(c, p.PlaneC);
    int16 e1 = (int16)(e + p.Sec1E);
    DSP1Normalize(c1, c, e);
    // The shift drops the high byte, so h acts as a signed byte: 200 becomes -14336, the same as
    // -56.
    c = Mul15(DSP1Truncate(c, e), (int16)(h << 8));
    int16 x = (int16)(p.CentreX + Mul15(c, p.CosAzim));
    int16 y = (int16)(p.CentreY - Mul15(c, p.SinAzim));
    DSP1Normalize(Mul15(c1, p.Sec1C), c, e1);
    c = Mul15(DSP1Truncate(c, e1), (int16)(v << 8));
    out[0] = (int16)(x + Mul15(c, (int16)-p.SinAzim));
    out[1] = (int16)(y + Mul15(c, p.CosAzim));
}

void MemoryTest(const int16 *, int16 *out, int) { out[0] = 0; }
void MemorySize(const int16 *, int16 *out, int) { out[0] = 0x0100; }
// Empty because RunCommand recognises this routine by its address and DSP1Read then streams the
// ROM itself.
void Dump(const int16 *, int16 *, int) {}

typedef void (*Dsp1Routine)(const int16 *in, int16 *out, int matrix);

struct Dsp1Command {
    uint8 Parameters;  // words
    uint16 Results;    // words
    Dsp1Routine Run;
    uint8 Matrix;      // 0 A, 1 B, 2 C
};

constexpr uint16 DUMP_WORDS = 1024;

// Codes 17/37/3F and 2A/3A are folded into 1F and 1A before lookup; their
// rows repeat those commands.
constexpr Dsp1Command kDsp1Commands[64] = {
    // 00-07
    {2, 1, Multiply, 0}, {4, 0, Attitude, 0}, {7, 4, Parameter, 0}, {3, 3, Objective, 0},
    {2, 2, Triangle, 0}, {4, 0, Attitude, 0}, {3, 3, Project, 0}, {1, 1, MemoryTest, 0},
    // 08-0F
    {3, 2, Radius, 0}, {3, 3, Subjective, 0}, {1, 4, Raster, 0}, {3, 1, Scalar, 0},
    {3, 2, Rotate, 0}, {3, 3, Subjective, 0}, {2, 2, Target, 0}, {1, 1, MemoryTest, 0},
    // 10-17
    {2, 2, Inverse, 0}, {4, 0, Attitude, 1}, {7, 4, Parameter, 0}, {3, 3, Objective, 1},
    {6, 3, Gyrate, 0}, {4, 0, Attitude, 1}, {3, 3, Project, 0}, {1, DUMP_WORDS, Dump, 0},
    // 18-1F
    {4, 1, Range, 0}, {3, 3, Subjective, 1}, {1, 4, Raster, 0}, {3, 1, Scalar, 1},
    {6, 3, Polar, 0}, {3, 3, Subjective, 1}, {2, 2, Target, 0}, {1, DUMP_WORDS, Dump, 0},
    // 20-27
    {2, 1, MultiplyPlusOne, 0}, {4, 0, Attitude, 2}, {7, 4, Parameter, 0}, {3, 3, Objective, 2},
    {2, 2, Triangle, 0}, {4, 0, Attitude, 2}, {3, 3, Project, 0}, {1, 1, MemorySize, 0},
    // 28-2F
    {3, 1, Distance, 0}, {3, 3, Subjective, 2}, {1, 4, Raster, 0}, {3, 1, Scalar, 2},
    {3, 2, Rotate, 0}, {3, 3, Subjective, 2}, {2, 2, Target, 0}, {1, 1, MemorySize, 0},
    // 30-37
    {2, 2, Inverse, 0}, {4, 0, Attitude, 0}, {7, 4, Parameter, 0}, {3, 3, Objective, 0},
    {6, 3, Gyrate, 0}, {4, 0, Attitude, 0}, {3, 3, Project, 0}, {1, DUMP_WORDS, Dump, 0},
    // 38-3F
    {4, 1, RangePlusOne, 0}, {3, 3, Subjective, 0}, {1, 4, Raster, 0}, {3, 1, Scalar, 0},
    {6, 3, Polar, 0}, {3, 3, Subjective, 0}, {2, 2, Target, 0}, {1, DUMP_WORDS, Dump, 0},
};

constexpr uint8 CanonicalCommand(uint8 code)
{
    if (code == 0x17 || code == 0x37 || code == 0x3F)
        return 0x1F;
    if (code == 0x2A || code == 0x3A)
        return 0x1A;
    return code;
}

TAMRIKOV_INLINE bool IsRaster(uint8 command) { return command == 0x0A || command == 0x1A; }

// Data register at 6000-6FFF and wherever bit 14 of the offset is clear.
TAMRIKOV_INLINE bool IsDataRegister(uint16 address)
{
    return (address >= 0x6000 && address < 0x7000) || (address & 0x4000) == 0;
}

void StoreWords(const int16 *words, uint32 count)
{
    for (uint32 i = 0; i < count && 2 * i + 1 < DSP_BUFFER_SIZE; i++)
        WriteLe16(DSP1State.Output + 2 * i, (uint16)words[i]);
}

// in and out must hold the table's largest row, seven parameters and four results; the dump's 1024
// words bypass out.
void RunCommand()
{
    DSP1StateRecord &s = DSP1State;
    const Dsp1Command &command = kDsp1Commands[s.Command & 0x3F];
    int16 in[8] = {};
    for (uint32 i = 0; i < command.Parameters; i++)
        in[i] = (int16)ReadLe16(s.Parameters + 2 * i);
    int16 out[4] = {};
    command.Run(in, out, command.Matrix);
    if (command.Results == 0)
        return;
    if (command.Run == Dump) {
        s.OutputRemaining = DSP1_DUMP_BYTES;
        return;
    }
    StoreWords(out, command.Results);
    s.OutputRemaining = 2u * command.Results;
}

} // namespace

// Odd symmetry reduces the angle to 0-32767. -32768 cannot be negated in 16 bits, and as a half
// turn its sine is 0.
int16 DSP1Sin(int16 angle)
{
    if (angle < 0) {
        if (angle == -32768)
            return 0;
        return (int16)-DSP1Sin((int16)-angle);
    }
    // The high byte picks an entry and the low byte corrects it by sin a + b cos a, the cosine
    // being 64 entries further on: angle 0x2140 uses entries 33 and 97.
    const int h = angle >> 8, l = angle & 0xFF;
    int32 s = DSP1SinTable[h] + ((DSP1MulTable[l] * DSP1SinTable[h + 64]) >> 15);
    if (s > 32767)
        s = 32767;
    return (int16)s;
}

int16 DSP1Cos(int16 angle)
{
    if (angle < 0) {
        if (angle == -32768)
            return -32768;
        angle = (int16)-angle;
    }
    const int h = angle >> 8, l = angle & 0xFF;
    int32 s = DSP1SinTable[h + 64] - ((DSP1MulTable[l] * DSP1SinTable[h]) >> 15);
    if (s < -32768)
        s = -32767;
    return (int16)s;
}

void DSP1Inverse(int16 c, int16 e, int16 &ic, int16 &ie)
{
    // Zero gives the largest coefficient with exponent 47, high enough that a later DSP1Truncate
    // normally saturates.
    if (c == 0) {
        ic = 0x7FFF;
        ie = 0x002F;
        return;
    }
    int32 value = c, exponent = e, sign = 1;
    if (value < 0) {
        if (value == -32768)
            value = -32767;
        value = -value;
        sign = -1;
    }
    // Brings the value into 0x4000-0x7FFF, which keeps the seed index within 0-127. c = 1 with e =
    // 0 takes 14 steps and returns 0x7FFF with exponent 15.
    while (value < 0x4000) {
        value <<= 1;
        exponent--;
    }
    // The reciprocal of one half would need 0x8000. The positive case settles for 0x7FFF; the
    // negative one is exact as -0x4000 with the result exponent one higher.
    if (value == 0x4000) {
        if (sign == 1) {
            ic = 0x7FFF;
        } else {
            ic = -0x4000;
            exponent--;
        }
    } else {
        // A table seed refined by two Newton steps.
        int16 i = (int16)DSP1DataRom[0x65 + ((value - 0x4000) >> 7)];
        // i settles at half the reciprocal, so 0x6000 tends to about 0x5555. The missing factor of
        // two is the 1 in ie.
        for (int step = 0; step < 2; step++)
            i = (int16)((i + ((-(int32)i * (int16)((value * i) >> 15)) >> 15)) * 2);
        ic = (int16)(i * sign);
    }
    ie = (int16)(1 - exponent);
}

// Scales m up until bit 14 differs from the sign and lowers the caller's e by the same count, so e
// must be set beforehand. m = 3 has count 13; 0 has 15 and stays 0.
void DSP1Normalize(int16 m, int16 &c, int16 &e)
{
    const int n = SignBits(m);
    c = n > 0 ? (int16)(m * DSP1DataRom[0x21 + n] * 2) : m;
    e = (int16)(e - n);
}

// Here e is overwritten with the positive count, not adjusted. p should lie within -2^30 to 2^30 -
// 1, because m keeps just 16 of the bits above n.
void DSP1NormalizeDouble(int32 p, int16 &c, int16 &e)
{
    const int16 n = (int16)(p & 0x7FFF);
    const int16 m = (int16)(p >> 15);
    int count = SignBits(m);
    int16 value = m;
    if (count > 0) {
        value = (int16)(m * DSP1DataRom[0x21 + count] * 2);
        if (count < 15) {
            value = (int16)(value + ((n * DSP1DataRom[0x40 - count]) >> 15));
        } else {
            // m is nothing but sign bits here, so the number sits in n and the count goes on
            // there, up to 30.
            const int sign = m < 0 ? 1 : 0;
            for (int bit = 14; bit >= 0 && ((n >> bit) & 1) == sign; bit--)
                count++;
            if (count > 15)
                value = (int16)(n * DSP1DataRom[0x12 + count] * 2);
            else
                value = (int16)(value + n);
        }
    }
    c = value;
    e = (int16)count;
}

// A positive exponent saturates whatever the size of c, as a normalised c would overflow. A
// negative one multiplies by a ROM factor, e = -3 using entry 0x2E.
int16 DSP1Truncate(int16 c, int32 e)
{
    if (e > 0)
        return c > 0 ? 32767 : c < 0 ? -32767 : 0;
    if (e < 0) {
        // Shifts past the factor words of the ROM give 0, as its zero words do.
        const int32 index = 0x31 + e < 0 ? 0 : 0x31 + e;
        return (int16)((c * DSP1DataRom[index]) >> 15);
    }
    return c;
}

int16 DSP1ShiftRight(int16 c, int32 k)
{
    const int32 index = k < 0 ? 0x31 : k > 0x31 ? 0 : 0x31 - k;
    return (int16)((c * DSP1DataRom[index]) >> 15);
}

void DSP1ResetProtocol()
{
    DSP1StateRecord &s = DSP1State;
    s.WaitingForCommand = 1;
    s.FirstParameter = 1;
    s.ParametersExpected = 0;
    s.ParameterIndex = 0;
    s.OutputRemaining = 0;
    s.OutputIndex = 0;
}

void DSP1ResetAll()
{
    DSP1State = DSP1StateRecord{};
    Dsp1Maths = Dsp1MathsRecord{};
    // Must follow the clearing, since a zeroed record would not be waiting for a command.
    DSP1ResetProtocol();
}

void DSP1Write(uint8 value, uint16 address)
{
    if (!IsDataRegister(address))
        return;
    DSP1StateRecord &s = DSP1State;
    // While raster bytes are left, a write steps over one of them and its value is dropped. A new
    // command is accepted once writes have stepped over the rest of the line.
    if (IsRaster(s.Command) && s.OutputRemaining > 0) {
        s.OutputRemaining--;
        s.OutputIndex++;
        return;
    }
    if (s.WaitingForCommand) {
        if (value >= 0x40) {
            s.FirstParameter = 0;
            s.ParametersExpected = 0;
            return;
        }
        s.Command = CanonicalCommand(value);
        s.ParameterIndex = 0;
        s.WaitingForCommand = 0;
        s.FirstParameter = 1;
        s.ParametersExpected = 2u * kDsp1Commands[s.Command].Parameters;
        return;
    }
    if (s.ParameterIndex < DSP_BUFFER_SIZE)
        s.Parameters[s.ParameterIndex] = value;
    s.FirstParameter = 0;
    s.ParameterIndex++;
    if (s.ParametersExpected == 0)
        return;
    if (--s.ParametersExpected == 0) {
        s.WaitingForCommand = 1;
        s.OutputIndex = 0;
        RunCommand();
    }
}

uint8 DSP1Read(uint16 address)
{
    if (!IsDataRegister(address))
        return 0x80;
    DSP1StateRecord &s = DSP1State;
    if (s.OutputRemaining == 0)
        return 0xFF;
    uint8 byte;
    if (s.Command == 0x1F) {
        // The dump is longer than the result buffer: read it from the ROM.
        const uint32 p = s.OutputIndex % DSP1_DUMP_BYTES;
        byte = (uint8)(DSP1DataRom[p >> 1] >> ((p & 1) * 8));
    } else {
        byte = s.Output[s.OutputIndex % DSP_BUFFER_SIZE];
    }
    s.OutputIndex++;
    // Reading the last raster byte computes the next line at once, so the game can fetch line
    // after line from one command.
    if (--s.OutputRemaining == 0 && IsRaster(s.Command)) {
        int16 line[4];
        RasterLine(line);
        StoreWords(line, 4);
        s.OutputRemaining = 8;
        s.OutputIndex = 0;
    }
    // A read that delivers a byte also abandons a parameter list in progress.
    s.WaitingForCommand = 1;
    return byte;
}
