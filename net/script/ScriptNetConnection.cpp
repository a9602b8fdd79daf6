#include "net/script/ScriptNetConnection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetGroupBinding.h"
#include "net/script/NetStreamObject.h"
#include "net/script/ResponderObject.h"
#include "net/script/ScriptRemotingConnection.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/ConnectionUrl.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/stream/connection/RemotingConnection.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/script/system/ScriptBridge.h"
#include "player/url/PlayerCapabilities.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/numbers/MathUtils.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

using PlayerScript::NetConnectionObject;
using PlayerScript::PlayerToplevel;

namespace {

constexpr uint8_t kCommandTypeAmf0 = 20;
constexpr uint8_t kCommandTypeAmf3 = 17;
constexpr uint8_t kConnectObjectMarker = 3;
constexpr uint8_t kConnectObjectEnd = 9;
constexpr uint8_t kCommandAmf3Switch = 0x11;
constexpr uint32_t kConnectTransactionId = 1;
// The error code a VM raises when a callback cannot be invoked.
constexpr int32_t kErrorServerCallFailed = 2095;

Nerith::TaggedValue commandText(Nerith::AvmCore* core, const char* value) {
    return Nerith::stringValue(core->internStringUTF8(value));
}

bool isCommandObject(Nerith::TaggedValue value) {
    return Nerith::isObjectValue(value) && !Nerith::isNull(value) && Nerith::scriptObjectOf(value) != nullptr;
}

bool commandNameIs(Nerith::String* value, const char* expected) {
    return value != nullptr && value->equalsLatin1(expected);
}

MediaMessage* newCommandMessage(uint8_t type, const TagRecordWriter& buffer) {
    MediaMessage* message = MediaMessage::create(uint32_t(buffer.position()));
    message->setType(type);
    message->setLength(uint32_t(buffer.position()));
    if (buffer.position() > 0)
        std::memcpy(message->data(), buffer.data(), size_t(buffer.position()));
    message->setTimestamp(uint32_t(getMillisecondsSinceStart()));
    message->setStreamId(0);
    return message;
}

}  // namespace

ScriptNetConnection::ScriptNetConnection(CorePlayer* player, const char* uri, NetConnectionObject* vmObject)
    : NetConnectionCore(player, uri), m_vmObject(vmObject), m_responders(player->gc(), 0) {
    setObjectEncoding(vmObject->get_objectEncoding());
}

bool ScriptNetConnection::usesAmf3() const {
    return objectEncoding() >= 3;
}

// ---- Connecting ----

MediaMessage* ScriptNetConnection::buildConnectCommand(const std::string& url, bool zpad,
                                                       const Nerith::TaggedValue* args, uint32_t argc) {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_vmObject);
    Nerith::AvmCore* core = toplevel->core();
    connectionurl::Parts parts;
    connectionurl::split(url, parts);
    TagRecordWriter buffer;
    PlayerScript::Amf0ScriptWriter writer(toplevel, buffer, false);
    writer.writeAmf0ScriptValue(commandText(core, "connect"));
    writer.writeAmf0ScriptValue(core->doubleToValue(kConnectTransactionId));
    buffer.writeU8(kConnectObjectMarker);
    auto member = [&](const char* name, Nerith::TaggedValue value) {
        writer.writeAmf0String(core->internStringUTF8(name));
        writer.writeAmf0ScriptValue(value);
    };
    const ScriptPlayer* content = m_vmObject->content();
    const char* swfUrl = content != nullptr ? content->url() : nullptr;
    member("app", commandText(core, parts.app.c_str()));
    member("zarvoVer", commandText(core, PlayerCapabilities{}.version));
    member("swfUrl", swfUrl != nullptr && strncasecmp(swfUrl, "file:", 5) != 0 ? commandText(core, swfUrl)
                                                                              : Nerith::kUndefinedValue);
    member("tcUrl", commandText(core, url.c_str()));
    member("zpad", Nerith::booleanValue(zpad));
    member("capabilities", core->doubleToValue(kCapabilities));
    member("audioCodecs", core->doubleToValue(kAudioCodecs));
    member("videoCodecs", core->doubleToValue(kVideoCodecs));
    member("videoFunction", core->doubleToValue(kVideoFunction));
    // The player runs in no page.
    member("pageUrl", Nerith::kUndefinedValue);
    member("objectEncoding", core->doubleToValue(objectEncoding()));
    buffer.writeU16(0);
    buffer.writeU8(kConnectObjectEnd);
    // Further arguments are AMF0 whatever the connection's encoding.
    for (uint32_t i = 0; i < argc; i++)
        writer.writeAmf0ScriptValue(args[i]);
    return newCommandMessage(kCommandTypeAmf0, buffer);
}

