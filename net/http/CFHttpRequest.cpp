#include "net/http/CFHttpRequest.h"

#include <strings.h>

#include <algorithm>
#include <climits>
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
    close();
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_secure = secure;
    m_body.clear();
    m_bodyLength = 0;
    m_status = 0;
    return true;
}

bool CFHttpRequest::prepare(const char* path, const char* headerBlock, int32_t length, const char* method) {
    m_body.assign(length > 0 && m_source == nullptr ? size_t(length) : 0, 0);
    m_declaredLength = std::max(length, 0);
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

int32_t CFHttpRequest::sendAsync() {
    if (m_url.empty() || m_exchange != nullptr) {
        close();
        return 1;
    }
    HttpExchange::Request request;
    request.url = m_url;
    request.method = m_method;
    request.headers = m_fields;
    request.sendCookies = m_sendCookies;
    if (m_source != nullptr) {
        request.bodyLength = m_declaredLength;
        request.body = std::move(m_source);
    } else {
        // Only what was appended goes: the declared length was kept to.
        m_body.resize(size_t(m_bodyLength));
        request.bodyLength = m_bodyLength;
        request.body = HttpBodySource::ofBytes(std::move(m_body));
        m_body.clear();
    }
    m_exchange = HttpExchange::start(std::move(request));
    if (m_exchange == nullptr) {
        close();
        return 1;
    }
    return 0;
}

void CFHttpRequest::close() {
    if (m_exchange != nullptr) {
        m_exchange->cancel();
        m_exchange.reset();
    }
    m_source.reset();
    m_body.clear();
    m_bodyLength = 0;
}

int32_t CFHttpRequest::statusCode() const { return m_exchange != nullptr ? m_exchange->status() : m_status; }

int32_t CFHttpRequest::bytesWritten() const {
    if (m_exchange == nullptr)
        return 0;
    return int32_t(std::min<int64_t>(m_exchange->bytesWritten(), INT32_MAX));
}

std::string CFHttpRequest::responseHeaders() const {
    return m_exchange != nullptr ? m_exchange->responseHeaders() : std::string();
}

std::string CFHttpRequest::location() const { return m_exchange != nullptr ? m_exchange->location() : std::string(); }

std::string CFHttpRequest::responseBody() const {
    return m_exchange != nullptr ? m_exchange->responseBody() : std::string();
}

std::string CFHttpRequest::responseBytes() const {
    return m_exchange != nullptr ? m_exchange->responseBytes() : std::string();
}
