// How the name records (namespaces, namespace sets, multiname tables and
// stored multinames) drop the counted references they hold when they die.
//
// A sweep finalizes everything that dies in it in block order, so a record's
// referent may have died in the same sweep and been destroyed first; its
// count no longer matters and the object must not be touched. The
// collector clears an object's finalize bit just before its destructor
// runs, so only referents that still carry the bit are counted down.
// Outside a sweep every referent is live and carries it (counted objects
// are always finalized).
#pragma once

#include <cstdint>

#include "memory/GC.h"
#include "memory/RCObject.h"

namespace Nerith {

// Counts down `object` (an address, 0 for none) for a dying holder.
inline void releaseFromDyingHolder(uintptr_t object) {
    if (object != 0 && TXgc::GC::isFinalized(reinterpret_cast<const void*>(object)))
        reinterpret_cast<TXgc::RCObject*>(object)->decrementRef();
}

// The same for a counted field whose word may carry tag bits below 8; the
// field is left 0.
inline void releaseFieldFromDyingHolder(void* field) {
    uintptr_t* word = static_cast<uintptr_t*>(field);
    const uintptr_t object = *word & ~uintptr_t(7);
    *word = 0;
    releaseFromDyingHolder(object);
}

}  // namespace Nerith
