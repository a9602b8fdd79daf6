#include "platform/ios/app/CTUtilities.h"

#include <pthread.h>

#include <atomic>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/DeviceList.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/ScopedMutex.h"
#include "platform/ioskit/Timer.h"

namespace {

pthread_mutex_t g_resolutionLock = PTHREAD_MUTEX_INITIALIZER;
bool g_highResDecided = false;
bool g_highRes = false;
bool g_scaleDecided = false;
float g_scale = 1;
std::atomic<int> g_orientation{1};
// What the rotation notifications name as their object: the class.
constexpr char kNotificationObject = 0;
constexpr double kDidRotateDelaySeconds = 0.00025;

bool decideHighResolution() {
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    bool high = descriptor.displayMode() == "high";
    if (device.screenScale > 1) {
        const std::string* excluded = descriptor.displayModeExcludedDevices();
        if (excluded != nullptr && deviceListNamesMachine(*excluded, device.machine))
            high = !high;
    }
    return high;
}

}  // namespace

bool CTUtilities::isHighResSupported() {
    ioskit::ScopedMutex hold(&g_resolutionLock);
    if (!g_highResDecided) {
        g_highRes = decideHighResolution();
        g_highResDecided = true;
    }
    return g_highRes;
}

float CTUtilities::scale() {
    const bool high = isHighResSupported();
    ioskit::ScopedMutex hold(&g_resolutionLock);
    if (!g_scaleDecided) {
        g_scale = high ? ioskit::currentDevice().screenScale : 1.0f;
        g_scaleDecided = true;
    }
    return g_scale;
}

void CTUtilities::resetForTesting() {
    ioskit::ScopedMutex hold(&g_resolutionLock);
    g_highResDecided = false;
    g_scaleDecided = false;
    g_orientation.store(1);
}

int CTUtilities::orientation() {
    return g_orientation.load();
}

bool CTUtilities::orientationIsLandscape() {
    const int current = orientation();
    return current == 3 || current == 4;
}

const void* CTUtilities::notificationObject() {
    return &kNotificationObject;
}

void CTUtilities::interfaceWillRotateToOrientation(int orientation) {
    if (orientation == g_orientation.load())
        return;
    ioskit::NotificationCenter::defaultCenter().post("CTUtilitiesInterfaceWillRotateNotification",
                                                     notificationObject());
    ioskit::Timer::scheduled(kDidRotateDelaySeconds, false, [orientation] {
        g_orientation.store(orientation);
        ioskit::NotificationCenter::defaultCenter().post("CTUtilitiesInterfaceDidRotateNotification",
                                                         notificationObject());
    });
}

float CTUtilities::powerSourceGet(std::string_view key) {
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    if (device.powerSources.empty())
        return 0;
    const ioskit::PropertyListValue* value = device.powerSources.front().find(key);
    if (value == nullptr)
        return 0;
    switch (value->kind()) {
        case ioskit::PropertyListValue::Kind::Integer:
            return float(value->integerValue());
        case ioskit::PropertyListValue::Kind::Real:
            return float(value->realValue());
        default:
            return 0;
    }
}
