// The legacy NetConnection (class 2100): connect(null) connects without a
// server at once; connect to an rtmp:, rtmpt:, rtmps: or rtmfp: URL opens a
// LegacyNetConnection whose answers and calls reach the object's methods,
// and an http: or https: URL a gateway connection whose calls and headers
// go out as remoting envelopes; call sends a command whose answer reaches
// the responder object's "onResult" or "onStatus"; close ends the
// connection; connectedProxyType, usingTLS and protocol answer while
// connected, the peer ids and nonces whenever a connection is open.
//
// LegacyNetConnection (its header beside this file) is the engine
// connection such an object holds.
#include "legacy/natives/LegacyNetConnection.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "content/ScriptPlayer.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeClassTable.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/ConnectionUrl.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"
#include "player/url/PlayerCapabilities.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

constexpr uint8_t kLegacyCommandType = 20;
constexpr uint32_t kLegacyConnectTransaction = 1;
// A command holds at most this many values; the rest is not read.
constexpr int32_t kLegacyCommandValues = 64;

ScriptAtom legacyText(CorePlayer* player, const char* text) {
    return player->cStringToStringAtom(text, player->getContentVersion());
}

std::string legacyTextOf(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

// Whether the object has (or inherits) a function of that name.
bool hasMethod(CorePlayer* player, ScriptObject* object, const char* name) {
    ScriptAtom value;
    return player->getMemberByName(object, name, &value, 0, nullptr) == 1 && value.isObject();
}

MediaMessage* newLegacyCommand(const TagRecordWriter& buffer) {
    MediaMessage* message = MediaMessage::create(uint32_t(buffer.position()));
    message->setType(kLegacyCommandType);
    message->setLength(uint32_t(buffer.position()));
    if (buffer.position() > 0)
        std::memcpy(message->data(), buffer.data(), size_t(buffer.position()));
    message->setTimestamp(uint32_t(getMillisecondsSinceStart()));
    message->setStreamId(0);
    return message;
}

}  // namespace

LegacyNetConnection::LegacyNetConnection(CorePlayer* player, const char* url, ScriptObject* object)
    : NetConnectionCore(player, url), m_object(player->gc(), 0) {
    // Legacy content speaks AMF0 only.
    setObjectEncoding(0);
    m_object.add(object);
    object->setNativeData(static_cast<NetConnectionCore*>(this));
}

LegacyNetConnection::~LegacyNetConnection() {
    if (ScriptObject* held = object())
        held->setNativeData(nullptr);
    while (m_object.length() > 0)
        m_object.removeLast();
    ScriptPlayerHandle::release(m_creator);
}

void LegacyNetConnection::setCreatorContent(ScriptPlayer* content) {
    ScriptPlayerHandle::release(m_creator);
    m_creator = content != nullptr ? content->getScriptPlayerHandle() : nullptr;
    if (m_creator != nullptr)
        m_creator->count++;
}

ScriptPlayer* LegacyNetConnection::creatorContent() const {
    return m_creator != nullptr ? m_creator->content : nullptr;
}

LegacyNetConnection* LegacyNetConnection::of(ScriptObject* object) {
    if (object == nullptr || object->kind() != kObjectKindNetConnection || object->auxiliaryData() == nullptr)
        return nullptr;
    auto* connection = static_cast<NetConnectionCore*>(object->auxiliaryData()->nativeData());
    return connection != nullptr && connection->isLegacyConnection() ? static_cast<LegacyNetConnection*>(connection)
                                                                      : nullptr;
}

ScriptObject* LegacyNetConnection::object() const {
    return m_object.length() > 0 ? m_object.get(0) : nullptr;
}

// ---- The object's members ----

void LegacyNetConnection::setConnectedMember(CorePlayer* player, ScriptObject* object, bool connected) {
    object->setMember(legacyText(player, "isConnected"), ScriptAtom::boolean(connected),
                      kMemberDontEnum | kMemberDontDelete | kMemberReadOnly | kMemberOverwrite);
}

