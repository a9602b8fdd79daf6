#include "extensions/webview/PlatformWebViewIOS.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <vector>

#include "display/DisplayList.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geometry/Matrix.h"
#include "extensions/webview/CoreWebViewClient.h"
#include "extensions/webview/WebViewLoader.h"
#include "net/url/WebViewUrlText.h"
#include "platform/ios/app/CTUtilities.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTStageViewController.h"
#include "platform/ios/player/CTViewClient.h"
#include "platform/ios/player/TextEditController.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/Bundle.h"
#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerAvmCoreEntryScope.h"
#include "player/script/RuntimeHooks.h"
#include "player/view/View.h"
#include "vm/exec/TryFrame.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

constexpr int32_t kUnsupportedProtocolId = 3229;

std::string utf8Of(Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lowerCase(a) == lowerCase(b);
}

// The system's URL parser takes printable ASCII without the characters a
// URL never holds as they are.
bool isParsableURL(const std::string& text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || std::string_view("\"<>{}|\\^`").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

// The text up to just after its first "#" (all of it without one).
std::string upToFragment(const std::string& url) {
    const size_t hash = url.find('#');
    return hash == std::string::npos ? url : url.substr(0, hash + 1);
}

// Each loadString gets a base URL of its own: the time in seconds and a
// count, so that two strings in one second do not share one.
std::string syntheticBaseURL() {
    static std::atomic<uint64_t> count{0};
    return "http://s" + std::to_string(uint64_t(std::time(nullptr))) + "n" + std::to_string(++count) +
           ".loadstring.invalid/";
}

// The folders file URLs may read: the bundle's and the storage root.
std::vector<std::string> fileRootsOf(PlayerScript::PlayerAvmCore* core) {
    std::vector<std::string> roots{ioskit::Bundle::main().path()};
    if (PlayerScript::RuntimeHooks* hooks = core->runtimeHooks()) {
        Nerith::String* storage = Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll, [&] { return hooks->applicationStorageRoot(); },
            [](Nerith::Exception*) -> Nerith::String* { return nullptr; });
        if (storage != nullptr)
            roots.push_back(utf8Of(storage));
    }
    return roots;
}

}  // namespace

// ---- StageWebViewController ----

void StageWebViewController::addString(const std::string& baseURL, const std::string& text,
                                       const std::string& mimeType) {
    m_strings.emplace(baseURL, std::make_pair(text, mimeType));
}

const std::pair<std::string, std::string>* StageWebViewController::stringOf(const std::string& baseURL) const {
    const auto found = m_strings.find(baseURL);
    return found != m_strings.end() ? &found->second : nullptr;
}

StageWebViewController::StageWebViewController(PlatformWebViewIOS* owner) : m_owner(owner) {
    ioskit::NotificationCenter& center = ioskit::NotificationCenter::defaultCenter();
    m_keyboardObservers = {
        center.addObserver(ioskit::SoftKeyboard::kWillShowNotification,
                           [this](const void*, const ioskit::PropertyListValue* info) { keyboardWillShow(info); }),
        center.addObserver(ioskit::SoftKeyboard::kWillHideNotification, [this](const void*) { keyboardWillHide(); }),
        center.addObserver(ioskit::kDidEnterBackgroundNotification,
                           [this](const void*) { cancelInvalidCertificateDialog(); }),
    };
}

StageWebViewController::~StageWebViewController() {
    for (uint64_t token : m_keyboardObservers)
        ioskit::NotificationCenter::defaultCenter().removeObserver(token);
}

void StageWebViewController::pointInsideWebView(bool inside) {
    if (m_tearDown)
        return;
    if (m_focused && !inside) {
        m_focused = false;
        m_owner->reportFocus(false);
    } else if (!m_focused && inside) {
        m_focused = true;
        m_owner->reportFocus(true);
    }
}

