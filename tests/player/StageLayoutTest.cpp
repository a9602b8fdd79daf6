// The stage's layout: the script-visible size, the resize events and the
// ".player.view.resize" metric it sends, and the zoom operations over the root content's frame (the
// default 1440 by 1440 twips).
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "diagnostics/Telemetry.h"
#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using StageLayoutTest = PlayerTest;

int g_stageLayoutResizes = 0;

void countStageLayoutResize(NativeCallInfo*) {
    g_stageLayoutResizes++;
}

// A legacy Stage object with one "onResize" listener in the first global.
void listenToLegacyResize(CorePlayer& player) {
    ScriptObject* global = player.legacyGlobal(0).objectValue();
    ScriptObject* stage = player.newScriptObject(0);
    ScriptObject* listeners = player.newArray(1);
    ScriptObject* listener = player.newScriptObject(0);
    player.defineNativeFunction(listener, "onResize", &countStageLayoutResize, 0);
    listeners->pushElement(ScriptAtom::ofObject(listener), 0);
    stage->setMemberByName("_listeners", ScriptAtom::ofObject(listeners), 0);
    global->setMemberByName("Stage", ScriptAtom::ofObject(stage), 0);
}

uint32_t scaleModeOf(const DisplayList& list) {
    return list.layoutFlags() & StageCamera::kScaleModeMask;
}

TEST_F(StageLayoutTest, UnscaledStagesFollowTheViewAndSendOneResizePerNewSize) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        g_stageLayoutResizes = 0;
        listenToLegacyResize(player);
        DisplayList* list = player.displayList();
        list->setLayoutFlags(StageCamera::kNoScale);
        display_testing::HeadlessViewClient client(400, 300);
        coreplayer::View view(list, &client);
        player.telemetry()->setActive(true);
        const struct {
            int32_t width, height;
            int expectedResizes;  // after this layout, in all
        } steps[] = {{400, 300, 1}, {400, 300, 1}, {640, 300, 2}, {640, 480, 3}, {640, 480, 3}};
        for (const auto& step : steps) {
            client.width = step.width;
            client.height = step.height;
            view.updateLayout(0);
            EXPECT_EQ(list->stageWidth(), step.width);
            EXPECT_EQ(list->stageHeight(), step.height);
            EXPECT_EQ(g_stageLayoutResizes, step.expectedResizes) << step.width << "x" << step.height;
            const std::vector<Telemetry::Metric> metrics = player.telemetry()->metrics();
            ASSERT_FALSE(metrics.empty());
            const Telemetry::Metric& resize = metrics.back();
            EXPECT_EQ(std::string(resize.name), ".player.view.resize");
            EXPECT_EQ(std::vector<int32_t>(resize.rect, resize.rect + 4),
                      (std::vector<int32_t>{0, step.width, 0, step.height}));
        }

        // Scaled content of a recent API keeps its own size and sends nothing.
        list->setLayoutFlags(StageCamera::kShowAll);
        client.width = 800;
        view.updateLayout(0);
        EXPECT_EQ(list->stageWidth(), 72);
        EXPECT_EQ(list->stageHeight(), 72);
        EXPECT_EQ(g_stageLayoutResizes, 3);
        // Older content sees the view's size again.
        player.setMinApiVersion(8);
        view.updateLayout(0);
        EXPECT_EQ(list->stageWidth(), 800);
        EXPECT_EQ(g_stageLayoutResizes, 4);
    }));
}

TEST_F(StageLayoutTest, ZoomingInStopsAtOneTwipPerViewPixelAndHomeShowsAll) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        DisplayList* list = player.displayList();
        display_testing::HeadlessViewClient client(400, 300);
        coreplayer::View view(list, &client);
        view.updateLayout(0);
        ASSERT_TRUE(list->zoomRect().isEmpty());

        // Each step halves the visible part about its centre (the letterboxed
        // view first shows 1920 by 1440 twips) until the shown width is the
        // view's width in pixels: twenty times the content's own size.
        const struct { int32_t width, height; } zoomed[] = {{960, 720}, {480, 360}, {400, 300}, {400, 300}};
        for (const auto& expected : zoomed) {
            list->zoomBy(0x8000, nullptr);
            const SRECT& zoom = list->zoomRect();
            ASSERT_FALSE(zoom.isEmpty());
            EXPECT_EQ(zoom.xmax - zoom.xmin, expected.width);
            EXPECT_EQ(zoom.ymax - zoom.ymin, expected.height);
            EXPECT_EQ(zoom.xmin + zoom.xmax, 1440) << "centred on the content";
        }
        // Zooming out past the content's size shows all of it.
        for (int i = 0; i < 4; i++)
            list->zoomBy(0x20000, nullptr);
        EXPECT_TRUE(list->zoomRect().isEmpty());

        // A rectangle overhanging the content's left edge moves inside.
        list->zoomToRect(600, 600, SPOINT{100, 700});
        EXPECT_EQ(list->zoomRect().xmin, 0);
        EXPECT_EQ(list->zoomRect().xmax, 600);

        // ZOOM100 shows the content at its own size; HOME leaves noScale.
        list->zoom100();
        EXPECT_TRUE(list->zoomRect().isEmpty());
        EXPECT_EQ(scaleModeOf(*list), StageCamera::kNoScale);
        list->zoomHome();
        EXPECT_EQ(scaleModeOf(*list), StageCamera::kShowAll);

        // Nothing zooms while the player is paused.
        player.pause();
        list->zoomBy(0x8000, nullptr);
        EXPECT_TRUE(list->zoomRect().isEmpty());
        list->zoom100();
        EXPECT_EQ(scaleModeOf(*list), StageCamera::kShowAll);
        player.resume();
    }));
}

// The layout chooses the stage paint's bitmap options from the quality:
// newer content smooths bitmaps except at LOW; older content of more than
// one frame never does, except at BEST.
TEST_F(StageLayoutTest, TheLayoutChoosesTheQualitysRasterizerOptions) {
    const struct {
        int version;
        int32_t frames;
        int32_t quality;
        bool best;
        bool noBitmapSmoothing;
        bool bestQualityRaster;
    } cases[] = {
        {10, 1, 0, false, true, false},  {10, 1, 2, false, false, false}, {10, 1, 3, true, false, true},
        {7, 2, 2, false, true, false},   {7, 1, 2, false, false, false},  {7, 2, 3, true, false, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.rootPlayer()->setSwfVersion(c.version);
            player.rootPlayer()->setFrameCount(c.frames);
            player.setQualityLevel(c.quality);
            player.setBestQuality(c.best);
            DisplayList* list = player.displayList();
            display_testing::HeadlessViewClient client(400, 300);
            coreplayer::View view(list, &client);
            view.updateLayout(0);
            EXPECT_EQ(list->noBitmapSmoothing(), c.noBitmapSmoothing) << c.version << " " << c.quality;
            EXPECT_EQ(list->bestQualityRaster(), c.bestQualityRaster) << c.version << " " << c.quality;
        }));
    }
}

}  // namespace
}  // namespace player_testing
