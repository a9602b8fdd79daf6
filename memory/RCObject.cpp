#include "memory/RCObject.h"

#include "memory/GC.h"

namespace TXgc {

void* RCObject::operator new(size_t size, GC* gc, int extraFlags) {
    return gc->alloc(size, gcFlagCounted | gcFlagHasPointers | gcFlagFinalize | extraFlags);
}

void RCObject::operator delete(void* object) {
    GC::freeObject(object);
}

void RCObject::operator delete(void* object, GC*, int) {
    GC::freeObject(object);
}

RCObject::RCObject() : m_countWord(1) {
    GC::gcOf(this)->zct().add(this);
}

RCObject::~RCObject() {
    if (m_countWord & kInTableBit)
        GC::gcOf(this)->zct().remove(this);
    m_countWord = 0;
}

void RCObject::addToZeroCountTable() {
    GC::gcOf(this)->zct().add(this);
}

void RCObject::removeFromZeroCountTable() {
    GC::gcOf(this)->zct().remove(this);
}

}  // namespace TXgc