void StageWebViewController::setTapPoint(ioskit::Point point) {
    if (!m_tearDown)
        m_tapPoint = point;
}

void StageWebViewController::keyboardWillShow(const ioskit::PropertyListValue* userInfo) {
    ioskit::KeyboardFrame keyboard;
    if (!ioskit::SoftKeyboard::frameOf(userInfo, keyboard))
        keyboard = {};
    if (m_tapPoint.x == 0 && m_tapPoint.y == 0)
        return;
    m_softKeyboardActive = true;
    const bool overTap = m_tapPoint.x >= keyboard.x && m_tapPoint.x < keyboard.x + keyboard.width &&
                         m_tapPoint.y >= keyboard.y && m_tapPoint.y < keyboard.y + keyboard.height;
    if (!overTap || m_owner->disposed())
        return;
    CTStageViewController* controller = m_owner->stageViewController();
    if (controller == nullptr)
        return;
    m_keyboardOverlap = keyboard.height;
    if (m_keyboardOverlap <= 0)
        return;
    CTViewRect frame, visible;
    if (!m_owner->shownFrame(frame, visible))
        return;
    const CTViewRect bounds = controller->stageView().bounds();
    const float visibleHeight = bounds.height - float(m_keyboardOverlap);
    frame.height = std::min(frame.height, visibleHeight);
    controller->scrollRectIntoView(frame, {bounds.x, bounds.y, bounds.width, visibleHeight});
    controller->setStageWebViewScrolled(true);
}

void StageWebViewController::keyboardWillHide() {
    m_softKeyboardActive = false;
    if (m_owner->disposed() || m_keyboardOverlap <= 0)
        return;
    if (CTStageViewController* controller = m_owner->stageViewController()) {
        controller->setStageWebViewScrolled(false);
        const CTViewRect bounds = controller->stageView().bounds();
        controller->scrollRectIntoView(bounds, bounds);
    }
    m_keyboardOverlap = 0;
}

bool StageWebViewController::shouldStartLoad(ioskit::WebView&, const std::string& url,
                                             ioskit::WebNavigationType type) {
    if (m_tearDown)
        return false;
    if (m_requestsCount == 0) {
        m_locationChangeDispatched = false;
        cancelInvalidCertificateDialog();
        m_listOfTrustedServers.clear();
    }
    if (type == ioskit::WebNavigationType::kBackForward || type == ioskit::WebNavigationType::kReload) {
        if (const auto* page = stringOf(url)) {
            const auto copy = *page;
            m_owner->loadStringContent(url, copy.first, copy.second);
            return false;
        }
    }
    const bool isFile = webviewurl::schemeIndex(url) == webviewurl::kFile;
    const bool sameDocument = m_lastRequestedURL.has_value() && !isFile &&
                              equalsIgnoringCase(upToFragment(*m_lastRequestedURL), upToFragment(url));
    if (!m_owner->loadingString())
        m_lastRequestedURL = url;
    if (!webviewurl::isWebViewScheme(webviewurl::schemeIndex(url))) {
        m_owner->reportUnsupportedProtocol(url);
        return false;
    }
    if (m_owner->takePendingLoad())
        return true;
    if (sameDocument)
        return true;
    const bool prevented = m_owner->reportLocationChanging(url);
    if (m_tearDown)
        return false;
    if (prevented) {
        m_lastRequestedURL = std::string();
        return false;
    }
    return true;
}

void StageWebViewController::checkWebViewLocationChange(ioskit::WebView& view) {
    const std::string& url = view.requestURL();
    if (url.empty() || equalsIgnoringCase(url, m_webViewLocation))
        return;
    m_webViewLocation = url;
    m_locationChangeDispatched = true;
    m_owner->reportLocationChange();
}

void StageWebViewController::didStartLoad(ioskit::WebView& view) {
    if (m_tearDown)
        return;
    checkWebViewLocationChange(view);
    if (!m_tearDown)
        m_requestsCount++;
}

