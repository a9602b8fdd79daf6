// A clock for tests: time stands still until the test moves it, and moving it
// wakes every sleeper and timed waiter whose deadline it passed, so timers,
// time-outs and polling loops run deterministically.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/TimedCondition.h"

namespace ioskit {

class VirtualClock final : public Clock {
public:
    // The monotonic time starts at `startMicroseconds`; the wall clock then
    // reads `utcMillisecondsAtStart`.
    explicit VirtualClock(uint64_t startMicroseconds = 0, double utcMillisecondsAtStart = 1.6e12);
    // Lets out first every thread still in a sleep or a timed wait of this
    // clock (a player's worker that outlives a test's clock, say): a timed
    // waiter wakes as if its wait ended early and waits again on the clock
    // installed by then, a sleeper wakes before its deadline. The clock must
    // no longer be the installed one.
    ~VirtualClock() override;

    uint64_t monotonicMicroseconds() const override;
    double utcMilliseconds() const override;
    void sleepUntil(uint64_t deadlineMicroseconds) override;
    bool waitUntil(TimedCondition& condition, uint64_t deadlineMicroseconds) override;
    bool standsStillUntilMoved() const override { return true; }

    // Moves the time forward and wakes every waiter. Must not be called while
    // holding the mutex of a timed condition.
    void advanceMicroseconds(uint64_t microseconds);
    void advanceMilliseconds(uint64_t milliseconds) { advanceMicroseconds(milliseconds * 1000); }
    // With this set, a sleep moves the time to its own deadline instead of
    // waiting for the test: a loop that polls with sleeps runs at once, and
    // the time it took is the sum of its sleeps.
    void setSleepsAdvanceTime(bool on) { m_sleepsAdvanceTime.store(on); }

    // Threads inside a sleep or a timed wait of this clock right now.
    int waitingThreads() const { return m_waitingThreads.load(); }
    // Blocks (yielding, in real time) until at least `count` threads are
    // inside a sleep or timed wait of this clock: their deadlines are then
    // fixed, and a move of the time reaches them.
    void awaitWaitingThreads(int count) const;

private:
    void advanceTo(uint64_t microseconds);

    std::atomic<uint64_t> m_now;
    const uint64_t m_start;
    const double m_utcAtStart;
    std::atomic<bool> m_sleepsAdvanceTime{false};
    std::atomic<int> m_waitingThreads{0};
    std::atomic<bool> m_closing{false};
    pthread_mutex_t m_sleepMutex = PTHREAD_MUTEX_INITIALIZER;
    TimedCondition m_sleepCondition{&m_sleepMutex};
};

}  // namespace ioskit
