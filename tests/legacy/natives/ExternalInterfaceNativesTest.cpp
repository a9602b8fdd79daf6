// The legacy ExternalInterface helpers (class 14): the texts of the value
// format, the container's queries, and evaluations and call-outs that a
// refused caller sees as null, never as an error.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "extensions/ExternalInterfaceHost.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

class AnsweringContainer final : public ExternalInterfaceContainer {
public:
    std::optional<std::string> evaluate(const std::string& script) override {
        evaluated.push_back(script);
        return "page:" + script;
    }
    std::optional<std::string> callOut(const std::string& request) override { return "out:" + request; }
    std::vector<std::string> evaluated;
};

class ExternalInterfaceNativesTest : public NativeTest {
protected:
    static ScriptAtom call(CorePlayer& player, intptr_t method, std::initializer_list<ScriptAtom> arguments = {}) {
        std::vector<ScriptAtom> argv(arguments);
        NativeCallInfo info{};
        info.player = &player;
        info.timeline = player.rootPlayer();
        info.argc = int32_t(argv.size());
        info.argv = argv.data();
        info.methodIndex = method;
        ExternalInterfaceNatives::dispatch(&info);
        return info.result;
    }
    static ScriptAtom text(CorePlayer& player, const char* value) {
        ScriptAtom atom;
        atom.setCString(&player, value, 8);
        return atom;
    }
};

TEST_F(ExternalInterfaceNativesTest, TextsAreEscapedUnescapedAndQuotedInOnePass) {
    withNatives(8, [&](CorePlayer& player) {
        struct Case {
            intptr_t method;
            const char* in;
            const char* out;
        };
        const Case cases[] = {
            {5, "<a href=\"x\">'&'</a>", "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;"},
            {6, "&lt;&amp;lt;&quot;&apos;&gt;&x;&", "<&lt;\"'>&x;&"},
            {7, "a\"b\nc\rd\\e", "a\\\"b\\nc\\rd\\e"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(textOf(call(player, c.method, {text(player, c.in)})), c.out) << c.method << " " << c.in;
    });
}

TEST_F(ExternalInterfaceNativesTest, WithoutAContainerNothingAnswers) {
    withNatives(8, [&](CorePlayer& player) {
        EXPECT_FALSE(call(player, 100).booleanValue());
        EXPECT_TRUE(call(player, 100).isBoolean());
        EXPECT_FALSE(call(player, 8).booleanValue());
        EXPECT_TRUE(call(player, 1).isNull());
        EXPECT_TRUE(call(player, 3, {text(player, "1 + 1")}).isNull());
        EXPECT_TRUE(call(player, 4, {text(player, "<invoke/>")}).isNull());
        call(player, 0);
        EXPECT_TRUE(player.externalInterfaceHost()->isInitialised());
    });
}

TEST_F(ExternalInterfaceNativesTest, AContainerAnswersOnlyCallersThatMayScriptIt) {
    withNatives(8, [&](CorePlayer& player) {
        AnsweringContainer container;
        player.externalInterfaceHost()->setContainer(&container);
        EXPECT_TRUE(call(player, 100).booleanValue());
        call(player, 0);
        call(player, 0);
        ASSERT_EQ(container.evaluated.size(), 1u) << "the page functions once";
        EXPECT_NE(container.evaluated[0].find("__zarvo__toXML = function"), std::string::npos);
        EXPECT_EQ(textOf(call(player, 3, {text(player, "f()")})), "page:f()");
        EXPECT_EQ(textOf(call(player, 4, {text(player, "<invoke/>")})), "out:<invoke/>");

        UrlResolution url;
        ASSERT_TRUE(url.set("http://elsewhere.example/m.swf"));
        player.setAllowNetworking(1);
        player.setCurrentSecurityContext(player.securityContexts().getContext(
            player.gc(), url, 8, true, SecurityContextTable::kDefaultHint, nullptr));
        EXPECT_TRUE(call(player, 3, {text(player, "g()")}).isNull()) << "refused: null, no error";
        EXPECT_TRUE(call(player, 4, {text(player, "<invoke/>")}).isNull());
        EXPECT_EQ(container.evaluated.size(), 2u);
        player.externalInterfaceHost()->setContainer(nullptr);
    });
}

}  // namespace
}  // namespace natives_testing
