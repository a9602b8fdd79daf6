// SecurityContextTable: every security context and security domain of a
// player. The player embeds it, and as part of the player's root it keeps
// its contexts and domains alive. It chooses the sandbox of a content from
// its URL, SWF version and FileAttributes flags, finds the context or domain
// of a URL before it makes a new one, and holds the application's context,
// made on first use.
#pragma once

#include <string>
#include <vector>

#include "net/SecurityContext.h"
#include "player/util/ZarvoString.h"

class CorePlayer;
class CTGlobals;
class SandboxDomain;
class ScriptPlayer;
class UrlResolution;

namespace TXgc {
class GC;
}

// Whether local content is confined to its sandbox unless trusted. Once a
// local content was classified the switch no longer changes.
struct LocalSecurityEnforcement {
    bool enforce = true;
    bool touched = false;
    bool frozen = false;

    void set(bool value) {
        touched = true;
        if (!frozen)
            enforce = value;
    }
    bool isEnforced() const { return enforce; }
};

class SecurityContextTable {
public:
    // The FileAttributes hint of a content: 2 asks for network use.
    enum SandboxHint : int32_t { kNoHint = 0, kDefaultHint = 1, kNetworkHint = 2 };
    // The sandbox of SWF 7 and earlier local content: "LocalFileLegacyAction"
    // true gives localTrusted, false or absent localWithFile.
    enum LegacyAction : int32_t { kLegacyAbsent = 0, kLegacyFalse = 2, kLegacyTrue = 3 };

    SecurityContextTable(CorePlayer* owner, CTGlobals* globals) : m_owner(owner), m_globals(globals) {}
    SecurityContextTable(const SecurityContextTable&) = delete;
    SecurityContextTable& operator=(const SecurityContextTable&) = delete;

    // The application's context, made in the collector on first use.
    SecurityContext* getApplicationContext(TXgc::GC* gc);
    // The URL of the player's own service; texts that start with it belong
    // to the application's context.
    const char* applicationUrl() const { return m_applicationUrl.c_str(); }
    void setApplicationUrl(const char* url) { m_applicationUrl.assign(url); }

    // ---- Contexts of URLs ----
    // The context of a loaded SWF, found or made; null where one URL would
    // mix localWithFile and localWithNetwork, or script-3 and older content.
    SecurityContext* getContext(TXgc::GC* gc, const UrlResolution& url, int32_t version, bool isAS3,
                                SandboxHint hint, ScriptPlayer* content);
    // The host page's context: provisional until a content of the URL
    // takes it over.
    SecurityContext* getHostContext(TXgc::GC* gc, const UrlResolution& url);
    SecurityContext* getContextForUrl(TXgc::GC* gc, const UrlResolution& url);
    // The context of loaded data or media (version 0: 5).
    SecurityContext* getContextForContent(TXgc::GC* gc, const UrlResolution& url, int32_t version);
    // The search and, when version and hint are not 0, the making.
    SecurityContext* findOrCreateContext(TXgc::GC* gc, const UrlResolution& url, int32_t version, bool isAS3,
                                         bool provisional, SandboxHint hint, ScriptPlayer* content);
    SecurityContext* createContext(TXgc::GC* gc, const UrlResolution& url, SecurityContext::SandboxType type,
                                   ScriptPlayer* content, int32_t version, bool isAS3, bool provisional);
    // Content made from bytes at run time gets a child context of the base
    // at "<base URL>/[[DYNAMIC]]/<n>", in the base's exact domain.
    SecurityContext* getDynamicContext(TXgc::GC* gc, SecurityContext* base, bool isData, bool isAS3,
                                       ScriptPlayer* content);
    // Content imported into the base's domain gets a URL of its own there:
    // the base's scheme and host, "[[IMPORT]]/", the import's host and
    // path; null when either URL has no host part.
    SecurityContext* getImportContext(TXgc::GC* gc, SecurityContext* base, const UrlResolution& importUrl,
                                      bool isData, ScriptPlayer* content);
    SecurityContext::SandboxType chooseSandboxType(const UrlResolution& url, int32_t version,
                                                   SandboxHint hint);
    SandboxDomain* findOrCreateDomain(TXgc::GC* gc, const UrlResolution& url,
                                      SecurityContext::SandboxType type, bool exact);
    // The remote exact domain of a policy file's URL (a text without a
    // scheme counts as http), or null when it is no http or ftp URL.
    SandboxDomain* getPolicyDomain(TXgc::GC* gc, const char* urlText);

