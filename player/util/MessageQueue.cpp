#include "player/util/MessageQueue.h"

#include <atomic>
#include <memory>
#include <unordered_map>

#include "platform/ios/system/PlatformClock.h"
#include "platform/ios/system/PlatformCriticalSection.h"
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

// A drain's budget, in the player's milliseconds: a rounding of the
// microsecond clock, worked out (a division, a remainder and a rounding)
// only once the microseconds since the start no longer leave the budget a
// whole millisecond to spare. Two roundings differ by at most a
// millisecond more than the microseconds between them, and the starting
// microseconds are read first.
class DrainBudget {
public:
    explicit DrainBudget(int32_t milliseconds)
        : m_startMicroseconds(getMediaTimeMicroseconds()),
          m_start(getMillisecondsSinceStart()),
          m_budget(milliseconds),
          m_sureMicroseconds((int64_t(milliseconds) - 1) * 1000) {}

    bool spent() const {
        const uint64_t now = getMediaTimeMicroseconds();
        if (now >= m_startMicroseconds && int64_t(now - m_startMicroseconds) <= m_sureMicroseconds)
            return false;
        return elapsedMillisecondsSince(m_start, getMillisecondsSinceStart()) > m_budget;
    }

private:
    const uint64_t m_startMicroseconds;
    const int32_t m_start;
    const int32_t m_budget;
    // Microseconds after the start within which the budget cannot be spent.
    const int64_t m_sureMicroseconds;
};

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
    for (size_t i = m_nextTaken; i < m_taken.size(); i++)
        delete m_taken[i];
    for (NetworkASyncMessageImpl* message : m_queued)
        delete message;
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
        VmpiSpinLockHolder hold(&m_lock);
        wasEmpty = m_queued.empty() && !m_holdsTaken;
        m_queued.push_back(message);
    }
    // A queue that held messages already has its wake-up pending.
    if (wasEmpty && m_manager.findOpen(endpointId) != nullptr)
        wakeMainThread();
}

void MessageQueue::takeQueuedLocked() {
    m_taken.clear();
    m_nextTaken = 0;
    m_queued.swap(m_taken);
    m_holdsTaken = true;
}

bool MessageQueue::takeQueuedOrEndDrain() {
    VmpiSpinLockHolder hold(&m_lock);
    if (m_queued.empty()) {
        m_holdsTaken = false;
        m_draining = false;
        return false;
    }
    takeQueuedLocked();
    return true;
}

void MessageQueue::returnTaken() {
    VmpiSpinLockHolder hold(&m_lock);
    // Also when the array was delivered to its end: posts that found it
    // holding messages woke nobody, and from now on they must.
    m_holdsTaken = false;
    if (m_nextTaken == m_taken.size())
        return;
    m_queued.insert(m_queued.begin(), m_taken.begin() + ptrdiff_t(m_nextTaken), m_taken.end());
    m_taken.clear();
    m_nextTaken = 0;
}

void MessageQueue::endDrain() {
    VmpiSpinLockHolder hold(&m_lock);
    m_draining = false;
}

NetworkASync* MessageQueue::findOpenEndpoint(int32_t id) {
    FoundEndpoint& found = m_found[uint32_t(id) % kFoundEndpoints];
    const uint64_t deletions = m_manager.deletions();
    // An id is never given twice, and an endpoint is deleted only by the
    // manager: the one found is still registered.
    if (found.endpoint != nullptr && found.id == id && found.deletions == deletions)
        return found.endpoint->isClosed() ? nullptr : found.endpoint;
    NetworkASync* endpoint = m_manager.findOpen(id);
    if (endpoint != nullptr)
        found = {id, endpoint, deletions};
    return endpoint;
}

void MessageQueue::processASyncMessages(int32_t budgetMilliseconds) {
    {
        VmpiSpinLockHolder hold(&m_lock);
        // A drain further up the stack (a handler's) owns the queue; an
        // empty queue leaves nothing to do.
        if (m_draining || m_queued.empty())
            return;
        m_draining = true;
        takeQueuedLocked();
    }
    // However the drain ends, what it took and did not deliver is queued
    // again ahead of what came since (m_holdsTaken is only ever written on
    // this thread).
    struct TakenReturn {
        MessageQueue& queue;
        ~TakenReturn() {
            if (queue.m_holdsTaken || queue.m_nextTaken != queue.m_taken.size())
                queue.returnTaken();
        }
    } takenReturn{*this};
    // The budget runs from the first message: nothing is delivered before.
    const DrainBudget budget(budgetMilliseconds);
    bool spent = false;
    for (;;) {
        if (m_nextTaken == m_taken.size() && !takeQueuedOrEndDrain())
            return;
        if (spent) {
            // Out of budget with messages left: they are queued again, and
            // another drain follows while the player has endpoints. The
            // manager's lock is taken after the queue's is released, in the
            // order posting threads take them.
            returnTaken();
            endDrain();
            bool hasEndpoints = false;
            {
                ASyncIterator endpoints(m_manager, this);
                hasEndpoints = endpoints.next() != nullptr;
            }
            if (hasEndpoints)
                wakeMainThread();
            return;
        }
        // The messages were written by other threads, likely long enough
        // ago to have left this core's caches: the memory of one a few
        // places on is asked for now, so that waiting for it overlaps the
        // deliveries before it.
        constexpr size_t kPrefetchDistance = 4;
        if (m_nextTaken + kPrefetchDistance < m_taken.size())
            __builtin_prefetch(m_taken[m_nextTaken + kPrefetchDistance]);
        std::unique_ptr<NetworkASyncMessageImpl> message(m_taken[m_nextTaken++]);
        // With its last message taken the drain holds none: a post while
        // that one is delivered finds the queue empty and wakes the main
        // thread, as it would had each message been taken on its own.
        if (m_nextTaken == m_taken.size()) {
            VmpiSpinLockHolder hold(&m_lock);
            m_holdsTaken = false;
        }
        if (NetworkASync* endpoint = findOpenEndpoint(message->id)) {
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
        spent = budget.spent();
    }
}

void MessageQueue::serviceFromPlatform() {
    if (!m_owner.isInFrameStep())
        processASyncMessages(kWakeDrainBudgetMilliseconds);
}

void MessageQueue::purgeAsyncMessages() {
    // A drain's messages (when a handler purges) are the queue's first.
    returnTaken();
    std::vector<NetworkASyncMessageImpl*> detached;
    {
        VmpiSpinLockHolder hold(&m_lock);
        m_draining = true;
        detached.swap(m_queued);
    }
    std::vector<NetworkASyncMessageImpl*> kept;
    for (NetworkASyncMessageImpl* message : detached) {
        NetworkASync* endpoint = m_manager.findOpen(message->id);
        if (endpoint == nullptr || endpoint->player() == this || endpoint->isReapable())
            delete message;
        else
            kept.push_back(message);
    }
    VmpiSpinLockHolder hold(&m_lock);
    // Messages posted meanwhile follow the ones kept.
    m_queued.insert(m_queued.begin(), kept.begin(), kept.end());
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
    VmpiSpinLockHolder hold(&m_lock);
    return m_draining;
}

int32_t MessageQueue::queuedCount() {
    const size_t taken = m_taken.size() - m_nextTaken;
    VmpiSpinLockHolder hold(&m_lock);
    return int32_t(taken + m_queued.size());
}
