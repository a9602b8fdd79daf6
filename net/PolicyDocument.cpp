// The policy document: its parser, the rules of its allow elements and the
// meta-policy its site-control element or a response header announces.
// Parsing is strict: a document that is not well formed grants nothing; a
// single bad rule is dropped with a warning and the others stay.
#include <strings.h>

#include <cstring>
#include <string>

#include "legacy/xml/XMLTokenizer.h"
#include "net/PolicyFile.h"
#include "net/PolicyFileManager.h"
#include "net/SandboxDomain.h"
#include "net/security/IPAddress.h"
#include "player/util/ZarvoString.h"

namespace {

constexpr int32_t kBadAllow = 86;
constexpr int32_t kBadSecureAttribute = 91;
constexpr int32_t kSecureSocketNotLocal = 92;
constexpr int32_t kBadPortRange = 85;
constexpr int32_t kHighestPort = 65535;
constexpr int32_t kFirstUnprivilegedPort = 1024;
constexpr int32_t kSiteControlNotMaster = 72;
constexpr int32_t kMetaPolicyBadByType = 73;
constexpr int32_t kMetaPolicyBadByFtp = 74;
constexpr int32_t kMetaPolicyBadThisResponse = 75;
constexpr int32_t kMetaPolicyUnknown = 76;
constexpr int32_t kMetaPolicyPrevious = 77;
constexpr int32_t kMetaPolicyHeaderUnknown = 67;
constexpr int32_t kMetaPolicyHeaderFtp = 68;
constexpr int32_t kMetaPolicyHeaderConflict = 69;
constexpr int32_t kMetaPolicyHeaderPrevious = 70;

bool same(const char* text, const char* name) {
    return text != nullptr && strcasecmp(text, name) == 0;
}

bool isByteOrderMarkText(const char* text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t at = 0;
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        at = 3;
    else if ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE))
        at = 2;
    else
        return false;
    for (; bytes[at] != 0; at++) {
        if (std::strchr("\t\n\r ", bytes[at]) == nullptr)
            return false;
    }
    return true;
}

// A socket file's host is loopback or link-local: its "secure" value can be
// believed (nobody between it and us could have changed it).
bool isLocalSocketHost(const PolicyFile* file) {
    ZarvoString host;
    int32_t port = 0;
    const char* at = std::strstr(file->url.c_str(), "://");
    splitHostPort(at != nullptr ? at + 3 : file->url.c_str(), host, &port);
    IPAddress address;
    if (host.c_str() == nullptr || address.parse(host.c_str(), host.c_str()[0] == '[' ? 1 : 0) == 0)
        return false;
    return address.isLoopback() || address.isLinkLocal();
}

// A decimal number of at most six digits at `at`; false without digits.
bool readPortNumber(const char*& at, int32_t& value) {
    value = 0;
    const char* start = at;
    while (*at >= '0' && *at <= '9') {
        if (at - start < 6)
            value = value * 10 + (*at - '0');
        else
            value = kHighestPort + 1;
        at++;
    }
    return at != start;
}

bool isHeaderNameByte(char byte) {
    return byte >= 0x21 && byte <= 0x7E && byte != '*' && byte != ',' && byte != ':';
}

// Skips the content of the element just read, up to its matching end tag.
bool skipElement(XMLTokenizer& tokens, const XMLToken& start) {
    if (start.isEmpty())
        return true;
    int depth = 1;
    XMLToken token;
    while (depth > 0) {
        if (tokens.nextToken(token, XMLTokenizer::kPlayerEntities) != XMLTokenizer::kNoError)
            return false;
        if (token.kind() == XMLToken::kXmlDeclaration || token.kind() == XMLToken::kDoctype)
            return false;
        if (token.kind() != XMLToken::kElement)
            continue;
        if (token.text()[0] == '/')
            depth--;
        else if (!token.isEmpty())
            depth++;
    }
    return true;
}

}  // namespace

bool isValidHostPattern(const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0 || std::strchr(text, ':') != nullptr || text[0] == '.' || text[length - 1] == '.' ||
        std::strstr(text, "..") != nullptr || text[0] == '[' || text[length - 1] == ']')
        return false;
    for (const char* p = text; *p != 0; p++) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '-')
            return true;
    }
    return false;
}

