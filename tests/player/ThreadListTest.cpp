// The player's list of suspendable threads: 31 kept, removal closes the
// gap, and a thread marked while paused waits at its safe point until the
// list resumes it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ios/system/TSafeThread.h"
#include "player/ThreadList.h"

namespace {

TEST(ThreadListTest, ThirtyOneThreadsAreKeptAndRemovalClosesTheGap) {
    std::vector<std::unique_ptr<TSafeThread>> threads;
    ThreadList list;
    for (int32_t i = 0; i < ThreadList::kSlots; i++) {
        threads.push_back(std::make_unique<TSafeThread>(0));
        list.add(threads.back().get());
    }
    EXPECT_EQ(list.count(), ThreadList::kSlots - 1);
    EXPECT_FALSE(list.add(threads[0].get()));
    list.remove(threads[3].get());
    list.remove(threads[3].get());
    EXPECT_EQ(list.count(), ThreadList::kSlots - 2);
    EXPECT_TRUE(list.add(threads[31].get()));
}

struct ThreadListBody {
    TSafeThread* thread;
    std::atomic<bool> passed{false};
};

TEST(ThreadListTest, ASuspendedThreadWaitsAtItsSafePointUntilResumed) {
    TSafeThread thread(0);
    ThreadList list;
    list.add(&thread);
    ThreadListBody body{&thread};
    list.suspendAll();
    startSafeThread(
        &thread,
        [](void* argument) {
            auto* state = static_cast<ThreadListBody*>(argument);
            state->thread->waitWhileSuspended();
            state->passed = true;
        },
        &body, 0, "thread-list-test");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(body.passed.load());
    list.resumeAll();
    EXPECT_EQ(thread.stop(5000), 1);
    EXPECT_TRUE(body.passed.load());
    list.remove(&thread);
    EXPECT_EQ(list.count(), 0);
}

}  // namespace
