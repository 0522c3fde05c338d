#include "files.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <dirent.h>
#endif
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

uint32 FileWriteFailures;

namespace {

// Temporary files are named "<target's name>.tamrikov-tmp.XXXXXX": a form
// no other program makes, so the clean-up below never takes a file that is
// not ours. Where that would pass the longest name the folder takes, or the
// system's limit on the whole path, the target's name is cut and a hash of
// it whole keeps the temporary its own:
// "<start of the name>.tamrikov-tmp.<8 hex digits>.XXXXXX".
constexpr char kTempMarker[] = ".tamrikov-tmp.";
constexpr size_t kTempHashChars = 8;
// A temporary untouched for this long belongs to a write that was killed;
// a younger one may be another running copy's write in progress. Each write
// removes its target's stale ones before it starts.
constexpr time_t kStaleTempSeconds = 60;

// Keeps the first failure's errno: the calls that clean up after it must
// not replace the reason a caller reports.
struct FirstError {
    int Error = 0;
    void Note(int error)
    {
        if (!Error)
            Error = error ? error : EIO;
    }
    bool Fail()
    {
        errno = Error ? Error : EIO;
        FileWriteFailures++;
        return false;
    }
};

#ifdef _WIN32
// The system's error of the last call as the C library's errno value.
int ErrnoOfLastError()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
    }
}
#endif

// The file a write of path replaces: a symbolic link is followed, link by
// link, so the save stays a link and the file it names (in a synced folder,
// on another disk) gets the new bytes. A link whose file is missing names
// the file to create. False with errno set (ELOOP for a loop).
bool ResolveTarget(const char *path, char *out, size_t size)
{
    std::string target = path;
#ifndef _WIN32
    for (int hops = 0;; hops++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return false;
            break;  // nothing there: the file is made at this name
        }
        // A write replaces a plain file only: a folder, a FIFO (whose
        // open would wait for a reader) or a device is refused at once.
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode)) {
            errno = ENOTSUP;
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hops == 40) {  // as many links as the system itself follows
            errno = ELOOP;
            return false;
        }
        char link[4200];
        const ssize_t length = readlink(target.c_str(), link, sizeof link);
        if (length < 0)
            return false;
        if ((size_t)length >= sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        link[length] = 0;
        // A relative link is relative to the folder holding the link.
        const size_t slash = target.rfind('/');
        if (link[0] == '/' || slash == std::string::npos)
            target = link;
        else
            target = target.substr(0, slash + 1) + link;
    }
#endif
    // Windows: the name is used as it stands; links to saves are rare there
    // and would need their reparse data read.
    if (target.size() >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    memcpy(out, target.c_str(), target.size() + 1);
    return true;
}

// The folder of path and its last part.
void SplitPath(const char *path, std::string &folder, std::string &name)
{
    const std::string whole = path;
#ifdef _WIN32
    const size_t slash = whole.find_last_of("/\\");
#else
    const size_t slash = whole.rfind('/');
#endif
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
    name = slash == std::string::npos ? whole : whole.substr(slash + 1);
}

// The limits the system sets on a name in folder and on a whole path (the
// ending zero counted).
void NameLimits(const std::string &folder, size_t &nameLimit, size_t &pathLimit)
{
#ifdef _WIN32
    (void)folder;
    nameLimit = MAX_PATH - 5;  // 255, counted in characters: never fewer bytes
    pathLimit = MAX_PATH;
#else
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    nameLimit = longest > 0 ? (size_t)longest : 255;
    pathLimit = PATH_MAX;
#endif
}

// The bytes before the name that count towards the path's limit: on
// Windows the limit is on the full path, so a relative path counts the
// current folder too.
size_t PrefixLength(const char *path, size_t nameLength)
{
#ifdef _WIN32
    char full[2 * MAX_PATH];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (length >= sizeof full)
        return length;  // the size it needs: past any limit
    if (length >= nameLength)
        return length - nameLength;
#endif
    return strlen(path) - nameLength;
}

// Where a name may be cut without splitting a character: never inside a
// UTF-8 sequence, nor (Windows) between a double-byte character's halves.
size_t CharacterBoundary(const std::string &name, size_t at)
{
#ifdef _WIN32
    size_t i = 0;
    while (i < at) {
        const size_t next = i + (IsDBCSLeadByte((BYTE)name[i]) && i + 1 < name.size() ? 2 : 1);
        if (next > at)
            break;
        i = next;
    }
    return i;
#else
    while (at > 0 && ((unsigned char)name[at] & 0xC0) == 0x80)
        at--;
    return at;
#endif
}

}  // namespace

