// PNG writer for frames of the current pixel format: 8-bit RGB, each 5-bit
// channel c written as c << 3 | c >> 2.
#pragma once
#include "port.h"

// Writes width x height pixels read from rows `rowPixels` apart. Returns false
// (and leaves no partial file) when the file cannot be written.
bool WritePng(const char *path, const uint16 *pixels, uint32 width, uint32 height, uint32 rowPixels);
// Converts one pixel of the current format to 8-bit RGB.
void PixelToRgb8(uint32 pixel, uint8 rgb[3]);
