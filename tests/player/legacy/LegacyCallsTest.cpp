// Legacy calls of native functions: argument counts, the nesting limit,
// construction and class names, broadcasts to every global object, and the
// calls deferred while the debugger holds the player halted.
#include <thread>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"
#include "player/debugger/DebuggerHaltThread.h"
#include "player/legacy/DeferredCall.h"
#include "player/util/StringRep16.h"
#include "memory/SystemMalloc.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using LegacyCallsTest = PlayerTest;

// What the recording native function saw, by call.
struct LegacyCallLog {
    std::vector<int32_t> argcs;
    std::vector<int32_t> firstArguments;
    std::vector<intptr_t> data;
    int32_t maxDepth = 0;
};
LegacyCallLog* g_legacyCallLog = nullptr;

void recordLegacyCall(NativeCallInfo* call) {
    g_legacyCallLog->argcs.push_back(call->argc);
    g_legacyCallLog->firstArguments.push_back(call->argument(0).integerValue());
    g_legacyCallLog->data.push_back(call->methodIndex);
    call->result = ScriptAtom::integer(call->argc);
}

// Calls itself until the player refuses.
void recurseLegacyCall(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (player->actionCallDepth() > g_legacyCallLog->maxDepth)
        g_legacyCallLog->maxDepth = player->actionCallDepth();
    player->callFunction(nullptr, nullptr, ScriptAtom::undefined(), 0, false, call->callee, 0, false);
    player->legacyStack(0).pop();
}

ScriptAtom legacyName(CorePlayer& player, const char* text) {
    return player.internName(player.newStringAtom(text).stringRecord());
}

std::string legacyText(ScriptAtom value) {
    char* text = value.stringRecord()->toUTF8Copy();
    std::string out = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return out;
}

TEST_F(LegacyCallsTest, ArgumentCountsAndTheNestingLimit) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        LegacyCallLog log;
        g_legacyCallLog = &log;
        ScriptObject* target = player.newScriptObject(0);
        player.defineNativeFunction(target, "m", &recordLegacyCall, 42);
        ActionScriptStack& stack = player.legacyStack(0);
        stack.push(ScriptAtom::integer(2));
        stack.push(ScriptAtom::integer(1));
        EXPECT_EQ(player.callFunction(target, nullptr, legacyName(player, "m"), 3, false, nullptr, 0, false), 0);
        EXPECT_EQ(log.argcs, std::vector<int32_t>{2}) << "argc 3 over 2 stacked values";
        EXPECT_EQ(log.firstArguments, std::vector<int32_t>{1});
        EXPECT_EQ(log.data, std::vector<intptr_t>{42});
        ASSERT_EQ(stack.top(), 1u);
        EXPECT_EQ(stack.pop().integerValue(), 2);

        ScriptObject* recursive = player.newScriptObject(0);
        recursive->setNativeFunction(&recurseLegacyCall);
        player.callFunction(nullptr, nullptr, ScriptAtom::undefined(), 0, false, recursive, 0, false);
        EXPECT_EQ(log.maxDepth, 256) << "the 257th nested call runs nothing";
        EXPECT_TRUE(player.actionDepthExceeded());
        EXPECT_EQ(stack.top(), 1u);
        stack.pop();
        stack.push(ScriptAtom::integer(7));
        EXPECT_EQ(player.callFunction(target, nullptr, legacyName(player, "m"), 1, false, nullptr, 0, false), 0);
        EXPECT_EQ(stack.top(), 1u) << "later calls return at once, the stack untouched";
        EXPECT_EQ(log.argcs.size(), 1u);
        g_legacyCallLog = nullptr;
    }));
}

TEST_F(LegacyCallsTest, ConstructedObjectsAreNamedByTheirRegisteredConstructor) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        LegacyCallLog log;
        g_legacyCallLog = &log;
        ScriptObject* global = player.legacyGlobal(0).objectValue();
        ScriptObject* a = player.newScriptObject(0);
        ScriptObject* b = player.newScriptObject(0);
        global->setMemberByName("a", ScriptAtom::ofObject(a), 0);
        a->setMemberByName("b", ScriptAtom::ofObject(b), 0);
        player.defineNativeFunction(b, "C", &recordLegacyCall, 0);
        ScriptObject* constructor = b->findMemberByName("C")->value.atom().objectValue();
        ASSERT_NE(constructor, nullptr);
        player.callFunction(nullptr, nullptr, ScriptAtom::undefined(), 0, true, constructor, 0, false);
        ScriptObject* made = player.legacyStack(0).pop().objectValue();
        ASSERT_NE(made, nullptr);
        ScriptObject* plain = player.newScriptObject(0);
        ScriptObject* kind21 = player.newScriptObject(0);
        kind21->setKind(21);
        ScriptObject* array = player.newArray(0);
        const struct {
            ScriptObject* object;
            const char* name;
        } cases[] = {{made, "a.b.C"}, {plain, "Object"}, {kind21, "Object"}, {array, "Array"},
                     {constructor, "Function"}};
        for (const auto& c : cases) {
            ScriptAtom name;
            player.getLegacyClassName(&name, c.object);
            EXPECT_EQ(legacyText(name), c.name);
        }
        g_legacyCallLog = nullptr;
    }));
}

