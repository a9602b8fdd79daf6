// Trace's settings live on the debugger object; without one they are inert
// and read as neutral.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "diagnostics/PlayerDebugger.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

class TraceTest : public PlayerScriptTest {
protected:
    // Trace.<name>(args...) as script code calls it.
    static Nerith::TaggedValue callTrace(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* name,
                                         std::initializer_list<Nerith::TaggedValue> args = {}) {
        Nerith::ClassClosure* trace = toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Trace::kClassId);
        Nerith::TaggedValue argv[4] = {trace->toValue()};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        const Nerith::TaggedValue method =
            toplevel->getPublicProperty(trace->toValue(), core.internCString(name));
        return toplevel->callValue(method, argc, argv);
    }
};

TEST_F(TraceTest, LevelsAndTheListenerAreTheDebuggersTargetsApart) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue listener = toplevel->getPublicProperty(
            toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Trace::kClassId)->toValue(),
            core.internCString("getLevel"));
        const Raised escaped = raised(core, [&] {
            callTrace(core, toplevel, "setLevel", {core.intToValue(3), core.intToValue(1)});
            EXPECT_EQ(callTrace(core, toplevel, "getLevel"), core.intToValue(0));
            EXPECT_EQ(callTrace(core, toplevel, "getLevel", {core.intToValue(1)}), core.intToValue(3));
            callTrace(core, toplevel, "setLevel", {core.intToValue(2)});
            EXPECT_EQ(callTrace(core, toplevel, "getLevel"), core.intToValue(2));
            callTrace(core, toplevel, "setListener", {listener});
            EXPECT_EQ(callTrace(core, toplevel, "getListener"), listener);
            callTrace(core, toplevel, "setListener", {Nerith::kNullObjectValue});
            EXPECT_EQ(callTrace(core, toplevel, "getListener"), Nerith::kNullObjectValue);
        });
        EXPECT_EQ(escaped.name, "") << escaped.message;
    });
}

// The levels reach the core's script debugger: the file level traces
// method entries to the console, which a connected debugger receives as
// trace lines; the listener is called with (file, line, method, arguments)
// and itself as receiver. (The library's natives carry no names here.)
TEST_F(TraceTest, TheLevelsTraceMethodEntriesToAConnectedDebuggerAndTheListener) {
    withCore(Debugger::kAttached, [](CTPlayer& player, PlayerAvmCore& core) {
        ASSERT_NE(core.debugger(), nullptr);
        PlayerDebugger connection;
        connection.setConnected(true);
        player.setDebugger(&connection);
        PlayerToplevel* toplevel = nullptr;
        Nerith::TaggedValue push = Nerith::kUndefinedValue;
        std::vector<std::string> received;
        const Raised escaped = raised(core, [&] {
            toplevel = PlayerToplevel::create(&core);
            // Array's push appends to its receiver, here the listener itself.
            push = toplevel->getPublicProperty(Nerith::ArrayClass::ofToplevel(toplevel)->newArray()->toValue(),
                                               core.internCString("push"));
            callTrace(core, toplevel, "setLevel", {core.intToValue(1), core.intToValue(1)});
            callTrace(core, toplevel, "setListener", {push});
            callTrace(core, toplevel, "setLevel", {core.intToValue(1), core.intToValue(2)});
            callTrace(core, toplevel, "getLevel", {core.intToValue(1)});
            callTrace(core, toplevel, "setLevel", {core.intToValue(0), core.intToValue(2)});
            callTrace(core, toplevel, "setLevel", {core.intToValue(0), core.intToValue(1)});
            for (const char* index : {"0", "1", "2", "3"})
                received.push_back(
                    text(core.valueToString(toplevel->getPublicProperty(push, core.internCString(index)))));
        });
        player.setDebugger(nullptr);
        ASSERT_EQ(escaped.name, "") << escaped.message;
        // setListener, setLevel, getLevel, setLevel, setLevel.
        EXPECT_EQ(connection.traces(), player.traceLog);
        ASSERT_EQ(connection.traces().size(), 5u);
        for (const std::string& line : connection.traces())
            EXPECT_NE(line.find(" AVMINF: MTHD "), std::string::npos) << line;
        // The last entry the listener heard: no file, line 0, the method,
        // no arguments at level 1.
        ASSERT_EQ(received.size(), 4u);
        EXPECT_EQ(received[0], "");
        EXPECT_EQ(received[1], "0");
        EXPECT_NE(received[2].find("MethodInfo-"), std::string::npos) << received[2];
        EXPECT_EQ(received[3], "");
    });
}

TEST_F(TraceTest, WithoutADebuggerNothingIsKept) {
    withToplevel(Debugger::kNone, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised escaped = raised(core, [&] {
            callTrace(core, toplevel, "setLevel", {core.intToValue(4)});
            EXPECT_EQ(callTrace(core, toplevel, "getLevel"), core.intToValue(0));
            callTrace(core, toplevel, "setListener",
                      {toplevel->getPublicProperty(
                          toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Trace::kClassId)->toValue(),
                          core.internCString("getLevel"))});
            EXPECT_EQ(callTrace(core, toplevel, "getListener"), Nerith::kNullObjectValue);
            EXPECT_EQ(toplevel->getPublicProperty(
                          toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Trace::kClassId)->toValue(),
                          core.internCString("LISTENER")),
                      core.intToValue(2));
        });
        EXPECT_EQ(escaped.name, "") << escaped.message;
    });
}

}  // namespace
}  // namespace player_script_testing
