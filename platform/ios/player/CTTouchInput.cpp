#include "platform/ios/player/CTTouchInput.h"

#include <cmath>
#include <utility>

#include <algorithm>

#include "platform/ios/player/CTInputSink.h"
#include "platform/ios/player/CTTouchInfo.h"
#include "platform/ioskit/Timer.h"

CTTouchInput::CTTouchInput(CTInputSink* sink) : m_sink(sink) {}

CTTouchInput::~CTTouchInput() {
    // The run loop may still hold the timers, whose callbacks name this.
    if (m_hoverTimer)
        m_hoverTimer->invalidate();
    stopTwoFingerTouchTimer();
}

void CTTouchInput::setGeometry(float deviceScale, float scaleFactorX, float scaleFactorY, float viewHeight) {
    m_deviceScale = deviceScale;
    m_scaleFactorX = scaleFactorX;
    m_scaleFactorY = scaleFactorY;
    m_viewHeight = viewHeight;
}

void CTTouchInput::setHoverDelegate(std::function<bool(ioskit::Touch*)> mayHover,
                                    std::function<void(ioskit::Touch*)> didHover) {
    m_touchMayHover = std::move(mayHover);
    m_touchDidHover = std::move(didHover);
}

ioskit::Point CTTouchInput::scaledPoint(ioskit::Point windowPoint) const {
    const ioskit::Point viewPoint = m_viewTransform.inverseMap(windowPoint.x, windowPoint.y);
    ioskit::Point pixels{viewPoint.x * m_deviceScale, viewPoint.y * m_deviceScale};
    if (m_fullScreenScale > 0)
        pixels = {float(std::lrint(pixels.x / m_fullScreenScale)), float(std::lrint(pixels.y / m_fullScreenScale))};
    return {pixels.x / m_scaleFactorX, pixels.y / m_scaleFactorY};
}

float CTTouchInput::fullScreenScale(float screenWidth, float screenHeight, bool landscape, float sourceWidth,
                                    float sourceHeight) {
    if (landscape)
        std::swap(screenWidth, screenHeight);
    const float kx = screenWidth / sourceWidth;
    const float ky = screenHeight / sourceHeight;
    return kx < ky ? kx : ky;
}

CTTouchInfo* CTTouchInput::infoForTouch(ioskit::Touch* touch) const {
    for (const auto& info : m_touchInfo) {
        if (info->touch() == touch)
            return info.get();
    }
    return nullptr;
}

ioskit::Point CTTouchInput::moviePointForTouch(ioskit::Touch* touch) const {
    const CTTouchInfo* info = infoForTouch(touch);
    return scaledPoint(info != nullptr ? info->currentPoint() : ioskit::Point{});
}

void CTTouchInput::sendTouchRecord(CTTouchInfo* info) {
    m_sink->onTouchEvent(*info->currentTouchEventData(moviePointForTouch(info->touch())));
}

void CTTouchInput::endInfoForTouch(ioskit::Touch* touch) {
    auto found = std::find_if(m_touchInfo.begin(), m_touchInfo.end(),
                              [&](const auto& info) { return info->touch() == touch; });
    if (found == m_touchInfo.end())
        return;
    sendTouchRecord(found->get());
    if (m_mouseTouchInfo == found->get())
        m_mouseTouchInfo = nullptr;
    m_touchInfo.erase(found);
}

void CTTouchInput::removeAllInfo() {
    m_touchInfo.clear();
    m_mouseTouchInfo = nullptr;
}

void CTTouchInput::touchesBegan(const Touches& touches, size_t touchesForView) {
    m_sink->enter([&] {
        if (touchesForView == touches.size()) {
            std::lock_guard<std::recursive_mutex> lock(m_touchesSyncLock);
            m_activeTouchCount = 0;
            removeAllInfo();
        }
        Touches sorted = touches;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](ioskit::Touch* a, ioskit::Touch* b) { return a->timestamp() < b->timestamp(); });
        for (ioskit::Touch* touch : sorted) {
            auto info = std::make_unique<CTTouchInfo>(touch);
            info->setMouse(m_touchInfo.empty());
            CTTouchInfo* added = info.get();
            m_touchInfo.push_back(std::move(info));
            if (added->isMouse()) {
                m_mouseTouchInfo = added;
                if (m_hoverTimer)
                    m_hoverTimer->invalidate();
                if (m_touchMayHover && m_touchMayHover(touch))
                    m_hoverTimer =
                        ioskit::Timer::scheduled(kHoverSeconds, false, [this] { hoverTimerDidFire(); });
                else
                    mouseEvent(CTInputSink::kTouchMouseDown, touch);
            }
            sendTouchRecord(added);
        }
        if (m_touchInfo.size() == 1) {
            m_couldBeTwoFingerTapBegin = true;
            m_couldBeSwipe = true;
            startTwoFingerTouchTimer();
        } else {
            stopTwoFingerTouchTimer();
            m_couldBeTwoFingerTapBegin = false;
            m_couldBeSwipe = false;
            m_couldBeTwoFingerTapEnd = m_touchInfo.size() == 2;
        }
        std::lock_guard<std::recursive_mutex> lock(m_touchesSyncLock);
        m_activeTouchCount += int32_t(touches.size());
    });
}

