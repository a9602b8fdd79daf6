#include "platform/ioskit/HostTime.h"

#include "platform/ioskit/Clock.h"

namespace ioskit {

uint64_t hostTimeNow() {
    // Ticks are nanoseconds of the monotonic clock.
    return currentClock().monotonicMicroseconds() * 1000;
}

HostTimebase hostTimebase() {
    return HostTimebase{1, 1};
}

}  // namespace ioskit
