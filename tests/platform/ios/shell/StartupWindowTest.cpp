// The start-up window over the shape bundle: made with the root content,
// activated with the first events, closed once on the next turn (at once in
// the system's exit sequence), and its closing ends the application.
#include "platform/ios/player/CTWindow.h"
#include "platform/ios/shell/CTAppController.h"
#include "player/runtime/QORRuntime.h"
#include "tests/platform/ios/shell/ShellRuntimeTest.h"

namespace {

class StartupWindowTest : public shell_testing::ShellRuntimeTest {
protected:
    void SetUp() override {
        ShellRuntimeTest::SetUp();
        makeDelegate({}, true);
        delegate->didFinishLaunchingWithOptions(nullptr);
        runFor(200);
    }
};

TEST_F(StartupWindowTest, TheStartupEventsActivateTheWindowAndAClosedWindowEndsTheApplication) {
    QORRuntime* runtime = QORRuntime::instance();
    ASSERT_NE(runtime->startupWindow(), nullptr);
    CTWindow* window = runtime->platformWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isActive());

    delegate->setExitCode(5);
    window->requestClose();
    window->requestClose();
    EXPECT_FALSE(window->isClosed()) << "the close waits for the next turn";
    runFor(1);
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(window->isActive());
    EXPECT_EQ(runtime->startupWindow(), nullptr) << "the window-closed hook forgot it";
    EXPECT_EQ(delegate->exitCode(), 0) << "no window left: the application exits with 0";

    // A closed window stays closed; activating it does nothing.
    delegate->setExitCode(5);
    window->requestClose();
    window->activate();
    runFor(1);
    EXPECT_EQ(delegate->exitCode(), 5);
    EXPECT_FALSE(window->isActive());
}

TEST_F(StartupWindowTest, InTheSystemsExitSequenceTheWindowClosesAtOnce) {
    CTWindow* window = QORRuntime::instance()->platformWindow();
    ASSERT_NE(window, nullptr);
    delegate->setInSystemInitiatedExitSequence(true);
    window->requestClose();
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(delegate->inSystemInitiatedExitSequence()) << "the exit was taken";
}

}  // namespace
