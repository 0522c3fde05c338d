// Kernel objects (named mutex, semaphore), the multimedia timers, the clocks
// and the process calls the program makes.
//
// A semaphore keeps its count and maximum under its own lock, so the timer
// thread's releases and the window thread's probes see one count. The
// multimedia timer callbacks run on a thread of their own, as on the system;
// with a fake clock they run when the backend lets time pass.
#include "hostcore.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

// Implements the Win32 calls the program makes on top of POSIX, the C++ standard library and a set
// of Backend functions that supply the clock, module path and process-wide names. Handles are
// plain pointers to KernelObject, checked against a set of live ones before use. Timers sit in one
// shared list, which a thread drains in real time and HostRunDueTimers drains when called; a
// callback may release a semaphore that WaitForSingleObject is waiting on. The calls that set an
// error code keep it per thread. The rest translates paths, file details, times and system queries
// into the shapes Windows callers expect.
const GUID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace {

enum class ObjectKind { Mutex, Semaphore, Process, Thread };

// Mutexes and semaphores share this one shape. A mutex is stored with Count 0 and Maximum 1, but
// the code here doesn't read them: waiting on a mutex succeeds at once.
struct KernelObject {
    ObjectKind Kind;
    std::string Name;
    // Guarded by ObjectsLock, not by Lock. Opening an existing name adds one, CloseHandle takes
    // one away, and the object is deleted at zero.
    int References;
    void *Claim;               // the process-wide name, for a named mutex
    // Guards Count, and is the lock that waits on Released give up while they sleep.
    std::mutex Lock;
    std::condition_variable Released;
    LONG Count;
    LONG Maximum;
};

// Guards LiveObjects, the name search and the reference counts. A semaphore's count has its own
// lock, so a long wait doesn't hold up the creating or closing of other objects.
std::mutex ObjectsLock;
std::unordered_set<KernelObject *> LiveObjects;
thread_local DWORD LastError;

// These two stand for the current process and thread. They are not entered in LiveObjects, so
// Lookup and CloseHandle refuse them and nothing tries to delete static storage.
KernelObject ProcessObject{ObjectKind::Process, "", 1, nullptr, {}, {}, 0, 0};
KernelObject ThreadObject{ObjectKind::Thread, "", 1, nullptr, {}, {}, 0, 0};

// A live object of the kind asked for, with one more reference; null for a
// handle that is not one.
KernelObject *Lookup(HANDLE handle, ObjectKind kind)
{
    std::lock_guard<std::mutex> guard(ObjectsLock);
    KernelObject *o = (KernelObject *)handle;
    // The set is searched by address first, and o->Kind is read only after a match, so a stale or
    // made-up handle is not dereferenced.
    if (!LiveObjects.count(o) || o->Kind != kind)
        return nullptr;
    return o;
}

// The caller must hold ObjectsLock. The kind is part of the match, so a mutex and a semaphore may
// carry the same name, and unnamed objects are passed over.
KernelObject *FindNamed(const char *name, ObjectKind kind)
{
    for (KernelObject *o : LiveObjects)
        if (o->Kind == kind && !o->Name.empty() && o->Name == name)
            return o;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Multimedia timers
// ---------------------------------------------------------------------------

struct MediaTimer {
    UINT Id;
    // In milliseconds, while DueUs is in microseconds; hence the factor of 1000 wherever the two
    // meet.
    uint32_t Period;
    LPTIMECALLBACK Callback;
    DWORD_PTR User;
    bool Periodic;
    uint64_t DueUs;
};

// Lock guards the fields below it. Changed serves two kinds of waiter: the timer thread, waiting
// for a new or earlier due time, and timeKillEvent, waiting for a callback to end. That is why it
// is signalled with notify_all.
struct MediaTimerState {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<MediaTimer> Timers;
    UINT NextId = 1;
    UINT Running = 0;          // id whose callback runs now
    // Lets timeKillEvent recognise a call made from inside a callback, where waiting for that
    // callback to end would deadlock.
    std::thread::id RunningOn;
    std::thread Thread;
    bool Stop = false;
    bool Started = false;

    ~MediaTimerState()
    {
        {
            // Stop is set under the lock so the timer thread can't check it, find it false and
            // then miss the wake-up. The lock must be released before the join, since the thread
            // needs it to finish.
            std::lock_guard<std::mutex> guard(Lock);
            Stop = true;
        }
        Changed.notify_all();
        if (Thread.joinable())
            Thread.join();
    }
};

MediaTimerState Media;

// Runs every callback due at now; called with the lock held.
void RunDue(std::unique_lock<std::mutex> &lock, uint64_t now)
{
    for (;;) {
        MediaTimer *due = nullptr;
        // Takes the earliest due timer on each pass, so callbacks run in order of due time. The
        // search starts afresh each time because a callback may have added or killed timers.
        for (MediaTimer &t : Media.Timers)
            if (t.DueUs <= now && (!due || t.DueUs < due->DueUs))
                due = &t;
        if (!due)
            return;
        // A copy, because the callback runs unlocked and may change the vector, which would leave
        // the due pointer dangling.
        const MediaTimer t = *due;
        // Rescheduling comes before the callback, so the callback can kill its own timer and it
        // stays dead. The next due time counts from the previous one, not from now, which keeps
        // small delays from adding up.
        if (t.Periodic)
            due->DueUs += (uint64_t)t.Period * 1000;
        else
            Media.Timers.erase(Media.Timers.begin() + (due - Media.Timers.data()));
        Media.Running = t.Id;
        Media.RunningOn = std::this_thread::get_id();
        // Unlocked so the callback can itself call timeSetEvent or timeKillEvent, which take this
        // lock.
        lock.unlock();
        t.Callback(t.Id, 0, t.User, 0, 0);
        lock.lock();
        Media.Running = 0;
        // Wakes a timeKillEvent that is waiting for this callback. For the step below, take a 10
        // ms timer due at 0 and now at 35 ms: the first run moves it to 10, then 10 + 10 < 35 sets
        // it to 35, so it runs once more and is next due at 45. That makes two callbacks, not
        // four.
        Media.Changed.notify_all();
        // A periodic timer that is behind by more than a period catches up
        // at once, as the system's does; the callback counts what it missed.
        for (MediaTimer &m : Media.Timers)
            if (m.Id == t.Id && m.Periodic && m.DueUs + (uint64_t)m.Period * 1000 < now)
                m.DueUs = now;
    }
}

void TimerThread()
{
    std::unique_lock<std::mutex> lock(Media.Lock);
    while (!Media.Stop) {
        // UINT64_MAX stands for no timers, in which case the thread sleeps until signalled. Any
        // wake-up, even a spurious one, comes back here and works out the next due time again.
        uint64_t next = UINT64_MAX;
        for (const MediaTimer &t : Media.Timers)
            next = std::min(next, t.DueUs);
        const uint64_t now = BackendMicroseconds();
        if (next == UINT64_MAX)
            Media.Changed.wait(lock);
        else if (next > now)
            Media.Changed.wait_for(lock, std::chrono::microseconds(next - now));
        else
            RunDue(lock, now);
    }
}

}  // namespace

// Runs the callbacks on the calling thread, and returns once nothing is due at the time read on
// entry.
void HostRunDueTimers()
{
    std::unique_lock<std::mutex> lock(Media.Lock);
    RunDue(lock, BackendMicroseconds());
}

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

DWORD GetLastError() { return LastError; }
void SetLastError(DWORD error) { LastError = error; }

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR name)
{
    std::lock_guard<std::mutex> guard(ObjectsLock);
    if (name && *name) {
        // An existing mutex is handed out again as the same pointer, so each successful create
        // needs its own CloseHandle.
        if (KernelObject *o = FindNamed(name, ObjectKind::Mutex)) {
            o->References++;
            LastError = ERROR_ALREADY_EXISTS;
            return o;
        }
    }
    KernelObject *o = new KernelObject{ObjectKind::Mutex, name ? name : "", 1, nullptr, {}, {}, 0, 1};
    // Set before the claim, since a refused claim overwrites it. The caller gets a usable handle
    // either way and tells the cases apart through GetLastError.
    LastError = ERROR_SUCCESS;
    // Another process of this program holding the name counts as an
    // existing object too.
    if (name && *name && !BackendClaimName(name, &o->Claim))
        LastError = ERROR_ALREADY_EXISTS;
    LiveObjects.insert(o);
    return o;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        LastError = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(ObjectsLock);
    if (name && *name) {
        // Opening an existing semaphore ignores the counts passed in; it keeps its own count and
        // maximum.
        if (KernelObject *o = FindNamed(name, ObjectKind::Semaphore)) {
            o->References++;
            LastError = ERROR_ALREADY_EXISTS;
            return o;
        }
    }
    KernelObject *o =
        new KernelObject{ObjectKind::Semaphore, name ? name : "", 1, nullptr, {}, {}, initialCount, maximumCount};
    LiveObjects.insert(o);
    LastError = ERROR_SUCCESS;
    return o;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    KernelObject *o = Lookup(semaphore, ObjectKind::Semaphore);
    if (!o) {
        LastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    if (releaseCount <= 0) {
        LastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(o->Lock);
        // Written as a subtraction so that a large releaseCount can't overflow the sum. With
        // Maximum 10 and Count 9, releasing 2 compares 9 > 8 and fails, leaving the count and
        // previousCount untouched.
        if (o->Count > o->Maximum - releaseCount) {
            LastError = ERROR_TOO_MANY_POSTS;
            return FALSE;
        }
        if (previousCount)
            *previousCount = o->Count;
        o->Count += releaseCount;
    }
    o->Released.notify_one();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    if (Lookup(handle, ObjectKind::Mutex))
        return WAIT_OBJECT_0;  // the program only uses its mutex as a name
    KernelObject *o = Lookup(handle, ObjectKind::Semaphore);
    if (!o) {
        LastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(o->Lock);
    // Both branches go on only with Count above zero and the lock held, so the decrement at the
    // end can't take it negative. A timeout of 0 is a plain probe: it takes a count if there is
    // one and otherwise returns WAIT_TIMEOUT.
    if (BackendRealTime()) {
        auto ready = [o] { return o->Count > 0; };
        if (milliseconds == INFINITE)
            o->Released.wait(lock, ready);
        else if (!o->Released.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
            return WAIT_TIMEOUT;
    } else {
        // Fake clock: the wait lets time pass a millisecond at a time, so the
        // timers that fall due meanwhile release counts as they would. An
        // endless wait gives up after a minute of fake time.
        const DWORD limit = milliseconds == INFINITE ? 60000 : milliseconds;
        for (DWORD waited = 0; o->Count == 0 && waited < limit; waited++) {
            // Released while time advances, because a timer callback run meanwhile may call
            // ReleaseSemaphore, which takes this same lock.
            lock.unlock();
            BackendAdvance(1);
            lock.lock();
        }
        if (o->Count == 0)
            return WAIT_TIMEOUT;
    }
    o->Count--;
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(ObjectsLock);
    KernelObject *o = (KernelObject *)handle;
    if (!LiveObjects.count(o)) {
        LastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    // The name claimed from the backend is given back with the last reference, so closing one of
    // several handles to a mutex keeps the name held.
    if (--o->References == 0) {
        LiveObjects.erase(o);
        if (o->Claim)
            BackendReleaseName(o->Claim);
        delete o;
    }
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (BackendRealTime())
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else
        BackendAdvance(milliseconds);
}

// ---------------------------------------------------------------------------
// Timers and clocks
// ---------------------------------------------------------------------------

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000000;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }

// Returns the timer's id, or 0 on failure. Of the flags, TIME_PERIODIC alone is read. A zero delay
// is refused; as a period it would keep RunDue looping, since the due time would not move on.
MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (!callback || delay == 0)
        return 0;
    std::lock_guard<std::mutex> guard(Media.Lock);
    const UINT id = Media.NextId++;
    // After the unsigned counter wraps, 0 is skipped because callers read it as failure.
    if (Media.NextId == 0)
        Media.NextId = 1;
    Media.Timers.push_back(MediaTimer{id, delay, callback, user, (flags & TIME_PERIODIC) != 0,
                                      BackendMicroseconds() + (uint64_t)delay * 1000});
    // The thread starts with the first timer set in real time and is then kept for later ones. It
    // can't touch the list until this function releases the lock.
    if (BackendRealTime() && !Media.Started) {
        Media.Started = true;
        Media.Thread = std::thread(TimerThread);
    }
    Media.Changed.notify_all();
    return id;
}

MMRESULT timeKillEvent(UINT id)
{
    std::unique_lock<std::mutex> lock(Media.Lock);
    auto &t = Media.Timers;
    const size_t before = t.size();
    // Removal comes before the wait, so a periodic timer can't start another callback once the
    // running one ends.
    t.erase(std::remove_if(t.begin(), t.end(), [id](const MediaTimer &m) { return m.Id == id; }), t.end());
    // As on the system, a callback that runs now has finished when this
    // returns (unless the callback kills its own timer).
    if (Media.RunningOn != std::this_thread::get_id())
        Media.Changed.wait(lock, [id] { return Media.Running != id; });
    Media.Changed.notify_all();
    return t.size() != before ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

// The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days of the backend's
// clock. Compare times by unsigned subtraction.
DWORD timeGetTime() { return (DWORD)(BackendMicroseconds() / 1000); }

BOOL QueryPerformanceCounter(LARGE_INTEGER *counter)
{
    if (!counter)
        return FALSE;
    counter->QuadPart = BackendCounter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = BackendCounterFrequency();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Process
// ---------------------------------------------------------------------------

void OutputDebugStringA(LPCSTR text)
{
    if (text)
        BackendDebugOutput(text);
}

// Crashes and sanitizer reports stay visible: the filter is kept and never
// installed into anything.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    // Starts as null, so the first call returns null and later ones return the filter set before.
    static LPTOP_LEVEL_EXCEPTION_FILTER current;
    LPTOP_LEVEL_EXCEPTION_FILTER old = current;
    current = filter;
    return old;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char path[4096];
    if (!getcwd(path, sizeof path))
        return 0;
    const DWORD length = (DWORD)strlen(path);
    // If the buffer is missing or too small, returns the size needed with the terminator; on
    // success, the length without it. For "/home", a size of 5 returns 6 and copies nothing, while
    // a size of 6 copies and returns 5.
    if (!buffer || size <= length)
        return length + 1;
    memcpy(buffer, path, length + 1);
    return length;
}

// Removes empty parts, "." and, where the file system allows, ".." from an absolute path; a
// relative path comes back unchanged. "/a//b/./c/" becomes "/a/b/c". A ".." is checked on disk, so
// the result can depend on links and on which folders exist.
std::string HostNormalPath(const std::string &path)
{
    if (path.empty() || path[0] != '/')
        return path;
    std::vector<std::string> parts;  // the path so far, normal
    // Rebuilds a path from the first count parts; with none it gives "/".
    auto joined = [&parts](size_t count) {
        std::string out;
        for (size_t i = 0; i < count; i++)
            out += "/" + parts[i];
        return out.empty() ? std::string("/") : out;
    };
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name != "..") {
            parts.push_back(name);
            continue;
        }
        if (parts.empty())
            continue;  // the root is its own parent
        // The parent the system goes to: a link's target decides it. The
        // names written are kept where they lead to the same folder; a
        // ".." after what is no folder stays, naming nothing as it did.
        const std::string here = joined(parts.size()), up = here + "/..";
        struct stat system, written;
        // Once a ".." has been kept, the ones after it are kept too, since dropping one would
        // cancel the wrong name.
        if (parts.back() == ".." || stat(up.c_str(), &system) != 0) {
            parts.push_back(name);
            continue;
        }
        // The same device and inode mean the same folder. For "/a/b/..", if "/a/b/.." and "/a"
        // match, "b" is simply dropped. If "/a/b" is a link to "/x/y", they differ and the real
        // parent "/x" replaces the parts.
        if (stat(joined(parts.size() - 1).c_str(), &written) == 0 && written.st_dev == system.st_dev &&
            written.st_ino == system.st_ino) {
            parts.pop_back();
            continue;
        }
        char *real = realpath(up.c_str(), nullptr);
        if (!real) {
            parts.push_back(name);
            continue;
        }
        parts.clear();
        // Splits the resolved path at its slashes. For a bare "/" the single part is empty and is
        // skipped, leaving no parts, which joined turns back into the root.
        for (const char *p = real; *p;) {
            const char *slash = strchr(p + 1, '/');
            const std::string part = slash ? std::string(p + 1, slash) : std::string(p + 1);
            if (!part.empty())
                parts.push_back(part);
            if (!slash)
                break;
            p = slash;
        }
        free(real);
    }
    return joined(parts.size());
}

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR *filePart)
{
    if (filePart)
        *filePart = nullptr;
    if (!name || !*name)
        return 0;
    std::string path = name;
    if (path[0] != '/') {
        char folder[4096];
        if (!getcwd(folder, sizeof folder))
            return 0;
        path = std::string(folder) + "/" + path;
    }
    path = HostNormalPath(path);
    const DWORD length = (DWORD)path.size();
    // Same size rule as GetCurrentDirectoryA. filePart stays null when nothing is copied and also
    // for the root, which has no last name; for "/a/b" it points at "b" inside the caller's
    // buffer.
    if (!buffer || size <= length)
        return length + 1;
    memcpy(buffer, path.c_str(), length + 1);
    if (filePart && path != "/")
        *filePart = buffer + path.rfind('/') + 1;
    return length;
}

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    const uint32_t length = BackendModulePath(buffer, size);
    // A path that doesn't fit leaves an empty string and returns size, so a caller can tell it
    // from a failure, which returns 0.
    if (length == 0 || length >= size) {
        buffer[0] = 0;
        return length >= size ? size : 0;
    }
    return length;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    return path && mkdir(path, 0777) == 0;
}

