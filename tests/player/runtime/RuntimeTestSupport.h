// Scaffolding for tests of the runtime host: the runtime is started on a
// virtual clock whose sleeps advance the time, so turning the main run loop
// for a span of time runs its display-link ticks at once; the runtime's exit
// callback tears everything down again after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/runtime/QORRuntime.h"
#include "settings/PlayerLog.h"

namespace runtime_testing {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setSleepsAdvanceTime(true);
        m_previousClock = ioskit::installClock(&clock);
    }
    void TearDown() override {
        QORRuntime::runExitCallback();
        setPlayerLogMask(0);
        setPlayerLogFolder(nullptr);
        ioskit::installClock(m_previousClock);
    }

    // Starts the runtime with an application folder (ASCII) and a content
    // path in it.
    QORRuntime* startRuntime(const std::string& applicationFolder = "/bundle") {
        const std::u16string folder(applicationFolder.begin(), applicationFolder.end());
        const std::u16string content = folder + u"/Main.swf";
        QORRuntime* runtime = QORRuntime::instance();
        runtime->start(folder.c_str(), content.c_str(), false, false, nullptr);
        return runtime;
    }
    // Turns the main run loop for `milliseconds` of virtual time.
    static void runFor(uint64_t milliseconds) { ioskit::mainRunLoop().runForMilliseconds(milliseconds); }

    // The player's clock reads 0 when the test starts (the start-up stamp
    // is taken once per process).
    ioskit::VirtualClock clock{getStartupTimestamp()};

private:
    ioskit::Clock* m_previousClock = nullptr;
};

}  // namespace runtime_testing
