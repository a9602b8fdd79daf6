// Counted stores: the incremental barrier plus the reference counts of the
// old and the new value. Values may carry a 3-bit tag; words below 8 hold no
// object.
#include "memory/GC.h"
#include "memory/RCObject.h"

namespace TXgc {

void GCBase::writeBarrierRC(const void* container, void* slot, const void* value) {
    if (m_marking && colourOf(container) == kBlack)
        static_cast<GC*>(this)->queueForRescan(container);
    uintptr_t* field = static_cast<uintptr_t*>(slot);
    RCObject::decrementValue(*field);
    *field = uintptr_t(value);
    RCObject::incrementValue(uintptr_t(value));
}

void GCBase::writeBarrierRCFindContainer(void* slot, const void* value) {
    const uintptr_t word = uintptr_t(value);
    // The collector comes from the value: storing null needs no barrier.
    if (word >= 8) {
        GC* gc = gcOf(reinterpret_cast<const void*>(word & ~uintptr_t(7)));
        if (gc->m_marking)
            gc->regreyContainerOf(slot);
    }
    uintptr_t* field = static_cast<uintptr_t*>(slot);
    RCObject::decrementValue(*field);
    *field = word;
    RCObject::incrementValue(word);
}

void GCBase::clearRCField(void* slot) {
    uintptr_t* field = static_cast<uintptr_t*>(slot);
    const uintptr_t value = *field;
    *field = 0;
    if (value >= 8)
        releaseFromDyingHolder(reinterpret_cast<const void*>(value & ~uintptr_t(7)));
}

bool GCBase::referentsMayBeFinalized(const void* holder) {
    return gcOf(holder)->isSweeping();
}

void GCBase::releaseFromDyingHolder(const void* object) {
    if (object != nullptr && GC::isFinalized(object))
        static_cast<RCObject*>(const_cast<void*>(object))->decrementRef();
}

}  // namespace TXgc
