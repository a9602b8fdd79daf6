// Tiles on the virtual clock, frames driven by the run loop at the root
// content's rate: the slide of 0.1 s plus 0.1 s a square (a tile kept on its
// square counts no move), the merge that shows the doubled picture at once
// and adds to the score when its 0.2 s pop ends, and the new tile that stays
// hidden at half size for 500 ms and then grows.
#include <string>

#include "game/GameBodySupport.h"
#include "platform/ioskit/RunLoop.h"
#include "tests/game/GameSceneSupport.h"
#include "vm/objects/ClassClosure.h"

namespace {

using namespace game_testing;
namespace cell = Game::bodies::cell;
namespace manager = Game::bodies::manager;

// Well inside a frame of the content's 60 a second, either side of an end.
constexpr uint64_t kMarginMs = 40;

class CellTest : public GameSceneTest {
protected:
    static void run(uint64_t ms) { ioskit::mainRunLoop().runForMilliseconds(ms); }
    static bool moving(Nerith::ScriptInstance* tile) {
        return Nerith::aotToBoolean(cell::isMoving.get(tile));
    }
    static Nerith::ScriptInstance* gameManager(GameScene& scene) {
        return Nerith::scriptObjectOf(
            scene.callOn(scene.classNamed("GameManager")->toValue(), "getInstance"));
    }
    static double number(GameScene& scene, Nerith::ScriptInstance* object, const char* name) {
        return Nerith::aotToNumber(scene.get(object->toValue(), name));
    }
};

struct SlideCase {
    int32_t toColumn;
    uint64_t durationMs;
    int32_t movesCounted;
};

// One tile a row, all sliding at once from column 0.
TEST_F(CellTest, ASlideLastsATenthOfASecondPlusOneASquare) {
    const SlideCase cases[] = {{0, 100, 0}, {1, 200, 1}, {2, 300, 1}, {3, 400, 1}};
    withGame([&](GameScene& scene) {
        Nerith::ScriptInstance* tiles[4];
        for (int32_t row = 0; row < 4; row++)
            tiles[row] = scene.tile(2, 0, row);
        run(600);
        Nerith::ScriptInstance* game = gameManager(scene);
        for (int32_t row = 0; row < 4; row++) {
            ASSERT_FALSE(moving(tiles[row]));
            manager::numMoves.set(game, 0);
            scene.callOn(tiles[row]->toValue(), "setPosition",
                         {scene.num(cases[row].toColumn), scene.num(row)});
            EXPECT_EQ(manager::numMoves.get(game), cases[row].movesCounted) << cases[row].toColumn;
            EXPECT_EQ(cell::posX.get(tiles[row]), cases[row].toColumn);
        }
        uint64_t elapsed = 0;
        for (int32_t row = 0; row < 4; row++) {
            run(cases[row].durationMs - kMarginMs - elapsed);
            EXPECT_TRUE(moving(tiles[row])) << "to column " << cases[row].toColumn;
            run(2 * kMarginMs);
            elapsed = cases[row].durationMs + kMarginMs;
            EXPECT_FALSE(moving(tiles[row])) << "to column " << cases[row].toColumn;
            EXPECT_EQ(number(scene, tiles[row], "x"), 204 + 120 * cases[row].toColumn);
        }
    });
}

TEST_F(CellTest, AMergeShowsTheDoubleAtOnceAndScoresItWhenThePopEnds) {
    withGame([&](GameScene& scene) {
        scene.tile(4, 0, 0);
        scene.tile(4, 1, 0);
        run(600);
        Nerith::ScriptInstance* game = gameManager(scene);
        scene.step("moveRight", {{3, 0}, {2, 0}, {1, 0}, {0, 0}});
        Nerith::ScriptInstance* merged = Nerith::scriptObjectOf(
            scene.callOn(scene.grid()->toValue(), "getCellAt", {scene.num(3), scene.num(0)}));
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(cell::value.get(merged), 8);
        Nerith::ScriptInstance* picture = cell::mc.get(merged);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(scene.classNamed("mc8")->isInstance(picture->toValue()));
        EXPECT_EQ(manager::grade.get(game), 8);
        run(200 - kMarginMs);
        EXPECT_EQ(manager::score.get(game), 0);
        EXPECT_NEAR(number(scene, picture, "scaleX"), 1.1, 0.1);
        run(2 * kMarginMs);
        EXPECT_EQ(manager::score.get(game), 8);
        run(200);
        EXPECT_DOUBLE_EQ(number(scene, picture, "scaleX"), 1);
        EXPECT_DOUBLE_EQ(number(scene, picture, "x"), 0);
        // The pop writes the panel's score text.
        const Nerith::TaggedValue screens =
            scene.callOn(scene.classNamed("ScreenManager")->toValue(), "getInstance");
        const Nerith::TaggedValue score = scene.get(scene.get(screens, "grid"), "score");
        EXPECT_EQ(scene.core.valueToNumber(scene.get(score, "text")), 8);
    });
}

TEST_F(CellTest, ANewTileStaysHiddenAtHalfSizeForHalfASecondThenGrows) {
    withGame([&](GameScene& scene) {
        Nerith::ScriptInstance* tile = scene.tile(2, 1, 2);
        EXPECT_EQ(number(scene, tile, "x"), 324);
        EXPECT_EQ(number(scene, tile, "y"), 764);
        Nerith::ScriptInstance* picture = cell::mc.get(tile);
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(picture->toValue(), "visible")));
        EXPECT_EQ(number(scene, picture, "scaleX"), 0.5);
        run(500 - kMarginMs);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(picture->toValue(), "visible")));
        run(2 * kMarginMs);
        EXPECT_TRUE(Nerith::aotToBoolean(scene.get(picture->toValue(), "visible")));
        run(100);
        EXPECT_EQ(number(scene, picture, "scaleX"), 1);
        EXPECT_EQ(number(scene, picture, "scaleY"), 1);
    });
}

TEST_F(CellTest, ATileFreedBeforeItAppearsNeverShows) {
    withGame([&](GameScene& scene) {
        Nerith::ScriptInstance* tile = scene.tile(2, 0, 0);
        Nerith::ScriptInstance* picture = cell::mc.get(tile);
        scene.callOn(scene.grid()->toValue(), "removeCell", {tile->toValue()});
        EXPECT_EQ(cell::mc.get(tile), nullptr);
        EXPECT_TRUE(scene.board().empty());
        run(700);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(picture->toValue(), "visible")));
        EXPECT_TRUE(Nerith::isNull(scene.get(tile->toValue(), "parent")));
    });
}

}  // namespace