void StageWebViewController::didFinishLoad(ioskit::WebView& view) {
    if (m_tearDown)
        return;
    checkWebViewLocationChange(view);
    if (m_tearDown)
        return;
    m_requestsCount = std::max(0, m_requestsCount - 1);
    if (m_requestsCount == 0)
        m_owner->reportComplete();
}

// A cancelled load of a superseded request is not a failure.
void StageWebViewController::didFailLoad(ioskit::WebView& view, const ioskit::WebError& error) {
    if (m_tearDown)
        return;
    if (error.code == ioskit::kURLErrorCancelled &&
        !(m_lastRequestedURL.has_value() && equalsIgnoringCase(view.requestURL(), *m_lastRequestedURL)))
        return;
    m_requestsCount = std::max(0, m_requestsCount - 1);
    if (takeOverCertificateFailure(error))
        return;
    m_owner->reportLoadError(error.description);
}

// ---- PlatformWebViewIOS ----

PlatformWebViewIOS::PlatformWebViewIOS(CoreWebViewClient* client, PlayerScript::PlayerAvmCore* core)
    : PlatformWebView(client, core),
      m_webView(std::make_unique<ioskit::WebView>()),
      m_controller(std::make_unique<StageWebViewController>(this)) {
    webviewloader::install(fileRootsOf(core));
    m_webView->setDelegate(m_controller.get());
    m_webView->setTag(kWebViewTag);
    ctnativecontrols::add(this);
}

PlatformWebViewIOS::~PlatformWebViewIOS() {
    ctnativecontrols::remove(this);
    m_webView->setDelegate(nullptr);
}

void PlatformWebViewIOS::dispose() {
    m_disposed = true;
    stop();
    m_controller->setTearDown();
    m_controller->cancelInvalidCertificateDialog();
    delete this;
}

template <class Report>
void PlatformWebViewIOS::enterPlayer(Report&& report) {
    if (m_disposed)
        return;
    CorePlayer* player = core()->player();
    if (player->mustClose()) {
        player->closeGuarded();
        return;
    }
    PlayerEntryGuard guard(player);
    guard.run([&] {
        PlayerScript::PlayerAvmCoreEntryScope scope(core());
        report();
    });
}

void PlatformWebViewIOS::reportUnsupportedProtocol(const std::string& url) {
    m_errorReported = true;
    enterPlayer([&] {
        const std::string text = "The protocol is not supported.: " + url;
        client()->dispatchError(core()->newStringUTF8(text.c_str(), int32_t(text.size())), kUnsupportedProtocolId);
    });
}

void PlatformWebViewIOS::reportLoadError(const std::string& text) {
    m_errorReported = true;
    enterPlayer([&] { client()->dispatchError(core()->newStringUTF8(text.c_str(), int32_t(text.size())), 0); });
}

bool PlatformWebViewIOS::reportLocationChanging(const std::string& url) {
    bool prevented = false;
    enterPlayer([&] {
        prevented = client()->dispatchLocationChanging(core()->newStringUTF8(url.c_str(), int32_t(url.size())));
        });
    return prevented;
}

void PlatformWebViewIOS::reportLocationChange() {
    enterPlayer([&] { client()->dispatchLocationChange(); });
}

void PlatformWebViewIOS::reportComplete() {
    m_errorReported = false;
    enterPlayer([&] {
        client()->dispatchComplete();
        m_pendingLoad = false;
        m_loadingString = false;
    });
}

void PlatformWebViewIOS::stop() {
    m_webView->stopLoading();
    m_pendingLoad = false;
}

void PlatformWebViewIOS::startScriptLoad() {
    stop();
    m_errorReported = false;
    m_loadingString = false;
    m_controller->resetRequestsCount();
}

void PlatformWebViewIOS::reload() {
    if (m_disposed)
        return;
    startScriptLoad();
    m_webView->reload();
    m_pendingLoad = true;
}

