// The engine sides of zarvo.events.GestureEvent (and TransformGestureEvent)
// and zarvo.events.PressAndTapGestureEvent: the local point and the tap
// point. The other fields are script slots.
#pragma once

#include <cstdint>

#include "player/script/events/EventObject.h"
#include "player/script/events/InputEventClass.h"

namespace PlayerScript {

class GestureEventObject;
class PressAndTapGestureEventObject;
using GestureEventClass = InputEventClass<GestureEventObject>;
using PressAndTapGestureEventClass = InputEventClass<PressAndTapGestureEventObject>;

class GestureEventObject : public EventObject {
public:
    using EventObject::EventObject;
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    double get_localX() { return m_localX; }
    void set_localX(double value) { m_localX = value; }
    double get_localY() { return m_localY; }
    void set_localY(double value) { m_localY = value; }
    void updateAfterEvent();
    double getStageX();
    double getStageY();

private:
    double m_localX = 0;
    double m_localY = 0;
};
inline const uint32_t GestureEventObject::kScriptSlotOffset = sizeof(GestureEventObject);

class PressAndTapGestureEventObject final : public GestureEventObject {
public:
    using GestureEventObject::GestureEventObject;
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    double get_tapLocalX() { return m_tapLocalX; }
    void set_tapLocalX(double value) { m_tapLocalX = value; }
    double get_tapLocalY() { return m_tapLocalY; }
    void set_tapLocalY(double value) { m_tapLocalY = value; }
    double getTapStageX();
    double getTapStageY();

private:
    double m_tapLocalX = 0;
    double m_tapLocalY = 0;
};
inline const uint32_t PressAndTapGestureEventObject::kScriptSlotOffset =
    sizeof(PressAndTapGestureEventObject);

}  // namespace PlayerScript
