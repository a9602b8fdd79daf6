#include "net/stream/connection/ConnectionUrl.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

namespace connectionurl {

namespace {

struct Scheme {
    const char* prefix;
    int32_t protocol;
    bool rtmpFamily;
};

constexpr Scheme kSchemes[] = {
    {"http:", kRemoting, false}, {"https:", kRemoting, false}, {"rtmp:", kRtmp, true},
    {"rtmpt:", kRtmpt, true},    {"rtmps:", kRtmps, true},     {"rtmfp:", kRtmfp, true},
};

bool startsWith(const std::string& text, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

const Scheme* schemeOf(const std::string& url) {
    for (const Scheme& scheme : kSchemes)
        if (startsWith(url, scheme.prefix))
            return &scheme;
    return nullptr;
}

// The host (with its port, when it has one) of a complete base URL.
std::string hostOfBase(const std::string& base) {
    const size_t start = base.find("//");
    if (start == std::string::npos)
        return "";
    const size_t hostStart = start + 2;
    const size_t end = base.find_first_of("/?#", hostStart);
    std::string host = base.substr(hostStart, end == std::string::npos ? std::string::npos : end - hostStart);
    // The port of the base is not the port of the connection.
    const size_t bracket = host.rfind(']');
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket))
        host.erase(colon);
    const size_t at = host.rfind('@');
    if (at != std::string::npos)
        host.erase(0, at + 1);
    return host;
}

}  // namespace

int32_t protocolOf(const std::string& url) {
    const Scheme* scheme = schemeOf(url);
    return scheme != nullptr ? scheme->protocol : kRemoting;
}

bool isServerlessPeerUrl(const std::string& url) {
    return url.size() == 6 && startsWith(url, "rtmfp:");
}

bool isAsfunctionUrl(const std::string& url) {
    return startsWith(url, "asfunction:");
}

std::string complete(const std::string& given, const std::string& base, bool baseIsLocal) {
    std::string url = given;
    const Scheme* scheme = schemeOf(url);
    if (scheme == nullptr) {
        url = "http:" + url;
        scheme = &kSchemes[0];
    }
    const std::string prefix = url.substr(0, std::char_traits<char>::length(scheme->prefix));
    std::string rest = url.substr(prefix.size());
    if (rest.empty())
        return "";
    if (rest.compare(0, 2, "//") == 0)
        return url;
    std::string port;
    if (rest[0] == ':') {
        size_t digits = 1;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            digits++;
        port = rest.substr(0, digits);
        rest.erase(0, digits);
    }
    if (!rest.empty() && rest[0] == '/') {
        const std::string host = baseIsLocal ? "localhost" : hostOfBase(base);
        if (host.empty())
            return "";
        return prefix + "//" + host + port + rest;
    }
    // A relative form: only http and https resolve it, against a network base.
    if (scheme->rtmpFamily || baseIsLocal)
        return "";
    const size_t start = base.find("//");
    const size_t slash = base.rfind('/');
    if (start == std::string::npos || slash == std::string::npos || slash < start + 2)
        return "";
    return base.substr(0, slash) + port + "/" + rest;
}

bool split(const std::string& url, Parts& parts) {
    const size_t start = url.find("//");
    if (start == std::string::npos)
        return false;
    const size_t hostStart = start + 2;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = url.size();
    std::string authority = url.substr(hostStart, hostEnd - hostStart);
    parts.port = -1;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        parts.host = authority.substr(1, close - 1);
        authority.erase(0, close + 1);
        if (!authority.empty() && authority[0] == ':')
            parts.port = std::atoi(authority.c_str() + 1);
    } else {
        const size_t colon = authority.find(':');
        parts.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            parts.port = std::atoi(authority.c_str() + colon + 1);
    }
    parts.app = hostEnd < url.size() && url[hostEnd] == '/' ? url.substr(hostEnd + 1) : url.substr(hostEnd);
    return !parts.host.empty();
}

}  // namespace connectionurl
