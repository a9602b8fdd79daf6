// The domains of URLs for same-domain tests, and the comparison of two URLs
// that may be written differently.
#include <strings.h>

#include <cstring>

#include "net/security/IPAddress.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/url/QueryVariables.h"
#include "player/util/PlayerCString.h"

namespace {

// The host without its first label when it has three labels or more
// (trailing dots not counted); a host with "%" stays whole.
ZarvoString nonExactDomain(const char* host) {
    const int32_t length = int32_t(strlen(host));
    int32_t trailingDots = 0;
    while (trailingDots < length && host[length - 1 - trailingDots] == '.')
        trailingDots++;
    int32_t dots = 0;
    int32_t leftmostDot = -1;
    for (int32_t i = length - 1; i >= 0; i--) {
        if (host[i] == '%')
            return ZarvoString(host);
        if (host[i] == '.') {
            dots++;
            leftmostDot = i;
        }
    }
    if (dots >= 2 + trailingDots)
        return ZarvoString(host + leftmostDot + 1);
    return ZarvoString(host);
}

ZarvoString domainOfNetworkUrl(const char* url, bool exact) {
    UrlResolution parsed;
    parsed.set(url);
    const char* host = parsed.host.c_str() != nullptr ? parsed.host.c_str() : "";
    IPAddress address;
    if (address.parse(host, 1) == 1 || address.parse(host, 0) == 1) {
        ZarvoString canonical("");
        address.toText(canonical);
        return canonical;
    }
    return exact ? ZarvoString(host) : nonExactDomain(host);
}

ZarvoString domainOfHttpUrl(const char* rest, bool exact) {
    ZarvoString url("");
    url.format("http://%s/", rest);
    return domainOfNetworkUrl(url.c_str(), exact);
}

// Escapes decoded as URL comparison decodes them, one explicit default port
// and one trailing "/" dropped.
ZarvoString normalizedForCompare(const char* url) {
    ZarvoString decoded("");
    for (const char* p = url; *p != 0;)
        p = urlDecodeChar(p, decoded, 10, false, true, false, false);
    ZarvoString normalized("");
    stripDefaultPort(decoded.c_str(), normalized);
    const int32_t length = normalized.length();
    if (length > 0 && normalized.c_str()[length - 1] == '/')
        normalized.truncate(length - 1);
    return normalized;
}

}  // namespace

ZarvoString CorePlayer::getDomainForUrl(const char* url, bool exact) {
    if (url == nullptr)
        return ZarvoString("");
    if (isNetworkScheme(url))
        return domainOfNetworkUrl(url, exact);
    if (strncasecmp(url, "xmlsocket://", 12) == 0)
        return domainOfHttpUrl(url + 12, exact);
    UrlResolution parsed;
    parsed.set(url);
    if (parsed.kind == kUrlNetworkFile)
        return domainOfHttpUrl(parsed.host.c_str() != nullptr ? parsed.host.c_str() : "", exact);
    return ZarvoString(url);
}

bool CorePlayer::isSameDomain(const char* a, const char* b, bool exact) {
    return playerStrEqualNoCase(getDomainForUrl(a, exact).c_str(), getDomainForUrl(b, exact).c_str());
}

bool CorePlayer::isSameDomainForNetworkUrl(const char* url, const UrlResolution& parsed, bool exact) {
    if (url == nullptr)
        return false;
    const char* other = parsed.url.c_str() != nullptr ? parsed.url.c_str() : "";
    if (isNetworkScheme(url))
        return isSameDomain(url, other, exact);
    UrlResolution own;
    own.set(url);
    return own.kind == kUrlNetworkFile && isSameDomain(url, other, exact);
}

bool CorePlayer::urlsDiffer(const char* a, const char* b) {
    if (a == nullptr || b == nullptr)
        return a != b;
    return !playerStrEqualNoCase(normalizedForCompare(a).c_str(), normalizedForCompare(b).c_str());
}
