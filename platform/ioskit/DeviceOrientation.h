// The device's physical orientation, as its motion sensors report it:
// 0 unknown, 1 portrait, 2 upside down, 3 and 4 the landscapes. A desktop
// never turns, so it stays unknown unless a test turns the device; each
// change is posted for the observers that turn the interface with it.
#pragma once

#include <cstdint>

namespace ioskit {

// Posted (with no object) when the device's orientation changes.
inline constexpr const char* kDeviceOrientationDidChangeNotification =
    "UIDeviceOrientationDidChangeNotification";

int32_t deviceOrientation();
// Main thread only.
void setDeviceOrientation(int32_t orientation);

}  // namespace ioskit
