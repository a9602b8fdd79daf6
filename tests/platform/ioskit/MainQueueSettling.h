// Turns the main queue until nothing is queued and no worker job is in
// flight (web view loads, side connections), for at most ten seconds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ioskit/MainThreadQueue.h"
#include "platform/ioskit/WorkerJobs.h"

namespace ioskit_testing {

inline void settleMainQueue() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
        const int ran = ioskit::mainThreadQueue().runPending();
        if (ran > 0)
            continue;
        if (ioskit::workerJobsInFlight() == 0)
            return;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "worker jobs still in flight after ten seconds";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace ioskit_testing
