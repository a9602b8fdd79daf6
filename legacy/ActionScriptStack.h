// ActionScriptStack: a value stack of the legacy model. The player keeps
// four; the first receives call results, and callers push arguments on it.
// The item area is plain memory registered with the collector as a root, so
// every value on the stack keeps its record alive. Its values own no
// reference counts: the player pins them around a reap.
//
// Cells above the top hold undefined.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"
#include "memory/GCRoot.h"

namespace TXgc {
class GC;
}

class ActionScriptStack {
public:
    static constexpr uint32_t kMinimumCapacity = 128;
    // The most items a stack holds.
    static constexpr uint32_t kMaximumCapacity = (1u << 31) / sizeof(void*);

    // An empty stack with no item area yet.
    explicit ActionScriptStack(TXgc::GC* gc);
    ~ActionScriptStack();
    ActionScriptStack(const ActionScriptStack&) = delete;
    ActionScriptStack& operator=(const ActionScriptStack&) = delete;

    // Room for n more items above the top: the capacity doubles when that
    // suffices, else becomes the larger of top + n and 128.
    void reserve(uint32_t n);
    void push(ScriptAtom value);
    // n undefined items pushed (cells above the top already hold it); the
    // index of the first of them.
    uint32_t pushUndefined(uint32_t n);
    // The top item, which leaves undefined in its cell; undefined when empty.
    ScriptAtom pop();
    // The top item without removing it; undefined when empty.
    ScriptAtom peek() const;
    // Pops down to `top` items (no effect when already at or below it).
    void popTo(uint32_t top);

    uint32_t top() const { return m_top; }
    // How many more items fit.
    uint32_t room() const { return kMaximumCapacity - m_top; }
    uint32_t capacity() const { return m_capacity; }
    bool isEmpty() const { return m_top == 0; }
    // The cell at `index` (below the top); the player's reap hooks pin them.
    ScriptAtom at(uint32_t index) const { return m_items[index]; }

private:
    // Moves the items into a new area of `capacity` cells.
    void grow(uint32_t capacity);

    TXgc::GCRoot m_root;
    uint32_t m_top = 0;
    uint32_t m_capacity = 0;
    ScriptAtom* m_items = nullptr;
};
