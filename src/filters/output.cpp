// The frame hand-off: filter and converter selection, the routes from the
// renderer's frame to the output surface, the colour tables, the converters
// and the persistent destination.
#include "filters.h"

#include <cstdlib>
#include <cstring>

// Takes the renderer's 16-bit frame to an output surface of 16, 24 or 32 bits. FilterPresentFrame
// checks the sizes, copies the frame into FrameBuffer and follows the route ChooseRoute names: a
// filter straight to the surface, a filter into IntermediateBuffer and then a converter, or a
// converter alone. FilterConvertDirect runs a converter with no filter and no copy. The pieces
// share FilterState, so SetFrameShape has to run before a converter is selected. Converters that
// widen pixels or change the depth read FilterTables, which hold zeros until
// BuildFilterColourTables has run.
const char *const FilterTypeNames[FILTER_TYPE_COUNT] = {
    "",            "HardwareX2",  "SoftwareX2",   "ScanlinesX2", "SuperEagle", "2xSaI",
    "Super2xSaI",  "Scale2xSaI",  "TV Mode",      "HQ2x",        "LQ2x",       "SoftEffect-N",
    "SoftEffect-S", "ArcadeM-X2", "SoftwareX3",   "ScanlinesX3", "SoftwareX4", "ScanlinesX4",
    "ArcadeM-X4",  "SoftwareX5",  "ScanlinesX5",  "SoftwareX6",  "ScanlinesX6"};

FilterSettingsRecord FilterSettings = {0, 16, 11, 5, 0, 1, 1, 1, 0, 0, 0};
FilterStateRecord FilterState;
FilterOptionsRecord FilterOptions = {1, 0};
// Filled statically, so the hooks can be called before InstallOutputHooks has run.
OutputHooksRecord OutputHooks = {SelectFilterRoutine, SelectColourConverter, ConvertFrameTrueColour};
FilterTablesRecord FilterTables;
uint8 ScanlineRefreshCounter;

// The margin rows above and below the picture let a filter read neighbours outside the frame and
// still stay inside this array. The pitch counts bytes and the elements are 16-bit, hence the
// division by 2.
static uint16 FrameStore[(FILTER_FRAME_MARGIN_ROWS * 2 + FILTER_FRAME_ROWS) * FILTER_FRAME_PITCH / 2];
uint16 *const FrameBuffer = FrameStore + FILTER_FRAME_MARGIN_ROWS * FILTER_FRAME_PITCH / 2;
uint16 IntermediateBuffer[INTERMEDIATE_WIDTH * INTERMEDIATE_HEIGHT];
const FilterSurface IntermediateSurface = {(uint8 *)IntermediateBuffer, INTERMEDIATE_WIDTH * 2, INTERMEDIATE_WIDTH,
                                         INTERMEDIATE_HEIGHT};
uint8 FilterDeltaBuffer[FILTER_WORK_BUFFER_BYTES];
uint8 FilterStagingBuffer[FILTER_WORK_BUFFER_BYTES];
FilterDestinationRecord FilterDestination;

// Clears the margins as well as the picture, so neighbours read past the top and bottom edges are
// 0 afterwards.
void ClearFrameStore() { std::memset(FrameStore, 0, sizeof FrameStore); }

