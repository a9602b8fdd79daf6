#include "platform/ios/system/ThreadEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/platform/ios/system/PlatformClockTestSupport.h"

namespace {

using ThreadEventTest = PlatformVirtualClockTest;

TEST_F(ThreadEventTest, AWaitOfZeroAnswersTimeOutUntilSignalled) {
    ThreadEvent event(nullptr);
    EXPECT_EQ(event.wait(0), 1);
    event.signal();
    EXPECT_EQ(event.wait(0), 0);
    // The wait cleared the signal.
    EXPECT_EQ(event.wait(0), 1);
    event.signal();
    event.reset();
    EXPECT_EQ(event.wait(0), 1);
}

TEST_F(ThreadEventTest, ATimedWaitEndsWhenTheClockPassesItsTimeOut) {
    ThreadEvent event(nullptr);
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = event.wait(1000); });
    clock.awaitWaitingThreads(1);
    clock.advanceMilliseconds(1000);
    waiter.join();
    EXPECT_EQ(result.load(), 1);
}

TEST_F(ThreadEventTest, ASignalWakesAWaiterWithoutLimit) {
    ThreadEvent event(nullptr);
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = event.wait(ThreadEvent::kWaitForever); });
    event.signal();
    waiter.join();
    EXPECT_EQ(result.load(), 0);
}

}  // namespace
