// The game's screens and input over the bundle's content: the captions in
// English and Chinese, the best score read from and kept in the local
// shared object (also when the application resigns or exits), keys and
// swipes on the stage turned into moves (dropped during a slide, a pause,
// the menu and the end windows), the win and loss windows, the help pages
// and the effect channels.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/GameBodySupport.h"
#include "platform/ioskit/RunLoop.h"
#include "tests/game/GameSceneSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace {

using namespace game_testing;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
namespace manager = Game::bodies::manager;
namespace screens = Game::bodies::screens;
namespace sounds = Game::bodies::sounds;
namespace preloader = Game::bodies::preloader;

class GameScreensTest : public GameStoreTest {
protected:
    static void run(uint64_t ms) { ioskit::mainRunLoop().runForMilliseconds(ms); }
    // Every slide, pop and appearance over.
    static void settle() { run(1000); }
    static TaggedValue classValue(GameScene& scene, const char* name) {
        return scene.classNamed(name)->toValue();
    }
    static TaggedValue mainObject(GameScene& scene) {
        return scene.callOn(classValue(scene, "Main"), "getInstance");
    }
    static void setChinese(GameScene& scene, bool chinese) {
        preloader::is_cn.set(scene.classNamed("Preloader"), chinese);
    }
    // The menu window: the top child of the stage while the menu shows.
    static TaggedValue menu(GameScene& scene) {
        const int32_t count = Nerith::aotToInt(scene.get(scene.stage(), "numChildren"));
        return scene.callOn(scene.stage(), "getChildAt", {scene.core.intToValue(count - 1)});
    }
    static void dispatch(GameScene& scene, TaggedValue target, const char* className,
                         std::initializer_list<TaggedValue> args) {
        Nerith::ClassClosure* cls = scene.classNamed(className);
        TaggedValue argv[16] = {cls->toValue()};
        uint32_t count = 0;
        for (TaggedValue arg : args)
            argv[++count] = arg;
        scene.callOn(target, "dispatchEvent", {cls->construct(count, argv)});
    }
    static void key(GameScene& scene, const char* type, int32_t keyCode) {
        dispatch(scene, scene.stage(), "zarvo.events.KeyboardEvent",
                 {scene.text(type), Nerith::kTrueValue, Nerith::kFalseValue, scene.core.intToValue(0),
                  scene.core.intToValue(keyCode)});
    }
    // A swipe whose stroke began at stage y `y`.
    static void swipe(GameScene& scene, double y, double offsetX, double offsetY) {
        dispatch(scene, scene.stage(), "zarvo.events.TransformGestureEvent",
                 {scene.text("gestureSwipe"), Nerith::kTrueValue, Nerith::kFalseValue,
                  Nerith::kNullObjectValue, scene.num(0), scene.num(y), scene.num(1), scene.num(1),
                  scene.num(0), scene.num(offsetX), scene.num(offsetY)});
    }
    static void click(GameScene& scene, TaggedValue button) {
        dispatch(scene, button, "zarvo.events.MouseEvent", {scene.text("click")});
    }
    static uint32_t effectChannels(GameScene& scene) {
        ScriptInstance* sound =
            Nerith::scriptObjectOf(scene.callOn(classValue(scene, "SoundManager"), "getInstance"));
        return sounds::mSoundChannels.get(sound)->asArrayObject()->getLength();
    }
    // The best score stored under the game's name, written as the game's
    // content.
    static void storeBest(GameScene& scene, int32_t best) {
        const TaggedValue store =
            scene.callOn(classValue(scene, "zarvo.net.SharedObject"), "getLocal", {scene.text("gam204")});
        scene.root->getToplevel()->setPublicProperty(
            scene.get(store, "data"), scene.core.internCString("maxscore"), scene.core.intToValue(best));
        scene.callOn(store, "flush");
    }
    std::vector<uint8_t> storedFile() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(storageRoot)) {
            if (entry.path().filename() == "gam204.sol") {
                std::ifstream in(entry.path(), std::ios::binary);
                return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>());
            }
        }
        return {};
    }
};

