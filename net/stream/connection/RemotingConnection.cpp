#include "net/stream/connection/RemotingConnection.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

// Lengths the envelope's u16 fields hold.
constexpr size_t kMaxShortText = 0xFFFF;
// The envelope's fixed fields: version, header count, message count.
constexpr size_t kEnvelopeFixedBytes = 6;
// The TagRecordWriter string kind with a u16 length.
constexpr int kShortStringKind = 2;

// What a message's method name asks for.
enum MethodKind { kClientMethod = 0, kResult = 1, kError = 2, kStatus = 3 };

void putU16(std::vector<uint8_t>& out, size_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void putU32(std::vector<uint8_t>& out, size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void putShortText(std::vector<uint8_t>& out, const char* text, size_t length) {
    putU16(out, length);
    out.insert(out.end(), text, text + length);
}

// A new text read with a u16 length (empty when none was read).
std::string readShortText(TagRecordWriter& buffer) {
    uint32_t length = 0;
    char* text = buffer.readString(kShortStringKind, &length);
    std::string result = text != nullptr ? std::string(text, length) : std::string();
    TXgc::systemFree(text);
    return result;
}

// The decimal number a text starts with (an optional leading minus, then
// digits up to the first other character).
int64_t leadingNumber(const char* text) {
    bool negative = false;
    if (*text == '-') {
        negative = true;
        text++;
    }
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX)
            return 0;
    }
    return negative ? -value : value;
}

bool memberIsText(CorePlayer* player, ScriptObject* object, const char* name, const char* expected) {
    ScriptAtom value;
    if (player->getMemberByName(object, name, &value, 0, nullptr) != 1 || !value.isString())
        return false;
    char* text = value.toUtf8Copy();
    const bool same = text != nullptr && strcmp(text, expected) == 0;
    TXgc::systemFree(text);
    return same;
}

}  // namespace

RemotingConnection::RemotingConnection(const char* url, CorePlayer* player, ScriptObject* client,
                                       NetConnectionCore* owner)
    : TXgc::GCRoot(player->gc()),
      m_player(player),
      m_owner(owner),
      m_amfVersion(owner->amfVersion()),
      m_url(url != nullptr ? url : "") {
    m_client = client;
}

RemotingConnection::~RemotingConnection() {
    detachResponseTarget();
    if (m_deletedFlag != nullptr)
        *m_deletedFlag = true;
}

// ---- Collecting ---------------------------------------------------------------------

void RemotingConnection::appendCall(const char* target, const char* responseUri, const uint8_t* body,
                                    int32_t length) {
    if (target == nullptr || m_closed || length < 0 || m_pendingCount == 0xFFFF)
        return;
    const size_t targetLength = strlen(target);
    const size_t uriLength = responseUri != nullptr ? strlen(responseUri) : 0;
    if (targetLength > kMaxShortText || uriLength > kMaxShortText)
        return;
    putShortText(m_calls, target, targetLength);
    putShortText(m_calls, responseUri != nullptr ? responseUri : "", uriLength);
    putU32(m_calls, size_t(length));
    m_calls.insert(m_calls.end(), body, body + length);
    m_pendingCount++;
}

void RemotingConnection::setHeader(const char* name, bool mustUnderstand, const uint8_t* value,
                                   int32_t length) {
    if (name == nullptr || m_closed || strlen(name) > kMaxShortText)
        return;
    Header* existing = nullptr;
    for (Header& header : m_headers)
        if (strcasecmp(header.name.c_str(), name) == 0)
            existing = &header;
    if (value == nullptr || length < 0) {
        if (existing != nullptr)
            m_headers.erase(m_headers.begin() + (existing - m_headers.data()));
        return;
    }
    std::vector<uint8_t> stored;
    stored.push_back(mustUnderstand ? 1 : 0);
    putU32(stored, size_t(length));
    stored.insert(stored.end(), value, value + length);
    if (existing != nullptr) {
        existing->name = name;
        existing->stored = std::move(stored);
        return;
    }
    if (m_headers.size() < 0xFFFF)
        m_headers.push_back(Header{name, std::move(stored)});
}

