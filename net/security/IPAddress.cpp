#include "net/security/IPAddress.h"

#include <cstring>

#include "player/util/HexDigits.h"
#include "player/util/PlayerCString.h"
#include "player/util/ZarvoString.h"

namespace {

bool isDecimal(char c) {
    return c >= '0' && c <= '9';
}

const char* const kCanonicalPrefixes[] = {"http://", "https://", "ftp://", "xmlsocket://"};

}  // namespace

void IPAddress::clear() {
    memset(m_bytes, 0, sizeof m_bytes);
    m_kind = kNone;
}

bool IPAddress::parseV4(const char* text, const char* end, uint8_t* out) const {
    for (int part = 0; part < 4; part++) {
        if (part > 0) {
            if (text == end || *text != '.')
                return false;
            text++;
        }
        if (text == end || !isDecimal(*text))
            return false;
        uint32_t value = 0;
        while (text != end && isDecimal(*text)) {
            value = value * 10 + uint32_t(*text - '0');
            if (value > 255)
                return false;
            text++;
        }
        out[part] = uint8_t(value);
    }
    return text == end;
}

bool IPAddress::parseV6(const char* text, const char* end) {
    uint8_t groups[16] = {};
    int count = 0;  // bytes filled
    int gap = -1;   // byte position of "::"
    const char* p = text;
    if (end - p >= 2 && p[0] == ':' && p[1] == ':') {
        gap = 0;
        p += 2;
    } else if (p != end && *p == ':') {
        return false;
    }
    while (p != end) {
        // A dotted IPv4 address may end the address.
        const char* groupEnd = p;
        while (groupEnd != end && *groupEnd != ':')
            groupEnd++;
        if (groupEnd == end && memchr(p, '.', size_t(end - p)) != nullptr) {
            if (count > 12 || !parseV4(p, end, groups + count))
                return false;
            count += 4;
            p = end;
            break;
        }
        const int digits = int(groupEnd - p);
        if (digits < 1 || digits > 4 || count >= 16)
            return false;
        uint32_t value = 0;
        for (const char* d = p; d != groupEnd; d++) {
            const int digit = hexDigitValue(uint8_t(*d));
            if (digit < 0)
                return false;
            value = value << 4 | uint32_t(digit);
        }
        groups[count++] = uint8_t(value >> 8);
        groups[count++] = uint8_t(value);
        p = groupEnd;
        if (p == end)
            break;
        p++;  // the ":"
        if (p != end && *p == ':') {
            if (gap >= 0)
                return false;
            gap = count;
            p++;
        } else if (p == end) {
            return false;  // a lone ":" at the end
        }
    }
    if (gap < 0) {
        if (count != 16)
            return false;
        memcpy(m_bytes, groups, 16);
    } else {
        if (count > 14)
            return false;
        memset(m_bytes, 0, 16);
        memcpy(m_bytes, groups, size_t(gap));
        const int tail = count - gap;
        memcpy(m_bytes + 16 - tail, groups + gap, size_t(tail));
    }
    return true;
}

int IPAddress::parse(const char* text, int bracketMode) {
    clear();
    if (text == nullptr || *text == 0)
        return 0;
    const char* start = text;
    const char* end = text + strlen(text);
    bool v6Shape = true;
    if (bracketMode == 1) {
        if (*start != '[' || end[-1] != ']' || end - start < 2)
            v6Shape = false;
        else
            start++, end--;
    } else if (*start == '[') {
        v6Shape = false;
    }
    if (v6Shape && parseV6(start, end)) {
        m_kind = kIPv6;
        return 1;
    }
    clear();
    if (parseV4(text, text + strlen(text), m_bytes)) {
        m_kind = kIPv4;
        return 1;
    }
    clear();
    return 0;
}

bool IPAddress::bytesAre(const uint8_t* prefix, int count) const {
    return memcmp(m_bytes, prefix, size_t(count)) == 0;
}

bool IPAddress::isLoopback() const {
    static const uint8_t v4[4] = {127, 0, 0, 1};
    static const uint8_t v6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return (m_kind == kIPv4 && bytesAre(v4, 4)) || (m_kind == kIPv6 && bytesAre(v6, 16));
}

bool IPAddress::isUnspecified() const {
    static const uint8_t zero[16] = {};
    return (m_kind == kIPv4 && bytesAre(zero, 4)) || (m_kind == kIPv6 && bytesAre(zero, 16));
}

