#include "vm/types/DispatchTable.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "memory/GC.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

using TXgc::GC;

namespace {

// The creation routine of a table without base: such a type cannot make
// instances through a class object.
ScriptInstance* refuseInstance(ClassClosure* cls) {
    cls->dispatchTable()->toplevel()->throwTypeError(kErrorCorruptAbc);
}

}  // namespace

DispatchTable* DispatchTable::create(Toplevel* toplevel, Traits* traits, DispatchTable* base) {
    const uint32_t methodCount = traits->getTraitsBindings()->methodCount();
    GC* gc = toplevel->core()->gc();
    void* memory =
        gc->allocExtra(sizeof(DispatchTable), size_t(methodCount) * sizeof(MethodEnv*), kAllocFlags);
    return ::new (memory) DispatchTable(toplevel, traits, base, methodCount);
}

DispatchTable::DispatchTable(Toplevel* toplevel, Traits* traits, DispatchTable* base, uint32_t methodCount)
    : m_methodCount(methodCount) {
    m_toplevel = toplevel;
    m_base = base;
    m_traits = traits;
    m_createInstance = base != nullptr ? base->m_createInstance : refuseInstance;
}

bool DispatchTable::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0) {
        gc->markReachable(m_toplevel);
        gc->markReachable(m_initializer);
        gc->markReachable(m_base);
        gc->markReachable(m_instanceTable);
        gc->markReachable(m_traits);
        gc->markReachable(m_scope);
        // What the execution manager stores here is its own business: a
        // collected resolver or environment, or none.
        for (uintptr_t entry : m_interfaceEntries)
            gc->markConservativePointer(entry, false);
    }
    const size_t first = cursor * kTraceChunk;
    const size_t end = std::min<size_t>(first + kTraceChunk, m_methodCount);
    for (size_t i = first; i < end; i++)
        gc->markReachable(slots()[i].get());
    return end < m_methodCount;
}

void DispatchTable::setInstanceTable(DispatchTable* table) {
    m_instanceTable.set(GC::gcOf(this), this, table);
}

void DispatchTable::setInitializer(MethodEnv* env) {
    m_initializer.set(GC::gcOf(this), this, env);
}

MethodEnv* DispatchTable::methodEnv(uint32_t slot) const {
    assert(slot < m_methodCount);
    return slots()[slot];
}

TaggedValue DispatchTable::invokeMethod(uint32_t slot, uint32_t argc, TaggedValue* argv) const {
    return methodEnv(slot)->invoke(argc, argv);
}

void DispatchTable::setMethodEnv(uint32_t slot, MethodEnv* env) {
    assert(slot < m_methodCount);
    slots()[slot].set(GC::gcOf(this), this, env);
}

void DispatchTable::setInterfaceEntry(uint32_t slot, uintptr_t entry) {
    assert(slot < kInterfaceSlots);
    GC::gcOf(this)->writeBarrier(this, &m_interfaceEntries[slot], reinterpret_cast<const void*>(entry));
}

size_t DispatchTable::memorySize() const {
    size_t size = sizeof(DispatchTable) + size_t(m_methodCount) * sizeof(MethodEnv*);
    const DispatchTable* base = m_base;
    if (base != nullptr)
        size += base->memorySize();
    for (uint32_t i = 0; i < m_methodCount; i++) {
        MethodEnv* env = slots()[i];
        const bool shared = base != nullptr && i < base->m_methodCount && base->slots()[i] == env;
        if (env != nullptr && !shared)
            size += sizeof(MethodEnv);
    }
    return size;
}

}  // namespace Nerith
