#include "net/SecurityContextTable.h"

#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"

SecurityContext* SecurityContextTable::getApplicationContext(TXgc::GC* gc) {
    if (m_applicationContext == nullptr) {
        SandboxDomain* domain = newSandboxDomain(gc, SecurityContext::kApplication, nullptr);
        m_applicationContext = SecurityContext::create(gc, domain);
    }
    return m_applicationContext;
}

SandboxDomain* SecurityContextTable::newSandboxDomain(TXgc::GC* gc, SecurityContext::SandboxType type,
                                                      SandboxDomain* enclosing) {
    SandboxDomain* domain = SandboxDomain::create(gc, type, enclosing);
    domain->setNextInTable(m_domains);
    m_domains = domain;
    return domain;
}

void SecurityContextTable::clearScriptCaches() {
    for (SandboxDomain* domain = m_domains; domain != nullptr; domain = domain->nextInTable())
        domain->clearScriptCaches();
}

void SecurityContextTable::reset() {
    m_applicationContext = nullptr;
    m_domains = nullptr;
}
