// Events travelling over the display list: the capture, target and
// bubbling phases over the stage and two containers, stopping on the way,
// the recursion limit, and the registrations of broadcast types.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/script/events/EventObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::DisplayObject;
using PlayerScript::EventObject;
using Strings = std::vector<std::string>;

// The stage, A on it and B in A; each listens in both phases through a
// recorder named after it.
struct StageTree {
    PlayerScript::StageObject* stage;
    DisplayObject* a;
    DisplayObject* b;
    Nerith::ScriptInstance* log;

    explicit StageTree(EventScene& scene)
        : stage(scene.stage()),
          a(scene.newContainer(stage->node())),
          b(scene.newContainer(a->node())),
          log(scene.newLog()) {}

    void listenEverywhere(EventScene& scene, const char* type) {
        const struct {
            Nerith::ScriptInstance* object;
            const char* name;
        } objects[] = {{stage, "stage"}, {a, "A"}, {b, "B"}};
        for (const auto& entry : objects) {
            for (bool capture : {true, false}) {
                const std::string label = std::string(entry.name) + (capture ? "-capture" : "");
                scene.listen(entry.object, type,
                             scene.method(scene.newRecorder(label.c_str(), log), "record"), capture);
            }
        }
    }
};

class EventPhasesTest : public EventTest {};

TEST_F(EventPhasesTest, ABubblingEventIsCapturedFromTheStageDownThenBubblesUp) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        tree.listenEverywhere(scene, "ping");
        EventObject* event = scene.newEvent("ping", true);
        EXPECT_TRUE(scene.send(tree.b, event));
        EXPECT_EQ(scene.entries(tree.log),
                  (Strings{"stage-capture@1", "A-capture@1", "B@2", "A@3", "stage@3"}));
        EXPECT_EQ(event->target(), tree.b);
        EXPECT_EQ(event->currentTarget(), tree.stage);
    });
}

TEST_F(EventPhasesTest, AnEventThatDoesNotBubbleEndsAtItsTarget) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        tree.listenEverywhere(scene, "ping");
        scene.send(tree.b, scene.newEvent("ping", false));
        EXPECT_EQ(scene.entries(tree.log), (Strings{"stage-capture@1", "A-capture@1", "B@2"}));
    });
}

TEST_F(EventPhasesTest, TheStageAsTargetHearsItsCaptureListenersFirst) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        tree.listenEverywhere(scene, "ping");
        scene.send(tree.stage, scene.newEvent("ping", true));
        EXPECT_EQ(scene.entries(tree.log), (Strings{"stage-capture@1", "stage@2"}));
    });
}

TEST_F(EventPhasesTest, StopPropagationInACaptureListenerLetsTheObjectsOtherListenersRun) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        scene.listen(tree.a, "ping", scene.method(scene.newRecorder("A-stopper", tree.log), "recordAndStop"),
                     true);
        tree.listenEverywhere(scene, "ping");
        EventObject* event = scene.newEvent("ping", true);
        scene.send(tree.b, event);
        EXPECT_EQ(scene.entries(tree.log), (Strings{"stage-capture@1", "A-stopper@1", "A-capture@1"}));
        EXPECT_TRUE(event->isPropagationStopped());
    });
}

TEST_F(EventPhasesTest, AnObjectOffTheDisplayListHearsOnlyItsOwnListeners) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        tree.listenEverywhere(scene, "ping");
        DisplayObject* loose = scene.newContainer(nullptr);
        scene.listen(loose, "ping", scene.method(scene.newRecorder("loose", tree.log), "record"));
        scene.listen(loose, "ping", scene.method(scene.newRecorder("loose-capture", tree.log), "record"),
                     true);
        EXPECT_FALSE(loose->isOnStage());
        scene.send(loose, scene.newEvent("ping", true));
        EXPECT_EQ(scene.entries(tree.log), (Strings{"loose@2"}));
    });
}

TEST_F(EventPhasesTest, WillTriggerSeesTheListenersOfTheAncestors) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        scene.listen(tree.stage, "ping", scene.method(scene.newRecorder("stage", tree.log), "record"));
        Nerith::String* type = scene.core.internCString("ping");
        EXPECT_TRUE(tree.b->willTrigger(type));
        EXPECT_FALSE(tree.b->hasEventListener(type));
        EXPECT_TRUE(tree.b->isOnStage());
    });
}

