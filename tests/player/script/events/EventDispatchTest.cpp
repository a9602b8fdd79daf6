// Dispatching through a plain EventDispatcher as content code does: the
// target phase only, listener order, stopping, preventing and the errors
// of the dispatcher's methods.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"

namespace player_script_testing {
namespace {

using PlayerScript::EventDispatcherObject;
using PlayerScript::EventObject;
using Strings = std::vector<std::string>;

class EventDispatchTest : public EventTest {};

TEST_F(EventDispatchTest, AnUnheardEventIsSentWithoutATarget) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        EventObject* event = scene.newEvent("ping", true, true);
        EXPECT_TRUE(scene.send(dispatcher, event));
        EXPECT_EQ(event->target(), nullptr);
        EXPECT_EQ(scene.console.text(), "");
    });
}

TEST_F(EventDispatchTest, TheMethodsRefuseNullAndListenersThatAreNoFunction) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("r", scene.newLog()), "record");
        const Nerith::TaggedValue target = dispatcher->toValue();
        struct Case {
            const char* what;
            Raised error;
            const char* name;
            int32_t id;
        } cases[] = {
            {"null event", scene.raisedBy(EventsGlobals::send, {target, Nerith::kNullObjectValue}),
             "TypeError", 1009},
            {"null type",
             scene.raisedBy(EventsGlobals::listen, {target, Nerith::kNullObjectValue, listener->toValue()}),
             "TypeError", 2007},
            {"null listener",
             scene.raisedBy(EventsGlobals::listen, {target, scene.string("x"), Nerith::kNullObjectValue}),
             "TypeError", 2007},
            {"removing a null listener",
             scene.raisedBy(EventsGlobals::unlisten, {target, scene.string("x"), Nerith::kNullObjectValue}),
             "TypeError", 2007},
            // The VM's coercion to Function stops script code first; the
            // native checks what engine code hands it.
            {"no function",
             raised(scene.core,
                    [&] {
                        dispatcher->addEventListener(scene.core.internCString("x"), scene.newLog(), false, 0,
                                                     false);
                    }),
             "ArgumentError", 2005},
        };
        for (const Case& entry : cases) {
            EXPECT_EQ(entry.error.name, entry.name) << entry.what;
            EXPECT_EQ(entry.error.id, entry.id) << entry.what;
        }
        EXPECT_FALSE(dispatcher->hasEventListener(scene.core.internCString("x")));
    });
}

TEST_F(EventDispatchTest, WithADebuggerTheErrorsCarryThePlayersTexts) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("r", scene.newLog()), "record");
        const Raised nullType = scene.raisedBy(
            EventsGlobals::listen, {dispatcher->toValue(), Nerith::kNullObjectValue, listener->toValue()});
        EXPECT_EQ(nullType.message, "Error #2007: Parameter type must be non-null.");
        const Raised noFunction = raised(scene.core, [&] {
            dispatcher->addEventListener(scene.core.internCString("x"), scene.newLog(), false, 0, false);
        });
        EXPECT_EQ(noFunction.message,
                  "Error #2005: Parameter 1 is of the incorrect type. Should be type Function.");
        const Raised frameLabel = scene.raisedBy(
            EventsGlobals::listen, {dispatcher->toValue(), scene.string("frameLabel"), listener->toValue()});
        EXPECT_EQ(frameLabel.message,
                  "Error #3722: Event.FRAME_LABEL event can only be registered with FrameLabel object.");
    });
}

TEST_F(EventDispatchTest, HigherPrioritiesRunFirstAndEqualOnesInRegistrationOrder) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        const struct {
            const char* label;
            int32_t priority;
        } listeners[] = {{"first0", 0}, {"five", 5}, {"second0", 0}, {"minus3", -3}, {"third0", 0}};
        for (const auto& entry : listeners)
            scene.listen(dispatcher, "ping", scene.method(scene.newRecorder(entry.label, log), "record"),
                         false, entry.priority);
        // Bubbling asks for nothing more on a dispatcher off the display list.
        EXPECT_TRUE(scene.send(dispatcher, scene.newEvent("ping", true)));
        EXPECT_EQ(scene.entries(log), (Strings{"five@2", "first0@2", "second0@2", "third0@2", "minus3@2"}));
    });
}

TEST_F(EventDispatchTest, AListenerAddedTwiceKeepsOneRegistrationWithItsFirstPriority) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* twice = scene.newRecorder("twice", log);
        scene.listen(dispatcher, "ping", scene.method(twice, "record"), false, 1);
        scene.listen(dispatcher, "ping", scene.method(twice, "record"), false, 7);
        scene.listen(dispatcher, "ping", scene.method(twice, "record"), false, 1);
        scene.listen(dispatcher, "ping", scene.method(scene.newRecorder("five", log), "record"), false, 5);
        scene.send(dispatcher, scene.newEvent("ping"));
        EXPECT_EQ(scene.entries(log), (Strings{"five@2", "twice@2"}));

        // Another closure of the same method and receiver names the same
        // registration.
        scene.unlisten(dispatcher, "ping", scene.method(twice, "record"));
        scene.send(dispatcher, scene.newEvent("ping"));
        EXPECT_EQ(scene.entries(log), (Strings{"five@2", "twice@2", "five@2"}));
    });
}

