// Whether content may script its host page or navigate its window, whether
// one legacy object may touch another, and the small per-context
// permissions.
#include <strings.h>

#include <cstring>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "legacy/ScriptObject.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"

namespace {

enum ScriptAccessMode : int32_t { kAccessAlways = 1, kAccessNever = 2, kAccessSameDomain = 3 };

enum Verdict { kDeny, kAllow, kDenyAndLog };

// Script access between a requester and a host page of different sandboxes
// (not both remote): [requester][host page], "sameDomain" then "always".
// Rows and columns: local-with-file, local-trusted, remote; a
// local-with-network requester is the second row.
Verdict scriptAccessAcrossSandboxes(SecurityContext::SandboxType requester, SecurityContext::SandboxType host,
                                    bool always) {
    const auto column = [](SecurityContext::SandboxType type) {
        switch (type) {
            case SecurityContext::kLocalWithFile:
                return 0;
            case SecurityContext::kLocalTrusted:
                return 1;
            case SecurityContext::kRemote:
                return 2;
            default:
                return -1;
        }
    };
    int row = -1;
    if (requester == SecurityContext::kLocalWithFile)
        row = 0;
    else if (requester == SecurityContext::kLocalWithNetwork)
        row = 1;
    else if (requester == SecurityContext::kRemote)
        row = 2;
    const int col = column(host);
    if (row < 0 || col < 0)
        return kDeny;
    static const Verdict kTable[3][3][2] = {
        {{kDenyAndLog, kDenyAndLog}, {kDeny, kAllow}, {kDenyAndLog, kDenyAndLog}},
        {{kDeny, kDeny}, {kDeny, kAllow}, {kDeny, kAllow}},
        {{kDeny, kDenyAndLog}, {kDeny, kAllow}, {kDeny, kDeny}},
    };
    return kTable[row][col][always ? 1 : 0];
}

bool isApplicationSandbox(const SecurityContext* context) {
    const SandboxDomain* domain = context != nullptr ? context->getSandboxDomain() : nullptr;
    return domain != nullptr && domain->isApplication();
}

}  // namespace

int32_t CorePlayer::getHostPageURL(int32_t* status, ZarvoString* url) {
    *status = 1;
    if (url != nullptr)
        url->clear();
    return 1;
}

int32_t CorePlayer::getHostPageURLForNavigation(int32_t* status, ZarvoString* url) {
    return getHostPageURL(status, url);
}

void CorePlayer::getHostSecurityContext(int32_t* status, SecurityContext** context, bool forNavigation) {
    *context = nullptr;
    ZarvoString url;
    if (forNavigation)
        getHostPageURLForNavigation(status, &url);
    else
        getHostPageURL(status, &url);
    if (*status != 0 || url.c_str() == nullptr)
        return;
    UrlResolution parsed;
    if (parsed.set(url.c_str()))
        *context = m_securityContexts.getContextForUrl(m_gc, parsed);
}

bool CorePlayer::checkScriptAccess(SecurityContext* context, bool forNavigation) {
    if (context == nullptr)
        return false;
    if (context->isApplicationContext())
        return true;
    if (m_allowNetworking != 0)
        return false;
    const int32_t mode = m_allowScriptAccess == 0 ? kAccessSameDomain : m_allowScriptAccess;
    if (mode == kAccessNever)
        return false;
    const SecurityContext::SandboxType requester = context->getSandboxType();
    if (requester == SecurityContext::kLocalTrusted)
        return true;
    int32_t status = 0;
    SecurityContext* host = nullptr;
    getHostSecurityContext(&status, &host, forNavigation);
    if (status == 1) {
        if (forNavigation || requester != SecurityContext::kLocalWithFile)
            return true;
        m_securityContexts.reportLocalViolation(context->getTopUrl(), "<unknown>", 0, context->swfVersion());
        return false;
    }
    if (status != 0 || host == nullptr)
        return false;
    const char* requesterUrl = context->getUrl();
    const char* hostUrl = host->getUrl();
    if (strcmp(requesterUrl, hostUrl) == 0) {
        return forNavigation ||
               (requester != SecurityContext::kLocalWithFile && requester != SecurityContext::kLocalWithNetwork);
    }
    const SecurityContext::SandboxType hostType = host->getSandboxType();
    const bool always = mode == kAccessAlways;
    if (requester == SecurityContext::kRemote && hostType == SecurityContext::kRemote) {
        if (always)
            return true;
        if (!isNetworkScheme(requesterUrl) || !isNetworkScheme(hostUrl))
            return false;
        if (strncasecmp(hostUrl, "https:", 6) == 0 && strncasecmp(requesterUrl, "https:", 6) != 0)
            return false;
        return isSameDomain(requesterUrl, hostUrl, true);
    }
    if (forNavigation)
        return always || requester == hostType;
    switch (scriptAccessAcrossSandboxes(requester, hostType, always)) {
        case kAllow:
            return true;
        case kDenyAndLog:
            m_securityContexts.reportLocalViolation(context->getTopUrl(), host->getTopUrl(), 0,
                                                    context->swfVersion());
            return false;
        case kDeny:
            return false;
    }
    return false;
}

