// Building a type's TraitsBindings from its declaration in the block: the
// name table, the slot and method numbering, and (for a resolved type) the
// slot layout and the method of every entry. The same walk serves the first
// build at parse time (with a toplevel: declaration errors are raised) and
// every rebuild after the collector dropped the bindings (without one: the
// safest reading is taken and nothing is raised).
#include <algorithm>
#include <cassert>

#include "memory/GC.h"
#include "memory/GCStackMemory.h"
#include "memory/GCWeakRef.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/abc/PoolObject.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/types/TraitsDeclaration.h"
#include "vm/types/TraitsPool.h"
#include "vm/types/TraitsVerifyError.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith {

namespace {

// A slot this declaration adds, by slot index.
struct NewSlot {
    uint32_t index;
    uint8_t tag;
    uint32_t typeOrClassIndex;
};

// A method entry this declaration fills.
struct NewMethod {
    uint32_t entry;
    uint32_t methodIndex;
};

}  // namespace

class TraitsBindingsBuilder {
public:
    TraitsBindingsBuilder(Traits* traits, Toplevel* toplevel)
        : m_traits(traits), m_toplevel(toplevel), m_gc(traits->gc()) {}

    // Types (slot layout and method arrays) only when asked: for a resolved
    // type, and for the type being resolved.
    TraitsBindings* build(bool withTypes);
    TraitsBindings* buildCatch();
    // Sizes the next table, reports, and hands the bindings to the type and
    // the core's cache.
    TraitsBindings* finish(TraitsBindings* bindings, bool verbose);
    static Binding findOverriddenBinding(Traits* traits, TraitsBindings* baseBindings, const Multiname& name,
                                         Namespace* ns, uint8_t kindByte, Toplevel* toplevel);

private:
    Traits* catchVariableType() const;
    bool explicitSlotIdsHonoured(TraitsBindings* baseBindings) const;
    void addTrait(const TraitDeclaration& decl, NewSlot* newSlots, uint32_t& newSlotCount,
                  NewMethod* newMethods, uint32_t& newMethodCount, uint32_t traitCount);
    void fillTypes(TraitsBindings* bindings, const NewSlot* newSlots, uint32_t newSlotCount,
                   const NewMethod* newMethods, uint32_t newMethodCount);
    void addInterfaceNames(TraitsBindings* bindings);
    Namespace* bindingNamespace(const Multiname& name) const;
    void printBindings() const;
    [[noreturn]] void fail(int32_t id, const Multiname* name = nullptr) const {
        raiseTraitsVerifyError(m_toplevel, id, name, m_traits);
    }

    Traits* const m_traits;
    Toplevel* const m_toplevel;
    TXgc::GC* const m_gc;
    TraitsBindings* m_baseBindings = nullptr;
    MultinameBindingTable* m_table = nullptr;
    bool m_explicitSlotIds = false;
    uint32_t m_inheritedSlots = 0;
    uint32_t m_inheritedMethods = 0;
    uint32_t m_slotCount = 0;
    uint32_t m_methodCount = 0;
};

