// The records the platform view hands the player for pointer input: one
// touch point's sample and one gesture step.
#pragma once

#include <cstdint>

namespace Nerith {
class String;
}

// One touch point's sample. The position is in the stage's coordinates
// (twips); the hit test uses it truncated to integers.
struct TouchEventData {
    // Phase bits of `stage`.
    static constexpr uint8_t kMove = 1;
    static constexpr uint8_t kBegin = 2;
    static constexpr uint8_t kEnd = 4;
    // Bits of `auxFlags`.
    static constexpr uint8_t kPen = 1;
    static constexpr uint8_t kEraser = 2;
    static constexpr uint8_t kCanceled = 4;

    uint64_t timestamp = 0;  // milliseconds
    int32_t id = 0;          // the same for every record of one touch
    bool primaryPoint = false;
    // More samples, passed through to the event (three floats each); not
    // owned by the record.
    const float* samples = nullptr;
    uint32_t samplesLength = 0;
    float x = 0;
    float y = 0;
    float contactX = 1.0f;
    float contactY = 1.0f;
    float pressure = 1.0f;
    // A new touch arrives as kBegin | kMove, a lifted or cancelled one as
    // kEnd, a stationary one as 0.
    uint8_t stage = 0;
    uint8_t buttonsDown = 0;
    uint8_t auxFlags = 0;
};

// One gesture step.
struct GestureEventData {
    // Phase bits of `phase`.
    static constexpr uint8_t kUpdate = 1;
    static constexpr uint8_t kBegin = 2;
    static constexpr uint8_t kEnd = 4;
    static constexpr uint8_t kAll = 8;

    // "gestureZoom", "gesturePan", "gestureRotate", "gestureTwoFingerTap",
    // "gesturePressAndTap" or "gestureSwipe" (interned).
    Nerith::String* type = nullptr;
    uint8_t phase = 0;
    // The hit-test point (twips).
    int32_t x = 0;
    int32_t y = 0;
    bool isTransform = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // For "gesturePressAndTap", the tap point.
    float offsetX = 0;
    float offsetY = 0;
    float rotation = 0;
    // The step goes on with a gesture whose target was found before; the
    // platform sets it for every phase but begin and all.
    bool continuing = false;
};
