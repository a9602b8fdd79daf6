// The script time-out and the stack's limit: an endless loop ends in a
// catchable time-out error and, a full time-out later, in one no script
// catches; runaway recursion ends in a catchable stack-overflow error, again
// and again once unwound.
#include <atomic>
#include <chrono>
#include <thread>

#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/script/ScriptTimeoutGuard.h"
#include "player/script/ScriptTimeoutWatchdog.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/player/script/blocks/PlayerCoreTestNotes.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"

namespace player_script_testing {
namespace {

namespace LimitsBlock = PlayerTests::Core;
namespace LimitsGlobals = LimitsBlock::Script_ScriptLimitsTest::Global::Name;

const Nerith::AotAbcDescriptor* const kLimitsBlocks[] = {&LimitsBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kLimitsBlockTable{kLimitsBlocks, 1};

constexpr int32_t kDefaultTimeoutMs = 15000;

class ScriptLimitsTest : public PlayerScriptTest {
protected:
    template <class Body>
    void withLimitsBlock(Body&& body) {
        withContentBlock(Debugger::kAttached, kLimitsBlockTable, LimitsBlock::aotAbcDescriptor, body);
    }
};

// Moves the virtual clock on, in steps, from another thread until stopped:
// the time passes while the script thread is busy in its loop.
class ClockTicker {
public:
    explicit ClockTicker(ioskit::VirtualClock& clock)
        : m_thread([this, &clock] {
              while (!m_stop.load()) {
                  clock.advanceMilliseconds(250);
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    ~ClockTicker() {
        m_stop.store(true);
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(ScriptLimitsTest, AnEndlessLoopEndsCatchablyFirstAndAfterAFullTimeOutUncatchably) {
    withLimitsBlock([&](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) {
        LimitsBlock::spinNotes = {};
        const int32_t startMs = getMillisecondsSinceStart();
        int32_t endMs = 0;
        Raised ended;
        bool uncatchable = false;
        {
            ClockTicker ticker(clock);
            Nerith::tryCatch(
                &core, Nerith::TryFrame::kCatchAll, [&] { loaded.call(LimitsGlobals::spinTwice); },
                [&](Nerith::Exception* exception) {
                    endMs = getMillisecondsSinceStart();
                    ended = raisedOf(core, exception->value());
                    uncatchable = exception->hasFlag(Nerith::Exception::kNotCatchable);
                });
        }
        const LimitsBlock::SpinNotes& notes = LimitsBlock::spinNotes;
        ASSERT_TRUE(notes.firstCaught);
        EXPECT_EQ(notes.firstName, "ScriptTimeoutError");
        EXPECT_EQ(notes.firstId, 1502);
        EXPECT_FALSE(notes.secondCaught) << "no script catches the second";
        EXPECT_EQ(ended.name, "ScriptTimeoutError");
        EXPECT_EQ(ended.id, 1503);
        EXPECT_EQ(ended.message, "Error #1503: A script failed to exit after 30 seconds and was terminated.");
        EXPECT_TRUE(uncatchable);
        EXPECT_GE(notes.firstCaughtAtMs - startMs, kDefaultTimeoutMs);
        EXPECT_GE(endMs - startMs, 2 * kDefaultTimeoutMs) << "a fresh full time-out after the first";
        EXPECT_FALSE(core.isTerminated()) << "a second time-out is no termination request";
        EXPECT_FALSE(core.watchdog().isArmed());
    });
}

TEST_F(ScriptLimitsTest, ATerminationRequestEndsTheScriptUncatchablyAndMarksTheCore) {
    withLimitsBlock([&](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) {
        LimitsBlock::spinNotes = {};
        core.requestInterrupt(Nerith::kTerminationInterrupt);
        Raised ended;
        Nerith::tryCatch(
            &core, Nerith::TryFrame::kCatchAll, [&] { loaded.call(LimitsGlobals::spinTwice); },
            [&](Nerith::Exception* exception) {
                ended = raisedOf(core, exception->value());
                EXPECT_TRUE(exception->hasFlag(Nerith::Exception::kNotCatchable));
            });
        EXPECT_FALSE(LimitsBlock::spinNotes.firstCaught);
        EXPECT_EQ(ended.id, 1503);
        EXPECT_TRUE(core.isTerminated());
    });
}

// ThreadSanitizer keeps stack traces of at most 65535 frames, fewer than
// runaway recursion reaches on the whole of a thread's stack: under it the
// recursion gets the 1 MiB below the test's frame.
#if defined(__SANITIZE_THREAD__)
constexpr bool kLimitsUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kLimitsUnderThreadSanitizer = true;
#else
constexpr bool kLimitsUnderThreadSanitizer = false;
#endif
#else
constexpr bool kLimitsUnderThreadSanitizer = false;
#endif

TEST_F(ScriptLimitsTest, RecursionOverflowsCatchablyAndAgainAfterUnwinding) {
    withLimitsBlock([&](CTPlayer&, PlayerAvmCore& core, ContentBlock& loaded) {
        if (kLimitsUnderThreadSanitizer)
            core.setStackBase(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - (uintptr_t(1) << 20));
        for (int round = 0; round < 2; round++) {
            Nerith::TaggedValue caught = Nerith::kUndefinedValue;
            const Raised escaped = raised(core, [&] { caught = loaded.call(LimitsGlobals::overflow); });
            ASSERT_EQ(escaped.name, "") << escaped.message;
            const Raised error = raisedOf(core, caught);
            EXPECT_EQ(error.name, "StackOverflowError") << "round " << round;
            EXPECT_EQ(error.id, 1023);
            EXPECT_EQ(error.message, "Error #1023: Stack overflow occurred.");
            EXPECT_EQ(core.stackOverflowCount(), 0) << "unwound past the overflow";
            EXPECT_EQ(core.effectiveStackLimit(), core.normalStackLimit());
        }
    });
}

TEST_F(ScriptLimitsTest, EachEntryIntoScriptArmsTheTimeOutUnlessSomethingArmedItAlready) {
    withCore(Debugger::kNone, [](CTPlayer&, PlayerAvmCore& core) {
        EXPECT_FALSE(core.watchdog().isArmed());
        Nerith::tryCatch(
            &core, Nerith::TryFrame::kCatchAll, [&] { EXPECT_TRUE(core.watchdog().isArmed()); },
            [](Nerith::Exception*) {});
        EXPECT_FALSE(core.watchdog().isArmed());
        {
            PlayerScript::ScriptTimeoutGuard guard(&core);
            EXPECT_TRUE(core.watchdog().isArmed());
            Nerith::tryCatch(
                &core, Nerith::TryFrame::kCatchAll, [] {}, [](Nerith::Exception*) {});
            EXPECT_TRUE(core.watchdog().isArmed()) << "the guard armed it, the guard disarms it";
        }
        EXPECT_FALSE(core.watchdog().isArmed());
    });
}

// The tests below take the watchdog's looks by hand, on a clock they move in
// jumps: the watchdog's own thread is stopped first, as a look of its that
// read the start before a jump and the time after it would see a deadline
// that no real look sees.
TEST_F(ScriptLimitsTest, APauseLongerThanTheTimeLeftMovesTheDeadline) {
    withCore(Debugger::kNone, [&](CTPlayer&, PlayerAvmCore& core) {
        PlayerScript::ScriptTimeoutWatchdog& watchdog = core.watchdog();
        watchdog.stop();
        ASSERT_TRUE(watchdog.armIfIdle(1000));
        clock.advanceMilliseconds(600);
        core.pauseScriptTimeout();
        clock.advanceMilliseconds(5000);
        core.resumeScriptTimeout();
        watchdog.checkDeadline();
        EXPECT_FALSE(core.interruptWaiting());
        clock.advanceMilliseconds(399);
        watchdog.checkDeadline();
        EXPECT_FALSE(core.interruptWaiting());
        clock.advanceMilliseconds(1);
        watchdog.checkDeadline();
        EXPECT_EQ(core.pendingInterrupt(), Nerith::kScriptTimeoutInterrupt);
        core.clearPendingInterrupt();
        watchdog.disarm();
    });
}

// The script's thread may take the interrupt only after the watchdog's next
// look: that look must not ask again, or the script would take a second
// time-out before its fresh full one had passed.
TEST_F(ScriptLimitsTest, ADeadlineAsksForOneInterruptUntilItIsArmedAgain) {
    withCore(Debugger::kNone, [&](CTPlayer&, PlayerAvmCore& core) {
        PlayerScript::ScriptTimeoutWatchdog& watchdog = core.watchdog();
        watchdog.stop();
        ASSERT_TRUE(watchdog.armIfIdle(1000));
        clock.advanceMilliseconds(1000);
        watchdog.checkDeadline();
        EXPECT_EQ(core.pendingInterrupt(), Nerith::kScriptTimeoutInterrupt);
        // The script's thread takes it; the watchdog looks before the
        // interrupt's handler arms the fresh deadline.
        core.clearPendingInterrupt();
        clock.advanceMilliseconds(1000);
        watchdog.checkDeadline();
        EXPECT_FALSE(core.interruptWaiting());
        watchdog.rearm(1000);
        clock.advanceMilliseconds(999);
        watchdog.checkDeadline();
        EXPECT_FALSE(core.interruptWaiting());
        clock.advanceMilliseconds(1);
        watchdog.checkDeadline();
        EXPECT_EQ(core.pendingInterrupt(), Nerith::kScriptTimeoutInterrupt);
        core.clearPendingInterrupt();
        watchdog.disarm();
    });
}

// The watchdog may look after the script's last interrupt check and just
// before it ends: the request it made then goes with the deadline, or the
// next script (a frame's listener, a call from the platform) would take a
// time-out at its first check. One made while a safepoint held the pending
// word waits deferred, and goes the same way.
TEST_F(ScriptLimitsTest, ATimeOutAskedForAsTheScriptEndsGoesWithItsDeadline) {
    withCore(Debugger::kNone, [&](CTPlayer&, PlayerAvmCore& core) {
        PlayerScript::ScriptTimeoutWatchdog& watchdog = core.watchdog();
        watchdog.stop();
        for (const bool duringSafepoint : {false, true}) {
            if (duringSafepoint)
                core.pendingInterruptWord()->store(Nerith::kSafepointInterrupt);
            ASSERT_TRUE(watchdog.armIfIdle(1000));
            clock.advanceMilliseconds(1000);
            watchdog.checkDeadline();
            ASSERT_TRUE(core.interruptWaiting());
            watchdog.disarm();
            EXPECT_EQ(core.deferredInterrupt(), Nerith::kNoInterrupt) << duringSafepoint;
            EXPECT_EQ(core.pendingInterrupt(), duringSafepoint ? Nerith::kSafepointInterrupt : Nerith::kNoInterrupt);
            core.clearPendingInterrupt();
        }
    });
}

TEST_F(ScriptLimitsTest, AListenersRestartCountsTheTimeOutFromItsStart) {
    withCore(Debugger::kNone, [&](CTPlayer&, PlayerAvmCore& core) {
        PlayerScript::ScriptTimeoutWatchdog& watchdog = core.watchdog();
        watchdog.stop();
        watchdog.restartIfArmed(1000);
        EXPECT_FALSE(watchdog.isArmed()) << "a restart arms nothing";

        // The same time-out as armed, and a new one.
        for (const uint32_t timeout : {1000u, 3000u}) {
            ASSERT_TRUE(watchdog.armIfIdle(1000));
            clock.advanceMilliseconds(900);
            watchdog.restartIfArmed(timeout);
            clock.advanceMilliseconds(timeout - 1);
            watchdog.checkDeadline();
            EXPECT_FALSE(core.interruptWaiting()) << timeout;
            clock.advanceMilliseconds(1);
            watchdog.checkDeadline();
            EXPECT_EQ(core.pendingInterrupt(), Nerith::kScriptTimeoutInterrupt) << timeout;
            core.clearPendingInterrupt();
            watchdog.disarm();
        }
    });
}

// The restart stores the deadline's start while the watchdog thread reads
// it: run under ThreadSanitizer, this shows the two sides share it soundly.
TEST_F(ScriptLimitsTest, RestartsRaceWithTheWatchdogsLooks) {
    withCore(Debugger::kNone, [&](CTPlayer&, PlayerAvmCore& core) {
        PlayerScript::ScriptTimeoutWatchdog& watchdog = core.watchdog();
        ASSERT_TRUE(watchdog.armIfIdle(1000));
        constexpr int kRounds = 20000;
        std::thread looker([&] {
            for (int i = 0; i < kRounds; i++)
                watchdog.checkDeadline();
        });
        for (int i = 0; i < kRounds; i++)
            watchdog.restartIfArmed(i % 1000 == 0 ? 2000 : 1000);
        looker.join();
        EXPECT_FALSE(core.interruptWaiting());
        watchdog.disarm();
    });
}

// The fixture's sleeps move the clock: a stop that polled for the thread's
// end would move the content's time on while the thread waits to run.
TEST_F(ScriptLimitsTest, StoppingTheWatchdogLeavesTheClockWhereItWas) {
    const int32_t before = getMillisecondsSinceStart();
    for (int round = 0; round < 20; round++) {
        PlayerScript::ScriptTimeoutWatchdog watchdog(nullptr);
        watchdog.start();
        ASSERT_TRUE(watchdog.isRunning());
        watchdog.stop();
        EXPECT_FALSE(watchdog.isRunning()) << round;
        EXPECT_EQ(getMillisecondsSinceStart(), before) << round;
    }
}

}  // namespace
}  // namespace player_script_testing