void AdvanceScanlineRefreshCounter()
{
    // Runs through 0 to 15: the increment that reaches 16 stores 0 instead.
    if (++ScanlineRefreshCounter >= 16)
        ScanlineRefreshCounter = 0;
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

void NoFilter(const uint8 *, int32, uint32, uint32, uint8 *, int32, uint32, uint32, FilterRect *) {}

// Returns 0 where ConvertRect returns 1. Its address also serves as the mark for "no converter
// chosen", which DoublingConverter compares against.
int NoConversion(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &) { return 0; }

// Indexed by filter type, in the same order as FilterTypeNames; a new type needs its entry at the
// same position in both. Types 0 and 1 share the plain copy.
static const FilterRoutine FilterTable[FILTER_TYPE_COUNT] = {
    CopyFrame,          CopyFrame,         SoftwareX2Filter,  ScanlinesX2Filter, SuperEagleFilter,
    Sai2xFilter,        SuperSai2xFilter,  Scale2xSaiFilter,  TvModeFilter,      Hq2xFilter,
    Lq2xFilter,         SoftEffectNFilter, SoftEffectSFilter, ArcadeMX2Filter,   SoftwareX3Filter,
    ScanlinesX3Filter,  SoftwareX4Filter,  ScanlinesX4Filter, ArcadeMX4Filter,   SoftwareX5Filter,
    ScanlinesX5Filter,  SoftwareX6Filter,  ScanlinesX6Filter};

static bool DepthSupported(uint32 depth) { return depth == 16 || depth == 24 || depth == 32; }

// The type is unsigned, so one comparison catches everything outside the table, including a
// negative number converted on the way in.
FilterRoutine FilterForType(uint32 type) { return type < FILTER_TYPE_COUNT ? FilterTable[type] : SoftwareX2Filter; }

void SelectFilterRoutine()
{
    // Saved before the next statement overwrites it; in the other order both fields would name the
    // new filter and a change could not be noticed.
    FilterState.PreviousFilter = FilterState.ActiveFilter;
    FilterState.ActiveFilter = DepthSupported(FilterSettings.OutputDepth) ? FilterForType(FilterSettings.FilterType)
                                                                          : NoFilter;
}

// Reads the shape flags, so SetFrameShape must already have run for the frame at hand. The result
// is left in FilterState.ActiveConverter.
void SelectColourConverter()
{
    FilterState.FilterNeedsClear = (FilterState.TallFrame || FilterState.WideFrame) ? 1 : 0;
    const uint32 type = FilterSettings.FilterType;
    const uint32 depth = FilterSettings.OutputDepth;
    ColourConverter c = NoConversion;
    if (DepthSupported(depth)) {
        // One row for each depth; the first column copies 1:1 for type 0, the second lets the
        // frame shape decide the doubling. Type 9 at 24 bits, for instance, takes ConvertFrame24.
        // Type 1 and the types from 13 up keep NoConversion.
        static const ColourConverter BY_DEPTH[3][2] = {
            {CopyRows16, ConvertFrame16}, {ConvertRows24, ConvertFrame24}, {ConvertRows32, ConvertFrame32}};
        const int d = depth == 16 ? 0 : depth == 24 ? 1 : 2;
        if (type == 0)
            c = BY_DEPTH[d][0];
        else if (type >= 2 && type <= 12)
            c = BY_DEPTH[d][1];
    }
    FilterState.ActiveConverter = c;
}

void InstallOutputHooks()
{
    OutputHooks.SelectFilter = SelectFilterRoutine;
    OutputHooks.SelectConverter = SelectColourConverter;
    OutputHooks.ConvertTrueColour = ConvertFrameTrueColour;
}

// Puts both pointers on routines that do nothing, so they stay callable until the next selection.
void ResetOutputRoutines()
{
    FilterState.ActiveFilter = NoFilter;
    FilterState.ActiveConverter = NoConversion;
}

void SetFilterPixelLayout(uint32 pixelFormat)
{
    // RGB565 0, RGB555 1, BGR565 2, BGR555 3 (the renderer's numbering).
    static const uint16 LOW_BITS[4] = {0x0821, 0x0421, 0x0841, 0x0421};
    // An unknown format is treated as format 0.
    const uint32 f = pixelFormat < 4 ? pixelFormat : 0;
    LowBitMask = LOW_BITS[f];
    // Odd formats have five green bits and even ones six, so bit 0 alone picks the layout: format
    // 3 gives 555. Swapping red and blue does not matter to these masks, because both channels are
    // five bits wide.
    InitInterpolationFilters((f & 1) ? 555 : 565);
}

// ---------------------------------------------------------------------------
// Colour tables
// ---------------------------------------------------------------------------

uint32 ScanlineKeptBrightness(int32 effect)
{
    // Percentages of the original brightness, indexed by the effect number.
    static const uint8 KEPT[8] = {0, 0, 25, 50, 75, 85, 95, 100};
    return effect >= 0 && effect <= 7 ? KEPT[effect] : 0;
}

// The curves of the colour modes 2-4 (5-bit channel in, 5-bit value and a
// fine 8-bit offset out).
static const uint8 CURVES[3][32] = {
    {0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 30, 31, 31},
    {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 27, 28, 28, 29, 30, 31, 31},
    {0, 1, 1, 2, 4, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 23, 24, 26, 27, 27, 28, 28, 29, 30, 31, 31}};
// Added to the curve value times 8. No entry exceeds 7, so the sum fills only the low three bits
// and stays within a byte: 31 * 8 + 7 = 255.
static const uint8 FINE[3][32] = {
    {4, 4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 7},
    {4, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 4, 0, 4, 0, 0, 0, 7},
    {4, 0, 4, 6, 0, 4, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 0, 0, 0, 0, 4, 0, 4, 0, 0, 4, 0, 4, 0, 0, 0, 7}};

// Turns one 5-6-5 pixel into three bytes stored blue, green, red. ConvertRect relies on that order
// when it decides whether to swap.
static void TrueColourEntry(uint32 v, int32 mode, uint8 out[3])
{
    // The curves and the grey average need green at five bits like the other channels, so g drops
    // the lowest bit; the inverted mode works on the full six bits of g6.
    const uint32 r = (v >> 11) & 31, g6 = (v >> 5) & 63, b = v & 31, g = g6 >> 1;
    uint32 blue, green, red;
    switch (mode) {
    case 2:
    case 3:
    case 4: {
        const uint8 *curve = CURVES[mode - 2], *fine = FINE[mode - 2];
        blue = curve[b] * 8u + fine[b];
        green = curve[g] * 8u + fine[g];
        red = curve[r] * 8u + fine[r];
        break;
    }
    case 5:
    case 6: {
        // The lift by 2 stops at 29 so the value stays within five bits: 29 becomes 31, while 30
        // and 31 are left as they are.
        uint32 y = (r + b + g) / 3;
        if (y <= 29)
            y += 2;
        if (mode == 5) {
            blue = green = red = y * 8;
        } else {
            // After the lift y is at least 2, so none of the unsigned subtractions below can wrap.
            // With y = 10, sb is 4 and sg is 15, which gives red 80, green 60 and blue 32.
            uint32 sb, sg;
            if (y > 5) {
                sb = y - 6;
                sg = 2 * (y - 6) + 7;
            } else if (y >= 4) {
                sb = y - 4;
                sg = 2 * (y - 4) + 6;
            } else {
                sb = y - 2;
                sg = 2 * y - 2;
            }
            red = y * 8;
            blue = sb * 8;
            green = sg * 4;
        }
        break;
    }
    case 7:
        // Inverts each channel at its own width before scaling, so black becomes 248, 252, 248
        // rather than full 255.
        blue = (31 - b) * 8;
        green = (63 - g6) * 4;
        red = (31 - r) * 8;
        break;
    default:
        // Keeps the top five bits of each channel and leaves the low three at 0; 0xFFFF gives 248
        // in all three bytes.
        blue = (v & 0x1F) * 8;
        green = (v >> 3) & 0xF8;
        red = (v >> 8) & 0xF8;
        break;
    }
    out[0] = (uint8)blue;
    out[1] = (uint8)green;
    out[2] = (uint8)red;
}

// Works the current ScanLinesEffect and SoftRenderColor into the tables, so it has to run again
// after either setting changes.
void BuildFilterColourTables()
{
    FilterTablesRecord &t = FilterTables;
    const uint32 k = ScanlineKeptBrightness(FilterSettings.ScanLinesEffect);
    for (uint32 i = 0; i < 65536; i++) {
        t.OutputTable16[i] = (uint16)i;
        // Here green keeps its six bits, unlike in TrueColourEntry, because the scanline tables
        // write 5-6-5 pixels back.
        const uint32 r = (i >> 11) & 31, g = (i >> 5) & 63, b = i & 31;
        // Integer division rounds down: at 50 percent a red of 31 becomes 15.
        const uint32 sr = r * k / 100, sg = g * k / 100, sb = b * k / 100;
        t.ScanlineTable16[i] = (uint16)(sr << 11 | sg << 5 | sb);
        // Dims red alone; the table after it dims green and blue and keeps red.
        t.ScanlineTableRed16[i] = (uint16)(sr << 11 | g << 5 | b);
        t.ScanlineTableGreenBlue16[i] = (uint16)(r << 11 | sg << 5 | sb);
        TrueColourEntry(i, FilterSettings.SoftRenderColor, t.TrueColourTable[i]);
        const uint8 *e = t.TrueColourTable[i];
        // The same three bytes as one word, blue lowest, with the top byte 0, so that the 32-bit
        // converters can store a pixel in one write.
        t.TrueColour32[i] = (uint32)e[0] | (uint32)e[1] << 8 | (uint32)e[2] << 16;
    }
}

// ---------------------------------------------------------------------------
// Converters
// ---------------------------------------------------------------------------

// One body for every row routine: Bytes per output pixel, each source pixel
// written Across times side by side and each row Down times.
template <int Bytes, int Across, int Down>
static int ConvertRect(const FilterSurface &src, const FilterSurface &dst, const FilterRect &rect, const FilterRect &pos)
{
    // Does no clipping: the caller has to make sure that the enlarged rectangle fits the
    // destination. Only Left and Top of pos are read. An empty or negative rectangle draws
    // nothing.
    const int32 columns = rect.Right - rect.Left, rows = rect.Bottom - rect.Top;
    const uint8 *s = src.Pixels + (intptr_t)rect.Top * src.Pitch + (intptr_t)rect.Left * 2;
    uint8 *d = dst.Pixels + (intptr_t)pos.Top * dst.Pitch + (intptr_t)pos.Left * Bytes;
    // The tables hold blue in the lowest byte, so red and blue change places when red has the
    // smaller shift. Settled once here rather than for each pixel.
    const bool redFirst = FilterSettings.RedShift < FilterSettings.BlueShift;
    const FilterTablesRecord &t = FilterTables;
    // The source moves on one row while the destination moves on Down rows, which leaves room for
    // the repeated line.
    for (int32 y = 0; y < rows; y++, s += src.Pitch, d += (intptr_t)dst.Pitch * Down) {
        const uint16 *sp = (const uint16 *)s;
        // Unwidened 16-bit rows are copied byte for byte and bypass OutputTable16.
        if constexpr (Bytes == 2 && Across == 1) {
            // A negative count cast to size_t would turn into a huge length, hence the test before
            // the copy.
            if (columns > 0)
                std::memcpy(d, s, (size_t)columns * 2);
        } else if constexpr (Bytes == 2) {
            uint32 *dp = (uint32 *)d;
            for (int32 x = 0; x < columns; x++) {
                const uint32 p = t.OutputTable16[sp[x]];
                // One 32-bit store covers output pixels 2x and 2x + 1. Both halves are equal, so
                // the byte order of the machine makes no difference.
                dp[x] = p | p << 16;
            }
        } else if constexpr (Bytes == 4) {
            uint32 *dp = (uint32 *)d;
            for (int32 x = 0; x < columns; x++) {
                uint32 w = t.TrueColour32[sp[x]];
                // Exchanges the lowest and third bytes and keeps the middle one: 0x00112233
                // becomes 0x00332211.
                if (redFirst)
                    w = (w >> 16 & 0xFF) | (w & 0xFF00) | (w & 0xFF) << 16;
                for (int a = 0; a < Across; a++)
                    dp[x * Across + a] = w;
            }
        } else {
            uint8 *dp = d;
            for (int32 x = 0; x < columns; x++) {
                const uint8 *e = t.TrueColourTable[sp[x]];
                for (int a = 0; a < Across; a++, dp += 3) {
                    dp[0] = redFirst ? e[2] : e[0];
                    dp[1] = e[1];
                    dp[2] = redFirst ? e[0] : e[2];
                }
            }
        }
        if constexpr (Down == 2) {
            // Repeats the finished line instead of converting it twice. The destination pitch must
            // be at least the length of the line, or the two areas would overlap.
            if (columns > 0)
                std::memcpy(d + dst.Pitch, d, (size_t)columns * Bytes * Across);
        }
    }
    return 1;
}

// The template arguments are bytes per pixel, copies across and copies down. These wrappers give
// each combination a plain function that fits a ColourConverter pointer.
int CopyRows16(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<2, 1, 1>(s, d, r, p); }
int CopyRowsLineDoubled16(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<2, 1, 2>(s, d, r, p); }
int WidenRows16(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<2, 2, 1>(s, d, r, p); }
int ConvertRows24(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<3, 1, 1>(s, d, r, p); }
int WidenRows24(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<3, 2, 1>(s, d, r, p); }
int ConvertRowsLineDoubled24(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<3, 1, 2>(s, d, r, p); }
int ConvertRows32(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<4, 1, 1>(s, d, r, p); }
int WidenRows32(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<4, 2, 1>(s, d, r, p); }
int ConvertRowsLineDoubled32(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertRect<4, 1, 2>(s, d, r, p); }

// The doubling converters choose their row routine by the frame shape.
template <int Bytes>
static int ConvertFrameByShape(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p)
{
    // Takes the shape from FilterState, not from the rectangle, so the flags must belong to this
    // frame. A 256 x 224 frame is doubled both ways to 512 x 448, a 512 x 224 frame only gets its
    // lines repeated, and a 512 x 448 frame goes 1:1.
    const bool tall = FilterState.TallFrame, wide = FilterState.WideFrame;
    if (tall && wide)
        return ConvertRect<Bytes, 1, 1>(s, d, r, p);
    if (tall)
        return ConvertRect<Bytes, 2, 1>(s, d, r, p);
    if (wide)
        return ConvertRect<Bytes, 1, 2>(s, d, r, p);
    // At 16 bits the doubled-both-ways case goes through the output table.
    return ConvertRect<Bytes, 2, 2>(s, d, r, p);
}

int ConvertFrame16(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertFrameByShape<2>(s, d, r, p); }
int ConvertFrame24(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertFrameByShape<3>(s, d, r, p); }
int ConvertFrame32(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p) { return ConvertFrameByShape<4>(s, d, r, p); }

// Converts 1:1 whatever the frame shape. At any depth other than 24 or 32 it draws nothing and
// returns 0.
int ConvertFrameTrueColour(const FilterSurface &s, const FilterSurface &d, const FilterRect &r, const FilterRect &p)
{
    if (FilterSettings.OutputDepth == 24)
        return ConvertRows24(s, d, r, p);
    if (FilterSettings.OutputDepth == 32)
        return ConvertRows32(s, d, r, p);
    return 0;
}

// ---------------------------------------------------------------------------
// Copy of types 0 and 1
// ---------------------------------------------------------------------------

FILTER_ROUTINE(CopyFrame)
{
    // Centres the frame with unsigned arithmetic, so the destination must be at least as large as
    // the source. A 256-wide frame on a 512-wide surface starts at column 128.
    const uint32 top = (dstHeight - srcHeight) >> 1, left = (dstWidth - srcWidth) >> 1;
    *out = {(int32)left, (int32)top, (int32)(left + srcWidth), (int32)(top + srcHeight)};
    uint8 *d = dst + (intptr_t)top * dstPitch + (intptr_t)left * 2;
    for (uint32 i = 0; i < srcHeight; i++, src += srcPitch, d += dstPitch)
        std::memcpy(d, src, (size_t)srcWidth * 2);
}

// ---------------------------------------------------------------------------
// Sizes and the hand-off
// ---------------------------------------------------------------------------

static void FilterPictureSize(uint32 type, uint32 width, uint32 height, bool tall, uint32 *columns, uint32 *rows)
{
    // The caller sets tall only for frames that are both over 240 lines and 512 wide. Such frames
    // already have twice the lines, so their vertical factor is half that of the others.
    const bool widened = FilterSettings.Screen4_3_Mode != 0;
    uint32 c, r;
    switch (type) {
    case 0:
    case 1:
        c = width;
        r = height;
        break;
    case 14:
    case 15:
        c = widened ? 864 : 768;
        // Three times the single height is one and a half times the double one: 448 lines give
        // 672, and other tall frames get 717, which is 478 * 1.5.
        r = tall ? (height == 448 ? 672 : 717) : 3 * height;
        break;
    case 16:
    case 17:
    case 18:
        c = widened ? 1152 : 1024;
        r = tall ? 2 * height : 4 * height;
        break;
    case 19:
    case 20:
        c = widened ? 1440 : 1280;
        // Two and a half times the double height: 448 gives 1120 and 478 gives 1195.
        r = tall ? (height == 448 ? 1120 : 1195) : 5 * height;
        break;
    case 21:
    case 22:
        // The width is the same with and without the widened setting.
        c = 1536;
        r = tall ? 3 * height : 6 * height;
        break;
    default:
        c = 512;
        r = tall ? height : 2 * height;
        break;
    }
    *columns = c;
    *rows = r;
}

// Doubles each direction on its own and only while it is still at single size: 512 x 224 becomes
// 512 x 448.
static void DoubledSize(uint32 width, uint32 height, uint32 *columns, uint32 *rows)
{
    *columns = width <= 256 ? width * 2 : width;
    *rows = height <= 239 ? height * 2 : height;
}

// Gives the room for the tallest frame of each type, a multiple of 239 lines: 717 is three times,
// 956 four, 1195 five and 1434 six times; the remaining types get 478. The size of an actual
// picture comes from FilterOutputSize.
void FilterSurfaceSize(uint32 type, int32 screen43, uint32 *width, uint32 *height)
{
    const bool w = screen43 != 0;
    if (type == 14 || type == 15) {
        *width = w ? 864 : 768;
        *height = 717;
    } else if (type >= 16 && type <= 18) {
        *width = w ? 1152 : 1024;
        *height = 956;
    } else if (type == 19 || type == 20) {
        *width = w ? 1440 : 1280;
        *height = 1195;
    } else if (type == 21 || type == 22) {
        *width = 1536;
        *height = 1434;
    } else {
        *width = 512;
        *height = 478;
    }
}

// Which route a frame takes; the size check and the present share it.
enum FrameRoute { ROUTE_NOTHING, ROUTE_DOUBLING, ROUTE_FILTER, ROUTE_TRUE_COLOUR, ROUTE_FILTER_CONVERTED };

// FilterOutputSize and FilterPresentFrame both ask this function, so the size that was checked
// belongs to the route that is then drawn. The order of the tests matters, since earlier ones take
// types out of the later ones.
static FrameRoute ChooseRoute(uint32 type, uint32 depth, bool wideOrTall)
{
    // True when DisableHardwareScale is set; the doubling route is taken only then.
    const bool hw = FilterSettings.DisableHardwareScale != 0;
    if (!DepthSupported(depth))
        return ROUTE_NOTHING;
    if (depth == 16)
        return wideOrTall && hw ? ROUTE_DOUBLING : ROUTE_FILTER;
    if (type <= 1)
        return ROUTE_TRUE_COLOUR;
    // At 32 bits these types draw on the surface itself, with no intermediate picture and no
    // converter after them.
    if (depth == 32 && (type == 2 || type == 3 || type >= 14))
        return ROUTE_FILTER;
    if (wideOrTall && (type == 7 || hw))
        return hw ? ROUTE_DOUBLING : ROUTE_TRUE_COLOUR;
    return ROUTE_FILTER_CONVERTED;
}

void FilterOutputSize(uint32 width, uint32 height, uint32 *columns, uint32 *rows)
{
    // The same limits as in SetFrameShape; if they drifted apart, the size check and the drawing
    // could take different routes.
    const bool wide = width == 512, tall = height > 240;
    switch (ChooseRoute(FilterSettings.FilterType, FilterSettings.OutputDepth, wide || tall)) {
    case ROUTE_NOTHING:
        *columns = *rows = 0;
        break;
    case ROUTE_DOUBLING:
        DoubledSize(width, height, columns, rows);
        break;
    case ROUTE_TRUE_COLOUR:
        *columns = width;
        *rows = height;
        break;
    default:
        // Serves both filter routes, because a conversion after the filter does not change the
        // picture size.
        FilterPictureSize(FilterSettings.FilterType, width, height, tall && wide, columns, rows);
        break;
    }
}

// The subtraction is unsigned, so the surface must not be smaller than the picture. 512 columns on
// a surface of 640 run from 64 to 576.
static FilterRect CentredRect(const FilterSurface &surface, uint32 columns, uint32 rows)
{
    const uint32 left = (surface.Width - columns) >> 1, top = (surface.Height - rows) >> 1;
    return {(int32)left, (int32)top, (int32)(left + columns), (int32)(top + rows)};
}

static ColourConverter DoublingConverter()
{
    OutputHooks.SelectConverter();
    // The types whose table entry is no conversion would leave stale
    // surface content; they take the doubling converter of their depth.
    if (FilterState.ActiveConverter == NoConversion) {
        // Only supported depths take the doubling route, so what is neither 16 nor 24 here is 32.
        const uint32 depth = FilterSettings.OutputDepth;
        FilterState.ActiveConverter = depth == 16 ? ConvertFrame16 : depth == 24 ? ConvertFrame24 : ConvertFrame32;
    }
    return FilterState.ActiveConverter;
}

void SetFrameShape(uint32 width, uint32 height)
{
    FilterState.FullHeightFrame = (height == 239 || height == 478) ? 1 : 0;
    FilterState.TallFrame = height > 240 ? 1 : 0;
    FilterState.WideFrame = width == 512 ? 1 : 0;
}

bool FilterConvertDirect(const uint16 *frame, uint32 framePitch, uint32 width, uint32 height,
                         const FilterSurface &surface, int32 x, int32 y)
{
    // The shape comes first because the selection on the next line and the doubling converters
    // read it.
    SetFrameShape(width, height);
    OutputHooks.SelectConverter();
    // Type 0 copies 1:1; the doubling converters by the frame shape.
    uint32 columns = width, rows = height;
    // Works out the area the converter will cover, following the cases of ConvertFrameByShape: 256
    // x 224 needs 512 x 448.
    if (FilterSettings.FilterType != 0 && !(FilterState.TallFrame && FilterState.WideFrame)) {
        if (!FilterState.WideFrame)
            columns *= 2;
        if (!FilterState.TallFrame)
            rows *= 2;
    }
    // Negative positions are refused before the casts, and the sums are made in 64 bits so that a
    // large offset cannot wrap around and appear to fit.
    if (x < 0 || y < 0 || !surface.Pixels || (uint64)x + columns > surface.Width || (uint64)y + rows > surface.Height)
        return false;
    const FilterSurface source = {(uint8 *)frame, (int32)framePitch, width, height};
    FilterState.ActiveConverter(source, surface, {0, 0, (int32)width, (int32)height}, {x, y, 0, 0});
    return true;
}

bool FilterPresentFrame(const uint16 *frame, uint32 framePitch, uint32 width, uint32 height,
                        const FilterSurface &surface, FilterRect *shown)
{
    const FilterSettingsRecord &s = FilterSettings;
    FilterStateRecord &st = FilterState;
    // The frame passed in must then really hold 478 rows of 512 pixels, because that many are
    // copied below.
    if (s.DisplayScreenBufferAll && s.FilterType != 0) {
        width = 512;
        height = 478;
    }
    // Only the renderer's shapes: 256 or 512 wide, and over 240 lines only
    // when 512 wide.
    if ((width != 256 && width != 512) || height > 478 || (height > 240 && width != 512))
        return false;
    // Checked before any state changes: when the function returns false, FilterState, FrameBuffer
    // and *shown are as they were.
    uint32 columns, rows;
    FilterOutputSize(width, height, &columns, &rows);
    if (surface.Width < columns || surface.Height < rows || !surface.Pixels)
        return false;

    SetFrameShape(width, height);
    // The copy gives the filters their margin rows. It is skipped when the renderer drew straight
    // into FrameBuffer, where source and target would be the same memory.
    if (frame != FrameBuffer)
        for (uint32 y = 0; y < height; y++)
            std::memcpy(FrameBuffer + y * (FILTER_FRAME_PITCH / 2), (const uint8 *)frame + (size_t)y * framePitch,
                        (size_t)width * 2);
    const FilterSurface source = {(uint8 *)FrameBuffer, (int32)FILTER_FRAME_PITCH, width, height};
    const FilterRect whole = {0, 0, (int32)width, (int32)height};
    FilterRect out = {0, 0, 0, 0};
    switch (ChooseRoute(s.FilterType, s.OutputDepth, st.WideFrame || st.TallFrame)) {
    case ROUTE_NOTHING:
        // Selects NoFilter for the unsupported depth; nothing is drawn and the shown rectangle
        // stays empty.
        OutputHooks.SelectFilter();
        break;
    case ROUTE_DOUBLING: {
        st.FilterNeedsClear = 1;
        uint32 c, r;
        DoubledSize(width, height, &c, &r);
        out = CentredRect(surface, c, r);
        DoublingConverter()(source, surface, whole, out);
        break;
    }
    case ROUTE_TRUE_COLOUR:
        // These types give a larger picture on their other routes, so what lies around this 1:1
        // picture may be left from an earlier frame.
        if (s.FilterType > 1)
            st.FilterNeedsClear = 1;
        out = CentredRect(surface, width, height);
        OutputHooks.ConvertTrueColour(source, surface, whole, out);
        break;
    case ROUTE_FILTER:
        OutputHooks.SelectFilter();
        st.ActiveFilter(source.Pixels, source.Pitch, width, height, surface.Pixels, surface.Pitch, surface.Width,
                        surface.Height, &out);
        break;
    case ROUTE_FILTER_CONVERTED: {
        OutputHooks.SelectFilter();
        const FilterSurface &im = IntermediateSurface;
        FilterRect picture = {0, 0, 0, 0};
        st.ActiveFilter(source.Pixels, source.Pitch, width, height, im.Pixels, im.Pitch, im.Width, im.Height,
                        &picture);
        // Only the size of the filter's picture carries over. Its position inside the intermediate
        // buffer is the source rectangle of the conversion and is independent of where it lands on
        // the surface.
        out = CentredRect(surface, (uint32)(picture.Right - picture.Left), (uint32)(picture.Bottom - picture.Top));
        OutputHooks.ConvertTrueColour(im, surface, picture, out);
        break;
    }
    }
    // Stored after the route has run, so while a frame is being drawn this field still describes
    // the one before.
    st.PreviousFullHeightFrame = st.FullHeightFrame;
    *shown = out;
    return true;
}

// ---------------------------------------------------------------------------
// Persistent destination
// ---------------------------------------------------------------------------

bool PrepareFilterDestination()
{
    uint32 w, h;
    FilterSurfaceSize(FilterSettings.FilterType, FilterSettings.Screen4_3_Mode, &w, &h);
    const uint32 depth = FilterSettings.OutputDepth;
    const uint32 bytes = depth == 32 ? 4 : depth == 24 ? 3 : 2;
    FilterDestinationRecord &d = FilterDestination;
    // The same size and depth keep the buffer together with the picture in it.
    if (d.Pixels && d.Width == w && d.Height == h && d.BytesPerPixel == bytes)
        return true;
    // Frees the old buffer first, so two large buffers are not held at once and a failed
    // allocation leaves an empty record behind.
    FreeFilterDestination();
    d.Pixels = (uint8 *)std::calloc((size_t)w * h, bytes);
    if (!d.Pixels)
        return false;
    d.Width = w;
    d.Height = h;
    d.BytesPerPixel = bytes;
    // The next selection then records NoFilter as the previous filter, so a new buffer looks like
    // a change of filter.
    ResetOutputRoutines();
    return true;
}

// A view with tightly packed rows, not a transfer of ownership. Its pixel pointer is null before a
// successful PrepareFilterDestination and dangles once the buffer is freed or replaced.
FilterSurface FilterDestinationSurface()
{
    const FilterDestinationRecord &d = FilterDestination;
    return {d.Pixels, (int32)(d.Width * d.BytesPerPixel), d.Width, d.Height};
}

void FreeFilterDestination()
{
    // Freeing a null pointer does nothing, and clearing the record afterwards makes a repeated
    // call harmless.
    std::free(FilterDestination.Pixels);
    FilterDestination = {};
}