std::string TemporaryStemFor(const std::string &name, size_t prefixLength, size_t nameLimit, size_t pathLimit)
{
    const size_t marker = sizeof kTempMarker - 1;
    const size_t pathRoom = pathLimit > prefixLength + 1 ? pathLimit - 1 - prefixLength : 0;
    const size_t longest = pathRoom < nameLimit ? pathRoom : nameLimit;
    if (name.size() + marker + TEMPORARY_RANDOM_CHARS <= longest)
        return name + kTempMarker;
    const size_t shortest = marker + kTempHashChars + 1 + TEMPORARY_RANDOM_CHARS;
    if (longest < shortest)
        return std::string();  // not even the shortest temporary fits
    const size_t room = longest - shortest;
    uint32 hash = 2166136261u;  // FNV-1a
    for (const char c : name)
        hash = (hash ^ (unsigned char)c) * 16777619u;
    char digits[kTempHashChars + 2];
    snprintf(digits, sizeof digits, "%08x.", (unsigned)hash);
    return name.substr(0, CharacterBoundary(name, room < name.size() ? room : name.size())) + kTempMarker + digits;
}

namespace {

// The stem of the temporaries of the file at path, whose last part is name:
// empty when none fits the system's limits.
std::string TemporaryStem(const char *path, const std::string &folder, const std::string &name)
{
    size_t nameLimit, pathLimit;
    NameLimits(folder, nameLimit, pathLimit);
    return TemporaryStemFor(name, PrefixLength(path, name.size()), nameLimit, pathLimit);
}

// Whether entry is a temporary of the file whose temporaries have stem.
bool IsTemporaryOf(const char *entry, const std::string &stem)
{
    if (strlen(entry) != stem.size() + TEMPORARY_RANDOM_CHARS ||
        stem.compare(0, std::string::npos, entry, stem.size()) != 0)
        return false;
    for (size_t i = stem.size(); entry[i]; i++)
        if (!isalnum((unsigned char)entry[i]))
            return false;
    return true;
}

// Removes the temporaries of path that writes killed before their rename
// left behind. Links are removed, never followed; folders stay.
void RemoveStaleTemporaries(const char *path)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    const std::string stem = TemporaryStem(path, folder, name);
    if (stem.empty())
        return;  // no temporary of it can be made
    const time_t before = time(nullptr) - kStaleTempSeconds;
#ifdef _WIN32
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\" + stem + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryOf(found.cFileName, stem))
            continue;
        // FILETIME counts 100 ns steps from 1601.
        const uint64 ticks = (uint64)found.ftLastWriteTime.dwHighDateTime << 32 | found.ftLastWriteTime.dwLowDateTime;
        const time_t written = (time_t)(ticks / 10000000u - 11644473600u);
        if (written <= before)
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
#else
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR *dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return;
    }
    while (const dirent *entry = readdir(dir)) {
        struct stat st;
        if (IsTemporaryOf(entry->d_name, stem) && fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && st.st_mtime <= before)
            unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(dir);
#endif
}

}  // namespace

bool FileIsReadOnly(const char *path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
#ifdef _WIN32
    return !(st.st_mode & _S_IWRITE);
#else
    return !(st.st_mode & S_IWUSR);
#endif
}

const char *FileErrorText(int error)
{
    return error ? std::strerror(error) : "unknown error";
}

bool CheckFileToWrite(const char *path, char *target, size_t size, bool *existed)
{
    if (existed)
        *existed = false;
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    if (!ResolveTarget(path, target, size))
        return false;
    // A file its owner may not write is the player's lock: it stays as it
    // is, even for root, whom the system would let write it.
    if (FileIsReadOnly(target)) {
        errno = EACCES;
        return false;
    }
    struct stat st;
    if (existed)
        *existed = stat(target, &st) == 0;
    return true;
}

