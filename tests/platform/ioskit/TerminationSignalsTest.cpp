#include "platform/ioskit/TerminationSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

class TerminationSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignalsTest, TheSignalIsARequestAndTheHandlerFoundComesBack) {
    const int signal = GetParam();
    struct sigaction found = {};
    sigaction(signal, nullptr, &found);
    {
        const ioskit::TerminationSignals signals;
        EXPECT_FALSE(ioskit::TerminationSignals::requested());
        raise(signal);
        EXPECT_TRUE(ioskit::TerminationSignals::requested());
    }
    struct sigaction after = {};
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, found.sa_handler);
    // The next run starts without the request.
    const ioskit::TerminationSignals next;
    EXPECT_FALSE(ioskit::TerminationSignals::requested());
}

TEST_P(TerminationSignalsTest, ASecondSignalEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            const ioskit::TerminationSignals signals;
            raise(signal);
            if (!ioskit::TerminationSignals::requested())
                _exit(1);
            raise(signal);
            _exit(2);
        },
        ::testing::KilledBySignal(signal), "");
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, TerminationSignalsTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Interrupt");
                         });

}  // namespace
