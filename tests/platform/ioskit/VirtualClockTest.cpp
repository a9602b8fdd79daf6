#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/TimedCondition.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

// Installs a virtual clock for one test and puts the previous clock back.
class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = ioskit::installClock(&clock); }
    void TearDown() override { ioskit::installClock(m_previous); }

    ioskit::VirtualClock clock{5'000'000, 1.7e12};

private:
    ioskit::Clock* m_previous = nullptr;
};

TEST_F(VirtualClockTest, TimeStandsStillUntilMoved) {
    EXPECT_EQ(ioskit::currentClock().monotonicMicroseconds(), 5'000'000u);
    EXPECT_EQ(ioskit::currentClock().utcMilliseconds(), 1.7e12);
    clock.advanceMilliseconds(250);
    EXPECT_EQ(ioskit::currentClock().monotonicMicroseconds(), 5'250'000u);
    EXPECT_EQ(ioskit::currentClock().utcMilliseconds(), 1.7e12 + 250);
}

TEST_F(VirtualClockTest, MovingPastADeadlineWakesATimedWaiter) {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    ioskit::TimedCondition condition(&mutex);
    std::atomic<bool> timedOut{false};
    std::thread waiter([&] {
        pthread_mutex_lock(&mutex);
        const uint64_t deadline = ioskit::deadlineAfterMilliseconds(1000);
        while (!condition.waitUntil(deadline)) {
        }
        timedOut = true;
        pthread_mutex_unlock(&mutex);
    });
    clock.awaitWaitingThreads(1);
    clock.advanceMilliseconds(999);
    // The waiter woke, found its deadline ahead and waits again.
    clock.awaitWaitingThreads(1);
    EXPECT_FALSE(timedOut.load());
    clock.advanceMilliseconds(1);
    waiter.join();
    EXPECT_TRUE(timedOut.load());
}

TEST_F(VirtualClockTest, ASignalEndsATimedWaitBeforeItsDeadline) {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    ioskit::TimedCondition condition(&mutex);
    bool signalled = false;
    bool timedOut = false;
    std::thread waiter([&] {
        pthread_mutex_lock(&mutex);
        const uint64_t deadline = ioskit::deadlineAfterMilliseconds(1000);
        while (!signalled && !timedOut)
            timedOut = condition.waitUntil(deadline);
        pthread_mutex_unlock(&mutex);
    });
    clock.awaitWaitingThreads(1);
    pthread_mutex_lock(&mutex);
    signalled = true;
    condition.signal();
    pthread_mutex_unlock(&mutex);
    waiter.join();
    EXPECT_FALSE(timedOut);
}

TEST_F(VirtualClockTest, ASleeperWakesWhenTheTimeReachesItsDeadline) {
    std::atomic<bool> awake{false};
    std::thread sleeper([&] {
        ioskit::currentClock().sleepUntil(ioskit::deadlineAfterMilliseconds(20));
        awake = true;
    });
    clock.awaitWaitingThreads(1);
    clock.advanceMilliseconds(19);
    clock.awaitWaitingThreads(1);
    EXPECT_FALSE(awake.load());
    clock.advanceMilliseconds(1);
    sleeper.join();
    EXPECT_TRUE(awake.load());
}

TEST_F(VirtualClockTest, SleepsCanMoveTheTimeThemselves) {
    clock.setSleepsAdvanceTime(true);
    for (int poll = 0; poll < 3; ++poll)
        ioskit::currentClock().sleepUntil(ioskit::deadlineAfterMilliseconds(20));
    EXPECT_EQ(clock.monotonicMicroseconds(), 5'060'000u);
}

// A clock that goes while threads still wait or sleep in it (a player's
// worker after a test's own clock) lets them out first. A timed waiter goes
// on waiting on the clock installed by then; left inside, it would write to
// the freed clock when it wakes (AddressSanitizer reports it).
TEST(VirtualClockLifetimeTest, AClockThatGoesLetsItsTimedWaitersOut) {
    auto clock = std::make_unique<ioskit::VirtualClock>();
    ioskit::Clock* previous = ioskit::installClock(clock.get());
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    ioskit::TimedCondition condition(&mutex);
    bool signalled = false;
    std::thread waiter([&] {
        pthread_mutex_lock(&mutex);
        // Each wait takes its deadline from the clock installed as it starts.
        while (!signalled)
            condition.waitUntil(ioskit::deadlineAfterMilliseconds(60'000));
        pthread_mutex_unlock(&mutex);
    });
    clock->awaitWaitingThreads(1);
    ioskit::installClock(previous);
    clock.reset();
    pthread_mutex_lock(&mutex);
    signalled = true;
    condition.signal();
    pthread_mutex_unlock(&mutex);
    waiter.join();
}

// A sleeper wakes before its deadline; left inside, it would keep the
// clock's own condition, and the clock's end, waiting for ever.
TEST(VirtualClockLifetimeTest, AClockThatGoesWakesItsSleepers) {
    auto clock = std::make_unique<ioskit::VirtualClock>();
    ioskit::Clock* previous = ioskit::installClock(clock.get());
    std::thread sleeper([&] { ioskit::currentClock().sleepUntil(ioskit::deadlineAfterMilliseconds(60'000)); });
    clock->awaitWaitingThreads(1);
    ioskit::installClock(previous);
    clock.reset();
    sleeper.join();
}

TEST(SystemClockTest, AWaitPastItsDeadlineTimesOut) {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    ioskit::TimedCondition condition(&mutex);
    ioskit::Clock& clock = ioskit::currentClock();
    const uint64_t before = clock.monotonicMicroseconds();
    pthread_mutex_lock(&mutex);
    EXPECT_TRUE(condition.waitUntil(before + 1000));
    pthread_mutex_unlock(&mutex);
    EXPECT_GE(clock.monotonicMicroseconds(), before + 1000);
}

}  // namespace
