// Waiting in the engine's tests for what the connections' and the test
// servers' threads do: the condition is polled every 10 ms for at most a
// time (30 s unless shorter). A loaded machine holds those threads back
// past any count of passes, so the bound is time, not passes.
#pragma once

#include <chrono>
#include <thread>

namespace rtmfptest {

template <class Done>
bool waitUntil(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace rtmfptest
