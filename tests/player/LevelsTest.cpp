// Levels and load targets: level contents made, reused and refused, loads
// into clips that keep the clip's place, getURL's load-target rewriting,
// the content reset and the quit check.
#include <cstdint>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/FilterList.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "player/TimerRecord.h"
#include "player/util/ZarvoString.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using LevelsTest = PlayerTest;

// A sprite node under `parent`, in depth order, that plays its own
// timeline, as placing a sprite makes it.
ScriptThread* levelTestClip(CTPlayer& player, SObject* parent, const char* name, int32_t depth) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 39));
    node->setName(name);
    node->setDepth(depth);
    SObject* previous = nullptr;
    for (SObject* child = parent->firstChild(); child != nullptr && child->depth() < depth;
         child = child->nextSibling())
        previous = child;
    parent->linkChildAfter(previous, node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    node->setThread(timeline);
    return timeline;
}

std::string levelPathOf(CorePlayer& player, ScriptThread* timeline) {
    ZarvoString out;
    player.getTargetPath(&out, timeline, '.', 0);
    return out.text();
}

// The depths of the stage's level nodes, in order.
std::string levelDepths(CorePlayer& player) {
    std::string depths;
    for (SObject* node = player.displayList()->root()->firstChild(); node != nullptr; node = node->nextSibling())
        depths += std::to_string(node->depth()) + " ";
    return depths;
}

TEST_F(LevelsTest, LevelsAreMadeOnceEmptiedForEachLoadAndRefusedBeyondTheLimit) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        DisplayList* stage = player.displayList();
        ScriptPlayer* five = player.getLevelContent(stage, 5, false, false);
        ASSERT_NE(five, nullptr);
        five->setFrameCount(7);
        EXPECT_EQ(player.getLevelContent(stage, 5, true, false), five);
        EXPECT_EQ(five->frameCount(), 7) << "kept";
        EXPECT_EQ(player.getLevelContent(stage, 5, false, false), five);
        EXPECT_EQ(five->frameCount(), 0) << "emptied for the new load";
        EXPECT_EQ(levelPathOf(player, five), "_level5");
        EXPECT_EQ(player.findClipForTarget(nullptr, "_level5", nullptr), five);
        EXPECT_EQ(player.getLevelContent(stage, 2, false, false)->levelNumber(), 2);
        EXPECT_EQ(levelDepths(player), "0 2 5 ");

        const struct {
            int32_t level;
            bool force;
            bool made;
        } limits[] = {
            {2130706429, false, false},
            {2130706428, false, true},
            {2130706429, true, true},
        };
        for (const auto& c : limits)
            EXPECT_EQ(player.getLevelContent(stage, c.level, false, c.force) != nullptr, c.made) << c.level;

        player.unloadLevel(3);
        EXPECT_EQ(levelDepths(player), "0 2 5 2130706428 2130706429 ") << "no level 3: nothing";
        player.unloadLevel(5);
        EXPECT_EQ(player.findClipForTarget(nullptr, "_level5", nullptr), nullptr);
        EXPECT_EQ(levelDepths(player), "0 2 2130706428 2130706429 ");
    }));
}

TEST_F(LevelsTest, RemovingALevelsRootClipUnloadsTheLevelAndAnotherClipLeavesItsParent) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* five = player.getLevelContent(player.displayList(), 5, false, false);
        ASSERT_NE(five, nullptr);
        player.removeClip(five);
        EXPECT_EQ(player.findClipForTarget(nullptr, "_level5", nullptr), nullptr);
        EXPECT_EQ(levelDepths(player), "0 ");

        SObject* root = player.rootPlayer()->rootNode();
        levelTestClip(player, root, "a", 16384);
        ScriptThread* b = levelTestClip(player, root, "b", 16385);
        player.removeClip(b);
        EXPECT_EQ(player.findClipForTarget(nullptr, "/b", nullptr), nullptr);
        ASSERT_NE(player.findClipForTarget(nullptr, "/a", nullptr), nullptr) << "its sibling stays";
    }));
}

