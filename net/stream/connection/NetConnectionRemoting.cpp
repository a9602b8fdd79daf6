// The remote calls of an http: or https: NetConnection: the list of its
// batches (the collecting one first), numbered calls and their responders,
// headers, and the player's URL callbacks for posted envelopes.
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/RemotingConnection.h"
#include "player/CorePlayer.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

bool isHttpUri(const char* uri) {
    return strncasecmp(uri, "http:", 5) == 0 || strncasecmp(uri, "https:", 6) == 0;
}

}  // namespace

bool NetConnectionCore::connectRemoting(ScriptObject* client) {
    if (m_closed || !isHttpUri(m_uri.c_str()))
        return false;
    if (m_remoting.empty())
        m_remoting.push_back(createRemotingConnection(client));
    return true;
}

RemotingConnection* NetConnectionCore::createRemotingConnection(ScriptObject* client) {
    return new RemotingConnection(m_uri.c_str(), m_player, client, this);
}

RemotingConnection* NetConnectionCore::remotingConnection() const {
    return m_remoting.empty() ? nullptr : m_remoting.front();
}

bool NetConnectionCore::callRemote(const char* method, ScriptObject* responder, const ScriptAtom* arguments,
                                   int32_t count) {
    RemotingConnection* batch = remotingConnection();
    if (batch == nullptr || batch->isClosed() || method == nullptr)
        return false;
    ScriptObject* array = m_player->newArray(count);
    for (int32_t i = 0; i < count; i++)
        array->setElement(i, arguments[i]);
    Amf0Serializer writer(m_player, false);
    writer.writeValue(ScriptAtom::ofObject(array), true);
    if (writer.outputError())
        return false;
    std::string responseUri = "/";
    if (responder != nullptr)
        responseUri += std::to_string(addPendingCall(responder));
    batch->appendCall(method, responseUri.c_str(), writer.buffer().data(), writer.buffer().position());
    return true;
}

void NetConnectionCore::addRemotingHeader(const char* name, bool mustUnderstand, ScriptAtom value) {
    RemotingConnection* batch = remotingConnection();
    if (batch == nullptr)
        return;
    if (value.isUndefined()) {
        batch->setHeader(name, mustUnderstand, nullptr, 0);
        return;
    }
    Amf0Serializer writer(m_player, false);
    writer.writeValue(value, true);
    if (!writer.outputError())
        batch->setHeader(name, mustUnderstand, writer.buffer().data(), writer.buffer().position());
}

void NetConnectionCore::flushRemoting() {
    // Posted batches whose request target the collector took are done.
    for (size_t i = 1; i < m_remoting.size();) {
        RemotingConnection* batch = m_remoting[i];
        if (batch->responseTarget() != nullptr) {
            i++;
            continue;
        }
        m_remoting.erase(m_remoting.begin() + int64_t(i));
        delete batch;
    }
    if (RemotingConnection* batch = remotingConnection(); batch != nullptr && !batch->isClosed())
        batch->flush();
}

void NetConnectionCore::startNextRemotingBatch(RemotingConnection* posted) {
    if (m_closed)
        return;
    RemotingConnection* next = createRemotingConnection(posted->client());
    next->copyHeadersFrom(*posted);
    m_remoting.insert(m_remoting.begin(), next);
}

void NetConnectionCore::removeRemotingConnection(RemotingConnection* batch) {
    m_remoting.erase(std::remove(m_remoting.begin(), m_remoting.end(), batch), m_remoting.end());
}

bool NetConnectionCore::containsRemotingConnection(const RemotingConnection* batch) const {
    return std::find(m_remoting.begin(), m_remoting.end(), batch) != m_remoting.end();
}

RemotingConnection* NetConnectionCore::remotingConnectionOf(ScriptObject* packet) const {
    if (packet == nullptr)
        return nullptr;
    for (RemotingConnection* batch : m_remoting)
        if (batch->responseTarget() == packet)
            return batch;
    return nullptr;
}

void NetConnectionCore::onRemotingData(ScriptObject* packet, const uint8_t* bytes, int32_t length) {
    if (RemotingConnection* batch = remotingConnectionOf(packet))
        batch->appendResponse(bytes, length);
}

void NetConnectionCore::finishRemotingCall(ScriptObject* packet) {
    if (RemotingConnection* batch = remotingConnectionOf(packet))
        batch->finishResponse();
}

void NetConnectionCore::sendRemotingStatus(ScriptObject* packet, const char* level, const char* code,
                                           const char* description, const char* details) {
    if (RemotingConnection* batch = remotingConnectionOf(packet))
        batch->sendStatus(level, code, description, details);
}

uint32_t NetConnectionCore::addPendingCall(ScriptObject* responder) {
    const uint32_t id = m_nextTransactionId++;
    m_pendingCalls.add(responder);
    m_pendingCallIds.push_back(id);
    return id;
}

ScriptObject* NetConnectionCore::pendingResponder(int64_t id) const {
    for (size_t i = 0; i < m_pendingCallIds.size(); i++)
        if (m_pendingCallIds[i] == id)
            return m_pendingCalls.get(uint32_t(i));
    return nullptr;
}

void NetConnectionCore::removePendingCall(int64_t id) {
    for (size_t i = 0; i < m_pendingCallIds.size(); i++) {
        if (m_pendingCallIds[i] == id) {
            m_pendingCalls.removeAt(uint32_t(i));
            m_pendingCallIds.erase(m_pendingCallIds.begin() + int64_t(i));
            return;
        }
    }
}
