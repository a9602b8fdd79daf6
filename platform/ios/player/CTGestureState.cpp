#include "platform/ios/player/CTGestureState.h"

#include <cmath>

namespace {

constexpr float kRotateThresholdDegrees = 6;
constexpr float kZoomThresholdPoints = 16;
constexpr float kPanThresholdPoints = 20;
constexpr uint8_t kPhaseUpdate = 1;
constexpr uint8_t kPhaseBegin = 2;
constexpr uint8_t kPhaseEnd = 4;

}  // namespace

void CTGestureState::begin() {
    m_currentTransform = CTTransform();
    m_previousTransform = CTTransform();
    m_currentGesture = 0;
    m_previousGesture = 0;
    m_ended = false;
}

void CTGestureState::addTransform(const CTTransform& transform) {
    m_previousTransform = m_currentTransform;
    m_currentTransform = transform;
    m_previousGesture = m_currentGesture;
    if (m_currentGesture != kPan) {
        if ((m_currentGesture & kRotate) == 0 && std::fabs(transform.rotation()) > kRotateThresholdDegrees)
            m_currentGesture |= kRotate;
        if ((m_currentGesture & kZoom) == 0 && std::fabs(transform.zoomDistance()) > kZoomThresholdPoints)
            m_currentGesture |= kZoom;
    }
    if (m_currentGesture == 0 && transform.absoluteTranslation() > kPanThresholdPoints)
        m_currentGesture |= kPan;
}

float CTGestureState::rotation() const {
    return m_currentTransform.rotation() - m_previousTransform.rotation();
}

float CTGestureState::scale() const {
    return m_currentTransform.scale() - m_previousTransform.scale() + 1;
}

ioskit::Point CTGestureState::translation() const {
    return {m_currentTransform.translation().x - m_previousTransform.translation().x,
            m_currentTransform.translation().y - m_previousTransform.translation().y};
}

uint8_t CTGestureState::phaseOf(int32_t gesture) const {
    if (m_ended)
        return kPhaseEnd;
    return (m_previousGesture & gesture) != 0 ? kPhaseUpdate : kPhaseBegin;
}

bool CTGestureState::hasZoom(float* value, uint8_t* phase) const {
    if ((m_currentGesture & kZoom) == 0)
        return false;
    *phase = phaseOf(kZoom);
    *value = m_ended ? 1 : scale();
    return m_ended || *value != 1 || *phase == kPhaseBegin;
}

bool CTGestureState::hasRotation(float* value, uint8_t* phase) const {
    if ((m_currentGesture & kRotate) == 0)
        return false;
    *phase = phaseOf(kRotate);
    *value = m_ended ? 0 : rotation();
    return m_ended || *value != 0 || *phase == kPhaseBegin;
}

bool CTGestureState::hasPan(ioskit::Point* value, uint8_t* phase) const {
    if ((m_currentGesture & kPan) == 0)
        return false;
    *value = translation();
    *phase = phaseOf(kPan);
    return m_ended || *phase == kPhaseBegin || value->x != 0 || value->y != 0;
}
