// The access tests of dispatch between security contexts: which ancestors
// an event's path takes in, which listeners of a LoaderInfo count, and
// which listeners of the stage hear an event sent to an object they may not
// reach. No context reaches, or is reached from, a missing one.
#pragma once

#include <cstdint>

#include "net/SecurityContext.h"

namespace PlayerScript {

// The modes of SecurityContext::canAccess the dispatch uses.
enum AccessMode : int32_t {
    kAccessPathBoundary = 0,
    kAccessListeners = 1,
};

inline bool mayReach(const SecurityContext* from, const SecurityContext* to, AccessMode mode) {
    return from != nullptr && to != nullptr && from->canAccess(to, mode);
}

inline bool mayReachBothWays(const SecurityContext* a, const SecurityContext* b, AccessMode mode) {
    return mayReach(a, b, mode) && mayReach(b, a, mode);
}

}  // namespace PlayerScript
