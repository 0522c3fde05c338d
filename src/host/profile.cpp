// Profile (.ini) reading for the configuration file and the per-game databases.
//
// The file is read whole and kept while its path, size and modification time
// stay the same, because the database readers ask for thousands of keys of
// one file in a row.
#include "profile.h"
#include "files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Larger files are not .ini files we know; refusing them keeps a stray path
// from pulling gigabytes into memory.
constexpr long kMaxProfileBytes = 16L * 1024 * 1024;

struct ProfileCache {
    std::string Path;
    long long Size = -1;
    long long ModTime = 0;
    long ModTimeNs = 0;
    std::string Text;
    bool Valid = false;
};
ProfileCache Cache;

// The file's modification time; Windows' stat keeps whole seconds only.
void ModifiedAt(const struct stat &st, long long &seconds, long &nanoseconds) {
#ifdef _WIN32
    seconds = (long long)st.st_mtime;
    nanoseconds = 0;
#else
    seconds = (long long)st.st_mtim.tv_sec;
    nanoseconds = (long)st.st_mtim.tv_nsec;
#endif
}

// Loads path into the cache; false when it cannot be read.
bool LoadProfile(const char *path) {
    if (!path || !*path)
        return false;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        Cache.Valid = false;
        return false;
    }
    long long modified = 0;
    long modifiedNs = 0;
    ModifiedAt(st, modified, modifiedNs);
    if (Cache.Valid && Cache.Path == path && Cache.Size == (long long)st.st_size &&
        Cache.ModTime == modified && Cache.ModTimeNs == modifiedNs)
        return true;
    Cache.Valid = false;
    if (st.st_size > kMaxProfileBytes)
        return false;
    // A plain file only, even if a FIFO took its place since the check.
    FILE *f = OpenFileToRead(path, nullptr);
    if (!f)
        return false;
    std::string text;
    text.resize((size_t)st.st_size);
    size_t got = text.empty() ? 0 : fread(&text[0], 1, text.size(), f);
    fclose(f);
    text.resize(got);
    Cache.Path = path;
    Cache.Size = (long long)st.st_size;
    Cache.ModTime = modified;
    Cache.ModTimeNs = modifiedNs;
    Cache.Text = std::move(text);
    Cache.Valid = true;
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool EqualNoCase(const char *a, size_t alen, const char *b) {
    size_t blen = strlen(b);
    if (alen != blen)
        return false;
    for (size_t i = 0; i < alen; i++)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Trims blanks off [*begin, *end).
void Trim(const char **begin, const char **end) {
    while (*begin < *end && IsBlank(**begin))
        (*begin)++;
    while (*end > *begin && IsBlank((*end)[-1]))
        (*end)--;
}

// Finds the value of key in the first section of that name; false when the
// section or the key is missing. The first matching key wins.
bool FindValue(const char *section, const char *key, const char **vbegin, const char **vend) {
    const char *p = Cache.Text.data();
    const char *end = p + Cache.Text.size();
    bool inSection = false, seenSection = false;
    while (p < end) {
        const char *lineEnd = (const char *)memchr(p, '\n', (size_t)(end - p));
        if (!lineEnd)
            lineEnd = end;
        const char *b = p, *e = lineEnd;
        p = lineEnd < end ? lineEnd + 1 : end;
        Trim(&b, &e);
        if (b == e || *b == ';')
            continue;
        if (*b == '[') {
            if (seenSection && inSection)
                return false;  // the section ended without the key
            const char *close = (const char *)memchr(b, ']', (size_t)(e - b));
            const char *nb = b + 1, *ne = close ? close : e;
            Trim(&nb, &ne);
            inSection = EqualNoCase(nb, (size_t)(ne - nb), section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection)
            continue;
        const char *eq = (const char *)memchr(b, '=', (size_t)(e - b));
        if (!eq)
            continue;
        const char *kb = b, *ke = eq;
        Trim(&kb, &ke);
        if (!EqualNoCase(kb, (size_t)(ke - kb), key))
            continue;
        const char *vb = eq + 1, *ve = e;
        Trim(&vb, &ve);
        *vbegin = vb;
        *vend = ve;
        return true;
    }
    return false;
}

}  // namespace

void ProfileForget() { Cache = ProfileCache{}; }

bool ProfileFileExists(const char *path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int32 GetPrivateProfileIntA(const char *section, const char *key, int32 def, const char *path) {
    if (!section || !key || !LoadProfile(path))
        return def;
    const char *b, *e;
    if (!FindValue(section, key, &b, &e) || b == e)
        return def;
    bool negative = false;
    if (*b == '-' || *b == '+') {
        negative = *b == '-';
        b++;
    }
    uint32 value = 0;
    if (e - b >= 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        for (b += 2; b < e; b++) {
            char c = Lower(*b);
            uint32 d;
            if (c >= '0' && c <= '9')
                d = (uint32)(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = (uint32)(c - 'a' + 10);
            else
                break;
            value = value * 16 + d;  // wraps like the platform's 32-bit reader
        }
    } else {
        for (; b < e && *b >= '0' && *b <= '9'; b++)
            value = value * 10 + (uint32)(*b - '0');
    }
    if (negative)
        value = 0u - value;
    return (int32)value;
}

uint32 GetPrivateProfileStringA(const char *section, const char *key, const char *def,
                                char *out, uint32 size, const char *path) {
    if (!out || size == 0)
        return 0;
    const char *b = nullptr, *e = nullptr;
    if (!section || !key || !LoadProfile(path) || !FindValue(section, key, &b, &e)) {
        b = def ? def : "";
        e = b + strlen(b);
    } else if (e - b >= 2 && (*b == '"' || *b == '\'') && e[-1] == *b) {
        b++;
        e--;
    }
    uint32 n = (uint32)(e - b);
    if (n > size - 1)
        n = size - 1;
    memcpy(out, b, n);
    out[n] = 0;
    return n;
}
