#include "vm/core/DomainEnv.h"

#include <new>

#include "memory/SystemMalloc.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Domain.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/values/TaggedValue.h"
#include "vm/core/Toplevel.h"
#include "memory/GC.h"

namespace Nerith {

using TXgc::GC;
using TXgc::GCMember;

namespace {

// Most domains define few scripts.
constexpr uint32_t kScriptEnvsCapacity = 2;

// Methods and environments are collected but not counted: the map holds
// them as plain collected references.
TaggedValue referenceValue(const TXgc::GCObject* object) {
    return reinterpret_cast<uintptr_t>(object) | kTagDouble;
}

}  // namespace

DomainEnv* DomainEnv::create(AvmCore* core, Domain* domain, DomainEnv* base) {
    static_assert(alignof(GCMember<DomainEnv>) <= alignof(DomainEnv));
    const uint32_t baseCount = base != nullptr ? base->baseCount() + 1 : 1;
    void* memory =
        core->gc()->allocExtra(sizeof(DomainEnv), baseCount * sizeof(GCMember<DomainEnv>), kAllocFlags);
    DomainEnv* env = ::new (memory) DomainEnv(core, domain, baseCount);
    env->bases()[0] = env;
    for (uint32_t i = 1; i < baseCount; i++)
        env->bases()[i] = base->baseAt(i - 1);
    return env;
}

DomainEnv::DomainEnv(AvmCore* core, Domain* domain, uint32_t baseCount)
    : m_core(core),
      m_ownMemory(static_cast<uint8_t*>(TXgc::systemMalloc(kMinMemoryLength, TXgc::kSystemMallocZero))),
      m_memoryBase(m_ownMemory),
      m_memorySize(kMinMemoryLength),
      m_baseCount(baseCount) {
    for (uint32_t i = 0; i < baseCount; i++)
        ::new (&bases()[i]) GCMember<DomainEnv>();
    m_scriptEnvs.initialize(core->gc(), kScriptEnvsCapacity);
    m_domain = domain;
}

DomainEnv::~DomainEnv() {
    m_scriptEnvs.destroy();
    TXgc::systemFree(m_ownMemory);
}

bool DomainEnv::traceExact(TXgc::GCBase* gc, size_t) {
    m_scriptEnvs.traceExact(gc);
    gc->markReachable(m_domain);
    gc->markReachable(m_toplevel);
    gc->markReachable(m_memoryObject.value());
    for (uint32_t i = 0; i < m_baseCount; i++)
        gc->markReachable(bases()[i]);
    return false;
}

Toplevel* DomainEnv::toplevel() const {
    for (uint32_t i = 0; i < m_baseCount; i++) {
        if (Toplevel* toplevel = baseAt(i)->m_toplevel)
            return toplevel;
    }
    return nullptr;
}

// ---- Script environments ------------------------------------------------------

ScriptEnvironment* DomainEnv::scriptEnvFor(MethodInfo* script) const {
    const TaggedValue stored = m_scriptEnvs.get(referenceValue(script));
    if (kindOf(stored) != kTagDouble)
        return nullptr;
    return static_cast<ScriptEnvironment*>(static_cast<TXgc::GCObject*>(pointerOf(stored)));
}

void DomainEnv::addScriptEnv(MethodInfo* script, ScriptEnvironment* env) {
    m_scriptEnvs.add(referenceValue(script), referenceValue(env));
}

// ---- Domain memory --------------------------------------------------------------

void DomainEnv::notifyMemoryChanged(uint8_t* base, size_t length) {
    m_memoryBase = base;
    m_memorySize = length > kMaxMemoryLength ? kMaxMemoryLength : uint32_t(length);
}

}  // namespace Nerith
