#include "extensions/ExternalInterfaceClass.h"

#include "diagnostics/Telemetry.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/names/Namespace.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace PlayerScript {

namespace {

bool holdsScriptFunction(Nerith::AvmCore* core, Nerith::TaggedValue value) {
    Nerith::Traits* functionType = core->builtinTraits().functionType;
    return Nerith::isObjectValue(value) && functionType != nullptr &&
           Nerith::scriptObjectOf(value)->traits()->subtypeof(functionType);
}

}  // namespace

bool ExternalInterfaceAccessCheck::check(CorePlayer* player, SecurityContext* caller) {
    if (player->checkScriptAccess(caller, false))
        return true;
    int32_t status = 1;
    SecurityContext* page = nullptr;
    player->getHostSecurityContext(&status, &page, false);
    const char* pageUrl =
        status == 0 && page != nullptr && *page->getUrl() != 0 ? page->getUrl() : "<unknown>";
    m_toplevel->throwPlayerErrorOfClass(
        Nerith::kBuiltinClassSecurityError, 2060,
        {m_toplevel->errorArg(caller != nullptr ? caller->getUrl() : ""), m_toplevel->errorArg(pageUrl)});
}

std::optional<std::string> ExternalInterfaceCallback::invoke(const char* request,
                                                             Nerith::TaggedValue arguments) {
    Nerith::ScriptInstance* function = closure();
    Nerith::AvmCore* core = function->core();
    auto* toplevel = static_cast<PlayerToplevel*>(function->toplevel());
    Nerith::String* requestText = request != nullptr ? core->newStringUTF8(request) : nullptr;
    const TelemetrySpan span(toplevel->playerCore()->player()->telemetry(), ".as.externalinterfacecallback");
    Nerith::TaggedValue argv[3] = {
        Nerith::kNullObjectValue,
        requestText != nullptr ? Nerith::stringValue(requestText) : Nerith::kNullObjectValue, arguments};
    const Nerith::TaggedValue result = function->call(2, argv);
    if (Nerith::isNull(result))
        return std::nullopt;
    const Nerith::UTF8Text text(toplevel->dataToString(result));
    return std::string(text.c_str(), size_t(text.length()));
}

ExternalInterfaceClass::ExternalInterfaceClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable) {}

Nerith::ClassClosure* ExternalInterfaceClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<ExternalInterfaceClass>(classTable);
}

ExternalInterfaceHost* ExternalInterfaceClass::host() {
    return PlayerToplevel::of(this)->playerCore()->player()->externalInterfaceHost();
}

Nerith::String* ExternalInterfaceClass::stringOfAnswer(const std::optional<std::string>& answer) {
    if (!answer)
        return nullptr;
    return core()->newStringUTF8(answer->c_str(), int32_t(answer->size()));
}

bool ExternalInterfaceClass::get_available() {
    return host()->available();
}

bool ExternalInterfaceClass::get_activeX() {
    return host()->activeX();
}

Nerith::String* ExternalInterfaceClass::get_objectID() {
    const char* id = host()->objectID();
    return id != nullptr ? core()->newStringUTF8(id) : nullptr;
}

void ExternalInterfaceClass::_initJS() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    ExternalInterfaceAccessCheck check(toplevel);
    host()->initJS(toplevel->getCurrentSecurityContext(), check);
}

Nerith::ScriptInstance* ExternalInterfaceClass::_getPropNames(Nerith::TaggedValue object) {
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(toplevel())->newArray();
    if (!Nerith::isObjectValue(object))
        return names;
    Nerith::ScriptInstance* instance = Nerith::scriptObjectOf(object);
    Nerith::Traits* traits = instance->traits();
    // The class's own public variables and readable accessors, in the
    // order of its binding table.
    Nerith::MultinameBindingTable* table = traits->getTraitsBindings()->table();
    for (uint32_t entry = table->nextIndex(0); entry != 0; entry = table->nextIndex(entry)) {
        Nerith::Namespace* ns = table->namespaceAt(entry);
        Nerith::String* name = table->nameAt(entry);
        if (ns == nullptr || name == nullptr || !ns->isPublic())
            continue;
        const Nerith::Binding binding = table->valueAt(entry);
        if (Nerith::bindingKind(binding) == Nerith::BindingKind::Variable || Nerith::hasGetter(binding)) {
            const Nerith::TaggedValue value = Nerith::stringValue(name);
            names->push(&value, 1);
        }
    }
    if (!traits->isDynamic())
        return names;
    for (uint32_t i = instance->nextNameIndex(0); i != 0; i = instance->nextNameIndex(i)) {
        if (holdsScriptFunction(core(), instance->nextValue(i)))
            continue;
        const Nerith::TaggedValue name = instance->nextName(i);
        names->push(&name, 1);
    }
    return names;
}

void ExternalInterfaceClass::_addCallback(Nerith::String* functionName, Nerith::ScriptInstance* closure,
                                          bool keep) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(functionName, "name");
    toplevel->checkNullParameter(closure, "closure");
    const Nerith::UTF8Text name(functionName);
    ExternalInterfaceHost* owner = host();
    owner->addCallback(
        toplevel, new ExternalInterfaceCallback(owner, name.c_str(), toplevel->getCurrentSecurityContext(),
                                                closure, keep));
}

Nerith::String* ExternalInterfaceClass::_evalJS(Nerith::String* expression) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(expression, "expression");
    const Nerith::UTF8Text text(expression);
    ExternalInterfaceAccessCheck check(toplevel);
    return stringOfAnswer(host()->evalJS(toplevel->getCurrentSecurityContext(), text.c_str(), check));
}

Nerith::String* ExternalInterfaceClass::_callOut(Nerith::String* request) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(request, "request");
    const Nerith::UTF8Text text(request);
    return stringOfAnswer(host()->callOut(toplevel->getCurrentSecurityContext(), text.c_str()));
}

}  // namespace PlayerScript
