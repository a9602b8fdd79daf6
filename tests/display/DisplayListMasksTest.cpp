// Masks in the render pass, drawn by a view without a screen over the tile
// scene's empty top strip: timeline masks (clip depths) clip the siblings
// they cover, nested brackets clip by both masks, a script mask clips its
// node, and no mask is ever drawn itself.
#include <gtest/gtest.h>

#include "display/SObjectAuxiliaryData.h"
#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::TileScene;
using DisplayListMasksTest = DisplayTreeTest;

constexpr uint32_t kBackground = 0xFF000000u | TileScene::kBackground;
constexpr uint32_t kRed = 0xFFD02020, kBlue = 0xFF2030C0, kMaskColour = 0xFF10F010;

// The tile scene on a headless view; the strip above the board (80 pixels)
// shows only the background until shapes are placed there.
struct MaskScene {
    MaskScene(CorePlayer& player, DisplayList& list)
        : list(list), tiles(player, list), client(TileScene::kWidth, TileScene::kHeight), view(&list, &client) {}

    // A rectangle of pixels at the depth of the root.
    SObject* rect(uint16_t id, int32_t depth, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb,
                  uint16_t clipDepth = 0) {
        auto& content = tiles.scene;
        SObject* node = content.place(list, list.root(),
                                      content.rect(id, 0, 0, width * 20, height * 20, argb), depth, x * 20, y * 20);
        node->setClipDepth(clipDepth);
        return node;
    }
    uint32_t at(int32_t x, int32_t y) const { return client.lastContext->pixels().pixel32(x, y); }
    void render() {
        list.invalidateAll();
        list.render();
    }

    DisplayList& list;
    TileScene tiles;
    HeadlessViewClient client;
    coreplayer::View view;
};

struct Probe {
    int32_t x, y;
    uint32_t expected;
};

void expectPixels(const MaskScene& scene, std::initializer_list<Probe> probes, const char* what) {
    for (const Probe& p : probes)
        EXPECT_EQ(scene.at(p.x, p.y), p.expected) << what << " at " << p.x << ", " << p.y;
}

TEST_F(DisplayListMasksTest, ATimelineMaskClipsTheSiblingsItCoversOnly) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        MaskScene scene(player, list);
        scene.rect(900, 50, 100, 10, 100, 40, kMaskColour, 52);  // masks depths 51 and 52
        scene.rect(901, 51, 50, 0, 100, 30, kRed);
        scene.rect(902, 52, 150, 20, 100, 30, kBlue);
        scene.rect(903, 53, 300, 0, 40, 70, kRed);  // past the bracket
        scene.render();
        expectPixels(scene,
                     {{120, 20, kRed}, {60, 20, kBackground}, {120, 5, kBackground},  // the first, cut
                      {190, 45, kBlue}, {210, 40, kBackground},  // the second, cut
                      {105, 45, kBackground},  // the mask itself never shows
                      {320, 65, kRed}},  // the sibling after the bracket, whole
                     "one bracket");
    });
}

TEST_F(DisplayListMasksTest, NestedBracketsClipByBothMasksAndAnEmptyBracketIsStillAMask) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        MaskScene scene(player, list);
        scene.rect(900, 50, 0, 0, 200, 60, kMaskColour, 60);  // outer: x 0..200
        scene.rect(901, 51, 100, 0, 200, 60, kMaskColour, 53);  // inner: x 100..300
        scene.rect(902, 52, 0, 10, 400, 20, kRed);   // under both
        scene.rect(903, 54, 0, 40, 400, 10, kBlue);  // under the outer only
        scene.rect(904, 61, 500, 0, 100, 60, kMaskColour, 61);  // covers nothing
        scene.rect(905, 62, 520, 10, 40, 20, kBlue);  // after it, unclipped
        scene.render();
        expectPixels(scene,
                     {{150, 20, kRed}, {50, 20, kBackground}, {250, 20, kBackground},
                      {50, 45, kBlue}, {150, 45, kBlue}, {250, 45, kBackground},
                      {510, 5, kBackground}, {540, 20, kBlue}},
                     "nested brackets");
    });
}

TEST_F(DisplayListMasksTest, AScriptMaskClipsItsNodeAndIsNeverDrawn) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        MaskScene scene(player, list);
        SObject* mask = scene.rect(900, 50, 100, 0, 100, 40, kMaskColour);
        SObject* node = scene.rect(901, 51, 50, 20, 300, 40, kRed);
        ASSERT_TRUE(node->setMask(mask));
        scene.render();
        expectPixels(scene, {{150, 30, kRed}, {150, 10, kBackground}, {150, 50, kBackground},
                             {60, 30, kBackground}, {250, 30, kBackground}},
                     "script mask");
        EXPECT_TRUE(mask->hasFlag(SObject::kDrawn));
        // Unmasked, the node draws whole again.
        ASSERT_TRUE(node->setMask(nullptr));
        scene.render();
        expectPixels(scene, {{60, 30, kRed}, {150, 50, kRed}, {150, 10, kMaskColour}}, "unmasked");
    });
}

TEST_F(DisplayListMasksTest, AMaskOutsideTheDirtyAreaSkipsTheSiblingsItCovers) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        MaskScene scene(player, list);
        scene.rect(900, 50, 0, 0, 50, 20, kMaskColour, 51);
        SObject* covered = scene.rect(901, 51, 0, 0, 600, 60, kRed);
        scene.render();
        EXPECT_EQ(scene.at(10, 10), kRed);
        EXPECT_EQ(scene.at(500, 10), kBackground);
        covered->setFlag(SObject::kDrawn, false);
        list.invalidateRect({400 * 4, 500 * 4, 0, 40 * 4});  // meets the covered node, not the mask
        list.render();
        EXPECT_FALSE(covered->hasFlag(SObject::kDrawn));
        EXPECT_EQ(scene.at(450, 10), kBackground);
    });
}

// A clip layer that leaves its siblings, comes among them or changes what
// it covers repaints all it covered and covers: the frame drawn after the
// change equals one drawn whole from the same display list.
struct MaskChange {
    const char* what;
    void (*change)(MaskScene& scene, SObject* mask);
};

TEST_F(DisplayListMasksTest, AFrameAfterAMaskChangesEqualsAWholeRedraw) {
    const MaskChange changes[] = {
        {"mask removed", [](MaskScene& scene, SObject* mask) { scene.list.removeAtDepth(mask); }},
        {"mask removed by script",
         [](MaskScene& scene, SObject* mask) { scene.list.removeObject(mask, false); }},
        {"mask placed over drawn content",
         [](MaskScene& scene, SObject*) { scene.rect(910, 45, 120, 140, 60, 60, kMaskColour, 60); }},
        {"mask moved",
         [](MaskScene&, SObject* mask) {
             MATRIX m;
             m.setTranslation(200 * 20, 150 * 20, MatrixForm::Float);
             mask->setMatrix(m);
             mask->setDirty(SObject::kNeedsRedraw);
         }},
    };
    for (const MaskChange& change : changes) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            MaskScene scene(player, list);
            SObject* mask = scene.rect(900, 50, 100, 120, 100, 100, kMaskColour, 51);
            scene.rect(901, 51, 30, 100, 240, 240, kRed);
            scene.render();
            ASSERT_NE(scene.at(40, 110), kRed) << change.what;
            change.change(scene, mask);
            list.render();
            const std::vector<uint32_t> afterChange = scene.client.lastContext->pixels().pixels32();
            scene.render();
            EXPECT_TRUE(afterChange == scene.client.lastContext->pixels().pixels32()) << change.what;
        });
    }
}

}  // namespace
