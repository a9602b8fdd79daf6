#include "platform/ioskit/MainScreen.h"

#include <cmath>

#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceProfile.h"

namespace ioskit {

ScreenRecord mainScreenRecord() {
    const DeviceProfile& device = currentDevice();
    const double scale = device.screenScale;
    const auto pixels = [scale](double points) { return int32_t(std::lround(points * scale)); };
    ScreenRecord record;
    record.bounds = {0, pixels(device.screenWidth), 0, pixels(device.screenHeight)};
    record.visibleBounds = record.bounds;
    if (!isStatusBarHidden())
        record.visibleBounds.ymax = pixels(device.screenHeight - kStatusBarHeightPoints);
    return record;
}

bool mainScreenIntersects(const ScreenRect& rect) {
    const ScreenRect screen = mainScreenRecord().bounds;
    if (rect.xmax <= rect.xmin || rect.ymax <= rect.ymin)
        return false;
    return rect.xmin < screen.xmax && screen.xmin < rect.xmax && rect.ymin < screen.ymax &&
           screen.ymin < rect.ymax;
}

}  // namespace ioskit
