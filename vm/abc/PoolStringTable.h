// PoolStringTable: the string constants of a pool, one cell per string index.
//
// A cell holds either where the string's u30 length lies in the block (the
// string has not been asked for yet) or the string itself, with a counted
// reference: the pool's reference alone must keep a string alive, and the
// zero-count table would free a string that only a traced cell holds.
// Positions are tagged with bit 0 so that the tracer can tell them from
// strings without knowing the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCObject.h"

namespace Nerith {

class String;

class PoolStringTable final : public TXgc::GCObject {
public:
    // `count` empty cells.
    static PoolStringTable* create(TXgc::GC* gc, uint32_t count);

    uint32_t count() const { return m_count; }
    bool holdsPosition(uint32_t index) const { return (cells()[index] & kPositionTag) != 0; }
    // The block offset of a cell that holds a position.
    uint32_t positionAt(uint32_t index) const { return uint32_t(cells()[index] >> 1); }
    // The string of a cell, or null while it holds a position or nothing.
    String* stringAt(uint32_t index) const {
        const uintptr_t cell = cells()[index];
        return (cell & kPositionTag) != 0 ? nullptr : reinterpret_cast<String*>(cell);
    }

    void setPosition(uint32_t index, uint32_t blockOffset);
    void setString(uint32_t index, String* string);
    // Every cell back to empty (a string section that failed to parse).
    void clear();

    // Cells in chunks of 500; positions are not marked.
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~PoolStringTable() override;

private:
    static constexpr uintptr_t kPositionTag = 1;
    static constexpr size_t kTraceChunk = 500;

    explicit PoolStringTable(uint32_t count) : m_count(count) {}
    void release(uint32_t index);
    // The cells follow the object.
    uintptr_t* cells() { return reinterpret_cast<uintptr_t*>(this + 1); }
    const uintptr_t* cells() const { return reinterpret_cast<const uintptr_t*>(this + 1); }

    uint32_t m_count;
};

}  // namespace Nerith
