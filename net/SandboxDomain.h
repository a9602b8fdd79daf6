// SandboxDomain: the record of one security domain, shared by the security
// contexts of its contents. Besides its sandbox type it caches what script
// made for the domain: the toplevel that every content of the domain shares
// and the domain environment of its content code, so that a second content
// of the domain finds them. A domain loaded inside another (an enclosing
// content's) borrows that domain's toplevel until it has its own.
//
// The table makes a record per URL domain and sandbox type (an exact one
// keyed by the whole host, and for SWF 6 and earlier content a super-domain
// one); it carries the domain's allow list of SWF 7 and earlier content and
// its policy, and decides whether one domain may script another.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "net/AllowList.h"
#include "net/SecurityContext.h"
#include "net/socket/SocketAddress.h"
#include "net/url/UrlResolution.h"

class DomainPolicy;
class PolicyFile;
class SecurityContextTable;
class UrlAccessCheck;

namespace Nerith {
class DomainEnv;
class ScriptInstance;
class Toplevel;
}  // namespace Nerith

namespace TXgc {
class GC;
class GCWeakRef;
}

class SandboxDomain : public TXgc::GCObject {
public:
    // Scanned for its pointers (the cached script objects, the links).
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    // A record of `type`, inside `enclosing` (none for a top domain).
    static SandboxDomain* create(TXgc::GC* gc, SecurityContext::SandboxType type, SandboxDomain* enclosing);

    ~SandboxDomain() override = default;

    SecurityContext::SandboxType type() const { return m_type; }
    // The name Security.sandboxType reports ("remote" … "application"), or
    // null for an unknown code.
    static const char* sandboxTypeName(int32_t type);
    const char* getSandboxTypeName() const { return sandboxTypeName(m_type); }
    bool isApplication() const { return m_type == SecurityContext::kApplication; }
    // Application, runtime and local-trusted domains.
    bool isPrivileged() const {
        return m_type == SecurityContext::kApplication || m_type == SecurityContext::kRuntime ||
               m_type == SecurityContext::kLocalTrusted;
    }
    SandboxDomain* enclosing() const { return m_enclosing; }

    // ---- The URL domain ----
    // Set by the table when it makes the record for a URL.
    void setUrlDomain(SecurityContextTable* table, const UrlResolution& url, bool exact,
                      const DomainPolicy* policy);
    const UrlResolution& url() const { return m_url; }
    bool isExact() const { return m_isExact; }
    // The domain of the player's own (application) context.
    bool isApplicationDomain() const { return m_isApplicationDomain; }
    void markApplicationDomain() { m_isApplicationDomain = true; }
    const DomainPolicy* policy() const { return m_policy; }
    // The table forgets the record, or is torn down.
    void detachTable() { m_table = nullptr; }

    // 1 when the URL text lies in this domain, else 0. A record without a
    // URL contains nothing.
    int containsUrl(const char* urlText, bool exact) const;
    // Whether code of this domain may script `target`, given the target's
    // allow lists (its context's, then for SWF 7 and earlier its domain's).
    bool canAccessDomain(const SandboxDomain* target, const AllowList* const* lists, int count) const;

    void addAllowedDomain(const UrlResolution& url, bool insecure);
    const AllowList& allowList() const { return m_allowList; }

    // Security.exactSettings of SWF 7 and earlier content of the domain.
    bool exactSettings() const { return m_exactSettings; }
    void setExactSettings(bool value) {
        if (!m_exactSettingsLocked)
            m_exactSettings = value;
    }
    bool isExactSettingsLocked() const { return m_exactSettingsLocked; }
    void lockExactSettings() { m_exactSettingsLocked = true; }

    // ---- The policy files of the domain's host ----
    // Meta-policy values: 1 "all", 2 "by-content-type", 3 "by-ftp-filename",
    // 4 "master-only", 5 "none". States: 0 unknown, 1 assumed "all" (no
    // response headers), 2 assumed by default, 3 implied by the content
    // type, 4 set by a response header, 5 set by the master file.
    struct MetaPolicy {
        int32_t value = 0;
        int32_t state = 0;

