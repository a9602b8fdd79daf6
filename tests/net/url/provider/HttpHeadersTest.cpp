// Header blocks, the request's method and body rules, and referrers.
#include <gtest/gtest.h>

#include "net/url/HttpHeaders.h"
#include "player/util/ZarvoString.h"

namespace net_provider_testing {
namespace {

TEST(HttpHeadersBlockTest, KindsBuildTheirBlocks) {
    EXPECT_STREQ(HttpHeaders("A: 1", HttpHeaders::kHeaderLines).text(), "A: 1\r\n");
    EXPECT_STREQ(HttpHeaders("text/xml", HttpHeaders::kContentType).text(), "Content-Type: text/xml\r\n");
    EXPECT_STREQ(HttpHeaders("text/xml\r\n\r\nX: y\r\n", HttpHeaders::kRequestText).text(), "X: y\r\n");
    EXPECT_FALSE(HttpHeaders("text/xml\r\n", HttpHeaders::kRequestText).hasHeaders());
    EXPECT_FALSE(HttpHeaders("", HttpHeaders::kHeaderLines).hasHeaders());
    EXPECT_FALSE(HttpHeaders("A: 1", 7).hasHeaders());
}

TEST(HttpHeadersBlockTest, ValuesOfOneNameAreJoined) {
    HttpHeaders headers("Content-Type: a\r\ncontent-type:\tb\r\nOther: c\r\nContent-Type: tail", 0);
    ZarvoString value;
    EXPECT_TRUE(headers.getHeaderValue("Content-Type", value));
    EXPECT_STREQ(value.c_str(), "a, b, tail") << "the block's own line end closes the last value";
    ZarvoString none;
    EXPECT_FALSE(headers.getHeaderValue("Missing", none));
}

TEST(HttpHeadersBlockTest, NamesNeedAColonOnEveryLine) {
    std::vector<std::string> names;
    EXPECT_TRUE(HttpHeaders("A: 1\r\nB: 2\r\n", 0).getHeaderNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(HttpHeaders("A: 1\r\nbroken\r\n", 0).getHeaderNames(names));
    EXPECT_TRUE(names.empty());
}

TEST(HttpHeadersBlockTest, ReferrersFollowTheSchemeRules) {
    EXPECT_TRUE(refererAllowed("https://a/", "https://b/"));
    EXPECT_FALSE(refererAllowed("http://a/", "https://b/"));
    EXPECT_TRUE(refererAllowed("https://a/", "HTTP://b/"));
    EXPECT_TRUE(refererAllowed("http://a/", "app:/Game.swf"));
    EXPECT_FALSE(refererAllowed("http://a/", "file:///Game.swf"));
}

}  // namespace
}  // namespace net_provider_testing