TEST_F(GameScreensTest, CaptionsFollowTheSystemLanguage) {
    withGame([](GameScene& scene) {
        EXPECT_EQ(scene.textOf(scene.get(menu(scene), "title1")), "WELCOME TO");
        EXPECT_EQ(scene.textOf(scene.get(menu(scene), "title3")), "ADD SMAE CHARACTER");
        ScriptInstance* screensObject = scene.screenManager();
        const TaggedValue win = screens::win.get(screensObject)->toValue();
        const TaggedValue lose = screens::lose.get(screensObject)->toValue();
        scene.callOn(screensObject->toValue(), "showWin");
        EXPECT_EQ(scene.textOf(scene.get(win, "panel_title")), "YOU WIN!");
        manager::grade.set(scene.gameManager(), 2048);
        scene.callOn(screensObject->toValue(), "showLose");
        EXPECT_EQ(scene.textOf(scene.get(lose, "panel_title")), "GAME OVER");

        setChinese(scene, true);
        scene.callOn(mainObject(scene), "showMainmenu");
        EXPECT_EQ(scene.textOf(scene.get(menu(scene), "title1")), "欢迎来到");
        const std::pair<int32_t, const char*> loseCaptions[] = {
            {8, "都是赵高害得我！"},
            {7, "连秦始皇都见不到了T.T"},
            {1024, "看不到天朝的太阳了 = ="},
            {2048, "看不到天朝的太阳了 = ="},
        };
        for (const auto& [grade, caption] : loseCaptions) {
            manager::grade.set(scene.gameManager(), grade);
            scene.callOn(screensObject->toValue(), "showLose");
            EXPECT_EQ(scene.textOf(scene.get(lose, "panel_title")), caption) << grade;
        }
        const auto& trace = scene.player.traceLog;
        EXPECT_NE(std::find(trace.begin(), trace.end(), "showLose -> grade:8"), trace.end());
    });
}

TEST_F(GameScreensTest, TheStoredBestIsShownAndOnlyAHigherOneIsWritten) {
    withGame([&](GameScene& scene) {
        storeBest(scene, 1000);
        const std::vector<uint8_t> stored = storedFile();
        ASSERT_FALSE(stored.empty());
        ScriptInstance* manager = scene.gameManager();
        scene.callOn(manager->toValue(), "LoadLSO");
        ScriptInstance* screensObject = scene.screenManager();
        const TaggedValue panel = screens::grid.get(screensObject)->toValue();
        const TaggedValue win = screens::win.get(screensObject)->toValue();
        const TaggedValue lose = screens::lose.get(screensObject)->toValue();
        EXPECT_EQ(scene.textOf(scene.get(panel, "maxscore")), "1000");
        EXPECT_EQ(scene.textOf(scene.get(win, "maxScore")), "BEST: 1000");
        EXPECT_EQ(scene.textOf(scene.get(lose, "maxScore")), "BEST: 1000");
        setChinese(scene, true);
        scene.callOn(manager->toValue(), "updateScore");
        EXPECT_EQ(scene.textOf(scene.get(win, "maxScore")), "最高分：1000");

        // A best below the stored one writes nothing; a higher one is kept.
        manager::maxscore.set(manager, 10);
        scene.callOn(manager->toValue(), "SaveLSO");
        EXPECT_EQ(storedFile(), stored);
        manager::maxscore.set(manager, 1500);
        scene.callOn(manager->toValue(), "SaveLSO");
        EXPECT_NE(storedFile(), stored);
        manager::maxscore.set(manager, 0);
        scene.callOn(manager->toValue(), "LoadLSO");
        EXPECT_EQ(manager::maxscore.get(manager), 1500);
    });
}

