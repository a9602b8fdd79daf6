// The worker threads of the shader jobs of one player: up to 16 threads,
// started on first use and then sleeping on their work events, each taking
// one band of rows of every queued job. Jobs leave the queue only through
// the main thread (finish, stopAll); the workers mark each job's doneMask.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "render/shader/ShaderJobWork.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"
#include "platform/ios/system/ThreadEvent.h"

class ShaderJobWorkers {
public:
    static constexpr int kMaxWorkers = 16;
    static constexpr int32_t kWorkerThreadKind = 97;

    // `threadCount` workers (1 to 16).
    explicit ShaderJobWorkers(int threadCount);
    // Cancels and stops as stopAll does.
    ~ShaderJobWorkers();
    ShaderJobWorkers(const ShaderJobWorkers&) = delete;
    ShaderJobWorkers& operator=(const ShaderJobWorkers&) = delete;

    int threadCount() const { return m_threadCount; }
    uint32_t fullMask() const { return m_fullMask; }

    // Appends the job and wakes the workers.
    void add(std::shared_ptr<ShaderJobWork> job);
    // Wakes every idle worker while jobs are queued.
    void wake();
    // The first queued job when every worker has done its band, else none.
    std::shared_ptr<ShaderJobWork> completedHead();
    // Removes the queue's first job.
    void removeHead();
    bool empty();
    // Waits until every queued job is done.
    void waitForAll();
    // Cancels every queued job (each band stops at its next row), stops the
    // threads and empties the queue.
    void stopAll();

private:
    struct Worker {
        ShaderJobWorkers* owner = nullptr;
        int index = 0;
        bool stop = false;  // under the lock
        bool busy = false;  // under the lock
        std::unique_ptr<TSafeThread> thread;
        std::unique_ptr<ThreadEvent> work;
    };

    static void workerMain(void* worker);
    void runWorker(Worker& worker);
    // The first queued job the worker has no band of yet; none marks it idle.
    std::shared_ptr<ShaderJobWork> nextJob(Worker& worker);
    bool allDoneLocked() const;

    const int m_threadCount;
    const uint32_t m_fullMask;
    PlatformCriticalSection m_lock;
    std::deque<std::shared_ptr<ShaderJobWork>> m_queue;
    std::array<Worker, kMaxWorkers> m_workers;
    // Signalled whenever a worker finishes a band: waitForAll's wake-up.
    ThreadEvent m_bandDone{nullptr};
};
