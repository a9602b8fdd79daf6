#include "platform/ioskit/WebView.h"

#include <algorithm>
#include <cctype>
#include <mutex>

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

WebLoadResult loadThroughLoader(const std::string& url) {
    WebLoader loader;
    {
        std::lock_guard<std::mutex> hold(loaderLock());
        loader = installedLoader();
    }
    if (!loader)
        return {url, "", "", WebError{kURLErrorDomain, kURLErrorBadURL, urlErrorDescription(kURLErrorBadURL)}};
    return loader(url);
}

std::string asciiLowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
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

void setWebLoader(WebLoader loader) {
    std::lock_guard<std::mutex> hold(loaderLock());
    installedLoader() = std::move(loader);
}

std::string pageTitle(const std::string& body) {
    const std::string lower = asciiLowerCase(body);
    const size_t open = lower.find("<title");
    if (open == std::string::npos)
        return "";
    const size_t start = lower.find('>', open);
    if (start == std::string::npos)
        return "";
    const size_t end = lower.find("</title", start + 1);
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

void WebView::stopLoading() {
    m_generation++;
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
        if (m_delegate != nullptr)
            m_delegate->didStartLoad(*this);
        mainThreadQueue().post([this, alive, url, given, historyIndex, generation] {
            if (!alive.expired() && generation == m_generation)
                load(url, given, historyIndex, generation);
        });
    });
}

void WebView::load(const std::string& url, std::optional<Page> given, int32_t historyIndex, uint64_t generation) {
    Page page;
    if (given.has_value()) {
        page = *given;
    } else {
        WebLoadResult result = loadThroughLoader(url);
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
        page = Page{result.url.empty() ? url : result.url, result.mimeType, std::move(result.body), false};
    }
    if (historyIndex >= 0) {
        m_index = historyIndex;
        m_history[size_t(m_index)] = page;
    } else {
        m_history.resize(size_t(m_index + 1));
        m_history.push_back(page);
        m_index = int32_t(m_history.size()) - 1;
    }
    m_requestURL = page.url;
    m_loading = false;
    if (m_delegate != nullptr)
        m_delegate->didFinishLoad(*this);
}

}  // namespace ioskit