bool ScriptNetConnection::connect(const std::string& url, int32_t protocol, const Nerith::TaggedValue* args,
                                  uint32_t argc) {
    connectionurl::Parts parts;
    if (!connectionurl::split(url, parts))
        parts.host = url;
    MediaMessage* withZpad = buildConnectCommand(url, true, args, argc);
    MediaMessage* withoutZpad = buildConnectCommand(url, false, args, argc);
    // The connect command took transaction 1.
    takeTransactionId();
    return startConnect(parts.host.c_str(), parts.port, protocol,
                        NetConnectionIO::proxyModeOf(m_vmObject->proxyTypeText().c_str()), withZpad, withoutZpad);
}

// ---- Calls ----

template <class Write>
bool ScriptNetConnection::sendCommand(Write&& write) {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_vmObject);
    TagRecordWriter buffer;
    const bool amf3 = usesAmf3();
    if (amf3)
        buffer.writeU8(0);
    PlayerScript::Amf0ScriptWriter writer(toplevel, buffer, false);
    write(writer);
    sendMessage(kCommandChannel, amf3 ? kCommandTypeAmf3 : kCommandTypeAmf0, buffer.data(), buffer.position(),
                uint32_t(getMillisecondsSinceStart()));
    return true;
}

void ScriptNetConnection::call(Nerith::String* name, Nerith::ScriptInstance* responder,
                               const Nerith::TaggedValue* args, uint32_t argc) {
    if (m_vmObject == nullptr || isClosed())
        return;
    if (remotingConnection() != nullptr) {
        callGateway(name, responder, args, argc);
        return;
    }
    Nerith::AvmCore* core = m_vmObject->core();
    sendCommand([&](PlayerScript::Amf0ScriptWriter& writer) {
        writer.writeAmf0ScriptValue(name != nullptr ? Nerith::stringValue(name) : Nerith::kNullObjectValue);
        uint32_t id = 0;
        if (responder != nullptr)
            id = addResponder(responder);
        writer.writeAmf0ScriptValue(core->doubleToValue(id));
        writer.writeAmf0ScriptValue(Nerith::kNullObjectValue);
        for (uint32_t i = 0; i < argc; i++)
            writer.writeAmf0ScriptValue(args[i]);
    });
}

// ---- Remoting ----

bool ScriptNetConnection::connectGateway() {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_vmObject);
    setScriptDispatcher(m_vmObject);
    // The batches post and deliver in the content's security context.
    ScriptObject* client = player()->newScriptObject(0);
    client->setSecurityContext(toplevel->getCurrentSecurityContext());
    return connectRemoting(client);
}

RemotingConnection* ScriptNetConnection::createRemotingConnection(ScriptObject* client) {
    return new ScriptRemotingConnection(uri(), player(), client, this);
}

std::optional<double> ScriptNetConnection::httpIdleTimeoutMs() const {
    if (m_vmObject == nullptr)
        return std::nullopt;
    return m_vmObject->get_httpIdleTimeout();
}

