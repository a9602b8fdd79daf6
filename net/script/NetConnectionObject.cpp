#include "net/script/NetConnectionObject.h"

#include <strings.h>

#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/ScriptNetConnection.h"
#include "net/script/UrlAccessErrors.h"
#include "net/stream/connection/ConnectionUrl.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ScriptBridge.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorNetConnectionInHandler = 2132;
constexpr int32_t kErrorAsfunctionUrl = 2157;

Nerith::TaggedValue textOrNull(Nerith::String* text) {
    return text != nullptr ? Nerith::stringValue(text) : Nerith::kNullObjectValue;
}

}  // namespace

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
    auto* cls = static_cast<NetConnectionClass*>(
        PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::NetConnection::kClassId));
    m_objectEncoding = cls->get_defaultObjectEncoding();
}

NetConnectionObject::~NetConnectionObject() {
    // The bridge may be going in the same sweep: left as it is; only this
    // object hands it out.
    if (ScriptNetConnection* engine = m_engine) {
        m_engine = nullptr;
        engine->detachScript(false);
        engine->close();
        delete engine;
    }
}

bool NetConnectionObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = BoundEventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_client.value());
        gc->markReachable(m_connectionBridge.value());
        gc->markReachable(m_unconnectedPeerStreams.value());
    }
    return more;
}

void NetConnectionObject::checkConnected() {
    if (!get_connected())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          kErrorNetConnectionNotConnected);
}

// ---- Connecting and closing ----

void NetConnectionObject::connect(Nerith::String* command, Nerith::TaggedValue* args, uint32_t argc) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    std::string url;
    std::string completed;
    if (command != nullptr) {
        url = Nerith::UTF8Text(command).c_str();
        const ScriptPlayer* made = content();
        const std::string base = made != nullptr && made->url() != nullptr ? made->url() : "";
        const bool baseIsLocal = base.empty() || strncasecmp(base.c_str(), "file:", 5) == 0;
        if (connectionurl::isAsfunctionUrl(url))
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorAsfunctionUrl,
                                              {toplevel->errorArg(url.c_str())});
        completed = connectionurl::complete(url, base, baseIsLocal);
        if (completed.empty() && !connectionurl::isServerlessPeerUrl(url))
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
        if (completed.empty())
            completed = url;
        SecurityContext* caller = toplevel->getCurrentSecurityContext();
        const int32_t verdict = playerCore()->player()->checkUrlScheme(completed.c_str(), caller,
                                                                       CorePlayer::kRequestData, false);
        if (verdict != CorePlayer::kUrlCheckAllowed)
            throwUrlAccessError(toplevel, verdict, "NetConnection.connect", caller != nullptr ? caller->getUrl() : "",
                                completed.c_str());
    }
    if (m_inStatusDispatch)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorNetConnectionInHandler);
    // A second connect closes the first connection.
    if (m_engine != nullptr || m_connected) {
        m_uri.clear();
        reportClosed();
        releaseEngine();
    }
    if (!startConnection(command, completed, args, argc))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorNetConnectionFailed,
                                          {command != nullptr ? command : core()->internStringUTF8("null")});
}

bool NetConnectionObject::startConnection(Nerith::String* command, const std::string& url,
                                          Nerith::TaggedValue* args, uint32_t argc) {
    m_uri = command != nullptr ? Nerith::UTF8Text(command).c_str() : "";
    if (command == nullptr) {
        reportConnectionState([&] {
            m_connected = true;
            sendStatus("NetConnection.Connect.Success", "status");
        });
        return true;
    }
    const std::string& given = m_uri;
    if (strncasecmp(given.c_str(), "rtmpe:", 6) == 0 || strncasecmp(given.c_str(), "rtmpte:", 7) == 0) {
        reportConnectionState([&] { sendStatus("NetConnection.Connect.Failed", "error"); });
        return false;
    }
    const int32_t protocol = connectionurl::protocolOf(url);
    CorePlayer* player = playerCore()->player();
    auto* engine = new ScriptNetConnection(player, url.c_str(), this);
    const bool started =
        protocol == connectionurl::kRemoting ? engine->connectGateway() : engine->connect(url, protocol, args, argc);
    if (!started) {
        engine->detachScript();
        player->dropNetConnection(engine);
        reportConnectionState([&] { sendStatus("NetConnection.Connect.Failed", "error"); });
        return false;
    }
    setEngine(engine);
    return true;
}

void NetConnectionObject::closeConnection() {
    if (m_inStatusDispatch)
        return;
    m_uri.clear();
    // An engine kept after its transport's end was reported closed then.
    if (m_connected || (m_engine != nullptr && !m_engine->transportEndReported()))
        reportClosed();
    releaseEngine();
}

void NetConnectionObject::reportClosed() {
    m_connected = false;
    if (!m_inStatusDispatch)
        reportConnectionState([&] { sendStatus("NetConnection.Connect.Closed", "status"); });
    // A server with capability bit 0x20 keeps the connection for its
    // streams until script closes it.
    if (m_engine != nullptr && !m_engine->hasCapability32())
        releaseEngine();
}

