// Stack memory: GC's entry points (the segments are GCStackMemory's).
#include "memory/GC.h"

namespace TXgc {

void* GC::allocaPush(size_t size, GCAllocaCookie& cookie) {
    return m_stackMemory.push(size, cookie);
}

void GC::allocaPop(void* top) {
    m_stackMemory.pop(top);
}

}  // namespace TXgc
