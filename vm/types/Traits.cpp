#include "vm/types/Traits.h"

#include <cassert>
#include <cstring>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/GCStackMemory.h"
#include "memory/GCWeakRef.h"
#include "vm/types/TraitsDeclaration.h"
#include "vm/types/TraitsPool.h"

namespace Nerith {

namespace {

// The secondary list of every type that has nothing in it. Not collected: the
// tracer skips it.
Traits* const kEmptySecondaryList[1] = {nullptr};

uint32_t secondaryLength(Traits* const* list) {
    uint32_t n = 0;
    while (list[n] != nullptr) {
        n++;
    }
    return n;
}

// A collected null-terminated list with room for `length` entries.
Traits** allocSecondaryList(TXgc::GC* gc, size_t length) {
    // More entries than a list may hold take the too-large abort rather than
    // a wrapped size.
    if (length >= (size_t(1) << 30)) {
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    }
    return static_cast<Traits**>(
        gc->alloc((length + 1) * sizeof(Traits*), TXgc::gcFlagZero | TXgc::gcFlagHasPointers));
}

}  // namespace

const char* traitsPosKindName(TraitsPosKind kind) {
    switch (kind) {
        case TraitsPosKind::Instance:
            return "instance";
        case TraitsPosKind::Class:
            return "class";
        case TraitsPosKind::Script:
            return "script";
        case TraitsPosKind::Catch:
            return "catch";
        case TraitsPosKind::Activation:
            return "activation";
        case TraitsPosKind::Singleton:
            return "singleton";
        case TraitsPosKind::RunTime:
            return "rt";
        case TraitsPosKind::Interface:
            return "interface";
    }
    return "?";
}

Traits* Traits::newTraits(PoolObject* pool, Traits* base, uint16_t instanceSize, uint16_t slotOffset,
                          uint32_t traitsPos, TraitsPosKind posKind) {
    assert(pool != nullptr);
    TXgc::GC* gc = TXgc::GC::gcOf(pool);
    Traits* traits = new (gc, kAllocFlags) Traits(pool, base, instanceSize, slotOffset, traitsPos, posKind);
    traits->initPrimarySupertypes();
    traits->initSecondarySupertypes();
    return traits;
}

Traits* Traits::newCatchTraits(Toplevel* toplevel, PoolObject* pool, uint32_t traitsPos, String* name,
                               Namespace* ns, uint16_t scriptObjectSize) {
    Traits* traits =
        newTraits(pool, nullptr, scriptObjectSize, scriptObjectSize, traitsPos, TraitsPosKind::Catch);
    traits->setName(ns, name);
    traits->setFinal();
    traits->resolve(toplevel);
    return traits;
}

Traits* Traits::newParameterizedTraits(Traits* templateTraits, String* name, Namespace* ns, Traits* base,
                                       Traits* typeParameter) {
    TXgc::GC* gc = templateTraits->gc();
    Traits* traits =
        new (gc, kAllocFlags) Traits(templateTraits->pool(), base, templateTraits->m_instanceSize,
                                     templateTraits->m_slotOffset, kNoPosition, TraitsPosKind::RunTime);
    traits->initPrimarySupertypes();
    traits->initSecondarySupertypes();
    traits->setName(ns, name);
    traits->m_typeParameter = typeParameter;
    traits->setDynamic(templateTraits->isDynamic());
    return traits;
}

Traits::Traits(PoolObject* pool, Traits* base, uint16_t instanceSize, uint16_t slotOffset, uint32_t traitsPos,
               TraitsPosKind posKind)
    : m_traitsPos(traitsPos), m_instanceSize(instanceSize), m_slotOffset(slotOffset), m_posKind(posKind) {
    m_pool = pool;
    m_base = base;
    m_core = traitspool::coreOf(pool);
}

Traits::~Traits() {
    // The counted members release their references themselves.
}

TXgc::GC* Traits::gc() const {
    return TXgc::GC::gcOf(this);
}

void Traits::setName(Namespace* ns, String* name) {
    m_ns = ns;
    m_name = name;
}

void Traits::setProtectedNamespace(Namespace* ns) {
    m_protectedNamespace = ns;
}

void Traits::setInitializer(MethodInfo* init) {
    m_initializer = init;
}

void Traits::setInstanceTraits(Traits* itraits) {
    m_instanceTraits = itraits;
}

void Traits::setNativeClassFlags(bool ownConstruct, bool restrictedSubclassing, bool plainCreator) {
    setFlag(kFlagOwnConstruct, ownConstruct);
    setFlag(kFlagRestrictedSubclassing, restrictedSubclassing);
    setFlag(kFlagPlainCreator, plainCreator);
}

bool Traits::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_base);
    gc->markReachable(m_typeParameter);
    for (const auto& entry : m_supertypes) {
        gc->markReachable(entry);
    }
    if (m_secondary != kEmptySecondaryList) {
        gc->markReachable(m_secondary);
    }
    gc->markReachable(m_pool);
    gc->markReachable(m_instanceTraits);
    gc->markReachable(m_ns.value());
    gc->markReachable(m_name.value());
    gc->markReachable(m_protectedNamespace.value());
    gc->markReachable(m_initializer);
    gc->markReachable(m_declaringScope);
    if ((m_slotDestroyMap & 1) == 0) {
        gc->markReachable(reinterpret_cast<const void*>(m_slotDestroyMap));
    }
    gc->markReachable(m_bindingsRef);
    gc->markReachable(m_metadataRef);
    gc->markReachable(m_displayName.value());
    return false;
}

