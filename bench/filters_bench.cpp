// Screen filter benchmark: milliseconds per frame of every filter type at
// 16 and 32-bit output, on the plain kernels and on the line routines, over
// a standard (256 x 224) and an interlaced (512 x 478) picture that scrolls
// by one pixel a frame, and the standard picture standing still (where the
// line routines skip the unchanged groups).
//   filters_bench [FRAMES]   (bench/filters.sh builds and runs it)
#include "filters.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Paints a 16-pixel checker of four flat colours straight into FrameBuffer. The picture moves left
// one pixel a frame but up only one row every second frame: at frame 3, u is x + 3 and v is y + 1.
void DrawFrame(uint32 width, uint32 height, uint32 frame)
{
    for (uint32 y = 0; y < height; y++)
        for (uint32 x = 0; x < width; x++) {
            const uint32 u = x + frame, v = y + frame / 2;
            const uint32 tile = ((u >> 4) ^ (v >> 4)) & 3;
            const uint16 colours[4] = {0x0000, 0xF800, 0x07E0, 0xFFDF};
            uint16 p = colours[tile];
            // Where the low four bits of u and v agree, a diagonal through each tile, the colour
            // depends on position, so tiles are not entirely flat. The cast keeps the low 16 bits
            // of the sum.
            if (((u ^ v) & 15) == 0)
                p = (uint16)(u * 0x0841 + v * 0x20);
            // The pitch is in bytes, so it is halved to step through 16-bit pixels.
            FrameBuffer[y * (FILTER_FRAME_PITCH / 2) + x] = p;
        }
}

double MillisecondsPerFrame(uint32 type, uint32 depth, bool plain, uint32 width, uint32 height, uint32 frames,
                            bool still = false)
{
    FilterSettings.FilterType = type;
    FilterSettings.OutputDepth = depth;
    // At 32 bits each shift leaves a five-bit component at the top of its byte, for example red at
    // 16 + 3 = 19.
    FilterSettings.RedShift = depth == 16 ? 11 : 19;
    FilterSettings.GreenShift = depth == 16 ? 5 : 11;
    FilterSettings.BlueShift = depth == 16 ? 0 : 3;
    FilterSettings.ScanLinesEffect = 3;
    FilterOptions.ForcePlainLines = plain ? 1 : 0;
    BuildFilterColourTables();
    // A failed preparation returns -1, which the table prints as -1.000 while the run goes on.
    if (!PrepareFilterDestination())
        return -1;
    const FilterSurface surface = FilterDestinationSurface();
    // Starts empty for each measurement, then the same rectangle is handed to every frame's call.
    FilterRect shown{};
    double total = 0;
    for (uint32 f = 0; f < frames; f++) {
        // Drawing stays outside the timed span. A still picture is redrawn as frame 0 each time,
        // so its pixels never change.
        DrawFrame(width, height, still ? 0 : f);
        const auto start = std::chrono::steady_clock::now();
        FilterPresentFrame(FrameBuffer, FILTER_FRAME_PITCH, width, height, surface, &shown);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        AdvanceScanlineRefreshCounter();
    }
    return total / frames;
}

} // namespace

int main(int argc, char **argv)
{
    const uint32 frames = argc > 1 ? (uint32)std::strtoul(argv[1], nullptr, 10) : 60;
    SetFilterPixelLayout(0);
    FilterOptions.MmxPresent = (uint8)CpuHasMmx();
    InstallOutputHooks();
    printf("| type | filter | 256x224 16-bit plain | line | 32-bit plain | line | 512x478 16-bit | 32-bit "
           "| still 16-bit plain | line |\n");
    printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (uint32 type = 0; type < FILTER_TYPE_COUNT; type++) {
        double ms[8];
        ms[0] = MillisecondsPerFrame(type, 16, true, 256, 224, frames);
        ms[1] = MillisecondsPerFrame(type, 16, false, 256, 224, frames);
        ms[2] = MillisecondsPerFrame(type, 32, true, 256, 224, frames);
        ms[3] = MillisecondsPerFrame(type, 32, false, 256, 224, frames);
        // Both columns for the larger picture use the line routines, though their headings don't
        // say so.
        ms[4] = MillisecondsPerFrame(type, 16, false, 512, 478, frames);
        ms[5] = MillisecondsPerFrame(type, 32, false, 512, 478, frames);
        ms[6] = MillisecondsPerFrame(type, 16, true, 256, 224, frames, true);
        ms[7] = MillisecondsPerFrame(type, 16, false, 256, 224, frames, true);
        printf("| %u | %s | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f |\n", (unsigned)type,
               type ? FilterTypeNames[type] : "(copy)", ms[0], ms[1], ms[2], ms[3], ms[4], ms[5], ms[6], ms[7]);
    }
    FreeFilterDestination();
    return 0;
}
