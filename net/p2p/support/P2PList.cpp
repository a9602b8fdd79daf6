#include "net/p2p/support/P2PList.h"

#include <algorithm>
#include <cstring>

#include "net/p2p/support/P2PAlloc.h"

P2PList::P2PList(P2PRetainFn retainFn, P2PReleaseFn releaseFn)
    : m_retain(retainFn != nullptr ? retainFn : retainNothing),
      m_release(releaseFn != nullptr ? releaseFn : releaseNothing),
      m_slots(m_inline) {
    std::memset(m_inline, 0, sizeof m_inline);
    m_slots[0] = {0, 0, nullptr, 0};
    m_slots[1] = {1, 1, nullptr, kFree};
    initFreeSlots();
}

P2PList::~P2PList() {
    removeAll();
    if (m_slots != m_inline)
        p2pFree(m_slots);
}

void P2PList::initFreeSlots() {
    const int32_t limit = std::min(m_capacity, m_used + 16);
    if (limit <= m_used)
        return;
    for (int32_t i = m_used; i < limit; i++)
        m_slots[i] = {i + 1, i - 1, nullptr, kFree};
    const int32_t oldLast = m_slots[1].prev;
    m_slots[oldLast].next = m_used;
    m_slots[m_used].prev = oldLast;
    m_slots[limit - 1].next = 1;
    m_slots[1].prev = limit - 1;
    m_used = limit;
}

bool P2PList::reserve(int elements) {
    int32_t wanted = elements + 2;
    if (wanted <= m_capacity)
        return true;
    wanted = std::max(wanted, 16);
    if (m_slots == m_inline) {
        auto* slots = static_cast<Slot*>(p2pCalloc(size_t(wanted), sizeof(Slot)));
        std::memcpy(slots, m_inline, sizeof m_inline);
        m_slots = slots;
    } else {
        m_slots = static_cast<Slot*>(p2pRealloc(m_slots, size_t(wanted) * sizeof(Slot)));
    }
    m_capacity = wanted;
    return true;
}

int P2PList::takeFreeSlot() {
    if (m_slots[1].next == 1) {
        if (m_used == m_capacity && !reserve(m_capacity * 3 / 2))
            return -1;
        initFreeSlots();
    }
    const int slot = m_slots[1].next;
    m_slots[1].next = m_slots[slot].next;
    m_slots[m_slots[slot].next].prev = 1;
    return slot;
}

void P2PList::unlink(int index) {
    Slot& slot = m_slots[index];
    m_slots[slot.prev].next = slot.next;
    m_slots[slot.next].prev = slot.prev;
}

void P2PList::linkAfter(int index, int anchor) {
    const int following = m_slots[anchor].next;
    m_slots[index].prev = anchor;
    m_slots[index].next = following;
    m_slots[anchor].next = index;
    m_slots[following].prev = index;
}

int P2PList::insert(P2PObject* object, int index, int after) {
    if (index != 0 && !isElement(index))
        return -1;
    const int slot = takeFreeSlot();
    if (slot < 0)
        return -1;
    m_slots[slot].object = object;
    m_slots[slot].flags = 0;
    linkAfter(slot, after ? index : m_slots[index].prev);
    m_count++;
    m_retain(object);
    return slot;
}

int P2PList::remove(int index) {
    if (!isElement(index))
        return 0;
    unlink(index);
    m_count--;
    P2PObject* object = m_slots[index].object;
    m_slots[index].object = nullptr;
    m_slots[index].flags = kFree;
    linkAfter(index, m_slots[1].prev);
    m_release(object);
    return 1;
}

void P2PList::removeAll() {
    while (m_count > 0)
        remove(m_slots[0].next);
}

int P2PList::appendAll(const P2PList* other) {
    if (other == nullptr)
        return 0;
    for (int index = other->next(0); index > 0; index = other->next(index)) {
        if (insert(other->objectAt(index), 0, 0) < 0)
            return 0;
    }
    return 1;
}

P2PObject* P2PList::objectAt(int index) const {
    return isElement(index) ? m_slots[index].object : nullptr;
}

int P2PList::next(int index) const {
    if (index != 0 && !isElement(index))
        return -1;
    return m_slots[index].next;
}

int P2PList::previous(int index) const {
    if (index != 0 && !isElement(index))
        return -1;
    return m_slots[index].prev;
}

int P2PList::indexOf(const P2PObject* object) const {
    for (int index = m_slots[0].next; index > 0; index = m_slots[index].next) {
        if (m_slots[index].object == object)
            return index;
    }
    return -1;
}

bool P2PList::isValidIndex(int index) const {
    return index == 0 || isElement(index);
}

int P2PList::makeLast(int index) {
    if (index == 0)
        return 1;
    if (!isElement(index))
        return 0;
    unlink(0);
    linkAfter(0, index);
    return 1;
}

int P2PList::moveToFront(int index) {
    if (index == 0)
        return 1;
    if (!isElement(index))
        return 0;
    unlink(index);
    linkAfter(index, 0);
    return 1;
}

int P2PList::moveToBack(int index) {
    if (index == 0)
        return 1;
    if (!isElement(index))
        return 0;
    unlink(index);
    linkAfter(index, m_slots[0].prev);
    return 1;
}

P2PObject* P2PAdoptingList::adopt(P2PObject* object) {
    if (object != nullptr)
        append(object);
    return object;
}

int P2PWeightedList::insert(P2PObject* object, int index, int after) {
    const int slot = P2PList::insert(object, index, after);
    if (slot >= 0)
        m_totalWeight += m_weight(object);
    return slot;
}

int P2PWeightedList::remove(int index) {
    P2PObject* object = objectAt(index);
    if (index == 0 || !isValidIndex(index))
        return 0;
    // Weighed before the release, which may destroy the object.
    m_totalWeight -= m_weight(object);
    return P2PList::remove(index);
}
