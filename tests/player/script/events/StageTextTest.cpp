// StageText over this platform's text control: what a new one reads, the
// enumerated properties and their refusals, the view port's checks and its
// "complete", the stage and the events the user's tap, typing and Return
// raise, the edit decisions (length limit, restrict), dispose, and the
// style record's defaults; the restrict map's patterns; the stage's
// children as script counts them, and the window's keys reaching a focused
// StageText.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "display/geometry/Matrix.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "extensions/stagetext/CTStageText.h"
#include "extensions/stagetext/CTStageTextCntlr.h"
#include "extensions/stagetext/RestrictMap.h"
#include "extensions/stagetext/StageTextCallback.h"
#include "extensions/stagetext/StageTextImplObject.h"
#include "extensions/stagetext/StageTextObject.h"
#include "content/ScriptPlayer.h"
#include "platform/ios/app/CTUtilities.h"
#include "platform/ios/player/CTInputHandler.h"
#include "platform/ioskit/FontFamilies.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTStageViewController.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/InputResponder.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "player/IntervalMgr.h"
#include "player/script/PlayerCodeContext.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "platform/ioskit/TextControl.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/render/software/support/PngFile.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace StageTextAbc = PlayerScript::PlayerLibraryAbc;
namespace StageTextGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::StageTextObject;

class StageTextTest : public EventTest {
protected:
    // body(scene) run as the code of the block's content, as script that
    // makes and shows a StageText runs.
    template <class Body>
    void withStageText(Body&& body) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            ScriptPlayer* content = scene.block.content;
            PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                &scene.core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
            Nerith::CallFrameScope scope(&scene.core, context);
            body(scene);
        });
    }
};

// A StageText made by content code, kept alive; multi-line when asked.
StageTextObject* newStageText(EventScene& scene, bool multiline = false) {
    Nerith::ScriptInstance* options = scene.construct(StageTextAbc::StageTextInitOptions::kClassId,
                                                      {multiline ? Nerith::kTrueValue : Nerith::kFalseValue});
    auto* stageText =
        static_cast<StageTextObject*>(scene.construct(StageTextAbc::StageText::kClassId, {options->toValue()}));
    return stageText;
}

std::string shown(EventScene& scene, Nerith::TaggedValue value) {
    if (Nerith::isNull(value))
        return "null";
    return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

void setProperty(EventScene& scene, Nerith::ScriptInstance* object, const char* name, Nerith::TaggedValue value) {
    scene.toplevel->setPublicProperty(object->toValue(), scene.core.internCString(name), value);
}

Raised raisedBySetting(EventScene& scene, Nerith::ScriptInstance* object, const char* name,
                       Nerith::TaggedValue value) {
    return raised(scene.core, [&] { setProperty(scene, object, name, value); });
}

Nerith::TaggedValue newRect(EventScene& scene, double x, double y, double width, double height) {
    return scene.construct(StageTextAbc::Rectangle::kClassId,
                           {scene.core.doubleToValue(x), scene.core.doubleToValue(y),
                            scene.core.doubleToValue(width), scene.core.doubleToValue(height)})
        ->toValue();
}

std::string rectText(EventScene& scene, Nerith::TaggedValue rect) {
    Nerith::ScriptInstance* object = Nerith::scriptObjectOf(rect);
    std::string text;
    for (const char* name : {"x", "y", "width", "height"})
        text += (text.empty() ? "" : ",") + shown(scene, scene.property(object, name));
    return text;
}

// A recorder logging `type` ("type@phase") into `log`.
void record(EventScene& scene, Nerith::ScriptInstance* target, const char* type, Nerith::ScriptInstance* log,
            const char* method = "record") {
    scene.listen(target, type, scene.method(scene.newRecorder(type, log), method));
}

ioskit::TextControl& controlOf(StageTextObject* stageText) {
    return stageText->platformStageText()->controller().textView();
}

TEST_F(StageTextTest, ANewStageTextReadsItsDefaults) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        const struct {
            const char* name;
            const char* value;
        } kDefaults[] = {
            {"editable", "true"},        {"text", ""},
            {"fontFamily", "null"},      {"fontSize", "12"},
            {"color", "0"},              {"fontWeight", "normal"},
            {"fontPosture", "normal"},   {"displayAsPassword", "false"},
            {"maxChars", "0"},           {"multiline", "false"},
            {"restrict", "null"},        {"returnKeyLabel", "default"},
            {"textAlign", "start"},      {"softKeyboardType", "default"},
            {"autoCapitalize", "none"},  {"autoCorrect", "false"},
            {"locale", "en"},            {"selectionAnchorIndex", "-1"},
            {"selectionActiveIndex", "-1"}, {"stage", "null"},
        };
        for (const auto& row : kDefaults)
            EXPECT_EQ(shown(scene, scene.property(stageText, row.name)), row.value) << row.name;
        EXPECT_EQ(rectText(scene, scene.property(stageText, "viewPort")), "0,0,0,0");

        // The style record: black text, alignment code 4 ("start", shown
        // left), nothing else on but what the level decides.
        const StageTextStyle& style = stageText->platformStageText()->style();
        EXPECT_EQ(style.color, 0xFF000000u);
        EXPECT_EQ(style.textAlign, 4);
        EXPECT_EQ(style.maxChars, 0);
        EXPECT_EQ(style.fontFamily, nullptr);
        EXPECT_EQ(style.flags & ~StageTextStyle::kVisible, 0u);
        EXPECT_EQ(controlOf(stageText).textColor(), (ioskit::TextControl::Color{0, 0, 0, 1}));
        EXPECT_EQ(controlOf(stageText).textAlignment(), 0);
        EXPECT_EQ(controlOf(stageText).fontSize(), 12 / CTUtilities::scale());

        // A new one is visible exactly at the levels that set bit 20.
        for (const uint32_t compatibility : {0u, CTStageText::kCompatVisibleAtStart}) {
            CTStageText platform(nullptr, &scene.core, scene.toplevel, false, compatibility);
            EXPECT_EQ(platform.visible(), compatibility != 0) << compatibility;
        }
    });
}

