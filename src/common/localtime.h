// The local calendar time of a moment, thread-safe on every system the
// program builds for (Windows has localtime_s where POSIX has localtime_r).
#pragma once
#include <ctime>

inline bool LocalTimeOf(std::time_t when, std::tm &out)
{
#ifdef _WIN32
    return localtime_s(&out, &when) == 0;
#else
    return localtime_r(&when, &out) != nullptr;
#endif
}
