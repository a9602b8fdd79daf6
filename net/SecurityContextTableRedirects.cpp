// The redirect rule: a local file that a local requester asked for may not
// turn, through a redirect, into another local file when the platform
// switches the rule on (an alias or link must not widen what local content
// reads).
#include <cstring>

#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"

bool SecurityContextTable::refusesFinalUrl(SecurityContext* requester, const UrlResolution& requested,
                                           const UrlResolution& final) const {
    if (!m_redirectRuleOn || requester == nullptr)
        return false;
    const SecurityContext::SandboxType sandbox = requester->getSandboxType();
    if (sandbox == SecurityContext::kRuntime || sandbox == SecurityContext::kApplication)
        return false;
    if (requester->getUrlResolution().kind != kUrlLocalFile || final.kind != kUrlLocalFile)
        return false;
    const char* asked = requested.url.c_str();
    const char* reached = final.url.c_str();
    return requested.kind != kUrlLocalFile ||
           std::strcmp(asked != nullptr ? asked : "", reached != nullptr ? reached : "") != 0;
}