bool LegacyNetConnection::isConnectedMember(ScriptObject* object) {
    const ScriptMember* member = object->findMemberByName("isConnected");
    if (member == nullptr)
        return false;
    const ScriptAtom value = member->value;
    return value.isBoolean() && value.booleanValue();
}

void LegacyNetConnection::reportStatus(CorePlayer* player, ScriptObject* object, const char* code,
                                       const char* level, const char* description) {
    ScriptObject* info = player->newScriptObject(0);
    if (info == nullptr)
        return;
    info->setStringMember("code", code);
    info->setStringMember("level", level);
    if (description != nullptr)
        info->setStringMember("description", description);
    const ScriptAtom argument = ScriptAtom::ofObject(info);
    callScript(player, object, nullptr, legacyText(player, "onStatus"), &argument, 1);
}

void LegacyNetConnection::sendStatusInfo(ScriptAtom info, bool connectionState) {
    ScriptObject* held = object();
    if (held == nullptr)
        return;
    const bool outer = m_inStatusDispatch;
    if (connectionState)
        m_inStatusDispatch = true;
    callScript(player(), held, nullptr, legacyText(player(), "onStatus"), &info, 1);
    m_inStatusDispatch = outer;
}

// ---- Connecting and calling ----

bool LegacyNetConnection::connect(int32_t protocol, const char* contentUrl, const ScriptAtom* args, int32_t argc) {
    ScriptObject* held = object();
    if (held == nullptr)
        return false;
    connectionurl::Parts parts;
    if (!connectionurl::split(uri(), parts))
        parts.host = uri();
    CorePlayer* owner = player();
    auto build = [&](bool zpad) -> MediaMessage* {
        Amf0Serializer writer(owner, false);
        writer.writeValue(legacyText(owner, "connect"), false);
        ScriptAtom number;
        number.setDouble(owner, kLegacyConnectTransaction);
        writer.writeValue(number, false);
        writer.buffer().writeU8(kAmf0Object);
        auto text = [&](const char* name, const char* value) {
            writer.writeMember(name, value != nullptr ? legacyText(owner, value) : ScriptAtom::undefined());
        };
        auto figure = [&](const char* name, double value) {
            ScriptAtom atom;
            atom.setDouble(owner, value);
            writer.writeMember(name, atom);
        };
        text("app", parts.app.c_str());
        text("zarvoVer", PlayerCapabilities{}.version);
        const bool localContent = contentUrl == nullptr || strncasecmp(contentUrl, "file:", 5) == 0;
        text("swfUrl", localContent ? nullptr : contentUrl);
        text("tcUrl", uri());
        writer.writeMember("zpad", ScriptAtom::boolean(zpad));
        figure("capabilities", kCapabilities);
        figure("audioCodecs", kAudioCodecs);
        figure("videoCodecs", kVideoCodecs);
        figure("videoFunction", kVideoFunction);
        // The player runs in no page.
        text("pageUrl", nullptr);
        writer.buffer().writeU16(0);
        writer.buffer().writeU8(kAmf0ObjectEnd);
        for (int32_t i = 0; i < argc; i++)
            writer.writeValue(args[i], false);
        if (writer.outputError())
            return nullptr;
        return newLegacyCommand(writer.buffer());
    };
    MediaMessage* withZpad = build(true);
    MediaMessage* withoutZpad = build(false);
    if (withZpad == nullptr || withoutZpad == nullptr) {
        MediaMessage::release(withZpad);
        MediaMessage::release(withoutZpad);
        return false;
    }
    // The connect command took transaction 1.
    takeTransactionId();
    ScriptAtom proxyType;
    const std::string proxy = owner->getMemberByName(held, "proxyType", &proxyType, 0, nullptr) == 1
                                  ? legacyTextOf(owner, proxyType)
                                  : "none";
    return startConnect(parts.host.c_str(), parts.port, protocol, NetConnectionIO::proxyModeOf(proxy.c_str()),
                        withZpad, withoutZpad, discoveryOptions());
}

