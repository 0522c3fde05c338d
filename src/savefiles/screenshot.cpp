// Screenshot capture: the frame as a BMP file image, the reduction to 256
// colours, the stretch of hi-res frames, and the file.
#include "screenshot.h"

#include "gfx.h"
#include "ppu.h"
#include "files.h"
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Byte offsets of the header fields from the start of the file. NewBitmap and ReadBitmapInfo share
// them, so what one writes the other can check.
enum : uint32 {
    BMP_FILE_SIZE = 2,
    BMP_DATA_OFFSET = 10,
    BMP_INFO_SIZE = 14,
    BMP_WIDTH = 18,
    BMP_HEIGHT = 22,
    BMP_PLANES = 26,
    BMP_BITS = 28,
    BMP_COMPRESSION = 30,
    BMP_IMAGE_SIZE = 34,
    BMP_COLOURS_USED = 46,
    BMP_COLOURS_IMPORTANT = 50,
};

// A zeroed image with the header of a width x height picture of that depth.
uint8 *NewBitmap(uint32 width, uint32 height, uint32 bits)
{
    const uint32 offset = bits == 8 ? BMP_PALETTE_HEADER_SIZE : BMP_HEADER_SIZE;
    // Rows are laid end to end with no fill bytes, although BMP rows must be a multiple of four
    // bytes long. That holds for the console's widths (256 x 3 = 768), and ReadBitmapInfo refuses
    // an image where it does not.
    const uint32 imageSize = width * height * (bits / 8);
    // The zeroing matters: the reserved fields, the compression and, at 24 bits, the colour counts
    // are not written below, and ReadBitmapInfo expects zero in them.
    uint8 *image = (uint8 *)std::calloc(offset + imageSize, 1);
    if (!image)
        return nullptr;
    image[0] = 'B';
    image[1] = 'M';
    WriteLe32(image + BMP_FILE_SIZE, offset + imageSize);
    WriteLe32(image + BMP_DATA_OFFSET, offset);
    WriteLe32(image + BMP_INFO_SIZE, 40);
    WriteLe32(image + BMP_WIDTH, width);
    WriteLe32(image + BMP_HEIGHT, height);
    WriteLe16(image + BMP_PLANES, 1);
    WriteLe16(image + BMP_BITS, (uint16)bits);
    WriteLe32(image + BMP_IMAGE_SIZE, imageSize);
    if (bits == 8) {
        WriteLe32(image + BMP_COLOURS_USED, 256);
        WriteLe32(image + BMP_COLOURS_IMPORTANT, 256);
    }
    return image;
}

// The image with its width and height multiplied, the palette kept, and
// every stored pixel copied to the block it now covers.
uint8 *ScaleBitmap(uint8 *image, uint32 across, uint32 down)
{
    BitmapInfo info;
    // When the image is refused or memory runs out, the caller gets its own image back unscaled.
    // On success the input is freed, so callers must go on with the returned pointer alone.
    if (!ReadBitmapInfo(image, info))
        return image;
    uint8 *out = NewBitmap(info.Width * across, info.Height * down, info.Bits);
    if (!out)
        return image;
    // At 24 bits DataOffset equals BMP_HEADER_SIZE and this copies nothing; at 8 bits it copies
    // the palette.
    memcpy(out + BMP_HEADER_SIZE, image + BMP_HEADER_SIZE, info.DataOffset - BMP_HEADER_SIZE);
    const uint32 bytes = info.Bits / 8;
    const uint32 rowBytes = info.Width * bytes;
    const uint8 *src = image + info.DataOffset;
    uint8 *dst = out + info.DataOffset;
    for (uint32 y = 0; y < info.Height; y++, src += rowBytes) {
        // The first row of each block is built pixel by pixel, and the rows below it are copies of
        // that row. A 256-pixel 24-bit row with across 2 grows from 768 to 1536 bytes.
        uint8 *row = dst;
        for (uint32 x = 0; x < info.Width; x++)
            for (uint32 copy = 0; copy < across; copy++, row += bytes)
                memcpy(row, src + x * bytes, bytes);
        for (uint32 copy = 1; copy < down; copy++)
            memcpy(dst + copy * rowBytes * across, dst, rowBytes * across);
        dst += rowBytes * across * down;
    }
    std::free(image);
    return out;
}

