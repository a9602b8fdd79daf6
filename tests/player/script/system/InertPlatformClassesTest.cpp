// The classes of what this platform does not have or manage: the
// authoring tool (XMLUI), test automation, printing, script windows, and
// the one screen of the device.
#include <string>

#include "PlayerLibraryConstants.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceProfile.h"
#include "player/script/RuntimeHooks.h"
#include "tests/player/script/system/SystemCallerSupport.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;

// Hooks that let every domain use every permission and write down what
// was asked ("domain permission").
class PermissionLogHooks final : public PlayerScript::RuntimeHooks {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero;
    explicit PermissionLogHooks(std::string* log) : m_log(log) {}
    Nerith::Exception* checkPermission(Nerith::String* permission, Nerith::String* domain) override {
        *m_log += std::string(Nerith::UTF8Text(domain).c_str()) + " " + Nerith::UTF8Text(permission).c_str();
        return nullptr;
    }
    Nerith::String* applicationId() override { return nullptr; }
    Nerith::String* applicationIdentity() override { return nullptr; }
    Nerith::String* urlToNativePath(Nerith::String*) override { return nullptr; }
    Nerith::String* resolveAppUrl(Nerith::String*, Nerith::String*) override { return nullptr; }
    Nerith::String* applicationStorageRoot() override { return nullptr; }
    Nerith::String* runtimeStorageDirectory() override { return nullptr; }
    void setTrustApplicationDomain(bool) override {}
    uint32_t getFlags() override { return 0; }
    Nerith::String* interfaceText(Nerith::String*) override { return nullptr; }

private:
    std::string* const m_log;
};

class InertPlatformClassesTest : public SystemCallerTest {
protected:
    static TaggedValue make(SystemCaller& caller, uint32_t classId, std::initializer_list<TaggedValue> args = {}) {
        TaggedValue argv[4] = {caller.classValue(classId)};
        uint32_t count = 0;
        for (TaggedValue arg : args)
            argv[++count] = arg;
        return caller.toplevel->constructValue(argv[0], count, argv);
    }
    static TaggedValue read(SystemCaller& caller, TaggedValue object, const char* name) {
        return caller.toplevel->getPublicProperty(object, caller.core.internCString(name));
    }
    static TaggedValue invoke(SystemCaller& caller, TaggedValue object, const char* name,
                              std::initializer_list<TaggedValue> args = {}) {
        TaggedValue argv[4] = {object};
        uint32_t count = 0;
        for (TaggedValue arg : args)
            argv[++count] = arg;
        return caller.toplevel->callValue(read(caller, object, name), count, argv);
    }
    // "x y width height" of a Rectangle.
    static std::string edgesOf(SystemCaller& caller, TaggedValue rect) {
        std::string out;
        for (const char* name : {"x", "y", "width", "height"})
            out += (out.empty() ? "" : " ") + caller.textOf(read(caller, rect, name));
        return out;
    }
};

TEST_F(InertPlatformClassesTest, EveryXMLUIMemberNeedsTheAuthoringTool) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const struct {
            const char* name;
            int arguments;
        } members[] = {{"getProperty", 1}, {"setProperty", 2}, {"accept", 0}, {"cancel", 0}};
        for (const auto& m : members) {
            TaggedValue thrown = Nerith::kUndefinedValue;
            Nerith::tryCatch(
                &caller.core, Nerith::TryFrame::kCatchAll,
                [&] {
                    if (m.arguments == 0)
                        caller.call(Abc::XMLUI::kClassId, m.name);
                    else if (m.arguments == 1)
                        caller.call(Abc::XMLUI::kClassId, m.name, {caller.string("a")});
                    else
                        caller.call(Abc::XMLUI::kClassId, m.name, {caller.string("a"), caller.string("b")});
                },
                [&](Nerith::Exception* exception) { thrown = exception->value(); });
            EXPECT_TRUE(caller.toplevel->builtinClass(Nerith::kBuiltinClassIllegalOperationError)->isInstance(thrown))
                << m.name;
            EXPECT_EQ(raisedOf(caller.core, thrown).id, 2013) << m.name;
        }
    });
}

TEST_F(InertPlatformClassesTest, AutomationAndPrintingAreMadeAndDoNothing) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const TaggedValue capture = make(caller, Abc::StageCapture::kClassId);
        EXPECT_EQ(caller.textOf(invoke(caller, capture, "hasEventListener", {caller.string("x")})), "false");
        caller.toplevel->setPublicProperty(capture, caller.core.internCString("fileNameBase"),
                                           caller.string("shot"));
        invoke(caller, capture, "capture", {caller.string("png")});
        for (const char* name : {"fileNameBase", "clipRect", "captureSource", "captureBitmapData"})
            EXPECT_EQ(caller.textOf(read(caller, capture, name)), "null") << name;

        const TaggedValue generator = make(caller, Abc::ActionGenerator::kClassId);
        EXPECT_EQ(invoke(caller, generator, "generateActions", {Nerith::kNullObjectValue}),
                  Nerith::kUndefinedValue);

        const TaggedValue job = make(caller, Abc::PrintJob::kClassId);
        EXPECT_TRUE(caller.toplevel->playerClass(Abc::EventDispatcher::kClassId)->isInstance(job));
    });
}

