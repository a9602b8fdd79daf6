// StageWebView's members as script meets them: the view port's checks and
// rounding, the frame on a scaled stage, the stage it joins through its
// sprite, the keys and focus moves its sprite passes on or keeps, focus
// directions, the bitmap's size, and dispose.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "display/geometry/Matrix.h"
#include "extensions/webview/PlatformWebViewIOS.h"
#include "extensions/webview/StageWebViewImplObject.h"
#include "extensions/webview/WebViewLoader.h"
#include "platform/ios/player/CTNativeControls.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTStageViewController.h"
#include "platform/ioskit/AlertView.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/SocketStreamPair.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/LoopbackHttpsServer.h"
#include "tests/platform/ioskit/MainQueueSettling.h"
#include "extensions/webview/StageWebViewObject.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/RuntimeHooks.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace WebAbc = PlayerScript::PlayerLibraryAbc;

// Hooks that let every domain use every permission.
class AllowingHooks final : public PlayerScript::RuntimeHooks {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero;
    Nerith::Exception* checkPermission(Nerith::String*, Nerith::String*) override { return nullptr; }
    Nerith::String* applicationId() override { return nullptr; }
    Nerith::String* applicationIdentity() override { return nullptr; }
    Nerith::String* urlToNativePath(Nerith::String*) override { return nullptr; }
    Nerith::String* resolveAppUrl(Nerith::String*, Nerith::String*) override { return nullptr; }
    Nerith::String* applicationStorageRoot() override { return nullptr; }
    Nerith::String* runtimeStorageDirectory() override { return nullptr; }
    void setTrustApplicationDomain(bool) override {}
    uint32_t getFlags() override { return 0; }
    Nerith::String* interfaceText(Nerith::String*) override { return nullptr; }
};

class StageWebViewTest : public EventTest {
protected:
    template <class Body>
    void withWebView(Body&& body) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            ScriptPlayer* content = scene.block.content;
            PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                &scene.core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
            Nerith::CallFrameScope scope(&scene.core, context);
            scene.core.setRuntimeHooks(new (scene.core.gc(), AllowingHooks::kAllocFlags) AllowingHooks());
            auto* webView = static_cast<PlayerScript::StageWebViewObject*>(
                scene.construct(WebAbc::StageWebView::kClassId, {}));
            body(scene, webView);
            scene.core.setRuntimeHooks(nullptr);
        });
    }
};

Nerith::TaggedValue rectangle(EventScene& scene, double x, double y, double width, double height) {
    return scene
        .construct(WebAbc::Rectangle::kClassId,
                   {scene.core.doubleToValue(x), scene.core.doubleToValue(y), scene.core.doubleToValue(width),
                    scene.core.doubleToValue(height)})
        ->toValue();
}

std::string shownValue(EventScene& scene, Nerith::TaggedValue value) {
    if (Nerith::isNull(value))
        return "null";
    return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

Raised raisedSetting(EventScene& scene, Nerith::ScriptInstance* object, const char* name,
                     Nerith::TaggedValue value) {
    return raised(scene.core, [&] {
        scene.toplevel->setPublicProperty(object->toValue(), scene.core.internCString(name), value);
    });
}

TEST_F(StageWebViewTest, TheViewPortIsCheckedAndRounded) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        EXPECT_EQ(shownValue(scene, scene.property(webView, "viewPort")), "null");
        EXPECT_EQ(raisedSetting(scene, webView, "viewPort", rectangle(scene, 0, 0, 0, 0)).name, "");
        EXPECT_EQ(shownValue(scene, scene.property(webView, "viewPort")), "null");
        const struct {
            double x, y, width, height;
            int32_t error;
        } kCases[] = {
            {8191, 0, 1, 1, -1}, {8192, 0, 1, 1, 2006}, {0, 0, 8192, 1, 2006},     {0, -8193, 1, 1, 2006},
            {0, 0, -1, 5, 2004}, {0, 0, NAN, 5, 2004},  {0, 0, INFINITY, 5, 2004},
        };
        for (const auto& c : kCases) {
            const Raised error =
                raisedSetting(scene, webView, "viewPort", rectangle(scene, c.x, c.y, c.width, c.height));
            EXPECT_EQ(error.id, c.error) << c.x << " " << c.y << " " << c.width << " " << c.height;
        }
        EXPECT_EQ(raisedSetting(scene, webView, "viewPort", rectangle(scene, 0.4, 0.6, 10.5, 11.5)).name, "");
        const SRECT& stored = webView->platformView()->viewPort();
        EXPECT_EQ((std::array<int32_t, 4>{stored.xmin, stored.ymin, stored.xmax, stored.ymax}),
                  (std::array<int32_t, 4>{0, 1, 10, 13}));
        EXPECT_EQ(shownValue(scene, scene.property(webView, "viewPort")), "(x=0, y=1, w=10, h=12)");
        Nerith::ClassClosure* webViewClass = scene.toplevel->playerClass(WebAbc::StageWebView::kClassId);
        EXPECT_EQ(scene.property(webViewClass, "isSupported"), Nerith::kTrueValue);
    });
}

