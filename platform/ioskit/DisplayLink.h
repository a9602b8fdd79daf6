// A display link: a timer that fires on every refresh of the (headless)
// display, 60 times a second on the installed clock. Its ticks lie on a
// fixed grid from its start, so rounding never drifts them; a tick that a
// slow callback missed is skipped, as a display skips a refresh. A running
// link fires from the main run loop (RunLoop.h), on the main thread.
#pragma once

#include <cstdint>
#include <functional>

namespace ioskit {

class DisplayLink {
public:
    static constexpr uint64_t kRefreshesPerSecond = 60;

    // The callback must not hold collected pointers.
    explicit DisplayLink(std::function<void()> callback);
    // Stops the link.
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // The first tick comes one refresh after now.
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // The time of the next tick, on the installed clock's monotonic time.
    uint64_t nextTickMicroseconds() const;
    // Runs the callback for the due tick and moves to the first tick after
    // now. The run loop calls it.
    void fire();
    uint64_t tickCount() const { return m_tickCount; }

private:
    uint64_t gridMicroseconds(uint64_t tick) const;

    std::function<void()> m_callback;
    uint64_t m_startMicroseconds = 0;
    uint64_t m_nextTick = 1;
    uint64_t m_tickCount = 0;
    bool m_running = false;
};

}  // namespace ioskit
