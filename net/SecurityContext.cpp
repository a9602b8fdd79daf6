#include "net/SecurityContext.h"

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptNameTable.h"
#include "net/SandboxDomain.h"
#include "player/CorePlayer.h"

SecurityContext* SecurityContext::create(TXgc::GC* gc, SandboxDomain* domain) {
    return new (gc, kAllocFlags) SecurityContext(domain, nullptr);
}

SecurityContext* SecurityContext::create(TXgc::GC* gc, const UrlResolution& url, SandboxDomain* exactDomain,
                                         SandboxDomain* superDomain, int32_t swfVersion, bool isAS3) {
    SecurityContext* context = new (gc, kAllocFlags) SecurityContext(exactDomain, superDomain);
    context->m_url = url;
    context->m_isAS3 = isAS3;
    context->setSwfVersion(swfVersion);
    return context;
}

SecurityContext* SecurityContext::createApplicationContext(TXgc::GC* gc) {
    SandboxDomain* domain = SandboxDomain::create(gc, kApplication, nullptr);
    domain->markApplicationDomain();
    return create(gc, domain);
}

SecurityContext::SecurityContext(SandboxDomain* exactDomain, SandboxDomain* superDomain) {
    m_domain = exactDomain;
    m_superDomain = superDomain;
}

SecurityContext::~SecurityContext() = default;

void SecurityContext::setGlobalObject(ScriptObject* global) { m_globalObject.set(this, global); }

void SecurityContext::setSwfVersion(int32_t version) {
    m_swfVersion = version;
    m_exactSettings = version > 7;
}

void SecurityContext::setDomains(SandboxDomain* exactDomain, SandboxDomain* superDomain) {
    m_domain = exactDomain;
    m_superDomain = superDomain;
}

bool SecurityContext::usesExactDomain() const {
    return m_domain->isApplicationDomain() || m_swfVersion >= 7 || m_superDomain == nullptr;
}

SandboxDomain* SecurityContext::getSandboxDomain(int which) const {
    if (which == 1)
        return m_superDomain;
    if (which == 2)
        return m_domain;
    return usesExactDomain() ? m_domain.get() : m_superDomain.get();
}

SecurityContext::SandboxType SecurityContext::getSandboxType() const {
    return getSandboxDomain()->type();
}

const char* SecurityContext::getSandboxTypeName() const {
    return SandboxDomain::sandboxTypeName(getSandboxType());
}

bool SecurityContext::isApplicationContext() const {
    return m_domain->isApplicationDomain();
}

ScriptPlayer* SecurityContext::getScriptPlayer() const {
    return m_content != nullptr ? m_content->getAs<ScriptPlayer>() : nullptr;
}

void SecurityContext::setScriptPlayer(ScriptPlayer* content) {
    m_content = content != nullptr ? TXgc::GCBase::of(this)->getWeakRef(content) : nullptr;
}

void SecurityContext::setUrl(const char* url) {
    if (url == nullptr) {
        m_url.clear();
        return;
    }
    m_url.url.assign(url);
    m_url.parse();
}

const UrlResolution& SecurityContext::getTopUrlResolution() const {
    const SecurityContext* top = this;
    while (top->m_inheritsParent && top->m_parent != nullptr)
        top = top->m_parent;
    return top->m_usesIdentityUrl ? top->m_identityUrl : top->m_url;
}

const char* SecurityContext::getTopUrl() const {
    const char* text = getTopUrlResolution().url.c_str();
    return text != nullptr ? text : "";
}

const UrlResolution& SecurityContext::getTopLoadUrl() const {
    const SecurityContext* top = this;
    while (top->m_inheritsParent && top->m_parent != nullptr)
        top = top->m_parent;
    return top->m_url;
}

void SecurityContext::setParent(SecurityContext* parent) {
    m_parent = parent;
    m_inheritsParent = parent != nullptr;
}

