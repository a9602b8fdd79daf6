// Stopping and deleting a player: the content and services go, the object
// and its locks stay until deletion, and endpoints that post while the
// player stops find the message queue working.
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "memory/ZeroCountTable.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/util/AsyncMessageTestSupport.h"

namespace player_testing {
namespace {

using PlayerStopTest = PlayerTest;

TEST_F(PlayerStopTest, StoppingReleasesTheContentAndTheServices) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        player.stop();
        EXPECT_TRUE(player.isStoppedOrTornDown());
        EXPECT_EQ(player.rootPlayer(), nullptr) << "the platform's stop tears down: no fresh root";
        EXPECT_EQ(player.displayList(), nullptr);
        EXPECT_EQ(player.settingsManager(), nullptr);
        EXPECT_EQ(player.cameraManager(), nullptr);
        EXPECT_EQ(player.microphoneManager(), nullptr);
        EXPECT_EQ(player.sharedObjects(), nullptr);
        EXPECT_EQ(player.netMonitor(), nullptr);
        EXPECT_EQ(player.signedLibraryCache(), nullptr);
        EXPECT_EQ(player.debuggerHaltThread(), nullptr);
        EXPECT_EQ(player.placeholderObject(), nullptr);
        EXPECT_TRUE(player.legacyGlobal(0).isUndefined());
        EXPECT_EQ(globals.players.count(), 0);
        EXPECT_EQ(player.getContentVersion(), 0) << "torn down";
        player.stop();  // a second stop changes nothing
    }));
}

TEST_F(PlayerStopTest, UnloadingKeepsAFreshRootUnlessTheTeardownRuns) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* first = player.rootPlayer();
        first->setUrl("app:/first.swf");
        first->setSwfVersion(9);
        player.unloadAllMovies();
        ScriptPlayer* fresh = player.rootPlayer();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, first);
        EXPECT_EQ(player.versionPlayer(), fresh);
        EXPECT_EQ(first->url(), nullptr) << "the old root's content was released";
        EXPECT_EQ(first->rootNode(), nullptr);
        EXPECT_EQ(fresh->getSwfVersion(), 23);
        EXPECT_EQ(player.displayList()->rootPlayer(), fresh);
        ASSERT_NE(fresh->rootNode(), nullptr);
        EXPECT_EQ(fresh->rootNode()->parent(), player.displayList()->root());
        EXPECT_EQ(player.displayList()->root()->firstChild(), fresh->rootNode()) << "one level node";
        EXPECT_EQ(fresh->rootNode()->nextSibling(), nullptr);

        player.setTearingDown(true);
        player.unloadAllMovies();
        EXPECT_EQ(player.rootPlayer(), nullptr);
        EXPECT_EQ(player.versionPlayer(), nullptr);
    }));
}

// An endpoint whose worker, asked to stop, posts one last result.
class LastWordEndpoint : public async_testing::TestEndpoint {
public:
    using TestEndpoint::TestEndpoint;
    void requestStop() override {
        postMessage(new async_testing::RecordingMessage(&log, 7));
        setIdle(true);
    }
    std::vector<int> log;
};

TEST_F(PlayerStopTest, MessagesPostedWhileThePlayerStopsArePurged) {
    async_testing::RecordingMessage::deleted = 0;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        auto* endpoint = new LastWordEndpoint(player.messageQueue());
        endpoint->setIdle(false);
        endpoint->postMessage(new async_testing::RecordingMessage(&endpoint->log, 1));
        player.stop();
        EXPECT_EQ(player.messageQueue().queuedCount(), 0);
        EXPECT_EQ(async_testing::RecordingMessage::deleted, 2) << "both messages deleted unread";
        EXPECT_TRUE(async_testing::TestEndpoint::destroyed > 0) << "the closed, idle endpoint was reaped";
    }));
}

// A legacy object that counts its destructions.
class StackHeldObject : public ScriptObject {
public:
    StackHeldObject(CorePlayer* player, int* destroyed) : ScriptObject(player, 0), m_destroyed(destroyed) {}
    ~StackHeldObject() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST_F(PlayerStopTest, ObjectsOnTheLegacyStacksSurviveReaps) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        int destroyed = 0;
        ActionScriptStack& stack = player.legacyStack(1);
        stack.push(
            ScriptAtom::ofObject(new (&gc, ScriptObject::kAllocFlags) StackHeldObject(&player, &destroyed)));
        TXgc::testing::scrubStack();
        gc.zct().reap(false);
        EXPECT_EQ(destroyed, 0) << "nothing counts it, yet the reap left it";
        EXPECT_EQ(stack.at(0).objectValue()->refCount(), 0u) << "held only around the reap";
        stack.popTo(0);
        TXgc::testing::scrubStack();
        // Its hold ended during the last reap, so it waits one more.
        gc.zct().reap(false);
        gc.zct().reap(false);
        EXPECT_EQ(destroyed, 1) << "off the stack, a later reap takes it";
    }));
}

}  // namespace
}  // namespace player_testing
