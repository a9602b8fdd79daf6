// Weak references to display nodes: the pointer state never keeps a node
// alive, and a collected node reads as null.
#pragma once

#include "display/SObject.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"

// The weak reference to `node` (null for none), made in the collector of
// `owner`.
inline TXgc::GCWeakRef* weakNodeRef(const void* owner, SObject* node) {
    return node != nullptr ? TXgc::GCBase::of(owner)->getWeakRef(node) : nullptr;
}

inline SObject* nodeOf(const TXgc::GCWeakRef* ref) {
    return ref != nullptr ? ref->getAs<SObject>() : nullptr;
}
