#include "net/SecurityContextTable.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "net/DomainPolicy.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/security/IPAddress.h"
#include "net/url/UrlResolution.h"

namespace {

bool isLocalKind(const UrlResolution& url) {
    return url.kind == kUrlLocalFile || url.kind == kUrlAppStorage;
}

bool startsWithHttps(const char* text) {
    while (text != nullptr && strncasecmp(text, "jar:", 4) == 0)
        text += 4;
    return text != nullptr && strncasecmp(text, "https:", 6) == 0;
}

bool sameText(const ZarvoString& a, const ZarvoString& b) {
    const char* left = a.c_str() != nullptr ? a.c_str() : "";
    const char* right = b.c_str() != nullptr ? b.c_str() : "";
    return strcmp(left, right) == 0;
}

// Matches "scheme:" (letters and digits), any slashes, a host and its
// slash at the start of the text: the length of the scheme and slashes and
// of the whole match, or false.
bool matchSchemeAndHost(const char* text, size_t* schemeEnd, size_t* matchEnd) {
    size_t at = 0;
    while (isalnum(static_cast<unsigned char>(text[at])))
        at++;
    if (at == 0 || text[at] != ':')
        return false;
    at++;
    while (text[at] == '/')
        at++;
    *schemeEnd = at;
    const size_t hostStart = at;
    while (text[at] != '\0' && text[at] != '/')
        at++;
    if (at == hostStart || text[at] != '/')
        return false;
    *matchEnd = at + 1;
    return true;
}

}  // namespace

SecurityContext* SecurityContextTable::getApplicationContext(TXgc::GC* gc) {
    if (m_applicationContext == nullptr) {
        SandboxDomain* domain = newSandboxDomain(gc, SecurityContext::kApplication, nullptr);
        domain->markApplicationDomain();
        m_applicationContext = SecurityContext::create(gc, domain);
        appendContext(m_applicationContext);
    }
    return m_applicationContext;
}

bool SecurityContextTable::isApplicationUrl(const char* text) const {
    const int32_t length = m_applicationUrl.length();
    return text != nullptr && length > 0 && strncmp(text, m_applicationUrl.c_str(), length) == 0;
}

SecurityContext* SecurityContextTable::getContext(TXgc::GC* gc, const UrlResolution& url, int32_t version,
                                                  bool isAS3, SandboxHint hint, ScriptPlayer* content) {
    return findOrCreateContext(gc, url, version, isAS3, false, hint, content);
}

SecurityContext* SecurityContextTable::getHostContext(TXgc::GC* gc, const UrlResolution& url) {
    return findOrCreateContext(gc, url, 5, false, true, kDefaultHint, nullptr);
}

SecurityContext* SecurityContextTable::getContextForUrl(TXgc::GC* gc, const UrlResolution& url) {
    return findOrCreateContext(gc, url, 5, false, false, kDefaultHint, nullptr);
}

SecurityContext* SecurityContextTable::getContextForContent(TXgc::GC* gc, const UrlResolution& url,
                                                            int32_t version) {
    SecurityContext* found = findOrCreateContext(gc, url, 0, false, false, kNoHint, nullptr);
    if (found != nullptr)
        return found;
    SecurityContext* made =
        findOrCreateContext(gc, url, version != 0 ? version : 5, false, false, kDefaultHint, nullptr);
    if (made != nullptr)
        made->setDataContext(true);
    return made;
}

void SecurityContextTable::takeOver(TXgc::GC* gc, SecurityContext* context, int32_t version, bool isAS3,
                                    SandboxHint hint, ScriptPlayer* content) {
    if (!(context->getSandboxDomain(2)->isApplicationDomain() && version < 7))
        context->setSwfVersion(version);
    context->setProvisional(false);
    context->setAS3(isAS3);
    if (content != nullptr)
        context->setScriptPlayer(content);
    const UrlResolution& url = context->getUrlResolution();
    if (context->getSandboxType() == SecurityContext::kLocalWithFile && hint == kNetworkHint) {
        context->setDomains(
            findOrCreateDomain(gc, url, SecurityContext::kLocalWithNetwork, true),
            version < 7 ? findOrCreateDomain(gc, url, SecurityContext::kLocalWithNetwork, false) : nullptr);
    }
    if (context->getSandboxType() == SecurityContext::kLocalTrusted && version >= 9) {
        const SecurityContext::SandboxType chosen = chooseSandboxType(url, version, hint);
        if (chosen != SecurityContext::kLocalTrusted)
            context->setDomains(findOrCreateDomain(gc, url, chosen, true), nullptr);
    }
}

