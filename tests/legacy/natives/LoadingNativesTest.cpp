// The legacy loading natives (classes 301, 112, 15) on a small stage: the
// requests they leave in the player's queue, the members they set, and the
// security check that headers, policy files and resolution go through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/URLRequest.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;

enum : intptr_t { kLoadVarsLoad = 0, kLoadVarsSend = 1, kLoadVarsSendAndLoad = 2, kLoadVarsDecode = 3 };
enum : intptr_t { kLoaderConstruct = 0, kLoadClip = 100, kGetProgress = 101, kUnloadClip = 102 };

std::vector<URLRequest*> queuedRequests(CorePlayer& player) {
    std::vector<URLRequest*> requests;
    for (URLRequest* request = player.firstQueuedUrlRequest(); request != nullptr; request = request->next)
        requests.push_back(request);
    return requests;
}

std::string textOrNull(const char* text) {
    return text != nullptr ? text : "<null>";
}

SecurityContext* remoteLoadingContext(CorePlayer& player) {
    UrlResolution url;
    EXPECT_TRUE(url.set("http://a.example/movie.swf"));
    return player.securityContexts().getContext(player.gc(), url, 8, true, SecurityContextTable::kDefaultHint,
                                                nullptr);
}

// The names of the methods that were called on the recording objects, with
// their first argument's text.
std::vector<std::string>* g_loadingCalls = nullptr;

void recordLoadingCall(NativeCallInfo* call) {
    std::string entry = std::to_string(call->methodIndex);
    if (call->argc > 0)
        entry += ":" + (call->argv[0].isString() ? textOf(call->argv[0]) : std::string("<not a string>"));
    g_loadingCalls->push_back(entry);
}

class LoadingNativesTest : public LegacyTest {
protected:
    template <class Body>
    void withStage(int swfVersion, Body&& body) {
        withContent(swfVersion, [&](CorePlayer& player) {
            SecurityContext* context = player.securityContexts().getApplicationContext(player.gc());
            player.setCurrentSecurityContext(context);
            std::vector<std::string> calls;
            g_loadingCalls = &calls;
            body(player, calls);
            g_loadingCalls = nullptr;
        });
    }

    ScriptObject* newMovieClipLoader(CorePlayer& player) {
        ScriptObject* loader = newKeptObject(player);
        callNative(player, &MovieClipLoaderNatives::dispatch, kLoaderConstruct, ScriptAtom::ofObject(loader),
                   {}, true);
        return loader;
    }
};

TEST_F(LoadingNativesTest, ScriptUrlsAndMissingTargetsAreRefusedWithoutARequest) {
    withStage(8, [&](CorePlayer& player, std::vector<std::string>&) {
        const ScriptAtom self = ScriptAtom::ofObject(newKeptObject(player));
        const ScriptAtom url = stringOf(player, "ASFUNCTION:x");
        const struct {
            intptr_t method;
            std::vector<ScriptAtom> arguments;
        } refused[] = {
            {kLoadVarsLoad, {url}},
            {kLoadVarsSend, {url}},
            {kLoadVarsSendAndLoad, {url, self}},
            {kLoadVarsSendAndLoad, {stringOf(player, "http://a.example/v"), ScriptAtom::integer(3)}},
            {kLoadVarsLoad, {}},
        };
        for (const auto& row : refused) {
            NativeCallInfo call{};
            std::vector<ScriptAtom> argv = row.arguments;
            call.player = &player;
            call.argc = int32_t(argv.size());
            call.argv = argv.data();
            call.thisAtom = self;
            call.methodIndex = row.method;
            LoadVarsNatives::dispatch(&call);
            EXPECT_TRUE(call.result.isBoolean() && !call.result.booleanValue()) << "method " << row.method;
        }
        EXPECT_TRUE(queuedRequests(player).empty());
    });
}

TEST_F(LoadingNativesTest, SendWithGetAppendsTheVariablesAfterAQuestionMark) {
    withStage(8, [&](CorePlayer& player, std::vector<std::string>&) {
        const ScriptAtom answer =
            callNative(player, &LoadVarsNatives::dispatch, kLoadVarsSend, stringOf(player, "a=1&b=2"),
                       {stringOf(player, "http://a.example/s?x=0"), ScriptAtom::undefined(),
                        stringOf(player, "get")})
                .result;
        EXPECT_TRUE(answer.isBoolean() && answer.booleanValue());
        const auto requests = queuedRequests(player);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(textOrNull(requests[0]->url), "http://a.example/s?x=0?a=1&b=2");
        EXPECT_EQ(requests[0]->flags, URLRequest::kGet | URLRequest::kClipTarget) << "no window: 0x40";
        EXPECT_EQ(requests[0]->postData, nullptr);
    });
}

