#include "render/shader/ShaderJobWorkers.h"

#include <algorithm>

ShaderJobWorkers::ShaderJobWorkers(int threadCount)
    : m_threadCount(std::clamp(threadCount, 1, kMaxWorkers)),
      m_fullMask((1u << m_threadCount) - 1) {
    for (int i = 0; i < m_threadCount; i++) {
        Worker& worker = m_workers[size_t(i)];
        worker.owner = this;
        worker.index = i;
        worker.thread = std::make_unique<TSafeThread>(kWorkerThreadKind);
        worker.work = std::make_unique<ThreadEvent>(worker.thread.get());
    }
}

ShaderJobWorkers::~ShaderJobWorkers() {
    stopAll();
}

void ShaderJobWorkers::add(std::shared_ptr<ShaderJobWork> job) {
    {
        CriticalSectionHolder hold(&m_lock);
        m_queue.push_back(std::move(job));
    }
    wake();
}

void ShaderJobWorkers::wake() {
    CriticalSectionHolder hold(&m_lock);
    if (m_queue.empty())
        return;
    for (int i = 0; i < m_threadCount; i++) {
        Worker& worker = m_workers[size_t(i)];
        if (worker.busy || worker.stop)
            continue;
        if (!worker.thread->isRunning())
            startSafeThread(worker.thread.get(), workerMain, &worker, kWorkerThreadKind, "ShaderJobManager");
        worker.busy = true;
        worker.work->signal();
    }
}

void ShaderJobWorkers::workerMain(void* worker) {
    Worker* self = static_cast<Worker*>(worker);
    self->owner->runWorker(*self);
}

void ShaderJobWorkers::runWorker(Worker& worker) {
    while (!worker.thread->isStopRequested()) {
        worker.thread->waitWhileSuspended();
        worker.work->wait(ThreadEvent::kWaitForever);
        {
            CriticalSectionHolder hold(&m_lock);
            if (worker.stop)
                return;
        }
        while (std::shared_ptr<ShaderJobWork> job = nextJob(worker)) {
            const int64_t height = job->height;
            const int32_t first = int32_t(int64_t(worker.index) * height / m_threadCount);
            const int32_t end = int32_t(int64_t(worker.index + 1) * height / m_threadCount);
            if (end > first && !job->cancelled.load(std::memory_order_relaxed))
                runShaderJobBand(*job, first, end - first);
            job->doneMask.fetch_or(1u << worker.index, std::memory_order_acq_rel);
            m_bandDone.signal();
        }
    }
}

std::shared_ptr<ShaderJobWork> ShaderJobWorkers::nextJob(Worker& worker) {
    CriticalSectionHolder hold(&m_lock);
    const uint32_t bit = 1u << worker.index;
    if (!worker.stop)
        for (const std::shared_ptr<ShaderJobWork>& job : m_queue)
            if (!(job->doneMask.load(std::memory_order_acquire) & bit))
                return job;
    worker.busy = false;
    return nullptr;
}

std::shared_ptr<ShaderJobWork> ShaderJobWorkers::completedHead() {
    CriticalSectionHolder hold(&m_lock);
    if (m_queue.empty() || m_queue.front()->doneMask.load(std::memory_order_acquire) != m_fullMask)
        return nullptr;
    return m_queue.front();
}

void ShaderJobWorkers::removeHead() {
    CriticalSectionHolder hold(&m_lock);
    if (!m_queue.empty())
        m_queue.pop_front();
}

bool ShaderJobWorkers::empty() {
    CriticalSectionHolder hold(&m_lock);
    return m_queue.empty();
}

bool ShaderJobWorkers::allDoneLocked() const {
    return std::all_of(m_queue.begin(), m_queue.end(), [this](const std::shared_ptr<ShaderJobWork>& job) {
        return job->doneMask.load(std::memory_order_acquire) == m_fullMask;
    });
}

// Bands signal as they end; the time-out only bounds a wake-up lost between
// the check and the wait.
void ShaderJobWorkers::waitForAll() {
    wake();
    for (;;) {
        {
            CriticalSectionHolder hold(&m_lock);
            // Stopped workers take no more bands.
            if (allDoneLocked() || m_workers[0].stop)
                return;
        }
        m_bandDone.wait(20);
    }
}

void ShaderJobWorkers::stopAll() {
    {
        CriticalSectionHolder hold(&m_lock);
        for (const std::shared_ptr<ShaderJobWork>& job : m_queue)
            job->cancelled.store(true, std::memory_order_relaxed);
        for (int i = 0; i < m_threadCount; i++)
            m_workers[size_t(i)].stop = true;
    }
    for (int i = 0; i < m_threadCount; i++) {
        Worker& worker = m_workers[size_t(i)];
        if (!worker.thread->isRunning())
            continue;
        worker.work->signal();
        worker.thread->stop(2147483647u);
    }
    CriticalSectionHolder hold(&m_lock);
    m_queue.clear();
}
