// Writing a finished file so that a failed write leaves no file: the bytes
// go to a temporary file of a unique name beside the target, flushed to the
// disk, which takes the target's name only once everything was written.
// What stood at the name before stays untouched when the write fails. A
// target that is a symbolic link stays one: the file it leads to is the one
// replaced, and the new file keeps its permissions. A file its owner may not
// write (the player made it read-only) is never written over nor removed:
// the write fails with EACCES before anything is written. Every write
// first removes the temporaries of its target that killed writes left
// behind (those untouched for a minute). A target whose folder leaves no
// room for a temporary under the system's limits fails with ENAMETOOLONG.
// Reading the files a player keeps: only plain files are opened.
#pragma once
#include "port.h"

#include <cstdio>
#include <string>
#include <zlib.h>

// A file being written in place of a path.
struct PendingFile {
    std::FILE *File;
    char TempPath[4200];
    char Path[4200];  // the file replaced: the path, or the file its links lead to
};

// The writers below return false with errno holding the first failure's
// reason (disk full, permission denied, a link loop …), which the calls
// that clean up after it leave alone; a caller says it with FileErrorText.

// The name of a temporary of the file called name, less its random
// letters, where names take up to nameLimit bytes, whole paths up to
// pathLimit (the ending zero counted) and prefixLength bytes of the path
// come before the name: the name and a marker, or, where that does not fit,
// the name's start, the marker and a hash of the whole name. Empty when
// even the shortest temporary would pass a limit.
constexpr size_t TEMPORARY_RANDOM_CHARS = 6;
std::string TemporaryStemFor(const std::string &name, size_t prefixLength, size_t nameLimit, size_t pathLimit);

// Opens the temporary file; false (File null) when it cannot be made.
bool BeginFile(PendingFile &pending, const char *path);
// Flushes and closes it and, when ok and that succeeded, moves it to the
// target's name; otherwise removes it. Returns the final result. A caller
// that passes ok false leaves its own failure's reason in errno.
bool FinishFile(PendingFile &pending, bool ok);

// Writes size bytes in place of path; false (and no file) on any failure.
bool WriteWholeFile(const char *path, const void *data, size_t size);

// Whether path (through its links) is a plain file its owner may not write:
// read from the mode bits, so it holds for root as for anyone.
bool FileIsReadOnly(const char *path);

// BeginFile's checks, for a writer that writes in place: path's links are
// followed to the file written (target, size bytes), which must be missing
// or a plain file its owner may write. existed (when given): whether a file
// stands there. False with errno set: EACCES for a read-only file, EISDIR
// for a folder, ENOTSUP for a FIFO or a device, ELOOP for a link loop.
bool CheckFileToWrite(const char *path, char *target, size_t size, bool *existed);
// After those checks, the file made or emptied in place and opened to write
// (a FIFO that appeared meanwhile is never waited for); -1 with errno set.
int OpenFileInPlace(const char *path, bool *existed);

// Removes the file a save names; through a link, the file the link leads
// to, so the save stays a link and a later write through it makes the file
// again. False with errno set when something stood there and stays.
bool RemoveSavedFile(const char *path);

// The system's text for an errno value, for the end of a message that says
// a file was not saved.
const char *FileErrorText(int error);

// Writes that failed since start, counted by BeginFile and FinishFile, so a
// caller of a routine that writes can tell whether its file was written.
extern uint32 FileWriteFailures;

// A read-only descriptor of path when it is a plain file (a FIFO, a device
// or a folder is refused at once, without waiting); -1 with errno set when
// it is not or cannot be opened.
int OpenRegularFile(const char *path);
// After OpenRegularFile failed: true when nothing stands at the name (errno
// ENOENT or ENOTDIR), false when something does but cannot be read.
bool OpenFailedAsMissing();
// Why the last open or read of a player's file failed, from errno: "not a
// file" for what OpenRegularFile refuses, else the system's own text.
const char *OpenFailureReason();

enum FileOpenResult : uint8 {
    FILE_OPENED,
    FILE_MISSING,     // nothing at the name
    FILE_UNREADABLE,  // something is there but cannot be opened as a plain file
};
// OpenRegularFile as a binary stream; result (when given) says which case.
std::FILE *OpenFileToRead(const char *path, FileOpenResult *result);
// Reads up to limit bytes of path (OpenFileToRead) into buffer: the count
// read; -1 with *reason null when nothing is at the name, -1 with *reason
// saying why when something is there but cannot be opened or read.
long ReadFileToLimit(const char *path, uint8 *buffer, uint32 limit, const char **reason);
// OpenRegularFile as a gzip (or plain) stream; null when it cannot be opened.
gzFile OpenGzFileToRead(const char *path);
// A gzip stream written straight to path (made or emptied), which must be a
// plain file: a FIFO or a device is refused at once, without waiting, and a
// read-only file (FileIsReadOnly) with EACCES.
gzFile OpenGzFileToWrite(const char *path);