TEST_F(StageTextTest, EnumeratedPropertiesTakeOnlyTheirNames) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        const struct {
            const char* name;
            const char* value;
            int32_t alignment;  // the control's, for textAlign; else -1
        } kAccepted[] = {
            {"textAlign", "justify", 0}, {"textAlign", "end", 2},       {"textAlign", "center", 1},
            {"fontWeight", "bold", -1},  {"fontPosture", "italic", -1}, {"returnKeyLabel", "search", -1},
            {"softKeyboardType", "email", -1}, {"autoCapitalize", "sentence", -1},
        };
        for (const auto& row : kAccepted) {
            setProperty(scene, stageText, row.name, scene.string(row.value));
            EXPECT_EQ(shown(scene, scene.property(stageText, row.name)), row.value) << row.name;
            if (row.alignment >= 0) {
                EXPECT_EQ(controlOf(stageText).textAlignment(), row.alignment) << row.value;
            }
        }
        for (const char* name : {"fontWeight", "fontPosture", "textAlign", "returnKeyLabel", "softKeyboardType",
                                 "autoCapitalize"}) {
            const std::string before = shown(scene, scene.property(stageText, name));
            const Raised error = raisedBySetting(scene, stageText, name, scene.string("Bold"));
            EXPECT_EQ(error.id, 2008) << name;
            EXPECT_EQ(error.name, "ArgumentError") << name;
            EXPECT_EQ(shown(scene, scene.property(stageText, name)), before) << "unchanged: " << name;
        }
        // The colour is made opaque and read back without its alpha.
        setProperty(scene, stageText, "color", scene.core.uintToValue(0x12345678));
        EXPECT_EQ(stageText->platformStageText()->color(), 0xFF345678u);
        EXPECT_EQ(shown(scene, scene.property(stageText, "color")), std::to_string(0x345678));
        EXPECT_EQ(controlOf(stageText).textColor().alpha, 1.0);
    });
}

TEST_F(StageTextTest, TheViewPortIsCheckedAndAnnouncedOnlyOnAStage) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        Nerith::ScriptInstance* log = scene.newLog();
        record(scene, stageText, "complete", log);
        const struct {
            double x, y, width, height;
            int32_t error;
        } kPorts[] = {
            {0, 0, 0, 0, 0},          {-8192, 10, 100, 20, 0},  {8191, 0, 1, 1, 2006},
            {10, 10, 8182, 1, 2006},  {NAN, 0, 10, 10, 2004},   {0, 0, INFINITY, 10, 2004},
            {10, 10, -1, 5, 2004},    {-9000, 0, 10, 10, 2006},
        };
        for (const auto& row : kPorts) {
            const Raised error =
                raisedBySetting(scene, stageText, "viewPort", newRect(scene, row.x, row.y, row.width, row.height));
            EXPECT_EQ(error.id, row.error == 0 ? -1 : row.error) << row.x << " " << row.width;
        }
        EXPECT_EQ(rectText(scene, scene.property(stageText, "viewPort")), "-8192,10,100,20")
            << "refused ports leave the last one";
        EXPECT_EQ(raisedBySetting(scene, stageText, "viewPort", Nerith::kNullObjectValue).id, 2007);
        EXPECT_TRUE(scene.entries(log).empty()) << "off the stage nothing reaches the control";

        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        EXPECT_EQ(scene.property(stageText, "stage"), scene.stage()->toValue());
        setProperty(scene, stageText, "viewPort", newRect(scene, 10, 20, 200, 30));
        setProperty(scene, stageText, "viewPort", newRect(scene, 10, 20, 200, 30));
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"complete@2", "complete@2"}))
            << "one for the stage, one for the new port, none for the same port again";
        const ioskit::TextControl& control = controlOf(stageText);
        EXPECT_EQ(control.superview(), scene.player.displayList()->view()) << "in the stage's view";
        EXPECT_GT(control.frame().width, 0);

        // A resize of the display moves the control and rebuilds its font
        // at the new scale.
        DisplayList* list = scene.stage()->displayList();
        const ioskit::TextControl::Frame before = control.frame();
        const double points = control.fontSize();
        MATRIX doubled = list->getDisplayMatrix();
        doubled.setA(doubled.getA() * 2);
        doubled.setD(doubled.getD() * 2);
        list->setDisplayMatrix(doubled);
        scene.core.onStageResize(scene.stage());
        EXPECT_EQ(control.frame().width, before.width * 2);
        EXPECT_EQ(control.frame().x, before.x * 2);
        EXPECT_EQ(control.fontSize(), points * 2);
        EXPECT_EQ(scene.entries(log).size(), 3u);

        setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
        EXPECT_EQ(shown(scene, scene.property(stageText, "stage")), "null");
        EXPECT_EQ(control.superview(), nullptr);
    });
}

TEST_F(StageTextTest, TappingTypingAndReturnRaiseTheirEvents) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        Nerith::ScriptInstance* log = scene.newLog();
        for (const char* type : {"softKeyboardActivating", "focusIn", "change", "keyDown", "keyUp", "focusOut"})
            record(scene, stageText, type, log);

        ioskit::TextControl& control = controlOf(stageText);
        scene.callMethod(stageText, "assignFocus");
        EXPECT_TRUE(control.isFirstResponder());
        EXPECT_TRUE(control.type(u"ab"));
        EXPECT_TRUE(control.type(u"c"));
        EXPECT_EQ(shown(scene, scene.property(stageText, "text")), "abc");
        control.pressReturn();
        EXPECT_FALSE(control.isFirstResponder()) << "Return ends the editing";
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"softKeyboardActivating@2", "focusIn@2",
                                                                "change@2", "change@2", "keyDown@2", "keyUp@2"}));

        // A prevented key press keeps the editing; a prevented keyboard
        // refuses it.
        scene.listen(stageText, "keyDown", scene.method(scene.newRecorder("prevent", scene.newLog()), "recordAndPrevent"));
        EXPECT_TRUE(control.tap());
        control.pressReturn();
        EXPECT_TRUE(control.isFirstResponder());
        control.resignFirstResponder();
        scene.listen(stageText, "softKeyboardActivating",
                     scene.method(scene.newRecorder("prevent", scene.newLog()), "recordAndPrevent"));
        EXPECT_FALSE(control.tap());

        // Not editable: no focus at all.
        setProperty(scene, stageText, "editable", Nerith::kFalseValue);
        scene.callMethod(stageText, "assignFocus");
        EXPECT_FALSE(control.isFirstResponder());
    });
}

