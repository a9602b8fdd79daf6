// The URL request queue: what is refused on arrival, which request takes
// another's place, the pass that runs "asfunction:" calls, and denials.
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "player/url/URLRequest.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using UrlRequestQueueTest = player_testing::PlayerTest;

std::vector<std::string> g_asFunctionCalls;

void recordAsFunctionCall(NativeCallInfo* call) {
    char* text = call->argc > 0 ? call->argument(0).toUtf8Copy() : nullptr;
    g_asFunctionCalls.emplace_back(text != nullptr ? text : "<none>");
    TXgc::systemFree(text);
}

size_t queuedCount(CTPlayer& player) {
    size_t count = 0;
    for (URLRequest* request = player.firstQueuedUrlRequest(); request != nullptr; request = request->next)
        count++;
    return count;
}

URLRequest* requestFor(CTPlayer& player, const char* url) {
    auto* request = new URLRequest(&player);
    request->setUrl(url);
    return request;
}

TEST_F(UrlRequestQueueTest, HeaderBlocksOf8192BytesOrMoreAreDropped) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        for (const size_t length : {size_t(8191), size_t(8192)}) {
            URLRequest* request = requestFor(player, "http://x.invalid/");
            request->setHeaders(std::string(length, 'h').c_str());
            EXPECT_EQ(player.addURLRequest(request), length < 8192 ? 1 : 0) << length;
        }
        EXPECT_EQ(queuedCount(player), 1u);
        EXPECT_EQ(player.addURLRequest(nullptr), 0);
        player.processURLRequests(true);
        EXPECT_EQ(queuedCount(player), 0u);
    }));
}

TEST_F(UrlRequestQueueTest, ALaterLoadIntoTheSameObjectTakesTheEarliersPlaceFromSwf8On) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            int version;
            uint32_t flags;
            size_t queued;
        } cases[] = {
            {8, URLRequest::kVariablesLoad, 2},
            {7, URLRequest::kVariablesLoad, 3},
            {7, URLRequest::kDataLoad, 2},
        };
        for (const auto& c : cases) {
            player.rootPlayer()->setSwfVersion(c.version);
            ScriptObject* clip = player.newScriptObject(4);
            URLRequest* first = requestFor(player, "http://x.invalid/first");
            first->setTargetObject(clip);
            first->flags = c.flags;
            URLRequest* other = requestFor(player, "http://x.invalid/other");
            URLRequest* second = requestFor(player, "http://x.invalid/second");
            second->setTargetObject(clip);
            second->flags = c.flags;
            player.addURLRequest(first);
            player.addURLRequest(other);
            EXPECT_EQ(player.addURLRequest(second), 1);
            EXPECT_EQ(queuedCount(player), c.queued) << "SWF " << c.version;
            EXPECT_EQ(player.firstQueuedUrlRequest(), c.queued == 2 ? second : first)
                << "the replacement keeps the first's place";
            player.processURLRequests(true);
        }
    }));
}

TEST_F(UrlRequestQueueTest, AsFunctionCallsRunOnlyForAUserActionAndWaitForThePass) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptObject* scope = player.rootPlayer()->legacyObject();
        ASSERT_NE(scope, nullptr);
        ScriptObject* function = player.newScriptObject(0);
        function->setNativeFunction(&recordAsFunctionCall);
        scope->setMemberByName("myFunc", ScriptAtom::ofObject(function), 0);
        g_asFunctionCalls.clear();
        for (const bool userInitiated : {false, true}) {
            for (const char* url : {"asfunction:myFunc,hello", "ASFUNCTION:myFunc"}) {
                URLRequest* request = requestFor(player, url);
                request->userInitiated = userInitiated;
                request->scopeHandle = ScriptObjectHandle::create(scope);
                player.addURLRequest(request);
            }
        }
        EXPECT_TRUE(g_asFunctionCalls.empty()) << "nothing runs before the pass";
        player.processURLRequests(false);
        EXPECT_EQ(g_asFunctionCalls, (std::vector<std::string>{"hello", "<none>"}));
        EXPECT_EQ(player.legacyStack(0).top(), 0u) << "the result is popped";
        EXPECT_EQ(queuedCount(player), 0u);
        EXPECT_EQ(player.privilegedCallDepth(), 0);
    }));
}

TEST_F(UrlRequestQueueTest, ARequestWithoutTargetOrARefusedOneIsDroppedWithoutAction) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        UrlResolution url;
        ASSERT_TRUE(url.set("http://www.example.invalid/movie.swf"));
        SecurityContext* remote =
            player.securityContexts().getContext(&gc, url, 10, true, SecurityContextTable::kDefaultHint, nullptr);
        URLRequest* untargeted = requestFor(player, "http://x.invalid/");
        untargeted->context = remote;
        player.addURLRequest(untargeted);
        URLRequest* scriptUrl = requestFor(player, "javascript:alert(1)");
        scriptUrl->context = remote;
        scriptUrl->setTarget("_level0");
        player.addURLRequest(scriptUrl);
        URLRequest* blockedPort = requestFor(player, "http://x.invalid:25/");
        blockedPort->context = remote;
        blockedPort->setTarget("_blank");
        player.addURLRequest(blockedPort);
        player.processURLRequests(false);
        EXPECT_EQ(queuedCount(player), 0u);
        EXPECT_EQ(player.currentUrlRequest(), nullptr);
    }));
}

}  // namespace
