// Timer, TimerEvent, setTimeout, setInterval and their clears, run by the
// player's interval timers on the virtual clock, as content code uses them.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "TimerTestsConstants.h"
#include "TimerTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "player/script/system/TimerObject.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace player_script_testing {
namespace {

namespace TimersBlock = PlayerTests::Timers;
namespace TimerGlobals = TimersBlock::Script_TimersTest::Global::Name;

const Nerith::AotAbcDescriptor* const kTimerTestBlocks[] = {&TimersBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kTimerTestBlockTable{kTimerTestBlocks, 1};

// The loaded timers block, what tests do with it, and the frames that run
// its timers.
class TimerScene {
public:
    TimerScene(CTPlayer& player, PlayerAvmCore& core, ContentBlock& block, ioskit::VirtualClock& clock)
        : player(player), core(core), block(block), clock(clock) {}

    Nerith::TaggedValue string(const char* text) const {
        return Nerith::stringValue(core.internCString(text));
    }
    Nerith::TaggedValue number(double value) const { return core.doubleToValue(value); }

    Nerith::ScriptInstance* keep(Nerith::TaggedValue value) {
        const Nerith::TaggedValue object = block.global->toValue();
        const Nerith::TaggedValue kept =
            block.toplevel->getProperty(object, &block.block->pool->buildNameTable()->at(TimerGlobals::kept),
                                        block.toplevel->dispatchTableOfValue(object));
        Nerith::scriptObjectOf(kept)->asArrayObject()->push(&value, 1);
        return Nerith::scriptObjectOf(value);
    }
    Nerith::ScriptInstance* newLog() {
        Nerith::ClassClosure* array = block.toplevel->builtinClass(Nerith::kBuiltinClassArray);
        Nerith::TaggedValue argv[] = {array->toValue()};
        return keep(array->construct(0, argv));
    }
    Nerith::ScriptInstance* newTimer(double delay, int32_t repeatCount = 0) {
        return keep(block.call(TimerGlobals::newTimer, {number(delay), core.intToValue(repeatCount)}));
    }
    // A watcher of the timer writing to `log`, with its methods listening
    // as {type, method} pairs.
    void watch(Nerith::ScriptInstance* timer, Nerith::ScriptInstance* log,
               std::initializer_list<std::pair<const char*, const char*>> listeners) {
        const Nerith::TaggedValue cls = block.toplevel->getProperty(
            block.global->toValue(), &block.block->pool->buildNameTable()->at(TimerGlobals::TimerWatcher),
            block.toplevel->dispatchTableOfValue(block.global->toValue()));
        Nerith::TaggedValue argv[] = {cls, timer->toValue(), log->toValue()};
        Nerith::ScriptInstance* watcher = keep(block.toplevel->constructValue(cls, 2, argv));
        for (const auto& [type, method] : listeners)
            block.call(TimerGlobals::watch, {watcher->toValue(), string(type), string(method)});
    }
    void callTimer(Nerith::ScriptInstance* timer, const char* name) {
        block.call(TimerGlobals::callTimer, {timer->toValue(), string(name)});
    }
    void setTimer(Nerith::ScriptInstance* timer, const char* name, Nerith::TaggedValue value) {
        block.call(TimerGlobals::setTimer, {timer->toValue(), string(name), value});
    }
    Nerith::TaggedValue property(Nerith::ScriptInstance* object, const char* name) {
        return block.toplevel->getPublicProperty(object->toValue(), core.internCString(name));
    }
    std::vector<std::string> entries(Nerith::ScriptInstance* log) {
        std::vector<std::string> result;
        Nerith::ArrayObject* array = log->asArrayObject();
        for (uint32_t i = 0; i < array->getLength(); i++)
            result.push_back(text(core.valueToString(array->getIndexedProperty(i))));
        return result;
    }

    // `frames` main passes, `frameMs` apart.
    void runFrames(int frames, uint64_t frameMs) {
        for (int i = 0; i < frames; i++) {
            clock.advanceMilliseconds(frameMs);
            player.intervalMgr()->runTimers();
        }
    }

    CTPlayer& player;
    PlayerAvmCore& core;
    ContentBlock& block;
    ioskit::VirtualClock& clock;
};

class TimerTest : public PlayerScriptTest {
protected:
    template <class Body>
    void withTimers(Body&& body) {
        withContentBlock(Debugger::kNone, kTimerTestBlockTable, TimersBlock::aotAbcDescriptor,
                         [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                             player.rootPlayer()->setFrameRate(24);
                             ConsoleText console;
                             core.setConsoleStream(&console);
                             TimerScene scene(player, core, loaded, clock);
                             const Raised escaped = raised(core, [&] { body(scene, console); });
                             EXPECT_EQ(escaped.name, "")
                                 << "the test raised " << escaped.id << " " << escaped.message;
                             core.setConsoleStream(nullptr);
                         });
    }
};

TEST_F(TimerTest, ARepeatCountOfThreeGivesThreeTicksThenOneCompletion) {
    withTimers([&](TimerScene& scene, ConsoleText&) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* timer = scene.newTimer(100, 3);
        scene.watch(timer, log, {{"timer", "note"}, {"timerComplete", "note"}});
        scene.callTimer(timer, "start");
        scene.callTimer(timer, "start");  // one record, not two
        scene.runFrames(6, 100);
        EXPECT_EQ(scene.entries(log),
                  (std::vector<std::string>{"timer:1:true:2", "timer:2:true:2", "timer:3:true:2",
                                            "timerComplete:3:false:2"}));
        EXPECT_EQ(scene.player.intervalMgr()->count(), 0) << "the stopped timer's record is purged";
    });
}

TEST_F(TimerTest, DelaysOutsideTheRangeRaise2066) {
    const double kInfinity = std::numeric_limits<double>::infinity();
    for (double delay : {-1.0, std::nan(""), kInfinity, -kInfinity}) {
        withTimers([&](TimerScene& scene, ConsoleText&) {
            const Raised error = raised(scene.core, [&] { scene.newTimer(delay); });
            EXPECT_EQ(error.name, "RangeError") << delay;
            EXPECT_EQ(error.id, 2066) << delay;
            Nerith::ScriptInstance* timer = scene.newTimer(1000);
            const Raised setter =
                raised(scene.core, [&] { scene.setTimer(timer, "delay", scene.number(delay)); });
            EXPECT_EQ(setter.id, 2066) << delay;
        });
    }
    withTimers([&](TimerScene& scene, ConsoleText&) {
        Nerith::ScriptInstance* timer = scene.newTimer(0);
        EXPECT_EQ(Nerith::aotNumberValueToDouble(scene.property(timer, "delay")), 0.0);
    });
}

TEST_F(TimerTest, StoppingResettingAndChangingARunningTimer) {
    withTimers([&](TimerScene& scene, ConsoleText&) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* timer = scene.newTimer(100);
        scene.watch(timer, log, {{"timer", "note"}, {"timerComplete", "note"}});
        scene.callTimer(timer, "start");
        scene.runFrames(2, 100);
        // A new delay restarts the period from now and keeps the count.
        scene.clock.advanceMilliseconds(50);
        scene.setTimer(timer, "delay", scene.number(200));
        scene.runFrames(3, 50);
        EXPECT_EQ(scene.entries(log).size(), 2u);
        scene.runFrames(1, 50);
        EXPECT_EQ(scene.entries(log).back(), "timer:3:true:2");
        // A repeat count already reached stops it, without "timerComplete".
        scene.setTimer(timer, "repeatCount", scene.core.intToValue(2));
        EXPECT_FALSE(Nerith::aotToBoolean(scene.property(timer, "running")));
        scene.runFrames(4, 200);
        EXPECT_EQ(scene.entries(log).size(), 3u);
        scene.callTimer(timer, "reset");
        EXPECT_EQ(Nerith::aotToInt(scene.property(timer, "currentCount")), 0);
        scene.setTimer(timer, "repeatCount", scene.core.intToValue(0));
        scene.callTimer(timer, "start");
        scene.runFrames(1, 200);
        EXPECT_EQ(scene.entries(log).back(), "timer:1:true:2") << "counting from 1 again";
    });
}

