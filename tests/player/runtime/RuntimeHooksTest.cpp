#include "player/runtime/QORRuntimeHooks.h"

#include <string>

#include "platform/ios/player/CTPlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/player/runtime/RuntimeTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/errors/Exception.h"

namespace {

using Nerith::testing::Raised;

class RuntimeHooksTest : public runtime_testing::RuntimeTest {
protected:
    // body(core, hooks) inside the player's entry.
    template <class Body>
    void withHooks(Body&& body) {
        QORRuntime* runtime = startRuntime();
        PlayerScript::PlayerAvmCore* core = runtime->avmCore();
        PlayerEntryGuard guard(runtime->player());
        ASSERT_TRUE(guard.run([&] {
            ASSERT_NE(core->runtimeHooks(), nullptr);
            body(*core, *core->runtimeHooks());
        }));
    }
};

struct PermissionCase {
    const char* domain;
    const char* permission;
    bool allowed;
};

TEST_F(RuntimeHooksTest, PermissionsFollowTheCallingDomain) {
    const PermissionCase cases[] = {
        {"runtime", "clipboard", true},      {"runtime", "anything", true},
        {"application", "file", true},       {"application", "fileTemp", true},
        {"application", "httpAll", true},    {"application", "screen", true},
        {"application", "clipboard", false}, {"application", "FILE", false},
        {"remote", "file", false},
    };
    withHooks([&](PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks& hooks) {
        for (const PermissionCase& c : cases) {
            Nerith::Exception* refusal =
                hooks.checkPermission(core.internCString(c.permission), core.internCString(c.domain));
            EXPECT_EQ(refusal == nullptr, c.allowed) << c.domain << " " << c.permission;
            if (refusal != nullptr) {
                const Raised error = Nerith::testing::raisedOf(core, refusal->value());
                EXPECT_EQ(error.name, "SecurityError");
                EXPECT_EQ(error.message, c.permission);
            }
        }
    });
}

TEST_F(RuntimeHooksTest, TrustGivesTheApplicationsOwnDomainEveryPermission) {
    withHooks([&](PlayerScript::PlayerAvmCore& core, PlayerScript::RuntimeHooks& hooks) {
        core.setApplicationId(core.internCString("com.example.tiles"));
        Nerith::String* domain = core.internCString("com.example.tiles");
        Nerith::String* clipboard = core.internCString("clipboard");
        EXPECT_NE(hooks.checkPermission(clipboard, domain), nullptr);
        hooks.setTrustApplicationDomain(true);
        EXPECT_EQ(hooks.checkPermission(clipboard, domain), nullptr);
        EXPECT_NE(hooks.checkPermission(clipboard, core.internCString("com.example.other")), nullptr);
        EXPECT_EQ(Nerith::testing::text(hooks.applicationId()), "com.example.tiles");
        EXPECT_EQ(hooks.applicationIdentity(), nullptr);
    });
}

}  // namespace
