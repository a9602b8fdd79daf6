#include "extensions/ExternalInterfaceHost.h"

#include <cstring>

#include "memory/RCObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ScriptInstance.h"

namespace {

// The page's functions that write its values in the XML value format for
// the answers of `call`, as the script side writes them (arrays told by
// their class here; property ids escaped like string text).
constexpr const char* kSupportScript =
    "try { "
    "__zarvo__escapeXML = function (s) { return s.replace(/&/g, \"&amp;\").replace(/</g, \"&lt;\")"
    ".replace(/>/g, \"&gt;\").replace(/\"/g, \"&quot;\").replace(/'/g, \"&apos;\"); }; "
    "__zarvo__toXML = function (value) { var type = typeof value; "
    "if (type == \"string\") return \"<string>\" + __zarvo__escapeXML(value) + \"</string>\"; "
    "else if (type == \"undefined\") return \"<undefined/>\"; "
    "else if (type == \"number\") return \"<number>\" + value + \"</number>\"; "
    "else if (value == null) return \"<null/>\"; "
    "else if (type == \"boolean\") return value ? \"<true/>\" : \"<false/>\"; "
    "else if (value instanceof Date) return \"<date>\" + value.getTime() + \"</date>\"; "
    "else if (value instanceof Array) return __zarvo__arrayToXML(value); "
    "else if (type == \"object\") return __zarvo__objectToXML(value); "
    "else return \"<null/>\"; }; "
    "__zarvo__arrayToXML = function (obj) { var s = \"<array>\"; "
    "for (var i = 0; i < obj.length; i++) "
    "s += \"<property id=\\\"\" + i + \"\\\">\" + __zarvo__toXML(obj[i]) + \"</property>\"; "
    "return s + \"</array>\"; }; "
    "__zarvo__argumentsToXML = function (obj, index) { var s = \"<arguments>\"; "
    "for (var i = index; i < obj.length; i++) s += __zarvo__toXML(obj[i]); return s + \"</arguments>\"; }; "
    "__zarvo__objectToXML = function (obj) { var s = \"<object>\"; "
    "for (var prop in obj) s += \"<property id=\\\"\" + __zarvo__escapeXML(prop) + \"\\\">\" + "
    "__zarvo__toXML(obj[prop]) + \"</property>\"; return s + \"</object>\"; }; "
    "} catch (e) {}";

}  // namespace

ExternalInterfaceCallbackRecord::ExternalInterfaceCallbackRecord(ExternalInterfaceHost* host,
                                                                 const char* name, SecurityContext* context,
                                                                 Nerith::ScriptInstance* closure)
    : TXgc::GCRoot(closure->gc()), m_host(host), m_name(name), m_context(context), m_closure(closure) {
    m_closure->incrementRef();
}

ExternalInterfaceCallbackRecord::~ExternalInterfaceCallbackRecord() {
    m_closure->decrementRef();
}

ExternalInterfaceHost::ExternalInterfaceHost(CorePlayer* player) : m_player(player) {}

ExternalInterfaceHost::~ExternalInterfaceHost() {
    for (ExternalInterfaceCallbackRecord* record : m_callbacks)
        delete record;
    for (ExternalInterfaceCallbackRecord* record : m_retired)
        delete record;
}

void ExternalInterfaceHost::initJS(SecurityContext* caller, AccessCheck& check) {
    if (m_initialised)
        return;
    evalJS(caller, kSupportScript, check);
    m_initialised = true;
}

std::optional<std::string> ExternalInterfaceHost::evalJS(SecurityContext* caller, const char* utf8,
                                                         AccessCheck& check) {
    if (utf8 == nullptr || *utf8 == 0)
        return std::nullopt;
    if (!check.check(m_player, caller) || m_container == nullptr)
        return std::nullopt;
    return m_container->evaluate(utf8);
}

std::optional<std::string> ExternalInterfaceHost::callOut(SecurityContext* caller, const char* utf8) {
    if (utf8 == nullptr || *utf8 == 0 || !plainAccessCheck(caller) || m_container == nullptr)
        return std::nullopt;
    return m_container->callOut(utf8);
}

bool ExternalInterfaceHost::plainAccessCheck(SecurityContext* caller) {
    return m_player->checkScriptAccess(caller, false);
}

bool ExternalInterfaceHost::PlainAccessCheck::check(CorePlayer* player, SecurityContext* caller) {
    return player->checkScriptAccess(caller, false);
}

ExternalInterfaceCallbackRecord* ExternalInterfaceHost::findCallback(const char* name) const {
    for (ExternalInterfaceCallbackRecord* record : m_callbacks) {
        if (record->name() == name)
            return record;
    }
    return nullptr;
}

void ExternalInterfaceHost::addCallback(PlayerScript::PlayerToplevel* toplevel,
                                        ExternalInterfaceCallbackRecord* record) {
    for (ExternalInterfaceCallbackRecord*& existing : m_callbacks) {
        if (existing->name() != record->name())
            continue;
        SecurityContext* newContext = record->context();
        SecurityContext* oldContext = existing->context();
        if (newContext == oldContext || (newContext != nullptr && newContext->canAccess(oldContext, 0))) {
            m_retired.push_back(existing);
            existing = record;
            if (m_container != nullptr)
                m_container->callbackAdded(record->name());
            return;
        }
        const char* newUrl = newContext != nullptr ? newContext->getUrl() : "";
        const char* oldUrl = oldContext != nullptr ? oldContext->getUrl() : "";
        // The texts are copied before the record that holds them goes.
        Nerith::String* newText = toplevel->errorArg(newUrl);
        Nerith::String* oldText = toplevel->errorArg(oldUrl);
        delete record;
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, 2059, {newText, oldText});
    }
    m_callbacks.push_back(record);
    if (m_container != nullptr)
        m_container->callbackAdded(record->name());
}

std::optional<std::string> ExternalInterfaceHost::callIn(const char* name, const char* request,
                                                         Nerith::TaggedValue arguments) {
    ExternalInterfaceCallbackRecord* record = name != nullptr ? findCallback(name) : nullptr;
    if (record == nullptr)
        return std::nullopt;
    return record->invoke(request, arguments);
}

ExternalInterfaceHost* CorePlayer::externalInterfaceHost() {
    if (m_externalInterfaceHost == nullptr)
        m_externalInterfaceHost = new ExternalInterfaceHost(this);
    return m_externalInterfaceHost;
}
