// Host time: the audio system's time stamps, in ticks of the installed
// clock, with the timebase that turns them into nanoseconds.
#pragma once

#include <cstdint>

namespace ioskit {

struct HostTimebase {
    uint32_t numerator;
    uint32_t denominator;
};

uint64_t hostTimeNow();
HostTimebase hostTimebase();

}  // namespace ioskit
