#include "net/url/UrlResolution.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string textOfUrlString(const ZarvoString& string) {
    return string.c_str() != nullptr ? string.c_str() : "<null>";
}

}  // namespace

TEST(UrlResolutionTest, ParsesEachKind) {
    struct Case {
        const char* url;
        UrlKind kind;
        const char* host;
        const char* path;
        int32_t port;
        int32_t explicitPort;
    };
    const Case cases[] = {
        {"https://example.com/a?b", kUrlHttp, "example.com", "/a?b", 443, -1},
        {"HTTPS://example.com/a?b", kUrlHttp, "example.com", "/a?b", 443, -1},
        {"http://example.com:8080/x", kUrlHttp, "example.com", "/x", 8080, 8080},
        {"http://user:pw@example.com:81/x", kUrlHttp, "example.com", "/x", 81, 81},
        {"ftp://files.example.com/f", kUrlFtp, "files.example.com", "/f", 80, -1},
        {"rtmp://media.example.com/app", kUrlRtmp, "media.example.com", "/app", -1, -1},
        {"rtmp://media.example.com:1935/app", kUrlRtmp, "media.example.com", "/app", 1935, -1},
        {"app:/assets/a.png", kUrlApp, "", "assets/a.png", -1, 80},
        {"app://localhost/a.png", kUrlApp, "", "a.png", -1, 80},
        {"app://assets/a.png", kUrlApp, "", "assets/a.png", -1, 80},
        {"app-storage:/data/x", kUrlAppStorage, "", "data/x", -1, 80},
        {"file:///var/mobile/x.swf", kUrlLocalFile, "", "var:mobile:x.swf", 80, 80},
        {"file://server/share/x", kUrlLocalFile, "", "share:x", 80, 80},
        {"file:///a%20b/c%zz/d", kUrlLocalFile, "", "a b:c", 80, 80},
        {"file:///a%1", kUrlLocalFile, "", "a", 80, 80},
        {"file:///a%1g", kUrlLocalFile, "", "a", 80, 80},
        {"file:///a%", kUrlLocalFile, "", "a", 80, 80},
        {"jar:jar:file:///var/x.swf", kUrlLocalFile, "", "var:x.swf", 80, 80},
        {"//8.8.8.8/x", kUrlNetworkFile, "8.8.8.8", "/x", 80, 80},
        {"//10.0.0.1/x", kUrlLocalFile, "", "//10.0.0.1/x", 80, 80},
        {"ad://banner", kUrlAd, "banner", "", -1, 80},
    };
    for (const Case& c : cases) {
        UrlResolution url;
        url.set(c.url);
        EXPECT_EQ(url.kind, c.kind) << c.url;
        EXPECT_EQ(textOfUrlString(url.host), c.host) << c.url;
        EXPECT_EQ(textOfUrlString(url.path), c.path) << c.url;
        EXPECT_EQ(url.port, c.port) << c.url;
        EXPECT_EQ(url.explicitPort, c.explicitPort) << c.url;
    }
}

TEST(UrlResolutionTest, RecordsFromPathsAndBases) {
    UrlResolution url;
    url.setFromPath("/var/x.swf", 1, false);
    EXPECT_EQ(textOfUrlString(url.url), "file:///var/x.swf");
    EXPECT_EQ(url.kind, kUrlLocalFile);
    url.setFromPath("C:\\a b.swf", 1, false);
    EXPECT_EQ(textOfUrlString(url.url), "file:///C/%5Ca%20b.swf");

    UrlResolution base;
    base.set("http://example.com/a/b/c.swf");
    EXPECT_TRUE(base.resolvesAgainstDirectory());
    UrlResolution relative;
    relative.set("../d.swf", &base, 1);
    EXPECT_EQ(textOfUrlString(relative.url), "http://example.com/a/d.swf");
    EXPECT_EQ(relative.kind, kUrlHttp);

    // A resolution that is not absolute is refused.
    UrlResolution relativeBase;
    relativeBase.set("dir/c.swf");
    UrlResolution refused;
    EXPECT_FALSE(refused.set("x.swf", &relativeBase, 1));
    EXPECT_EQ(textOfUrlString(refused.url), "");
    EXPECT_TRUE(refused.set("http://h/x.swf", &relativeBase, 1));
    EXPECT_TRUE(hasUrlScheme("app-storage:/x"));
    EXPECT_FALSE(hasUrlScheme("1http://x"));
    EXPECT_FALSE(hasUrlScheme("/a:b"));

    UrlResolution schemeAndHost;
    ASSERT_TRUE(base.getSchemeAndHost(schemeAndHost));
    EXPECT_EQ(textOfUrlString(schemeAndHost.url), "http://example.com/");
    UrlResolution app;
    app.set("app:/Game.swf");
    EXPECT_FALSE(app.getSchemeAndHost(schemeAndHost));
}

