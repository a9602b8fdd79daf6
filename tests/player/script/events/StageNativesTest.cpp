// The Stage as content code uses it: layout, quality, frame rate and
// background; what a stage refuses and whom it guards against; orientation;
// the display state over a view; and what the game's start-up does.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DeviceStageWindow.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "render/software/Canvas.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace StageGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class StageNativesTest : public EventTest {};

// A phone's view: its pixel size, in or out of full screen.
class PhoneViewClient final : public coreplayer::ViewClient {
public:
    PhoneViewClient(int32_t width, int32_t height) : m_width(width), m_height(height) {}
    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View&, int32_t, int32_t) override {
        return nullptr;
    }
    std::unique_ptr<Canvas> createCanvas(int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
    void getViewBounds(SRECT& out) const override { out = {0, m_width, 0, m_height}; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override {
        *width = m_width;
        *height = m_height;
    }
    bool isFullScreen() const override { return m_fullScreen; }
    void setFullScreen(bool enter) override { m_fullScreen = enter; }
    // An upright phone: it shows the stage the right way up or upside down.
    std::vector<const char*> getSupportedOrientations() const override {
        orientationAsks++;
        return {"default", "upsideDown"};
    }
    mutable int32_t orientationAsks = 0;

private:
    int32_t m_width;
    int32_t m_height;
    bool m_fullScreen = false;
};

// The stage's properties and methods through content code.
struct StageScript {
    EventScene& scene;
    Nerith::TaggedValue stage;

    Nerith::TaggedValue write(const char* name, Nerith::TaggedValue value) const {
        return scene.block.call(StageGlobals::writeAndRead, {stage, scene.string(name), value});
    }
    Raised writeRaises(const char* name, Nerith::TaggedValue value) const {
        return scene.raisedBy(StageGlobals::writeAndRead, {stage, scene.string(name), value});
    }
    Raised callRaises(const char* name, Nerith::TaggedValue arg) const {
        return scene.raisedBy(StageGlobals::invoke1, {stage, scene.string(name), arg});
    }
    std::string text(Nerith::TaggedValue value) const {
        return player_script_testing::text(scene.core.valueToString(value));
    }
    std::string read(const char* name) const { return text(scene.property(scene.stage(), name)); }
    Nerith::TaggedValue number(double value) const { return scene.core.doubleToValue(value); }
};

TEST_F(StageNativesTest, LayoutQualityFrameRateAndColour) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageScript s{scene, scene.stage()->toValue()};
        struct Case {
            const char* name;
            Nerith::TaggedValue value;
            const char* reads;
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const std::string opaqueColour = std::to_string(0xFF336699u);
        const Case cases[] = {
            {"align", scene.string("tl"), "TL"},
            {"align", scene.string("rxl"), "LR"},
            {"align", scene.string("-"), ""},
            {"scaleMode", scene.string("exactFit"), "exactFit"},
            {"quality", scene.string("best"), "BEST"},
            {"quality", scene.string("unknown"), "BEST"},
            {"quality", scene.string("16x16Linear"), "16X16"},
            {"frameRate", s.number(0), "0.01"},
            {"frameRate", s.number(5000), "1000"},
            {"frameRate", s.number(nan), "1000"},
            {"frameRate", s.number(24), "24"},
            {"color", Nerith::integerValue(0x00336699), opaqueColour.c_str()},
            {"stageFocusRect", Nerith::kFalseValue, "false"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(s.text(s.write(c.name, c.value)), c.reads) << c.name;
        EXPECT_EQ(scene.core.player()->displayList()->layoutFlags(), 2u);
        EXPECT_EQ(scene.core.player()->quality(), 4);
        EXPECT_TRUE(scene.core.player()->linearQuality());
        EXPECT_DOUBLE_EQ(scene.core.player()->rootPlayer()->framePeriodMs(), 1000.0 / 24);

        const Raised upper = s.writeRaises("scaleMode", scene.string("NOSCALE"));
        EXPECT_EQ(upper.name, "ArgumentError");
        EXPECT_EQ(upper.id, 2008);
        EXPECT_EQ(s.writeRaises("align", Nerith::kNullObjectValue).id, 2007);
        EXPECT_EQ(s.read("colorCorrectionSupport"), "notSupported");
        EXPECT_EQ(s.read("colorCorrection"), "null");
        EXPECT_EQ(s.writeRaises("mouseLock", Nerith::kTrueValue).id, 3708);
        // A width below 1 changes nothing and raises nothing.
        EXPECT_EQ(s.writeRaises("stageWidth", Nerith::integerValue(0)).name, "");
    });
}

TEST_F(StageNativesTest, StageRefusesDisplayPropertiesAndGuardsItsOwner) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageScript s{scene, scene.stage()->toValue()};
        for (const char* name : {"x", "alpha", "rotation", "cacheAsBitmap", "opaqueBackground"}) {
            const Raised refused = s.writeRaises(name, Nerith::integerValue(1));
            EXPECT_EQ(refused.id, 2071) << name;
        }
        EXPECT_EQ(s.writeRaises("name", scene.string("main")).id, 2071);
        const Raised unknown = s.callRaises("setOrientation", scene.string("unknown"));
        EXPECT_EQ(unknown.name, "ArgumentError");
        EXPECT_EQ(unknown.id, 2004);
        EXPECT_EQ(s.callRaises("setAspectRatio", scene.string("any")).name, "");

        // The root content belongs to the application; code of a remote
        // domain may not use its stage.
        scene.core.player()->rootPlayer()->setSecurityContext(scene.block.content->securityContext());
        PlayerScript::DisplayObject* child = scene.newContainer(nullptr);
        EXPECT_EQ(
            scene.block.call(StageGlobals::invoke1, {s.stage, scene.string("addChild"), child->toValue()}),
            child->toValue());
        ContentBlock remote;
        ScriptPlayer* content = newContent(scene.player, newSandboxDomain(scene.player));
        ASSERT_EQ(loadContentBlock(scene.core, content, blocks(), EventsBlock::aotAbcDescriptor, remote).name,
                  "");
        const Raised stranger = raised(scene.core, [&] {
            remote.call(StageGlobals::invoke1, {s.stage, scene.string("addChild"), child->toValue()});
        });
        EXPECT_EQ(stranger.name, "SecurityError");
        EXPECT_EQ(stranger.id, 2070);
        // Refused members raise 2071 even before the owner check.
        const Raised refused = raised(scene.core, [&] {
            remote.call(StageGlobals::writeAndRead, {s.stage, scene.string("x"), Nerith::integerValue(1)});
        });
        EXPECT_EQ(refused.id, 2071);
    });
}

