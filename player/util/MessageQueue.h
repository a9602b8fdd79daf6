// MessageQueue: a player's queue of results from other threads. Workers post
// from any thread; the main thread drains the queue within a time budget and
// delivers each message, in post order across all endpoints, only while its
// endpoint is still registered and open. The player embeds one; its owner
// interface gives the drain the player's entry scope.
//
// Posting holds the queue's lock for a few stores, so the lock is a spin
// lock (which yields while another thread holds it). The queue is an array
// of the messages (a walk of a list of messages made on other threads
// would wait for each one's memory in turn). A drain takes every queued
// message at once and delivers them from its own array, ahead of what
// workers post meanwhile; what it has not delivered when it stops goes
// back to the head of the queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "memory/VMPI.h"

class ASyncManager;
class MessageQueueOwner;
class NetworkASync;
class NetworkASyncMessageImpl;

class MessageQueue {
public:
    // The budget of a drain that a wake-up runs on the main thread.
    static constexpr int32_t kWakeDrainBudgetMilliseconds = 3600000;

    MessageQueue(ASyncManager& manager, MessageQueueOwner& owner);
    // Deletes the messages still queued. On the main thread.
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // From any thread. The move from empty to not empty wakes the main thread
    // (once the message's endpoint is found open).
    void postAsyncMessage(NetworkASyncMessageImpl* message);
    // On the main thread: delivers messages until the queue is empty or more
    // than `budgetMilliseconds` have passed; a drain that runs out of budget
    // schedules another while the player has endpoints. A drain never runs
    // inside another.
    void processASyncMessages(int32_t budgetMilliseconds);
    // The platform's drain: nothing while the frame step runs.
    void serviceFromPlatform();
    // Deletes the queued messages, except those for open, unreapable
    // endpoints of other players, which stay in order.
    void purgeAsyncMessages();
    // Posts a drain to ioskit's main-thread queue. It names the queue by id
    // and does nothing once the queue is gone.
    void wakeMainThread();

    ASyncManager& manager() const { return m_manager; }
    MessageQueueOwner& owner() const { return m_owner; }
    int32_t id() const { return m_id; }
    bool isDraining();
    // The messages not yet delivered. On the main thread.
    int32_t queuedCount();

    // The live queue with that id, or null. On the main thread.
    static MessageQueue* findLive(int32_t id);

private:
    class DrainScope;
    // Moves the queued messages to the drain's array, the lock held. On the
    // main thread, the drain's array delivered.
    void takeQueuedLocked();
    // The same, with the lock taken; when none are queued, ends the drain
    // and answers false.
    bool takeQueuedOrEndDrain();
    // Puts what the drain has not delivered back at the head of the queue.
    void returnTaken();
    void endDrain();
    // ASyncManager::findOpen, answered from the endpoints found last while
    // the manager has deleted none since. On the main thread.
    NetworkASync* findOpenEndpoint(int32_t id);

    ASyncManager& m_manager;
    MessageQueueOwner& m_owner;
    int32_t m_id;
    vmpi_spin_lock_t m_lock;  // guards the queue, m_holdsTaken and m_draining
    // The queue, oldest first. The drain hands its emptied array over in
    // exchange, so posting stops allocating once the arrays have grown.
    std::vector<NetworkASyncMessageImpl*> m_queued;
    // Whether the drain's array holds messages, for the posts that ask
    // whether the queue was empty.
    bool m_holdsTaken = false;
    bool m_draining = false;
    // The drain's array: taken from the queue, delivered up to m_nextTaken.
    // The main thread's alone.
    std::vector<NetworkASyncMessageImpl*> m_taken;
    size_t m_nextTaken = 0;
    // The open endpoints the drains found, by the low bits of their ids,
    // with the manager's count of deletions when they were found.
    struct FoundEndpoint {
        int32_t id = 0;
        NetworkASync* endpoint = nullptr;
        uint64_t deletions = 0;
    };
    static constexpr uint32_t kFoundEndpoints = 8;
    FoundEndpoint m_found[kFoundEndpoints];
};
