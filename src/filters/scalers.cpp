// The integer scalers of three to six times, ArcadeM-X4 and the scaled row
// writers. Every picture is a set of output rows, each drawn from one source
// line by a column pattern (runs of copies, with 5-6-5 averages where the
// 9/8 widening or the 2.5 times stretch places one) in one of the row kinds.
#include "filterrows.h"

#include <initializer_list>

namespace {

// One group of source pixels gives Count output pixels; output pixel e is
// the average of group pixels A[e] and B[e] (a copy when they are equal).
struct ColumnPattern {
    uint8 Group;
    uint8 Count;
    uint8 A[48];
    uint8 B[48];
};

constexpr ColumnPattern Runs(std::initializer_list<uint8> runs)
{
    ColumnPattern p{};
    uint8 i = 0;
    for (uint8 r : runs) {
        for (uint8 k = 0; k < r; k++) {
            p.A[p.Count] = p.B[p.Count] = i;
            p.Count++;
        }
        i++;
    }
    p.Group = i;
    return p;
}

// Pattern text: a digit run "sI xk" is written as {I, I, k}, an average as
// {I, J, 1}.
constexpr ColumnPattern Spans(std::initializer_list<std::initializer_list<uint8>> spans, uint8 group)
{
    ColumnPattern p{};
    for (auto s : spans) {
        const uint8 *v = s.begin();
        for (uint8 k = 0; k < v[2]; k++) {
            p.A[p.Count] = v[0];
            p.B[p.Count] = v[1];
            p.Count++;
        }
    }
    p.Group = group;
    return p;
}

constexpr ColumnPattern REPEAT_2 = Runs({2});
constexpr ColumnPattern REPEAT_3 = Runs({3});
constexpr ColumnPattern REPEAT_4 = Runs({4});
constexpr ColumnPattern REPEAT_5 = Runs({5});
constexpr ColumnPattern REPEAT_6 = Runs({6});
constexpr ColumnPattern PAIR_3 = Spans({{0, 0, 1}, {0, 1, 1}, {1, 1, 1}}, 2);
constexpr ColumnPattern PAIR_5 = Spans({{0, 0, 2}, {0, 1, 1}, {1, 1, 2}}, 2);
constexpr ColumnPattern X4_WIDE_256 = Runs({4, 5});
constexpr ColumnPattern PATTERN_A3 = Runs({3, 3, 4, 3, 3, 4, 3, 4});
constexpr ColumnPattern PATTERN_A5 = Runs({5, 6, 5, 6, 6, 5, 6, 6});
constexpr ColumnPattern PATTERN_C4 = Runs({2, 2, 3, 2});
constexpr ColumnPattern PATTERN_B3 = Spans(
    {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {2, 3, 1}, {3, 3, 1}, {4, 4, 2}, {5, 5, 2}, {6, 6, 1}, {6, 7, 1},
     {7, 7, 1}, {8, 8, 1}, {8, 9, 1}, {9, 9, 1}, {10, 10, 2}, {10, 11, 1}, {11, 11, 1}, {12, 12, 1}, {12, 13, 1},
     {13, 13, 1}, {14, 14, 1}, {14, 15, 1}, {15, 15, 2}},
    16);
constexpr ColumnPattern PATTERN_B5 = Spans(
    {{0, 0, 2}, {0, 1, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 3}, {4, 4, 2}, {4, 5, 1}, {5, 5, 2}, {6, 6, 3}, {6, 7, 1},
     {7, 7, 2}, {8, 8, 2}, {8, 9, 1}, {9, 9, 3}, {10, 10, 2}, {10, 11, 1}, {11, 11, 2}, {12, 12, 3}, {12, 13, 1},
     {13, 13, 2}, {14, 14, 2}, {14, 15, 1}, {15, 15, 3}},
    16);
static_assert(PATTERN_A3.Count == 27 && PATTERN_A5.Count == 45 && PATTERN_B3.Count == 27 &&
              PATTERN_B5.Count == 45 && PATTERN_C4.Count == 9);

enum RowKind : uint8 {
    ROW_PLAIN,       // the plain values
    ROW_DIM,         // scan-line: the pattern over darkened values
    ROW_DIM_OF_AVG,  // scan-line whose in-between pixels darken the plain average
    ROW_MASKED,      // ArcadeM: the phosphor mask of the output row
    ROW_STRIPED,     // ArcadeM's even rows: every odd column darkened
};

template <typename T, RowKind Kind>
void PatternRow(T *d, const uint16 *s, uint32 count, const ColumnPattern &p, uint32 row)
{
    const FilterTablesRecord &t = FilterTables;
    uint32 column = 0;
    for (uint32 x = 0; x + p.Group <= count; x += p.Group) {
        for (uint32 e = 0; e < p.Count; e++, column++) {
            const uint32 pa = t.OutputTable16[s[x + p.A[e]]];
            uint32 v;
            if (p.A[e] == p.B[e]) {
                v = (Kind == ROW_DIM || Kind == ROW_DIM_OF_AVG) ? t.ScanlineTable16[pa] : pa;
            } else {
                const uint32 pb = t.OutputTable16[s[x + p.B[e]]];
                if constexpr (Kind == ROW_DIM)
                    v = Average565(t.ScanlineTable16[pa], t.ScanlineTable16[pb]);
                else if constexpr (Kind == ROW_DIM_OF_AVG)
                    v = t.ScanlineTable16[Average565(pa, pb)];
                else
                    v = Average565(pa, pb);
            }
            if constexpr (Kind == ROW_MASKED)
                v = ArcadeMask(v, column, row, false);
            else if constexpr (Kind == ROW_STRIPED)
                v = (column & 1) ? t.ScanlineTable16[v] : v;
            *d++ = OutputPixel<T>(v);
        }
    }
}

// A scan-line row: black at density 100 % (cleared one frame in sixteen),
// else the pattern over darkened values.
template <typename T, RowKind Kind>
void ScanPatternRow(T *d, const uint16 *s, uint32 count, const ColumnPattern &p, uint32 clearPixels)
{
    if (ScanlinesBlack())
        ClearScanRow(d, clearPixels);
    else
        PatternRow<T, Kind>(d, s, count, p, 0);
}

// Which source line and row kind each output row shows.
struct RowSource {
    uint32 Line;
    bool Scan;
};
typedef RowSource (*RowMap)(uint32 r, uint32 per);

RowSource EveryRowPlain(uint32 r, uint32 per) { return {r / per, false}; }
RowSource EvenRowsScan(uint32 r, uint32 per) { return {r / per, (r & 1) == 0}; }
RowSource OddRowsScan(uint32 r, uint32 per) { return {r / per, (r & 1) != 0}; }
// Tall frames of the three-times filters: lines 2j and 2j + 1 give one and two rows.
RowSource X3TallPlain(uint32 r, uint32) { return {2 * (r / 3) + (r % 3 ? 1 : 0), false}; }
RowSource X3TallScan(uint32 r, uint32)
{
    static const uint8 LINE[6] = {0, 0, 1, 2, 2, 3};
    return {4 * (r / 6) + LINE[r % 6], (r & 1) != 0};
}
// Tall frames of the five-times filters: three rows and two.
RowSource X5Tall(uint32 r, uint32) { return {2 * (r / 5) + (r % 5 >= 3 ? 1 : 0), (r & 1) == 0}; }
// Tall frames of ScanlinesX6: four rows and two.
RowSource X6TallScan(uint32 r, uint32) { return {2 * (r / 6) + (r % 6 >= 4 ? 1 : 0), (r & 1) == 0}; }

struct ScaleJob {
    const ColumnPattern *Columns;
    uint32 Width, Height;      // the picture
    uint32 RowsPerLine;        // for the maps that divide
    RowMap Map;
    bool Scanlines;            // scan rows are drawn as such (else plain)
    bool DimOfAverage;         // in-between pixels of scan rows darken the average
    bool Masked;               // ArcadeM-X4
};

template <typename T>
void DrawScaled(const uint8 *src, int32 srcPitch, uint32 srcWidth, uint32 srcHeight, uint8 *dst, int32 dstPitch,
                uint32 dstWidth, uint32 dstHeight, FilterRect *out, const ScaleJob &job)
{
    CentreOut(out, dstWidth, dstHeight, job.Width, job.Height);
    if (srcHeight == 0)
        return;
    for (uint32 r = 0; r < job.Height; r++) {
        const RowSource rs = job.Map(r, job.RowsPerLine);
        if (rs.Line >= srcHeight)
            break;
        const uint16 *s = SourceRow(src, srcPitch, rs.Line);
        T *d = RowAt<T>(dst, dstPitch, out->Top + r, out->Left);
        if (job.Masked) {
            if (r & 1)
                PatternRow<T, ROW_MASKED>(d, s, srcWidth, *job.Columns, r);
            else
                PatternRow<T, ROW_STRIPED>(d, s, srcWidth, *job.Columns, r);
        } else if (job.Scanlines && rs.Scan) {
            if (job.DimOfAverage)
                ScanPatternRow<T, ROW_DIM_OF_AVG>(d, s, srcWidth, *job.Columns, job.Width);
            else
                ScanPatternRow<T, ROW_DIM>(d, s, srcWidth, *job.Columns, job.Width);
        } else {
            PatternRow<T, ROW_PLAIN>(d, s, srcWidth, *job.Columns, r);
        }
    }
}

void RunJob(const uint8 *src, int32 srcPitch, uint32 srcWidth, uint32 srcHeight, uint8 *dst, int32 dstPitch,
            uint32 dstWidth, uint32 dstHeight, FilterRect *out, const ScaleJob &job, bool hiRes)
{
    if (FilterSettings.OutputDepth == 32)
        DrawScaled<uint32>(src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out, job);
    else
        DrawScaled<uint16>(src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out, job);
    if (hiRes)
        FilterState.FilterNeedsClear = 1;
}

bool Widened() { return FilterSettings.Screen4_3_Mode != 0; }
bool WideOrTall() { return FilterState.TallFrame || FilterState.WideFrame; }
bool TallAndWide() { return FilterState.TallFrame && FilterState.WideFrame; }
bool Depth32() { return FilterSettings.OutputDepth == 32; }

ScaleJob X3Job(uint32 h, bool scan)
{
    const bool hi = WideOrTall(), tall = TallAndWide();
    ScaleJob j{};
    j.Columns = Widened() ? (hi ? &PATTERN_B3 : &PATTERN_A3) : (hi ? &PAIR_3 : &REPEAT_3);
    j.Width = Widened() ? 864 : 768;
    j.Height = tall ? (h == 448 ? 672 : 717) : 3 * h;
    j.RowsPerLine = 3;
    j.Map = tall ? (scan ? X3TallScan : X3TallPlain) : (scan ? OddRowsScan : EveryRowPlain);
    j.Scanlines = scan;
    j.DimOfAverage = Depth32() && !Widened();
    return j;
}

ScaleJob X4Job(uint32 h, bool scan, bool masked)
{
    const bool hi = WideOrTall(), tall = TallAndWide();
    ScaleJob j{};
    j.Columns = Widened() ? (hi ? &PATTERN_C4 : &X4_WIDE_256) : (hi ? &REPEAT_2 : &REPEAT_4);
    j.Width = Widened() ? 1152 : 1024;
    j.RowsPerLine = tall ? 2 : 4;
    j.Height = j.RowsPerLine * h;
    j.Map = scan ? EvenRowsScan : EveryRowPlain;
    j.Scanlines = scan;
    j.Masked = masked;
    return j;
}

ScaleJob X5Job(uint32 h, bool scan)
{
    const bool hi = WideOrTall(), tall = TallAndWide();
    ScaleJob j{};
    j.Columns = Widened() ? (hi ? &PATTERN_B5 : &PATTERN_A5) : (hi ? &PAIR_5 : &REPEAT_5);
    j.Width = Widened() ? 1440 : 1280;
    j.Height = tall ? (h == 448 ? 1120 : 1195) : 5 * h;
    j.RowsPerLine = 5;
    j.Map = tall ? X5Tall : (scan ? EvenRowsScan : EveryRowPlain);
    j.Scanlines = scan;
    j.DimOfAverage = Depth32() && !Widened();
    return j;
}

ScaleJob X6Job(uint32 h, bool scan)
{
    const bool hi = WideOrTall(), tall = TallAndWide();
    ScaleJob j{};
    j.Columns = hi ? &REPEAT_3 : &REPEAT_6;
    j.Width = 1536;
    j.RowsPerLine = tall ? 3 : 6;
    j.Height = j.RowsPerLine * h;
    j.Map = tall && scan ? X6TallScan : (scan ? EvenRowsScan : EveryRowPlain);
    j.Scanlines = scan;
    return j;
}

} // namespace

