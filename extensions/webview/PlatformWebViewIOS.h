// PlatformWebViewIOS: the phone's web view behind a StageWebView, over the
// web view model of the framework stand-in (ioskit::WebView). It lies over
// the stage view at the view port, mapped through the stage's display
// matrix (its frame in view pixels), while the StageWebView is on a stage.
// Its controller (StageWebViewController) decides which navigations happen
// and turns the view's callbacks into the StageWebView's events:
// "locationChanging" for a link the user follows (not for script loads or
// a move inside the page), "locationChange" as the view's URL changes,
// "complete" once every load finished, "error" 3229 for a scheme the view
// does not load and 3228 for a failed load.
//
// The model draws no page content: a bitmap of the view port comes out
// opaque white. Not built: the certificate side connection (an untrusted
// certificate is a failed load), touch focus and the view's scrolling above
// the soft keyboard.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "extensions/webview/PlatformWebView.h"
#include "platform/ioskit/WebView.h"

class PlatformWebViewIOS;

// The web view's delegate: navigation decisions and the bookkeeping of
// requests and locations.
class StageWebViewController final : public ioskit::WebViewDelegate {
public:
    explicit StageWebViewController(PlatformWebViewIOS* owner) : m_owner(owner) {}

    bool shouldStartLoad(ioskit::WebView& view, const std::string& url, ioskit::WebNavigationType type) override;
    void didStartLoad(ioskit::WebView& view) override;
    void didFinishLoad(ioskit::WebView& view) override;
    void didFailLoad(ioskit::WebView& view, const ioskit::WebError& error) override;

    void setTearDown() { m_tearDown = true; }
    const std::optional<std::string>& lastRequestedURL() const { return m_lastRequestedURL; }
    void setLastRequestedURL(std::string url) { m_lastRequestedURL = std::move(url); }
    const std::string& webViewLocation() const { return m_webViewLocation; }
    void resetRequestsCount() { m_requestsCount = 0; }
    // The text and type of a string page under its base URL; the first
    // registration of a base URL stays.
    void addString(const std::string& baseURL, const std::string& text, const std::string& mimeType);
    const std::pair<std::string, std::string>* stringOf(const std::string& baseURL) const;

private:
    void checkWebViewLocationChange(ioskit::WebView& view);

    PlatformWebViewIOS* m_owner;
    std::optional<std::string> m_lastRequestedURL;
    std::string m_webViewLocation;
    bool m_tearDown = false;
    bool m_locationChangeDispatched = false;
    // Loads started minus loads ended; never below 0.
    int32_t m_requestsCount = 0;
    std::map<std::string, std::pair<std::string, std::string>> m_strings;
};

class PlatformWebViewIOS final : public PlatformWebView {
public:
    // The tag by which the stage view knows the web view among its subviews.
    static constexpr int32_t kWebViewTag = 467798;

    PlatformWebViewIOS(CoreWebViewClient* client, PlayerScript::PlayerAvmCore* core);
    ~PlatformWebViewIOS() override;

    // The native view's frame in view pixels (empty off the stage).
    const SRECT& frame() const { return m_frame; }
    bool isOnStage() const { return m_stage != nullptr; }
    ioskit::WebView& webView() { return *m_webView; }

    void dispose() override;
    void stop() override;
    void reload() override;
    Nerith::String* location() override;
    Nerith::String* title() override;
    bool isHistoryBackEnabled() override;
    void historyBack() override;
    bool isHistoryForwardEnabled() override;
    void historyForward() override;
    void loadURL(Nerith::String* url) override;
    void loadString(Nerith::String* text, Nerith::String* mimeType) override;
    // The phone's web view takes focus from touches alone.
    void assignFocus(int32_t) override {}
    void updateViewPort() override;
    void setStage(DisplayList* stage) override;
    void removeFromStage(DisplayList* stage) override;
    void onNativeFocusOut() override {}
    bool drawViewPortToBitmapData(PlayerScript::BitmapDataObject* bitmap) override;

    // ---- What the controller asks and reports ----
    bool disposed() const { return m_disposed; }
    bool takePendingLoad() {
        const bool pending = m_pendingLoad;
        m_pendingLoad = false;
        return pending;
    }
    bool loadingString() const { return m_loadingString; }
    // A string page again under its base URL (a back, forward or reload).
    void loadStringContent(const std::optional<std::string>& baseURL, const std::string& text,
                           const std::string& mimeType);
    void reportUnsupportedProtocol(const std::string& url);
    void reportLoadError(const std::string& text);
    // True when a listener prevented the navigation.
    bool reportLocationChanging(const std::string& url);
    void reportLocationChange();
    void reportComplete();

private:
    // Runs a report inside the player (nothing once disposed; a player that
    // must close is closed instead).
    template <class Report>
    void enterPlayer(Report&& report);
    // What script loads do first.
    void startScriptLoad();

    std::unique_ptr<ioskit::WebView> m_webView;
    std::unique_ptr<StageWebViewController> m_controller;
    DisplayList* m_stage = nullptr;
    SRECT m_frame{0, 0, 0, 0};
    bool m_pendingLoad = false;
    bool m_errorReported = false;
    bool m_loadingString = false;
    bool m_disposed = false;
};
