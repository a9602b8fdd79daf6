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
// Touches decide its focus: one that lands on the view gives it "focusIn",
// the next elsewhere "focusOut". A keyboard that rises over the last tap
// in the view pans the stage view so that the view shows above it.
//
// A load that fails on a server certificate the system does not trust is
// not reported at once: a side connection to the URL evaluates the
// server's trust and, when it does not pass, an alert asks whether to
// continue. Continue trusts that server's key for the next navigation (the
// alert asks the user to retry); Cancel, or the side connection's failure,
// reports the certificate failure.
//
// The model draws no page content: a bitmap of the view port, and the view
// over the stage in the window, come out opaque white.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extensions/webview/PlatformWebView.h"
#include "platform/ios/player/CTNativeControls.h"
#include "platform/ioskit/AlertView.h"
#include "platform/ioskit/Touch.h"
#include "platform/ioskit/URLConnection.h"
#include "platform/ioskit/WebView.h"

class CTStageViewController;
class PlatformWebViewIOS;

namespace ioskit {
class PropertyListValue;
}

// The web view's delegate: navigation decisions and the bookkeeping of
// requests and locations; the side connection's and the certificate
// alert's delegate.
class StageWebViewController final : public ioskit::WebViewDelegate,
                                     public ioskit::URLConnectionDelegate,
                                     public ioskit::AlertViewDelegate {
public:
    explicit StageWebViewController(PlatformWebViewIOS* owner);
    ~StageWebViewController();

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

    // ---- Touches and the keyboard ----
    // Whether a new touch landed on the view: focus follows it.
    void pointInsideWebView(bool inside);
    // The window point of the last touch on the view ((0, 0): elsewhere).
    void setTapPoint(ioskit::Point point);
    // Whether the keyboard rose over a tap in the view.
    bool isSoftKeyboardActiveForWebView() const { return m_softKeyboardActive; }
    void keyboardWillShow(const ioskit::PropertyListValue* userInfo);
    void keyboardWillHide();

    // ---- Untrusted server certificates ----
    bool canAuthenticateAgainstProtectionSpace(ioskit::URLConnection& connection,
                                               const ioskit::ProtectionSpace& space) override;
    void didReceiveAuthenticationChallenge(ioskit::URLConnection& connection,
                                           const ioskit::AuthenticationChallenge& challenge) override;
    void didReceiveResponse(ioskit::URLConnection& connection) override;
    void didFailWithError(ioskit::URLConnection& connection, const ioskit::WebError& error) override;
    void alertViewClickedButton(ioskit::AlertView& alert, int32_t buttonIndex) override;
    // A shown alert goes as if Cancel had been chosen.
    void cancelInvalidCertificateDialog();
    bool processingInvalidCertificate() const { return m_processingInvalidCertificate.load(); }

private:
    void checkWebViewLocationChange(ioskit::WebView& view);
    // Takes over a load that failed on the server's certificate: true when
    // a side connection now decides it.
    bool takeOverCertificateFailure(const ioskit::WebError& error);
    void displayInvalidCertificateAlert();
    void handleAuthenticationContinue();
    void handleAuthenticationCancel();

    PlatformWebViewIOS* m_owner;
    std::optional<std::string> m_lastRequestedURL;
    std::string m_webViewLocation;
    bool m_tearDown = false;
    bool m_locationChangeDispatched = false;
    // Loads started minus loads ended; never below 0.
    int32_t m_requestsCount = 0;
    std::map<std::string, std::pair<std::string, std::string>> m_strings;
    bool m_focused = false;
    ioskit::Point m_tapPoint;
    bool m_softKeyboardActive = false;
    // The keyboard's height over the view while the stage view is panned.
    double m_keyboardOverlap = 0;
    std::vector<uint64_t> m_keyboardObservers;

    std::unique_ptr<ioskit::URLConnection> m_serverConnection;
    std::optional<ioskit::AuthenticationChallenge> m_serverAuthenticationChallenge;
    // Servers accepted since the last idle navigation, host to host.
    std::map<std::string, std::string> m_listOfTrustedServers;
    std::string m_originalCertificateErrorDescription;
    std::atomic<bool> m_processingInvalidCertificate{false};
    std::unique_ptr<ioskit::AlertView> m_invalidCertificateDialog;
};

class PlatformWebViewIOS final : public PlatformWebView, public CTNativeControl {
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

    // ---- Over the stage ----
    // The frame in points of the stage view while on a stage.
    bool shownFrame(CTViewRect& frame, CTViewRect& visible) const override;
    // Focus follows; a touch on the view away from the keyboard of a
    // classic field ends that field's editing, unless the keyboard is the
    // view's.
    void touchLanded(bool inside, float windowX, float windowY) override;
    // The page takes the touch (it runs no script here).
    void touched() override {}
    void drawOver(uint32_t* pixels, int32_t width, int32_t height, double pixelsPerPoint) override;
    // The stage view's controller, which pans it, or null.
    CTStageViewController* stageViewController() const;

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
    void reportFocus(bool in);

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
