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

OwnerLink* OwnerLink::create(TXgc::GC* gc, ScriptObject* owner, OwnerLink* next) {
    auto* link = new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) OwnerLink();
    link->m_owner = owner;
    link->m_next = next;
    return link;
}