void PlatformWebViewIOS::historyBack() {
    if (m_disposed)
        return;
    startScriptLoad();
    m_webView->goBack();
    m_pendingLoad = true;
}

void PlatformWebViewIOS::historyForward() {
    if (m_disposed)
        return;
    startScriptLoad();
    m_webView->goForward();
    m_pendingLoad = true;
}

bool PlatformWebViewIOS::isHistoryBackEnabled() {
    return !m_disposed && m_webView->canGoBack();
}

bool PlatformWebViewIOS::isHistoryForwardEnabled() {
    return !m_disposed && m_webView->canGoForward();
}

Nerith::String* PlatformWebViewIOS::location() {
    if (m_disposed)
        return nullptr;
    std::string result;
    if (m_loadingString) {
        result = m_controller->lastRequestedURL().value_or("");
    } else if (!m_errorReported && m_webView->requestURL().empty()) {
        result = "about:blank";
    } else if (m_errorReported || m_webView->requestURL().empty() || m_webView->isLoading()) {
        result = !m_controller->webViewLocation().empty() ? m_controller->webViewLocation()
                                                          : m_controller->lastRequestedURL().value_or("");
    } else {
        result = m_webView->requestURL();
    }
    if (const auto* page = m_controller->stringOf(result))
        result = page->first;
    return core()->newStringUTF8(result.c_str(), int32_t(result.size()));
}

Nerith::String* PlatformWebViewIOS::title() {
    if (m_disposed)
        return nullptr;
    if (m_errorReported || m_webView->requestURL().empty() || m_webView->isLoading())
        return core()->internCString("");
    const std::string title = m_webView->stringByEvaluatingJavaScript("document.title");
    return core()->newStringUTF8(title.c_str(), int32_t(title.size()));
}

void PlatformWebViewIOS::loadURL(Nerith::String* url) {
    const std::string text = utf8Of(url);
    const int32_t scheme = webviewurl::schemeIndex(text);
    if (webviewurl::isWebViewScheme(scheme)) {
        if (m_disposed)
            return;
        startScriptLoad();
        m_pendingLoad = true;
        std::optional<std::string> request;
        if (scheme == webviewurl::kFile) {
            // A path whose escapes do not decode is refused as a bad URL.
            if (const auto path = webviewurl::filePathOfURL(text))
                request = "file://" + *path;
        } else if (scheme == webviewurl::kJavascript) {
            // No page script runs here: the evaluation answers nothing and
            // no event follows.
            m_webView->stringByEvaluatingJavaScript(text);
            m_pendingLoad = false;
            return;
        } else if (isParsableURL(text)) {
            request = text;
        } else {
            for (const char* unescaped : {"%#", "#"}) {
                const std::string escaped = webviewurl::escapeURLForWebView(text, unescaped);
                if (isParsableURL(escaped)) {
                    request = escaped;
                    break;
                }
            }
        }
        if (request.has_value()) {
            m_webView->loadRequest(*request);
            return;
        }
        m_pendingLoad = false;
    }
    m_controller->setLastRequestedURL(text);
    reportUnsupportedProtocol(text);
}

void PlatformWebViewIOS::loadString(Nerith::String* text, Nerith::String* mimeType) {
    if (m_disposed)
        return;
    startScriptLoad();
    loadStringContent(std::nullopt, utf8Of(text), utf8Of(mimeType));
}

void PlatformWebViewIOS::loadStringContent(const std::optional<std::string>& baseURL, const std::string& text,
                                           const std::string& mimeType) {
    m_pendingLoad = true;
    m_loadingString = true;
    m_controller->setLastRequestedURL(text);
    std::string base;
    if (baseURL.has_value()) {
        base = *baseURL;
    } else {
        base = syntheticBaseURL();
        m_controller->addString(base, text, mimeType);
    }
    const std::string type = lowerCase(mimeType);
    if (type == "text/html" || type == "application/xhtml+xml")
        m_webView->loadData(text, mimeType, base);
    else
        m_webView->loadHTMLString(text, base);
}

