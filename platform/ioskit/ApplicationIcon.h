// The application icon's badge number (the count the home screen shows on
// the icon); the desktop shows none, so it is only kept.
#pragma once

#include <cstdint>

namespace ioskit {

int32_t applicationIconBadgeNumber();
void setApplicationIconBadgeNumber(int32_t number);

}  // namespace ioskit