// The extension from the last "." of the file name, lower-cased; false when
// there is none or it is over 255 characters.
bool LowerExtension(const char *path, char (&out)[256])
{
    const char *slash = strrchr(path, '/');
    // The search starts after the last slash, so "shots.d/frame" has no extension rather than
    // ".d/frame".
    const char *dot = strrchr(slash ? slash + 1 : path, '.');
    if (!dot || strlen(dot) > 255)
        return false;
    size_t i = 0;
    // The cast keeps a byte above 127 from reaching tolower as a negative number, which is
    // undefined. The dot is kept, so the callers compare with ".png" and the like.
    for (; dot[i]; i++)
        out[i] = (char)tolower((unsigned char)dot[i]);
    out[i] = 0;
    return true;
}

// The PCX palette of a 24-bit image: the console's colours at the screen's
// brightness, 6-bit as the console mixes them.
void ConsolePalette(uint8 *palette)
{
    const uint32 brightness = PPU.Brightness & 15;
    for (uint32 i = 0; i < 256; i++) {
        const uint16 c = PPU.Cgram[i];
        // Each colour word holds red in its low five bits, then green, then blue, and the palette
        // is filled in that order.
        const uint32 channel[3] = {c & 31u, (c >> 5) & 31u, (c >> 10) & 31u};
        // The scale keeps the result within 6 bits: a full channel at full brightness is 31 * 140
        // * 15 = 65100, and shifted down by 10 that is 63.
        for (uint32 k = 0; k < 3; k++)
            palette[4 * i + k] = (uint8)((channel[k] * 140 * brightness) >> 10);
        palette[4 * i + 3] = 0;
    }
}

// The bytes of the file for that extension; null when the encoder refused.
uint8 *EncodeForExtension(const char *ext, uint8 *&image, size_t &length)
{
    // Two buffers can come out of here, the captured image and the encoded bytes, and the caller
    // frees both. The image is handed out even when the encoder gives nothing.
    BitmapInfo info;
    if (!strcmp(ext, ".pcx")) {
        image = CaptureScreenBitmap(false);
        if (!image || !ReadBitmapInfo(image, info))
            return nullptr;
        uint8 palette[256 * 4];
        if (info.Bits == 8) {
            // The image's own entries (blue first), cut to 6 bits.
            const uint8 *entry = image + BMP_HEADER_SIZE;
            for (uint32 i = 0; i < 256; i++, entry += 4) {
                // The shift takes 8-bit values to 0-63, so 248 becomes 62; the indexes also turn
                // the order round to red first.
                palette[4 * i] = entry[2] >> 2;
                palette[4 * i + 1] = entry[1] >> 2;
                palette[4 * i + 2] = entry[0] >> 2;
                palette[4 * i + 3] = 0;
            }
        } else {
            ConsolePalette(palette);
        }
        return EncodePcx(image, palette, &length);
    }
    if (!strcmp(ext, ".gif")) {
        image = CaptureScreenBitmap(true);
        // The reduction leaves a frame of more than 256 colours at 24 bits. GIF cannot hold that,
        // so no file is written then.
        if (!image || !ReadBitmapInfo(image, info) || info.Bits != 8)
            return nullptr;
        return EncodeGif(image, &length, SCREENSHOT_GIF_COMMENT);
    }
    image = CaptureScreenBitmap(false);
    if (!image || !ReadBitmapInfo(image, info))
        return nullptr;
    uint8 *bytes = nullptr;
    // Compression is optional: if it yields nothing, the plain image is written instead.
    if (PortOptions.RLEcompression256bitmap && info.Bits == 8)
        bytes = CompressBitmapRle8(image);
    if (!bytes) {
        // The image itself becomes the result. Clearing the other pointer hands over ownership;
        // otherwise SaveScreenshot would free the same block twice.
        bytes = image;
        image = nullptr;
    }
    // Plain or compressed, the length comes from the size field in the header of the bytes being
    // returned.
    length = ReadLe32(bytes + BMP_FILE_SIZE);
    return bytes;
}

}  // namespace

