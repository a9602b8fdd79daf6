// CTTouchInfo: what the stage view keeps of one touch that is down: where it
// landed, its touch point id, whether it is the emulated mouse or takes
// part in a transform gesture, and the touch record last handed to the
// player.
#pragma once

#include <cstdint>

#include "platform/ioskit/Touch.h"
#include "player/input/InputRecords.h"

class CTTouchInfo {
public:
    // Takes the next touch point id of the process.
    explicit CTTouchInfo(ioskit::Touch* touch);

    ioskit::Touch* touch() const { return m_touch; }
    ioskit::Point initialPoint() const { return m_initialPoint; }
    ioskit::Point currentPoint() const { return m_touch->location(); }
    int32_t id() const { return m_id; }
    bool isMouse() const { return m_isMouse; }
    void setMouse(bool on) { m_isMouse = on; }
    bool isTransformGestureInput() const { return m_isTransformGestureInput; }
    void setTransformGestureInput(bool on) { m_isTransformGestureInput = on; }

    // Between the landing and the current point.
    float motionDistance() const;
    double distanceToPoint(ioskit::Point point) const;
    double initialDistanceToTouchWithInfo(const CTTouchInfo& other) const;
    double distanceToTouchWithInfo(const CTTouchInfo& other) const;

    // The record of the touch's current phase at `stagePoint` (pixels),
    // stamped now.
    TouchEventData* currentTouchEventData(ioskit::Point stagePoint);

    // The id the next record takes; tests start a run from a known value.
    static uint32_t nextIdForTesting();
    static void setNextIdForTesting(uint32_t id);

private:
    ioskit::Touch* m_touch;
    ioskit::Point m_initialPoint;
    int32_t m_id;
    TouchEventData m_data;
    bool m_isTransformGestureInput = false;
    bool m_isMouse = false;
};
