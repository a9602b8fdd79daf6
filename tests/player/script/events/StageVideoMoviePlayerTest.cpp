// A StageVideo's movie-player plane over a real StageVideo: script hears
// its "renderState" events, the engine its statuses and the picture size,
// and the view's entry says when its picture shows (direct mode then cuts
// the entry's hole); the view places the movie view where script put the
// StageVideo, showing the part its zoom and pan choose.
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "media/video/CTStageVideoView.h"
#include "media/video/script/StageVideoObject.h"
#include "media/video/script/StageVideoPlaneHost.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ioskit/MoviePlayer.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/platform/ioskit/MainQueueSettling.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/library/collections/VectorObject.h"

namespace player_script_testing {
namespace {

namespace StageGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::StageVideoObject;

class StageVideoMoviePlayerTest : public EventTest {};

TEST_F(StageVideoMoviePlayerTest, ScriptHearsTheItemFailOrStartAndTheEntryShowsOnlyAStartedPicture) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        display_testing::HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(scene.core.player()->displayList(), &client);
        ASSERT_EQ(view.prepare(1), 1);
        const Nerith::TaggedValue videos =
            scene.block.call(StageGlobals::read, {scene.stage()->toValue(), scene.string("stageVideos")});
        auto* list = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(videos));
        auto* video = static_cast<StageVideoObject*>(Nerith::scriptObjectOf(list->elementAt(0)));
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("state", log);
        scene.listen(video, "renderState", scene.method(recorder, "recordAndKeep"));
        auto status = [&] {
            Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
            return std::string(Nerith::UTF8Text(scene.core.valueToString(scene.property(event, "status"))).c_str());
        };

        // The base engine keeps the codes it was given, in order.
        NetStreamEngine engine;
        int endsOfPlay = 0;
        std::unique_ptr<CTStageVideoView> plane = CTStageVideoView::create(
            std::make_unique<PlayerScript::StageVideoPlaneHost>(scene.core.player(), video, &engine,
                                                                [&] { endsOfPlay++; }));
        plane->attach();

        plane->play("http://127.0.0.1/m.mp4");
        ioskit_testing::settleMainQueue();
        ASSERT_EQ(scene.entries(log).size(), 1u);
        EXPECT_EQ(status(), "unavailable");
        EXPECT_EQ(engine.dispatchedCodes(), std::vector<std::string>{"NetStream.Play.Failed"});
        EXPECT_FALSE(view.stageVideoViewReady());

        ioskit::scriptMovie("http://127.0.0.1/r.mp4", {{{true, 320, 240, 0}}, 10.0, true});
        plane->play("http://127.0.0.1/r.mp4");
        ioskit_testing::settleMainQueue();
        ASSERT_EQ(scene.entries(log).size(), 2u);
        EXPECT_EQ(status(), "accelerated");
        EXPECT_EQ(engine.dispatchedCodes().back(), "NetStream.Play.Start");
        EXPECT_EQ(engine.videoWidth(), 320);
        EXPECT_EQ(engine.videoHeight(), 240);
        EXPECT_TRUE(video->visible());
        EXPECT_TRUE(view.stageVideoViewReady());

        plane->stop();
        EXPECT_EQ(engine.dispatchedCodes().back(), "NetStream.Play.Stop");
        EXPECT_FALSE(view.stageVideoViewReady());
        EXPECT_EQ(endsOfPlay, scene.core.player()->getContentVersion() > 11 ? 1 : 0);
        plane.reset();
        ioskit::forgetScriptedMovies();
    });
}

TEST_F(StageVideoMoviePlayerTest, TheViewPlacesTheMovieViewWhereScriptPutsTheStageVideo) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        display_testing::HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(scene.core.player()->displayList(), &client);
        ASSERT_EQ(view.prepare(1), 1);
        const Nerith::TaggedValue videos =
            scene.block.call(StageGlobals::read, {scene.stage()->toValue(), scene.string("stageVideos")});
        auto* list = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(videos));
        auto* video = static_cast<StageVideoObject*>(Nerith::scriptObjectOf(list->elementAt(0)));
        auto number = [&](double value) { return scene.core.doubleToValue(value); };
        video->set_viewPort(
            scene.construct(Abc::Rectangle::kClassId, {number(8), number(4), number(32), number(24)}));

        NetStreamEngine engine;
        std::unique_ptr<CTStageVideoView> plane = CTStageVideoView::create(
            std::make_unique<PlayerScript::StageVideoPlaneHost>(scene.core.player(), video, &engine, [] {}));
        plane->attach();
        ioskit::scriptMovie("http://127.0.0.1/r.mp4", {{{true, 320, 240, 0}}, 10.0, true});
        plane->play("http://127.0.0.1/r.mp4");
        ioskit_testing::settleMainQueue();
        ASSERT_TRUE(video->visible());
        view.finish(true);
        const SRECT where = video->entry()->screenRect;
        ASSERT_LT(where.xmin, where.xmax);
        ASSERT_LT(where.ymin, where.ymax);
        const double width = where.xmax - where.xmin;
        const double height = where.ymax - where.ymin;
        auto expectFrame = [&](double x, double y, double w, double h) {
            const ioskit::ViewFrame& frame = plane->view().frame();
            EXPECT_DOUBLE_EQ(frame.x, x);
            EXPECT_DOUBLE_EQ(frame.y, y);
            EXPECT_DOUBLE_EQ(frame.width, w);
            EXPECT_DOUBLE_EQ(frame.height, h);
        };
        // The whole picture fills the StageVideo's rectangle (scale 1).
        EXPECT_EQ(plane->viewport().xmin, where.xmin);
        EXPECT_EQ(plane->viewport().ymax, where.ymax);
        EXPECT_EQ(video->sourceCrop().xmax, 320);
        expectFrame(where.xmin, where.ymin, width, height);
        EXPECT_TRUE(video->visible());

        // Zoom 2 with pan (0.5, 0) shows 160 x 120 from (120, 60): the
        // view is twice as large, moved so that part fills the rectangle.
        video->set_zoom(scene.construct(Abc::Point::kClassId, {number(2), number(2)}));
        video->set_pan(scene.construct(Abc::Point::kClassId, {number(0.5), number(0)}));
        view.finish(true);
        EXPECT_EQ(video->sourceCrop().xmin, 120);
        EXPECT_EQ(video->sourceCrop().xmax, 280);
        EXPECT_EQ(video->sourceCrop().ymin, 60);
        EXPECT_EQ(video->sourceCrop().ymax, 180);
        expectFrame(where.xmin - width * 120 / 160, where.ymin - height / 2, 2 * width, 2 * height);

        // A plane that went is placed no more.
        plane->stop();
        plane.reset();
        video->set_zoom(scene.construct(Abc::Point::kClassId, {number(1), number(1)}));
        view.finish(true);
        EXPECT_EQ(video->sourceCrop().xmax, 0);
        ioskit::forgetScriptedMovies();
    });
}

}  // namespace
}  // namespace player_script_testing