void ScriptNetConnection::callGateway(Nerith::String* name, Nerith::ScriptInstance* responder,
                                      const Nerith::TaggedValue* args, uint32_t argc) {
    RemotingConnection* batch = remotingConnection();
    if (name == nullptr || batch->isClosed())
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(m_vmObject);
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(0);
    if (argc > 0)
        array->push(args, argc);
    TagRecordWriter body;
    PlayerScript::Amf0ScriptWriter writer(toplevel, body, true);
    writer.writeAmf0ScriptValue(array->toValue());
    std::string responseUri = "/";
    if (responder != nullptr)
        responseUri += std::to_string(addResponder(responder));
    batch->appendCall(Nerith::UTF8Text(name).c_str(), responseUri.c_str(), body.data(), body.position());
}

void ScriptNetConnection::addGatewayHeader(Nerith::String* name, bool mustUnderstand, Nerith::TaggedValue value) {
    RemotingConnection* batch = remotingConnection();
    if (batch == nullptr || m_vmObject == nullptr)
        return;
    const Nerith::UTF8Text text(name);
    if (value == Nerith::kUndefinedValue) {
        batch->setHeader(text.c_str(), mustUnderstand, nullptr, 0);
        return;
    }
    TagRecordWriter bytes;
    PlayerScript::Amf0ScriptWriter writer(PlayerToplevel::of(m_vmObject), bytes, true);
    writer.writeAmf0ScriptValue(value);
    batch->setHeader(text.c_str(), mustUnderstand, bytes.data(), bytes.position());
}

// ---- Received commands ----

Nerith::ArrayObject* ScriptNetConnection::decodeCommandValues(PlayerToplevel* toplevel, const uint8_t* bytes,
                                                              int32_t length) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ArrayObject* values = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(0);
    const bool decoded = Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            TagRecordWriter buffer(bytes, length);
            PlayerScript::Amf0ScriptReader reader(toplevel, buffer, length);
            while (buffer.position() < length && values->getLength() < uint32_t(kLargestValueCount)) {
                Nerith::TaggedValue value;
                if (bytes[buffer.position()] == kCommandAmf3Switch) {
                    buffer.setPosition(buffer.position() + 1);
                    value = reader.readAtom();
                } else {
                    uint8_t marker = 0;
                    value = reader.readAmf0TaggedValue(marker);
                }
                values->push(&value, 1);
            }
            return true;
        },
        [](Nerith::Exception*) { return false; });
    return decoded ? values : nullptr;
}

uint32_t ScriptNetConnection::addResponder(Nerith::ScriptInstance* responder) {
    const uint32_t id = takeTransactionId();
    m_responders.add(responder);
    m_responderIds.push_back(id);
    return id;
}

bool ScriptNetConnection::processCommandMessage(const MediaMessage& message) {
    NetConnectionObject* object = m_vmObject;
    if (object == nullptr)
        return true;
    PlayerToplevel* toplevel = PlayerToplevel::of(object);
    Nerith::AvmCore* core = toplevel->core();
    const uint8_t* bytes = message.data();
    const int32_t length = int32_t(message.length());
    int32_t start = 0;
    if (message.type() == kCommandTypeAmf3 && usesAmf3()) {
        if (length < 1 || bytes[0] != 0)
            return false;
        start = 1;
    }
    Nerith::ArrayObject* values = decodeCommandValues(toplevel, bytes + start, length - start);
    const bool decoded = values != nullptr;
    if (!decoded || values->getLength() < 3 || !Nerith::isStringValue(values->getIndexedProperty(0)))
        return false;
    // Names are looked up as properties: interned.
    Nerith::String* name = core->internString(Nerith::stringOf(values->getIndexedProperty(0)));
    const Nerith::TaggedValue second = values->getIndexedProperty(1);
    // A server's number may be anything: out of range it saturates (NaN is 0).
    const uint32_t id = Nerith::isNumberValue(second) ? Nerith::saturatingDoubleToUint32(core->valueToNumber(second))
                                                      : 0;
    const Nerith::TaggedValue fourth = values->getLength() > 3 ? values->getIndexedProperty(3)
                                                                : Nerith::kUndefinedValue;
    if (id == kConnectTransactionId) {
        onConnectAnswer(name, values);
    } else if (commandNameIs(name, "_result") || commandNameIs(name, "_error")) {
        onCallAnswer(commandNameIs(name, "_result"), id, fourth);
    } else if (commandNameIs(name, "onStatus")) {
        if (!isCommandObject(fourth))
            return false;
        object->sendStatusInfo(Nerith::scriptObjectOf(fourth));
    } else {
        onServerCall(name, id, values);
    }
    return true;
}

