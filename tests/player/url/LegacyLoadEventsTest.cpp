// What network loads tell legacy script: a movie-clip loader's listener
// hears the start, progress and end of its load (a 404 is an error whose
// text depends on whether the load had started) and, once the loaded
// movie's frame ran, its init, and a data object of
// version 8 content or later hears the HTTP status of its load.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/Telemetry.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/URLRequest.h"
#include "player/util/MessageQueue.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

constexpr uint8_t kEventLoadVarsKind = 25;
const std::string kEventMovie = {'F', 'W', 'S',  8,    22,     0,      0,      0,    0, 0, 12,
                                 1,   0,   0x43, 0x02, '\xFF', '\xFF', '\xFF', 0x40, 0, 0, 0};

std::vector<std::string> g_loadEventCalls;

std::string eventArgumentText(ScriptAtom value) {
    if (value.isMovieClip())
        return "clip";
    if (value.isUndefined())
        return "undefined";
    if (value.isNumber())
        return std::to_string(int64_t(value.getNumber()));
    char* text = value.toUtf8Copy();
    std::string result = text != nullptr ? text : "?";
    TXgc::systemFree(text);
    return result;
}

// Records "name,arg,…" of each call it hears; the name is the first
// argument (as broadcastMessage passes it) unless `prefix` is given.
void recordLoadEventCall(NativeCallInfo* call, const char* prefix) {
    std::string line = prefix != nullptr ? prefix : "";
    for (int i = 0; i < call->argc; i++)
        line += (line.empty() ? "" : ",") + eventArgumentText(call->argument(i));
    g_loadEventCalls.push_back(line);
}
void recordLoadBroadcast(NativeCallInfo* call) {
    recordLoadEventCall(call, nullptr);
}
void recordLoadHttpStatus(NativeCallInfo* call) {
    recordLoadEventCall(call, "onHTTPStatus");
}
void recordLoadData(NativeCallInfo* call) {
    g_loadEventCalls.emplace_back(call->argument(0).isUndefined() ? "onData,undefined" : "onData");
}

class LegacyLoadEventsTest : public player_testing::PlayerTest {
protected:
    SecurityContext* contextOf(CTPlayer& player, TXgc::GC& gc, const std::string& text, int version) {
        UrlResolution url;
        EXPECT_TRUE(url.set(text.c_str())) << text;
        return player.securityContexts().getContext(&gc, url, version, true,
                                                    SecurityContextTable::kDefaultHint, nullptr);
    }
    static ScriptObject* withNative(CTPlayer& player, ScriptObject* object, const char* name,
                                    void (*function)(NativeCallInfo*)) {
        ScriptObject* native = player.newScriptObject(0);
        native->setNativeFunction(function);
        object->setMemberByName(name, ScriptAtom::ofObject(native), 0);
        return object;
    }
    // Runs the player's network work until the load has ended or a few
    // seconds have passed.
    static void pumpUntilEnded(CTPlayer& player) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto ended = [] {
            for (const std::string& call : g_loadEventCalls)
                if (call.rfind("onLoadError", 0) == 0 || call.rfind("onLoadComplete", 0) == 0 ||
                    call.rfind("onData", 0) == 0)
                    return true;
            return false;
        };
        while (!ended() && std::chrono::steady_clock::now() < until) {
            player.policyFiles().poll();
            player.messageQueue().processASyncMessages(100);
            std::this_thread::yield();
        }
    }

    net_testing::LoopbackHttpServer server;
};

