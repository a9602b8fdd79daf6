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
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/player/runtime/RuntimeTestSupport.h"

namespace {

class LaunchTest : public runtime_testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/shell-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        bundlePath = m_root + "/Shape.app";
        CTApplication::shared().setArguments({"prog", "-RegisterForSystemEvents", "x"});
    }
    void TearDown() override {
        controller.reset();
        CTApplication::shared().setPlatformPlayer(nullptr);
        RuntimeTest::TearDown();
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(m_root);
    }

    void launch(const shell_testing::ShellBundleOptions& options = {}) {
        shell_testing::writeShellBundle(bundlePath, options);
        ioskit::Bundle::setMainBundlePath(bundlePath);
        CTAppDescriptor::resetForTesting();
        controller = std::make_unique<CTAppController>();
        controller->didFinishLaunchingWithOptions(nullptr);
    }

    std::string bundlePath;
    std::unique_ptr<CTAppController> controller;

private:
    std::string m_root;
};

TEST_F(LaunchTest, TheRuntimeIsEnteredOnTheNextTurnWithTheDescriptorFileRead) {
    launch();
    EXPECT_EQ(TXgc::GCHeap::instance()->settings().initialSize, CTAppController::kInitialHeapPages);
    EXPECT_FALSE(TXgc::GCHeap::instance()->settings().returnMemory);
    EXPECT_EQ(controller->applicationDirectory(), bundlePath);
    EXPECT_EQ(controller->contentDirectory(), bundlePath);
    EXPECT_FALSE(controller->haveEnteredAvm());
    EXPECT_EQ(CTApplication::shared().platformPlayer(), nullptr);

    runFor(1);
    ASSERT_TRUE(controller->haveEnteredAvm());
    QORRuntime* runtime = QORRuntime::instance();
    EXPECT_EQ(CTApplication::shared().platformPlayer(), runtime->player());
    EXPECT_EQ(controller->startArguments(), (std::vector<std::string>{"prog", "x"}));
    EXPECT_EQ(CTAppDescriptor::activeDescriptor().args(), (std::vector<std::string>{"prog", "x"}));
    EXPECT_EQ(controller->descriptorText(), shell_testing::descriptorXmlText("3.4"));
    ASSERT_NE(runtime->applicationDescriptorXML(), nullptr);
    PlayerEntryGuard guard(runtime->player());
    int32_t code = 0;
    guard.run([&] {
        code = appdescriptorfile::descriptorNamespaceCode(*runtime, runtime->applicationDescriptorXML());
    });
    EXPECT_EQ(code, 23);
    EXPECT_GE(runtime->player()->rootPlayer()->framesLoaded(), shell_testing::kShapeFrameCount);
    EXPECT_NE(controller->launchViewController(), nullptr) << "the launch view stays until the stage loads";
    controller->stageLoaded();
    controller->stageLoaded();
    EXPECT_EQ(controller->launchViewController(), nullptr);
}

TEST_F(LaunchTest, WithoutTheDescriptorFileNothingStartsAndTheLaunchViewStays) {
    launch({.withDescriptorFile = false});
    runFor(100);
    EXPECT_TRUE(controller->haveEnteredAvm());
    QORRuntime* runtime = QORRuntime::instance();
    EXPECT_EQ(runtime->applicationDescriptorXML(), nullptr);
    EXPECT_EQ(controller->descriptorText(), "");
    EXPECT_LE(runtime->player()->rootPlayer()->framesLoaded(), 0) << "no root content";
    EXPECT_NE(controller->launchViewController(), nullptr);
}

TEST_F(LaunchTest, ARemoteNotificationInTheOptionsReachesTheDescriptorBeforeTheEntry) {
    shell_testing::writeShellBundle(bundlePath);
    ioskit::Bundle::setMainBundlePath(bundlePath);
    CTAppDescriptor::resetForTesting();
    controller = std::make_unique<CTAppController>();
    ioskit::PropertyListValue options = ioskit::PropertyListValue::dictionary();
    ioskit::PropertyListValue payload = ioskit::PropertyListValue::dictionary();
    payload.set("alert", ioskit::PropertyListValue::string("hello"));
    options.set(CTAppController::kRemoteNotificationKey, payload);
    EXPECT_TRUE(controller->didFinishLaunchingWithOptions(&options));
    ASSERT_TRUE(CTAppDescriptor::activeDescriptor().notificationPayload().has_value());
    EXPECT_NE(CTAppDescriptor::activeDescriptor().notificationPayload()->find("alert"), nullptr);
    EXPECT_TRUE(controller->launchOptions().has_value());
}

}  // namespace