void RemotingConnection::copyHeadersFrom(const RemotingConnection& other) {
    m_headers.insert(m_headers.end(), other.m_headers.begin(), other.m_headers.end());
}

// ---- Posting ------------------------------------------------------------------------

std::vector<uint8_t> RemotingConnection::buildEnvelope() const {
    size_t size = m_calls.size() + kEnvelopeFixedBytes;
    for (const Header& header : m_headers)
        size += header.name.size() + header.stored.size() + 2;
    std::vector<uint8_t> envelope;
    envelope.reserve(size);
    putU16(envelope, m_amfVersion);
    putU16(envelope, m_headers.size());
    for (const Header& header : m_headers) {
        putShortText(envelope, header.name.data(), header.name.size());
        envelope.insert(envelope.end(), header.stored.begin(), header.stored.end());
    }
    putU16(envelope, m_pendingCount);
    envelope.insert(envelope.end(), m_calls.begin(), m_calls.end());
    return envelope;
}

void RemotingConnection::flush() {
    if (m_pendingCount == 0)
        return;
    ScriptObject* client = m_client.value();
    SecurityContext* context = client != nullptr ? client->securityContext() : nullptr;
    // A new target for this post; an earlier post's answer no longer finds
    // this batch.
    detachResponseTarget();
    ScriptObject* packet = m_player->newScriptObject(0);
    packet->setKind(kObjectKindRemotingPacket);
    packet->setSecurityContext(context);
    packet->setNativeData(this);
    packet->setNativeDataDestructor(&onResponseTargetDestroyed);
    m_responseTarget = packet;

    auto* request = new URLRequest(m_player);
    request->setUrl(m_url.c_str());
    request->flags = kPostRequestFlags;
    request->context = context;
    request->setTargetObject(packet);
    const std::vector<uint8_t> envelope = buildEnvelope();
    request->setPostData(envelope.data(), int32_t(envelope.size()));

    std::vector<uint8_t>().swap(m_calls);
    m_pendingCount = 0;
    m_awaitingResponses++;
    if (m_player->addURLRequest(request) != 1) {
        // The calls are lost; this batch keeps collecting, and nothing
        // awaits an answer to a post never made.
        detachResponseTarget();
        m_awaitingResponses--;
        return;
    }
    m_owner->startNextRemotingBatch(this);
}

void RemotingConnection::close() {
    flush();
    sendStatus("status", "", "", "");
    m_closed = true;
}

void RemotingConnection::detachResponseTarget() {
    ScriptObject* packet = m_responseTarget;
    m_responseTarget = nullptr;
    if (packet == nullptr)
        return;
    packet->setNativeData(nullptr);
    packet->setNativeDataDestructor(nullptr);
}

void RemotingConnection::onResponseTargetDestroyed(ScriptObject* object, void* nativeData) {
    // The collector runs this: the batch is only unlinked here, and its
    // owner deletes it at its next frame.
    auto* batch = static_cast<RemotingConnection*>(nativeData);
    object->setNativeData(nullptr);
    object->setNativeDataDestructor(nullptr);
    if (batch != nullptr && batch->m_responseTarget == object)
        batch->m_responseTarget = nullptr;
}

// ---- The answer ---------------------------------------------------------------------

void RemotingConnection::appendResponse(const uint8_t* bytes, int32_t length) {
    if (bytes != nullptr && length > 0)
        m_response.insert(m_response.end(), bytes, bytes + length);
}

