// Screen filters: the frame hand-off between the renderer and the output
// surface, the choice of filter and colour converter, the converters, and
// the filters of types 0-22. Plain routines chosen through pointers; all
// work pictures are static, nothing is allocated per frame.
#pragma once
#include "port.h"

// A picture: pixel pointer, pitch in bytes, width and height.
struct FilterSurface {
    uint8 *Pixels;
    int32 Pitch;
    uint32 Width;
    uint32 Height;
};

// Right and bottom are exclusive.
struct FilterRect {
    int32 Left, Top, Right, Bottom;
};

typedef void (*FilterRoutine)(const uint8 *src, int32 srcPitch, uint32 srcWidth, uint32 srcHeight,
                              uint8 *dst, int32 dstPitch, uint32 dstWidth, uint32 dstHeight,
                              FilterRect *out);
typedef int (*ColourConverter)(const FilterSurface &src, const FilterSurface &dst, const FilterRect &rect,
                               const FilterRect &position);
// The two-times kernels of types 4-13: source, source pitch, delta buffer,
// destination at the picture's first pixel, destination pitch, width, height.
typedef void (*FilterKernel)(const uint8 *src, uint32 srcPitch, uint8 *delta, uint8 *dst, uint32 dstPitch,
                             int width, int height);

enum : uint32 {
    FILTER_NONE = 0, FILTER_HARDWARE_X2, FILTER_SOFTWARE_X2, FILTER_SCANLINES_X2, FILTER_SUPER_EAGLE,
    FILTER_SAI_2X, FILTER_SUPER_SAI_2X, FILTER_SCALE_2XSAI, FILTER_TV_MODE, FILTER_HQ2X, FILTER_LQ2X,
    FILTER_SOFT_EFFECT_N, FILTER_SOFT_EFFECT_S, FILTER_ARCADE_M_X2, FILTER_SOFTWARE_X3, FILTER_SCANLINES_X3,
    FILTER_SOFTWARE_X4, FILTER_SCANLINES_X4, FILTER_ARCADE_M_X4, FILTER_SOFTWARE_X5, FILTER_SCANLINES_X5,
    FILTER_SOFTWARE_X6, FILTER_SCANLINES_X6, FILTER_TYPE_COUNT
};
// Menu texts of the filter types (type 0 has none).
extern const char *const FilterTypeNames[FILTER_TYPE_COUNT];

// The display settings the filters read; the front end writes them.
struct FilterSettingsRecord {
    uint32 FilterType;          // "Screen Effect" 0-22 (above 22 acts as SoftwareX2)
    uint32 OutputDepth;         // 16, 24 or 32 bits per surface pixel
    int32 RedShift, GreenShift, BlueShift;  // lowest bit of each surface mask (+3 at 24/32 bits)
    int16 ScanLinesEffect;      // density 1 (100 %) to 7 (0 %)
    int16 SoftEffect;           // 1-5
    int16 SoftRenderColor;      // colour mode 1-7 of the true-colour table
    int32 Screen4_3_Mode;       // the 3-5 times filters widen by 9/8
    uint8 DisableHardwareScale; // wide and tall frames doubled by converter
    uint8 DisplayScreenBufferAll;  // present 512 x 478 whenever a filter runs
};
extern FilterSettingsRecord FilterSettings;

// Per-frame and per-selection state.
struct FilterStateRecord {
    FilterRoutine ActiveFilter;
    FilterRoutine PreviousFilter;
    ColourConverter ActiveConverter;
    uint8 WideFrame;            // width 512
    uint8 TallFrame;            // height above 240
    uint8 FullHeightFrame;      // 239 or 478 lines
    uint8 PreviousFullHeightFrame;
    uint8 FilterNeedsClear;     // the destination may hold a picture of another shape
    uint8 FrameShapeCode;       // 16 tall, 32 wide, 48 standard (types 4-13)
    uint8 PreviousFrameShapeCode;
    uint8 FakeInterlaceField;   // SoftEffect modes 3 and 4
    uint8 FakeInterlacePhase;
};
extern FilterStateRecord FilterState;