void SecurityContext::setIdentityUrl(const UrlResolution& url) {
    m_identityUrl = url;
    m_usesIdentityUrl = true;
}

bool SecurityContext::canAccess(const SecurityContext* other, int32_t mode) const {
    (void)mode;
    if (other == this)
        return true;
    if (other == nullptr)
        return false;
    if (other->m_accessOverride != 0)
        return other->m_accessOverride == 1;
    const bool bySuperDomain = !m_domain->isApplicationDomain() && !other->m_domain->isApplicationDomain() &&
                               m_swfVersion <= 6 && other->m_swfVersion <= 6 && m_superDomain != nullptr &&
                               other->m_superDomain != nullptr;
    const SandboxDomain* mine = bySuperDomain ? m_superDomain.get() : m_domain.get();
    const SandboxDomain* theirs = bySuperDomain ? other->m_superDomain.get() : other->m_domain.get();
    if (mine == nullptr || theirs == nullptr)
        return false;
    if (mine == theirs)
        return !(mine->type() == kLocalWithFile && m_isProvisional);
    if (m_domain->isApplicationDomain())
        return true;
    if (other->m_domain->isApplicationDomain())
        return false;
    if (other->m_isDataContext)
        return true;
    const SandboxType from = mine->type();
    const SandboxType to = theirs->type();
    if (from == kLocalTrusted)
        return to != kApplication || m_mayAccessApplication;
    if (from == kLocalWithFile && to == kRemote)
        return false;
    if ((from == kLocalWithNetwork && to == kLocalWithFile) ||
        (from == kLocalWithFile && to == kLocalWithNetwork))
        return false;
    // Remote content never scripts a localWithFile SWF, whatever that SWF
    // allowed.
    if (from == kRemote && to == kLocalWithFile)
        return false;
    const AllowList* lists[2] = {&other->m_allowList, &theirs->allowList()};
    return mine->canAccessDomain(theirs, lists, other->m_swfVersion <= 7 ? 2 : 1);
}

int32_t SecurityContext::getAccessLevel(const SecurityContext* target, CorePlayer* player) const {
    if (target == nullptr)
        return 2;
    if (target->accessOverride() != 0)
        return target->accessOverride();
    if (!target->isDataContext())
        return canAccess(target, 1) ? 1 : 2;
    if (getSandboxType() == kLocalWithNetwork && target->getSandboxType() != kRemote)
        return 5;
    return player->checkUrlStreamSecuritySync(const_cast<SecurityContext*>(this), target->getUrl());
}

bool SecurityContext::canAccessContent(const SecurityContext* other) const {
    if (other != nullptr && !m_isAS3 && !other->m_isAS3 && m_swfVersion <= 8 && other->m_swfVersion <= 8)
        return true;
    return canAccess(other, 1);
}

void SecurityContext::addAllowedDomain(const UrlResolution& url, bool insecure) {
    AllowEntry entry;
    entry.url = url;
    entry.insecure = insecure;
    m_allowList.push_back(entry);
}

void SecurityContext::addAllowAll(bool insecure) {
    AllowEntry entry;
    entry.wildcard = true;
    entry.insecure = insecure;
    m_allowList.push_back(entry);
}

bool SecurityContext::getExactSettings() const {
    return m_swfVersion > 7 ? m_exactSettings : getSandboxDomain()->exactSettings();
}

void SecurityContext::setExactSettings(bool value) {
    if (m_swfVersion > 7) {
        if (!m_exactSettingsLocked)
            m_exactSettings = value;
    } else {
        getSandboxDomain()->setExactSettings(value);
    }
}

bool SecurityContext::isExactSettingsLocked() const {
    return m_swfVersion > 7 ? m_exactSettingsLocked : getSandboxDomain()->isExactSettingsLocked();
}

void SecurityContext::lockExactSettings() {
    if (m_swfVersion > 7)
        m_exactSettingsLocked = true;
    else
        getSandboxDomain()->lockExactSettings();
}
