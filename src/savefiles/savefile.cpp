/*
 * Replaces a file in one step: BeginFile opens a temporary file beside the target, the caller
 * writes through pending.File, and FinishFile closes it, then renames or removes it;
 * WriteWholeFile runs all three for a single buffer.
 */
#include "savefile.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool BeginFile(PendingFile &pending, const char *path)
{
    pending.File = nullptr;
    pending.Path = path;
    // A cut-off template would no longer end in the X's mkstemp needs, so a path over 4192
    // characters is refused.
    if (!path || !*path ||
        snprintf(pending.TempPath, sizeof pending.TempPath, "%s.XXXXXX", path) >= (int)sizeof pending.TempPath)
        return false;
    const int fd = mkstemp(pending.TempPath);
    if (fd < 0)
        return false;
    pending.File = fdopen(fd, "wb");
    if (!pending.File) {
        close(fd);
        std::remove(pending.TempPath);
        return false;
    }
    return true;
}

bool FinishFile(PendingFile &pending, bool ok)
{
    if (!pending.File)
        return false;
    // Closing flushes the buffered bytes, so a full disk may show here first.
    if (std::fclose(pending.File) != 0)
        ok = false;
    pending.File = nullptr;
    // The new file gets the usual permissions rather than mkstemp's 0600.
    if (ok) {
        // The mask can be read just by setting it, so it is put back at once; 022 gives the file
        // 0644.
        const mode_t mask = umask(0);
        umask(mask);
        ok = chmod(pending.TempPath, 0666 & ~mask) == 0 && std::rename(pending.TempPath, pending.Path) == 0;
    }
    if (!ok)
        std::remove(pending.TempPath);
    return ok;
}

bool WriteWholeFile(const char *path, const void *data, size_t size)
{
    PendingFile pending;
    if (!BeginFile(pending, path))
        return false;
    return FinishFile(pending, std::fwrite(data, 1, size, pending.File) == size);
}