namespace {
// 100-ns intervals from 1601 to 1970.
constexpr int64_t FILETIME_UNIX_EPOCH = 116444736000000000LL;
// Splits the tick count into two 32-bit halves, and FromFileTime joins them again: 0x100000002
// becomes high 1, low 2. High is widened before the shift, which would otherwise push its bits
// out.
FILETIME ToFileTime(int64_t ticks) { return FILETIME{(DWORD)ticks, (DWORD)((uint64_t)ticks >> 32)}; }
int64_t FromFileTime(const FILETIME &t) { return (int64_t)((uint64_t)t.dwHighDateTime << 32 | t.dwLowDateTime); }
// Its address serves as the one find handle; the value is not used.
int FindToken;
}  // namespace

// The system's file names ignore case; here a name that is not there as
// written is looked for in its folder without regard to case.
static bool StatIgnoringCase(const char *path, struct stat *st)
{
    if (stat(path, st) == 0)
        return true;
    const char *slash = strrchr(path, '/');
    // Keeps the trailing slash so an entry name can be appended directly: "/a/B.txt" splits into
    // "/a/" and "B.txt". Case is ignored for the last name alone; the folder must be written as it
    // is on disk.
    const std::string folder = slash ? std::string(path, (size_t)(slash - path + 1)) : std::string("./");
    const char *name = slash ? slash + 1 : path;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(dir))
        if (strcasecmp(entry->d_name, name) == 0 && stat((folder + entry->d_name).c_str(), st) == 0) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

