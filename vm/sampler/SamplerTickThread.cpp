#include "vm/sampler/SamplerTickThread.h"

#include <chrono>

#include "vm/sampler/SamplerClock.h"

namespace Nerith {

namespace {

class SteadyClock final : public SamplerClock {
public:
    uint64_t nowMicroseconds() override {
        return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    // One interval is short (a millisecond by default): a stop waits it out.
    void sleepMicroseconds(uint64_t microseconds, const std::atomic<bool>&) override {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
};

}  // namespace

SamplerClock& steadySamplerClock() {
    static SteadyClock clock;
    return clock;
}

SamplerTickThread::SamplerTickThread(SamplerClock& clock, uint64_t intervalMicroseconds,
                                     std::atomic<uint32_t>& flag)
    : m_clock(clock), m_interval(intervalMicroseconds), m_flag(flag), m_thread([this] { run(); }) {}

SamplerTickThread::~SamplerTickThread() {
    m_stop.store(true, std::memory_order_relaxed);
    m_thread.join();
}

void SamplerTickThread::run() {
    while (!m_stop.load(std::memory_order_relaxed)) {
        m_clock.sleepMicroseconds(m_interval, m_stop);
        m_flag.store(1, std::memory_order_relaxed);
    }
}

}  // namespace Nerith
