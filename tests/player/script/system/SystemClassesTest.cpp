// System, Capabilities, IME, fscommand and the constant classes as content
// code sees them.
#include <algorithm>
#include <cstdlib>

#include "PlayerLibraryConstants.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "content/ScriptPlayer.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "player/script/system/SystemClass.h"
#include "player/url/URLRequest.h"
#include "net/script/URLRequestDefaultsClass.h"
#include "tests/player/script/system/SystemCallerSupport.h"
#include "vm/objects/ClassClosure.h"

// The leak checker's switch, linked in only by the sanitizer builds (of
// either compiler: clang has no macro that says so).
extern "C" __attribute__((weak)) void __lsan_disable();

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;

using SystemClassesTest = SystemCallerTest;

// The capabilities object of the caller's legacy world.
ScriptObject* legacyCapabilities(SystemCaller& caller) {
    CurrentSecurityContextScope entered(&caller.player, caller.content->securityContext());
    ScriptAtom system, capabilities;
    caller.player.getMemberByName(caller.player.getGlobalObject(true), "System", &system, 0, nullptr);
    caller.player.getMemberByName(system.objectValue(), "capabilities", &capabilities, 0, nullptr);
    return capabilities.objectValue();
}

TEST_F(SystemClassesTest, ScriptCodeCannotConstructTheStaticClassesOrTheIME) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const struct {
            uint32_t classId;
            const char* name;
        } classes[] = {{Abc::System::kClassId, "System"},
                       {Abc::Capabilities::kClassId, "Capabilities"},
                       {Abc::FSCommand::kClassId, "FSCommand"},
                       {Abc::IME::kClassId, "IME"},
                       {Abc::Mouse::kClassId, "Mouse"},
                       {Abc::Multitouch::kClassId, "Multitouch"}};
        for (const auto& c : classes) {
            TaggedValue argv[] = {caller.classValue(c.classId)};
            const Raised error = raised(caller.core, [&] { caller.toplevel->constructValue(argv[0], 0, argv); });
            EXPECT_EQ(error.name, "ArgumentError") << c.name;
            EXPECT_EQ(error.id, 2012) << c.name;
        }
    });
}

TEST_F(SystemClassesTest, TotalMemoryIsZeroForAFigureAUintCannotHold) {
    const struct {
        double bytes;
        uint32_t expected;
    } cases[] = {{0, 0},          {8192, 8192},          {4294967295.0, 4294967295u}, {4294967296.0, 0},
                 {1e12, 0},       {4096.5, 0},           {-4096, 0},                  {__builtin_nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerScript::SystemClass::totalMemoryOf(c.bytes), c.expected) << c.bytes;

    // A collection between two reads (a stress run makes one at any
    // allocation) may change the figure: the uint reading lies between the
    // number readings on either side of it, and equals them when they agree.
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const double before = caller.core.valueToNumber(caller.get(Abc::System::kClassId, "totalMemoryNumber"));
        const double total = caller.core.valueToNumber(caller.get(Abc::System::kClassId, "totalMemory"));
        const double after = caller.core.valueToNumber(caller.get(Abc::System::kClassId, "totalMemoryNumber"));
        EXPECT_GT(before, 0);
        EXPECT_GE(total, std::min(before, after));
        EXPECT_LE(total, std::max(before, after));
    });
}

TEST_F(SystemClassesTest, TheIMEIsOffAndKeepsNothingThatIsSet) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const TaggedValue ime = caller.get(Abc::System::kClassId, "ime");
        EXPECT_EQ(caller.get(Abc::System::kClassId, "ime"), ime) << "one IME per domain";
        EXPECT_TRUE(caller.toplevel->playerClass(Abc::IME::kClassId)->isInstance(ime));
        caller.set(Abc::IME::kClassId, "conversionMode",
                   caller.get(Abc::IMEConversionMode::kClassId, "KOREAN"));
        EXPECT_TRUE(Nerith::isNull(caller.get(Abc::IME::kClassId, "conversionMode")));
        caller.set(Abc::IME::kClassId, "enabled", Nerith::kTrueValue);
        EXPECT_EQ(caller.get(Abc::IME::kClassId, "enabled"), Nerith::kFalseValue);
        EXPECT_EQ(caller.get(Abc::IME::kClassId, "isSupported"), Nerith::kFalseValue);
    });
}

