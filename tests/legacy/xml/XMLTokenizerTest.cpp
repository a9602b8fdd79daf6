// The player's lenient tokenizer: token kinds, the version rules of blanks
// and attribute values, entity decoding and every status code.
#include "legacy/xml/XMLTokenizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct TokenizerOptions {
    int version = 7;
    bool ignoreWhite = false;
    bool condenseWhite = false;
    bool useCodepage = false;
};

// Every token as "kind:text" (element tags with "/>" get a trailing "*" and
// their attributes in list order as " name=value"), then the final status.
std::string tokenizeAll(const char* text, TokenizerOptions options = {}) {
    XMLTokenizer tokenizer;
    tokenizer.setInput(const_cast<char*>(text), options.version, options.useCodepage, true,
                       options.ignoreWhite);
    tokenizer.setCondenseWhite(options.condenseWhite);
    XMLToken token;
    std::string out;
    for (int guard = 0; guard < 100; guard++) {
        const int status = tokenizer.nextToken(token, XMLTokenizer::kPlayerEntities);
        if (status != XMLTokenizer::kNoError)
            return out + std::to_string(status);
        out += std::to_string(token.kind()) + ":" + token.text();
        if (token.isEmpty())
            out += "*";
        for (const XMLTokenAttribute* a = token.attributes(); a != nullptr; a = a->next)
            out += std::string(" ") + a->name + "=" + a->value;
        out += "|";
    }
    return out + "runaway";
}

TEST(XMLTokenizer, TokensOfEachKind) {
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"<a><b/></a>", "1:a|1:b*|1:/a|-1"},
        {"<a x=\"1\" y='2'>", "1:a y=2 x=1|-1"},
        {"<?XML version=\"1.0\"?><a>", "4:<?XML version=\"1.0\"?>|1:a|-1"},
        {"<!DOCTYPE d [<!ENTITY e \"x\">]><a>", "5:<!DOCTYPE d [<!ENTITY e \"x\">]>|1:a|-1"},
        {"<![CDATA[a]]b]]>c", "6:a]]b|3:c|-1"},
        {"<!-- note -->word", "3:word|-1"},
        {"<!x>", "1:!x|-1"},
        {"<a b=\"&lt;\"/>", "1:a* b=<|-1"},
        {"<a/ >", "1:a/|-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenizeAll(c.text), c.tokens) << c.text;
}

TEST(XMLTokenizer, StatusCodesOfMalformedText) {
    const struct {
        const char* text;
        int version;
        const char* tokens;
    } cases[] = {
        {"<![CDATA[a", 7, "-2"},
        {"<?xml a", 7, "-3"},
        {"<!DOCTYPE a <b>", 7, "-4"},
        {"<!-- never closed", 7, "-5"},
        {"<>", 7, "-6"},
        {"<a", 7, "-6"},
        {"<a b>", 7, "-6"},
        {"<a b=c>", 7, "-6"},
        {"<a b \x01=\"c\">", 7, "-6"},
        {"<a b=\"c", 7, "-8"},
        {"<a b=\"c<d\">", 7, "-8"},
        {"<a b=\"1\n2\">", 6, "-8"},
        {"<a b=\"1\n2\">", 7, "1:a b=1\n2|-1"},
        {"x<a b=\"1\r2\">", 5, "3:x|-8"},
    };
    for (const auto& c : cases) {
        TokenizerOptions options;
        options.version = c.version;
        EXPECT_EQ(tokenizeAll(c.text, options), c.tokens) << c.text << " at version " << c.version;
    }
}

TEST(XMLTokenizer, BlanksFollowIgnoreWhiteAndTheVersion) {
    const char* text = " <a> x </a> ";
    TokenizerOptions six{.version = 6, .ignoreWhite = true};
    EXPECT_EQ(tokenizeAll(text, six), "1:a|3: x |1:/a|-1");
    TokenizerOptions five{.version = 5, .ignoreWhite = true};
    EXPECT_EQ(tokenizeAll(text, five), "1:a|3: x |1:/a|3:|-1") << "one empty text before the end";
    EXPECT_EQ(tokenizeAll(text), "3: |1:a|3: x |1:/a|3: |-1");
    TokenizerOptions condensed{.condenseWhite = true};
    EXPECT_EQ(tokenizeAll("a \t\r\n b<c>", condensed), "3:a b|1:c|-1");
}

TEST(XMLTokenizer, EntitiesAndCharacterReferences) {
    const struct {
        const char* text;
        int version;
        const char* decoded;
    } cases[] = {
        {"&lt;b&gt; &#65; &#x42; &bogus;", 7, "<b> A B &bogus;"},
        {"&AMP;&Quot;&apos;", 7, "&\"'"},
        {"&#X41; a&b", 7, "&#X41; a&b"},
        {"&nbsp;", 7, "\xA0"},
        {"&#160;&#x20AC;", 7, "\xC2\xA0\xE2\x82\xAC"},
        {"&#xD800;", 7, "\xEF\xBF\xBD"},
        {"&#160;", 5, "\xA0"},
        {"&#x8140;", 5, "\x81\x40"},
        {"&#;&#x;", 7, "&#;&#x;"},
    };
    for (const auto& c : cases) {
        TokenizerOptions options;
        options.version = c.version;
        EXPECT_EQ(tokenizeAll(c.text, options), std::string("3:") + c.decoded + "|-1") << c.text;
    }
    TokenizerOptions codepage{.version = 7, .useCodepage = true};
    EXPECT_EQ(tokenizeAll("&#128;", codepage), "3:\xC3\x84|-1") << "Mac Roman 80 is U+00C4";
}

TEST(XMLTokenizer, AttributeReadersAndTheLastOfARepeatedName) {
    XMLTokenizer tokenizer;
    char text[] = "<font SIZE=\"+2\" size=\" 12pt\" letterSpacing=\"1.5\" bad=\"x\" hex=\"0x10\">";
    tokenizer.setInput(text, 8, false, true, false);
    XMLToken token;
    ASSERT_EQ(tokenizer.nextToken(token, XMLTokenizer::kPlayerEntities), XMLTokenizer::kNoError);
    int32_t size = 0;
    EXPECT_TRUE(token.getAttributeInt("Size", &size));
    EXPECT_EQ(size, 12) << "the last size attribute of the tag";
    EXPECT_FALSE(token.getAttributeInt("bad", &size));
    EXPECT_FALSE(token.getAttributeInt("missing", &size));
    double spacing = 0;
    EXPECT_TRUE(token.getAttributeNumber("letterspacing", &spacing));
    EXPECT_EQ(spacing, 1.5);
    EXPECT_TRUE(token.getAttributeNumber("hex", &spacing));
    EXPECT_EQ(spacing, 16);
    EXPECT_TRUE(token.getAttributeNumber("bad", &spacing));
    EXPECT_TRUE(std::isnan(spacing));
    EXPECT_FALSE(token.getAttributeNumber("missing", &spacing));
    EXPECT_EQ(token.getAttribute("missing"), nullptr);
}

TEST(XMLTokenizer, LongTextsLeaveTheTokenBuffer) {
    const std::string word(100, 'w');
    EXPECT_EQ(tokenizeAll(("<" + word + ">" + word).c_str()), "1:" + word + "|3:" + word + "|-1");
    EXPECT_EQ(tokenizeAll(""), "-1");
    XMLTokenizer unset;
    XMLToken token;
    EXPECT_EQ(unset.nextToken(token, XMLTokenizer::kPlayerEntities), XMLTokenizer::kEndOfDocument);
}

}  // namespace
