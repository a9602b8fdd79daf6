#include "memory/GCEventHooks.h"

#include "memory/GC.h"

namespace TXgc {

GCEventHooks::GCEventHooks(GC* gc) : m_gc(gc) {
    gc->addHook(this);
}

GCEventHooks::~GCEventHooks() {
    if (m_gc != nullptr)
        m_gc->removeHook(this);
}

}  // namespace TXgc
