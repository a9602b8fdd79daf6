#include "net/url/provider/URLStreamLoader.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "content/ScriptPlayer.h"
#include "diagnostics/Telemetry.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/ScriptScheme.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"

namespace {

// The response URL as it is checked: with the query first asked for, and an
// "mhtml:" URL without its part after '!'.
std::string urlToCheck(const char* responseUrl, const UrlResolution& firstUrl) {
    std::string checked = responseUrl;
    const char* first = firstUrl.url.c_str();
    if (const char* query = first != nullptr ? std::strchr(first, '?') : nullptr) {
        checked = checked.substr(0, checked.find('?'));
        checked += query;
    }
    if (strncasecmp(checked.c_str(), "mhtml:", 6) == 0)
        checked = checked.substr(0, checked.find('!'));
    return checked;
}

bool startsWithNoCase(const char* text, const char* prefix) {
    return text != nullptr && prefix != nullptr && strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

bool sameNoCase(const ZarvoString& a, const ZarvoString& b) {
    return a.c_str() != nullptr && b.c_str() != nullptr && strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

URLStreamLoader::URLStreamLoader(CorePlayer* player)
    : GCRoot(player->gc()), m_player(player), m_provider(CocoaURLStreamProvider::create(player, this)) {}

void URLStreamLoader::setRequest(const URLStreamProvider::Request& request,
                                 std::unique_ptr<UrlStreamSecurity> requester) {
    m_provider->setRequest(request, std::move(requester));
}

bool URLStreamLoader::start() {
    return m_provider->start();
}

bool URLStreamLoader::isEndpointClosed() const {
    return m_provider->isClosed();
}

void URLStreamLoader::closeEndpoint() {
    if (!m_provider->isClosed())
        m_provider->close();
}

ScriptPlayer* URLStreamLoader::createTarget() {
    // Once found, the target is held by its handle: a content unloaded
    // meanwhile (a reset, an unloaded level) reads as none.
    if (m_targetHandle != nullptr)
        return m_targetHandle->content;
    const uint32_t flags = requestFlags();
    const UrlStreamSecurity* requester = m_provider->requester();
    if ((flags & kTargetRootContent) == 0 && !m_hasTargetValue)
        return nullptr;
    ScriptPlayer* target = m_player->contentForLoadTarget(flags, m_targetValue.atom(),
                                                          requester != nullptr ? requester->context() : nullptr);
    if (target == nullptr)
        return nullptr;
    m_targetHandle = target->getScriptPlayerHandle();
    m_targetHandle->count++;
    target->setLoaderOption(m_options.atStart);
    if (requester != nullptr && requester->givesRequesterContext())
        target->setSecurityContext(requester->context());
    return target;
}

ScriptPlayer* URLStreamLoader::prepareTarget() {
    ScriptPlayer* target = createTarget();
    const UrlStreamSecurity* requester = m_provider->requester();
    if (target != nullptr && target->securityContext() == nullptr && requester != nullptr)
        target->setSecurityContext(requester->context());
    return target;
}

uint32_t URLStreamLoader::requestFlags() const {
    return m_provider->request().flags;
}

ScriptPlayer* URLStreamLoader::getTarget() const {
    return m_targetHandle != nullptr ? m_targetHandle->content : nullptr;
}

URLStreamLoader::~URLStreamLoader() {
    ScriptPlayerHandle::release(m_targetHandle);
}

void URLStreamLoader::setTargetValue(ScriptAtom target) {
    m_targetValue.assign(target);
    m_hasTargetValue = true;
}

bool URLStreamLoader::mayStart() {
    if (isEndpointClosed())
        return false;
    if (prepareTarget() == nullptr) {
        closeEndpoint();
        return false;
    }
    return true;
}

void URLStreamLoader::onOpen(int64_t) {
    // A content learns its length from its own header. A loader that names
    // no content (a policy file, a query) takes the bytes itself.
    if (isEndpointClosed())
        return;
    if (fillsContent() && !m_player->onLoaderOpen(this))
        return;
    tellLoadStart();
}

bool URLStreamLoader::fillsContent() const {
    return m_hasTargetValue || (requestFlags() & kTargetRootContent) != 0;
}

bool URLStreamLoader::checkResponseUrl(const char* url) {
    if (isEndpointClosed())
        return true;
    const UrlStreamSecurity* requester = m_provider->requester();
    if (requester != nullptr && requester->refusesScriptSchemes() && isScriptScheme(url)) {
        onError();
        return false;
    }
    ScriptPlayer* target = createTarget();
    if (target == nullptr)
        return true;
    const std::string checked = urlToCheck(url, m_provider->firstUrl());
    if (hasPathTraversal(checked.c_str(), true)) {
        onError();
        return false;
    }
    m_player->onLoaderUrl(this, checked.c_str());
    if (requester == nullptr)
        return true;
    if (requester->checksFinalUrl())
        return checkResponseUrlAccess(requester->context(), checked.c_str());
    UrlResolution resolved;
    if (!resolved.set(checked.c_str()) || !passesLocalRules(resolved)) {
        onError();
        return false;
    }
    return true;
}

bool URLStreamLoader::passesLocalRules(const UrlResolution& checked) {
    const UrlStreamSecurity* requester = m_provider->requester();
    SecurityContext* context = requester->context();
    if (!requester->appliesLocalRules() || context == nullptr)
        return true;
    const int32_t sandbox = context->getSandboxType();
    SecurityContextTable& table = m_player->securityContexts();
    if (checked.kind == kUrlLocalFile) {
        // Remote content reads no local files (this player has no host page
        // whose context could make other content count as remote).
        return sandbox != SecurityContext::kRemote || context->isApplicationContext() ||
               !table.localSecurity().isEnforced();
    }
    if (checked.kind != kUrlHttp)
        return true;
    // The settings service's pages answer only content of the service's
    // own host, whose URLs are the application's context.
    UrlResolution service;
    if (!service.set(table.applicationUrl()) || !sameNoCase(checked.host, service.host) ||
        !startsWithNoCase(checked.path.c_str(), service.path.c_str()))
        return true;
    return context->isApplicationContext() || sameNoCase(context->getUrlResolution().host, service.host);
}

void URLStreamLoader::passResponseHeaders(const HttpHeaders&, int32_t) {
    // A content keeps no response headers yet.
}

void URLStreamLoader::runAccessCheck(UrlAccessCheck* check) {
    m_pendingCheck = check;
    check->setHolder(&m_pendingCheck);
    m_player->checkUrlStreamSecurity(check);
}

std::string URLStreamLoader::responseUrlToCheck(const char* url) const {
    return urlToCheck(url, m_provider->firstUrl());
}

bool URLStreamLoader::checkResponseUrlAccess(SecurityContext* requester, const char* checkedUrl) {
    auto* check = new UrlAccessCheck(m_player, requester, checkedUrl, onResponseAccessVerdict, this);
    check->domainMode = requester == nullptr || requester->usesExactDomain() ? 1 : 2;
    runAccessCheck(check);
    return !isEndpointClosed();
}

bool URLStreamLoader::holdWhileChecking(const uint8_t* bytes, int32_t length) {
    if (m_pendingCheck == nullptr)
        return false;
    if (bytes == nullptr)
        m_completionHeld = true;
    else if (length > 0)
        m_heldBytes.insert(m_heldBytes.end(), bytes, bytes + length);
    return true;
}

URLStreamLoader* URLStreamLoader::loaderOfVerdict(UrlAccessCheck& check) {
    auto* loader = static_cast<URLStreamLoader*>(check.owner());
    if (loader == nullptr)
        return nullptr;
    return loader->isEndpointClosed() ? nullptr : loader;
}

void URLStreamLoader::onResponseAccessVerdict(UrlAccessCheck& check, int32_t verdict) {
    URLStreamLoader* loader = loaderOfVerdict(check);
    if (loader == nullptr)
        return;
    if (verdict != 1) {
        loader->onSecurityFailure();
        loader->onError();
        return;
    }
    std::vector<uint8_t> held;
    held.swap(loader->m_heldBytes);
    if (!held.empty())
        loader->onData(held.data(), int32_t(held.size()));
    if (loader->m_completionHeld) {
        loader->m_completionHeld = false;
        loader->onComplete();
    }
}

void URLStreamLoader::onData(const uint8_t* bytes, int32_t length) {
    if (holdWhileChecking(bytes, length))
        return;
    if (isEndpointClosed() || m_player->isClosing() || m_player->isTearingDown())
        return;
    TelemetrySpan span(m_player->telemetry(), ".network.loader.receive", std::to_string(m_provider->id()));
    m_player->onLoaderData(this, bytes, length);
    tellLoadProgress();
}

void URLStreamLoader::onComplete() {
    if (holdWhileChecking(nullptr, 0))
        return;
    if (!isEndpointClosed()) {
        TelemetrySpan span(m_player->telemetry(), ".network.loader.close");
        tellHttpStatus();
        if (!m_player->isClosing())
            m_player->onLoaderClosed(this);
        tellLoadEnd(endsInError());
        closeEndpoint();
    }
    m_provider->releaseRequestData();
}

void URLStreamLoader::onError() {
    if (!isEndpointClosed()) {
        tellHttpStatus();
        m_player->onLoaderError(this);
        tellLoadEnd(true);
    }
    closeEndpoint();
    m_provider->releaseRequestData();
}

void URLStreamLoader::reset() {
    m_listener.reset();
    ScriptPlayerHandle::release(m_targetHandle);
    m_targetHandle = nullptr;
}

void URLStreamLoader::release() {
    if (m_pendingCheck != nullptr)
        m_pendingCheck->forgetOwner();
    delete this;
}
