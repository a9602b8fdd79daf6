#include "platform/ioskit/MainThreadQueue.h"

#include <utility>

namespace ioskit {

MainThreadQueue::~MainThreadQueue() {
    pthread_mutex_destroy(&m_lock);
}

void MainThreadQueue::post(std::function<void()> task) {
    pthread_mutex_lock(&m_lock);
    m_tasks.push_back(std::move(task));
    m_posted.signal();
    pthread_mutex_unlock(&m_lock);
}

void MainThreadQueue::waitForTaskUntil(uint64_t deadlineMicroseconds) {
    pthread_mutex_lock(&m_lock);
    while (m_tasks.empty() && !m_posted.waitUntil(deadlineMicroseconds)) {
    }
    pthread_mutex_unlock(&m_lock);
}

int MainThreadQueue::runPending() {
    pthread_mutex_lock(&m_lock);
    std::deque<std::function<void()>> turn;
    turn.swap(m_tasks);
    pthread_mutex_unlock(&m_lock);
    for (std::function<void()>& task : turn)
        task();
    return int(turn.size());
}

int MainThreadQueue::pendingCount() const {
    pthread_mutex_lock(&m_lock);
    const int count = int(m_tasks.size());
    pthread_mutex_unlock(&m_lock);
    return count;
}

MainThreadQueue& mainThreadQueue() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static MainThreadQueue* queue = new MainThreadQueue;
    return *queue;
}

}  // namespace ioskit
