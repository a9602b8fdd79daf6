// The player's interval timers: ids, the main and fast passes, the 60 Hz
// grid of clamped timers, re-phasing, records added or cleared during a
// pass, unloading a content and the clock's wrap.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "memory/GCList.h"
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

public:
    struct Env {
        CTPlayer& player;
        ioskit::VirtualClock& clock;
    };

protected:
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


// ---- Passing over quiet records answers what checking them answers ----

// A record of the scenario below: it logs its firings and its target
// checks, and its actions change the manager, the player and the clock.
class ScenarioTimer final : public TimerRecord {
public:
    enum Action {
        kNone,
        kAddTimer,
        kClearNext,
        kRescheduleNext,
        kToggleClamp,
        kChangeFrameRate,
        kAdvanceClock,
        kClearAll,
        kActions
    };

    struct World {
        ioskit::VirtualClock* clock;
        std::vector<std::string>* log;
        // Every record made (the list keeps them alive).
        TXgc::GCList<ScenarioTimer>* timers;
        int* made;
    };

    static ScenarioTimer* make(CorePlayer& player, const World& world, double intervalMs, bool repeat,
                               Action action, int checksLeft) {
        auto* timer = new (player.gc(), kAllocFlags) ScenarioTimer(intervalMs, repeat, &player, world, action,
                                                                    checksLeft, (*world.made)++);
        world.timers->add(timer);
        return timer;
    }

    void fire() override {
        note("fire");
        if (!repeats())
            clear();
        CorePlayer& p = *player();
        switch (m_action) {
            case kAddTimer: {
                double id = 0;
                p.intervalMgr()->addTimer(make(p, m_world, interval() + 3, true, kNone, -1), &id);
                break;
            }
            case kClearNext:
                for (uint32_t i = 0; i < m_world.timers->length(); i++) {
                    ScenarioTimer* other = m_world.timers->get(i);
                    if (other != this && !other->isCleared()) {
                        other->clear();
                        break;
                    }
                }
                break;
            case kRescheduleNext:
                // A schedule made outside the record's own check.
                if (m_world.timers->length() > 1)
                    m_world.timers->get((m_label + 1) % m_world.timers->length())->schedule();
                break;
            case kToggleClamp:
                p.setClampTimerIntervals(!p.clampTimerIntervals());
                break;
            case kChangeFrameRate:
                p.rootPlayer()->setFrameRate(p.rootPlayer()->frameRate() == 24 ? 60 : 24);
                break;
            case kAdvanceClock:
                m_world.clock->advanceMilliseconds(7);
                break;
            case kClearAll:
                p.intervalMgr()->clearAll();
                break;
            case kNone:
            case kActions:
                break;
        }
    }
    // A target that goes after so many checks (never when -1).
    void checkTarget() override {
        if (m_checksLeft < 0)
            return;
        note("check");
        if (m_checksLeft-- == 0)
            clear();
    }

private:
    ScenarioTimer(double intervalMs, bool repeat, CorePlayer* player, const World& world, Action action,
                  int checksLeft, int label)
        : TimerRecord(intervalMs, repeat, player, nullptr, nullptr),
          m_world(world),
          m_action(action),
          m_checksLeft(checksLeft),
          m_label(label) {
        if (checksLeft >= 0)
            checkTargetOnEveryPass();
    }
    void note(const char* what) {
        m_world.log->push_back(std::string(what) + " " + std::to_string(m_label) + " at " +
                               std::to_string(player()->getTimeMs()));
    }

    World m_world;
    Action m_action;
    int m_checksLeft;
    int m_label;
};

