// zarvo.media.StageVideo as the stage hands it out: one per video plane of
// the view's display context, the checks on its viewport, pan and zoom and
// the error class the content version gives, what reaches its view entry,
// its colour spaces, "renderState" when the view lets it go or a codec
// on its node configured its output (at the next frame), and the stage's
// "stageVideoAvailability" at the next frame.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "media/video/SorensonVideoCodec.h"
#include "media/video/script/StageVideoObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "player/view/View.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/render/gpu/support/StageHost.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/VectorObject.h"

namespace player_script_testing {
namespace {

namespace StageGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;
using PlayerScript::StageVideoObject;

class StageVideoClassTest : public EventTest {};

// The block's content runs the code, of the version given.
struct StageVideoContentCode {
    StageVideoContentCode(EventScene& scene, int32_t version)
        : scope(&scene.core, scene.core.newCodeContext(scene.block.content)) {
        scene.toplevel->currentPlayerContext()->securityContext()->setSwfVersion(version);
    }
    Nerith::CallFrameScope scope;
};

Nerith::ObjectVectorObject* readStageVideos(EventScene& scene) {
    const TaggedValue videos =
        scene.block.call(StageGlobals::read, {scene.stage()->toValue(), scene.string("stageVideos")});
    return static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(videos));
}

StageVideoObject* stageVideoAt(Nerith::ObjectVectorObject* videos, uint32_t index) {
    return static_cast<StageVideoObject*>(Nerith::scriptObjectOf(videos->elementAt(index)));
}

std::string stageVideoText(EventScene& scene, TaggedValue value) {
    return Nerith::isNull(value) ? "null"
                                 : std::string(Nerith::UTF8Text(scene.core.valueToString(value)).c_str());
}

TEST_F(StageVideoClassTest, TheStageListsOneStageVideoPerVideoPlaneAndANewListOnlyWhenTheirNumberChanged) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        display_testing::HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(scene.core.player()->displayList(), &client);
        ASSERT_EQ(view.prepare(1), 1);
        Nerith::ObjectVectorObject* first = readStageVideos(scene);
        ASSERT_EQ(first->getLength(), 1u);
        StageVideoObject* video = stageVideoAt(first, 0);
        ASSERT_NE(video->entry(), nullptr);
        EXPECT_EQ(video->entry(), view.stageVideos()[0].get());
        EXPECT_EQ(readStageVideos(scene), first) << "the same number of planes: the same vector";
        EXPECT_EQ(stageVideoAt(readStageVideos(scene), 0), video);
        EXPECT_EQ(raised(scene.core, [&] { scene.construct(Abc::StageVideo::kClassId, {}); }).name,
                  "ArgumentError")
            << "script makes no StageVideo";

        // Two planes now: the old StageVideo is let go and hears so.
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("state", log);
        scene.listen(video, "renderState", scene.method(recorder, "recordAndKeep"));
        client.lastContext->stageVideoPlanes = 2;
        Nerith::ObjectVectorObject* second = readStageVideos(scene);
        EXPECT_NE(second, first);
        ASSERT_EQ(second->getLength(), 2u);
        EXPECT_NE(stageVideoAt(second, 0), video);
        EXPECT_EQ(video->entry(), nullptr);
        ASSERT_EQ(scene.entries(log).size(), 1u);
        Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        EXPECT_EQ(stageVideoText(scene, scene.property(event, "status")), "unavailable");
        EXPECT_EQ(stageVideoText(scene, scene.property(event, "colorSpace")), "Unknown");
        EXPECT_EQ(stageVideoText(scene, scene.property(event, "codecInfo")), "null");
        EXPECT_EQ(video->get_videoWidth(), 0) << "no node";
    });
}