ProxyDiscoveryOptions LegacyNetConnection::discoveryOptions() const {
    ScriptObject* held = object();
    CorePlayer* owner = player();
    auto member = [&](const char* name, ScriptAtom* value) {
        return owner->getMemberByName(held, name, value, 0, nullptr) == 1;
    };
    ProxyDiscoveryOptions options;
    ScriptAtom value;
    if (member("zpadPort", &value) && value.isNumber())
        options.port = owner->atomToInt(value);
    if (member("uri", &value) && value.isString())
        options.uri = legacyTextOf(owner, value);
    if (member("zpadZone", &value) && value.isNumber())
        options.zone = owner->atomToInt(value);
    if (member("zpadOnly", &value) && (value.isBoolean() || value.isNumber()))
        options.only = owner->atomToBool(value);
    options.waitMs = options.only ? 250 : 100;
    if (member("zpadWait", &value) && value.isNumber())
        options.waitMs = owner->atomToInt(value);
    return options;
}

bool LegacyNetConnection::connectGateway() {
    return connectRemoting(object());
}

bool LegacyNetConnection::call(const char* name, ScriptObject* responder, const ScriptAtom* args, int32_t argc) {
    if (isClosed())
        return false;
    if (remotingConnection() != nullptr)
        return callRemote(name, responder, args, argc);
    CorePlayer* owner = player();
    Amf0Serializer writer(owner, false);
    writer.writeValue(legacyText(owner, name), false);
    ScriptAtom id;
    id.setDouble(owner, responder != nullptr ? double(addPendingCall(responder)) : 0);
    writer.writeValue(id, false);
    writer.writeValue(ScriptAtom::null(), false);
    for (int32_t i = 0; i < argc; i++)
        writer.writeValue(args[i], false);
    if (writer.outputError()) {
        if (responder != nullptr)
            removePendingCall(int64_t(owner->atomToNumber(id, 0)));
        return false;
    }
    sendMessage(kCommandChannel, kLegacyCommandType, writer.buffer().data(), writer.buffer().position(),
                uint32_t(getMillisecondsSinceStart()));
    return true;
}

void LegacyNetConnection::addHeader(const char* name, bool mustUnderstand, ScriptAtom value) {
    if (!isClosed() && remotingConnection() != nullptr)
        addRemotingHeader(name, mustUnderstand, value);
}

std::string LegacyNetConnection::peerText(PeerText which) const {
    RtmfpConnection* peers = io() != nullptr ? io()->rtmfp() : nullptr;
    if (peers == nullptr)
        return "";
    switch (which) {
        case kNearId:
            return peers->getNearIdText();
        case kFarId:
            return peers->getFarIdText();
        default:
            break;
    }
    // Nonces are agreed with a rendezvous server once it took the connect.
    if (peers->state() != RtmfpConnection::kOpen || !peers->connectAcknowledged())
        return "";
    return which == kNearNonce ? peers->getNearNonceText() : peers->getFarNonceText();
}

void LegacyNetConnection::closeFromScript() {
    if (m_inStatusDispatch)
        return;
    ScriptObject* held = object();
    if (held != nullptr) {
        held->deleteMember(legacyText(player(), "uri"));
        const bool wasConnected = isConnectedMember(held);
        setConnectedMember(player(), held, false);
        if (wasConnected) {
            m_inStatusDispatch = true;
            reportStatus(player(), held, "NetConnection.Connect.Closed", "status");
            m_inStatusDispatch = false;
        }
    }
    if (!hasCapability32()) {
        detach();
        return;
    }
    unbind();
    dropWhenIdle();
}

void LegacyNetConnection::unbind() {
    if (ScriptObject* held = object())
        held->setNativeData(nullptr);
    while (m_object.length() > 0)
        m_object.removeLast();
}

void LegacyNetConnection::detach() {
    unbind();
    player()->dropNetConnection(this);
}

// ---- Received commands ----