TEST_F(StageNativesTest, DisplayStateOverThePhonesView) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageScript s{scene, scene.stage()->toValue()};
        DisplayList* list = scene.core.player()->displayList();
        // 320 x 480 points at scale 2.
        PhoneViewClient client(640, 960);
        coreplayer::View view(list, &client);
        list->camera().stageScale = 2.0f;

        EXPECT_EQ(s.read("displayState"), "normal");
        EXPECT_EQ(s.text(s.write("displayState", scene.string("fullScreen"))), "fullScreen");
        EXPECT_TRUE(client.isFullScreen());
        EXPECT_EQ(s.writeRaises("displayState", scene.string("FULLSCREEN")).id, 2008);
        // Leaving interactive full screen ends its permission.
        EXPECT_EQ(s.read("allowsFullScreenInteractive"), "true");
        EXPECT_EQ(s.text(s.write("displayState", scene.string("fullScreenInteractive"))),
                  "fullScreenInteractive");
        EXPECT_EQ(s.text(s.write("displayState", scene.string("normal"))), "normal");
        EXPECT_EQ(s.read("allowsFullScreenInteractive"), "false");
        EXPECT_EQ(s.read("allowsFullScreen"), "true");

        scene.core.player()->setFullScreenBlocked(true);
        const Raised blocked = s.writeRaises("displayState", scene.string("normal"));
        EXPECT_EQ(blocked.name, "SecurityError");
        EXPECT_EQ(blocked.id, 2152);
        scene.core.player()->setFullScreenBlocked(false);

        const Nerith::TaggedValue inverted =
            scene
                .construct(PlayerScript::PlayerLibraryAbc::Rectangle::kClassId,
                           {s.number(10), s.number(10), s.number(-5), s.number(5)})
                ->toValue();
        EXPECT_EQ(s.text(s.write("fullScreenSourceRect", inverted)), "null");
        const Nerith::TaggedValue wide =
            scene
                .construct(PlayerScript::PlayerLibraryAbc::Rectangle::kClassId,
                           {s.number(1), s.number(2), s.number(4000), s.number(3.4)})
                ->toValue();
        EXPECT_EQ(s.text(s.write("fullScreenSourceRect", wide)), "(x=1, y=2, w=2880, h=3)");
        // The phone's stage window takes no source rectangle from code of
        // SWF 17 and later.
        UrlResolution laterUrl;
        ASSERT_TRUE(laterUrl.set("app:/later.swf"));
        ScriptPlayer* laterContent = ScriptPlayer::create(&scene.player);
        laterContent->setSecurityContext(SecurityContext::create(
            scene.player.gc(), laterUrl, newSandboxDomain(scene.player), nullptr, 17, true));
        // Its code owns the stage.
        scene.core.player()->rootPlayer()->setSecurityContext(laterContent->securityContext());
        ContentBlock later;
        ASSERT_EQ(
            loadContentBlock(scene.core, laterContent, blocks(), EventsBlock::aotAbcDescriptor, later).name,
            "");
        const Raised ignored = raised(scene.core, [&] {
            later.call(StageGlobals::writeAndRead, {s.stage, scene.string("fullScreenSourceRect"), inverted});
        });
        EXPECT_EQ(ignored.name, "");
        EXPECT_EQ(s.read("fullScreenSourceRect"), "(x=1, y=2, w=2880, h=3)");

        EXPECT_EQ(s.callRaises("setOrientation", scene.string("rotatedLeft")).name, "");
        EXPECT_EQ(s.read("orientation"), "rotatedLeft");
        EXPECT_EQ(s.read("fullScreenWidth"), "320");
        scene.block.call(StageGlobals::invoke1,
                         {s.stage, scene.string("setAspectRatio"), scene.string("landscape")});
        EXPECT_EQ(s.read("fullScreenWidth"), "480");
        EXPECT_EQ(s.read("fullScreenHeight"), "320");
        EXPECT_EQ(s.read("contentsScaleFactor"), "2");
        // The view asks once what the device can show.
        EXPECT_EQ(s.read("supportedOrientations"), "default,upsideDown");
        EXPECT_EQ(s.read("supportedOrientations"), "default,upsideDown");
        EXPECT_EQ(client.orientationAsks, 1);
    });
}