// Timers of many intervals (a NaN one, 0, below a tick, near a frame, far
// off), one-shots, timers whose targets go, and actions that add and clear
// timers, empty the manager, change the clamping, the frame rate and the
// clock, over passes of both kinds from shortly before the clock wraps.
std::vector<std::string> runTimerScenario(IntervalMgrTest::Env& env, bool quietSpans) {
    std::vector<std::string> log;
    CTPlayer& player = env.player;
    TXgc::GCList<ScenarioTimer> timers(player.gc(), 0);
    int made = 0;
    IntervalMgr& manager = *player.intervalMgr();
    manager.useQuietSpans(quietSpans);
    const ScenarioTimer::World world{&env.clock, &log, &timers, &made};
    env.clock.advanceMilliseconds(uint64_t(2147483648 - 3000) - uint64_t(player.getTimeMs()));
    const double intervals[] = {NAN, 0, 1, 5, 16.666666666666668, 20, 33, 41.7, 50, 99.5, 100, 250, 1000, 1e12};
    uint32_t random = 12345;
    auto next = [&](uint32_t n) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % n;
    };
    auto addOne = [&](double interval) {
        const auto action =
            ScenarioTimer::Action(next(40) < 32 ? 0 : 1 + next(ScenarioTimer::kActions - 1));
        const int checks = next(5) == 0 ? int(next(30)) : -1;
        double id = 0;
        manager.addTimer(ScenarioTimer::make(player, world, interval, next(6) != 0, action, checks), &id);
    };
    for (int round = 0; round < 3; round++) {
        for (double interval : intervals)
            addOne(interval);
    }
    for (int step = 0; step < 600; step++) {
        env.clock.advanceMilliseconds(next(12) == 0 ? 300 + next(400) : 1 + next(30));
        if (step % 4 == 3)
            manager.runTimers();
        else
            manager.runFastTimers();
        // Between passes: clients clear and add timers, the settings change.
        switch (next(16)) {
            case 0:
                if (timers.length() != 0)
                    timers.get(next(timers.length()))->clear();
                break;
            case 1:
                addOne(intervals[next(std::size(intervals))]);
                break;
            case 2:
                player.setClampTimerIntervals(!player.clampTimerIntervals());
                break;
            case 3:
                player.rootPlayer()->setFrameRate(next(2) == 0 ? 12 : 30);
                break;
            default:
                break;
        }
        if (manager.count() < 10)
            addOne(intervals[next(std::size(intervals))]);
        log.push_back("after " + std::to_string(step) + ": " + std::to_string(manager.count()) + " timers, " +
                      std::to_string(manager.fastCount()) + " fast");
    }
    return log;
}

TEST_F(IntervalMgrTest, PassingOverQuietRecordsFiresWhatCheckingEveryRecordFires) {
    std::vector<std::string> checked;
    std::vector<std::string> passedOver;
    for (bool quietSpans : {false, true}) {
        withTimers([&](CTPlayer& player, IntervalMgr&) {
            Env env{player, clock};
            (quietSpans ? passedOver : checked) = runTimerScenario(env, quietSpans);
        });
    }
    size_t firings = 0;
    size_t checks = 0;
    for (const std::string& line : checked) {
        firings += line.rfind("fire ", 0) == 0;
        checks += line.rfind("check ", 0) == 0;
    }
    EXPECT_GT(firings, 1000u);
    EXPECT_GT(checks, 100u);
    ASSERT_EQ(passedOver.size(), checked.size());
    for (size_t i = 0; i < checked.size(); i++)
        ASSERT_EQ(passedOver[i], checked[i]) << "line " << i;
}

TEST_F(IntervalMgrTest, ATimerClearedBetweenPassesIsPurgedByTheNextMainPass) {
    withTimers([&](CTPlayer& player, IntervalMgr& timers) {
        NotingTimer* first = NotingTimer::make(player, 100);
        NotingTimer* second = NotingTimer::make(player, 100);
        double id = 0;
        timers.addTimer(first, &id);
        timers.addTimer(second, &id);
        timers.runTimers();
        first->clear();
        timers.runFastTimers();
        EXPECT_EQ(timers.count(), 2) << "the fast pass does not purge";
        timers.runTimers();
        EXPECT_EQ(timers.count(), 1);
        EXPECT_EQ(timers.find(2), second);
        // Cleared before it was added: dropped by the first main pass.
        NotingTimer* stillborn = NotingTimer::make(player, 100);
        stillborn->clear();
        timers.addTimer(stillborn, &id);
        EXPECT_EQ(timers.count(), 2);
        timers.runTimers();
        EXPECT_EQ(timers.count(), 1);
    });
}

}  // namespace
}  // namespace player_testing
