// Target paths of timelines in both syntaxes, and where trace lines go.
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "diagnostics/PlayerDebugger.h"
#include "display/SObject.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using TargetPathsTest = PlayerTest;

// A sprite node named `name` (null: none) under `parent`, with a timeline.
ScriptThread* pathTestClip(CTPlayer& player, SObject* parent, const char* name) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 39));
    if (name != nullptr)
        node->setName(name);
    parent->addChild(node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    return timeline;
}

std::string pathOf(CTPlayer& player, ScriptThread* timeline, char separator, int flags = 0) {
    ZarvoString out;
    player.getTargetPath(&out, timeline, separator, flags);
    return out.text();
}

TEST_F(TargetPathsTest, PathsInBothSyntaxes) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        ASSERT_NE(root->rootNode(), nullptr);
        ScriptThread* b = pathTestClip(player, root->rootNode(), "b");
        ScriptThread* a = pathTestClip(player, b->rootNode(), "a");
        ScriptThread* nameless = pathTestClip(player, b->rootNode(), nullptr);
        ScriptThread* x = pathTestClip(player, a->rootNode(), "x");
        a->rootNode()->setFlag(SObject::kLockRoot, true);
        ScriptPlayer* level3 = ScriptPlayer::create(&player);
        level3->setLevelNumber(3);
        ScriptPlayer* global = ScriptPlayer::create(&player);
        global->setLevelNumber(15999);
        const struct {
            ScriptThread* timeline;
            int flags;
            const char* slash;
            const char* dot;
        } cases[] = {
            {root, 0, "/", "_level0"},
            {a, 0, "/b/a", "_level0.b.a"},
            {nameless, 0, "/b/?", "_level0.b.?"},
            {level3, 0, "_level3", "_level3"},
            {global, 0, "_global", "_global"},
            {x, 0, "/b/a/x", "_level0.b.a.x"},
            {x, CorePlayer::kHonourLockRoot, "/x", "_root.x"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(pathOf(player, c.timeline, '/', c.flags), c.slash);
            EXPECT_EQ(pathOf(player, c.timeline, '.', c.flags), c.dot);
        }
        ZarvoString out;
        EXPECT_FALSE(player.getTargetPath(&out, nullptr, '.', 0));
    }));
}

TEST_F(TargetPathsTest, TraceLinesGoToTheLogWhenAskedAndToAConnectedDebugger) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        PlayerDebugger debugger;
        player.setDebugger(&debugger);
        player.trace("quiet");
        EXPECT_TRUE(player.traceLog.empty());
        EXPECT_TRUE(debugger.traces().empty());
        globals.config.traceOutputFileEnable = true;
        debugger.setConnected(true);
        player.trace("heard");
        EXPECT_EQ(player.traceLog, std::vector<std::string>{"heard\n"});
        EXPECT_EQ(debugger.traces(), std::vector<std::string>{"heard"});
        player.setDebugger(nullptr);
    }));
}

}  // namespace
}  // namespace player_testing
