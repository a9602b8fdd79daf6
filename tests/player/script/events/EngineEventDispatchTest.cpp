// Events raised by engine code through the dispatch helpers: sent only when
// something on the path listens, reported as "Unhandled" when an error-kind
// event has no listener, and left to the collector afterwards.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/StageObject.h"
#include "memory/GC.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::EventDispatcherObject;
using PlayerScript::EventObject;
using Strings = std::vector<std::string>;

class EngineEventDispatchTest : public EventTest {
protected:
    static Nerith::String* name(EventScene& scene, const char* text) {
        return scene.core.internCString(text);
    }
};

TEST_F(EngineEventDispatchTest, AnUnheardIOErrorIsReportedWithTheMessageOfItsId) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        EXPECT_FALSE(PlayerScript::dispatchIOErrorEvent(dispatcher, name(scene, "ioError"), false, false,
                                                        2032, name(scene, "http://example.invalid/data")));
        EXPECT_EQ(scene.console.text(), "Error #2044 text=Error #2032\n");
    });
}

// With a debugger object the messages have their texts, and the event's
// own text names the URL (the report does not).
TEST_F(EngineEventDispatchTest, WithADebuggerTheReportAndTheEventCarryTheMessageTexts) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::String* url = name(scene, "http://example.invalid/data");
        PlayerScript::dispatchIOErrorEvent(dispatcher, name(scene, "ioError"), false, false, 2032, url);
        EXPECT_EQ(scene.console.text(),
                  "Error #2044: Unhandled IOErrorEvent:. text=Error #2032: Stream Error.\n");

        Nerith::ScriptInstance* recorder = scene.newRecorder("io", scene.newLog());
        scene.listen(dispatcher, "ioError", scene.method(recorder, "recordAndKeep"));
        PlayerScript::dispatchIOErrorEvent(dispatcher, name(scene, "ioError"), false, false, 2032, url);
        auto* event = static_cast<EventObject*>(Nerith::scriptObjectOf(scene.property(recorder, "last")));
        EXPECT_EQ(text(scene.core.valueToString(scene.property(event, "text"))),
                  "Error #2032: Stream Error. URL: http://example.invalid/data");
    });
}

TEST_F(EngineEventDispatchTest, AHeardIOErrorArrivesAsAnIOErrorEvent) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* recorder = scene.newRecorder("io", scene.newLog());
        scene.listen(dispatcher, "ioError", scene.method(recorder, "recordAndKeep"));
        PlayerScript::dispatchIOErrorEvent(dispatcher, name(scene, "ioError"), false, false, 2032, nullptr);
        auto* event = static_cast<EventObject*>(Nerith::scriptObjectOf(scene.property(recorder, "last")));
        EXPECT_EQ(
            scene.describe(event),
            "[IOErrorEvent type=\"ioError\" bubbles=false cancelable=false eventPhase=2 text=\"Error #2032\" "
            "errorID=2032]");
        EXPECT_EQ(scene.console.text(), "");
    });
}

TEST_F(EngineEventDispatchTest, AnUnheardStatusIsReportedOnlyAtTheErrorLevel) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        PlayerScript::dispatchStatusEvent(dispatcher, name(scene, "status"), false, false,
                                          name(scene, "Camera.Muted"), name(scene, "status"));
        EXPECT_EQ(scene.console.text(), "");
        PlayerScript::dispatchStatusEvent(dispatcher, name(scene, "status"), false, false,
                                          name(scene, "Camera.Failed"), name(scene, "error"));
        EXPECT_EQ(scene.console.text(), "Error #2044 level=error, code=Camera.Failed\n");
    });
}

// Script-made events nobody hears: an ErrorEvent with a text is reported,
// a StatusEvent of level "status" is not.
TEST_F(EngineEventDispatchTest, DispatchEventReportsAnUnheardErrorEventButNoStatus) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* status =
            scene.construct(PlayerScript::PlayerLibraryAbc::StatusEvent::kClassId,
                            {scene.string("status"), Nerith::kFalseValue, Nerith::kFalseValue,
                             scene.string("Done"), scene.string("status")});
        EXPECT_TRUE(scene.send(dispatcher, status));
        EXPECT_EQ(scene.console.text(), "");
        Nerith::ScriptInstance* error = Nerith::scriptObjectOf(
            scene.block.call(EventsGlobals::newErrorEvent,
                             {scene.string("error"), scene.string("it broke"), scene.core.intToValue(0)}));
        EXPECT_TRUE(scene.send(dispatcher, error));
        EXPECT_EQ(scene.console.text(), "Error #2044 text=it broke\n");
    });
}

TEST_F(EngineEventDispatchTest, AnErrorEventWithoutTextReachesNoListener) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        EXPECT_FALSE(
            PlayerScript::dispatchErrorEvent(dispatcher, name(scene, "error"), false, false, nullptr, 5));
        EXPECT_EQ(scene.console.text(), "Error #2044 text=\n");

        scene.console.clear();
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(dispatcher, "error", scene.method(scene.newRecorder("error", log), "record"));
        EXPECT_FALSE(
            PlayerScript::dispatchErrorEvent(dispatcher, name(scene, "error"), false, false, nullptr, 5));
        EXPECT_TRUE(scene.entries(log).empty());
        PlayerScript::dispatchErrorEvent(dispatcher, name(scene, "error"), false, false, name(scene, "bad"),
                                         5);
        EXPECT_EQ(scene.entries(log), (Strings{"error@2"}));
        EXPECT_EQ(scene.console.text(), "");
    });
}

TEST_F(EngineEventDispatchTest, ABroadcastReachesOnlyTheDispatcherItIsMadeOn) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::DisplayObject* parent = scene.newContainer(scene.stage()->node());
        PlayerScript::DisplayObject* child = scene.newContainer(parent->node());
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(parent, "enterFrame", scene.method(scene.newRecorder("parent", log), "record"));
        scene.listen(parent, "enterFrame", scene.method(scene.newRecorder("parent-capture", log), "record"),
                     true);
        scene.listen(child, "enterFrame", scene.method(scene.newRecorder("child", log), "record"));
        PlayerScript::dispatchBroadcastEvent(child, name(scene, "enterFrame"), nullptr);
        EXPECT_EQ(scene.entries(log), (Strings{"child@2"}));
    });
}

// A listener may keep the event it heard: the engine leaves the event to
// the collector, so it stays whole after the dispatch.
TEST_F(EngineEventDispatchTest, AnEventAListenerKeptOutlivesTheDispatch) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* recorder = scene.newRecorder("keeper", scene.newLog());
        scene.listen(dispatcher, "complete", scene.method(recorder, "recordAndPrevent"));
        scene.listen(dispatcher, "complete", scene.method(recorder, "recordAndKeep"));
        EXPECT_TRUE(PlayerScript::dispatchSimpleEvent(dispatcher, name(scene, "complete"), false, true));
        scene.core.gc()->collect();
        auto* event = static_cast<EventObject*>(Nerith::scriptObjectOf(scene.property(recorder, "last")));
        EXPECT_EQ(event->target(), dispatcher);
        EXPECT_EQ(scene.describe(event),
                  "[Event type=\"complete\" bubbles=false cancelable=true eventPhase=2]");
    });
}

}  // namespace
}  // namespace player_script_testing
