#include "platform/ioskit/RunLoop.h"

#include <algorithm>
#include <limits>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/DisplayLink.h"
#include "platform/ioskit/MainThreadQueue.h"

namespace ioskit {

void RunLoop::runUntil(uint64_t deadlineMicroseconds) {
    Clock& clock = currentClock();
    for (;;) {
        mainThreadQueue().runPending();
        const uint64_t now = clock.monotonicMicroseconds();
        uint64_t next = std::numeric_limits<uint64_t>::max();
        for (DisplayLink* link : m_links)
            next = std::min(next, link->nextTickMicroseconds());
        if (next > deadlineMicroseconds) {
            if (now < deadlineMicroseconds)
                clock.sleepUntil(deadlineMicroseconds);
            mainThreadQueue().runPending();
            return;
        }
        if (next > now)
            clock.sleepUntil(next);
        fireDueLinks(clock.monotonicMicroseconds());
    }
}

void RunLoop::runForMilliseconds(uint64_t milliseconds) {
    runUntil(currentClock().monotonicMicroseconds() + milliseconds * 1000);
}

void RunLoop::fireDueLinks(uint64_t now) {
    // A callback may stop links (its own among them): fire from a copy,
    // skipping those stopped meanwhile.
    const std::vector<DisplayLink*> due = m_links;
    for (DisplayLink* link : due) {
        if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
            continue;
        if (link->nextTickMicroseconds() <= now)
            link->fire();
    }
}

void RunLoop::addDisplayLink(DisplayLink* link) {
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
}

void RunLoop::removeDisplayLink(DisplayLink* link) {
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

RunLoop& mainRunLoop() {
    static RunLoop loop;
    return loop;
}

}  // namespace ioskit
