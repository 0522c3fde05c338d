#include "savefile.h"

bool FinishFile(std::FILE *f, const char *path, bool ok)
{
    if (std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::remove(path);
    return ok;
}

bool WriteWholeFile(const char *path, const void *data, size_t size)
{
    if (!path || !*path)
        return false;
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    return FinishFile(f, path, std::fwrite(data, 1, size, f) == size);
}
