#include "vm/exec/PoolEnv.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/core/AvmCore.h"
#include "vm/core/CodeContext.h"
#include "vm/core/DomainEnv.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith {

using TXgc::GC;
using TXgc::GCMember;

PoolEnv* PoolEnv::create(PoolObject* pool, DomainEnv* domainEnv, CodeContext* codeContext) {
    static_assert(alignof(GCMember<MethodEnv>) <= alignof(PoolEnv));
    static_assert(alignof(PoolNameCacheCell) <= alignof(GCMember<MethodEnv>));
    const uint32_t methodCount = pool->methodCount();
    const uint32_t nameCount = pool->multinameCount();
    const size_t extra =
        size_t(methodCount) * sizeof(GCMember<MethodEnv>) + size_t(nameCount) * sizeof(PoolNameCacheCell);
    void* memory = pool->core()->gc()->allocExtra(sizeof(PoolEnv), extra, kAllocFlags);
    PoolEnv* env = ::new (memory) PoolEnv(pool, domainEnv, codeContext, methodCount, nameCount);
    if (AotAbcDescriptor* descriptor = pool->descriptor()) {
        if (descriptor->firstPoolEnv != nullptr && *descriptor->firstPoolEnv == nullptr) {
            *descriptor->firstPoolEnv = env;
            env->m_descriptorCell = descriptor->firstPoolEnv;
        }
    }
    return env;
}

PoolEnv::PoolEnv(PoolObject* pool, DomainEnv* domainEnv, CodeContext* codeContext, uint32_t methodCount,
                 uint32_t nameCount)
    : m_core(pool->core()),
      m_pool(pool),
      m_domainEnv(domainEnv),
      m_codeContext(codeContext),
      m_methodCount(methodCount),
      m_nameCount(nameCount) {
    // The memory is zeroed: every cell starts empty, as its constructor
    // would leave it.
    if (m_core->debuggerAttached() && methodCount != 0)
        m_invocationCounts = static_cast<uint64_t*>(
            m_core->gc()->alloc(size_t(methodCount) * sizeof(uint64_t), TXgc::gcFlagZero));
}

PoolEnv::~PoolEnv() {
    // The descriptor is static data, which the collector does not scan: it
    // must not keep naming a dead environment.
    if (m_descriptorCell != nullptr && *m_descriptorCell == this)
        *m_descriptorCell = nullptr;
    m_descriptorCell = nullptr;
}

// The method cells, then the name cells, each in chunks: a block with many
// methods or names does not make one long marking step.
bool PoolEnv::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0) {
        gc->markReachable(m_domainEnv);
        gc->markReachable(m_codeContext);
        gc->markReachable(m_invocationCounts);
        gc->markReachable(m_pool);
    }
    const size_t methodChunks = (size_t(m_methodCount) + kTraceChunk - 1) / kTraceChunk;
    const size_t nameChunks = (size_t(m_nameCount) + kTraceChunk - 1) / kTraceChunk;
    if (cursor < methodChunks) {
        const size_t first = cursor * kTraceChunk;
        const size_t end = std::min<size_t>(first + kTraceChunk, m_methodCount);
        for (size_t i = first; i < end; i++)
            gc->markReachable(methodCells()[i]);
    } else if (cursor - methodChunks < nameChunks) {
        const size_t first = (cursor - methodChunks) * kTraceChunk;
        const size_t end = std::min<size_t>(first + kTraceChunk, m_nameCount);
        for (size_t i = first; i < end; i++)
            gc->markReachable(nameCells()[i].type);
    }
    return cursor + 1 < methodChunks + nameChunks;
}

GCMember<MethodEnv>* PoolEnv::methodCells() const {
    return reinterpret_cast<GCMember<MethodEnv>*>(const_cast<PoolEnv*>(this) + 1);
}

PoolNameCacheCell* PoolEnv::nameCells() const {
    return reinterpret_cast<PoolNameCacheCell*>(methodCells() + m_methodCount);
}

MethodEnv* PoolEnv::methodEnv(uint32_t methodIndex) const {
    return methodIndex < m_methodCount ? methodCells()[methodIndex].get() : nullptr;
}

bool PoolEnv::registerMethodEnv(uint32_t methodIndex, MethodEnv* env) {
    if (methodIndex >= m_methodCount || methodCells()[methodIndex] != nullptr)
        return false;
    methodCells()[methodIndex].set(m_core->gc(), this, env);
    return true;
}

uint64_t PoolEnv::invocationCount(uint32_t methodIndex) const {
    if (m_invocationCounts == nullptr || methodIndex >= m_methodCount)
        return 0;
    return m_invocationCounts.get()[methodIndex];
}

void PoolEnv::countInvocation(uint32_t methodIndex) {
    if (m_invocationCounts != nullptr && methodIndex < m_methodCount)
        m_invocationCounts.get()[methodIndex]++;
}

PoolNameCacheCell& PoolEnv::nameCacheCell(uint32_t nameIndex) {
    return nameCells()[nameIndex];
}

}  // namespace Nerith