TEST(UrlResolutionTest, ResolvesRelativeTexts) {
    struct Case {
        const char* base;
        const char* relative;
        bool directoryMode;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h/a/b/c.swf", "../d.swf", true, "http://h/a/d.swf"},
        {"http://h/a/b/c.swf", "../../../../d.swf", true, "http://h/d.swf"},
        {"http://h/a/b/c.swf", "/d.swf", true, "http://h/d.swf"},
        {"http://h", "d.swf", true, "http://h/d.swf"},
        {"http://h/a/b/c.swf", "https://o/x", true, "https://o/x"},
        {"http://h/a/c.swf?q=1", "d.swf", true, "http://h/a/d.swf"},
        {"http://h/a/c.swf", "d.swf", false, "http://h/a/c.swf/d.swf"},
        {"dir/c.swf", "/x", false, "/x"},
        {"http://h/a/", "\\\\server\\x", true, "\\\\server\\x"},
    };
    for (const Case& c : cases) {
        ZarvoString out;
        resolveRelativeUrl(c.base, c.relative, c.directoryMode, out);
        EXPECT_EQ(textOfUrlString(out), c.expected) << c.base << " + " << c.relative;
    }
}

TEST(UrlResolutionTest, ParentStepsAreRemovedBehindTheHost) {
    ZarvoString out;
    EXPECT_TRUE(removeDotDotSegments("http://h/a/%2e%2e/b?q=1", out));
    EXPECT_EQ(textOfUrlString(out), "http://h/b?q=1");
    EXPECT_TRUE(removeDotDotSegments("http://h/a/./b/../c/", out));
    EXPECT_EQ(textOfUrlString(out), "http://h/a/./c/");
    EXPECT_FALSE(removeDotDotSegments("http://h/..", out));
    EXPECT_EQ(textOfUrlString(out), "");
    EXPECT_FALSE(removeDotDotSegments("no-scheme/a/../b", out));

    // Paths of any number of segments (far past a hundred).
    std::string deep = "http://h";
    for (int i = 0; i < 300; i++)
        deep += "/s";
    for (int i = 0; i < 299; i++)
        deep += "/..";
    EXPECT_TRUE(removeDotDotSegments(deep.c_str(), out));
    EXPECT_EQ(textOfUrlString(out), "http://h/s");
}

TEST(UrlResolutionTest, TraversalIsFound) {
    struct Case {
        const char* path;
        bool strict;
        bool expected;
    };
    const Case cases[] = {
        {"a/../b", false, true},         {"a/b/../c", false, false},   {"a/b/../c", true, true},
        {"a/%2E%2e/b", false, true},     {"a/%c0%AE./b", false, true}, {"a%2f..%5cb", false, true},
        {"a/%u002e%u002E", false, true}, {"a/.../b", false, false},    {"a/b?x=/../..", true, false},
        {"a/..b/c", false, false},       {"", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasPathTraversal(c.path, c.strict), c.expected) << c.path << " strict " << c.strict;
}

TEST(UrlResolutionTest, TextHelpers) {
    ZarvoString out;
    escapeUrlForRequest("  a b \r\n", out);
    EXPECT_EQ(textOfUrlString(out), "a%20b");
    decodeDotAndSlashEscapes("%2E%2f%41", out);
    EXPECT_EQ(textOfUrlString(out), "./%41");
    stripDefaultPort("http://h:80/x", out);
    EXPECT_EQ(textOfUrlString(out), "http://h/x");
    stripDefaultPort("http://h:8080/x", out);
    EXPECT_EQ(textOfUrlString(out), "http://h:8080/x");
    stripDefaultPort("https://h:443/x", out);
    EXPECT_EQ(textOfUrlString(out), "https://h/x");
    EXPECT_TRUE(hasNonAsciiBeforeQuery("a\xC3\xA9?b"));
    EXPECT_FALSE(hasNonAsciiBeforeQuery("a?\xC3\xA9"));
    EXPECT_TRUE(canonicalizeUrlForCompare("HTTP://H//a\\\\b?q#f", out));
    EXPECT_EQ(textOfUrlString(out), "http://H/a/b");
    EXPECT_TRUE(canonicalizeUrlForCompare("FILE:////srv//x", out));
    EXPECT_EQ(textOfUrlString(out), "file:////srv/x");
    EXPECT_FALSE(canonicalizeUrlForCompare(nullptr, out));
    ZarvoString host;
    int32_t port = 0;
    parseDomainHost("u@[::1]:99/x", host, &port);
    EXPECT_EQ(textOfUrlString(host), "[::1]");
    EXPECT_EQ(port, 99);
}
