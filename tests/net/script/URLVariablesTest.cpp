// URL-encoded queries: the byte rules of escapeMultiByte and
// unescapeMultiByte, and URLVariables decoding and encoding them as script
// code sees it.
#include <string>

#include "net/script/URLRequestObject.h"
#include "net/script/UrlEncoding.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

TEST(UrlEncodingBytes, EscapesAndUnescapesByTheirByteRules) {
    EXPECT_EQ(urlencoding::escapeBytes("a b-\xC3\xBC"), "a%20b%2D%C3%BC");
    EXPECT_EQ(urlencoding::escapeBytes("Az09"), "Az09");
    struct Case {
        const char* text;
        const char* unescaped;
    };
    const Case cases[] = {
        {"%41%G1B", "A1B"},       {"%4G1", "1"},      {"a%2", "a"},   {"a%", "a"},
        {"%c3%A9x", "\xC3\xA9x"}, {"plain", "plain"}, {"%%41", "41"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlencoding::unescapeBytes(c.text), c.unescaped) << c.text;
}

class URLVariablesClassTest : public NetScriptTest {
protected:
    static Nerith::ScriptInstance* variables(PlayerAvmCore& core, PlayerToplevel* toplevel,
                                             const char* source) {
        return make(toplevel, Abc::URLVariables::kClassId,
                    {source != nullptr ? textValue(core, source) : Nerith::kNullObjectValue});
    }
};

TEST_F(URLVariablesClassTest, DecodedPairsBecomePropertiesAndEncodeAgain) {
    struct Case {
        const char* source;
        const char* name;
        const char* value;  // the property's text
        const char* encoded;
    };
    const Case cases[] = {
        {"a=1", "a", "1", "a=1"},
        {"x=a+b%20c", "x", "a b c", "x=a%20b%20c"},
        {"=v", "", "v", "=v"},
        {"k=", "k", "", "k="},
        {"k=v=w", "k", "v=w", "k=v%3Dw"},
        {"a=1&a=2&a=3", "a", "1,2,3", "a=1&a=2&a=3"},
        {"n%C3%A9=%C3%BC", "n\xC3\xA9", "\xC3\xBC", "n%C3%A9=%C3%BC"},
    };
    for (const Case& c : cases) {
        withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            Nerith::ScriptInstance* decoded = variables(core, toplevel, c.source);
            EXPECT_EQ(textOf(core, get(toplevel, decoded->toValue(), c.name)), c.value) << c.source;
            EXPECT_EQ(textOf(core, call(toplevel, decoded->toValue(), "toString")), c.encoded) << c.source;
        });
    }
}

TEST_F(URLVariablesClassTest, RepeatedNamesCollectAnArrayInOrder) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* decoded = variables(core, toplevel, "a=1&b=2&a=3");
        auto* values =
            static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, decoded->toValue(), "a")));
        ASSERT_EQ(values->getLength(), 2u);
        EXPECT_EQ(textOf(core, get(toplevel, decoded->toValue(), "b")), "2");
        set(toplevel, decoded->toValue(), "c", Nerith::kNullObjectValue);
        const std::string encoded = textOf(core, call(toplevel, decoded->toValue(), "toString"));
        // Enumeration order is the table's: compare the pairs, not their order.
        for (const char* pair : {"a=1", "a=3", "b=2", "c=null"})
            EXPECT_NE(encoded.find(pair), std::string::npos) << encoded;
        EXPECT_EQ(encoded.size(), std::string("a=1&a=3&b=2&c=null").size()) << encoded;
    });
}

TEST_F(URLVariablesClassTest, TextsWithoutPairsRaise2101AndKeepEarlierPairs) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const char* source : {"", "a=1&", "a"})
            EXPECT_EQ(raised(core, [&] { variables(core, toplevel, source); }).id, 2101) << source;
        Nerith::ScriptInstance* empty = variables(core, toplevel, nullptr);
        EXPECT_EQ(textOf(core, call(toplevel, empty->toValue(), "toString")), "");
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, empty->toValue(), "decode", {textValue(core, "a=1&b")}); }).id,
            2101);
        EXPECT_EQ(textOf(core, get(toplevel, empty->toValue(), "a")), "1");
    });
}

TEST_F(URLVariablesClassTest, VariablesAsGetDataGoIntoTheQuery) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* request =
            make(toplevel, Abc::URLRequest::kClassId, {textValue(core, "http://h/p")});
        set(toplevel, request->toValue(), "data", variables(core, toplevel, "q=a+b")->toValue());
        EXPECT_EQ(text(static_cast<PlayerScript::URLRequestObject*>(request)->getUrlWithData()),
                  "http://h/p?q=a%20b");
    });
}

}  // namespace
}  // namespace net_script_testing