TEST_F(LegacyLoadEventsTest, AClipLoadersListenerHearsItsLoadByVersionAndStatus) {
    server.respond("/missing.swf", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    server.serve("/movie.swf", "application/octet-stream", kEventMovie);
    const struct {
        int version;
        const char* path;
        std::vector<std::string> calls;
        // The telemetry spans of the bytes received and of the completion.
        std::vector<std::string> spans;
    } cases[] = {
        {10, "/missing.swf", {"onLoadStart,clip", "onLoadError,clip,LoadNeverCompleted,404"}, {}},
        {9, "/missing.swf", {"onLoadError,clip,URLNotFound,404"}, {}},
        {10,
         "/movie.swf",
         {"onLoadStart,clip", "onLoadProgress,clip,22,22", "onLoadComplete,clip,200"},
         {".network.loader.receive", ".network.loader.close"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            SecurityContext* context = contextOf(player, gc, server.url("127.0.0.1", "/m.swf"), c.version);
            ScriptObject* listener =
                withNative(player, player.newScriptObject(4), "broadcastMessage", &recordLoadBroadcast);
            g_loadEventCalls.clear();
            player.telemetry()->setActive(true);
            auto* request = new URLRequest(&player);
            request->context = context;
            request->flags = URLRequest::kClipTarget;
            request->setUrl(server.url("127.0.0.1", c.path).c_str());
            request->setTarget("_level7");
            request->loadRef = new LoadRequestRef(&player, context, LoadRequestRef::kContent);
            request->loadRef->setListener(listener);
            player.addURLRequest(request);
            player.processURLRequests(false);
            pumpUntilEnded(player);
            EXPECT_EQ(g_loadEventCalls, c.calls) << c.version << " " << c.path;
            std::vector<std::string> spans;
            for (const Telemetry::Span& span : player.telemetry()->spans()) {
                if (std::string(span.name).rfind(".network.loader.", 0) != 0)
                    continue;
                spans.emplace_back(span.name);
                // The bytes received are tagged with their load's endpoint.
                const bool receive = spans.back() == ".network.loader.receive";
                EXPECT_EQ(!span.value.empty() && span.value.find_first_not_of("0123456789") == std::string::npos &&
                              span.value != "0",
                          receive)
                    << span.name << " " << span.value;
            }
            EXPECT_EQ(spans, c.spans) << c.version << " " << c.path;
            // A completed load waits in the player's list of clip loads
            // until the frame step tells its listener "onLoadInit", once.
            const bool completed = c.calls.back().rfind("onLoadComplete", 0) == 0;
            EXPECT_EQ(player.pendingLoadInitCount(), completed ? 1u : 0u) << c.path;
            std::vector<std::string> withInit = c.calls;
            if (completed)
                withInit.emplace_back("onLoadInit,clip");
            // Frame steps on the player's clock until the list is empty.
            player.rootPlayer()->becomePlayable();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (player.pendingLoadInitCount() > 0 && std::chrono::steady_clock::now() < until) {
                player.doPlay(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(g_loadEventCalls, withInit) << c.path;
            player.callPendingLoadInits();
            EXPECT_EQ(g_loadEventCalls.size(), withInit.size()) << "once";
            EXPECT_EQ(player.pendingLoadInitCount(), 0u);
            EXPECT_EQ(player.legacyStack(0).top(), 0u);
        }));
    }
}

TEST_F(LegacyLoadEventsTest, OnlyVersionEightDataObjectsHearTheStatusOfANetworkLoad) {
    server.respond("/vars.txt", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    const std::string http = server.url("127.0.0.1", "/vars.txt");
    const struct {
        int version;
        std::string url;
        std::vector<std::string> calls;
    } cases[] = {
        {8, http, {"onHTTPStatus,404", "onData,undefined"}},
        {7, http, {"onData,undefined"}},
        {8, "file:///content/missing.txt", {"onData,undefined"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            const std::string own =
                c.url.rfind("file:", 0) == 0 ? "file:///content/a.swf" : server.url("127.0.0.1", "/m.swf");
            SecurityContext* context = contextOf(player, gc, own, c.version);
            if (c.url.rfind("file:", 0) == 0)
                player.securityContexts().addTrustedLocalPath("/content/a.swf");
            ScriptObject* object = player.newScriptObject(4);
            object->setKind(kEventLoadVarsKind);
            object->setSecurityContext(context);
            withNative(player, object, "onHTTPStatus", &recordLoadHttpStatus);
            withNative(player, object, "onData", &recordLoadData);
            g_loadEventCalls.clear();
            auto* request = new URLRequest(&player);
            request->context = context;
            request->setUrl(c.url.c_str());
            request->flags = URLRequest::kGet | URLRequest::kVariablesLoad | URLRequest::kClipTarget;
            request->setTargetObject(object);
            player.addURLRequest(request);
            player.processURLRequests(false);
            pumpUntilEnded(player);
            EXPECT_EQ(g_loadEventCalls, c.calls) << c.version << " " << c.url;
            EXPECT_EQ(player.legacyStack(0).top(), 0u);
        }));
    }
}

}  // namespace
