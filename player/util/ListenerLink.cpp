#include "player/util/ListenerLink.h"

ListenerLink::ListenerLink(ListenerOwner* owner) {
    if (owner != nullptr)
        owner->add(this);
}

ListenerLink::~ListenerLink() {
    if (m_owner != nullptr)
        m_owner->remove(this);
}

ListenerOwner::~ListenerOwner() {
    while (m_head != nullptr)
        remove(m_head);
}

void ListenerOwner::add(ListenerLink* link) {
    if (link->m_owner == this)
        return;
    // A link belongs to one owner at a time.
    if (link->m_owner != nullptr)
        link->m_owner->remove(link);
    link->m_owner = this;
    link->m_prev = nullptr;
    link->m_next = m_head;
    if (m_head != nullptr)
        m_head->m_prev = link;
    else
        m_tail = link;
    m_head = link;
}

void ListenerOwner::remove(ListenerLink* link) {
    if (link->m_owner != this)
        return;
    if (link->m_prev != nullptr)
        link->m_prev->m_next = link->m_next;
    else
        m_head = link->m_next;
    if (link->m_next != nullptr)
        link->m_next->m_prev = link->m_prev;
    else
        m_tail = link->m_prev;
    link->m_next = link->m_prev = nullptr;
    link->m_owner = nullptr;
}

void ListenerOwner::notifyAll() {
    ListenerLink* link = m_head;
    while (link != nullptr) {
        ListenerLink* next = link->m_next;
        link->notify();
        link = next;
    }
}

bool ListenerOwner::allAgree() {
    for (ListenerLink* link = m_head; link != nullptr; link = link->m_next) {
        if (!link->agrees())
            return false;
    }
    return true;
}

int ListenerOwner::sum() {
    int total = 0;
    for (ListenerLink* link = m_head; link != nullptr; link = link->m_next)
        total += link->count();
    return total;
}
