// The frame update pass and the render pass over the tile scene, drawn by
// a view without a screen: what a frame draws, in how many rectangles, and
// which nodes the render pass draws.
#include <gtest/gtest.h>

#include "display/SObjectAuxiliaryData.h"
#include "player/view/View.h"
#include "render/software/ColorTransform.h"
#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::TileScene;
using DisplayListRenderTest = DisplayTreeTest;

constexpr uint32_t kTileFace = 0xFFEEE4DA;
constexpr uint32_t kBoard = 0xFFBBADA0;

bool overlaps(const SRECT& a, const SRECT& b) {
    return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

// The tile scene on a headless view, drawn once.
struct DrawnTileScene {
    DrawnTileScene(CorePlayer& player, DisplayList& list)
        : tiles(player, list), client(TileScene::kWidth, TileScene::kHeight), view(&list, &client) {
        list.render();
        list.clearPresentRects();
    }
    uint32_t at(int32_t x, int32_t y) const { return client.lastContext->pixels().pixel32(x, y); }
    int presents() const { return client.lastContext->presents; }

    TileScene tiles;
    HeadlessViewClient client;
    coreplayer::View view;
};

TEST_F(DisplayListRenderTest, TheFirstFrameDrawsTheWholeSceneAndAnUnchangedOneNothing) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        EXPECT_EQ(scene.presents(), 1);
        EXPECT_EQ(scene.at(2, 2), 0xFF000000u | TileScene::kBackground);
        EXPECT_EQ(scene.at(TileScene::kGap / 2, TileScene::kTop + 5), kBoard);
        EXPECT_EQ(scene.at(TileScene::kGap + 5, TileScene::kTop + TileScene::kGap + 5), kTileFace);
        // The mark sits in the tile's middle third.
        EXPECT_EQ(scene.at(TileScene::kGap + 75, TileScene::kTop + TileScene::kGap + 75), 0xFF776E65u);

        list.render();
        EXPECT_EQ(list.presentRectCount(), 0);
        EXPECT_EQ(scene.presents(), 1);
    });
}

TEST_F(DisplayListRenderTest, AMovedTileRedrawsItsOldAndNewPlaceOnly) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        // Tile 0 slides one column right over an emptied place.
        scene.tiles.moveTile(1, TileScene::tileX(1), TileScene::tileY(4) + 40 * 20);
        scene.tiles.moveTile(0, TileScene::tileX(1), TileScene::tileY(0));
        list.render();
        EXPECT_EQ(scene.presents(), 2);
        ASSERT_GE(list.presentRectCount(), 1);
        SRECT all = SRECT::empty();
        for (int32_t i = 0; i < list.presentRectCount(); i++)
            srectUnion(all, list.presentRect(i));
        // Nothing far from the two places was drawn.
        EXPECT_GE(all.xmin, TileScene::kGap - 4);
        EXPECT_LE(all.xmax, TileScene::kGap + 2 * TileScene::kTileSide + TileScene::kGap + 4 + 4);
        const int32_t x = TileScene::kGap + 5;
        const int32_t y = TileScene::kTop + TileScene::kGap + 5;
        EXPECT_EQ(scene.at(x, y), kBoard);
        EXPECT_EQ(scene.at(x + TileScene::kTileSide + TileScene::kGap, y), kTileFace);
    });
}

TEST_F(DisplayListRenderTest, OverlappingDirtyAreasAreDrawnAsBandsEachOnce) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        // Two crossing areas (sub-pixels, 4 per pixel).
        list.invalidateRect({400, 2000, 400, 1200});
        list.invalidateRect({1200, 1600, 800, 3000});
        list.render();
        ASSERT_EQ(list.presentRectCount(), 2);
        EXPECT_FALSE(overlaps(list.presentRect(0), list.presentRect(1)));
        EXPECT_EQ(scene.presents(), 2);
    });
}

TEST_F(DisplayListRenderTest, AfterAFailedPrepareNothingIsDrawnAndTheNextFrameDrawsAll) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        scene.client.lastContext->refuseFrames = true;
        scene.tiles.moveTile(0, TileScene::tileX(3), TileScene::tileY(4));
        list.render();
        EXPECT_EQ(list.presentRectCount(), 0);
        EXPECT_EQ(scene.at(TileScene::kGap + 5, TileScene::kTop + TileScene::kGap + 5), kTileFace);

        scene.client.lastContext->refuseFrames = false;
        list.render();
        ASSERT_EQ(list.presentRectCount(), 1);
        const SRECT& all = list.presentRect(0);
        EXPECT_EQ(all.xmin, 0);
        EXPECT_EQ(all.ymin, 0);
        EXPECT_EQ(all.xmax, TileScene::kWidth);
        EXPECT_EQ(all.ymax, TileScene::kHeight);
        EXPECT_EQ(scene.at(TileScene::kGap + 5, TileScene::kTop + TileScene::kGap + 5), kBoard);
    });
}

