#include "player/debugger/DebuggerSocketEventQueue.h"

#include "player/debugger/DebuggerMessage.h"
#include "player/util/SafeBlocking.h"

DebuggerSocketEventQueue::DebuggerSocketEventQueue() {
    pthread_mutex_init(&m_mutex, nullptr);
    pthread_cond_init(&m_condition, nullptr);
}

DebuggerSocketEventQueue::~DebuggerSocketEventQueue() {
    while (DebuggerMessage* event = pop())
        delete event;
    pthread_cond_destroy(&m_condition);
    pthread_mutex_destroy(&m_mutex);
}

void DebuggerSocketEventQueue::push(DebuggerMessage* event) {
    Node* node = new Node{event, nullptr};
    safeMutexLock(&m_mutex);
    if (m_tail != nullptr)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    pthread_cond_broadcast(&m_condition);
    pthread_mutex_unlock(&m_mutex);
}

DebuggerMessage* DebuggerSocketEventQueue::pop() {
    safeMutexLock(&m_mutex);
    Node* node = m_head;
    if (node != nullptr) {
        m_head = node->next;
        if (m_head == nullptr)
            m_tail = nullptr;
    }
    pthread_mutex_unlock(&m_mutex);
    if (node == nullptr)
        return nullptr;
    DebuggerMessage* event = node->event;
    delete node;
    return event;
}

void DebuggerSocketEventQueue::waitForEvent() {
    safeMutexLock(&m_mutex);
    while (m_head == nullptr)
        safeCondWait(&m_condition, &m_mutex);
    pthread_mutex_unlock(&m_mutex);
}
