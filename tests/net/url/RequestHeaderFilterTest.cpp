// The check of script-supplied request headers: printable names and values,
// the refused names, merging, and the content type first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/url/RequestHeaderFilter.h"

namespace {

TEST(RequestHeaderFilter, AcceptedHeadersFollowTheContentTypeMostRecentFirst) {
    struct Case {
        std::vector<RequestHeaderPair> pairs;
        const char* contentType;  // null: none given
        const char* text;
    };
    const Case cases[] = {
        {{{"A", "1"}, {"B", "2"}}, nullptr, "application/x-www-form-urlencoded\r\nB: 2\r\nA: 1"},
        {{{"X-My_Header", "1"}}, "text/plain", "text/plain\r\nX-My_Header: 1"},
        {{{"x-a", "1"}, {"X-A", "2"}}, nullptr, "application/x-www-form-urlencoded\r\nx-a: 2"},
        {{{"Content-Type", "a/b"}}, "text/plain", "a/b"},
        {{{"X-S", "a b"}, {"", "v"}, {"N", ""}}, nullptr, "application/x-www-form-urlencoded\r\nX-S: a b"},
    };
    for (const Case& c : cases) {
        const std::string type = c.contentType != nullptr ? c.contentType : "";
        const RequestHeaderText built =
            buildHttpHeaderText(c.contentType != nullptr ? &type : nullptr, c.pairs, true);
        EXPECT_FALSE(built.refused) << c.text;
        EXPECT_EQ(built.text, c.text);
    }
}

TEST(RequestHeaderFilter, RefusedInputNamesTheOffenderOrIsDroppedWithoutErrors) {
    struct Case {
        RequestHeaderPair pair;
        const char* offending;
    };
    const Case cases[] = {
        {{"content_length", "1"}, "content_length"},
        {{"sec-fetch", "1"}, "sec-fetch"},
        {{"a b", "1"}, "a b"},
        {{"X", "caf\xC3\xA9"}, "caf\xC3\xA9"},
        {{"X", "a\tb"}, "a\tb"},
        {{"User-Agent", "x"}, "User-Agent"},
    };
    for (const Case& c : cases) {
        const RequestHeaderText reported = buildHttpHeaderText(nullptr, {c.pair, {"Ok", "1"}}, true);
        EXPECT_TRUE(reported.refused) << c.offending;
        EXPECT_EQ(reported.offending, c.offending);
        const RequestHeaderText quiet = buildHttpHeaderText(nullptr, {c.pair, {"Ok", "1"}}, false);
        EXPECT_EQ(quiet.text, "application/x-www-form-urlencoded\r\nOk: 1") << c.offending;
    }
    const std::string badType = "text/\x01";
    EXPECT_TRUE(buildHttpHeaderText(&badType, {}, true).refused);
    EXPECT_EQ(buildHttpHeaderText(&badType, {}, false).text, "application/x-www-form-urlencoded");
    // A filter that refuses nothing lets "Sec-" names through.
    const RequestHeaderText privileged =
        buildHttpHeaderText(nullptr, {{"sec-fetch", "1"}}, true, [](const std::string&) { return false; });
    EXPECT_EQ(privileged.text, "application/x-www-form-urlencoded\r\nsec-fetch: 1");
}

}  // namespace