int32_t CorePlayer::decideLegacyDomainMatch(UrlAccessCheck* check) {
    if (check == nullptr)
        return 0;
    if (m_closing || m_quitRequested) {
        delete check;
        return 0;
    }
    SecurityContext* requester = check->requester();
    SandboxDomain* domain = requester != nullptr ? requester->getSandboxDomain() : nullptr;
    const bool eligible = domain != nullptr && requester->getSandboxType() != SecurityContext::kLocalWithNetwork &&
                          check->domainMode == 2 &&
                          isSameDomain(check->requesterUrl().c_str(), check->targetUrl().c_str(), false);
    if (!eligible) {
        check->complete(0);
        return 1;
    }
    switch (m_globals->admin.legacyDomainMatching) {
        case SandboxDomain::kMatchDenied:
            check->complete(0);
            return 1;
        case SandboxDomain::kMatchAllowed:
            check->complete(1);
            return 1;
        default:
            break;
    }
    switch (domain->legacyMatchChoice()) {
        case SandboxDomain::kMatchDenied:
            check->complete(0);
            return 1;
        case SandboxDomain::kMatchAllowed:
            check->complete(1);
            return 1;
        case SandboxDomain::kMatchPending:
            domain->addWaitingTest(check);
            return 1;
        default:
            // No prompt can be shown on this platform: the test waits for a
            // choice that only an embedder can make.
            domain->addWaitingTest(check);
            return 1;
    }
}

int CorePlayer::canAccess(ScriptObject* object, int mode) {
    SecurityContext* own = object != nullptr ? object->securityContext() : nullptr;
    if (own == m_currentSecurityContext)
        return 1;
    return canAccessDetailed(object, mode) ? 1 : 0;
}

bool CorePlayer::canAccessDetailed(ScriptObject* object, int mode) {
    if (mode == 2 || object == nullptr)
        return true;
    ScriptThread* timeline = object->getScriptThread();
    ScriptPlayer* movie = timeline != nullptr ? timeline->scriptPlayer() : nullptr;
    if (m_actionContext != nullptr && m_actionContext->swfVersion < 6 && timeline != nullptr &&
        (movie == nullptr || movie->getSwfVersion() < 6))
        return true;
    if (mode == 0 && movie != nullptr && timeline == movie)
        return true;
    if (m_currentSecurityContext == nullptr)
        return true;
    return m_currentSecurityContext->canAccess(object->securityContext(), 1);
}

SecurityContext* CorePlayer::getRootSecurityContext() {
    ScriptObject* root = m_rootPlayer != nullptr ? m_rootPlayer->legacyObject() : nullptr;
    return root != nullptr ? root->securityContext() : nullptr;
}

bool CorePlayer::isRootFromMakerDomain() {
    SecurityContext* root = getRootSecurityContext();
    const SandboxDomain* domain = root != nullptr ? root->getSandboxDomain() : nullptr;
    if (domain == nullptr || domain->type() != SecurityContext::kRemote)
        return false;
    const char* host = domain->url().getHostForDomain().c_str();
    const char* suffix = m_globals->config.makerDomainSuffix;
    const size_t length = host != nullptr ? strlen(host) : 0;
    const size_t suffixLength = strlen(suffix);
    return length > suffixLength && strcmp(host + length - suffixLength, suffix) == 0;
}

bool CorePlayer::isDeviceFontEnumerationDisabled(SecurityContext* context) {
    if (isApplicationSandbox(context))
        return false;
    return m_globals->admin.disableDeviceFontEnumeration;
}

bool CorePlayer::allowsThirdPartyStorage(SecurityContext* /*context*/) {
    return true;
}

bool CorePlayer::isLocalStorageAllowed(SecurityContext* context) {
    if (context == nullptr)
        return false;
    if (context->isApplicationContext() || strncasecmp(context->getUrl(), "file:", 5) == 0)
        return true;
    // Without a root movie there is no other party.
    SecurityContext* root = getRootSecurityContext();
    if (root == nullptr || root == context || root->getSandboxDomain() == context->getSandboxDomain())
        return true;
    return allowThirdPartyLSOAccess();
}

bool CorePlayer::allowThirdPartyLSOAccess() {
    if (SecurityContext* global = m_globalSecurityContext) {
        const SecurityContext::SandboxType type = global->getSandboxType();
        if (global->isApplicationContext() || type == SecurityContext::kApplication ||
            type == SecurityContext::kRuntime || type == SecurityContext::kLocalTrusted ||
            type == SecurityContext::kLocalWithNetwork)
            return true;
    }
    return allowsThirdPartyStorage(m_globalSecurityContext);
}

int32_t CorePlayer::requestSecurityDialog(const char* /*path*/, const char* /*message*/, bool /*flag*/) {
    return 1;
}
