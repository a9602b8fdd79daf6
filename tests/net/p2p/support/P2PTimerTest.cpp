// Timers and timer lists on a hand-driven clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/p2p/support/P2PTimer.h"

namespace {

class ManualTimerList : public P2PTimerList {
public:
    uint32_t now() override { return clock; }
    void changed() override { changes++; }
    uint32_t clock = 0;
    int changes = 0;
};

// Records its firings; optionally cancels or reschedules itself inside fire.
class RecordingTimer : public P2PTimer {
public:
    enum Action { kNothing, kCancel, kReschedule };
    RecordingTimer(std::vector<std::string>* log, std::string name, Action action = kNothing)
        : m_log(log), m_name(std::move(name)), m_action(action) {}
    void fire(uint32_t now) override {
        m_log->push_back(m_name + "@" + std::to_string(now));
        if (m_action == kCancel)
            cancel();
        else if (m_action == kReschedule)
            reschedule(30);
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    Action m_action;
};

TEST(P2PTimerList, TimesWrapAndEqualDueTimesFireByAddress) {
    std::vector<std::string> log;
    ManualTimerList list;
    list.clock = 0xFFFFFFF0u;
    auto* timer = new RecordingTimer(&log, "w");
    ASSERT_EQ(list.schedule(timer, 0x20), 1);
    EXPECT_EQ(timer->dueTime(), 0x10u);
    list.clock = 0xFFFFFFFFu;
    EXPECT_EQ(list.runDue(), 0);
    EXPECT_EQ(list.timeUntilNext(500), 0x11u);
    list.clock = 0x10;
    EXPECT_EQ(list.runDue(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"w@16"});
    release(timer);

    log.clear();
    auto* a = new RecordingTimer(&log, "a");
    auto* b = new RecordingTimer(&log, "b");
    RecordingTimer* lower = a < b ? a : b;
    list.schedule(b, 5);
    list.schedule(a, 5);
    list.clock += 5;
    EXPECT_EQ(list.runDue(), 2);
    EXPECT_EQ(log.front(), lower == a ? "a@21" : "b@21");
    release(a);
    release(b);
    EXPECT_EQ(list.timeUntilNext(500), 500u);
}

TEST(P2PTimerList, PeriodicTimersSkipMissedPeriods) {
    std::vector<std::string> log;
    ManualTimerList list;
    list.clock = 900;
    auto* timer = new RecordingTimer(&log, "p");
    ASSERT_EQ(list.schedulePeriodic(timer, 100, 100), 1);
    list.clock = 1350;
    EXPECT_EQ(list.runDue(), 1);
    EXPECT_EQ(timer->dueTime(), 1400u);
    uint32_t due = 0;
    ASSERT_EQ(list.nextDueTime(&due), 1);
    EXPECT_EQ(due, 1400u);
    EXPECT_EQ(list.timeUntilNext(500), 50u);

    // A 1 ms timer after a stall of a day fires once and moves on by
    // arithmetic.
    auto* fast = new RecordingTimer(&log, "f");
    ASSERT_EQ(list.schedulePeriodic(fast, 1, 1), 1);
    list.clock += 86400000;
    log.clear();
    EXPECT_EQ(list.runDue(), 2);
    EXPECT_EQ(fast->dueTime(), list.clock + 1);
    EXPECT_EQ(list.schedulePeriodic(fast, 1, -1), 0);
    fast->cancel();
    EXPECT_EQ(list.schedulePeriodic(fast, 1, 1), 0);
    release(fast);
    release(timer);
}

TEST(P2PTimerList, CancellingOrReschedulingInsideFire) {
    std::vector<std::string> log;
    ManualTimerList list;
    auto* cancelling = new RecordingTimer(&log, "c", RecordingTimer::kCancel);
    auto* moving = new RecordingTimer(&log, "m", RecordingTimer::kReschedule);
    list.schedulePeriodic(cancelling, 10, 10);
    list.schedulePeriodic(moving, 10, 10);
    list.clock = 10;
    EXPECT_EQ(list.runDue(), 2);
    EXPECT_EQ(list.first(), moving);
    EXPECT_EQ(moving->dueTime(), 40u);  // the new time, not the next period
    EXPECT_TRUE(cancelling->isCancelled());
    EXPECT_EQ(cancelling->setDueTime(5), 0);
    list.clock = 1000;
    log.clear();
    EXPECT_EQ(list.runDue(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"m@1000"});
    EXPECT_EQ(cancelling->refCount(), 1);
    release(cancelling);
    release(moving);
}

TEST(P2PTimerList, ATimerIsLinkedOnceAndBelongsToOneList) {
    std::vector<std::string> log;
    ManualTimerList list;
    ManualTimerList other;
    auto* timer = new RecordingTimer(&log, "t");
    ASSERT_EQ(list.schedule(timer, 10), 1);
    EXPECT_EQ(list.add(timer), 0);
    EXPECT_EQ(timer->refCount(), 2);
    EXPECT_EQ(other.schedule(timer, 10), 0);
    EXPECT_EQ(timer->reschedule(50), 1);
    EXPECT_EQ(timer->dueTime(), 50u);
    list.clock = 100;
    EXPECT_EQ(list.runDue(), 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(list.remove(timer), 0);
    EXPECT_EQ(list.add(nullptr), 0);
    release(timer);
}

TEST(P2PCallbackTimer, CallsBackAndHoldsItsContext) {
    struct Context : P2PObject {
        int calls = 0;
    };
    auto* context = new Context;
    ManualTimerList list;
    auto* timer = new P2PCallbackTimer(
        [](P2PCallbackTimer*, uint32_t, void* c) { static_cast<Context*>(c)->calls++; }, context, true);
    EXPECT_EQ(context->refCount(), 2);
    list.schedule(timer, 0);
    EXPECT_EQ(list.runDue(), 1);
    EXPECT_EQ(context->calls, 1);
    release(timer);
    EXPECT_EQ(context->refCount(), 1);
    release(context);
}

}  // namespace