TEST_F(InertPlatformClassesTest, AScriptWindowAnswersFixedValuesBeforeAndAfterClosing) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        const TaggedValue options = make(caller, Abc::NativeWindowInitOptions::kClassId);
        const TaggedValue window = make(caller, Abc::NativeWindow::kClassId, {options});
        const char* const fixed[][2] = {{"closed", "false"}, {"visible", "false"}, {"active", "false"},
                                        {"x", "0"},          {"width", "0"},       {"title", "null"},
                                        {"stage", "null"},   {"bounds", "null"},   {"menu", "null"}};
        for (int round = 0; round < 2; round++) {
            for (const auto& f : fixed)
                EXPECT_EQ(caller.textOf(read(caller, window, f[0])), f[1]) << f[0] << " round " << round;
            invoke(caller, window, "close");
        }
        caller.toplevel->setPublicProperty(window, caller.core.internCString("x"), caller.core.doubleToValue(-0.0));
        const TaggedValue x = read(caller, window, "x");
        EXPECT_EQ(caller.core.valueToNumber(x), 0);
        EXPECT_FALSE(std::signbit(caller.core.valueToNumber(x))) << "+0, never -0 or NaN";
        EXPECT_EQ(invoke(caller, window, "startResize"), Nerith::kFalseValue);
        EXPECT_EQ(invoke(caller, window, "orderInFrontOf", {window}), Nerith::kFalseValue);
        EXPECT_EQ(invoke(caller, window, "globalToScreen", {Nerith::kNullObjectValue}), Nerith::kNullObjectValue);
        for (const char* name : {"isSupported", "supportsMenu", "supportsTransparency"})
            EXPECT_EQ(caller.get(Abc::NativeWindow::kClassId, name), Nerith::kFalseValue) << name;
        EXPECT_EQ(caller.get(Abc::NativeWindow::kClassId, "systemMaxSize"), Nerith::kNullObjectValue);
    });
}

// The device's one screen, in pixels, less the status bar while it shows.
TEST_F(InertPlatformClassesTest, TheMainScreenComesFromTheDeviceProfile) {
    ioskit::DeviceProfile device;
    device.screenWidth = 320;
    device.screenHeight = 480;
    device.screenScale = 2;
    const ioskit::DeviceProfile* previous = ioskit::installDeviceProfile(&device);
    const bool wasHidden = ioskit::isStatusBarHidden();
    ioskit::setStatusBarHidden(false);
    std::string asked;
    asContentOf(kApplicationSandbox, [&asked](SystemCaller& caller) {
        caller.core.setRuntimeHooks(new (caller.core.gc(), PermissionLogHooks::kAllocFlags)
                                        PermissionLogHooks(&asked));
        const TaggedValue main = caller.get(Abc::Screen::kClassId, "mainScreen");
        EXPECT_EQ(asked, "application screen");
        EXPECT_EQ(edgesOf(caller, read(caller, main, "bounds")), "0 0 640 960");
        EXPECT_EQ(edgesOf(caller, read(caller, main, "visibleBounds")), "0 0 640 920");
        EXPECT_EQ(caller.textOf(read(caller, main, "colorDepth")), "32");
        EXPECT_EQ(caller.textOf(read(caller, caller.get(Abc::Screen::kClassId, "screens"), "length")), "1");

        const struct {
            double x, y, width, height;
            const char* count;
        } rectangles[] = {{0, 0, 10, 10, "1"},
                          {700, 0, 10, 10, "0"},
                          // 639.5 rounds to 640 (ties to even): the screen's edge, no overlap.
                          {639.5, 0, 10, 10, "0"},
                          // 638.5 rounds to 638 and its width 1.5 to 2: inside.
                          {638.5, 0, 1.5, 10, "1"},
                          // x 0.5 rounds to 0 and width 1.5 to 2: asks 0 to 2.
                          {0.5, 0, 1.5, 10, "1"},
                          {0, 0, 0, 10, "0"}};
        for (const auto& r : rectangles) {
            const TaggedValue rect =
                make(caller, Abc::Rectangle::kClassId,
                     {caller.core.doubleToValue(r.x), caller.core.doubleToValue(r.y), caller.core.doubleToValue(r.width)});
            caller.toplevel->setPublicProperty(rect, caller.core.internCString("height"),
                                               caller.core.doubleToValue(r.height));
            const TaggedValue list = caller.call(Abc::Screen::kClassId, "getScreensForRectangle", {rect});
            EXPECT_EQ(caller.textOf(read(caller, list, "length")), r.count) << r.x << " " << r.width;
        }
        const Raised made = raised(caller.core, [&] { make(caller, Abc::Screen::kClassId); });
        EXPECT_EQ(made.name, "ArgumentError");
        EXPECT_EQ(made.id, 2012);
    });
    // Without the runtime's hooks nothing may use the screens.
    asContentOf(kRemoteSandbox, [](SystemCaller& caller) {
        const Raised refused = raised(caller.core, [&] { caller.get(Abc::Screen::kClassId, "mainScreen"); });
        EXPECT_EQ(refused.name, "SecurityError");
    });
    ioskit::setStatusBarHidden(wasHidden);
    ioskit::installDeviceProfile(previous);
}

