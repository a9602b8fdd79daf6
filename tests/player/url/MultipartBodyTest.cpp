// The multipart test of request bodies and the byte-string regular
// expressions it is written with.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/url/MultipartBody.h"
#include "player/url/RegexHelpers.h"

namespace {

const uint8_t* multipartBytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

std::string formField(const char* disposition) {
    return std::string("--B\r\nContent-Disposition: ") + disposition + "\r\n\r\nvalue\r\n--B--\r\n";
}

TEST(MultipartBodyTest, PlainFormFieldsPassAndEverythingElseIsFlagged) {
    const std::string plain = formField("form-data; name=\"a\"");
    const struct {
        const char* contentType;
        std::string body;
        int32_t flagged;
    } cases[] = {
        {"application/x-www-form-urlencoded", "--B\r\nanything", 0},
        {"multipart/form-data; boundary=B", plain, 0},
        {"multipart/form-data; boundary=B", formField("form-data; name=\"a\"; filename=\"f.txt\""), 1},
        {"multipart/form-data; boundary=\"B\"", plain, 0},
        {"multipart/form-data; boundary=\"B \"", "--B \r\n\r\nvalue\r\n--B --\r\n", 1},
        {"multipart/form-data; boundary=B", formField("form-data; name=\"a\"\nX-Bare: 1"), 1},
        {"multipart/form-data; boundary=B", plain.substr(0, plain.size() - 2) + " trailing\r\n", 1},
        {"multipart/form-data; boundary=B", "", 0},
        {"multipart/form-data; boundary=B", "x--B\r\n\r\nvalue\r\n--B--\r\n", 1},
        {"multipart/form-data; boundary=B", "preamble\r\n--B\r\n", 1},
        {"multipart/form-data; boundary=B",
         formField("form-data; name=\"a\"\r\nContent-Type: multipart/mixed"), 1},
        {"multipart/form-data", plain, 1},
        {"", plain, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkMultipartBody(c.contentType, multipartBytes(c.body), int32_t(c.body.size())),
                  c.flagged)
            << c.contentType << " | " << c.body;
    }
}

TEST(MultipartBodyTest, AllDashBoundariesMayFollowADashAtALineStart) {
    const std::string body = "---\r\n\r\nvalue\r\n-----\r\n";
    EXPECT_EQ(checkDelimiters(multipartBytes(body), int32_t(body.size()), "\\-", "-"), 1);
    EXPECT_EQ(checkDelimiters(multipartBytes(body), int32_t(body.size()), "B", "B"), 1);
    const std::string inside = "x--B\r\n";
    EXPECT_EQ(checkDelimiters(multipartBytes(inside), int32_t(inside.size()), "B", "B"), 0);
}

std::vector<std::string> splitPieces(const std::string& subject, const char* pattern,
                                     const char* flags = "") {
    std::vector<std::string> pieces;
    const int32_t count =
        regexSplit(multipartBytes(subject), int32_t(subject.size()), pattern, flags, &pieces);
    EXPECT_EQ(count, int32_t(pieces.size()));
    return pieces;
}

TEST(RegexHelpersTest, SplitReplaceAndFlags) {
    EXPECT_EQ(splitPieces("abc", ","), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(splitPieces(",a,b", ","), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(splitPieces("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(splitPieces("ab", "x*"), (std::vector<std::string>{"", "a", "b", ""}))
        << "an empty match moves on";
    std::string replaced;
    const std::string subject = "a,b,c,d";
    EXPECT_EQ(regexReplaceAll(multipartBytes(subject), int32_t(subject.size()), ",", "", "<>", &replaced), 3);
    EXPECT_EQ(replaced, "a<>b<>c<>d");

    RegexMatch match;
    const std::string lines = "x\nABC";
    EXPECT_EQ(regexMatch(multipartBytes(lines), int32_t(lines.size()), "^abc", "im", &match), 1);
    EXPECT_EQ(regexMatch(multipartBytes(lines), int32_t(lines.size()), "^abc", "i", &match), 0);
    EXPECT_EQ(regexMatch(multipartBytes(lines), int32_t(lines.size()), "abc", "g", &match), -1);
    EXPECT_EQ(regexMatch(multipartBytes(lines), int32_t(lines.size()), "(", "", &match), -1);
    EXPECT_EQ(regexMatch(multipartBytes(lines), int32_t(lines.size()), " A (B) ", "x", &match), 2);
    std::string group;
    EXPECT_EQ(regexGroup(multipartBytes(lines), match, 1, &group), 1);
    EXPECT_EQ(group, "B");
}

TEST(RegexHelpersTest, APatternThatBacktracksWithoutEndIsAnError) {
    const std::string subject = std::string(40, 'a') + "!";
    RegexMatch match;
    EXPECT_EQ(regexMatch(multipartBytes(subject), int32_t(subject.size()), "(a+)+$", "", &match), -1);
    std::vector<std::string> pieces;
    EXPECT_EQ(regexSplit(multipartBytes(subject), int32_t(subject.size()), "(a+)+$", "", &pieces), -1);
}

}  // namespace
