#include "net/url/HttpHeaders.h"

#include <strings.h>

#include <cstring>

#include "player/util/ZarvoString.h"

namespace {

bool startsWithNoCase(const char* text, const char* prefix) {
    return text != nullptr && strncasecmp(text, prefix, strlen(prefix)) == 0;
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

HttpHeaders::HttpHeaders(const char* text, int kind) {
    if (text == nullptr || *text == '\0')
        return;
    switch (kind) {
        case kHeaderLines:
            m_text = text;
            break;
        case kContentType:
            m_text = std::string("Content-Type: ") + text;
            break;
        case kRequestText: {
            const char* rest = text + strcspn(text, "\r\n");
            while (isLineBreak(*rest))
                rest++;
            if (*rest == '\0')
                return;
            m_text = rest;
            break;
        }
        default:
            return;
    }
    if (!isLineBreak(m_text.back()))
        m_text += "\r\n";
    m_hasText = true;
}

bool HttpHeaders::getHeaderNames(std::vector<std::string>& names) const {
    names.clear();
    if (!m_hasText)
        return false;
    const char* line = m_text.c_str();
    while (*line != '\0') {
        const char* colon = strchr(line, ':');
        if (colon == nullptr) {
            names.clear();
            return false;
        }
        names.emplace_back(line, colon - line);
        const char* next = colon + strcspn(colon, "\r\n");
        while (isLineBreak(*next))
            next++;
        line = next;
    }
    return true;
}

bool HttpHeaders::getHeaderValue(const char* name, ZarvoString& out) const {
    if (!m_hasText || name == nullptr)
        return out.length() > 0;
    const std::string key = std::string(name) + ":";
    std::string joined = out.c_str() != nullptr ? out.c_str() : "";
    const char* text = m_text.c_str();
    for (const char* line = text; *line != '\0'; line++) {
        if (line != text && line[-1] != '\n')
            continue;
        if (strncasecmp(line, key.c_str(), key.size()) != 0)
            continue;
        const char* value = line + key.size();
        while (*value == '\t' || *value == ' ' || isLineBreak(*value))
            value++;
        const size_t length = strcspn(value, "\r\n");
        if (value[length] == '\0')
            continue;
        if (!joined.empty())
            joined += ", ";
        joined.append(value, length);
    }
    out.assign(joined.c_str());
    return out.length() > 0;
}

bool refererAllowed(const char* target, const char* referrer) {
    if (startsWithNoCase(target, "https:") && startsWithNoCase(referrer, "https:"))
        return true;
    return startsWithNoCase(referrer, "http:") || startsWithNoCase(referrer, "app:") ||
           startsWithNoCase(referrer, "app-storage:");
}