// The main bundle, for a while, is a folder whose descriptor sets one key;
// the screen scale is decided again under it.
class DescriptorBundle {
public:
    DescriptorBundle(const char* key, const char* value) : m_previous(ioskit::Bundle::main().path()) {
        char pattern[] = "/tmp/stagetext-bundle-XXXXXX";
        m_root = mkdtemp(pattern) != nullptr ? pattern : "";
        std::ofstream(m_root + "/Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                              << "<key>" << key << "</key><string>" << value
                                              << "</string></dict></plist>";
        ioskit::Bundle::setMainBundlePath(m_root);
        CTAppDescriptor::resetForTesting();
        CTUtilities::resetForTesting();
    }
    ~DescriptorBundle() {
        ioskit::Bundle::setMainBundlePath(m_previous);
        CTAppDescriptor::resetForTesting();
        CTUtilities::resetForTesting();
        std::filesystem::remove_all(m_root);
    }

private:
    std::string m_previous;
    std::string m_root;
};

// The rectangle script reads for the profile's keyboard: its frame in
// points times the integer part of the screen's scale.
std::string keyboardRectText() {
    const int32_t scale = int32_t(CTUtilities::scale());
    const ioskit::KeyboardFrame frame = ioskit::SoftKeyboard::frame();
    return "(x=" + std::to_string(int32_t(frame.x) * scale) + ", y=" + std::to_string(int32_t(frame.y) * scale) +
           ", w=" + std::to_string(int32_t(frame.width) * scale) +
           ", h=" + std::to_string(int32_t(frame.height) * scale) + ")";
}

TEST_F(StageTextTest, TheKeyboardRisesOverItsRectangleAndReturnSendsItDown) {
    DescriptorBundle highResolution("CTRequestedDisplayResolution", "high");
    withStageText([](EventScene& scene) {
        display_testing::HeadlessViewClient client(640, 1136);
        coreplayer::View view(scene.player.displayList(), &client);
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        Nerith::ScriptInstance* log = scene.newLog();
        for (const char* type : {"softKeyboardActivating", "focusIn", "softKeyboardActivate", "change", "keyDown",
                                 "keyUp", "softKeyboardDeactivate", "focusOut"})
            record(scene, stageText, type, log);
        Nerith::ScriptInstance* hide = scene.newRecorder("hide", scene.newLog());
        scene.listen(stageText, "softKeyboardDeactivate", scene.method(hide, "recordAndKeep"));
        const auto lastTrigger = [&] {
            return shown(scene, scene.property(Nerith::scriptObjectOf(scene.property(hide, "last")), "triggerType"));
        };
        const auto stageKeyboardRect = [&] { return shown(scene, scene.property(scene.stage(), "softKeyboardRect")); };

        ioskit::TextControl& control = controlOf(stageText);
        ASSERT_NE(control.superview(), nullptr) << "in the stage's view";
        ASSERT_TRUE(control.tap());
        EXPECT_TRUE(ioskit::SoftKeyboard::isShown());
        EXPECT_EQ(stageKeyboardRect(), keyboardRectText());
        EXPECT_EQ(stageKeyboardRect(), "(x=0, y=704, w=640, h=432)") << "the default profile at scale 2";
        EXPECT_TRUE(control.type(u"a"));
        EXPECT_TRUE(control.type(u"b"));
        control.pressReturn();
        EXPECT_EQ(scene.entries(log),
                  (std::vector<std::string>{"softKeyboardActivating@2", "focusIn@2", "softKeyboardActivate@2",
                                            "change@2", "change@2", "keyDown@2", "keyUp@2",
                                            "softKeyboardDeactivate@2"}))
            << "no focusOut from Return";
        EXPECT_EQ(lastTrigger(), "userTriggered");
        EXPECT_EQ(stageKeyboardRect(), "(x=0, y=0, w=0, h=0)");
        EXPECT_FALSE(ioskit::SoftKeyboard::isShown());

        // A prevented key press keeps the keyboard up; giving up the
        // editing otherwise is the content's doing.
        Nerith::ScriptInstance* keptLog = scene.newLog();
        record(scene, stageText, "softKeyboardDeactivate", keptLog);
        Nerith::ScriptInstance* preventer = scene.newRecorder("prevent", scene.newLog());
        scene.listen(stageText, "keyDown", scene.method(preventer, "recordAndPrevent"));
        ASSERT_TRUE(control.tap());
        control.pressReturn();
        EXPECT_TRUE(control.isFirstResponder());
        EXPECT_TRUE(ioskit::SoftKeyboard::isShown());
        EXPECT_TRUE(scene.entries(keptLog).empty());
        control.resignFirstResponder();
        EXPECT_EQ(scene.entries(keptLog), (std::vector<std::string>{"softKeyboardDeactivate@2"}));
        EXPECT_EQ(lastTrigger(), "contentTriggered");

        // A prevented keyboard: no editing, no keyboard.
        scene.listen(stageText, "softKeyboardActivating", scene.method(preventer, "recordAndPrevent"));
        EXPECT_FALSE(control.tap());
        EXPECT_FALSE(control.isFirstResponder());
        EXPECT_FALSE(ioskit::SoftKeyboard::isShown());
        setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
    });
}

TEST_F(StageTextTest, FontSizesAreScriptPixelsOverTheScreenScaleTimesTheStageScale) {
    DescriptorBundle highResolution("CTRequestedDisplayResolution", "high");
    ASSERT_EQ(CTUtilities::scale(), 2.0f);
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        DisplayList* list = scene.stage()->displayList();
        // The display matrix maps twips to view pixels: 1/20 is a stage
        // scale of 1.
        for (const auto& [stageScale, points] : {std::pair{1.0, 6.0}, {2.0, 12.0}}) {
            MATRIX matrix = list->getDisplayMatrix();
            matrix.setA(stageScale / 20);
            matrix.setD(stageScale / 20);
            list->setDisplayMatrix(matrix);
            scene.core.onStageResize(scene.stage());
            EXPECT_EQ(controlOf(stageText).fontSize(), points) << stageScale;
        }
        setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
    });
}