        // The text of a meta-policy value ("" for 0).
        static const char* nameOf(int32_t value);
    };
    MetaPolicy& httpMetaPolicy() { return m_httpMetaPolicy; }
    // The meta-policy of the host's socket policy servers.
    MetaPolicy& socketMetaPolicy() { return m_socketMetaPolicy; }
    // The host's address as the last socket policy connection reached it
    // (port 0); invalid until one did.
    const SocketAddress& socketAddress() const { return m_socketAddress; }
    void setSocketAddress(const SocketAddress& address) { m_socketAddress.copyWithPort(address, 0); }
    // The host's master policy file (not owned), or null.
    PolicyFile* masterPolicyFile() const { return m_masterPolicyFile; }
    void setMasterPolicyFile(PolicyFile* file) { m_masterPolicyFile = file; }

    // ---- Matching the domains of later content (SWF 6 and earlier) ----
    // The user's choice: 0 not asked, 1 pending, 2 denied, 3 allowed.
    enum LegacyMatchChoice : int32_t { kMatchNotAsked = 0, kMatchPending = 1, kMatchDenied = 2, kMatchAllowed = 3 };
    int32_t legacyMatchChoice() const { return m_legacyMatchChoice; }
    void setLegacyMatchChoice(int32_t choice) { m_legacyMatchChoice = choice; }
    // Queues a stream test until the choice is made (the choice becomes
    // pending). The test keeps its requester, and so this domain, alive.
    void addWaitingTest(UrlAccessCheck* check);
    UrlAccessCheck* firstWaitingTest() const { return m_waitingTests; }
    // Deletes the waiting tests undecided (the player's stop).
    void releaseWaitingTests();

    // ---- What script made for the domain ----
    // The domain's own toplevel, else the nearest enclosing domain's, which
    // is then cached here; null when none has one.
    Nerith::Toplevel* getToplevel();
    void setToplevel(Nerith::Toplevel* toplevel) { m_toplevel = toplevel; }
    Nerith::DomainEnv* domainEnv() const { return m_domainEnv; }
    void setDomainEnv(Nerith::DomainEnv* env) { m_domainEnv = env; }
    // Forgets both (the script core ends).
    void clearScriptCaches();
    // The domain's SecurityDomain object while it lives (held weakly, so a
    // new one is made once it is collected).
    Nerith::ScriptInstance* scriptObject() const;
    void setScriptObject(Nerith::ScriptInstance* object);
    // Set while the engine makes that object: script code cannot.
    bool isConstructingScriptObject() const { return m_constructingScriptObject; }
    void setConstructingScriptObject(bool on) { m_constructingScriptObject = on; }

    // The next record of the player's table.
    SandboxDomain* nextInTable() const { return m_next; }
    void setNextInTable(SandboxDomain* next) { m_next = next; }

private:
    SandboxDomain(SecurityContext::SandboxType type, SandboxDomain* enclosing);

    const SecurityContext::SandboxType m_type;
    TXgc::GCMember<SandboxDomain> m_enclosing;
    TXgc::GCMember<Nerith::Toplevel> m_toplevel;
    TXgc::GCMember<Nerith::DomainEnv> m_domainEnv;
    TXgc::GCMember<TXgc::GCWeakRef> m_scriptObject;
    TXgc::GCMember<SandboxDomain> m_next;
    UrlResolution m_url;
    AllowList m_allowList;
    const DomainPolicy* m_policy = nullptr;
    SecurityContextTable* m_table = nullptr;
    MetaPolicy m_httpMetaPolicy;
    MetaPolicy m_socketMetaPolicy;
    SocketAddress m_socketAddress;
    PolicyFile* m_masterPolicyFile = nullptr;
    UrlAccessCheck* m_waitingTests = nullptr;
    int32_t m_legacyMatchChoice = kMatchNotAsked;
    bool m_isExact = true;
    bool m_isApplicationDomain = false;
    bool m_exactSettings = true;
    bool m_exactSettingsLocked = false;
    bool m_constructingScriptObject = false;
};
