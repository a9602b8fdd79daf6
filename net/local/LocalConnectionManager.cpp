#include "net/local/LocalConnectionManager.h"

#include <strings.h>

#include <algorithm>

namespace {

constexpr size_t kReceivedNameCapacity = 1024;

}  // namespace

LocalConnectionManager::LocalConnectionManager(std::unique_ptr<LocalConnectionMemory> memory)
    : m_memory(std::move(memory)) {}

LocalConnectionManager::~LocalConnectionManager() {
    removeAll();
    m_sends.clear();
}

bool LocalConnectionManager::addConnection(std::unique_ptr<LocalConnectionListener> listener,
                                           int32_t entrySandboxType) {
    if (m_memory->lock() <= 0)
        return false;
    const bool added = m_memory->addListener(listener->name().c_str(), listener->sandboxType(),
                                             entrySandboxType, LocalConnectionListener::kProtocolVersion);
    if (added)
        m_listeners.insert(m_listeners.begin(), std::move(listener));
    m_memory->unlock();
    return added;
}

bool LocalConnectionManager::removeConnection(LocalConnectionListener* listener) {
    auto found = std::find_if(m_listeners.begin(), m_listeners.end(),
                              [&](const auto& held) { return held.get() == listener; });
    if (found == m_listeners.end())
        return false;
    std::unique_ptr<LocalConnectionListener> removed = std::move(*found);
    m_listeners.erase(found);
    bool removedEntry = false;
    if (m_memory->lock() > 0) {
        removedEntry = m_memory->removeListener(removed->name().c_str(), removed->sandboxType());
        m_memory->unlock();
    }
    if (m_delivering)
        m_retired.push_back(std::move(removed));
    return removedEntry;
}

void LocalConnectionManager::removeAll() {
    const bool locked = m_memory->lock() > 0;
    for (const auto& listener : m_listeners) {
        if (locked)
            m_memory->removeListener(listener->name().c_str(), listener->sandboxType());
    }
    if (locked)
        m_memory->unlock();
    m_listeners.clear();
}

bool LocalConnectionManager::queueSend(std::unique_ptr<LocalConnectionSend> send) {
    if (send->bytes.empty() || send->bytes.size() > size_t(LocalConnectionMemory::kMaxMessageLength))
        return false;
    m_sends.push_back(std::move(send));
    return true;
}

void LocalConnectionManager::poll() {
    if (!hasWork() || m_memory->lock() <= 0)
        return;
    m_memory->expireMessage();
    LocalConnectionListener* receiver = nullptr;
    std::vector<uint8_t> message;
    char target[kReceivedNameCapacity];
    if (m_memory->readTargetName(target, sizeof target)) {
        for (const auto& listener : m_listeners) {
            if (strcasecmp(listener->name().c_str(), target) == 0) {
                receiver = listener.get();
                break;
            }
        }
        const uint8_t* bytes = nullptr;
        int32_t length = 0;
        if (receiver != nullptr && m_memory->takeMessage(bytes, length)) {
            message.assign(bytes, bytes + length);
            m_memory->clearMessage();
        } else {
            receiver = nullptr;
        }
    }
    m_memory->unlock();
    // The receiver's script may close connections: it is looked for again.
    if (receiver != nullptr) {
        const bool stillHere = std::any_of(m_listeners.begin(), m_listeners.end(),
                                           [&](const auto& held) { return held.get() == receiver; });
        if (stillHere) {
            m_delivering = true;
            receiver->receive(message.data(), int32_t(message.size()));
            m_delivering = false;
            m_retired.clear();
        }
    }
    sendNext();
}

void LocalConnectionManager::sendNext() {
    if (m_sends.empty() || m_memory->lock() <= 0)
        return;
    LocalConnectionSend* send = m_sends.front().get();
    const int32_t result =
        m_memory->postMessage(send->bytes.data(), int32_t(send->bytes.size()), send->senderSwfVersion,
                              send->targetVersion, send->senderSandboxType);
    m_memory->unlock();
    if (result == LocalConnectionMemory::kMailboxBusy)
        return;
    std::unique_ptr<LocalConnectionSend> done = std::move(m_sends.front());
    m_sends.erase(m_sends.begin());
    done->reportStatus(result == LocalConnectionMemory::kPosted);
}
