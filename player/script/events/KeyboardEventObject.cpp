#include "player/script/events/KeyboardEventObject.h"

#include "player/script/events/LocalPointEventObject.h"

namespace PlayerScript {

void KeyboardEventObject::updateAfterEvent() {
    requestUpdateAfterEvent(this);
}

}  // namespace PlayerScript
