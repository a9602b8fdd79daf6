// Releasing a node's children: every released node's area is repainted
// and the node is unlinked (the collector frees it), except sprites whose
// unload handlers must still run, and every sprite after them.
#include <gtest/gtest.h>

#include "display/PlaceInfo.h"
#include "player/view/View.h"
#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::TileScene;
using SObjectReleaseTest = DisplayTreeTest;

// A sprite on the tile scene's stage, drawn once with whatever it holds.
struct ReleaseScene {
    ReleaseScene(CorePlayer& player, DisplayList& list)
        : list(list), tiles(player, list), client(TileScene::kWidth, TileScene::kHeight), view(&list, &client) {
        holder = tiles.scene.place(list, list.root(), tiles.scene.sprite(950), 90);
    }
    SObject* shape(uint16_t id, int32_t depth, int32_t x) {
        auto& content = tiles.scene;
        return content.place(list, holder, content.rect(id, 0, 0, 40 * 20, 40 * 20, 0xFF336699), depth, x * 20, 0);
    }
    SObject* sprite(uint16_t id, int32_t depth, bool unloadHandler) {
        SObject* node = tiles.scene.place(list, holder, tiles.scene.sprite(id), depth);
        if (unloadHandler)
            node->setClipEvents(PlaceInfo::kClipEventUnload);
        return node;
    }
    void drawOnce() {
        list.invalidateAll();
        list.render();
        list.stageSurface()->clearDirtyRects();
    }

    DisplayList& list;
    TileScene tiles;
    HeadlessViewClient client;
    coreplayer::View view;
    SObject* holder = nullptr;
};

TEST_F(SObjectReleaseTest, RemovingThreeShapesRepaintsTheirThreeAreasAndLeavesNoChild) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        ReleaseScene scene(player, list);
        SObject* shapes[3] = {scene.shape(951, 1, 0), scene.shape(952, 2, 200), scene.shape(953, 3, 400)};
        scene.drawOnce();
        EXPECT_FALSE(scene.holder->removeAllChildren());
        EXPECT_EQ(scene.holder->firstChild(), nullptr);
        EXPECT_EQ(scene.holder->childCount(), 0);
        const RasterTarget* surface = list.stageSurface();
        ASSERT_EQ(surface->dirtyCount(), 3);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(shapes[i]->parent(), nullptr);
            const SRECT& area = surface->dirtyRect(i);
            const SRECT& bounds = shapes[i]->bounds();
            EXPECT_TRUE(area.xmin <= bounds.xmin && bounds.xmax <= area.xmax && area.ymin <= bounds.ymin &&
                        bounds.ymax <= area.ymax)
                << "shape " << i;
        }
    });
}

TEST_F(SObjectReleaseTest, ASpriteWithAnUnloadHandlerStaysLinkedWithTheSpritesAfterIt) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        ReleaseScene scene(player, list);
        SObject* before = scene.sprite(960, 1, false);
        SObject* waiting = scene.sprite(961, 2, true);
        SObject* shape = scene.shape(962, 3, 100);
        SObject* later = scene.sprite(963, 4, false);
        scene.drawOnce();
        EXPECT_TRUE(scene.holder->removeAllChildren());
        EXPECT_EQ(before->parent(), nullptr);
        EXPECT_EQ(shape->parent(), nullptr);
        EXPECT_EQ(scene.holder->firstChild(), waiting);
        EXPECT_EQ(waiting->nextSibling(), later);
        EXPECT_EQ(later->nextSibling(), nullptr);
        EXPECT_EQ(scene.holder->childCount(), 0);  // counted again on demand
    });
}

}  // namespace
