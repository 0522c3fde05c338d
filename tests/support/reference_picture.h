// Reference pictures of the public test cartridges and the rule that
// compares a picture of ours with one: channel by channel the reference's
// value >> 3 against our 5-bit colour within one step, and (when asked) one
// reference colour for each colour of ours.
#pragma once
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "port.h"

// Some references are Windows bitmaps despite their .png name: uncompressed
// 24- or 32-bit rows, bottom-up unless the height is negative. Every field is
// checked against the file's size before a pixel is read.
inline bool ReadBmp(const std::string &path, uint32 &width, uint32 &height, std::vector<uint8> &rgb)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return false;
    auto le32 = [&](size_t at) {
        return (uint32)file[at] | (uint32)file[at + 1] << 8 | (uint32)file[at + 2] << 16 | (uint32)file[at + 3] << 24;
    };
    const uint32 bits = le32(10), headerSize = le32(14), compression = le32(30);
    const int32 w = (int32)le32(18), h = (int32)le32(22);
    const uint32 bpp = (uint32)file[28] | (uint32)file[29] << 8;
    if (headerSize < 40 || compression != 0 || (bpp != 24 && bpp != 32))
        return false;
    const bool topDown = h < 0;
    const uint32 rows = topDown ? (uint32)(-(int64_t)h) : (uint32)h;
    if (w <= 0 || w > 4096 || rows == 0 || rows > 4096)
        return false;
    const uint32 stride = ((uint32)w * bpp + 31) / 32 * 4;
    if (bits > file.size() || (uint64_t)stride * rows > file.size() - bits)
        return false;
    width = (uint32)w;
    height = rows;
    rgb.resize((size_t)width * height * 3);
    for (uint32 y = 0; y < rows; y++) {
        const uint8 *src = &file[bits + (size_t)stride * (topDown ? y : rows - 1 - y)];
        for (uint32 x = 0; x < width; x++, src += bpp / 8) {
            uint8 *dst = &rgb[3 * ((size_t)y * width + x)];
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return true;
}

// A PNG of any layout as 8-bit RGB with its stored values kept as they are
// (no gamma or colour-space conversion): palettes and low bit depths are
// expanded, 16-bit samples cut to their high byte, grey copied to all three
// channels, alpha dropped and interlaced passes combined.
inline bool ReadPng(std::FILE *file, uint32 &width, uint32 &height, std::vector<uint8> &rgb)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, 4096, 4096);
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const uint32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != (size_t)w * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rgb.assign((size_t)w * h * 3, 0);
    rows.resize(h);
    for (uint32 y = 0; y < h; y++)
        rows[y] = &rgb[(size_t)y * w * 3];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width = w;
    height = h;
    return true;
}

// The picture beside a cartridge: a PNG or, whatever its name says, a bitmap.
inline bool ReadPicture(const std::string &path, uint32 &width, uint32 &height, std::vector<uint8> &rgb)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    uint8 signature[8] = {};
    const bool isPng = std::fread(signature, 1, 8, file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
    bool ok = false;
    if (isPng) {
        std::rewind(file);
        ok = ReadPng(file, width, height, rgb);
    }
    std::fclose(file);
    return isPng ? ok : ReadBmp(path, width, height, rgb);
}

// Compares with the reference; ours(x, y, c) fills c with our 5-bit red,
// green and blue and returns a key that names our colour. Empty when they
// match, else where and why not.
template <typename Ours>
std::string CompareWithReference(const std::vector<uint8> &rgb, uint32 width, uint32 height, bool sameMapping,
                                 Ours ours)
{
    std::map<uint32, uint32> mapping;
    for (uint32 y = 0; y < height; y++)
        for (uint32 x = 0; x < width; x++) {
            uint32 c[3];
            const uint32 key = ours(x, y, c);
            const uint8 *p = &rgb[3 * (y * width + x)];
            for (int k = 0; k < 3; k++) {
                const int diff = (int)(p[k] >> 3) - (int)c[k];
                if (diff < -1 || diff > 1)
                    return "colour differs at " + std::to_string(x) + "," + std::to_string(y);
            }
            const uint32 theirs = (uint32)p[0] << 16 | (uint32)p[1] << 8 | p[2];
            auto [it, fresh] = mapping.emplace(key, theirs);
            if (sameMapping && !fresh && it->second != theirs)
                return "colour mapping not consistent at " + std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// Compares a window capture (RGB rows, width x height) with the reference
// drawn at twice its size, centred in the rows below the menu bar's.
inline std::string CompareDoubledInWindow(const std::vector<uint8> &reference, uint32 refWidth, uint32 refHeight,
                                          const std::vector<uint8> &shot, int width, int height, int menuRows)
{
    const int pictureWidth = (int)refWidth * 2, pictureHeight = (int)refHeight * 2;
    const int left = (width - pictureWidth) / 2, top = menuRows + (height - menuRows - pictureHeight) / 2;
    if (shot.empty() || left < 0 || top < menuRows)
        return "window " + std::to_string(width) + "x" + std::to_string(height) + " is smaller than the picture";
    // Scaled back to the reference's size, one window pixel per picture pixel.
    return CompareWithReference(reference, refWidth, refHeight, true, [&](uint32 x, uint32 y, uint32 c[3]) {
        const uint8 *p = &shot[3 * ((size_t)(top + 2 * (int)y) * width + left + 2 * (int)x)];
        for (int k = 0; k < 3; k++)
            c[k] = p[k] >> 3;
        return (uint32)p[0] << 16 | (uint32)p[1] << 8 | p[2];
    });
}