// Once the game has loaded the stored best, the application resigning or
// exiting keeps the best the panel shows.
TEST_F(GameScreensTest, TheShownBestIsKeptWhenTheApplicationResignsOrExits) {
    for (const char* type : {"deactivate", "exiting"}) {
        withGame([&](GameScene& scene) {
            storeBest(scene, 100);
            ScriptInstance* manager = scene.gameManager();
            scene.callOn(manager->toValue(), "startGame");
            const TaggedValue application =
                scene.get(classValue(scene, "zarvo.desktop.NativeApplication"), "nativeApplication");
            manager::score.set(manager, 120);
            scene.callOn(manager->toValue(), "updateScore");
            dispatch(scene, application, "zarvo.events.Event", {scene.text(type)});
            manager::maxscore.set(manager, 0);
            scene.callOn(manager->toValue(), "LoadLSO");
            EXPECT_EQ(manager::maxscore.get(manager), 120) << type;
        });
    }
}

TEST_F(GameScreensTest, ReleasedArrowsAndSwipesBelowTheTopMoveTheTiles) {
    withGame([](GameScene& scene) {
        scene.callOn(mainObject(scene), "addInGameListeners");
        scene.tile(2, 0, 3);
        settle();
        key(scene, "keyDown", 38);
        EXPECT_EQ(scene.board(), (std::vector<std::string>{"2@0,3"})) << "a pressed key moves nothing";
        key(scene, "keyUp", 38);
        ASSERT_EQ(scene.board().size(), 2u);
        EXPECT_EQ(scene.board()[0], "2@0,0");
        settle();
        swipe(scene, 199, 1, 0);
        EXPECT_EQ(scene.board().size(), 2u) << "a stroke from the top 200 units";
        swipe(scene, 200, 1, 0);
        EXPECT_EQ(scene.board().size(), 3u);
        EXPECT_EQ(scene.board()[0], "2@3,0");
        // Without the in-game listeners nothing moves.
        settle();
        scene.callOn(mainObject(scene), "removeInGameListeners");
        key(scene, "keyUp", 40);
        swipe(scene, 600, 0, 1);
        EXPECT_EQ(scene.board().size(), 3u);
    });
}

TEST_F(GameScreensTest, InputDuringASlideOrAPauseIsDroppedAndAMoveOfNothingOnlySounds) {
    withGame([](GameScene& scene) {
        ScriptInstance* manager = scene.gameManager();
        scene.tile(2, 0, 0);
        settle();
        const uint32_t channels = effectChannels(scene);
        scene.callOn(manager->toValue(), "leftPressed");
        EXPECT_EQ(scene.board().size(), 1u) << "nothing moved: no new tile";
        EXPECT_EQ(effectChannels(scene), channels + 1) << "the move sound plays all the same";
        settle();
        scene.callOn(manager->toValue(), "rightPressed");
        EXPECT_EQ(scene.board().size(), 2u);
        scene.callOn(manager->toValue(), "downPressed");
        EXPECT_EQ(scene.board().size(), 2u) << "a move during the slide";
        settle();
        manager::isPause.set(manager, true);
        const uint32_t paused = effectChannels(scene);
        scene.callOn(manager->toValue(), "downPressed");
        EXPECT_EQ(scene.board().size(), 2u) << "a move during the pause";
        EXPECT_EQ(effectChannels(scene), paused) << "no sound either";
    });
}