TEST_F(StageTextTest, AControlUnderTheKeyboardPansTheStageUnlessTheApplicationSaysNone) {
    for (const char* behavior : {"pan", "none"}) {
        DescriptorBundle bundle("CTSoftKeyboardBehavior", behavior);
        withStageText([&](EventScene& scene) {
            display_testing::HeadlessViewClient client(320, 568);
            coreplayer::View view(scene.player.displayList(), &client);
            CTStageView stageView(320, 568, 1);
            CTStageViewController stageViewController(stageView);
            scene.player.attachStageView(&stageView);
            StageTextObject* stageText = newStageText(scene);
            setProperty(scene, stageText, "stage", scene.stage()->toValue());
            // 400 points down, 20 high, under the stage's display matrix.
            setProperty(scene, stageText, "viewPort", newRect(scene, 0, 20, 10, 1));
            ioskit::TextControl& control = controlOf(stageText);
            const double keyboardTop = stageView.bounds().height - ioskit::SoftKeyboard::kPortraitHeight;
            ASSERT_GT(control.frame().y + control.frame().height, keyboardTop) << "under the keyboard";

            ASSERT_TRUE(control.tap());
            const bool pans = std::string(behavior) == "pan";
            if (pans) {
                EXPECT_LT(stageView.transform().ty, 0) << behavior;
                EXPECT_LE(control.frame().y + control.frame().height + stageView.transform().ty, keyboardTop)
                    << "above the keyboard";
            } else {
                EXPECT_EQ(stageView.transform().ty, 0) << behavior;
            }
            control.pressReturn();
            EXPECT_EQ(stageView.transform().ty, 0) << "back with the hide";
            setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
            scene.player.attachStageView(nullptr);
        });
    }
}

// A root view that is turning or not, as the test says.
class TurningRoot final : public CTOrientationChaining {
public:
    int32_t orientation() const override { return 1; }
    int32_t pendingOrientation() const override { return 1; }
    bool autoOrients() const override { return true; }
    int32_t aspectRatio() const override { return 3; }
    bool isReorienting() const override { return turning; }
    int32_t deviceOrientation() const override { return 1; }
    void setOrientation(int32_t) override {}
    void setAutoOrients(bool) override {}
    void setAspectRatio(int32_t) override {}
    bool turning = false;
};

TEST_F(StageTextTest, TurningTheDeviceWithTheKeyboardUpAsksForItAgain) {
    withStageText([](EventScene& scene) {
        display_testing::HeadlessViewClient client(320, 568);
        coreplayer::View view(scene.player.displayList(), &client);
        CTStageView stageView(320, 568, 1);
        TurningRoot root;
        stageView.setOrientationChain(&root);
        scene.player.attachStageView(&stageView);
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        Nerith::ScriptInstance* log = scene.newLog();
        for (const char* type : {"softKeyboardActivating", "softKeyboardActivate", "softKeyboardDeactivate"})
            record(scene, stageText, type, log);
        ioskit::TextControl& control = controlOf(stageText);
        ASSERT_TRUE(control.tap());
        root.turning = true;
        ioskit::SoftKeyboard::turnBegins();
        root.turning = false;
        ioskit::SoftKeyboard::turnEnds(true);
        EXPECT_TRUE(control.isFirstResponder()) << "the editing goes on";
        EXPECT_EQ(scene.entries(log),
                  (std::vector<std::string>{"softKeyboardActivating@2", "softKeyboardActivate@2",
                                            "softKeyboardDeactivate@2", "softKeyboardActivating@2",
                                            "softKeyboardActivate@2"}));
        EXPECT_EQ(ioskit::SoftKeyboard::frame(), (ioskit::KeyboardFrame{0, 320 - 162, 568, 162})) << "landscape";
        control.resignFirstResponder();
        ioskit::SoftKeyboard::turnEnds(false);
        setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
        scene.player.attachStageView(nullptr);
    });
}

// What a StageText's platform side tells its owner, by name.
class LoggingCallback final : public StageTextCallback {
public:
    void onFocusChange(bool gained) override { log.push_back(gained ? "focusIn" : "focusOut"); }
    void onChange() override { log.push_back("change"); }
    bool onSoftKeyboardActivating() override {
        log.push_back("activating");
        return false;
    }
    void onSoftKeyboardActivate(const SRECT&) override { log.push_back("activate"); }
    void onSoftKeyboardDeactivate(Nerith::String*) override { log.push_back("deactivate"); }
    bool onKeyEvent(ZarvoKey&, bool) override { return false; }
    void onComplete() override {}
    std::vector<std::string> log;
};

