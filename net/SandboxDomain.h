// SandboxDomain: the record of one security domain, shared by the security
// contexts of its contents. Besides its sandbox type it caches what script
// made for the domain: the toplevel that every content of the domain shares
// and the domain environment of its content code, so that a second content
// of the domain finds them. A domain loaded inside another (an enclosing
// content's) borrows that domain's toplevel until it has its own.
//
// So far the records are made for the application and by tests; the
// domains of URLs and of loaded content come with networking.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "net/SecurityContext.h"

namespace Nerith {
class DomainEnv;
class Toplevel;
}  // namespace Nerith

namespace TXgc {
class GC;
}

class SandboxDomain : public TXgc::GCObject {
public:
    // Scanned for its pointers (the cached script objects, the links).
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    // A record of `type`, inside `enclosing` (none for a top domain).
    static SandboxDomain* create(TXgc::GC* gc, SecurityContext::SandboxType type, SandboxDomain* enclosing);

    SecurityContext::SandboxType type() const { return m_type; }
    bool isApplication() const { return m_type == SecurityContext::kApplication; }
    // Application, runtime and local-trusted domains.
    bool isPrivileged() const {
        return m_type == SecurityContext::kApplication || m_type == SecurityContext::kRuntime ||
               m_type == SecurityContext::kLocalTrusted;
    }
    SandboxDomain* enclosing() const { return m_enclosing; }

    // ---- What script made for the domain ----
    // The domain's own toplevel, else the nearest enclosing domain's, which
    // is then cached here; null when none has one.
    Nerith::Toplevel* getToplevel();
    void setToplevel(Nerith::Toplevel* toplevel) { m_toplevel = toplevel; }
    Nerith::DomainEnv* domainEnv() const { return m_domainEnv; }
    void setDomainEnv(Nerith::DomainEnv* env) { m_domainEnv = env; }
    // Forgets both (the script core ends).
    void clearScriptCaches();

    // The next record of the player's table.
    SandboxDomain* nextInTable() const { return m_next; }
    void setNextInTable(SandboxDomain* next) { m_next = next; }

private:
    SandboxDomain(SecurityContext::SandboxType type, SandboxDomain* enclosing);

    const SecurityContext::SandboxType m_type;
    TXgc::GCMember<SandboxDomain> m_enclosing;
    TXgc::GCMember<Nerith::Toplevel> m_toplevel;
    TXgc::GCMember<Nerith::DomainEnv> m_domainEnv;
    TXgc::GCMember<SandboxDomain> m_next;
};
