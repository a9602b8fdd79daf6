// The tick thread and the script thread share only the tick flag: the
// script thread sees every tick the thread sets once it has cleared the
// last one, and stopping joins the thread however the flag stands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "vm/sampler/SamplerClock.h"
#include "vm/sampler/SamplerTickThread.h"

namespace Nerith {
namespace {

// Each sleep of the tick thread waits until the script thread lets one
// tick go.
class SteppedClock final : public SamplerClock {
public:
    uint64_t nowMicroseconds() override { return 0; }
    void sleepMicroseconds(uint64_t, const std::atomic<bool>& stop) override {
        while (allowed.load() == 0 && !released.load() && !stop.load())
            std::this_thread::yield();
        if (!released.load())
            allowed.fetch_sub(1);
    }
    std::atomic<int> allowed{0};
    std::atomic<bool> released{false};
};

TEST(SamplerTickThreadTest, EachTickSetsTheFlagTheScriptThreadClears) {
    SteppedClock clock;
    std::atomic<uint32_t> flag{0};
    {
        SamplerTickThread thread(clock, 1000, flag);
        for (int tick = 0; tick < 200; tick++) {
            clock.allowed.store(1);
            while (flag.exchange(0) == 0)
                std::this_thread::yield();
        }
        clock.released.store(true);
    }
    EXPECT_LE(flag.load(), 1u);
}

TEST(SamplerTickThreadTest, TheSteadyClockTicksUntilStopped) {
    std::atomic<uint32_t> flag{0};
    SamplerTickThread thread(steadySamplerClock(), 100, flag);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (flag.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    EXPECT_EQ(flag.load(), 1u);
}

}  // namespace
}  // namespace Nerith
