// A seeded game played through the player's gesture path to its end: the
// swipes arrive as the platform's swipe records at stage points below the
// top 200 units, the score and the best follow every move, the game ends in
// the lose window, and the best kept in the local shared object is what a
// second player on the same storage shows.
//
// The game is started from the panel's pieces rather than the menu's play
// button: the start gives the stage the keyboard focus, which the stage
// cannot take yet.
#include <algorithm>
#include <string>
#include <vector>

#include "game/GameBodySupport.h"
#include "platform/ioskit/RunLoop.h"
#include "player/input/InputRecords.h"
#include "tests/game/GameSceneSupport.h"
#include "vm/objects/ClassClosure.h"

namespace {

using namespace game_testing;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
namespace manager = Game::bodies::manager;
namespace screens = Game::bodies::screens;

constexpr uint32_t kPlayThroughSeed = 20261214;
// Longer than the longest slide (0.4 s), shorter than a new tile's wait.
constexpr uint64_t kMoveMs = 450;
constexpr int kMostMoves = 2000;

// The seeded run: the score and the number of tiles after some moves.
struct Checkpoint {
    int moves;
    int32_t score;
    size_t tiles;
};
constexpr Checkpoint kCheckpoints[] = {
    {50, 396, 9}, {100, 996, 10}, {150, 1932, 9}, {200, 2372, 12}, {250, 3040, 15}};

class GamePlayThroughTest : public GameStoreTest {
protected:
    static TaggedValue classValue(GameScene& scene, const char* name) {
        return scene.classNamed(name)->toValue();
    }
    // The best loaded, the panel on the stage, the in-game listeners and the
    // first two tiles: a game's start without the keyboard focus.
    static void startPlay(GameScene& scene) {
        ScriptInstance* manager = scene.gameManager();
        scene.callOn(manager->toValue(), "LoadLSO");
        scene.callOn(scene.screenManager()->toValue(), "showGame");
        scene.callOn(scene.callOn(classValue(scene, "Main"), "getInstance"), "addInGameListeners");
        scene.callOn(scene.grid()->toValue(), "generateCells");
        scene.callOn(manager->toValue(), "updateScore");
    }
    // A swipe record from the platform, the stroke begun at (300, 600).
    static void swipe(GameScene& scene, int offsetX, int offsetY) {
        GestureEventData data;
        data.type = scene.core.internCString("gestureSwipe");
        data.phase = GestureEventData::kAll;
        data.x = 300 * 20;
        data.y = 600 * 20;
        data.isTransform = true;
        data.offsetX = float(offsetX);
        data.offsetY = float(offsetY);
        scene.player.dispatchGesture(scene.player.displayList(), data);
        ioskit::mainRunLoop().runForMilliseconds(kMoveMs);
    }
    static std::string panelText(GameScene& scene, const char* child) {
        const TaggedValue panel = screens::grid.get(scene.screenManager())->toValue();
        return scene.textOf(scene.get(panel, child));
    }
};

TEST_F(GamePlayThroughTest, ASeededGamePlayedBySwipesEndsInTheLoseWindowAndKeepsItsBest) {
    withGame([&](GameScene& scene) {
        seedRandom(scene, kPlayThroughSeed);
        startPlay(scene);
        ASSERT_EQ(scene.board().size(), 2u);
        EXPECT_EQ(panelText(scene, "score"), "0");
        ScriptInstance* manager = scene.gameManager();
        ScriptInstance* lose = screens::lose.get(scene.screenManager());
        // Up, left, down, right, in turn: the score only grows, the panel
        // shows it after every move and the best never lags behind it.
        const int directions[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        int32_t lastScore = 0;
        int moves = 0;
        for (; moves < kMostMoves && !scene.onStage(lose); moves++) {
            swipe(scene, directions[moves % 4][0], directions[moves % 4][1]);
            const int32_t score = manager::score.get(manager);
            ASSERT_GE(score, lastScore) << "move " << moves;
            EXPECT_EQ(panelText(scene, "score"), std::to_string(score)) << "move " << moves;
            EXPECT_EQ(panelText(scene, "maxscore"), std::to_string(score)) << "move " << moves;
            lastScore = score;
            for (const Checkpoint& checkpoint : kCheckpoints) {
                if (checkpoint.moves == moves + 1) {
                    EXPECT_EQ(score, checkpoint.score) << "after " << checkpoint.moves << " moves";
                    EXPECT_EQ(scene.board().size(), checkpoint.tiles)
                        << "after " << checkpoint.moves << " moves";
                }
            }
        }
        ASSERT_TRUE(scene.onStage(lose)) << "no loss after " << moves << " moves";
        EXPECT_EQ(moves, 252);
        EXPECT_EQ(manager::score.get(manager), 3044);
        EXPECT_EQ(scene.board(),
                  (std::vector<std::string>{"256@2,0", "128@0,2", "16@1,1", "32@2,2", "64@3,2", "2@1,2",
                                            "8@2,1", "4@1,3", "8@2,3", "2@1,0", "4@3,1", "4@0,0", "2@0,1",
                                            "4@3,3", "2@3,0", "2@0,3"}));
        // The lose window takes no swipes.
        const std::vector<std::string> ended = scene.board();
        swipe(scene, 0, -1);
        EXPECT_EQ(scene.board(), ended);
        // Half a second after the loss the reported score is the one the
        // window shows, with the last pop's points.
        const auto& trace = scene.player.traceLog;
        EXPECT_NE(std::find(trace.begin(), trace.end(), "submitScore 3044"), trace.end());
    });
    // A second player on the same storage shows the first one's best, as
    // stored when the loss was found: before the last merge's pop added its
    // 4 points (the next restart would store those).
    withGame([&](GameScene& scene) {
        startPlay(scene);
        EXPECT_EQ(panelText(scene, "score"), "0");
        EXPECT_EQ(panelText(scene, "maxscore"), "3040");
    });
}

}  // namespace