TEST_F(StageTextTest, APlatformSideGoingWhileEditingPostsNoNotice) {
    withStageText([](EventScene& scene) {
        // The other side hears every hide that is posted.
        LoggingCallback otherLog;
        CTStageText other(&otherLog, &scene.core, scene.toplevel, false, CTStageText::kCompatAlwaysReportKeyboardHide);
        other.controller().textView();
        LoggingCallback goingLog;
        auto going = std::make_unique<CTStageText>(&goingLog, &scene.core, scene.toplevel, false,
                                                   CTStageText::kCompatAlwaysReportKeyboardHide);
        ASSERT_TRUE(going->controller().textView().tap());
        EXPECT_EQ(goingLog.log, (std::vector<std::string>{"activating", "focusIn", "activate"}));
        otherLog.log.clear();
        going.reset();
        EXPECT_TRUE(otherLog.log.empty()) << "as inside a collection: nothing runs";
        EXPECT_FALSE(ioskit::SoftKeyboard::isShown());
        EXPECT_EQ(ioskit::TextControl::keyboardFocus(), nullptr);

        // Later notices reach only the side that is left; the application
        // resigning active ends its editing.
        ASSERT_TRUE(other.controller().textView().tap());
        ioskit::NotificationCenter::defaultCenter().post(ioskit::kWillResignActiveNotification, nullptr);
        EXPECT_FALSE(other.controller().textView().isFirstResponder());
        EXPECT_EQ(otherLog.log, (std::vector<std::string>{"activating", "focusIn", "activate", "focusOut", "deactivate"}));
    });
}

TEST_F(StageTextTest, LimitsAndSelectionFollowTheContentsLevel) {
    withStageText([](EventScene& scene) {
        // Deleting while the text is over maxChars: allowed before the
        // limit held for every edit, refused from then on while the result
        // is still over it.
        const struct {
            uint32_t compatibility;
            bool deletes;
        } kLimits[] = {{0, true}, {CTStageText::kCompatLimitEveryEdit, false}};
        for (const auto& row : kLimits) {
            LoggingCallback log;
            CTStageText platform(&log, &scene.core, scene.toplevel, false, row.compatibility);
            ioskit::TextControl& control = platform.controller().textView();
            control.setText(u"abcdefg");
            platform.setMaxChars(5);
            ASSERT_TRUE(control.tap());
            EXPECT_EQ(control.deleteBackward(), row.deletes) << row.compatibility;
            control.resignFirstResponder();
        }
        LoggingCallback log;
        CTStageText limited(&log, &scene.core, scene.toplevel, false, CTStageText::kCompatLimitEveryEdit);
        ioskit::TextControl& control = limited.controller().textView();
        control.setText(u"abcdef");
        limited.setMaxChars(5);
        ASSERT_TRUE(control.tap());
        EXPECT_TRUE(control.deleteBackward()) << "down to the limit";
        EXPECT_EQ(control.text(), u"abcde");
        control.resignFirstResponder();

        // A single line selects all from the level that allows it, and
        // never a part.
        const struct {
            uint32_t compatibility;
            int32_t from, to;
            size_t start, end;
        } kSelections[] = {
            {0, 0, 3, 3, 3},
            {CTStageText::kCompatSingleLineSelectAll, 0, 3, 0, 3},
            {CTStageText::kCompatSingleLineSelectAll, 1, 2, 3, 3},
        };
        for (const auto& row : kSelections) {
            CTStageText platform(&log, &scene.core, scene.toplevel, false, row.compatibility);
            platform.controller().setText(u"abc");
            platform.selectRange(row.from, row.to);
            EXPECT_EQ(platform.controller().textView().selectionStart(), row.start) << row.from << "," << row.to;
            EXPECT_EQ(platform.controller().textView().selectionEnd(), row.end) << row.from << "," << row.to;
        }
    });
}

TEST_F(StageTextTest, AlignmentsShowAsTheControlCan) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        // The control's 0 is left, 1 centre, 2 right.
        const struct {
            const char* align;
            int32_t shown;
        } kAlignments[] = {{"left", 0}, {"right", 2}, {"center", 1}, {"justify", 0}, {"start", 0}, {"end", 2}};
        for (const auto& row : kAlignments) {
            setProperty(scene, stageText, "textAlign", scene.string(row.align));
            EXPECT_EQ(controlOf(stageText).textAlignment(), row.shown) << row.align;
            EXPECT_EQ(shown(scene, scene.property(stageText, "textAlign")), row.align);
        }
    });
}

// A bitmap's pixels as a straight-alpha image.
RgbaImage imageOfBitmap(const BitmapDataImpl& bitmap) {
    RgbaImage image{bitmap.width(), bitmap.height(), {}};
    for (int32_t y = 0; y < bitmap.height(); y++) {
        for (int32_t x = 0; x < bitmap.width(); x++) {
            const uint32_t pixel = bitmap.getPixel32(x, y);
            image.pixels.insert(image.pixels.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel),
                                                     uint8_t(pixel >> 24)});
        }
    }
    return image;
}

