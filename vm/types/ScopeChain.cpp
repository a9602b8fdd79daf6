#include "vm/types/ScopeChain.h"

#include <cassert>
#include <new>

#include "memory/GC.h"
#include "vm/core/AvmCore.h"
#include "vm/types/DispatchTable.h"
#include "vm/names/Namespace.h"
#include "vm/types/ScopeShape.h"

namespace Nerith {

using TXgc::GC;

ScopeChain* ScopeChain::create(GC* gc, DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape,
                               const ScopeChain* outer, Namespace* dxns) {
    const uint32_t size = shape->capturedCount();
    void* memory = gc->allocExtra(sizeof(ScopeChain), size_t(size) * sizeof(TaggedValue), kAllocFlags);
    ScopeChain* chain = ::new (memory) ScopeChain(vtable, poolEnv, shape, dxns, size);
    if (outer != nullptr) {
        const uint32_t outerCount = outer->m_shape->capturedCount();
        assert(outerCount <= size);
        for (uint32_t i = 0; i < outerCount; i++)
            AvmCore::valueWriteBarrierInit(gc, chain, &chain->values()[i], outer->values()[i]);
    }
    return chain;
}

ScopeChain::ScopeChain(DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape, Namespace* dxns,
                       uint32_t size)
    : m_size(size) {
    m_vtable = vtable;
    m_poolEnv = poolEnv;
    m_shape = shape;
    m_dxns = dxns;
}

ScopeChain::~ScopeChain() {
    // The values were counted when stored; a dying holder drops its counts
    // without barriers, and leaves alone referents finalized in this sweep.
    for (uint32_t i = 0; i < m_size; i++) {
        GC::releaseFromDyingHolder(reinterpret_cast<const void*>(TXgc::countedReferent(values()[i])));
        values()[i] = 0;
    }
}

bool ScopeChain::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_vtable);
    gc->markReachable(m_poolEnv);
    gc->markReachable(m_shape);
    gc->markReachable(m_dxns);
    for (uint32_t i = 0; i < m_size; i++)
        gc->markTaggedValue(values()[i]);
    return false;
}

ScopeChain* ScopeChain::forDispatchTable(GC* gc, DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape) {
    if (vtable == m_vtable && poolEnv == m_poolEnv)
        return this;
    if (shape == nullptr)
        shape = m_shape->withTraits(gc, vtable->traits());
    assert(shape->capturedCount() == m_size);
    return create(gc, vtable, poolEnv, shape, this, m_dxns);
}

Traits* ScopeChain::traits() const {
    return m_shape->traits();
}

TaggedValue ScopeChain::scope(uint32_t index) const {
    assert(index < m_size);
    return values()[index];
}

void ScopeChain::setScope(GC* gc, uint32_t index, TaggedValue value) {
    assert(index < m_size);
    AvmCore::valueWriteBarrier(gc, this, &values()[index], value);
}

}  // namespace Nerith
