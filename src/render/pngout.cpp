// PNG writer used by the runner, the picture tests and the screenshots.
#include "pngout.h"
#include "files.h"
#include "gfx.h"

#include <png.h>

#include <cerrno>

#include <vector>

void PixelToRgb8(uint32 pixel, uint8 rgb[3])
{
    uint32 r, g, b;
    DecomposePixel(pixel, r, g, b);
    // Copying the top three bits into the low end stretches 0-31 over the whole of 0-255: 0 stays
    // 0, 16 becomes 128 | 4 = 132 and 31 becomes 248 | 7 = 255.
    rgb[0] = (uint8)(r << 3 | r >> 2);
    rgb[1] = (uint8)(g << 3 | g >> 2);
    rgb[2] = (uint8)(b << 3 | b >> 2);
}

// libpng reports errors by longjmp back here: this function holds no object
// with a destructor, so the jump skips nothing that needs one.
bool WritePngStream(std::FILE *file, const PngPicture &picture)
{
    if (!file || !picture.Rows || picture.Width == 0 || picture.Height == 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // With no error callback given, libpng's default handler jumps to this point, so the buffer
    // has to be set before the calls below. The file stays open for the caller on both outcomes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    if (picture.CompressionLevel >= 0)
        png_set_compression_level(png, picture.CompressionLevel);
    int colourType = PNG_COLOR_TYPE_RGB;
    if (picture.PaletteRgb) {
        png_color palette[256];
        for (int i = 0; i < 256; i++) {
            palette[i].red = picture.PaletteRgb[3 * i];
            palette[i].green = picture.PaletteRgb[3 * i + 1];
            palette[i].blue = picture.PaletteRgb[3 * i + 2];
        }
        png_set_PLTE(png, info, palette, 256);
        colourType = PNG_COLOR_TYPE_PALETTE;
    } else if (picture.MemoryLevel > 0) {
        png_set_compression_mem_level(png, picture.MemoryLevel);
    }
    png_set_IHDR(png, info, picture.Width, picture.Height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Swapping is a transform on row data, so it is requested after the header and before the
    // rows; palette rows are single indices with nothing to swap.
    if (!picture.PaletteRgb && picture.Bgr)
        png_set_bgr(png);
    png_write_image(png, const_cast<png_bytepp>(picture.Rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// RGB rows to a file, written as every save is; a failed write leaves the
// file that stood there, and errno says why.
static bool WriteRgbFile(const char *path, uint32 width, uint32 height, const uint8 *const *rows)
{
    PendingFile pending;
    if (!BeginFile(pending, path))
        return false;
    const PngPicture picture{width, height, rows, nullptr, false, -1, 0};
    // libpng can fail without setting errno. Clearing it first means a nonzero value afterwards
    // came from this write, and EIO fills in when there is none.
    errno = 0;
    const bool ok = WritePngStream(pending.File, picture);
    if (!ok && !errno)
        errno = EIO;
    return FinishFile(pending, ok);
}

bool WritePng(const char *path, const uint16 *pixels, uint32 width, uint32 height, uint32 rowPixels)
{
    // A row shorter than width would make each line read into the next. Nonzero sizes also
    // guarantee that rgb and rows have an element to index.
    if (!path || !pixels || width == 0 || height == 0 || width > rowPixels)
        return false;
    // The cast comes first so that the product is formed in size_t, not in 32 bits. Neither vector
    // is resized afterwards, which keeps the row pointers valid.
    std::vector<uint8> rgb((size_t)width * height * 3);
    std::vector<const uint8 *> rows(height);
    for (uint32 y = 0; y < height; y++) {
        const uint16 *src = pixels + (size_t)y * rowPixels;
        uint8 *row = &rgb[(size_t)y * width * 3];
        for (uint32 x = 0; x < width; x++)
            PixelToRgb8(src[x], &row[3 * x]);
        rows[y] = row;
    }
    return WriteRgbFile(path, width, height, rows.data());
}

bool WritePngXrgb(const char *path, const uint32 *pixels, uint32 width, uint32 height, uint32 rowPixels)
{
    if (!path || !pixels || width == 0 || height == 0 || width > rowPixels)
        return false;
    std::vector<uint8> rgb((size_t)width * height * 3);
    std::vector<const uint8 *> rows(height);
    for (uint32 y = 0; y < height; y++) {
        const uint32 *src = pixels + (size_t)y * rowPixels;
        uint8 *row = &rgb[(size_t)y * width * 3];
        for (uint32 x = 0; x < width; x++) {
            // The casts keep the low eight bits, so bits 24-31 of the source fall away: 0x00FF8040
            // gives 255, 128, 64.
            row[3 * x] = (uint8)(src[x] >> 16);
            row[3 * x + 1] = (uint8)(src[x] >> 8);
            row[3 * x + 2] = (uint8)src[x];
        }
        rows[y] = row;
    }
    return WriteRgbFile(path, width, height, rows.data());
}
