// LocalPointEventObject: the engine side that the pointer and gesture
// events share: the local point (in the target's pixels), its stage point
// and the update request. Its subclasses add the mouse event's movement,
// the touch event's samples and the press-and-tap event's tap point.
#pragma once

#include "player/script/events/EventObject.h"

namespace PlayerScript {

class LocalPointEventObject : public EventObject {
public:
    using EventObject::EventObject;

    // The stage-coordinate rule: NaN when either local coordinate is NaN
    // (both are tested for both results), else the native's answer.
    double stageX();
    double stageY();

    // ---- Natives ----
    double get_localX() { return m_localX; }
    void set_localX(double value) { m_localX = value; }
    double get_localY() { return m_localY; }
    void set_localY(double value) { m_localY = value; }
    void updateAfterEvent();
    // The local point, taken in twips (each coordinate times 20,
    // truncated), mapped from the target's display node to the stage and
    // divided by 20; 0 when the target is no InteractiveObject.
    double getStageX() { return stagePointOf(m_localX, m_localY, Axis::kX); }
    double getStageY() { return stagePointOf(m_localX, m_localY, Axis::kY); }

protected:
    enum class Axis { kX, kY };
    // The rule and the native's mapping for any point of the target.
    double stageCoordinateOf(double localX, double localY, Axis axis);
    double stagePointOf(double localX, double localY, Axis axis);

private:
    double m_localX = 0;
    double m_localY = 0;
};

// The player's request to render as soon as the current event has been
// handled (updateAfterEvent).
void requestUpdateAfterEvent(EventObject* event);

}  // namespace PlayerScript
