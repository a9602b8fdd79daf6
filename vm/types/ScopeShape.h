// ScopeShape: the static shape of a scope chain, the Traits of each scope a
// function, class or activation captures when it is defined, and whether
// that scope is a `with` scope (searched dynamically, not by its Traits). It
// is fixed when the method or class is first bound, and a later binding must
// produce an equal shape (sameAs), which is how the verifier checks that
// every creation site agrees.
//
// Entries are words: a Traits pointer (null for an untyped scope) with bit 0
// set for a with-scope. The captured entries come first, index 0 the
// outermost (the script's global); an optional extra entry follows them: the
// scope the method itself adds (its class, or its activation), which is not
// part of the run-time chain's values.
//
// Immutable once made, so it is shared freely: two closures made at the same
// site hold the same shape.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class Traits;

class ScopeShape : public TXgc::GCObject {
public:
    // Nothing counted, nothing to release: not finalized.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    static constexpr uintptr_t kWithBit = 1;

    // The entry word of a scope of type `type` (null: untyped).
    static uintptr_t entryWord(Traits* type, bool isWith) {
        return reinterpret_cast<uintptr_t>(type) | (isWith ? kWithBit : 0);
    }

    // ---- Building ----
    // The outer shape's captured entries (not its extra), then the `count`
    // entry words, then `append` when given: all of these are captured.
    // `extra`, when given, becomes the extra entry. `outer` may be null.
    static ScopeShape* build(TXgc::GC* gc, Traits* traits, const ScopeShape* outer, const uintptr_t* entries,
                             uint32_t count, Traits* append, Traits* extra);
    // From the Traits of run-time scope values (compiled code): `count`
    // types, of which the last `withCount` are with-scopes.
    static ScopeShape* fromScopeTraits(TXgc::GC* gc, Traits* traits, const ScopeShape* outer,
                                       Traits* const* scopeTraits, uint32_t count, uint32_t withCount,
                                       Traits* append, Traits* extra);
    // From a null-terminated, non-empty list: the last type becomes the
    // extra entry, the ones before it are captured.
    static ScopeShape* fromTraitsList(TXgc::GC* gc, Traits* traits, Traits* const* list);

    // The same entries for other Traits (this shape when they are the same).
    ScopeShape* withTraits(TXgc::GC* gc, Traits* traits);

    // The same pointer, or both non-null with equal counts, Traits and
    // entries.
    static bool sameAs(const ScopeShape* a, const ScopeShape* b);

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Fields ----
    // The Traits whose declaring scope this is.
    Traits* traits() const { return m_traits; }
    // The number of scope values a chain of this shape holds.
    uint32_t capturedCount() const { return m_capturedCount; }
    // capturedCount, plus one with an extra entry.
    uint32_t entryCount() const { return m_entryCount; }
    bool hasExtra() const { return m_entryCount > m_capturedCount; }
    uintptr_t entry(uint32_t index) const { return entries()[index]; }
    Traits* entryTraits(uint32_t index) const { return reinterpret_cast<Traits*>(entry(index) & ~kWithBit); }
    bool isWithScope(uint32_t index) const { return (entry(index) & kWithBit) != 0; }
    // The extra entry's Traits, or null without one.
    Traits* extraTraits() const { return hasExtra() ? entryTraits(m_capturedCount) : nullptr; }

private:
    ScopeShape(Traits* traits, uint32_t capturedCount, uint32_t entryCount);
    // A shape with room for `entryCount` entries, all zero.
    static ScopeShape* allocate(TXgc::GC* gc, Traits* traits, uint32_t capturedCount, uint32_t entryCount);
    // A shape with the outer captured entries, `append` and `extra` in
    // place, and room for `count` entries between them.
    static ScopeShape* assemble(TXgc::GC* gc, Traits* traits, const ScopeShape* outer, uint32_t count,
                                Traits* append, Traits* extra);
    void setEntry(TXgc::GC* gc, uint32_t index, uintptr_t word);

    // The entries follow the object.
    uintptr_t* entries() { return reinterpret_cast<uintptr_t*>(this + 1); }
    const uintptr_t* entries() const { return reinterpret_cast<const uintptr_t*>(this + 1); }

    TXgc::GCMember<Traits> m_traits;
    uint32_t m_capturedCount;
    uint32_t m_entryCount;
};

}  // namespace Nerith
