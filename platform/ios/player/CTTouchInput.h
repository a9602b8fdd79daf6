// CTTouchInput: the stage view's touch callbacks. From the platform's
// touches it makes three streams for the player: a touch record per touch
// and phase, the emulated mouse (the earliest touch of a fresh contact),
// and the gestures: the swipe of a lone touch, the two-finger tap, and
// zoom, rotate and pan of two touches. Recognition works on view points;
// what reaches the player is in stage pixels. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ios/player/CTGestureState.h"
#include "platform/ios/player/CTViewTransform.h"
#include "platform/ioskit/Touch.h"

class CTInputSink;
class CTTouchInfo;
enum class CTGestureType : uint8_t;
struct GestureEventData;

namespace ioskit {
class Timer;
}

class CTTouchInput {
public:
    using Touches = std::vector<ioskit::Touch*>;
    // A press may wait this long for the delegate's hover decision.
    static constexpr double kHoverSeconds = 0.75;
    // The second finger of a two-finger tap lands, and is lifted, within
    // this long of the first.
    static constexpr double kTwoFingerTapSeconds = 0.5;

    explicit CTTouchInput(CTInputSink* sink);
    ~CTTouchInput();
    CTTouchInput(const CTTouchInput&) = delete;
    CTTouchInput& operator=(const CTTouchInput&) = delete;

    // The view's geometry: the device scale (pixels per point), the view's
    // scale factor (bounds size over content size) and its height in points.
    void setGeometry(float deviceScale, float scaleFactorX, float scaleFactorY, float viewHeight);
    // The view's transform in the window (its place, and the keyboard
    // scroll's slide): touches come in window points and reach the view
    // through its inverse.
    void setViewTransform(const CTViewTransform& transform) { m_viewTransform = transform; }
    // Full screen with a source rectangle shows the source over the screen
    // (pixels) letterboxed: a view pixel is `pixelsPerSourcePixel` source
    // pixels. 0: no correction.
    void setFullScreenScale(float pixelsPerSourcePixel) { m_fullScreenScale = pixelsPerSourcePixel; }
    // The screen's pixels per source pixel: the smaller of the two axes'
    // ratios, the screen turned with a landscape interface.
    static float fullScreenScale(float screenWidth, float screenHeight, bool landscape, float sourceWidth,
                                 float sourceHeight);
    // The delegate's hover questions; without them no touch may hover.
    void setHoverDelegate(std::function<bool(ioskit::Touch*)> mayHover,
                          std::function<void(ioskit::Touch*)> didHover);

    // ---- The platform's touch callbacks ----
    // `touchesForView` counts every touch of the event on this view: when
    // the new touches are all of them, the contact is fresh.
    void touchesBegan(const Touches& touches, size_t touchesForView);
    void touchesMoved(const Touches& touches);
    void touchesEnded(const Touches& touches);
    // Cancelled touches end like lifted ones.
    void touchesCancelled(const Touches& touches) { touchesEnded(touches); }

    // The stage point in pixels of a touch's point in the window.
    ioskit::Point scaledPoint(ioskit::Point viewPoint) const;

    size_t touchInfoCount() const { return m_touchInfo.size(); }
    const CTTouchInfo* touchInfoAt(size_t index) const { return m_touchInfo[index].get(); }
    int32_t activeTouchCount() const { return m_activeTouchCount; }

private:
    CTTouchInfo* infoForTouch(ioskit::Touch* touch) const;
    ioskit::Point moviePointForTouch(ioskit::Touch* touch) const;
    void sendTouchRecord(CTTouchInfo* info);
    void endInfoForTouch(ioskit::Touch* touch);
    void removeAllInfo();

    // The emulated mouse.
    void mouseEvent(int32_t kind, ioskit::Touch* touch);
    void doubleClick(ioskit::Touch* touch);
    void hoverTimerDidFire();

    // Gestures (CTTouchInputGestures.cpp).
    void checkForSwipeGesture();
    void updateMultiTouchTransformGesture();
    void endMultiTouchTransformGesture();
    void reportTwoFingerTap();
    void twoFingerTouchTimerDidFire();
    void startTwoFingerTouchTimer();
    void stopTwoFingerTouchTimer();
    // Hands a report to the player with its point made a stage point.
    void reportGesture(CTGestureType type, GestureEventData& data, ioskit::Point viewPoint);

    CTInputSink* m_sink;
    // The records of the touches that are down, in order of arrival.
    std::vector<std::unique_ptr<CTTouchInfo>> m_touchInfo;
    CTTouchInfo* m_mouseTouchInfo = nullptr;
    std::function<bool(ioskit::Touch*)> m_touchMayHover;
    std::function<void(ioskit::Touch*)> m_touchDidHover;
    std::shared_ptr<ioskit::Timer> m_hoverTimer;
    std::shared_ptr<ioskit::Timer> m_twoFingerTouchTimer;
    // Begins reported minus ends reported; never stays below 0.
    int32_t m_activeTouchCount = 0;
    // An end may nest in another: the player's handling can make the
    // platform cancel touches on the same thread.
    std::recursive_mutex m_touchesSyncLock;
    int32_t m_touchesEndedRecursionDepth = -1;
    bool m_didRecurseTouchesEnded = false;

    bool m_couldBeTwoFingerTapBegin = false;
    bool m_couldBeTwoFingerTapEnd = false;
    bool m_couldBeSwipe = false;
    ioskit::Point m_twoFingerTap;
    // 8 while a swipe is reported.
    int32_t m_currentTransformGesture = 0;
    CTGestureState m_gestureState;

    float m_deviceScale = 1;
    CTViewTransform m_viewTransform;
    float m_fullScreenScale = 0;
    float m_scaleFactorX = 1;
    float m_scaleFactorY = 1;
    float m_viewHeight = 0;
};
