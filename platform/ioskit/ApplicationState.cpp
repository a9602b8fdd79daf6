#include "platform/ioskit/ApplicationState.h"

#include <atomic>

namespace ioskit {

namespace {

std::atomic<int32_t> g_badgeNumber{0};
std::atomic<bool> g_idleTimerDisabled{false};

}  // namespace

int32_t applicationIconBadgeNumber() {
    return g_badgeNumber.load();
}

void setApplicationIconBadgeNumber(int32_t number) {
    g_badgeNumber.store(number);
}

bool isIdleTimerDisabled() {
    return g_idleTimerDisabled.load();
}

void setIdleTimerDisabled(bool disabled) {
    g_idleTimerDisabled.store(disabled);
}

}  // namespace ioskit