TEST_F(TimerTest, StopInsideAListenerEndsTheTicks) {
    withTimers([&](TimerScene& scene, ConsoleText&) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* timer = scene.newTimer(50, 5);
        scene.watch(timer, log, {{"timer", "noteAndStop"}, {"timerComplete", "note"}});
        scene.callTimer(timer, "start");
        scene.runFrames(4, 50);
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"timer:1:true:2"}));
        EXPECT_EQ(Nerith::aotToInt(scene.property(timer, "currentCount")), 1);
    });
}

TEST_F(TimerTest, AThrowingListenerIsReportedAndTheNextTickComes) {
    withTimers([&](TimerScene& scene, ConsoleText& console) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* timer = scene.newTimer(100, 2);
        scene.watch(timer, log, {{"timer", "noteAndThrow"}, {"timerComplete", "note"}});
        scene.callTimer(timer, "start");
        scene.runFrames(2, 100);
        EXPECT_EQ(scene.entries(log),
                  (std::vector<std::string>{"timer:1:true:2", "timer:2:true:2", "timerComplete:2:false:2"}));
        EXPECT_NE(console.text().find("Error: thrown"), std::string::npos) << console.text();
    });
}

TEST_F(TimerTest, ATimerShorterThanATickFiresOnEveryTickUnderTheFrameLimit) {
    withTimers([&](TimerScene& scene, ConsoleText&) {
        ASSERT_TRUE(scene.player.clampTimerIntervals());
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* timer = scene.newTimer(1);
        scene.watch(timer, log, {{"timer", "note"}});
        scene.callTimer(timer, "start");
        scene.player.intervalMgr()->runTimers();
        const uint64_t start = scene.clock.monotonicMicroseconds();
        for (int tick = 1; tick <= 60; tick++) {
            const uint64_t target = start + uint64_t(tick * 1000000.0 / 60);
            scene.clock.advanceMicroseconds(target - scene.clock.monotonicMicroseconds());
            scene.player.intervalMgr()->runFastTimers();
        }
        EXPECT_EQ(scene.entries(log).size(), 60u);
    });
}

