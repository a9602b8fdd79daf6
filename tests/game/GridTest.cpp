// The board: lines moved toward an edge (a tile merges once a move, into
// the tile beyond its target), the tile at its far edge left alone, the free
// squares column by column, the bounds of the square lookup and the new
// random tile.
#include <string>
#include <vector>

#include "game/GameBodySupport.h"
#include "tests/game/GameSceneSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace {

using namespace game_testing;
namespace cell = Game::bodies::cell;

using Board = std::vector<std::string>;

// One line of four squares: the values from the near edge to the far edge
// (0: empty) and what the line ends as, near to far ("" empty, "4*" a tile
// made by a merge this move).
struct LineCase {
    const char* name;
    int32_t values[4];
    const char* expected[4];
};

const LineCase kLinesMovedToTheEdge[] = {
    {"FourEqualTilesMakeTwo", {2, 2, 2, 2}, {"", "", "4*", "4*"}},
    {"TheTileAtTheEdgeSlidesFirst", {2, 2, 4, 0}, {"", "", "4*", "4"}},
    {"AMergedTileTakesNoSecondMerge", {4, 2, 2, 0}, {"", "", "4", "4*"}},
    {"ANewEightMeetsTheOldOneWithoutMerging", {4, 4, 8, 0}, {"", "", "8*", "8"}},
};

// A direction: the grid's step, and the square of position `i` counted
// from the near edge (i = 3 the far edge) of line `k` across it.
struct Direction {
    const char* step;
    std::pair<int32_t, int32_t> (*square)(int32_t i, int32_t k);
};

const Direction kDirections[] = {
    {"moveRight",
     [](int32_t i, int32_t k) {
         return std::pair{i, k};
     }},
    {"moveLeft",
     [](int32_t i, int32_t k) {
         return std::pair{3 - i, k};
     }},
    {"moveDown",
     [](int32_t i, int32_t k) {
         return std::pair{k, i};
     }},
    {"moveUp",
     [](int32_t i, int32_t k) {
         return std::pair{k, 3 - i};
     }},
};

class GridTest : public GameSceneTest {
protected:
    // Line k's value at position i near to far ("" empty, "4*" made by a
    // merge this move).
    static std::string squareText(GameScene& scene, const Direction& direction, int32_t i, int32_t k) {
        const auto [x, y] = direction.square(i, k);
        const Nerith::TaggedValue found =
            scene.callOn(scene.grid()->toValue(), "getCellAt", {scene.num(x), scene.num(y)});
        if (Nerith::isNull(found))
            return "";
        Nerith::ScriptInstance* tile = Nerith::scriptObjectOf(found);
        return std::to_string(cell::value.get(tile)) + (cell::isStacked.get(tile) ? "*" : "");
    }
};

class GridLinesTest : public GridTest, public ::testing::WithParamInterface<Direction> {};

// Each case on a line of its own, all four moved at once: the lines'
// squares stepped from the far edge inward, as the game manager does.
TEST_P(GridLinesTest, LinesMovedTowardAnEdgeMergeOnceIntoTheTileBeyondTheTarget) {
    const Direction& direction = GetParam();
    withGame([&](GameScene& scene) {
        for (int32_t k = 0; k < 4; k++) {
            for (int32_t i = 0; i < 4; i++) {
                if (kLinesMovedToTheEdge[k].values[i] != 0) {
                    const auto [x, y] = direction.square(i, k);
                    scene.tile(kLinesMovedToTheEdge[k].values[i], x, y);
                }
            }
        }
        for (int32_t k = 0; k < 4; k++) {
            for (int32_t i = 3; i >= 0; i--)
                scene.step(direction.step, {direction.square(i, k)});
        }
        for (int32_t k = 0; k < 4; k++) {
            const LineCase& line = kLinesMovedToTheEdge[k];
            std::vector<std::string> ended;
            for (int32_t i = 0; i < 4; i++)
                ended.push_back(squareText(scene, direction, i, k));
            EXPECT_EQ(ended, std::vector<std::string>(std::begin(line.expected), std::end(line.expected)))
                << direction.step << " " << line.name;
        }
        // The merged tiles left the list; the others are on it.
        EXPECT_EQ(scene.board().size(), 8u) << direction.step;
    });
}

