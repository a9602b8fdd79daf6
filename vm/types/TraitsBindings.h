// TraitsBindings: the names a type binds, and (for a resolved type) the type
// and byte offset of each slot and the method of each method entry.
//
// Each TraitsBindings holds only its own type's entries: its declarations,
// the inherited bindings it overrides or completes, the copies of its base's
// protected names under its own protected namespace, and the names of the
// interfaces it implements. Lookups walk the chain of bases. Slot and method
// numbering is global along the chain: the first entries of the arrays are
// the base's, copied.
//
// A Traits holds its TraitsBindings weakly; the builder
// (TraitsBindingsBuilder.cpp) makes a new one from the block when the old
// one has died. Types (the two arrays) are present exactly when the owner
// was resolved when the bindings were built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/types/Binding.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/types/SlotLayout.h"

namespace Nerith {

class MethodInfo;
class Multiname;
class Namespace;
class NamespaceSet;
class String;
class Traits;

class TraitsBindings : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // One slot: its declared type (null for `*`) and (offset << 3) | storage
    // (the storage kinds take three bits).
    struct SlotEntry {
        Traits* type;
        uint32_t offsetAndStorage;
    };

    // A record with room for the arrays when `typesValid`; the first
    // entries are copied from the base's arrays.
    static TraitsBindings* create(TXgc::GC* gc, Traits* owner, TraitsBindings* base,
                                  MultinameBindingTable* table, uint32_t slotCount, uint32_t methodCount,
                                  bool typesValid);

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Fields ----
    Traits* owner() const { return m_owner; }
    TraitsBindings* base() const { return m_base; }
    // This type's own entries.
    MultinameBindingTable* table() const { return m_table; }
    // Counts include every inherited slot and method entry.
    uint32_t slotCount() const { return m_slotCount; }
    uint32_t methodCount() const { return m_methodCount; }
    // Bytes of the slots of this type and its ancestors.
    uint32_t slotAreaSize() const { return m_slotAreaSize; }
    bool typesValid() const { return m_typesValid; }

    // ---- Slots and methods (typesValid only) ----
    Traits* slotType(uint32_t slot) const { return slots()[slot].type; }
    uint32_t slotOffset(uint32_t slot) const { return slots()[slot].offsetAndStorage >> 3; }
    SlotStorage slotStorage(uint32_t slot) const { return SlotStorage(slots()[slot].offsetAndStorage & 7); }
    MethodInfo* methodAt(uint32_t entry) const { return methods()[entry]; }

    // ---- Lookups (through the chain of bases) ----
    // 0 when absent.
    Binding findBinding(const String* name, const Namespace* ns) const;
    // kBindingAmbiguous when two members bind the name differently.
    Binding findBindingInSet(const String* name, const NamespaceSet* set) const;
    // The first binding of the name in any namespace; `ns` (when given)
    // receives its namespace.
    Binding findByName(const String* name, Namespace** ns) const;
    // The binding and the type that declares it: the nearest type whose own
    // table binds the name, followed down through ancestors that bind it
    // under their own protected namespace to the same word. No binding for
    // a runtime or attribute name, or one without name and namespace.
    Binding findBindingAndDeclarer(const Multiname& name, Traits** declarer) const;

private:
    friend class TraitsBindingsBuilder;

    TraitsBindings(Traits* owner, TraitsBindings* base, MultinameBindingTable* table, uint32_t slotCount,
                   uint32_t methodCount, bool typesValid);

    // The arrays follow the object: the slots, then the methods.
    SlotEntry* slots() { return reinterpret_cast<SlotEntry*>(this + 1); }
    const SlotEntry* slots() const { return reinterpret_cast<const SlotEntry*>(this + 1); }
    MethodInfo** methods() { return reinterpret_cast<MethodInfo**>(slots() + m_slotCount); }
    MethodInfo* const* methods() const { return reinterpret_cast<MethodInfo* const*>(slots() + m_slotCount); }

    void setSlot(uint32_t slot, Traits* type, uint32_t offset, SlotStorage storage);
    void setMethod(uint32_t entry, MethodInfo* method);

    TXgc::GCMember<Traits> m_owner;
    TXgc::GCMember<TraitsBindings> m_base;
    TXgc::GCMember<MultinameBindingTable> m_table;
    uint32_t m_slotCount;
    uint32_t m_methodCount;
    uint32_t m_slotAreaSize = 0;
    bool m_typesValid;
};

}  // namespace Nerith