void ScriptNetConnection::onConnectAnswer(Nerith::String* name, Nerith::ArrayObject* values) {
    NetConnectionObject* object = m_vmObject;
    PlayerToplevel* toplevel = PlayerToplevel::of(object);
    Nerith::AvmCore* core = toplevel->core();
    const bool connected = !commandNameIs(name, "_error");
    connectAnswered();
    object->setConnectedFlag(connected);
    if (connected)
        setConnectCommand(nullptr);
    // A rendezvous server that took the connect hears our addresses.
    if (connected && io() != nullptr && io()->rtmfp() != nullptr)
        io()->rtmfp()->acknowledgeConnect();
    const Nerith::TaggedValue properties = values->getIndexedProperty(2);
    const Nerith::TaggedValue info = values->getLength() > 3 ? values->getIndexedProperty(3) : Nerith::kUndefinedValue;
    if (object->inStatusDispatch() || !isCommandObject(info))
        return;
    const bool read = Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            if (connected) {
                const Nerith::TaggedValue encoding =
                    toplevel->getPublicProperty(info, core->internStringUTF8("objectEncoding"));
                const double answered = Nerith::isNumberValue(encoding) ? core->valueToNumber(encoding) : 0;
                if (answered != double(objectEncoding()))
                    return false;
            }
            if (isCommandObject(properties)) {
                const Nerith::TaggedValue capabilities =
                    toplevel->getPublicProperty(properties, core->internStringUTF8("capabilities"));
                if (Nerith::isNumberValue(capabilities))
                    m_capabilities = Nerith::saturatingDoubleToInt32(core->valueToNumber(capabilities));
            }
            return true;
        },
        [](Nerith::Exception*) { return false; });
    if (!read) {
        object->clearUri();
        object->reportConnectionState(
            [&] { object->sendStatus("NetConnection.Connect.Failed", "error", "objectEncoding error"); });
        object->reportClosed();
        return;
    }
    object->reportConnectionState([&] { object->sendStatusInfo(Nerith::scriptObjectOf(info)); });
}

void ScriptNetConnection::onCallAnswer(bool isResult, uint32_t id, Nerith::TaggedValue value) {
    const auto found = std::find(m_responderIds.begin(), m_responderIds.end(), id);
    if (found == m_responderIds.end())
        return;
    const uint32_t index = uint32_t(found - m_responderIds.begin());
    Nerith::ScriptInstance* responder = m_responders.get(index);
    m_responders.removeAt(index);
    m_responderIds.erase(found);
    bool handled = false;
    if (responder != nullptr &&
        PlayerScript::isPlayerClassInstance(static_cast<PlayerScript::PlayerAvmCore*>(responder->core()),
                                            responder, PlayerScript::PlayerLibraryAbc::Responder::kClassId)) {
        auto* answered = static_cast<PlayerScript::ResponderObject*>(responder);
        handled = answered->callFunction(isResult ? answered->result() : answered->status(), value);
    }
    if (!handled && !isResult && m_vmObject != nullptr && isCommandObject(value))
        m_vmObject->sendStatusInfo(Nerith::scriptObjectOf(value));
}

