#include "platform/ios/system/TSafeThread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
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

// The stop waits in real time: on a clock whose sleeps move the time, the
// player's clock still reads what it read before the stop, across its wrap
// too.
TEST_F(TSafeThreadTest, ABodyThatIgnoresTheStopOutlivesTheTimeOutWithoutMovingThePlayersClock) {
    for (const uint32_t startMilliseconds : {0u, 2147483648u - 50}) {
        clock.advanceMilliseconds(startMilliseconds - uint32_t(getMillisecondsSinceStart()));
        const int32_t before = getMillisecondsSinceStart();
        TSafeThread thread(0);
        StubbornBody body;
        startStubborn(thread, body, clock);
        EXPECT_EQ(thread.stop(100), 0);
        EXPECT_EQ(getMillisecondsSinceStart(), before);
        EXPECT_TRUE(thread.isStopRequested());
        body.release.signal();
        awaitEnd(thread);
        EXPECT_FALSE(thread.isStopRequested());
        clock.setSleepsAdvanceTime(false);
    }
}

// The body's end wakes the stop at once: a time-out of minutes passes
// neither in real time nor on the player's clock.
TEST_F(TSafeThreadTest, ABodyThatEndsWakesItsStopWithoutMovingThePlayersClock) {
    TSafeThread thread(0);
    PollingBody body;
    body.thread = &thread;
    startSafeThread(&thread, &PollingBody::run, &body, 0, nullptr);
    body.started.wait(ThreadEvent::kWaitForever);
    clock.setSleepsAdvanceTime(true);
    EXPECT_EQ(thread.stop(500000), 1);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(getMillisecondsSinceStart(), 0);
}

// The start answers whether the thread was made: a body that has already
// ended by the time its starter looks was still started.
TEST(TSafeThreadSystemClockTest, AStartAnswersStartedEvenForABodyAlreadyEnded) {
    TSafeThread thread(0);
    StubbornBody body;
    body.release.signal();
    ASSERT_TRUE(startSafeThread(&thread, &StubbornBody::run, &body, 0, nullptr));
    awaitEnd(thread);
    EXPECT_TRUE(body.ended);
}

// What the process writes to its standard error while it lives, read
// through a pipe as it comes.
class TSafeThreadStderrPipe {
public:
    TSafeThreadStderrPipe() {
        EXPECT_EQ(pipe(m_pipe), 0);
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_pipe[1], STDERR_FILENO);
    }
    ~TSafeThreadStderrPipe() { finish(); }

    // Blocks until the text has been written; everything read so far.
    const std::string& readUntil(const std::string& text) {
        while (m_read.find(text) == std::string::npos && readSome()) {
        }
        return m_read;
    }
    // Restores the standard error; everything written to the pipe.
    const std::string& finish() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            close(m_pipe[1]);
            m_saved = -1;
            while (readSome()) {
            }
            close(m_pipe[0]);
        }
        return m_read;
    }

private:
    bool readSome() {
        char buffer[256];
        const ssize_t got = read(m_pipe[0], buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_read.append(buffer, size_t(got));
        return true;
    }

    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    std::string m_read;
};

TEST_F(TSafeThreadTest, TheDestructorWaitsForABodyThatOutlivedItsStop) {
    auto thread = std::make_unique<TSafeThread>(0);
    StubbornBody body;
    startSafeThread(thread.get(), &StubbornBody::run, &body, 0, "stubborn");
    body.started.wait(ThreadEvent::kWaitForever);
    clock.setSleepsAdvanceTime(true);
    TSafeThreadStderrPipe errors;
    std::thread owner([&] { thread.reset(); });
    // The destructor has given up its stop and keeps waiting.
    errors.readUntil("(stubborn): the thread outlived its stop");
    EXPECT_FALSE(body.ended.load());
    body.release.signal();
    owner.join();
    EXPECT_TRUE(body.ended.load());
    const std::string logged = errors.finish();
    EXPECT_NE(logged.find("(stubborn): the thread outlived its stop"), std::string::npos);
    EXPECT_EQ(logged.find("outlived", logged.find("outlived") + 1), std::string::npos);
    EXPECT_EQ(getMillisecondsSinceStart(), 0);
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
