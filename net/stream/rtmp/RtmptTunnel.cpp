#include "net/stream/rtmp/RtmptTunnel.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cstring>
#include <charconv>
#include <thread>

namespace {

// The body of ident, open, idle and close requests.
constexpr uint8_t kZeroByte[1] = {0};
// Only the even part of the first byte counts, in 16 ms steps.
constexpr int32_t kPollIntervalMask = 4064;
// How long a close waits for its request to reach the server.
constexpr int32_t kCloseAnswerPauses = 50;
constexpr const char kPipeliningHeader[] = "x-rtmpt-max-pipelined-requests";

bool isNumericAddress(const std::string& text) {
    uint8_t address[16];
    return inet_pton(AF_INET, text.c_str(), address) == 1 || inet_pton(AF_INET6, text.c_str(), address) == 1;
}

}  // namespace

void RtmptTunnel::setContentType(const char* type) {
    CriticalSectionHolder hold(&m_stateLock);
    if (type != nullptr)
        m_contentType = type;
    else
        m_contentType.reset();
}

bool RtmptTunnel::isOpen() {
    CriticalSectionHolder hold(&m_stateLock);
    return !m_tunnelId.empty();
}

std::string RtmptTunnel::host() {
    CriticalSectionHolder hold(&m_stateLock);
    return m_host;
}

std::string RtmptTunnel::tunnelId() {
    CriticalSectionHolder hold(&m_stateLock);
    return m_tunnelId;
}

// ---- Open ---------------------------------------------------------------------------

RtmptTunnel::LineResult RtmptTunnel::exchangeLine(const std::string& address, const char* path, int32_t port,
                                                  bool secure, size_t limit, bool pauseAfterEveryByte,
                                                  std::string& line, std::string* headers) {
    auto entry = std::make_shared<TunnelRequest>(m_engine->newPostRequest());
    std::optional<std::string> contentType;
    {
        CriticalSectionHolder hold(&m_stateLock);
        contentType = m_contentType;
    }
    {
        CriticalSectionHolder hold(&m_openLock);
        m_openRequest = entry;
    }
    LineResult result = LineResult::kFailed;
    line.clear();
    if (entry->post(address.c_str(), path, port, kZeroByte, 1, secure,
                    contentType ? contentType->c_str() : nullptr)) {
        for (;;) {
            if (m_engine->isClosing()) {
                result = LineResult::kClosing;
                break;
            }
            if (m_abortRequested.load())
                break;
            uint8_t byte = 0;
            const int32_t got = entry->read(&byte, 1);
            if (got < 0)
                break;
            if (got == 1) {
                if (byte == '\n') {
                    result = LineResult::kLine;
                    break;
                }
                line += char(byte);
                if (line.size() == limit)
                    break;
            }
            if (got == 0 || pauseAfterEveryByte)
                m_engine->pause(kPauseMs);
        }
    }
    if (result == LineResult::kLine && headers != nullptr)
        *headers = entry->responseHeaders();
    CriticalSectionHolder hold(&m_openLock);
    entry->cancel();
    m_openRequest.reset();
    return result;
}

int32_t RtmptTunnel::pipelinedLimitOf(const std::string& headers) {
    const size_t nameLength = sizeof kPipeliningHeader - 1;
    for (size_t at = 0; at < headers.size() && headers.size() - at >= nameLength; at++) {
        if (strncasecmp(headers.c_str() + at, kPipeliningHeader, nameLength) != 0)
            continue;
        size_t value = headers.find(':', at + nameLength);
        if (value == std::string::npos)
            return 0;
        value++;
        while (value < headers.size() && (headers[value] == ' ' || headers[value] == '\t'))
            value++;
        const size_t end = std::min(headers.find_first_of("\r\n", value), headers.size());
        int32_t limit = 0;
        std::from_chars(headers.data() + value, headers.data() + end, limit);
        return limit;
    }
    return 0;
}

int32_t RtmptTunnel::open(const char* host, int32_t port, bool secure) {
    close();
    if (host == nullptr)
        return 0;
    std::string address = host;
    bool identUsed = false;
    std::string line;
    // Over HTTPS the certificate names the host: no numeric address.
    if (!secure) {
        const LineResult ident =
            exchangeLine(host, "/zcs/ident2", port, secure, kIdentLineLimit, false, line, nullptr);
        if (ident == LineResult::kClosing)
            return 0;
        if (ident == LineResult::kLine && isNumericAddress(line)) {
            address = line;
            identUsed = true;
        }
    }
    std::string id;
    std::string headers;
    LineResult opened = LineResult::kFailed;
    for (int attempt = 0; attempt < 2 && !m_abortRequested.load(); attempt++) {
        opened = exchangeLine(address, "/open/1", port, secure, kOpenLineLimit, true, id, &headers);
        if (opened == LineResult::kClosing)
            return 0;
        if (opened == LineResult::kLine && !id.empty())
            break;
        opened = LineResult::kFailed;
        // The numeric address may not be reachable from here: once more by
        // name.
        if (!identUsed)
            break;
        address = host;
        identUsed = false;
    }
    if (opened != LineResult::kLine)
        return 0;
    if (const int32_t limit = pipelinedLimitOf(headers); limit > 0)
        m_maxPipelined.store(limit);
    CriticalSectionHolder hold(&m_stateLock);
    m_host = address;
    m_port = port;
    m_secure = secure;
    m_sequence = 0;
    m_tunnelId = id;
    return 1;
}