TraitsBindings* TraitsBindingsBuilder::build(bool withTypes) {
    Traits* traits = m_traits;
    AvmCore* core = traits->core();
    const bool verbose = core->verboseFor(kVerboseTraits);
    if (verbose) {
        core->console().writeCString("Generate TraitsBindings for ");
        traits->print(core->console());
        core->console().writeChar('\n');
    }
    const uint32_t capacity = traits->m_bindingsCapacityLog2 != 0 ? 1u << traits->m_bindingsCapacityLog2 : 2;
    m_table = MultinameBindingTable::create(m_gc, capacity);
    if (traits->posKind() == TraitsPosKind::Catch) {
        return finish(buildCatch(), verbose);
    }

    Traits* base = traits->base();
    if (base != nullptr) {
        m_baseBindings = base->getTraitsBindings();
        m_inheritedSlots = m_baseBindings->slotCount();
        m_inheritedMethods = m_baseBindings->methodCount();
        // The base's protected names are this type's protected names too.
        Namespace* ownProtected = traits->protectedNamespace();
        Namespace* baseProtected = base->protectedNamespace();
        if (ownProtected != nullptr && baseProtected != nullptr) {
            MultinameBindingTable* baseTable = m_baseBindings->table();
            for (uint32_t i = baseTable->nextIndex(0); i != 0; i = baseTable->nextIndex(i)) {
                if (baseTable->namespaceAt(i) == baseProtected) {
                    m_table->put(baseTable->nameAt(i), ownProtected, baseTable->valueAt(i));
                }
            }
        }
    }
    m_slotCount = m_inheritedSlots;
    m_methodCount = m_inheritedMethods;
    m_explicitSlotIds = explicitSlotIdsHonoured(m_baseBindings);

    TraitsDeclarationReader reader(traitspool::blockBytes(traits->pool()), traits->traitsPos(),
                                   traits->posKind());
    const uint32_t traitCount = reader.traitCount();
    // Each trait adds at most one slot or one method entry.
    TXgc::GCAllocaScope slotScope(m_gc, (traitCount + 1) * sizeof(NewSlot));
    TXgc::GCAllocaScope methodScope(m_gc, (traitCount + 1) * sizeof(NewMethod));
    NewSlot* newSlots = slotScope.as<NewSlot>();
    NewMethod* newMethods = methodScope.as<NewMethod>();
    uint32_t newSlotCount = 0;
    uint32_t newMethodCount = 0;
    TraitDeclaration decl;
    while (reader.next(decl)) {
        addTrait(decl, newSlots, newSlotCount, newMethods, newMethodCount, traitCount);
    }
    if (!reader.ok() && m_toplevel != nullptr) {
        fail(kCorruptABCError);
    }

    TraitsBindings* bindings =
        TraitsBindings::create(m_gc, traits, m_baseBindings, m_table, m_slotCount, m_methodCount, withTypes);
    if (withTypes) {
        fillTypes(bindings, newSlots, newSlotCount, newMethods, newMethodCount);
    }
    if (!traits->isInterface() && (traits->flags() & Traits::kFlagInterfacesAdded) != 0) {
        addInterfaceNames(bindings);
    }
    return finish(bindings, verbose);
}

// A catch scope binds one name, the exception variable, to one slot of the
// caught type right after the object header. Always with types: the type is
// resolved as soon as it is made.
TraitsBindings* TraitsBindingsBuilder::buildCatch() {
    Traits* traits = m_traits;
    Traits* type = catchVariableType();
    m_table->put(traits->name(), traits->ns(), makeBinding(BindingKind::Variable, 0));
    TraitsBindings* bindings = TraitsBindings::create(m_gc, traits, nullptr, m_table, 1, 0, true);
    const SlotStorage storage = slotStorageOf(type);
    uint32_t offset = 0;
    const uint32_t start = traits->instanceSize();
    const uint32_t end =
        layoutSlots(start, std::span<const SlotStorage>(&storage, 1), std::span<uint32_t>(&offset, 1));
    bindings->setSlot(0, type, offset, storage);
    bindings->m_slotAreaSize = end - start;
    return bindings;
}

// A catch scope made without a position has no type index in the block to
// read (what lies at that offset is the block's version word), so its
// variable is untyped.
Traits* TraitsBindingsBuilder::catchVariableType() const {
    Traits* traits = m_traits;
    if (traits->traitsPos() == Traits::kNoPosition) {
        return nullptr;
    }
    AbcDecoder decoder(traitspool::blockBytes(traits->pool()), traits->traitsPos());
    const auto typeIndex = decoder.readU30();
    if (!typeIndex && m_toplevel != nullptr) {
        fail(kCorruptABCError);
    }
    return traitspool::typeFromName(traits->pool(), typeIndex.value_or(0), m_toplevel);
}

TraitsBindings* TraitsBindingsBuilder::finish(TraitsBindings* bindings, bool verbose) {
    Traits* traits = m_traits;
    AvmCore* core = traits->core();
    if (traits->m_bindingsCapacityLog2 == 0) {
        uint8_t log2 = 1;
        while ((1u << log2) < m_table->capacity()) {
            log2++;
        }
        traits->m_bindingsCapacityLog2 = log2;
    }
    if (verbose) {
        printBindings();
    }
    traits->m_bindingsRef = m_gc->getWeakRef(bindings);
    core->bindingsCache().add(bindings);
    return bindings;
}

// Slot ids chosen by one compiler are trusted only when every slot they
// could collide with came from the same block.
bool TraitsBindingsBuilder::explicitSlotIdsHonoured(TraitsBindings* baseBindings) const {
    for (TraitsBindings* b = baseBindings; b != nullptr; b = b->base()) {
        const uint32_t below = b->base() != nullptr ? b->base()->slotCount() : 0;
        if (b->slotCount() > below && b->owner()->pool() != m_traits->pool()) {
            return false;
        }
    }
    return true;
}

