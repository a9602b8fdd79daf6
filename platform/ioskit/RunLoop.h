// The main thread's run loop: each turn runs the main-thread task queue,
// then waits on the installed clock for the next display-link tick or timer
// fire date and fires the links and timers that are due. Headless runs and tests turn it for a span
// of clock time; on a virtual clock whose sleeps advance the time the span
// passes at once, tick by tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ioskit {

class DisplayLink;
class Timer;

class RunLoop {
public:
    RunLoop() = default;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Turns the loop until the installed clock reaches the deadline
    // (monotonic microseconds); the ticks due at the deadline fire.
    void runUntil(uint64_t deadlineMicroseconds);
    void runForMilliseconds(uint64_t milliseconds);
    // Turns the loop until stop() is asked (a played application's loop).
    void run();
    // Ends run() or runUntil() after the turn that asked it.
    void stop() { m_stopRequested = true; }

    // Runs at the start of every turn: a window takes its events here.
    void setEventPump(std::function<void()> pump) { m_eventPump = std::move(pump); }

    // The display links call these when they start and stop.
    void addDisplayLink(DisplayLink* link);
    void removeDisplayLink(DisplayLink* link);
    int displayLinkCount() const { return int(m_links.size()); }
    // Timer::scheduled calls this; the loop holds the timer until it is
    // invalid.
    void addTimer(std::shared_ptr<Timer> timer);
    int timerCount() const { return int(m_timers.size()); }

private:
    // Fires every running link whose tick is due.
    void fireDueLinks(uint64_t now);
    // Fires every valid timer whose date is due.
    void fireDueTimers(uint64_t now);
    // The earliest tick or fire date still to come; lets invalid timers go.
    uint64_t nextEvent();

    std::vector<DisplayLink*> m_links;
    std::vector<std::shared_ptr<Timer>> m_timers;
    std::function<void()> m_eventPump;
    bool m_stopRequested = false;
};

// Runs the task on the main thread on the run loop's next turn (from any
// thread); the task must not hold collected pointers.
void performOnMainThread(std::function<void()> task);
// On the main thread: runs the task once on the main run loop after the
// delay.
void performAfterDelay(double delaySeconds, std::function<void()> task);

// The process's main run loop.
RunLoop& mainRunLoop();

}  // namespace ioskit
