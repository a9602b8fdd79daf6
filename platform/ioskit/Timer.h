// A run-loop timer: fires its callback on the main thread from the main run
// loop (RunLoop.h), once or repeatedly, on the installed clock. Timers are
// scheduled, invalidated and fired on the main thread only. The run loop
// keeps a scheduled timer alive until it is invalidated or, for a one-shot
// timer, until it has fired; the holder keeps its own reference to
// invalidate it.
//
// A repeating timer's fire dates lie on a grid of its interval from the
// moment it was scheduled; fire dates a slow run loop missed are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ioskit {

class Timer {
public:
    // Intervals below this many microseconds are raised to it.
    static constexpr uint64_t kMinimumIntervalMicroseconds = 100;

    // Schedules a timer on the main run loop; the first fire is one interval
    // from now. The callback must not hold collected pointers.
    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats,
                                            std::function<void()> callback);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Stops the timer for good; it never fires again. Safe from its own
    // callback.
    void invalidate();
    bool isValid() const { return m_valid; }
    bool repeats() const { return m_repeats; }
    uint64_t intervalMicroseconds() const { return m_interval; }
    uint64_t fireMicroseconds() const { return m_fireAt; }
    // Runs the callback when the timer is still valid and moves to the next
    // fire date (a one-shot timer is invalid afterwards). The run loop calls
    // it.
    void fire();

private:
    Timer(uint64_t intervalMicroseconds, bool repeats, std::function<void()> callback);

    std::function<void()> m_callback;
    uint64_t m_interval;
    uint64_t m_fireAt = 0;
    bool m_repeats;
    bool m_valid = true;
};

}  // namespace ioskit