TEST_F(DisplayListRenderTest, ContentRegionsMergeAndPast256MeanTheWholeStage) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        scene.view.layerManager().wantsContentRegions = true;
        list.calcDirty();
        // The board holds every tile: one region is left, the merged ones
        // stay as empty entries.
        int32_t regions = 0;
        for (int32_t i = 0; i < list.contentRegionCount(); i++) {
            if (!list.contentRegion(i).isEmpty()) {
                regions++;
                EXPECT_EQ(list.contentRegion(i).ymin, TileScene::kTop - 1);
            }
        }
        EXPECT_EQ(regions, 1);

        // 300 dots apart from one another, outside the board.
        SCharacter* dot = scene.tiles.scene.rect(900, 0, 0, 20, 20, 0xFF000000);
        SObject* holder = scene.tiles.scene.place(list, list.root(), scene.tiles.scene.sprite(901), 500);
        for (int32_t i = 0; i < 300; i++)
            scene.tiles.scene.place(list, holder, dot, i + 1, (i % 60) * 10 * 20, (1 + i / 60) * 10 * 20);
        list.calcDirty();
        EXPECT_EQ(list.contentRegionCount(), 0);
    });
}

// Tile 0 held by the pointer's tracker, pixels (30, 110) to (180, 260).
struct FramedTileScene : DrawnTileScene {
    static constexpr uint32_t kYellow = 0xFFFFFF00u;
    static constexpr int32_t kLeft = TileScene::kGap;
    static constexpr int32_t kTopEdge = TileScene::kTop + TileScene::kGap;
    static constexpr int32_t kRight = kLeft + TileScene::kTileSide;
    static constexpr int32_t kBottom = kTopEdge + TileScene::kTileSide;

    FramedTileScene(CorePlayer& player, DisplayList& list) : DrawnTileScene(player, list), list(list) {
        list.trackButton(tiles.tiles[0], false, false);
    }
    // The owner's frame around its bounds, drawn.
    void frame(SObject* owner) {
        list.setFocusRect(owner, list.surfaceBoundsOf(owner));
        list.render();
    }
    // Yellow at the tile's left edge, `rows` rows down.
    bool framed(int32_t rows = 0) const {
        return at(kLeft, kTopEdge + 10 + rows * (TileScene::kTileSide + TileScene::kGap)) == kYellow;
    }

    DisplayList& list;
};

TEST_F(DisplayListRenderTest, TheFocusFrameIsThreePixelsInsideItsOwnerAndMovesWithIt) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        FramedTileScene scene(player, list);
        scene.frame(scene.tiles.tiles[0]);
        using S = FramedTileScene;
        const int32_t y = S::kTopEdge + 10;
        EXPECT_EQ(scene.at(S::kLeft, y), S::kYellow);
        EXPECT_EQ(scene.at(S::kLeft + 2, y), S::kYellow);
        EXPECT_EQ(scene.at(S::kLeft + 3, y), kTileFace);
        EXPECT_EQ(scene.at(S::kRight - 1, y), S::kYellow);
        EXPECT_EQ(scene.at(S::kRight - 3, y), S::kYellow);
        EXPECT_EQ(scene.at(S::kRight - 4, y), kTileFace);
        EXPECT_EQ(scene.at(S::kLeft + 10, S::kTopEdge + 2), S::kYellow);
        EXPECT_EQ(scene.at(S::kLeft + 10, S::kTopEdge + 3), kTileFace);
        EXPECT_EQ(scene.at(S::kLeft + 10, S::kBottom - 1), S::kYellow);

        // The frame goes where its owner goes; its old place is drawn again.
        scene.tiles.moveTile(0, TileScene::tileX(0), TileScene::tileY(4));
        list.render();
        EXPECT_EQ(scene.at(S::kLeft, y), kBoard);
        EXPECT_TRUE(scene.framed(4));

        // Without a tracker holding the owner there is no frame, though the
        // area stays for the arrow keys.
        list.trackButton(nullptr, false, false);
        list.render();
        EXPECT_FALSE(scene.framed(4));
        EXPECT_FALSE(list.focusRectArea().isEmpty());
    });
}

// However the owner leaves the stage, or stops being shown, its frame goes
// and does not come back with it.
TEST_F(DisplayListRenderTest, AFrameWhoseOwnerLeavesTheStageOrIsHiddenGoesForGood) {
    enum class Leave { kRemoved, kParentRemoved, kHidden, kParentHidden };
    for (const Leave leave : {Leave::kRemoved, Leave::kParentRemoved, Leave::kHidden, Leave::kParentHidden}) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            FramedTileScene scene(player, list);
            SObject* tile = scene.tiles.tiles[0];
            const bool byParent = leave == Leave::kParentRemoved || leave == Leave::kParentHidden;
            // The tile, or the face inside it, carries the frame.
            SObject* owner = byParent ? tile->firstChild() : tile;
            scene.frame(owner);
            // The pointer's tracker moves to the face.
            if (byParent)
                list.trackButton(owner, false, false);
            list.render();
            ASSERT_TRUE(scene.framed()) << int(leave);
            if (leave == Leave::kHidden || leave == Leave::kParentHidden) {
                SObject* hidden = leave == Leave::kHidden ? owner : tile;
                hidden->setFlag(SObject::kVisible, false);
                hidden->setDirty(SObject::kNeedsRedraw);
                list.render();
                EXPECT_FALSE(scene.framed()) << int(leave);
                hidden->setFlag(SObject::kVisible, true);
                hidden->setDirty(SObject::kNeedsRedraw);
            } else {
                list.removeObject(tile, false);
                EXPECT_TRUE(list.focusRectArea().isEmpty()) << "at once: the arrow keys start from nothing";
                list.render();
                EXPECT_FALSE(scene.framed()) << int(leave);
                list.insertChildAt(tile, list.root(), 1, false);
            }
            list.render();
            EXPECT_FALSE(scene.framed()) << int(leave);
            EXPECT_EQ(list.focusRectOwner(), nullptr) << int(leave);
        });
    }
}

