// A bound for the test loops that wait for what other threads, processes or
// the system do in real time. A loaded machine (the suite runs many jobs at
// once) holds those back past any count of passes, so the wait is bounded
// by time, at most 30 s, with a short pause between passes. A bound on the
// passes backs the time one, set so that it never ends a wait sooner:
// every pass but the first sleeps at least the pause.
//
//   for (RealTimeWait wait; wait.next() && !done();)
//       poll();
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

class RealTimeWait {
public:
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    explicit RealTimeWait(std::chrono::microseconds pause = std::chrono::milliseconds(1),
                          std::chrono::milliseconds limit = kLongestWait)
        : m_pause(std::max(pause, std::chrono::microseconds(1))),
          m_until(std::chrono::steady_clock::now() + std::min(limit, kLongestWait)),
          m_passesLeft(std::min(limit, kLongestWait) / m_pause + 1) {}

    // True while the wait may take another pass; from the second call on it
    // pauses first.
    bool next() {
        if (m_passesLeft <= 0)
            return false;
        if (m_started)
            std::this_thread::sleep_for(m_pause);
        m_started = true;
        m_passesLeft--;
        return std::chrono::steady_clock::now() < m_until;
    }

private:
    std::chrono::microseconds m_pause;
    std::chrono::steady_clock::time_point m_until;
    int64_t m_passesLeft;
    bool m_started = false;
};