void TraitsBindingsBuilder::addTrait(const TraitDeclaration& decl, NewSlot* newSlots, uint32_t& newSlotCount,
                                     NewMethod* newMethods, uint32_t& newMethodCount, uint32_t traitCount) {
    Traits* traits = m_traits;
    Multiname name;
    if (!traitspool::traitName(traits->pool(), decl.nameIndex, name, m_toplevel)) {
        return;
    }
    Namespace* ns = bindingNamespace(name);
    String* local = name.name();

    if (decl.isSlotLike()) {
        if (traits->isInterface() && m_toplevel != nullptr) {
            fail(kIllegalInterfaceSlotError);
        }
        uint32_t index = m_slotCount;
        if (m_explicitSlotIds && decl.slotId != 0) {
            if (decl.slotId > m_inheritedSlots + traitCount) {
                if (m_toplevel != nullptr) {
                    fail(kCorruptABCError);
                }
            } else if (decl.slotId - 1 < m_inheritedSlots) {
                if (m_toplevel != nullptr) {
                    fail(kIllegalOverrideError, &name);
                }
            } else {
                index = decl.slotId - 1;
            }
        }
        if (m_toplevel != nullptr && m_table->get(local, ns) != kBindingNone) {
            fail(kCorruptABCError);
        }
        m_slotCount = std::max(m_slotCount, index + 1);
        newSlots[newSlotCount++] = NewSlot{
            index, uint8_t(decl.tag()), decl.tag() == TraitTag::Class ? decl.classIndex : decl.typeNameIndex};
        const BindingKind kind = decl.tag() == TraitTag::Slot ? BindingKind::Variable : BindingKind::Constant;
        m_table->put(local, ns, makeBinding(kind, index));
        return;
    }
    if (!decl.isMethodLike()) {
        return;
    }

    if (decl.tag() == TraitTag::Method) {
        Binding found = findOverriddenBinding(traits, m_baseBindings, name, ns, decl.kindByte, m_toplevel);
        if (found != kBindingNone && !isMethodBinding(found)) {
            if (m_toplevel != nullptr) {
                fail(kCorruptABCError);
            }
            found = kBindingNone;
        }
        const uint32_t entry = found != kBindingNone ? methodIdOf(found) : m_methodCount++;
        newMethods[newMethodCount++] = NewMethod{entry, decl.methodIndex};
        m_table->put(local, ns, makeBinding(BindingKind::Method, entry));
        return;
    }

    // Getter or setter: two entries, the getter's first.
    const bool isGetter = decl.tag() == TraitTag::Getter;
    Binding found = m_table->get(local, ns);
    if (found == kBindingNone) {
        found = findOverriddenBinding(traits, m_baseBindings, name, ns, decl.kindByte, m_toplevel);
    }
    if (found != kBindingNone && !isAccessorBinding(found)) {
        if (m_toplevel != nullptr) {
            fail(kCorruptABCError);
        }
        found = kBindingNone;
    }
    Binding binding;
    if (found == kBindingNone) {
        binding = makeBinding(isGetter ? BindingKind::Getter : BindingKind::Setter, m_methodCount);
        m_methodCount += 2;
    } else {
        const bool getter = isGetter || hasGetter(found);
        const bool setter = !isGetter || hasSetter(found);
        binding = rebindKind(found, getter && setter ? BindingKind::GetterSetter
                                    : getter         ? BindingKind::Getter
                                                     : BindingKind::Setter);
    }
    newMethods[newMethodCount++] =
        NewMethod{isGetter ? getterIdOf(binding) : setterIdOf(binding), decl.methodIndex};
    m_table->put(local, ns, binding);
}

