// The host's date and time, the one source every emulated clock reads (the
// battery-backed clocks of the cartridges, the satellite stream date, the
// on-screen clock). Tests fix it so elapsed-time rules can be checked.
#pragma once
#include "port.h"

struct HostDateTime {
    int32 Year;     // e.g. 2026
    int32 Month;    // 1-12
    int32 Day;      // 1-31
    int32 Hour;     // 0-23
    int32 Minute;   // 0-59
    int32 Second;   // 0-60
    int32 WeekDay;  // 0 Sunday - 6 Saturday
    int32 YearDay;  // 0-365
};

// Seconds since 1970-01-01 00:00 UTC; 64-bit so no clock wraps in 2038.
int64 HostTimeNow();
// Local calendar time of t; false when the host cannot convert it.
bool HostLocalTime(int64 t, HostDateTime *out);
// Local calendar time back to seconds (fields out of range are normalised,
// as mktime does); -1 when it cannot be represented.
int64 HostMakeTime(const HostDateTime &local);

// Tests: a fixed time that HostTimeNow returns from now on; nullptr goes
// back to the real clock.
void HostTimeInject(const int64 *fixed);
