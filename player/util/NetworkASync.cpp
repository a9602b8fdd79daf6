#include "player/util/NetworkASync.h"

#include "memory/GCBase.h"
#include "memory/GCRoot.h"
#include "memory/GCWeakRef.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/NetworkASyncMessage.h"

NetworkASync::NetworkASync(MessageQueue& player)
    : m_player(&player), m_hasPlayer(true), m_manager(player.manager()) {
    m_manager.registerEndpoint(this);
}

NetworkASync::NetworkASync(ASyncManager& manager)
    : m_player(nullptr), m_hasPlayer(false), m_manager(manager) {
    m_manager.registerEndpoint(this);
}

NetworkASync::~NetworkASync() = default;

void NetworkASync::waitForStop(int32_t, int32_t) {}

void NetworkASync::close() {
    m_closed.store(true);
    onClose();
}

void NetworkASync::postMessage(NetworkASyncMessageImpl* message, MessageQueue* player) {
    MessageQueue* target = player != nullptr ? player : m_player.load();
    if (m_closed.load() || target == nullptr) {
        delete message;
        return;
    }
    message->id = m_id;
    target->postAsyncMessage(message);
}

void NetworkASync::postIfRegistered(NetworkASyncMessageImpl* message, MessageQueue& player, int32_t id) {
    ASyncManager& manager = player.manager();
    CriticalSectionHolder hold(&manager.lock());
    if (NetworkASync* endpoint = manager.findOpen(id))
        endpoint->postMessage(message, nullptr);
    else
        delete message;
}

void NetworkASync::setScriptPlayer(ScriptPlayer* movie) {
    if (movie == nullptr) {
        m_scriptPlayer = nullptr;
        return;
    }
    if (m_scriptPlayerRoot == nullptr)
        m_scriptPlayerRoot.reset(
            new TXgc::GCRoot(TXgc::GCBase::gcOf(movie), &m_scriptPlayer, sizeof m_scriptPlayer));
    m_scriptPlayer = TXgc::GCBase::of(movie)->getWeakRef(movie);
}

ScriptPlayer* NetworkASync::scriptPlayer() const {
    return m_scriptPlayer != nullptr ? static_cast<ScriptPlayer*>(m_scriptPlayer->get()) : nullptr;
}