// Looks up a single name, without expanding wildcards, and keeps no search state; hence the shared
// token returned as the handle.
HANDLE FindFirstFileA(LPCSTR path, WIN32_FIND_DATAA *data)
{
    struct stat st;
    if (!path || !data || !StatIgnoringCase(path, &st))
        return INVALID_HANDLE_VALUE;
    *data = WIN32_FIND_DATAA{};
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // A tick is 100 ns, so seconds are multiplied by 10,000,000 and nanoseconds divided by 100. A
    // file changed 1.5 s after the Unix epoch adds 15,000,000 ticks. This one time fills all three
    // time fields.
    const int64_t write = FILETIME_UNIX_EPOCH + (int64_t)st.st_mtim.tv_sec * 10000000 + st.st_mtim.tv_nsec / 100;
    data->ftLastWriteTime = data->ftCreationTime = data->ftLastAccessTime = ToFileTime(write);
    data->nFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
    data->nFileSizeLow = (DWORD)st.st_size;
    const char *slash = strrchr(path, '/');
    snprintf(data->cFileName, sizeof data->cFileName, "%s", slash ? slash + 1 : path);
    return (HANDLE)&FindToken;
}

BOOL FindClose(HANDLE find) { return find == (HANDLE)&FindToken; }

BOOL FileTimeToLocalFileTime(const FILETIME *utc, FILETIME *local)
{
    if (!utc || !local)
        return FALSE;
    // The offset is looked up for the file's own moment rather than for today, so daylight saving
    // follows the date being converted. An offset of 32400 s (UTC+9) adds 324,000,000,000 ticks.
    const time_t seconds = (time_t)((FromFileTime(*utc) - FILETIME_UNIX_EPOCH) / 10000000);
    struct tm parts;
    if (!localtime_r(&seconds, &parts))
        return FALSE;
    *local = ToFileTime(FromFileTime(*utc) + (int64_t)parts.tm_gmtoff * 10000000);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME *time, SYSTEMTIME *out)
{
    if (!time || !out)
        return FALSE;
    // From 1970 on, the milliseconds are what is left below a whole second: 15,000,000 ticks past
    // the epoch / 10000 = 1500, and % 1000 gives 500. The struct tm counts years from 1900 and
    // months from 0, hence the + 1900 and + 1.
    const int64_t ticks = FromFileTime(*time);
    const time_t seconds = (time_t)((ticks - FILETIME_UNIX_EPOCH) / 10000000);
    struct tm parts;
    if (ticks < 0 || !gmtime_r(&seconds, &parts))
        return FALSE;
    *out = SYSTEMTIME{(WORD)(parts.tm_year + 1900), (WORD)(parts.tm_mon + 1), (WORD)parts.tm_wday, (WORD)parts.tm_mday,
                      (WORD)parts.tm_hour, (WORD)parts.tm_min, (WORD)parts.tm_sec,
                      (WORD)((ticks - FILETIME_UNIX_EPOCH) / 10000 % 1000)};
    return TRUE;
}

