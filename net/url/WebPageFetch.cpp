#include "net/url/WebPageFetch.h"

#include <curl/curl.h>
#include <strings.h>

#include "net/url/HttpExchange.h"

namespace webpagefetch {

namespace {

// Keeps the last answer's URL and type and the body up to the limit.
class PageListener final : public HttpExchange::Listener {
public:
    PageListener(Page& page, const std::atomic<bool>* stopped) : m_page(page), m_stopped(stopped) {}

    bool keepGoing() override { return m_stopped == nullptr || !m_stopped->load(); }

    bool onHead(const HttpExchange::Head& head) override {
        m_page.url = head.url;
        m_page.mimeType = contentTypeOf(head.lines);
        return true;
    }

    bool onBody(const char* bytes, size_t length) override {
        if (m_page.body.size() + length > kMaxPageBytes) {
            m_overflowed = true;
            return false;
        }
        m_page.body.append(bytes, length);
        return true;
    }

    bool overflowed() const { return m_overflowed; }

private:
    // The last "Content-Type" of the head, without its parameters.
    static std::string contentTypeOf(const std::string& lines) {
        std::string type;
        size_t at = 0;
        while (at < lines.size()) {
            size_t end = lines.find('\n', at);
            end = end == std::string::npos ? lines.size() : end;
            const std::string line = lines.substr(at, end - at);
            at = end + 1;
            if (line.size() < 13 || strncasecmp(line.c_str(), "Content-Type:", 13) != 0)
                continue;
            size_t first = line.find_first_not_of(" \t", 13);
            size_t last = line.find_first_of(";\r", first == std::string::npos ? line.size() : first);
            type = first == std::string::npos ? "" : line.substr(first, (last == std::string::npos ? line.size() : last) - first);
            while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
                type.pop_back();
        }
        return type;
    }

    Page& m_page;
    const std::atomic<bool>* m_stopped;
    bool m_overflowed = false;
};

int32_t errorOf(HttpExchange::Failure failure, bool overflowed) {
    switch (failure) {
    case HttpExchange::Failure::kTimedOut:
        return -1001;
    case HttpExchange::Failure::kHostNotFound:
        return -1003;
    case HttpExchange::Failure::kNoConnection:
        return -1004;
    case HttpExchange::Failure::kUntrusted:
        return -1202;
    case HttpExchange::Failure::kStopped:
        return overflowed ? -1103 : -1000;
    default:
        return -1000;
    }
}

// The URL's host as libcurl reads it ("" when it reads none).
std::string hostOf(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string host;
    char* part = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return host;
}

}  // namespace

Page fetch(const std::string& url, long timeoutSeconds, const Trust& trust, const std::atomic<bool>* stopped) {
    Page page;
    page.url = url;
    HttpExchange::Request request;
    request.url = url;
    request.method = "GET";
    request.sendCookies = false;
    request.onlyCallerFields = false;
    request.followRedirects = true;
    request.maxRedirects = 16;
    request.timeoutSeconds = timeoutSeconds;
    request.trustedAuthorities = trust.authorities;
    if (!trust.serverKeys.empty()) {
        const auto key = trust.serverKeys.find(hostOf(url));
        if (key != trust.serverKeys.end())
            request.pinnedPublicKey = key->second;
    }
    PageListener listener(page, stopped);
    const HttpExchange::Outcome outcome = HttpExchange::perform(request, listener);
    if (!outcome.succeeded()) {
        page.error = errorOf(outcome.failure, listener.overflowed());
        page.url = url;
        page.mimeType.clear();
        page.body.clear();
    }
    return page;
}

}  // namespace webpagefetch
