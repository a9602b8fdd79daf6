// Movie loads: a movie loaded for its exports takes a fresh hidden level,
// is found again by its URL (case ignored, relative texts resolved for the
// asker) and may carry a URL of its own; clips are emptied before a movie
// loads into them, and an empty URL only empties them; the root URL takes
// the text encoding of the root movie's version.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/URLRequest.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

// A one-frame movie of SWF 8: header, an empty rectangle, 12 frames a
// second, a white background, ShowFrame, End.
const std::vector<char> kExporterMovie = {'F', 'W', 'S', 8, 22,     0,      0,      0,    0, 0, 12,
                                          1,   0,   0x43, 0x02, '\xFF', '\xFF', '\xFF', 0x40, 0, 0, 0};

class MovieLoadsTest : public player_testing::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() / ("new-levels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        globals.storageRoot = m_folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        PlayerTest::TearDown();
    }

    std::string movieFile(const char* name, char version = 8) {
        std::vector<char> bytes = kExporterMovie;
        bytes[3] = version;
        std::ofstream(m_folder / name, std::ios::binary).write(bytes.data(), bytes.size());
        return "file://" + (m_folder / name).string();
    }

    // A local-trusted movie's context in the test folder: it reads files.
    SecurityContext* trustedContext(CTPlayer& player, TXgc::GC& gc) {
        UrlResolution url;
        EXPECT_TRUE(url.set(("file://" + (m_folder / "importer.swf").string()).c_str()));
        player.securityContexts().addTrustedLocalPath(m_folder.string().c_str());
        return player.securityContexts().getContext(&gc, url, 8, true, SecurityContextTable::kDefaultHint,
                                                    nullptr);
    }

    std::filesystem::path m_folder;
};

TEST_F(MovieLoadsTest, EachMovieTakesTheNextHiddenLevelAndIsFoundByItsUrl) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        const std::string first = movieFile("fonts.swf");
        const std::string second = movieFile("shapes.swf");
        EXPECT_EQ(player.loadIntoNewLevel(first.c_str(), nullptr, trusted), 0);
        EXPECT_EQ(player.loadIntoNewLevel(second.c_str(), nullptr, trusted), 1);

        ScriptPlayer* fonts = player.findLoadedMovieByUrl("fonts.swf", trusted);
        ASSERT_NE(fonts, nullptr) << "a relative text resolves for the asker";
        EXPECT_EQ(fonts->url(), first);
        EXPECT_EQ(fonts->levelNumber(), 0);
        EXPECT_TRUE(fonts->isSoundLevel()) << "a hidden level, never shown";
        EXPECT_NE(player.rootPlayer(), fonts);
        std::string upper = second;
        upper.replace(upper.size() - 10, 10, "SHAPES.SWF");
        ScriptPlayer* shapes = player.findLoadedMovieByUrl(upper.c_str(), trusted);
        ASSERT_NE(shapes, nullptr) << "ASCII case is ignored";
        EXPECT_EQ(shapes->levelNumber(), 1);
        EXPECT_EQ(player.findLoadedMovieByUrl("other.swf", trusted), nullptr);
        EXPECT_EQ(player.findLoadedMovieByUrl("", nullptr), nullptr);
    }));
}

TEST_F(MovieLoadsTest, AMovieLoadedForImportsStartsWithTheImportersLoaderOption) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        ScriptPlayer* importer = player.rootPlayer();
        struct Case {
            const char* file;
            uint32_t importerOption;  // 0: the importer has none
            bool passImporter;
        };
        for (const Case c : {Case{"with-option.swf", 9, true}, Case{"without-option.swf", 0, true},
                             Case{"no-importer.swf", 9, false}}) {
            importer->setLoaderOption(c.importerOption);
            const std::string url = movieFile(c.file);
            player.loadIntoNewLevel(url.c_str(), nullptr, trusted, c.passImporter ? importer : nullptr);
            ScriptPlayer* movie = player.findLoadedMovieByUrl(c.file, trusted);
            ASSERT_NE(movie, nullptr) << c.file;
            EXPECT_EQ(movie->loaderOption(), c.passImporter ? c.importerOption : 0u) << c.file;
        }
    }));
}

TEST_F(MovieLoadsTest, AMovieCanTakeAUrlOfItsOwn) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        const std::string fetched = movieFile("cache-17.swf");
        const std::string own = "file://" + (m_folder / "library.swf").string();
        const int32_t level = player.loadIntoNewLevel(fetched.c_str(), own.c_str(), trusted);
        ScriptPlayer* library = player.findLoadedMovieByUrl("library.swf", trusted);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->levelNumber(), level);
        EXPECT_EQ(player.findLoadedMovieByUrl("cache-17.swf", trusted), nullptr);
    }));
}