// Each listener dispatches again on its own object; past the limit the
// dispatch raises 2094 once, into the deepest listener, whose error is
// reported.
TEST_F(EventPhasesTest, DispatchingDeeperThanTheRecursionLimitRaises2094Once) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        scene.listen(tree.b, "ping", scene.method(scene.newRecorder("B", tree.log), "recordAndRedispatch"));
        scene.send(tree.b, scene.newEvent("ping"));
        EXPECT_EQ(scene.entries(tree.log).size(), size_t(scene.core.player()->maxRecursionDepth()));
        EXPECT_EQ(scene.console.text(), "Error: Error #2094\n");

        // The limit is counted afresh for the next dispatch.
        scene.console.clear();
        scene.send(tree.b, scene.newEvent("ping"));
        EXPECT_EQ(scene.console.text(), "Error: Error #2094\n");
    });
}

TEST_F(EventPhasesTest, OnlyAFrameLabelTakesFrameLabelListeners) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("label", scene.newLog()), "record");
        PlayerScript::EventDispatcherObject* dispatcher = scene.newDispatcher();
        const Raised refused = scene.raisedBy(
            EventsGlobals::listen, {dispatcher->toValue(), scene.string("frameLabel"), listener->toValue()});
        EXPECT_EQ(refused.name, "TypeError");
        EXPECT_EQ(refused.id, 3722);
        EXPECT_FALSE(dispatcher->hasEventListener(scene.core.internCString("frameLabel")));

        auto* label =
            static_cast<PlayerScript::EventDispatcherObject*>(Nerith::scriptObjectOf(scene.block.call(
                EventsGlobals::newFrameLabel, {scene.string("intro"), scene.core.intToValue(3)})));
        scene.keep(label);
        EXPECT_EQ(text(scene.core.valueToString(scene.property(label, "name"))), "intro");
        scene.listen(label, "frameLabel", listener);
        EXPECT_TRUE(label->hasEventListener(scene.core.internCString("frameLabel")));
        DisplayList::DispatcherList& labels =
            scene.core.player()->displayList()->frameListeners(DisplayList::kFrameLabelListeners);
        EXPECT_GE(labels.indexOf(label), 0);
    });
}

TEST_F(EventPhasesTest, AFrameTypeIsRegisteredOnceWithTheStageWhateverTheNumberOfListeners) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        DisplayList::DispatcherList& enterFrame =
            scene.core.player()->displayList()->frameListeners(DisplayList::kEnterFrameListeners);
        Nerith::ScriptInstance* first = scene.method(scene.newRecorder("first", tree.log), "record");
        Nerith::ScriptInstance* second = scene.method(scene.newRecorder("second", tree.log), "record");
        scene.listen(tree.a, "enterFrame", first);
        scene.listen(tree.a, "enterFrame", second);
        EXPECT_EQ(enterFrame.length(), 1u);
        EXPECT_EQ(enterFrame.get(0), tree.a);
        scene.unlisten(tree.a, "enterFrame", first);
        EXPECT_EQ(enterFrame.length(), 1u);
        scene.unlisten(tree.a, "enterFrame", second);
        EXPECT_EQ(enterFrame.length(), 0u);

        // A dispatcher that is no display object takes no frame listeners.
        scene.listen(scene.newDispatcher(), "enterFrame", first);
        EXPECT_EQ(enterFrame.length(), 0u);
    });
}

TEST_F(EventPhasesTest, TouchListenersAreCountedOnTheStage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageTree tree(scene);
        DisplayList* list = scene.core.player()->displayList();
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("touch", tree.log), "record");
        scene.listen(tree.b, "touchBegin", listener);
        scene.listen(tree.b, "gestureZoom", listener, true);
        EXPECT_EQ(list->touchListenerCount(), 1);
        EXPECT_EQ(list->gestureListenerCount(), 1);
        EXPECT_EQ(tree.b->touchListenerCount(), 1);
        scene.unlisten(tree.b, "touchBegin", listener);
        EXPECT_EQ(list->touchListenerCount(), 0);
        EXPECT_EQ(tree.b->touchListenerCount(), 0);
    });
}

}  // namespace
}  // namespace player_script_testing
