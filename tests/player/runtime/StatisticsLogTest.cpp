// The platform player's statistics line in "playerstats.txt", on the
// virtual clock.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "tests/player/runtime/RuntimeTestSupport.h"

namespace {

class StatisticsLogTest : public runtime_testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/playerstatsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setPlayerLogFolder(m_folder.c_str());
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        std::remove(logPath().c_str());
        rmdir(m_folder.c_str());
    }

    std::string logPath() const { return m_folder + "/playerstats.txt"; }
    // The lines of the log, each without its "\r\n".
    std::vector<std::string> logLines() const {
        std::ifstream file(logPath(), std::ios::binary);
        std::stringstream all;
        all << file.rdbuf();
        std::vector<std::string> lines;
        const std::string text = all.str();
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "a line without its \\r\\n";
        return lines;
    }

    void playRoot() {
        CTPlayer* player = startRuntime()->player();
        ScriptPlayer* root = player->rootPlayer();
        root->setUrl("app:/Main.swf");
        root->setFrameRate(24);
        root->becomePlayable();
    }

private:
    std::string m_folder;
};

TEST_F(StatisticsLogTest, WithTheLogBitTheLineComesEveryTenSecondsAndAtTheEnd) {
    setPlayerLogMask(1);
    playRoot();
    runFor(25000);
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    // The first step at 17 ms starts the count; the line comes with the
    // first step 10,001 ms after the start.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("ver=23,mode=cpu,vm=2,w=0,h=0,expfps=24,avgfps=24,"
                                                      "time=10000,frames=240,skips=0,heap=[0-9]+,script=0,"
                                                      "render=0,url=\"app:/Main.swf\"")))
        << lines[0];
    EXPECT_NE(lines[1].find(",avgfps=23.98,time=20016,frames=480,"), std::string::npos) << lines[1];

    QORRuntime::runExitCallback();
    lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find(",frames=600,"), std::string::npos) << lines[2];
}

TEST_F(StatisticsLogTest, WithoutTheLogBitNothingIsWritten) {
    setPlayerLogMask(0);
    playRoot();
    runFor(25000);
    QORRuntime::runExitCallback();
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
