#include "player/runtime/DescriptorStartup.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/NativeWindowObject.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "platform/ios/app/RootContent.h"
#include "platform/ios/app/StartupInvoke.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTWindow.h"
#include "platform/ioskit/Bundle.h"
#include "player/runtime/ExtensionStartup.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/RootContentLoader.h"
#include "player/runtime/SWFPlayer.h"
#include "player/runtime/StartupFailure.h"
#include "PlayerLibraryConstants.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/strings/VmString.h"

namespace descriptorstartup {

namespace {

using Nerith::String;
using Nerith::TaggedValue;
using PlayerScript::EventDispatcherObject;
using PlayerScript::PlayerAvmCore;
using PlayerScript::PlayerToplevel;

String* text(PlayerAvmCore* core, const std::string& value) {
    return core->newStringUTF8(value.c_str(), int32_t(value.size()));
}

// The text a notification payload's value gives its property: strings as
// they are, numbers in decimal, flags as 1 or 0.
String* describePayloadValue(PlayerAvmCore* core, const ioskit::PropertyListValue& value) {
    using Kind = ioskit::PropertyListValue::Kind;
    switch (value.kind()) {
        case Kind::String:
            return text(core, value.text());
        case Kind::Integer:
        case Kind::Boolean:
            return text(core, std::to_string(value.integerValue()));
        case Kind::Real: {
            char buffer[32];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.realValue()).ptr;
            return text(core, std::string(buffer, end));
        }
        default:
            Nerith::notBuiltYet("the description of a notification payload's date, data or collection");
    }
}

TaggedValue invokeArguments(PlayerAvmCore* core, PlayerToplevel* toplevel, const StartupInvoke& invoke) {
    if (invoke.notification) {
        auto* objects = static_cast<Nerith::ObjectClass*>(toplevel->objectClass());
        Nerith::ScriptInstance* properties = objects->createEmptyObject();
        for (const ioskit::PropertyListEntry& entry : invoke.notification->entries())
            toplevel->setPublicProperty(properties->toValue(), text(core, entry.key),
                                        Nerith::stringValue(describePayloadValue(core, entry.value)));
        const TaggedValue only = properties->toValue();
        return Nerith::ArrayClass::ofToplevel(toplevel)->newArrayFromValues(&only, 1)->toValue();
    }
    Nerith::ArrayObject* arguments = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    for (const std::optional<std::string>& argument : invoke.arguments) {
        const TaggedValue value =
            argument ? Nerith::stringValue(text(core, *argument)) : Nerith::kNullObjectValue;
        arguments->push(&value, 1);
    }
    return arguments->toValue();
}

// The start-up window's options: a normal window with the standard chrome
// that cannot be made transparent, minimised, maximised or resized.
Nerith::ScriptInstance* startupWindowOptions(PlayerAvmCore* core, PlayerToplevel* toplevel) {
    Nerith::ClassClosure* optionsClass =
        toplevel->playerClass(PlayerScript::PlayerLibraryAbc::NativeWindowInitOptions::kClassId);
    TaggedValue argv[] = {optionsClass->toValue()};
    Nerith::ScriptInstance* options = Nerith::scriptObjectOf(optionsClass->construct(0, argv));
    toplevel->setPublicProperty(options->toValue(), core->internCString("type"),
                                Nerith::stringValue(core->internCString("normal")));
    toplevel->setPublicProperty(options->toValue(), core->internCString("systemChrome"),
                                Nerith::stringValue(core->internCString("standard")));
    for (const char* flag : {"transparent", "minimizable", "maximizable", "resizable"})
        toplevel->setPublicProperty(options->toValue(), core->internCString(flag), Nerith::kFalseValue);
    return options;
}

// Fixes the maximum SWF version, checks the root SWF against it under the
// namespace's API version code, makes the start-up window and starts
// loading the root content.
bool startRootContent(QORRuntime& runtime, CTAppDescriptor& descriptor, const std::string& rootUrlText) {
    PlayerAvmCore* core = runtime.avmCore();
    runtime.setMaxSwfVersion(descriptor.maxSWFMajorVersion());
    int32_t apiVersionCode = descriptorNamespaceVersion(descriptor.namespaceURI());
    String* rootUrl = text(core, rootUrlText);
    if (runtime.checkAppSwfVersion(rootUrl, &apiVersionCode) == 0) {
        // The error's number alone would not tell the user why.
        int32_t version = 0;
        runtime.readAppSwfVersion(rootUrl, &version);
        startupfailure::report({ioskit::Bundle::main().path() + "/" + descriptor.initialWindowContent(),
                                "the root content cannot start: its SWF version " + std::to_string(version) +
                                    " is above the descriptor's maximum of " +
                                    std::to_string(runtime.maxSwfVersion())});
        runtime.toplevel()->throwError(kRootSwfTooNewError);
    }
    registerExtensions(runtime, descriptor.extensions());
    QORRuntime* host = &runtime;
    auto* window = static_cast<PlayerScript::WindowObject*>(
        runtime.createInitialWindow(startupWindowOptions(core, runtime.toplevel()), [host] { onWindowClosed(*host); }));
    const std::string& title = descriptor.initialWindowTitle();
    window->setWindowTitle(core->newStringUTF8(title.c_str(), int32_t(title.size())));
    return RootContentLoader::startRootContent(runtime, descriptor, rootUrlText);
}

}  // namespace