// Row 0 merges to 2048 and leaves a full board without equal neighbours,
// whatever the new tile: the win window, then the lose window.
TEST_F(GameScreensTest, TheMergeTo2048ShowsTheWinWindowAndTheLoseWindowWhenNoMoveIsLeft) {
    withGame([](GameScene& scene) {
        const int32_t rows[4][4] = {
            {1024, 1024, 8, 16},
            {64, 128, 64, 32},
            {128, 64, 128, 64},
            {64, 128, 64, 128},
        };
        for (int32_t y = 0; y < 4; y++) {
            for (int32_t x = 0; x < 4; x++)
                scene.tile(rows[y][x], x, y);
        }
        settle();
        scene.callOn(mainObject(scene), "addInGameListeners");
        ScriptInstance* screensObject = scene.screenManager();
        key(scene, "keyUp", 37);
        EXPECT_TRUE(scene.onStage(screens::win.get(screensObject)));
        EXPECT_TRUE(scene.onStage(screens::lose.get(screensObject)));
        EXPECT_EQ(scene.textOf(scene.get(screens::lose.get(screensObject)->toValue(), "panel_title")),
                  "GAME OVER");
        // The win window offers no way to continue the game.
        const TaggedValue win = screens::win.get(screensObject)->toValue();
        const TaggedValue click = scene.text("click");
        EXPECT_TRUE(
            Nerith::aotToBoolean(scene.callOn(scene.get(win, "tryagain_btn"), "hasEventListener", {click})));
        EXPECT_FALSE(
            Nerith::aotToBoolean(scene.callOn(scene.get(win, "keepplaying"), "hasEventListener", {click})));
        // The end windows take no keys.
        settle();
        const std::vector<std::string> ended = scene.board();
        key(scene, "keyUp", 39);
        EXPECT_EQ(scene.board(), ended);
    });
}

TEST_F(GameScreensTest, TwoTilesOf2048MakeNoSecondWin) {
    withGame([](GameScene& scene) {
        scene.tile(2048, 2, 0);
        scene.tile(2048, 3, 0);
        settle();
        scene.callOn(scene.gameManager()->toValue(), "rightPressed");
        EXPECT_FALSE(scene.onStage(screens::win.get(scene.screenManager())));
        EXPECT_EQ(Game::bodies::manager::grade.get(scene.gameManager()), 4096);
    });
}

TEST_F(GameScreensTest, TwoQuickNextPressesTurnOnePage) {
    withGame([](GameScene& scene) {
        const TaggedValue window = menu(scene);
        click(scene, scene.get(window, "howtoplay_btn"));
        click(scene, scene.get(window, "howtoplay_btn"));
        run(400);
        EXPECT_EQ(Nerith::aotToNumber(scene.get(window, "x")), -768);
        click(scene, scene.get(window, "next_btn"));
        run(400);
        EXPECT_EQ(Nerith::aotToNumber(scene.get(window, "x")), -1536);
    });
}

TEST_F(GameScreensTest, TenEffectsLeaveEightChannelsNewestLast) {
    withGame([](GameScene& scene) {
        ScriptInstance* sound =
            Nerith::scriptObjectOf(scene.callOn(classValue(scene, "SoundManager"), "getInstance"));
        TaggedValue last = Nerith::kUndefinedValue;
        for (int i = 0; i < 10; i++)
            scene.callOn(sound->toValue(), "playSFX", {scene.text("stack"), scene.num(0.5)});
        Nerith::ArrayObject* channels = sounds::mSoundChannels.get(sound)->asArrayObject();
        ASSERT_EQ(channels->getLength(), 8u);
        last = channels->getIndexedProperty(7);
        scene.callOn(sound->toValue(), "playSFX", {scene.text("stack"), scene.num(0.5)});
        EXPECT_EQ(channels->getIndexedProperty(6), last);
    });
}

}  // namespace

namespace {

// Without a storage root no shared object can be made: the game runs on
// with a best of 0, and the saves of a win, a loss or a restart skip.
TEST_F(GameSceneTest, AStoreThatCannotBeOpenedLeavesTheBestAtZero) {
    withGame([](GameScene& scene) {
        ScriptInstance* manager = scene.gameManager();
        scene.callOn(manager->toValue(), "LoadLSO");
        EXPECT_EQ(manager::maxscore.get(manager), 0);
        EXPECT_TRUE(Nerith::isNull(scene.get(manager->toValue(), "so")));
        manager::maxscore.set(manager, 500);
        scene.callOn(manager->toValue(), "SaveLSO");
        EXPECT_TRUE(Nerith::isNull(scene.get(manager->toValue(), "so")));
    });
}

}  // namespace
