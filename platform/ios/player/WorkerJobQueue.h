// WorkerJobQueue: a worker thread that runs queued jobs one after another,
// reports each finished job to the main thread through the player's message
// queue, and tells its owner there when it has been idle for 10 seconds. It is
// an asynchronous endpoint of the player: its reports are dropped once it is
// closed, and the manager deletes it once it is closed and its worker ended.
// The users (the SQL connection, the player core) derive from it.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"
#include "platform/ioskit/TimedCondition.h"
#include "player/util/NetworkASync.h"

class CTFileManager;
class WorkerJob;

class WorkerJobQueue : public NetworkASync {
public:
    static constexpr int32_t kWorkerThreadKind = 98;
    static constexpr uint32_t kIdleTimeoutMilliseconds = 10000;
    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
    static constexpr uint32_t kStopTimeoutMilliseconds = 500000;

    explicit WorkerJobQueue(MessageQueue& player);

    // Starts the worker thread.
    void start();
    // Queues a job (the queue owns it from now on); a job reaching an empty
    // queue wakes the worker.
    // After shutdown the job is cancelled and deleted at once.
    void add(WorkerJob* job);
    bool isEmpty();
    void wake();
    // Waits (up to 500 s) for a running worker to end.
    int stop();
    // Cancels the running job, cancels and deletes the queued ones and asks
    // the worker to end once the running job has returned.
    void shutdown();
    // Closes the endpoint, then shuts the queue down.
    void closeQueue();
    // A stopping player asks the busy worker to stop: the queue shuts down.
    void requestStop() override { shutdown(); }
    // Closed, and the worker thread has left the queue for good.
    bool isReapable() const override;

    // The worker's body has ended.
    bool isWorkerFinished() const { return isIdle(); }
    int32_t reportsPending();

protected:
    // Deletes the jobs still queued, after the worker has ended.
    ~WorkerJobQueue() override;

    // On the worker thread, with the lock held, before each wait for work.
    virtual void beforeWait() {}
    // On the posting thread, with the lock held: a job reached an empty
    // queue and the waiting worker is woken.
    virtual void onJobSignal() {}
    // On the main thread: the worker has been idle for the time-out and no
    // job arrived since.
    virtual void onIdle() {}
    // On the worker thread, when it ends.
    virtual void onWorkerEnd() {}
    // The file-system object that jobs ask their context for.
    virtual CTFileManager* makeFileManager() = 0;

private:
    friend class WorkerRunContext;
    class FinishedMessage;
    class IdleMessage;

    static void workerBody(void* queue);
    void runWorker();
    // With the lock held: waits for the condition; true when the time-out
    // passed first.
    bool waitForWork(uint32_t milliseconds);
    void finishReport(WorkerJob* job);
    void idleReport();

    uint32_t m_idleTimeout = kIdleTimeoutMilliseconds;
    PlatformCriticalSection m_lock;  // guards every field below
    WorkerJob* m_head = nullptr;
    WorkerJob* m_tail = nullptr;
    WorkerJob* m_current = nullptr;
    bool m_stopRequested = false;
    bool m_idleWaiting = false;
    int32_t m_reportsPending = 0;
    ioskit::TimedCondition m_condition{m_lock.nativeMutex()};
    mutable TSafeThread m_worker{kWorkerThreadKind};
};
