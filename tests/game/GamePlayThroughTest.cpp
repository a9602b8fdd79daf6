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

constexpr uint32_t kPlayThroughSeed = 36;
// Longer than the longest slide (0.4 s), shorter than a new tile's wait.
constexpr uint64_t kMoveMs = 450;
constexpr int kMostSwipes = 200;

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

// Up and down in turn, and left, then right, where that changes nothing:
// the seeded game ends after 35 swipes.
TEST_F(GamePlayThroughTest, ASeededGamePlayedBySwipesEndsInTheLoseWindowAndKeepsItsBest) {
    withGame([&](GameScene& scene) {
        seedRandom(scene, kPlayThroughSeed);
        startPlay(scene);
        ASSERT_EQ(scene.board().size(), 2u);
        EXPECT_EQ(panelText(scene, "score"), "0");
        ScriptInstance* manager = scene.gameManager();
        ScriptInstance* lose = screens::lose.get(scene.screenManager());
        const int vertical[2][2] = {{0, -1}, {0, 1}};
        const int horizontal[2][2] = {{-1, 0}, {1, 0}};
        std::vector<std::string> seen;
        auto play = [&](const int direction[2]) {
            swipe(scene, direction[0], direction[1]);
            const int32_t score = manager::score.get(manager);
            // The panel shows the score after every swipe, and the best
            // never lags behind it.
            EXPECT_EQ(panelText(scene, "score"), std::to_string(score)) << "swipe " << seen.size();
            EXPECT_EQ(panelText(scene, "maxscore"), std::to_string(score)) << "swipe " << seen.size();
            seen.push_back(std::to_string(score) + "/" + std::to_string(scene.board().size()));
        };
        for (int moves = 0; int(seen.size()) < kMostSwipes && !scene.onStage(lose); moves++) {
            const std::vector<std::string> before = scene.board();
            play(vertical[moves % 2]);
            for (int i = 0; i < 2 && scene.board() == before && !scene.onStage(lose); i++)
                play(horizontal[i]);
        }
        ASSERT_TRUE(scene.onStage(lose)) << "no loss after " << seen.size() << " swipes";
        // The seeded run: "score/tiles" after every swipe, and the last board.
        EXPECT_EQ(seen, (std::vector<std::string>{
                            "0/3",   "0/4",   "0/5",   "4/5",   "8/5",   "12/5",   "12/6",   "12/7",  "16/7",
                            "28/6",  "28/7",  "28/8",  "28/9",  "36/9",  "36/10",  "36/11",  "36/12", "40/12",
                            "40/13", "44/13", "56/12", "56/13", "56/14", "64/14",  "64/15",  "64/16", "64/16",
                            "92/14", "92/15", "96/15", "96/16", "96/16", "104/16", "104/16", "108/16"}));
        EXPECT_EQ(scene.board(),
                  (std::vector<std::string>{"16@1,2", "8@0,1", "2@2,2", "2@0,2", "2@1,1", "2@0,0", "4@2,3",
                                            "8@2,1", "2@1,3", "8@3,2", "4@0,3", "8@1,0", "4@3,1", "2@3,3",
                                            "4@2,0", "2@3,0"}));
        // The lose window takes no swipes.
        const std::vector<std::string> ended = scene.board();
        swipe(scene, 0, -1);
        EXPECT_EQ(scene.board(), ended);
        // Half a second after the loss the reported score is the one the
        // window shows, with the last pop's points.
        const auto& trace = scene.player.traceLog;
        const std::string reported = "submitScore " + std::to_string(manager::score.get(manager));
        EXPECT_NE(std::find(trace.begin(), trace.end(), reported), trace.end());
    });
    // A second player on the same storage shows the first one's best with
    // the last merge's 4 points, which its pop added after the loss.
    withGame([&](GameScene& scene) {
        startPlay(scene);
        EXPECT_EQ(panelText(scene, "score"), "0");
        EXPECT_EQ(panelText(scene, "maxscore"), "108");
    });
}

}  // namespace
