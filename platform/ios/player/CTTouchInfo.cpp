#include "platform/ios/player/CTTouchInfo.h"

#include <atomic>
#include <cmath>

#include "memory/VMPI.h"

namespace {

// Unsigned, so that a long life of touches wraps instead of overflowing;
// the id is the counter's bits.
std::atomic<uint32_t> g_nextTouchId{0};

double distanceBetween(ioskit::Point a, ioskit::Point b) {
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

uint8_t stageOfPhase(ioskit::Touch::Phase phase) {
    switch (phase) {
        case ioskit::Touch::Phase::kBegan:
            return TouchEventData::kBegin | TouchEventData::kMove;
        case ioskit::Touch::Phase::kMoved:
            return TouchEventData::kMove;
        case ioskit::Touch::Phase::kEnded:
        case ioskit::Touch::Phase::kCancelled:
            return TouchEventData::kEnd;
        case ioskit::Touch::Phase::kStationary:
            break;
    }
    return 0;
}

}  // namespace

CTTouchInfo::CTTouchInfo(ioskit::Touch* touch)
    : m_touch(touch), m_initialPoint(touch->location()), m_id(int32_t(g_nextTouchId.fetch_add(1))) {}

float CTTouchInfo::motionDistance() const {
    return float(distanceBetween(m_initialPoint, currentPoint()));
}

double CTTouchInfo::distanceToPoint(ioskit::Point point) const {
    return distanceBetween(m_initialPoint, point);
}

double CTTouchInfo::initialDistanceToTouchWithInfo(const CTTouchInfo& other) const {
    return distanceToPoint(other.initialPoint());
}

double CTTouchInfo::distanceToTouchWithInfo(const CTTouchInfo& other) const {
    return distanceBetween(other.currentPoint(), currentPoint());
}

TouchEventData* CTTouchInfo::currentTouchEventData(ioskit::Point stagePoint) {
    m_data = TouchEventData();
    m_data.id = m_id;
    m_data.x = stagePoint.x;
    m_data.y = stagePoint.y;
    m_data.contactX = 1.0f;
    m_data.contactY = 1.0f;
    m_data.pressure = 1.0f;
    m_data.primaryPoint = m_isMouse;
    m_data.timestamp = vmpiCurrentTimeMillis();
    m_data.stage = stageOfPhase(m_touch->phase());
    return &m_data;
}

uint32_t CTTouchInfo::nextIdForTesting() {
    return g_nextTouchId.load();
}

void CTTouchInfo::setNextIdForTesting(uint32_t id) {
    g_nextTouchId.store(id);
}