bool startFromDescriptor(QORRuntime& runtime, CTAppDescriptor& descriptor) {
    const std::optional<std::string> rootUrl = rootContentURL(descriptor.initialWindowContent());
    if (!rootUrl) {
        startupfailure::report({ioskit::Bundle::main().path() + "/Info.plist",
                                "the initial window content \"" + descriptor.initialWindowContent() +
                                    "\" is not a path inside the bundle"});
        return false;
    }
    return startRootContent(runtime, descriptor, *rootUrl);
}

void dispatchStartupInvoke(QORRuntime& runtime, CTAppDescriptor& descriptor) {
    PlayerAvmCore* core = runtime.avmCore();
    PlayerToplevel* toplevel = runtime.toplevel();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            if (auto* stage = static_cast<EventDispatcherObject*>(core->getStageObject()))
                PlayerScript::dispatchSimpleEvent(stage, core->internCString("resize"), false, false);
            if (CTWindow* window = runtime.platformWindow())
                window->activate();
            auto* application = static_cast<EventDispatcherObject*>(core->getApplicationObject());
            if (application == nullptr)
                return;
            PlayerScript::dispatchStatusEvent(application, core->internCString("status"), false, false,
                                              core->internCString("primary"), core->internCString("status"));

            ZarvoFileString folder;
            Nerith::ScriptInstance* currentDirectory = nullptr;
            if (runtime.platformGlobals()->fileManager()->getCurrentDirectory(folder) == 1)
                currentDirectory = runtime.newFile(text(core, folder.getUTF8()));
            const StartupInvoke invoke = startupInvokeFor(descriptor, runtime.player()->minApiVersion());
            const TaggedValue arguments = invokeArguments(core, toplevel, invoke);
            Nerith::ScriptInstance* event =
                runtime.newInvokeEvent(core->internCString("invoke"), false, false, currentDirectory,
                                       Nerith::scriptObjectOf(arguments), text(core, invoke.reason));
            application->dispatchEventFunction(event);
        },
        [](Nerith::Exception*) {});
}

void onWindowClosed(QORRuntime& runtime) {
    runtime.forgetStartupWindow();
    // The start-up window is the player's only one: none stays open.
    PlayerAvmCore* core = runtime.avmCore();
    auto* application = static_cast<PlayerScript::NativeApplicationObject*>(core->getApplicationObject());
    if (application == nullptr || !application->get_autoExit())
        return;
    if (application->dispatchExitingEvent(true))
        runtime.cancelSystemExit();
    else
        runtime.exit(0);
}

}  // namespace descriptorstartup
