// The clock the sampler reads and its tick thread sleeps on. The VM links no
// platform layer: the embedder hands the platform's clock in (tests a fake
// one); without one the sampler uses the steady clock of the standard
// library.
#pragma once

#include <cstdint>

namespace Nerith {

class SamplerClock {
public:
    virtual ~SamplerClock() = default;
    virtual uint64_t nowMicroseconds() = 0;
    // Called on the tick thread only.
    virtual void sleepMicroseconds(uint64_t microseconds) = 0;
};

// The standard library's steady clock and sleep.
SamplerClock& steadySamplerClock();

}  // namespace Nerith
