// Writing a finished file so that a failed write leaves no file: the bytes
// go to a temporary file beside the target, which takes the target's name
// only once everything was written. What stood at the name before stays
// untouched when the write fails.
#pragma once
#include "port.h"

#include <cstdio>

// A file being written in place of `path`.
struct PendingFile {
    std::FILE *File;
    char TempPath[4200];
    const char *Path;
};

// Opens the temporary file; false (File null) when it cannot be made.
bool BeginFile(PendingFile &pending, const char *path);
// Closes it and, when ok and the close succeeded, moves it to the target's
// name; otherwise removes it. Returns the final result.
bool FinishFile(PendingFile &pending, bool ok);

// Writes size bytes in place of path; false (and no file) on any failure.
bool WriteWholeFile(const char *path, const void *data, size_t size);
