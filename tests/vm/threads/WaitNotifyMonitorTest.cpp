// Waits on the wait-and-notify monitor: limits, notifications and the
// interruptions that end them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/WaitNotifyMonitor.h"
#include "vm/threads/WorkerRegistry.h"

namespace Nerith {
namespace {

using testing::CoreTest;
using testing::TestCore;

class HandOverIsolate final : public Isolate {
public:
    using Isolate::Isolate;
    void handleInterruption() override { handled++; }
    int handled = 0;
};

TEST(WaitNotifyMonitor, AWaitOfLimitZeroTimesOut) {
    WaitNotifyMonitor monitor;
    WaitRecord record(nullptr);
    monitor.enqueue(record);
    EXPECT_TRUE(monitor.isFirst(record));
    monitor.waitWithLimit(record, 0);
    EXPECT_TRUE(record.timedOut);
    EXPECT_FALSE(record.interrupted);
    monitor.dequeue(record);
    EXPECT_EQ(0, monitor.sleeperCount());
}

TEST(WaitNotifyMonitor, ANotificationEndsAWaitWithoutLimit) {
    WaitNotifyMonitor monitor;
    std::atomic<bool> queued{false};
    bool notified = false;
    std::thread waiter([&] {
        WaitRecord record(nullptr);
        monitor.enqueue(record);
        queued.store(true);
        while (!notified)
            monitor.waitWithLimit(record, -1);
        EXPECT_FALSE(record.timedOut);
        monitor.dequeue(record);
    });
    while (!queued.load())
        std::this_thread::yield();
    pthread_mutex_lock(monitor.mutex());
    notified = true;
    pthread_mutex_unlock(monitor.mutex());
    monitor.notifyAll();
    waiter.join();
    EXPECT_FALSE(monitor.hasWaiters());
}

TEST(WaitNotifyMonitor, AbortingAllEndsAWaitAsInterrupted) {
    TXgc::FixedHeapRef<WorkerRegistry> registry(new WorkerRegistry(1));
    TXgc::FixedHeapRef<HandOverIsolate> isolate(new HandOverIsolate(2, registry.get(), nullptr));
    registry->addIsolate(isolate.get());
    isolate->storeState(kIsolateRunning);
    WaitNotifyMonitor monitor;
    std::atomic<bool> queued{false};
    bool interrupted = false;
    std::thread waiter([&] {
        WaitRecord record(isolate.get());
        monitor.enqueue(record);
        queued.store(true);
        while (!record.interrupted)
            monitor.waitWithLimit(record, -1);
        monitor.dequeue(record);
        interrupted = true;
        handOverInterruption(record.isolate);
    });
    while (!queued.load())
        std::this_thread::yield();
    registry->requestAbortAll();
    waiter.join();
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(1, isolate->handled);
    // A terminated isolate's next wait ends at once.
    WaitRecord record(isolate.get());
    monitor.enqueue(record);
    monitor.waitWithLimit(record, -1);
    EXPECT_TRUE(record.interrupted);
    monitor.dequeue(record);
}

class WaitNotifyCoreTest : public CoreTest {};

TEST_F(WaitNotifyCoreTest, APendingCoreInterruptIsHandedToTheCore) {
    run([](TestCore& core) {
        TXgc::FixedHeapRef<HandOverIsolate> isolate(new HandOverIsolate(2, nullptr, &core));
        core.requestInterrupt(kScriptTimeoutInterrupt);
        WaitNotifyMonitor monitor;
        WaitRecord record(isolate.get());
        monitor.enqueue(record);
        monitor.waitWithLimit(record, -1);
        monitor.dequeue(record);
        ASSERT_TRUE(record.interrupted);
        handOverInterruption(isolate.get());
        ASSERT_EQ(1u, core.interrupts.size());
        EXPECT_EQ(kScriptTimeoutInterrupt, core.interrupts[0]);
        EXPECT_EQ(kNoInterrupt, core.pendingInterrupt());
        EXPECT_EQ(0, isolate->handled);
    });
}

}  // namespace
}  // namespace Nerith
