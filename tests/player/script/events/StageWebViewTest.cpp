// StageWebView's members as script meets them: the view port's checks and
// rounding, the frame on a scaled stage, the stage it joins through its
// sprite, the keys and focus moves its sprite passes on or keeps, focus
// directions, the bitmap's size, and dispose.
#include <array>
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "display/geometry/Matrix.h"
#include "extensions/webview/PlatformWebViewIOS.h"
#include "extensions/webview/StageWebViewImplObject.h"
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
