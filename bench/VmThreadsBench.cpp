// The VM's thread machinery: a safepoint request while 2 or 8 other
// threads run and poll for it (each round trip: the request, the task, and
// every thread back at work, so that no request finds threads still parked
// from the one before), and a contended MonitorLock (lock, notify,
// unlock) beside a std::recursive_mutex with a std::condition_variable_any.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "vm/threads/MonitorLock.h"
#include "vm/threads/SafepointCoordinator.h"

namespace {

// Threads registered with the coordinator that poll between short pieces
// of work, as compiled code polls its interrupt word.
class PollingThreads {
public:
    PollingThreads(Nerith::SafepointCoordinator& coordinator, int count) : m_rounds(size_t(count)) {
        for (int i = 0; i < count; i++) {
            m_threads.emplace_back([this, &coordinator, i] {
                Nerith::SafepointScope scope(coordinator);
                m_registered.fetch_add(1);
                uint64_t work = 0;
                while (!m_stop.load(std::memory_order_relaxed)) {
                    for (int step = 0; step < 64; step++)
                        benchmark::DoNotOptimize(work += uint64_t(step));
                    Nerith::SafepointCoordinator::parkIfRequested();
                    m_rounds[size_t(i)].fetch_add(1, std::memory_order_release);
                }
            });
        }
        while (m_registered.load() != count)
            std::this_thread::yield();
    }
    // Waits until every thread has gone round its loop once more.
    void waitForEveryThreadToRun() {
        std::vector<uint64_t> before;
        for (const std::atomic<uint64_t>& rounds : m_rounds)
            before.push_back(rounds.load(std::memory_order_acquire));
        for (size_t i = 0; i < m_rounds.size(); i++) {
            while (m_rounds[i].load(std::memory_order_acquire) == before[i])
                std::this_thread::yield();
        }
    }
    ~PollingThreads() {
        m_stop.store(true);
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::vector<std::atomic<uint64_t>> m_rounds;
    std::atomic<int> m_registered{0};
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

void BM_SafepointRequest(benchmark::State& state) {
    Nerith::SafepointCoordinator coordinator;
    PollingThreads threads(coordinator, int(state.range(0)));
    Nerith::SafepointScope scope(coordinator);
    uint64_t tasks = 0;
    for (auto _ : state) {
        coordinator.requestSafepointTask([&tasks] { tasks++; });
        threads.waitForEveryThreadToRun();
    }
    benchmark::DoNotOptimize(tasks);
}
BENCHMARK(BM_SafepointRequest)->Arg(2)->Arg(8)->UseRealTime();

Nerith::MonitorLock g_benchMonitor;
std::recursive_mutex g_benchMutex;
std::condition_variable_any g_benchCondition;
uint64_t g_benchCounter = 0;

void BM_MonitorLockContended(benchmark::State& state) {
    for (auto _ : state) {
        Nerith::MonitorHolder hold(g_benchMonitor);
        g_benchCounter++;
        g_benchMonitor.notifyAll();
    }
}
BENCHMARK(BM_MonitorLockContended)->ThreadRange(1, 8)->UseRealTime();

void BM_StdRecursiveMutexContended(benchmark::State& state) {
    for (auto _ : state) {
        std::lock_guard<std::recursive_mutex> hold(g_benchMutex);
        g_benchCounter++;
        g_benchCondition.notify_all();
    }
}
BENCHMARK(BM_StdRecursiveMutexContended)->ThreadRange(1, 8)->UseRealTime();

}  // namespace
