#include "player/ThreadList.h"

#include "platform/ios/system/TSafeThread.h"

bool ThreadList::add(TSafeThread* thread) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_count >= kSlots - 1)
        return false;
    m_threads[m_count++] = thread;
    return true;
}

void ThreadList::remove(TSafeThread* thread) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (int32_t i = 0; i < m_count; i++) {
        if (m_threads[i] != thread)
            continue;
        for (int32_t j = i + 1; j < m_count; j++)
            m_threads[j - 1] = m_threads[j];
        m_threads[--m_count] = nullptr;
        return;
    }
}

void ThreadList::suspendAll() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (int32_t i = 0; i < m_count; i++)
        m_threads[i]->markForSuspend();
}

void ThreadList::resumeAll() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (int32_t i = 0; i < m_count; i++)
        m_threads[i]->resume();
}

int32_t ThreadList::count() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_count;
}