SecurityContext* SecurityContextTable::chooseAmongFound(TXgc::GC* gc, SecurityContext* found,
                                                        const UrlResolution& url, int32_t version, bool isAS3,
                                                        bool provisional, SandboxHint hint,
                                                        ScriptPlayer* content) {
    const bool mayCreate = version != 0 && hint != kNoHint;
    if (provisional && !found->isProvisional())
        return found;
    if (!provisional && mayCreate && found->isProvisional()) {
        takeOver(gc, found, version, isAS3, hint, content);
        return found;
    }
    if (version != 0 && version != found->swfVersion()) {
        if (found->swfVersion() < version &&
            !(found->getSandboxDomain(2)->isApplicationDomain() && version < 7))
            found->setSwfVersion(version);
        return found;
    }
    if (mayCreate && isAS3 != found->isAS3())
        return nullptr;
    if (isLocalKind(url) && hint != kNoHint) {
        const SecurityContext::SandboxType type = found->getSandboxType();
        if ((hint == kDefaultHint && type == SecurityContext::kLocalWithNetwork) ||
            (hint == kNetworkHint && type == SecurityContext::kLocalWithFile))
            return nullptr;
    }
    return found;
}

SecurityContext* SecurityContextTable::findOrCreateContext(TXgc::GC* gc, const UrlResolution& url,
                                                           int32_t version, bool isAS3, bool provisional,
                                                           SandboxHint hint, ScriptPlayer* content) {
    if (isApplicationUrl(url.url.c_str()))
        return getApplicationContext(gc);
    for (SecurityContext* context = m_contexts; context != nullptr; context = context->nextInTable()) {
        if (!sameText(context->getUrlResolution().url, url.url) || context == m_applicationContext)
            continue;
        return chooseAmongFound(gc, context, url, version, isAS3, provisional, hint, content);
    }
    if (version == 0 || hint == kNoHint)
        return nullptr;
    return createContext(gc, url, chooseSandboxType(url, version, hint), content, version, isAS3,
                         provisional);
}

SecurityContext* SecurityContextTable::createContext(TXgc::GC* gc, const UrlResolution& url,
                                                     SecurityContext::SandboxType type, ScriptPlayer* content,
                                                     int32_t version, bool isAS3, bool provisional) {
    SandboxDomain* exact = findOrCreateDomain(gc, url, type, true);
    SandboxDomain* super = version < 7 ? findOrCreateDomain(gc, url, type, false) : nullptr;
    SecurityContext* context = SecurityContext::create(gc, url, exact, super, version, isAS3);
    context->setProvisional(provisional);
    if (content != nullptr)
        context->setScriptPlayer(content);
    appendContext(context);
    return context;
}

SecurityContext* SecurityContextTable::getDynamicContext(TXgc::GC* gc, SecurityContext* base, bool isData,
                                                         bool isAS3, ScriptPlayer* content) {
    const std::string text =
        std::string(base->getUrl()) + "/[[DYNAMIC]]/" + std::to_string(m_dynamicCounter++);
    UrlResolution url;
    url.url.assign(text.c_str());
    url.parse();
    SecurityContext* context =
        SecurityContext::create(gc, url, base->getSandboxDomain(2), nullptr, base->swfVersion(), isAS3);
    context->setParent(base);
    context->setDataContext(isData);
    if (content != nullptr)
        context->setScriptPlayer(content);
    appendContext(context);
    return context;
}

SecurityContext* SecurityContextTable::getImportContext(TXgc::GC* gc, SecurityContext* base,
                                                        const UrlResolution& importUrl, bool isData,
                                                        ScriptPlayer* content) {
    const char* baseText = base->getUrl();
    const char* importText = importUrl.url.c_str() != nullptr ? importUrl.url.c_str() : "";
    size_t baseScheme = 0;
    size_t baseEnd = 0;
    size_t importScheme = 0;
    size_t importEnd = 0;
    if (!matchSchemeAndHost(baseText, &baseScheme, &baseEnd) || baseEnd <= 4 ||
        !matchSchemeAndHost(importText, &importScheme, &importEnd) || importScheme < 5)
        return nullptr;
    const std::string text = std::string(baseText, baseEnd) + "[[IMPORT]]/" + (importText + importScheme);
    UrlResolution url;
    url.url.assign(text.c_str());
    url.parse();
    SecurityContext* found = findOrCreateContext(gc, url, 0, true, false, kNoHint, content);
    if (found != nullptr)
        return found;
    SecurityContext* context =
        SecurityContext::create(gc, url, base->getSandboxDomain(2), nullptr, base->swfVersion(), true);
    context->setIdentityUrl(importUrl);
    context->setDataContext(isData);
    if (content != nullptr)
        context->setScriptPlayer(content);
    appendContext(context);
    return context;
}

