// The dirty pass: which areas a change adds to the stage's dirty region.
#include <gtest/gtest.h>

#include "player/view/View.h"
#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::TileScene;
using SObjectDirtyTest = DisplayTreeTest;

bool covers(const SRECT& outer, const SRECT& inner) {
    return outer.xmin <= inner.xmin && inner.xmax <= outer.xmax && outer.ymin <= inner.ymin &&
           inner.ymax <= outer.ymax;
}

// Shapes in the strip above the tile scene's board, drawn once; then one
// change, and the dirty pass alone.
struct DirtyScene {
    DirtyScene(CorePlayer& player, DisplayList& list)
        : list(list), tiles(player, list), client(TileScene::kWidth, TileScene::kHeight), view(&list, &client) {}
    SObject* shape(uint16_t id, SObject* parent, int32_t depth, int32_t x) {
        auto& content = tiles.scene;
        return content.place(list, parent, content.rect(id, 0, 0, 40 * 20, 40 * 20, 0xFF336699), depth, x * 20, 0);
    }
    void drawOnce() {
        list.invalidateAll();
        list.render();
        list.stageSurface()->clearDirtyRects();
    }
    static void moveTo(SObject* node, int32_t x) {
        MATRIX m;
        m.setTranslation(x * 20, 0, MatrixForm::Float);
        node->setMatrix(m);
        node->setDirty(SObject::kNeedsRedraw);
    }
    // The areas the change adds: the dirty pass over the root.
    const RasterTarget& dirtyAfterPass() {
        list.root()->updateDirty(list.getDisplayMatrix(), nullptr, false, true);
        return *list.stageSurface();
    }

    DisplayList& list;
    TileScene tiles;
    HeadlessViewClient client;
    coreplayer::View view;
};

TEST_F(SObjectDirtyTest, AMovedNodeAddsItsOldAndNewAreaAnInvisibleOneItsOldOnly) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DirtyScene scene(player, list);
        SObject* shown = scene.shape(970, list.root(), 90, 0);
        SObject* hidden = scene.shape(971, list.root(), 91, 100);
        scene.drawOnce();
        const SRECT shownOld = shown->bounds(), hiddenOld = hidden->bounds();
        DirtyScene::moveTo(shown, 400);
        DirtyScene::moveTo(hidden, 600);
        hidden->setFlag(SObject::kVisible, false);
        const RasterTarget& surface = scene.dirtyAfterPass();
        ASSERT_EQ(surface.dirtyCount(), 3);
        EXPECT_TRUE(covers(surface.dirtyRect(0), shownOld));
        EXPECT_TRUE(covers(surface.dirtyRect(1), shown->bounds()));
        EXPECT_TRUE(covers(surface.dirtyRect(2), hiddenOld));
    });
}

TEST_F(SObjectDirtyTest, AChangeInAnInvisibleSubtreeAddsNothing) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DirtyScene scene(player, list);
        SObject* holder = scene.tiles.scene.place(list, list.root(), scene.tiles.scene.sprite(975), 95);
        SObject* inside = scene.shape(976, holder, 1, 0);
        holder->setFlag(SObject::kVisible, false);
        holder->setDirty(SObject::kNeedsRedraw);
        scene.drawOnce();
        DirtyScene::moveTo(inside, 300);
        EXPECT_EQ(scene.dirtyAfterPass().dirtyCount(), 0);
    });
}

TEST_F(SObjectDirtyTest, AMovedScriptMaskRepaintsWhereItWasAndWhereItIs) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DirtyScene scene(player, list);
        SObject* mask = scene.shape(980, list.root(), 96, 0);
        SObject* masked = scene.tiles.scene.place(
            list, list.root(), scene.tiles.scene.rect(981, 0, 0, 700 * 20, 60 * 20, 0xFFCC3300), 97);
        ASSERT_TRUE(masked->setMask(mask));
        scene.drawOnce();
        const SRECT old = mask->bounds();
        DirtyScene::moveTo(mask, 500);
        const RasterTarget& surface = scene.dirtyAfterPass();
        ASSERT_EQ(surface.dirtyCount(), 2);
        EXPECT_TRUE(covers(surface.dirtyRect(0), old));
        EXPECT_TRUE(covers(surface.dirtyRect(1), mask->bounds()));
    });
}

}  // namespace
