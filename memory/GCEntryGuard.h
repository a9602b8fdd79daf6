// GCEntryGuard: the scoped entry of the calling thread into a collector.
//
// Entering makes the collector the thread's current one and takes its
// re-entrant entry lock; the outermost entry and the final leave run pending
// collection work. If an out-of-memory abort unwinds through the guard, the
// collector's work in progress is abandoned and the collector is released
// without doing any more work.
#pragma once

#include "memory/HeapEntryFrame.h"

namespace TXgc {

class GC;

class GCEntryGuard : public AbortUnwindObject {
public:
    // With a null gc, or gc already the thread's current collector, the
    // guard does nothing. With tryOnly it does nothing when the collector is
    // busy (entered() tells).
    explicit GCEntryGuard(GC* gc, bool tryOnly = false);
    // Leaving runs pending collection work, which may abort.
    ~GCEntryGuard() noexcept(false) override;
    void unwind() override;

    // The collector this guard entered, or null.
    GC* gc() const { return m_gc; }
    bool entered() const { return m_gc != nullptr; }
    GC* previousGC() const { return m_previousGC; }

private:
    GC* m_gc = nullptr;
    GC* m_previousGC = nullptr;
};

}  // namespace TXgc
