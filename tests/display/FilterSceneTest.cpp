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
#include "tests/display/support/FilterSceneFilters.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using display_testing::addFilterOfKind;

constexpr int32_t kSceneWidth = 176;
constexpr int32_t kSceneHeight = 96;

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
    const uint32_t colours[] = {0xFFE04040, 0xFF40A040, 0xFF4060E0, 0xFFE0A020};
    // Row one: a square per filter kind, each in a sprite of its own.
    for (int32_t kind = 0; kind <= DisplayFilter::kGradientBevel; kind++) {
        SObject* sprite = content.place(list, list.root(), content.sprite(uint16_t(100 + kind)), 10 + kind,
                                        (8 + kind * 21) * 20, 10 * 20);
        content.place(list, sprite,
                      content.rect(uint16_t(1 + kind), 0, 0, 12 * 20, 12 * 20, colours[kind % 4]), 1);
        FilterList filters;
        addFilterOfKind(kind, filters);
        sprite->setFilters(&filters);
    }
    // Row two: a cached sprite cut by a cached translucent mask, and a
    // scrolled sprite with a shadow.
    SObject* masked = content.place(list, list.root(), content.sprite(120), 30, 8 * 20, 40 * 20);
    content.place(list, masked, content.rect(21, 0, 0, 24 * 20, 24 * 20, 0xFF2080C0), 1);
    content.place(list, masked, content.rect(22, 6 * 20, 6 * 20, 12 * 20, 12 * 20, 0xFFF0F000), 2);
    masked->setCacheAsBitmap(true);
    SObject* mask = content.place(list, list.root(), content.sprite(121), 31, 14 * 20, 34 * 20);
    content.place(list, mask, content.rect(23, 0, 0, 12 * 20, 30 * 20, 0x80000000), 1);
    content.place(list, mask, content.rect(24, 12 * 20, 10 * 20, 6 * 20, 6 * 20, 0xFF000000), 2);
    mask->setCacheAsBitmap(true);
    masked->setMask(mask);

    SObject* scrolled = content.place(list, list.root(), content.sprite(122), 32, 44 * 20, 40 * 20);
    content.place(list, scrolled, content.rect(25, 0, 0, 30 * 20, 30 * 20, 0xFF30B080), 1);
    content.place(list, scrolled, content.rect(26, 10 * 20, 10 * 20, 8 * 20, 8 * 20, 0xFFB03080), 2);
    const SRECT window{6 * 20, 22 * 20, 6 * 20, 22 * 20};
    scrolled->setScrollRect(&window);
    FilterList shadow;
    addFilterOfKind(DisplayFilter::kDropShadow, shadow);
    scrolled->setFilters(&shadow);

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
