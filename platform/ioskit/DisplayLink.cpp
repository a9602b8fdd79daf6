#include "platform/ioskit/DisplayLink.h"

#include <utility>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"

namespace ioskit {

DisplayLink::DisplayLink(std::function<void()> callback) : m_callback(std::move(callback)) {}

DisplayLink::~DisplayLink() {
    stop();
}

void DisplayLink::start() {
    if (m_running)
        return;
    m_running = true;
    m_startMicroseconds = currentClock().monotonicMicroseconds();
    m_nextTick = 1;
    mainRunLoop().addDisplayLink(this);
}

void DisplayLink::stop() {
    if (!m_running)
        return;
    m_running = false;
    mainRunLoop().removeDisplayLink(this);
}

uint64_t DisplayLink::gridMicroseconds(uint64_t tick) const {
    return m_startMicroseconds + (tick * 1000000 + kRefreshesPerSecond / 2) / kRefreshesPerSecond;
}

uint64_t DisplayLink::nextTickMicroseconds() const {
    return gridMicroseconds(m_nextTick);
}

void DisplayLink::fire() {
    const uint64_t now = currentClock().monotonicMicroseconds();
    while (gridMicroseconds(m_nextTick) <= now)
        m_nextTick++;
    m_tickCount++;
    m_callback();
}

}  // namespace ioskit
