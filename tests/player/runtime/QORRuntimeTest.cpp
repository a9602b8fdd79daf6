#include "player/runtime/QORRuntime.h"

#include <cstdlib>

#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/runtime/SWFPlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/player/runtime/RuntimeTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"

namespace {

using runtime_testing::RuntimeTest;

class QORRuntimeStartTest : public RuntimeTest {};

TEST_F(QORRuntimeStartTest, StartMakesThePlatformGlobalsThePlayerAndItsScriptCore) {
    QORRuntime* runtime = startRuntime();
    ASSERT_TRUE(QORRuntime::isStarted());
    SWFPlayer* globals = runtime->platformGlobals();
    ASSERT_NE(globals, nullptr);
    CTPlayer* player = globals->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(runtime->player(), player);
    EXPECT_EQ(player->avmCore(), runtime->avmCore());
    EXPECT_NE(runtime->toplevel(), nullptr);
    EXPECT_EQ(player->runtimeHost(), runtime);
    EXPECT_EQ(runtime->maxSwfVersion(), 23);
    EXPECT_STREQ(QORRuntime::contentPath(), "/bundle/Main.swf");
    // A second instance call with another flag answers the same object,
    // which keeps the first flag.
    EXPECT_EQ(SWFPlayer::instance(true, runtime->gc()), globals);
    EXPECT_FALSE(globals->getCoreGlobals()->debuggerEnabled);
}

TEST_F(QORRuntimeStartTest, TheExitCallbackTearsEverythingDownAndALaterStartWorks) {
    startRuntime();
    QORRuntime::runExitCallback();
    EXPECT_FALSE(QORRuntime::isStarted());
    EXPECT_EQ(SWFPlayer::existing(), nullptr);
    EXPECT_EQ(QORRuntime::contentPath(), nullptr);

    QORRuntime* again = startRuntime();
    ASSERT_NE(again->player(), nullptr);
    EXPECT_NE(again->avmCore(), nullptr);
    EXPECT_TRUE(QORRuntime::isStarted());
}

// A process that exits with the runtime still up (the application's exit,
// or a runner that never tore it down) tears it down from the exit handler,
// after the statics made since the handler's registration are gone.
TEST_F(QORRuntimeStartTest, ExitingWithTheRuntimeRunningEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CTPlayer* player = startRuntime()->player();
            player->rootPlayer()->setFrameRate(24);
            player->rootPlayer()->becomePlayable();
            runFor(200);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(QORRuntimeStartTest, RuntimeInfoMakesTheNativeApplicationWithTheRuntimesVersion) {
    QORRuntime* runtime = startRuntime();
    PlayerScript::PlayerAvmCore* core = runtime->avmCore();
    PlayerEntryGuard guard(runtime->player());
    ASSERT_TRUE(guard.run([&] {
        runtime->setRuntimeInfo(runtime->toplevel());
        auto* application = static_cast<PlayerScript::NativeApplicationObject*>(core->getApplicationObject());
        ASSERT_NE(application, nullptr);
        EXPECT_EQ(Nerith::testing::text(application->runtimeVersion()), "4.0.0.1619");
        EXPECT_EQ(application->runtimeVersionNumber(), 1619);
        EXPECT_FALSE(core->nativeApplicationFlag());
    }));
}

TEST_F(QORRuntimeStartTest, TheDisplayLinkStepsTheRootOnTheVirtualClock) {
    CTPlayer* player = startRuntime()->player();
    ScriptPlayer* root = player->rootPlayer();
    root->setFrameRate(24);
    root->becomePlayable();
    ASSERT_TRUE(player->isStarted());
    runFor(1000);
    EXPECT_EQ(player->framesAdvanced(), 24);
}

}  // namespace
