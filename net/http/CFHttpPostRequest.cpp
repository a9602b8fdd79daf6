#include "net/http/CFHttpPostRequest.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// How long a post waits for its answer before it lets the next one go.
constexpr std::chrono::seconds kAnswerWait{2};

// The Content-Length an answer's header lines announce, or -1.
long long announcedLength(const std::string& headers) {
    constexpr char kName[] = "content-length:";
    for (size_t at = 0; at < headers.size(); at = headers.find('\n', at) + 1) {
        if (strncasecmp(headers.c_str() + at, kName, sizeof kName - 1) == 0) {
            const char* value = headers.c_str() + at + sizeof kName - 1;
            while (*value == ' ' || *value == '\t')
                value++;
            // A figure past 64 bits (or none) announces nothing.
            long long length = -1;
            const std::from_chars_result read =
                std::from_chars(value, headers.c_str() + headers.size(), length);
            return read.ec == std::errc() && length >= 0 ? length : -1;
        }
        if (headers.find('\n', at) == std::string::npos)
            break;
    }
    return -1;
}

}  // namespace

bool CFHttpPostRequest::post(const char* host, const char* path, int32_t port, const uint8_t* body,
                             int32_t length, bool secure, const char* contentType) {
    if (host == nullptr || body == nullptr || length < 0)
        return false;
    // A numeric IPv6 host goes in brackets before its port.
    std::string target = host;
    if (target.find(':') != std::string::npos && target.front() != '[')
        target = "[" + target + "]";
    m_answered = false;
    m_failed = false;
    m_body.clear();
    m_read = 0;
    m_request.setTarget(target.c_str(), port, secure);
    // The block's first line is the content type. Script sets it: a line
    // break in it must not add header lines of its own.
    std::string type = contentType != nullptr ? contentType : "";
    type.resize(std::min(type.find_first_of("\r\n"), type.size()));
    if (!m_request.prepare(path, type.c_str(), length, "POST"))
        return false;
    m_request.appendBody(body, length);
    if (m_request.sendAsync() != 0)
        return false;
    // Every request goes on a connection of its own: one posted before the
    // last one's answer came could reach the server first, and the tunnel's
    // bytes must arrive in order. A server that keeps its answer longer
    // than the bound is read later like any answer.
    const auto until = std::chrono::steady_clock::now() + kAnswerWait;
    for (int32_t status = m_request.statusCode(); (status == 0 || status == 100) &&
                                                  std::chrono::steady_clock::now() < until;
         status = m_request.statusCode())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool CFHttpPostRequest::takeAnswer() {
    if (m_answered)
        return true;
    const int32_t status = m_request.statusCode();
    if (status == 0 || status == 100)
        return false;
    m_answered = true;
    m_body = m_request.responseBytes();
    const long long announced = announcedLength(m_request.responseHeaders());
    m_failed = status < 200 || status > 299 || (announced >= 0 && size_t(announced) != m_body.size());
    return true;
}

int32_t CFHttpPostRequest::read(uint8_t* into, int32_t room) {
    if (!takeAnswer())
        return 0;
    if (m_failed || m_read == m_body.size() || room <= 0)
        return m_failed || m_read == m_body.size() ? -1 : 0;
    const size_t count = std::min(size_t(room), m_body.size() - m_read);
    memcpy(into, m_body.data() + m_read, count);
    m_read += count;
    return int32_t(count);
}

void CFHttpPostRequest::cancel() {
    m_request.cancel();
    m_answered = true;
    m_failed = true;
}