// The entries hand wide and tall frames to their hi-res routines, which set
// FilterNeedsClear; both are the same drawing with other patterns.
#define SCALER(name, job)                                                                                     \
    FILTER_ROUTINE(name)                                                                                    \
    {                                                                                                       \
        RunJob(src, srcPitch, srcWidth, srcHeight, dst, dstPitch, dstWidth, dstHeight, out, job, WideOrTall()); \
    }
SCALER(SoftwareX3Filter, X3Job(srcHeight, false))
SCALER(ScanlinesX3Filter, X3Job(srcHeight, true))
SCALER(SoftwareX4Filter, X4Job(srcHeight, false, false))
SCALER(ScanlinesX4Filter, X4Job(srcHeight, true, false))
SCALER(ArcadeMX4Filter, X4Job(srcHeight, false, true))
SCALER(SoftwareX5Filter, X5Job(srcHeight, false))
SCALER(ScanlinesX5Filter, X5Job(srcHeight, true))
SCALER(SoftwareX6Filter, X6Job(srcHeight, false))
SCALER(ScanlinesX6Filter, X6Job(srcHeight, true))
#undef SCALER

// ---------------------------------------------------------------------------
// The named row writers
// ---------------------------------------------------------------------------

void WriteRow256To864Depth32(uint32 *d, const uint16 *s, uint32 count) { PatternRow<uint32, ROW_PLAIN>(d, s, count, PATTERN_A3, 0); }
void WriteRow256To1440Depth16(uint16 *d, const uint16 *s, uint32 count) { PatternRow<uint16, ROW_PLAIN>(d, s, count, PATTERN_A5, 0); }
void WriteRow256To1440Depth32(uint32 *d, const uint16 *s, uint32 count) { PatternRow<uint32, ROW_PLAIN>(d, s, count, PATTERN_A5, 0); }
void WriteDimRow256To1440Depth32(uint32 *d, const uint16 *s, uint32 count, uint32 bytes) { ScanPatternRow<uint32, ROW_DIM>(d, s, count, PATTERN_A5, bytes / 4); }
void WriteRow512To864Depth16(uint16 *d, const uint16 *s) { PatternRow<uint16, ROW_PLAIN>(d, s, 512, PATTERN_B3, 0); }
void WriteRow512To864Depth32(uint32 *d, const uint16 *s, uint32 count) { PatternRow<uint32, ROW_PLAIN>(d, s, count, PATTERN_B3, 0); }
void WriteDimRow512To864Depth16(uint16 *d, const uint16 *s, uint32, uint32 bytes) { ScanPatternRow<uint16, ROW_DIM>(d, s, 512, PATTERN_B3, bytes / 2); }
void WriteDimRow512To864Depth32(uint32 *d, const uint16 *s, uint32 count, uint32 bytes) { ScanPatternRow<uint32, ROW_DIM>(d, s, count, PATTERN_B3, bytes / 4); }
void WriteRow512To1440Depth16(uint16 *d, const uint16 *s, uint32 count) { PatternRow<uint16, ROW_PLAIN>(d, s, count, PATTERN_B5, 0); }
void WriteRow512To1440Depth32(uint32 *d, const uint16 *s, uint32 count) { PatternRow<uint32, ROW_PLAIN>(d, s, count, PATTERN_B5, 0); }
void WriteDimRow512To1440Depth16(uint16 *d, const uint16 *s, uint32 count, uint32 bytes) { ScanPatternRow<uint16, ROW_DIM>(d, s, count, PATTERN_B5, bytes / 2); }
void WriteDimRow512To1440Depth32(uint32 *d, const uint16 *s, uint32 count, uint32 bytes) { ScanPatternRow<uint32, ROW_DIM>(d, s, count, PATTERN_B5, bytes / 4); }
void WriteMaskedRow512To1152Depth32(uint32 *d, const uint16 *s, uint32 count) { PatternRow<uint32, ROW_MASKED>(d, s, count, PATTERN_C4, 1); }
void WriteStripedRow512To1152Depth32(uint32 *d, const uint16 *s, uint32 count) { PatternRow<uint32, ROW_STRIPED>(d, s, count, PATTERN_C4, 0); }
