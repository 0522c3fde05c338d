#include "files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

uint32 FileWriteFailures;

bool BeginFile(PendingFile &pending, const char *path)
{
    pending.File = nullptr;
    pending.Path = path;
    if (!path || !*path ||
        snprintf(pending.TempPath, sizeof pending.TempPath, "%s.XXXXXX", path) >= (int)sizeof pending.TempPath) {
        FileWriteFailures++;
        return false;
    }
    // A name of its own: never a link planted at a fixed name, never the
    // temporary file of another running copy.
    const int fd = mkstemp(pending.TempPath);
    if (fd < 0) {
        FileWriteFailures++;
        return false;
    }
    pending.File = fdopen(fd, "wb");
    if (!pending.File) {
        close(fd);
        std::remove(pending.TempPath);
        FileWriteFailures++;
        return false;
    }
    return true;
}

namespace {

// The file's bytes on the disk, not only in the system's cache, so a power
// cut after the rename finds the new file whole.
bool FlushToDisk(std::FILE *f)
{
    if (std::fflush(f) != 0)
        return false;
#ifdef _WIN32
    return FlushFileBuffers((HANDLE)_get_osfhandle(_fileno(f))) != 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// The folder's entry for the renamed file on the disk as well.
void FlushFolderOf(const char *path)
{
#ifndef _WIN32
    std::string folder = path;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
#else
    (void)path;
#endif
}

bool MoveOver(const char *from, const char *to)
{
#ifdef _WIN32
    // The C library's rename refuses an existing target here.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from, to) == 0;
#endif
}

}  // namespace

bool FinishFile(PendingFile &pending, bool ok)
{
    if (!pending.File) {
        FileWriteFailures++;
        return false;
    }
    ok = FlushToDisk(pending.File) && ok;
    if (std::fclose(pending.File) != 0)
        ok = false;
    pending.File = nullptr;
    // The new file gets the usual permissions rather than mkstemp's 0600.
    if (ok) {
        const mode_t mask = umask(0);
        umask(mask);
        ok = chmod(pending.TempPath, 0666 & ~mask) == 0 && MoveOver(pending.TempPath, pending.Path);
    }
    if (ok)
        FlushFolderOf(pending.Path);
    else {
        std::remove(pending.TempPath);
        FileWriteFailures++;
    }
    return ok;
}

bool WriteWholeFile(const char *path, const void *data, size_t size)
{
    PendingFile pending;
    if (!BeginFile(pending, path))
        return false;
    return FinishFile(pending, std::fwrite(data, 1, size, pending.File) == size);
}

int OpenRegularFile(const char *path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
#ifdef _WIN32
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    return open(path, O_RDONLY | O_BINARY);
#else
    // Opened without waiting, so a FIFO never blocks; refused unless it is
    // a plain file.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
#endif
}

bool OpenFailedAsMissing()
{
    return errno == ENOENT || errno == ENOTDIR;
}

const char *OpenFailureReason()
{
    return errno == EISDIR ? "not a file" : std::strerror(errno);
}

std::FILE *OpenFileToRead(const char *path, FileOpenResult *result)
{
    const int fd = OpenRegularFile(path);
    std::FILE *f = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (fd >= 0 && !f)
        close(fd);
    if (result)
        *result = f ? FILE_OPENED : fd < 0 && OpenFailedAsMissing() ? FILE_MISSING : FILE_UNREADABLE;
    return f;
}

long ReadFileToLimit(const char *path, uint8 *buffer, uint32 limit, const char **reason)
{
    *reason = nullptr;
    FileOpenResult opened = FILE_MISSING;
    std::FILE *f = OpenFileToRead(path, &opened);
    if (!f) {
        if (opened == FILE_UNREADABLE)
            *reason = OpenFailureReason();
        return -1;
    }
    const size_t got = std::fread(buffer, 1, limit, f);
    if (std::ferror(f))
        *reason = std::strerror(errno);
    std::fclose(f);
    return *reason ? -1 : (long)got;
}

gzFile OpenGzFileToRead(const char *path)
{
    const int fd = OpenRegularFile(path);
    gzFile stream = fd < 0 ? nullptr : gzdopen(fd, "rb");
    if (fd >= 0 && !stream)
        close(fd);
    return stream;
}

gzFile OpenGzFileToWrite(const char *path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
#ifdef _WIN32
    return gzopen(path, "wb");
#else
    // Without waiting: a FIFO with no reader fails at once, one with a
    // reader is refused below, as is anything but a plain file.
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    gzFile stream = gzdopen(fd, "wb");
    if (!stream)
        close(fd);
    return stream;
#endif
}
