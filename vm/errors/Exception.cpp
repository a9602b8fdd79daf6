#include "vm/errors/Exception.h"

#include "memory/GC.h"
#include "vm/core/AvmCore.h"

namespace Nerith {

Exception* Exception::create(AvmCore* core, TaggedValue value) {
    // The trace is taken before the record exists, so the record is never
    // seen half made by a collection the capture runs. Error objects do not
    // keep a trace of their own yet, so every throw captures one.
    StackTrace* stackTrace = core->captureStackTrace();
    return new (core->gc(), kAllocFlags) Exception(core->gc(), value, stackTrace);
}

Exception::Exception(TXgc::GC* gc, TaggedValue value, StackTrace* stackTrace) : m_value(0) {
    AvmCore::valueWriteBarrierInit(gc, this, &m_value, value);
    m_stackTrace.set(gc, this, stackTrace);
}

Exception::~Exception() {
    AvmCore::valueWriteBarrierClear(&m_value);
}

bool Exception::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markTaggedValue(m_value);
    gc->markReachable(m_stackTrace.get());
    return false;
}

}  // namespace Nerith
