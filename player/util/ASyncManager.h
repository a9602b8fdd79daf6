// ASyncManager: the registry of asynchronous endpoints, the first member of
// the platform globals. It hands out process-wide endpoint ids (never reused),
// finds endpoints by id for the delivery of their messages, closes and
// deletes them, and shuts down the endpoints of a stopping player.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class MessageQueue;
class NetworkASync;
class ScriptPlayer;

class ASyncManager {
public:
    // How long a stopping player waits for its busy endpoints, and how often
    // it looks at them.
    static constexpr int32_t kShutdownWaitMilliseconds = 60000;
    static constexpr uint32_t kShutdownPollMilliseconds = 20;

    ASyncManager() = default;
    ASyncManager(const ASyncManager&) = delete;
    ASyncManager& operator=(const ASyncManager&) = delete;

    // The endpoint registered under the id while it is open, else null.
    NetworkASync* findOpen(int32_t id);
    // The endpoint registered under the id only when it is closed.
    NetworkASync* findClosed(int32_t id);
    // Closes every endpoint (the platform globals' tear-down).
    void closeAll();
    // Deletes every reapable endpoint of the player (of any player when
    // null; endpoints without a player always qualify). A stopping player's
    // stream providers that stay are told so.
    void reap(MessageQueue* player);
    // The player stops: its busy endpoints are asked to stop, its queued
    // messages purged, its endpoints closed; busy ones are waited for up to
    // 60 s (polling every 20 ms). Then its endpoints are reaped.
    void shutdownPlayer(MessageQueue* player);
    // Cancels the streams that load into the movie (mode 1: also aborts the
    // requests of endpoints that serve it).
    void cancelForMovie(ScriptPlayer* target, int mode);
    // Cancels the unfinished streams of the player's endpoints (of every
    // endpoint when null).
    void stopStreamsForPlayer(MessageQueue* player);

    PlatformCriticalSection& lock() { return m_lock; }
    int32_t lastId() const { return m_lastId; }
    // How many endpoints the manager has deleted: while it stays the same,
    // every endpoint found before is still registered.
    uint64_t deletions() const { return m_deletions.load(std::memory_order_acquire); }

private:
    friend class NetworkASync;
    friend class ASyncIterator;

    void registerEndpoint(NetworkASync* endpoint);
    NetworkASync* find(int32_t id);
    // Closes the endpoint and cancels its provider's stream; lock held.
    static void shutEndpoint(NetworkASync* endpoint);

    NetworkASync* m_head = nullptr;
    PlatformCriticalSection m_lock;  // guards the list and m_lastId
    int32_t m_lastId = 0;
    std::atomic<uint64_t> m_deletions{0};
};

// Walks the endpoints of one player (every endpoint for null), newest first,
// holding the manager's lock for its whole life.
class ASyncIterator {
public:
    ASyncIterator(ASyncManager& manager, MessageQueue* player);
    ~ASyncIterator();
    ASyncIterator(const ASyncIterator&) = delete;
    ASyncIterator& operator=(const ASyncIterator&) = delete;

    NetworkASync* next();

private:
    ASyncManager& m_manager;
    MessageQueue* m_player;
    NetworkASync* m_next;
};