bool parseHeaderList(const char* text, std::vector<std::string>& out) {
    out.clear();
    if (text == nullptr)
        return false;
    if (std::strcmp(text, "*") == 0) {
        out.emplace_back("*");
        return true;
    }
    const char* p = text;
    while (true) {
        const char* start = p;
        while (isHeaderNameByte(*p))
            p++;
        if (p == start)
            break;
        if (*p == '*')
            p++;
        out.emplace_back(start, p);
        if (*p == 0)
            return true;
        if (*p != ',')
            break;
        p++;
    }
    out.clear();
    return false;
}

bool PolicyFileManager::parse(PolicyFile* file, const char* text) {
    XMLTokenizer tokens;
    tokens.setInput(const_cast<char*>(text != nullptr ? text : ""), 6, false, true, true);
    bool inRoot = false, rootOpen = false, accessOpen = false, headersOpen = false, siteControlSeen = false;
    bool first = true;
    bool accepted = false;
    XMLToken token;
    while (true) {
        const int status = tokens.nextToken(token, XMLTokenizer::kPlayerEntities);
        if (status != XMLTokenizer::kNoError) {
            accepted =
                status == XMLTokenizer::kEndOfDocument && inRoot && !rootOpen && !accessOpen && !headersOpen;
            break;
        }
        const bool wasFirst = first;
        first = false;
        if (token.kind() != XMLToken::kElement) {
            if (wasFirst && token.kind() == XMLToken::kText && isByteOrderMarkText(token.text()))
                continue;
            if (!inRoot && (token.kind() == XMLToken::kXmlDeclaration || token.kind() == XMLToken::kDoctype))
                continue;
            break;
        }
        const char* name = token.text();
        if (!inRoot && std::strcmp(name, "cross-domain-policy") != 0)
            break;
        if (inRoot && !rootOpen)
            break;
        if (std::strcmp(name, "cross-domain-policy") == 0) {
            if (rootOpen)
                break;
            inRoot = true;
            rootOpen = !token.isEmpty();
        } else if (std::strcmp(name, "/cross-domain-policy") == 0) {
            rootOpen = false;
        } else if (std::strcmp(name, "site-control") == 0) {
            if (accessOpen || headersOpen || !token.isEmpty() || siteControlSeen)
                break;
            siteControlSeen = true;
            applyMetaPolicyElement(file, token.getAttribute("permitted-cross-domain-policies"));
        } else if (std::strcmp(name, "allow-access-from") == 0 ||
                   std::strcmp(name, "allow-http-request-headers-from") == 0) {
            if (accessOpen || headersOpen)
                break;
            const bool headerRule = name[6] == 'h';
            const char* domain = token.getAttribute("domain");
            if (!addAllowRule(file, headerRule ? 1 : 0, domain, token.getAttribute("secure"),
                              token.getAttribute("headers"), token.getAttribute("to-ports")))
                log(kWarning, kBadAllow, {name, domain != nullptr ? domain : "", file->finalUrl.c_str()});
            accessOpen = !headerRule && !token.isEmpty();
            headersOpen = headerRule && !token.isEmpty();
        } else if (std::strcmp(name, "/allow-access-from") == 0) {
            if (!accessOpen)
                break;
            accessOpen = false;
        } else if (std::strcmp(name, "/allow-http-request-headers-from") == 0) {
            if (!headersOpen)
                break;
            headersOpen = false;
        } else if (std::strcmp(name, "tls-required") == 0) {
            // Only socket files fetched over xmlsocket:// act on it: the
            // server is asked again over TLS and this reply grants nothing.
            if (file->isSocket && strncasecmp(file->url.c_str(), "xmlsocket://", 12) == 0) {
                PolicyFile* secure = addSocketFile(true, file->host, file->servedPort, file->isExplicit);
                if (secure != nullptr)
                    secure->isMaster = file->isMaster;
                break;
            }
        } else if (name[0] == '/' || !skipElement(tokens, token)) {
            break;
        }
    }
    if (!accepted)
        file->clearRules();
    return accepted;
}

