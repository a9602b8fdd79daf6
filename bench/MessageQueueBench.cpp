// 100,000 messages from two worker threads to the main thread: through the
// player's MessageQueue (endpoint lookup by id at delivery, wake-ups through
// the main-thread task queue) and through a std::mutex guarding a std::deque,
// the queue a user would otherwise pick. Both carry the same heap-allocated
// message with a virtual delivery; the main thread drains while the workers
// post.
//
// Run by hand: build with -DBUILD_BENCHMARKS=ON, then bench/MessageQueueBench.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ioskit/MainThreadQueue.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"
#include "player/util/NetworkASync.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kWorkers = 2;

class CountedMessage : public NetworkASyncMessageImpl {
public:
    explicit CountedMessage(int* delivered) : m_delivered(delivered) {}
    void deliver(NetworkASync*) override { ++*m_delivered; }

private:
    int* m_delivered;
};

class BenchOwner : public MessageQueueOwner {
public:
    bool isInFrameStep() const override { return false; }
    bool mustClose() override { return false; }
    void closeGuarded() override {}
    bool runInEntryScope(void (*delivery)(void*), void* context) override {
        delivery(context);
        return true;
    }
    bool isStoppedOrTornDown() const override { return false; }
};

class BenchEndpoint : public NetworkASync {
public:
    using NetworkASync::NetworkASync;
};

void BM_PlayerMessageQueue(benchmark::State& state) {
    ASyncManager manager;
    BenchOwner owner;
    MessageQueue queue(manager, owner);
    BenchEndpoint* endpoints[kWorkers] = {new BenchEndpoint(queue), new BenchEndpoint(queue)};
    for (auto _ : state) {
        int delivered = 0;
        std::thread workers[kWorkers];
        for (int index = 0; index < kWorkers; ++index) {
            workers[index] = std::thread([&, index] {
                for (int message = 0; message < kMessages / kWorkers; ++message)
                    endpoints[index]->postMessage(new CountedMessage(&delivered));
            });
        }
        while (delivered < kMessages) {
            ioskit::mainThreadQueue().runPending();
            queue.processASyncMessages(MessageQueue::kWakeDrainBudgetMilliseconds);
        }
        for (std::thread& worker : workers)
            worker.join();
        ioskit::mainThreadQueue().runPending();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    for (BenchEndpoint* endpoint : endpoints)
        endpoint->close();
    manager.reap(nullptr);
}
BENCHMARK(BM_PlayerMessageQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same traffic through the standard library's pieces.
class StdMessage {
public:
    explicit StdMessage(int* delivered) : m_delivered(delivered) {}
    virtual ~StdMessage() = default;
    virtual void deliver() { ++*m_delivered; }

private:
    int* m_delivered;
};

void BM_MutexDequeQueue(benchmark::State& state) {
    std::mutex lock;
    std::deque<std::unique_ptr<StdMessage>> queue;
    for (auto _ : state) {
        int delivered = 0;
        std::thread workers[kWorkers];
        for (std::thread& worker : workers) {
            worker = std::thread([&] {
                for (int message = 0; message < kMessages / kWorkers; ++message) {
                    auto next = std::make_unique<StdMessage>(&delivered);
                    std::lock_guard<std::mutex> hold(lock);
                    queue.push_back(std::move(next));
                }
            });
        }
        while (delivered < kMessages) {
            std::unique_ptr<StdMessage> message;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (!queue.empty()) {
                    message = std::move(queue.front());
                    queue.pop_front();
                }
            }
            if (message != nullptr)
                message->deliver();
        }
        for (std::thread& worker : workers)
            worker.join();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MutexDequeQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