TEST_F(SystemClassesTest, ExitWithoutTheSwitchRaises2018AndTheProcessRunsOn) {
    unsetenv(PlayerScript::SystemClass::kEnableExitVariable);
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const Raised error =
            raised(caller.core, [&] { caller.call(Abc::System::kClassId, "exit", {caller.core.intToValue(0)}); });
        EXPECT_EQ(error.name, "SecurityError");
        EXPECT_EQ(error.id, 2018);
    });
}

TEST_F(SystemClassesTest, ExitWithTheSwitchSetEmptyEndsTheProcessWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The process ends with the test's player still up: what the
            // child makes from here on is no leak.
            if (__lsan_disable != nullptr)
                __lsan_disable();
            setenv(PlayerScript::SystemClass::kEnableExitVariable, "", 1);
            asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
                caller.call(Abc::System::kClassId, "exit", {caller.core.intToValue(3)});
            });
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(SystemClassesTest, FixedAnswersAndThePlayersCodePageFlag) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        EXPECT_EQ(caller.textOf(caller.get(Abc::System::kClassId, "vmVersion")), "2.1 sec quillax");
        caller.set(Abc::System::kClassId, "useCodePage", Nerith::kTrueValue);
        EXPECT_TRUE(caller.player.useCodePage());
        EXPECT_EQ(caller.get(Abc::System::kClassId, "useCodePage"), Nerith::kTrueValue);
        caller.set(Abc::System::kClassId, "useCodePage", Nerith::kFalseValue);
        EXPECT_FALSE(caller.player.useCodePage());
        EXPECT_GT(caller.core.valueToNumber(caller.get(Abc::System::kClassId, "privateMemory")), 0);
        EXPECT_GE(caller.core.valueToNumber(caller.get(Abc::System::kClassId, "freeMemory")), 0);
        EXPECT_EQ(caller.call(Abc::Capabilities::kClassId, "hasMultiChannelAudio", {caller.string("AC3")}),
                  Nerith::kFalseValue);
    });
}

// The clipboard takes text from privileged code only (no user action runs
// here), and keeps none.
TEST_F(SystemClassesTest, SetClipboardChecksItsTextAndTheCaller) {
    const struct {
        int32_t sandbox;
        bool nullText;
        const char* name;
        int32_t id;
    } cases[] = {{kApplicationSandbox, false, "", -1},
                 {kApplicationSandbox, true, "TypeError", 2007},
                 // An IllegalOperationError, whose prototype keeps Error's name.
                 {kRemoteSandbox, false, "Error", 2176}};
    for (const auto& c : cases) {
        asContentOf(c.sandbox, [&](SystemCaller& caller) {
            const Raised error = raised(caller.core, [&] {
                caller.call(Abc::System::kClassId, "setClipboard", {caller.string(c.nullText ? nullptr : "text")});
            });
            EXPECT_EQ(error.name, c.name) << c.sandbox << " " << c.nullText;
            EXPECT_EQ(error.id, c.id) << c.sandbox << " " << c.nullText;
        });
    }
}

// (No native runs with a debugger attached yet, so its case waits for it.)
TEST_F(SystemClassesTest, GcAsksForACollectionOnlyForPrivilegedCode) {
    const struct {
        int32_t sandbox;
        bool queued;
    } cases[] = {{kRemoteSandbox, false}, {kApplicationSandbox, true}};
    for (const auto& c : cases) {
        asContentOf(c.sandbox, [&](SystemCaller& caller) {
            TXgc::GC* gc = caller.core.gc();
            gc->policy().clearFullCollectionQueued();
            caller.call(Abc::System::kClassId, "gc");
            EXPECT_EQ(gc->policy().fullCollectionQueued(), c.queued) << c.sandbox;
            gc->policy().clearFullCollectionQueued();
        });
    }
}