TEST_F(LevelsTest, ALoaderFindsItsLevelOrClipWhenItStarts) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptThread* clip = levelTestClip(player, player.rootPlayer()->rootNode(), "b", 3);
        const struct {
            ScriptAtom target;
            const char* path;
        } cases[] = {
            {ScriptAtom::integer(4), "_level4"},
            {player.newStringAtom("/b"), "_level0.b"},
            {player.newStringAtom("/missing"), ""},
        };
        for (const auto& c : cases) {
            auto* loader = new URLStreamLoader(&player);
            URLStreamProvider::Request request;
            ASSERT_TRUE(request.url.set("http://www.example.invalid/m.swf"));
            loader->setRequest(request, nullptr);
            loader->setTargetValue(c.target);
            ScriptPlayer* target = loader->createTarget();
            EXPECT_EQ(target != nullptr ? levelPathOf(player, target) : "", c.path);
            loader->closeEndpoint();
        }
        // A loader whose level goes meanwhile holds no freed content.
        auto* loader = new URLStreamLoader(&player);
        URLStreamProvider::Request request;
        ASSERT_TRUE(request.url.set("http://www.example.invalid/m.swf"));
        loader->setRequest(request, nullptr);
        loader->setTargetValue(ScriptAtom::integer(6));
        ASSERT_NE(loader->createTarget(), nullptr);
        player.unloadLevel(6);
        EXPECT_EQ(loader->getTarget(), nullptr);
        EXPECT_EQ(loader->createTarget(), nullptr) << "and finds none again";
        loader->closeEndpoint();

        EXPECT_EQ(player.findClipForTarget(nullptr, "/b", nullptr)->scriptPlayer(),
                  player.findClipForTarget(nullptr, "/b", nullptr))
            << "the clip now plays the loaded content";
        EXPECT_NE(player.findClipForTarget(nullptr, "/b", nullptr), clip);
    }));
}

TEST_F(LevelsTest, AMovieLoadedIntoAClipKeepsItsPlaceNameAndFilters) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        SObject* root = player.rootPlayer()->rootNode();
        levelTestClip(player, root, "a", 1);
        ScriptThread* clip = levelTestClip(player, root, "b", 4);
        levelTestClip(player, root, "c", 9);
        SObject* old = clip->rootNode();
        MATRIX moved = old->matrix();
        moved.tx = 200;
        moved.ty = -60;
        old->setMatrix(moved);
        old->ensureFilters().append(new BlurFilter());

        ScriptPlayer* content = player.newContentForClip(clip);
        ASSERT_NE(content, nullptr);
        SObject* node = content->rootNode();
        ASSERT_NE(node, nullptr);
        EXPECT_NE(node, old);
        EXPECT_EQ(node->parent(), root);
        EXPECT_EQ(old->parent(), nullptr);
        EXPECT_EQ(node->depth(), 4);
        EXPECT_EQ(node->name(), "b");
        EXPECT_EQ(node->matrix().tx, 200);
        EXPECT_EQ(node->matrix().ty, -60);
        ASSERT_NE(node->filters(), nullptr);
        EXPECT_EQ(node->filters()->count(), 1);
        EXPECT_EQ(node->thread(), content);
        std::string order;
        for (SObject* child = root->firstChild(); child != nullptr; child = child->nextSibling())
            order += std::string(child->name());
        EXPECT_EQ(order, "abc");

        // A clip made by script stands in for the sibling at its level's
        // depth; without one there is nothing to replace.
        ScriptThread* scripted = levelTestClip(player, root, "d", -16000);
        EXPECT_EQ(player.newContentForClip(scripted), nullptr);
        EXPECT_EQ(player.newContentForClip(nullptr), nullptr);
    }));
}

TEST_F(LevelsTest, LoadTargetsAreRewrittenIntoLevelsAndClipPaths) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        ScriptThread* b = levelTestClip(player, root->rootNode(), "b", 1);
        levelTestClip(player, b->rootNode(), "inner", 1);
        constexpr uint32_t kClip = CorePlayer::kLoadTargetIsClip;
        const struct {
            ScriptThread* from;
            const char* target;
            uint32_t flags;
            bool found;
            const char* rewritten;
            uint32_t flagsAfter;
        } cases[] = {
            {root, "/", kClip, true, "_level0", 0},
            {root, "_level3", kClip, true, "_level3", 0},
            {root, "/b", kClip, true, "/b", kClip},
            {root, "b/inner", kClip, true, "/b/inner", kClip},
            {root, "_level0.b.inner", kClip, true, "/b/inner", kClip},
            {b, "..", kClip, true, "_level0", 0},
            {b, "_parent/b", kClip, true, "/b", kClip},
            {root, "/missing", kClip, false, "", kClip},
            {root, "anything", 0, true, "anything", 0},
        };
        for (const auto& c : cases) {
            std::string target = c.target;
            uint32_t flags = c.flags;
            EXPECT_EQ(player.resolveLoadTarget(target, c.from, flags), c.found) << c.target;
            if (c.found) {
                EXPECT_EQ(target, c.rewritten) << c.target;
            }
            EXPECT_EQ(flags, c.flagsAfter) << c.target;
        }
    }));
}

