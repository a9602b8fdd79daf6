// The engine's clocks, sleeps and time-zone offsets. Every read, sleep and
// timed wait goes through ioskit's installed clock, so tests run them on a
// virtual clock.
#pragma once

#include <cstdint>

// The start-up time stamp in microseconds of the media clock, taken on the
// first call.
uint64_t getStartupTimestamp();
// Milliseconds since the start-up time stamp: the player's frame clock. It
// wraps to 0 after 2^31 ms (about 24.8 days); compare its values wrap-safe
// (elapsedMillisecondsSince).
int32_t getMillisecondsSinceStart();
// The time from `start` to `now`, both read from getMillisecondsSinceStart,
// across its wrap.
int32_t elapsedMillisecondsSince(int32_t start, int32_t now);
// The monotonic media clock in microseconds.
uint64_t getMediaTimeMicroseconds();
// Wall-clock milliseconds since 1970 UTC.
double getUtcMilliseconds();
// The zone's standard offset from UTC at the given instant, in ms (east
// positive), daylight saving left out.
double getTimeZoneOffset(double utcMilliseconds);
// 3,600,000 when the zone is in daylight saving time at the given instant,
// else 0.
double getDaylightSavingOffset(double utcMilliseconds);

void sleepMilliseconds(uint32_t milliseconds);
void yieldThread();
