// LocalConnectionManager: one player's side of the local connections of one
// kind (global or per-user): the names it listens under, the messages it
// waits to post, and the poll that takes a message meant for one of its
// listeners and posts the next of its own. What a listener does with a
// message and how a sender hears its outcome belong to the legacy
// LocalConnection class (legacy/natives/LocalConnectionNatives.cpp).
//
// Listeners are unregistered eagerly (by close and when their object dies),
// so no entry of a dead connection waits for a collection to go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/local/LocalConnectionMemory.h"

class LocalConnectionListener {
public:
    LocalConnectionListener(std::string fullName, int32_t sandboxType)
        : m_name(std::move(fullName)), m_sandboxType(sandboxType) {}
    virtual ~LocalConnectionListener() = default;
    LocalConnectionListener(const LocalConnectionListener&) = delete;
    LocalConnectionListener& operator=(const LocalConnectionListener&) = delete;

    const std::string& name() const { return m_name; }
    int32_t sandboxType() const { return m_sandboxType; }
    static constexpr char kProtocolVersion = '3';
    // A message for this listener's name (the bytes are the caller's).
    virtual void receive(const uint8_t* bytes, int32_t length) = 0;

private:
    std::string m_name;
    int32_t m_sandboxType;
};

class LocalConnectionSend {
public:
    LocalConnectionSend(std::vector<uint8_t> bytes, int32_t targetVersion, int32_t senderSwfVersion,
                        int32_t senderSandboxType)
        : bytes(std::move(bytes)),
          targetVersion(targetVersion),
          senderSwfVersion(senderSwfVersion),
          senderSandboxType(senderSandboxType) {}
    virtual ~LocalConnectionSend() = default;
    // Whether the message was posted to a listener that speaks its version.
    virtual void reportStatus(bool success) = 0;

    std::vector<uint8_t> bytes;
    int32_t targetVersion;
    int32_t senderSwfVersion;
    int32_t senderSandboxType;
};

class LocalConnectionManager {
public:
    explicit LocalConnectionManager(std::unique_ptr<LocalConnectionMemory> memory);
    // Removes every listener's entry; queued sends go without a status.
    ~LocalConnectionManager();
    LocalConnectionManager(const LocalConnectionManager&) = delete;
    LocalConnectionManager& operator=(const LocalConnectionManager&) = delete;

    LocalConnectionMemory& memory() { return *m_memory; }

    // Registers the listener's name (entry sandbox type: the current one of
    // its context). False when its name is taken for its sandbox, the list
    // is full, or the memory cannot be locked (nobody would hear it).
    bool addConnection(std::unique_ptr<LocalConnectionListener> listener, int32_t entrySandboxType);
    // Unregisters and deletes the listener; true when its entry was removed.
    bool removeConnection(LocalConnectionListener* listener);
    void removeAll();
    // False (dropping it) for a message longer than the mailbox holds.
    bool queueSend(std::unique_ptr<LocalConnectionSend> send);
    bool hasWork() const { return !m_listeners.empty() || !m_sends.empty(); }
    size_t queuedSends() const { return m_sends.size(); }

    // At most one message received and one posted.
    void poll();

private:
    // Posts the oldest queued send; a busy mailbox keeps it queued.
    void sendNext();

    std::unique_ptr<LocalConnectionMemory> m_memory;
    // Newest first.
    std::vector<std::unique_ptr<LocalConnectionListener>> m_listeners;
    std::vector<std::unique_ptr<LocalConnectionSend>> m_sends;
    // Listeners removed while one of them receives: deleted after it.
    std::vector<std::unique_ptr<LocalConnectionListener>> m_retired;
    bool m_delivering = false;
};
