#include "player/script/events/GestureEventObjects.h"

#include "player/script/events/InputEventNatives.h"

namespace PlayerScript {

void GestureEventObject::updateAfterEvent() {
    requestUpdateAfterEvent(this);
}

double GestureEventObject::getStageX() {
    return stageXOf(this, m_localX, m_localY);
}

double GestureEventObject::getStageY() {
    return stageYOf(this, m_localX, m_localY);
}

double PressAndTapGestureEventObject::getTapStageX() {
    return stageXOf(this, m_tapLocalX, m_tapLocalY);
}

double PressAndTapGestureEventObject::getTapStageY() {
    return stageYOf(this, m_tapLocalX, m_tapLocalY);
}

}  // namespace PlayerScript
