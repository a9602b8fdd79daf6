// The scene of the tweening library's tests: the library's block and the
// block of test bodies loaded as content code in a headless player, script
// values made and read by name, and frames stepped by the player's
// enter-frame broadcast on the virtual clock.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/player/script/ConsoleText.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace tween_testing {

using namespace player_script_testing;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class TweenScene {
public:
    TweenScene(CTPlayer& player, PlayerAvmCore& core, ContentBlock& library, ContentBlock& tests,
               ioskit::VirtualClock& clock)
        : player(player), core(core), library(library), tests(tests), clock(clock) {}

    // ---- Values ----
    TaggedValue num(double value) const { return core.doubleToValue(value); }
    TaggedValue str(const char* text) const { return Nerith::stringValue(core.internCString(text)); }
    // A new Object with the pairs; a new Array of the values.
    ScriptInstance* object(std::initializer_list<std::pair<const char*, TaggedValue>> values = {});
    ScriptInstance* array(std::initializer_list<TaggedValue> values = {});
    // A new Box (x, y, rotation 0, alpha 1, visible, color 0).
    ScriptInstance* box();
    // A new instance of a player library class (Sprite, SoundTransform...).
    ScriptInstance* playerObject(uint32_t classId);
    TaggedValue get(TaggedValue object, const char* name);
    TaggedValue get(ScriptInstance* object, const char* name) { return get(object->toValue(), name); }
    double number(ScriptInstance* object, const char* name);
    void set(ScriptInstance* object, const char* name, TaggedValue value);

    // ---- The library ----
    TaggedValue fullTween();
    TaggedValue simpleTween();
    TaggedValue linearEase();
    // The test block's plugin class of priority 5 over its target's first.
    TaggedValue firstPlugin();
    // FullTween[name](args...), or the static of another class.
    TaggedValue call(const char* name, std::initializer_list<TaggedValue> args);
    TaggedValue callOn(TaggedValue receiver, const char* name, std::initializer_list<TaggedValue> args);
    ScriptInstance* to(ScriptInstance* target, double duration, ScriptInstance* vars) {
        return Nerith::scriptObjectOf(call("to", {target->toValue(), num(duration), vars->toValue()}));
    }

    // ---- Callbacks ----
    // A recorder whose `note` (bound) notes each call's arguments.
    ScriptInstance* recorder();
    TaggedValue note(ScriptInstance* recorder) { return get(recorder, "note"); }
    std::vector<std::string> calls(ScriptInstance* recorder);

    // ---- Frames ----
    // One frame `ms` after the last.
    void frame(uint64_t ms);
    void frames(int count, uint64_t ms) {
        for (int i = 0; i < count; i++)
            frame(ms);
    }

    CTPlayer& player;
    PlayerAvmCore& core;
    ContentBlock& library;
    ContentBlock& tests;
    ioskit::VirtualClock& clock;
};

class TweenTest : public PlayerScriptTest {
protected:
    // body(scene) with both blocks loaded; no error may escape and nothing
    // may reach the console unless the test clears it.
    template <class Body>
    void withTweens(Body&& body) {
        withLibrary([&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& library, ContentBlock& tests) {
            ConsoleText console;
            core.setConsoleStream(&console);
            TweenScene scene(player, core, library, tests, clock);
            m_console = &console;
            const Raised escaped = raised(core, [&] { body(scene); });
            EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
            EXPECT_EQ(console.text(), "");
            core.setConsoleStream(nullptr);
            m_console = nullptr;
        });
    }
    ConsoleText& console() { return *m_console; }

private:
    template <class Body>
    void withLibrary(Body&& body);

    ConsoleText* m_console = nullptr;
};

// Loads the test block into the library's content and domain.
Raised loadBeside(PlayerAvmCore& core, const ContentBlock& library, ContentBlock& loaded);
extern const Nerith::AotAbcDescriptorTable kTweenBlockTable;
const Nerith::AotAbcDescriptor& tweenLibraryBlock();

template <class Body>
void TweenTest::withLibrary(Body&& body) {
    withContentBlock(Debugger::kNone, kTweenBlockTable, tweenLibraryBlock(),
                     [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& library) {
                         ContentBlock tests;
                         const Raised error = loadBeside(core, library, tests);
                         ASSERT_EQ(error.name, "")
                             << "loading the tests raised " << error.id << " " << error.message;
                         body(player, core, library, tests);
                     });
}

}  // namespace tween_testing
