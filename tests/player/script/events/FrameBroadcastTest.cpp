// The player's broadcasts: "enterFrame" from the frame step, "frameLabel",
// "activate" and "deactivate", "throttle" and the stage's "resize" (also
// from a layout at a new view size). A broadcast reaches the
// dispatchers listed for it at the target phase, never their ancestors.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/StageCamera.h"
#include "display/FrameLabelObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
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

TEST_F(FrameBroadcastTest, AFrameLabelHearsTheFrameItsTimelineReaches) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        // A five-frame timeline of its own, standing at frame 3.
        SwfGen::SwfTimelineWriter frames;
        for (int i = 0; i < 5; i++)
            frames.showFrame();
        frames.end();
        SwfGen::SwfHeader header;
        header.version = 9;
        header.frameCount = 5;
        const std::vector<uint8_t> file =
            SwfGen::writeSwfFile(header, frames.tags(), SwfGen::SwfCompression::None);
        ScriptPlayer* timeline = ScriptPlayer::create(&scene.player);
        timeline->attachDisplayList(scene.player.displayList(), false);
        timeline->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
        ASSERT_EQ(timeline->seekFrame(3, false), ScriptThread::kStepDone);
        // Frame 2 of a scene that starts at the timeline's frame 2 is its
        // next frame; a label script made, with no timeline, never hears
        // its frame.
        auto* reached = static_cast<PlayerScript::FrameLabelObject*>(
            scene.construct(PlayerScript::PlayerLibraryAbc::FrameLabel::kClassId,
                            {scene.string("reached"), scene.core.intToValue(2)}));
        reached->setTimeline(timeline, 2);
        auto* later = static_cast<PlayerScript::FrameLabelObject*>(
            scene.construct(PlayerScript::PlayerLibraryAbc::FrameLabel::kClassId,
                            {scene.string("later"), scene.core.intToValue(3)}));
        later->setTimeline(timeline, 2);
        auto* unbound = static_cast<PlayerScript::FrameLabelObject*>(
            scene.construct(PlayerScript::PlayerLibraryAbc::FrameLabel::kClassId,
                            {scene.string("unbound"), scene.core.intToValue(2)}));
        for (PlayerScript::FrameLabelObject* label : {reached, later, unbound})
            scene.listen(label, "frameLabel",
                         scene.method(scene.newRecorder(text(label->get_name()).c_str(), log), "record"));
        PlayerScript::dispatchFrameLabels(&scene.core, scene.stage());
        EXPECT_EQ(scene.entries(log), (Strings{"reached@2"}));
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

// An unscaled stage follows its view: the first layout and each new size
// send one "resize"; a layout at the same size sends none.
TEST_F(FrameBroadcastTest, ALayoutToANewViewSizeResizesTheStageOnce) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(scene.stage(), "resize", scene.method(scene.newRecorder("stage", log), "record"));
        DisplayList* list = scene.player.displayList();
        ASSERT_EQ(list->stageObject(), scene.stage());
        list->setLayoutFlags(StageCamera::kNoScale);
        display_testing::HeadlessViewClient client(320, 240);
        coreplayer::View view(list, &client);
        view.updateLayout(0);
        view.updateLayout(0);
        client.width = 480;
        view.updateLayout(0);
        EXPECT_EQ(scene.entries(log), (Strings{"stage@2", "stage@2"}));
        EXPECT_EQ(list->stageWidth(), 480);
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
