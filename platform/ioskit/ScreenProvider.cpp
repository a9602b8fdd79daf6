#include "platform/ioskit/ScreenProvider.h"

#include "platform/ioskit/DeviceProfile.h"

namespace ioskit {

std::optional<ScreenRecord> ScreenProvider::getMainScreen() const {
    const DeviceProfile& device = currentDevice();
    if (!(device.screenWidth > 0 && device.screenHeight > 0 && device.screenScale > 0))
        return std::nullopt;
    return mainScreenRecord();
}

std::vector<ScreenRecord> ScreenProvider::getScreens() const {
    std::vector<ScreenRecord> screens;
    if (const std::optional<ScreenRecord> main = getMainScreen())
        screens.push_back(*main);
    return screens;
}

std::vector<ScreenRecord> ScreenProvider::getScreensInRect(const ScreenRect& rect) const {
    std::vector<ScreenRecord> screens;
    const std::optional<ScreenRecord> main = getMainScreen();
    if (main && mainScreenIntersects(rect))
        screens.push_back(*main);
    return screens;
}

}  // namespace ioskit
