// The real clocks of the machine: CLOCK_MONOTONIC and CLOCK_REALTIME.
#pragma once

#include "platform/ioskit/Clock.h"

namespace ioskit {

class SystemClock final : public Clock {
public:
    uint64_t monotonicMicroseconds() const override;
    double utcMilliseconds() const override;
    void sleepUntil(uint64_t deadlineMicroseconds) override;
    bool waitUntil(TimedCondition& condition, uint64_t deadlineMicroseconds) override;
};

// The process's one system clock.
SystemClock& systemClock();

}  // namespace ioskit
