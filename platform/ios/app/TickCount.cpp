#include "platform/ios/app/TickCount.h"

#include "platform/ioskit/HostTime.h"

uint32_t tickCount() {
    const ioskit::HostTimebase timebase = ioskit::hostTimebase();
    // In integers: a product with the decimal 6e-8 would round 1 s down to
    // 59 ticks. 128 bits hold any host time times the numerator and 60.
    const unsigned __int128 sixtieths = static_cast<unsigned __int128>(ioskit::hostTimeNow()) *
                                        timebase.numerator * 60 /
                                        (static_cast<unsigned __int128>(timebase.denominator) * 1000000000u);
    return uint32_t(sixtieths);
}
