// Calendar arithmetic shared by the cartridges' battery clocks. Both advance
// their digits by the host seconds elapsed since their last update, with the
// same split into days, hours, minutes and seconds, the same single carries
// and the same month walk (every year divisible by 4 is a leap year).
#pragma once
#include "port.h"

struct ClockCalendar {
    int64 Second, Minute, Hour;  // as the digits give them, normally 0-59, 0-59, 0-23
    int64 Day, Month, Year;      // day of month, 1-12, full year
};

// 29 for February of a year divisible by 4, 28 for other Februaries, 30 for
// April, June, September and November, 31 for every other value.
int32 ClockDaysInMonth(int64 month, int64 year);

// Seconds from then to now; 0 when the clock went backwards or stood still.
// Defined for any two values a file may hold.
int64 ClockElapsed(int64 then, int64 now);

// Adds elapsed seconds (> 0) to c and returns the whole days added, which
// the caller adds to its day of week. The day, month and year change only
// when a day is added.
int64 AdvanceClockCalendar(ClockCalendar &c, int64 elapsed);