// Which inherited binding a method, getter or setter replaces, and whether
// the override attribute says so.
Binding TraitsBindingsBuilder::findOverriddenBinding(Traits* traits, TraitsBindings* baseBindings,
                                                     const Multiname& name, Namespace* ns, uint8_t kindByte,
                                                     Toplevel* toplevel) {
    Binding found = kBindingNone;
    if (baseBindings != nullptr) {
        Namespace* lookupNs = ns;
        Namespace* baseProtected = traits->base()->protectedNamespace();
        if (ns != nullptr && ns == traits->protectedNamespace() && baseProtected != nullptr) {
            lookupNs = baseProtected;
        }
        found = baseBindings->findBinding(name.name(), lookupNs);
    }
    const TraitTag tag = TraitTag(kindByte & 0x0F);
    bool allowed = false;
    switch (bindingKind(found)) {
        case BindingKind::None:
            allowed = true;
            break;
        case BindingKind::Method:
            allowed = tag == TraitTag::Method;
            break;
        case BindingKind::Variable:
        case BindingKind::Constant:
            allowed = false;
            break;
        case BindingKind::Getter:
        case BindingKind::Setter:
        case BindingKind::GetterSetter:
            allowed = tag == TraitTag::Getter || tag == TraitTag::Setter;
            break;
    }
    const bool required = (isMethodBinding(found) && tag == TraitTag::Method) ||
                          (hasGetter(found) && tag == TraitTag::Getter) ||
                          (hasSetter(found) && tag == TraitTag::Setter);
    const bool marked = (kindByte & kTraitAttrOverride) != 0;
    if (allowed && marked == required) {
        return found;
    }
    AvmCore* core = traits->core();
    if (core->verboseFor(kVerboseTraits)) {
        core->console().writeCString("illegal override in ");
        traits->print(core->console());
        core->console().writeCString(": ");
        core->console().writeMultiname(&name);
        core->console().writeChar('\n');
    }
    if (toplevel != nullptr) {
        raiseTraitsVerifyError(toplevel, kIllegalOverrideError, &name, traits);
    }
    return kBindingNone;
}

void TraitsBindingsBuilder::fillTypes(TraitsBindings* bindings, const NewSlot* newSlots,
                                      uint32_t newSlotCount, const NewMethod* newMethods,
                                      uint32_t newMethodCount) {
    Traits* traits = m_traits;
    PoolObject* pool = traits->pool();
    const uint32_t count = m_slotCount - m_inheritedSlots;

    TXgc::GCAllocaScope typeScope(m_gc, (count + 1) * sizeof(Traits*));
    TXgc::GCAllocaScope storageScope(m_gc, count + 1);
    TXgc::GCAllocaScope offsetScope(m_gc, (count + 1) * sizeof(uint32_t));
    Traits** types = typeScope.as<Traits*>();
    SlotStorage* storages = storageScope.as<SlotStorage>();
    uint32_t* offsets = offsetScope.as<uint32_t>();
    // A slot that no trait defines is untyped.
    for (uint32_t i = 0; i < count; i++) {
        types[i] = nullptr;
        storages[i] = SlotStorage::Value;
    }
    TXgc::GCAllocaScope definedScope(m_gc, count + 1);
    bool* defined = definedScope.as<bool>();
    std::fill(defined, defined + count, false);
    for (uint32_t i = 0; i < newSlotCount; i++) {
        const NewSlot& slot = newSlots[i];
        const uint32_t at = slot.index - m_inheritedSlots;
        if (defined[at] && m_toplevel != nullptr) {
            fail(kCorruptABCError);
        }
        defined[at] = true;
        if (TraitTag(slot.tag) == TraitTag::Class) {
            types[at] = traitspool::classTypeAt(pool, slot.typeOrClassIndex);
            storages[at] = SlotStorage::Object;
        } else {
            types[at] = traitspool::typeFromName(pool, slot.typeOrClassIndex, m_toplevel);
            storages[at] = slotStorageOf(types[at]);
        }
    }

    if (traits->core()->verboseFor(kVerboseTraits)) {
        for (uint32_t i = 0; i < count; i++) {
            if (!defined[i]) {
                TextWriter& console = traits->core()->console();
                console.writeCString("WARNING: slot ");
                console.writeUint(m_inheritedSlots + i + 1);
                console.writeCString(" on ");
                traits->print(console);
                console.writeCString(" not defined by compiler.  Using *\n");
            }
        }
    }

    Traits* base = traits->base();
    SlotAreaBase areaBase;
    areaBase.fixedSlotOffset = traits->slotOffset();
    areaBase.baseTotalSize = base != nullptr ? base->totalSize() : traits->instanceSize();
    areaBase.baseHashTableOffset = base != nullptr ? base->hashTableOffset() : 0;
    const uint32_t start = slotAreaStart(areaBase);
    const uint32_t end = layoutSlots(start, std::span<const SlotStorage>(storages, count),
                                     std::span<uint32_t>(offsets, count));
    for (uint32_t i = 0; i < count; i++) {
        bindings->setSlot(m_inheritedSlots + i, types[i], offsets[i], storages[i]);
    }
    bindings->m_slotAreaSize += end - start;

    for (uint32_t i = 0; i < newMethodCount; i++) {
        const NewMethod& method = newMethods[i];
        MethodInfo* info = traitspool::methodAt(pool, method.methodIndex);
        if (method.entry < m_inheritedMethods && m_toplevel != nullptr) {
            MethodInfo* inherited = bindings->methodAt(method.entry);
            if (inherited != nullptr && traitspool::methodIsFinal(inherited)) {
                if (traits->core()->verboseFor(kVerboseTraits)) {
                    TextWriter& console = traits->core()->console();
                    console.writeCString("illegal override of final ");
                    inherited->printName(console);
                    console.writeCString(" in ");
                    traits->print(console);
                    console.writeChar('\n');
                }
                fail(kIllegalOverrideError);
            }
        }
        bindings->setMethod(method.entry, info);
    }
}

