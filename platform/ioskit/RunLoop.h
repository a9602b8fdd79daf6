// The main thread's run loop: each turn runs the main-thread task queue,
// then waits on the installed clock for the next display-link tick and
// fires the links that are due. Headless runs and tests turn it for a span
// of clock time; on a virtual clock whose sleeps advance the time the span
// passes at once, tick by tick.
#pragma once

#include <cstdint>
#include <vector>

namespace ioskit {

class DisplayLink;

class RunLoop {
public:
    RunLoop() = default;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Turns the loop until the installed clock reaches the deadline
    // (monotonic microseconds); the ticks due at the deadline fire.
    void runUntil(uint64_t deadlineMicroseconds);
    void runForMilliseconds(uint64_t milliseconds);

    // The display links call these when they start and stop.
    void addDisplayLink(DisplayLink* link);
    void removeDisplayLink(DisplayLink* link);
    int displayLinkCount() const { return int(m_links.size()); }

private:
    // Fires every running link whose tick is due.
    void fireDueLinks(uint64_t now);

    std::vector<DisplayLink*> m_links;
};

// The process's main run loop.
RunLoop& mainRunLoop();

}  // namespace ioskit
