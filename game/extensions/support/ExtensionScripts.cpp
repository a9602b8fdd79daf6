#include "game/extensions/support/ExtensionScripts.h"

#include <array>

#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBodyTry.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/TextWriter.h"
#include "vm/strings/VmString.h"

namespace extensionscripts {

namespace {

// Arguments stay on the stack, where the collector sees them.
constexpr size_t kMaxArguments = 8;

[[noreturn]] void throwOfClass(CompiledFrame& frame, uint32_t builtinClass, Nerith::String* text) {
    Nerith::ClassClosure* errorClass = frame.toplevel()->builtinClass(builtinClass);
    frame.throwValue(frame.construct(errorClass->toValue(), text));
}

}  // namespace

void throwError(CompiledFrame& frame, Nerith::String* text) {
    throwOfClass(frame, Nerith::kBuiltinClassError, text);
}

void throwError(CompiledFrame& frame, const char* text) {
    throwOfClass(frame, Nerith::kBuiltinClassError, frame.text(text));
}

void throwArgumentError(CompiledFrame& frame, Nerith::String* text) {
    throwOfClass(frame, Nerith::kBuiltinClassArgumentError, text);
}

TaggedValue staticProperty(CompiledFrame& frame, const char* className, const char* name) {
    return get(frame, definitionNamed(frame, className), name);
}

bool containsText(CompiledFrame& frame, TaggedValue value, const char* part) {
    return utf8(frame, value).find(part) != std::string::npos;
}

TaggedValue createExtensionContext(CompiledFrame& frame, const char* id, TaggedValue contextType) {
    const TaggedValue contextClass = definitionNamed(frame, "zarvo.external.ExtensionContext");
    return callPublic(frame, contextClass, "createExtensionContext", frame.text(id), contextType);
}

void storeTextsAt(CompiledFrame& frame, ScriptInstance* cls, uint32_t areaStart,
                  std::initializer_list<TextConstant> constants) {
    for (const auto& [offset, text] : constants)
        Nerith::SlotField<Nerith::String*>(areaStart + offset).set(cls, frame.text(text));
}

void storeIntsAt(ScriptInstance* cls, uint32_t areaStart, std::initializer_list<IntConstant> constants) {
    for (const auto& [offset, value] : constants)
        Nerith::SlotField<int32_t>(areaStart + offset).set(cls, value);
}

TaggedValue formatEvent(CompiledFrame& frame, ScriptInstance* event, const char* className,
                        std::initializer_list<const char*> names) {
    std::array<TaggedValue, kMaxArguments + 2> argv{event->toValue(),
                                                    Nerith::stringValue(frame.text(className))};
    uint32_t count = 2;
    for (const char* name : names)
        argv[count++] = Nerith::stringValue(frame.text(name));
    return Nerith::aotCall(frame.rec(), get(frame, event->toValue(), "formatToString"), count, argv.data());
}

void catchingErrors(CompiledFrame& frame, const std::function<void()>& body,
                    const std::function<void()>& handler) {
    Nerith::tryCatch(frame, {{0, 0}}, body, [&](const Nerith::Caught& caught) {
        const TaggedValue errorClass = frame.toplevel()->builtinClass(Nerith::kBuiltinClassError)->toValue();
        if (!Nerith::aotIsType(frame.rec(), caught.thrown, errorClass))
            frame.throwValue(caught.thrown);
        handler();
    });
}

TaggedValue allowRootDomains(const char* securityMethod, TaggedValue* domains, uint32_t count,
                             MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue security = definitionNamed(frame, "zarvo.system.Security");
    const TaggedValue list = Nerith::aotNewArray(frame.rec(), count, domains)->toValue();
    callPublic(frame, get(frame, security, securityMethod), "apply", kNullObjectValue, list);
    return kUndefinedValue;
}

TaggedValue defineRootClass(ScriptInstance* global, MethodEnv* env, uint32_t classId, uint32_t bindName) {
    return PlayerScript::classbodies::defineOneClassByNames(
        global, classId, bindName, PlayerScript::classbodies::kSpriteChainNames, env);
}

}  // namespace extensionscripts