TEST_F(StageWebViewTest, OnAStageTheViewFollowsTheStageScale) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        const Nerith::TaggedValue numChildren = scene.property(scene.stage(), "numChildren");
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          scene.stage()->toValue());
        EXPECT_EQ(scene.core.valueToNumber(scene.property(scene.stage(), "numChildren")),
                  scene.core.valueToNumber(numChildren) + 1)
            << "the sprite joins the stage";
        DisplayList* list = scene.stage()->displayList();
        MATRIX matrix = list->getDisplayMatrix();
        matrix.setA(2.0 / 20);
        matrix.setD(2.0 / 20);
        list->setDisplayMatrix(matrix);
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("viewPort"),
                                          rectangle(scene, 10, 10, 100, 50));
        auto* platform = static_cast<PlatformWebViewIOS*>(webView->platformView());
        const SRECT& frame = platform->frame();
        EXPECT_EQ((std::array<int32_t, 4>{frame.xmin, frame.ymin, frame.xmax - frame.xmin,
                                          frame.ymax - frame.ymin}),
                  (std::array<int32_t, 4>{20, 20, 200, 100}));
        EXPECT_EQ(scene.property(webView, "stage"), scene.stage()->toValue());
        // The display resized: the view follows.
        matrix.setA(1.0 / 20);
        matrix.setD(1.0 / 20);
        list->setDisplayMatrix(matrix);
        scene.core.onStageResize(scene.stage());
        EXPECT_EQ(platform->frame().xmax - platform->frame().xmin, 100);

        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          Nerith::kNullObjectValue);
        EXPECT_EQ(scene.property(scene.stage(), "numChildren"), numChildren);
        EXPECT_FALSE(platform->isOnStage());
    });
}

