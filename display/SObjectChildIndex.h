// SObjectChildIndex: a container's children in order, so that script finds
// the child at an index without walking the sibling links. It is valid
// while the container's kChildIndexStale flag is clear; the timeline's
// changes make it stale and SObject::rebuildChildIndex makes it anew.
#pragma once

#include "memory/GCList.h"
#include "memory/GCObject.h"

class SObject;

class SObjectChildIndex : public TXgc::GCObject {
public:
    static SObjectChildIndex* create(TXgc::GC* gc);

    TXgc::GCList<SObject> children;

private:
    explicit SObjectChildIndex(TXgc::GC* gc) : children(gc, 0) {}
};
