// Screenshots the window tests keep: PNG files in the test's folder, and in
// TAMRIKOV_SCREENSHOT_DIR too when it is set, for a person to look at.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Writes 8-bit RGB rows (width x height) as a PNG file; false on failure.
inline bool WritePng(const std::string &path, const std::vector<uint8_t> &rgb, int width, int height)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; y++)
            png_write_row(png, &rgb[(size_t)y * (size_t)width * 3]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0 && ok;
}

// The shot into folder/name and, when set, TAMRIKOV_SCREENSHOT_DIR/name.
inline bool KeepScreenshot(const std::string &folder, const std::string &name, const std::vector<uint8_t> &rgb,
                           int width, int height)
{
    const bool kept = WritePng(folder + "/" + name, rgb, width, height);
    if (const char *dir = getenv("TAMRIKOV_SCREENSHOT_DIR"); dir && *dir)
        WritePng(std::string(dir) + "/" + name, rgb, width, height);
    return kept;
}
