// A termination signal ends a run the way closing its window does: the run
// stops at its next turn, tears the runtime down and ends as a closed
// window's run does.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"
#include "player/runtime/QORRuntime.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"

namespace {

// The longest real time to wait for the run to show a frame, and then to
// end after the signal.
constexpr std::chrono::seconds kStartDeadline{60};
constexpr std::chrono::seconds kEndDeadline{10};

// Polls until `done` holds or `limit` has passed. The bound is the clock: on
// a loaded machine (or under the sanitizers) every sleep runs long, and a
// count of sleeps would wait several times the time it names.
template <class Done>
bool waitUntil(Done&& done, std::chrono::steady_clock::duration limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::atomic<int> g_straySignals{0};

void countStraySignal(int) {
    g_straySignals.fetch_add(1);
}

TEST(RunnerTerminationTest, SigtermEndsAHeadlessRunAsClosingItsWindowDoes) {
    char pattern[] = "/tmp/runner-term-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    shell_testing::writeShellBundle(root + "/Shape.app");
    // Outside the run the signal meets this handler rather than ending the
    // test's process.
    struct sigaction stray = {};
    stray.sa_handler = &countStraySignal;
    sigemptyset(&stray.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGTERM, &stray, &previous);

    // No frame limit: only the signal ends the run.
    RunnerOptions options;
    options.bundlePath = root + "/Shape.app";
    options.forceHeadless = true;
    options.storageRoot = root + "/storage";
    const std::string started = root + "/started.png";
    options.screenshots.push_back({2, started});
    std::atomic<bool> sent{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> endedByTheTest{false};
    std::thread signaller([&] {
        waitUntil([&] { return std::filesystem::exists(started); }, kStartDeadline);
        sent = kill(getpid(), SIGTERM) == 0;
        // A run that missed the signal is stopped here, so that it fails
        // the test rather than hangs it.
        if (!waitUntil([&] { return ended.load(); }, kEndDeadline)) {
            endedByTheTest = true;
            ioskit::performOnMainThread([] { ioskit::mainRunLoop().stop(); });
        }
    });
    RunnerReport report;
    const int status = runBundle(options, "tilerunner", &report);
    ended = true;
    signaller.join();

    EXPECT_TRUE(sent);
    EXPECT_FALSE(endedByTheTest) << "the run went on after the signal";
    EXPECT_EQ(status, 0);
    EXPECT_GE(report.frames, 2u);
    EXPECT_FALSE(QORRuntime::isStarted()) << "the runtime is torn down";
    EXPECT_EQ(g_straySignals.load(), 0) << "the signal came when the run had no handler";
    sigaction(SIGTERM, &previous, nullptr);
    CTAppDescriptor::resetForTesting();
    std::filesystem::remove_all(root);
}

}  // namespace