// The fast-path switches: MmxPresent is what the processor test found; the
// override forces the plain kernels so that both can be compared.
struct FilterOptionsRecord {
    uint8 MmxPresent;
    uint8 ForcePlainLines;
};
extern FilterOptionsRecord FilterOptions;

// The three replaceable output hooks.
struct OutputHooksRecord {
    void (*SelectFilter)();
    void (*SelectConverter)();
    ColourConverter ConvertTrueColour;
};
extern OutputHooksRecord OutputHooks;

// Colour tables, rebuilt by BuildFilterColourTables, read by the filters.
struct FilterTablesRecord {
    uint16 OutputTable16[65536];
    uint16 ScanlineTable16[65536];
    uint16 ScanlineTableRed16[65536];
    uint16 ScanlineTableGreenBlue16[65536];
    uint8 TrueColourTable[65536][3];   // blue, green, red
    uint32 TrueColour32[65536];         // the same bytes as one word, top byte 0
};
extern FilterTablesRecord FilterTables;

// Static pictures. The frame store has three zeroed margin rows above row 0
// and three below the last renderer row, so the block kernels' neighbours
// always lie inside it.
constexpr uint32 FILTER_FRAME_PITCH = 1024;
constexpr uint32 FILTER_FRAME_ROWS = 482;
constexpr uint32 FILTER_FRAME_MARGIN_ROWS = 3;
constexpr uint32 INTERMEDIATE_WIDTH = 1536;
constexpr uint32 INTERMEDIATE_HEIGHT = 1434;
constexpr uint32 FILTER_WORK_BUFFER_BYTES = 978944;
extern uint16 *const FrameBuffer;      // row 0 of the frame store
extern uint16 IntermediateBuffer[INTERMEDIATE_WIDTH * INTERMEDIATE_HEIGHT];
extern const FilterSurface IntermediateSurface;
extern uint8 FilterDeltaBuffer[FILTER_WORK_BUFFER_BYTES];
extern uint8 FilterStagingBuffer[FILTER_WORK_BUFFER_BYTES];
// Zeroes the frame store with all its margin rows.
void ClearFrameStore();

// Renderer frame counter that paces the black scan lines (0-15).
extern uint8 ScanlineRefreshCounter;
void AdvanceScanlineRefreshCounter();

// --- set-up calls of the front end ----------------------------------------
void InstallOutputHooks();
void ResetOutputRoutines();
int CpuidAvailable();
int CpuHasMmx();
int InitInterpolationFilters(int layout);   // 565 or 555; 1 when taken
int InitSaiMasksMmx(int layout);            // 0 when taken
void SetHq2xMasks(int code);                // 16 or 15
// Rebuilds the colour tables from ScanLinesEffect, OutputDepth and
// SoftRenderColor.
void BuildFilterColourTables();
// Kept brightness 0-100 for a ScanLinesEffect value.
uint32 ScanlineKeptBrightness(int32 effect);

