// Interface calls: the lazily filled interface-call slots of dispatch
// tables (ExecutionManager.h, ExecutionManagerInterfaces.h).
#include "vm/exec/ExecutionManagerInterfaces.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "memory/GC.h"
#include "vm/core/AvmCore.h"
#include "vm/types/DispatchTable.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

using TXgc::GC;

namespace {

[[noreturn]] void noImplementation() {
    std::fprintf(stderr, "an interface method was called on a type that does not implement it\n");
    std::abort();
}

// Calls `visit(interfaceMethod, dispatchId)` for every method of every
// interface the type implements; a getter and a setter are two methods, the
// setter at the getter's dispatch id plus one.
template <class Visit>
void forEachInterfaceMethod(Traits* type, Visit visit) {
    TraitsBindings* own = type->getTraitsBindings();
    for (Traits* const* supertype = type->secondarySupertypes(); *supertype != nullptr; supertype++) {
        if (!(*supertype)->isInterface())
            continue;
        TraitsBindings* declared = (*supertype)->getTraitsBindings();
        MultinameBindingTable* names = declared->table();
        for (uint32_t i = names->nextIndex(0); i != 0; i = names->nextIndex(i)) {
            const Binding binding = names->valueAt(i);
            if (!isMethodBinding(binding) && !isAccessorBinding(binding))
                continue;
            const Binding implementation = own->findBinding(names->nameAt(i), names->namespaceAt(i));
            if (implementation == kBindingNone || implementation == kBindingAmbiguous)
                continue;
            if (isMethodBinding(binding)) {
                visit(declared->methodAt(methodIdOf(binding)), methodIdOf(implementation));
                continue;
            }
            if (hasGetter(binding))
                visit(declared->methodAt(getterIdOf(binding)), getterIdOf(implementation));
            if (hasSetter(binding))
                visit(declared->methodAt(setterIdOf(binding)), setterIdOf(implementation));
        }
    }
}

InterfaceDispatcher* slotTarget(DispatchTable* table, uint32_t slot) {
    return reinterpret_cast<InterfaceDispatcher*>(table->interfaceEntry(slot));
}

// The dispatcher of `slot` in `table`, made on the first call through it.
InterfaceDispatcher* resolveSlot(ExecutionManager* manager, DispatchTable* table, uint32_t slot) {
    InterfaceDispatcher* current = slotTarget(table, slot);
    if (current != nullptr && !current->isResolver())
        return current;

    // The interface methods of the slot, each once: first count, then
    // collect into conservatively scanned memory (the ids are addresses).
    uint32_t count = 0;
    forEachInterfaceMethod(table->traits(), [&](MethodInfo* method, uint32_t) {
        if (manager->interfaceSlotOf(method) == slot)
            count++;
    });
    ArgumentBuffer buffer(manager->core()->gc(), count * uint32_t(sizeof(InterfacePair)));
    auto* pairs = reinterpret_cast<InterfacePair*>(buffer.words());
    uint32_t unique = 0;
    forEachInterfaceMethod(table->traits(), [&](MethodInfo* method, uint32_t dispatchId) {
        if (manager->interfaceSlotOf(method) != slot)
            return;
        const auto id = reinterpret_cast<uintptr_t>(method);
        for (uint32_t i = 0; i < unique; i++) {
            if (pairs[i].interfaceId == id)
                return;
        }
        pairs[unique++] = InterfacePair{id, dispatchId};
    });

    InterfaceDispatcher* target;
    if (unique != 0) {
        target = InterfaceDispatcher::createDispatcher(table, pairs, unique);
    } else {
        // Nothing here: the base's answer, for this table's environments.
        if (table->base() == nullptr)
            noImplementation();
        InterfaceDispatcher* inherited = resolveSlot(manager, table->base(), slot);
        target = InterfaceDispatcher::createDispatcher(table, inherited->pairs(), inherited->pairCount());
    }
    table->setInterfaceEntry(slot, reinterpret_cast<uintptr_t>(target));
    return target;
}

// Tokuda's gaps, ceil(h) for h = 1, 2.25 h + 1, ...: enough for any count
// of interface methods.
constexpr uint32_t kGaps[] = {1, 4, 9, 20, 46, 103, 233, 525, 1182, 2660, 5985, 13467, 30301, 68178, 153401};

}  // namespace