TEST_F(LoadingNativesTest, SendAndLoadPostsWithFilteredCustomHeadersAndResetsTheTarget) {
    withStage(8, [&](CorePlayer& player, std::vector<std::string>&) {
        ScriptObject* self = newKeptObject(player);
        ScriptObject* target = newKeptObject(player);
        self->setStringMember("contentType", "text/plain");
        ScriptAtom headers;
        headers.setNewArray(&player);
        for (const char* text :
             {"X-Good", "1", "X-Bad\r\nHost", "2", "X-Split", "a\r\nInjected: b", "Host", "h"})
            headers.objectValue()->pushElement(stringOf(player, text), 0);
        self->setMemberByName("_customHeaders", headers, 0);

        const ScriptAtom answer =
            callNative(player, &LoadVarsNatives::dispatch, kLoadVarsSendAndLoad, ScriptAtom::ofObject(self),
                       {stringOf(player, "http://a.example/p"), ScriptAtom::ofObject(target)})
                .result;
        EXPECT_TRUE(answer.isBoolean() && answer.booleanValue());
        const auto requests = queuedRequests(player);
        ASSERT_EQ(requests.size(), 1u) << "the application's check allows it at once";
        EXPECT_EQ(textOrNull(requests[0]->headers), "text/plain\r\nX-Good: 1")
            << "names and values holding CR or LF, and runtime headers, are dropped";
        EXPECT_EQ(requests[0]->flags, URLRequest::kPost | 0xC0u);
        EXPECT_EQ(requests[0]->targetObject(), target);
        EXPECT_GT(requests[0]->postDataLength, 0);
        const ScriptAtom loaded = memberValue(target, player, "loaded");
        EXPECT_TRUE(loaded.isBoolean() && !loaded.booleanValue());
        EXPECT_EQ(numberValueOf(memberValue(target, player, "_bytesLoaded")), 0);
    });
}

TEST_F(LoadingNativesTest, DecodeSetsTheVariablesAndWantsAnArgument) {
    withStage(8, [&](CorePlayer& player, std::vector<std::string>&) {
        ScriptObject* self = newKeptObject(player);
        const ScriptAtom none =
            callNative(player, &LoadVarsNatives::dispatch, kLoadVarsDecode, ScriptAtom::ofObject(self), {})
                .result;
        EXPECT_TRUE(none.isBoolean() && !none.booleanValue());
        callNative(player, &LoadVarsNatives::dispatch, kLoadVarsDecode, ScriptAtom::ofObject(self),
                   {stringOf(player, "name=Ann+Lee&n=%41")});
        EXPECT_EQ(textOf(memberValue(self, player, "name")), "Ann Lee");
        EXPECT_EQ(textOf(memberValue(self, player, "n")), "A");
    });
}

TEST_F(LoadingNativesTest, APolicyFileMemberExistsFromVersionNine) {
    for (const int version : {8, 9}) {
        withStage(version, [&](CorePlayer& player, std::vector<std::string>&) {
            player.currentSecurityContext()->setSwfVersion(version);
            ScriptObject* loader = newMovieClipLoader(player);
            EXPECT_EQ(loader->kind(), 22);
            const ScriptAtom check = memberValue(loader, player, "checkPolicyFile");
            if (version == 8)
                EXPECT_TRUE(check.isUndefined());
            else
                EXPECT_TRUE(check.isBoolean() && !check.booleanValue());
            ScriptObject* listeners = memberValue(loader, player, "_listeners").objectValue();
            ASSERT_NE(listeners, nullptr);
            ScriptAtom first;
            listeners->getElement(0, &first);
            EXPECT_EQ(first.objectValue(), loader);
        });
    }
}

