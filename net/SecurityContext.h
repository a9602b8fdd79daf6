// SecurityContext: the security record of a content, which decides what its
// code may reach. Each context belongs to a security domain (SandboxDomain),
// whose sandbox type it reports, and knows the URL of its content. So far
// the player makes the application's own context, and tests make contexts
// of further domains; the contexts of URLs, their access rules and policy
// files come with networking: until then a context may access only itself.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

class SandboxDomain;
class ScriptPlayer;

namespace TXgc {
class GC;
class GCWeakRef;
}  // namespace TXgc

class SecurityContext : public TXgc::GCObject {
public:
    enum SandboxType : int32_t {
        kRemote = 0,
        kLocalWithFile = 1,
        kLocalWithNetwork = 2,
        kLocalTrusted = 3,
        kRuntime = 4,
        kApplication = 5,
    };

    // Scanned for its pointers (its domain, the weak link to its content).
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    // A context of the domain.
    static SecurityContext* create(TXgc::GC* gc, SandboxDomain* domain);
    // A context of a new application domain of its own.
    static SecurityContext* createApplicationContext(TXgc::GC* gc);

    ~SecurityContext() override;

    // The sandbox type of the context's domain.
    SandboxType getSandboxType() const;
    bool isApplicationContext() const { return getSandboxType() == kApplication; }
    SandboxDomain* getSandboxDomain() const { return m_domain; }

    // The content whose context this is, or null (none set, or gone).
    ScriptPlayer* getScriptPlayer() const;
    void setScriptPlayer(ScriptPlayer* content);

    // Whether code of this context may reach what `other` owns (mode 0:
    // the path's boundary walk, 1: listeners and loader chains). Until the
    // domain rules come with networking: only its own.
    bool canAccess(const SecurityContext* other, int32_t mode) const {
        (void)mode;
        return other == this;
    }

    // The URL of the content the context belongs to ("" until the content
    // loader sets it).
    const char* getUrl() const { return m_url != nullptr ? m_url : ""; }
    void setUrl(const char* url);

private:
    explicit SecurityContext(SandboxDomain* domain);

    TXgc::GCMember<SandboxDomain> m_domain;
    TXgc::GCMember<TXgc::GCWeakRef> m_content;
    // systemMalloc; freed by the finalizer.
    char* m_url = nullptr;
};