// A platform whose stage windows render through the GPU, made by its
// component factory.
class GpuStageWindow final : public PlayerScript::DeviceStageWindow {
public:
    using DeviceStageWindow::DeviceStageWindow;
    bool isWmodeGPU() override { return true; }
};

class GpuComponentFactory final : public ComponentFactory {
public:
    PlayerScript::DeviceStageWindow* createStageWindow(TXgc::GC* gc, DisplayList* list,
                                                       PlayerScript::PlayerToplevel* toplevel) override {
        made++;
        return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize)
            GpuStageWindow(list, toplevel);
    }
    int32_t made = 0;
};

// A platform object that stage windows are made for.
class AnsweringOwner final : public PlayerScript::StageWindowOwner {
public:
    explicit AnsweringOwner(bool answer) : m_answer(answer) {}
    bool ownerQuery() override { return m_answer; }

private:
    bool m_answer;
};

TEST_F(StageNativesTest, TheStagesWindowComesFromThePlayersFactory) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto* factory = new GpuComponentFactory();
        scene.core.player()->setComponentFactory(factory);
        PlayerScript::StageObject* stage = scene.stage();
        EXPECT_EQ(factory->made, 1);
        ASSERT_NE(dynamic_cast<GpuStageWindow*>(stage->window()), nullptr);
        EXPECT_EQ(stage->window()->displayList(), scene.core.player()->displayList());
        const StageScript s{scene, stage->toValue()};
        EXPECT_EQ(s.read("wmodeGPU"), "true");
        EXPECT_EQ(s.read("nativeWindow"), "null");

        // The window of a platform object forwards the owner's answer; the
        // phone's answers yes itself.
        AnsweringOwner no(false);
        PlayerScript::DeviceStageWindow* window = scene.core.player()->componentFactory().createStageWindow(
            scene.core.player()->gc(), &no);
        EXPECT_EQ(window->displayList(), nullptr);
        EXPECT_EQ(window->toplevel(), nullptr);
        EXPECT_TRUE(window->ownerQuery());
        EXPECT_FALSE(window->StageWindow::ownerQuery());
        AnsweringOwner yes(true);
        auto* plain = new (scene.core.player()->gc(), TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize)
            PlayerScript::StageWindow(&yes);
        EXPECT_TRUE(plain->ownerQuery());
    });
}

// What the game's start-up does to the stage, read back.
TEST_F(StageNativesTest, TheGamesStartUp) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StageScript s{scene, scene.stage()->toValue()};
        DisplayList* list = scene.core.player()->displayList();
        PhoneViewClient client(640, 960);
        coreplayer::View view(list, &client);
        EXPECT_EQ(s.text(s.write("scaleMode", scene.string("exactFit"))), "exactFit");
        EXPECT_EQ(s.text(s.write("displayState", scene.string("fullScreen"))), "fullScreen");
        EXPECT_EQ(s.write("focus", s.stage), s.stage);
        EXPECT_EQ(list->focusNode(), list->root());
        const Raised sideways = scene.raisedBy(
            StageGlobals::invoke2,
            {s.stage, scene.string("assignFocus"), Nerith::kNullObjectValue, scene.string("sideways")});
        EXPECT_EQ(sideways.id, 2004);
        EXPECT_EQ(list->focusNode(), list->root());
    });
}

}  // namespace
}  // namespace player_script_testing
