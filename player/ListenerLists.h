// The player's weakly held listener lists: taking one out, and the snapshot
// every player-wide event is sent to. A sender dispatches to the snapshot,
// so listeners added or removed while the event runs do not disturb it.
#pragma once

#include <cstdint>

#include "memory/RCList.h"
#include "memory/WeakRefList.h"

// Removes the object's entry when the list holds one.
template <class T>
void removeFromWeakList(TXgc::WeakRefList<T>& list, T* object) {
    const int32_t index = list.indexOf(object);
    if (index >= 0)
        list.removeAt(uint32_t(index));
}

// Drops the entries whose objects were collected, then appends every live
// object to `out`, held by counts while the event runs.
template <class T>
void snapshotWeakList(TXgc::WeakRefList<T>& list, TXgc::RCList<T>& out) {
    list.removeCollected();
    out.ensureCapacity(out.length(), list.length());
    for (uint32_t i = 0; i < list.length(); i++) {
        if (T* object = list.get(i))
            out.add(object);
    }
}
