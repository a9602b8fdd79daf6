#include <sys/time.h>
#include <time.h>

#include <cmath>

#include "memory/VMPI.h"

double vmpiCurrentTimeMillisDouble() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    const double millis = (double(tv.tv_sec) + double(tv.tv_usec) / 1e6) * 1000.0;
    return double(int64_t(millis));
}

uint64_t vmpiCurrentTimeMillis() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000;
}

double vmpiLocalTimeOffset(double millis) {
    // Past this no valid time value needs an offset, and the seconds still
    // fit time_t with room to spare.
    static_assert(sizeof(time_t) >= 8, "instants past 2038 need 64-bit seconds");
    constexpr double kLimit = 8.64e15 + 86400000.0;
    if (!(millis >= -kLimit && millis <= kLimit))
        return 0.0;
    const time_t seconds = time_t(std::floor(millis / 1000.0));
    tm local;
    if (localtime_r(&seconds, &local) == nullptr)
        return 0.0;
    return double(local.tm_gmtoff) * 1000.0;
}

uint64_t vmpiTicks() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

uint64_t vmpiTicksPerSecond() {
    // The monotonic clock counts nanoseconds.
    return 1000000000u;
}
