#include "platform/ioskit/DeviceOrientation.h"

#include <atomic>

#include "platform/ioskit/NotificationCenter.h"

namespace ioskit {

namespace {

std::atomic<int32_t> g_deviceOrientation{0};

}  // namespace

int32_t deviceOrientation() {
    return g_deviceOrientation.load();
}

void setDeviceOrientation(int32_t orientation) {
    if (g_deviceOrientation.exchange(orientation) == orientation)
        return;
    NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification, nullptr);
}

}  // namespace ioskit