void NetConnectionObject::reportEnded() {
    if (m_connected) {
        reportClosed();
        return;
    }
    reportConnectionState([&] { sendStatus("NetConnection.Connect.Failed", "error"); });
    releaseEngine();
}

void NetConnectionObject::setEngine(ScriptNetConnection* engine) {
    m_engine = engine;
    if (ScriptObject* bridge = m_connectionBridge.value())
        bridge->setNativeData(static_cast<NetConnectionCore*>(engine));
}

void NetConnectionObject::releaseEngine() {
    ScriptNetConnection* engine = m_engine;
    if (engine == nullptr)
        return;
    setEngine(nullptr);
    engine->detachScript();
    if (engine->hasCapability32())
        engine->dropWhenIdle();
    else
        playerCore()->player()->dropNetConnection(engine);
}

ScriptObject* NetConnectionObject::connectionBridge() {
    if (m_connectionBridge.value() == nullptr) {
        ScriptObject* bridge = playerCore()->player()->newScriptObject(0);
        bridge->setKind(kObjectKindNetConnection);
        m_connectionBridge = bridge;
        setEngine(m_engine);
    }
    return m_connectionBridge.value();
}

void NetConnectionObject::sendStatus(const char* code, const char* level, const char* description) {
    ScriptBridge::dispatchNetStatus(this, code, level,
                                    description != nullptr ? core()->internStringUTF8(description) : nullptr,
                                    nullptr, nullptr, {}, false);
}

void NetConnectionObject::sendStatusInfo(Nerith::ScriptInstance* info) {
    PlayerAvmCore* vm = playerCore();
    reportingErrors(this, [&] {
        return dispatchNetStatusEvent(this, vm->playerString(kPlayerStringNetStatus), false, false, info);
    });
}

// ---- Calls ----

Nerith::TaggedValue NetConnectionObject::invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    return runCommand(code, args, argc);
}

Nerith::TaggedValue NetConnectionObject::invokeWithArgsArray(uint32_t code, Nerith::ScriptInstance* args) {
    Nerith::ArrayObject* array = args != nullptr ? args->asArrayObject() : nullptr;
    std::vector<Nerith::TaggedValue> values;
    for (uint32_t i = 0; array != nullptr && i < array->getLength(); i++)
        values.push_back(array->getIndexedProperty(i));
    return runCommand(code, values.data(), uint32_t(values.size()));
}

Nerith::TaggedValue NetConnectionObject::runCommand(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    switch (code) {
        case kNetConnectionConnect: {
            Nerith::String* command =
                argc > 0 && !Nerith::isNullOrUndefined(args[0]) ? core()->valueToString(args[0]) : nullptr;
            connect(command, argc > 0 ? args + 1 : args, argc > 0 ? argc - 1 : 0);
            return Nerith::kUndefinedValue;
        }
        case kNetConnectionClose:
            closeConnection();
            return Nerith::kUndefinedValue;
        case kNetConnectionCall:
            callServer(args, argc);
            return Nerith::kUndefinedValue;
        case kNetConnectionAddHeader:
            addHeader(args, argc);
            return Nerith::kUndefinedValue;
        case kNetConnectionGetConnectedProxyType:
            return textOrNull(get_connectedProxyType());
        case kNetConnectionGetUsingTLS:
            return Nerith::booleanValue(get_usingTLS());
        case kNetConnectionGetProtocol:
            return textOrNull(get_protocol());
        case kNetConnectionGetNearID:
            return textOrNull(get_nearID());
        case kNetConnectionGetFarID:
            return textOrNull(get_farID());
        case kNetConnectionGetNearNonce:
            return textOrNull(get_nearNonce());
        case kNetConnectionGetFarNonce:
            return textOrNull(get_farNonce());
        default:
            // No such command: the class's own code passes only codes of the set.
            PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                              Nerith::kErrorInvalidParameter);
    }
}

void NetConnectionObject::callServer(Nerith::TaggedValue* args, uint32_t argc) {
    if (m_engine == nullptr || argc < 1)
        return;
    const Nerith::TaggedValue name = args[0];
    if (!Nerith::isStringValue(name))
        return;
    const Nerith::TaggedValue responder = argc > 1 ? args[1] : Nerith::kNullObjectValue;
    m_engine->call(Nerith::stringOf(name),
                   Nerith::isObjectValue(responder) && !Nerith::isNull(responder) ? Nerith::scriptObjectOf(responder)
                                                                                  : nullptr,
                   argc > 2 ? args + 2 : nullptr, argc > 2 ? argc - 2 : 0);
}

void NetConnectionObject::addHeader(Nerith::TaggedValue* args, uint32_t argc) {
    if (m_engine == nullptr || argc < 3)
        return;
    const Nerith::TaggedValue name = args[0];
    if (!Nerith::isStringValue(name) || Nerith::stringOf(name) == nullptr)
        return;
    m_engine->addGatewayHeader(Nerith::stringOf(name), core()->valueToBoolean(args[1]), args[2]);
}

