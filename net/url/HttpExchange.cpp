#include "net/url/HttpExchange.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "net/url/HttpCookieStorage.h"

namespace {

// The answer's body is kept as text read in chunks of this size, each
// ending at its first zero byte.
constexpr size_t kBodyChunkBytes = 1023;

bool startsWithCaseless(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

std::shared_ptr<HttpExchange> HttpExchange::start(Request request) {
    std::shared_ptr<HttpExchange> exchange(new HttpExchange(std::move(request)));
    if (exchange->m_curl == nullptr)
        return nullptr;
    // The thread's own reference: the caller may drop the exchange first.
    std::thread([exchange] { exchange->run(); }).detach();
    return exchange;
}

HttpExchange::HttpExchange(Request request) : m_request(std::move(request)) { m_curl = curl_easy_init(); }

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
    return m_body;
}

void HttpExchange::run() {
    CURL* curl = static_cast<CURL*>(m_curl);
    curl_slist* headers = nullptr;
    bool hasContentType = false;
    for (const auto& [name, value] : m_request.headers) {
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
            continue;
        hasContentType = hasContentType || strcasecmp(name.c_str(), "Content-Type") == 0;
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    // Only the caller's fields: none of libcurl's defaults, and no waiting
    // for a "100 Continue" the server may never send.
    headers = curl_slist_append(headers, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    if (!hasContentType)
        headers = curl_slist_append(headers, "Content-Type:");
    curl_easy_setopt(curl, CURLOPT_URL, m_request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, bodyCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // The body goes out in the parts the source gives, never gathered.
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 65536L);
    if (m_request.sendCookies)
        HttpCookieStorage::shared().attach(curl);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.bodyLength));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    if (m_request.method != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, m_request.method.c_str());
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // The source's file and buffers go with the exchange's end.
    m_request.body.reset();
    if (result != CURLE_OK || m_lineStatus == 0 || m_cancelled.load())
        m_status.store(-1);
    else
        m_status.store(m_lineStatus);
}

size_t HttpExchange::onHeaderLine(const char* bytes, size_t length) {
    std::string line(bytes, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (startsWithCaseless(line, "HTTP/")) {
        // A new answer: an interim one's lines are not kept.
        const size_t space = line.find(' ');
        m_lineStatus = space != std::string::npos ? std::atoi(line.c_str() + space + 1) : 0;
        std::lock_guard<std::mutex> hold(m_lock);
        m_headers.clear();
        m_location.clear();
        if (m_lineStatus == 100)
            m_status.store(100);
        return length;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return length;
    const std::string name = line.substr(0, colon);
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
        valueStart++;
    const std::string value = line.substr(valueStart);
    std::lock_guard<std::mutex> hold(m_lock);
    m_headers += name + ": " + value + "\r\n";
    if (strcasecmp(name.c_str(), "Location") == 0)
        m_location = value;
    return length;
}

size_t HttpExchange::onBody(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t at = 0; at < length; at += kBodyChunkBytes) {
        const size_t chunk = std::min(kBodyChunkBytes, length - at);
        const void* zero = std::memchr(bytes + at, 0, chunk);
        m_body.append(bytes + at, zero != nullptr ? size_t(static_cast<const char*>(zero) - (bytes + at)) : chunk);
    }
    return length;
}

size_t HttpExchange::readBody(char* into, size_t room) {
    if (m_cancelled.load())
        return CURL_READFUNC_ABORT;
    if (m_request.body == nullptr)
        return 0;
    return m_request.body->read(reinterpret_cast<uint8_t*>(into), room);
}

size_t HttpExchange::headerCallback(char* bytes, size_t size, size_t count, void* exchange) {
    return static_cast<HttpExchange*>(exchange)->onHeaderLine(bytes, size * count);
}

size_t HttpExchange::bodyCallback(char* bytes, size_t size, size_t count, void* exchange) {
    return static_cast<HttpExchange*>(exchange)->onBody(bytes, size * count);
}

size_t HttpExchange::readCallback(char* into, size_t size, size_t count, void* exchange) {
    return static_cast<HttpExchange*>(exchange)->readBody(into, size * count);
}

int HttpExchange::progressCallback(void* exchange, int64_t, int64_t, int64_t, int64_t uploaded) {
    auto* self = static_cast<HttpExchange*>(exchange);
    self->m_bytesWritten.store(uploaded);
    return self->m_cancelled.load() ? 1 : 0;
}
