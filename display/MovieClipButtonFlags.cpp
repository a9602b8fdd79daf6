// MovieClip's button properties: a clip with mouse handlers acts as a
// button, and these are the same settings a SimpleButton has.
#include "display/MovieClipObject.h"

namespace PlayerScript {

bool MovieClipObject::get_enabled() {
    return buttonEnabled();
}

void MovieClipObject::set_enabled(bool value) {
    setButtonEnabled(value);
}

bool MovieClipObject::get_trackAsMenu() {
    return buttonTrackAsMenu();
}

void MovieClipObject::set_trackAsMenu(bool value) {
    setButtonTrackAsMenu(value);
}

}  // namespace PlayerScript
