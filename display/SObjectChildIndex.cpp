#include "display/SObjectChildIndex.h"

#include "memory/GCBase.h"

SObjectChildIndex* SObjectChildIndex::create(TXgc::GC* gc) {
    return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) SObjectChildIndex(gc);
}
