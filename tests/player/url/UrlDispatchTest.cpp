// The dispatch of checked requests: refused script URLs and same-window
// targets, private window names, what reaches the platform, the longest
// load URL, and the movie-clip loader's "onLoadError" on a denial.
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "diagnostics/PlayerDebugger.h"
#include "diagnostics/Telemetry.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/URLRequest.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using UrlDispatchTest = player_testing::PlayerTest;

SecurityContext* dispatchContext(CTPlayer& player, TXgc::GC& gc, const char* text) {
    UrlResolution url;
    EXPECT_TRUE(url.set(text)) << text;
    return player.securityContexts().getContext(&gc, url, 10, true, SecurityContextTable::kDefaultHint,
                                                nullptr);
}

URLRequest* dispatchRequest(CTPlayer& player, SecurityContext* context, const char* url, const char* target) {
    auto* request = new URLRequest(&player);
    request->context = context;
    request->setUrl(url);
    request->setTarget(target);
    return request;
}

std::vector<int32_t> noticeIds(const PlayerDebugger& debugger) {
    std::vector<int32_t> ids;
    for (const auto& notice : debugger.notices())
        ids.push_back(notice.id);
    return ids;
}

// Dispatches at once and answers what the platform was told to open.
std::string dispatchAndCaptureOpen(CTPlayer& player, URLRequest* request) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.dispatchURLRequest(request, request->flags, nullptr, true), nullptr);
    const std::string output = testing::internal::GetCapturedStderr();
    delete request;
    const size_t start = output.find("openURL ");
    return start == std::string::npos ? ""
                                      : output.substr(start + 8, output.find(' ', start + 8) - start - 8);
}

TEST_F(UrlDispatchTest, ADirectOpenReachesThePlatformPastTheQueue) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        // No content's networking rule applies to the player's own pages.
        player.setAllowNetworking(2);
        const uint8_t body[] = {'a', '=', '1'};
        testing::internal::CaptureStderr();
        player.openURLDirect("http://settings.example.invalid/p", "_blank", body, 3, "X-A: 1\r\n");
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_NE(output.find("openURL http://settings.example.invalid/p"), std::string::npos) << output;
    }));
}

TEST_F(UrlDispatchTest, RefusedScriptUrlsAndSameWindowTargetsTellOnlyTheDebugger) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        PlayerDebugger debugger;
        debugger.setConnected(true);
        player.setDebugger(&debugger);
        SecurityContext* remote = dispatchContext(player, gc, "http://www.example.invalid/m.swf");
        SecurityContext* application = player.securityContexts().getApplicationContext(&gc);
        player.setAllowScriptAccess(2);
        const struct {
            SecurityContext* context;
            const char* url;
            const char* target;
            std::vector<int32_t> notices;
            const char* opened;
        } cases[] = {
            {remote, "javascript:alert(1)", "_blank", {2, 6}, ""},
            {remote, "http://www.example.invalid/p", "_self", {2, 53}, ""},
            {remote, "http://www.example.invalid/p", "_blank", {}, "http://www.example.invalid/p"},
            // The application may script its host, yet nothing runs a
            // script URL.
            {application, "javascript:alert(1)", "_blank", {}, ""},
            {remote, "FSCommand:quit", "_blank", {}, ""},
            {remote, "Print:_level0", "_blank", {}, ""},
        };
        for (const auto& c : cases) {
            const size_t before = debugger.notices().size();
            URLRequest* request = dispatchRequest(player, c.context, c.url, c.target);
            request->userInitiated = true;
            EXPECT_EQ(dispatchAndCaptureOpen(player, request), c.opened) << c.url << " " << c.target;
            const std::vector<int32_t> all = noticeIds(debugger);
            EXPECT_EQ(std::vector<int32_t>(all.begin() + long(before), all.end()), c.notices) << c.url;
        }
        ASSERT_GE(debugger.notices().size(), 2u);
        EXPECT_EQ(debugger.notices()[1].text, "IDS_CONSOLE_URL_HALTED never javascript:alert(1)");

        player.setAllowScriptAccess(1);
        player.setAllowNetworking(1);
        URLRequest* request = dispatchRequest(player, remote, "http://www.example.invalid/p", "_blank");
        request->userInitiated = true;
        EXPECT_EQ(dispatchAndCaptureOpen(player, request), "")
            << "\"internal\": nothing reaches the platform";
        player.setDebugger(nullptr);
    }));
}

