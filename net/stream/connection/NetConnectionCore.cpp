#include "net/stream/connection/NetConnectionCore.h"

#include "legacy/ScriptObject.h"
#include "memory/GCWeakRef.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/stream/connection/RemotingConnection.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"
#include "player/script/events/EventDispatcherObject.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/RemoteSharedObjects.h"
#include "vm/objects/ScriptInstance.h"

NetConnectionCore::NetConnectionCore(CorePlayer* player, const char* uri)
    : TXgc::GCRoot(player->gc()),
      m_player(player),
      m_uri(uri != nullptr ? uri : ""),
      m_start(std::chrono::steady_clock::now()),
      m_startPlayerMs(getMillisecondsSinceStart()),
      m_legacyObjects(player->gc(), 0),
      m_scriptObjects(player->gc(), 0),
      m_pendingCalls(player->gc(), 0),
      m_commandChannel(std::make_unique<MessageChannel>()) {
    m_commandChannel->setConnection(this);
    player->registerNetConnection(this);
}

NetConnectionCore::~NetConnectionCore() {
    // Nothing is posted or reported from a destructor: the batches go as
    // they are.
    for (RemotingConnection* batch : m_remoting)
        delete batch;
    m_remoting.clear();
    close();
    CriticalSectionHolder hold(&m_connectCommandLock);
    if (m_connectCommand != nullptr)
        MediaMessage::release(m_connectCommand);
    m_connectCommand = nullptr;
}

double NetConnectionCore::currentTimeMs() const {
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    return m_startPlayerMs + elapsed;
}

void NetConnectionCore::sendMessage(int32_t channel, uint8_t type, const uint8_t* bytes, int32_t length,
                                    uint32_t timestamp) {
    if (m_closed || length < 0)
        return;
    if (m_io != nullptr) {
        m_commandChannel->sendMessage(type, bytes, length, timestamp);
        return;
    }
    Message message;
    message.channel = channel;
    message.type = type;
    message.timestamp = timestamp;
    message.bytes.assign(bytes, bytes + length);
    m_sent.push_back(std::move(message));
}

bool NetConnectionCore::takeSentMessage(Message& out) {
    if (m_sent.empty())
        return false;
    out = std::move(m_sent.front());
    m_sent.pop_front();
    return true;
}

bool NetConnectionCore::receiveMessage(uint8_t type, const uint8_t* bytes, int32_t length) {
    switch (type) {
        case kStreamingSharedObjectAmf3Legacy:
        case kStreamingSharedObjectAmf3:
        case kStreamingSharedObjectAmf0:
            if (!m_closed)
                handleSharedObjectMessage(*m_player->sharedObjects(), type, bytes, length, this);
            return true;
        default:
            return false;
    }
}

void NetConnectionCore::registerSharedObject(PlayerSharedObject* object) {
    if (ScriptObject* legacy = object->legacyObject();
        legacy != nullptr && m_legacyObjects.indexOf(legacy) < 0)
        m_legacyObjects.add(legacy);
    auto* script = static_cast<Nerith::ScriptInstance*>(object->getScriptObject());
    if (script != nullptr && m_scriptObjects.indexOf(script) < 0)
        m_scriptObjects.add(script);
}

void NetConnectionCore::setScriptDispatcher(PlayerScript::EventDispatcherObject* dispatcher) {
    m_scriptDispatcher = dispatcher != nullptr ? TXgc::GCBase::of(dispatcher)->getWeakRef(dispatcher) : nullptr;
}

PlayerScript::EventDispatcherObject* NetConnectionCore::scriptDispatcher() const {
    return m_scriptDispatcher != nullptr ? m_scriptDispatcher->getAs<PlayerScript::EventDispatcherObject>() : nullptr;
}

void NetConnectionCore::forwardStatus(const char* code, const char* level) {
    m_forwardedStatuses.emplace_back(code != nullptr ? code : "", level != nullptr ? level : "");
}

void NetConnectionCore::close() {
    if (m_closed)
        return;
    m_closed = true;
    m_player->unregisterNetConnection(this);
    // A batch closed with no answer outstanding goes; posted ones wait for
    // their answer or their request.
    const std::vector<RemotingConnection*> batches = m_remoting;
    for (RemotingConnection* batch : batches) {
        if (!containsRemotingConnection(batch))
            continue;
        batch->close();
        if (containsRemotingConnection(batch) && batch->awaitingResponses() == 0 &&
            batch->responseTarget() == nullptr) {
            removeRemotingConnection(batch);
            delete batch;
        }
    }
    while (m_pendingCalls.length() > 0)
        m_pendingCalls.removeLast();
    m_pendingCallIds.clear();
    if (SharedObjectList* list = m_player->sharedObjects())
        clearSyncStateOfConnection(*list, this);
    while (m_legacyObjects.length() > 0)
        m_legacyObjects.removeLast();
    while (m_scriptObjects.length() > 0)
        m_scriptObjects.removeLast();
    m_sent.clear();
    {
        // The streams stay their script objects'; they send nothing more.
        CriticalSectionHolder hold(&m_streamListLock);
        for (NetStreamEngine* stream : m_streams)
            stream->loseConnection();
        m_streams.clear();
    }
    if (m_io != nullptr) {
        // The engine lets go of the connection first (no received message
        // reaches the channel after that); once the channel's chunk stream
        // left the writer (under the writer's lock) no send loop asks this
        // connection for anything. The engine ends on its own and is reaped.
        NetConnectionIO* io = m_io;
        io->retire();
        m_io = nullptr;
        m_commandChannel.reset();
    }
}
