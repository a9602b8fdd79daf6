#include "net/http/CFHttpRequest.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

bool isAsciiText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

bool CFHttpRequest::setTarget(const char* host, int32_t port, bool secure) {
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_secure = secure;
    m_body.clear();
    m_bodyLength = 0;
    m_status = 0;
    return true;
}

bool CFHttpRequest::prepare(const char* path, const char* headerBlock, int32_t length, const char* method) {
    m_body.assign(length > 0 ? size_t(length) : 0, 0);
    m_bodyLength = 0;
    m_method = method != nullptr ? method : "";
    m_url = std::string(m_secure ? "https://" : "http://") + m_host + ":" + std::to_string(m_port) +
            (path != nullptr ? path : "");
    return buildRequest(headerBlock, length);
}

bool CFHttpRequest::buildRequest(const char* headerBlock, int32_t length) {
    m_fields.clear();
    // Without a host the URL has no network location: there is no request.
    if (m_host.empty() || m_host.find_first_of(" /?#") != std::string::npos)
        return false;
    setHeader("Connection", "Close");
    if (m_userAgent.empty() || !isAsciiText(m_userAgent))
        return false;
    setHeader("User-Agent", m_userAgent);
    setHeader("x-zarvo-version", "12,0,0,62");
    setHeader("Accept-Types", "text/*");

    // Lines end at CR or LF; runs of them between lines are one break. The
    // first line is the content type, later ones "name: value".
    const std::string block = headerBlock != nullptr ? headerBlock : "";
    size_t at = 0;
    bool first = true;
    while (at < block.size()) {
        const size_t end = std::min(block.find_first_of("\r\n", at), block.size());
        const std::string line = block.substr(at, end - at);
        at = end;
        while (at < block.size() && isLineEnd(block[at]))
            at++;
        if (first) {
            first = false;
            if (!line.empty())
                setHeader("Content-Type", line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = line.substr(0, colon);
        const size_t valueStart = colon + 1 < line.size() && line[colon + 1] == ' ' ? colon + 2 : colon + 1;
        const std::string value = line.substr(std::min(valueStart, line.size()));
        if (name.empty() || value.empty())
            return false;
        setHeader(name, value);
    }
    setHeader("Content-Length", std::to_string(length));
    return true;
}

void CFHttpRequest::setHeader(const std::string& name, const std::string& value) {
    for (auto& field : m_fields) {
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0) {
            field.second = value;
            return;
        }
    }
    m_fields.emplace_back(name, value);
}

const std::string* CFHttpRequest::headerValue(const char* name) const {
    for (const auto& field : m_fields) {
        if (strcasecmp(field.first.c_str(), name) == 0)
            return &field.second;
    }
    return nullptr;
}

bool CFHttpRequest::appendBody(const uint8_t* bytes, int32_t length) {
    if (m_body.empty() || length <= 0)
        return true;
    const int32_t room = int32_t(m_body.size()) - m_bodyLength;
    const int32_t taken = std::min(length, room);
    std::memcpy(m_body.data() + m_bodyLength, bytes, size_t(taken));
    m_bodyLength += taken;
    return true;
}
