#include "settings/PlayerLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class PlayerLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/playerlog-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setPlayerLogFolder(m_folder.c_str());
    }
    void TearDown() override {
        setPlayerLogMask(0);
        setPlayerLogFolder(nullptr);
        std::remove(path("lifeevents.txt").c_str());
        std::remove(path("playerstats.txt").c_str());
        rmdir(m_folder.c_str());
    }
    std::string path(const char* name) const { return m_folder + "/" + name; }
    std::string read(const char* name) const {
        std::ifstream file(path(name));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string m_folder;
};

TEST_F(PlayerLogTest, WritesNothingUntilTheLogIsEnabled) {
    EXPECT_EQ(playerLogMask(), 0u);
    playerLog(kLifeEventsLog, "Thread Start: id=%x\n", 7u);
    EXPECT_EQ(access(path("lifeevents.txt").c_str(), F_OK), -1);
}

TEST_F(PlayerLogTest, AppendsLinesToTheEnabledLogOnly) {
    setPlayerLogMask(1u << kLifeEventsLog);
    playerLog(kLifeEventsLog, "Thread Start: id=%x\n", 7u);
    playerLog(kLifeEventsLog, "Thread Resumed: id=%x\n", 8u);
    playerLog(kPlayerStatisticsLog, "%s", "not written");
    EXPECT_EQ(read("lifeevents.txt"), "Thread Start: id=7\nThread Resumed: id=8\n");
    EXPECT_EQ(access(path("playerstats.txt").c_str(), F_OK), -1);
}

}  // namespace
