#include "render/software/EdgeAllocator.h"

#include <new>

#include "render/software/REdge.h"

union EdgeAllocator::Slot {
    Slot* nextFree;
    alignas(REdge) unsigned char edge[sizeof(REdge)];
};

EdgeAllocator::~EdgeAllocator() {
    for (Slot* block : m_blocks) {
        delete[] block;
    }
}

bool EdgeAllocator::grow() {
    Slot* block = new (std::nothrow) Slot[kEdgesPerBlock];
    if (!block) {
        return false;
    }
    try {
        m_blocks.push_back(block);
    } catch (const std::bad_alloc&) {
        delete[] block;
        return false;
    }
    for (size_t i = kEdgesPerBlock; i-- > 0;) {
        block[i].nextFree = m_free;
        m_free = &block[i];
    }
    return true;
}

REdge* EdgeAllocator::allocate() {
    if (!m_free && !grow()) {
        return nullptr;
    }
    Slot* slot = m_free;
    m_free = slot->nextFree;
    m_live++;
    return new (slot->edge) REdge();
}

void EdgeAllocator::freeChain(REdge* first) {
    while (first) {
        REdge* next = first->next;
        Slot* slot = reinterpret_cast<Slot*>(first);
        slot->nextFree = m_free;
        m_free = slot;
        m_live--;
        first = next;
    }
}