bool ReadBitmapInfo(const uint8 *image, BitmapInfo &info)
{
    // Accepts just the kind of header NewBitmap writes. No length is passed in, so the buffer must
    // hold at least the 54 header bytes read here.
    if (!image || image[0] != 'B' || image[1] != 'M' || ReadLe32(image + 6) != 0 ||
        ReadLe32(image + BMP_INFO_SIZE) != 40 || ReadLe16(image + BMP_PLANES) != 1 ||
        ReadLe32(image + 38) != 0 || ReadLe32(image + 42) != 0)
        return false;
    info.Width = ReadLe32(image + BMP_WIDTH);
    info.Height = ReadLe32(image + BMP_HEIGHT);
    info.Bits = ReadLe16(image + BMP_BITS);
    info.DataOffset = ReadLe32(image + BMP_DATA_OFFSET);
    info.FileSize = ReadLe32(image + BMP_FILE_SIZE);
    info.Compression = ReadLe32(image + BMP_COMPRESSION);
    const uint32 used = ReadLe32(image + BMP_COLOURS_USED), important = ReadLe32(image + BMP_COLOURS_IMPORTANT);
    // Depth, data offset and colour counts must agree, so later code can find the palette and
    // pixels from Bits alone.
    const bool deep = info.Bits == 24 && info.DataOffset == BMP_HEADER_SIZE && used == 0 && important == 0;
    const bool paletted = info.Bits == 8 && info.DataOffset == BMP_PALETTE_HEADER_SIZE && used == 256 &&
                          important == 256;
    // Widths the console gives make rows without fill bytes; a picture of
    // the console's sizes only, so no size can overflow.
    return (deep || paletted) && info.Compression == 0 && info.Width > 0 && info.Width <= 1024 &&
           info.Height > 0 && info.Height <= 1024 && (info.Width * info.Bits / 8) % 4 == 0 &&
           info.FileSize == info.DataOffset + info.Width * info.Height * info.Bits / 8;
}

void PixelToBgr5(uint32 pixel, uint8 bgr[3])
{
    uint32 r, g, b;
    DecomposePixel(pixel, r, g, b);
    // Blue goes first, as BMP stores it. A channel value of 31 becomes 248, with the low three
    // bits left zero.
    bgr[0] = (uint8)(b << 3);
    bgr[1] = (uint8)(g << 3);
    bgr[2] = (uint8)(r << 3);
}

uint8 *CaptureScreenBitmap(bool force256)
{
    const uint32 width = (uint32)PPU.RenderedWidth, height = (uint32)PPU.RenderedHeight;
    if (!Renderer.MainBuffer || width == 0 || width > 512 || height == 0 || height > FRAME_VISIBLE_ROWS)
        return nullptr;
    uint8 *image = NewBitmap(width, height, 24);
    if (!image)
        return nullptr;
    uint8 *out = image + BMP_HEADER_SIZE;
    // BMP stores the bottom row first, so the frame is read from its last row upwards. RowBytes is
    // a distance in bytes, hence the step through a byte pointer before the row is read as 16-bit
    // pixels.
    for (uint32 y = height; y-- > 0;) {
        const uint16 *row = (const uint16 *)((const uint8 *)Renderer.MainBuffer + (size_t)y * Renderer.RowBytes);
        for (uint32 x = 0; x < width; x++, out += 3)
            PixelToBgr5(row[x], out);
    }
    // Reducing comes before stretching: the stretch adds no colours, so the smaller picture gives
    // the same palette with fewer pixels to look up.
    if (force256 || PortOptions.ReduceTheColorTo256 || PortOptions.ReduceTheColorTo256IfWithin)
        image = ReduceBitmapTo256Colours(image);
    if (PortOptions.ImagefileHiresStretch) {
        // A frame that is hi-res in one direction only is doubled in the other: 512x224 becomes
        // 512x448, and 256x448 becomes 512x448. Frames of 256x224 or 512x448 are left alone.
        if (width == 512 && height <= 447)
            image = StretchBitmapLines(image);
        else if (width == 256 && height > 447)
            image = StretchBitmapColumns(image);
    }
    return image;
}

