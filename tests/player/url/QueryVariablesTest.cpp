// URL-encoded variable text: one character's decoding, the pairs set on a
// legacy object, the clicktag notice and the code-page switch.
#include <string>
#include <vector>

#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/url/QueryVariables.h"
#include "player/util/ZarvoString.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using player_testing::PlayerTest;

struct DecodeOptions {
    int32_t version = 9;
    bool useCodepage = false;
    bool keepNulEscape = false;
    bool keepReserved = false;
    bool codepageRuns = false;
};

std::string decodeAllOf(const char* text, DecodeOptions options) {
    ZarvoString out("");
    for (const char* p = text; *p != 0;)
        p = urlDecodeChar(p, out, options.version, options.useCodepage, options.keepNulEscape,
                          options.keepReserved, options.codepageRuns);
    return std::string(out.c_str(), size_t(out.length()));
}

TEST(QueryVariableDecodingTest, EachEscapeDecodesOrDropsByItsRule) {
    struct Case {
        const char* text;
        DecodeOptions options;
        std::string expected;
    } cases[] = {
        {"John+Smith", {}, "John Smith"},
        {"John+Smith", {.keepReserved = true}, "John+Smith"},
        {"%00", {.version = 8}, std::string(1, '\0')},
        {"%00", {.version = 8, .keepNulEscape = true}, "%00"},
        {"%00", {.version = 9}, "%00"},
        {"%26%41%3d%25%2B", {.keepReserved = true}, "%26A%3d%25%2B"},
        {"%26%41", {}, "&A"},
        {"%zz", {}, "z"},
        {"%4zq", {}, "q"},
        {"a%z", {}, "az"},
        {"a%", {}, "a"},
        {"a%4", {}, "a"},
        // A UTF-8 sequence passes whole from SWF 6 on, unless code-page text.
        {"%C3\xC3\xA9", {.version = 6}, "\xC3\xC3\xA9"},
        {"\xC3", {.version = 6}, "\xC3"},
        // A run of escapes is one code-page (Windows Latin-1) text; a malformed
        // escape drops the whole run.
        {"%E9%8E", {.codepageRuns = true}, "\xC3\xA9\xC5\xBD"},
        {"%E9%8E%zzx", {.codepageRuns = true}, "zx"},
        {"%E9%4", {.codepageRuns = true}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeAllOf(c.text, c.options), c.expected) << c.text;
}

class ClickTagRecorder final : public CorePlayer::EventListener {
public:
    void onBackground(CorePlayer*) override {}
    void onForeground(CorePlayer*) override {}
    void onOffscreen(CorePlayer*) override {}
    void onOnscreen(CorePlayer*) override {}
    void onForcedPause(CorePlayer*) override {}
    void onForcedResume(CorePlayer*) override {}
    void onPause(CorePlayer*) override {}
    void onResume(CorePlayer*) override {}
    void onClickTag(CorePlayer*, const char* text) override { texts.emplace_back(text); }

    std::vector<std::string> texts;
};

std::string memberText(ScriptObject* object, const char* name) {
    ScriptMember* member = object->findMemberByNameSensitive(name);
    if (member == nullptr)
        return "<none>";
    char* text = member->value.atom().toUtf8Copy();
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

// The run decoder copies plain runs and escapes in blocks: it must give
// what urlDecodeChar gives byte by byte, and stop where the loop would.
TEST(QueryVariableDecodingTest, TheRunDecoderAgreesWithTheByteDecoder) {
    // The last text runs past several of the decoder's 256-byte blocks.
    std::string longText;
    for (int i = 0; i < 200; i++)
        longText += "ab+%41\xC3\xA9#";
    const char* const texts[] = {
        "John+Smith&x", "a%41b%zz%4zc%", "%00%C3%A9=v", "J\xC3\xB6rg&", "x#y&z", "%2", "%%41", "%3D=%26",
        longText.c_str(),
    };
    for (const char* text : texts) {
        for (const int32_t version : {8, 9}) {
            for (const bool useCodepage : {false, true}) {
                ZarvoString expected(8);
                const char* stop = text;
                while (*stop != 0 && *stop != '&' && *stop != '=')
                    stop = urlDecodeChar(stop, expected, version, useCodepage, false, false, false);
                ZarvoString decoded(8);
                EXPECT_EQ(urlDecodeUntil(text, "&=", decoded, version, useCodepage, false), stop) << text;
                EXPECT_EQ(std::string(decoded.text(), size_t(decoded.length())),
                          std::string(expected.text(), size_t(expected.length())))
                    << text << " SWF " << version << (useCodepage ? " code page" : "");
            }
        }
    }
}

using QueryVariablesTest = PlayerTest;

TEST_F(QueryVariablesTest, PairsWithANameBecomeStringMembers) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        struct Case {
            const char* text;
            std::vector<std::pair<const char*, const char*>> members;
            uint32_t count;
        } cases[] = {
            {"a=1&b=2", {{"a", "1"}, {"b", "2"}}, 2},
            {"a&b=2", {{"a", ""}, {"b", "2"}}, 2},
            {"&&=x", {}, 0},
            {"=x", {}, 0},
            {"name=John+Smith&x=%41%2", {{"name", "John Smith"}, {"x", "A"}}, 2},
        };
        for (const Case& c : cases) {
            ScriptObject* target = player.newScriptObject(8);
            decodeQueryVariables(target, c.text, false, 9, false, false, nullptr, false);
            EXPECT_EQ(target->memberCount(), c.count) << c.text;
            for (const auto& [name, value] : c.members)
                EXPECT_EQ(memberText(target, name), value) << c.text << " " << name;
        }
        ScriptObject* target = player.newScriptObject(8);
        decodeQueryVariables(target, "a=1#b=2", false, 9, false, false, nullptr, true);
        EXPECT_EQ(target->memberCount(), 1u) << "a stopping hash ends the text";
        decodeQueryVariables(target, nullptr, false, 9, false, false, nullptr, false);
    }));
}

