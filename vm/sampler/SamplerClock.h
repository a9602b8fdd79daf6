// The clock the sampler reads and its tick thread sleeps on. The VM links no
// platform layer: the embedder hands the platform's clock in (tests a fake
// one); without one the sampler uses the steady clock of the standard
// library.
#pragma once

#include <atomic>
#include <cstdint>

namespace Nerith {

class SamplerClock {
public:
    virtual ~SamplerClock() = default;
    virtual uint64_t nowMicroseconds() = 0;
    // Called on the tick thread only. Returns after the time, or early once
    // `stop` is set: a clock that holds ticks back (a test's) must let go
    // then, or the sampler stopping itself would wait on its tick thread
    // for good.
    virtual void sleepMicroseconds(uint64_t microseconds, const std::atomic<bool>& stop) = 0;
};

// The standard library's steady clock and sleep.
SamplerClock& steadySamplerClock();

}  // namespace Nerith
