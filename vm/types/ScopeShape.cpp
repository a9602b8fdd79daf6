#include "vm/types/ScopeShape.h"

#include <cassert>
#include <new>

#include "memory/GC.h"

namespace Nerith {

using TXgc::GC;

ScopeShape::ScopeShape(Traits* traits, uint32_t capturedCount, uint32_t entryCount)
    : m_capturedCount(capturedCount), m_entryCount(entryCount) {
    m_traits = traits;
}

ScopeShape* ScopeShape::allocate(GC* gc, Traits* traits, uint32_t capturedCount, uint32_t entryCount) {
    void* memory = gc->allocExtra(sizeof(ScopeShape), size_t(entryCount) * sizeof(uintptr_t), kAllocFlags);
    return ::new (memory) ScopeShape(traits, capturedCount, entryCount);
}

// The entries are written only while the shape is new, but a collection may
// have scanned it already (incremental marking), so every store is barriered.
void ScopeShape::setEntry(GC* gc, uint32_t index, uintptr_t word) {
    gc->writeBarrier(this, &entries()[index], reinterpret_cast<const void*>(word));
}

ScopeShape* ScopeShape::assemble(GC* gc, Traits* traits, const ScopeShape* outer, uint32_t count,
                                 Traits* append, Traits* extra) {
    const uint32_t outerCount = outer != nullptr ? outer->m_capturedCount : 0;
    const uint32_t captured = outerCount + count + (append != nullptr ? 1 : 0);
    ScopeShape* shape = allocate(gc, traits, captured, captured + (extra != nullptr ? 1 : 0));
    for (uint32_t i = 0; i < outerCount; i++)
        shape->setEntry(gc, i, outer->entry(i));
    if (append != nullptr)
        shape->setEntry(gc, outerCount + count, entryWord(append, false));
    if (extra != nullptr)
        shape->setEntry(gc, captured, entryWord(extra, false));
    return shape;
}

ScopeShape* ScopeShape::build(GC* gc, Traits* traits, const ScopeShape* outer, const uintptr_t* entries,
                              uint32_t count, Traits* append, Traits* extra) {
    ScopeShape* shape = assemble(gc, traits, outer, count, append, extra);
    const uint32_t first = outer != nullptr ? outer->m_capturedCount : 0;
    for (uint32_t i = 0; i < count; i++)
        shape->setEntry(gc, first + i, entries[i]);
    return shape;
}

ScopeShape* ScopeShape::fromScopeTraits(GC* gc, Traits* traits, const ScopeShape* outer,
                                        Traits* const* scopeTraits, uint32_t count, uint32_t withCount,
                                        Traits* append, Traits* extra) {
    assert(withCount <= count);
    ScopeShape* shape = assemble(gc, traits, outer, count, append, extra);
    const uint32_t first = outer != nullptr ? outer->m_capturedCount : 0;
    for (uint32_t i = 0; i < count; i++)
        shape->setEntry(gc, first + i, entryWord(scopeTraits[i], i >= count - withCount));
    return shape;
}

ScopeShape* ScopeShape::fromTraitsList(GC* gc, Traits* traits, Traits* const* list) {
    uint32_t length = 0;
    while (list[length] != nullptr)
        length++;
    assert(length > 0);
    const uint32_t captured = length - 1;
    ScopeShape* shape = allocate(gc, traits, captured, length);
    for (uint32_t i = 0; i < length; i++)
        shape->setEntry(gc, i, entryWord(list[i], false));
    return shape;
}

ScopeShape* ScopeShape::withTraits(GC* gc, Traits* traits) {
    if (traits == m_traits)
        return this;
    ScopeShape* shape = allocate(gc, traits, m_capturedCount, m_entryCount);
    for (uint32_t i = 0; i < m_entryCount; i++)
        shape->setEntry(gc, i, entry(i));
    return shape;
}

bool ScopeShape::sameAs(const ScopeShape* a, const ScopeShape* b) {
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->m_capturedCount != b->m_capturedCount ||
        a->m_entryCount != b->m_entryCount || a->m_traits != b->m_traits)
        return false;
    for (uint32_t i = 0; i < a->m_entryCount; i++) {
        if (a->entry(i) != b->entry(i))
            return false;
    }
    return true;
}

bool ScopeShape::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_traits);
    for (uint32_t i = 0; i < m_entryCount; i++)
        gc->markReachable(entryTraits(i));
    return false;
}

}  // namespace Nerith