void ScriptNetConnection::onServerCall(Nerith::String* name, uint32_t id, Nerith::ArrayObject* values) {
    NetConnectionObject* object = m_vmObject;
    PlayerToplevel* toplevel = PlayerToplevel::of(object);
    PlayerScript::PlayerAvmCore* core = object->playerCore();
    // A path names no method of a script client.
    const bool path = name->indexOfCharCode(u'/', 0, name->length()) >= 0;
    Nerith::TaggedValue answer = Nerith::kUndefinedValue;
    bool ran = false;
    auto callOn = [&](Nerith::TaggedValue target) {
        return Nerith::tryCatch(
            core, Nerith::TryFrame::kReportUncaught,
            [&] {
                const Nerith::TaggedValue method = toplevel->getPublicProperty(target, name);
                if (!isCommandObject(method))
                    return false;
                std::vector<Nerith::TaggedValue> argv(1, target);
                for (uint32_t i = 3; i < values->getLength(); i++)
                    argv.push_back(values->getIndexedProperty(i));
                answer = toplevel->callValue(method, uint32_t(argv.size() - 1), argv.data());
                return true;
            },
            [&](Nerith::Exception* exception) {
                PlayerScript::dispatchAsyncErrorEvent(object, core->playerString(PlayerScript::kPlayerStringAsyncError),
                                                      false, false, kErrorServerCallFailed, name, exception);
                return false;
            });
    };
    if (!path) {
        ran = callOn(object->get_client());
        // A server's close that the client does not take closes the connection.
        if (!ran && commandNameIs(name, "close") && object->get_client() != object->toValue())
            ran = callOn(object->toValue());
    }
    if (id == 0 || isClosed())
        return;
    Nerith::AvmCore* vm = toplevel->core();
    sendCommand([&](PlayerScript::Amf0ScriptWriter& writer) {
        writer.writeAmf0ScriptValue(commandText(vm, ran ? "_result" : "_error"));
        writer.writeAmf0ScriptValue(vm->doubleToValue(id));
        writer.writeAmf0ScriptValue(Nerith::kNullObjectValue);
        if (ran) {
            writer.writeAmf0ScriptValue(answer);
            return;
        }
        Nerith::ScriptInstance* failure = toplevel->objectClass()->constructNoArguments();
        toplevel->setPublicProperty(failure->toValue(), vm->internStringUTF8("code"),
                                    commandText(vm, "NetConnection.Call.Failed"));
        toplevel->setPublicProperty(failure->toValue(), vm->internStringUTF8("level"), commandText(vm, "error"));
        writer.writeAmf0ScriptValue(failure->toValue());
    });
}

// ---- What the engine reports ----

void ScriptNetConnection::deliverStatusCode(const char* code) {
    if (m_vmObject == nullptr)
        return;
    // A peer-to-peer connect reports its success as a queued code.
    if (std::strcmp(code, "NetConnection.Connect.Success") == 0) {
        m_vmObject->setConnectedFlag(true);
        m_vmObject->reportConnectionState([&] { m_vmObject->sendStatus(code, "status"); });
        return;
    }
    m_vmObject->sendStatus(code, "status");
}

void ScriptNetConnection::servicePeerFlows() {
    RtmfpConnection* peers = io() != nullptr ? io()->rtmfp() : nullptr;
    if (peers == nullptr || m_vmObject == nullptr || peers->state() != RtmfpConnection::kOpen || !holdsPeerFlows())
        return;
    const uint32_t limit = m_vmObject->get_maxPeerConnections();
    for (const RtmfpConnection::PendingPeerFlow& pending : peers->pendingPeerFlows()) {
        if (pending.closed || peers->acceptedPeerCount() >= limit) {
            peers->acceptPeerFlow(pending.id, 0, limit);
            continue;
        }
        PlayerScript::NetStreamObject* subscriber = PlayerScript::NetStreamObject::makePeerSubscriber(m_vmObject);
        NetStreamEngine* engine = subscriber != nullptr ? subscriber->engine() : nullptr;
        if (engine == nullptr) {
            peers->acceptPeerFlow(pending.id, 0, limit);
            continue;
        }
        Nerith::ArrayObject* unconnected = m_vmObject->unconnectedPeerStreams();
        const Nerith::TaggedValue value = subscriber->toValue();
        unconnected->push(&value, 1);
        if (peers->acceptPeerFlow(pending.id, engine->streamId(), limit))
            continue;
        // The flow went meanwhile: so does its stream.
        unconnected->setLength(unconnected->getLength() - 1);
        engine->close(false);
    }
}

