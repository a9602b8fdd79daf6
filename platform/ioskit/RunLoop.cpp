#include "platform/ioskit/RunLoop.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/DisplayLink.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "platform/ioskit/Timer.h"

namespace ioskit {

namespace {

// Sleeps until the deadline; on a clock that runs by itself a task posted
// meanwhile ends the sleep early, so work handed back by another thread
// waits for no timer or refresh. False when it ended early.
bool sleepUntilTaskOr(Clock& clock, uint64_t deadlineMicroseconds) {
    if (clock.standsStillUntilMoved()) {
        clock.sleepUntil(deadlineMicroseconds);
        return true;
    }
    mainThreadQueue().waitForTaskUntil(deadlineMicroseconds);
    return clock.monotonicMicroseconds() >= deadlineMicroseconds;
}

}  // namespace

void RunLoop::runUntil(uint64_t deadlineMicroseconds) {
    Clock& clock = currentClock();
    m_stopRequested = false;
    for (;;) {
        if (m_eventPump)
            m_eventPump();
        mainThreadQueue().runPending();
        if (m_stopRequested)
            return;
        const uint64_t now = clock.monotonicMicroseconds();
        const uint64_t next = nextEvent();
        if (next > deadlineMicroseconds) {
            if (now < deadlineMicroseconds && !sleepUntilTaskOr(clock, deadlineMicroseconds))
                continue;
            mainThreadQueue().runPending();
            return;
        }
        if (next > now && !sleepUntilTaskOr(clock, next))
            continue;
        fireDueLinks(clock.monotonicMicroseconds());
        fireDueTimers(clock.monotonicMicroseconds());
    }
}

uint64_t RunLoop::nextEvent() {
    std::erase_if(m_timers, [](const std::shared_ptr<Timer>& timer) { return !timer->isValid(); });
    uint64_t next = std::numeric_limits<uint64_t>::max();
    for (DisplayLink* link : m_links)
        next = std::min(next, link->nextTickMicroseconds());
    for (const std::shared_ptr<Timer>& timer : m_timers) {
        next = std::min(next, timer->fireMicroseconds());
    }
    return next;
}

void RunLoop::runForMilliseconds(uint64_t milliseconds) {
    runUntil(currentClock().monotonicMicroseconds() + milliseconds * 1000);
}

void RunLoop::run() {
    // Turns of at most one refresh, so that window events wait no longer
    // than a frame even while nothing is scheduled.
    constexpr uint64_t kLongestTurnMicroseconds = 1000000 / 60;
    do
        runUntil(currentClock().monotonicMicroseconds() + kLongestTurnMicroseconds);
    while (!m_stopRequested);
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

void RunLoop::fireDueTimers(uint64_t now) {
    // Callbacks may schedule and invalidate timers: fire from a copy, which
    // also keeps each timer alive while it fires.
    const std::vector<std::shared_ptr<Timer>> due = m_timers;
    for (const std::shared_ptr<Timer>& timer : due) {
        if (timer->isValid() && timer->fireMicroseconds() <= now)
            timer->fire();
    }
}

void RunLoop::addTimer(std::shared_ptr<Timer> timer) {
    m_timers.push_back(std::move(timer));
}

void RunLoop::addDisplayLink(DisplayLink* link) {
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
}

void RunLoop::removeDisplayLink(DisplayLink* link) {
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void performOnMainThread(std::function<void()> task) {
    mainThreadQueue().post(std::move(task));
}

void performAfterDelay(double delaySeconds, std::function<void()> task) {
    Timer::scheduled(delaySeconds, false, std::move(task));
}

RunLoop& mainRunLoop() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

}  // namespace ioskit
