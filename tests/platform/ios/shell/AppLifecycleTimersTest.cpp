// The delegate's timers as the application's lifecycle drives them: the
// redraw timer stops on resigning and, on a third-generation iPad, starts
// again on becoming active; termination stops both timers.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ios/player/CTAppLifecycle.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/DeviceProfile.h"
#include "tests/platform/ios/shell/ShellRuntimeTest.h"

namespace {

class LifecycleDelegateTimersTest : public shell_testing::ShellRuntimeTest {
protected:
    void launchOn(const char* machine) {
        m_device.machine = machine;
        m_previousDevice = ioskit::installDeviceProfile(&m_device);
        makeDelegate();
        delegate->didFinishLaunchingWithOptions(nullptr);
        runFor(1);
        lifecycle = std::make_unique<CTAppLifecycle>(QORRuntime::instance()->player());
        lifecycle->setDelegateTimers(delegate.get());
        lifecycle->setExitHooks([] {}, [this](int32_t code) { exits.push_back(code); });
    }
    void TearDown() override {
        lifecycle.reset();
        ShellRuntimeTest::TearDown();
        ioskit::installDeviceProfile(m_previousDevice);
    }

    std::unique_ptr<CTAppLifecycle> lifecycle;
    std::vector<int32_t> exits;

private:
    ioskit::DeviceProfile m_device;
    const ioskit::DeviceProfile* m_previousDevice = nullptr;
};

TEST_F(LifecycleDelegateTimersTest, AThirdGenerationIPadRedrawsWhenActiveAgain) {
    launchOn("iPad3,4");
    lifecycle->applicationDidBecomeActive();
    EXPECT_FALSE(delegate->hasRedrawTimer()) << "active without resigning first";
    lifecycle->applicationWillResignActive();
    lifecycle->applicationDidBecomeActive();
    EXPECT_TRUE(delegate->hasRedrawTimer());
    lifecycle->applicationWillResignActive();
    EXPECT_FALSE(delegate->hasRedrawTimer()) << "resigning stops the redraw timer";
}

TEST_F(LifecycleDelegateTimersTest, OtherDevicesDoNotRedrawWhenActiveAgain) {
    launchOn("iPad2,5");
    lifecycle->applicationWillResignActive();
    lifecycle->applicationDidBecomeActive();
    EXPECT_FALSE(delegate->hasRedrawTimer());
}

TEST_F(LifecycleDelegateTimersTest, TerminationStopsTheDelegatesTimers) {
    launchOn("iPad3,1");
    lifecycle->applicationWillResignActive();
    lifecycle->applicationDidBecomeActive();
    delegate->startPlayerTimer(100);
    ASSERT_TRUE(delegate->hasRedrawTimer());
    lifecycle->applicationWillTerminate();
    EXPECT_FALSE(delegate->hasPlayerTimer());
    EXPECT_FALSE(delegate->hasRedrawTimer());
    EXPECT_EQ(exits, (std::vector<int32_t>{0}));
}

}  // namespace
