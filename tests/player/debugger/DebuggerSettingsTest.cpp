// The debugger connection settings in the player's settings store: the
// store's defaults until written, and the five values as written.
#include "player/CorePlayer.h"
#include "player/debugger/DebuggerSettings.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using DebuggerSettingsTest = PlayerTest;

TEST_F(DebuggerSettingsTest, ReadsTheStoresDefaultsThenWhatWasWritten) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        DebuggerSettings read;
        read.debuggerLocalhost = false;
        read.debuggerPort = -1;
        EXPECT_EQ(player.readDebuggerSettings(read), 7935);
        EXPECT_TRUE(read.debuggerLocalhost);
        EXPECT_EQ(read.debuggerMachine, "");
        EXPECT_FALSE(read.debuggerDontShow);
        EXPECT_FALSE(read.debuggerListenForConnection);

        DebuggerSettings written;
        written.debuggerLocalhost = false;
        written.debuggerMachine = "192.0.2.7";
        written.debuggerDontShow = true;
        written.debuggerListenForConnection = true;
        written.debuggerPort = 7936;
        player.writeDebuggerSettings(written);
        DebuggerSettings again;
        EXPECT_EQ(player.readDebuggerSettings(again), 7936);
        EXPECT_FALSE(again.debuggerLocalhost);
        EXPECT_EQ(again.debuggerMachine, "192.0.2.7");
        EXPECT_TRUE(again.debuggerDontShow);
        EXPECT_TRUE(again.debuggerListenForConnection);
    }));
}

}  // namespace
}  // namespace player_testing
