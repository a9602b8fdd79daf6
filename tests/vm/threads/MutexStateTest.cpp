// The lock and condition beneath Mutex and Condition: recursion, ownership,
// arrival order between real threads, timeouts and interruptions.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vm/threads/Isolate.h"
#include "vm/threads/MutexState.h"

namespace Nerith {
namespace {

using MutexRef = TXgc::FixedHeapRef<MutexState>;
using ConditionRef = TXgc::FixedHeapRef<ConditionState>;
using IsolateHold = TXgc::FixedHeapRef<Isolate>;

TEST(MutexState, LocksRecursivelyAndRefusesAnUnlockWithoutALock) {
    IsolateHold isolate(new Isolate(1, nullptr, nullptr));
    MutexRef mutex(new MutexState());
    ASSERT_TRUE(mutex->initialized());
    EXPECT_TRUE(mutex->lock(isolate.get()));
    EXPECT_TRUE(mutex->tryLock());
    EXPECT_TRUE(mutex->unlock());
    EXPECT_TRUE(mutex->unlock());
    // The third unlock has no matching lock (error 1514).
    EXPECT_FALSE(mutex->unlock());
    // Without an isolate a lock does nothing.
    EXPECT_FALSE(mutex->lock(nullptr));
    EXPECT_FALSE(mutex->isOwnedByCurrentThread());
}

TEST(MutexState, ThreadsTakeTheLockOneAtATime) {
    MutexRef mutex(new MutexState());
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&, t] {
            IsolateHold isolate(new Isolate(t + 1, nullptr, nullptr));
            for (int i = 0; i < 200; i++) {
                ASSERT_TRUE(mutex->lock(isolate.get()));
                counter++;
                EXPECT_TRUE(mutex->unlock());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 800);
}

TEST(ConditionState, WaitsCheckTheirTimeoutAndTheMutex) {
    IsolateHold isolate(new Isolate(1, nullptr, nullptr));
    MutexRef mutex(new MutexState());
    ConditionRef condition(new ConditionState(mutex.get()));
    EXPECT_EQ(condition->wait(isolate.get(), 10).errorId, 1518);
    EXPECT_FALSE(condition->notify());
    ASSERT_TRUE(mutex->lock(isolate.get()));
    ASSERT_TRUE(mutex->lock(isolate.get()));
    EXPECT_EQ(condition->wait(isolate.get(), -2).errorId, 1515);
    const ConditionState::WaitResult result = condition->wait(isolate.get(), 0.5);
    EXPECT_EQ(result.errorId, 0);
    EXPECT_TRUE(result.timedOut);
    // Both levels are held again.
    EXPECT_TRUE(mutex->unlock());
    EXPECT_TRUE(mutex->unlock());
    EXPECT_FALSE(mutex->unlock());
}

TEST(ConditionState, ANotificationWakesTheWaiterWithTheMutexHeldAgain) {
    MutexRef mutex(new MutexState());
    ConditionRef condition(new ConditionState(mutex.get()));
    std::atomic<bool> waiting{false};
    bool ready = false;
    ConditionState::WaitResult result;
    std::thread waiter([&] {
        IsolateHold isolate(new Isolate(2, nullptr, nullptr));
        ASSERT_TRUE(mutex->lock(isolate.get()));
        waiting.store(true);
        while (!ready && result.errorId == 0 && !result.timedOut)
            result = condition->wait(isolate.get(), -1);
        EXPECT_TRUE(mutex->isOwnedByCurrentThread());
        EXPECT_TRUE(mutex->unlock());
    });
    IsolateHold isolate(new Isolate(1, nullptr, nullptr));
    while (!waiting.load())
        std::this_thread::yield();
    ASSERT_TRUE(mutex->lock(isolate.get()));
    ready = true;
    EXPECT_TRUE(condition->notifyAll());
    EXPECT_TRUE(mutex->unlock());
    waiter.join();
    EXPECT_EQ(result.errorId, 0);
    EXPECT_FALSE(result.timedOut);
}

// An isolate told to stop ends a lock wait as interrupted.
class StoppedWaitIsolate final : public Isolate {
public:
    using Isolate::Isolate;
    void handleInterruption() override { handled.store(true); }
    std::atomic<bool> handled{false};
};

TEST(MutexState, AnInterruptedLockWaitIsHandedToTheIsolate) {
    IsolateHold owner(new Isolate(1, nullptr, nullptr));
    MutexRef mutex(new MutexState());
    ASSERT_TRUE(mutex->lock(owner.get()));
    TXgc::FixedHeapRef<StoppedWaitIsolate> stopped(new StoppedWaitIsolate(2, nullptr, nullptr));
    std::atomic<bool> locked{true};
    std::thread waiter([&] { locked.store(mutex->lock(stopped.get())); });
    // Told to stop while it waits (or before): its next wake-up ends the wait.
    stopped->markTerminated();
    stopped->wake();
    waiter.join();
    EXPECT_FALSE(locked.load());
    EXPECT_TRUE(stopped->handled.load());
    EXPECT_TRUE(mutex->unlock());
}

}  // namespace
}  // namespace Nerith
