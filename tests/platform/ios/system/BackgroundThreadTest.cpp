#include <gtest/gtest.h>

#include <atomic>

#include "memory/VMPI.h"
#include "platform/ios/system/BackgroundThread.h"

namespace {

vmpi_spin_lock_t gBackgroundTestLock;

void countUp(void* counter) {
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

TEST(BackgroundThreadTest, ThePoolHasAThreadPerProcessorUpToSixteen) {
    struct Case {
        int processors;
        int threads;
        bool disabled;
    };
    for (Case c : {Case{1, 0, true}, Case{2, 2, false}, Case{24, 16, false}}) {
        BackgroundThreadManager manager(gBackgroundTestLock, c.processors);
        EXPECT_EQ(manager.threadCount(), c.threads) << c.processors;
        EXPECT_EQ(manager.isDisabled(), c.disabled) << c.processors;
    }
}

TEST(BackgroundThreadTest, ClaimsLeaveTheLastThreadUnlessAllowed) {
    BackgroundThreadManager two(gBackgroundTestLock, 2);
    EXPECT_EQ(two.acquireIdleThreads(5, nullptr, false), 1);
    EXPECT_EQ(two.acquireIdleThreads(5, nullptr, true), 2);
    BackgroundThreadManager one(gBackgroundTestLock, 1);
    BackgroundThread* out[1];
    EXPECT_EQ(one.acquireIdleThreads(1, out, true), 0);
}

TEST(BackgroundThreadTest, ClaimedThreadsRunTheirJobsAndComeBackAfterTheWait) {
    BackgroundThreadManager manager(gBackgroundTestLock, 4);
    BackgroundThread* claimed[3] = {};
    ASSERT_EQ(manager.acquireIdleThreads(3, claimed, false), 3);
    // Claiming again without waiting gets nothing.
    BackgroundThread* more[4] = {};
    EXPECT_EQ(manager.acquireIdleThreads(4, more, true), 1);
    EXPECT_EQ(manager.acquireIdleThreads(4, nullptr, true), 0);

    std::atomic<int> counter{0};
    BackgroundThread::CallbackJob job{countUp, &counter};
    for (int round = 0; round < 3; round++) {
        for (BackgroundThread* thread : claimed) {
            thread->startJob(BackgroundThread::kRasterizeBand, &job);
        }
        for (BackgroundThread* thread : claimed) {
            thread->waitUntilIdle();
        }
        EXPECT_EQ(counter.load(), 3 * (round + 1));
        ASSERT_EQ(manager.acquireIdleThreads(3, claimed, false), 3);
    }
    // A job of a kind the thread does not know only reports done.
    for (BackgroundThread* thread : claimed) {
        thread->startJob(BackgroundThread::kNoJob, nullptr);
    }
    for (BackgroundThread* thread : claimed) {
        thread->waitUntilIdle();
    }
    more[0]->startJob(BackgroundThread::kNoJob, nullptr);
    more[0]->waitUntilIdle();
    EXPECT_EQ(manager.acquireIdleThreads(4, nullptr, true), 4);
}

}  // namespace