// The phone has no dock, tray or window icons and no updater: the icons
// answer empty values, and only a window icon can be made by script.
TEST_F(InertPlatformClassesTest, IconsAndTheUpdaterAnswerWhatThePhoneHas) {
    asContentOf(kApplicationSandbox, [](SystemCaller& caller) {
        // The error thrown by `body`, which must be an IllegalOperationError.
        const auto illegalOperation = [&caller](const auto& body) {
            TaggedValue thrown = Nerith::kUndefinedValue;
            Nerith::tryCatch(&caller.core, Nerith::TryFrame::kCatchAll, body,
                             [&](Nerith::Exception* exception) { thrown = exception->value(); });
            EXPECT_TRUE(
                caller.toplevel->builtinClass(Nerith::kBuiltinClassIllegalOperationError)->isInstance(thrown));
            return raisedOf(caller.core, thrown);
        };
        const TaggedValue plain = make(caller, Abc::InteractiveIcon::kClassId);
        for (const char* name : {"width", "height", "bitmaps"})
            EXPECT_EQ(illegalOperation([&] { read(caller, plain, name); }).id, 2071) << name;
        for (uint32_t classId : {Abc::DockIcon::kClassId, Abc::SystemTrayIcon::kClassId}) {
            const Raised made = raised(caller.core, [&] { make(caller, classId); });
            EXPECT_EQ(made.name, "ArgumentError") << classId;
            EXPECT_EQ(made.id, 2012) << classId;
        }
        EXPECT_EQ(caller.textOf(caller.get(Abc::SystemTrayIcon::kClassId, "MAX_TIP_LENGTH")), "63");

        const TaggedValue icon = make(caller, Abc::NativeWindowIcon::kClassId);
        EXPECT_TRUE(caller.toplevel->playerClass(Abc::EventDispatcher::kClassId)->isInstance(icon));
        EXPECT_EQ(read(caller, icon, "bitmaps"), Nerith::kNullObjectValue);
        const TaggedValue images =
            caller.toplevel->builtinClass(Nerith::kBuiltinClassArray)->constructNoArguments()->toValue();
        caller.toplevel->setPublicProperty(icon, caller.core.internCString("bitmaps"), images);
        EXPECT_EQ(read(caller, icon, "bitmaps"), images);
        EXPECT_EQ(caller.textOf(read(caller, icon, "width")), "0");
        EXPECT_EQ(caller.textOf(read(caller, icon, "height")), "0");

        EXPECT_EQ(caller.get(Abc::Updater::kClassId, "isSupported"), Nerith::kFalseValue);
        const TaggedValue updater = make(caller, Abc::Updater::kClassId);
        const Raised update = illegalOperation(
            [&] { invoke(caller, updater, "update", {Nerith::kNullObjectValue, caller.string("2.0")}); });
        EXPECT_EQ(update.id, 0);
        EXPECT_EQ(update.message, "This method is not supported in this profile.");

        const struct {
            uint32_t classId;
            const char* name;
            const char* text;
        } constants[] = {{Abc::SystemIdleMode::kClassId, "NORMAL", "normal"},
                         {Abc::SystemIdleMode::kClassId, "KEEP_AWAKE", "keepAwake"},
                         {Abc::InvokeEventReason::kClassId, "LOGIN", "login"},
                         {Abc::InvokeEventReason::kClassId, "NOTIFICATION", "notification"},
                         {Abc::InvokeEventReason::kClassId, "OPEN_URL", "openUrl"},
                         {Abc::InvokeEventReason::kClassId, "STANDARD", "standard"},
                         {Abc::NotificationType::kClassId, "INFORMATIONAL", "informational"},
                         {Abc::NotificationType::kClassId, "CRITICAL", "critical"}};
        for (const auto& constant : constants)
            EXPECT_EQ(caller.textOf(caller.get(constant.classId, constant.name)), constant.text) << constant.name;
    });
}

// A device without a screen area (a player with no display) has no main
// screen: script reads null and an empty list, not a zero-sized screen.
TEST_F(InertPlatformClassesTest, WithoutAScreenTheMainScreenIsNull) {
    ioskit::DeviceProfile device;
    device.screenWidth = 0;
    device.screenHeight = 0;
    const ioskit::DeviceProfile* previous = ioskit::installDeviceProfile(&device);
    std::string asked;
    asContentOf(kApplicationSandbox, [&asked](SystemCaller& caller) {
        caller.core.setRuntimeHooks(new (caller.core.gc(), PermissionLogHooks::kAllocFlags)
                                        PermissionLogHooks(&asked));
        EXPECT_EQ(caller.get(Abc::Screen::kClassId, "mainScreen"), Nerith::kNullObjectValue);
        EXPECT_EQ(caller.textOf(read(caller, caller.get(Abc::Screen::kClassId, "screens"), "length")), "0");
    });
    ioskit::installDeviceProfile(previous);
}

}  // namespace
}  // namespace player_script_testing
