#include "render/software/BackgroundRenderThreads.h"

#include <algorithm>

int BackgroundRenderThreads::processorCount() const {
    return m_manager.processorCount();
}

int BackgroundRenderThreads::acquireIdleThreads(int wanted) {
    return m_manager.acquireIdleThreads(std::clamp(wanted, 0, kMaxClaimed), m_claimed, false);
}

int BackgroundRenderThreads::countIdleThreads() {
    return m_manager.acquireIdleThreads(kMaxClaimed, nullptr, false);
}

void BackgroundRenderThreads::startJob(int thread, Job job, void* data) {
    m_jobs[thread] = {job, data};
    m_jobsStarted++;
    m_claimed[thread]->startJob(BackgroundThread::kRasterizeBand, &m_jobs[thread]);
}

void BackgroundRenderThreads::waitUntilIdle(int thread) {
    m_claimed[thread]->waitUntilIdle();
    m_claimed[thread] = nullptr;
}
