// MessageQueue: a player's queue of results from other threads. Workers post
// from any thread; the main thread drains the queue within a time budget and
// delivers each message, in post order across all endpoints, only while its
// endpoint is still registered and open. The player embeds one; its owner
// interface gives the drain the player's entry scope.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class ASyncManager;
class MessageQueueOwner;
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
    int32_t queuedCount();

    // The live queue with that id, or null. On the main thread.
    static MessageQueue* findLive(int32_t id);

private:
    class DrainScope;
    NetworkASyncMessageImpl* popHead();
    void endDrain();

    ASyncManager& m_manager;
    MessageQueueOwner& m_owner;
    int32_t m_id;
    PlatformCriticalSection m_lock;  // guards the list and m_draining
    NetworkASyncMessageImpl* m_head = nullptr;
    NetworkASyncMessageImpl* m_tail = nullptr;
    bool m_draining = false;
};
