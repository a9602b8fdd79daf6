#include "net/stream/connection/IdleHandlerList.h"

#include <algorithm>

void IdleHandlerList::add(IdleHandler* handler) {
    CriticalSectionHolder hold(&m_lock);
    if (handler != nullptr && std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
        m_handlers.push_back(handler);
}

void IdleHandlerList::remove(IdleHandler* handler) {
    CriticalSectionHolder hold(&m_lock);
    const auto found = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (found == m_handlers.end())
        return;
    if (size_t(found - m_handlers.begin()) < m_next)
        m_next--;
    m_handlers.erase(found);
}

size_t IdleHandlerList::count() {
    CriticalSectionHolder hold(&m_lock);
    return m_handlers.size();
}

int32_t IdleHandlerList::runIdle() {
    uint32_t wanted = 0;
    m_lock.enter();
    for (m_next = 0; m_next < m_handlers.size();) {
        IdleHandler* handler = m_handlers[m_next++];
        m_current = handler;
        m_currentThread = std::this_thread::get_id();
        m_lock.untrack();
        m_lock.unlock();
        wanted |= handler->idleStep();
        m_lock.enter();
        m_current = nullptr;
        m_currentThread = std::thread::id();
    }
    m_lock.untrack();
    m_lock.unlock();
    return int32_t(wanted & 1);
}

void IdleHandlerList::contextLost() {
    CriticalSectionHolder hold(&m_lock);
    // A handler may leave the list from its own call.
    const std::vector<IdleHandler*> handlers = m_handlers;
    for (IdleHandler* handler : handlers)
        handler->onContextLost();
}

void IdleHandlerList::contextRestored() {
    CriticalSectionHolder hold(&m_lock);
    const std::vector<IdleHandler*> handlers = m_handlers;
    for (IdleHandler* handler : handlers)
        handler->onContextRestored();
}

bool IdleHandlerList::isRunningOnThisThread(const IdleHandler* handler) {
    CriticalSectionHolder hold(&m_lock);
    return handler != nullptr && m_current == handler && m_currentThread == std::this_thread::get_id();
}
