// zarvo.net.URLRequest and its companions as content code sees them: the
// defaults of a new request, the method and digest checks, the privileged
// settings, the filtered headers, and what a loader reads (the URL with GET
// data, the body).
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "net/script/LoginCredentials.h"
#include "net/script/URLRequestObject.h"
#include "net/url/UrlResolution.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"

namespace net_script_testing {
namespace {

using PlayerScript::URLRequestObject;

class URLRequestClassTest : public NetScriptTest {
protected:
    static URLRequestObject* newRequest(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* url) {
        const Nerith::TaggedValue argument = url != nullptr ? textValue(core, url) : Nerith::kNullObjectValue;
        return static_cast<URLRequestObject*>(make(toplevel, Abc::URLRequest::kClassId, {argument}));
    }
};

TEST_F(URLRequestClassTest, ANewRequestHasTheDocumentedDefaultsAndNeedsAUrlToLoad) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        URLRequestObject* request = newRequest(core, toplevel, nullptr);
        EXPECT_EQ(request->get_url(), nullptr);
        EXPECT_EQ(textOf(core, get(toplevel, request->toValue(), "method")), "GET");
        EXPECT_TRUE(Nerith::isNull(get(toplevel, request->toValue(), "data")));
        Nerith::ScriptInstance* headers = request->get_requestHeaders();
        ASSERT_NE(headers, nullptr);
        EXPECT_EQ(static_cast<Nerith::ArrayObject*>(headers)->getLength(), 0u);
        EXPECT_FALSE(request->isPrivileged());
        const Raised loading = raised(core, [&] { request->getUrlWithData(); });
        EXPECT_EQ(loading.name, "TypeError");
        EXPECT_EQ(loading.id, 2007);
    });
}

TEST_F(URLRequestClassTest, MethodsAreCheckedAsTokensThenByPrivilege) {
    struct Case {
        int32_t sandbox;
        const char* method;
        const char* error;  // "" when accepted
        int32_t id;
    };
    const Case cases[] = {
        {kRemote, "post", "", 0},
        {kRemote, "GET", "", 0},
        {kRemote, "PUT", "ArgumentError", 2008},
        {kRemote, "a b", "ArgumentError", 2004},
        {kApplication, "PUT", "", 0},
        {kApplication, "DE|ETE", "ArgumentError", 2004},
        {kApplication, "", "ArgumentError", 2004},
    };
    for (const Case& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
            const Raised setting =
                raised(core, [&] { set(toplevel, request->toValue(), "method", textValue(core, c.method)); });
            EXPECT_EQ(setting.name, c.error) << c.method;
            EXPECT_EQ(setting.name.empty() ? 0 : setting.id, c.id) << c.method;
            if (setting.name.empty()) {
                EXPECT_EQ(textOf(core, get(toplevel, request->toValue(), "method")), c.method);
            }
        });
    }
}

TEST_F(URLRequestClassTest, GetDataIsAppendedToTheUrlAndPostDataBecomesTheBody) {
    struct Case {
        const char* url;
        const char* method;
        const char* expectedUrl;
        const char* expectedBody;  // null: no body
    };
    const Case cases[] = {
        {"http://h/p", "GET", "http://h/p?a=1", nullptr},
        // The data joins a query with one "&", never gluing onto its last value.
        {"http://h/p?x=2", "get", "http://h/p?x=2&a=1", nullptr},
        {"http://h/p?", "GET", "http://h/p?a=1", nullptr},
        {"http://h/p?x=2&", "GET", "http://h/p?x=2&a=1", nullptr},
        {"http://h/p", "POST", "http://h/p", "a=1"},
    };
    for (const Case& c : cases) {
        withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            URLRequestObject* request = newRequest(core, toplevel, c.url);
            set(toplevel, request->toValue(), "method", textValue(core, c.method));
            set(toplevel, request->toValue(), "data", textValue(core, "a=1"));
            EXPECT_EQ(text(request->getUrlWithData()), c.expectedUrl);
            std::vector<uint8_t> body;
            EXPECT_EQ(request->getBody(body), c.expectedBody != nullptr);
            if (c.expectedBody != nullptr) {
                EXPECT_EQ(std::string(body.begin(), body.end()), c.expectedBody);
            }
        });
    }
}

TEST_F(URLRequestClassTest, AByteArrayBodyIsSentWholeWhateverItsPosition) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
        Nerith::ScriptInstance* bytes =
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
        call(toplevel, bytes->toValue(), "writeUTFBytes", {textValue(core, "xyz")});
        EXPECT_EQ(static_cast<Nerith::ByteArrayObject*>(bytes)->store().position(), 3u);
        set(toplevel, request->toValue(), "method", textValue(core, "POST"));
        set(toplevel, request->toValue(), "data", bytes->toValue());
        std::vector<uint8_t> body;
        ASSERT_TRUE(request->getBody(body));
        EXPECT_EQ(std::string(body.begin(), body.end()), "xyz");
    });
}

