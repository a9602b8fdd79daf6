// The debugger connection settings in the player's settings store: the
// store's defaults until written, the five values as written, and kept for
// the next run in the runtime's storage folder.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "player/CorePlayer.h"
#include "player/RuntimeStorage.h"
#include "settings/SettingsManager.h"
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

TEST_F(DebuggerSettingsTest, StoreAccessLiftsTheHoldAndLeavesBothFlagsAsItFoundThem) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_FALSE(player.settingsAccess());
        player.setDebuggerHold();
        {
            CorePlayer::SettingsAccessScope outer(player);
            EXPECT_TRUE(player.settingsAccess());
            EXPECT_FALSE(player.debuggerHold());
            {
                CorePlayer::SettingsAccessScope inner(player);
                EXPECT_TRUE(player.settingsAccess());
            }
            EXPECT_TRUE(player.settingsAccess()) << "the inner access restores the outer's";
        }
        EXPECT_FALSE(player.settingsAccess());
        EXPECT_TRUE(player.debuggerHold());

        DebuggerSettings settings;
        player.readDebuggerSettings(settings);
        player.writeDebuggerSettings(settings);
        EXPECT_FALSE(player.settingsAccess());
        EXPECT_TRUE(player.debuggerHold()) << "the hold is back after the store's work";
    }));
}

TEST_F(DebuggerSettingsTest, WrittenSettingsReachTheNextRunsPlayer) {
    char pattern[] = "/tmp/debuggersettingsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    globals.storageRoot = pattern;
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_EQ(player.settingsManager()->filePath(), settingsFilePath(player.getFileManager()));
        EXPECT_NE(player.settingsManager()->filePath().find("/Korva/QOR/"), std::string::npos);
        DebuggerSettings written;
        written.debuggerMachine = "192.0.2.7";
        written.debuggerPort = 7937;
        player.writeDebuggerSettings(written);
    }));
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        DebuggerSettings read;
        EXPECT_EQ(player.readDebuggerSettings(read), 7937);
        EXPECT_EQ(read.debuggerMachine, "192.0.2.7");
    }));
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace player_testing
