#include "player/StatisticsLine.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ScriptPlayer.h"
#include "player/util/ZarvoString.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

std::string statisticsLineText(const StatisticsLine& line) {
    ZarvoString text;
    line.format(text);
    return text.c_str();
}

TEST(StatisticsLineTest, FormatsEveryFieldInOrder) {
    StatisticsLine line;
    line.contentVersion = 23;
    line.vm = 3;
    line.width = 320;
    line.height = 480;
    line.expectedFps = 24;
    line.time = 10000;
    line.frames = 240;
    line.skips = 2;
    line.peakHeapBytes = 1048575;
    line.scriptMs = 12;
    line.renderMs = 34;
    line.url = "app:/Main.swf";
    EXPECT_EQ(statisticsLineText(line),
              "ver=23,mode=cpu,vm=3,w=320,h=480,expfps=24,avgfps=24,time=10000,frames=240,skips=2,heap=1023,"
              "script=12,render=34,url=\"app:/Main.swf\"\r\n");
}

struct AverageCase {
    int32_t frames;
    int32_t time;
    const char* text;
};

TEST(StatisticsLineTest, TheAverageRateIsRoundedHalfUpToTwoDecimals) {
    const AverageCase cases[] = {
        {240, 10000, "24"}, {2399, 100000, "23.99"}, {1, 3, "333.33"}, {2, 3, "666.67"}, {1, 0, "Infinity"},
    };
    for (const AverageCase& c : cases) {
        StatisticsLine line;
        line.frames = c.frames;
        line.time = c.time;
        const std::string text = statisticsLineText(line);
        EXPECT_NE(text.find(std::string(",avgfps=") + c.text + ","), std::string::npos) << text;
    }
}

TEST(StatisticsLineTest, TheHeapIsInWholeKibibytesAndANullUrlIsEmpty) {
    StatisticsLine line;
    line.peakHeapBytes = 1024;
    EXPECT_NE(statisticsLineText(line).find(",heap=1,"), std::string::npos);
    line.peakHeapBytes = 0xFFFFFFFFu;
    EXPECT_NE(statisticsLineText(line).find(",heap=4194303,"), std::string::npos);
    EXPECT_NE(statisticsLineText(line).find(",url=\"\"\r\n"), std::string::npos);
}

}  // namespace

namespace {

class MovieFileNameTest : public player_testing::PlayerTest {};

struct MovieFileNameCase {
    const char* url;
    const char* name;
};

TEST_F(MovieFileNameTest, IsTheRootUrlAfterItsLastSlash) {
    const MovieFileNameCase cases[] = {
        {nullptr, "Unknown"},
        {"app:/games/Main.swf", "Main.swf"},
        {"app:/games/", ""},
        {"Main.swf", "Unknown"},
    };
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        for (const MovieFileNameCase& c : cases) {
            player.rootPlayer()->setUrl(c.url);
            EXPECT_STREQ(player.movieFileName(), c.name) << (c.url != nullptr ? c.url : "(null)");
        }
    }));
}

}  // namespace
