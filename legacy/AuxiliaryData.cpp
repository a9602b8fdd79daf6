#include "legacy/AuxiliaryData.h"

#include <new>

#include "memory/GC.h"

AuxiliaryData* AuxiliaryData::create(TXgc::GC* gc) {
    void* memory = gc->alloc(sizeof(AuxiliaryData), TXgc::gcFlagZero | TXgc::gcFlagHasPointers);
    return new (memory) AuxiliaryData();
}

PropertyRecord* PropertyRecord::create(TXgc::GC* gc) {
    return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) PropertyRecord();
}
