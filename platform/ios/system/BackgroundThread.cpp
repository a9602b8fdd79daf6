#include "platform/ios/system/BackgroundThread.h"

#include <algorithm>
#include <cstddef>

#include "memory/VMPI.h"
#include "platform/ios/system/ThreadEvent.h"

BackgroundThread::BackgroundThread()
    : m_workEvent(new ThreadEvent(&m_thread)), m_doneEvent(new ThreadEvent(&m_thread)) {
    startSafeThread(&m_thread, threadBody, this, kThreadKind, "BackgroundThread");
}

BackgroundThread::~BackgroundThread() {
    m_stopping.store(true);
    m_workEvent->signal();
    m_thread.stop(TSafeThread::kDestructorStopMilliseconds);
    delete m_workEvent;
    delete m_doneEvent;
}

void BackgroundThread::startJob(int32_t kind, void* data) {
    m_jobKind = kind;
    m_jobData = data;
    m_doneEvent->reset();
    m_workEvent->signal();
}

void BackgroundThread::waitUntilIdle() {
    while (m_busy.load() && m_thread.isRunning()) {
        m_doneEvent->wait(kWaitSliceMilliseconds);
    }
    m_available.store(true);
}

void BackgroundThread::threadBody(void* self) {
    BackgroundThread* thread = static_cast<BackgroundThread*>(self);
    while (!thread->m_stopping.load() && !thread->m_thread.isStopRequested()) {
        thread->m_workEvent->wait(ThreadEvent::kWaitForever);
        thread->m_busy.store(true);
        if (!thread->m_stopping.load()) {
            thread->runJob();
        }
        thread->m_busy.store(false);
        thread->m_doneEvent->signal();
    }
}

void BackgroundThread::runJob() {
    if (m_jobKind == kRasterizeBand) {
        CallbackJob* job = static_cast<CallbackJob*>(m_jobData);
        job->run(job->argument);
    } else if (m_jobKind == kGrid) {
        runGrid(*static_cast<GridJob*>(m_jobData));
    }
}

void BackgroundThread::runGrid(const GridJob& job) {
    const uint8_t* source = job.source;
    uint8_t* rowStart = job.destination;
    for (int32_t row = 0; row < job.rows; row++) {
        uint8_t* destination = rowStart;
        for (int32_t column = 0; column < job.columns; column++) {
            job.cell(destination, job.destinationRow, source);
            source += ptrdiff_t(job.sourceStride) * 8;
            destination += 16;
        }
        rowStart += ptrdiff_t(job.destinationRow) * 4;
    }
}

BackgroundThreadManager::BackgroundThreadManager(vmpi_spin_lock_t& globalsLock, int processorCount)
    : m_processors(std::max(processorCount, 1)), m_count(processorCount), m_globalsLock(globalsLock) {
    if (m_count < 2) {
        m_count = 0;
        return;
    }
    m_count = std::min(m_count, kMaxThreads);
    for (int i = 0; i < m_count; i++) {
        m_threads[i] = new BackgroundThread();
    }
    m_disabled = false;
}

BackgroundThreadManager::~BackgroundThreadManager() {
    for (BackgroundThread*& thread : m_threads) {
        delete thread;
        thread = nullptr;
    }
}

int BackgroundThreadManager::acquireIdleThreads(int wanted, BackgroundThread** out, bool allowLast) {
    if (m_disabled) {
        return 0;
    }
    VmpiSpinLockHolder hold(&m_globalsLock);
    int limit = std::min(wanted, m_count);
    int candidates = allowLast ? m_count : m_count - 1;
    int claimed = 0;
    for (int i = 0; i < candidates && claimed < limit; i++) {
        BackgroundThread* thread = m_threads[i];
        if (thread->m_busy.load() || !thread->m_available.load()) {
            continue;
        }
        if (out) {
            thread->m_available.store(false);
            thread->m_busy.store(true);
            out[claimed] = thread;
        }
        claimed++;
    }
    return claimed;
}