bool LegacyNetConnection::processCommandMessage(const MediaMessage& message) {
    ScriptObject* held = object();
    if (held == nullptr)
        return true;
    CorePlayer* owner = player();
    // The values stay reachable in an array while script runs.
    ScriptObject* values = owner->newArray(0);
    if (values == nullptr)
        return false;
    TXgc::RCList<ScriptObject> keep(owner->gc(), 0);
    keep.add(values);
    const int32_t length = int32_t(message.length());
    Amf0Serializer reader(message.data(), length, owner, false);
    int32_t count = 0;
    while (reader.buffer().position() < length && count < kLegacyCommandValues) {
        ScriptAtom value;
        reader.readValue(&value, false);
        if (reader.inputError())
            return false;
        values->pushElement(value, 0);
        count++;
    }
    auto at = [&](int32_t index) {
        ScriptAtom value;
        if (index < count)
            values->getElement(index, &value);
        return value;
    };
    if (count < 3 || !at(0).isString())
        return false;
    const std::string name = legacyTextOf(owner, at(0));
    const ScriptAtom second = at(1);
    const double number = second.isNumber() ? owner->atomToNumber(second, 0) : 0;
    // A server's number may be anything: out of range it saturates (NaN is 0).
    const uint32_t id = number > 0 ? (number >= 4294967295.0 ? UINT32_MAX : uint32_t(number)) : 0;
    const ScriptAtom fourth = at(3);
    if (id == kLegacyConnectTransaction)
        onConnectAnswer(name != "_error", at(2), fourth);
    else if (name == "_result" || name == "_error")
        onCallAnswer(name == "_result", id, fourth);
    else if (name == "onStatus") {
        if (!fourth.isObject())
            return false;
        sendStatusInfo(fourth, false);
    } else {
        onServerCall(name.c_str(), id, values);
    }
    return true;
}

void LegacyNetConnection::onConnectAnswer(bool connected, ScriptAtom properties, ScriptAtom info) {
    // Accepted or refused, the connect is answered: its time-out ends here,
    // so a server that refuses and leaves the socket open is not also timed out.
    connectAnswered();
    ScriptObject* held = object();
    CorePlayer* owner = player();
    setConnectedMember(owner, held, connected);
    if (connected) {
        setConnectCommand(nullptr);
        setDiscoveredProxyMember();
    }
    // A rendezvous server that took the connect hears our addresses.
    if (connected && io() != nullptr && io()->rtmfp() != nullptr)
        io()->rtmfp()->acknowledgeConnect();
    if (m_inStatusDispatch || !info.isObject())
        return;
    if (connected) {
        const ScriptMember* encoding = info.objectValue()->findMemberByName("objectEncoding");
        const double answered = encoding != nullptr ? owner->atomToNumber(encoding->value, 0) : 0;
        if (answered != double(objectEncoding())) {
            held->deleteMember(legacyText(owner, "uri"));
            setConnectedMember(owner, held, false);
            m_inStatusDispatch = true;
            reportStatus(owner, held, "NetConnection.Connect.Failed", "error", "objectEncoding error");
            m_inStatusDispatch = false;
            detach();
            return;
        }
    }
    if (properties.isObject()) {
        if (const ScriptMember* capabilities = properties.objectValue()->findMemberByName("capabilities"))
            m_capabilities = owner->atomToInt(capabilities->value);
    }
    sendStatusInfo(info, true);
}

void LegacyNetConnection::setDiscoveredProxyMember() {
    const std::optional<ZpadResponse> proxy = io() != nullptr ? io()->discoveredProxy() : std::nullopt;
    CorePlayer* owner = player();
    ScriptObject* info = proxy.has_value() ? owner->newScriptObject(0) : nullptr;
    if (info == nullptr)
        return;
    info->setStringMember("ip", proxy->proxyHost.c_str());
    ScriptAtom port;
    port.setDouble(owner, proxy->proxyPort);
    info->setMemberByName("port", port, 0);
    for (const auto& [name, value] : proxy->extras)
        info->setStringMember(name.c_str(), value.c_str());
    object()->setMemberByName("zpadInfo", ScriptAtom::ofObject(info), 0);
}

void LegacyNetConnection::onCallAnswer(bool isResult, uint32_t id, ScriptAtom value) {
    ScriptObject* responder = id != 0 ? pendingResponder(id) : nullptr;
    if (responder == nullptr)
        return;
    CorePlayer* owner = player();
    // The responder stays alive for its own call.
    TXgc::RCList<ScriptObject> keep(owner->gc(), 0);
    keep.add(responder);
    removePendingCall(id);
    const char* method = isResult ? "onResult" : "onStatus";
    if (hasMethod(owner, responder, method)) {
        callScript(owner, responder, nullptr, legacyText(owner, method), &value, 1);
        return;
    }
    // An error no responder took is a status of the connection.
    if (!isResult && value.isObject())
        sendStatusInfo(value, false);
}

