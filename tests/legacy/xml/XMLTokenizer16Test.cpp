// The UTF-16 tokenizer: the grammar and statuses it shares with the 8-bit
// one, its spans and flags, its check-only attribute mode and its own entity
// rules.
#include "legacy/xml/XMLTokenizer16.h"

#include <gtest/gtest.h>

#include <string>

#include "memory/SystemMalloc.h"
#include "player/util/Utf8Conversion.h"

namespace {

struct Tokenizer16Options {
    int version = 7;
    bool ignoreWhite = false;
    bool useCodepage = false;
};

std::string utf8Of16(const char16_t* units) {
    char* text = utf16ToUtf8(units, false);
    std::string out(text);
    TXgc::systemFree(text);
    return out;
}

// Every token as "kind:span" with its flags (an end tag "/", a tag with
// "/>" "*", a text with "&" "&") and its attributes in list order as
// " name=value", then the final status.
std::string tokenize16(const std::u16string& text, Tokenizer16Options options = {}) {
    XMLTokenizer16 tokenizer;
    tokenizer.setInput(text.c_str(), options.version, options.useCodepage, options.ignoreWhite);
    XMLToken16 token;
    std::string out;
    for (int guard = 0; guard < 100; guard++) {
        const int status = tokenizer.nextToken(token);
        if (status != XMLTokenizer16::kNoError)
            return out + std::to_string(status);
        const std::u16string span = text.substr(size_t(token.offset()), size_t(token.length()));
        out += std::to_string(token.kind()) + ":" + utf8Of16(span.c_str());
        if (token.isEndTag())
            out += "/";
        if (token.isEmpty())
            out += "*";
        if (token.hasEntities())
            out += "&";
        for (const XMLTokenAttribute16* a = token.attributes(); a != nullptr; a = a->next)
            out += " " + utf8Of16(a->name) + "=" + utf8Of16(a->value);
        out += "|";
    }
    return out + "runaway";
}

TEST(XMLTokenizer16, SpansFlagsAndStatusesOfTheSharedGrammar) {
    const struct {
        const char16_t* text;
        int version;
        const char* tokens;
    } cases[] = {
        {u"<a><b/></a>", 7, "1:a|1:b*|1:/a/|-1"},
        {u"<a x=\"1\" y='2'>", 7, "1:a y=2 x=1|-1"},
        {u"<?XML version=\"1.0\"?><a>", 7, "4:<?XML version=\"1.0\"?>|1:a|-1"},
        {u"<?xml encoding=\"?>\"?>", 6, "4:<?xml encoding=\"?>|3:\"?>|-1"},
        {u"<!DOCTYPE d [<!ENTITY e \"x\">]><a>", 7, "5:<!DOCTYPE d [<!ENTITY e \"x\">]>|1:a|-1"},
        {u"<![CDATA[a&amp;]]b]]>c&d", 7, "6:a&amp;]]b|3:c&d&|-1"},
        {u"<!-- note -->word", 7, "3:word|-1"},
        {u"<!x>", 7, "1:!x|-1"},
        {u"<a b=\"&lt;&LT;\" c&amp;=\"\"/>", 7, "1:a* c&= b=<&LT;|-1"},
        {u"<\u00e9t\u00e9 \u00e0='\u20ac'>", 7, "1:\u00e9t\u00e9 \u00e0=\u20ac|-1"},
        {u"<![CDATA[a", 7, "-2"},
        {u"<?xml a", 7, "-3"},
        {u"<!DOCTYPE a <b>", 7, "-4"},
        {u"<!-- never closed", 7, "-5"},
        {u"<>", 7, "-6"},
        {u"<a", 7, "-6"},
        {u"<a b>", 7, "-6"},
        {u"<a b=c>", 7, "-6"},
        {u"<a b \x01=\"c\">", 7, "-6"},
        {u"<a b=\"c", 7, "-8"},
        {u"<a b=\"c<d\">", 7, "-8"},
        {u"<a b=\"1\n2\">", 6, "-8"},
        {u"<a b=\"1\n2\">", 7, "1:a b=1\n2|-1"},
        {u"", 7, "-1"},
    };
    for (const auto& c : cases) {
        Tokenizer16Options options;
        options.version = c.version;
        EXPECT_EQ(tokenize16(c.text, options), c.tokens) << utf8Of16(c.text) << " at version " << c.version;
    }
    XMLTokenizer16 unset;
    XMLToken16 token;
    EXPECT_EQ(unset.nextToken(token), XMLTokenizer16::kEndOfDocument);
}

// Statuses of every token up to the first that is not kNoError.
std::string statuses16(const std::u16string& text, XMLTokenizer16::AttributeMode mode, int version) {
    XMLTokenizer16 tokenizer;
    tokenizer.setInput(text.c_str(), version, false, false);
    tokenizer.setAttributeMode(mode);
    XMLToken16 token;
    std::string out;
    for (int status = XMLTokenizer16::kNoError; status == XMLTokenizer16::kNoError;) {
        status = tokenizer.nextToken(token);
        out += std::to_string(status) + (token.hasAttributes() ? "a " : " ");
    }
    return out;
}

TEST(XMLTokenizer16, CheckedAttributesKeepTheGrammarAndNameTheirSpans) {
    const struct {
        const char16_t* text;
        int version;
    } cases[] = {
        {u"<a x=\"1\" y='2'><b/></a>", 7},
        {u"<a b=\"c", 7},
        {u"<a b=c>", 7},
        {u"<a b>", 7},
        {u"<a b=\"c<d\">", 7},
        {u"<a b=\"1\n2\">", 6},
        {u"<a b=\"1\n2\">", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statuses16(c.text, XMLTokenizer16::AttributeMode::kCheck, c.version),
                  statuses16(c.text, XMLTokenizer16::AttributeMode::kCopy, c.version))
            << utf8Of16(c.text) << " at version " << c.version;
    }
    const std::u16string text = u"<a x=\"1\" c&amp;=\"\"/>";
    XMLTokenizer16 tokenizer;
    tokenizer.setInput(text.c_str(), 7, false, false);
    tokenizer.setAttributeMode(XMLTokenizer16::AttributeMode::kCheck);
    XMLToken16 token;
    ASSERT_EQ(tokenizer.nextToken(token), XMLTokenizer16::kNoError);
    EXPECT_TRUE(token.hasAttributes());
    EXPECT_EQ(token.attributes(), nullptr) << "nothing is copied";
    std::string names;
    for (const XMLAttributeName16& name : tokenizer.checkedAttributeNames())
        names += utf8Of16(text.substr(size_t(name.offset), size_t(name.length)).c_str()) +
                 (name.hasEntities ? "& " : " ");
    EXPECT_EQ(names, "x c&amp;& ") << "in the order of the tag";
}

TEST(XMLTokenizer16, BlanksFollowIgnoreWhiteAndTheVersion) {
    const char16_t* text = u" <a> x </a> ";
    EXPECT_EQ(tokenize16(text, {.version = 6, .ignoreWhite = true}), "1:a|3: x |1:/a/|-1");
    EXPECT_EQ(tokenize16(text, {.version = 5, .ignoreWhite = true}), "1:a|3: x |1:/a/|3:|-1")
        << "one empty text before the end";
    EXPECT_EQ(tokenize16(text), "3: |1:a|3: x |1:/a/|3: |-1");
}

TEST(XMLTokenizer16, EntitiesAreLowerCaseAndReferencesOneUnit) {
    const struct {
        const char16_t* text;
        int version;
        bool useCodepage;
        const char16_t* decoded;
    } cases[] = {
        {u"&lt;b&gt; &#65; &#x42; &bogus;", 7, false, u"<b> A B &bogus;"},
        {u"&AMP;&Quot;&amp;&quot;&apos;&nbsp;", 7, false, u"&AMP;&Quot;&\"'\u00a0"},
        {u"&#X41; a&b &#; &#x; &;", 7, false, u"&#X41; a&b &#; &#x; &;"},
        {u"&#x20AC;&#x1F600;&#xD800;", 7, false, u"\u20ac\uf600\xd800"},
        {u"&#65601;", 5, true, u"A"},
        {u"&#0;x", 7, false, u"x"},
        {u"&#128;", 7, true, u"\u00c4"},
        {u"&#x8140;", 7, true, u"\u00c5@"},
    };
    for (const auto& c : cases) {
        XMLTokenizer16 tokenizer;
        tokenizer.setInput(u"", c.version, c.useCodepage, false);
        std::u16string text(c.text);
        tokenizer.decodeEntities(text.data());
        EXPECT_EQ(std::u16string(text.c_str()), c.decoded) << utf8Of16(c.text);
    }
    // The counted form stops at its length, not at a NUL or an ";" beyond.
    XMLTokenizer16 tokenizer;
    std::u16string slice(u"&lt;\0&gt&gt;", 12);
    EXPECT_EQ(tokenizer.decodeEntities(slice.data(), 8), 5);
    EXPECT_EQ(slice.substr(0, 6), std::u16string(u"<\0&gt&", 6)) << "the unit after the length stays";
}

}  // namespace