TEST_F(StageTextTest, TheViewPortDrawsIntoABitmapWithItsBackgroundBorderAndText) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        setProperty(scene, stageText, "viewPort", newRect(scene, 0, 0, 200, 30));
        setProperty(scene, stageText, "text", scene.string("Tile 2048"));
        setProperty(scene, stageText, "color", scene.core.uintToValue(0x203040));
        CTStageText* platform = stageText->platformStageText();
        platform->setBackground(true);
        platform->setBackgroundColor(0xFFF0E0D0);
        platform->setBorder(true);
        platform->setBorderColor(0xFF102030);
        auto* bitmap = static_cast<PlayerScript::BitmapDataObject*>(
            scene.construct(StageTextAbc::BitmapData::kClassId, {scene.core.intToValue(200), scene.core.intToValue(30),
                                                                 Nerith::kFalseValue, scene.core.uintToValue(0xFF00FF00)}));
        scene.callMethod(stageText, "drawViewPortToBitmapData", {bitmap->toValue()});
        const BitmapDataImpl& pixels = *bitmap->impl();

        // One point of border is one stage pixel here; the background fills
        // the rest where no glyph is.
        for (const auto& [x, y] : {std::pair{0, 0}, {199, 0}, {0, 29}, {199, 29}, {100, 0}, {0, 15}, {199, 15}})
            EXPECT_EQ(pixels.getPixel32(x, y), 0xFF102030u) << x << "," << y;
        for (const auto& [x, y] : {std::pair{1, 1}, {198, 28}, {190, 15}, {150, 2}})
            EXPECT_EQ(pixels.getPixel32(x, y), 0xFFF0E0D0u) << x << "," << y;
        size_t inked = 0;
        for (int32_t y = 1; y < 29; y++)
            for (int32_t x = 1; x < 100; x++)
                inked += pixels.getPixel32(x, y) != 0xFFF0E0D0u;
        EXPECT_GT(inked, 40u) << "the text shows at the left";

        const std::string path = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + "/stage-text-view-port.png";
        EXPECT_EQ(bytesOffReference(imageOfBitmap(pixels), path, 1), std::optional<size_t>(0)) << path;

        // A bitmap without pixels answers false.
        scene.callMethod(bitmap, "dispose");
        EXPECT_FALSE(platform->drawViewPortToBitmapData(*bitmap->impl()));
    });
}

// A multi-line view draws its content scrolled by its content offset: the
// first line moves up out of the bitmap.
TEST_F(StageTextTest, AMultilineViewDrawsScrolledByItsContentOffset) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene, true);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        setProperty(scene, stageText, "viewPort", newRect(scene, 0, 0, 100, 40));
        setProperty(scene, stageText, "text", scene.string("Tile"));
        auto* bitmap = static_cast<PlayerScript::BitmapDataObject*>(
            scene.construct(StageTextAbc::BitmapData::kClassId, {scene.core.intToValue(100), scene.core.intToValue(40),
                                                                 Nerith::kFalseValue, scene.core.uintToValue(0xFFFFFFFF)}));
        const auto inkedRows = [&] {
            scene.callMethod(bitmap, "fillRect", {newRect(scene, 0, 0, 100, 40), scene.core.uintToValue(0xFFFFFFFF)});
            scene.callMethod(stageText, "drawViewPortToBitmapData", {bitmap->toValue()});
            int32_t rows = 0;
            for (int32_t y = 0; y < 40; y++) {
                bool inked = false;
                for (int32_t x = 0; x < 100; x++)
                    inked |= bitmap->impl()->getPixel32(x, y) != 0xFFFFFFFFu;
                rows += inked;
            }
            return rows;
        };
        const int32_t shown = inkedRows();
        ASSERT_GT(shown, 4);
        controlOf(stageText).setContentOffset({0, 1000});
        EXPECT_EQ(inkedRows(), 0) << "scrolled out";
        setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
    });
}

// A clipped control keeps its place on the stage: its frame is taken in
// the clipping view, the view port and the pan stay in stage-view points.
TEST_F(StageTextTest, AClippedControlKeepsItsPlaceOnTheStage) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        setProperty(scene, stageText, "viewPort", newRect(scene, 10, 20, 100, 30));
        CTStageText* platform = stageText->platformStageText();
        CTStageTextCntlr& controller = platform->controller();
        const ioskit::TextControl::Frame global = controlOf(stageText).frame();
        const void* stageView = controlOf(stageText).superview();
        EXPECT_EQ(controlOf(stageText).clearButtonMode(), 1) << "while editing";

        const double s = CTUtilities::scale();
        platform->clipToRect({int32_t(4 * s), int32_t(54 * s), int32_t(8 * s), int32_t(48 * s)});
        ASSERT_TRUE(controller.isClipped());
        EXPECT_EQ(*controller.clipRect(), (ioskit::TextControl::Frame{4, 8, 50, 40}));
        EXPECT_NE(controlOf(stageText).superview(), stageView) << "in the clipping view";
        EXPECT_EQ(controller.convertRectToGlobal(controlOf(stageText).frame()), global);
        EXPECT_EQ(controlOf(stageText).frame().x, global.x - 4);

        // Twice as far from the stage's left edge.
        setProperty(scene, stageText, "viewPort", newRect(scene, 20, 20, 100, 30));
        EXPECT_EQ(controller.convertRectToGlobal(controlOf(stageText).frame()).x, 2 * global.x);

        controller.removeClip();
        EXPECT_FALSE(controller.isClipped());
        EXPECT_EQ(controlOf(stageText).superview(), stageView);
        EXPECT_EQ(controlOf(stageText).frame().x, 2 * global.x);
        setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
    });
}

TEST_F(StageTextTest, FontSizesStayWithinWhatTheControlCanShow) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        for (const auto& [size, points] : {std::pair{0, 1.0}, {-5, 1.0}, {1000000, 1000.0}}) {
            setProperty(scene, stageText, "fontSize", scene.core.intToValue(size));
            EXPECT_EQ(controlOf(stageText).fontSize(), points) << size;
            EXPECT_EQ(shown(scene, scene.property(stageText, "fontSize")), std::to_string(size));
        }
    });
}