bool IPAddress::isV4Compatible() const {
    static const uint8_t zero[12] = {};
    return m_kind == kIPv6 && bytesAre(zero, 12) && !isUnspecified() && !isLoopback();
}

bool IPAddress::isLinkLocal() const {
    if (m_kind == kIPv4)
        return m_bytes[0] == 169 && m_bytes[1] == 254;
    return m_kind == kIPv6 && m_bytes[0] == 0xFE && (m_bytes[1] & 0xC0) == 0x80;
}

bool IPAddress::isPrivate() const {
    if (isLinkLocal())
        return true;
    if (m_kind == kIPv6)
        return m_bytes[0] == 0xFE && (m_bytes[1] & 0xC0) == 0xC0;
    if (m_kind != kIPv4)
        return false;
    return m_bytes[0] == 10 || (m_bytes[0] == 172 && (m_bytes[1] & 0xF0) == 16) ||
           (m_bytes[0] == 192 && m_bytes[1] == 168);
}

void formatIPv4(const uint8_t* bytes, ZarvoString& out) {
    for (int i = 0; i < 4; i++) {
        if (i > 0)
            out.appendChar('.');
        out.appendInt(bytes[i], 10);
    }
}

void IPAddress::toText(ZarvoString& out) const {
    out.assign("");
    if (m_kind == kIPv4) {
        formatIPv4(m_bytes, out);
        return;
    }
    if (m_kind != kIPv6)
        return;
    static const uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    out.appendChar('[');
    if (isUnspecified()) {
        out.append("::");
    } else if (isLoopback()) {
        out.append("::1");
    } else if (bytesAre(mapped, 12)) {
        out.append("::ffff:");
        formatIPv4(m_bytes + 12, out);
    } else if (isV4Compatible()) {
        out.append("::");
        formatIPv4(m_bytes + 12, out);
    } else {
        for (int group = 0; group < 8; group++) {
            if (group > 0)
                out.appendChar(':');
            out.appendInt(int32_t(m_bytes[group * 2]) << 8 | m_bytes[group * 2 + 1], 16);
        }
    }
    out.appendChar(']');
}

const char* splitHostPort(const char* text, ZarvoString& host, int32_t* port) {
    host.assign("");
    *port = -1;
    const char* hostEnd = text;
    if (*text == '[') {
        const char* close = strchr(text, ']');
        if (close == nullptr)
            return text;
        hostEnd = close + 1;
    } else {
        while (*hostEnd != 0 && *hostEnd != ':' && *hostEnd != '/')
            hostEnd++;
    }
    host.assignBytes(text, int32_t(hostEnd - text));
    const char* rest = hostEnd;
    if (*rest == ':') {
        rest++;
        int64_t value = 0;
        while (isDecimal(*rest)) {
            if (value < 0x7FFFFFFF)
                value = value * 10 + (*rest - '0');
            rest++;
        }
        *port = int32_t(value > 0x7FFFFFFF ? 0x7FFFFFFF : value);
    }
    return rest;
}

bool hasScheme(const char* text) {
    const char* colon = strchr(text, ':');
    if (colon == nullptr)
        return false;
    const char* bracket = strchr(text, '[');
    return bracket == nullptr || bracket > colon;
}

int canonicalizeUrlHost(ZarvoString& url) {
    if (url.c_str() == nullptr)
        return 0;
    for (const char* prefix : kCanonicalPrefixes) {
        const char* rest = playerSkipPrefixNoCase(url.c_str(), prefix);
        if (rest == nullptr)
            continue;
        ZarvoString host;
        int32_t port = -1;
        const char* tail = splitHostPort(rest, host, &port);
        IPAddress address;
        if (address.parse(host.c_str(), 1) == 0)
            return 0;
        ZarvoString rebuilt(prefix);
        ZarvoString canonical;
        address.toText(canonical);
        rebuilt.append(canonical.c_str());
        if (port >= 0 && port < 65536) {
            rebuilt.appendChar(':');
            rebuilt.appendInt(port, 10);
        }
        rebuilt.append(tail);
        url = rebuilt;
        return 1;
    }
    return 0;
}

void canonicalizeHostUrl(ZarvoString& text) {
    const char* value = text.c_str() != nullptr ? text.c_str() : "";
    if (hasScheme(value))
        return;
    IPAddress address;
    ZarvoString result("http://");
    if (address.parse(value, 0) != 0 || address.parse(value, 1) != 0) {
        ZarvoString canonical;
        address.toText(canonical);
        result.append(canonical.c_str());
    } else {
        result.append(value);
    }
    text = result;
}
