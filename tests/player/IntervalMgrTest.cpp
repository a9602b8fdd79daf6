// The player's interval timers: ids, the main and fast passes, the 60 Hz
// grid of clamped timers, re-phasing, records added or cleared during a
// pass, unloading a content and the clock's wrap.
#include <cstdint>
#include <vector>

#include "content/ScriptPlayer.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/IntervalMgr.h"
#include "player/TimerRecord.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

// A record that notes the player's time of each firing and may run an
// action of the test.
class NotingTimer final : public TimerRecord {
public:
    using Action = void (*)(NotingTimer* self, void* data);

    static NotingTimer* make(CorePlayer& player, double intervalMs, bool repeat = true,
                             ScriptPlayer* owner = nullptr) {
        return new (player.gc(), kAllocFlags) NotingTimer(intervalMs, repeat, &player, owner);
    }

    void fire() override {
        fireTimes.push_back(player()->getTimeMs());
        if (!repeats())
            clear();
        if (action != nullptr)
            action(this, actionData);
    }
    void onOwnerUnloaded() override { ownerUnloaded = true; }

    std::vector<int32_t> fireTimes;
    Action action = nullptr;
    void* actionData = nullptr;
    bool ownerUnloaded = false;

private:
    NotingTimer(double intervalMs, bool repeat, CorePlayer* player, ScriptPlayer* owner)
        : TimerRecord(intervalMs, repeat, player, owner, nullptr) {}
};

class IntervalMgrTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_previousClock = ioskit::installClock(&clock);
    }
    void TearDown() override {
        ioskit::installClock(m_previousClock);
        PlayerTest::TearDown();
    }

    // body(player, timers) with a 24 fps root movie.
    template <class Body>
    void withTimers(Body&& body) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.rootPlayer()->setFrameRate(24);
            body(player, *player.intervalMgr());
        }));
    }

    void advance(uint64_t milliseconds) { clock.advanceMilliseconds(milliseconds); }

    // The player's clock reads 0 at the start of each test, so times fall
    // on whole milliseconds and the 60 Hz grid starts with the test.
    ioskit::VirtualClock clock{getStartupTimestamp()};

private:
    ioskit::Clock* m_previousClock = nullptr;
};

TEST_F(IntervalMgrTest, IdsCountUpFromOne) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        for (double expected : {1.0, 2.0, 3.0}) {
            double id = 0;
            EXPECT_EQ(timers.addTimer(NotingTimer::make(player, 100), &id), 1);
            EXPECT_EQ(id, expected);
        }
        EXPECT_EQ(timers.count(), 3);
        EXPECT_NE(timers.find(2), nullptr);
        EXPECT_EQ(timers.find(4), nullptr);
    });
}

TEST_F(IntervalMgrTest, AMainPassFiresEachDueTimerOnceHoweverLate) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        NotingTimer* timer = NotingTimer::make(player, 100);
        double id = 0;
        timers.addTimer(timer, &id);
        const int32_t start = player.getTimeMs();
        timers.runTimers();  // the pass the timer was added before
        advance(99);
        timers.runTimers();
        EXPECT_TRUE(timer->fireTimes.empty()) << "not due before its interval";
        advance(1);
        timers.runTimers();
        advance(150);
        timers.runTimers();
        // 250 ms late by then: more than two intervals, so one firing and
        // a schedule re-phased onto now instead of a burst.
        advance(400);
        timers.runTimers();
        timers.runTimers();
        EXPECT_EQ(timer->fireTimes, (std::vector<int32_t>{start + 100, start + 250, start + 650}));
        // Re-phased in step with the first schedule: the next multiple of
        // the interval at least one interval on.
        advance(149);
        timers.runTimers();
        EXPECT_EQ(timer->fireTimes.size(), 3u) << "the re-phased schedule is not due yet";
        advance(1);
        timers.runTimers();
        EXPECT_EQ(timer->fireTimes.back(), start + 800);
    });
}

