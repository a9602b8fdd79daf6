#include "vm/core/CodeContext.h"

#include "memory/GCBase.h"
#include "vm/core/DomainEnv.h"

namespace Nerith {

CodeContext* CodeContext::create(TXgc::GC* gc, DomainEnv* domainEnv, uint32_t compatibilityFlags,
                                 int32_t apiVersion) {
    return new (gc, kAllocFlags) CodeContext(domainEnv, compatibilityFlags, apiVersion);
}

CodeContext::CodeContext(DomainEnv* domainEnv, uint32_t compatibilityFlags, int32_t apiVersion, uint32_t kind)
    : m_domainEnv(domainEnv), m_compatibilityFlags(compatibilityFlags), m_apiVersion(apiVersion), m_kind(kind) {}

bool CodeContext::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_domainEnv.get());
    return false;
}

}  // namespace Nerith
