// The delegate's player and redraw timers and its drain of the player's
// messages, on the virtual clock.
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/player/runtime/RuntimeTestSupport.h"

namespace {

TEST(DelegateDrainBudget, IsAboutThreeFramePeriods) {
    EXPECT_EQ(CTAppController::drainBudgetMilliseconds(1000.0 / 60), 50);
    EXPECT_EQ(CTAppController::drainBudgetMilliseconds(1000.0 / 30), 101);
    EXPECT_EQ(CTAppController::drainBudgetMilliseconds(0), 0);
}

class DelegateTimersTest : public runtime_testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/shell-timers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        shell_testing::writeShellBundle(m_root);
        ioskit::Bundle::setMainBundlePath(m_root);
        CTAppDescriptor::resetForTesting();
        controller = std::make_unique<CTAppController>();
        controller->didFinishLaunchingWithOptions(nullptr);
        runFor(1);
    }
    void TearDown() override {
        controller.reset();
        RuntimeTest::TearDown();
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(m_root);
    }

    std::unique_ptr<CTAppController> controller;

private:
    std::string m_root;
};

TEST_F(DelegateTimersTest, TwoNotificationsBeforeTheMainThreadRunsGiveOneDrain) {
    const int queued = ioskit::mainThreadQueue().pendingCount();
    std::thread worker([this] {
        controller->notifyASyncMessages();
        controller->notifyASyncMessages();
    });
    worker.join();
    EXPECT_TRUE(controller->isAsyncNotificationPending());
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), queued + 1);
    ioskit::mainThreadQueue().runPending();
    EXPECT_FALSE(controller->isAsyncNotificationPending());
    controller->notifyASyncMessages();
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), 1)
        << "a drain that has run lets the next one be scheduled";
    ioskit::mainThreadQueue().runPending();
}

TEST_F(DelegateTimersTest, StartingATimerAgainReplacesTheRunningOne) {
    runFor(1);
    const int timers = ioskit::mainRunLoop().timerCount();
    controller->startPlayerTimer(100);
    controller->startPlayerTimer(100);
    runFor(1);
    EXPECT_EQ(ioskit::mainRunLoop().timerCount(), timers + 1) << "the first player timer was stopped";
    controller->stopPlayerTimer();
    runFor(1);
    EXPECT_EQ(ioskit::mainRunLoop().timerCount(), timers);
    EXPECT_FALSE(controller->hasPlayerTimer());

    controller->startRedrawTimer(250);
    controller->startRedrawTimer(250);
    runFor(300);
    EXPECT_TRUE(controller->hasRedrawTimer()) << "the spent timer stays until it is stopped";
    controller->stopRedrawTimer();
    EXPECT_FALSE(controller->hasRedrawTimer());
}

}  // namespace