// No drive letters here: every path is on the one fixed file system.
UINT GetDriveTypeA(LPCSTR) { return DRIVE_FIXED; }

// The per-user application-data folder is the XDG configuration folder.
HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (!path || folder != CSIDL_APPDATA)
        return E_FAIL;
    const char *config = getenv("XDG_CONFIG_HOME");
    const char *home = getenv("HOME");
    int n;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME. The caller's buffer must hold
    // 260 characters, as no size is passed in.
    if (config && config[0] == '/')
        n = snprintf(path, 260, "%s", config);
    else if (home && *home)
        n = snprintf(path, 260, "%s/.config", home);
    else
        return E_FAIL;
    // snprintf returns the length it wanted, so 260 or more means the path was cut; it is cleared
    // rather than returned as a wrong folder.
    if (n <= 0 || n >= 260) {
        path[0] = 0;
        return E_FAIL;
    }
    return S_OK;
}

// English unless the environment asks for Japanese.
LANGID GetSystemDefaultLangID()
{
    // Only the first two letters count, so "ja_JP.UTF-8" selects Japanese; an unset LANG gives
    // English.
    const char *lang = getenv("LANG");
    return lang && strncmp(lang, "ja", 2) == 0 ? 0x411 : 0x409;
}

BOOL GetVersionExA(OSVERSIONINFOA *info)
{
    // The caller must fill in dwOSVersionInfoSize beforehand, as with the Windows call.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA))
        return FALSE;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

HANDLE GetCurrentProcess() { return &ProcessObject; }
HANDLE GetCurrentThread() { return &ThreadObject; }

BOOL GetProcessAffinityMask(HANDLE, PDWORD_PTR processMask, PDWORD_PTR systemMask)
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // The lower bound covers sysconf returning -1, and the upper one keeps the shift below 64
    // bits, where it would be undefined. Four processors give (1 << 4) - 1 = 0xF.
    const int n = (int)std::clamp<long>(count, 1, 63);
    const DWORD_PTR mask = ((DWORD_PTR)1 << n) - 1;
    if (processMask)
        *processMask = mask;
    if (systemMask)
        *systemMask = mask;
    return TRUE;
}

// Affinity and priority are requests the layer accepts and does not act on:
// the emulation never pins itself or asks for a real-time scheduler here.
BOOL SetProcessAffinityMask(HANDLE, DWORD_PTR mask) { return mask != 0; }
// Callers expect the previous mask, with 0 meaning failure, so any non-zero request is answered
// with 1.
DWORD_PTR SetThreadAffinityMask(HANDLE, DWORD_PTR mask) { return mask ? 1 : 0; }
BOOL SetPriorityClass(HANDLE, DWORD) { return TRUE; }
BOOL SetThreadPriority(HANDLE, int) { return TRUE; }

void YieldProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    // Tells the processor that this is a spin-wait loop; on other architectures the function does
    // nothing.
    __builtin_ia32_pause();
#endif
}

// Every load fails, so callers must have a path that works without the library.
HMODULE LoadLibraryA(LPCSTR) { return nullptr; }
FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }
BOOL FreeLibrary(HMODULE) { return FALSE; }

UINT SetErrorMode(UINT mode)
{
    static UINT current;
    const UINT previous = current;
    current = mode;
    return previous;
}

void InitCommonControls() {}