TEST_F(URLRequestClassTest, DigestsAreSixtyFourHexadecimalDigits) {
    const std::string zeros(64, '0');
    const std::string lower = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    struct Case {
        std::string digest;
        const char* readBack;  // null: ArgumentError 2034
    };
    const std::string upper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
    const Case cases[] = {
        {zeros, zeros.c_str()},
        {lower, upper.c_str()},
        {std::string(63, '0'), nullptr},
        {std::string(65, '0'), nullptr},
        {std::string(63, '0') + "g", nullptr},
    };
    for (const Case& c : cases) {
        withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
            const Raised setting = raised(core, [&] {
                set(toplevel, request->toValue(), "digest", textValue(core, c.digest.c_str()));
            });
            if (c.readBack == nullptr) {
                EXPECT_EQ(setting.id, 2034) << c.digest;
                EXPECT_TRUE(Nerith::isNull(get(toplevel, request->toValue(), "digest")));
                return;
            }
            EXPECT_EQ(setting.name, "") << c.digest;
            EXPECT_EQ(textOf(core, get(toplevel, request->toValue(), "digest")), c.readBack);
            const Raised clearing =
                raised(core, [&] { set(toplevel, request->toValue(), "digest", Nerith::kNullObjectValue); });
            EXPECT_EQ(clearing.id, 2007);
            EXPECT_NE(clearing.message.find("digest"), std::string::npos) << clearing.message;
            EXPECT_EQ(textOf(core, get(toplevel, request->toValue(), "digest")), c.readBack) << "kept";
        });
    }
}

TEST_F(URLRequestClassTest, PrivilegedSettingsAreForApplicationContentOnly) {
    const char* const names[] = {"followRedirects", "manageCookies", "useCache",   "cacheResponse",
                                 "authenticate",    "userAgent",     "idleTimeout"};
    // One content a sandbox: making a player is most of the cost in stress mode.
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const char* name : names) {
            URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
            const Raised reading = raised(core, [&] { get(toplevel, request->toValue(), name); });
            EXPECT_EQ(reading.id, 3205) << name;
        }
    });
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const char* name : names) {
            URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
            EXPECT_TRUE(request->isPrivileged());
            const Raised reading = raised(core, [&] { get(toplevel, request->toValue(), name); });
            EXPECT_EQ(reading.name, "") << name;
        }
    });
}

TEST_F(URLRequestClassTest, NegativeIdleTimeoutsAreRefusedBeforeThePrivilegeTest) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
        EXPECT_EQ(
            raised(core, [&] { set(toplevel, request->toValue(), "idleTimeout", core.doubleToValue(-1)); })
                .id,
            2006);
        EXPECT_EQ(
            raised(core, [&] { set(toplevel, request->toValue(), "idleTimeout", core.doubleToValue(5)); }).id,
            3205);
    });
}

TEST_F(URLRequestClassTest, AUserAgentHeaderMovesIntoAPrivilegedRequestsSetting) {
    for (int32_t sandbox : {kRemote, kApplication}) {
        withContent(sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
            Nerith::ScriptInstance* agent = make(toplevel, Abc::URLRequestHeader::kClassId,
                                                 {textValue(core, "User-Agent"), textValue(core, "bot")});
            Nerith::ScriptInstance* other = make(toplevel, Abc::URLRequestHeader::kClassId,
                                                 {textValue(core, "X-A"), textValue(core, "1")});
            Nerith::TaggedValue items[] = {agent->toValue(), other->toValue(),
                                           textValue(core, "not a header")};
            Nerith::ScriptInstance* assigned =
                Nerith::ArrayClass::ofToplevel(toplevel)->newArrayFromValues(items, 3);
            set(toplevel, request->toValue(), "requestHeaders", assigned->toValue());
            auto* kept = static_cast<Nerith::ArrayObject*>(
                Nerith::scriptObjectOf(get(toplevel, request->toValue(), "requestHeaders")));
            EXPECT_NE(kept, assigned);
            if (sandbox == kApplication) {
                EXPECT_EQ(kept->getLength(), 2u);
                EXPECT_EQ(textOf(core, get(toplevel, request->toValue(), "userAgent")), "bot");
            } else {
                EXPECT_EQ(kept->getLength(), 3u);
            }
        });
    }
}

TEST_F(URLRequestClassTest, TheDefaultsAreApplicationOnlyAndReachLaterRequests) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* defaults = toplevel->playerClass(Abc::URLRequestDefaults::kClassId);
        EXPECT_EQ(raised(core, [&] { get(toplevel, defaults->toValue(), "useCache"); }).id, 3205);
    });
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* defaults = toplevel->playerClass(Abc::URLRequestDefaults::kClassId);
        const std::string builtIn = textOf(core, get(toplevel, defaults->toValue(), "userAgent"));
        EXPECT_EQ(builtIn.rfind("Mozilla/5.0 (iOS; U; ", 0), 0u) << builtIn;
        set(toplevel, defaults->toValue(), "userAgent", textValue(core, ""));
        set(toplevel, defaults->toValue(), "useCache", Nerith::kFalseValue);
        EXPECT_EQ(textOf(core, get(toplevel, defaults->toValue(), "userAgent")), builtIn);
        URLRequestObject* request = newRequest(core, toplevel, "http://h/p");
        EXPECT_EQ(request->userAgentText(), "");
        EXPECT_FALSE(request->useCache());
        EXPECT_EQ(
            raised(core, [&] { set(toplevel, defaults->toValue(), "idleTimeout", core.doubleToValue(-1)); })
                .id,
            2006);
    });
}

