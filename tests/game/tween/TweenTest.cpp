// The tweening library run as the game runs it: its block loaded as content
// code, tweens made through FullTween's statics on plain objects, frames
// stepped by the player's enter-frame broadcast on the virtual clock.
#include <cmath>
#include <string>

#include "TweenLibraryConstants.h"
#include "TweenLibraryGlue.h"
#include "player/CorePlayer.h"
#include "display/DisplayList.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/strings/TextWriter.h"
#include "vm/values/TaggedValue.h"

namespace player_script_testing {
namespace {

namespace TweenAbc = Tweening::TweenLibraryAbc;

const Nerith::AotAbcDescriptor* const kTweenBlocks[] = {&TweenAbc::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kTweenBlockTable{kTweenBlocks, 1};

// What the script core writes: trace lines and reported errors.
class TweenConsole : public Nerith::TextOutput {
public:
    void writeCString(const char* text) override { m_text += text; }
    void writeBytes(const char* bytes, size_t length) override { m_text.append(bytes, length); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// The loaded library and what a test does with it.
class TweenScene {
public:
    TweenScene(CTPlayer& player, PlayerAvmCore& core, ContentBlock& block, ioskit::VirtualClock& clock)
        : player(player), core(core), block(block), clock(clock) {}

    Nerith::TaggedValue number(double value) const { return core.doubleToValue(value); }
    Nerith::TaggedValue fullTween() const {
        const Nerith::TaggedValue global = block.global->toValue();
        return block.toplevel->getProperty(
            global, &block.block->pool->buildNameTable()->at(TweenAbc::Script_FullTween::Global::Name::FullTween),
            block.toplevel->dispatchTableOfValue(global));
    }
    Nerith::ScriptInstance* object(std::initializer_list<std::pair<const char*, Nerith::TaggedValue>> values) {
        Nerith::ClassClosure* cls = block.toplevel->objectClass();
        Nerith::TaggedValue argv[] = {cls->toValue()};
        Nerith::ScriptInstance* result = Nerith::scriptObjectOf(cls->construct(0, argv));
        for (const auto& [name, value] : values)
            set(result, name, value);
        return result;
    }
    Nerith::ScriptInstance* array() {
        Nerith::ClassClosure* cls = block.toplevel->builtinClass(Nerith::kBuiltinClassArray);
        Nerith::TaggedValue argv[] = {cls->toValue()};
        return Nerith::scriptObjectOf(cls->construct(0, argv));
    }
    Nerith::TaggedValue get(Nerith::TaggedValue object, const char* name) {
        return block.toplevel->getPublicProperty(object, core.internCString(name));
    }
    double number(Nerith::ScriptInstance* object, const char* name) {
        return Nerith::aotNumberValueToDouble(get(object->toValue(), name));
    }
    void set(Nerith::ScriptInstance* object, const char* name, Nerith::TaggedValue value) {
        block.toplevel->setPublicProperty(object->toValue(), core.internCString(name), value);
    }
    // FullTween[name](args...)
    Nerith::TaggedValue call(const char* name, std::initializer_list<Nerith::TaggedValue> args) {
        const Nerith::TaggedValue cls = fullTween();
        Nerith::TaggedValue argv[8] = {cls};
        uint32_t count = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++count] = arg;
        return block.toplevel->callValue(get(cls, name), count, argv);
    }
    // A function that pushes its arguments on `log`: the log's own push.
    Nerith::TaggedValue pusher(Nerith::ScriptInstance* log) { return get(log->toValue(), "push"); }
    uint32_t length(Nerith::ScriptInstance* log) { return log->asArrayObject()->getLength(); }

    // One frame `ms` after the last.
    void frame(uint64_t ms) {
        clock.advanceMilliseconds(ms);
        core.dispatchEnterFrame(player.displayList());
    }

    CTPlayer& player;
    PlayerAvmCore& core;
    ContentBlock& block;
    ioskit::VirtualClock& clock;
};

class TweenTest : public PlayerScriptTest {
protected:
    template <class Body>
    void withTweens(Body&& body) {
        withContentBlock(Debugger::kNone, kTweenBlockTable, TweenAbc::aotAbcDescriptor,
                         [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                             TweenConsole console;
                             core.setConsoleStream(&console);
                             TweenScene scene(player, core, loaded, clock);
                             const Raised escaped = raised(core, [&] { body(scene); });
                             EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
                             EXPECT_EQ(console.text(), "");
                             core.setConsoleStream(nullptr);
                         });
    }
};

TEST_F(TweenTest, ToWritesTheDefaultEaseAndCompletesOnce) {
    withTweens([&](TweenScene& scene) {
        Nerith::ScriptInstance* target = scene.object({{"x", scene.number(0)}});
        Nerith::ScriptInstance* log = scene.array();
        Nerith::ScriptInstance* params = scene.array();
        scene.set(params, "0", scene.number(7));
        Nerith::ScriptInstance* vars = scene.object(
            {{"x", scene.number(100)}, {"onComplete", scene.pusher(log)}, {"onCompleteParams", params->toValue()}});
        Nerith::TaggedValue tw = scene.call("to", {target->toValue(), scene.number(1), vars->toValue()});
        fprintf(stderr, "DL %p listeners %u\n", (void*)scene.player.displayList(), scene.player.displayList() ? scene.player.displayList()->frameListeners(DisplayList::kEnterFrameListeners).length() : 999u);
        scene.frame(500);
        {
            Nerith::ScriptInstance* t = Nerith::scriptObjectOf(tw);
            Nerith::ScriptInstance* tl = Nerith::scriptObjectOf(scene.get(tw, "timeline"));
            fprintf(stderr, "getTimer %d\n", scene.block.toplevel->getTimer()); fprintf(stderr, "tween start %g total %g active %d gc %d; timeline total %g start %g\n", scene.number(t, "cachedStartTime"), scene.number(t, "cachedTotalTime"), (int)Nerith::aotToBoolean(scene.get(tw, "active")), (int)Nerith::aotToBoolean(scene.get(tw, "gc")), scene.number(tl, "cachedTotalTime"), scene.number(tl, "cachedStartTime"));
        }
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 75);
        EXPECT_EQ(scene.length(log), 0u);
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100);
        scene.frame(500);
        EXPECT_EQ(scene.length(log), 1u) << "onComplete once";
    });
}

TEST_F(TweenTest, AStringEndIsRelative) {
    withTweens([&](TweenScene& scene) {
        Nerith::ScriptInstance* relative = scene.object({{"x", scene.number(10)}});
        Nerith::ScriptInstance* absolute = scene.object({{"x", scene.number(10)}});
        scene.call("to", {relative->toValue(), scene.number(1),
                          scene.object({{"x", Nerith::stringValue(scene.core.internCString("50"))}})->toValue()});
        scene.call("to", {absolute->toValue(), scene.number(1), scene.object({{"x", scene.number(50)}})->toValue()});
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(relative, "x"), 60);
        EXPECT_DOUBLE_EQ(scene.number(absolute, "x"), 50);
    });
}

TEST_F(TweenTest, ANullTargetIsRefusedBeforeTheTweenJoinsItsTimeline) {
    withTweens([&](TweenScene& scene) {
        const Raised error = raised(scene.core, [&] {
            scene.call("to", {Nerith::kNullObjectValue, scene.number(1), scene.object({})->toValue()});
        });
        EXPECT_EQ(error.name, "Error");
        EXPECT_EQ(error.message.find("Cannot tween a null object.") != std::string::npos, true) << error.message;
        scene.frame(500);
    });
}

}  // namespace
}  // namespace player_script_testing