TEST_F(StageVideoClassTest, ViewportPanAndZoomAreCheckedAndTheErrorClassFollowsTheContentVersion) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        display_testing::HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(scene.core.player()->displayList(), &client);
        ASSERT_EQ(view.prepare(1), 1);
        StageVideoObject* video = stageVideoAt(readStageVideos(scene), 0);
        auto rect = [&](double x, double y, double w, double h) {
            return scene.construct(Abc::Rectangle::kClassId,
                                   {scene.core.doubleToValue(x), scene.core.doubleToValue(y),
                                    scene.core.doubleToValue(w), scene.core.doubleToValue(h)});
        };
        auto point = [&](double x, double y) {
            return scene.construct(Abc::Point::kClassId,
                                   {scene.core.doubleToValue(x), scene.core.doubleToValue(y)});
        };
        const double nan = std::nan("");
        struct Case {
            const char* what;
            std::function<void()> set;
            int32_t id;  // 0: accepted
        };
        const std::vector<Case> cases = {
            {"viewPort (8191, 0, 1, 1)", [&] { video->set_viewPort(rect(8191, 0, 1, 1)); }, 0},
            {"viewPort (8192, 0, 1, 1)", [&] { video->set_viewPort(rect(8192, 0, 1, 1)); }, 2006},
            {"viewPort (0, -8193, 1, 1)", [&] { video->set_viewPort(rect(0, -8193, 1, 1)); }, 2006},
            {"viewPort width 8192", [&] { video->set_viewPort(rect(0, 0, 8192, 1)); }, 2006},
            {"viewPort width -1", [&] { video->set_viewPort(rect(0, 0, -1, 1)); }, 2004},
            {"viewPort NaN", [&] { video->set_viewPort(rect(nan, 0, 1, 1)); }, 2004},
            {"pan (1, -1)", [&] { video->set_pan(point(1, -1)); }, 0},
            {"pan (1.5, 0)", [&] { video->set_pan(point(1.5, 0)); }, 2006},
            {"pan NaN", [&] { video->set_pan(point(0, nan)); }, 2004},
            {"zoom (16, 16)", [&] { video->set_zoom(point(16, 16)); }, 0},
            {"zoom (0.5, 1)", [&] { video->set_zoom(point(0.5, 1)); }, 2006},
        };
        for (int32_t version : {12, 13}) {
            StageVideoContentCode code(scene, version);
            for (const Case& c : cases) {
                const Raised error = raised(scene.core, c.set);
                if (c.id == 0) {
                    EXPECT_EQ(error.name, "") << c.what;
                    continue;
                }
                EXPECT_EQ(error.name, version < 13 ? "ArgumentError" : "RangeError")
                    << c.what << " in " << version;
                EXPECT_EQ(error.id, c.id) << c.what;
            }
        }
        for (const char* name : {"viewPort", "pan", "zoom"}) {
            const Raised error = raised(scene.core, [&] {
                scene.toplevel->setPublicProperty(video->toValue(), scene.core.internCString(name),
                                                  Nerith::kNullObjectValue);
            });
            EXPECT_EQ(error.name, "TypeError") << name;
            EXPECT_EQ(error.id, 2007) << name;
        }
        // Nothing was stored by the refused values.
        EXPECT_EQ(stageVideoText(scene, scene.property(video->get_pan(), "x")), "1");
        EXPECT_EQ(stageVideoText(scene, scene.property(video->get_zoom(), "x")), "16");
        // The accepted ones reach the view's entry.
        EXPECT_EQ(video->entry()->pan[0], 1);
        EXPECT_EQ(video->entry()->pan[1], -1);
        EXPECT_EQ(video->entry()->zoom[1], 16);

        // A viewport reaches the entry, following the stage; the same one
        // again marks nothing.
        view.updateStageVideo();
        EXPECT_FALSE(view.stageVideoChangePending());
        video->set_viewPort(rect(8, 4, 32, 24));
        EXPECT_TRUE(view.stageVideoChangePending());
        const coreplayer::StageVideoEntry& entry = *video->entry();
        EXPECT_TRUE(entry.followsStage);
        EXPECT_EQ(entry.viewport.xmin, 8);
        EXPECT_EQ(entry.viewport.ymax, 28);
        view.updateStageVideo();
        video->set_viewPort(rect(8, 4, 32, 24));
        EXPECT_FALSE(view.stageVideoChangePending());
        Nerith::ScriptInstance* back = video->get_viewPort();
        EXPECT_EQ(stageVideoText(scene, scene.property(back, "width")), "32");
        EXPECT_EQ(stageVideoText(scene, scene.property(back, "bottom")), "28");
        video->set_depth(3);
        EXPECT_EQ(entry.depth, 3);
        EXPECT_TRUE(view.stageVideoChangePending());
    });
}

