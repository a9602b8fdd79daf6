// Rectangular clips: the shapes of a mask's subtree as one rectangle, and a
// chain of clip colours owned by rectangular masks, found from the masked
// node with and without the timeline's clip layers.
#include <gtest/gtest.h>

#include <memory>

#include "display/ClipRect.h"
#include "display/SObjectAuxiliaryData.h"
#include "player/view/View.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using ClipRectTest = DisplayTreeTest;

constexpr int32_t kClipStageSide = 64;

bool sameClipRect(const SRECT& a, const SRECT& b) {
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

// Rectangles of pixels on a 64-pixel stage, drawn by a headless view.
struct ClipScene {
    ClipScene(CorePlayer& player, DisplayList& list)
        : list(list), content(player, 10), client(kClipStageSide, kClipStageSide) {
        list.setStageRect({0, kClipStageSide * 20, 0, kClipStageSide * 20});
        list.setCamera({0, kClipStageSide * 20, 0, kClipStageSide * 20}, {0, kClipStageSide, 0, kClipStageSide}, 1,
                       StageCamera::kShowAll);
    }
    SObject* rect(SObject* parent, int32_t depth, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint16_t clipDepth = 0) {
        SObject* node = content.place(list, parent, content.rect(nextId++, 0, 0, width * 20, height * 20, 0xFF00FF00),
                                      depth, x * 20, y * 20);
        node->setClipDepth(clipDepth);
        return node;
    }
    // A 10-pixel square at (x, y) pixels, its right side sheared down by
    // half its width: no rectangle.
    SObject* shearedSquare(SObject* parent, int32_t depth, int32_t x, int32_t y) {
        SObject* node = rect(parent, depth, x, y, 10, 10);
        MATRIX shear;
        shear.setIdentity(MatrixForm::Float);
        shear.setB(0.5);
        shear.tx = x * 20;
        shear.ty = y * 20;
        node->setMatrix(shear);
        return node;
    }
    SObject* sprite(int32_t depth, uint16_t clipDepth = 0) {
        SObject* node = content.place(list, list.root(), content.sprite(nextId++), depth);
        node->setClipDepth(clipDepth);
        return node;
    }
    void render() {
        if (view == nullptr)
            view = std::make_unique<coreplayer::View>(&list, &client);
        list.render();
    }

    DisplayList& list;
    SceneContent content;
    HeadlessViewClient client;
    std::unique_ptr<coreplayer::View> view;
    uint16_t nextId = 1;
};

TEST_F(ClipRectTest, AMasksShapesAreOneRectangleOnlyWhenTheyNest) {
    const struct {
        const char* what;
        int32_t x, y, width, height;  // the second shape; the first is 10, 10, 30 x 30
        bool isRect;
        SRECT united;  // pixels
    } cases[] = {
        {"nested", 15, 15, 10, 10, true, {10, 40, 10, 40}},
        {"around", 5, 5, 50, 50, true, {5, 55, 5, 55}},
        {"side by side", 40, 10, 10, 30, false, {10, 50, 10, 40}},
        {"overlapping", 30, 30, 20, 20, false, {10, 50, 10, 50}},
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            ClipScene scene(player, list);
            SObject* mask = scene.sprite(1);
            scene.rect(mask, 1, 10, 10, 30, 30);
            scene.rect(mask, 2, c.x, c.y, c.width, c.height);
            SObject* masked = scene.rect(list.root(), 2, 0, 0, 64, 64);
            ASSERT_TRUE(masked->setMask(mask));
            scene.render();
            bool isRect = false;
            SRECT rect = SRECT::empty();
            EXPECT_TRUE(ClipRect::rectOfMask(*mask, isRect, rect)) << c.what;
            EXPECT_EQ(isRect, c.isRect) << c.what;
            srectDivideByScale(rect, list.camera().factor);
            EXPECT_TRUE(sameClipRect(rect, c.united)) << c.what << ": " << rect.xmin << ".." << rect.xmax << ", "
                                                  << rect.ymin << ".." << rect.ymax;
        });
    }
}

TEST_F(ClipRectTest, AShapeThatIsNoRectangleEndsTheWalk) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ClipScene scene(player, list);
        SObject* mask = scene.sprite(1);
        scene.rect(mask, 1, 10, 10, 30, 30);
        scene.shearedSquare(mask, 2, 12, 12);
        SObject* masked = scene.rect(list.root(), 2, 0, 0, 64, 64);
        ASSERT_TRUE(masked->setMask(mask));
        scene.render();
        bool isRect = true;
        SRECT rect = SRECT::empty();
        EXPECT_FALSE(ClipRect::rectOfMask(*mask, isRect, rect));
        EXPECT_FALSE(isRect);
    });
}

TEST_F(ClipRectTest, ClipLayersOfTheTimelineCountOnlyWhenSearched) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ClipScene scene(player, list);
        SObject* outer = scene.rect(list.root(), 1, 0, 0, 40, 40, 10);  // masks depths 2..10
        SObject* inner = scene.rect(list.root(), 2, 20, 10, 40, 40, 10);
        SObject* masked = scene.rect(list.root(), 3, 0, 0, 64, 64);
        scene.render();
        const RColor* clip = inner->maskClipColour();
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->clipLink, outer->maskClipColour()) << "the inner layer nests in the outer";

        SRECT out = SRECT::empty();
        EXPECT_TRUE(ClipRect::isRectangular(*masked, clip, &out, true));
        EXPECT_TRUE(sameClipRect(out, {20, 40, 10, 40})) << "the two rectangles' intersection";
        EXPECT_FALSE(ClipRect::isRectangular(*masked, clip, nullptr, false))
            << "a chain holding a clip layer's fill, clip layers not searched";
        EXPECT_TRUE(ClipRect::isRectangular(*masked, nullptr, nullptr, false)) << "no clip";
    });
}

TEST_F(ClipRectTest, AMasksBoundsHoldEveryShapeOfItsSubtreeRectangularOrNot) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ClipScene scene(player, list);
        SObject* mask = scene.sprite(1);
        scene.rect(mask, 1, 10, 10, 30, 30);
        SObject* group = scene.content.place(list, mask, scene.content.sprite(scene.nextId++), 2);
        SObject* sheared = scene.shearedSquare(group, 1, 40, 40);
        SObject* masked = scene.rect(list.root(), 2, 0, 0, 64, 64);
        ASSERT_TRUE(masked->setMask(mask));
        scene.render();
        const int32_t aa = list.camera().factor;

        SRECT bounds = SRECT::empty();
        ClipRect::maskBounds(*mask, bounds);
        srectDivideByScale(bounds, aa);
        EXPECT_TRUE(sameClipRect(bounds, {10, 50, 10, 55}))
            << "the square and, a level down, the sheared one's corners at (40, 40) and (50, 55): "
            << bounds.xmin << ".." << bounds.xmax << ", " << bounds.ymin << ".." << bounds.ymax;

        SRECT grown{0, 5 * aa, 0, 5 * aa};
        ClipRect::maskBounds(*sheared, grown);
        srectDivideByScale(grown, aa);
        EXPECT_TRUE(sameClipRect(grown, {0, 50, 0, 55})) << "a rectangle given grows";
    });
}

}  // namespace
