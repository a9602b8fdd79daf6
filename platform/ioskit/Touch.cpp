#include "platform/ioskit/Touch.h"

namespace ioskit {

void Touch::moveTo(Point location, double timestamp) {
    m_phase = location.x == m_location.x && location.y == m_location.y ? Phase::kStationary : Phase::kMoved;
    m_location = location;
    m_timestamp = timestamp;
}

void Touch::setPhase(Phase phase, double timestamp) {
    m_phase = phase;
    m_timestamp = timestamp;
}

}  // namespace ioskit
