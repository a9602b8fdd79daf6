#include "platform/ioskit/WebView.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "platform/ioskit/MainThreadQueue.h"

namespace ioskit {

namespace {

std::mutex& loaderLock() {
    static std::mutex lock;
    return lock;
}

WebLoader& installedLoader() {
    static WebLoader loader;
    return loader;
}

// Where the markup `needle` (lower-case ASCII, its first byte not a
// letter) first stands in `text` from `from`, its letters in either case,
// or npos: a page is searched in place (a page may be megabytes long).
size_t findTagIgnoringCase(const std::string& text, std::string_view needle, size_t from) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
    for (size_t at = text.find(needle[0], from); at != std::string::npos && at + needle.size() <= text.size();
         at = text.find(needle[0], at + 1)) {
        size_t i = 1;
        while (i < needle.size() && lower((unsigned char)text[at + i]) == needle[i])
            i++;
        if (i == needle.size())
            return at;
    }
    return std::string::npos;
}

}  // namespace

const char* urlErrorDescription(int32_t code) {
    switch (code) {
    case kURLErrorCancelled:
        return "cancelled";
    case kURLErrorBadURL:
        return "bad URL";
    case kURLErrorTimedOut:
        return "The request timed out.";
    case kURLErrorCannotConnectToHost:
        return "Could not connect to the server.";
    case kURLErrorFileDoesNotExist:
        return "The requested URL was not found on this server.";
    case kURLErrorServerCertificateUntrusted:
        return "The certificate for this server is invalid.";
    default:
        return "";
    }
}

WebError urlError(int32_t code, std::string failingURL) {
    return WebError{kURLErrorDomain, code, urlErrorDescription(code), std::move(failingURL)};
}

void setWebLoader(WebLoader loader) {
    std::lock_guard<std::mutex> hold(loaderLock());
    installedLoader() = std::move(loader);
}

WebLoadResult loadWithWebLoader(const WebLoadRequest& request) {
    WebLoader loader;
    {
        std::lock_guard<std::mutex> hold(loaderLock());
        loader = installedLoader();
    }
    WebLoadResult result =
        loader ? loader(request) : WebLoadResult{request.url, "", "", urlError(kURLErrorBadURL)};
    if (result.error.has_value() && result.error->failingURL.empty())
        result.error->failingURL = request.url;
    return result;
}

std::string pageTitle(const std::string& body) {
    const size_t open = findTagIgnoringCase(body, "<title", 0);
    if (open == std::string::npos)
        return "";
    const size_t start = body.find('>', open);
    if (start == std::string::npos)
        return "";
    const size_t end = findTagIgnoringCase(body, "</title", start + 1);
    if (end == std::string::npos)
        return "";
    return body.substr(start + 1, end - start - 1);
}

WebView::WebView() : m_alive(std::make_shared<bool>(true)) {}

WebView::~WebView() {
    *m_alive = false;
}

void WebView::loadRequest(const std::string& url) {
    navigate(url, WebNavigationType::kOther, std::nullopt, -1);
}

void WebView::loadData(const std::string& bytes, const std::string& mimeType, const std::string& baseURL) {
    navigate(baseURL, WebNavigationType::kOther, Page{baseURL, mimeType, bytes, true}, -1);
}

void WebView::loadHTMLString(const std::string& text, const std::string& baseURL) {
    navigate(baseURL, WebNavigationType::kOther, Page{baseURL, "text/html", text, true}, -1);
}

void WebView::followLink(const std::string& url) {
    navigate(url, WebNavigationType::kLinkClicked, std::nullopt, -1);
}

void WebView::trustServerKey(const std::string& host, const std::string& publicKeyPin) {
    m_serverKeys[host] = publicKeyPin;
}

void WebView::stopLoading() {
    m_generation++;
    m_jobs.stopAll();
    m_loading = false;
    if (m_index >= 0)
        m_requestURL = m_history[size_t(m_index)].url;
}

void WebView::reload() {
    if (m_index >= 0)
        revisit(m_index, WebNavigationType::kReload);
}

void WebView::goBack() {
    if (canGoBack())
        revisit(m_index - 1, WebNavigationType::kBackForward);
}

void WebView::goForward() {
    if (canGoForward())
        revisit(m_index + 1, WebNavigationType::kBackForward);
}

void WebView::revisit(int32_t index, WebNavigationType type) {
    const Page& page = m_history[size_t(index)];
    navigate(page.url, type, page.given ? std::optional<Page>(page) : std::nullopt, index);
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) const {
    if (script != "document.title" || m_index < 0)
        return "";
    return pageTitle(m_history[size_t(m_index)].body);
}

void WebView::navigate(const std::string& url, WebNavigationType type, std::optional<Page> given,
                       int32_t historyIndex) {
    const uint64_t generation = ++m_generation;
    std::weak_ptr<bool> alive = m_alive;
    mainThreadQueue().post([this, alive, url, type, given, historyIndex, generation] {
        if (alive.expired() || generation != m_generation)
            return;
        if (m_delegate != nullptr && !m_delegate->shouldStartLoad(*this, url, type))
            return;
        if (alive.expired() || generation != m_generation)
            return;
        m_loading = true;
        m_requestURL = url;
        std::map<std::string, std::string> serverKeys = std::move(m_serverKeys);
        m_serverKeys.clear();
        if (m_delegate != nullptr)
            m_delegate->didStartLoad(*this);
        mainThreadQueue().post([this, alive, url, given, historyIndex, generation, serverKeys] {
            if (!alive.expired() && generation == m_generation)
                load(url, given, historyIndex, generation, serverKeys);
        });
    });
}

void WebView::load(const std::string& url, std::optional<Page> given, int32_t historyIndex, uint64_t generation,
                   std::map<std::string, std::string> serverKeys) {
    if (given.has_value()) {
        show(std::move(*given), historyIndex);
        return;
    }
    m_jobs.start([this, url, serverKeys = std::move(serverKeys), historyIndex,
                  generation](const std::atomic<bool>& stopped) -> std::function<void()> {
        WebLoadResult result = loadWithWebLoader(WebLoadRequest{url, serverKeys, &stopped});
        return [this, url, result = std::move(result), historyIndex, generation]() mutable {
            finishLoad(url, std::move(result), historyIndex, generation);
        };
    });
}

void WebView::finishLoad(const std::string& url, WebLoadResult result, int32_t historyIndex, uint64_t generation) {
    if (generation != m_generation)
        return;
    if (result.error.has_value()) {
        m_loading = false;
        if (m_index >= 0)
            m_requestURL = m_history[size_t(m_index)].url;
        if (m_delegate != nullptr)
            m_delegate->didFailLoad(*this, *result.error);
        return;
    }
    show(Page{result.url.empty() ? url : result.url, result.mimeType, std::move(result.body), false}, historyIndex);
}

void WebView::show(Page page, int32_t historyIndex) {
    // A loaded page is fetched again when revisited, so the one left keeps
    // only its URL: the list does not hold every page's bytes.
    if (m_index >= 0 && !m_history[size_t(m_index)].given)
        std::string().swap(m_history[size_t(m_index)].body);
    if (historyIndex >= 0) {
        m_index = historyIndex;
        m_history[size_t(m_index)] = std::move(page);
    } else {
        m_history.resize(size_t(m_index + 1));
        m_history.push_back(std::move(page));
        m_index = int32_t(m_history.size()) - 1;
    }
    m_requestURL = m_history[size_t(m_index)].url;
    m_loading = false;
    if (m_delegate != nullptr)
        m_delegate->didFinishLoad(*this);
}

}  // namespace ioskit