TEST_F(TimerTest, SetTimeoutCallsOnceWithItsArgumentsAndIdsCountUp) {
    withTimers([&](TimerScene& scene, ConsoleText&) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* logger =
            scene.keep(scene.block.call(TimerGlobals::newArgumentsLogger, {log->toValue()}));
        const auto setTimeout = [&] {
            return Nerith::aotToUint(scene.block.call(
                TimerGlobals::callSetTimeout,
                {logger->toValue(), scene.number(10), scene.core.intToValue(1), scene.core.intToValue(2)}));
        };
        EXPECT_EQ(setTimeout(), 1u);
        scene.runFrames(5, 10);
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"1,2"}));
        const uint32_t interval = Nerith::aotToUint(
            scene.block.call(TimerGlobals::callSetInterval, {logger->toValue(), scene.number(100)}));
        EXPECT_EQ(interval, 2u);
        scene.runFrames(3, 100);
        EXPECT_EQ(scene.entries(log).size(), 4u);
        scene.block.call(TimerGlobals::callClearInterval, {scene.core.uintToValue(interval)});
        scene.block.call(TimerGlobals::callClearInterval, {scene.core.uintToValue(0)});  // nothing
        scene.runFrames(3, 100);
        EXPECT_EQ(scene.entries(log).size(), 4u);
        EXPECT_EQ(setTimeout(), 3u) << "an id is never given twice";
    });
}

TEST_F(TimerTest, SetTimeoutRefusesABadDelayBeforeTakingAnId) {
    withTimers([&](TimerScene& scene, ConsoleText&) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* logger =
            scene.keep(scene.block.call(TimerGlobals::newArgumentsLogger, {log->toValue()}));
        const Raised error = raised(scene.core, [&] {
            scene.block.call(TimerGlobals::callSetInterval, {logger->toValue(), scene.number(-5)});
        });
        EXPECT_EQ(error.id, 2066);
        EXPECT_EQ(Nerith::aotToUint(
                      scene.block.call(TimerGlobals::callSetInterval, {logger->toValue(), scene.number(5)})),
                  1u);
    });
}

// A script class over an engine class with script slots of its own: the
// compiled bodies' slot fields and the VM's by-name access meet in the same
// words, behind the engine class's slots.
namespace FieldsSlots = TimersBlock::TimerWithFields::Instance;
using PlayerScript::TimerObject;
constexpr auto kFieldTicks =
    Nerith::slotField<int32_t, TimerObject>(FieldsSlots::kAnchor, FieldsSlots::Offset::ticks);
constexpr auto kFieldLabel =
    Nerith::slotField<Nerith::String*, TimerObject>(FieldsSlots::kAnchor, FieldsSlots::Offset::label);
constexpr auto kFieldOwner =
    Nerith::slotField<Nerith::ScriptInstance*, TimerObject>(FieldsSlots::kAnchor, FieldsSlots::Offset::owner);
constexpr auto kFieldWeight =
    Nerith::slotField<double, TimerObject>(FieldsSlots::kAnchor, FieldsSlots::Offset::weight);

uint32_t vmSlotOffset(Nerith::Traits* traits, uint32_t slot) {
    return traits->getTraitsBindings()->slotOffset(slot);
}