    // ---- The redirect rule (SecurityContextTableRedirects.cpp) ----
    // The platform's switch for the rule; off unless the embedding turns it
    // on.
    bool redirectRuleOn() const { return m_redirectRuleOn; }
    void setRedirectRuleOn(bool on) { m_redirectRuleOn = on; }
    // Whether the rule refuses a load's final URL: with the switch on, a
    // local-file requester outside the runtime and application sandboxes
    // whose local-file load ended at another file than it asked for.
    bool refusesFinalUrl(SecurityContext* requester, const UrlResolution& requested,
                         const UrlResolution& final) const;

    // ---- Local security settings ----
    LocalSecurityEnforcement& localSecurity() { return m_localSecurity; }
    void setLegacyAction(LegacyAction action) { m_legacyAction = action; }
    // Local paths (or folders, ending in "/") whose content is trusted: a
    // path from the root ("/data/games/") or in the form a file URL's path
    // takes ("data:games:").
    void addTrustedLocalPath(const char* path);
    bool isTrustedLocalPath(const UrlResolution& url) const;
    // A local sandbox was kept from reaching out (mode 0: a request). The
    // record is what the local security settings show the user; kept in
    // order.
    struct LocalViolation {
        std::string fromUrl;
        std::string toUrl;
        int32_t mode;
        int32_t swfVersion;
    };
    void reportLocalViolation(const char* fromUrl, const char* toUrl, int32_t mode, int32_t swfVersion) {
        m_localViolations.push_back({fromUrl != nullptr ? fromUrl : "", toUrl != nullptr ? toUrl : "", mode,
                                     swfVersion});
    }
    const std::vector<LocalViolation>& localViolations() const { return m_localViolations; }

    // ---- Records made directly ----
    // A new domain record of the player without a URL, inside `enclosing`
    // (none for a top domain), entered in the table.
    SandboxDomain* newSandboxDomain(TXgc::GC* gc, SecurityContext::SandboxType type,
                                    SandboxDomain* enclosing);
    // The first record of the player's list (the rest through
    // SandboxDomain::nextInTable).
    SandboxDomain* firstSandboxDomain() const { return m_domains; }
    SecurityContext* firstContext() const { return m_contexts; }
    // Every record forgets what script made for it (the script core ends).
    void clearScriptCaches();
    // Forgets every context and domain (the player's stop).
    void reset();

    CorePlayer* owner() const { return m_owner; }
    CTGlobals* globals() const { return m_globals; }

private:
    void appendDomain(SandboxDomain* domain);
    void appendContext(SecurityContext* context);
    // A provisional context becomes the context of its content.
    void takeOver(TXgc::GC* gc, SecurityContext* context, int32_t version, bool isAS3, SandboxHint hint,
                  ScriptPlayer* content);
    SecurityContext* chooseAmongFound(TXgc::GC* gc, SecurityContext* found, const UrlResolution& url,
                                      int32_t version, bool isAS3, bool provisional, SandboxHint hint,
                                      ScriptPlayer* content);
    bool isApplicationUrl(const char* text) const;

    CorePlayer* m_owner;
    CTGlobals* m_globals;
    SecurityContext* m_applicationContext = nullptr;
    // Both lists in creation order; the heads keep the records alive.
    SandboxDomain* m_domains = nullptr;
    SandboxDomain* m_lastDomain = nullptr;
    SecurityContext* m_contexts = nullptr;
    SecurityContext* m_lastContext = nullptr;
    ZarvoString m_applicationUrl{"https://settings.zarvo.invalid/"};
    LocalSecurityEnforcement m_localSecurity;
    bool m_redirectRuleOn = false;
    LegacyAction m_legacyAction = kLegacyAbsent;
    std::vector<std::string> m_trustedPaths;
    std::vector<LocalViolation> m_localViolations;
    int32_t m_dynamicCounter = 1;
};
