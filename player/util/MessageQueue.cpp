#include "player/util/MessageQueue.h"

#include <atomic>
#include <memory>
#include <unordered_map>

#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueueOwner.h"
#include "player/util/NetworkASync.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

std::atomic<int32_t> g_lastQueueId{0};

// The live queues by id, so that a wake-up that reaches the main thread
// after its player is gone finds nothing.
struct LiveQueues {
    PlatformCriticalSection lock;
    std::unordered_map<int32_t, MessageQueue*> byId;
};

// Never destroyed, for the same reason as the player list's lock: queues
// close during the runtime's tear-down at process exit.
LiveQueues& liveQueues() {
    static LiveQueues* queues = new LiveQueues;
    return *queues;
}

struct Delivery {
    NetworkASyncMessageImpl* message;
    NetworkASync* endpoint;
};

void deliverMessage(void* context) {
    Delivery* delivery = static_cast<Delivery*>(context);
    delivery->message->deliver(delivery->endpoint);
}

}  // namespace

// Clears the draining flag when a delivery unwinds through the drain, so
// that later drains run; the message is deleted by its owner on the way.
class MessageQueue::DrainScope {
public:
    explicit DrainScope(MessageQueue& queue) : m_queue(queue) {}
    ~DrainScope() {
        if (m_armed)
            m_queue.endDrain();
    }
    void disarm() { m_armed = false; }

private:
    MessageQueue& m_queue;
    bool m_armed = true;
};

MessageQueue::MessageQueue(ASyncManager& manager, MessageQueueOwner& owner)
    : m_manager(manager), m_owner(owner), m_id(++g_lastQueueId) {
    LiveQueues& queues = liveQueues();
    CriticalSectionHolder hold(&queues.lock);
    queues.byId[m_id] = this;
}

MessageQueue::~MessageQueue() {
    {
        LiveQueues& queues = liveQueues();
        CriticalSectionHolder hold(&queues.lock);
        queues.byId.erase(m_id);
    }
    while (NetworkASyncMessageImpl* message = m_head) {
        m_head = message->next;
        delete message;
    }
}

MessageQueue* MessageQueue::findLive(int32_t id) {
    LiveQueues& queues = liveQueues();
    CriticalSectionHolder hold(&queues.lock);
    auto found = queues.byId.find(id);
    return found != queues.byId.end() ? found->second : nullptr;
}

void MessageQueue::postAsyncMessage(NetworkASyncMessageImpl* message) {
    // Read before unlocking: from then on the drain may delete the message.
    const int32_t endpointId = message->id;
    bool wasEmpty;
    {
        CriticalSectionHolder hold(&m_lock);
        message->next = nullptr;
        wasEmpty = m_head == nullptr;
        if (wasEmpty)
            m_head = message;
        else
            m_tail->next = message;
        m_tail = message;
    }
    // A queue that held messages already has its wake-up pending.
    if (wasEmpty && m_manager.findOpen(endpointId) != nullptr)
        wakeMainThread();
}

NetworkASyncMessageImpl* MessageQueue::popHead() {
    NetworkASyncMessageImpl* message = m_head;
    m_head = message->next;
    if (m_head == nullptr)
        m_tail = nullptr;
    message->next = nullptr;
    return message;
}

void MessageQueue::endDrain() {
    CriticalSectionHolder hold(&m_lock);
    m_draining = false;
}

void MessageQueue::processASyncMessages(int32_t budgetMilliseconds) {
    const int32_t start = getMillisecondsSinceStart();
    int32_t elapsed = 0;
    bool firstPass = true;
    for (;;) {
        NetworkASyncMessageImpl* popped = nullptr;
        {
            CriticalSectionHolder hold(&m_lock);
            // A drain further up the stack (a handler's) owns the queue.
            if (firstPass && m_draining)
                return;
            firstPass = false;
            m_draining = true;
            if (m_head == nullptr) {
                m_draining = false;
                return;
            }
            if (elapsed > budgetMilliseconds)
                m_draining = false;
            else
                popped = popHead();
        }
        if (popped == nullptr) {
            // Out of budget with messages left: another drain follows while
            // the player has endpoints. The manager's lock is taken after the
            // queue's is released, in the order posting threads take them.
            bool hasEndpoints = false;
            {
                ASyncIterator endpoints(m_manager, this);
                hasEndpoints = endpoints.next() != nullptr;
            }
            if (hasEndpoints)
                wakeMainThread();
            return;
        }
        std::unique_ptr<NetworkASyncMessageImpl> message(popped);
        if (NetworkASync* endpoint = m_manager.findOpen(message->id)) {
            // The player is closing: draining stays set.
            if (m_owner.mustClose()) {
                m_owner.closeGuarded();
                return;
            }
            DrainScope scope(*this);
            Delivery delivery{message.get(), endpoint};
            if (!m_owner.runInEntryScope(&deliverMessage, &delivery))
                return;
            scope.disarm();
        }
        message.reset();
        elapsed = elapsedMillisecondsSince(start, getMillisecondsSinceStart());
    }
}

void MessageQueue::serviceFromPlatform() {
    if (!m_owner.isInFrameStep())
        processASyncMessages(kWakeDrainBudgetMilliseconds);
}

void MessageQueue::purgeAsyncMessages() {
    NetworkASyncMessageImpl* detached;
    {
        CriticalSectionHolder hold(&m_lock);
        m_draining = true;
        detached = m_head;
        m_head = m_tail = nullptr;
    }
    NetworkASyncMessageImpl* keptHead = nullptr;
    NetworkASyncMessageImpl* keptTail = nullptr;
    while (NetworkASyncMessageImpl* message = detached) {
        detached = message->next;
        message->next = nullptr;
        NetworkASync* endpoint = m_manager.findOpen(message->id);
        if (endpoint == nullptr || endpoint->player() == this || endpoint->isReapable()) {
            delete message;
            continue;
        }
        if (keptTail != nullptr)
            keptTail->next = message;
        else
            keptHead = message;
        keptTail = message;
    }
    CriticalSectionHolder hold(&m_lock);
    // Messages posted meanwhile follow the ones kept.
    if (keptHead != nullptr) {
        keptTail->next = m_head;
        if (m_head == nullptr)
            m_tail = keptTail;
        m_head = keptHead;
    }
    m_draining = false;
}

void MessageQueue::wakeMainThread() {
    const int32_t id = m_id;
    ioskit::mainThreadQueue().post([id] {
        if (MessageQueue* queue = findLive(id))
            queue->serviceFromPlatform();
    });
}

bool MessageQueue::isDraining() {
    CriticalSectionHolder hold(&m_lock);
    return m_draining;
}

int32_t MessageQueue::queuedCount() {
    CriticalSectionHolder hold(&m_lock);
    int32_t count = 0;
    for (NetworkASyncMessageImpl* message = m_head; message != nullptr; message = message->next)
        ++count;
    return count;
}