void RemotingConnection::finishResponse() {
    std::vector<uint8_t> response;
    response.swap(m_response);
    if (response.size() < kShortestResponse || m_player == nullptr)
        return;
    if (m_awaitingResponses > 0)
        m_awaitingResponses--;
    if (m_player->isClosing())
        return;
    // A handler may close the connection, which may delete this batch.
    bool deleted = false;
    bool* outerFlag = m_deletedFlag;
    m_deletedFlag = &deleted;
    parseResponse(response, deleted);
    if (deleted) {
        if (outerFlag != nullptr)
            *outerFlag = true;
        return;
    }
    m_deletedFlag = outerFlag;
    if (m_closed && m_awaitingResponses == 0 && outerFlag == nullptr &&
        m_owner->containsRemotingConnection(this)) {
        m_owner->removeRemotingConnection(this);
        delete this;
    }
}

void RemotingConnection::parseResponse(const std::vector<uint8_t>& response, const bool& deleted) {
    Amf0Serializer reader(response.data(), int32_t(response.size()), m_player, false);
    TagRecordWriter& buffer = reader.buffer();
    const int32_t end = int32_t(response.size());

    const uint32_t version = buffer.readU16();
    if (version > m_owner->amfVersion()) {
        sendStatus("error", "NetConnection.Call.BadVersion", "", "");
        return;
    }
    ScriptObject* client = m_client.value();
    CurrentSecurityContextScope scope(m_player, client != nullptr ? client->securityContext() : nullptr);

    const uint32_t headerCount = buffer.readU16();
    for (uint32_t i = 0; i < headerCount && buffer.position() < end; i++) {
        const std::string name = readShortText(buffer);
        const bool mustUnderstand = buffer.readU8() != 0;
        buffer.readU32();
        ScriptAtom value = ScriptAtom::undefined();
        reader.readValue(&value, true);
        if (reader.inputError())
            return;
        const bool handled = deliver(name.c_str(), value, false, mustUnderstand);
        if (deleted)
            return;
        if (mustUnderstand && !handled) {
            sendStatus("error", "Client.Header.MustUnderstand", name.c_str(), "");
            return;
        }
    }

    if (end - buffer.position() < 2)
        return;
    const uint32_t messageCount = buffer.readU16();
    m_responderIds.assign(messageCount, -1);
    for (uint32_t i = 0; i < messageCount && buffer.position() < end; i++) {
        const std::string target = readShortText(buffer);
        readShortText(buffer);
        buffer.readU32();
        ScriptAtom value = ScriptAtom::undefined();
        reader.readValue(&value, true);
        if (reader.inputError()) {
            sendStatus("error", "Client.Data.UnderFlow", "", "");
            break;
        }
        m_currentMessage = int32_t(i);
        deliver(target.c_str(), value, true, false);
        if (deleted)
            return;
        m_currentMessage = -1;
    }
    // The responders the answer reached are done with (those of an answer
    // cut short too).
    std::vector<int64_t> released;
    released.swap(m_responderIds);
    for (int64_t id : released)
        if (id != -1)
            m_owner->removePendingCall(id);
}

// ---- Delivery -----------------------------------------------------------------------

ScriptObject* RemotingConnection::findReceiver(const std::string& path) {
    ScriptObject* client = m_client.value();
    if (path.empty())
        return client;
    ScriptObject* receiver =
        client != nullptr ? m_player->resolveTargetPath(client, path.c_str(), 0, client->securityContext())
                          : nullptr;
    if (receiver != nullptr)
        return receiver;
    // The text after the path's own last "/" (the whole path without one).
    const size_t lastSlash = path.rfind('/');
    const int64_t number = leadingNumber(path.c_str() + (lastSlash == std::string::npos ? 0 : lastSlash + 1));
    if (number == 0)
        return nullptr;
    receiver = m_owner->pendingResponder(number);
    if (receiver != nullptr && m_currentMessage >= 0 && size_t(m_currentMessage) < m_responderIds.size())
        m_responderIds[size_t(m_currentMessage)] = number;
    return receiver;
}

bool RemotingConnection::isCallable(ScriptObject* receiver, const char* method) {
    if (receiver == nullptr)
        return false;
    ScriptAtom function;
    return m_player->getMemberByName(receiver, method, &function, 0, nullptr) == 1 &&
           function.objectValue() != nullptr && function.objectValue()->isFunction();
}

