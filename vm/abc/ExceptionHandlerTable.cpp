#include "vm/abc/ExceptionHandlerTable.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"

namespace Nerith {

ExceptionHandlerTable* ExceptionHandlerTable::create(TXgc::GC* gc, uint32_t count) {
    static_assert(alignof(ExceptionHandler) <= alignof(ExceptionHandlerTable));
    // Zeroed memory is a table of empty handlers; the handlers hold no
    // counted reference, so nothing needs finalizing.
    void* memory = gc->allocExtra(sizeof(ExceptionHandlerTable), size_t(count) * sizeof(ExceptionHandler),
                                  TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace);
    return ::new (memory) ExceptionHandlerTable(count);
}

ExceptionHandlerTable::ExceptionHandlerTable(uint32_t count) : m_count(count) {
    for (uint32_t i = 0; i < count; i++)
        ::new (&handlers()[i]) ExceptionHandler{nullptr, nullptr, 0, 0, 0};
}

bool ExceptionHandlerTable::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const size_t begin = cursor * kTraceChunk;
    if (begin >= m_count)
        return false;
    const size_t end = std::min<size_t>(begin + kTraceChunk, m_count);
    for (size_t i = begin; i < end; i++) {
        const ExceptionHandler& entry = handlers()[i];
        if (entry.caughtType)
            gc->markReachable(entry.caughtType.get());
        if (entry.scopeType)
            gc->markReachable(entry.scopeType.get());
    }
    return end < m_count;
}

}  // namespace Nerith