TEST_F(IntervalMgrTest, ClampedTimersFollowTheSixtyHertzGrid) {
    struct Case {
        double intervalMs;
        int fewestFirings;
        int mostFirings;
    };
    // One second of 60 Hz ticks (the fast pass on each): a 1 ms timer counts
    // as a 16.67 ms one, a 20 ms one fires on five ticks of six (50 a second,
    // less what its start costs), each on a tick.
    for (const Case& c : {Case{1, 60, 60}, Case{16.666666666666668, 60, 60}, Case{20, 48, 50}}) {
        SCOPED_TRACE(c.intervalMs);
        withTimers([&](CTPlayer& player, IntervalMgr& timers) {
            NotingTimer* timer = NotingTimer::make(player, c.intervalMs);
            double id = 0;
            timers.addTimer(timer, &id);
            timers.runTimers();
            const uint64_t start = clock.monotonicMicroseconds();
            for (int tick = 1; tick <= 60; tick++) {
                const uint64_t target = start + uint64_t(tick * 1000000.0 / 60);
                clock.advanceMicroseconds(target - clock.monotonicMicroseconds());
                timers.runFastTimers();
            }
            const int firings = int(timer->fireTimes.size());
            EXPECT_GE(firings, c.fewestFirings);
            EXPECT_LE(firings, c.mostFirings);
            for (size_t i = 1; i < timer->fireTimes.size(); i++) {
                const int32_t gap = timer->fireTimes[i] - timer->fireTimes[i - 1];
                EXPECT_TRUE((gap >= 16 && gap <= 17) || (gap >= 33 && gap <= 34)) << gap;
            }
        });
    }
}

TEST_F(IntervalMgrTest, CadenceMarksTheTicksATimerIsDueOn) {
    withTimers([&](CTPlayer& player, IntervalMgr&) {
        // 20 ms against 16.67 ms ticks: due on five of every six ticks.
        NotingTimer* timer = NotingTimer::make(player, 20);
        std::vector<bool> due;
        for (int tick = 0; tick < 12; tick++)
            due.push_back(timer->isCadenceDue(tick));
        EXPECT_EQ(due, (std::vector<bool>{false, true, true, true, true, true, false, true, true, true, true,
                                          true}));
        EXPECT_EQ(NotingTimer::make(player, 1)->effectiveInterval(), TimerRecord::kTickMs);
        player.setClampTimerIntervals(false);
        EXPECT_EQ(NotingTimer::make(player, 1)->effectiveInterval(), 1);
    });
}

TEST_F(IntervalMgrTest, OnlyTheFastPassServesTimersShorterThanAFrame) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        NotingTimer* slow = NotingTimer::make(player, 100);
        double id = 0;
        timers.addTimer(slow, &id);
        EXPECT_EQ(timers.fastCount(), 0);
        advance(200);
        timers.runFastTimers();
        EXPECT_TRUE(slow->fireTimes.empty());
        NotingTimer* fast = NotingTimer::make(player, 20);
        timers.addTimer(fast, &id);
        EXPECT_EQ(timers.fastCount(), 1);
        timers.runFastTimers();
        advance(20);
        timers.runFastTimers();
        EXPECT_EQ(fast->fireTimes.size(), 1u);
        EXPECT_TRUE(slow->fireTimes.empty());
    });
}

// What a firing record's action adds: a timer of the same interval.
void addTwin(NotingTimer* self, void* data) {
    auto* added = static_cast<std::vector<NotingTimer*>*>(data);
    NotingTimer* twin = NotingTimer::make(*self->player(), self->interval());
    double id = 0;
    self->player()->intervalMgr()->addTimer(twin, &id);
    added->push_back(twin);
    self->action = nullptr;
}