void LegacyNetConnection::onServerCall(const char* name, uint32_t id, ScriptObject* values) {
    ScriptObject* held = object();
    CorePlayer* owner = player();
    std::vector<ScriptAtom> arguments;
    for (int32_t i = 3;; i++) {
        ScriptAtom value;
        if (i >= values->getArrayLength())
            break;
        values->getElement(i, &value);
        arguments.push_back(value);
    }
    // A slash path names a method of a member's member: "a/b/f" runs f on
    // member b of the object's member a.
    ScriptObject* receiver = held;
    std::string method = name;
    for (size_t slash; receiver != nullptr && (slash = method.find('/')) != std::string::npos;) {
        ScriptAtom member;
        const std::string step = method.substr(0, slash);
        receiver = owner->getMemberByName(receiver, step.c_str(), &member, 0, nullptr) == 1 ? member.objectValue()
                                                                                           : nullptr;
        method.erase(0, slash + 1);
    }
    // The receiver stays alive while its method runs.
    TXgc::RCList<ScriptObject> keep(owner->gc(), 0);
    if (receiver != nullptr)
        keep.add(receiver);
    const bool ran = receiver != nullptr && hasMethod(owner, receiver, method.c_str());
    ScriptAtom answer;
    if (ran)
        answer = callScript(owner, receiver, nullptr, legacyText(owner, method.c_str()), arguments.data(),
                            int32_t(arguments.size()));
    if (id == 0 || isClosed())
        return;
    Amf0Serializer writer(owner, false);
    writer.writeValue(legacyText(owner, ran ? "_result" : "_error"), false);
    ScriptAtom number;
    number.setDouble(owner, id);
    writer.writeValue(number, false);
    writer.writeValue(ScriptAtom::null(), false);
    if (ran) {
        writer.writeValue(answer, false);
    } else {
        ScriptObject* failure = owner->newScriptObject(0);
        if (failure == nullptr)
            return;
        failure->setStringMember("code", "NetConnection.Call.Failed");
        failure->setStringMember("level", "error");
        writer.writeValue(ScriptAtom::ofObject(failure), false);
    }
    if (writer.outputError())
        return;
    sendMessage(kCommandChannel, kLegacyCommandType, writer.buffer().data(), writer.buffer().position(),
                uint32_t(getMillisecondsSinceStart()));
}

// ---- What the engine reports ----

void LegacyNetConnection::deliverStatusCode(const char* code) {
    ScriptObject* held = object();
    if (held == nullptr)
        return;
    // A peer-to-peer connect without a server reports its success as a
    // queued code.
    if (std::strcmp(code, "NetConnection.Connect.Success") == 0) {
        setConnectedMember(player(), held, true);
        m_inStatusDispatch = true;
        reportStatus(player(), held, code, "status");
        m_inStatusDispatch = false;
        return;
    }
    reportStatus(player(), held, code, "status");
}

void LegacyNetConnection::reportEnded() {
    ScriptObject* held = object();
    if (held == nullptr)
        return;
    const bool wasConnected = isConnectedMember(held);
    setConnectedMember(player(), held, false);
    m_inStatusDispatch = true;
    if (wasConnected)
        reportStatus(player(), held, "NetConnection.Connect.Closed", "status");
    else
        reportStatus(player(), held, "NetConnection.Connect.Failed", "error");
    m_inStatusDispatch = false;
    // A server with capability bit 0x20 keeps the connection for its
    // streams; the frame service drops it once they are gone.
    if (!hasCapability32())
        detach();
}

