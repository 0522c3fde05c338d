// PNG writer for frames of the current pixel format: 8-bit RGB, each 5-bit
// channel c written as c << 3 | c >> 2.
#pragma once
#include "port.h"

#include <cstdio>

// Writes width x height pixels read from rows `rowPixels` apart. Returns false
// (and leaves no partial file) when the file cannot be written.
bool WritePng(const char *path, const uint16 *pixels, uint32 width, uint32 height, uint32 rowPixels);
// Converts one pixel of the current format to 8-bit RGB.
void PixelToRgb8(uint32 pixel, uint8 rgb[3]);
// Writes 32-bit pixels (red in bits 16-23, green 8-15, blue 0-7) as 8-bit
// RGB, from rows `rowPixels` apart.
bool WritePngXrgb(const char *path, const uint32 *pixels, uint32 width, uint32 height, uint32 rowPixels);

// A picture of 8-bit rows, top row first: RGB (or BGR) triples, or indices
// into a 256-entry RGB palette.
struct PngPicture {
    uint32 Width, Height;
    const uint8 *const *Rows;   // Height row pointers
    const uint8 *PaletteRgb;    // 256 x 3 bytes; null: truecolour rows
    bool Bgr;                   // truecolour rows are blue, green, red
    int CompressionLevel;       // zlib level; -1 the library's default
    int MemoryLevel;            // zlib memory level; 0 the library's default
};

// Writes the picture to an open file; false when libpng reported an error.
bool WritePngStream(std::FILE *file, const PngPicture &picture);
