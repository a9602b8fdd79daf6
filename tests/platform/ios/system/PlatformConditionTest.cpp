// The condition wrappers: a timed wait nobody signals answers false once
// its time passed (at once for 0 ms); a broadcast wakes a waiter, which
// answers true.
#include "platform/ios/system/PlatformCondition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(PlatformConditionTest, AZeroWaitOnAnUnsignalledConditionAnswersFalseAtOnce) {
    PlatformCriticalSection section;
    ioskit::TimedCondition condition(section.nativeMutex());
    section.lock();
    EXPECT_FALSE(waitPlatformCondition(condition, section, 0));
    section.unlock();
}

TEST(PlatformConditionTest, ABroadcastWakesAWaiterWithoutLimit) {
    PlatformCriticalSection section;
    ioskit::TimedCondition condition(section.nativeMutex());
    std::atomic<bool> woken{false};
    bool ready = false;
    std::thread waiter([&] {
        section.lock();
        while (!ready)
            waitPlatformCondition(condition, section, kPlatformConditionWaitForever);
        woken = true;
        section.unlock();
    });
    section.lock();
    ready = true;
    broadcastPlatformCondition(condition);
    section.unlock();
    waiter.join();
    EXPECT_TRUE(woken);
}

}  // namespace
