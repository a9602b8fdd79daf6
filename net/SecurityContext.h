// SecurityContext: the security record of a content, which decides what its
// code may reach. It knows the URL and SWF version of its content and the
// security domains (SandboxDomain) it lives in: the exact domain of its host
// and, for SWF 6 and earlier content, the super-domain; the governing one of
// the two gives its sandbox type and the rules of canAccess. The table of
// the player (SecurityContextTable) makes and finds contexts for URLs.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "net/AllowList.h"
#include "net/url/UrlResolution.h"

class CorePlayer;
class HeapScriptNameHashTable;
class SandboxDomain;
class ScriptObject;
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

    // A context of a content of `version` at the URL, in the exact domain
    // and (SWF 6 and earlier) the super-domain.
    static SecurityContext* create(TXgc::GC* gc, const UrlResolution& url, SandboxDomain* exactDomain,
                                   SandboxDomain* superDomain, int32_t swfVersion, bool isAS3);

    ~SecurityContext() override;

    // The sandbox type of the context's governing domain.
    SandboxType getSandboxType() const;
    // Its name as Security.sandboxType reports it.
    const char* getSandboxTypeName() const;
    bool isApplicationContext() const;
    // which 1: the super-domain; 2: the exact domain; else the governing
    // domain (the exact one for the application's domain and for SWF 7 and
    // later content).
    SandboxDomain* getSandboxDomain(int which = 0) const;
    bool usesExactDomain() const;

    // The content whose context this is, or null (none set, or gone).
    ScriptPlayer* getScriptPlayer() const;
    void setScriptPlayer(ScriptPlayer* content);

    // Whether code of this context may script what `other` owns (mode 0:
    // the path's boundary walk, 1: listeners and loader chains).
    bool canAccess(const SecurityContext* other, int32_t mode) const;
    // Neither context is script-3 content and both are SWF 8 or earlier:
    // always; else canAccess.
    bool canAccessContent(const SecurityContext* other) const;
    // May code of this context read what `target` holds: 1 allowed, 2
    // denied, 3 not yet known (a policy file is still loading), 4 denied by
    // policy files, 5 a localWithNetwork context reading non-remote data;
    // a target's access override passes through. Data contexts are decided
    // by the policy files `player` already knows (nothing is fetched).
    int32_t getAccessLevel(const SecurityContext* target, CorePlayer* player) const;

    // The URL of the content the context belongs to ("" until the content
    // loader sets it).
    const char* getUrl() const { return m_url.url.c_str() != nullptr ? m_url.url.c_str() : ""; }
    const UrlResolution& getUrlResolution() const { return m_url; }
    void setUrl(const char* url);

    // The URL the content presents: a child context's walks to its parent;
    // an imported context presents its identity URL.
    const UrlResolution& getTopUrlResolution() const;
    const char* getTopUrl() const;
    // The same walk, always the URL the content was loaded from.
    const UrlResolution& getTopLoadUrl() const;
    // A child context (content made from bytes at run time) presents its
    // parent's URL.
    void setParent(SecurityContext* parent);
    // An imported context presents the URL it was imported from.
    void setIdentityUrl(const UrlResolution& url);

    int32_t swfVersion() const { return m_swfVersion; }
    // A provisional context (made for a URL before its content was parsed)
    // takes the content's version over.
    void setSwfVersion(int32_t version);
    bool isAS3() const { return m_isAS3; }
    void setAS3(bool value) { m_isAS3 = value; }
    // The context stands for loaded data or media rather than code.
    bool isDataContext() const { return m_isDataContext; }
    void setDataContext(bool value) { m_isDataContext = value; }
    bool isProvisional() const { return m_isProvisional; }
    void setProvisional(bool value) { m_isProvisional = value; }
    // 0, or the access level every access to this context yields (1
    // allowed, anything else refused).
    int32_t accessOverride() const { return m_accessOverride; }
    void setAccessOverride(int32_t level) { m_accessOverride = level; }
    // Code of the context finds no level by number or level name.
    bool hidesLevels() const { return m_hidesLevels; }
    void setHidesLevels(bool value) { m_hidesLevels = value; }
    // A localTrusted context that may reach application content.
    void setMayAccessApplication(bool value) { m_mayAccessApplication = value; }
    // The table's sandbox choice moves the context to other domains.
    void setDomains(SandboxDomain* exactDomain, SandboxDomain* superDomain);

    // Security.allowDomain and allowInsecureDomain of SWF 8 and later
    // content, and "*" of any version.
    void addAllowedDomain(const UrlResolution& url, bool insecure);
    void addAllowAll(bool insecure);
    const AllowList& allowList() const { return m_allowList; }

    // Security.exactSettings: the context's own above SWF 7, else its
    // governing domain's; nothing changes once locked.
    bool getExactSettings() const;
    void setExactSettings(bool value);
    bool isExactSettingsLocked() const;
    void lockExactSettings();

    // The legacy global object of the context's code (made on first
    // request) and its registry of exported symbol names to classes.
    ScriptObject* globalObject() const { return m_globalObject.value(); }
    void setGlobalObject(ScriptObject* global);
    HeapScriptNameHashTable* classRegistry() const { return m_classRegistry; }
    void setClassRegistry(HeapScriptNameHashTable* registry) { m_classRegistry = registry; }

    // The next context of the player's table.
    SecurityContext* nextInTable() const { return m_next; }
    void setNextInTable(SecurityContext* next) { m_next = next; }

private:
    SecurityContext(SandboxDomain* exactDomain, SandboxDomain* superDomain);

    TXgc::GCMember<SandboxDomain> m_domain;
    TXgc::GCMember<SandboxDomain> m_superDomain;
    TXgc::GCMember<TXgc::GCWeakRef> m_content;
    TXgc::GCMember<SecurityContext> m_next;
    TXgc::GCMember<SecurityContext> m_parent;
    TXgc::RCMember<ScriptObject> m_globalObject;
    TXgc::GCMember<HeapScriptNameHashTable> m_classRegistry;
    UrlResolution m_url;
    UrlResolution m_identityUrl;
    AllowList m_allowList;
    int32_t m_swfVersion = 0;
    int32_t m_accessOverride = 0;
    bool m_isAS3 = false;
    bool m_isDataContext = false;
    bool m_isProvisional = false;
    bool m_hidesLevels = false;
    bool m_mayAccessApplication = false;
    bool m_exactSettings = false;
    bool m_exactSettingsLocked = false;
    bool m_inheritsParent = false;
    bool m_usesIdentityUrl = false;
};
