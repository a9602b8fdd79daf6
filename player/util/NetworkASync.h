// NetworkASync: an endpoint that produces results on other threads (sockets,
// URL and file streams, SQL jobs, extension tasks, the debugger connection).
// Each is registered with the platform globals' ASyncManager under a process-
// wide id, and its workers post results, stamped with that id, to the
// message queue of its player.
//
// Endpoints are made with `new` and never deleted by their owners: an owner
// closes its endpoint, and the manager deletes it once it is closed and no
// worker uses it (ASyncManager::reap).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class ASyncManager;
class AsyncRequest;
class AsyncStreamProvider;
class MessageQueue;
class NetworkASyncMessageImpl;
class PlatformSocket;
class ScriptPlayer;
namespace TXgc {
class GCRoot;
class GCWeakRef;
}  // namespace TXgc

class NetworkASync {
public:
    // An endpoint of a player: its messages go to the player's queue.
    explicit NetworkASync(MessageQueue& player);
    // An endpoint without a player.
    explicit NetworkASync(ASyncManager& manager);
    NetworkASync(const NetworkASync&) = delete;
    NetworkASync& operator=(const NetworkASync&) = delete;

    // Idle and closed: the manager may delete it.
    virtual bool isReapable() const { return m_idle.load() && m_closed.load(); }
    // Called by close.
    virtual void onClose() {}
    // The URL stream provider that embeds the endpoint, or null.
    virtual AsyncStreamProvider* streamProvider() { return nullptr; }
    // A request object whose abort cancels the endpoint's work, or null.
    virtual AsyncRequest* requestObject() { return nullptr; }
    // The stream socket the endpoint is, or null.
    virtual PlatformSocket* asSocket() { return nullptr; }
    // Asks a busy endpoint's worker to stop.
    virtual void requestStop() {}
    // Lets a busy endpoint wait for its worker during a player's shutdown.
    // Called with the manager's lock held: it must not wait for anything
    // that needs that lock.
    virtual void waitForStop(int32_t remainingMilliseconds, int32_t totalMilliseconds);

    // Marks the endpoint closed and calls onClose; from any thread.
    void close();
    // From any thread: queues the message for the given player (the
    // endpoint's own when null), stamped with the endpoint's id. A closed
    // endpoint, or one whose player is gone, deletes the message instead.
    void postMessage(NetworkASyncMessageImpl* message, MessageQueue* player = nullptr);
    // Posts through the endpoint registered under `id` when it is open, else
    // deletes the message. The manager's lock is held across the lookup and
    // the post, so the endpoint cannot be reaped in between.
    static void postIfRegistered(NetworkASyncMessageImpl* message, MessageQueue& player, int32_t id);

    int32_t id() const { return m_id; }
    bool isClosed() const { return m_closed.load(); }
    void markClosed() { m_closed.store(true); }
    // Workers clear it while they use the endpoint and set it when they end.
    bool isIdle() const { return m_idle.load(); }
    void setIdle(bool idle) { m_idle.store(idle); }
    MessageQueue* player() const { return m_player.load(); }
    void clearPlayer() { m_player.store(nullptr); }
    bool hasPlayer() const { return m_hasPlayer; }
    ASyncManager& manager() const { return m_manager; }

    // The movie the endpoint serves, held weakly (a dead movie reads as
    // null). On the main thread.
    void setScriptPlayer(ScriptPlayer* movie);
    ScriptPlayer* scriptPlayer() const;

protected:
    virtual ~NetworkASync();

private:
    friend class ASyncManager;
    friend class ASyncIterator;

    std::atomic<bool> m_idle{true};
    std::atomic<bool> m_closed{false};
    int32_t m_id = 0;
    NetworkASync* m_next = nullptr;  // the manager's list, under its lock
    std::atomic<MessageQueue*> m_player;
    bool m_hasPlayer;
    ASyncManager& m_manager;
    // The weak reference lives in the collected heap; the root keeps it.
    TXgc::GCWeakRef* m_scriptPlayer = nullptr;
    std::unique_ptr<TXgc::GCRoot> m_scriptPlayerRoot;
};
