// Named VM threads and their monitor.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "vm/threads/MonitorLock.h"
#include "vm/threads/NamedVmThread.h"
#include "vm/threads/ThreadKeys.h"

namespace Nerith {
namespace {

// Counts its runs and remembers the thread object it ran on.
class CountingVmWork final : public VmRunnable {
public:
    void run() override {
        seenThread.store(currentNamedVmThread());
        runs.fetch_add(1);
    }
    std::atomic<int> runs{0};
    std::atomic<NamedVmThread*> seenThread{nullptr};
};

TEST(NamedVmThread, NamesCountFromOneAcrossTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: no thread object was made before.
    EXPECT_EXIT(
        {
            CountingVmWork work;
            NamedVmThread first(&work);
            NamedVmThread second(&work);
            std::exit(first.name() == "Thread-1" && second.name() == "Thread-2" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(NamedVmThread, RunsItsWorkOnceAndDestructionWaitsForTheEnd) {
    CountingVmWork work;
    {
        NamedVmThread thread(&work);
        EXPECT_EQ(NamedVmThread::kNew, thread.state());
        ASSERT_TRUE(thread.start());
        EXPECT_FALSE(thread.start());
        EXPECT_NE(NamedVmThread::kNew, thread.state());
    }
    EXPECT_EQ(1, work.runs.load());
    EXPECT_NE(nullptr, work.seenThread.load());
    EXPECT_EQ(nullptr, currentNamedVmThread());
}

TEST(NamedVmThread, AThreadThatCannotStartStaysNew) {
    CountingVmWork work;
    NamedVmThread thread(&work);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // No process can map a stack of 64 TiB.
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, size_t(1) << 46));
    EXPECT_FALSE(thread.start(&attributes));
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(NamedVmThread::kNew, thread.state());
    EXPECT_EQ(0, work.runs.load());
}

TEST(MonitorLock, IsRecursiveAndExcludesOtherThreads) {
    MonitorLock monitor;
    int counter = 0;
    monitor.lock();
    monitor.lock();
    std::thread other([&] {
        for (int i = 0; i < 1000; i++) {
            MonitorHolder hold(monitor);
            counter++;
        }
    });
    counter += 1000;
    monitor.unlock();
    monitor.unlock();
    other.join();
    EXPECT_EQ(2000, counter);
}

TEST(MonitorLock, TimedWaitEndsByTimeOrNotification) {
    MonitorLock monitor;
    {
        MonitorHolder hold(monitor);
        EXPECT_TRUE(monitor.timedWait(1));
        EXPECT_EQ(0, monitor.waiterCount());
    }
    std::atomic<bool> ready{false};
    bool notified = false;
    std::thread waiter([&] {
        MonitorHolder hold(monitor);
        ready.store(true);
        while (!notified)
            monitor.wait();
    });
    while (!ready.load())
        std::this_thread::yield();
    {
        MonitorHolder hold(monitor);
        notified = true;
        monitor.notifyAll();
    }
    waiter.join();
    EXPECT_EQ(0, monitor.waiterCount());
}

}  // namespace
}  // namespace Nerith
