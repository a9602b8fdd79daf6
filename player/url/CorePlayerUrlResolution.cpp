// The player's resolution of URL texts: against the requesting content's
// top URL, or the root content's URL, or the base the embedder set.
#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

void CorePlayer::setBaseUrlOverride(const char* text) {
    if (text == nullptr)
        m_baseUrlOverride.clear();
    else
        m_baseUrlOverride.assign(text);
}

UrlResolution CorePlayer::resolveURL(const char* url, SecurityContext* context) {
    if (context != nullptr && !m_resolveAgainstRoot)
        return resolveAgainst(url, context->getTopUrlResolution());
    if (m_baseUrlOverride.c_str() == nullptr || m_baseUrlOverride.equalsCString("."))
        return resolveAgainst(url, m_rootUrl);
    UrlResolution base;
    base.set(m_baseUrlOverride.c_str());
    return resolveAgainst(url, base);
}

UrlResolution CorePlayer::resolveURLWithOverride(const char* url, SecurityContext* context) {
    if (m_baseUrlOverride.c_str() != nullptr)
        return resolveURL(url, context);
    UrlResolution resolution;
    resolution.set(url);
    return resolution;
}

UrlResolution CorePlayer::resolveURLForContext(const char* url, SecurityContext* context) {
    return resolveURL(url, context);
}

UrlResolution CorePlayer::resolveAgainst(const char* url, const UrlResolution& base) {
    // The script core has no resolver of its own on this platform: the text
    // is always parsed relative to the base.
    UrlResolution resolution;
    resolution.set(url, &base, 1);
    return resolution;
}
