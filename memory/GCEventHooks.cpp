#include "memory/GCEventHooks.h"

#include "memory/GC.h"

namespace TXgc {

GCEventHooks::GCEventHooks(GC* gc, ReapedObjects reaped)
    : m_gc(gc), m_watchesReapedObjects(reaped == ReapedObjects::watched) {
    gc->addHook(this);
}

GCEventHooks::~GCEventHooks() {
    if (m_gc != nullptr)
        m_gc->removeHook(this);
}

}  // namespace TXgc
