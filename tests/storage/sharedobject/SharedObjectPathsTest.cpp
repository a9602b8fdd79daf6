#include "storage/sharedobject/SharedObjectPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string escapedHighBytesOf(const char* text) {
    ZarvoString path(text);
    escapeHighBytes(path);
    return path.c_str();
}

std::string brokenComponentsOf(const std::string& text) {
    ZarvoString path(text.c_str());
    breakLongComponents(path);
    return path.c_str();
}

}  // namespace

TEST(SharedObjectPathsTest, NamesAreChecked) {
    const char* accepted[] = {"score", "a/b", "x.y", "[::1]x", "[fe80::1]"};
    for (const char* name : accepted)
        EXPECT_TRUE(isValidSharedObjectName(name)) << name;
    const char* refused[] = {"",    "a b", "a#b", "a:b", "a~b", "a&b",  "a\\b", "a;b",    "a\"b",
                             "a'b", "a,b", "a<b", "a>b", "a?b", "a//b", "../a", "a/../b", "a\x01"};
    for (const char* name : refused)
        EXPECT_FALSE(isValidSharedObjectName(name)) << name;
    EXPECT_FALSE(isValidSharedObjectName(nullptr));
}

TEST(SharedObjectPathsTest, NamesAreEscaped) {
    ZarvoString out;
    escapeSharedObjectName("a/b", out);
    EXPECT_STREQ(out.c_str(), "#a/b");
    escapeSharedObjectName("./score", out);
    EXPECT_STREQ(out.c_str(), "score");
    escapeSharedObjectName("/score", out);
    EXPECT_STREQ(out.c_str(), "score");
    escapeSharedObjectName("[::1]x", out);
    EXPECT_STREQ(out.c_str(), "[__1]x");
}

TEST(SharedObjectPathsTest, HighBytesAreEscapedUnlessAComponentIsAllHigh) {
    EXPECT_EQ(escapedHighBytesOf("a\xC3\xA9"), "aC#3A#9");
    EXPECT_EQ(escapedHighBytesOf("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(escapedHighBytesOf("/\xC3\xA9/a\xC3\xA9/x"), "/\xC3\xA9/aC#3A#9/x");
}

TEST(SharedObjectPathsTest, LongComponentsAreBrokenFromTheRight) {
    const std::string thirtyOne(31, 'a');
    EXPECT_EQ(brokenComponentsOf("/" + thirtyOne), "/" + thirtyOne);
    EXPECT_EQ(brokenComponentsOf("/b" + thirtyOne), "/b#/" + thirtyOne);
    const std::string seventy = std::string(10, 'c') + std::string(30, 'b') + thirtyOne;
    // Each piece to the left carries its "#" within its 31 characters.
    EXPECT_EQ(brokenComponentsOf("/" + seventy + "/x"),
              "/" + std::string(10, 'c') + "#/" + std::string(30, 'b') + "#/" + thirtyOne + "/x");
}

TEST(SharedObjectPathsTest, LongPathsHashCaseBlind) {
    ZarvoString lower;
    ZarvoString upper;
    hashLongPath("/host/path/name.sol", lower);
    hashLongPath("/HOST/Path/NAME.sol", upper);
    EXPECT_STREQ(lower.c_str(), upper.c_str());
    EXPECT_EQ(lower.length(), 18);
    ZarvoString single;
    hashLongPath("a", single);
    EXPECT_STREQ(single.c_str(), "##0000006100000061");
    ZarvoString two;
    hashLongPath("ab", two);
    // A = 'b' + rotl('a', 6), B = 'b' + rotl('a', 5).
    EXPECT_STREQ(two.c_str(), "##00000C82000018A2");
}

TEST(SharedObjectPathsTest, PathComponentsJoinWithOneSlash) {
    ZarvoString path("");
    appendSharedObjectPath(path, "host");
    EXPECT_STREQ(path.c_str(), "/host");
    appendSharedObjectPath(path, "//a");
    EXPECT_STREQ(path.c_str(), "/host/a");
    ZarvoString ends("/x/");
    appendSharedObjectPath(ends, "y");
    EXPECT_STREQ(ends.c_str(), "/x/y");
}
