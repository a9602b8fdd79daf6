#include "vm/types/TraitsBindings.h"

#include <cassert>
#include <new>

#include "memory/GC.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/types/Traits.h"

namespace Nerith {

TraitsBindings* TraitsBindings::create(TXgc::GC* gc, Traits* owner, TraitsBindings* base,
                                       MultinameBindingTable* table, uint32_t slotCount, uint32_t methodCount,
                                       bool typesValid) {
    const size_t tail = typesValid ? slotCount * sizeof(SlotEntry) + methodCount * sizeof(MethodInfo*) : 0;
    void* memory = gc->alloc(sizeof(TraitsBindings) + tail, kAllocFlags);
    TraitsBindings* bindings =
        ::new (memory) TraitsBindings(owner, base, table, slotCount, methodCount, typesValid);
    if (typesValid && base != nullptr) {
        assert(base->m_typesValid && base->m_slotCount <= slotCount && base->m_methodCount <= methodCount);
        for (uint32_t i = 0; i < base->m_slotCount; i++) {
            const SlotEntry& entry = base->slots()[i];
            bindings->setSlot(i, entry.type, entry.offsetAndStorage >> 3,
                              SlotStorage(entry.offsetAndStorage & 7));
        }
        for (uint32_t i = 0; i < base->m_methodCount; i++) {
            bindings->setMethod(i, base->methods()[i]);
        }
        bindings->m_slotAreaSize = base->m_slotAreaSize;
    }
    return bindings;
}

TraitsBindings::TraitsBindings(Traits* owner, TraitsBindings* base, MultinameBindingTable* table,
                               uint32_t slotCount, uint32_t methodCount, bool typesValid)
    : m_slotCount(slotCount), m_methodCount(methodCount), m_typesValid(typesValid) {
    m_owner = owner;
    m_base = base;
    m_table = table;
}

bool TraitsBindings::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_owner);
    gc->markReachable(m_base);
    gc->markReachable(m_table);
    if (m_typesValid) {
        for (uint32_t i = 0; i < m_slotCount; i++) {
            gc->markReachable(slots()[i].type);
        }
        for (uint32_t i = 0; i < m_methodCount; i++) {
            gc->markReachable(methods()[i]);
        }
    }
    return false;
}

void TraitsBindings::setSlot(uint32_t slot, Traits* type, uint32_t offset, SlotStorage storage) {
    assert(m_typesValid && slot < m_slotCount);
    SlotEntry& entry = slots()[slot];
    TXgc::GC::gcOf(this)->writeBarrier(this, &entry.type, type);
    entry.offsetAndStorage = (offset << 3) | uint32_t(storage);
}

void TraitsBindings::setMethod(uint32_t entry, MethodInfo* method) {
    assert(m_typesValid && entry < m_methodCount);
    TXgc::GC::gcOf(this)->writeBarrier(this, &methods()[entry], method);
}

Binding TraitsBindings::findBinding(const String* name, const Namespace* ns) const {
    for (const TraitsBindings* b = this; b != nullptr; b = b->m_base) {
        const Binding found = b->m_table->get(name, ns);
        if (found != kBindingNone) {
            return found;
        }
    }
    return kBindingNone;
}

Binding TraitsBindings::findBindingInSet(const String* name, const NamespaceSet* set) const {
    for (const TraitsBindings* b = this; b != nullptr; b = b->m_base) {
        const Binding found = b->m_table->getInSet(name, set);
        if (found != kBindingNone) {
            return found;
        }
    }
    return kBindingNone;
}

Binding TraitsBindings::findByName(const String* name, Namespace** ns) const {
    for (const TraitsBindings* b = this; b != nullptr; b = b->m_base) {
        const MultinameBindingTable* table = b->m_table;
        for (uint32_t i = table->nextIndex(0); i != 0; i = table->nextIndex(i)) {
            if (table->nameAt(i) == name) {
                if (ns != nullptr) {
                    *ns = table->namespaceAt(i);
                }
                return table->valueAt(i);
            }
        }
    }
    if (ns != nullptr) {
        *ns = nullptr;
    }
    return kBindingNone;
}

Binding TraitsBindings::findBindingAndDeclarer(const Multiname& name, Traits** declarer) const {
    *declarer = nullptr;
    if (name.isRuntime() || name.isAttr() || name.name() == nullptr || name.namespaceCount() == 0) {
        return kBindingNone;
    }
    for (const TraitsBindings* b = this; b != nullptr; b = b->m_base) {
        Namespace* matched = nullptr;
        const Binding found = b->m_table->getByMultiname(name, &matched);
        if (found == kBindingAmbiguous) {
            return kBindingAmbiguous;
        }
        if (found == kBindingNone) {
            continue;
        }
        // A protected name is the ancestor's own declaration copied under
        // each subtype's protected namespace: report the first type that
        // declared it.
        const TraitsBindings* at = b;
        Namespace* protectedNs = at->m_owner->protectedNamespace();
        if (protectedNs != nullptr && matched == protectedNs) {
            for (const TraitsBindings* up = at->m_base; up != nullptr; up = up->m_base) {
                Namespace* upProtected = up->m_owner->protectedNamespace();
                if (upProtected == nullptr || up->m_table->get(name.name(), upProtected) != found) {
                    break;
                }
                at = up;
            }
        }
        *declarer = at->m_owner;
        return found;
    }
    return kBindingNone;
}

}  // namespace Nerith
