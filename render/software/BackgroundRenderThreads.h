// BackgroundRenderThreads: the renderer's view of the platform's background
// thread pool. Bands are claimed from the pool, leaving its last thread to
// the calling thread's own share, and run as band jobs.
#pragma once

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/RenderThreadPool.h"

class BackgroundRenderThreads final : public RenderThreadPool {
public:
    static constexpr int kMaxClaimed = 15;

    explicit BackgroundRenderThreads(BackgroundThreadManager& manager) : m_manager(manager) {}

    int processorCount() const override;
    int acquireIdleThreads(int wanted) override;
    int countIdleThreads() override;
    void startJob(int thread, Job job, void* data) override;
    void waitUntilIdle(int thread) override;

    // Band jobs started so far.
    int jobsStarted() const { return m_jobsStarted; }

private:
    BackgroundThreadManager& m_manager;
    BackgroundThread* m_claimed[kMaxClaimed] = {};
    BackgroundThread::CallbackJob m_jobs[kMaxClaimed] = {};
    int m_jobsStarted = 0;
};
