// PoolNameTable: every multiname of a pool decoded once, for code that reads
// names by index without decoding the block each time (compiled code reads
// the records directly, and the pool prints method names from them).
//
// Record k holds multiname k; record 0 stays empty. Each record counts its
// name and a single namespace (HeapMultiname), so the table is finalized to
// release them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCObject.h"
#include "vm/names/Multiname.h"

namespace Nerith {

class PoolNameTable final : public TXgc::GCObject {
public:
    // `count` empty records.
    static PoolNameTable* create(TXgc::GC* gc, uint32_t count);

    uint32_t count() const { return m_count; }
    const Multiname& at(uint32_t index) const { return records()[index].value(); }
    void set(uint32_t index, const Multiname& name) { records()[index].set(name); }

    // Name and namespace of each record, in chunks of 500.
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~PoolNameTable() override;

private:
    static constexpr size_t kTraceChunk = 500;

    explicit PoolNameTable(uint32_t count);
    // The records follow the object.
    HeapMultiname* records() { return reinterpret_cast<HeapMultiname*>(this + 1); }
    const HeapMultiname* records() const { return reinterpret_cast<const HeapMultiname*>(this + 1); }

    uint32_t m_count;
};

}  // namespace Nerith
