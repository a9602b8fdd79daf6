#include "display/ScriptThreadListIterator.h"

#include "display/DisplayListManager.h"

ScriptThreadListIterator::ScriptThreadListIterator(DisplayListManager& list, bool registered)
    : m_list(list), m_registered(registered) {
    if (registered) {
        m_nextRegistered = list.m_iterators;
        list.m_iterators = this;
    }
}

ScriptThreadListIterator::~ScriptThreadListIterator() {
    if (m_registered)
        unregister();
}

void ScriptThreadListIterator::unregister() {
    // Walks end in any order: the chain is searched for this one's link.
    for (ScriptThreadListIterator** link = &m_list.m_iterators; *link != nullptr;
         link = &(*link)->m_nextRegistered) {
        if (*link == this) {
            *link = m_nextRegistered;
            break;
        }
    }
    m_nextRegistered = nullptr;
}

DisplayList* ScriptThreadListIterator::next() {
    if (m_position == kEnded || m_position >= m_list.count())
        return nullptr;
    return m_list.at(m_position++);
}

void ScriptThreadListIterator::reset() {
    m_position = 0;
}

void ScriptThreadListIterator::endAll(DisplayListManager& list) {
    for (ScriptThreadListIterator* walk = list.m_iterators; walk != nullptr; walk = walk->m_nextRegistered)
        walk->m_position = kEnded;
}

void ScriptThreadListIterator::clearAll(DisplayListManager& list) {
    ScriptThreadListIterator* walk = list.m_iterators;
    list.m_iterators = nullptr;
    while (walk != nullptr) {
        ScriptThreadListIterator* following = walk->m_nextRegistered;
        walk->m_nextRegistered = nullptr;
        walk = following;
    }
}
