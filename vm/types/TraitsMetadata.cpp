#include "vm/types/TraitsMetadata.h"

#include <new>

#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "vm/core/AvmCore.h"
#include "vm/names/Multiname.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/types/TraitsDeclaration.h"
#include "vm/types/TraitsPool.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith {

TraitsMetadata* TraitsMetadata::build(Traits* traits) {
    TXgc::GC* gc = traits->gc();
    AvmCore* core = traits->core();
    if (core->verboseFor(kVerboseTraits)) {
        core->console().writeCString("Generate TraitsMetadata for ");
        traits->print(core->console());
        core->console().writeChar('\n');
    }
    // The bindings number the entries: a trait's entry is what its name is
    // bound to in the type's own table.
    TraitsBindings* bindings = traits->getTraitsBindings();
    TraitsMetadata* base = traits->base() != nullptr ? traits->base()->getTraitsMetadata() : nullptr;
    const uint32_t slotCount = bindings->slotCount();
    const uint32_t methodCount = bindings->methodCount();
    void* memory =
        gc->alloc(sizeof(TraitsMetadata) + (slotCount + methodCount) * sizeof(uint32_t), kAllocFlags);
    TraitsMetadata* metadata =
        ::new (memory) TraitsMetadata(base, traits->pool(), slotCount, methodCount, traits->metadataPos());

    TraitsDeclarationReader reader(traitspool::blockBytes(traits->pool()), traits->traitsPos(),
                                   traits->posKind());
    TraitDeclaration decl;
    while (reader.next(decl)) {
        if (decl.metadataPos == 0) {
            continue;
        }
        Multiname name;
        if (!traitspool::traitName(traits->pool(), decl.nameIndex, name, nullptr)) {
            continue;
        }
        const Binding binding = bindings->table()->get(name.name(), name.firstNamespace());
        uint32_t index = 0;
        if (decl.isSlotLike() && isSlotBinding(binding)) {
            index = slotIdOf(binding);
        } else if (decl.tag() == TraitTag::Method && isMethodBinding(binding)) {
            index = slotCount + methodIdOf(binding);
        } else if (decl.tag() == TraitTag::Getter && hasGetter(binding)) {
            index = slotCount + getterIdOf(binding);
        } else if (decl.tag() == TraitTag::Setter && hasSetter(binding)) {
            index = slotCount + setterIdOf(binding);
        } else {
            continue;
        }
        metadata->positions()[index] = decl.metadataPos;
    }
    traits->m_metadataRef = gc->getWeakRef(metadata);
    core->metadataCache().add(metadata);
    return metadata;
}

TraitsMetadata::TraitsMetadata(TraitsMetadata* base, PoolObject* pool, uint32_t slotCount,
                               uint32_t methodCount, uint32_t metadataPos)
    : m_slotCount(slotCount), m_methodCount(methodCount), m_metadataPos(metadataPos) {
    m_base = base;
    m_pool = pool;
}

bool TraitsMetadata::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_base);
    gc->markReachable(m_pool);
    return false;
}

uint32_t TraitsMetadata::slotMetadataPos(uint32_t slot, PoolObject** pool) const {
    for (const TraitsMetadata* m = this; m != nullptr && slot < m->m_slotCount; m = m->m_base) {
        if (const uint32_t pos = m->positions()[slot]) {
            *pool = m->m_pool;
            return pos;
        }
    }
    *pool = nullptr;
    return 0;
}

uint32_t TraitsMetadata::methodMetadataPos(uint32_t entry, PoolObject** pool) const {
    for (const TraitsMetadata* m = this; m != nullptr && entry < m->m_methodCount; m = m->m_base) {
        if (const uint32_t pos = m->positions()[m->m_slotCount + entry]) {
            *pool = m->m_pool;
            return pos;
        }
    }
    *pool = nullptr;
    return 0;
}

TraitsMetadata* Traits::getTraitsMetadata() {
    if (m_metadataRef != nullptr) {
        if (TraitsMetadata* live = m_metadataRef->getAs<TraitsMetadata>()) {
            return live;
        }
    }
    return TraitsMetadata::build(this);
}

}  // namespace Nerith