// A class answers for the names of the interfaces it implements with its
// public implementations.
void TraitsBindingsBuilder::addInterfaceNames(TraitsBindings* bindings) {
    Traits* base = m_traits->base();
    Namespace* publicNs = m_traits->core()->publicNamespaceFor(m_traits->pool()->apiVersion());
    for (Traits* const* p = m_traits->secondarySupertypes(); *p != nullptr; p++) {
        Traits* itf = *p;
        if (!itf->isInterface() || (base != nullptr && base->subtypeof(itf))) {
            continue;
        }
        TraitsBindings* itfBindings = itf->getTraitsBindings();
        MultinameBindingTable* itfTable = itfBindings->table();
        for (uint32_t i = itfTable->nextIndex(0); i != 0; i = itfTable->nextIndex(i)) {
            String* name = itfTable->nameAt(i);
            Namespace* ns = itfTable->namespaceAt(i);
            const Binding wanted = itfTable->valueAt(i);
            auto implements = [&](Binding b) {
                return isMethodBinding(wanted) ? isMethodBinding(b)
                                               : isAccessorBinding(wanted) && isAccessorBinding(b);
            };
            if (implements(bindings->findBinding(name, ns))) {
                continue;
            }
            const Binding implementation = bindings->findBinding(name, publicNs);
            if (implements(implementation)) {
                m_table->put(name, ns, implementation);
            }
        }
    }
}

// A name declared with a namespace set is bound under its first namespace
// in the form the lowest API version of the set sees.
Namespace* TraitsBindingsBuilder::bindingNamespace(const Multiname& name) const {
    Namespace* first = name.firstNamespace();
    NamespaceSet* set = name.namespaceSet();
    if (set == nullptr || set->count() < 2) {
        return first;
    }
    int32_t lowest = set->namespaceAt(0)->apiVersion();
    for (uint32_t i = 1; i < set->count(); i++) {
        lowest = std::min(lowest, set->namespaceAt(i)->apiVersion());
    }
    return m_traits->core()->namespaceForApi(first, lowest);
}

void TraitsBindingsBuilder::printBindings() const {
    TextWriter& console = m_traits->core()->console();
    m_traits->print(console);
    console.writeCString(" bindings\n");
    for (uint32_t i = m_table->nextIndex(0); i != 0; i = m_table->nextIndex(i)) {
        console.writeString(m_table->nameAt(i));
        console.writeChar(':');
        console.writeUint(m_table->valueAt(i));
        console.writeChar('\n');
    }
    m_traits->print(console);
    console.writeCString(" end bindings \n");
}

// ---- The entry points in Traits ----

TraitsBindings* Traits::getTraitsBindings() {
    return getTraitsBindings(nullptr);
}

TraitsBindings* Traits::getTraitsBindings(Toplevel* toplevel) {
    if (m_bindingsRef != nullptr) {
        if (TraitsBindings* live = m_bindingsRef->getAs<TraitsBindings>()) {
            return live;
        }
    }
    return buildBindings(toplevel, isResolved());
}

TraitsBindings* Traits::buildBindings(Toplevel* toplevel, bool withTypes) {
    return TraitsBindingsBuilder(this, toplevel).build(withTypes);
}

Traits* Traits::readBindingType(Binding binding) {
    if (isSlotBinding(binding)) {
        TraitsBindings* bindings = getTraitsBindings();
        return bindings->typesValid() ? bindings->slotType(slotIdOf(binding)) : nullptr;
    }
    if (hasGetter(binding)) {
        TraitsBindings* bindings = getTraitsBindings();
        return bindings->typesValid() ? traitspool::methodReturnType(bindings->methodAt(getterIdOf(binding)))
                                      : nullptr;
    }
    return nullptr;
}

}  // namespace Nerith
