// The application's classes that the runtime host constructs at start-up:
// InvokeEvent with its six values, and NativeWindow over a fresh
// NativeWindowInitOptions.
#include <array>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/NativeWindowObject.h"
#include "player/CorePlayer.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

using ApplicationClassesTest = PlayerScriptTest;

Nerith::ScriptInstance* constructPlayerClass(PlayerToplevel* toplevel, uint32_t classId,
                                             std::initializer_list<Nerith::TaggedValue> args) {
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    std::vector<Nerith::TaggedValue> argv{cls->toValue()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Nerith::scriptObjectOf(cls->construct(uint32_t(args.size()), argv.data()));
}

std::string read(PlayerToplevel* toplevel, Nerith::ScriptInstance* object, const char* name) {
    const Nerith::TaggedValue value =
        toplevel->getPublicProperty(object->toValue(), toplevel->core()->internCString(name));
    return Nerith::isNullOrUndefined(value) ? "null" : text(toplevel->core()->valueToString(value));
}

TEST_F(ApplicationClassesTest, AnInvokeEventKeepsItsDirectoryArgumentsAndReason) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const auto string = [&](const char* value) { return Nerith::stringValue(core.internCString(value)); };
        Nerith::ScriptInstance* plain =
            constructPlayerClass(toplevel, Abc::InvokeEvent::kClassId, {string("invoke")});
        EXPECT_EQ(read(toplevel, plain, "reason"), "standard");
        EXPECT_EQ(read(toplevel, plain, "arguments"), "null");
        EXPECT_EQ(read(toplevel, plain, "currentDirectory"), "null");

        Nerith::ClassClosure* array = toplevel->builtinClass(Nerith::kBuiltinClassArray);
        Nerith::TaggedValue arrayArgs[] = {array->toValue(), string("a"), string("b")};
        const Nerith::TaggedValue arguments = array->construct(2, arrayArgs);
        Nerith::ScriptInstance* directory =
            constructPlayerClass(toplevel, Abc::File::kClassId, {string("/tmp")});
        Nerith::ScriptInstance* event =
            constructPlayerClass(toplevel, Abc::InvokeEvent::kClassId,
                                 {string("invoke"), Nerith::kFalseValue, Nerith::kFalseValue,
                                  directory->toValue(), arguments, string("login")});
        EXPECT_EQ(read(toplevel, event, "reason"), "login");
        EXPECT_EQ(read(toplevel, event, "arguments"), "a,b");
        const Nerith::TaggedValue clone =
            toplevel->callValue(toplevel->getPublicProperty(event->toValue(), core.internCString("clone")), 0,
                                std::array<Nerith::TaggedValue, 1>{event->toValue()}.data());
        EXPECT_EQ(toplevel->getPublicProperty(clone, core.internCString("currentDirectory")),
                  directory->toValue());
        EXPECT_EQ(toplevel->getPublicProperty(clone, core.internCString("arguments")), arguments)
            << "the same array, not a copy";
    });
}

TEST_F(ApplicationClassesTest, ANativeWindowIsMadeFromItsOptions) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* options =
            constructPlayerClass(toplevel, Abc::NativeWindowInitOptions::kClassId, {});
        const struct {
            const char* name;
            const char* value;
        } defaults[] = {{"type", "normal"},     {"systemChrome", "standard"}, {"renderMode", "auto"},
                        {"transparent", "false"}, {"resizable", "true"},       {"maximizable", "true"},
                        {"minimizable", "true"},  {"owner", "null"}};
        for (const auto& d : defaults)
            EXPECT_EQ(read(toplevel, options, d.name), d.value) << d.name;

        // The texts of the tables only, in their exact case; a refused text
        // leaves the stored one.
        const struct {
            const char* name;
            const char* value;
            int32_t error;
            const char* reads;
        } settings[] = {
            {"systemChrome", "none", -1, "none"},      {"systemChrome", "Standard", 2004, "none"},
            {"type", "utility", -1, "utility"},        {"type", "window", 2004, "utility"},
            {"renderMode", "direct", -1, "direct"},    {"renderMode", "GPU", 2004, "direct"},
            {"renderMode", nullptr, 2004, "direct"},
        };
        for (const auto& s : settings) {
            const Nerith::TaggedValue value =
                s.value != nullptr ? Nerith::stringValue(core.internCString(s.value)) : Nerith::kNullObjectValue;
            const Raised error = raised(core, [&] {
                toplevel->setPublicProperty(options->toValue(), core.internCString(s.name), value);
            });
            EXPECT_EQ(error.id, s.error) << s.name << " " << (s.value != nullptr ? s.value : "null");
            if (s.error != -1) {
                EXPECT_EQ(error.name, "ArgumentError");
            }
            EXPECT_EQ(read(toplevel, options, s.name), s.reads) << s.name;
        }
        Nerith::ScriptInstance* window =
            constructPlayerClass(toplevel, Abc::NativeWindow::kClassId, {options->toValue()});
        EXPECT_EQ(static_cast<PlayerScript::WindowObject*>(window)->stage(), nullptr);
        const Raised error = raised(core, [&] {
            constructPlayerClass(toplevel, Abc::NativeWindow::kClassId, {Nerith::kNullObjectValue});
        });
        EXPECT_EQ(error.name, "TypeError");
        EXPECT_EQ(error.id, 2007);
    });
}

// Once the core has its start-up window, a further window must render as
// the player does; the phone then shows no further window.
TEST_F(ApplicationClassesTest, AFurtherWindowRendersAsThePlayerDoes) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* options =
            constructPlayerClass(toplevel, Abc::NativeWindowInitOptions::kClassId, {});
        Nerith::ScriptInstance* first =
            constructPlayerClass(toplevel, Abc::NativeWindow::kClassId, {options->toValue()});
        core.setInitialWindow(first);
        ASSERT_NE(core.player()->getRenderMode(), uint32_t(CorePlayer::kRenderModeGpu));
        toplevel->setPublicProperty(options->toValue(), core.internCString("renderMode"),
                                    Nerith::stringValue(core.internCString("gpu")));
        Raised error = raised(core, [&] {
            constructPlayerClass(toplevel, Abc::NativeWindow::kClassId, {options->toValue()});
        });
        EXPECT_EQ(error.id, 1508);
        toplevel->setPublicProperty(options->toValue(), core.internCString("renderMode"),
                                    Nerith::stringValue(core.internCString("cpu")));
        error = raised(core, [&] {
            constructPlayerClass(toplevel, Abc::NativeWindow::kClassId, {options->toValue()});
        });
        EXPECT_NE(error.id, 1508) << "the modes agree";
        EXPECT_NE(error.name, "") << "no further window on the phone";
        error = raised(core, [&] {
            constructPlayerClass(toplevel, Abc::NativeWindow::kClassId, {Nerith::kNullObjectValue});
        });
        EXPECT_EQ(error.id, 2007);
        core.setInitialWindow(nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
