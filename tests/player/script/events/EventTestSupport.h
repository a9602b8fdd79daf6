// Scaffolding for the event engine's tests: the events test block loaded as
// content (its Recorder class and functions), the script console captured,
// and a stage with display objects bound to nodes as the engine binds them.
//
// Test objects stay alive through the block's global `kept` array (a
// counted reference), so tests may collect without the stack.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "EventTestsConstants.h"
#include "EventTestsGlue.h"
#include "tests/player/script/ConsoleText.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

class SObject;

namespace PlayerScript {
class DisplayObject;
class EventDispatcherObject;
class EventObject;
class StageObject;
}  // namespace PlayerScript

namespace player_script_testing {

namespace EventsBlock = PlayerTests::Events;
namespace EventsGlobals = EventsBlock::Script_EventsTest::Global::Name;

// The loaded events block and what tests do with it.
class EventScene {
public:
    EventScene(CTPlayer& player, PlayerAvmCore& core, ContentBlock& block, ConsoleText& console)
        : player(player), core(core), toplevel(block.toplevel), block(block), console(console) {}

    // ---- Script objects (kept alive) ----
    PlayerScript::EventDispatcherObject* newDispatcher();
    PlayerScript::EventObject* newEvent(const char* type, bool bubbles = false, bool cancelable = false);
    // A new empty Array (a log for recorders).
    Nerith::ScriptInstance* newLog();
    // `kept` false: nothing but the caller refers to it.
    Nerith::ScriptInstance* newRecorder(const char* label, Nerith::ScriptInstance* log, bool kept = true);
    // A plain function that logs into `log` (not kept).
    Nerith::ScriptInstance* newLogger(Nerith::ScriptInstance* log);
    // recorder.<method> as a method closure.
    Nerith::ScriptInstance* method(Nerith::ScriptInstance* recorder, const char* name);
    // An instance of a player class made with `args` after the class.
    Nerith::ScriptInstance* construct(uint32_t classId, std::initializer_list<Nerith::TaggedValue> args);
    void keep(Nerith::ScriptInstance* object);

    // ---- Through the block's functions ----
    void listen(Nerith::ScriptInstance* target, const char* type, Nerith::ScriptInstance* listener,
                bool useCapture = false, int32_t priority = 0, bool useWeakReference = false);
    void unlisten(Nerith::ScriptInstance* target, const char* type, Nerith::ScriptInstance* listener,
                  bool useCapture = false);
    bool send(Nerith::ScriptInstance* target, Nerith::ScriptInstance* event);
    std::string describe(Nerith::ScriptInstance* event);
    // What a call of the block's function raised ("" when nothing).
    Raised raisedBy(uint32_t name, std::initializer_list<Nerith::TaggedValue> args = {});
    // target.name(args...) through the public method's closure (at most 8
    // arguments).
    Nerith::TaggedValue callMethod(Nerith::ScriptInstance* target, const char* name,
                                   std::initializer_list<Nerith::TaggedValue> args = {});

    // ---- Values ----
    Nerith::TaggedValue string(const char* text) const;
    Nerith::TaggedValue property(Nerith::ScriptInstance* object, const char* name);
    // A definition of the block's package by its multiname.
    Nerith::TaggedValue global(uint32_t name);
    std::vector<std::string> entries(Nerith::ScriptInstance* log);

    // ---- The stage ----
    // The Stage object of the player's main stage, made on first use.
    PlayerScript::StageObject* stage();
    // A DisplayObjectContainer bound to a new node under `parent` (null: no
    // parent, off the stage), made as the engine makes display objects: for
    // the content's code, its node prepared before.
    PlayerScript::DisplayObject* newContainer(SObject* parent);
    // An object of an engine-only class (no node), made as the engine does.
    Nerith::ScriptInstance* newEngineObject(uint32_t classId);
    // An object of a display class made by content code's `new` (kept
    // alive), its node named `name` when one is given.
    PlayerScript::DisplayObject* newDisplayObject(uint32_t classId, const char* name = nullptr);

    CTPlayer& player;
    PlayerAvmCore& core;
    PlayerToplevel* toplevel;
    ContentBlock& block;
    ConsoleText& console;

private:
    PlayerScript::StageObject* m_stage = nullptr;
};

class EventTest : public PlayerScriptTest {
protected:
    // body(scene) with the events block loaded and the console captured.
    template <class Body>
    void withEvents(Debugger debugger, Body&& body) {
        withContentBlock(debugger, blocks(), EventsBlock::aotAbcDescriptor,
                         [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                             ConsoleText console;
                             core.setConsoleStream(&console);
                             EventScene scene(player, core, loaded, console);
                             const Raised escaped = raised(core, [&] { body(scene); });
                             EXPECT_EQ(escaped.name, "")
                                 << "the test raised " << escaped.id << " " << escaped.message;
                             core.setConsoleStream(nullptr);
                         });
    }

    static const Nerith::AotAbcDescriptorTable& blocks();
};

}  // namespace player_script_testing
