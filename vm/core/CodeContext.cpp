#include "vm/core/CodeContext.h"

#include "memory/GCBase.h"
#include "vm/core/DomainEnv.h"

namespace Nerith {

CodeContext* CodeContext::create(TXgc::GC* gc, DomainEnv* domainEnv, uint32_t compatibilityFlags) {
    return new (gc, kAllocFlags) CodeContext(domainEnv, compatibilityFlags);
}

CodeContext::CodeContext(DomainEnv* domainEnv, uint32_t compatibilityFlags, uint32_t kind)
    : m_domainEnv(domainEnv), m_compatibilityFlags(compatibilityFlags), m_kind(kind) {}

bool CodeContext::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_domainEnv.get());
    return false;
}

}  // namespace Nerith
