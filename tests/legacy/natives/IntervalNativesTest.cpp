// Interval timers of legacy code (class 250) on the virtual clock: the two
// forms of setInterval, setTimeout, clearInterval across contexts, and a
// target that goes away.
#include <gtest/gtest.h>

#include <vector>

#include "content/ScriptPlayer.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/IntervalMgr.h"
#include "player/TimerRecord.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;

enum : intptr_t { kSetIntervalMethod = 0, kClearIntervalMethod = 1, kSetTimeoutMethod = 2 };

// Each call of the recording method: its arguments as integers.
std::vector<std::vector<int32_t>>* g_intervalCalls = nullptr;

void recordIntervalCall(NativeCallInfo* call) {
    std::vector<int32_t> arguments;
    for (int32_t i = 0; i < call->argc; i++)
        arguments.push_back(call->argv[i].integerValue());
    g_intervalCalls->push_back(arguments);
}

class IntervalNativesTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        m_previousClock = ioskit::installClock(&clock);
    }
    void TearDown() override {
        ioskit::installClock(m_previousClock);
        LegacyTest::TearDown();
    }

    // body(player) for SWF 8 content at 24 frames a second, recording calls.
    template <class Body>
    void withTimers(Body&& body) {
        std::vector<std::vector<int32_t>> calls;
        g_intervalCalls = &calls;
        withContent(8, [&](CorePlayer& player) {
            player.rootPlayer()->setFrameRate(24);
            body(player, calls);
        });
        g_intervalCalls = nullptr;
    }

    // Moves the clock on and runs one main pass.
    void pass(CorePlayer& player, uint64_t milliseconds) {
        clock.advanceMilliseconds(milliseconds);
        player.intervalMgr()->runTimers();
    }

    ScriptAtom call(CorePlayer& player, intptr_t method, std::initializer_list<ScriptAtom> arguments) {
        return callNative(player, &IntervalNatives::dispatch, method, ScriptAtom::undefined(), arguments)
            .result;
    }

    ioskit::VirtualClock clock{getStartupTimestamp()};

private:
    ioskit::Clock* m_previousClock = nullptr;
};

SecurityContext* remoteContextAt(CorePlayer& player, const char* text) {
    UrlResolution url;
    EXPECT_TRUE(url.set(text)) << text;
    return player.securityContexts().getContext(player.gc(), url, 8, true, SecurityContextTable::kDefaultHint,
                                                nullptr);
}

TEST_F(IntervalNativesTest, AMethodTimerCallsItsMethodWithTheExtraArgumentsEachInterval) {
    withTimers([&](CorePlayer& player, std::vector<std::vector<int32_t>>& calls) {
        ScriptObject* target = newKeptObject(player);
        player.defineNativeFunction(target, "m", &recordIntervalCall, 0);
        const ScriptAtom id =
            call(player, kSetIntervalMethod,
                 {ScriptAtom::ofObject(target), stringOf(player, "m"), ScriptAtom::integer(100),
                  ScriptAtom::integer(1), ScriptAtom::integer(2)});
        ASSERT_EQ(numberValueOf(id), 1);
        const uint32_t stackTop = player.legacyStack(0).top();
        player.intervalMgr()->runTimers();
        pass(player, 99);
        EXPECT_TRUE(calls.empty());
        pass(player, 1);
        pass(player, 100);
        EXPECT_EQ(calls, (std::vector<std::vector<int32_t>>{{1, 2}, {1, 2}}));
        EXPECT_EQ(player.legacyStack(0).top(), stackTop) << "each call's result is dropped";

        // A function timeout fires once, with its own arguments.
        ScriptObject* function = newKeptObject(player);
        player.defineNativeFunction(function, "f", &recordIntervalCall, 0);
        ScriptObject* f = memberValue(function, player, "f").objectValue();
        call(player, kSetTimeoutMethod,
             {ScriptAtom::ofObject(f), ScriptAtom::integer(50), ScriptAtom::integer(7)});
        calls.clear();
        pass(player, 100);
        pass(player, 100);
        EXPECT_EQ(calls, (std::vector<std::vector<int32_t>>{{1, 2}, {7}, {1, 2}}));
        EXPECT_EQ(player.intervalMgr()->count(), 1) << "the timeout is gone after its call";

        EXPECT_EQ(numberValueOf(call(player, kClearIntervalMethod, {id})), 1);
        EXPECT_EQ(numberValueOf(call(player, kClearIntervalMethod, {id})), 0) << "no longer live";
        calls.clear();
        pass(player, 200);
        EXPECT_TRUE(calls.empty());
    });
}

TEST_F(IntervalNativesTest, CallsThatDoNotNameATimerStartNothing) {
    withTimers([&](CorePlayer& player, std::vector<std::vector<int32_t>>&) {
        ScriptObject* target = newKeptObject(player);
        const ScriptAtom object = ScriptAtom::ofObject(target);
        const std::vector<std::vector<ScriptAtom>> refused = {
            {object},                                                    // too few
            {object, ScriptAtom::undefined(), ScriptAtom::integer(10)},  // second undefined
            {object, stringOf(player, "m")},                             // no interval
            {object, stringOf(player, "m"), ScriptAtom::undefined()},    // interval undefined
            {ScriptAtom::integer(3), ScriptAtom::integer(10)},           // not an object
        };
        for (const auto& arguments : refused) {
            NativeCallInfo info{};
            std::vector<ScriptAtom> argv = arguments;
            info.player = &player;
            info.argc = int32_t(argv.size());
            info.argv = argv.data();
            info.result = ScriptAtom::undefined();
            info.methodIndex = kSetIntervalMethod;
            IntervalNatives::dispatch(&info);
            EXPECT_TRUE(info.result.isUndefined()) << arguments.size() << " arguments";
        }
        EXPECT_EQ(player.intervalMgr()->count(), 0);
    });
}

TEST_F(IntervalNativesTest, AnotherContextsTimerIsLeftRunningButTheClearAnswersOne) {
    withTimers([&](CorePlayer& player, std::vector<std::vector<int32_t>>& calls) {
        SecurityContext* owner = remoteContextAt(player, "http://a.example.invalid/owner.swf");
        SecurityContext* stranger = remoteContextAt(player, "http://b.example.invalid/stranger.swf");
        ASSERT_FALSE(stranger->canAccess(owner, 1));
        ScriptObject* target = newKeptObject(player);
        target->setSecurityContext(owner);
        player.defineNativeFunction(target, "m", &recordIntervalCall, 0);
        player.setCurrentSecurityContext(owner);
        const ScriptAtom id =
            call(player, kSetIntervalMethod,
                 {ScriptAtom::ofObject(target), stringOf(player, "m"), ScriptAtom::integer(100)});
        ASSERT_EQ(numberValueOf(id), 1);

        player.setCurrentSecurityContext(stranger);
        EXPECT_EQ(numberValueOf(call(player, kClearIntervalMethod, {id})), 1);
        EXPECT_TRUE(call(player, kSetIntervalMethod,
                         {ScriptAtom::ofObject(target), stringOf(player, "m"), ScriptAtom::integer(100)})
                        .isUndefined())
            << "nor may it time another context's object";
        player.intervalMgr()->runTimers();
        pass(player, 100);
        EXPECT_EQ(calls.size(), 1u) << "the owner's timer still runs, as its owner";

        player.setCurrentSecurityContext(owner);
        EXPECT_EQ(numberValueOf(call(player, kClearIntervalMethod, {id})), 1);
        EXPECT_EQ(player.intervalMgr()->find(1)->isCleared(), true);
    });
}

}  // namespace