void sortInterfacePairs(InterfacePair* pairs, uint32_t count) {
    int32_t first = int32_t(sizeof(kGaps) / sizeof(kGaps[0])) - 1;
    while (first > 0 && kGaps[first] >= count)
        first--;
    for (int32_t g = first; g >= 0; g--) {
        const uint32_t gap = kGaps[g];
        for (uint32_t i = gap; i < count; i++) {
            const InterfacePair moving = pairs[i];
            uint32_t j = i;
            for (; j >= gap && pairs[j - gap].interfaceId > moving.interfaceId; j -= gap)
                pairs[j] = pairs[j - gap];
            pairs[j] = moving;
        }
    }
}

const InterfacePair* findInterfacePair(const InterfacePair* pairs, uint32_t count, uintptr_t interfaceId) {
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (pairs[middle].interfaceId < interfaceId)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count && pairs[low].interfaceId == interfaceId ? &pairs[low] : nullptr;
}

// ---- The slot objects ------------------------------------------------------------

InterfaceDispatcher::InterfaceDispatcher(Entry entry, DispatchTable* table, uint32_t pairCount)
    : m_entry(entry), m_pairCount(pairCount) {
    m_table = table;
}

InterfaceDispatcher* InterfaceDispatcher::createResolver(DispatchTable* table) {
    return new (GC::gcOf(table), kAllocFlags) InterfaceDispatcher(&resolve, table, 0);
}

InterfaceDispatcher* InterfaceDispatcher::createDispatcher(DispatchTable* table, const InterfacePair* pairs,
                                                           uint32_t count) {
    GC* gc = GC::gcOf(table);
    void* memory =
        gc->allocExtra(sizeof(InterfaceDispatcher), size_t(count) * sizeof(InterfacePair), kAllocFlags);
    auto* dispatcher = ::new (memory) InterfaceDispatcher(&dispatch, table, count);
    // The ids are addresses kept as numbers: the pairs hold no references.
    std::memcpy(static_cast<void*>(dispatcher->pairs()), pairs, size_t(count) * sizeof(InterfacePair));
    sortInterfacePairs(dispatcher->pairs(), count);
    return dispatcher;
}

bool InterfaceDispatcher::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_table);
    return false;
}

TaggedValue InterfaceDispatcher::resolve(InterfaceDispatcher* self, uint32_t argc, TaggedValue* argv,
                                         uintptr_t interfaceId) {
    DispatchTable* table = self->table();
    ExecutionManager* manager = table->toplevel()->core()->executionManager();
    const uint32_t slot = manager->interfaceSlotOf(reinterpret_cast<const MethodInfo*>(interfaceId));
    return resolveSlot(manager, table, slot)->call(argc, argv, interfaceId);
}

TaggedValue InterfaceDispatcher::dispatch(InterfaceDispatcher* self, uint32_t argc, TaggedValue* argv,
                                          uintptr_t interfaceId) {
    // A slot of one method needs no search: nothing else lands in it.
    const InterfacePair* pair = self->m_pairCount == 1
                                    ? self->pairs()
                                    : findInterfacePair(self->pairs(), self->m_pairCount, interfaceId);
    if (pair == nullptr)
        noImplementation();
    MethodEnv* env = self->table()->methodEnv(pair->dispatchId);
    return ExecutionManager::invokeEntryOf(env->method())(env, argc, argv);
}

// ---- The execution manager's part ------------------------------------------------

uint32_t ExecutionManager::interfaceSlotOf(const MethodInfo* interfaceMethod) const {
    if (m_config->verifyOnly)
        return 0;
    return uint32_t(reinterpret_cast<uintptr_t>(interfaceMethod) % DispatchTable::kInterfaceSlots);
}

void ExecutionManager::initInterfaceTable(DispatchTable* table) {
    InterfaceDispatcher* resolver = InterfaceDispatcher::createResolver(table);
    for (uint32_t slot = 0; slot < DispatchTable::kInterfaceSlots; slot++)
        table->setInterfaceEntry(slot, reinterpret_cast<uintptr_t>(resolver));
}

TaggedValue ExecutionManager::callInterfaceMethod(DispatchTable* table, MethodInfo* interfaceMethod,
                                                  uint32_t argc, TaggedValue* argv) {
    ExecutionManager* manager = interfaceMethod->core()->executionManager();
    const uint32_t slot = manager->interfaceSlotOf(interfaceMethod);
    if (table->interfaceEntry(slot) == 0)
        manager->initInterfaceTable(table);
    return slotTarget(table, slot)->call(argc, argv, reinterpret_cast<uintptr_t>(interfaceMethod));
}

}  // namespace Nerith
