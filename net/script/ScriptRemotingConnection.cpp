#include "net/script/ScriptRemotingConnection.h"

#include <cstdlib>
#include <cstring>

#include "net/script/NetConnectionObject.h"
#include "net/script/ScriptNetConnection.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "player/script/system/ScriptBridge.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/TryFrame.h"

namespace {

// "/", decimal digits, "/", then "onResult" or "onStatus": the call number
// and which of the two it is.
bool parseResponseTarget(const char* target, uint32_t* id, bool* isResult) {
    if (target[0] != '/')
        return false;
    const char* digits = target + 1;
    const char* end = digits;
    while (*end >= '0' && *end <= '9')
        end++;
    if (end == digits || end - digits > 9 || *end != '/')
        return false;
    if (strcmp(end + 1, "onResult") == 0)
        *isResult = true;
    else if (strcmp(end + 1, "onStatus") == 0)
        *isResult = false;
    else
        return false;
    *id = uint32_t(strtoul(digits, nullptr, 10));
    return true;
}

Nerith::String* statusText(Nerith::AvmCore* core, const char* text) {
    return text != nullptr ? core->internStringUTF8(text) : nullptr;
}

}  // namespace

ScriptRemotingConnection::ScriptRemotingConnection(const char* url, CorePlayer* player, ScriptObject* client,
                                                   ScriptNetConnection* connection)
    : RemotingConnection(url, player, client, connection), m_connection(connection) {}

void ScriptRemotingConnection::sendStatus(const char* level, const char* code, const char* description,
                                          const char* details) {
    // A player shutting down closes its connections: no script runs then.
    PlayerScript::NetConnectionObject* object = m_connection->vmObject();
    if (object == nullptr || m_connection->player()->isClosing())
        return;
    Nerith::AvmCore* core = object->core();
    PlayerScript::ScriptBridge::dispatchNetStatus(object, code, level, statusText(core, description),
                                                  statusText(core, details), nullptr, {}, false);
}

bool ScriptRemotingConnection::deliver(const char* target, ScriptAtom value, bool, bool) {
    PlayerScript::NetConnectionObject* object = m_connection->vmObject();
    if (object == nullptr || m_connection->player()->isClosing() || target == nullptr || target[0] == 0)
        return false;
    PlayerScript::PlayerToplevel* toplevel = PlayerScript::PlayerToplevel::of(object);
    const Nerith::TaggedValue scriptValue = PlayerScript::scriptAtomToAtomDeep(toplevel, value);
    uint32_t id = 0;
    bool isResult = false;
    if (parseResponseTarget(target, &id, &isResult)) {
        m_connection->onCallAnswer(isResult, id, scriptValue);
        return true;
    }
    if (strchr(target, '/') != nullptr)
        return false;
    // A method of the client, when it has one.
    PlayerScript::PlayerAvmCore* core = object->playerCore();
    const Nerith::TaggedValue client = object->get_client();
    Nerith::String* name = core->internStringUTF8(target);
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            const Nerith::TaggedValue method = toplevel->getPublicProperty(client, name);
            if (!Nerith::isObjectValue(method) || Nerith::isNull(method) || Nerith::scriptObjectOf(method) == nullptr)
                return false;
            Nerith::TaggedValue argv[2] = {client, scriptValue};
            toplevel->callValue(method, 1, argv);
            return true;
        },
        [](Nerith::Exception*) { return false; });
}
