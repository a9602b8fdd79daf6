// The delegate's player and redraw timers and its drain of the player's
// messages, on the virtual clock.
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "tests/platform/ios/shell/ShellRuntimeTest.h"

namespace {

TEST(DelegateDrainBudget, IsAboutThreeFramePeriods) {
    EXPECT_EQ(CTAppController::drainBudgetMilliseconds(1000.0 / 60), 50);
    EXPECT_EQ(CTAppController::drainBudgetMilliseconds(1000.0 / 30), 101);
    EXPECT_EQ(CTAppController::drainBudgetMilliseconds(0), 0);
}

class DelegateTimersTest : public shell_testing::ShellRuntimeTest {
protected:
    void SetUp() override {
        ShellRuntimeTest::SetUp();
        makeDelegate();
        delegate->didFinishLaunchingWithOptions(nullptr);
        runFor(1);
    }
};

TEST_F(DelegateTimersTest, TwoNotificationsBeforeTheMainThreadRunsGiveOneDrain) {
    const int queued = ioskit::mainThreadQueue().pendingCount();
    std::thread worker([this] {
        delegate->notifyASyncMessages();
        delegate->notifyASyncMessages();
    });
    worker.join();
    EXPECT_TRUE(delegate->isAsyncNotificationPending());
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), queued + 1);
    ioskit::mainThreadQueue().runPending();
    EXPECT_FALSE(delegate->isAsyncNotificationPending());
    delegate->notifyASyncMessages();
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), 1)
        << "a drain that has run lets the next one be scheduled";
    ioskit::mainThreadQueue().runPending();
}

TEST_F(DelegateTimersTest, StartingATimerAgainReplacesTheRunningOne) {
    runFor(1);
    const int timers = ioskit::mainRunLoop().timerCount();
    delegate->startPlayerTimer(100);
    delegate->startPlayerTimer(100);
    runFor(1);
    EXPECT_EQ(ioskit::mainRunLoop().timerCount(), timers + 1) << "the first player timer was stopped";
    delegate->stopPlayerTimer();
    runFor(1);
    EXPECT_EQ(ioskit::mainRunLoop().timerCount(), timers);
    EXPECT_FALSE(delegate->hasPlayerTimer());

    delegate->startRedrawTimer(250);
    delegate->startRedrawTimer(250);
    runFor(300);
    EXPECT_TRUE(delegate->hasRedrawTimer()) << "the spent timer stays until it is stopped";
    delegate->stopRedrawTimer();
    EXPECT_FALSE(delegate->hasRedrawTimer());
}

}  // namespace