TEST_F(StageWebViewTest, TouchesGiveTheViewFocusAndAKeyboardOverTheTapPansTheStage) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        display_testing::HeadlessViewClient client(320, 568);
        coreplayer::View view(scene.player.displayList(), &client);
        CTStageView stageView(320, 568, 1);
        CTStageViewController stageViewController(stageView);
        scene.player.attachStageView(&stageView);
        DisplayList* list = scene.stage()->displayList();
        MATRIX matrix = list->getDisplayMatrix();
        matrix.setA(1.0 / 20);
        matrix.setD(1.0 / 20);
        list->setDisplayMatrix(matrix);
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          scene.stage()->toValue());
        // The lower part of the screen, where the keyboard rises.
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("viewPort"),
                                          rectangle(scene, 0, 400, 320, 100));
        Nerith::ScriptInstance* log = scene.newLog();
        for (const char* type : {"focusIn", "focusOut"})
            scene.listen(webView, type, scene.method(scene.newRecorder(type, log), "record"));
        const auto touch = [](float x, float y) { return ctnativecontrols::touchLanded(x, y, x, y); };

        auto* platform = static_cast<PlatformWebViewIOS*>(webView->platformView());
        EXPECT_EQ(touch(160, 450), platform) << "the view takes a touch on it";
        EXPECT_EQ(touch(160, 450), platform);
        EXPECT_EQ(touch(160, 100), nullptr);
        EXPECT_EQ(touch(20, 420), platform);
        const std::vector<std::string> heard = scene.entries(log);
        ASSERT_EQ(heard.size(), 3u) << "once each way";
        EXPECT_EQ(heard[0].substr(0, heard[0].find('@')), "focusIn");
        EXPECT_EQ(heard[1].substr(0, heard[1].find('@')), "focusOut");
        EXPECT_EQ(heard[2].substr(0, heard[2].find('@')), "focusIn");

        // The keyboard rises over the last tap: the view shows above it.
        ioskit::SoftKeyboard::controlBecameFirstResponder();
        const double keyboardTop = stageView.bounds().height - ioskit::SoftKeyboard::kPortraitHeight;
        EXPECT_LT(stageView.transform().ty, 0);
        EXPECT_LE(400 + 100 + stageView.transform().ty, keyboardTop);
        EXPECT_TRUE(stageViewController.stageWebViewScrolled());
        ioskit::SoftKeyboard::controlResigns([] {});
        EXPECT_EQ(stageView.transform().ty, 0) << "back with the hide";
        EXPECT_FALSE(stageViewController.stageWebViewScrolled());

        // A tap above the keyboard's place: it rises without a pan.
        EXPECT_EQ(touch(160, 100), nullptr);
        ioskit::SoftKeyboard::controlBecameFirstResponder();
        EXPECT_EQ(stageView.transform().ty, 0);
        ioskit::SoftKeyboard::controlResigns([] {});

        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          Nerith::kNullObjectValue);
        EXPECT_EQ(touch(160, 450), nullptr) << "off the stage";
        scene.player.attachStageView(nullptr);
    });
}

TEST_F(StageWebViewTest, FocusDirectionsAndBitmapSizesAreChecked) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        const auto assign = [&](const char* direction) {
            return raised(scene.core,
                          [&] { scene.callMethod(webView, "assignFocus", {scene.string(direction)}); });
        };
        EXPECT_EQ(assign("left").name, "") << "off the stage nothing is examined";
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          scene.stage()->toValue());
        EXPECT_EQ(assign("left").name, "") << "no view port yet";
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("viewPort"),
                                          rectangle(scene, 0, 0, 100, 60));
        EXPECT_EQ(assign("left").id, 2004);

        Nerith::ScriptInstance* bitmap = scene.construct(
            WebAbc::BitmapData::kClassId, {scene.core.intToValue(100), scene.core.intToValue(50)});
        EXPECT_EQ(raised(scene.core,
                         [&] { scene.callMethod(webView, "drawViewPortToBitmapData", {bitmap->toValue()}); })
                      .id,
                  2004);
        // The right size: the view port comes out opaque white.
        Nerith::ScriptInstance* fitting = scene.construct(
            WebAbc::BitmapData::kClassId, {scene.core.intToValue(100), scene.core.intToValue(60),
                                           Nerith::kTrueValue, scene.core.uintToValue(0)});
        scene.callMethod(webView, "drawViewPortToBitmapData", {fitting->toValue()});
        EXPECT_EQ(shownValue(scene, scene.callMethod(fitting, "getPixel32",
                                                     {Nerith::integerValue(50), Nerith::integerValue(30)})),
                  "4294967295");
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          Nerith::kNullObjectValue);
    });
}

