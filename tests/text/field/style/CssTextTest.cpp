#include "text/field/style/CssText.h"

#include <gtest/gtest.h>

namespace {

using csstext::CssRules;

// Rules written back as "sel{name=value|...}" in order, or "null".
std::string cssRulesShape(const std::string& css) {
    const std::optional<CssRules> rules = csstext::parseRules(css);
    if (!rules)
        return "null";
    std::string out;
    for (const auto& style : *rules) {
        out += style.selector + "{";
        for (size_t i = 0; i < style.properties.size(); ++i)
            out += (i ? "|" : "") + style.properties[i].first + "=" + style.properties[i].second;
        out += "}";
    }
    return out;
}

std::string cssSelectorList(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? ",s" : "s") + std::to_string(i);
    return out + "{a:b}";
}

TEST(CssRulesTest, ParsesTheSubsetAndRefusesMalformedText) {
    const struct {
        const char* css;
        const char* shape;
    } cases[] = {
        {"h1, H2 {color:#FF0000; font-size: 12px}",
         "h1{color=#FF0000|fontSize=12px}h2{color=#FF0000|fontSize=12px}"},
        {"p { color : red }", "p{color =red }"},
        {"/* c */ p {color:red}", "p{color=red}"},
        {"p { /* c */ color:red }", "null"},
        {"p { color: red", "null"},
        {"p { color: red;", "p{color=red}"},
        {"p {", "p{}"},
        {"p { ", "p{}"},
        {"", ""},
        {"/* never closed", ""},
        {"p", "null"},
        {"p q {a:b}", "null"},
        {"p {a:}", "p{a=}"},
        {"p {a:", "null"},
        {"p {a}", "null"},
        {"p {a:b\nc:d}", "p{a=b|c=d}"},
        {"p {a:1;a:2;b:3}", "p{a=2|b=3}"},
        {"p {a:1} q {b:2} P {c:3}", "p{c=3}q{b=2}"},
        {"p {margin-left:1;text-:2;-x:3}", "p{marginLeft=1|text-=2|X=3}"},
        {"p {a:b}  /* tail", "p{a=b}"},
        {"p {a /* x:y */ :b}", "p{a /* x:y */ =b}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cssRulesShape(c.css), c.shape) << c.css;
}

TEST(CssRulesTest, RuleTakesAtMostSixteenSelectors) {
    EXPECT_NE(cssRulesShape(cssSelectorList(16)), "null");
    EXPECT_EQ(cssRulesShape(cssSelectorList(17)), "null");
}

TEST(CssFontFamilyTest, JoinsItemsAndNamesGenericFamilies) {
    const struct {
        const char* list;
        const char* joined;  // null: no result
    } cases[] = {
        {"Sans-Serif, 'x', \"Times New Roman\"", "_sans,'x',Times New Roman"},
        {"\"a\" b", nullptr},
        {"serif,MONO", "_serif,_typewriter"},
        {"a ,, b ", "a ,b "},
        {"\"open", "open"},
        {"", nullptr},
        {" , ", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> joined = csstext::parseFontFamily(c.list);
        if (c.joined == nullptr)
            EXPECT_FALSE(joined.has_value()) << c.list;
        else
            EXPECT_EQ(joined.value_or("<none>"), c.joined) << c.list;
    }
}

TEST(CssColorTest, ReadsHashAndUpToSixHexDigits) {
    const struct {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"#FF0000", 0xFF0000}, {"#fff", 0xFFF},       {"#", 0},
        {"#1234567", 0},       {"00ff00", 0},         {"#00ff00  ", 0xFF00},
        {"#00ff00;", 0},       {"#aBc\t\r\n", 0xABC}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csstext::parseColor(c.text), c.color) << c.text;
}

}  // namespace
