// Writing a finished file image so that a failed write leaves no file.
#pragma once
#include "port.h"

#include <cstdio>

// Writes size bytes to path, replacing a file there; on any failure the file
// is removed and the result is false.
bool WriteWholeFile(const char *path, const void *data, size_t size);

// Closes f (opened on path) and removes the file when ok is false or the
// close fails; returns the final result.
bool FinishFile(std::FILE *f, const char *path, bool ok);