TEST_F(IntervalMgrTest, ATimerAddedDuringAPassWaitsUnlessOldContentAddsAZeroTimer) {
    struct Case {
        int swfVersion;
        double intervalMs;
        size_t firingsInThePass;
    };
    for (const Case& c : {Case{13, 0, 0}, Case{12, 0, 1}, Case{12, 10, 0}}) {
        SCOPED_TRACE(c.swfVersion);
        withTimers([&](CTPlayer& player, IntervalMgr& timers) {
            player.rootPlayer()->setSwfVersion(c.swfVersion);
            player.setClampTimerIntervals(false);
            std::vector<NotingTimer*> added;
            NotingTimer* first = NotingTimer::make(player, c.intervalMs);
            first->action = addTwin;
            first->actionData = &added;
            double id = 0;
            timers.addTimer(first, &id);
            advance(100);
            timers.runTimers();
            ASSERT_EQ(first->fireTimes.size(), 1u);
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0]->fireTimes.size(), c.firingsInThePass);
            advance(100);
            timers.runTimers();
            EXPECT_EQ(added[0]->fireTimes.size(), c.firingsInThePass + 1) << "the next pass serves it";
        });
    }
}

void clearSelf(NotingTimer* self, void*) {
    self->clear();
}

TEST_F(IntervalMgrTest, ClearedAndOneShotTimersArePurgedAfterThePass) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        NotingTimer* oneShot = NotingTimer::make(player, 10, false);
        NotingTimer* selfClearing = NotingTimer::make(player, 10);
        selfClearing->action = clearSelf;
        NotingTimer* kept = NotingTimer::make(player, 10);
        double id = 0;
        for (NotingTimer* timer : {oneShot, selfClearing, kept})
            timers.addTimer(timer, &id);
        timers.runTimers();
        for (int pass = 0; pass < 3; pass++) {
            advance(50);
            timers.runTimers();
        }
        EXPECT_EQ(oneShot->fireTimes.size(), 1u);
        EXPECT_EQ(selfClearing->fireTimes.size(), 1u);
        EXPECT_EQ(kept->fireTimes.size(), 3u);
        EXPECT_EQ(timers.count(), 1);
        EXPECT_EQ(timers.find(3), kept);
    });
}

TEST_F(IntervalMgrTest, UnloadingAContentClearsOnlyItsTimers) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        ScriptPlayer* content = player.rootPlayer();
        NotingTimer* owned = NotingTimer::make(player, 10, true, content);
        NotingTimer* other = NotingTimer::make(player, 10);
        double id = 0;
        timers.addTimer(owned, &id);
        timers.addTimer(other, &id);
        timers.clearOwner(content);
        EXPECT_TRUE(owned->ownerUnloaded);
        EXPECT_FALSE(other->ownerUnloaded);
        EXPECT_EQ(timers.count(), 1);
        EXPECT_EQ(timers.find(2), other);
        timers.clearAll();
        EXPECT_EQ(timers.count(), 0);
        EXPECT_EQ(timers.fastCount(), 0);
    });
}

TEST_F(IntervalMgrTest, TimersKeepFiringWhenTheClockWraps) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        // To 40 ms before the player's clock starts again at 0.
        advance(uint64_t(2147483648 - 40) - uint64_t(player.getTimeMs()));
        NotingTimer* timer = NotingTimer::make(player, 100);
        double id = 0;
        timers.addTimer(timer, &id);
        timers.runTimers();
        for (int step = 0; step < 6; step++) {
            advance(50);
            timers.runTimers();
        }
        EXPECT_EQ(timer->fireTimes, (std::vector<int32_t>{60, 160, 260}));
    });
}

TEST_F(IntervalMgrTest, RecordsLiveThroughCollectionsWhileRunning) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        double id = 0;
        timers.addTimer(NotingTimer::make(player, 10), &id);
        player.gc()->collect();
        advance(20);
        timers.runTimers();
        timers.runTimers();
        auto* timer = static_cast<NotingTimer*>(timers.find(id));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->fireTimes.size(), 1u);
    });
}

}  // namespace
}  // namespace player_testing