void ScriptNetConnection::reportEnded() {
    if (m_vmObject != nullptr)
        m_vmObject->reportEnded();
}

ScriptPlayer* ScriptNetConnection::creatorContent() const {
    return m_vmObject != nullptr ? m_vmObject->content() : nullptr;
}

void ScriptNetConnection::closeForContent() {
    if (m_vmObject != nullptr)
        m_vmObject->closeConnection();
}

void ScriptNetConnection::dropAfterTransportEnd() {
    if (m_vmObject != nullptr)
        m_vmObject->releaseEngine();
    NetConnectionCore::dropAfterTransportEnd();
}

void ScriptNetConnection::serviceGroups() {
    // A status handler may close (and so remove) any group meanwhile.
    const std::vector<PlayerScript::NetGroupBinding*> groups = m_groups;
    for (PlayerScript::NetGroupBinding* group : groups)
        if (std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end())
            group->service();
    serviceGroupStreams();
}

void ScriptNetConnection::serviceGroupStreams() {
    RtmfpConnection* rtmfp = io() != nullptr ? io()->rtmfp() : nullptr;
    if (rtmfp == nullptr)
        return;
    for (const RtmfpConnection::GroupStreamEvent& event : rtmfp->takeGroupStreamEvents()) {
        // A handler may close the connection; a stream gone meanwhile hears
        // nothing.
        if (m_vmObject == nullptr || isClosed())
            return;
        PlayerScript::BoundNetStreamEngine* stream = nullptr;
        for (NetStreamEngine* listed : listedStreams())
            if (listed->streamId() == event.streamId) {
                // A script connection lists only the script side's engines.
                stream = static_cast<PlayerScript::BoundNetStreamEngine*>(listed);
                break;
            }
        if (stream == nullptr)
            continue;
        switch (event.kind) {
            case RtmfpConnection::kGroupStreamBound:
            case RtmfpConnection::kGroupStreamLost:
                reportStreamStatus(event.kind == RtmfpConnection::kGroupStreamBound ? "NetStream.Connect.Success"
                                                                                     : "NetStream.Connect.Closed",
                                   "status", stream);
                break;
            case RtmfpConnection::kGroupStreamReset:
                stream->dispatchStatus("NetStream.MulticastStream.Reset", "status", nullptr);
                stream->restartIncomingStream();
                break;
        }
    }
}

void ScriptNetConnection::reportStreamStatus(const char* code, const char* level,
                                             PlayerScript::BoundNetStreamEngine* stream) {
    if (m_vmObject != nullptr)
        PlayerScript::ScriptBridge::dispatchNetStatus(m_vmObject, code, level, nullptr, nullptr, nullptr,
                                                      {{"stream", stream->object()->toValue()}}, false);
}

void ScriptNetConnection::addGroup(PlayerScript::NetGroupBinding* group) {
    m_groups.insert(m_groups.begin(), group);
}

void ScriptNetConnection::removeGroup(PlayerScript::NetGroupBinding* group) {
    m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), group), m_groups.end());
}

void ScriptNetConnection::detachScript(bool reportGroups) {
    while (!m_groups.empty())
        m_groups.front()->detach(reportGroups && m_vmObject != nullptr);
    if (m_vmObject != nullptr)
        setObjectEncoding(m_vmObject->get_objectEncoding());
    m_vmObject = nullptr;
    // Called from the script object's end: responders dying in the same
    // sweep may be finalized already, so their counts are dropped without
    // reading them as objects.
    m_responders.setLength(0);
    m_responderIds.clear();
}