TEST_F(StageWebViewTest, TheStageKeysPassTheProxyToTheStageAndFocusNavigationStaysOnIt) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          scene.stage()->toValue());
        Nerith::ScriptInstance* proxy = webView->proxy();
        EXPECT_EQ(scene.property(proxy, "tabIndex"), Nerith::integerValue(-1));
        EXPECT_EQ(scene.property(proxy, "focusRect"), Nerith::kFalseValue);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* stageListener = scene.newRecorder("stage", log);
        const auto key = [&](const char* type, uint32_t code) {
            return scene.construct(WebAbc::KeyboardEvent::kClassId,
                                   {scene.string(type), Nerith::kTrueValue, Nerith::kTrueValue,
                                    scene.core.uintToValue(0), scene.core.uintToValue(code)});
        };
        const struct {
            const char* stageMethod;
            uint32_t code;
            bool heard;
            bool prevented;
        } kCases[] = {
            {"record", 16777238, true, false},            // Back
            {"recordAndPrevent", 16777247, true, true},   // Search, prevented by the stage
            {"record", 65, false, false},                 // a letter stays with the web view
        };
        for (const auto& c : kCases) {
            scene.listen(scene.stage(), "keyDown", scene.method(stageListener, c.stageMethod));
            const size_t before = scene.entries(log).size();
            Nerith::ScriptInstance* down = key("keyDown", c.code);
            scene.send(proxy, down);
            EXPECT_EQ(scene.entries(log).size() - before, c.heard ? 1u : 0u) << c.code;
            EXPECT_EQ(scene.callMethod(down, "isDefaultPrevented"), Nerith::booleanValue(c.prevented)) << c.code;
            scene.unlisten(scene.stage(), "keyDown", scene.method(stageListener, c.stageMethod));
        }
        Nerith::ScriptInstance* change = scene.construct(
            WebAbc::FocusEvent::kClassId, {scene.string("keyFocusChange"), Nerith::kTrueValue, Nerith::kTrueValue});
        scene.send(proxy, change);
        EXPECT_EQ(scene.callMethod(change, "isDefaultPrevented"), Nerith::kTrueValue);
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          Nerith::kNullObjectValue);
    });
}

// The web view's events in order ("type" or "error <id> <text>") as the
// loads and navigations of a test send them.
class WebViewEvents {
public:
    WebViewEvents(EventScene& scene, Nerith::ScriptInstance* webView) : m_scene(scene), m_log(scene.newLog()) {
        for (const char* type : {"locationChanging", "locationChange", "complete"})
            scene.listen(webView, type, scene.method(scene.newRecorder(type, m_log), "record"));
        m_errors = scene.newRecorder("error", m_log);
        scene.listen(webView, "error", scene.method(m_errors, "recordAndKeep"));
    }
    // The main queue turned until nothing is left; the labels heard since
    // the last call.
    std::vector<std::string> settle() {
        ioskit_testing::settleMainQueue();
        std::vector<std::string> heard;
        const std::vector<std::string> all = m_scene.entries(m_log);
        for (size_t i = m_seen; i < all.size(); i++)
            heard.push_back(all[i].substr(0, all[i].find('@')));
        m_seen = all.size();
        return heard;
    }
    std::string lastError() {
        const Nerith::TaggedValue error = m_scene.property(m_errors, "last");
        return shownValue(m_scene, m_scene.property(Nerith::scriptObjectOf(error), "errorID")) + " " +
               shownValue(m_scene, m_scene.property(Nerith::scriptObjectOf(error), "text"));
    }

private:
    EventScene& m_scene;
    Nerith::ScriptInstance* m_log;
    Nerith::ScriptInstance* m_errors = nullptr;
    size_t m_seen = 0;
};

using Heard = std::vector<std::string>;