TEST_F(StageVideoClassTest, RenderStateAndTheConstantClassesNameStatusesAndColourSpaces) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        display_testing::HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(scene.core.player()->displayList(), &client);
        ASSERT_EQ(view.prepare(1), 1);
        StageVideoObject* video = stageVideoAt(readStageVideos(scene), 0);
        EXPECT_EQ(video->get_colorSpaces(), video->get_colorSpaces());
        EXPECT_EQ(static_cast<Nerith::ObjectVectorObject*>(video->get_colorSpaces())->getLength(), 0u)
            << "a software context lists none";
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("state", log);
        scene.listen(video, "renderState", scene.method(recorder, "recordAndKeep"));
        struct Constant {
            uint32_t classId;
            const char* name;
            const char* value;
        };
        for (const Constant c :
             {Constant{Abc::VideoStatus::kClassId, "ACCELERATED", "accelerated"},
              Constant{Abc::VideoCodec::kClassId, "H264AVC", "H264Avc"},
              Constant{Abc::StageVideoAvailability::kClassId, "UNAVAILABLE", "unavailable"},
              Constant{Abc::StageVideoAvailabilityReason::kClassId, "WMODE_INCOMPATIBLE",
                       "wModeIncompatible"}})
            EXPECT_EQ(stageVideoText(scene, scene.property(scene.toplevel->playerClass(c.classId), c.name)),
                      c.value);
        struct Case {
            int32_t status, colorSpace;
            const char* statusName;
            const char* colorSpaceName;
        };
        for (const Case c :
             {Case{1, 21, "software", "Unknown"}, Case{2, 17, "accelerated", "BT.709 full range"},
              Case{7, 6, "unavailable", "RGB"}}) {
            video->dispatchRenderState(c.status, c.colorSpace, nullptr);
            Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
            EXPECT_EQ(stageVideoText(scene, scene.property(event, "type")), "renderState");
            EXPECT_EQ(stageVideoText(scene, scene.property(event, "status")), c.statusName);
            EXPECT_EQ(stageVideoText(scene, scene.property(event, "colorSpace")), c.colorSpaceName);
        }
    });
}

// A view client whose displays are gpu-mode GL contexts.
class StageVideoGpuViewClient final : public coreplayer::ViewClient {
public:
    StageVideoGpuViewClient() {
        glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        layer = std::make_unique<ioskit::EAGLLayer>(32, 32);
        host.context = glContext.get();
        host.layer = layer.get();
    }
    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View& view, int32_t w,
                                                         int32_t h) override {
        auto context = std::make_unique<GLGPUDisplayContext>(
            GLDisplayTarget{&view, &host, &testCanvasLock(), nullptr}, w, h);
        if (!context->initialize())
            return nullptr;
        return context;
    }
    std::unique_ptr<Canvas> createCanvas(int32_t w, int32_t h, int32_t format, uint32_t) override {
        return std::make_unique<PixelCanvas>(w, h, format);
    }
    void getViewBounds(SRECT& out) const override { out = {0, 32, 0, 32}; }
    void getStageViewPixelSize(int32_t* w, int32_t* h) const override { *w = *h = 32; }
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}

    StageHost host;
    std::unique_ptr<ioskit::GLContext> glContext;
    std::unique_ptr<ioskit::EAGLLayer> layer;
};

