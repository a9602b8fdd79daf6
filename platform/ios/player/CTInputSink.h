// CTInputSink: the player's entries that the stage view's touch handling
// feeds (the platform player implements them). Points are stage pixels.
// Each entry enters the player itself; `enter` runs a callback's whole
// body inside the player's entry guard, so the bookkeeping of a callback
// the player refuses (closing, heap aborting) is left alone.
#pragma once

#include <cstdint>
#include <functional>

struct GestureEventData;
struct TouchEventData;

// The gesture event types the stage view reports.
enum class CTGestureType : uint8_t { kZoom, kPan, kRotate, kTwoFingerTap, kPressAndTap, kSwipe };

class CTInputSink {
public:
    // The emulated mouse's kinds.
    enum MouseKind : int32_t { kTouchMouseDown = 0, kTouchMouseUp = 1, kTouchMouseMove = 2 };

    virtual ~CTInputSink() = default;
    // False when the player refused the entry (the work did not run).
    virtual bool enter(const std::function<void()>& work) = 0;
    virtual void onTouchEvent(TouchEventData& data) = 0;
    virtual void onMouseEvent(int32_t kind, float x, float y) = 0;
    virtual void onDoubleClick(float x, float y) = 0;
    // The record's type is left null: the player names it with `type`.
    virtual void onGestureEvent(CTGestureType type, GestureEventData& data) = 0;
};