// --- selection and hand-off -------------------------------------------------
void SelectFilterRoutine();
void SelectColourConverter();
void NoFilter(const uint8 *, int32, uint32, uint32, uint8 *, int32, uint32, uint32, FilterRect *);
int NoConversion(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
FilterRoutine FilterForType(uint32 type);
// Columns and rows of the picture the route of the current settings draws
// for a width x height frame (the filter's out rectangle, or the
// converter's picture).
void FilterOutputSize(uint32 width, uint32 height, uint32 *columns, uint32 *rows);
// Off-screen surface size the front end creates for a filter type.
void FilterSurfaceSize(uint32 type, int32 screen43, uint32 *width, uint32 *height);
// WideFrame, TallFrame and FullHeightFrame of a width x height frame.
void SetFrameShape(uint32 width, uint32 height);
// The direct path of types 0, 2 and 3: the frame converted straight into a
// screen surface at (x, y). Draws nothing and returns false when the picture
// would not lie wholly inside the surface.
bool FilterConvertDirect(const uint16 *frame, uint32 framePitch, uint32 width, uint32 height,
                         const FilterSurface &surface, int32 x, int32 y);
// Presents a renderer frame into a locked surface by the routes of the
// output depth and filter type. Draws nothing and returns false when the
// surface is smaller than the picture; otherwise stores the rectangle of the
// surface to show and returns true.
bool FilterPresentFrame(const uint16 *frame, uint32 framePitch, uint32 width, uint32 height,
                        const FilterSurface &surface, FilterRect *shown);

// A destination that persists between frames (the skip of unchanged groups
// and the scan-line rows written one frame in sixteen rely on it). Resizing
// reallocates it and resets the output routines.
struct FilterDestinationRecord {
    uint8 *Pixels;
    uint32 Width, Height, BytesPerPixel;
};
extern FilterDestinationRecord FilterDestination;
// Sized for the current filter type and depth; false when memory runs out.
bool PrepareFilterDestination();
FilterSurface FilterDestinationSurface();
void FreeFilterDestination();

// --- converters -----------------------------------------------------------
int ConvertFrame16(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int ConvertFrame24(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int ConvertFrame32(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int ConvertFrameTrueColour(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int CopyRows16(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int ConvertRows24(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int ConvertRows32(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int CopyRowsLineDoubled16(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int WidenRows16(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int WidenRows24(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int WidenRows32(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int ConvertRowsLineDoubled24(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);
int ConvertRowsLineDoubled32(const FilterSurface &, const FilterSurface &, const FilterRect &, const FilterRect &);

// --- filters (FilterRoutine signature) --------------------------------------
#define FILTER_ROUTINE(name)                                                                       \
    void name(const uint8 *src, int32 srcPitch, uint32 srcWidth, uint32 srcHeight, uint8 *dst,    \
              int32 dstPitch, uint32 dstWidth, uint32 dstHeight, FilterRect *out)
FILTER_ROUTINE(CopyFrame);
FILTER_ROUTINE(CopyFrameCentredDoubled);
FILTER_ROUTINE(SoftwareX2Filter);
FILTER_ROUTINE(ScanlinesX2Filter);
FILTER_ROUTINE(ScanlinesX2HiRes);
FILTER_ROUTINE(SuperEagleFilter);
FILTER_ROUTINE(Sai2xFilter);
FILTER_ROUTINE(SuperSai2xFilter);
FILTER_ROUTINE(Scale2xSaiFilter);
FILTER_ROUTINE(TvModeFilter);
FILTER_ROUTINE(Hq2xFilter);
FILTER_ROUTINE(Lq2xFilter);
FILTER_ROUTINE(SoftEffectNFilter);
FILTER_ROUTINE(SoftEffectSFilter);
FILTER_ROUTINE(ArcadeMX2Filter);
FILTER_ROUTINE(SoftwareX3Filter);
FILTER_ROUTINE(ScanlinesX3Filter);
FILTER_ROUTINE(SoftwareX4Filter);
FILTER_ROUTINE(ScanlinesX4Filter);
FILTER_ROUTINE(ArcadeMX4Filter);
FILTER_ROUTINE(SoftwareX5Filter);
FILTER_ROUTINE(ScanlinesX5Filter);
FILTER_ROUTINE(SoftwareX6Filter);
FILTER_ROUTINE(ScanlinesX6Filter);
void ClearFilterBuffers(uint8 *dst, int32 dstPitch, uint32 dstWidth, uint32 dstHeight);

// --- kernels of types 4-13 --------------------------------------------------
void SuperEagleFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void Sai2xFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void SuperSai2xFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void Scale2xSaiFrame(const uint8 *src, uint32 srcPitch, uint8 *delta, uint8 *dst, uint32 dstPitch,
                     uint32 outWidth, uint32 outHeight, int width, int height);
void TvModeFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void Hq2xFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void Lq2xFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void SoftEffectNFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void SoftEffectSFrame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
void ArcadeMX2Frame(const uint8 *, uint32, uint8 *, uint8 *, uint32, int, int);
// The line routines of SuperEagle, 2xSaI and Super2xSaI: four pixels a
// group, unchanged groups skipped.
void SuperEagleLineMmx(const uint8 *src, uint8 *copy, uint32 srcPitch, uint32 width, uint8 *dst, uint32 dstPitch);
void Sai2xLineMmx(const uint8 *src, uint8 *copy, uint32 srcPitch, uint32 width, uint8 *dst, uint32 dstPitch);
void SuperSai2xLineMmx(const uint8 *src, uint8 *copy, uint32 srcPitch, uint32 width, uint8 *dst, uint32 dstPitch);

// --- blend helpers shared by the kernels and their tests --------------------
struct SaiMaskSet {
    uint32 Half, HalfLow, Quarter, QuarterLow, RedBlue, Green;
};
extern SaiMaskSet SaiMasks;
uint32 SaiHalfBlend(uint32 p, uint32 q);
uint32 SaiQuarterBlend(uint32 p, uint32 q, uint32 r, uint32 s);
uint16 Blend3To1(uint16 a, uint16 b);
bool Hq2xPixelsDiffer(uint16 a, uint16 b);
// The TL blend code of a difference pattern: text as in the rule grid.
const char *Hq2xRuleText(uint32 pattern);
void Hq2xLine(uint16 *upperOut, uint16 *lowerOut, const uint16 *above, const uint16 *current,
              const uint16 *below, uint32 width);
void Lq2xLine(uint16 *upperOut, uint16 *lowerOut, const uint16 *above, const uint16 *current,
              const uint16 *below, uint32 width);
// 5-6-5 per-field average, rounding down.
inline uint32 Average565(uint32 a, uint32 b)
{
    return ((((a & 0xF81F) + (b & 0xF81F)) >> 1) & 0xF81F) + ((((a & 0x07E0) + (b & 0x07E0)) >> 1) & 0x07E0);
}
extern uint16 LowBitMask;   // lowest bit of each channel of the core layout
// Takes the core pixel layout (the renderer's PIXEL_* number): the channel
// low-bit mask and the blend masks of the interpolating filters.
void SetFilterPixelLayout(uint32 pixelFormat);

// --- scaled row writers -------------------------------------------------------
void WriteRow256To864Depth32(uint32 *dst, const uint16 *src, uint32 count);
void WriteRow256To1440Depth16(uint16 *dst, const uint16 *src, uint32 count);
void WriteRow256To1440Depth32(uint32 *dst, const uint16 *src, uint32 count);
void WriteDimRow256To1440Depth32(uint32 *dst, const uint16 *src, uint32 count, uint32 bytes);
void WriteRow512To864Depth16(uint16 *dst, const uint16 *src);
void WriteRow512To864Depth32(uint32 *dst, const uint16 *src, uint32 count);
void WriteDimRow512To864Depth16(uint16 *dst, const uint16 *src, uint32 ignored, uint32 bytes);
void WriteDimRow512To864Depth32(uint32 *dst, const uint16 *src, uint32 count, uint32 bytes);
void WriteRow512To1440Depth16(uint16 *dst, const uint16 *src, uint32 count);
void WriteRow512To1440Depth32(uint32 *dst, const uint16 *src, uint32 count);
void WriteDimRow512To1440Depth16(uint16 *dst, const uint16 *src, uint32 count, uint32 bytes);
void WriteDimRow512To1440Depth32(uint32 *dst, const uint16 *src, uint32 count, uint32 bytes);
void WriteMaskedRow512To1152Depth32(uint32 *dst, const uint16 *src, uint32 count);
void WriteStripedRow512To1152Depth32(uint32 *dst, const uint16 *src, uint32 count);