TEST_F(MovieLoadsTest, AnEmptyUrlIntoAClipLeavesItEmptyInItsPlace) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* application = player.securityContexts().getApplicationContext(&gc);
        ScriptPlayer* root = player.rootPlayer();
        SObject* node = SObject::create(player.gc());
        node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 39));
        node->setName("b");
        node->setDepth(2);
        root->rootNode()->linkChildAfter(nullptr, node);
        ScriptThread* clip = ScriptThread::create(&player, root);
        clip->setRootNode(node);
        node->setThread(clip);
        clip->attachDisplayList(player.displayList(), true);

        auto* request = new URLRequest(&player);
        request->context = application;
        request->flags = URLRequest::kClipTarget;
        request->setUrl("");
        request->setTarget("/b");
        ASSERT_EQ(player.addURLRequest(request), 1);
        player.processURLRequests(false);

        ScriptThread* emptied = player.findClipForTarget(nullptr, "/b", nullptr);
        ASSERT_NE(emptied, nullptr) << "the clip keeps its name";
        EXPECT_NE(emptied, clip);
        EXPECT_EQ(emptied->rootNode()->depth(), 2);
        EXPECT_EQ(emptied->rootNode()->firstChild(), nullptr);
        EXPECT_EQ(node->parent(), nullptr) << "the old content is gone";
        EXPECT_EQ(player.retiredPlayers(), emptied) << "no load started";
    }));
}

TEST_F(MovieLoadsTest, LoadsHandTheirOptionsToTheLoaderAndARootLoadForgetsTheBoundsHint) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        auto* request = new URLRequest(&player);
        request->context = trusted;
        request->setUrl(movieFile("options.swf").c_str());
        request->setTarget("_level3");
        auto* loadRef = new LoadRequestRef(&player, trusted, LoadRequestRef::kContent);
        URLStreamLoader* loader = player.dispatchURLRequest(request, 0, &loadRef, false, LoaderOptions{3, 5});
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->options().atStart, 3u);
        EXPECT_EQ(loader->options().kept, 5u);
        loader->closeEndpoint();
        delete request;

        EXPECT_EQ(player.rootBoundsHint(), (std::array<int32_t, 4>{}));
        player.loadMovie(nullptr, false, nullptr);
        EXPECT_EQ(player.rootBoundsHint(), (std::array<int32_t, 4>{CorePlayer::kNoRootBound, CorePlayer::kNoRootBound,
                                                                   CorePlayer::kNoRootBound, CorePlayer::kNoRootBound}));

        // The kept option keeps a file path's query characters in the URL.
        for (const uint32_t kept : {0u, 1u}) {
            player.loadMovie("C:\\movies\\root.swf?level=2", true, nullptr, LoaderOptions{0, kept});
            const std::string url = player.rootUrl().url.c_str();
            EXPECT_EQ(url.find("?level=2") != std::string::npos, kept == 1) << url;
        }
    }));
}

TEST_F(MovieLoadsTest, TheRootUrlIsRecodedWhenTheMovieCrossesTheUnicodeVersion) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        // "\xC3\xBC" is u with diaeresis in UTF-8, 0x9F in the system code
        // page (Mac Roman).
        const struct {
            char version;
            const char* name;
            const char* expected;
            bool converted;
        } cases[] = {
            {8, "b\xC3\xBCro8.swf", "b\xC3\xBCro8.swf", false},
            {5, "b\xC3\xBCro5.swf", "b\x9Fro5.swf", true},
        };
        for (const auto& c : cases) {
            player.resetContent(false);
            const std::string url = movieFile(c.name, c.version);
            auto* loadRef = new LoadRequestRef(&player, player.securityContexts().getApplicationContext(&gc),
                                               LoadRequestRef::kContent);
            player.loadMovie(url.substr(7).c_str(), true, &loadRef);
            ASSERT_EQ(loadRef, nullptr);
            EXPECT_EQ(player.getContentVersion(), c.version);
            const std::string text = player.rootUrl().url.c_str();
            EXPECT_EQ(text.substr(text.rfind('/') + 1), c.expected);
            EXPECT_EQ(player.rootUrl().converted, c.converted);
        }
    }));
}

}  // namespace
