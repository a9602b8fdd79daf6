// The engine sides of zarvo.events.GestureEvent (and TransformGestureEvent)
// and zarvo.events.PressAndTapGestureEvent: the local point and, for the
// press and tap, the tap point. The other fields are script slots.
#pragma once

#include <cstdint>

#include "player/script/events/InputEventClass.h"
#include "player/script/events/LocalPointEventObject.h"

namespace PlayerScript {

class GestureEventObject;
class PressAndTapGestureEventObject;
using GestureEventClass = InputEventClass<GestureEventObject>;
using PressAndTapGestureEventClass = InputEventClass<PressAndTapGestureEventObject>;

class GestureEventObject : public LocalPointEventObject {
public:
    using LocalPointEventObject::LocalPointEventObject;
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t GestureEventObject::kScriptSlotOffset = sizeof(GestureEventObject);

class PressAndTapGestureEventObject final : public GestureEventObject {
public:
    using GestureEventObject::GestureEventObject;
    static const uint32_t kScriptSlotOffset;

    // The stage-coordinate rule for the tap point.
    double tapStageX() { return stageCoordinateOf(m_tapLocalX, m_tapLocalY, Axis::kX); }
    double tapStageY() { return stageCoordinateOf(m_tapLocalX, m_tapLocalY, Axis::kY); }

    // ---- Natives ----
    double get_tapLocalX() { return m_tapLocalX; }
    void set_tapLocalX(double value) { m_tapLocalX = value; }
    double get_tapLocalY() { return m_tapLocalY; }
    void set_tapLocalY(double value) { m_tapLocalY = value; }
    double getTapStageX() { return stagePointOf(m_tapLocalX, m_tapLocalY, Axis::kX); }
    double getTapStageY() { return stagePointOf(m_tapLocalX, m_tapLocalY, Axis::kY); }

private:
    double m_tapLocalX = 0;
    double m_tapLocalY = 0;
};
inline const uint32_t PressAndTapGestureEventObject::kScriptSlotOffset =
    sizeof(PressAndTapGestureEventObject);

}  // namespace PlayerScript