SecurityContext::SandboxType SecurityContextTable::chooseSandboxType(const UrlResolution& url,
                                                                     int32_t version, SandboxHint hint) {
    if (url.kind == kUrlApp)
        return SecurityContext::kApplication;
    if (!isLocalKind(url))
        return SecurityContext::kRemote;
    m_localSecurity.touched = true;
    m_localSecurity.frozen = true;
    if (!m_localSecurity.isEnforced())
        return SecurityContext::kLocalTrusted;
    if (url.kind == kUrlLocalFile && isTrustedLocalPath(url))
        return SecurityContext::kLocalTrusted;
    if (hint == kNetworkHint)
        return SecurityContext::kLocalWithNetwork;
    if (version > 7)
        return SecurityContext::kLocalWithFile;
    return m_legacyAction == kLegacyTrue ? SecurityContext::kLocalTrusted : SecurityContext::kLocalWithFile;
}

void SecurityContextTable::addTrustedLocalPath(const char* path) {
    // Kept in the form of a file URL's path (no leading separator, ":"
    // between names), which is what the paths are compared with.
    std::string form = path;
    if (!form.empty() && form[0] == '/') {
        form.erase(0, 1);
        std::replace(form.begin(), form.end(), '/', ':');
    }
    m_trustedPaths.push_back(std::move(form));
}

bool SecurityContextTable::isTrustedLocalPath(const UrlResolution& url) const {
    const char* path = url.path.c_str();
    if (path == nullptr)
        return false;
    for (const std::string& trusted : m_trustedPaths) {
        const bool folder = !trusted.empty() && trusted.back() == ':';
        if (folder ? strncmp(path, trusted.c_str(), trusted.size()) == 0 : trusted == path)
            return true;
    }
    return false;
}

SandboxDomain* SecurityContextTable::getPolicyDomain(TXgc::GC* gc, const char* urlText) {
    ZarvoString text(urlText != nullptr ? urlText : "");
    canonicalizeHostUrl(text);
    UrlResolution url;
    if (!url.set(text.c_str()) || (url.kind != kUrlHttp && url.kind != kUrlFtp))
        return nullptr;
    return findOrCreateDomain(gc, url, SecurityContext::kRemote, true);
}

SandboxDomain* SecurityContextTable::findOrCreateDomain(TXgc::GC* gc, const UrlResolution& url,
                                                        SecurityContext::SandboxType type, bool exact) {
    const char* text = url.url.c_str();
    for (SandboxDomain* domain = m_domains; domain != nullptr; domain = domain->nextInTable()) {
        if (domain->type() != type || domain->isExact() != exact || domain->containsUrl(text, exact) != 1)
            continue;
        if (exact && startsWithHttps(text) != startsWithHttps(domain->url().url.c_str()))
            continue;
        return domain;
    }
    SandboxDomain* domain = SandboxDomain::create(gc, type, nullptr);
    domain->setUrlDomain(this, url, exact, DomainPolicy::forSandboxType(type));
    appendDomain(domain);
    return domain;
}

SandboxDomain* SecurityContextTable::newSandboxDomain(TXgc::GC* gc, SecurityContext::SandboxType type,
                                                      SandboxDomain* enclosing) {
    SandboxDomain* domain = SandboxDomain::create(gc, type, enclosing);
    appendDomain(domain);
    return domain;
}

void SecurityContextTable::appendDomain(SandboxDomain* domain) {
    if (m_lastDomain != nullptr)
        m_lastDomain->setNextInTable(domain);
    else
        m_domains = domain;
    m_lastDomain = domain;
}

void SecurityContextTable::appendContext(SecurityContext* context) {
    if (m_lastContext != nullptr)
        m_lastContext->setNextInTable(context);
    else
        m_contexts = context;
    m_lastContext = context;
}

void SecurityContextTable::clearScriptCaches() {
    for (SandboxDomain* domain = m_domains; domain != nullptr; domain = domain->nextInTable())
        domain->clearScriptCaches();
}

void SecurityContextTable::reset() {
    for (SandboxDomain* domain = m_domains; domain != nullptr; domain = domain->nextInTable()) {
        domain->releaseWaitingTests();
        domain->detachTable();
    }
    m_applicationContext = nullptr;
    m_domains = nullptr;
    m_lastDomain = nullptr;
    m_contexts = nullptr;
    m_lastContext = nullptr;
}
