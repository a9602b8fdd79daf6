#include "net/SandboxDomain.h"

#include "memory/GCBase.h"

SandboxDomain* SandboxDomain::create(TXgc::GC* gc, SecurityContext::SandboxType type,
                                     SandboxDomain* enclosing) {
    return new (gc, kAllocFlags) SandboxDomain(type, enclosing);
}

SandboxDomain::SandboxDomain(SecurityContext::SandboxType type, SandboxDomain* enclosing) : m_type(type) {
    m_enclosing = enclosing;
}

Nerith::Toplevel* SandboxDomain::getToplevel() {
    if (m_toplevel == nullptr) {
        for (SandboxDomain* outer = m_enclosing; outer != nullptr; outer = outer->m_enclosing) {
            if (outer->m_toplevel != nullptr) {
                m_toplevel = outer->m_toplevel.get();
                break;
            }
        }
    }
    return m_toplevel;
}

void SandboxDomain::clearScriptCaches() {
    m_toplevel = nullptr;
    m_domainEnv = nullptr;
}