TEST_F(LegacyCallsTest, ABroadcastReachesTheListenersOfEachGlobalObjectOnce) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        LegacyCallLog log;
        g_legacyCallLog = &log;
        for (int index = 0; index < 2; index++) {
            ScriptObject* global = player.legacyGlobal(index).objectValue();
            ASSERT_NE(global, nullptr);
            ScriptObject* stage = player.newScriptObject(0);
            ScriptObject* listeners = player.newArray(1);
            ScriptObject* listener = player.newScriptObject(0);
            player.defineNativeFunction(listener, "onResize", &recordLegacyCall, 10 + index);
            listeners->pushElement(ScriptAtom::ofObject(listener), 0);
            stage->setMemberByName("_listeners", ScriptAtom::ofObject(listeners), 0);
            global->setMemberByName("Stage", ScriptAtom::ofObject(stage), 0);
        }
        ASSERT_NE(player.legacyGlobal(0).objectValue(), player.legacyGlobal(1).objectValue());
        const ScriptAtom argument = ScriptAtom::integer(5);
        EXPECT_FALSE(player.broadcastLegacyEvent("Stage", "onResize", &argument, 1, 0, false, nullptr));
        EXPECT_EQ(log.data, (std::vector<intptr_t>{10, 11}));
        EXPECT_EQ(log.firstArguments, (std::vector<int32_t>{5, 5}));
        EXPECT_EQ(player.legacyStack(0).top(), 0u);
        player.broadcastLegacyEvent("Stage.absent", "onResize", nullptr, 0, 0, false, nullptr);
        EXPECT_EQ(log.data.size(), 2u);
        g_legacyCallLog = nullptr;
    }));
}

TEST_F(LegacyCallsTest, CallsWhileHaltedAreDeferredUpToTheLimitAndMadeOnResume) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        LegacyCallLog log;
        g_legacyCallLog = &log;
        DebuggerHaltThread* halt = player.debuggerHaltThread();
        halt->start();
        ScriptObject* target = player.newScriptObject(0);
        player.defineNativeFunction(target, "m", &recordLegacyCall, 0);
        ActionScriptStack& stack = player.legacyStack(0);
        player.setHalted(true);
        const int32_t calls = int32_t(DeferredCall::kMaxDeferredCalls) + 1;
        for (int32_t i = 0; i < calls; i++) {
            stack.push(ScriptAtom::integer(i + 100));  // second argument
            stack.push(ScriptAtom::integer(i));        // first argument
            player.callFunction(target, nullptr, legacyName(player, "m"), 2, false, nullptr, 0, false);
            ASSERT_EQ(stack.top(), 1u);
            EXPECT_TRUE(stack.pop().isUndefined());
        }
        EXPECT_TRUE(log.argcs.empty());
        EXPECT_EQ(player.deferredCallCount(), DeferredCall::kMaxDeferredCalls) << "the 2049th call is dropped";
        player.setHalted(false);
        halt->requestResume(1);
        ASSERT_EQ(log.argcs.size(), DeferredCall::kMaxDeferredCalls);
        EXPECT_EQ(log.argcs.front(), 2);
        EXPECT_EQ(log.firstArguments.front(), 0);
        EXPECT_EQ(log.firstArguments.back(), calls - 2);
        EXPECT_EQ(player.deferredCallCount(), 0u);
        EXPECT_EQ(stack.top(), 0u);
        g_legacyCallLog = nullptr;
    }));
}

TEST_F(LegacyCallsTest, AHaltEndsWithTheValueOfTheWakeFromAnotherThread) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        DebuggerHaltThread* halt = player.debuggerHaltThread();
        halt->start();
        std::thread debugger([&] {
            sleepMilliseconds(5);
            halt->requestWake(5);
        });
        EXPECT_EQ(halt->haltAndWait(0), 5);
        debugger.join();
        EXPECT_FALSE(player.isDebuggerHalted());
        // A wake with nobody halted is answered by the thread itself.
        halt->requestWake(1);
        EXPECT_TRUE(halt->isRunning());
    }));
}

}  // namespace
}  // namespace player_testing