TEST_F(StageVideoClassTest, AGpuContextMakesStageVideoAvailableAndListsNineColourSpacesEndingWithRgb) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        StageVideoGpuViewClient client;
        DisplayList* list = scene.core.player()->displayList();
        coreplayer::View view(list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("availability", log);
        scene.listen(scene.stage(), "stageVideoAvailability", scene.method(recorder, "recordAndKeep"));
        scene.core.dispatchEnterFrame(list);
        ASSERT_EQ(scene.entries(log).size(), 1u);
        EXPECT_EQ(
            stageVideoText(scene, scene.property(Nerith::scriptObjectOf(scene.property(recorder, "last")),
                                                 "availability")),
            "available");

        StageVideoObject* video = stageVideoAt(readStageVideos(scene), 0);
        auto* names = static_cast<Nerith::ObjectVectorObject*>(video->get_colorSpaces());
        std::vector<std::string> listed;
        for (uint32_t i = 0; i < names->getLength(); i++)
            listed.push_back(stageVideoText(scene, names->elementAt(i)));
        EXPECT_EQ(listed, (std::vector<std::string>{"BT.601", "BT.601 full range", "BT.709",
                                                    "BT.709 full range", "SMP240M", "SMP240M full range",
                                                    "USFCC", "USFCC full range", "RGB"}));
    });
}

TEST_F(StageVideoClassTest, AnAvailabilityListenerHearsOneEventAtTheNextFrame) {
    struct Case {
        int32_t planes;
        const char* availability;
    };
    for (const Case c : {Case{1, "available"}, Case{0, "unavailable"}}) {
        withEvents(Debugger::kAttached, [&](EventScene& scene) {
            display_testing::HeadlessViewClient client(64, 48);
            client.stageVideoPlanes = c.planes;
            DisplayList* list = scene.core.player()->displayList();
            coreplayer::View view(list, &client);
            ASSERT_EQ(view.prepare(1), 1);
            Nerith::ScriptInstance* log = scene.newLog();
            Nerith::ScriptInstance* recorder = scene.newRecorder("availability", log);
            scene.listen(scene.stage(), "stageVideoAvailability", scene.method(recorder, "recordAndKeep"));
            EXPECT_TRUE(scene.stage()->stageVideoAvailabilityPending());
            EXPECT_EQ(scene.entries(log).size(), 0u) << "not before the frame";
            scene.core.dispatchEnterFrame(list);
            scene.core.dispatchEnterFrame(list);
            ASSERT_EQ(scene.entries(log).size(), 1u) << c.planes;
            Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
            EXPECT_EQ(stageVideoText(scene, scene.property(event, "availability")), c.availability);
        });
    }
}

TEST_F(StageVideoClassTest, ACodecOnTheHiddenNodeIsHeardAtTheNextFrame) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        display_testing::HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        DisplayList* list = scene.core.player()->displayList();
        coreplayer::View view(list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        StageVideoObject* video = stageVideoAt(readStageVideos(scene), 0);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("state", log);
        scene.listen(video, "renderState", scene.method(recorder, "recordAndKeep"));
        SObject* host = view.stageVideos()[0]->node;
        auto* codec = new SorensonVideoCodec(scene.core.player()->videoActivity(), 0);
        host->adoptVideoCodec(codec);
        // A software context has no plane for it.
        codec->configureOutput(host, 32, 16, true, false, bm32Bit);
        EXPECT_EQ(scene.entries(log).size(), 0u) << "not while the node may be drawing";
        scene.core.dispatchEnterFrame(list);
        scene.core.dispatchEnterFrame(list);
        ASSERT_EQ(scene.entries(log).size(), 1u);
        Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        EXPECT_EQ(stageVideoText(scene, scene.property(event, "status")), "unavailable");
        EXPECT_EQ(stageVideoText(scene, scene.property(event, "colorSpace")), "Unknown");
        EXPECT_EQ(stageVideoText(scene, scene.property(event, "codecInfo")), "null");
        host->adoptVideoCodec(nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
