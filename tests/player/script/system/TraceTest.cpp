// Trace's settings live on the debugger object; without one they are inert
// and read as neutral.
#include "PlayerLibraryConstants.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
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