uint8 *ReduceBitmapTo256Colours(uint8 *image)
{
    BitmapInfo info;
    // Each early return hands back the 24-bit image untouched, so callers must look at Bits to
    // learn whether the reduction took place.
    if (!ReadBitmapInfo(image, info) || info.Bits != 24)
        return image;
    uint8 *out = NewBitmap(info.Width, info.Height, 8);
    if (!out)
        return image;
    // The palette in order of first appearance; a colour's index is found
    // through a 24-bit map (index + 1, 0 for not seen yet).
    uint16 *seen = (uint16 *)std::calloc(1 << 24, sizeof(uint16));
    if (!seen) {
        std::free(out);
        return image;
    }
    uint8 *palette = out + BMP_HEADER_SIZE;
    const uint8 *src = image + BMP_HEADER_SIZE;
    uint8 *dst = out + BMP_PALETTE_HEADER_SIZE;
    uint32 colours = 0;
    const uint32 pixels = info.Width * info.Height;
    for (uint32 i = 0; i < pixels; i++, src += 3) {
        const uint32 key = src[0] | src[1] << 8 | src[2] << 16;
        if (!seen[key]) {
            // A 257th colour ends the attempt; colours are not merged or approximated.
            if (colours == 256) {
                std::free(seen);
                std::free(out);
                return image;
            }
            memcpy(palette + 4 * colours, src, 3);
            // The first colour goes to palette entry 0 and is stored as 1, and its pixels are
            // written as 0. The last possible one is stored as 256, which is why the map needs 16
            // bits.
            seen[key] = (uint16)++colours;
        }
        dst[i] = (uint8)(seen[key] - 1);
    }
    std::free(seen);
    std::free(image);
    return out;
}

uint8 *StretchBitmapLines(uint8 *image) { return ScaleBitmap(image, 1, 2); }

uint8 *StretchBitmapColumns(uint8 *image) { return ScaleBitmap(image, 2, 1); }

uint8 SaveScreenshot(const char *path)
{
    const int32 width = PPU.RenderedWidth, height = PPU.RenderedHeight;
    // Sizes other than the console's own are refused before an image is made or a file opened.
    if ((width != 256 && width != 512) || (height != 224 && height != 239 && height != 448 && height != 478))
        return 0;
    char ext[256];
    if (!path || !LowerExtension(path, ext))
        return 0;
    uint8 *image = nullptr;
    bool ok = false;
    // PNG is encoded straight into the temporary file, while the other formats are built whole in
    // memory and then written. Both ways an encoder failure leaves what stood at path as it was.
    if (!strcmp(ext, ".png")) {
        image = CaptureScreenBitmap(false);
        PendingFile pending;
        if (image && BeginFile(pending, path))
            ok = FinishFile(pending, WritePngFile(image, pending.File));
    } else {
        size_t length = 0;
        uint8 *bytes = EncodeForExtension(ext, image, length);
        ok = bytes && WriteWholeFile(path, bytes, length);
        std::free(bytes);
    }
    std::free(image);
    return ok ? 1 : 0;
}
