// Scaffolding for the system classes' tests: code of a content of a chosen
// sandbox runs (its code context is the running one, as when its own code
// calls), and reads, writes and calls the player library's classes as that
// code does.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/player/script/PlayerScriptTestSupport.h"

namespace player_script_testing {

// What the running content's code reaches.
struct SystemCaller {
    CTPlayer& player;
    PlayerAvmCore& core;
    PlayerToplevel* toplevel;
    ScriptPlayer* content;

    // The class object of player class `classId`.
    Nerith::TaggedValue classValue(uint32_t classId) const;
    Nerith::TaggedValue get(uint32_t classId, const char* name) const;
    void set(uint32_t classId, const char* name, Nerith::TaggedValue value) const;
    // cls.name(args...), at most 3 arguments.
    Nerith::TaggedValue call(uint32_t classId, const char* name,
                             std::initializer_list<Nerith::TaggedValue> args = {}) const;
    // A definition of the player library by qualified name ("a.b::c").
    Nerith::TaggedValue definition(const char* qualified) const;
    Nerith::TaggedValue string(const char* text) const;
    std::string textOf(Nerith::TaggedValue value) const;
};

class SystemCallerTest : public PlayerScriptTest {
protected:
    // body(caller) as code of a new content of that sandbox type (5 the
    // application's); a script error that escapes the body fails the test.
    template <class Body>
    void asContentOf(int32_t sandboxType, Debugger debugger, Body&& body) {
        withCore(debugger, [&](CTPlayer& player, PlayerAvmCore& core) {
            ScriptPlayer* content = newContent(player, newSandboxDomain(player, sandboxType));
            const Raised escaped = raised(core, [&] {
                SystemCaller caller{player, core, core.getToplevelForScriptPlayer(content), content};
                runAsContent(caller, [&] { body(caller); });
            });
            EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
        });
    }
    template <class Body>
    void asContentOf(int32_t sandboxType, Body&& body) {
        asContentOf(sandboxType, Debugger::kNone, body);
    }

    static constexpr int32_t kRemoteSandbox = 0;

    // Links a frame of the content's code context around `work`.
    template <class Work>
    static void runAsContent(SystemCaller& caller, Work&& work);

private:
    static Nerith::CodeContext* contextOf(SystemCaller& caller);
};

}  // namespace player_script_testing

#include "vm/exec/CallFrameRecord.h"

namespace player_script_testing {

template <class Work>
void SystemCallerTest::runAsContent(SystemCaller& caller, Work&& work) {
    Nerith::CallFrameScope frame(&caller.core, contextOf(caller));
    work();
}

}  // namespace player_script_testing