// fscommand queues an "FSCommand:" request; a command outside the host's
// own list (case counts) needs script access to the host.
TEST_F(SystemClassesTest, FscommandQueuesItsRequestOrRefusesTheCaller) {
    constexpr int32_t kNever = 2;
    const struct {
        int32_t sandbox;
        int32_t scriptAccess;
        const char* command;
        bool withArgs;
        const char* url;
        int32_t id;
    } cases[] = {{kRemoteSandbox, kNever, "quit", false, "FSCommand:quit", -1},
                 {kApplicationSandbox, 0, "fullscreen", true, "FSCommand:fullscreen", -1},
                 {kRemoteSandbox, kNever, "Quit", false, nullptr, 2149}};
    for (const auto& c : cases) {
        // With a debugger object the message's text is filled in.
        asContentOf(c.sandbox, Debugger::kAttached, [&](SystemCaller& caller) {
            caller.player.setAllowScriptAccess(c.scriptAccess);
            const TaggedValue fscommand = caller.definition("zarvo.system::fscommand");
            TaggedValue argv[] = {Nerith::kNullObjectValue, caller.string(c.command), caller.string("true")};
            const Raised error =
                raised(caller.core, [&] { caller.toplevel->callValue(fscommand, c.withArgs ? 2 : 1, argv); });
            EXPECT_EQ(error.id, c.id) << c.command;
            const URLRequest* request = caller.player.firstQueuedUrlRequest();
            if (c.url == nullptr) {
                EXPECT_EQ(error.name, "SecurityError");
                EXPECT_NE(error.message.find("(allowScriptAccess is never)"), std::string::npos) << error.message;
                EXPECT_EQ(request, nullptr);
                return;
            }
            ASSERT_NE(request, nullptr) << c.command;
            EXPECT_STREQ(request->url, c.url);
            EXPECT_STREQ(request->target, c.withArgs ? "true" : "") << "args default to the empty text";
            EXPECT_EQ(request->context, caller.content->securityContext());
        });
    }
}

// Each getter reads the legacy member and keeps only a value of its kind.
TEST_F(SystemClassesTest, CapabilitiesReadTheLegacyMembersByKind) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        EXPECT_EQ(caller.get(Abc::Capabilities::kClassId, "hasMP3"), Nerith::kTrueValue);
        EXPECT_EQ(caller.textOf(caller.get(Abc::Capabilities::kClassId, "screenColor")), "color");
        EXPECT_EQ(caller.core.valueToNumber(caller.get(Abc::Capabilities::kClassId, "pixelAspectRatio")), 1);
        EXPECT_EQ(caller.textOf(caller.get(Abc::Capabilities::kClassId, "touchscreenType")), "finger");
        EXPECT_EQ(caller.textOf(caller.get(Abc::Capabilities::kClassId, "cpuArchitecture")), "ARM");

        ScriptObject* capabilities = legacyCapabilities(caller);
        ASSERT_NE(capabilities, nullptr);
        capabilities->setStringMember("hasMP3", "true");
        capabilities->setMember(caller.player.cStringToStringAtom("os", caller.player.getContentVersion()),
                                ScriptAtom::integer(7), 0);
        capabilities->setStringMember("screenDPI", "326");
        EXPECT_EQ(caller.get(Abc::Capabilities::kClassId, "hasMP3"), Nerith::kFalseValue);
        EXPECT_TRUE(Nerith::isNull(caller.get(Abc::Capabilities::kClassId, "os")));
        EXPECT_EQ(caller.core.valueToNumber(caller.get(Abc::Capabilities::kClassId, "screenDPI")), 0);
    });
}

