#include "legacy/ActionScriptStack.h"

#include <algorithm>

#include "memory/SystemMalloc.h"
#include "player/util/ImplementationLimit.h"

namespace {

// The item area's byte size must fit the 32-bit design's counts.
constexpr uint32_t kStackMaxCapacity = ActionScriptStack::kMaximumCapacity;

}  // namespace

ActionScriptStack::ActionScriptStack(TXgc::GC* gc) : m_root(gc, nullptr, 0) {}

ActionScriptStack::~ActionScriptStack() {
    m_root.setRange(nullptr, 0);
    TXgc::systemFree(m_items);
}

void ActionScriptStack::reserve(uint32_t n) {
    if (m_capacity - m_top >= n)
        return;
    if (n > kStackMaxCapacity - m_top)
        abortImplementationLimit();
    const uint32_t needed = m_top + n;
    const uint32_t doubled = m_capacity <= kStackMaxCapacity / 2 ? m_capacity * 2 : kStackMaxCapacity;
    grow(doubled >= needed ? doubled : std::max(needed, kMinimumCapacity));
}

void ActionScriptStack::grow(uint32_t capacity) {
    auto* items = static_cast<ScriptAtom*>(TXgc::systemMalloc(sizeof(ScriptAtom) * capacity));
    std::copy(m_items, m_items + m_top, items);
    std::fill(items + m_top, items + capacity, ScriptAtom::undefined());
    // The new area is a root before the old one stops being one.
    m_root.setRange(items, sizeof(ScriptAtom) * capacity);
    TXgc::systemFree(m_items);
    m_items = items;
    m_capacity = capacity;
}

void ActionScriptStack::push(ScriptAtom value) {
    reserve(1);
    m_items[m_top++] = value;
}

uint32_t ActionScriptStack::pushUndefined(uint32_t n) {
    reserve(n);
    const uint32_t first = m_top;
    m_top += n;
    return first;
}

ScriptAtom ActionScriptStack::pop() {
    if (m_top == 0)
        return ScriptAtom::undefined();
    const ScriptAtom value = m_items[--m_top];
    m_items[m_top] = ScriptAtom::undefined();
    return value;
}

ScriptAtom ActionScriptStack::peek() const {
    return m_top == 0 ? ScriptAtom::undefined() : m_items[m_top - 1];
}

void ActionScriptStack::popTo(uint32_t top) {
    while (m_top > top)
        pop();
}