TEST_F(StageWebViewTest, ScriptLoadsSendLocationChangeAndCompleteAndRefusedSchemesAnError) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        net_testing::LoopbackHttpServer server;
        server.serve("/a%20b.html", "text/html", "<html><title>First</title></html>");
        WebViewEvents events(scene, webView);
        const std::string page = server.url("127.0.0.1", "/a b.html");
        scene.callMethod(webView, "loadURL", {scene.string(page.c_str())});
        EXPECT_EQ(events.settle(), (Heard{"locationChange", "complete"}));
        EXPECT_EQ(shownValue(scene, scene.property(webView, "location")), server.url("127.0.0.1", "/a%20b.html"));
        EXPECT_EQ(shownValue(scene, scene.property(webView, "title")), "First");

        scene.callMethod(webView, "loadURL", {scene.string("tel:123")});
        EXPECT_EQ(events.settle(), (Heard{"error"}));
        EXPECT_EQ(events.lastError(), "3229 The protocol is not supported.: tel:123");
        scene.callMethod(webView, "loadURL", {scene.string("javascript:alert(1)")});
        EXPECT_EQ(events.settle(), Heard{});

        // A closed port: the connection fails.
        const std::string closed = "http://127.0.0.1:1/";
        scene.callMethod(webView, "loadURL", {scene.string(closed.c_str())});
        const Heard failed = events.settle();
        ASSERT_FALSE(failed.empty());
        EXPECT_EQ(failed.back(), "error");
        EXPECT_EQ(events.lastError(), "3228 Could not connect to the server.");
    });
}

TEST_F(StageWebViewTest, StringsAreTheirOwnLocationAndHistoryGoesBackWithoutARequest) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        WebViewEvents events(scene, webView);
        scene.callMethod(webView, "loadString", {scene.string("first text"), scene.string("text/plain")});
        events.settle();
        EXPECT_EQ(shownValue(scene, scene.property(webView, "location")), "first text");
        scene.callMethod(webView, "loadString", {scene.string("<p>second</p>"), scene.string("text/html")});
        events.settle();
        EXPECT_EQ(shownValue(scene, scene.property(webView, "location")), "<p>second</p>");
        EXPECT_EQ(scene.property(webView, "isHistoryBackEnabled"), Nerith::kTrueValue);
        scene.callMethod(webView, "historyBack");
        const Heard back = events.settle();
        EXPECT_EQ(back.back(), "complete");
        EXPECT_EQ(shownValue(scene, scene.property(webView, "location")), "first text");
    });
}

TEST_F(StageWebViewTest, AFollowedLinkAsksFirstAndAMoveInsideThePageDoesNot) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        net_testing::LoopbackHttpServer server;
        server.serve("/one", "text/html", "<title>one</title>");
        server.serve("/two", "text/html", "<title>two</title>");
        WebViewEvents events(scene, webView);
        scene.callMethod(webView, "loadURL", {scene.string(server.url("127.0.0.1", "/one#a").c_str())});
        events.settle();
        auto* platform = static_cast<PlatformWebViewIOS*>(webView->platformView());

        platform->webView().followLink(server.url("127.0.0.1", "/one#b"));
        EXPECT_EQ(events.settle(), (Heard{"locationChange", "complete"})) << "no locationChanging";

        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* preventer = scene.newRecorder("prevent", log);
        scene.listen(webView, "locationChanging", scene.method(preventer, "recordAndPrevent"));
        platform->webView().followLink(server.url("127.0.0.1", "/two"));
        EXPECT_EQ(events.settle(), (Heard{"locationChanging"}));
        EXPECT_EQ(shownValue(scene, scene.property(webView, "title")), "one") << "the page stays";
        scene.unlisten(webView, "locationChanging", scene.method(preventer, "recordAndPrevent"));

        platform->webView().followLink(server.url("127.0.0.1", "/two"));
        EXPECT_EQ(events.settle(), (Heard{"locationChanging", "locationChange", "complete"}));
        EXPECT_EQ(shownValue(scene, scene.property(webView, "title")), "two");
        platform->webView().followLink("tel:555");
        EXPECT_EQ(events.settle(), (Heard{"error"}));
    });
}

TEST_F(StageWebViewTest, AnAbsolutePathLoadsAsAFileUnderTheAllowedFolders) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        char folder[] = "/tmp/webviewXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string path = std::string(folder) + "/page one.html";
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("<title>local</title>", file);
        std::fclose(file);
        webviewloader::install({folder});
        WebViewEvents events(scene, webView);
        scene.callMethod(webView, "loadURL", {scene.string(path.c_str())});
        EXPECT_EQ(events.settle().back(), "complete");
        EXPECT_EQ(shownValue(scene, scene.property(webView, "title")), "local");
        scene.callMethod(webView, "loadURL", {scene.string("/etc/hostname")});
        EXPECT_EQ(events.settle().back(), "error") << "outside the allowed folders";
        std::remove(path.c_str());
        rmdir(folder);
    });
}

