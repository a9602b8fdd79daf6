#include "net/http/CFHttpRequest.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/ioskit/Clock.h"
#include "player/CorePlayer.h"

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

bool CFHttpRequest::postSync(const char* host, const char* path, int32_t port, const uint8_t* body,
                             int32_t length, bool secure, const char* contentType) {
    if (m_closing.load())
        return false;
    bool opened = false;
    {
        std::lock_guard<std::mutex> hold(m_syncLock);
        if (m_exchange != nullptr) {
            m_exchange->cancel();
            m_exchange.reset();
        }
        m_readOffset = 0;
        m_status = 0;
        HttpExchange::Request request;
        request.url = std::string(secure ? "https://" : "http://") + (host != nullptr ? host : "") + ":" +
                      std::to_string(port) + (path != nullptr ? path : "");
        request.method = "POST";
        if (contentType != nullptr && *contentType != 0)
            request.headers.emplace_back("Content-Type", contentType);
        request.sendCookies = false;
        const int32_t bodyLength = body != nullptr ? std::max(length, 0) : 0;
        request.bodyLength = bodyLength;
        request.body = HttpBodySource::ofBytes(std::vector<uint8_t>(body, body + bodyLength));
        if (host != nullptr && *host != 0)
            m_exchange = HttpExchange::start(std::move(request));
        // Open once the body went out or an answer began; a failed
        // connection fails the post.
        const int64_t start = nowMs();
        while (m_exchange != nullptr && !m_closing.load()) {
            const int32_t status = m_exchange->status();
            if (status < 0)
                break;
            if (status > 0 || (bodyLength > 0 && m_exchange->bytesWritten() >= bodyLength)) {
                opened = true;
                break;
            }
            if (nowMs() - start > kReadBudgetMs)
                break;
            pause(1);
        }
        opened = opened && !m_closing.load();
    }
    if (!opened && !m_closing.load())
        close();
    return opened;
}

int32_t CFHttpRequest::readSync(uint8_t* buffer, int32_t capacity) {
    std::lock_guard<std::mutex> hold(m_syncLock);
    const int64_t start = nowMs();
    while (m_exchange != nullptr && !m_closing.load() && buffer != nullptr && capacity > 0) {
        // The status is final once the whole answer came: what is still
        // unread then is all there is.
        const int32_t status = m_exchange->status();
        const bool atEnd = status != 0 && status != 100;
        const size_t count = m_exchange->copyResponseBytes(m_readOffset, buffer, size_t(capacity));
        if (count > 0) {
            m_readOffset += count;
            return int32_t(count);
        }
        if (atEnd)
            return -1;
        if (nowMs() - start > kReadBudgetMs) {
            m_exchange->cancel();
            m_exchange.reset();
            return -1;
        }
        pause(kReadPauseMs);
    }
    return -1;
}

int64_t CFHttpRequest::nowMs() const {
    if (m_player != nullptr)
        return m_player->getTimeMs();
    return int64_t(ioskit::currentClock().monotonicMicroseconds() / 1000);
}

void CFHttpRequest::pause(int32_t milliseconds) const {
    ioskit::currentClock().sleepUntil(ioskit::deadlineAfterMilliseconds(uint64_t(milliseconds)));
}

void CFHttpRequest::close() {
    // A second close while one runs returns at once.
    if (m_closing.exchange(true))
        return;
    {
        // A synchronous post or read on another thread sees the close and
        // lets the lock go within one pause.
        std::lock_guard<std::mutex> hold(m_syncLock);
        if (m_exchange != nullptr) {
            m_exchange->cancel();
            m_exchange.reset();
        }
        m_source.reset();
        m_body.clear();
        m_bodyLength = 0;
        m_readOffset = 0;
    }
    m_closing.store(false);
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
