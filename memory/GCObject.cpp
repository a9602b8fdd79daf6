#include "memory/GCObject.h"

#include "memory/GC.h"

namespace TXgc {

bool GCObject::traceExact(GCBase*, size_t) {
    return false;
}

void* GCObject::operator new(size_t size, GC* gc, int flags) {
    return gc->alloc(size, flags);
}

void GCObject::operator delete(void* object) {
    GC::freeObject(object);
}

void GCObject::operator delete(void* object, GC*, int) {
    GC::freeObject(object);
}

}  // namespace TXgc
