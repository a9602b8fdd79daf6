// A scene of every filter kind on shapes, with a cached mask and a scroll
// rectangle, drawn end to end through a headless view and
// compared with its reference image; the same bytes on one thread and on
// four. Shadow angles go through libm, so the tolerance is 1.
// RENDER_UPDATE_REFERENCES=1 rewrites the image.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterList.h"
#include "platform/ios/system/BackgroundThread.h"
#include "player/view/View.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/RenderHost.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/FilterScene.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kSceneWidth = display_testing::kFilterSceneWidth;
constexpr int32_t kSceneHeight = display_testing::kFilterSceneHeight;

class FilterSceneTest : public DisplayTreeTest {
protected:
    static RgbaImage renderFilterScene(CTPlayer& player, DisplayList& list, RenderThreadPool* threads);
};

// Renders the scene and answers the stage's pixels.
RgbaImage FilterSceneTest::renderFilterScene(CTPlayer& player, DisplayList& list, RenderThreadPool* threads) {
    SceneContent content(player, 10);
    HeadlessViewClient client(kSceneWidth, kSceneHeight);
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, kSceneWidth * 20, 0, kSceneHeight * 20});
    list.setCamera({0, kSceneWidth * 20, 0, kSceneHeight * 20}, {0, kSceneWidth, 0, kSceneHeight}, 2,
                   StageCamera::kShowAll);
    list.renderHost().setRenderThreads(threads);
    display_testing::buildFilterScene(content, list);

    coreplayer::View view(&list, &client);
    list.render();
    list.clearPresentRects();
    list.renderHost().setRenderThreads(nullptr);
    return imageOfCanvas(client.lastContext->pixels());
}

TEST_F(FilterSceneTest, EveryFilterKindWithACachedMaskAndAScrollRectangleMatchesItsReference) {
    RgbaImage images[2];
    for (int threaded = 0; threaded < 2; threaded++) {
        BackgroundThreadManager manager{testCanvasLock(), 4};
        BackgroundRenderThreads pool{manager};
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            images[threaded] = renderFilterScene(player, list, threaded ? &pool : nullptr);
        });
    }
    ASSERT_EQ(images[0].width, kSceneWidth);
    EXPECT_EQ(images[1].pixels, images[0].pixels);

    const std::string reference = std::string(TILERUNNER_DRAWING_REFERENCES) + "/filters-aa4.png";
    EXPECT_EQ(bytesOffReference(images[0], reference, 1), std::optional<size_t>(0)) << reference;
}

}  // namespace