void CTTouchInput::touchesMoved(const Touches& touches) {
    m_sink->enter([&] {
        bool anyTransformInput = false;
        for (ioskit::Touch* touch : touches) {
            CTTouchInfo* info = infoForTouch(touch);
            if (info == nullptr || touch->phase() == ioskit::Touch::Phase::kStationary)
                continue;
            if (info->isMouse()) {
                mouseEvent(CTInputSink::kTouchMouseMove, touch);
                if (m_couldBeSwipe)
                    checkForSwipeGesture();
            }
            sendTouchRecord(info);
            anyTransformInput |= info->isTransformGestureInput();
        }
        if (m_touchInfo.size() != 2)
            return;
        if (anyTransformInput) {
            updateMultiTouchTransformGesture();
        } else if (m_currentTransformGesture == 0 &&
                   (m_touchInfo[0]->motionDistance() > 20 || m_touchInfo[1]->motionDistance() > 20)) {
            m_gestureState.begin();
            updateMultiTouchTransformGesture();
            m_touchInfo[0]->setTransformGestureInput(true);
            m_touchInfo[1]->setTransformGestureInput(true);
        }
    });
}

void CTTouchInput::touchesEnded(const Touches& touches) {
    m_sink->enter([&] {
        std::lock_guard<std::recursive_mutex> lock(m_touchesSyncLock);
        if (++m_touchesEndedRecursionDepth > 0)
            m_didRecurseTouchesEnded = true;
        if (m_activeTouchCount > 0) {
            m_activeTouchCount -= int32_t(touches.size());
            if (m_hoverTimer && m_hoverTimer->isValid()) {
                if (m_mouseTouchInfo != nullptr)
                    mouseEvent(CTInputSink::kTouchMouseDown, m_mouseTouchInfo->touch());
                m_hoverTimer->invalidate();
                m_hoverTimer.reset();
            }
            if (m_couldBeTwoFingerTapBegin) {
                stopTwoFingerTouchTimer();
                m_couldBeTwoFingerTapBegin = false;
            } else if (m_touchInfo.size() == 2) {
                const ioskit::Point p0 = m_touchInfo[0]->initialPoint(), p1 = m_touchInfo[1]->initialPoint();
                m_twoFingerTap = {(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
                m_couldBeTwoFingerTapEnd = true;
                startTwoFingerTouchTimer();
            }
            for (ioskit::Touch* touch : touches) {
                CTTouchInfo* info = infoForTouch(touch);
                if (info != nullptr && info->isMouse()) {
                    mouseEvent(CTInputSink::kTouchMouseUp, touch);
                    if (touch->tapCount() == 2)
                        doubleClick(touch);
                    m_mouseTouchInfo = nullptr;
                }
                if (m_didRecurseTouchesEnded && m_activeTouchCount < 1)
                    break;
                // A nested end may have removed the record meanwhile.
                info = infoForTouch(touch);
                if (info != nullptr && info->isTransformGestureInput())
                    endMultiTouchTransformGesture();
                else if (m_currentTransformGesture == 8)
                    m_currentTransformGesture = 0;
                endInfoForTouch(touch);
            }
            if (m_couldBeTwoFingerTapEnd && m_touchInfo.empty())
                reportTwoFingerTap();
            if (m_activeTouchCount < 1) {
                m_activeTouchCount = 0;
                removeAllInfo();
            }
        }
        if (--m_touchesEndedRecursionDepth < 0)
            m_didRecurseTouchesEnded = false;
    });
}

void CTTouchInput::mouseEvent(int32_t kind, ioskit::Touch* touch) {
    const ioskit::Point point = moviePointForTouch(touch);
    m_sink->onMouseEvent(kind, point.x, point.y);
}

void CTTouchInput::doubleClick(ioskit::Touch* touch) {
    const ioskit::Point point = moviePointForTouch(touch);
    m_sink->onDoubleClick(point.x, point.y);
}

void CTTouchInput::hoverTimerDidFire() {
    m_hoverTimer.reset();
    if (m_mouseTouchInfo != nullptr && m_touchDidHover)
        m_touchDidHover(m_mouseTouchInfo->touch());
    // The record stays the mouse: its moves and release are still sent.
    m_mouseTouchInfo = nullptr;
}