TEST_F(StageWebViewTest, HostsGoInASCIIBadEscapesAreRefusedAndAnErrorStatusStillCompletes) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        WebViewEvents events(scene, webView);
        std::vector<std::string> requested;
        ioskit::setWebLoader([&](const ioskit::WebLoadRequest& request) {
            requested.push_back(request.url);
            return ioskit::WebLoadResult{request.url, "text/html", "", {}};
        });
        scene.callMethod(webView, "loadURL", {Nerith::stringValue(scene.core.newStringUTF8("http://b\xC3\xBC" "cher/"))});
        events.settle();
        ioskit::setWebLoader(webviewloader::load);
        EXPECT_EQ(requested, std::vector<std::string>{"http://xn--bcher-kva/"});

        scene.callMethod(webView, "loadURL", {scene.string("/var/%zz.html")});
        EXPECT_EQ(events.settle(), (Heard{"error"}));
        EXPECT_EQ(events.lastError(), "3229 The protocol is not supported.: /var/%zz.html");

        net_testing::LoopbackHttpServer server;
        scene.callMethod(webView, "loadURL", {scene.string(server.url("127.0.0.1", "/missing").c_str())});
        EXPECT_EQ(events.settle(), (Heard{"locationChange", "complete"}));
    });
}

// Server certificates made here: a server for "localhost" signed by an
// authority of the test's own, and the alerts the web view shows, each
// answered with the button the test chose.
class CertificateScene {
public:
    CertificateScene() {
        loopback_tls::makeCertificate(authority, "Test Authority", nullptr, -1, 30, 1);
        loopback_tls::makeCertificate(identity, "localhost", &authority, -1, 30, 2);
        ioskit::setAlertAnswerer([this](const ioskit::AlertView& alert) {
            alerts.push_back(alert.title() + ": " + alert.message());
            return answer;
        });
    }
    ~CertificateScene() {
        ioskit::setAlertAnswerer(nullptr);
        ioskit::clearTrustedCertificates();
        ioskit::installDeviceProfile(nullptr);
    }
    void runSystemVersion(const char* version) {
        device.systemVersion = version;
        ioskit::installDeviceProfile(&device);
    }

    loopback_tls::KeyAndCertificate authority;
    loopback_tls::KeyAndCertificate identity;
    std::vector<std::string> alerts;
    int32_t answer = 0;
    ioskit::DeviceProfile device;
};

TEST_F(StageWebViewTest, AnUntrustedServerIsAskedAboutAndContinueTrustsItsKeyForTheRetryAlone) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        CertificateScene certificates;
        net_testing::LoopbackHttpsServer server(certificates.identity, "<title>secure</title>");
        WebViewEvents events(scene, webView);
        const std::string page = server.url("localhost", "/page");
        const auto load = [&] {
            scene.callMethod(webView, "loadURL", {scene.string(page.c_str())});
            return events.settle();
        };
        const char* kStoredText = "3228 The certificate for this server is invalid.";

        certificates.answer = 1;  // Continue
        EXPECT_EQ(load(), (Heard{"locationChange"})) << "no error: the side connection decides";
        ASSERT_EQ(certificates.alerts.size(), 1u);
        EXPECT_EQ(certificates.alerts[0].substr(0, certificates.alerts[0].find(':')), "Cannot Verify Server Identity");
        EXPECT_NE(certificates.alerts[0].find("can't verify the identity of \"localhost\". To access this content "
                                              "anyway, choose \"Continue\" and retry last action."),
                  std::string::npos)
            << certificates.alerts[0];
        EXPECT_EQ(server.requests(), 1) << "the side connection fetched the page with the key trusted";

        EXPECT_EQ(load(), (Heard{"complete"})) << "the retry loads";
        EXPECT_EQ(shownValue(scene, scene.property(webView, "title")), "secure");
        EXPECT_EQ(certificates.alerts.size(), 1u) << "no second alert";

        // The navigation after the retry asks again; Cancel before 5.0
        // cancels the challenge and the failure is reported.
        certificates.runSystemVersion("4.3");
        certificates.answer = 0;
        EXPECT_EQ(load(), (Heard{"error"}));
        EXPECT_EQ(certificates.alerts.size(), 2u);
        EXPECT_EQ(events.lastError(), kStoredText);

        // From 5.0 on Cancel leaves the challenge open: the failure comes at
        // the side connection's time-out.
        certificates.runSystemVersion("7.1");
        ioskit::VirtualClock clock;
        clock.setSleepsAdvanceTime(true);
        ioskit::Clock* realClock = ioskit::installClock(&clock);
        EXPECT_EQ(load(), Heard{});
        EXPECT_EQ(certificates.alerts.size(), 3u);
        ioskit::mainRunLoop().runForMilliseconds(59000);
        EXPECT_EQ(events.settle(), Heard{});
        ioskit::mainRunLoop().runForMilliseconds(2000);
        EXPECT_EQ(events.settle(), (Heard{"error"}));
        EXPECT_EQ(events.lastError(), kStoredText);
        ioskit::installClock(realClock);
    });
}

