// Whether a URL stream of a content may start without a policy file: the
// answers that need no file come at once, the rest from the policy files.
#include <strings.h>

#include <cstring>

#include "net/DomainPolicy.h"
#include "net/PolicyFileManager.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/UrlAccessCheck.h"
#include "net/security/IPAddress.h"
#include "net/security/UrlDomainKey.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

namespace {

bool isSocketTarget(const char* url) {
    if (strncasecmp(url, "xmlsocket://", 12) != 0 && strncasecmp(url, "tlssocket://", 12) != 0)
        return false;
    ZarvoString host;
    int32_t port = -1;
    splitHostPort(url + 12, host, &port);
    return host.length() > 0 && port >= 1 && port <= 65535;
}

}  // namespace

void CorePlayer::checkUrlStreamSecurity(UrlAccessCheck* check) {
    if (check == nullptr)
        return;
    SecurityContext* requester = check->requester();
    if (requester == nullptr || requester->isApplicationContext()) {
        check->complete(1);
        return;
    }
    SandboxDomain* domain = requester->getSandboxDomain();
    const DomainPolicy* policy = domain != nullptr ? domain->policy() : nullptr;
    if (const int32_t verdict = policy != nullptr ? policy->streamRequestVerdict() : 0) {
        check->complete(verdict == 1 ? 1 : 0);
        return;
    }
    const SecurityContext::SandboxType type = requester->getSandboxType();
    // Application and runtime code reach every URL, as their domains'
    // policies say (also for a domain made without a URL, which has none);
    // the local file rules were applied when the load was asked for.
    if (type == SecurityContext::kApplication || type == SecurityContext::kRuntime ||
        type == SecurityContext::kLocalTrusted || type == SecurityContext::kLocalWithFile) {
        check->complete(1);
        return;
    }
    // A relative target resolves as the player resolves the requester's
    // URLs. A target that still has no scheme is refused: no rule below can
    // place it.
    UrlResolution target;
    if (hasScheme(check->targetUrl().c_str()))
        target.set(check->targetUrl().c_str());
    else
        target = resolveURLForContext(check->targetUrl().c_str(), requester);
    if (target.url.c_str() == nullptr || !hasScheme(target.url.c_str())) {
        check->complete(0);
        return;
    }
    if (target.url.c_str() != check->targetUrl()) {
        ZarvoString canonical(target.url.c_str());
        canonicalizeUrlHost(canonical);
        check->setTargetUrl(canonical.c_str());
    }
    const char* url = check->targetUrl().c_str();
    const bool socket = isSocketTarget(url);
    const bool network = isNetworkScheme(url);
    if (!socket && !network) {
        check->complete(type == SecurityContext::kLocalWithNetwork && target.kind == kUrlLocalFile ? 1 : 0);
        return;
    }
    if (type != SecurityContext::kLocalWithNetwork && network) {
        const bool secureUpgrade = check->domainMode != 0 && strncasecmp(url, "https:", 6) == 0 &&
                                   strncasecmp(check->requesterUrl().c_str(), "https:", 6) != 0;
        if (!secureUpgrade && isSameUrlDomain(url, requester->getUrlResolution(), check->domainMode != 0)) {
            check->complete(1);
            return;
        }
    }
    m_policyFiles.checkAccess(check);
}

int32_t CorePlayer::checkUrlStreamSecuritySync(SecurityContext* context, const char* url) {
    int32_t result = 0;
    auto* check = new UrlAccessCheck(
        this, context, url,
        [](UrlAccessCheck& done, int32_t verdict) { *done.resultCell = verdict == 1 ? 1 : 4; }, nullptr);
    check->isSynchronous = true;
    check->resultCell = &result;
    checkUrlStreamSecurity(check);
    // A check left undecided is still there, and is ours to delete.
    if (result == 3)
        delete check;
    return result;
}
