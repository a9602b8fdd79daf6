// A RenderThreadPool over std::thread for the renderer's tests: real
// threads, one per claimed slot, so that the band split runs concurrently
// as it does over the platform's background threads.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "render/software/RenderThreadPool.h"

class ThreadPoolForTests final : public RenderThreadPool {
public:
    ThreadPoolForTests(int threads, int processors);
    ~ThreadPoolForTests() override;

    int processorCount() const override { return m_processors; }
    int acquireIdleThreads(int wanted) override;
    void startJob(int thread, Job job, void* data) override;
    void waitUntilIdle(int thread) override;

    int jobsRun() const;

private:
    struct Worker {
        std::thread thread;
        Job job = nullptr;
        void* data = nullptr;
        bool busy = false;
        bool claimed = false;
    };

    void run(int index);

    int m_processors;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Worker> m_workers;
    bool m_stopping = false;
    int m_jobsRun = 0;
};
