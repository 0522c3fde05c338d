/*
 * Reads the time as seconds from the system or from an injected value, and converts between
 * seconds and local calendar fields. HostTimeInject sets the flag and value that HostTimeNow
 * checks on each call; the conversions use neither.
 */
#include "hostclock.h"
#include "localtime.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<bool> Injected{false};
std::atomic<int64> InjectedTime{0};
}

int64 HostTimeNow()
{
    if (Injected.load(std::memory_order_acquire))
        return InjectedTime.load(std::memory_order_relaxed);
    return (int64)std::time(nullptr);
}

bool HostLocalTime(int64 t, HostDateTime *out)
{
    if (!out)
        return false;
    const std::time_t when = (std::time_t)t;
    std::tm tm{};
    if (!LocalTimeOf(when, tm))
        return false;
    out->Year = tm.tm_year + 1900;
    out->Month = tm.tm_mon + 1;
    out->Day = tm.tm_mday;
    out->Hour = tm.tm_hour;
    out->Minute = tm.tm_min;
    out->Second = tm.tm_sec;
    out->WeekDay = tm.tm_wday;
    out->YearDay = tm.tm_yday;
    return true;
}

int64 HostMakeTime(const HostDateTime &local)
{
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so January 2026 becomes 126 and 0.
    tm.tm_year = local.Year - 1900;
    tm.tm_mon = local.Month - 1;
    tm.tm_mday = local.Day;
    tm.tm_hour = local.Hour;
    tm.tm_min = local.Minute;
    tm.tm_sec = local.Second;
    // A negative value leaves mktime to determine whether daylight saving applies.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return t == (std::time_t)-1 ? -1 : (int64)t;
}

void HostTimeInject(const int64 *fixed)
{
    if (fixed) {
        InjectedTime.store(*fixed, std::memory_order_relaxed);
        // Released after the value is stored, so a reader that acquires true also sees this time.
        Injected.store(true, std::memory_order_release);
    } else {
        Injected.store(false, std::memory_order_release);
    }
}
