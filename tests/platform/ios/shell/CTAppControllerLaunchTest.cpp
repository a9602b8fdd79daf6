// The delegate's launch over a test bundle on the virtual clock: the page
// heap, the runtime entered on the next turn, application.xml read through
// the script file classes, the arguments, and a launch without the file.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "memory/GCHeap.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/shell/ApplicationDescriptorFile.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTApplication.h"
#include "platform/ioskit/Bundle.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/platform/ios/shell/ShellRuntimeTest.h"

namespace {

class LaunchTest : public shell_testing::ShellRuntimeTest {
protected:
    void launch(const shell_testing::ShellBundleOptions& options = {}) {
        makeDelegate(options);
        delegate->didFinishLaunchingWithOptions(nullptr);
    }
};

TEST_F(LaunchTest, TheRuntimeIsEnteredOnTheNextTurnWithTheDescriptorFileRead) {
    launch();
    EXPECT_EQ(TXgc::GCHeap::instance()->settings().initialSize, CTAppController::kInitialHeapPages);
    EXPECT_FALSE(TXgc::GCHeap::instance()->settings().returnMemory);
    EXPECT_EQ(delegate->applicationDirectory(), bundlePath);
    EXPECT_EQ(delegate->contentDirectory(), bundlePath);
    EXPECT_FALSE(delegate->haveEnteredAvm());
    EXPECT_EQ(CTApplication::shared().platformPlayer(), nullptr);

    runFor(1);
    ASSERT_TRUE(delegate->haveEnteredAvm());
    QORRuntime* runtime = QORRuntime::instance();
    EXPECT_EQ(CTApplication::shared().platformPlayer(), runtime->player());
    EXPECT_EQ(delegate->startArguments(), (std::vector<std::string>{"prog", "x"}));
    EXPECT_EQ(CTAppDescriptor::activeDescriptor().args(), (std::vector<std::string>{"prog", "x"}));
    EXPECT_EQ(delegate->descriptorText(), shell_testing::descriptorXmlText("3.4"));
    ASSERT_NE(runtime->applicationDescriptorXML(), nullptr);
    PlayerEntryGuard guard(runtime->player());
    int32_t code = 0;
    guard.run([&] {
        code = appdescriptorfile::descriptorNamespaceCode(*runtime, runtime->applicationDescriptorXML());
    });
    EXPECT_EQ(code, 23);
    // NativeApplication.applicationDescriptor answers the XML read.
    auto* application =
        static_cast<PlayerScript::NativeApplicationObject*>(runtime->avmCore()->getApplicationObject());
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->get_applicationDescriptor(), runtime->applicationDescriptorXML());
    EXPECT_GE(runtime->player()->rootPlayer()->framesLoaded(), shell_testing::kShapeFrameCount);
    EXPECT_NE(delegate->launchViewController(), nullptr) << "the launch view stays until the stage loads";
    delegate->stageLoaded();
    delegate->stageLoaded();
    EXPECT_EQ(delegate->launchViewController(), nullptr);
}

TEST_F(LaunchTest, WithoutTheDescriptorFileNothingStartsAndTheLaunchViewStays) {
    launch({.withDescriptorFile = false});
    runFor(100);
    EXPECT_TRUE(delegate->haveEnteredAvm());
    QORRuntime* runtime = QORRuntime::instance();
    EXPECT_EQ(runtime->applicationDescriptorXML(), nullptr);
    EXPECT_EQ(delegate->descriptorText(), "");
    EXPECT_LE(runtime->player()->rootPlayer()->framesLoaded(), 0) << "no root content";
    EXPECT_NE(delegate->launchViewController(), nullptr);
}

TEST_F(LaunchTest, ARemoteNotificationInTheOptionsReachesTheDescriptorBeforeTheEntry) {
    makeDelegate();
    ioskit::PropertyListValue options = ioskit::PropertyListValue::dictionary();
    ioskit::PropertyListValue payload = ioskit::PropertyListValue::dictionary();
    payload.set("alert", ioskit::PropertyListValue::string("hello"));
    options.set(CTAppController::kRemoteNotificationKey, payload);
    EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(&options));
    ASSERT_TRUE(CTAppDescriptor::activeDescriptor().notificationPayload().has_value());
    EXPECT_NE(CTAppDescriptor::activeDescriptor().notificationPayload()->find("alert"), nullptr);
    EXPECT_TRUE(delegate->launchOptions().has_value());
}

}  // namespace