TEST_F(SystemClassesTest, CapabilitiesLanguagesKeepsOnlyTheListsStrings) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        ScriptObject* capabilities = legacyCapabilities(caller);
        ASSERT_NE(capabilities, nullptr);
        ScriptObject* list = caller.player.newArray(0);
        const int32_t version = caller.player.getContentVersion();
        list->pushElement(caller.player.cStringToStringAtom("en", version), 0);
        list->pushElement(ScriptAtom::integer(3), 0);
        list->pushElement(caller.player.cStringToStringAtom("fr", version), 0);
        capabilities->setMember(caller.player.cStringToStringAtom("languages", version), ScriptAtom::ofObject(list),
                                0);
        EXPECT_EQ(caller.textOf(caller.get(Abc::Capabilities::kClassId, "languages")), "en,fr");
        // The user agent names the first language.
        EXPECT_EQ(caller.textOf(Nerith::stringValue(
                      PlayerScript::URLRequestDefaultsClass::buildDefaultUserAgent(caller.toplevel))),
                  "Mozilla/5.0 (iOS; U; en) AppleWebKit/533.19.4 (KHTML, like Gecko) KorvaQOR/4.0");
        capabilities->setStringMember("languages", "en");
        EXPECT_TRUE(Nerith::isNull(caller.get(Abc::Capabilities::kClassId, "languages")));
        EXPECT_EQ(caller.textOf(Nerith::stringValue(
                      PlayerScript::URLRequestDefaultsClass::buildDefaultUserAgent(caller.toplevel))),
                  "Mozilla/5.0 (iOS; U; ) AppleWebKit/533.19.4 (KHTML, like Gecko) KorvaQOR/4.0");
    });
}

TEST_F(SystemClassesTest, TheConstantClassesHoldTheirTexts) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* text;
        } constants[] = {
            {Abc::IMEConversionMode::kClassId, "ALPHANUMERIC_FULL", "ALPHANUMERIC_FULL"},
            {Abc::IMEConversionMode::kClassId, "JAPANESE_KATAKANA_HALF", "JAPANESE_KATAKANA_HALF"},
            {Abc::IMEConversionMode::kClassId, "UNKNOWN", "UNKNOWN"},
            {Abc::TouchscreenType::kClassId, "FINGER", "finger"},
            {Abc::TouchscreenType::kClassId, "STYLUS", "stylus"},
            {Abc::TouchscreenType::kClassId, "NONE", "none"},
            {Abc::Endian::kClassId, "BIG_ENDIAN", "bigEndian"},
            {Abc::Endian::kClassId, "LITTLE_ENDIAN", "littleEndian"},
        };
        for (const auto& c : constants)
            EXPECT_EQ(caller.textOf(caller.get(c.classId, c.name)), c.text) << c.name;
    });
}

// describeType marks the alias a class was registered under, and only
// then; the names come from the VM's reflection.
TEST_F(SystemClassesTest, DescribeTypeCarriesTheClassAlias) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        Nerith::ClassClosure* aliased = caller.toplevel->playerClass(Abc::SecurityPanel::kClassId);
        Nerith::ClassClosure* plain = caller.toplevel->playerClass(Abc::TouchscreenType::kClassId);
        caller.toplevel->registerClassAlias(caller.core.internCString("panel.alias"), aliased);
        const auto call = [&](const char* function, TaggedValue value) {
            TaggedValue argv[] = {Nerith::kNullObjectValue, value};
            return caller.toplevel->callValue(caller.definition(function), 1, argv);
        };
        const struct {
            Nerith::ClassClosure* cls;
            const char* alias;
            const char* name;
        } cases[] = {{aliased, "panel.alias", "zarvo.system::SecurityPanel"},
                     {plain, "", "zarvo.system::TouchscreenType"}};
        for (const auto& c : cases) {
            const TaggedValue instance = c.cls->constructNoArguments()->toValue();
            const TaggedValue description = call("zarvo.utils::describeType", instance);
            EXPECT_EQ(caller.textOf(caller.toplevel->getPublicProperty(description, caller.core.internCString("@alias"))),
                      c.alias)
                << c.name;
            EXPECT_EQ(caller.textOf(caller.toplevel->getPublicProperty(description, caller.core.internCString("@name"))),
                      c.name);
            EXPECT_EQ(caller.textOf(call("zarvo.utils::getQualifiedClassName", instance)), c.name);
            EXPECT_EQ(caller.textOf(call("zarvo.utils::getQualifiedSuperclassName", instance)), "Object");
        }
        EXPECT_EQ(caller.toplevel->getAliasName(Nerith::kNullObjectValue), nullptr);
        EXPECT_EQ(text(caller.toplevel->getAliasName(aliased->toValue())), "panel.alias")
            << "a class object names its instances' alias";
        EXPECT_EQ(raised(caller.core, [&] { caller.toplevel->getAliasName(Nerith::kUndefinedValue); }).id, 1010);
    });
}

}  // namespace
}  // namespace player_script_testing
