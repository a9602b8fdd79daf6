#include "net/security/IPAddress.h"

#include <gtest/gtest.h>

#include <string>

#include "player/util/ZarvoString.h"

namespace {

std::string canonicalTextOf(const char* text, int bracketMode) {
    IPAddress address;
    if (address.parse(text, bracketMode) == 0)
        return "<invalid>";
    ZarvoString out;
    address.toText(out);
    return out.c_str();
}

}  // namespace

TEST(IPAddressTest, CanonicalTexts) {
    struct Case {
        const char* text;
        int bracketMode;
        const char* expected;
    };
    const Case cases[] = {
        {"0:0:0:0:0:0:0:1", 0, "[::1]"},
        {"[0:0:0:0:0:0:0:1]", 1, "[::1]"},
        {"0:0:0:0:0:0:0:1", 1, "<invalid>"},
        {"[::1]", 0, "<invalid>"},
        {"::ffff:c000:0201", 0, "[::ffff:192.0.2.1]"},
        {"2001:DB8::0:1", 0, "[2001:db8:0:0:0:0:0:1]"},
        {"::", 0, "[::]"},
        {"::1.2.3.4", 0, "[::1.2.3.4]"},
        {"1::2::3", 0, "<invalid>"},
        {"1:2:3:4:5:6:7", 0, "<invalid>"},
        {"12345::", 0, "<invalid>"},
        {"010.1.2.3", 0, "10.1.2.3"},
        {"1.2.3", 0, "<invalid>"},
        {"1.2.3.4.5", 0, "<invalid>"},
        {"1.2.3.256", 0, "<invalid>"},
        {"", 0, "<invalid>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canonicalTextOf(c.text, c.bracketMode), c.expected) << c.text;
}

TEST(IPAddressTest, AddressClasses) {
    IPAddress address;
    ASSERT_EQ(address.parse("172.20.1.1", 0), 1);
    EXPECT_TRUE(address.isPrivate());
    address.parse("172.32.1.1", 0);
    EXPECT_FALSE(address.isPrivate());
    address.parse("fe80::1", 0);
    EXPECT_TRUE(address.isLinkLocal());
    address.parse("fec0::1", 0);
    EXPECT_TRUE(address.isPrivate());
    address.parse("8.8.8.8", 0);
    EXPECT_FALSE(address.isPrivate());
    address.parse("127.0.0.1", 0);
    EXPECT_TRUE(address.isLoopback());
}

TEST(IPAddressTest, UrlHostsBecomeCanonical) {
    struct Case {
        const char* url;
        int rewritten;
        const char* expected;
    };
    const Case cases[] = {
        {"HTTP://010.0.0.1/x", 1, "http://10.0.0.1/x"},
        {"http://[0:0::1]:8080/a", 1, "http://[::1]:8080/a"},
        {"http://example.com/a", 0, "http://example.com/a"},
        {"rtmp://1.2.3.4/a", 0, "rtmp://1.2.3.4/a"},
    };
    for (const Case& c : cases) {
        ZarvoString url(c.url);
        EXPECT_EQ(canonicalizeUrlHost(url), c.rewritten) << c.url;
        EXPECT_STREQ(url.c_str(), c.expected);
    }
    ZarvoString bare("example.com");
    canonicalizeHostUrl(bare);
    EXPECT_STREQ(bare.c_str(), "http://example.com");
    ZarvoString withPort("example.com:80");
    canonicalizeHostUrl(withPort);
    EXPECT_STREQ(withPort.c_str(), "example.com:80");
    ZarvoString numeric("::1");
    canonicalizeHostUrl(numeric);
    EXPECT_STREQ(numeric.c_str(), "::1");
}
