// WebView: the phone's web view as the platform code uses it, a model that
// loads and navigates but draws no page and runs no page script. Pages come
// from a loader the player side installs (ioskit reaches nothing above it),
// or from data and strings given with a base URL. The delegate hears, on the
// main thread's queue, a decision before each navigation, the start, and the
// finish or failure of each load. The back-forward list keeps every page
// loaded; a string page is loaded again from its text.
//
// Requests load on worker threads (WorkerJobs), so the main thread never
// waits for the network; everything else is main thread only. Tests turn the
// main queue until no job is in flight (and follow links through
// followLink, the user's tap on a link).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ioskit/WorkerJobs.h"

namespace ioskit {

// A load's failure as the system reports it: NSURLErrorDomain codes and texts.
struct WebError {
    std::string domain;
    int32_t code = 0;
    std::string description;
    // The URL whose load failed (the user info's failing URL string).
    std::string failingURL;
};
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
inline constexpr int32_t kURLErrorCancelled = -999;
inline constexpr int32_t kURLErrorBadURL = -1000;
inline constexpr int32_t kURLErrorTimedOut = -1001;
inline constexpr int32_t kURLErrorCannotConnectToHost = -1004;
inline constexpr int32_t kURLErrorUserCancelledAuthentication = -1012;
inline constexpr int32_t kURLErrorFileDoesNotExist = -1100;
inline constexpr int32_t kURLErrorServerCertificateUntrusted = -1202;
// The system's text for a code ("" for codes it has none for).
const char* urlErrorDescription(int32_t code);
// The failure of that code in NSURLErrorDomain, with the system's text.
WebError urlError(int32_t code, std::string failingURL = "");

// What a loader answers for a URL: the page (its final URL after
// redirects, its MIME type and bytes) or the failure.
struct WebLoadResult {
    std::string url;
    std::string mimeType;
    std::string body;
    std::optional<WebError> error;
};
// A request as the loader gets it, on a worker thread.
struct WebLoadRequest {
    std::string url;
    // Host to public-key pin ("sha256//" and base64): a server of the host
    // that presents this key is accepted though its chain does not verify.
    std::map<std::string, std::string> serverKeys;
    // Set when the load is no longer wanted; the loader may end early.
    const std::atomic<bool>* stopped = nullptr;
};
using WebLoader = std::function<WebLoadResult(const WebLoadRequest& request)>;
// The loader every web view loads requests through; none: every request
// fails with kURLErrorBadURL. Called from worker threads.
void setWebLoader(WebLoader loader);
WebLoadResult loadWithWebLoader(const WebLoadRequest& request);

enum class WebNavigationType : int32_t {
    kLinkClicked = 0,
    kFormSubmitted = 1,
    kBackForward = 2,
    kReload = 3,
    kFormResubmitted = 4,
    kOther = 5,
};

class WebView;

class WebViewDelegate {
public:
    // False: the navigation does not happen.
    virtual bool shouldStartLoad(WebView& view, const std::string& url, WebNavigationType type) = 0;
    virtual void didStartLoad(WebView& view) = 0;
    virtual void didFinishLoad(WebView& view) = 0;
    virtual void didFailLoad(WebView& view, const WebError& error) = 0;

protected:
    ~WebViewDelegate() = default;
};

class WebView {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    WebView();
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void setFrame(const Rect& frame) { m_frame = frame; }
    const Rect& frame() const { return m_frame; }
    void setTag(int32_t tag) { m_tag = tag; }
    int32_t tag() const { return m_tag; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    void loadRequest(const std::string& url);
    // A page from the given bytes or text, under the base URL.
    void loadData(const std::string& bytes, const std::string& mimeType, const std::string& baseURL);
    void loadHTMLString(const std::string& text, const std::string& baseURL);
    // The load under way ends without a word to the delegate.
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index >= 0 && size_t(m_index) + 1 < m_history.size(); }
    bool isLoading() const { return m_loading; }
    // The URL of the current request: the page shown, or the one loading
    // ("" before any).
    const std::string& requestURL() const { return m_requestURL; }
    // No page script runs: "document.title" answers the shown page's title
    // element, anything else "".
    std::string stringByEvaluatingJavaScript(const std::string& script) const;
    // The user follows a link of the page.
    void followLink(const std::string& url);
    // The credential a server-trust challenge was answered with: the next
    // navigation's loads accept the host's server by this key alone; the
    // one after asks the chain again.
    void trustServerKey(const std::string& host, const std::string& publicKeyPin);

private:
    struct Page {
        std::string url;
        std::string mimeType;
        std::string body;
        bool given = false;  // data or a string: loaded again from itself
    };
    // Asks the delegate, then starts the load on the next turn of the queue;
    // `historyIndex` is the list entry the page becomes (-1: a new entry).
    void navigate(const std::string& url, WebNavigationType type, std::optional<Page> given, int32_t historyIndex);
    void load(const std::string& url, std::optional<Page> given, int32_t historyIndex, uint64_t generation,
              std::map<std::string, std::string> serverKeys);
    void finishLoad(const std::string& url, WebLoadResult result, int32_t historyIndex, uint64_t generation);
    void show(Page page, int32_t historyIndex);
    void revisit(int32_t index, WebNavigationType type);

    Rect m_frame;
    int32_t m_tag = 0;
    WebViewDelegate* m_delegate = nullptr;
    std::vector<Page> m_history;
    int32_t m_index = -1;
    std::string m_requestURL;
    bool m_loading = false;
    // Every stop or new navigation makes the queued steps of older ones void.
    uint64_t m_generation = 0;
    std::map<std::string, std::string> m_serverKeys;
    // Cleared when the view goes: its queued steps then do nothing.
    std::shared_ptr<bool> m_alive;
    // Last: its threads end before the rest of the view goes.
    WorkerJobs m_jobs;
};

// The title element's text of a page ("" without one).
std::string pageTitle(const std::string& body);

}  // namespace ioskit
