#include "net/url/WebViewUrlText.h"

#include <array>
#include <cstring>
#include <vector>

#include "net/url/IdnaToAscii.h"

namespace webviewurl {

namespace {

constexpr std::array<std::string_view, 10> kSchemes = {"http",  "https", "file", "data", "javascript",
                                                       "about", "tel",   "sms",  "app",  "app-storage"};
constexpr size_t kMaxSchemeLength = 31;
// The host converts in a buffer of this many bytes.
constexpr int32_t kHostCapacity = 1024;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Letters, digits and the marks and reserved characters of a URL.
bool isLegalInURL(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("-_.!~*'();/?:@&=+$,", c) != nullptr;
}

std::string percentEscaped(std::string_view text, std::string_view leaveUnescaped) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (isLegalInURL(byte) || leaveUnescaped.find(c) != std::string_view::npos) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return escaped;
}

// Well-formed UTF-8 to UTF-16 (no overlong forms, surrogates or code points
// above U+10FFFF); none for anything else.
std::optional<std::u16string> utf16Of(std::string_view text) {
    std::u16string units;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t code;
        uint32_t least;
        if (lead < 0x80) {
            length = 1, code = lead, least = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (text.size() - i < length)
            return std::nullopt;
        for (size_t k = 1; k < length; k++) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        if (code >= 0x10000) {
            units += char16_t(0xD800 + ((code - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += char16_t(code);
        }
        i += length;
    }
    return units;
}

std::string asciiHost(std::string_view host) {
    const std::optional<std::u16string> units = utf16Of(host);
    if (!units.has_value() || units->empty())
        return std::string(host);
    std::vector<char> output(kHostCapacity);
    int32_t length = kHostCapacity;
    if (idna::idnaToAsciiDomain(units->data(), int32_t(units->size()), output.data(), &length) != 0)
        return std::string(host);
    return std::string(output.data(), size_t(length));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string standardizedPath(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == ".") {
            // "//" and "/./" collapse.
        } else if (part == ".." && absolute) {
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string standardized = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); i++) {
        if (i > 0)
            standardized += '/';
        standardized += parts[i];
    }
    return standardized.empty() && !path.empty() ? std::string(path.substr(0, 1)) : standardized;
}

}  // namespace

int32_t schemeIndex(std::string_view url) {
    if (!url.empty() && (url.front() == '/' || url.front() == '~'))
        return kFile;
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > kMaxSchemeLength)
        return kUnknownScheme;
    const std::string_view scheme = url.substr(0, colon);
    for (size_t i = 0; i < kSchemes.size(); i++)
        if (equalsIgnoringCase(scheme, kSchemes[i]))
            return int32_t(i);
    return kUnknownScheme;
}

std::string escapeURLForWebView(std::string_view url, std::string_view leaveUnescaped) {
    std::string_view schemePart;
    std::string_view rest = url;
    const size_t separator = url.find("://");
    if (separator != std::string_view::npos) {
        schemePart = url.substr(0, separator + 3);
        rest = url.substr(separator + 3);
    }
    std::string tail;
    const size_t tailStart = rest.find_first_of("/?#");
    if (tailStart != std::string_view::npos) {
        tail = percentEscaped(rest.substr(tailStart), leaveUnescaped);
        rest = rest.substr(0, tailStart);
    }
    std::string_view userPart;
    const size_t at = rest.find('@');
    if (at != std::string_view::npos) {
        userPart = rest.substr(0, at + 1);
        rest = rest.substr(at + 1);
    }
    std::string_view portPart;
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        portPart = rest.substr(colon);
        rest = rest.substr(0, colon);
    }
    std::string escaped(schemePart);
    escaped += userPart;
    escaped += asciiHost(rest);
    escaped += portPart;
    escaped += tail;
    return escaped;
}

std::optional<std::string> filePathOfURL(std::string_view url) {
    if (url.size() >= 5 && equalsIgnoringCase(url.substr(0, 5), "file:"))
        url = url.substr(5);
    const std::string path = standardizedPath(url);
    std::string decoded;
    for (size_t i = 0; i < path.size(); i++) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        if (i + 2 >= path.size())
            return std::nullopt;
        const int high = hexValue(path[i + 1]);
        const int low = hexValue(path[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += char(high << 4 | low);
        i += 2;
    }
    if (!utf16Of(decoded).has_value())
        return std::nullopt;
    return decoded;
}

}  // namespace webviewurl
