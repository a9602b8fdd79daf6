#include "memory/MarkWorkStack.h"

#include "memory/GCHeap.h"

namespace TXgc {

void MarkWorkStack::init(GCHeap* heap, uintptr_t filler) {
    m_heap = heap;
    m_filler = filler;
    m_current = static_cast<Segment*>(heap->alloc(1, heapFlagExpand | heapFlagZero));
    m_current->older = nullptr;
    m_segments = 1;
    m_base = m_current->items;
    m_top = m_base;
    m_limit = m_base + kSegmentItems;
}

void MarkWorkStack::destroy() {
    while (m_current != nullptr) {
        Segment* older = m_current->older;
        m_heap->freeNoOOM(m_current);
        m_current = older;
    }
    if (m_spare != nullptr)
        m_heap->freeNoOOM(m_spare);
    m_spare = nullptr;
    m_base = m_top = m_limit = nullptr;
    m_olderItems = m_olderSegments = m_segments = 0;
}

size_t MarkWorkStack::itemWords(uintptr_t topWord) {
    if ((topWord & 3) != 2)
        return 1;
    // 6: exact continuation (3 words); 10, 14, 18: ranges (4 words);
    // 22 and 26: sentinel and protector (2 words).
    switch (topWord) {
        case 6:
            return 3;
        case 10:
        case 14:
        case 18:
            return 4;
        default:
            return 2;
    }
}

MarkWorkStack::Segment* MarkWorkStack::takeSegment() {
    if (m_spare != nullptr) {
        Segment* s = m_spare;
        m_spare = nullptr;
        return s;
    }
    if (m_segmentLimit != 0 && m_segments >= m_segmentLimit)
        return nullptr;
    // Marking must never fail for want of a segment, so no status
    // notifications (which could run a collection) and no abort.
    void* page = m_heap->alloc(1, heapFlagExpand | heapFlagMayFail | heapFlagNoStatus);
    if (page == nullptr)
        return nullptr;
    m_segments++;
    return static_cast<Segment*>(page);
}

void MarkWorkStack::releaseSegment(Segment* segment) {
    if (m_spare == nullptr) {
        m_spare = segment;
        return;
    }
    m_heap->freeNoOOM(segment);
    m_segments--;
}

bool MarkWorkStack::pushSegment() {
    Segment* s = takeSegment();
    if (s == nullptr)
        return false;
    m_current->savedTop = m_top;
    s->older = m_current;
    m_olderItems += size_t(m_top - m_base);
    m_olderSegments++;
    m_current = s;
    m_base = s->items;
    m_top = m_base;
    m_limit = m_base + kSegmentItems;
    return true;
}

void MarkWorkStack::popSegment() {
    Segment* older = m_current->older;
    releaseSegment(m_current);
    m_current = older;
    m_base = older->items;
    m_top = older->savedTop;
    m_limit = m_base + kSegmentItems;
    m_olderItems -= size_t(m_top - m_base);
    m_olderSegments--;
}

bool MarkWorkStack::push(const uintptr_t* words, size_t count) {
    if (size_t(m_limit - m_top) < count && !pushSegment())
        return false;
    for (size_t i = 0; i < count; i++)
        *m_top++ = words[i];
    return true;
}

uintptr_t MarkWorkStack::pop() {
    if (m_top == m_base)
        popSegment();
    return *--m_top;
}

uintptr_t MarkWorkStack::peek() const {
    if (m_top == m_base)
        return m_current->older->savedTop[-1];
    return m_top[-1];
}

void MarkWorkStack::clear() {
    while (m_current->older != nullptr)
        popSegment();
    m_top = m_base;
}

void MarkWorkStack::erase(uintptr_t* word, size_t count) {
    for (size_t i = 0; i < count; i++)
        word[i] = m_filler;
}

MarkWorkStack::Segment* MarkWorkStack::oldestSegment() const {
    Segment* s = m_current;
    while (s->older != nullptr)
        s = s->older;
    return s;
}

bool MarkWorkStack::moveOldestSegmentTo(MarkWorkStack& to) {
    if (m_olderSegments == 0)
        return false;
    // Unlink the oldest segment of this stack...
    Segment* beforeOldest = m_current;
    while (beforeOldest->older->older != nullptr)
        beforeOldest = beforeOldest->older;
    Segment* moved = beforeOldest->older;
    beforeOldest->older = nullptr;
    const size_t items = size_t(moved->savedTop - moved->items);
    m_olderItems -= items;
    m_olderSegments--;
    m_segments--;
    // ...and put it under the bottom of the other.
    moved->older = nullptr;
    to.oldestSegment()->older = moved;
    to.m_olderItems += items;
    to.m_olderSegments++;
    to.m_segments++;
    return true;
}

}  // namespace TXgc