// ---- Properties ----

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
    return m_protocol == "rtmfp" || peerEngine() != nullptr;
}

bool NetConnectionObject::get_connected() {
    return m_connected || !m_protocol.empty();
}

Nerith::String* NetConnectionObject::get_uri() {
    return m_uri.empty() && m_engine == nullptr && !m_connected ? nullptr : core()->internStringUTF8(m_uri.c_str());
}

Nerith::String* NetConnectionObject::get_connectedProxyType() {
    checkConnected();
    const NetConnectionIO* io = m_engine != nullptr ? m_engine->io() : nullptr;
    const int32_t kind = io != nullptr ? io->transportKind() : NetConnectionIO::kDirect;
    const char* name = kind == NetConnectionIO::kTunnelHttp    ? "HTTP"
                       : kind == NetConnectionIO::kTunnelHttps ? "HTTPS"
                       : kind == NetConnectionIO::kProxyTunnel ? "CONNECT"
                                                               : "none";
    return core()->internStringUTF8(name);
}

bool NetConnectionObject::get_usingTLS() {
    checkConnected();
    const NetConnectionIO* io = m_engine != nullptr ? m_engine->io() : nullptr;
    return io != nullptr && io->usingTLS();
}

Nerith::String* NetConnectionObject::get_protocol() {
    checkConnected();
    const NetConnectionIO* io = m_engine != nullptr ? m_engine->io() : nullptr;
    if (io != nullptr)
        return core()->internStringUTF8(io->protocolName());
    return core()->internStringUTF8(m_protocol.empty() ? "rtmp" : m_protocol.c_str());
}

bool NetConnectionObject::hasRendezvousServer() const {
    const RtmfpConnection* peers = peerEngine();
    return peers != nullptr && !peers->isServerless();
}

RtmfpConnection* NetConnectionObject::peerEngine() const {
    const NetConnectionIO* io = m_engine != nullptr ? m_engine->io() : nullptr;
    return io != nullptr ? io->rtmfp() : nullptr;
}

Nerith::String* NetConnectionObject::get_nearID() {
    checkConnected();
    RtmfpConnection* peers = peerEngine();
    return core()->internStringUTF8(peers != nullptr ? peers->getNearIdText().c_str() : "");
}
Nerith::String* NetConnectionObject::get_farID() {
    checkConnected();
    RtmfpConnection* peers = peerEngine();
    return core()->internStringUTF8(peers != nullptr ? peers->getFarIdText().c_str() : "");
}
// Nonces are agreed with a rendezvous server once it took the connect.
Nerith::String* NetConnectionObject::get_nearNonce() {
    checkConnected();
    RtmfpConnection* peers = peerEngine();
    const bool agreed = peers != nullptr && peers->state() == RtmfpConnection::kOpen && peers->connectAcknowledged();
    return core()->internStringUTF8(agreed ? peers->getNearNonceText().c_str() : "");
}
Nerith::String* NetConnectionObject::get_farNonce() {
    checkConnected();
    RtmfpConnection* peers = peerEngine();
    const bool agreed = peers != nullptr && peers->state() == RtmfpConnection::kOpen && peers->connectAcknowledged();
    return core()->internStringUTF8(agreed ? peers->getFarNonceText().c_str() : "");
}
Nerith::ScriptInstance* NetConnectionObject::get_unconnectedPeerStreams() {
    checkConnected();
    return unconnectedPeerStreams();
}

Nerith::ArrayObject* NetConnectionObject::unconnectedPeerStreams() {
    if (m_unconnectedPeerStreams.value() == nullptr)
        m_unconnectedPeerStreams = Nerith::ArrayClass::ofToplevel(toplevel())->newArray(0);
    return m_unconnectedPeerStreams.value()->asArrayObject();
}

uint32_t NetConnectionObject::get_objectEncoding() {
    return m_objectEncoding;
}

void NetConnectionObject::set_objectEncoding(uint32_t version) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::checkedObjectEncoding(toplevel, version);
    if (get_connected())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassReferenceError, Nerith::kErrorWriteToReadOnlyProperty,
                                          {toplevel->errorArg("objectEncoding"),
                                           toplevel->errorArg("zarvo.net::NetConnection")});
    m_objectEncoding = version;
}

Nerith::String* NetConnectionObject::get_proxyType() {
    return core()->internStringUTF8(m_proxyType.c_str());
}

void NetConnectionObject::set_proxyType(Nerith::String* type) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (type == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("proxyType")});
    m_proxyType = Nerith::UTF8Text(type).c_str();
}

uint32_t NetConnectionObject::get_maxPeerConnections() {
    return m_maxPeerConnections;
}

void NetConnectionObject::set_maxPeerConnections(uint32_t count) {
    m_maxPeerConnections = count;
}

}  // namespace PlayerScript
