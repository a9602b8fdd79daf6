// Security, SecurityDomain, the loading contexts and ProductManager as
// content code of each sandbox sees them.
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/system/ProductManagerObjects.h"
#include "tests/player/script/system/SystemCallerSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;

using SecurityClassesTest = SystemCallerTest;

// new cls(args...) as the caller's code makes it.
TaggedValue constructOf(SystemCaller& caller, uint32_t classId, std::initializer_list<TaggedValue> args = {}) {
    TaggedValue argv[4] = {caller.classValue(classId)};
    uint32_t count = 0;
    for (TaggedValue arg : args)
        argv[++count] = arg;
    return caller.toplevel->constructValue(argv[0], count, argv);
}

TaggedValue property(SystemCaller& caller, TaggedValue object, const char* name) {
    return caller.toplevel->getPublicProperty(object, caller.core.internCString(name));
}

// Application content may not grant domains at all, whatever it passes;
// other content grants each text, "null" for null.
TEST_F(SecurityClassesTest, AllowDomainRefusesApplicationContentBeforeCountingArguments) {
    const struct {
        int32_t sandbox;
        const char* method;
        uint32_t argumentCount;
        const char* name;
        int32_t id;
        size_t granted;
    } cases[] = {{kApplicationSandbox, "allowDomain", 0, "SecurityError", 3207, 0},
                 {kApplicationSandbox, "allowInsecureDomain", 1, "SecurityError", 3207, 0},
                 {kRemoteSandbox, "allowDomain", 0, "ArgumentError", 2001, 0},
                 {kRemoteSandbox, "allowDomain", 2, "", -1, 2},
                 {kRemoteSandbox, "allowInsecureDomain", 1, "", -1, 1}};
    for (const auto& c : cases) {
        asContentOf(c.sandbox, [&](SystemCaller& caller) {
            const Raised error = raised(caller.core, [&] {
                if (c.argumentCount == 0)
                    caller.call(Abc::Security::kClassId, c.method);
                else if (c.argumentCount == 1)
                    caller.call(Abc::Security::kClassId, c.method, {caller.string("*")});
                else
                    caller.call(Abc::Security::kClassId, c.method,
                                {caller.string("www.example.invalid"), Nerith::kNullObjectValue});
            });
            EXPECT_EQ(error.name, c.name) << c.sandbox << " " << c.method << " " << c.argumentCount;
            EXPECT_EQ(error.id, c.id) << c.sandbox << " " << c.method << " " << c.argumentCount;
            const AllowList& granted = caller.content->securityContext()->allowList();
            ASSERT_EQ(granted.size(), c.granted);
            for (const AllowEntry& entry : granted)
                EXPECT_EQ(entry.insecure, std::string(c.method) == "allowInsecureDomain");
        });
    }
}

TEST_F(SecurityClassesTest, ExactSettingsCannotChangeOnceUsed) {
    asContentOf(kRemoteSandbox, [](SystemCaller& caller) {
        caller.set(Abc::Security::kClassId, "exactSettings", Nerith::kFalseValue);
        EXPECT_EQ(caller.get(Abc::Security::kClassId, "exactSettings"), Nerith::kFalseValue);
        caller.content->securityContext()->lockExactSettings();
        const Raised error = raised(
            caller.core, [&] { caller.set(Abc::Security::kClassId, "exactSettings", Nerith::kTrueValue); });
        EXPECT_EQ(error.name, "SecurityError");
        EXPECT_EQ(error.id, 2054);
        EXPECT_EQ(caller.get(Abc::Security::kClassId, "exactSettings"), Nerith::kFalseValue);
    });
}

// Without a hosting page there is no page domain; without a root content
// nothing may set disableAVM1Loading, and the administrator's value wins.
TEST_F(SecurityClassesTest, PageDomainAndDisableAVM1LoadingFollowThePlayer) {
    asContentOf(kRemoteSandbox, [&](SystemCaller& caller) {
        EXPECT_TRUE(Nerith::isNull(caller.get(Abc::Security::kClassId, "pageDomain")));
        EXPECT_EQ(caller.get(Abc::Security::kClassId, "disableAVM1Loading"), Nerith::kFalseValue);
        const Raised error = raised(caller.core, [&] {
            caller.set(Abc::Security::kClassId, "disableAVM1Loading", Nerith::kTrueValue);
        });
        EXPECT_EQ(error.id, 2110);
        EXPECT_FALSE(caller.player.disableAVM1Loading());
        caller.player.globals()->admin.disableAVM1Loading = 1;
        EXPECT_EQ(caller.get(Abc::Security::kClassId, "disableAVM1Loading"), Nerith::kTrueValue);
        caller.player.globals()->admin.disableAVM1Loading = -1;
    });
}

