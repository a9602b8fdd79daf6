#include "net/url/HttpExchange.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include <curl/curl.h>

namespace {

// The answer's body as text is read in chunks of this size, each ending at
// its first zero byte.
constexpr size_t kBodyChunkBytes = 1023;

// A body held whole, handed to the exchange's thread.
class BufferedBody final : public HttpBodySource {
public:
    explicit BufferedBody(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    size_t read(uint8_t* into, size_t room) override {
        const size_t count = std::min(room, m_bytes.size() - m_at);
        std::memcpy(into, m_bytes.data() + m_at, count);
        m_at += count;
        return count;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

}  // namespace

std::unique_ptr<HttpBodySource> HttpBodySource::ofBytes(std::vector<uint8_t> bytes) {
    return std::make_unique<BufferedBody>(std::move(bytes));
}

// The polled exchange's listener: keeps the last answer's head and body in
// the exchange's shared fields.
class HttpExchange::Collector final : public HttpExchange::Listener {
public:
    explicit Collector(HttpExchange& exchange) : m_exchange(exchange) {}

    bool onHead(const Head& head) override {
        m_lastStatus = head.status;
        std::string headers;
        std::string location;
        size_t at = 0;
        while (at < head.lines.size()) {
            size_t end = head.lines.find('\n', at);
            end = end == std::string::npos ? head.lines.size() : end;
            std::string line = head.lines.substr(at, end - at);
            at = end + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string name = line.substr(0, colon);
            size_t valueStart = colon + 1;
            while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
                valueStart++;
            const std::string value = line.substr(valueStart);
            headers += name + ": " + value + "\r\n";
            if (strcasecmp(name.c_str(), "Location") == 0)
                location = value;
        }
        {
            std::lock_guard<std::mutex> hold(m_exchange.m_lock);
            m_exchange.m_headers = std::move(headers);
            m_exchange.m_location = std::move(location);
        }
        if (head.status == 100)
            m_exchange.m_status.store(100);
        return true;
    }

    bool onBody(const char* bytes, size_t length) override {
        std::lock_guard<std::mutex> hold(m_exchange.m_lock);
        m_exchange.m_body.append(bytes, length);
        return true;
    }

    bool keepGoing() override { return !m_exchange.m_cancelled.load(); }
    void onSent(int64_t bytes) override { m_exchange.m_bytesWritten.store(bytes); }

    int32_t lastStatus() const { return m_lastStatus; }

private:
    HttpExchange& m_exchange;
    int32_t m_lastStatus = 0;
};

std::shared_ptr<HttpExchange> HttpExchange::start(Request request) {
    std::shared_ptr<HttpExchange> exchange(new HttpExchange(std::move(request)));
    if (exchange->m_curl == nullptr)
        return nullptr;
    // The thread's own reference: the caller may drop the exchange first.
    std::thread([exchange] { exchange->run(); }).detach();
    return exchange;
}

HttpExchange::HttpExchange(Request request) : m_request(std::move(request)) {
    initializeLibrary();
    m_curl = curl_easy_init();
}

HttpExchange::~HttpExchange() {
    if (m_curl != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

std::string HttpExchange::responseHeaders() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_headers;
}

std::string HttpExchange::location() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_location;
}

std::string HttpExchange::responseBody() const {
    std::lock_guard<std::mutex> hold(m_lock);
    std::string text;
    for (size_t at = 0; at < m_body.size(); at += kBodyChunkBytes) {
        const size_t chunk = std::min(kBodyChunkBytes, m_body.size() - at);
        const void* zero = std::memchr(m_body.data() + at, 0, chunk);
        text.append(m_body.data() + at,
                    zero != nullptr ? size_t(static_cast<const char*>(zero) - (m_body.data() + at)) : chunk);
    }
    return text;
}

std::string HttpExchange::responseBytes() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_body;
}

size_t HttpExchange::copyResponseBytes(size_t offset, uint8_t* into, size_t room) const {
    std::lock_guard<std::mutex> hold(m_lock);
    if (offset >= m_body.size())
        return 0;
    const size_t count = std::min(room, m_body.size() - offset);
    std::memcpy(into, m_body.data() + offset, count);
    return count;
}

void HttpExchange::run() {
    Collector collector(*this);
    const Outcome outcome = performOn(m_curl, m_request, collector);
    if (!outcome.succeeded() || collector.lastStatus() == 0 || m_cancelled.load())
        m_status.store(-1);
    else
        m_status.store(collector.lastStatus());
}
