#include "tests/render/software/support/ThreadPoolForTests.h"

#include <algorithm>

ThreadPoolForTests::ThreadPoolForTests(int threads, int processors)
    : m_processors(processors), m_workers(size_t(threads)) {
    for (int i = 0; i < threads; i++) {
        m_workers[size_t(i)].thread = std::thread([this, i] { run(i); });
    }
}

ThreadPoolForTests::~ThreadPoolForTests() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (Worker& worker : m_workers) {
        worker.thread.join();
    }
}

int ThreadPoolForTests::acquireIdleThreads(int wanted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int claimed = 0;
    for (Worker& worker : m_workers) {
        if (claimed == wanted) {
            break;
        }
        if (!worker.claimed) {
            worker.claimed = true;
            claimed++;
        }
    }
    return claimed;
}

void ThreadPoolForTests::startJob(int thread, Job job, void* data) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Worker& worker = m_workers[size_t(thread)];
        worker.job = job;
        worker.data = data;
        worker.busy = true;
    }
    m_changed.notify_all();
}

void ThreadPoolForTests::waitUntilIdle(int thread) {
    std::unique_lock<std::mutex> lock(m_mutex);
    Worker& worker = m_workers[size_t(thread)];
    m_changed.wait(lock, [&] { return !worker.busy; });
    worker.claimed = false;
}

int ThreadPoolForTests::jobsRun() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobsRun;
}

void ThreadPoolForTests::run(int index) {
    std::unique_lock<std::mutex> lock(m_mutex);
    Worker& worker = m_workers[size_t(index)];
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || worker.busy; });
        if (m_stopping) {
            return;
        }
        Job job = worker.job;
        void* data = worker.data;
        lock.unlock();
        job(data);
        lock.lock();
        worker.busy = false;
        m_jobsRun++;
        m_changed.notify_all();
    }
}
