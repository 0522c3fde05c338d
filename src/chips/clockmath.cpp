#include "clockmath.h"

#include <limits>

namespace {

// 48 months hold exactly one leap February: 4 x 365 + 1 days.
constexpr int64 DAYS_PER_LEAP_CYCLE = 1461;

} // namespace

int32 ClockDaysInMonth(int64 month, int64 year)
{
    switch (month) {
    case 2: return year % 4 == 0 ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

int64 ClockElapsed(int64 then, int64 now)
{
    if (now <= then)
        return 0;
    const uint64 e = (uint64)now - (uint64)then;
    return e > (uint64)std::numeric_limits<int64>::max() ? std::numeric_limits<int64>::max() : (int64)e;
}

int64 AdvanceClockCalendar(ClockCalendar &c, int64 e)
{
    if (e <= 0)
        return 0;
    // A whole day stays in the hours when it is exactly one day: the hour
    // carry then adds it, as the chips' own counting does.
    int64 days = 0, hours = 0, minutes = 0;
    if (e > 86400) {
        days = e / 86400;
        e %= 86400;
    }
    if (e > 3600) {
        hours = e / 3600;
        e %= 3600;
    }
    if (e > 60) {
        minutes = e / 60;
        e %= 60;
    }
    int64 seconds = e + c.Second;
    if (seconds >= 60) {
        seconds -= 60;
        minutes++;
    }
    minutes += c.Minute;
    if (minutes >= 60) {
        minutes -= 60;
        hours++;
    }
    hours += c.Hour;
    if (hours >= 24) {
        hours -= 24;
        days++;
    }
    c.Second = seconds;
    c.Minute = minutes;
    c.Hour = hours;
    if (days <= 0)
        return 0;

    // The month walk, with whole four-year cycles taken at once so that a
    // clock decades behind (or a stored time of any value) costs no more
    // than one cycle of steps.
    int64 day = c.Day + days;
    int64 month = c.Month, year = c.Year;
    while (day > ClockDaysInMonth(month, year)) {
        if (month >= 1 && month <= 12 && day > DAYS_PER_LEAP_CYCLE) {
            const int64 cycles = (day - 1) / DAYS_PER_LEAP_CYCLE;
            day -= cycles * DAYS_PER_LEAP_CYCLE;
            year += 4 * cycles;
            continue;
        }
        day -= ClockDaysInMonth(month, year);
        if (++month > 12) {
            month = 1;
            year++;
        }
    }
    c.Day = day;
    c.Month = month;
    c.Year = year;
    return days;
}