TEST_F(TimerTest, ATimerSubclassesSlotsLieWhereTheVmPutsThem) {
    withTimers([&](TimerScene& scene, ConsoleText&) {
        const Nerith::TaggedValue cls = scene.block.toplevel->getProperty(
            scene.block.global->toValue(),
            &scene.block.block->pool->buildNameTable()->at(TimerGlobals::TimerWithFields),
            scene.block.toplevel->dispatchTableOfValue(scene.block.global->toValue()));
        Nerith::TaggedValue argv[] = {cls, scene.number(250)};
        Nerith::ScriptInstance* timer = scene.keep(scene.block.toplevel->constructValue(cls, 1, argv));

        Nerith::Traits* traits = timer->traits();
        EXPECT_EQ(vmSlotOffset(traits, FieldsSlots::Slot::ticks), kFieldTicks.offset());
        EXPECT_EQ(vmSlotOffset(traits, FieldsSlots::Slot::label), kFieldLabel.offset());
        EXPECT_EQ(vmSlotOffset(traits, FieldsSlots::Slot::owner), kFieldOwner.offset());
        EXPECT_EQ(vmSlotOffset(traits, FieldsSlots::Slot::weight), kFieldWeight.offset());
        EXPECT_LE(kFieldWeight.offset() + sizeof(double), traits->totalSize());

        // Written through the fields, read by name; Timer's own slots keep
        // their values.
        kFieldTicks.set(timer, -7);
        kFieldLabel.set(timer, scene.core.internCString("seven"));
        kFieldOwner.set(timer, timer);
        kFieldWeight.set(timer, 2.5);
        EXPECT_EQ(Nerith::aotToInt(scene.property(timer, "ticks")), -7);
        EXPECT_EQ(text(scene.core.valueToString(scene.property(timer, "label"))), "seven");
        EXPECT_EQ(scene.property(timer, "owner"), timer->toValue());
        EXPECT_EQ(Nerith::aotNumberValueToDouble(scene.property(timer, "weight")), 2.5);
        EXPECT_EQ(Nerith::aotNumberValueToDouble(scene.property(timer, "delay")), 250.0);
        EXPECT_EQ(Nerith::aotToInt(scene.property(timer, "repeatCount")), 0);
        EXPECT_EQ(Nerith::aotToInt(scene.property(timer, "currentCount")), 0);

        // Written by name, read through the fields.
        scene.setTimer(timer, "ticks", scene.core.intToValue(41));
        scene.setTimer(timer, "label", scene.string("forty-one"));
        scene.setTimer(timer, "owner", Nerith::kNullObjectValue);
        scene.setTimer(timer, "weight", scene.number(-0.125));
        scene.setTimer(timer, "repeatCount", scene.core.intToValue(9));
        EXPECT_EQ(kFieldTicks.get(timer), 41);
        EXPECT_EQ(text(kFieldLabel.get(timer)), "forty-one");
        EXPECT_EQ(kFieldOwner.get(timer), nullptr);
        EXPECT_EQ(kFieldWeight.get(timer), -0.125);
    });
}

TEST_F(TimerTest, TheIntervalTimersFieldsLieWhereTheVmPutsThem) {
    namespace Interval = PlayerScript::PlayerLibraryAbc::SetIntervalTimer;
    withTimers([&](TimerScene& scene, ConsoleText&) {
        Nerith::ScriptInstance* logger =
            scene.keep(scene.block.call(TimerGlobals::newArgumentsLogger, {scene.newLog()->toValue()}));
        scene.block.call(TimerGlobals::callSetInterval, {logger->toValue(), scene.number(100)});
        Nerith::Traits* traits =
            scene.core.playerLibraryPool()->classTraits(Interval::kClassId)->instanceTraits();
        using Nerith::slotField;
        constexpr auto kId =
            slotField<uint32_t, TimerObject>(Interval::Instance::kAnchor, Interval::Instance::Offset::id);
        constexpr auto kClosure = slotField<Nerith::ScriptInstance*, TimerObject>(
            Interval::Instance::kAnchor, Interval::Instance::Offset::closure);
        constexpr auto kRest = slotField<Nerith::ScriptInstance*, TimerObject>(
            Interval::Instance::kAnchor, Interval::Instance::Offset::rest);
        EXPECT_EQ(vmSlotOffset(traits, Interval::Instance::Slot::id), kId.offset());
        EXPECT_EQ(vmSlotOffset(traits, Interval::Instance::Slot::closure), kClosure.offset());
        EXPECT_EQ(vmSlotOffset(traits, Interval::Instance::Slot::rest), kRest.offset());
    });
}

}  // namespace
}  // namespace player_script_testing
