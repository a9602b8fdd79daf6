// CTGestureState: the transform gesture of two touches in progress: which of
// zoom, rotate and pan it has shown so far, and the last two snapshots,
// whose differences each update reports.
#pragma once

#include <cstdint>

#include "platform/ios/player/CTTransform.h"

class CTGestureState {
public:
    // Bits of the gesture sets.
    static constexpr int32_t kZoom = 1;
    static constexpr int32_t kRotate = 2;
    static constexpr int32_t kPan = 4;

    // Two identity snapshots, nothing recognised.
    void begin();
    void end() { m_ended = true; }
    // Recognises what the new snapshot shows: rotate past 6 degrees, zoom
    // past 16 points while pan is not the gesture; pan past 20 points while
    // nothing else is.
    void addTransform(const CTTransform& transform);

    float rotation() const;
    float scale() const;
    ioskit::Point translation() const;

    // Each answers whether to report its gesture, with the value and the
    // phase bits (1 update, 2 begin, 4 end).
    bool hasZoom(float* value, uint8_t* phase) const;
    bool hasRotation(float* value, uint8_t* phase) const;
    bool hasPan(ioskit::Point* value, uint8_t* phase) const;

    int32_t currentGesture() const { return m_currentGesture; }

private:
    uint8_t phaseOf(int32_t gesture) const;

    int32_t m_currentGesture = 0;
    int32_t m_previousGesture = 0;
    CTTransform m_currentTransform;
    CTTransform m_previousTransform;
    bool m_ended = false;
};
