// Clock-chip tests: the host clock fixed at a chosen time, and put back to
// the real clock afterwards.
#pragma once
#include <gtest/gtest.h>

#include "hostclock.h"

struct CalendarTime {
    int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

class FixedHostClock : public ::testing::Test {
protected:
    int64 Now = 1'800'000'000;  // any fixed start; only differences matter

    void SetUp() override { HostTimeInject(&Now); }
    void TearDown() override { HostTimeInject(nullptr); }

    void SetNow(int64 t)
    {
        Now = t;
        HostTimeInject(&Now);
    }
    void Advance(int64 seconds) { SetNow(Now + seconds); }
};