TEST_F(UrlDispatchTest, AFileUploadLeavesOnlyFromPrivilegedCode) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        PlayerDebugger debugger;
        debugger.setConnected(true);
        player.setDebugger(&debugger);
        SecurityContext* remote = dispatchContext(player, gc, "http://www.example.invalid/m.swf");
        const std::string upload =
            "--B\r\nContent-Disposition: form-data; name=\"a\"; filename=\"f\"\r\n\r\nvalue\r\n--B--\r\n";
        for (const bool privileged : {false, true}) {
            URLRequest* request = dispatchRequest(player, remote, "http://www.example.invalid/up", "_blank");
            request->setPostData(reinterpret_cast<const uint8_t*>(upload.data()), int32_t(upload.size()));
            request->setHeaders("multipart/form-data; boundary=B\r\n");
            request->userInitiated = true;
            request->privileged = privileged;
            player.addURLRequest(request);
            const size_t before = debugger.notices().size();
            testing::internal::CaptureStderr();
            player.processURLRequests(false);
            const std::string output = testing::internal::GetCapturedStderr();
            EXPECT_EQ(output.find("openURL http://www.example.invalid/up") != std::string::npos, privileged);
            EXPECT_EQ(debugger.notices().size() - before, privileged ? 0u : 2u);
        }
        player.setDebugger(nullptr);
    }));
}

TEST_F(UrlDispatchTest, LocalWithFileContentKeepsOnePrivateNamePerWindow) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* local = dispatchContext(player, gc, "file:///content/a.swf");
        ASSERT_EQ(local->getSandboxType(), SecurityContext::kLocalWithFile);
        std::vector<std::string> names;
        for (const char* target : {"help", "HELP", "other", "_blank", "_top"}) {
            URLRequest* request = dispatchRequest(player, local, "file:///content/page.html", target);
            player.dispatchURLRequest(request, 0, nullptr, true);
            names.emplace_back(request->target);
            delete request;
        }
        EXPECT_EQ(names[0].size(), 14u);
        EXPECT_EQ(names[0].rfind("_zarvo", 0), 0u);
        EXPECT_EQ(names[0].find_first_not_of("0123456789ABCDEF", 6), std::string::npos) << names[0];
        EXPECT_EQ(names[1], names[0]) << "window names ignore case";
        EXPECT_NE(names[2], names[0]);
        EXPECT_EQ(names[3], "_blank");
        EXPECT_EQ(names[4], "_top");
    }));
}

TEST_F(UrlDispatchTest, ALoadUrlOf4095BytesIsRefusedAnd4094ReachesTheLoader) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* application = player.securityContexts().getApplicationContext(&gc);
        const std::string prefix = "app:/";
        for (const size_t length : {size_t(4094), size_t(4095)}) {
            URLRequest* request = dispatchRequest(
                player, application, (prefix + std::string(length - prefix.size(), 'a')).c_str(), "_level0");
            auto* loadRef = new LoadRequestRef(&player, application, LoadRequestRef::kContent);
            URLStreamLoader* loader = player.dispatchURLRequest(request, 0, &loadRef, true);
            EXPECT_EQ(loader != nullptr, length == 4094) << length;
            EXPECT_EQ(loadRef == nullptr, length == 4094) << "a started loader takes the reference";
            if (loader != nullptr)
                loader->closeEndpoint();
            delete loadRef;
            delete request;
        }
    }));
}

