#include "net/script/RequestTexts.h"

#include <strings.h>

namespace requesttexts {

namespace {

int hexDigit(char16_t unit) {
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}

bool startsWithHttp(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0;
}

}  // namespace

bool parseDigest(const char16_t* units, size_t length, uint8_t digest[kDigestBytes]) {
    if (length != kDigestBytes * 2)
        return false;
    for (size_t i = 0; i < kDigestBytes; i++) {
        const int high = hexDigit(units[2 * i]);
        const int low = hexDigit(units[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        digest[i] = uint8_t(high * 16 + low);
    }
    return true;
}

size_t pathStart(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return 0;
    const size_t end = url.find_first_of("/?#", scheme + 3);
    return end == std::string::npos ? url.size() : end;
}

std::string redirectedUrl(const std::string& redirect, const std::string& target, bool wholeURL) {
    if (wholeURL) {
        const size_t rSlash = redirect.rfind('/');
        const size_t tSlash = target.rfind('/');
        return (rSlash == std::string::npos ? redirect : redirect.substr(0, rSlash)) +
               (tSlash == std::string::npos ? std::string() : target.substr(tSlash));
    }
    const std::string rHost = redirect.substr(0, pathStart(redirect));
    std::string result;
    if (startsWithHttp(redirect) == startsWithHttp(target)) {
        result = rHost;
    } else {
        const size_t rScheme = rHost.find("://");
        result = std::string(startsWithHttp(target) ? "http://" : "https://") +
                 (rScheme == std::string::npos ? rHost : rHost.substr(rScheme + 3));
    }
    if (!result.empty() && result.back() == '/')
        result.pop_back();
    return result + target.substr(pathStart(target));
}

}  // namespace requesttexts
