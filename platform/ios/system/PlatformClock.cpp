#include "platform/ios/system/PlatformClock.h"

#include <sched.h>
#include <time.h>

#include <cmath>

#include "platform/ioskit/Clock.h"

namespace {

constexpr double kClockWrap = 2147483648.0;  // 2^31 ms
constexpr double kDaylightSavingMilliseconds = 3600000.0;

bool localTime(double utcMilliseconds, tm& local) {
    // Past this no valid time value needs an offset, and its seconds fit
    // time_t (a larger double would not convert).
    constexpr double kLimit = 8.64e15 + 86400000.0;
    if (!(utcMilliseconds >= -kLimit && utcMilliseconds <= kLimit))
        return false;
    const time_t seconds = time_t(std::floor(utcMilliseconds / 1000.0));
    return localtime_r(&seconds, &local) != nullptr;
}

}  // namespace

uint64_t getStartupTimestamp() {
    static const uint64_t timestamp = getMediaTimeMicroseconds();
    return timestamp;
}

int32_t getMillisecondsSinceStart() {
    // The stamp first: on the first call it is taken now, and a time read
    // before it would lie before the start (a huge unsigned difference).
    const uint64_t startup = getStartupTimestamp();
    const uint64_t elapsed = getMediaTimeMicroseconds() - startup;
    const double milliseconds = std::fmod(double(elapsed) * 0.001, kClockWrap);
    // Rounding the last half millisecond before the wrap up lands on the wrap.
    const long rounded = std::lrint(milliseconds);
    return rounded >= long(kClockWrap) ? 0 : int32_t(rounded);
}

int32_t elapsedMillisecondsSince(int32_t start, int32_t now) {
    return int32_t((uint32_t(now) - uint32_t(start)) & 0x7FFFFFFFu);
}

uint64_t getMediaTimeMicroseconds() {
    return ioskit::currentClock().monotonicMicroseconds();
}

double getUtcMilliseconds() {
    return ioskit::currentClock().utcMilliseconds();
}

double getTimeZoneOffset(double utcMilliseconds) {
    tm local;
    if (!localTime(utcMilliseconds, local))
        return 0;
    return double(local.tm_gmtoff) * 1000.0 - getDaylightSavingOffset(utcMilliseconds);
}

double getDaylightSavingOffset(double utcMilliseconds) {
    tm local;
    if (!localTime(utcMilliseconds, local))
        return 0;
    return local.tm_isdst > 0 ? kDaylightSavingMilliseconds : 0;
}

void sleepMilliseconds(uint32_t milliseconds) {
    ioskit::currentClock().sleepUntil(ioskit::deadlineAfterMilliseconds(milliseconds));
}

void yieldThread() {
    sched_yield();
}
