#include "platform/ios/system/TSafeThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/ios/system/ThreadEvent.h"
#include "tests/platform/ios/system/PlatformClockTestSupport.h"

namespace {

using TSafeThreadTest = PlatformVirtualClockTest;

// A body that blocks until the test releases it, whatever stop is asked.
struct StubbornBody {
    ThreadEvent started{nullptr};
    ThreadEvent release{nullptr};
    std::atomic<bool> ended{false};

    static void run(void* argument) {
        StubbornBody* body = static_cast<StubbornBody*>(argument);
        body->started.signal();
        body->release.wait(ThreadEvent::kWaitForever);
        body->ended = true;
    }
};

// A body that polls its stop request, as thread bodies do.
struct PollingBody {
    TSafeThread* thread = nullptr;
    ThreadEvent started{nullptr};
    std::string name;

    static void run(void* argument) {
        PollingBody* body = static_cast<PollingBody*>(argument);
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        body->name = name;
        body->started.signal();
        while (!body->thread->isStopRequested())
            yieldThread();
    }
};

// Starts a stubborn body and waits until it runs; from then on the test's
// sleeps move the virtual clock themselves.
void startStubborn(TSafeThread& thread, StubbornBody& body, ioskit::VirtualClock& clock) {
    startSafeThread(&thread, &StubbornBody::run, &body, 0, nullptr);
    body.started.wait(ThreadEvent::kWaitForever);
    clock.setSleepsAdvanceTime(true);
}

// Waits, in real time, for a released body to have ended.
void awaitEnd(TSafeThread& thread) {
    while (thread.isRunning())
        yieldThread();
}

TEST_F(TSafeThreadTest, StoppingAThreadThatNeverStartedAnswersOne) {
    TSafeThread thread(0);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.stop(1000), 1);
    EXPECT_EQ(getMillisecondsSinceStart(), 0);
}

// On the system clock: the stop's polls wait for the body in real time, with
// a time-out far beyond what the body needs.
TEST(TSafeThreadSystemClockTest, ABodyThatPollsItsStopRequestEnds) {
    TSafeThread thread(0);
    PollingBody body;
    body.thread = &thread;
    startSafeThread(&thread, &PollingBody::run, &body, 0, "a long thread name for the test");
    ASSERT_TRUE(thread.isRunning());
    EXPECT_EQ(body.started.wait(ThreadEvent::kWaitForever), 0);
    EXPECT_STREQ(thread.name(), "a long thread name for the test");
    EXPECT_EQ(body.name, "a long thread n");
    EXPECT_EQ(thread.stop(500000), 1);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.isStopRequested());
}

TEST_F(TSafeThreadTest, ABodyThatIgnoresTheStopOutlivesTheTimeOutPolledEveryTwentyMilliseconds) {
    TSafeThread thread(0);
    StubbornBody body;
    startStubborn(thread, body, clock);
    EXPECT_EQ(thread.stop(100), 0);
    // Five polls of 20 ms.
    EXPECT_EQ(getMillisecondsSinceStart(), 100);
    EXPECT_TRUE(thread.isStopRequested());
    body.release.signal();
    awaitEnd(thread);
    EXPECT_FALSE(thread.isStopRequested());
}

TEST_F(TSafeThreadTest, TheStopTimeOutHoldsAcrossTheClockWrap) {
    clock.advanceMilliseconds(2147483648u - 50);
    TSafeThread thread(0);
    StubbornBody body;
    startStubborn(thread, body, clock);
    EXPECT_EQ(thread.stop(100), 0);
    EXPECT_EQ(getMillisecondsSinceStart(), 50);
    body.release.signal();
    awaitEnd(thread);
}

TEST_F(TSafeThreadTest, TheDestructorWaitsForABodyThatOutlivedItsStop) {
    auto thread = std::make_unique<TSafeThread>(0);
    StubbornBody body;
    startSafeThread(thread.get(), &StubbornBody::run, &body, 0, "stubborn");
    body.started.wait(ThreadEvent::kWaitForever);
    clock.setSleepsAdvanceTime(true);
    testing::internal::CaptureStderr();
    std::thread owner([&] { thread.reset(); });
    // The destructor has given up its stop and keeps waiting.
    while (getMillisecondsSinceStart() < 3000)
        yieldThread();
    EXPECT_FALSE(body.ended.load());
    body.release.signal();
    owner.join();
    EXPECT_TRUE(body.ended.load());
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("(stubborn): the thread outlived its stop"), std::string::npos);
    EXPECT_EQ(logged.find("outlived", logged.find("outlived") + 1), std::string::npos);
}

TEST(TSafeThreadSystemClockTest, ASuspendedThreadWaitsAtItsSafePointUntilResumed) {
    struct SuspendingBody {
        TSafeThread* thread;
        ThreadEvent marked{nullptr};
        std::atomic<bool> passed{false};
        static void run(void* argument) {
            SuspendingBody* body = static_cast<SuspendingBody*>(argument);
            body->marked.wait(ThreadEvent::kWaitForever);
            body->thread->waitWhileSuspended();
            body->passed = true;
        }
    };
    TSafeThread thread(0);
    SuspendingBody body{&thread};
    thread.markForSuspend();
    startSafeThread(&thread, &SuspendingBody::run, &body, 0, nullptr);
    body.marked.signal();
    EXPECT_FALSE(body.passed.load());
    thread.resume();
    EXPECT_EQ(thread.stop(500000), 1);
    EXPECT_TRUE(body.passed.load());
}

}  // namespace