TEST_F(DisplayListRenderTest, RedrawOutlinesFrameEachDrawnRectangleInOnePixel) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        list.setShowRedrawRegions(true);
        list.invalidateRect({400, 800, 400, 800});
        list.render();
        ASSERT_EQ(list.presentRectCount(), 1);
        const SRECT drawn = list.presentRect(0);
        EXPECT_EQ(scene.at(drawn.xmin, drawn.ymin + 10), list.outlineColour());
        EXPECT_EQ(scene.at(drawn.xmin + 1, drawn.ymin + 10), kBoard);
        EXPECT_EQ(scene.at(drawn.xmax - 1, drawn.ymin + 10), list.outlineColour());
    });
}

TEST_F(DisplayListRenderTest, TransparentInvisibleAndMaskNodes) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        SObject* const* tiles = scene.tiles.tiles;
        // Tile 0 fully transparent: its children are visited (and drawn,
        // transparent). Tile 1 invisible: its subtree is skipped. Tile 2 a
        // mask: its subtree is drawn as tile 3's clip outline only, and
        // shows nothing.
        ColorTransform clear;
        clear.alphaMultiplier = 0;
        clear.classify();
        tiles[0]->setColorTransform(clear);
        tiles[0]->setDirty(SObject::kNeedsRedraw);
        tiles[1]->setFlag(SObject::kVisible, false);
        tiles[1]->setDirty(SObject::kNeedsRedraw);
        tiles[3]->setMask(tiles[2]);
        list.invalidateAll();
        list.render();
        for (int i = 0; i < 3; i++) {
            const int32_t x = TileScene::kGap + i * (TileScene::kTileSide + TileScene::kGap) + 5;
            EXPECT_EQ(scene.at(x, TileScene::kTop + TileScene::kGap + 5), kBoard) << "tile " << i;
        }
        EXPECT_TRUE(tiles[0]->firstChild()->hasFlag(SObject::kDrawn));
        EXPECT_FALSE(tiles[1]->firstChild()->hasFlag(SObject::kDrawn));
        EXPECT_TRUE(tiles[2]->firstChild()->hasFlag(SObject::kDrawn));
        EXPECT_TRUE(tiles[3]->firstChild()->hasFlag(SObject::kDrawn));
    });
}

TEST_F(DisplayListRenderTest, A25thBlendGroupIsNotPushedAndTheNodeStillDraws) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        auto& content = scene.tiles.scene;
        SObject* parent = list.root();
        for (int i = 0; i < 26; i++) {
            parent = content.place(list, parent, content.sprite(uint16_t(700 + i)), 600 + i);
            parent->setBlendMode(2);  // a layer group each
        }
        SObject* deepest = content.place(list, parent, content.rect(799, 0, 0, 400, 400, 0xFF123456), 1);
        list.render();
        EXPECT_TRUE(deepest->hasFlag(SObject::kDrawn));
        EXPECT_EQ(scene.at(5, 5), 0xFF123456u);
    });
}

TEST_F(DisplayListRenderTest, AShapeUnderAGridDrawsWhenTheGridsBoundsMeetTheDirtyArea) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        DrawnTileScene scene(player, list);
        auto& content = scene.tiles.scene;
        SObject* panel = content.place(list, list.root(), content.sprite(800), 700, 0, 0);
        MATRIX wide;
        wide.setIdentity(MatrixForm::Float);
        wide.setA(2);
        panel->setMatrix(wide);
        panel->setScale9Grid({100, 300, 100, 300});
        content.place(list, panel, content.rect(801, 0, 0, 400, 400, 0xFF0000FF), 1);
        SObject* inner = content.place(list, panel, content.rect(802, 150, 150, 100, 100, 0xFFFF0000), 2);
        SObject* sprite = content.place(list, panel, content.sprite(803), 3);
        list.render();
        inner->setFlag(SObject::kDrawn, false);
        sprite->setFlag(SObject::kDrawn, false);
        // A corner of the panel, away from the inner shape's own bounds.
        list.invalidateRect({0, 8, 0, 8});
        list.render();
        EXPECT_TRUE(inner->hasFlag(SObject::kDrawn));
        EXPECT_FALSE(sprite->hasFlag(SObject::kDrawn));
    });
}

}  // namespace
