// The player library's package functions as script calls them: random
// bytes and their limits, and the SecurityError each denial of the URL
// scheme check stands for.
#include <string>

#include "net/script/UrlAccessErrors.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

class GlobalFunctionsTest : public PlayerScriptTest {
protected:
    // <qualified name>(args...) through the player library's domain.
    static Nerith::TaggedValue callFunction(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* name,
                                            std::initializer_list<Nerith::TaggedValue> args) {
        const Nerith::TaggedValue function =
            toplevel->getDefinitionByNameInDomain(toplevel->playerDomainEnv(), core.internCString(name));
        Nerith::TaggedValue argv[4] = {Nerith::kNullObjectValue};
        uint32_t argc = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++argc] = arg;
        return toplevel->callValue(function, argc, argv);
    }
};

TEST_F(GlobalFunctionsTest, RandomBytesComeUpTo1024AtATime) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto generate = [&](uint32_t count) {
            return callFunction(core, toplevel, "zarvo.crypto::generateRandomBytes", {core.uintToValue(count)});
        };
        Nerith::TaggedValue first = Nerith::kNullObjectValue;
        Nerith::TaggedValue second = Nerith::kNullObjectValue;
        const Raised error = raised(core, [&] {
            EXPECT_EQ(generate(0), Nerith::kNullObjectValue);
            first = generate(1024);
            second = generate(1024);
        });
        ASSERT_EQ(error.name, "") << error.message;
        auto* a = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(first));
        auto* b = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(second));
        EXPECT_EQ(a->get_length(), 1024u);
        EXPECT_EQ(a->get_position(), 0u);
        // Two draws of 8192 bits agree only by a broken source.
        EXPECT_NE(std::string(reinterpret_cast<const char*>(a->store().bytes()), 1024),
                  std::string(reinterpret_cast<const char*>(b->store().bytes()), 1024));
        const Raised tooMany = raised(core, [&] { generate(1025); });
        EXPECT_EQ(tooMany.name, "Error");
        EXPECT_EQ(tooMany.id, 2004);
        EXPECT_EQ(tooMany.message, "Error #2004: One of the parameters is invalid.");
    });
}

TEST_F(GlobalFunctionsTest, EachSchemeCheckDenialRaisesItsSecurityError) {
    struct Case {
        int32_t code;
        const char* target;
        const char* message;  // null: nothing is raised
    };
    const Case cases[] = {
        {2, "http://b.example/x", "Error #2193: Security sandbox violation: op: http://a.example/m.swf cannot "
                                  "access http://b.example/x."},
        {3, "http://b.example/x", "Error #2122: Security sandbox violation: op: http://a.example/m.swf cannot "
                                  "access http://b.example/x. A policy file is required, but the checkPolicyFile "
                                  "flag was not set when this media was loaded."},
        {4, "http://b.example/x", "Error #2123: Security sandbox violation: op: http://a.example/m.swf cannot "
                                  "access http://b.example/x. No policy files granted access."},
        {5, "file:///x", "Error #2148: SWF file http://a.example/m.swf cannot access local resource file:///x. "
                         "Only local-with-filesystem and trusted local SWF files may access local resources."},
        {6, "http://b.example/x", "Error #2028: Local-with-filesystem SWF file http://a.example/m.swf cannot "
                                  "access Internet URL http://b.example/x."},
        {7, "mhtml:x", "Error #2147: Forbidden protocol in URL mhtml:x."},
        {8, "http://b.example/x", "Error #2146: Security sandbox violation: http://a.example/m.swf cannot call "
                                  "op because the HTML/container parameter allowNetworking has the value all."},
        {9, "HTTPS://b.example:25/x", "Error #2156: Port 25 may not be accessed using protocol https. Calling "
                                      "SWF was http://a.example/m.swf."},
        {9, "ftp://b.example:25/x", "Error #2156: Port 25 may not be accessed using protocol ftp. Calling "
                                    "SWF was http://a.example/m.swf."},
        {9, "rtmp:x", "Error #2156: Port 80 may not be accessed using protocol <unknown>. Calling SWF was "
                      "http://a.example/m.swf."},
        {10, "javascript:x", "Error #2169: The method op may not be used for browser scripting.  The URL "
                             "javascript:x requested by http://a.example/m.swf is being ignored.  If you intend "
                             "to call browser script, use navigateToURL instead."},
        {11, "http://b.example/x", "Error #2176: Certain actions, such as those that display a pop-up window, "
                                   "may only be invoked upon user interaction, for example by a mouse click or "
                                   "button press."},
        {12, "http://b.example/x", "Error #3345: This operation is not permitted with content protected using "
                                   "Zarvo Access."},
        {0, "http://b.example/x", nullptr},
        {1, "http://b.example/x", nullptr},
        {13, "http://b.example/x", nullptr},
    };
    withToplevel(Debugger::kAttached, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        for (const Case& c : cases) {
            const Raised error = raised(core, [&] {
                PlayerScript::throwUrlAccessError(toplevel, c.code, "op", "http://a.example/m.swf", c.target);
            });
            if (c.message == nullptr) {
                EXPECT_EQ(error.name, "") << c.code;
                continue;
            }
            EXPECT_EQ(error.name, "SecurityError") << c.code;
            EXPECT_EQ(error.message, c.message);
        }
    });
}

}  // namespace
}  // namespace player_script_testing