TEST_F(EventDispatchTest, CaptureAndNonCaptureRegistrationsAreSeparate) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("r", scene.newLog()), "record");
        Nerith::String* type = scene.core.internCString("ping");
        scene.listen(dispatcher, "ping", listener, true);
        scene.listen(dispatcher, "ping", listener, false);
        scene.unlisten(dispatcher, "ping", listener, false);
        EXPECT_TRUE(dispatcher->hasEventListener(type));
        EXPECT_TRUE(dispatcher->willTrigger(type));
        scene.unlisten(dispatcher, "ping", listener, true);
        EXPECT_FALSE(dispatcher->hasEventListener(type));
        EXPECT_FALSE(dispatcher->willTrigger(type));
    });
}

// Code of another security domain hears only of a LoaderInfo's listeners
// it may reach; capture listeners always count.
TEST_F(EventDispatchTest, ALoaderInfoShowsOtherDomainsOnlyItsCaptureListeners) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto* info = static_cast<EventDispatcherObject*>(
            scene.newEngineObject(PlayerScript::PlayerLibraryAbc::LoaderInfo::kClassId));
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("r", scene.newLog()), "record");
        scene.listen(info, "init", listener);
        Nerith::String* type = scene.core.internCString("init");
        // The native as code of `block` calls it.
        auto askFrom = [&](const ContentBlock& block) {
            Nerith::CallFrameScope frame(&scene.core, block.main->scope()->poolEnv()->codeContext());
            return info->hasEventListener(type);
        };
        EXPECT_TRUE(askFrom(scene.block));

        ContentBlock remote;
        ScriptPlayer* content = newContent(scene.player, newSandboxDomain(scene.player));
        const Raised loading =
            loadContentBlock(scene.core, content, EventTest::blocks(), EventsBlock::aotAbcDescriptor, remote);
        ASSERT_EQ(loading.name, "") << loading.message;
        EXPECT_FALSE(askFrom(remote));
        scene.listen(info, "init", listener, true);
        EXPECT_TRUE(askFrom(remote));
    });
}

TEST_F(EventDispatchTest, StopImmediatePropagationEndsTheListenersOfTheObject) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(dispatcher, "ping",
                     scene.method(scene.newRecorder("stopper", log), "recordAndStopImmediately"));
        scene.listen(dispatcher, "ping", scene.method(scene.newRecorder("after", log), "record"));
        EventObject* event = scene.newEvent("ping");
        scene.send(dispatcher, event);
        EXPECT_EQ(scene.entries(log), (Strings{"stopper@2"}));
        EXPECT_TRUE(event->isImmediatePropagationStopped());
        EXPECT_FALSE(event->isPropagationStopped());
    });
}

TEST_F(EventDispatchTest, DispatchAnswersFalseOnlyWhenACancelableEventWasPrevented) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        scene.listen(dispatcher, "ping",
                     scene.method(scene.newRecorder("r", scene.newLog()), "recordAndPrevent"));
        EXPECT_FALSE(scene.send(dispatcher, scene.newEvent("ping", false, true)));
        EXPECT_TRUE(scene.send(dispatcher, scene.newEvent("ping", false, false)));
    });
}

// The second dispatch sends a clone: the first keeps its target.
TEST_F(EventDispatchTest, AnEventDispatchedAgainTravelsAsAClone) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* first = scene.newDispatcher();
        EventDispatcherObject* second = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(first, "ping", scene.method(scene.newRecorder("first", log), "record"));
        scene.listen(second, "ping", scene.method(scene.newRecorder("second", log), "record"));
        EventObject* event = scene.newEvent("ping");
        scene.send(first, event);
        scene.send(second, event);
        EXPECT_EQ(scene.entries(log), (Strings{"first@2", "second@2"}));
        EXPECT_EQ(event->target(), first);
    });
}

TEST_F(EventDispatchTest, AListenersErrorIsReportedAndTheNextListenerRuns) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(dispatcher, "ping", scene.method(scene.newRecorder("thrower", log), "recordAndThrow"));
        scene.listen(dispatcher, "ping", scene.method(scene.newRecorder("after", log), "record"));
        EXPECT_TRUE(scene.send(dispatcher, scene.newEvent("ping")));
        EXPECT_EQ(scene.entries(log), (Strings{"thrower@2", "after@2"}));
        EXPECT_EQ(scene.console.text(), "Error: thrower\n");
    });
}

TEST_F(EventDispatchTest, APlainFunctionListens) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* logger = scene.newLogger(log);
        scene.keep(logger);
        scene.listen(dispatcher, "ping", logger);
        scene.listen(dispatcher, "ping", logger);
        scene.send(dispatcher, scene.newEvent("ping"));
        EXPECT_EQ(scene.entries(log), (Strings{"function@2"}));
        scene.unlisten(dispatcher, "ping", logger);
        scene.send(dispatcher, scene.newEvent("ping"));
        EXPECT_EQ(scene.entries(log), (Strings{"function@2"}));
    });
}

}  // namespace
}  // namespace player_script_testing