TEST_F(StageTextTest, EditsKeepToMaxCharsAndRestrict) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        ioskit::TextControl& control = controlOf(stageText);
        setProperty(scene, stageText, "text", scene.string("abcde"));
        setProperty(scene, stageText, "maxChars", scene.core.intToValue(5));
        ASSERT_TRUE(control.tap());
        EXPECT_FALSE(control.type(u"f")) << "a sixth character";
        control.select(1, 2);
        EXPECT_TRUE(control.type(u"X")) << "one for one";
        EXPECT_EQ(control.text(), u"aXcde");

        setProperty(scene, stageText, "maxChars", scene.core.intToValue(0));
        setProperty(scene, stageText, "restrict", scene.string("a-z"));
        EXPECT_FALSE(control.type(u"ab1")) << "refused whole, not filtered";
        EXPECT_TRUE(control.type(u"ab"));
        EXPECT_EQ(shown(scene, scene.property(stageText, "restrict")), "a-z");
        setProperty(scene, stageText, "restrict", Nerith::kNullObjectValue);
        EXPECT_EQ(shown(scene, scene.property(stageText, "restrict")), "null");
        EXPECT_TRUE(control.type(u"1"));

        // A single-line control shows tabs as spaces and selects all only.
        setProperty(scene, stageText, "text", scene.string("a\tb"));
        EXPECT_EQ(control.text(), u"a b");
        scene.callMethod(stageText, "selectRange", {scene.core.intToValue(1), scene.core.intToValue(2)});
        EXPECT_EQ(control.selectionStart(), 3u) << "a part of a single line is not selected";
        scene.callMethod(stageText, "selectRange", {scene.core.intToValue(0), scene.core.intToValue(3)});
        EXPECT_EQ(control.selectionStart(), 0u);
        EXPECT_EQ(control.selectionEnd(), 3u);

        StageTextObject* lines = newStageText(scene, true);
        setProperty(scene, lines, "text", scene.string("a\tb"));
        EXPECT_EQ(controlOf(lines).text(), u"a\tb");
        scene.callMethod(lines, "selectRange", {scene.core.intToValue(2), scene.core.intToValue(-1)});
        EXPECT_EQ(shown(scene, scene.property(lines, "selectionAnchorIndex")), "2");
        EXPECT_EQ(shown(scene, scene.property(lines, "selectionActiveIndex")), "3") << "a negative index is the end";
    });
}

TEST_F(StageTextTest, BoldAndItalicChooseTheFamilysFaceThatSaysSo) {
    if (ioskit::fontNamesForFamilyName("DejaVu Sans").empty())
        GTEST_SKIP() << "no DejaVu Sans on this system";
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "fontFamily", scene.string("DejaVu Sans"));
        const struct {
            const char* weight;
            const char* posture;
            const char* face;
        } kStyles[] = {{"normal", "normal", "DejaVu Sans"},
                       {"bold", "normal", "DejaVuSans-Bold"},
                       {"normal", "italic", "DejaVuSans-Oblique"},
                       {"bold", "italic", "DejaVuSans-BoldOblique"}};
        for (const auto& row : kStyles) {
            setProperty(scene, stageText, "fontWeight", scene.string(row.weight));
            setProperty(scene, stageText, "fontPosture", scene.string(row.posture));
            EXPECT_EQ(controlOf(stageText).fontName(), row.face) << row.weight << " " << row.posture;
        }
        // A family without such a face keeps its name.
        setProperty(scene, stageText, "fontFamily", scene.string("No Such Family"));
        EXPECT_EQ(controlOf(stageText).fontName(), "No Such Family");
    });
}

TEST_F(StageTextTest, TheStageCountsNeitherTheSpriteNorItsPlace) {
    withStageText([](EventScene& scene) {
        Nerith::ScriptInstance* stage = scene.stage();
        auto count = [&] { return scene.core.valueToInt32(scene.property(stage, "numChildren")); };
        scene.callMethod(stage, "addChild", {scene.construct(StageTextAbc::Sprite::kClassId, {})->toValue()});
        scene.stage()->node()->invalidateChildIndex();
        const int32_t before = count();
        ASSERT_GT(before, 0);
        const Nerith::TaggedValue last = scene.callMethod(stage, "getChildAt", {scene.core.intToValue(before - 1)});
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", stage->toValue());
        EXPECT_EQ(count(), before);
        EXPECT_EQ(scene.callMethod(stage, "getChildAt", {scene.core.intToValue(before - 1)}), last);
        EXPECT_EQ(raised(scene.core, [&] { scene.callMethod(stage, "getChildAt", {scene.core.intToValue(before)}); }).id,
                  2006);

        // A child added after it takes the next index, by the index and by
        // walking.
        Nerith::ScriptInstance* sprite = scene.construct(StageTextAbc::Sprite::kClassId, {});
        scene.callMethod(stage, "addChild", {sprite->toValue()});
        EXPECT_EQ(count(), before + 1);
        EXPECT_EQ(scene.callMethod(stage, "getChildAt", {scene.core.intToValue(before)}), sprite->toValue());
        EXPECT_EQ(scene.core.valueToInt32(scene.callMethod(stage, "getChildIndex", {sprite->toValue()})), before);
        scene.stage()->node()->invalidateChildIndex();
        EXPECT_EQ(scene.callMethod(stage, "getChildAt", {scene.core.intToValue(before)}), sprite->toValue());

        setProperty(scene, stageText, "stage", Nerith::kNullObjectValue);
        EXPECT_EQ(count(), before + 1) << "leaving takes nothing script counted";
        setProperty(scene, stageText, "stage", stage->toValue());
        scene.callMethod(stage, "removeChildren", {scene.core.intToValue(before)});
        EXPECT_EQ(count(), before);
        EXPECT_EQ(scene.property(stageText, "stage"), stage->toValue()) << "the StageText's sprite stays";
    });
}

TEST_F(StageTextTest, TheWindowsKeysReachTheControlThatEdits) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        Nerith::ScriptInstance* log = scene.newLog();
        for (const char* type : {"change", "keyDown"})
            record(scene, stageText, type, log);
        record(scene, scene.stage(), "keyDown", log, "record");
        CTInputHandler handler(&scene.player, nullptr);
        auto press = [&](int32_t key, bool special = false, bool shift = false) {
            ioskit::KeyPress down;
            down.key = key;
            down.isSpecialKey = special;
            down.shift = shift;
            handler.keyDown(down);
            handler.keyUp(down);
        };
        ioskit::TextControl& control = controlOf(stageText);
        press('x');
        EXPECT_EQ(control.text(), u"") << "not editing: the player's";

        scene.callMethod(stageText, "assignFocus");
        ASSERT_EQ(ioskit::TextControl::keyboardFocus(), &control);
        for (int32_t key : {'a', 'b', 'c'})
            press(key);
        press(1, true);        // left
        press(8, true);        // backspace
        press(2, true, true);  // shift-right
        press('Z');
        press(3, true);        // home
        press(6, true);        // delete
        EXPECT_EQ(control.text(), u"Z");
        EXPECT_EQ(shown(scene, scene.property(stageText, "text")), "Z");
        EXPECT_EQ(scene.entries(log).size(), 6u) << "six edits, no key reached the stage";

        control.resignFirstResponder();
        EXPECT_EQ(ioskit::TextControl::keyboardFocus(), nullptr);
        press('q');
        EXPECT_EQ(control.text(), u"Z");
    });
}