TEST_F(SecurityClassesTest, TheSandboxNamesAndPanelsAreConstants) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* text;
        } constants[] = {{Abc::Security::kClassId, "REMOTE", "remote"},
                         {Abc::Security::kClassId, "LOCAL_WITH_FILE", "localWithFile"},
                         {Abc::Security::kClassId, "LOCAL_WITH_NETWORK", "localWithNetwork"},
                         {Abc::Security::kClassId, "LOCAL_TRUSTED", "localTrusted"},
                         {Abc::Security::kClassId, "APPLICATION", "application"},
                         {Abc::SecurityPanel::kClassId, "SETTINGS_MANAGER", "settingsManager"},
                         {Abc::SecurityPanel::kClassId, "LOCAL_STORAGE", "localStorage"},
                         {Abc::SecurityPrivilege::kClassId, "FILE_PATHACCESS", "filePathAccess"},
                         {Abc::SecurityPrivilege::kClassId, "SCREEN", "screen"}};
        for (const auto& c : constants)
            EXPECT_EQ(caller.textOf(caller.get(c.classId, c.name)), c.text) << c.name;
        const Raised made = raised(caller.core, [&] { constructOf(caller, Abc::Security::kClassId); });
        EXPECT_EQ(made.id, 2012);
    });
}

// allowCodeImport is false only for application content; the two names
// are one value.
TEST_F(SecurityClassesTest, ALoaderContextAllowsCodeImportOutsideTheApplicationSandbox) {
    for (const int32_t sandbox : {kApplicationSandbox, kRemoteSandbox}) {
        asContentOf(sandbox, [&](SystemCaller& caller) {
            const bool expected = sandbox != kApplicationSandbox;
            const TaggedValue context = constructOf(caller, Abc::LoaderContext::kClassId);
            EXPECT_EQ(property(caller, context, "allowCodeImport"), Nerith::booleanValue(expected));
            EXPECT_EQ(property(caller, context, "allowLoadBytesCodeExecution"), Nerith::booleanValue(expected));
            EXPECT_EQ(caller.textOf(property(caller, context, "imageDecodingPolicy")), "onDemand");
            caller.toplevel->setPublicProperty(context, caller.core.internCString("allowLoadBytesCodeExecution"),
                                               Nerith::booleanValue(!expected));
            EXPECT_EQ(property(caller, context, "allowCodeImport"), Nerith::booleanValue(!expected));
            const TaggedValue jpeg = constructOf(caller, Abc::JPEGLoaderContext::kClassId);
            EXPECT_EQ(caller.core.valueToNumber(property(caller, jpeg, "deblockingFilter")), 0);
            EXPECT_EQ(property(caller, jpeg, "allowCodeImport"), Nerith::booleanValue(expected));
        });
    }
}

TEST_F(SecurityClassesTest, EachDomainHasOneSecurityDomainThatScriptCannotMake) {
    asContentOf(kRemoteSandbox, [](SystemCaller& caller) {
        const TaggedValue domain = caller.get(Abc::SecurityDomain::kClassId, "currentDomain");
        ASSERT_TRUE(Nerith::isObjectValue(domain) && !Nerith::isNull(domain));
        EXPECT_EQ(caller.get(Abc::SecurityDomain::kClassId, "currentDomain"), domain);
        EXPECT_TRUE(Nerith::isNull(property(caller, domain, "domainID")));
        const Raised made = raised(caller.core, [&] { constructOf(caller, Abc::SecurityDomain::kClassId); });
        EXPECT_EQ(made.name, "ArgumentError");
        EXPECT_EQ(made.id, 2012);
        EXPECT_EQ(caller.get(Abc::SecurityDomain::kClassId, "currentDomain"), domain);
    });
}

// Nothing is installed and nothing can be downloaded; the manager keeps
// the content that made it.
TEST_F(SecurityClassesTest, AProductManagerReportsNothingInstalled) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        EXPECT_EQ(caller.get(Abc::ProductManager::kClassId, "isAllowed"), Nerith::kTrueValue);
        const TaggedValue manager =
            constructOf(caller, Abc::ProductManager::kClassId, {caller.string("product"), Nerith::kTrueValue});
        auto* object = static_cast<PlayerScript::ProductManagerObject*>(Nerith::scriptObjectOf(manager));
        EXPECT_TRUE(object->isShared());
        EXPECT_EQ(object->content(), caller.content);
        EXPECT_EQ(property(caller, manager, "installed"), Nerith::kFalseValue);
        EXPECT_EQ(property(caller, manager, "running"), Nerith::kFalseValue);
        EXPECT_TRUE(Nerith::isNull(property(caller, manager, "installedVersion")));
        TaggedValue argv[] = {manager, caller.string("iPhone OS 7.1")};
        EXPECT_EQ(caller.toplevel->callValue(property(caller, manager, "doSelfUpgrade"), 1, argv),
                  Nerith::kFalseValue);
        EXPECT_EQ(caller.toplevel->callValue(property(caller, manager, "launch"), 0, argv), Nerith::kFalseValue);
    });
}

}  // namespace
}  // namespace player_script_testing
