// The one clock of the process. Every clock read, timed wait and sleep of the
// platform goes through the installed clock, so tests can run all of them on
// a virtual clock that they advance by hand.
#pragma once

#include <cstdint>

namespace ioskit {

class TimedCondition;

class Clock {
public:
    virtual ~Clock() = default;

    // Microseconds of a clock that never goes back; its zero is arbitrary.
    virtual uint64_t monotonicMicroseconds() const = 0;
    // Wall-clock time in milliseconds since 1970-01-01 UTC.
    virtual double utcMilliseconds() const = 0;
    // Blocks the calling thread until the monotonic clock reaches the deadline.
    virtual void sleepUntil(uint64_t deadlineMicroseconds) = 0;
    // Called with the condition's mutex held. Waits until the condition is
    // signalled or the monotonic clock reaches the deadline; answers true
    // when the deadline has passed. Like every condition wait it may also
    // return early without either, so callers test their own state again.
    virtual bool waitUntil(TimedCondition& condition, uint64_t deadlineMicroseconds) = 0;
    // True when the time moves only when someone moves it (a virtual
    // clock): only then does "what is due now" ever stay put long enough
    // for another thread to finish it, so only then may anyone wait for it.
    virtual bool standsStillUntilMoved() const { return false; }
};

// The installed clock; the system clock unless a test installed another.
Clock& currentClock();
// Installs a clock for the whole process (null: the system clock) and
// returns the one that was installed. The clock must outlive its use.
Clock* installClock(Clock* clock);

// Deadline helper: the monotonic time `milliseconds` from now.
uint64_t deadlineAfterMilliseconds(uint64_t milliseconds);

}  // namespace ioskit
