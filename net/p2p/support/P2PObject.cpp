#include "net/p2p/support/P2PObject.h"

#include <atomic>

#include "net/p2p/support/P2PAlloc.h"

namespace {
// Shared by the instances of every thread; only the order matters.
std::atomic<uint64_t> nextCreationOrder{0};
}  // namespace

P2PObject::P2PObject() : m_creationOrder(nextCreationOrder.fetch_add(1, std::memory_order_relaxed)) {}

void* P2PObject::operator new(size_t size) {
    return p2pMalloc(size);
}

void P2PObject::operator delete(void* block) {
    p2pFree(block);
}

P2PObject* retain(P2PObject* object) {
    object->m_refCount++;
    return object;
}

P2PObject* retainIfNotNull(P2PObject* object) {
    return object != nullptr ? retain(object) : nullptr;
}

void release(P2PObject* object) {
    if (object != nullptr && --object->m_refCount == 0)
        delete object;
}

P2PObject* releaseChecked(P2PObject* object) {
    const int32_t count = --object->m_refCount;
    if (count >= 1)
        return object;
    if (count == 0)
        delete object;
    return nullptr;
}