void RemotingConnection::invokeWithStackArguments(ScriptObject* receiver, const char* method, int32_t count) {
    m_player->callFunction(receiver, receiver->getScriptThread(),
                           m_player->cStringToStringAtom(method, m_player->getContentVersion()), count, false,
                           nullptr, 0, false);
    m_player->legacyStack(0).pop();
    m_player->processActionQueues(0);
}

bool RemotingConnection::callMethod(ScriptObject* receiver, const char* method, const ScriptAtom* arguments,
                                    int32_t count) {
    if (!isCallable(receiver, method))
        return false;
    ActionScriptStack& stack = m_player->legacyStack(0);
    for (int32_t i = count - 1; i >= 0; i--)
        stack.push(arguments[i]);
    invokeWithStackArguments(receiver, method, count);
    return true;
}

bool RemotingConnection::callMethodWithElements(ScriptObject* receiver, const char* method, ScriptObject* array) {
    if (!isCallable(receiver, method))
        return false;
    // A length beyond the members the answer carried counts holes only: it
    // never sizes the call. Each element goes straight from the array onto
    // the script stack (last argument first), where the collector sees it:
    // held anywhere else, a collection during the call's set-up would free
    // the element's text.
    const int32_t count = std::clamp(array->getArrayLength(), 0, int32_t(array->memberCount()));
    ActionScriptStack& stack = m_player->legacyStack(0);
    for (int32_t i = 0; i < count; i++) {
        ScriptAtom element;
        array->popElement(&element);
        stack.push(element);
    }
    invokeWithStackArguments(receiver, method, count);
    return true;
}

bool RemotingConnection::deliver(const char* target, ScriptAtom value, bool isMessage, bool) {
    if (target == nullptr || target[0] == 0)
        return false;
    const std::string whole(target);
    const size_t slash = whole.rfind('/');
    std::string path;
    std::string method = whole;
    if (slash != std::string::npos) {
        path = whole.substr(0, slash == 0 ? 1 : slash);
        method = whole.substr(slash + 1);
    }
    ScriptObject* object = value.isObject() ? value.objectValue() : nullptr;
    int kind = kClientMethod;
    if (method == "onResult")
        kind = kResult;
    else if (method == "onStatus")
        kind = object != nullptr && memberIsText(m_player, object, "level", "error") ? kError : kStatus;
    else if (method == "onError")
        kind = kError;

    ScriptObject* receiver = findReceiver(path);
    if (receiver == nullptr)
        return false;
    // The server calls a client method: the array's elements are its
    // arguments. Anything else passes the value itself.
    const bool called = !isMessage || kind != kClientMethod ? callMethod(receiver, method.c_str(), &value, 1)
                        : object != nullptr ? callMethodWithElements(receiver, method.c_str(), object)
                                            : callMethod(receiver, method.c_str(), nullptr, 0);
    if (called)
        return true;
    if (kind != kError)
        return false;
    // An error nobody took: the client's "onStatus", then System's.
    if (callMethod(m_client.value(), "onStatus", &value, 1))
        return true;
    ScriptObject* global = m_player->legacyGlobal(0).objectValue();
    if (global == nullptr)
        return false;
    // The name is looked up as the root content reads it.
    CurrentSecurityContextScope rootScope(m_player, global->securityContext());
    ScriptMember* system = global->findMemberByName("System");
    return system != nullptr && callMethod(system->value.atom().objectValue(), "onStatus", &value, 1);
}

void RemotingConnection::sendStatus(const char* level, const char* code, const char* description,
                                    const char* details) {
    ScriptObject* info = m_player->newScriptObject(0);
    info->setStringMember("level", level);
    info->setStringMember("code", code);
    info->setStringMember("description", description);
    info->setStringMember("details", details);
    deliver("onStatus", ScriptAtom::ofObject(info), true, false);
}
