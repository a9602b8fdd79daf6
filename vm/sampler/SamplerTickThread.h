// The sampler's tick thread: sleeps one interval on the sampler's clock and
// sets the tick flag, again and again, until stopped. The flag is the only
// thing it shares with the script thread, which reads and clears it at its
// next sample point; a lost or doubled tick only changes how many missed
// ticks are back-filled.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace Nerith {

class SamplerClock;

class SamplerTickThread {
public:
    SamplerTickThread(SamplerClock& clock, uint64_t intervalMicroseconds, std::atomic<uint32_t>& flag);
    // Stops and joins.
    ~SamplerTickThread();
    SamplerTickThread(const SamplerTickThread&) = delete;
    SamplerTickThread& operator=(const SamplerTickThread&) = delete;

private:
    void run();

    SamplerClock& m_clock;
    const uint64_t m_interval;
    std::atomic<uint32_t>& m_flag;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace Nerith
