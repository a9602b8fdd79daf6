// Variable and data loads through the queue: the text of a local file
// reaches an object's "onData" whole, or becomes variables of a level or a
// clip; the target's own context must be allowed to read the URL; a
// missing file answers "onData" with undefined; the content made for the
// load goes once it is done.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/url/URLRequest.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

constexpr uint8_t kLoadVarsKind = 25;

std::vector<std::string> g_dataCalls;

void recordOnData(NativeCallInfo* call) {
    const ScriptAtom value = call->argument(0);
    char* text = value.isUndefined() ? nullptr : value.toUtf8Copy();
    g_dataCalls.emplace_back(text != nullptr ? text : "<undefined>");
    TXgc::systemFree(text);
}

class UrlDataLoadsTest : public player_testing::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() /
                   ("url-data-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        globals.storageRoot = m_folder.string();
        g_dataCalls.clear();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        PlayerTest::TearDown();
    }

    std::string fileWith(const char* name, const std::string& bytes) {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return "file://" + (m_folder / name).string();
    }
    std::string missingFile() const { return "file://" + (m_folder / "missing.txt").string(); }

    // A LoadVars-like object of `context` whose "onData" records its text.
    static ScriptObject* dataObject(CTPlayer& player, SecurityContext* context) {
        ScriptObject* object = player.newScriptObject(4);
        object->setKind(kLoadVarsKind);
        object->setSecurityContext(context);
        ScriptObject* handler = player.newScriptObject(0);
        handler->setNativeFunction(&recordOnData);
        object->setMemberByName("onData", ScriptAtom::ofObject(handler), 0);
        return object;
    }

    // A local-trusted movie's context: it may read local files.
    static SecurityContext* trustedContext(CTPlayer& player, TXgc::GC& gc) {
        UrlResolution url;
        EXPECT_TRUE(url.set("file:///content/a.swf"));
        player.securityContexts().addTrustedLocalPath(url.path.c_str());
        SecurityContext* context =
            player.securityContexts().getContext(&gc, url, 10, true, SecurityContextTable::kDefaultHint, nullptr);
        EXPECT_EQ(context->getSandboxType(), SecurityContext::kLocalTrusted);
        return context;
    }

    static URLRequest* variablesRequest(CTPlayer& player, SecurityContext* context, const std::string& url) {
        auto* request = new URLRequest(&player);
        request->context = context;
        request->setUrl(url.c_str());
        request->flags = URLRequest::kGet | URLRequest::kVariablesLoad | URLRequest::kClipTarget;
        return request;
    }

    static size_t retiredCount(CTPlayer& player) {
        size_t count = 0;
        for (ScriptPlayer* movie = player.retiredPlayers(); movie != nullptr; movie = movie->nextLevel())
            count++;
        return count;
    }

    static std::string memberText(CTPlayer& player, ScriptObject* object, const char* name) {
        ScriptAtom value;
        if (player.getMemberByName(object, name, &value, 0, nullptr) != 1)
            return "<none>";
        char* text = value.toUtf8Copy();
        std::string result = text != nullptr ? text : "<none>";
        TXgc::systemFree(text);
        return result;
    }

private:
    std::filesystem::path m_folder;
};

TEST_F(UrlDataLoadsTest, AnObjectHearsTheWholeTextOrUndefinedAndTheLoadsContentGoes) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        const size_t retiredBefore = retiredCount(player);
        const std::string urls[] = {
            fileWith("vars.txt", "a=1&b=two"),
            // A document is text too, however it starts.
            fileWith("doc.xml", "<?xml version=\"1.0\"?><a/>"),
            missingFile(),
        };
        for (const std::string& url : urls) {
            URLRequest* request = variablesRequest(player, trusted, url);
            request->setTargetObject(dataObject(player, trusted));
            ASSERT_EQ(player.addURLRequest(request), 1);
            player.processURLRequests(false);
        }
        EXPECT_EQ(g_dataCalls,
                  (std::vector<std::string>{"a=1&b=two", "<?xml version=\"1.0\"?><a/>", "<undefined>"}));
        EXPECT_EQ(retiredCount(player), retiredBefore) << "each load's content went when it was done";
        EXPECT_EQ(player.legacyStack(0).top(), 0u);
    }));
}

TEST_F(UrlDataLoadsTest, TheTargetsOwnContextMustBeAllowedToReadTheUrl) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        UrlResolution remoteUrl;
        ASSERT_TRUE(remoteUrl.set("http://www.example.invalid/m.swf"));
        SecurityContext* remote = player.securityContexts().getContext(&gc, remoteUrl, 10, true,
                                                                        SecurityContextTable::kDefaultHint, nullptr);
        // Trusted content asks, but the variables would land in remote
        // content, which reads no local file.
        URLRequest* request = variablesRequest(player, trusted, fileWith("vars.txt", "a=1"));
        request->setTargetObject(dataObject(player, remote));
        player.addURLRequest(request);
        player.processURLRequests(false);
        EXPECT_EQ(g_dataCalls, (std::vector<std::string>{"<undefined>"}));
    }));
}

TEST_F(UrlDataLoadsTest, AFailureAfterTheQuitCommandReachesNoObject) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        for (const bool quit : {false, true}) {
            auto* loader = new URLStreamLoader(&player);
            URLStreamProvider::Request request;
            ASSERT_TRUE(request.url.set(missingFile().c_str()));
            request.flags = URLStreamLoader::kTargetVariables;
            loader->setRequest(request, nullptr);
            loader->setTargetValue(ScriptAtom::ofObject(dataObject(player, trusted)));
            if (quit) {
                player.setContentError();
                ASSERT_TRUE(player.isQuitting());
            }
            loader->onError();
            loader->onError();
        }
        EXPECT_EQ(g_dataCalls, (std::vector<std::string>{"<undefined>"}))
            << "one failure is told once, and none once the platform was told to quit";
    }));
}

TEST_F(UrlDataLoadsTest, VariablesLoadedIntoALevelOrAClipBecomeItsMembers) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* trusted = trustedContext(player, gc);
        ScriptPlayer* root = player.rootPlayer();
        ASSERT_NE(root->legacyObject(), nullptr);
        root->legacyObject()->setSecurityContext(trusted);
        SObject* node = SObject::create(player.gc());
        node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 39));
        node->setName("b");
        node->setDepth(1);
        root->rootNode()->linkChildAfter(nullptr, node);
        ScriptThread* clip = ScriptThread::create(&player, root);
        clip->setRootNode(node);
        node->setThread(clip);
        clip->attachDisplayList(player.displayList(), true);
        ASSERT_NE(clip->legacyObject(), nullptr);
        clip->legacyObject()->setSecurityContext(trusted);

        URLRequest* intoLevel = variablesRequest(player, trusted, fileWith("level.txt", "x=1&y=a%20b"));
        intoLevel->flags &= ~URLRequest::kClipTarget;
        intoLevel->setTarget("_level0");
        player.addURLRequest(intoLevel);
        URLRequest* intoClip = variablesRequest(player, trusted, fileWith("clip.txt", "z=3"));
        intoClip->setTarget("/b");
        player.addURLRequest(intoClip);
        player.processURLRequests(false);

        EXPECT_EQ(memberText(player, root->legacyObject(), "x"), "1");
        EXPECT_EQ(memberText(player, root->legacyObject(), "y"), "a b");
        EXPECT_EQ(memberText(player, clip->legacyObject(), "z"), "3");
        EXPECT_EQ(player.findClipForTarget(nullptr, "/b", nullptr), clip) << "a variable load keeps the clip";
    }));
}

}  // namespace
