// PNG writer used by the runner and the picture tests.
#include "pngout.h"
#include "gfx.h"

#include <png.h>

#include <cstdio>
#include <vector>

void PixelToRgb8(uint32 pixel, uint8 rgb[3])
{
    uint32 r, g, b;
    DecomposePixel(pixel, r, g, b);
    rgb[0] = (uint8)(r << 3 | r >> 2);
    rgb[1] = (uint8)(g << 3 | g >> 2);
    rgb[2] = (uint8)(b << 3 | b >> 2);
}

bool WritePng(const char *path, const uint16 *pixels, uint32 width, uint32 height, uint32 rowPixels)
{
    if (!path || !pixels || width == 0 || height == 0 || width > rowPixels)
        return false;
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8> row(width * 3);
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32 y = 0; y < height; y++) {
            const uint16 *src = pixels + (size_t)y * rowPixels;
            for (uint32 x = 0; x < width; x++)
                PixelToRgb8(src[x], &row[3 * x]);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::remove(path);
    return ok;
}