// The model draws no page content: the view port shows opaque white.
bool PlatformWebViewIOS::drawViewPortToBitmapData(PlayerScript::BitmapDataObject* bitmap) {
    BitmapDataImpl* impl = bitmap != nullptr ? bitmap->impl() : nullptr;
    if (impl == nullptr || impl->pixels() == nullptr)
        return false;
    for (int32_t y = 0; y < impl->height(); y++)
        std::fill_n(impl->row(y), impl->width(), 0xFFFFFFFFu);
    impl->markChanged(impl->bounds(), true);
    return true;
}

void PlatformWebViewIOS::updateViewPort() {
    if (m_stage == nullptr) {
        m_frame = {0, 0, 0, 0};
        return;
    }
    // The display matrix maps twips to the view's pixels times the stage's
    // anti-aliasing factor; scaled by 20 over the factor it maps stage
    // pixels to view pixels.
    MATRIX matrix = m_stage->getDisplayMatrix();
    const double toViewPixels = 20.0 / m_stage->antialiasFactor();
    matrix.setA(matrix.getA() * toViewPixels);
    matrix.setB(matrix.getB() * toViewPixels);
    matrix.setC(matrix.getC() * toViewPixels);
    matrix.setD(matrix.getD() * toViewPixels);
    matrix.transformRect(viewPort(), m_frame);
}

bool PlatformWebViewIOS::shownFrame(CTViewRect& frame, CTViewRect& visible) const {
    if (m_stage == nullptr || m_disposed || m_frame.isEmpty())
        return false;
    const float k = CTUtilities::scale();
    frame = {float(m_frame.xmin) / k, float(m_frame.ymin) / k, float(m_frame.xmax - m_frame.xmin) / k,
             float(m_frame.ymax - m_frame.ymin) / k};
    visible = frame;
    return true;
}

void PlatformWebViewIOS::touchLanded(bool inside, float windowX, float windowY) {
    m_controller->setTapPoint(inside ? ioskit::Point{windowX, windowY} : ioskit::Point{});
    m_controller->pointInsideWebView(inside);
    if (!inside || m_disposed || m_controller->isSoftKeyboardActiveForWebView())
        return;
    coreplayer::View* view = client()->view();
    CTViewClient* viewClient = view != nullptr ? view->client()->platformViewClient() : nullptr;
    if (viewClient == nullptr)
        return;
    // The keyboard's area, in points of the stage view.
    const CTStageViewController* controller = stageViewController();
    const float top = controller != nullptr ? controller->stageView().frameInWindow().y : 0;
    if (!viewClient->textEditController().isTouchPointInsideSoftKeyboardViewArea(windowY - top))
        viewClient->hideSoftKeyboard();
}

void PlatformWebViewIOS::drawOver(uint32_t* pixels, int32_t width, int32_t height, double) {
    std::fill(pixels, pixels + size_t(width) * size_t(height), 0xFFFFFFFFu);
}

CTStageViewController* PlatformWebViewIOS::stageViewController() const {
    CorePlayer* player = core()->player();
    CTStageView* view = player != nullptr ? player->getStageView() : nullptr;
    return view != nullptr ? view->viewController() : nullptr;
}

void PlatformWebViewIOS::reportFocus(bool in) {
    // Direction 1: "none".
    enterPlayer([&] {
        if (in)
            client()->dispatchFocusIn(1);
        else
            client()->dispatchFocusOut(1);
    });
}

void PlatformWebViewIOS::setStage(DisplayList* stage) {
    m_stage = stage;
    updateViewPort();
}

void PlatformWebViewIOS::removeFromStage(DisplayList*) {
    m_stage = nullptr;
    m_frame = {0, 0, 0, 0};
}
