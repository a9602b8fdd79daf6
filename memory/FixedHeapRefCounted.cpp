#include "memory/FixedHeapRefCounted.h"

#include "memory/VMPI.h"

namespace TXgc {

FixedHeapRefCounted::~FixedHeapRefCounted() = default;

void FixedHeapRefCounted::addRef() {
    vmpiAtomicAddWithBarrier(&m_refCount, 1);
}

void FixedHeapRefCounted::release() {
    // Only the release that sees the count reach 0 may destroy: reading the
    // count again afterwards could see another thread's 0 as well.
    if (vmpiAtomicAddWithBarrier(&m_refCount, -1) == 0)
        destroy();
}

int32_t FixedHeapRefCounted::refCount() const {
    return m_refCount.load(std::memory_order_seq_cst);
}

}  // namespace TXgc