namespace {

constexpr int32_t kLegacyNetConnectionClassId = 2100;
enum LegacyNetConnectionMethod : intptr_t {
    kLegacyConnect = 0,
    kLegacyClose = 1,
    kLegacyCall = 2,
    kLegacyAddHeader = 3,
    kLegacyConnectedProxyType = 4,
    kLegacyUsingTLS = 5,
    kLegacyProtocol = 6,
    kLegacyNearId = 7,
    kLegacyFarId = 8,
    kLegacyNearNonce = 9,
    kLegacyFarNonce = 10,
};

void failLegacyConnect(CorePlayer* player, ScriptObject* connection) {
    LegacyNetConnection::reportStatus(player, connection, "NetConnection.Connect.Failed", "error");
}

// connect(url, ...): false for a URL that cannot be used, reported as
// "NetConnection.Connect.Failed"; undefined while a connection-state report
// runs.
void connectLegacy(NativeCallInfo* call, ScriptObject* connection) {
    CorePlayer* player = call->player;
    if (call->argc < 1)
        return;
    LegacyNetConnection* previous = LegacyNetConnection::of(connection);
    if (previous != nullptr && previous->inStatusDispatch())
        return;
    if (previous != nullptr || LegacyNetConnection::isConnectedMember(connection)) {
        if (previous != nullptr)
            previous->closeFromScript();
        else
            LegacyNetConnection::setConnectedMember(player, connection, false);
    }
    call->result = ScriptAtom::boolean(false);
    const ScriptAtom command = call->argv[0];
    if (command.isNull() || command.isUndefined()) {
        LegacyNetConnection::setConnectedMember(player, connection, true);
        call->result = ScriptAtom::boolean(true);
        LegacyNetConnection::reportStatus(player, connection, "NetConnection.Connect.Success", "status");
        return;
    }
    const std::string url = legacyTextOf(player, command);
    connection->deleteMember(player->cStringToStringAtom("zpadInfo", player->getContentVersion()));
    connection->setStringMember("uri", url.c_str());
    SecurityContext* context = player->currentSecurityContext();
    const std::string base = context != nullptr ? context->getUrl() : "";
    const bool baseIsLocal = base.empty() || strncasecmp(base.c_str(), "file:", 5) == 0;
    std::string completed = connectionurl::complete(url, base, baseIsLocal);
    // "rtmfp:" alone is a peer-to-peer connection without a server.
    if (completed.empty() && connectionurl::isServerlessPeerUrl(url))
        completed = url;
    const int32_t protocol = connectionurl::protocolOf(url);
    if (url.empty() || strncasecmp(url.c_str(), "rtmpe:", 6) == 0 || strncasecmp(url.c_str(), "rtmpte:", 7) == 0 ||
        completed.empty() || connectionurl::isAsfunctionUrl(url) ||
        player->checkUrlScheme(completed.c_str(), context, CorePlayer::kRequestData, false) !=
            CorePlayer::kUrlCheckAllowed) {
        failLegacyConnect(player, connection);
        return;
    }
    auto* engine = new LegacyNetConnection(player, completed.c_str(), connection);
    engine->setCreatorContent(call->timeline != nullptr ? call->timeline->scriptPlayer()
                              : context != nullptr          ? context->getScriptPlayer()
                                                            : nullptr);
    // A gateway is ready at once and says nothing until its first answer.
    if (protocol == connectionurl::kRemoting) {
        if (!engine->connectGateway()) {
            engine->closeFromScript();
            failLegacyConnect(player, connection);
            return;
        }
        call->result = ScriptAtom::boolean(true);
        return;
    }
    const std::vector<ScriptAtom> extra(call->argv + 1, call->argv + call->argc);
    if (!engine->connect(protocol, context != nullptr ? context->getUrl() : nullptr, extra.data(),
                         int32_t(extra.size()))) {
        engine->closeFromScript();
        failLegacyConnect(player, connection);
        return;
    }
    call->result = ScriptAtom::boolean(true);
}

void closeLegacy(CorePlayer* player, ScriptObject* connection) {
    if (LegacyNetConnection* engine = LegacyNetConnection::of(connection)) {
        engine->closeFromScript();
        return;
    }
    connection->deleteMember(player->cStringToStringAtom("uri", player->getContentVersion()));
    if (LegacyNetConnection::isConnectedMember(connection)) {
        LegacyNetConnection::setConnectedMember(player, connection, false);
        LegacyNetConnection::reportStatus(player, connection, "NetConnection.Connect.Closed", "status");
    }
}

// call(name, responder, ...): true once the command is queued.
void callLegacy(NativeCallInfo* call, ScriptObject* connection) {
    LegacyNetConnection* engine = LegacyNetConnection::of(connection);
    if (engine == nullptr || call->argc < 1)
        return;
    CorePlayer* player = call->player;
    const std::string name = legacyTextOf(player, call->argv[0]);
    ScriptObject* responder = call->argc >= 2 ? call->argv[1].objectValue() : nullptr;
    const int32_t skipped = call->argc >= 2 ? 2 : 1;
    call->result = ScriptAtom::boolean(
        engine->call(name.c_str(), responder, call->argv + skipped, int32_t(call->argc) - skipped));
}

// addHeader(name, mustUnderstand, value): a gateway connection's header.
void addHeaderLegacy(NativeCallInfo* call, ScriptObject* connection) {
    LegacyNetConnection* engine = LegacyNetConnection::of(connection);
    if (engine == nullptr || call->argc < 1)
        return;
    CorePlayer* player = call->player;
    const std::string name = legacyTextOf(player, call->argv[0]);
    const bool mustUnderstand = call->argc >= 2 && player->atomToBool(call->argv[1]);
    engine->addHeader(name.c_str(), mustUnderstand, call->argc >= 3 ? call->argv[2] : ScriptAtom::undefined());
}

// Operations 7 to 10: texts of the peer-to-peer engine, empty without it.
void peerTextLegacy(NativeCallInfo* call, ScriptObject* connection) {
    LegacyNetConnection* engine = LegacyNetConnection::of(connection);
    if (engine == nullptr)
        return;
    const auto which = LegacyNetConnection::PeerText(call->methodIndex - kLegacyNearId);
    CorePlayer* player = call->player;
    call->result = player->cStringToStringAtom(engine->peerText(which).c_str(), player->getContentVersion());
}

// Operations 4 to 6 answer while connected.
void transportFact(NativeCallInfo* call, ScriptObject* connection) {
    LegacyNetConnection* engine = LegacyNetConnection::of(connection);
    if (!LegacyNetConnection::isConnectedMember(connection) || engine == nullptr || engine->io() == nullptr)
        return;
    CorePlayer* player = call->player;
    NetConnectionIO* io = engine->io();
    if (call->methodIndex == kLegacyUsingTLS) {
        call->result = ScriptAtom::boolean(io->usingTLS());
        return;
    }
    const char* text = io->protocolName();
    if (call->methodIndex == kLegacyConnectedProxyType) {
        const int32_t kind = io->transportKind();
        text = kind == NetConnectionIO::kTunnelHttp    ? "HTTP"
               : kind == NetConnectionIO::kTunnelHttps ? "HTTPS"
               : kind == NetConnectionIO::kProxyTunnel ? "CONNECT"
                                                       : "none";
    }
    call->result = player->cStringToStringAtom(text != nullptr ? text : "", player->getContentVersion());
}

}  // namespace

namespace NetConnectionNatives {

void dispatch(NativeCallInfo* call) {
    ScriptObject* connection = thisObject(call);
    if (connection == nullptr)
        return;
    switch (call->methodIndex) {
        case kLegacyConnect:
            connectLegacy(call, connection);
            return;
        case kLegacyClose:
            closeLegacy(call->player, connection);
            return;
        case kLegacyCall:
            callLegacy(call, connection);
            return;
        case kLegacyConnectedProxyType:
        case kLegacyUsingTLS:
        case kLegacyProtocol:
            transportFact(call, connection);
            return;
        case kLegacyAddHeader:
            addHeaderLegacy(call, connection);
            return;
        case kLegacyNearId:
        case kLegacyFarId:
        case kLegacyNearNonce:
        case kLegacyFarNonce:
            peerTextLegacy(call, connection);
            return;
        default:
            reportNativeClassNotBuilt(kLegacyNetConnectionClassId);
            return;
    }
}

}  // namespace NetConnectionNatives