TEST_F(URLRequestClassTest, ARedirectOfAnotherRequestIsReusedForHostOrFolder) {
    struct Case {
        const char* target;
        const char* redirect;
        bool wholeURL;
        const char* pattern;  // with "z" as its replacement; null: none
        const char* loaded;
    };
    const Case cases[] = {
        {"http://a.example/p/q", "http://b.example/x/y", true, nullptr, "http://b.example/x/q"},
        {"https://a.example/p/q", "http://b.example/x/y", false, nullptr, "https://b.example/p/q"},
        {"http://a.example/p/q?k=1", "http://b.example/x/y", false, nullptr, "http://b.example/p/q?k=1"},
        {"http://a.example/p/q", "http://b.example/x/y", false, "b.example", "http://z/p/q"},
    };
    for (const Case& c : cases) {
        withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            URLRequestObject* request = newRequest(core, toplevel, c.target);
            URLRequestObject* source = newRequest(core, toplevel, "http://a.example/first");
            source->setRedirectRecord(core.internCString(c.redirect));
            call(toplevel, request->toValue(), "useRedirectedURL",
                 {source->toValue(), Nerith::booleanValue(c.wholeURL),
                  c.pattern != nullptr ? textValue(core, c.pattern) : Nerith::kNullObjectValue,
                  textValue(core, "z")});
            EXPECT_EQ(text(request->getUrlWithData()), c.loaded) << c.redirect;
            call(toplevel, request->toValue(), "useRedirectedURL", {Nerith::kNullObjectValue});
            EXPECT_EQ(text(request->getUrlWithData()), c.target);
        });
    }
}

TEST_F(URLRequestClassTest, ARequestNeverRedirectedHasNothingToReuse) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        URLRequestObject* request = newRequest(core, toplevel, "http://a.example/p");
        URLRequestObject* source = newRequest(core, toplevel, "http://a.example/q");
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, request->toValue(), "useRedirectedURL", {source->toValue()}); })
                .id,
            2037);
        URLRequestObject* noUrl = newRequest(core, toplevel, nullptr);
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, noUrl->toValue(), "useRedirectedURL", {source->toValue()}); })
                .id,
            2007);
    });
}

TEST_F(URLRequestClassTest, TheConstantClassesHoldTheirNames) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* methods = toplevel->playerClass(Abc::URLRequestMethod::kClassId);
        for (const char* name : {"POST", "GET", "PUT", "DELETE", "HEAD", "OPTIONS"})
            EXPECT_EQ(textOf(core, get(toplevel, methods->toValue(), name)), name);
        Nerith::ClassClosure* formats = toplevel->playerClass(Abc::URLLoaderDataFormat::kClassId);
        EXPECT_EQ(textOf(core, get(toplevel, formats->toValue(), "VARIABLES")), "variables");
        Nerith::ClassClosure* requests = toplevel->playerClass(Abc::URLRequest::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, requests->toValue(), "kInvalidParamError")), 2004);
    });
}

TEST_F(URLRequestClassTest, StoredLoginCredentialsAreFoundForTheirHostAndPortOnly) {
    struct Case {
        const char* url;
        const char* user;  // null: none found
    };
    const Case cases[] = {
        {"http://h.example/p", "ann"},        {"https://h.example/p", "ann"},
        {"http://h.example:8080/p", nullptr}, {"http://k.example:8080/p", "bob"},
        {"http://k.example/p", nullptr},      {"http://other.example/p", nullptr},
    };
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* defaults = toplevel->playerClass(Abc::URLRequestDefaults::kClassId);
        call(toplevel, defaults->toValue(), "setLoginCredentialsForHost",
             {textValue(core, "h.example"), textValue(core, "ann"), textValue(core, "pw1")});
        call(toplevel, defaults->toValue(), "setLoginCredentialsForHost",
             {textValue(core, "k.example:8080"), textValue(core, "bob"), textValue(core, "pw2")});
        for (const Case& c : cases) {
            UrlResolution url;
            ASSERT_TRUE(url.set(c.url));
            PlayerScript::LoginCredentials found;
            const bool known = PlayerScript::lookupLoginCredentials(&core, toplevel, url, found);
            EXPECT_EQ(known, c.user != nullptr) << c.url;
            if (known) {
                EXPECT_EQ(found.user, c.user) << c.url;
                EXPECT_EQ(found.password, std::string(c.user) == "ann" ? "pw1" : "pw2") << c.url;
            }
        }
    });
}

}  // namespace
}  // namespace net_script_testing
