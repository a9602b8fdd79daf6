#include "platform/ios/player/WorkerJobQueue.h"

#include "platform/ios/player/WorkerJob.h"
#include "platform/ios/player/WorkerRunContext.h"
#include "platform/ioskit/Clock.h"
#include "player/util/NetworkASyncMessage.h"

// The report of a finished job; deleting it deletes the job.
class WorkerJobQueue::FinishedMessage final : public NetworkASyncMessageImpl {
public:
    explicit FinishedMessage(WorkerJob* job) : m_job(job) {}
    ~FinishedMessage() override { delete m_job; }
    void deliver(NetworkASync* endpoint) override {
        WorkerJobQueue* queue = static_cast<WorkerJobQueue*>(endpoint);
        {
            CriticalSectionHolder hold(&queue->m_lock);
            --queue->m_reportsPending;
        }
        m_job->complete();
    }

private:
    WorkerJob* m_job;
};

class WorkerJobQueue::IdleMessage final : public NetworkASyncMessageImpl {
public:
    void deliver(NetworkASync* endpoint) override {
        WorkerJobQueue* queue = static_cast<WorkerJobQueue*>(endpoint);
        bool stillIdle;
        {
            CriticalSectionHolder hold(&queue->m_lock);
            stillIdle = queue->m_idleWaiting && queue->m_head == nullptr;
        }
        if (stillIdle)
            queue->onIdle();
    }
};

WorkerJobQueue::WorkerJobQueue(MessageQueue& player) : NetworkASync(player) {}

WorkerJobQueue::~WorkerJobQueue() {
    // The worker has ended (the manager deletes only idle endpoints); what is
    // still queued was never run.
    while (WorkerJob* job = m_head) {
        m_head = job->next;
        delete job;
    }
}

bool WorkerJobQueue::isReapable() const {
    // The thread still clears its own state after the body: the queue that
    // embeds it waits until it has.
    return NetworkASync::isReapable() && !m_worker.isRunning();
}

void WorkerJobQueue::start() {
    setIdle(false);
    if (!startSafeThread(&m_worker, &WorkerJobQueue::workerBody, this, 0, nullptr))
        setIdle(true);
}

void WorkerJobQueue::add(WorkerJob* job) {
    {
        CriticalSectionHolder hold(&m_lock);
        if (!m_stopRequested) {
            // The worker waits only on an empty queue: a job behind another
            // is taken without a wake-up.
            const bool wasEmpty = m_head == nullptr;
            job->next = nullptr;
            if (m_tail != nullptr)
                m_tail->next = job;
            else
                m_head = job;
            m_tail = job;
            if (wasEmpty) {
                onJobSignal();
                m_condition.broadcast();
            }
            return;
        }
    }
    job->cancel();
    delete job;
}

bool WorkerJobQueue::isEmpty() {
    CriticalSectionHolder hold(&m_lock);
    return m_head == nullptr;
}

void WorkerJobQueue::wake() {
    CriticalSectionHolder hold(&m_lock);
    m_condition.broadcast();
}

int WorkerJobQueue::stop() {
    return m_worker.isRunning() ? m_worker.stop(kStopTimeoutMilliseconds) : 1;
}

void WorkerJobQueue::shutdown() {
    WorkerJob* cancelled;
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_current != nullptr)
            m_current->cancel();
        cancelled = m_head;
        m_head = m_tail = nullptr;
        m_stopRequested = true;
        m_condition.broadcast();
    }
    while (WorkerJob* job = cancelled) {
        cancelled = job->next;
        job->cancel();
        delete job;
    }
}

void WorkerJobQueue::closeQueue() {
    close();
    shutdown();
}

int32_t WorkerJobQueue::reportsPending() {
    CriticalSectionHolder hold(&m_lock);
    return m_reportsPending;
}

void WorkerJobQueue::workerBody(void* queue) {
    static_cast<WorkerJobQueue*>(queue)->runWorker();
}

bool WorkerJobQueue::waitForWork(uint32_t milliseconds) {
    if (milliseconds == kWaitForever) {
        m_condition.wait();
        return false;
    }
    return m_condition.waitUntil(ioskit::deadlineAfterMilliseconds(milliseconds));
}

void WorkerJobQueue::runWorker() {
    {
        WorkerRunContext context(*this);
        for (;;) {
            WorkerJob* job = nullptr;
            {
                CriticalSectionHolder hold(&m_lock);
                while (m_head == nullptr && !m_stopRequested) {
                    beforeWait();
                    m_idleWaiting = waitForWork(m_idleTimeout);
                    if (!m_idleWaiting || m_head != nullptr || m_stopRequested || m_reportsPending != 0)
                        continue;
                    // Reported without the lock: posting takes the player's
                    // locks, which a stopping player holds while it asks this
                    // queue to stop.
                    m_lock.untrack();
                    m_lock.unlock();
                    postMessage(new IdleMessage);
                    m_lock.enter();
                }
                if (m_head == nullptr) {
                    m_idleWaiting = false;
                    break;
                }
                job = m_head;
                m_head = job->next;
                if (m_head == nullptr)
                    m_tail = nullptr;
                job->next = nullptr;
                m_idleWaiting = false;
                m_current = job;
            }
            job->run(context);
            {
                CriticalSectionHolder hold(&m_lock);
                m_current = nullptr;
                ++m_reportsPending;
            }
            postMessage(new FinishedMessage(job));
        }
        onWorkerEnd();
    }
    setIdle(true);
}
