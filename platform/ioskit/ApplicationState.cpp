#include "platform/ioskit/ApplicationState.h"

#include <atomic>

#include "platform/ioskit/NotificationCenter.h"

namespace ioskit {

namespace {

std::atomic<int32_t> g_badgeNumber{0};
std::atomic<uint32_t> g_remoteNotificationTypes{0};
std::atomic<bool> g_idleTimerDisabled{false};
std::atomic<bool> g_statusBarHidden{false};
// Main thread only.
int32_t g_statusBarOrientation = 1;

}  // namespace

int32_t applicationIconBadgeNumber() {
    return g_badgeNumber.load();
}

void setApplicationIconBadgeNumber(int32_t number) {
    g_badgeNumber.store(number);
}

uint32_t registeredRemoteNotificationTypes() {
    return g_remoteNotificationTypes.load();
}

void registerForRemoteNotificationTypes(uint32_t mask) {
    g_remoteNotificationTypes.store(mask);
}

bool isIdleTimerDisabled() {
    return g_idleTimerDisabled.load();
}

void setIdleTimerDisabled(bool disabled) {
    g_idleTimerDisabled.store(disabled);
}

bool isStatusBarHidden() {
    return g_statusBarHidden.load();
}

void setStatusBarHidden(bool hidden) {
    if (g_statusBarHidden.exchange(hidden) == hidden)
        return;
    NotificationCenter::defaultCenter().post(kStatusBarDidChangeNotification, nullptr);
}

int32_t statusBarOrientation() {
    return g_statusBarOrientation;
}

void setStatusBarOrientation(int32_t orientation) {
    g_statusBarOrientation = orientation;
}

}  // namespace ioskit