// ---- The subtype test ----

// With a base: the base's display, and this type at the next depth unless
// the base is secondary or already at the last depth. Without: interfaces are
// secondary, everything else is a root at depth 0.
void Traits::initPrimarySupertypes() {
    Traits* base = m_base;
    if (base != nullptr) {
        for (uint32_t d = 0; d < kMaxPrimaryDepth; d++) {
            m_supertypes[d].set(gc(), this, base->m_supertypes[d]);
        }
        if (base->isSecondary() || base->m_supertypePosition == kMaxPrimaryDepth - 1) {
            m_supertypePosition = kSecondaryPosition;
        } else {
            m_supertypePosition = uint8_t(base->m_supertypePosition + 1);
            m_supertypes[m_supertypePosition].set(gc(), this, this);
        }
    } else if (isInterface()) {
        m_supertypePosition = kSecondaryPosition;
    } else {
        m_supertypePosition = 0;
        m_supertypes[0].set(gc(), this, this);
    }
}

// The interfaces the declaration names and those they extend, without the
// ones the base already has, after the base's own list. A secondary base
// that is not yet in its own list goes in too, so that subtypes of it find
// it there.
void Traits::initSecondarySupertypes() {
    Traits* base = m_base;
    TXgc::GC* gc = this->gc();
    Traits* const* baseList = base != nullptr ? base->m_secondary : kEmptySecondaryList;
    const bool baseNeedsEntry = base != nullptr && base->isSecondary() && baseList[0] != base;

    uint32_t found = 0;
    Traits** added = nullptr;
    if (isInstanceType() && m_traitsPos != kNoPosition) {
        TraitsDeclarationReader reader(traitspool::blockBytes(m_pool), m_traitsPos, m_posKind);
        // At most every declared interface and everything each extends.
        size_t room = 0;
        reader.forEachInterface([&](uint32_t index) {
            Traits* itf = traitspool::typeFromName(m_pool, index, nullptr);
            room += itf != nullptr ? 1 + secondaryLength(itf->m_secondary) : 0;
        });
        if (room == 0) {
            room = 1;
        }
        TXgc::GCAllocaScope scope(gc, room * sizeof(Traits*));
        added = static_cast<Traits**>(scope.memory());
        // The secondary supertypes of the base, and the interfaces already
        // added, carry the listing mark: each candidate is tested once, in
        // constant time, however long the lists. (A primary candidate is a
        // supertype of the base exactly when the display says so.)
        auto setMarks = [](Traits* const* list, uint32_t length, bool on) {
            for (uint32_t i = 0; i < length; i++) {
                list[i]->setFlag(kFlagListing, on);
            }
        };
        const uint32_t baseLength = secondaryLength(baseList);
        setMarks(baseList, baseLength, true);
        if (base != nullptr && base->isSecondary()) {
            base->setFlag(kFlagListing, true);
        }
        auto addOnce = [&](Traits* itf) {
            if ((itf->m_flags & kFlagListing) != 0 || (!itf->isSecondary() && base != nullptr && base->subtypeof(itf))) {
                return;
            }
            itf->setFlag(kFlagListing, true);
            added[found++] = itf;
        };
        reader.forEachInterface([&](uint32_t index) {
            Traits* itf = traitspool::typeFromName(m_pool, index, nullptr);
            if (itf == nullptr) {
                return;
            }
            addOnce(itf);
            for (Traits* const* p = itf->m_secondary; *p != nullptr; p++) {
                addOnce(*p);
            }
        });
        setMarks(baseList, baseLength, false);
        setMarks(added, found, false);
        if (base != nullptr) {
            base->setFlag(kFlagListing, false);
        }
        if (found > 0) {
            Traits** list = allocSecondaryList(gc, size_t(baseLength) + found + (baseNeedsEntry ? 1 : 0));
            uint32_t n = 0;
            for (uint32_t i = 0; i < baseLength; i++) {
                gc->writeBarrier(list, &list[n++], baseList[i]);
            }
            if (baseNeedsEntry) {
                gc->writeBarrier(list, &list[n++], base);
            }
            for (uint32_t i = 0; i < found; i++) {
                gc->writeBarrier(list, &list[n++], added[i]);
            }
            setFlag(kFlagInterfacesAdded, true);
            setSecondarySupertypes(list);
            return;
        }
    }
    if (baseNeedsEntry) {
        const uint32_t baseLength = secondaryLength(baseList);
        Traits** list = allocSecondaryList(gc, size_t(baseLength) + 1);
        gc->writeBarrier(list, &list[0], base);
        for (uint32_t i = 0; i < baseLength; i++) {
            gc->writeBarrier(list, &list[i + 1], baseList[i]);
        }
        base->setSecondarySupertypes(list);
        setSecondarySupertypes(list);
        return;
    }
    setSecondarySupertypes(const_cast<Traits**>(baseList));
}

