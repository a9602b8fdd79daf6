#include "memory/GCWeakRef.h"

#include "memory/GC.h"

namespace TXgc {

void* GCWeakRef::get() const {
    void* referent = m_referent;
    if (referent != nullptr) {
        // Whatever a presweep hook reaches through a weak reference must
        // survive this collection.
        GC* gc = GC::gcOf(referent);
        if (gc->isPresweepRunning() && !GC::isBlack(referent))
            gc->markGreyAndPush(referent);
    }
    return referent;
}

}  // namespace TXgc
