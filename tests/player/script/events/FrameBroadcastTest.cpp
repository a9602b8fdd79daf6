// The player's broadcasts: "enterFrame" from the frame step, "activate" and
// "deactivate", "throttle" and the stage's "resize". A broadcast reaches the
// dispatchers listed for it at the target phase, never their ancestors.
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"

namespace player_script_testing {
namespace {

using Strings = std::vector<std::string>;
using FrameBroadcastTest = EventTest;

TEST_F(FrameBroadcastTest, EnterFrameRunsOnceAFrameAtTheTargetAndReachesNoAncestor) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PlayerScript::DisplayObject* parent = scene.newContainer(scene.stage()->node());
        PlayerScript::DisplayObject* child = scene.newContainer(parent->node());
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(child, "enterFrame", scene.method(scene.newRecorder("child", log), "record"));
        // Capturing on the parent would hear the child's event if it
        // travelled the display list.
        scene.listen(parent, "enterFrame", scene.method(scene.newRecorder("parent", log), "record"), true);
        ScriptPlayer* root = scene.player.rootPlayer();
        root->setFrameRate(24);
        root->becomePlayable();
        const uint64_t start = clock.monotonicMicroseconds();
        for (int tick = 1; tick <= 60; tick++) {
            clock.advanceMicroseconds(start + uint64_t(tick * 1000000.0 / 60) -
                                      clock.monotonicMicroseconds());
            scene.player.doPlay(1);
        }
        EXPECT_EQ(scene.entries(log), Strings(24, "child@2"));
    });
}

TEST_F(FrameBroadcastTest, ActivationGoesToItsListenersOrToOneObject) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        PlayerScript::EventDispatcherObject* listening = scene.newDispatcher();
        PlayerScript::EventDispatcherObject* other = scene.newDispatcher();
        scene.listen(listening, "activate", scene.method(scene.newRecorder("activate", log), "record"));
        scene.listen(listening, "deactivate", scene.method(scene.newRecorder("deactivate", log), "record"));
        scene.listen(other, "activate", scene.method(scene.newRecorder("other", log), "record"));
        scene.core.dispatchActivate(false);
        scene.core.dispatchActivate(true);
        scene.core.dispatchActivateTo(other, true);
        EXPECT_EQ(scene.entries(log), (Strings{"deactivate@2", "activate@2", "other@2", "other@2"}));
    });
}

TEST_F(FrameBroadcastTest, PausesAlwaysReachThrottleListenersAndRepeatedResumesOnce) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        PlayerScript::EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* recorder = scene.newRecorder("throttle", log);
        scene.listen(dispatcher, "throttle", scene.method(recorder, "recordAndKeep"));
        PlayerAvmCore& core = scene.core;
        const auto send = [&](const char* state) { core.dispatchThrottle(core.internCString(state), 4); };
        send("resume");  // the first state after start
        send("pause");
        send("pause");
        send("resume");
        send("resume");
        send("throttle");
        EXPECT_EQ(scene.entries(log).size(), 5u);
        Nerith::ScriptInstance* last = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        EXPECT_EQ(scene.describe(last),
                  "[ThrottleEvent type=\"throttle\" bubbles=false cancelable=false eventPhase=2 "
                  "state=\"throttle\" targetFrameRate=4]");
    });
}

TEST_F(FrameBroadcastTest, AResizeGoesToTheStage) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(scene.stage(), "resize", scene.method(scene.newRecorder("stage", log), "record"));
        scene.core.onStageResize(scene.stage());
        scene.core.onStageResize(nullptr);
        EXPECT_EQ(scene.entries(log), (Strings{"stage@2"}));
    });
}

TEST_F(FrameBroadcastTest, FullScreenGoesToTheStageWithItsFlags) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("stage", log);
        scene.listen(scene.stage(), "fullScreen", scene.method(recorder, "recordAndKeep"));
        scene.core.dispatchFullScreen(scene.stage(), true, false);
        EXPECT_EQ(scene.entries(log), (Strings{"stage@2"}));
        EXPECT_EQ(scene.describe(Nerith::scriptObjectOf(scene.property(recorder, "last"))),
                  "[FullScreenEvent type=\"fullScreen\" bubbles=false cancelable=false eventPhase=2 "
                  "fullScreen=true interactive=false]");
    });
}

TEST_F(FrameBroadcastTest, AllCompleteListenersAreKeptOnlyForADebuggerOrNewerCode) {
    for (Debugger debugger : {Debugger::kAttached, Debugger::kNone}) {
        withEvents(debugger, [&](EventScene& scene) {
            Nerith::ScriptInstance* log = scene.newLog();
            PlayerScript::EventDispatcherObject* dispatcher = scene.newDispatcher();
            scene.listen(dispatcher, "allComplete", scene.method(scene.newRecorder("loaded", log), "record"));
            // No content code runs here: without a debugger nothing says
            // the listener's code is new enough.
            scene.core.addAllCompleteListener(dispatcher);
            scene.core.addAllCompleteListener(dispatcher);
            scene.core.dispatchAllComplete(nullptr);
            EXPECT_EQ(scene.entries(log), debugger == Debugger::kAttached ? Strings{"loaded@2"} : Strings{});
        });
    }
}

TEST_F(FrameBroadcastTest, RenderReachesOnStageListenersOnlyAfterAnInvalidate) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PlayerScript::StageObject* stage = scene.stage();
        PlayerScript::DisplayObject* onStage = scene.newContainer(stage->node());
        PlayerScript::DisplayObject* offStage = scene.newContainer(nullptr);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("on", log), "record");
        scene.listen(onStage, "render", listener);
        scene.listen(offStage, "render", scene.method(scene.newRecorder("off", log), "record"));
        DisplayList* list = scene.player.displayList();
        scene.core.dispatchRender(list);
        EXPECT_EQ(scene.entries(log), Strings{}) << "no invalidate yet";
        {
            // As the content's code calls it.
            Nerith::CallFrameScope code(&scene.core, listener->codeContextOfFunction());
            stage->invalidate();
        }
        scene.core.onStageResize(stage);  // resize, then render for a root of SWF 12 and later
        scene.core.dispatchRender(list);
        EXPECT_EQ(scene.entries(log), (Strings{"on@2"}));
    });
}

}  // namespace
}  // namespace player_script_testing