// ---- Posts --------------------------------------------------------------------------

int32_t RtmptTunnel::post(const char* verb, const uint8_t* body, int32_t length,
                          std::shared_ptr<TunnelRequest>* posted) {
    while (int32_t(m_requests.count()) > m_maxPipelined.load())
        m_engine->pause(kPauseMs);
    for (;;) {
        {
            CriticalSectionHolder hold(&m_stateLock);
            if (!m_sendBusy) {
                m_sendBusy = true;
                break;
            }
        }
        m_engine->pause(kPauseMs);
    }
    std::string host;
    std::string path;
    std::optional<std::string> contentType;
    int32_t port = 0;
    bool secure = false;
    bool open = false;
    {
        CriticalSectionHolder hold(&m_stateLock);
        open = !m_tunnelId.empty();
        if (open) {
            path = std::string("/") + verb + "/" + m_tunnelId + "/" + std::to_string(m_sequence++);
            host = m_host;
            port = m_port;
            secure = m_secure;
            contentType = m_contentType;
        }
    }
    int32_t result = -1;
    if (open) {
        auto entry = std::make_shared<TunnelRequest>(m_engine->newPostRequest());
        {
            CriticalSectionHolder hold(&m_stateLock);
            m_sendingRequest = entry;
        }
        entry->firstBytePending.store(true);
        if (entry->post(host.c_str(), path.c_str(), port, body, length, secure,
                        contentType ? contentType->c_str() : nullptr)) {
            m_requests.append(entry);
            result = length;
            if (posted != nullptr)
                *posted = entry;
        } else {
            entry->cancel();
        }
        CriticalSectionHolder hold(&m_stateLock);
        m_sendingRequest.reset();
    }
    CriticalSectionHolder hold(&m_stateLock);
    if (open && strcmp(verb, "close") == 0)
        m_tunnelId.clear();
    m_sendBusy = false;
    return result;
}

int32_t RtmptTunnel::send(const uint8_t* bytes, int32_t n) {
    if (bytes == nullptr || n < 0)
        return -1;
    return post("send", bytes, n);
}

int32_t RtmptTunnel::idle() {
    if (m_requests.count() != 0)
        return 0;
    return post("idle", kZeroByte, 1);
}

// ---- Read ---------------------------------------------------------------------------

int32_t RtmptTunnel::read(uint8_t* dst, int32_t n) {
    if (!isOpen())
        return 0;
    do {
        if (m_abortRequested.exchange(false))
            return -1;
        std::shared_ptr<TunnelRequest> current;
        {
            CriticalSectionHolder hold(&m_stateLock);
            if (m_currentResponse == nullptr)
                m_currentResponse = m_requests.oldest();
            current = m_currentResponse;
        }
        int32_t result = 0;
        if (current == nullptr) {
            if (m_engine->playerTimeMs() - m_lastPollAnswer.load() >= m_pollInterval.load())
                m_engine->requestIdlePoll();
        } else if (current->firstBytePending.load()) {
            uint8_t first = 0;
            const int32_t got = current->read(&first, 1);
            if (got < 0)
                return -1;
            if (got == 1) {
                current->firstBytePending.store(false);
                m_pollInterval.store((int32_t(first) * 16) & kPollIntervalMask);
                m_lastPollAnswer.store(m_engine->playerTimeMs());
                // An even byte is the server's end of the connection.
                if ((first & 1) == 0)
                    return -1;
                continue;
            }
        } else {
            result = n > 0 ? current->read(dst, n) : 0;
            if (result < 0) {
                m_requests.release(current);
                CriticalSectionHolder hold(&m_stateLock);
                if (m_currentResponse == current)
                    m_currentResponse.reset();
                // The next answer is read at once.
                continue;
            }
        }
        if (result > 0) {
            std::this_thread::yield();
            return result;
        }
        m_engine->pause(kPauseMs);
    } while (isOpen());
    return 0;
}

// ---- Close --------------------------------------------------------------------------

void RtmptTunnel::close() {
    bool open = false;
    std::shared_ptr<TunnelRequest> sending;
    {
        CriticalSectionHolder hold(&m_stateLock);
        open = !m_tunnelId.empty();
        sending = m_sendingRequest;
    }
    if (open) {
        if (sending != nullptr)
            sending->cancel();
        m_requests.releaseAll();
        m_engine->wake();
        std::shared_ptr<TunnelRequest> closing;
        if (post("close", kZeroByte, 1, &closing) > 0) {
            // Released at once, the request might never leave: its answer
            // (or its failure) shows that it reached the server.
            uint8_t byte = 0;
            for (int32_t i = 0; i < kCloseAnswerPauses && closing->read(&byte, 1) == 0; i++)
                m_engine->pause(kPauseMs);
        }
    } else {
        CriticalSectionHolder hold(&m_openLock);
        if (m_openRequest != nullptr)
            m_openRequest->cancel();
    }
    {
        CriticalSectionHolder hold(&m_stateLock);
        m_host.clear();
        m_port = 0;
        m_secure = false;
        m_sequence = 0;
        m_currentResponse.reset();
        m_tunnelId.clear();
    }
    m_requests.releaseAll();
    m_maxPipelined.store(1);
}