TEST_F(StageWebViewTest, ATrustedChainAsksNothingAndTheBackgroundCancelsAShownAlert) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        CertificateScene certificates;
        net_testing::LoopbackHttpsServer server(certificates.identity, "<title>trusted</title>");
        WebViewEvents events(scene, webView);
        ioskit::addTrustedCertificates(loopback_tls::pemOf(certificates.authority.certificate));
        scene.callMethod(webView, "loadURL", {scene.string(server.url("localhost", "/").c_str())});
        EXPECT_EQ(events.settle(), (Heard{"locationChange", "complete"}));
        EXPECT_EQ(shownValue(scene, scene.property(webView, "title")), "trusted");
        EXPECT_TRUE(certificates.alerts.empty());

        ioskit::clearTrustedCertificates();
        certificates.runSystemVersion("4.3");
        certificates.answer = ioskit::kLeaveAlertShown;
        scene.callMethod(webView, "loadURL", {scene.string(server.url("localhost", "/other").c_str())});
        EXPECT_EQ(events.settle(), (Heard{"locationChange"}));
        ASSERT_EQ(ioskit::AlertView::visibleAlerts().size(), 1u);
        ioskit::NotificationCenter::defaultCenter().post(ioskit::kDidEnterBackgroundNotification, nullptr);
        EXPECT_TRUE(ioskit::AlertView::visibleAlerts().empty());
        EXPECT_EQ(events.settle(), (Heard{"error"})) << "as a Cancel";
        EXPECT_EQ(events.lastError(), "3228 The certificate for this server is invalid.");
    });
}

TEST_F(StageWebViewTest, AfterDisposeEveryMemberRefuses) {
    withWebView([](EventScene& scene, PlayerScript::StageWebViewObject* webView) {
        scene.toplevel->setPublicProperty(webView->toValue(), scene.core.internCString("stage"),
                                          scene.stage()->toValue());
        const Nerith::TaggedValue withSprite = scene.property(scene.stage(), "numChildren");
        scene.callMethod(webView, "dispose");
        EXPECT_EQ(raised(scene.core, [&] { scene.property(webView, "location"); }).id, 2004);
        EXPECT_EQ(raised(scene.core, [&] { scene.callMethod(webView, "dispose"); }).id, 2004);
        EXPECT_EQ(scene.property(scene.stage(), "numChildren"), withSprite) << "until the timer pass";
        webView->tearDown();
        EXPECT_EQ(webView->platformView(), nullptr);
        EXPECT_EQ(scene.core.valueToNumber(scene.property(scene.stage(), "numChildren")),
                  scene.core.valueToNumber(withSprite) - 1);
    });
}

}  // namespace
}  // namespace player_script_testing