TEST_F(UrlDispatchTest, TheLevelZeroLockRefusesMovieLoadsIntoLevelZeroOnly) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* application = player.securityContexts().getApplicationContext(&gc);
        const struct {
            bool locked;
            const char* target;
            uint32_t flags;
            bool loads;
        } cases[] = {
            {true, "_level0", 0, false},
            {true, "_level0", URLRequest::kClipTarget, false},
            {true, "_level0", URLRequest::kVariablesLoad, true},
            {true, "_level1", 0, true},
            {false, "_level0", 0, true},
        };
        for (const auto& c : cases) {
            player.setLevelZeroLocked(c.locked);
            URLRequest* request = dispatchRequest(player, application, "app:/locked.swf", c.target);
            auto* loadRef = new LoadRequestRef(&player, application, LoadRequestRef::kContent);
            URLStreamLoader* loader = player.dispatchURLRequest(request, c.flags, &loadRef, true);
            EXPECT_EQ(loader != nullptr, c.loads) << c.locked << " " << c.target << " " << c.flags;
            EXPECT_EQ(loadRef == nullptr, c.loads) << "a refusal leaves the reference with the caller";
            if (loader != nullptr)
                loader->closeEndpoint();
            delete loadRef;
            delete request;
        }
        EXPECT_FALSE(player.levelZeroLocked());
    }));
}

TEST_F(UrlDispatchTest, ARootMovieLoadReplacesTheRootUrl) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        auto* loadRef = new LoadRequestRef(&player, player.securityContexts().getApplicationContext(&gc),
                                           LoadRequestRef::kContent);
        player.telemetry()->setActive(true);
        player.loadMovie("app:/missing.swf", false, &loadRef);
        player.processURLRequests(false);
        player.telemetry()->setActive(false);
        EXPECT_STREQ(player.rootUrl().url.c_str(), "app:/missing.swf");
        EXPECT_EQ(loadRef, nullptr) << "the loader took the reference";
        std::vector<std::string> reported;
        for (const Telemetry::Metric& metric : player.telemetry()->metrics())
            reported.push_back(std::string(metric.name) + "=" + metric.text);
        for (const Telemetry::Span& span : player.telemetry()->spans())
            reported.push_back(std::string("span ") + span.name + (span.value.empty() ? "" : "=" + span.value));
        EXPECT_EQ(reported, (std::vector<std::string>{".network.loadmovie=app:/missing.swf",
                                                     "span .network.loadfile=app:/missing.swf",
                                                     "span .network.dourlrequests"}));
        player.loadMovie("", false, nullptr);
        EXPECT_EQ(player.rootUrl().url.length(), 0);
    }));
}

std::vector<std::string> g_broadcasts;

void recordBroadcast(NativeCallInfo* call) {
    std::string line;
    for (int32_t i = 0; i < call->argc; i++) {
        const ScriptAtom value = call->argument(i);
        if (value.isMovieClip()) {
            line += "clip";
        } else if (value.isUndefined()) {
            line += "undefined";
        } else if (value.isNumber()) {
            line += std::to_string(int(value.getNumber()));
        } else {
            char* text = value.toUtf8Copy();
            line += text != nullptr ? text : "?";
            TXgc::systemFree(text);
        }
        line += i + 1 < call->argc ? "," : "";
    }
    g_broadcasts.push_back(line);
}

TEST_F(UrlDispatchTest, ADeniedMovieClipLoaderLoadBroadcastsOnLoadError) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* remote = dispatchContext(player, gc, "http://www.example.invalid/m.swf");
        ScriptObject* listener = player.newScriptObject(4);
        ScriptObject* broadcast = player.newScriptObject(0);
        broadcast->setNativeFunction(&recordBroadcast);
        listener->setMemberByName("broadcastMessage", ScriptAtom::ofObject(broadcast), 0);
        g_broadcasts.clear();
        for (const char* target : {"_level0", "_level7"}) {
            URLRequest* request = dispatchRequest(player, remote, "javascript:alert(1)", target);
            request->flags = URLRequest::kClipTarget;
            request->loadRef = new LoadRequestRef(&player, remote, LoadRequestRef::kContent);
            request->loadRef->setListener(listener);
            player.addURLRequest(request);
        }
        player.processURLRequests(false);
        EXPECT_EQ(g_broadcasts, (std::vector<std::string>{"onLoadError,clip,IllegalRequest,0",
                                                          "onLoadError,undefined,IllegalRequest,0"}));
        EXPECT_EQ(player.legacyStack(0).top(), 0u);
    }));
}

}  // namespace
