// The gestures of CTTouchInput: the swipe of a lone touch, the transform
// gestures of two touches and the two-finger tap.
#include <cmath>

#include "display/geometry/FixedPoint.h"
#include "platform/ios/player/CTInputSink.h"
#include "platform/ios/player/CTTouchInfo.h"
#include "platform/ios/player/CTTouchInput.h"
#include "platform/ioskit/Timer.h"
#include "player/input/InputRecords.h"

namespace {

constexpr float kSwipeAlongPoints = 64;
constexpr float kSwipeAcrossPoints = 32;
// _currentTransformGesture while a swipe is reported.
constexpr int32_t kSwipeGesture = 8;

}  // namespace

void CTTouchInput::reportGesture(CTGestureType type, GestureEventData& data, ioskit::Point viewPoint) {
    // The point is truncated in view points and again in stage pixels.
    const ioskit::Point stage =
        scaledPoint({float(truncateToInt32(viewPoint.x)), float(truncateToInt32(viewPoint.y))});
    data.x = truncateToInt32(stage.x);
    data.y = truncateToInt32(stage.y);
    m_sink->onGestureEvent(type, data);
}

void CTTouchInput::checkForSwipeGesture() {
    const CTTouchInfo& info = *m_touchInfo[0];
    const float dx = info.currentPoint().x - info.initialPoint().x;
    const float dy = info.currentPoint().y - info.initialPoint().y;
    GestureEventData data;
    if (std::fabs(dx) >= kSwipeAlongPoints && std::fabs(dy) <= kSwipeAcrossPoints) {
        data.offsetX = dx > 0 ? 1.0f : -1.0f;
        data.offsetY = 0;
    } else if (std::fabs(dy) >= kSwipeAlongPoints && std::fabs(dx) <= kSwipeAcrossPoints) {
        data.offsetX = 0;
        data.offsetY = dy > 0 ? 1.0f : -1.0f;
    } else {
        return;  // not yet: the next move checks again
    }
    m_couldBeTwoFingerTapBegin = false;
    stopTwoFingerTouchTimer();
    m_currentTransformGesture = kSwipeGesture;
    data.isTransform = true;
    data.scaleX = data.scaleY = 1.0f;
    data.phase = GestureEventData::kAll;
    reportGesture(CTGestureType::kSwipe, data, info.initialPoint());
    m_couldBeSwipe = false;  // one swipe per touch
    m_currentTransformGesture = 0;
}

void CTTouchInput::updateMultiTouchTransformGesture() {
    const CTTouchInfo& info0 = *m_touchInfo[0];
    const CTTouchInfo& info1 = *m_touchInfo[1];
    m_gestureState.addTransform(CTTransform(info0, info1, m_viewHeight));
    GestureEventData data;
    data.isTransform = true;
    data.phase = GestureEventData::kUpdate;
    const ioskit::Point centre{
        float(truncateToInt32(double(info0.initialPoint().x + info1.initialPoint().x) * 0.5)),
        float(truncateToInt32(double(info0.initialPoint().y + info1.initialPoint().y) * 0.5))};
    float value = 0;
    uint8_t phase = 0;
    if (m_gestureState.hasZoom(&value, &phase)) {
        data.scaleX = data.scaleY = value;
        data.phase = phase;
        reportGesture(CTGestureType::kZoom, data, centre);
    }
    if (m_gestureState.hasRotation(&value, &phase)) {
        data.rotation = value;
        data.phase = phase;
        reportGesture(CTGestureType::kRotate, data, centre);
    }
    ioskit::Point pan;
    if (m_gestureState.hasPan(&pan, &phase)) {
        data.offsetX = pan.x;
        data.offsetY = pan.y;
        data.phase = phase;
        reportGesture(CTGestureType::kPan, data, centre);
    }
}

void CTTouchInput::endMultiTouchTransformGesture() {
    m_gestureState.end();
    updateMultiTouchTransformGesture();
    for (const auto& info : m_touchInfo)
        info->setTransformGestureInput(false);
    m_currentTransformGesture = 0;
    m_couldBeTwoFingerTapBegin = false;
    m_couldBeTwoFingerTapEnd = false;
}

void CTTouchInput::reportTwoFingerTap() {
    stopTwoFingerTouchTimer();
    m_couldBeTwoFingerTapEnd = false;
    GestureEventData data;
    data.phase = GestureEventData::kAll;
    data.isTransform = false;
    reportGesture(CTGestureType::kTwoFingerTap, data, m_twoFingerTap);
}

void CTTouchInput::startTwoFingerTouchTimer() {
    // One window at a time: a timer left scheduled would outlive its view.
    stopTwoFingerTouchTimer();
    m_twoFingerTouchTimer = ioskit::Timer::scheduled(
        kTwoFingerTapSeconds, false, [this] { m_sink->enter([this] { twoFingerTouchTimerDidFire(); }); });
}

void CTTouchInput::stopTwoFingerTouchTimer() {
    if (m_twoFingerTouchTimer)
        m_twoFingerTouchTimer->invalidate();
    m_twoFingerTouchTimer.reset();
}

void CTTouchInput::twoFingerTouchTimerDidFire() {
    m_twoFingerTouchTimer.reset();
    m_couldBeTwoFingerTapBegin = false;
    m_couldBeTwoFingerTapEnd = false;
}
