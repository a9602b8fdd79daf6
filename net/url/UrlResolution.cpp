#include "net/url/UrlResolution.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "net/security/IPAddress.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/util/AsciiCase.h"
#include "player/util/HexDigits.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// The end of a host that starts at `text`: a bracketed host runs to its "]",
// then up to the first of the stop bytes.
const char* hostEnd(const char* text, const char* stops) {
    const char* p = text;
    if (*p == '[') {
        const char* close = strchr(p, ']');
        if (close != nullptr)
            p = close + 1;
    }
    while (*p != 0 && strchr(stops, *p) == nullptr)
        p++;
    return p;
}

// The decimal digits after a ":" at `text` (0 without digits).
int32_t portDigits(const char* text) {
    int64_t value = 0;
    for (const char* p = text; isDigitChar(*p); p++) {
        value = value * 10 + (*p - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return int32_t(value);
}

// The authority after user information: the text after an "@" that has a
// byte after it and stands before the first "/" and "#" and not behind the
// first "?".
const char* skipUserInformation(const char* authority) {
    const char* at = strchr(authority, '@');
    if (at == nullptr || at[1] == 0)
        return authority;
    const char* slash = strchr(authority, '/');
    const char* hash = strchr(authority, '#');
    const char* query = strchr(authority, '?');
    if ((slash != nullptr && slash < at) || (hash != nullptr && hash < at) ||
        (query != nullptr && query < at))
        return authority;
    return at + 1;
}

struct SchemeEntry {
    const char* prefix;
    UrlKind kind;
    int32_t port;
};

const char* const kUnchangedPrefixes[] = {
    "app:/",  "http://", "https://",       "ftp://", "file://",  "mk:@MSITStore:", "Ms-its:",
    "mhtml:", "wmhtml:", "vnd.ms.wmhtml:", "etc:",   "ms-help:", "hcp:",           "msencdata:",
};

bool isDotAt(const char* p, int* width) {
    if (*p == '.') {
        *width = 1;
        return true;
    }
    if (p[0] == '%' && p[1] == '2' && (p[2] == 'e' || p[2] == 'E')) {
        *width = 3;
        return true;
    }
    return false;
}

}  // namespace

// ---- The record ----

void UrlResolution::clear() {
    url.assign("");
    host.assign("");
    domainHost.assign("");
    path.assign("");
    port = 80;
    explicitPort = 80;
    kind = kUrlLocalFile;
    converted = false;
}

void UrlResolution::assign(const UrlResolution& other) {
    if (&other == this)
        return;
    url = other.url;
    host = other.host;
    domainHost = other.domainHost;
    path = other.path;
    port = other.port;
    explicitPort = other.explicitPort;
    kind = other.kind;
    converted = other.converted;
}

bool UrlResolution::set(const char* text, const UrlResolution* base, int resolveMode) {
    clear();
    if (base != nullptr)
        kind = base->kind;
    if (base != nullptr && resolveMode == 1) {
        resolveRelativeUrl(base->url.text(), text, base->resolvesAgainstDirectory(), url);
        // A relative base gives a relative result, which names nothing that
        // could be loaded or checked.
        if (!hasUrlScheme(url.text())) {
            clear();
            return false;
        }
    } else {
        url.assign(text != nullptr ? text : "");
    }
    canonicalizeUrlHost(url);
    parse();
    return true;
}

void UrlResolution::setFromPath(const char* text, int encodingMode, bool keepQueryCharacters) {
    clear();
    convertPathToUrl(text, url, encodingMode, keepQueryCharacters);
    parse();
}

bool UrlResolution::resolvesAgainstDirectory() const {
    if (kind != kUrlLocalFile)
        return host.length() > 0;
    const char* text = url.text();
    return playerSkipPrefixNoCase(text, "file://") != nullptr || (text[0] == '\\' && text[1] == '\\') ||
           (isAsciiLetter(text[0]) && (text[1] == ':' || text[1] == '|'));
}

const ZarvoString& UrlResolution::getHostForDomain() const {
    return kind == kUrlHttp || kind == kUrlFtp ? domainHost : host;
}

bool UrlResolution::getSchemeAndHost(UrlResolution& out) const {
    if (kind != kUrlHttp)
        return false;
    // ^[A-Za-z0-9]+://[^/?#]+
    const char* text = url.text();
    const char* p = text;
    while (isAsciiLetter(*p) || isDigitChar(*p))
        p++;
    if (p == text || strncmp(p, "://", 3) != 0)
        return false;
    p += 3;
    const char* authority = p;
    while (*p != 0 && *p != '/' && *p != '?' && *p != '#')
        p++;
    if (p == authority)
        return false;
    ZarvoString cut;
    cut.assignBytes(text, int32_t(p - text));
    cut.appendChar('/');
    out.set(cut.c_str());
    return true;
}

void UrlResolution::convertStrings(bool toUtf8, bool record) {
    ZarvoString* strings[] = {&url, &host, &path};
    for (ZarvoString* string : strings) {
        if (string->c_str() == nullptr)
            continue;
        char* result = toUtf8 ? convertStringEncoding(string->c_str(), kEncodingSystemCodePage, false)
                              : systemTextForSwfVersion(string->c_str(), 5, false);
        if (result == nullptr)
            continue;
        if (strcmp(result, string->c_str()) != 0 && record)
            converted = true;
        string->assign(result);
        TXgc::systemFree(result);
    }
}

void UrlResolution::convertToUTF8(bool record) {
    convertStrings(true, record);
}

void UrlResolution::convertToSystemEncoding(bool record) {
    convertStrings(false, record);
}

// ---- Parsing ----

void UrlResolution::parseFilePath(const char* text) {
    // The authority runs to the first "/", unless ":", "\" or "|" comes
    // first (a ":" inside a bracketed host does not count).
    const char* slash = strchr(text, '/');
    const char* pathStart = text;
    if (slash != nullptr) {
        const char* stop = text;
        if (*text == '[') {
            const char* close = strchr(text, ']');
            if (close != nullptr && close + 1 == slash)
                stop = slash;
        }
        while (stop < slash && *stop != ':' && *stop != '\\' && *stop != '|')
            stop++;
        if (stop == slash)
            pathStart = slash;
    }
    if (pathStart[0] == '/' && pathStart[1] != '/')
        pathStart++;
    ZarvoString local("");
    bool barSeen = false;
    for (const char* p = pathStart; *p != 0; p++) {
        char c = *p;
        if (c == '/') {
            c = ':';
        } else if (c == '|' && !barSeen) {
            barSeen = true;
            c = ':';
        } else if (c == '%') {
            uint8_t decoded = 0;
            if (p[1] == 0 || parseHexByte(uint8_t(p[1]), uint8_t(p[2]), &decoded) != 2)
                break;
            c = char(decoded);
            p += 2;
        }
        local.appendChar(c);
    }
    path = local;
}

void UrlResolution::parseDomainHostOf(const char* authority) {
    const char* start = skipUserInformation(authority);
    const char* end = hostEnd(start, "/:");
    domainHost.assignBytes(start, int32_t(end - start));
    explicitPort = *end == ':' ? portDigits(end + 1) : -1;
}

const char* UrlResolution::parseHost(const char* authority) {
    const char* start = kind == kUrlHttp || kind == kUrlFtp ? skipUserInformation(authority) : authority;
    const char* end = hostEnd(start, "/:");
    host.assignBytes(start, int32_t(end - start));
    if (*end == ':') {
        port = portDigits(end + 1);
        while (*end != 0 && *end != '/')
            end++;
    }
    return end;
}

void UrlResolution::detectNetworkFile() {
    const char* text = path.text();
    if (path.length() < 3 || !isSeparator(text[0]) || !isSeparator(text[1]))
        return;
    const char* segment = text;
    while (isSeparator(*segment))
        segment++;
    const char* segmentEnd = segment;
    while (*segmentEnd != 0 && !isSeparator(*segmentEnd))
        segmentEnd++;
    ZarvoString name;
    name.assignBytes(segment, int32_t(segmentEnd - segment));
    bool dotted = false;
    bool digitsOnly = segmentEnd > segment;
    for (const char* p = segment; p < segmentEnd; p++) {
        dotted = dotted || *p == '.';
        digitsOnly = digitsOnly && isDigitChar(*p);
    }
    if (!dotted && !digitsOnly)
        return;
    IPAddress address;
    if (address.parse(name.text(), 0) != 0 && address.isPrivate())
        return;
    kind = kUrlNetworkFile;
    host = name;
    ZarvoString rest(segmentEnd);
    path = rest;
}

void UrlResolution::parse() {
    host.assign("");
    path.assign("");
    port = 80;
    explicitPort = 80;
    const char* text = url.text();
    while (const char* after = playerSkipPrefixNoCase(text, "jar:"))
        text = after;

    if (const char* rest = playerSkipPrefixNoCase(text, "file://")) {
        kind = kUrlLocalFile;
        parseFilePath(rest);
        detectNetworkFile();
        return;
    }
    static const SchemeEntry kSchemes[] = {
        {"http://", kUrlHttp, 80},  {"https://", kUrlHttp, 443},
        {"ftp://", kUrlFtp, 80},    {"rtmp://", kUrlRtmp, -1},
        {"rtmpt://", kUrlRtmp, -1}, {"rtmps://", kUrlRtmp, -1},
        {"rtmfp://", kUrlRtmp, -1}, {"ad://", kUrlAd, -1},
        {"app:/", kUrlApp, -1},     {"app-storage:/", kUrlAppStorage, -1},
    };
    const SchemeEntry* scheme = nullptr;
    const char* authority = nullptr;
    for (const SchemeEntry& entry : kSchemes) {
        authority = playerSkipPrefixNoCase(text, entry.prefix);
        if (authority != nullptr) {
            scheme = &entry;
            break;
        }
    }
    if (scheme == nullptr) {
        path.assign(text);
        detectNetworkFile();
        return;
    }
    kind = scheme->kind;
    port = scheme->port;
    if (kind == kUrlRtmp || scheme->port == 443)
        explicitPort = scheme->port;
    if (kind == kUrlHttp || kind == kUrlFtp)
        parseDomainHostOf(authority);
    const bool appKind = kind == kUrlApp || kind == kUrlAppStorage;
    if (appKind && *authority != '/') {
        path.assign(authority);
        detectNetworkFile();
        return;
    }
    if (appKind)
        authority++;
    const char* end = parseHost(authority);
    if (appKind) {
        const bool hostIsFolder = host.length() > 0 && !playerStrEqualNoCase(host.c_str(), "localhost");
        if (*end == '/')
            end++;
        path.assign(hostIsFolder ? authority : end);
        host.assign("");
    } else {
        path.assign(end);
    }
    if (kind != kUrlHttp)
        detectNetworkFile();
}

// ---- Text functions ----

bool hasUrlScheme(const char* text) {
    if (text == nullptr || !isAsciiLetter(text[0]))
        return false;
    const char* p = text + 1;
    while (isAsciiLetter(*p) || isDigitChar(*p) || *p == '+' || *p == '-' || *p == '.')
        p++;
    return *p == ':';
}

void convertPathToUrl(const char* text, ZarvoString& out, int encodingMode, bool keepQueryCharacters) {
    out.assign("");
    if (text == nullptr)
        return;
    for (const char* prefix : kUnchangedPrefixes) {
        if (strncmp(text, prefix, strlen(prefix)) == 0) {
            out.assign(text);
            return;
        }
    }
    if (strchr(text, ':') == nullptr && text[0] != '\\') {
        out.assign("file://");
        out.append(text);
        return;
    }
    out.assign("file:///");
    const char* p = text;
    if (p[0] == '\\' && p[1] == '\\') {
        const char* hostStart = p + 2;
        const char* hostStop = hostStart;
        while (*hostStop != 0 && *hostStop != '/' && *hostStop != '\\')
            hostStop++;
        ZarvoString hostText;
        hostText.assignBytes(hostStart, int32_t(hostStop - hostStart));
        IPAddress address;
        if (address.parse(hostText.text(), 0) != 0 && address.kind() == IPAddress::kIPv6) {
            out.append(hostText.text());
            p = hostStop;
        } else {
            p = text + 1;
        }
    }
    while (*p != 0) {
        const uint8_t byte = uint8_t(*p);
        if (encodingMode == 1 && byte >= 0xC0) {
            int length = byte <= 0xDF ? 2 : byte <= 0xEF ? 3 : byte <= 0xF7 ? 4 : byte <= 0xFB ? 5 : 6;
            while (length-- > 0 && *p != 0)
                out.appendChar(*p++);
            continue;
        }
        // A two-byte character of the system's encoding is copied whole: its
        // trail byte may be a backslash or another ASCII byte.
        if (encodingMode != 1 && isDoubleByteLeadByte(byte) && uint8_t(p[1]) >= 0x40) {
            out.appendChar(*p++);
            out.appendChar(*p++);
            continue;
        }
        if (byte == ':') {
            out.appendChar('/');
        } else if (isAsciiLetter(char(byte)) || isDigitChar(char(byte)) || byte == '.' || byte >= 0x80 ||
                   (keepQueryCharacters && (byte == '&' || byte == '=' || byte == '?'))) {
            out.appendChar(char(byte));
        } else {
            out.appendChar('%');
            out.appendHexByte(byte);
        }
        p++;
    }
}

void resolveRelativeUrl(const char* base, const char* relative, bool directoryMode, ZarvoString& out) {
    if (relative == nullptr)
        relative = "";
    const char* stop = relative;
    while (*stop != 0 && *stop != '/' && *stop != '?' && *stop != ':')
        stop++;
    if ((relative[0] == '\\' && relative[1] == '\\') || *stop == ':') {
        out.assign(relative);
        return;
    }
    ZarvoString result(base != nullptr ? base : "");
    if (result.c_str() == nullptr)
        result.assign("");
    int32_t pathStart = 0;
    if (const char* slashes = strstr(result.text(), "//")) {
        const char* afterAuthority = strchr(slashes + 2, '/');
        if (afterAuthority != nullptr) {
            pathStart = int32_t(afterAuthority - result.text()) + 1;
        } else {
            result.appendChar('/');
            pathStart = result.length();
        }
    }
    if (relative[0] == '/') {
        result.truncate(pathStart);
        result.append(pathStart == 0 ? relative : relative + 1);
        out = result;
        return;
    }
    if (const char* query = strchr(result.text(), '?'))
        result.truncate(int32_t(query - result.text()));
    if (directoryMode) {
        // Drop the last segment, then one more for every leading "../".
        auto cutAfterLastSlash = [&](int32_t limit) {
            const char* text = result.text();
            int32_t end = limit;
            while (end > pathStart && text[end - 1] != '/')
                end--;
            result.truncate(end);
        };
        cutAfterLastSlash(result.length());
        while (strncmp(relative, "../", 3) == 0) {
            relative += 3;
            if (result.length() > pathStart)
                cutAfterLastSlash(result.length() - 1);
        }
    }
    const int32_t length = result.length();
    const size_t relativeLength = strlen(relative);
    if ((length == 0 || result.text()[length - 1] != '/') && relativeLength > 0 &&
        relative[relativeLength - 1] != '/')
        result.appendChar('/');
    result.append(relative);
    out = result;
}

void parseDomainHost(const char* authority, ZarvoString& host, int32_t* port) {
    const char* start = skipUserInformation(authority);
    const char* end = hostEnd(start, "/:");
    host.assignBytes(start, int32_t(end - start));
    *port = *end == ':' ? portDigits(end + 1) : -1;
}

void escapeUrlForRequest(const char* text, ZarvoString& out) {
    out.assign("");
    if (text == nullptr)
        return;
    auto isBlank = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
    const char* start = text;
    const char* end = text + strlen(text);
    while (start < end && isBlank(*start))
        start++;
    while (end > start && isBlank(end[-1]))
        end--;
    for (const char* p = start; p < end; p++) {
        if (*p == ' ')
            out.append("%20");
        else
            out.appendChar(*p);
    }
}

bool removeDotDotSegments(const char* url, ZarvoString& out) {
    out.assign("");
    if (url == nullptr)
        return false;
    const char* scheme = strstr(url, "://");
    if (scheme == nullptr)
        return false;
    const char* rest = scheme + 3;
    const char* query = rest + strcspn(rest, "?");
    // Segments as [start, end) ranges in the text; the first is the host. The
    // stack lives in the output text itself: each kept segment is appended,
    // and a parent step cuts back to where the previous one began.
    ZarvoString kept;
    kept.assignBytes(url, int32_t(rest - url));
    const int32_t prefixLength = kept.length();
    // Where each kept segment begins in `kept`, grown as needed.
    int32_t* starts = nullptr;
    int32_t depth = 0;
    int32_t capacity = 0;
    bool failed = false;
    const char* segment = rest;
    while (true) {
        const char* segmentEnd = segment;
        while (segmentEnd < query && *segmentEnd != '/')
            segmentEnd++;
        int dots = 0;
        int width = 0;
        const char* p = segment;
        while (p < segmentEnd && dots < 3 && isDotAt(p, &width)) {
            dots++;
            p += width;
        }
        const bool parentStep = dots == 2 && p == segmentEnd && segment != rest;
        if (parentStep) {
            if (depth <= 1) {
                failed = true;
                break;
            }
            depth--;
            kept.truncate(starts[depth]);
        } else {
            if (depth == capacity) {
                capacity = capacity == 0 ? 16 : capacity * 2;
                auto* grown = static_cast<int32_t*>(TXgc::systemMalloc(size_t(capacity) * sizeof(int32_t)));
                if (depth > 0)
                    memcpy(grown, starts, size_t(depth) * sizeof(int32_t));
                TXgc::systemFree(starts);
                starts = grown;
            }
            starts[depth++] = kept.length();
            if (segment != rest)
                kept.appendChar('/');
            kept.appendBytes(segment, int32_t(segmentEnd - segment));
        }
        if (segmentEnd >= query)
            break;
        segment = segmentEnd + 1;
    }
    TXgc::systemFree(starts);
    if (failed || kept.length() < prefixLength)
        return false;
    kept.append(query);
    out = kept;
    return true;
}

void decodeDotAndSlashEscapes(const char* text, ZarvoString& out) {
    out.assign("");
    if (text == nullptr)
        return;
    for (const char* p = text; *p != 0; p++) {
        if (p[0] == '%' && p[1] == '2' &&
            (asciiToLower(uint8_t(p[2])) == 'e' || asciiToLower(uint8_t(p[2])) == 'f')) {
            out.appendChar(asciiToLower(uint8_t(p[2])) == 'e' ? '.' : '/');
            p += 2;
        } else {
            out.appendChar(*p);
        }
    }
}

bool hasPathTraversal(const char* path, bool strict) {
    if (path == nullptr)
        return false;
    int depth = 0;
    int dots = 0;
    bool other = false;
    const char* p = path;
    while (true) {
        int width = 0;
        bool separator = *p == 0 || *p == '/' || *p == '\\';
        bool dot = false;
        if (*p == '.') {
            dot = true;
            width = 1;
        } else if (*p == '%') {
            if (playerStrNCmpNoCase(p, "%2e", 3) == 0) {
                dot = true;
                width = 3;
            } else if (playerStrNCmpNoCase(p, "%u002e", 6) == 0) {
                dot = true;
                width = 6;
            } else if (playerStrNCmpNoCase(p, "%c0%ae", 6) == 0) {
                dot = true;
                width = 6;
            } else if (playerStrNCmpNoCase(p, "%2f", 3) == 0 || playerStrNCmpNoCase(p, "%5c", 3) == 0) {
                separator = true;
                width = 3;
            }
        } else if (strict && *p == '?') {
            return false;
        }
        if (separator) {
            if (dots == 2 && !other) {
                if (strict)
                    return true;
                if (--depth < 1)
                    return true;
            } else if (other || dots > 2) {
                depth++;
            }
            if (*p == 0)
                return false;
            dots = 0;
            other = false;
            p += width > 0 ? width : 1;
            continue;
        }
        if (dot) {
            dots++;
            p += width;
        } else {
            other = true;
            p++;
        }
    }
}

void stripDefaultPort(const char* url, ZarvoString& out) {
    out.assign(url != nullptr ? url : "");
    if (url == nullptr)
        return;
    UrlResolution record;
    record.set(url);
    const bool http = strncmp(url, "http:", 5) == 0 && record.port == 80 && strstr(url, ":80") != nullptr;
    const bool https = strncmp(url, "https:", 6) == 0 && record.port == 443 && strstr(url, ":443") != nullptr;
    if (!http && !https)
        return;
    out.assign(http ? "http://" : "https://");
    out.append(record.host.text());
    out.append(record.path.text());
}

bool hasNonAsciiBeforeQuery(const char* text) {
    for (const char* p = text; p != nullptr && *p != 0 && *p != '?'; p++) {
        if (uint8_t(*p) >= 0x80)
            return true;
    }
    return false;
}

bool canonicalizeUrlForCompare(const char* url, ZarvoString& out) {
    out.assign("");
    if (url == nullptr)
        return false;
    ZarvoString copy;
    copy.assignBytes(url, int32_t(strcspn(url, "?#")));
    char* text = copy.buffer() != nullptr ? copy.buffer() : const_cast<char*>("");
    int32_t schemeEnd = 0;
    if (isAsciiLetter(text[0]) && (text[1] == ':' || text[1] == '|')) {
        schemeEnd = 0;
    } else if (text[0] == '\\' && text[1] == '\\') {
        schemeEnd = 2;
    } else {
        for (char* p = text; *p != 0; p++) {
            if (*p == '\\')
                *p = '/';
        }
        if (playerSkipPrefixNoCase(text, "file:////") != nullptr)
            schemeEnd = 9;
        else if (playerSkipPrefixNoCase(text, "file:///") != nullptr)
            schemeEnd = 8;
        else if (playerSkipPrefixNoCase(text, "file://") != nullptr)
            schemeEnd = 7;
        else if (const char* scheme = strstr(text, "://"))
            schemeEnd = int32_t(scheme - text) + 3;
    }
    for (int32_t i = 0; i < schemeEnd; i++)
        out.appendChar(char(asciiToLower(uint8_t(text[i]))));
    char previous = 0;
    for (const char* p = text + schemeEnd; *p != 0; p++) {
        if (isSeparator(*p) && isSeparator(previous))
            continue;
        out.appendChar(*p);
        previous = *p;
    }
    return true;
}
