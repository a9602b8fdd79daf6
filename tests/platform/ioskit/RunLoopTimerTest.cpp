// Run-loop timers, delayed and main-thread work on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/SystemVersion.h"
#include "platform/ioskit/Timer.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

class RunLoopTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setSleepsAdvanceTime(true);
        m_previous = ioskit::installClock(&clock);
    }
    void TearDown() override {
        // Timers a test left scheduled must not outlive its captures.
        ioskit::mainRunLoop().runForMilliseconds(0);
        ioskit::installClock(m_previous);
    }
    uint64_t nowMs() const { return clock.monotonicMicroseconds() / 1000; }

    ioskit::VirtualClock clock{1'000'000};

private:
    ioskit::Clock* m_previous = nullptr;
};

TEST_F(RunLoopTimerTest, RunTurnsWithTheEventPumpUntilStopped) {
    int pumps = 0;
    int fires = 0;
    ioskit::mainRunLoop().setEventPump([&pumps] { pumps++; });
    std::shared_ptr<ioskit::Timer> tick = ioskit::Timer::scheduled(0.010, true, [&fires] {
        if (++fires == 3)
            ioskit::mainRunLoop().stop();
    });
    ioskit::mainRunLoop().run();
    ioskit::mainRunLoop().setEventPump(nullptr);
    tick->invalidate();
    EXPECT_EQ(fires, 3);
    EXPECT_EQ(nowMs(), 1030u) << "the loop ends on the turn that asked";
    EXPECT_GE(pumps, 3);
}

TEST_F(RunLoopTimerTest, RepeatingAndOneShotTimersFireOnTheirDates) {
    std::vector<uint64_t> repeating;
    std::vector<uint64_t> once;
    std::shared_ptr<ioskit::Timer> tick =
        ioskit::Timer::scheduled(0.010, true, [&] { repeating.push_back(nowMs()); });
    ioskit::Timer::scheduled(0.025, false, [&] { once.push_back(nowMs()); });
    ioskit::mainRunLoop().runForMilliseconds(40);
    EXPECT_EQ(repeating, (std::vector<uint64_t>{1010, 1020, 1030, 1040}));
    EXPECT_EQ(once, (std::vector<uint64_t>{1025}));
    tick->invalidate();
    ioskit::mainRunLoop().runForMilliseconds(40);
    EXPECT_EQ(repeating.size(), 4u) << "an invalidated timer never fires again";
    EXPECT_EQ(ioskit::mainRunLoop().timerCount(), 0) << "the loop lets fired and invalid timers go";
}

TEST_F(RunLoopTimerTest, ATimerMayInvalidateItselfAndMissedDatesAreSkipped) {
    int fired = 0;
    std::shared_ptr<ioskit::Timer> timer;
    timer = ioskit::Timer::scheduled(0.005, true, [&] {
        if (++fired == 2)
            timer->invalidate();
    });
    ioskit::mainRunLoop().runForMilliseconds(50);
    EXPECT_EQ(fired, 2);

    int slow = 0;
    auto late = ioskit::Timer::scheduled(0.010, true, [&] { slow++; });
    clock.advanceMilliseconds(35);  // three dates pass while nothing turns the loop
    ioskit::mainRunLoop().runForMilliseconds(0);
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(late->fireMicroseconds(), clock.monotonicMicroseconds() + 5000);
    late->invalidate();
}

TEST_F(RunLoopTimerTest, DelayedAndMainThreadWorkRunInOrder) {
    std::vector<int> order;
    ioskit::performAfterDelay(0.002, [&] { order.push_back(2); });
    ioskit::performOnMainThread([&] { order.push_back(1); });
    ioskit::mainRunLoop().runForMilliseconds(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    ioskit::mainRunLoop().runForMilliseconds(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace

namespace {

TEST(SystemVersionCompare, ComparesNumbersOneByOne) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {{"3.1", "3.1", 0}, {"3.0", "3.1", -1}, {"10.2", "7.0", 1},
                          {"7", "7.0", 0},   {"7.0.1", "7", 1},  {"", "0", 0}};
    for (const Case& c : cases) {
        const int result = ioskit::compareVersions(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

}  // namespace

// On the system clock a task another thread posts ends the run loop's sleep:
// a worker's answer does not wait for the next timer or for the deadline.
TEST(RunLoopSystemClock, ATaskPostedByAnotherThreadWakesTheSleepingLoop) {
    const uint64_t deadline = ioskit::deadlineAfterMilliseconds(60000);
    bool ran = false;
    std::thread worker([&ran] {
        ioskit::performOnMainThread([&ran] {
            ran = true;
            ioskit::mainRunLoop().stop();
        });
    });
    ioskit::mainRunLoop().runUntil(deadline);
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(ioskit::currentClock().monotonicMicroseconds(), deadline) << "the loop slept to its deadline";
}
