// The platform condition's two wrappers that bitmap decoding waits with: a
// wait on a condition bound to a critical section's mutex, for a number of
// milliseconds or (0xFFFFFFFF) without limit, and a broadcast.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ioskit/TimedCondition.h"

constexpr uint32_t kPlatformConditionWaitForever = 0xFFFFFFFFu;

// With the section held (the condition is bound to its mutex). False only
// when the time passed first; a wait without limit answers true.
bool waitPlatformCondition(ioskit::TimedCondition& condition, PlatformCriticalSection& section,
                           uint32_t milliseconds);
void broadcastPlatformCondition(ioskit::TimedCondition& condition);