uint32_t Traits::secondaryCount() const {
    return secondaryLength(m_secondary);
}

void Traits::setSecondarySupertypes(Traits** list) {
    if (list == kEmptySecondaryList) {
        m_secondary = list;
        return;
    }
    gc()->writeBarrier(this, &m_secondary, list);
}

bool Traits::secondarySubtypeof(Traits* t) {
    if (!t->isSecondary() || m_negativeCache == t) {
        return false;
    }
    // A secondary type need not be in its own list.
    return t == this || isSecondarySubtypeOf(t);
}

bool Traits::isSecondarySubtypeOf(Traits* t) {
    for (Traits* const* p = m_secondary; *p != nullptr; p++) {
        if (*p == t) {
            m_supertypes[kSecondaryPosition].set(gc(), this, t);
            return true;
        }
    }
    m_negativeCache = t;
    return false;
}

SlotStorage slotStorageOf(const Traits* type) {
    if (type == nullptr) {
        return SlotStorage::Value;
    }
    switch (type->builtinType()) {
        case kBuiltinAny:
        case kBuiltinObject:
        case kBuiltinVoid:
            return SlotStorage::Value;
        case kBuiltinString:
            return SlotStorage::String;
        case kBuiltinNamespace:
            return SlotStorage::Namespace;
        case kBuiltinInt:
            return SlotStorage::Int;
        case kBuiltinUint:
            return SlotStorage::UInt;
        case kBuiltinBoolean:
            return SlotStorage::Boolean;
        case kBuiltinNumber:
            return SlotStorage::Number;
        default:
            return SlotStorage::Object;
    }
}

bool Traits::isMachineCompatible(const Traits* a, const Traits* b) {
    auto untypedLike = [](const Traits* t) {
        return t == nullptr || t->m_builtinType == kBuiltinObject || t->m_builtinType == kBuiltinVoid;
    };
    if (a == b) {
        return true;
    }
    if (untypedLike(a) && untypedLike(b)) {
        return true;
    }
    return a != nullptr && b != nullptr && !a->isMachineType() && !b->isMachineType();
}

bool Traits::isAssignableAlongBases(const Traits* a, const Traits* b) {
    if (!isMachineCompatible(a, b)) {
        return false;
    }
    if (a == nullptr) {
        return true;
    }
    for (const Traits* t = b; t != nullptr; t = t->m_base) {
        if (t == a) {
            return true;
        }
    }
    return false;
}

}  // namespace Nerith