bool BeginFile(PendingFile &pending, const char *path)
{
    pending.File = nullptr;
    pending.Path[0] = pending.TempPath[0] = 0;
    FirstError error;
    if (!CheckFileToWrite(path, pending.Path, sizeof pending.Path, nullptr)) {
        error.Note(errno);
        return error.Fail();
    }
    // Killed writes' temporaries go first, whether this write succeeds or
    // not: on a full disk they may hold the room it needs.
    RemoveStaleTemporaries(pending.Path);
    std::string folder, name;
    SplitPath(pending.Path, folder, name);
    const std::string stem = TemporaryStem(pending.Path, folder, name);
    if (stem.empty() || snprintf(pending.TempPath, sizeof pending.TempPath, "%.*s%sXXXXXX",
                                 (int)(strlen(pending.Path) - name.size()), pending.Path,
                                 stem.c_str()) >= (int)sizeof pending.TempPath) {
        error.Note(ENAMETOOLONG);
        return error.Fail();
    }
    // A name of its own: never a link planted at a fixed name, never the
    // temporary file of another running copy.
    const int fd = mkstemp(pending.TempPath);
    if (fd < 0) {
        error.Note(errno);
        return error.Fail();
    }
    pending.File = fdopen(fd, "wb");
    if (!pending.File) {
        error.Note(errno);
        close(fd);
        std::remove(pending.TempPath);
        return error.Fail();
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
    if (FlushFileBuffers((HANDLE)_get_osfhandle(_fileno(f))) != 0)
        return true;
    errno = ErrnoOfLastError();
    return false;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// The folder's entry for the renamed file on the disk as well.
void FlushFolderOf(const char *path)
{
#ifndef _WIN32
    std::string folder, name;
    SplitPath(path, folder, name);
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
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return true;
    errno = ErrnoOfLastError();
    return false;
#else
    return std::rename(from, to) == 0;
#endif
}

}  // namespace

bool FinishFile(PendingFile &pending, bool ok)
{
    FirstError error;
    if (!pending.File) {
        error.Note(errno);  // BeginFile's reason
        return error.Fail();
    }
    // A caller's own failed write left its reason in errno.
    if (!ok)
        error.Note(errno);
    if (!FlushToDisk(pending.File)) {
        error.Note(errno);
        ok = false;
    }
    if (std::fclose(pending.File) != 0) {
        error.Note(errno);
        ok = false;
    }
    pending.File = nullptr;
    // A file made read-only while it was being written stays as well.
    if (ok && FileIsReadOnly(pending.Path)) {
        error.Note(EACCES);
        ok = false;
    }
    // The new file keeps the permissions of the file it replaces (a private
    // save stays private); a new one gets the usual ones rather than
    // mkstemp's 0600.
    if (ok) {
        struct stat st;
        int mode;
        if (stat(pending.Path, &st) == 0 && S_ISREG(st.st_mode)) {
            mode = (int)(st.st_mode & 0777);
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            mode = (int)(0666 & ~mask);
        }
        if (chmod(pending.TempPath, mode) != 0 || !MoveOver(pending.TempPath, pending.Path)) {
            error.Note(errno);
            ok = false;
        }
    }
    if (!ok) {
        std::remove(pending.TempPath);
        return error.Fail();
    }
    FlushFolderOf(pending.Path);
    return true;
}

bool RemoveSavedFile(const char *path)
{
    char target[4200];
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    if (!ResolveTarget(path, target, sizeof target))
        return false;
    if (FileIsReadOnly(target)) {
        errno = EACCES;  // the player's lock holds against removal too
        return false;
    }
    return std::remove(target) == 0 || errno == ENOENT;
}

bool WriteWholeFile(const char *path, const void *data, size_t size)
{
    PendingFile pending;
    if (!BeginFile(pending, path))
        return false;
    return FinishFile(pending, std::fwrite(data, 1, size, pending.File) == size);
}

#ifndef _WIN32
namespace {

// A descriptor of path opened with flags, without waiting (a FIFO never
// blocks), kept only when it is a plain file: -1 with errno EISDIR for
// anything else, or the open's own errno. Blocking again once kept.
int OpenPlainFile(const char *path, int flags)
{
    const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace
#endif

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
    // Opened without waiting, so a FIFO never blocks.
    return OpenPlainFile(path, O_RDONLY);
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
    if (FileIsReadOnly(path)) {
        errno = EACCES;  // the player's lock, even for root
        return nullptr;
    }
#ifdef _WIN32
    return gzopen(path, "wb");
#else
    // Without waiting: a FIFO with no reader fails at once, one with a
    // reader is refused, as is anything but a plain file.
    const int fd = OpenPlainFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return nullptr;
    gzFile stream = gzdopen(fd, "wb");
    if (!stream)
        close(fd);
    return stream;
#endif
}

int OpenFileInPlace(const char *path, bool *existed)
{
    char target[4200];
    if (!CheckFileToWrite(path, target, sizeof target, existed))
        return -1;
#ifdef _WIN32
    return open(target, O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
#else
    return OpenPlainFile(target, O_WRONLY | O_CREAT | O_TRUNC);
#endif
}
