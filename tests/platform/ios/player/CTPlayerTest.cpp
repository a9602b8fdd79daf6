// The headless platform player: what it answers for the platform, and what
// it writes to the system log instead of showing or opening.
#include <gtest/gtest.h>

#include <string>

#include "tests/player/PlayerTestSupport.h"

namespace {

using CTPlayerTest = player_testing::PlayerTest;

TEST_F(CTPlayerTest, AlertsAndUrlsOnlyReachTheSystemLog) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ::testing::internal::CaptureStderr();
        player.openURL("https://example.invalid/store", "_blank");
        player.showAlert("Title", "Message");
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("https://example.invalid/store"), std::string::npos) << log;
        EXPECT_NE(log.find("\"Title\": Message"), std::string::npos) << log;
    }));
}

TEST_F(CTPlayerTest, ThePlatformsStopTearsThePlayerDownFirst) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_EQ(player.getPlatformPlayer(), &player);
        EXPECT_TRUE(player.startPlatformTimer(0, 400));
        player.stop();
        EXPECT_TRUE(player.isTearingDown());
        EXPECT_EQ(player.rootPlayer(), nullptr) << "nothing new is made while torn down";
    }));
}

}  // namespace