bool PolicyFileManager::looksLikePolicyDocument(PolicyFile*, const char* text) {
    // The tokenizer may rewrite the text it reads: it works on a copy.
    std::string copy(text != nullptr ? text : "");
    XMLTokenizer tokens;
    tokens.setInput(copy.data(), 6, false, true, true);
    XMLToken token;
    bool first = true;
    while (tokens.nextToken(token, XMLTokenizer::kPlayerEntities) == XMLTokenizer::kNoError) {
        const bool wasFirst = first;
        first = false;
        if (wasFirst && token.kind() == XMLToken::kText && isByteOrderMarkText(token.text()))
            continue;
        if (token.kind() == XMLToken::kXmlDeclaration || token.kind() == XMLToken::kDoctype)
            continue;
        return token.kind() == XMLToken::kElement && std::strcmp(token.text(), "cross-domain-policy") == 0;
    }
    // Too little arrived to tell.
    return true;
}

bool PolicyFileManager::addAllowRule(PolicyFile* file, int32_t kind, const char* domain, const char* secure,
                                     const char* headers, const char* toPorts) {
    if (domain == nullptr)
        return false;
    const bool https = file->protocol() == 2;
    if (!file->isSocket && secure != nullptr && !https) {
        log(kWarning, kBadSecureAttribute, {file->finalUrl.c_str()});
        secure = nullptr;
    }
    if (file->isSocket && secure != nullptr && !isLocalSocketHost(file))
        log(kWarning, kSecureSocketNotLocal, {file->finalUrl.c_str(), file->url.c_str()});
    PolicyRule rule;
    if (same(secure, "true"))
        rule.insecureAllowed = false;
    else if (same(secure, "false"))
        rule.insecureAllowed = true;
    else if (secure == nullptr || same(secure, "default"))
        rule.insecureAllowed = !https;
    else
        return false;
    if (kind == PolicyFile::kHeaderRules && !parseHeaderList(headers, rule.headers))
        return false;
    if (file->isSocket && !parsePortRanges(file, toPorts, rule.ports))
        return false;
    if (std::strcmp(domain, "*") == 0 || isValidHostPattern(domain) ||
        (domain[0] == '*' && domain[1] == '.' && isValidHostPattern(domain + 2))) {
        rule.domain = domain;
    } else {
        IPAddress address;
        if (address.parse(domain, domain[0] == '[' ? 1 : 0) == 0)
            return false;
        ZarvoString canonical;
        address.toText(canonical);
        rule.domain = canonical.c_str();
    }
    (kind == PolicyFile::kHeaderRules ? file->headerRules : file->accessRules).push_back(std::move(rule));
    return true;
}

void PolicyFileManager::applyMetaPolicyElement(PolicyFile* file, const char* value) {
    if (!file->isMaster) {
        log(kWarning, kSiteControlNotMaster, {file->finalUrl.c_str()});
        return;
    }
    if (value == nullptr)
        return;
    int32_t meta = 0;
    const int32_t protocol = file->protocol();
    if (std::strcmp(value, "all") == 0) {
        meta = 1;
    } else if (std::strcmp(value, "by-content-type") == 0) {
        if (protocol != 1 && protocol != 2) {
            log(kError, kMetaPolicyBadByType, {file->finalUrl.c_str()});
            return;
        }
        meta = 2;
    } else if (std::strcmp(value, "by-ftp-filename") == 0) {
        if (protocol != 3) {
            log(kError, kMetaPolicyBadByFtp, {file->finalUrl.c_str()});
            return;
        }
        meta = 3;
    } else if (std::strcmp(value, "master-only") == 0) {
        meta = 4;
    } else if (std::strcmp(value, "none") == 0) {
        meta = 5;
    } else if (std::strcmp(value, "none-this-response") == 0) {
        log(kError, kMetaPolicyBadThisResponse, {file->finalUrl.c_str()});
        return;
    } else {
        log(kError, kMetaPolicyUnknown, {file->finalUrl.c_str(), value});
        return;
    }
    SandboxDomain::MetaPolicy& policy =
        file->isSocket ? file->domain()->socketMetaPolicy() : file->domain()->httpMetaPolicy();
    if (policy.state == 0) {
        policy.value = meta;
        policy.state = 5;
    } else if (policy.state == 4 && policy.value != meta) {
        log(kError, kMetaPolicyPrevious,
            {value, file->finalUrl.c_str(), SandboxDomain::MetaPolicy::nameOf(policy.value)});
    }
}

