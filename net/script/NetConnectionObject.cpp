#include "net/script/NetConnectionObject.h"

#include <string>

#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

// ---- NetConnectionClass ----

NetConnectionClass::NetConnectionClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NetConnectionObject>) {
    setPrototype(static_cast<Nerith::ObjectClass*>(toplevel()->objectClass())->createEmptyObject());
}

Nerith::ClassClosure* NetConnectionClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NetConnectionClass>(classTable);
}

// ---- NetConnectionObject ----

NetConnectionObject::NetConnectionObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate) {
    recordCreationStack();
}

bool NetConnectionObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = BoundEventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_client.value());
        m_commands.trace(gc);
    }
    return more;
}

void NetConnectionObject::notBuilt(const char* member) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwError(Nerith::kErrorNotImplemented,
                         toplevel->errorArg((std::string("NetConnection/") + member).c_str()));
}

void NetConnectionObject::connect(Nerith::String*, Nerith::TaggedValue*, uint32_t) {
    notBuilt("connect");
}

Nerith::TaggedValue NetConnectionObject::invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    return m_commands.issue(toplevel(), code, args, argc);
}

Nerith::TaggedValue NetConnectionObject::invokeWithArgsArray(uint32_t code, Nerith::ScriptInstance* args) {
    return m_commands.issueArray(toplevel(), code, args != nullptr ? args->asArrayObject() : nullptr);
}

Nerith::TaggedValue NetConnectionObject::get_client() {
    Nerith::ScriptInstance* client = m_client.value();
    return client != nullptr ? client->toValue() : toValue();
}

void NetConnectionObject::set_client(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::scriptObjectOf(value) == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorInvalidParameter);
    Nerith::ScriptInstance* client = Nerith::scriptObjectOf(value);
    m_client = client == this ? nullptr : client;
}

void NetConnectionObject::setConnected(const char* protocol) {
    m_protocol = protocol;
}

NetConnectionObject* NetConnectionObject::connectedOrThrow(Nerith::ScriptInstance* connection,
                                                           Nerith::ScriptInstance* maker) {
    PlayerToplevel* toplevel = PlayerToplevel::of(maker);
    if (connection == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("connection")});
    auto* netConnection = static_cast<NetConnectionObject*>(connection);
    if (!netConnection->get_connected())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorNetConnectionNotConnected);
    return netConnection;
}

bool NetConnectionObject::isPeerToPeer() const {
    return m_protocol == "rtmfp";
}

bool NetConnectionObject::get_connected() {
    return !m_protocol.empty();
}

Nerith::String* NetConnectionObject::get_uri() {
    notBuilt("get uri");
}
Nerith::String* NetConnectionObject::get_connectedProxyType() {
    notBuilt("get connectedProxyType");
}
bool NetConnectionObject::get_usingTLS() {
    notBuilt("get usingTLS");
}
Nerith::String* NetConnectionObject::get_protocol() {
    return m_protocol.empty() ? nullptr : core()->internStringUTF8(m_protocol.c_str());
}

Nerith::String* NetConnectionObject::get_nearID() {
    notBuilt("get nearID");
}
Nerith::String* NetConnectionObject::get_farID() {
    notBuilt("get farID");
}
Nerith::String* NetConnectionObject::get_nearNonce() {
    notBuilt("get nearNonce");
}
Nerith::String* NetConnectionObject::get_farNonce() {
    notBuilt("get farNonce");
}
Nerith::ScriptInstance* NetConnectionObject::get_unconnectedPeerStreams() {
    notBuilt("get unconnectedPeerStreams");
}
uint32_t NetConnectionObject::get_objectEncoding() {
    notBuilt("get objectEncoding");
}
void NetConnectionObject::set_objectEncoding(uint32_t) {
    notBuilt("set objectEncoding");
}
Nerith::String* NetConnectionObject::get_proxyType() {
    notBuilt("get proxyType");
}
void NetConnectionObject::set_proxyType(Nerith::String*) {
    notBuilt("set proxyType");
}
uint32_t NetConnectionObject::get_maxPeerConnections() {
    notBuilt("get maxPeerConnections");
}
void NetConnectionObject::set_maxPeerConnections(uint32_t) {
    notBuilt("set maxPeerConnections");
}

}  // namespace PlayerScript
