// The application's state that the system shows: the icon's badge number
// (the count on the home screen's icon) and whether the idle timer, which
// dims and locks the screen, is disabled. The desktop shows neither, so
// both are only kept.
#pragma once

#include <cstdint>

namespace ioskit {

int32_t applicationIconBadgeNumber();
void setApplicationIconBadgeNumber(int32_t number);
bool isIdleTimerDisabled();
void setIdleTimerDisabled(bool disabled);

}  // namespace ioskit
