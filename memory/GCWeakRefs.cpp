// Weak references: one GCWeakRef per referent, found through the weak
// reference table, and cleared when the referent dies.
#include <new>

#include "memory/GC.h"
#include "memory/GCWeakRef.h"

namespace TXgc {

GCWeakRef* GCBase::getWeakRef(const void* object) {
    return static_cast<GC*>(this)->weakRefOf(object);
}

GCWeakRef* GC::weakRefOf(const void* object) {
    if (void* existing = m_weakRefs.get(object))
        return static_cast<GCWeakRef*>(existing);
    // The sweep is about to free an unmarked object: nothing may name it.
    if (m_sweeping && !isBlack(object))
        return m_nullWeakRef;
    // Pointer-free, so the weak reference does not keep its referent alive.
    GCWeakRef* ref = new (alloc(sizeof(GCWeakRef), 0)) GCWeakRef(object);
    m_weakRefs.put(object, ref);
    setHasWeakRefBit(object, true);
    return ref;
}

void GC::finalizeWeakRefs() {
    for (size_t slot = 0; slot < m_weakRefs.capacity(); slot++) {
        const void* referent = m_weakRefs.keyAt(slot);
        if (referent == nullptr)
            continue;
        GCWeakRef* ref = static_cast<GCWeakRef*>(m_weakRefs.valueAt(slot));
        if (ref->peek() == nullptr || isBlack(referent)) {
            // Reachable or not, the reference lives as long as its referent.
            markReachable(ref);
            continue;
        }
        m_weakRefs.removeAt(slot);
        ref->clear();
        setHasWeakRefBit(referent, false);
    }
    m_weakRefs.shrinkIfSparse();
}

void GC::clearWeakRefOf(const void* object) {
    if (GCWeakRef* ref = static_cast<GCWeakRef*>(m_weakRefs.remove(object, true)))
        ref->clear();
    setHasWeakRefBit(object, false);
}

}  // namespace TXgc
