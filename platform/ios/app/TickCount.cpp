#include "platform/ios/app/TickCount.h"

#include "platform/ioskit/HostTime.h"

uint32_t tickCount() {
    static const double sixtiethsPerTick = [] {
        const ioskit::HostTimebase timebase = ioskit::hostTimebase();
        return 6e-8 * double(timebase.numerator) / double(timebase.denominator);
    }();
    const uint64_t now = ioskit::hostTimeNow();
    // Each half converts to a double exactly; the sum stays far below 2^63.
    const double ticks =
        double(now >> 32) * 4294967296.0 * sixtiethsPerTick + double(now & 0xFFFFFFFFu) * sixtiethsPerTick;
    return uint32_t(uint64_t(ticks));
}
