// The web view's URL texts: the scheme table, escaping with the host in
// ASCII form, and file paths with their escapes decoded.
#include <gtest/gtest.h>

#include "net/url/WebViewUrlText.h"

namespace {

TEST(WebViewUrlTextTest, SchemeIndexes) {
    const struct {
        const char* url;
        int32_t index;
    } kCases[] = {
        {"http://a/", webviewurl::kHttp},        {"HTTPS://a/", webviewurl::kHttps},
        {"/var/page.html", webviewurl::kFile},   {"file:///p", webviewurl::kFile},
        {"data:text/plain,x", webviewurl::kData}, {"javascript:f()", webviewurl::kJavascript},
        {"about:blank", webviewurl::kAbout},     {"tel:123", webviewurl::kTel},
        {"sms:1", webviewurl::kSms},             {"app-storage:/x", webviewurl::kAppStorage},
        {"httpx://a", webviewurl::kUnknownScheme}, {":x", webviewurl::kUnknownScheme},
        {"no colon", webviewurl::kUnknownScheme},
        {"abcdefghijabcdefghijabcdefghijab:x", webviewurl::kUnknownScheme},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(webviewurl::schemeIndex(c.url), c.index) << c.url;
    EXPECT_TRUE(webviewurl::isWebViewScheme(webviewurl::schemeIndex("about:blank")));
    EXPECT_FALSE(webviewurl::isWebViewScheme(webviewurl::schemeIndex("tel:123")));
}

TEST(WebViewUrlTextTest, EscapingKeepsTheLeftCharactersAndConvertsTheHost) {
    const struct {
        const char* url;
        const char* leave;
        const char* escaped;
    } kCases[] = {
        {"http://127.0.0.1:8080/a b.html", "%#", "http://127.0.0.1:8080/a%20b.html"},
        {"http://b\xC3\xBC" "cher/x", "%#", "http://xn--bcher-kva/x"},
        {"http://user@M\xC3\xBCnchen:81/p?q=1#f", "#", "http://user@xn--Mnchen-3ya:81/p?q=1#f"},
        {"http://a/100%#top", "%#", "http://a/100%#top"},
        {"http://a/100%#top", "#", "http://a/100%25#top"},
        {"http://a/\xE2\x82\xAC", "", "http://a/%E2%82%AC"},
        {"http://bad_host/", "", "http://bad_host/"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(webviewurl::escapeURLForWebView(c.url, c.leave), c.escaped) << c.url;
}

TEST(WebViewUrlTextTest, FilePathsAreStandardizedAndDecoded) {
    const struct {
        const char* url;
        const char* path;  // null: no path
    } kCases[] = {
        {"file:///var/a%20b.html", "/var/a b.html"},
        {"FILE:/var/./x//y/../z/", "/var/x/z"},
        {"/var/b%C3%BCcher", "/var/b\xC3\xBC" "cher"},
        {"/var/%zz", nullptr},
        {"/var/%C3", nullptr},
        {"/var/%FF", nullptr},
        {"/var/x%", nullptr},
    };
    for (const auto& c : kCases) {
        const auto path = webviewurl::filePathOfURL(c.url);
        if (c.path == nullptr)
            EXPECT_FALSE(path.has_value()) << c.url;
        else
            EXPECT_EQ(path.value_or("(none)"), c.path) << c.url;
    }
}

}  // namespace