TEST_F(LevelsTest, AClipTheRunningCodeMayNotReachIsNoLoadTarget) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        auto remote = [&](const char* text) {
            UrlResolution url;
            EXPECT_TRUE(url.set(text));
            return player.securityContexts().getContext(&gc, url, 10, true, SecurityContextTable::kDefaultHint,
                                                        nullptr);
        };
        ScriptPlayer* root = player.rootPlayer();
        ScriptThread* b = levelTestClip(player, root->rootNode(), "b", 1);
        player.clipObjectOf(b)->setSecurityContext(remote("http://owner.example/movie.swf"));
        for (const char* running : {"http://owner.example/other.swf", "http://stranger.example/movie.swf"}) {
            player.setCurrentSecurityContext(remote(running));
            std::string target = "/b";
            uint32_t flags = CorePlayer::kLoadTargetIsClip;
            EXPECT_EQ(player.resolveLoadTarget(target, root, flags), running[7] == 'o') << running;
        }
        player.setCurrentSecurityContext(nullptr);
    }));
}

class LevelsTestTimer final : public TimerRecord {
public:
    static LevelsTestTimer* make(CorePlayer& player) {
        return new (player.gc(), kAllocFlags) LevelsTestTimer(&player);
    }
    void fire() override {
        player()->setContentError();
        quittingDuringPass = player()->isQuitting();
    }
    bool quittingDuringPass = true;

private:
    explicit LevelsTestTimer(CorePlayer* player) : TimerRecord(1, true, player, nullptr, nullptr) {}
};

TEST_F(LevelsTest, AResetLeavesAnEmptyRootAtFullScaleWithoutTimers) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        SObject* stage = player.displayList()->root();
        levelTestClip(player, player.rootPlayer()->rootNode(), "b", 1);
        player.getLevelContent(player.displayList(), 3, false, false);
        player.setNodeProperty(stage, 2, 50);
        player.setNodeProperty(stage, 3, 25);
        double id = 0;
        ASSERT_EQ(player.intervalMgr()->addTimer(LevelsTestTimer::make(player), &id), 1);
        ScriptPlayer* before = player.rootPlayer();

        player.resetContent(false);
        EXPECT_EQ(player.getNodeProperty(stage, 2), 100);
        EXPECT_EQ(player.getNodeProperty(stage, 3), 100);
        EXPECT_EQ(player.intervalMgr()->count(), 0);
        EXPECT_NE(player.rootPlayer(), before);
        EXPECT_EQ(player.rootPlayer()->nextLevel(), nullptr);
        EXPECT_EQ(levelDepths(player), "0 ");
        EXPECT_EQ(player.rootPlayer()->rootNode()->firstChild(), nullptr);
        EXPECT_FALSE(player.isContentResetting());
    }));
}

// The platform's side of a quit: how often it was told.
class QuitCountingPlayer final : public CTPlayer {
public:
    using CTPlayer::CTPlayer;
    int32_t handleFSCommand(const char* url, const char* argument) override {
        if (std::string(url) == "FSCommand:quit")
            quitCommands++;
        return CTPlayer::handleFSCommand(url, argument);
    }
    int quitCommands = 0;
};

using LevelsQuitTest = PlayerOnClockTest;

TEST_F(LevelsQuitTest, AQuitAskedInATimerActsAfterThePassAndTellsThePlatformOnce) {
    ASSERT_TRUE(TXgc::testing::runWithGC([&](TXgc::GC& gc) {
        auto* player = new QuitCountingPlayer(&globals, &gc);
        LevelsTestTimer* timer = LevelsTestTimer::make(*player);
        double id = 0;
        ASSERT_EQ(player->intervalMgr()->addTimer(timer, &id), 1);
        clock.advanceMilliseconds(100);
        player->intervalMgr()->runTimers();
        EXPECT_FALSE(timer->quittingDuringPass);
        EXPECT_EQ(player->quitCommands, 0);
        EXPECT_TRUE(player->isQuitting());
        EXPECT_TRUE(player->isQuitting());
        EXPECT_EQ(player->quitCommands, 1);
        EXPECT_EQ(player->intervalMgr()->count(), 0) << "the content was reset";
        player->closeGuarded();
    }));
}

}  // namespace
}  // namespace player_testing
