// The player's interval timers beside a binary heap: 1,000 running timers
// (intervals 100 to 1,099 ms) served once per 60 Hz frame on the virtual
// clock. The manager walks its table each pass; the heap pops only the due
// timers and pushes their next due times, the least a scheduler of the same
// due times does. Both fire the same timers at the same times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <queue>
#include <vector>

#include "bench/PlayerBenchSupport.h"
#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/IntervalMgr.h"
#include "player/TimerRecord.h"

namespace {

constexpr int kTimerCount = 1000;
constexpr uint64_t kFrameMicroseconds = 16667;

double intervalOf(int index) {
    return 100 + index;
}

// A record whose action is a count.
class CountingTimer final : public TimerRecord {
public:
    CountingTimer(double intervalMs, CorePlayer* player, uint64_t* firings)
        : TimerRecord(intervalMs, true, player, nullptr, nullptr), m_firings(firings) {}
    void fire() override { ++*m_firings; }

private:
    uint64_t* m_firings;
};

// body(player) with a player on the virtual clock, at 60 frames a second.
template <class Body>
void withPlayer(ioskit::VirtualClock& clock, Body&& body) {
    ioskit::Clock* previous = ioskit::installClock(&clock);
    benchsupport::withPlayer([&](CTPlayer& player) {
        player.rootPlayer()->setFrameRate(60);
        body(player);
    });
    ioskit::installClock(previous);
}

void BM_IntervalMgrPass(benchmark::State& state) {
    ioskit::VirtualClock clock(getStartupTimestamp());
    uint64_t firings = 0;
    withPlayer(clock, [&](CTPlayer& player) {
        IntervalMgr& timers = *player.intervalMgr();
        for (int i = 0; i < kTimerCount; i++) {
            double id = 0;
            timers.addTimer(new (player.gc(), TimerRecord::kAllocFlags)
                                CountingTimer(intervalOf(i), &player, &firings),
                            &id);
        }
        for (auto _ : state) {
            clock.advanceMicroseconds(kFrameMicroseconds);
            timers.runTimers();
        }
    });
    state.counters["firings/pass"] = double(firings) / double(state.iterations());
}
BENCHMARK(BM_IntervalMgrPass);

void BM_PriorityQueuePass(benchmark::State& state) {
    struct Due {
        double time;
        int index;
        bool operator>(const Due& other) const { return time > other.time; }
    };
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue;
    for (int i = 0; i < kTimerCount; i++)
        queue.push({intervalOf(i), i});
    uint64_t firings = 0;
    double now = 0;
    for (auto _ : state) {
        now += kFrameMicroseconds / 1000.0;
        while (queue.top().time <= now) {
            Due due = queue.top();
            queue.pop();
            ++firings;
            due.time += intervalOf(due.index);
            queue.push(due);
        }
        benchmark::DoNotOptimize(firings);
    }
    state.counters["firings/pass"] = double(firings) / double(state.iterations());
}
BENCHMARK(BM_PriorityQueuePass);

}  // namespace