void PolicyFileManager::applyMetaPolicyHeader(PolicyFile* file, const char* value, bool* noneThisResponse) {
    int32_t meta = 0;
    bool conflict = false, ftp = false, unknown = false;
    const char* p = value != nullptr ? value : "";
    while (*p != 0) {
        while (*p == ' ')
            p++;
        const char* end = std::strchr(p, ',');
        const std::string name(p, end != nullptr ? end : p + std::strlen(p));
        p = end != nullptr ? end + 1 : p + name.size();
        int32_t named = 0;
        if (name == "none-this-response")
            *noneThisResponse = true;
        else if (name == "all")
            named = 1;
        else if (name == "by-content-type")
            named = 2;
        else if (name == "master-only")
            named = 4;
        else if (name == "none")
            named = 5;
        else if (name == "by-ftp-filename")
            ftp = true;
        else
            unknown = true;
        if (named != 0) {
            conflict = conflict || (meta != 0 && meta != named);
            meta = std::max(meta, named);
        }
    }
    const char* finalUrl = file->finalUrl.c_str();
    if (meta != 0) {
        SandboxDomain::MetaPolicy& policy = file->domain()->httpMetaPolicy();
        if (policy.state == 0 || policy.value == meta) {
            policy.value = meta;
            policy.state = 4;
        } else {
            const int32_t earlier = policy.value;
            if (!(policy.state == 4 && meta < earlier)) {
                policy.value = meta;
                policy.state = 4;
            }
            log(kError, kMetaPolicyHeaderPrevious,
                {value, finalUrl, SandboxDomain::MetaPolicy::nameOf(earlier)});
        }
    }
    if (unknown)
        log(kError, kMetaPolicyHeaderUnknown, {finalUrl, value});
    if (ftp)
        log(kError, kMetaPolicyHeaderFtp, {finalUrl});
    if (conflict)
        log(kError, kMetaPolicyHeaderConflict, {finalUrl, value});
}

bool parsePortRanges(PolicyFile* file, const char* text, std::vector<PolicyPortRange>& out) {
    out.clear();
    if (text == nullptr)
        return false;
    if (std::strcmp(text, "*") == 0) {
        out.push_back({true, 0, 0});
        return true;
    }
    // The whole value is read first: one syntax error spoils it all.
    struct Written {
        std::string text;
        PolicyPortRange range;
    };
    std::vector<Written> written;
    const char* at = text;
    for (;;) {
        const char* start = at;
        Written item;
        if (!readPortNumber(at, item.range.low))
            return false;
        item.range.high = item.range.low;
        if (*at == '-') {
            at++;
            if (!readPortNumber(at, item.range.high))
                return false;
        }
        item.text.assign(start, size_t(at - start));
        written.push_back(std::move(item));
        if (*at == '\0')
            break;
        if (*at != ',')
            return false;
        at++;
    }
    const bool privileged = file->servedPort < kFirstUnprivilegedPort;
    for (Written& item : written) {
        PolicyPortRange& range = item.range;
        if (!privileged && range.low >= 1 && range.low < kFirstUnprivilegedPort && range.high >= kFirstUnprivilegedPort)
            range.low = kFirstUnprivilegedPort;
        const bool outside = range.low == 0 || range.low > kHighestPort || range.high < range.low ||
                             range.high == 0 || range.high > kHighestPort;
        if (outside || (!privileged && (range.low < kFirstUnprivilegedPort || range.high < kFirstUnprivilegedPort))) {
            file->manager()->log(PolicyFileManager::kWarning, kBadPortRange, {item.text.c_str(), file->finalUrl.c_str()});
            continue;
        }
        out.push_back(range);
    }
    return !out.empty();
}
