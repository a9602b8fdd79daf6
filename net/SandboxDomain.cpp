#include "net/SandboxDomain.h"

#include <strings.h>

#include <cstring>
#include <iterator>

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "net/DomainPolicy.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/security/UrlDomainKey.h"

namespace {

bool isHttpsUrl(const char* text) {
    return text != nullptr && strncasecmp(text, "https:", 6) == 0;
}

}  // namespace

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
    m_scriptObject = nullptr;
}

Nerith::ScriptInstance* SandboxDomain::scriptObject() const {
    return m_scriptObject != nullptr ? m_scriptObject->getAs<Nerith::ScriptInstance>() : nullptr;
}

void SandboxDomain::setScriptObject(Nerith::ScriptInstance* object) {
    m_scriptObject = object != nullptr ? TXgc::GCBase::of(this)->getWeakRef(object) : nullptr;
}

const char* SandboxDomain::sandboxTypeName(int32_t type) {
    static const char* const kNames[] = {"remote",       "localWithFile", "localWithNetwork",
                                         "localTrusted", "runtime",       "application"};
    return type >= 0 && type < 6 ? kNames[type] : nullptr;
}

void SandboxDomain::setUrlDomain(SecurityContextTable* table, const UrlResolution& url, bool exact,
                                 const DomainPolicy* policy) {
    m_table = table;
    m_url = url;
    m_isExact = exact;
    m_exactSettings = exact;
    m_policy = policy;
}

int SandboxDomain::containsUrl(const char* urlText, bool exact) const {
    if (urlText == nullptr || m_url.url.length() == 0)
        return 0;
    if (m_table != nullptr) {
        const bool isApplicationUrl = strcmp(urlText, m_table->applicationUrl()) == 0;
        if (m_isApplicationDomain || isApplicationUrl)
            return m_isApplicationDomain && isApplicationUrl ? 1 : 0;
    }
    if (m_policy != nullptr) {
        const int32_t answer = m_policy->urlInDomain(this, urlText, exact);
        if (answer == 0 || answer == 1)
            return answer;
    }
    if (m_url.kind != kUrlLocalFile)
        return isSameUrlDomain(urlText, m_url, exact) ? 1 : 0;
    UrlResolution other;
    return other.set(urlText) && other.kind == kUrlLocalFile ? 1 : 0;
}

bool SandboxDomain::canAccessDomain(const SandboxDomain* target, const AllowList* const* lists,
                                    int count) const {
    if (target == this)
        return true;
    if (target == nullptr)
        return false;
    if (m_isApplicationDomain)
        return true;
    if (target->m_isApplicationDomain)
        return false;
    const int32_t targetVerdict =
        target->m_policy != nullptr ? target->m_policy->targetVerdict(this, target) : 0;
    const int32_t accessorVerdict = m_policy != nullptr ? m_policy->accessorVerdict(this, target) : 0;
    if (targetVerdict >= 2)
        return false;
    if (accessorVerdict == 1)
        return true;
    if (accessorVerdict != 0)
        return false;
    if (targetVerdict == 1)
        return true;
    const char* targetUrl = target->m_url.url.c_str();
    const bool accessorSecure = m_isExact && isHttpsUrl(m_url.url.c_str());
    const bool targetSecure = m_isExact && isHttpsUrl(targetUrl);
    if (m_isExact && accessorSecure && containsUrl(targetUrl, m_isExact) == 1)
        return true;
    if (accessorSecure == targetSecure && containsUrl(targetUrl, true) == 1)
        return true;
    for (int index = 0; index < count; index++) {
        for (const AllowEntry& entry : *lists[index]) {
            if (m_isExact && targetSecure && !accessorSecure && !entry.insecure)
                continue;
            if (entry.wildcard)
                return true;
            if (m_type == SecurityContext::kRemote && containsUrl(entry.url.url.c_str(), m_isExact) == 1)
                return true;
        }
    }
    return false;
}

void SandboxDomain::addAllowedDomain(const UrlResolution& url, bool insecure) {
    AllowEntry entry;
    entry.url = url;
    entry.insecure = insecure;
    m_allowList.push_back(entry);
}

const char* SandboxDomain::MetaPolicy::nameOf(int32_t value) {
    static const char* const kNames[] = {"",    "all", "by-content-type", "by-ftp-filename", "master-only",
                                         "none"};
    return value >= 0 && value < int32_t(std::size(kNames)) ? kNames[value] : "";
}

void SandboxDomain::addWaitingTest(UrlAccessCheck* check) {
    m_legacyMatchChoice = kMatchPending;
    check->nextPending = nullptr;
    UrlAccessCheck** link = &m_waitingTests;
    while (*link != nullptr)
        link = &(*link)->nextPending;
    *link = check;
}

void SandboxDomain::releaseWaitingTests() {
    while (UrlAccessCheck* check = m_waitingTests) {
        m_waitingTests = check->nextPending;
        delete check;
    }
}