INSTANTIATE_TEST_SUITE_P(Directions, GridLinesTest, ::testing::ValuesIn(kDirections),
                         [](const ::testing::TestParamInfo<Direction>& info) {
                             return std::string(info.param.step);
                         });

TEST_F(GridTest, ATileAtItsFarEdgeIsLeftAloneAndABlockedOneSlidesInPlaceUncounted) {
    withGame([](GameScene& scene) {
        Nerith::ScriptInstance* atEdge = scene.tile(2, 3, 0);
        Nerith::ScriptInstance* blocked = scene.tile(4, 2, 0);
        const int32_t before = scene.numMoves();
        scene.step("moveRight", {{3, 0}, {2, 0}});
        // No setPosition for the tile at the edge: no slide starts.
        EXPECT_FALSE(Nerith::aotToBoolean(cell::isMoving.get(atEdge)));
        // setPosition with its own square: the 0.1 s slide, no move counted.
        EXPECT_TRUE(Nerith::aotToBoolean(cell::isMoving.get(blocked)));
        EXPECT_EQ(scene.numMoves(), before);
        EXPECT_EQ(scene.board(), (Board{"2@3,0", "4@2,0"}));
    });
}

TEST_F(GridTest, TheEmptyBoardsFreeSquaresComeColumnByColumn) {
    withGame([](GameScene& scene) {
        const Nerith::TaggedValue free = scene.callOn(scene.grid()->toValue(), "getFreePositions");
        Nerith::ArrayObject* list = Nerith::scriptObjectOf(free)->asArrayObject();
        ASSERT_EQ(list->getLength(), 16u);
        for (uint32_t i = 0; i < 16; i++) {
            const Nerith::TaggedValue position = list->getIndexedProperty(i);
            EXPECT_EQ(Nerith::aotToNumber(scene.get(position, "x")), double(i / 4)) << i;
            EXPECT_EQ(Nerith::aotToNumber(scene.get(position, "y")), double(i % 4)) << i;
        }
    });
}

TEST_F(GridTest, SquaresOffTheBoardHoldNoTileWhateverTheTilesCarry) {
    withGame([](GameScene& scene) {
        Nerith::ScriptInstance* tile = scene.tile(2, 3, 0);
        Nerith::ScriptInstance* other = scene.tile(2, 0, 2);
        const Nerith::TaggedValue board = scene.grid()->toValue();
        // The int and the Number of a square are one square.
        EXPECT_EQ(Nerith::scriptObjectOf(
                      scene.callOn(board, "getCellAt", {scene.core.intToValue(3), scene.num(0)})),
                  tile);
        cell::posX.set(tile, 4);
        cell::posX.set(other, -1);
        EXPECT_TRUE(Nerith::isNull(scene.callOn(board, "getCellAt", {scene.num(4), scene.num(0)})));
        EXPECT_TRUE(Nerith::isNull(scene.callOn(board, "getCellAt", {scene.num(-1), scene.num(2)})));
    });
}

TEST_F(GridTest, ANewRandomTileTakesTheOneFreeSquareAndNoneOnAFullBoard) {
    withGame([](GameScene& scene) {
        for (int32_t x = 0; x < 4; x++) {
            for (int32_t y = 0; y < 4; y++) {
                if (x != 2 || y != 1)
                    scene.tile(x % 2 == y % 2 ? 2 : 4, x, y);
            }
        }
        const Nerith::TaggedValue board = scene.grid()->toValue();
        scene.callOn(board, "createRandomCell");
        ASSERT_EQ(scene.board().size(), 16u);
        const std::string added = scene.board().back();
        EXPECT_TRUE(added == "2@2,1" || added == "4@2,1") << added;
        scene.callOn(board, "createRandomCell");
        EXPECT_EQ(scene.board().size(), 16u);
    });
}

}  // namespace