TEST_F(StageTextTest, DisposeLeavesOnlyMultilineAndTheViewPort) {
    withStageText([](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene, true);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        setProperty(scene, stageText, "viewPort", newRect(scene, 1, 2, 3, 4));
        Nerith::ScriptInstance* bitmap = scene.construct(StageTextAbc::BitmapData::kClassId,
                                                         {scene.core.intToValue(4), scene.core.intToValue(4)});
        EXPECT_EQ(raised(scene.core, [&] { scene.callMethod(stageText, "drawViewPortToBitmapData", {bitmap->toValue()}); }).id,
                  2004)
            << "one pixel wider than the port";
        EXPECT_EQ(raised(scene.core, [&] {
                      scene.callMethod(stageText, "drawViewPortToBitmapData", {Nerith::kNullObjectValue});
                  }).id,
                  2007);

        PlayerScript::StageTextImplObject* impl = stageText->implObject();
        scene.keep(impl);
        EXPECT_EQ(impl->stageObject(), scene.stage());
        scene.callMethod(stageText, "dispose");
        EXPECT_EQ(impl->stageObject(), nullptr) << "taken off the stage";
        EXPECT_EQ(impl->stageTextObject(), nullptr);
        EXPECT_EQ(shown(scene, scene.property(stageText, "multiline")), "true");
        EXPECT_EQ(rectText(scene, scene.property(stageText, "viewPort")), "1,2,3,4");
        EXPECT_EQ(shown(scene, scene.property(stageText, "stage")), "null");
        const Raised reading = raised(scene.core, [&] { scene.property(stageText, "text"); });
        EXPECT_EQ(reading.id, 3694);
        EXPECT_EQ(reading.name, "Error");
        EXPECT_EQ(raised(scene.core, [&] { scene.callMethod(stageText, "dispose"); }).id, 3694);
    });
}

// A listener disposing the StageText inside the control's own callback: the
// control and its controller are still running, so the platform side goes
// only on the player's next timer pass.
TEST_F(StageTextTest, DisposingInsideAControlCallbackWaitsForTheNextTimerPass) {
    withStageText([this](EventScene& scene) {
        StageTextObject* stageText = newStageText(scene);
        setProperty(scene, stageText, "stage", scene.stage()->toValue());
        Nerith::ScriptInstance* log = scene.newLog();
        record(scene, stageText, "change", log, "recordAndDispose");

        IntervalMgr* timers = scene.core.player()->intervalMgr();
        const int32_t before = timers->count();
        ioskit::TextControl& control = controlOf(stageText);
        scene.callMethod(stageText, "assignFocus");
        EXPECT_TRUE(control.type(u"a"));
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"change@2"}));
        EXPECT_EQ(stageText->platformStageText(), nullptr) << "disposed for script";
        EXPECT_EQ(raised(scene.core, [&] { scene.property(stageText, "text"); }).id, 3694);
        EXPECT_EQ(timers->count(), before + 1) << "the platform side waits for the timer pass";
        // The control still answers: a further key reaches no script.
        control.type(u"b");
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"change@2"}));

        clock.advanceMilliseconds(20);
        timers->runTimers();
        EXPECT_EQ(timers->count(), before) << "the teardown ran once and went";
    });
}

TEST(StageTextRestrictMap, PatternsAllowWhatTheyName) {
    const struct {
        const char16_t* pattern;
        bool enabled;
        const char16_t* allowed;
        const char16_t* refused;
    } kPatterns[] = {
        {nullptr, false, u"a1^", u""},
        {u"", true, u"", u"a1"},
        {u"^", true, u"a1^", u""},
        {u"^0-9", true, u"az", u"059"},
        {u"0-9^5", true, u"049", u"5a"},
        {u"z-a", true, u"z", u"ay"},
        {u"a-", true, u"a", u"b-"},
        {u"\\^a", true, u"^a", u"\\b"},
        {u"a-z^q", true, u"apz", u"qA"},
        {u"-9", true, u"\x01" u"09", u"a"},
        {u"\\-", true, u"-", u"a"},
    };
    for (const auto& row : kPatterns) {
        const RestrictMap map(row.pattern, row.enabled);
        const std::u16string name = row.pattern != nullptr ? row.pattern : u"(null)";
        for (const char16_t* unit = row.allowed; *unit != 0; unit++)
            EXPECT_TRUE(map.isCharAvailable(uint16_t(*unit), false))
                << std::string(name.begin(), name.end()) << " allows " << char(*unit);
        for (const char16_t* unit = row.refused; *unit != 0; unit++)
            EXPECT_FALSE(map.isCharAvailable(uint16_t(*unit), false))
                << std::string(name.begin(), name.end()) << " refuses " << char(*unit);
    }
    const char16_t toTheEnd[] = {u'a', u'-', char16_t(0xFFFF), 0};
    const RestrictMap wide(toTheEnd, true);
    EXPECT_TRUE(wide.isCharAvailable(0xFFFF, false));
    EXPECT_TRUE(RestrictMap(u"a", true).isCharAvailable('A', true)) << "ignoring case";
}

}  // namespace
}  // namespace player_script_testing
