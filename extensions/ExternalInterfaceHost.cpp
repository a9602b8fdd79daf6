#include "extensions/ExternalInterfaceHost.h"

#include <cstring>

#include "memory/RCObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ScriptInstance.h"

namespace {

// The container-side helpers the script side's requests rely on.
constexpr const char* kSupportScript = "try { __zarvo__ready = function () { return true; }; } catch (e) {}";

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
    check.check(m_player, caller);
    // No container runs the text on this platform.
    return std::nullopt;
}

std::optional<std::string> ExternalInterfaceHost::callOut(SecurityContext* caller, const char* utf8) {
    if (utf8 == nullptr || *utf8 == 0 || !plainAccessCheck(caller))
        return std::nullopt;
    // No container answers on this platform.
    return std::nullopt;
}

bool ExternalInterfaceHost::plainAccessCheck(SecurityContext* caller) {
    return m_player->checkScriptAccess(caller, false);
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
            delete existing;
            existing = record;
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
    // A new name: a container would be told of it here; this platform has
    // none to tell.
    m_callbacks.push_back(record);
}

ExternalInterfaceHost* CorePlayer::externalInterfaceHost() {
    if (m_externalInterfaceHost == nullptr)
        m_externalInterfaceHost = new ExternalInterfaceHost(this);
    return m_externalInterfaceHost;
}