TEST_F(QueryVariablesTest, AClicktagAtTheStartOrAfterASeparatorNotifiesTheListeners) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ClickTagRecorder recorder;
        player.addEventListener(&recorder);
        const struct {
            const char* text;
            bool notifies;
        } cases[] = {
            {"clicktag=http://x.invalid/", true},
            {"a=1;clickTAG=x", true},
            {"a=1&ClickTag=x", true},
            {"xclicktag=x", false},
            {"a=1&xclicktag=x&clicktag=y", false},
        };
        for (const auto& c : cases) {
            recorder.texts.clear();
            decodeQueryVariables(player.newScriptObject(8), c.text, false, 9, false, false, nullptr, false);
            EXPECT_EQ(recorder.texts, c.notifies ? std::vector<std::string>{c.text} : std::vector<std::string>{})
                << c.text;
        }
        player.removeEventListener(&recorder);
    }));
}

TEST_F(QueryVariablesTest, TheUseCodepageWordSwitchesCodePageDecodingOn) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            const char* text;
            bool scanOnlyWithEscapes;
            bool codePage;
        } cases[] = {
            {"v=%E9&USECODEPAGE=true", false, true},
            {"v=%E9&useCodepage_TRUE", true, true},
            {"v=\xE9zz&useCodepage=true", true, false},
            {"v=%E9&usecodepage", false, false},
            {"v=%E9&usecodepage=", false, false},
        };
        // Windows Latin-1 0xE9 is "\xC3\xA9"; without the switch the byte stays
        // a UTF-8 byte of its own.
        for (const auto& c : cases) {
            ScriptObject* target = player.newScriptObject(8);
            decodeQueryVariables(target, c.text, false, 9, c.scanOnlyWithEscapes, false, nullptr, false);
            EXPECT_EQ(memberText(target, "v").rfind("\xC3\xA9", 0) == 0, c.codePage) << c.text;
        }
    }));
}

}  // namespace
