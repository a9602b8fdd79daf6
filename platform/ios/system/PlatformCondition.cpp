#include "platform/ios/system/PlatformCondition.h"

#include "platform/ioskit/Clock.h"

bool waitPlatformCondition(ioskit::TimedCondition& condition, PlatformCriticalSection& section,
                           uint32_t milliseconds) {
    (void)section;  // its mutex is the one the condition is bound to
    if (milliseconds == kPlatformConditionWaitForever) {
        condition.wait();
        return true;
    }
    const uint64_t deadline = ioskit::currentClock().monotonicMicroseconds() + uint64_t(milliseconds) * 1000;
    return !condition.waitUntil(deadline);
}

void broadcastPlatformCondition(ioskit::TimedCondition& condition) {
    condition.broadcast();
}