TEST_F(LoadingNativesTest, LoadClipQueuesALevelLoadAndRefusesOtherTargets) {
    withStage(9, [&](CorePlayer& player, std::vector<std::string>&) {
        ScriptObject* loader = newMovieClipLoader(player);
        const ScriptAtom self = ScriptAtom::ofObject(loader);
        const ScriptAtom url = stringOf(player, "http://a.example/c.swf");
        const ScriptAtom refused[] = {ScriptAtom::ofObject(newKeptObject(player)), ScriptAtom::integer(-2)};
        ScriptAtom yes;
        yes.setBool(true);
        for (ScriptAtom target : {yes, refused[0], refused[1]}) {
            const ScriptAtom answer =
                callNative(player, &MovieClipLoaderNatives::dispatch, kLoadClip, self, {url, target}).result;
            EXPECT_TRUE(answer.isBoolean() && !answer.booleanValue());
        }
        EXPECT_TRUE(queuedRequests(player).empty());

        const ScriptAtom answer = callNative(player, &MovieClipLoaderNatives::dispatch, kLoadClip, self,
                                             {url, ScriptAtom::integer(5)})
                                      .result;
        EXPECT_TRUE(answer.isBoolean() && answer.booleanValue());
        auto requests = queuedRequests(player);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(textOrNull(requests[0]->target), "_level5");
        EXPECT_EQ(requests[0]->flags, URLRequest::kClipTarget);
        ASSERT_NE(requests[0]->loadRef, nullptr);
        EXPECT_EQ(requests[0]->loadRef->listener(), loader);

        const ScriptAtom unloaded =
            callNative(player, &MovieClipLoaderNatives::dispatch, kUnloadClip, self, {ScriptAtom::integer(7)})
                .result;
        EXPECT_TRUE(unloaded.isBoolean() && unloaded.booleanValue());
        requests = queuedRequests(player);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(textOrNull(requests[1]->url), "");
        EXPECT_EQ(textOrNull(requests[1]->target), "_level7");

        // Without the loader kind the methods do nothing.
        const ScriptAtom plain =
            callNative(player, &MovieClipLoaderNatives::dispatch, kLoadClip,
                       ScriptAtom::ofObject(newKeptObject(player)), {url, ScriptAtom::integer(5)})
                .result;
        EXPECT_TRUE(plain.isUndefined());
    });
}

TEST_F(LoadingNativesTest, APolicyCheckedLoadClipIsQueuedOnlyWhenTheCheckAllowsIt) {
    withStage(9, [&](CorePlayer& player, std::vector<std::string>&) {
        player.setCurrentSecurityContext(remoteLoadingContext(player));
        ScriptObject* loader = newMovieClipLoader(player);
        const ScriptAtom self = ScriptAtom::ofObject(loader);
        // Remote content may not reach a local file: the check refuses it.
        const ScriptAtom local = stringOf(player, "file:///x.swf");
        loader->setBoolMember("checkPolicyFile", true);
        const ScriptAtom checked = callNative(player, &MovieClipLoaderNatives::dispatch, kLoadClip, self,
                                              {local, ScriptAtom::integer(5)})
                                       .result;
        EXPECT_TRUE(checked.isBoolean() && checked.booleanValue());
        EXPECT_TRUE(queuedRequests(player).empty());
        loader->setBoolMember("checkPolicyFile", false);
        callNative(player, &MovieClipLoaderNatives::dispatch, kLoadClip, self,
                   {local, ScriptAtom::integer(5)});
        EXPECT_EQ(queuedRequests(player).size(), 1u) << "unchecked, the request waits in the queue";
    });
}

TEST_F(LoadingNativesTest, GetProgressOfATargetThatDoesNotResolveHasNoMembers) {
    withStage(8, [&](CorePlayer& player, std::vector<std::string>&) {
        const ScriptAtom self = ScriptAtom::ofObject(newMovieClipLoader(player));
        const ScriptAtom missing = callNative(player, &MovieClipLoaderNatives::dispatch, kGetProgress, self,
                                              {stringOf(player, "_level40")})
                                       .result;
        ASSERT_TRUE(missing.isObject());
        EXPECT_EQ(missing.objectValue()->memberCount(), 0u);
        const ScriptAtom root = callNative(player, &MovieClipLoaderNatives::dispatch, kGetProgress, self,
                                           {ScriptAtom::integer(0)})
                                    .result;
        ASSERT_TRUE(root.isObject());
        EXPECT_TRUE(memberValue(root.objectValue(), player, "bytesLoaded").isNumber());
        EXPECT_TRUE(memberValue(root.objectValue(), player, "bytesTotal").isNumber());
    });
}

TEST_F(LoadingNativesTest, ResolveAnswersThroughTheObjectsHandlers) {
    withStage(8, [&](CorePlayer& player, std::vector<std::string>& calls) {
        const struct {
            bool remote;
            const char* url;
            const char* expected;
        } rows[] = {
            {false, "http://b.example/data", "1:http://b.example/data"},
            {true, "file:///secret.txt", "2:file:///secret.txt"},
        };
        for (const auto& row : rows) {
            calls.clear();
            if (row.remote)
                player.setCurrentSecurityContext(remoteLoadingContext(player));
            ScriptObject* self = newKeptObject(player);
            player.defineNativeFunction(self, "onResolveSuccess", &recordLoadingCall, 1);
            player.defineNativeFunction(self, "onResolveFailure", &recordLoadingCall, 2);
            callNative(player, &ResolveNatives::dispatch, 0, ScriptAtom::ofObject(self),
                       {stringOf(player, row.url)});
            EXPECT_EQ(calls, std::vector<std::string>{row.expected}) << row.url;
        }
    });
}

}  // namespace
