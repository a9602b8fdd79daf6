// PoolEnv: the run-time environment of one parsed block (PoolObject). It
// keeps the first MethodEnv made for each of the block's methods (so code
// that names a method by index finds its environment), the per-name cache
// cells of compiled code, and, while a debugger is attached when it is
// made, one invocation counter per method.
//
// Made by the core after each block is parsed; the first environment of a
// compiled-in block is recorded in the block's descriptor, and leaves it
// again when it dies.
//
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class CodeContext;
class DomainEnv;
class MethodEnv;
class PoolObject;
class Traits;

// One cell of the name cache: the type a site last looked the name up in,
// and the binding it found there.
struct PoolNameCacheCell {
    TXgc::GCMember<Traits> type;
    uintptr_t binding = 0;
};

class PoolEnv final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    // Method and name cells are traced this many at a time.
    static constexpr uint32_t kTraceChunk = 500;

    // The environment of `pool` in `domainEnv`, its code running in
    // `codeContext` (none: its frames leave the running code's context to
    // their callers), with one method cell per method and one name cell per
    // multiname of the pool.
    static PoolEnv* create(PoolObject* pool, DomainEnv* domainEnv, CodeContext* codeContext = nullptr);
    ~PoolEnv() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    AvmCore* core() const { return m_core; }
    PoolObject* pool() const { return m_pool; }
    DomainEnv* domainEnv() const { return m_domainEnv; }
    CodeContext* codeContext() const { return m_codeContext; }

    // ---- Method environments, by method index ----
    uint32_t methodCount() const { return m_methodCount; }
    // Null until an environment of the method was made (and for an index
    // beyond the pool's methods).
    MethodEnv* methodEnv(uint32_t methodIndex) const;
    // Enters `env` for its method unless the cell is taken; false then.
    bool registerMethodEnv(uint32_t methodIndex, MethodEnv* env);

    // ---- Invocation counters (only while a debugger was attached) ----
    bool countsInvocations() const { return m_invocationCounts != nullptr; }
    // 0 without counters.
    uint64_t invocationCount(uint32_t methodIndex) const;
    void countInvocation(uint32_t methodIndex);

    // ---- The name cache, by multiname index ----
    uint32_t nameCacheCount() const { return m_nameCount; }
    PoolNameCacheCell& nameCacheCell(uint32_t nameIndex);

private:
    PoolEnv(PoolObject* pool, DomainEnv* domainEnv, CodeContext* codeContext, uint32_t methodCount,
            uint32_t nameCount);

    // The method cells, then the name cells, follow the object.
    TXgc::GCMember<MethodEnv>* methodCells() const;
    PoolNameCacheCell* nameCells() const;

    AvmCore* const m_core;
    TXgc::GCMember<PoolObject> m_pool;
    TXgc::GCMember<DomainEnv> m_domainEnv;
    TXgc::GCMember<CodeContext> m_codeContext;
    // A pointer-free collected block of counters, or null.
    TXgc::GCMember<uint64_t> m_invocationCounts;
    const uint32_t m_methodCount;
    const uint32_t m_nameCount;
    // Where this environment recorded itself in its block's descriptor, or
    // null.
    PoolEnv** m_descriptorCell = nullptr;
};

}  // namespace Nerith
