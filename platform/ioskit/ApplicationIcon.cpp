#include "platform/ioskit/ApplicationIcon.h"

#include <atomic>

namespace ioskit {

namespace {

std::atomic<int32_t> g_badgeNumber{0};

}  // namespace

int32_t applicationIconBadgeNumber() {
    return g_badgeNumber.load();
}

void setApplicationIconBadgeNumber(int32_t number) {
    g_badgeNumber.store(number);
}

}  // namespace ioskit
