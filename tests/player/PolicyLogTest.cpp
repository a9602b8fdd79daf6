// Where the player's policy-file log lines go: the trace output (errors and
// warnings, when error reporting is on), the "policyfiles.txt" log file
// when asked, and a connected debugger.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/PlayerDebugger.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

class PolicyLogTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        char pattern[] = "/tmp/policylogXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        globals.storageRoot = m_root;
    }
    void TearDown() override {
        std::filesystem::remove_all(m_root);
        PlayerTest::TearDown();
    }
    // The log file's text (read and removed).
    static std::string logFile(CTPlayer& player) {
        ZarvoFileString logs;
        if (player.getFileManager() == nullptr || player.getFileManager()->getLogsDirectory(logs) == 0)
            return "<no logs folder>";
        // Read and removed: each case starts without the file.
        const std::string path = std::string(logs.getUTF8()) + "/policyfiles.txt";
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        std::filesystem::remove(path);
        return text.str();
    }

private:
    std::string m_root;
};

TEST_F(PolicyLogTest, EachLineGoesWhereTheSettingsAndTheDebuggerSay) {
    const struct {
        int32_t kind;
        bool errorReporting;
        bool toFile;
        bool debugger;
        bool traced;
        bool filed;
        bool sent;
    } cases[] = {
        {3, true, false, false, true, false, false},  {0, true, false, false, false, false, false},
        {0, false, true, false, false, true, false},  {2, false, false, true, false, false, true},
        {0, false, false, true, false, false, false}, {1, true, true, true, false, false, false},
        {3, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        globals.config.errorReportingEnable = c.errorReporting;
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            PlayerDebugger debugger;
            debugger.setConnected(c.debugger);
            player.setDebugger(&debugger);
            player.logPolicyMessage(c.kind, "IDS_CONSOLE_PREFIX_ERROR IDS_CONSOLE_NO_POLICY_FILE x", c.toFile);
            const std::string line = "IDS_CONSOLE_PREFIX_ERROR IDS_CONSOLE_NO_POLICY_FILE x\n";
            EXPECT_EQ(player.traceLog, c.traced ? std::vector<std::string>{line} : std::vector<std::string>{})
                << c.kind;
            EXPECT_EQ(logFile(player), c.filed ? line : "") << c.kind;
            EXPECT_EQ(debugger.traces().size(), c.sent ? 1u : 0u) << c.kind;
            player.setDebugger(nullptr);
        }));
    }
    globals.config.errorReportingEnable = false;
}

}  // namespace
}  // namespace player_testing
