// What the screen classes ask of the platform: the device's screens as
// records. The phone has exactly one screen, the main one; a device profile
// without a screen area (a player with no display) has none.
#pragma once

#include <optional>
#include <vector>

#include "platform/ioskit/MainScreen.h"

namespace ioskit {

class ScreenProvider {
public:
    // Every screen: the main one, when there is one.
    std::vector<ScreenRecord> getScreens() const;
    // The main screen, or none when the device has no screen.
    std::optional<ScreenRecord> getMainScreen() const;
    // The screens whose bounds overlap `rect` (in the records' coordinates):
    // the main screen or none.
    std::vector<ScreenRecord> getScreensInRect(const ScreenRect& rect) const;
};

}  // namespace ioskit
