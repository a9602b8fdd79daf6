#include "memory/RCObject.h"

#include "memory/GC.h"

namespace TXgc {

namespace {

// Every counted object is born and dies through the zero-count table: its
// collector is read straight from the page header, without a call.
ZeroCountTable& zeroCountTableOf(const RCObject* object) {
    return pageHeaderOf(object)->gc->zct();
}

}  // namespace

void* RCObject::operator new(size_t size, GC* gc, int extraFlags) {
    return gc->allocCounted(size, extraFlags);
}

void RCObject::operator delete(void* object) {
    GC::freeObject(object);
}

void RCObject::operator delete(void* object, GC*, int) {
    GC::freeObject(object);
}

RCObject::RCObject() : m_countWord(1) {
    zeroCountTableOf(this).add(this);
}

RCObject::~RCObject() {
    if (m_countWord & kInTableBit)
        zeroCountTableOf(this).remove(this);
    m_countWord = 0;
}

void RCObject::addToZeroCountTable() {
    zeroCountTableOf(this).add(this);
}

void RCObject::removeFromZeroCountTable() {
    zeroCountTableOf(this).remove(this);
}

}  // namespace TXgc
