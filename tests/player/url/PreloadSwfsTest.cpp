// The configured preload movies: only local-trusted files are read, a
// missing one is traced, a readable one starts before the root movie loads
// and the root movie stays the player's; the list is taken once.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

class PreloadSwfsTest : public player_testing::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() / ("preload-swfs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "trusted");
        globals.storageRoot = m_folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        PlayerTest::TearDown();
    }

    std::filesystem::path m_folder;
};

// A one-frame movie of SWF 8: header, an empty rectangle, 12 frames a
// second, a white background, ShowFrame, End.
const std::vector<char> kOneFrameMovie = {'F', 'W', 'S', 8, 22,     0,      0,      0,    0, 0, 12,
                                          1,   0,   0x43, 0x02, '\xFF', '\xFF', '\xFF', 0x40, 0, 0, 0};

TEST_F(PreloadSwfsTest, OnlyTrustedFilesAreReadAndTheRootMovieStaysThePlayers) {
    const std::string trusted = (m_folder / "trusted").string() + "/";
    std::ofstream(trusted + "agent.swf", std::ios::binary).write(kOneFrameMovie.data(), kOneFrameMovie.size());
    std::ofstream(m_folder / "other.swf", std::ios::binary).write(kOneFrameMovie.data(), kOneFrameMovie.size());
    globals.config.preloadSwf = {
        "file://" + (m_folder / "other.swf").string(),
        "http://www.example.invalid/agent.swf",
        "file://" + trusted + "missing.swf?x=1",
        "file://" + trusted + "agent.swf",
    };
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        // Trusted paths are kept as the URLs' paths read them.
        for (const size_t trustedEntry : {size_t(2), size_t(3)}) {
            UrlResolution url;
            ASSERT_TRUE(url.set(globals.config.preloadSwf[trustedEntry].c_str()));
            player.securityContexts().addTrustedLocalPath(url.path.c_str());
        }
        ScriptPlayer* root = player.rootPlayer();
        player.preloadSwfs();
        EXPECT_EQ(player.traceLog,
                  (std::vector<std::string>{
                      "PreloadSwf paths must be local trusted: " + globals.config.preloadSwf[0] + "\n",
                      "PreloadSwf paths must be local trusted: " + globals.config.preloadSwf[1] + "\n",
                      "PreloadSwf paths did not exist: " + trusted + "missing.swf\n",
                  }));
        EXPECT_EQ(player.rootPlayer(), root);
        EXPECT_FALSE(player.isContentReady()) << "the root movie still starts on its own";
        ScriptPlayer* agent = player.retiredPlayers();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->url(), globals.config.preloadSwf[3]);
        EXPECT_TRUE(agent->isRootStarted()) << "its first frame ran";
        EXPECT_EQ(agent->rootNode(), nullptr) << "detached from its display list";

        player.traceLog.clear();
        player.preloadSwfs();
        EXPECT_TRUE(player.traceLog.empty()) << "the list is taken once";
        EXPECT_EQ(player.retiredPlayers(), agent);
    }));
}

}  // namespace
